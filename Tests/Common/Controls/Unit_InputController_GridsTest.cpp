#include "Common/Controls/Unit_InputController_Grids.h"

#include "Common/Base/FormatSettings.h"
#include "Common/Controls/KVGridUnit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <vector>

namespace {

using TWrite = std::tuple<int32_t, int32_t, QString>;

// Column 1 holds names, column 2 numbers; every data cell is editable.
class TTableAdapter : public TKVGridDataAdapter
{
public:
    int32_t GetColCount() override { return 3; }
    int32_t GetRowCount() override { return 3; }
    bool GetCanEditCell(int32_t aCol, int32_t aRow) override { return aCol > 0 && aRow > 0; }
    QString GetData(int32_t aCol, int32_t aRow) override { return Cells[{aCol, aRow}]; }
    void SetData(int32_t aCol, int32_t aRow, const QString& value) override
    {
        Writes.emplace_back(aCol, aRow, value);
        Cells[{aCol, aRow}] = value;
    }

    std::map<std::pair<int32_t, int32_t>, QString> Cells;
    std::vector<TWrite> Writes;
};

TicOptions NameOrNumber(int32_t aCol, int32_t, void* param)
{
    ++*static_cast<int*>(param);
    return aCol == 1 ? TicOptions{TicOption::icoAllowChar}
                     : TicOptions{TicOption::icoAllowMinus, TicOption::icoAllowDecimalSeparator};
}

class GridFilter : public testing::Test
{
protected:
    void SetUp() override
    {
        FSaved = FormatSettings();
        SetFormatSettings(TFormatSettings::Russian());
        FAdapter = MakeCounted<TTableAdapter>();
        FAdapter->Cells[{2, 1}] = "12";
        FGrid.resize(300, 200);
        FGrid.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&FGrid));
        FGrid.SetData(TRef<IKVGridData>(FAdapter.get()));
        FElement = std::make_unique<TicGridInputElement>(&FGrid, NameOrNumber, &FCalls);
    }
    void TearDown() override { SetFormatSettings(FSaved); }

    QLineEdit* OpenEditor() const
    {
        for (QLineEdit* edit : FGrid.viewport()->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly))
            if (edit->isVisible())
                return edit;
        return nullptr;
    }

    // Typing on the grid opens the editor, which then gets the rest.
    QLineEdit* TypeInto(int32_t aCol, int32_t aRow, const QString& text)
    {
        FGrid.FocusCell(aCol, aRow);
        FGrid.setFocus();
        QTest::keyClicks(&FGrid, text.left(1));
        QLineEdit* editor = OpenEditor();
        if (editor)
            QTest::keyClicks(editor, text.mid(1));
        return editor;
    }

    TFormatSettings FSaved;
    TKVGrid FGrid;
    TRef<TTableAdapter> FAdapter;
    int FCalls = 0;
    std::unique_ptr<TicGridInputElement> FElement;
};

TEST_F(GridFilter, FiltersEachColumnByItsOptions)
{
    QLineEdit* editor = TypeInto(1, 1, "Clay 2.");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "Clay 2.");
    FGrid.FixEditedData();

    editor = TypeInto(2, 1, "-1.5x.");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "-1,5");
    FGrid.FixEditedData();
    EXPECT_EQ(FAdapter->Writes.back(), (TWrite{2, 1, "-1,5"}));
    EXPECT_GT(FCalls, 0);
}

TEST_F(GridFilter, ARefusedFirstKeyOpensNoEditor)
{
    FGrid.FocusCell(2, 2);
    QTest::keyClick(&FGrid, Qt::Key_A);
    EXPECT_EQ(FElement->GetInplaceEditor(), nullptr);
    QTest::keyClick(&FGrid, Qt::Key_Minus);
    ASSERT_NE(FElement->GetInplaceEditor(), nullptr);
    EXPECT_EQ(FElement->GetInplaceEditor()->text(), "-");
}

TEST_F(GridFilter, PastesIntoTheEditorAreChecked)
{
    QLineEdit* editor = TypeInto(2, 1, "5");
    ASSERT_NE(editor, nullptr);
    QGuiApplication::clipboard()->setText("abc");
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(editor->text(), "5");

    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), editor->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(editor, &event);
    auto* menu = editor->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    for (QAction* action : menu->actions())
        if (action->text().startsWith(QLineEdit::tr("&Paste")))
            action->trigger();
    menu->close();
    EXPECT_EQ(editor->text(), "5");

    QGuiApplication::clipboard()->setText("0,25");
    editor->clear();
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(editor->text(), "0,25");
}

TEST_F(GridFilter, TheGridsBlockPasteIsLeftAlone)
{
    FGrid.FocusCell(1, 1);
    QGuiApplication::clipboard()->setText("Песок\tx");
    QTest::keyClick(&FGrid, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(FAdapter->Writes, (std::vector<TWrite>{{1, 1, QString::fromUtf8("Песок")}, {2, 1, "x"}}));
}

TEST_F(GridFilter, WithoutOptionsFunctionNothingIsFiltered)
{
    FElement = std::make_unique<TicGridInputElement>(&FGrid, nullptr, nullptr);
    QLineEdit* editor = TypeInto(2, 1, "ab");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "ab");
    TicOptions options;
    EXPECT_FALSE(FElement->GetCellOptions(2, 1, options));
}

TEST_F(GridFilter, FreedElementLeavesTheGridFree)
{
    FElement.reset();
    QLineEdit* editor = TypeInto(2, 1, "ab");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "ab");
}

TEST_F(GridFilter, ControllerLeavesGridElementsOutOfTheFloatFields)
{
    QLineEdit edit;
    TicInputController controller;
    controller.AddElem(std::move(FElement));
    controller.AddElem(std::make_unique<TicInputElement>(&edit, TicOptions{TicOption::icoAllowDecimalSeparator}));
    EXPECT_EQ(controller.GetFloatValueControlArray(), std::vector<QWidget*>{&edit});
    EXPECT_NE(controller.GetElemByControl(&FGrid), nullptr);
}

TEST(GridFilterOnItemView, UsesModelColumnsAndRows)
{
    const TFormatSettings saved = FormatSettings();
    SetFormatSettings(TFormatSettings::Russian());
    QTableWidget table(2, 2);
    table.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&table));
    std::vector<std::pair<int32_t, int32_t>> asked;
    TicGridInputElement element(
        &table,
        [&](int32_t aCol, int32_t aRow, void*) {
            asked.emplace_back(aCol, aRow);
            return TicOptions();
        },
        nullptr);
    table.setCurrentCell(1, 0);
    QTest::keyClick(&table, Qt::Key_A);
    EXPECT_EQ(element.GetInplaceEditor(), nullptr);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back(), (std::pair<int32_t, int32_t>{0, 1}));
    SetFormatSettings(saved);
}

} // namespace
