/*
 * Tests the key-value grid control and its data adapter. A recording adapter stands in for the
 * data source: it answers counts, cell text, editability, lists, brushes, hints, margins and
 * relative widths from plain fields, and logs every growth request, write and paste bracket in the
 * order they arrive. A fixture window holds the grid beside a line edit, so focus can leave the
 * grid. Each test drives the grid through keys, focus changes or direct calls and then inspects
 * the adapter's logs. Further tests cover the combo box shown over list cells and the static
 * clipboard parser, run over a table of texts.
 */
#include "Common/Controls/KVGridUnit.h"

#include "Common/Base/SysUtils.h"
#include "Common/Unit_KVAdapters.h"
#include "Tests/Common/Base/InterfaceRules.h"

#include <QApplication>
#include <QBrush>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QMargins>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using TCell = std::pair<int32_t, int32_t>;
using TWrite = std::tuple<int32_t, int32_t, QString>;

// An adapter that records what the grid asks and writes.
class TRecordingAdapter : public TKVGridDataAdapter
{
public:
    // Cols and Rows are read on every call, so a test can change them and see whether the grid
    // reads the counts again.
    int32_t GetColCount() override { return Cols; }
    int32_t GetRowCount() override { return Rows; }
    // Growth requests are only recorded and never applied, so Cols and Rows stay as the test set
    // them. Tests compare the requested values instead.
    void SetColCount(int32_t value) override { ColCountAsks.push_back(value); }
    void SetRowCount(int32_t value) override
    {
        // Also logged into Calls, so the order of this request against the paste bracket and the
        // writes can be checked.
        RowCountAsks.push_back(value);
        Calls.push_back(QStringLiteral("rows %1").arg(value));
    }
    // Only cells listed in Editable can be edited, so with the default empty set every cell is
    // read-only.
    bool GetCanEditCell(int32_t aCol, int32_t aRow) override { return Editable.count({aCol, aRow}) > 0; }
    QString GetData(int32_t aCol, int32_t aRow) override
    {
        // A cell missing from the map reads as empty text.
        const auto it = Cells.find({aCol, aRow});
        return it == Cells.end() ? QString() : it->second;
    }
    void SetData(int32_t aCol, int32_t aRow, const QString& value) override
    {
        // The write is logged before the raise check, so a refused write shows in Calls but never
        // in Writes or Cells.
        Calls.push_back(QStringLiteral("write %1,%2").arg(aCol).arg(aRow));
        if (TCell{aCol, aRow} == RaiseAt)
            throw Exception(QStringLiteral("refused"));
        Writes.emplace_back(aCol, aRow, value);
        // The text is stored back, so the grid's later reads see what it wrote.
        Cells[{aCol, aRow}] = value;
    }
    void BeginPaste() override { Calls.push_back(QStringLiteral("begin")); }
    void EndPaste() override { Calls.push_back(QStringLiteral("end")); }
    TRef<IKVItemList> GetItemList(int32_t aCol, int32_t aRow) override
    {
        const auto it = Lists.find({aCol, aRow});
        // A cell without a list answers null and is treated as plain text.
        return it == Lists.end() ? nullptr : it->second;
    }
    const QBrush* GetCellBrush(int32_t aCol, int32_t aRow) override
    {
        // Only BrushCell gets a brush; its default of {-1, -1} matches no cell.
        return TCell{aCol, aRow} == BrushCell ? &Brush : nullptr;
    }
    QString GetCellHint(int32_t aCol, int32_t aRow) override
    {
        // The hint spells out the column and row, so a test can tell which cell the grid asked
        // about, including header cells in row 0 or column 0.
        return QStringLiteral("hint %1,%2").arg(aCol).arg(aRow);
    }
    void GetCellMargins(int32_t, int32_t, QMargins& margins) override { margins = Margins; }
    double GetColRelativeWidth(int32_t aCol) override
    {
        // Columns beyond the Widths vector answer 0.
        return aCol < static_cast<int32_t>(Widths.size()) ? Widths[aCol] : 0;
    }

    int32_t Cols = 3;
    int32_t Rows = 3;
    std::map<TCell, QString> Cells;
    std::set<TCell> Editable;
    std::map<TCell, TRef<IKVItemList>> Lists;
    std::vector<double> Widths;
    QMargins Margins;
    TCell BrushCell{-1, -1};
    // The default of {-1, -1} matches no cell, so no write raises until a test sets this.
    TCell RaiseAt{-1, -1};
    QBrush Brush{Qt::red};
    // Growth asks, writes and the paste bracket, in the order they came.
    std::vector<QString> Calls;
    std::vector<TWrite> Writes;
    std::vector<int32_t> ColCountAsks;
    std::vector<int32_t> RowCountAsks;
};

// Runs the shared interface rules on the plain adapter and expects it to answer the three grid
// interfaces listed.
INSTANTIATE_TEST_SUITE_P(TKVGridDataAdapter, InterfaceRules,
                         testing::Values(InterfaceRulesCase{
                             "TKVGridDataAdapter",
                             [] { return TRef<IInterface>(MakeCounted<TKVGridDataAdapter>().get()); },
                             {IKVGridData::IID, IKVGridStyleCell::IID, IKVGridGeometry::IID}}));

TEST(TKVGridDataAdapter, AnswersNeutrally)
{
    const TRef<TKVGridDataAdapter> adapter = MakeCounted<TKVGridDataAdapter>();
    EXPECT_EQ(adapter->GetColCount(), 0);
    EXPECT_FALSE(adapter->GetCanEditCell(1, 1));
    EXPECT_EQ(adapter->GetItemList(1, 1), nullptr);
    EXPECT_EQ(adapter->GetColKind(0), 1);
    // The margins start non-null, so the check below shows that GetCellMargins overwrites them
    // rather than leaving them as they were.
    QMargins margins(1, 2, 3, 4);
    adapter->GetCellMargins(0, 0, margins);
    EXPECT_TRUE(margins.isNull());
    EXPECT_EQ(adapter->GetColRelativeWidth(0), 0.0);
}

// The grid with its paste reachable without the key event, so a raising
// adapter can be observed without an exception crossing the event loop.
class TExposedGrid : public TKVGrid
{
public:
    using TKVGrid::PasteFromClipboard;
};

// Uses a real shown window so that focus changes and key clicks reach the grid. The line edit is a
// second place focus can move to.
class GridTest : public testing::Test
{
protected:
    void SetUp() override
    {
        FAdapter = MakeCounted<TRecordingAdapter>();
        // Cells a, b, c and d fill columns 1–2 and rows 1–2, the block below and to the right of
        // the fixed row 0 and column 0.
        FAdapter->Cells = {{{1, 1}, "a"}, {{2, 1}, "b"}, {{1, 2}, "c"}, {{2, 2}, "d"}};
        auto* layout = new QVBoxLayout(&FWindow);
        FGrid = new TExposedGrid;
        FElsewhere = new QLineEdit;
        layout->addWidget(FGrid);
        layout->addWidget(FElsewhere);
        FWindow.resize(400, 300);
        FWindow.show();
        // Focus and key events need an active window, so the fixture fails early if the window
        // never activates.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&FWindow));
        FGrid->SetData(TRef<IKVGridData>(FAdapter.get()));
        FGrid->setFocus();
    }

    QLineEdit* InplaceEditor() const
    {
        // The in-place editor is a direct child line edit of the viewport. Only a visible one
        // counts, so an editor hidden after closing reads as none.
        for (QLineEdit* edit : FGrid->viewport()->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly))
            if (edit->isVisible())
                return edit;
        return nullptr;
    }

    // F2 on the cell, then text typed into the editor that opened.
    QLineEdit* EditCell(int32_t aCol, int32_t aRow, const QString& typed)
    {
        FGrid->FocusCell(aCol, aRow);
        QTest::keyClick(FGrid, Qt::Key_F2);
        QLineEdit* editor = InplaceEditor();
        // The typed text replaces the editor's opening text because the whole text is selected
        // first.
        if (editor && !typed.isEmpty()) {
            editor->selectAll();
            QTest::keyClicks(editor, typed);
        }
        return editor;
    }

    void SelectBlock(int32_t left, int32_t top, int32_t right, int32_t bottom)
    {
        // Grid coordinates count the fixed row and column, but model indexes do not. Grid cell
        // (1,1) is model index (0,0), hence the minus ones.
        const QAbstractItemModel* model = FGrid->model();
        FGrid->FocusCell(left, top);
        FGrid->selectionModel()->select(
            QItemSelection(model->index(top - 1, left - 1), model->index(bottom - 1, right - 1)),
            QItemSelectionModel::ClearAndSelect);
    }

    QWidget FWindow;
    TExposedGrid* FGrid = nullptr;
    QLineEdit* FElsewhere = nullptr;
    TRef<TRecordingAdapter> FAdapter;
};

TEST_F(GridTest, AnAdapterOfOneCellGivesTwoByTwo)
{
    // A one-by-one adapter still gives a grid two by two: the fixed row and column plus one model
    // row. With no adapter, the column count stays 2 and the model keeps one column.
    FAdapter->Cols = 1;
    FAdapter->Rows = 1;
    FGrid->SetData(TRef<IKVGridData>(FAdapter.get()));
    EXPECT_EQ(FGrid->GetColCount(), 2);
    EXPECT_EQ(FGrid->GetRowCount(), 2);
    EXPECT_EQ(FGrid->model()->rowCount(), 1);
    FGrid->SetData(nullptr);
    EXPECT_EQ(FGrid->GetColCount(), 2);
    EXPECT_EQ(FGrid->model()->columnCount(), 1);
}

TEST_F(GridTest, CountsAreReadAgainBeforeAPaint)
{
    // The adapter's counts change behind the grid's back; a repaint alone must make the grid read
    // them again.
    FAdapter->Rows = 6;
    FAdapter->Cols = 4;
    FGrid->viewport()->repaint();
    EXPECT_EQ(FGrid->GetRowCount(), 6);
    EXPECT_EQ(FGrid->GetColCount(), 4);
}

TEST_F(GridTest, FixedRowAndColumnShowTheAdaptersFirstCells)
{
    // Row 0 and column 0 supply the headers, and header section 1 shows grid column 2. With no
    // fixed column, model column 1 is grid column 1, so index (0,1) shows "a".
    FAdapter->Cells[{2, 0}] = "title";
    FAdapter->Cells[{0, 2}] = "row 2";
    EXPECT_EQ(FGrid->model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "title");
    EXPECT_EQ(FGrid->model()->headerData(1, Qt::Vertical, Qt::DisplayRole).toString(), "row 2");
    FGrid->SetFixedCols(0);
    EXPECT_EQ(FGrid->model()->data(FGrid->model()->index(0, 1)).toString(), "a");
    EXPECT_FALSE(FGrid->verticalHeader()->isVisible());
}

TEST_F(GridTest, EscDropsTheTypedTextAndEnterWritesIt)
{
    FAdapter->Editable = {{1, 1}};
    QLineEdit* editor = EditCell(1, 1, "");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "a") << "the editor opens with the adapter's text";
    // Typing goes after the opening text, then Esc drops it: nothing is written and the cell keeps
    // "a".
    QTest::keyClicks(editor, "new");
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_TRUE(FAdapter->Writes.empty());
    EXPECT_EQ((FAdapter->Cells[{1, 1}]), "a");

    editor = EditCell(1, 1, "new");
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Return);
    // The view commits on Return through a queued call.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !FAdapter->Writes.empty(); }));
    EXPECT_EQ(FAdapter->Writes, (std::vector<TWrite>{{1, 1, "new"}}));
    // An edit column of -1 means no edit is open after the commit.
    EXPECT_EQ(FGrid->GetEditCol(), -1);
}

TEST_F(GridTest, MovingToAnotherCellWritesOnlyChangedText)
{
    FAdapter->Editable = {{1, 1}, {2, 1}};
    // The first edit is left unchanged, so moving away writes nothing. The second replaces the
    // text with "x", so moving away writes exactly that one cell.
    ASSERT_NE(EditCell(1, 1, ""), nullptr);
    FGrid->FocusCell(2, 1);
    EXPECT_TRUE(FAdapter->Writes.empty());
    ASSERT_NE(EditCell(2, 1, "x"), nullptr);
    FGrid->FocusCell(1, 1);
    EXPECT_EQ(FAdapter->Writes, (std::vector<TWrite>{{2, 1, "x"}}));
}

TEST_F(GridTest, LeavingTheGridWritesTheTypedText)
{
    FAdapter->Editable = {{2, 2}};
    ASSERT_NE(EditCell(2, 2, "7"), nullptr);
    // Focus moves to the line edit outside the grid. The test waits because the write is not
    // guaranteed to happen before setFocus returns.
    FElsewhere->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !FAdapter->Writes.empty(); }));
    EXPECT_EQ(FAdapter->Writes, (std::vector<TWrite>{{2, 2, "7"}}));
}

TEST_F(GridTest, FixEditedDataWritesAndCloses)
{
    FAdapter->Editable = {{1, 2}};
    ASSERT_NE(EditCell(1, 2, "5"), nullptr);
    // FixEditedData writes at once without waiting for the event loop, and it closes the editor.
    FGrid->FixEditedData();
    EXPECT_EQ(FAdapter->Writes, (std::vector<TWrite>{{1, 2, "5"}}));
    EXPECT_EQ(InplaceEditor(), nullptr);
    // A new adapter first writes an open edit through the old one.
    ASSERT_NE(EditCell(1, 2, "6"), nullptr);
    // The open edit goes to the old FAdapter, which the fixture still holds; the new adapter is
    // not checked.
    FGrid->SetData(MakeCounted<TRecordingAdapter>().get());
    EXPECT_EQ(FAdapter->Writes.back(), (TWrite{1, 2, "6"}));
}

TEST_F(GridTest, TypingOpensTheEditorOnlyWhereTheAdapterAllows)
{
    // Cell (1,1) is not editable, and (1,2) is editable but has a list, so typing opens nothing
    // there. Only (2,1), editable and plain, opens an editor seeded with the typed "5".
    FAdapter->Editable = {{2, 1}, {1, 2}};
    FAdapter->Lists[{1, 2}] = MakeCounted<TKVItemList>(false).get();
    for (const TCell& cell : {TCell{1, 1}, TCell{1, 2}}) {
        FGrid->FocusCell(cell.first, cell.second);
        QTest::keyClick(FGrid, Qt::Key_5);
        EXPECT_EQ(InplaceEditor(), nullptr) << cell.first << "," << cell.second;
    }
    // The mouse over the grid changes nothing.
    QTest::mouseMove(FGrid->viewport(), FGrid->CellRect(1, 1).center());
    FGrid->FocusCell(1, 1);
    QTest::keyClick(FGrid, Qt::Key_5);
    EXPECT_EQ(InplaceEditor(), nullptr);
    FGrid->FocusCell(2, 1);
    QTest::keyClick(FGrid, Qt::Key_5);
    ASSERT_NE(InplaceEditor(), nullptr);
    EXPECT_EQ(InplaceEditor()->text(), "5");
}

TEST_F(GridTest, CopyGivesTabSeparatedLinesEndingInCrLf)
{
    // Copying the 2×2 block separates cells with tabs and ends every line with CR LF, the last
    // line included.
    SelectBlock(1, 1, 2, 2);
    QTest::keyClick(FGrid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "a\tb\r\nc\td\r\n");
}

TEST_F(GridTest, PasteAtTheLastRowAsksForRowsAndWritesEveryCell)
{
    // The two pasted lines land on rows 2 and 3. The row count requested is 4, one more than the
    // last row index, counting the fixed row 0. Two cells from column 1 end at column 2, within
    // the 3 columns, so no column count is requested.
    FGrid->FocusCell(1, 2);
    QGuiApplication::clipboard()->setText("a\tb\nc\td");
    QTest::keyClick(FGrid, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(FAdapter->RowCountAsks, std::vector<int32_t>{4});
    EXPECT_TRUE(FAdapter->ColCountAsks.empty());
    EXPECT_EQ(FAdapter->Writes, (std::vector<TWrite>{{1, 2, "a"}, {2, 2, "b"}, {1, 3, "c"}, {2, 3, "d"}}));
}

TEST_F(GridTest, APasteIsBracketedAroundItsGrowthAndWritesEvenWhenAWriteRaises)
{
    FGrid->FocusCell(1, 2);
    QGuiApplication::clipboard()->setText("a\nb");
    QTest::keyClick(FGrid, Qt::Key_V, Qt::ControlModifier);
    // The adapter is told that a paste begins, then asked to grow, then written cell by cell, then
    // told that the paste ends.
    EXPECT_EQ(FAdapter->Calls, (std::vector<QString>{"begin", "rows 4", "write 1,2", "write 1,3", "end"}));

    FAdapter->Calls.clear();
    // The first write now raises. No further writes follow, but the end call still comes before
    // the exception reaches the caller, which PasteFromClipboard is called directly to observe.
    FAdapter->RaiseAt = {1, 2};
    FGrid->FocusCell(1, 2);
    EXPECT_THROW(FGrid->PasteFromClipboard(), Exception);
    EXPECT_EQ(FAdapter->Calls, (std::vector<QString>{"begin", "rows 4", "write 1,2", "end"}));
}

TEST_F(GridTest, EmptyCellsOfAPastedBlockAreWrittenAsEmptyTexts)
{
    FGrid->FocusCell(1, 1);
    // The first line starts with an empty cell, and the second line has only one cell and is
    // padded to two. All four cells are written, the empty ones as empty texts.
    QGuiApplication::clipboard()->setText("\t7\n8");
    QTest::keyClick(FGrid, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(FAdapter->Writes, (std::vector<TWrite>{{1, 1, ""}, {2, 1, "7"}, {1, 2, "8"}, {2, 2, ""}}));
}

TEST_F(GridTest, PastedCellsKeepTheirBlanks)
{
    FGrid->FocusCell(1, 1);
    // The blanks inside each cell survive, and the trailing CR LF adds no row. Two cells from
    // column 1 fit, so the column count is never requested.
    QGuiApplication::clipboard()->setText(QString::fromUtf8("Суглинок тугопластичный\t1 000\r\n"));
    QTest::keyClick(FGrid, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(FAdapter->Writes,
              (std::vector<TWrite>{{1, 1, QString::fromUtf8("Суглинок тугопластичный")}, {2, 1, "1 000"}}));
    EXPECT_TRUE(FAdapter->ColCountAsks.empty());
}

TEST_F(GridTest, OnlyThePlatformsCopyAndPasteKeysCopyAndPaste)
{
    FGrid->FocusCell(1, 1);
    QGuiApplication::clipboard()->setText("zzz");
    // The keys whose raw codes equal those of "c" and "v".
    QTest::keyClick(FGrid, Qt::Key_3, Qt::ControlModifier | Qt::KeypadModifier);
    QTest::keyClick(FGrid, Qt::Key_F7, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "zzz");
    EXPECT_TRUE(FAdapter->Writes.empty());
    // Ctrl+Insert copies the focused cell alone, as one CR LF-ended line.
    QTest::keyClick(FGrid, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "a\r\n");
}

TEST_F(GridTest, WithoutAdapterCopyEmptiesTheClipboardAndPasteDoesNothing)
{
    // With no adapter, copying puts an empty text on the clipboard and pasting writes nothing.
    FGrid->SetData(nullptr);
    FGrid->FocusCell(1, 1);
    QGuiApplication::clipboard()->setText("x");
    QTest::keyClick(FGrid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "");
    QGuiApplication::clipboard()->setText("x");
    QTest::keyClick(FGrid, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(FAdapter->Writes.empty());
}

TEST_F(GridTest, HintsComeFromTheAdapterUnlessTheGridHasOne)
{
    // Model index (0,1) is grid cell (2,1) because model column 0 is grid column 1. Horizontal
    // header 0 is grid cell (1,0).
    const QModelIndex cell = FGrid->model()->index(0, 1);
    EXPECT_EQ(FGrid->model()->data(cell, Qt::ToolTipRole).toString(), "hint 2,1");
    EXPECT_EQ(FGrid->model()->headerData(0, Qt::Horizontal, Qt::ToolTipRole).toString(), "hint 1,0");
    // Once the grid has its own tool tip, it replaces the adapter's hint for cells.
    FGrid->setToolTip("grid");
    EXPECT_EQ(FGrid->model()->data(cell, Qt::ToolTipRole).toString(), "grid");
}

TEST_F(GridTest, CellsArePaintedWithTheAdaptersBrush)
{
    FAdapter->BrushCell = {2, 2};
    FGrid->FocusCell(1, 1);
    const QImage picture = FGrid->viewport()->grab().toImage();
    const qreal ratio = picture.devicePixelRatio();
    // Grabbed images are scaled by the device pixel ratio, so cell rectangles are scaled to match.
    // The plain sample sits 2 pixels inside the corner of a neighbouring cell.
    const QPoint brushed = FGrid->CellRect(2, 2).center() * ratio;
    const QPoint plain = FGrid->CellRect(2, 1).topLeft() * ratio + QPoint(2, 2);
    EXPECT_EQ(picture.pixelColor(brushed), QColor(Qt::red));
    EXPECT_NE(picture.pixelColor(plain), QColor(Qt::red));
}

TEST_F(GridTest, RelativeWidthsShareTheWidthAndTheExcessLeavesTheFirstWidest)
{
    // With no fixed column, both adapter columns share the width.
    FGrid->SetFixedCols(0);
    FAdapter->Cols = 2;
    FAdapter->Widths = {0.5, 0.5};
    FGrid->SetData(TRef<IKVGridData>(FAdapter.get()));
    // 103 pixels to share: each half rounds to 52 (halves to even), one too
    // many, taken from the first column.
    const int32_t scrollBar = FGrid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, FGrid);
    FWindow.setMinimumWidth(0);
    // The scroll bar extent and 2 more pixels are added, so 103 pixels remain for the two columns.
    FGrid->setFixedWidth(103 + scrollBar + 2);
    // The new width is applied later, so the test waits for it before reading column widths.
    ASSERT_TRUE(QTest::qWaitFor([&] { return FGrid->width() == 103 + scrollBar + 2; }));
    EXPECT_EQ(FGrid->GetColWidth(0), 51);
    EXPECT_EQ(FGrid->GetColWidth(1), 52);
    // 101 pixels: each half is 50.5, which rounds to even as 50, and both columns stay at 50.
    FGrid->setFixedWidth(101 + scrollBar + 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return FGrid->GetColWidth(1) == 50; }));
    EXPECT_EQ(FGrid->GetColWidth(0), 50);
}

TEST_F(GridTest, ANewAdapterSharesTheWidthAtOnce)
{
    // Setting the adapter alone, with no resize, spreads the width: columns 1 and 2 each get about
    // 0.4 of the available width, within a pixel.
    FAdapter->Widths = {0.2, 0.4, 0.4};
    FGrid->SetData(TRef<IKVGridData>(FAdapter.get()));
    const int32_t available =
        FGrid->width() - FGrid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, FGrid) - 3;
    EXPECT_NEAR(FGrid->GetColWidth(1), available * 0.4, 1);
    EXPECT_NEAR(FGrid->GetColWidth(2), available * 0.4, 1);
}

// A column whose title is wider than its share is widened to the title and
// its margins in the grid's font, also when the font grows; a column whose
// title fits keeps its share.
TEST_F(GridTest, AColumnIsAtLeastAsWideAsItsTitle)
{
    const QString title = QStringLiteral("Удельный вес при полном водонасыщении");
    FAdapter->Widths = {0.1, 0.1, 0.5};
    // The margins are left 3, top 3, right 2 and bottom 0, so a title needs 3 + 2 = 5 pixels
    // beyond its text width.
    FAdapter->Margins = QMargins(3, 3, 2, 0);
    FAdapter->Cells[{1, 0}] = title;
    FAdapter->Cells[{2, 0}] = QStringLiteral("ν");
    FGrid->SetData(TRef<IKVGridData>(FAdapter.get()));
    const int32_t available =
        FGrid->width() - FGrid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, FGrid) - 3;
    // A precondition: the title must be wider than its 0.1 share, or the widening check below
    // would prove nothing.
    ASSERT_LT(available * 0.1, FGrid->fontMetrics().horizontalAdvance(title)) << "the share alone cuts the title";
    EXPECT_GE(FGrid->GetColWidth(1), FGrid->horizontalHeader()->fontMetrics().horizontalAdvance(title) + 5);
    // Column 2's title fits, so it keeps exactly its 0.5 share, rounded.
    EXPECT_EQ(FGrid->GetColWidth(2), std::nearbyint(available * 0.5));

    QFont larger = FGrid->font();
    larger.setPointSizeF(larger.pointSizeF() * 1.5);
    // After the font grows by half, column 1 is widened again to the larger title, and column 2
    // still keeps its share.
    FGrid->setFont(larger);
    EXPECT_GE(FGrid->GetColWidth(1), FGrid->horizontalHeader()->fontMetrics().horizontalAdvance(title) + 5);
    EXPECT_EQ(FGrid->GetColWidth(2), std::nearbyint(available * 0.5));
}

class GridValueListTest : public GridTest
{
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        // Cell (1,2) gets a list of two keyed items with key 9 selected. The list is marked false,
        // as in the typing test, where it still blocked the editor.
        FList = MakeCounted<TKVItemList>(false);
        FList->Add(MakeCounted<TKVCachedItem>(7, QString::fromUtf8("Песок")).get());
        FList->Add(MakeCounted<TKVCachedItem>(9, QString::fromUtf8("Глина")).get());
        FList->SetSelectedKey(9);
        FAdapter->Lists[{1, 2}] = FList.get();
    }

    TRef<TKVItemList> FList;
};

TEST_F(GridValueListTest, ShowsTheSelectedKeyOverTheCell)
{
    // The combo is shown only while the focused cell has a list. It is not editable, shows the
    // list's selected key, covers the cell's rectangle, and hides when focus moves to a cell
    // without a list.
    TKVComboBox* combo = FGrid->GetEditorCombo();
    EXPECT_FALSE(combo->isVisible());
    FGrid->FocusCell(1, 2);
    ASSERT_TRUE(combo->isVisible());
    EXPECT_FALSE(combo->isEditable());
    EXPECT_EQ(combo->GetKey(), 9);
    EXPECT_EQ(combo->currentText(), QString::fromUtf8("Глина"));
    EXPECT_EQ(combo->geometry(), FGrid->CellRect(1, 2));
    FGrid->FocusCell(2, 2);
    EXPECT_FALSE(combo->isVisible());
}

TEST_F(GridValueListTest, ChoosingAnItemStoresItsKeyAndCaption)
{
    FGrid->FocusCell(1, 2);
    TKVComboBox* combo = FGrid->GetEditorCombo();
    // Up moves from key 9 to key 7 at once. It updates the list's selected key and writes the
    // caption, not the key, to the cell.
    QTest::keyClick(combo, Qt::Key_Up);
    EXPECT_EQ(FList->GetSelectedKey(), 7);
    EXPECT_EQ(FAdapter->Writes, (std::vector<TWrite>{{1, 2, QString::fromUtf8("Песок")}}));
    // Return writes the caption once more and closes the combo.
    QTest::keyClick(combo, Qt::Key_Return);
    EXPECT_EQ(FAdapter->Writes.size(), 2u);
    EXPECT_FALSE(combo->isVisible());
}

TEST_F(GridValueListTest, TheWheelScrollsTheGridNotTheItems)
{
    // 60 rows give the grid something to scroll; the repaint makes it read the new count.
    FAdapter->Rows = 60;
    FGrid->viewport()->repaint();
    FGrid->FocusCell(1, 2);
    TKVComboBox* combo = FGrid->GetEditorCombo();
    const int scrolled = FGrid->verticalScrollBar()->value();
    // The wheel delta of -120 is one notch toward the end. Sent to the combo, it scrolls the grid
    // and leaves the chosen key at 9.
    QWheelEvent wheel(QPointF(5, 5), combo->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(combo, &wheel);
    EXPECT_EQ(combo->GetKey(), 9);
    EXPECT_GT(FGrid->verticalScrollBar()->value(), scrolled);
}

TEST(TKVComboBox, LoadsItemsWithKeysAndRefusesOtherElements)
{
    TKVComboBox combo;
    const TRef<TKVItemList> list = MakeCounted<TKVItemList>();
    list->Add(MakeCounted<TKVCachedItem>(3, "three").get());
    combo.LoadFromKVItems(list.get());
    // An unknown key leaves no item chosen, and GetKey answers -1.
    combo.SetKey(3);
    EXPECT_EQ(combo.currentText(), "three");
    combo.SetKey(4);
    EXPECT_EQ(combo.GetKey(), -1);
    // A list holding an element that is not an item makes loading raise EIntfCastError.
    list->Add(MakeCounted<TKVItemList>().get());
    EXPECT_THROW(combo.LoadFromKVItems(list.get()), EIntfCastError);
}

// --- The paste parser ------------------------------------------------------------

struct ParseCase
{
    const char* Name;
    const char16_t* Text;
    std::vector<std::vector<QString>> Rows;
};

// Only the case name is printed, so failures name the case rather than dumping its fields.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.Name; }

class PasteParser : public testing::TestWithParam<ParseCase>
{
};

TEST_P(PasteParser, SplitsLinesAtAnyBreakAndCellsAtTabsOnly)
{
    // Lines end at CR LF, a lone CR or a lone LF. Cells split only at tabs. Lines with no text in
    // any cell are dropped, and short rows are padded with empty cells to the widest row.
    EXPECT_EQ(TKVGrid::ParseClipboardText(QString::fromUtf16(GetParam().Text)), GetParam().Rows);
}

INSTANTIATE_TEST_SUITE_P(Texts, PasteParser,
                         testing::Values(ParseCase{"CrLf", u"a\tb\r\nc\td\r\n", {{"a", "b"}, {"c", "d"}}},
                                         ParseCase{"LoneCr", u"a\rb", {{"a"}, {"b"}}},
                                         ParseCase{"LoneLf", u"a\nb\n", {{"a"}, {"b"}}},
                                         ParseCase{"BlanksStayInsideCells",
                                                   u"1 000\tглина пылеватая",
                                                   {{"1 000", QString::fromUtf8("глина пылеватая")}}},
                                         ParseCase{"EmptyLinesDropped", u"a\r\n\r\n\nb", {{"a"}, {"b"}}},
                                         ParseCase{"EmptyCellsKeepTheirColumn", u"a\t\tb\t", {{"a", "", "b"}}},
                                         ParseCase{"ShortRowsFilled", u"a\tb\tc\nd", {{"a", "b", "c"}, {"d", "", ""}}},
                                         ParseCase{"NothingToPaste", u"\r\n\t\n", {}}),
                         [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.Name); });

} // namespace
