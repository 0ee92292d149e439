// The soil reference book as the program uses it: libPedrol.so loaded by name
// through the registry, its exchange list filled and read back, and its
// dialog driven by a user's clicks and keys while Execute runs modally.
#include "Family/Interfaces/SoilReferenceBook.h"
#include "Source/App/Unit_DllLoader.h"
#include "Tests/Common/Base/InterfaceRules.h"

#include "Common/Base/SysUtils.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Deg = std::numbers::pi / 180.0;
const QString ProgramFolder = QStringLiteral(TALUVO_BIN_DIR);

// Exchange-list columns and the catalogue's kinds as the dialog shows them.
enum TSoilsColumn
{
    colIGE,
    colName,
    colE,
    colSr,
    colIL,
    colGamma,
    colGammaSat,
    colPhi,
    colC,
    colModulus,
    colNu
};
const QString StiffLoam = QStringLiteral("Суглинки, 0,25 < IL ≤ 0,5");
constexpr int StiffLoamAt075 = 3; // e 0.45, 0.55, 0.65, 0.75

TRef<ISoilReferenceBook> CreateBook(const QString& programFolder = ProgramFolder)
{
    TDllLoader::SetProgramFolder(programFolder);
    TRef<ISoilReferenceBook> book;
    CallFactory<TCreateSoilReferenceBook>("Pedrol", "CreateSoilReferenceBook", OutParam(book));
    return book;
}

INSTANTIATE_TEST_SUITE_P(
    SoilReferenceBook, InterfaceRules,
    testing::Values(InterfaceRulesCase{"Book", [] { return TRef<IInterface>(CreateBook()); }, {Probe<IInterface>()}},
                    InterfaceRulesCase{"SoilList",
                                       [] {
                                           TRef<ISoilReferenceBook> book = CreateBook();
                                           return book ? TRef<IInterface>(book->GetSoilList()) : nullptr;
                                       },
                                       {Probe<IInterface>()}}),
    [](const testing::TestParamInfo<InterfaceRulesCase>& info) { return info.param.Name; });

TSoilRecord Soil(int32_t id, const char* ige, const char* name, std::array<double, 14> values)
{
    return {id, QString::fromUtf8(ige), QString::fromUtf8(name), values};
}

// Two project soils as the program hands them in: numbers the program does
// not transfer are -1, values not set NaN.
TSoilRecord FineSand()
{
    return Soil(7, "ИГЭ-1", "Песок мелкий",
                {0.6, 0.5, NaN, -1, 20150, 18000, -1, 30 * Deg, 1000, 2e7, 0.3, -1, -1, -1});
}
TSoilRecord Loam()
{
    return Soil(9, "ИГЭ-2", "Суглинок", {NaN, NaN, 0.4, -1, NaN, 19000, -1, NaN, NaN, NaN, NaN, -1, -1, -1});
}

bool SameValue(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

void ExpectSameSoil(const TSoilRecord& expected, const TSoilRecord& actual)
{
    EXPECT_EQ(actual.ID, expected.ID);
    EXPECT_EQ(actual.Text1, expected.Text1);
    EXPECT_EQ(actual.Text2, expected.Text2);
    for (size_t i = 0; i < expected.N.size(); ++i)
        EXPECT_TRUE(SameValue(actual.N[i], expected.N[i]))
            << "N" << i + 1 << ": " << actual.N[i] << " instead of " << expected.N[i];
}

QDialog* BookDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("frmSoilReferenceBook") && widget->isVisible())
            return qobject_cast<QDialog*>(widget);
    return nullptr;
}

// Runs the modal book; drive acts on the open dialog. Whatever drive
// leaves open is cancelled, so a failed step cannot hang the test.
void Execute(ISoilReferenceBook* book, const std::function<void(QDialog*)>& drive)
{
    bool isDriven = false;
    QTimer::singleShot(0, [&] {
        QDialog* dialog = BookDialog();
        if (dialog) {
            drive(dialog);
            isDriven = true;
        }
        if (QDialog* open = BookDialog())
            open->reject();
    });
    book->Execute();
    EXPECT_TRUE(isDriven) << "the book's dialog was not shown";
}

void Click(QDialog* dialog, const char* button)
{
    auto* widget = dialog->findChild<QPushButton*>(QString::fromLatin1(button));
    ASSERT_NE(widget, nullptr) << button;
    ASSERT_TRUE(widget->isEnabled()) << button;
    QTest::mouseClick(widget, Qt::LeftButton);
}
QTableView* Grid(QDialog* dialog, const char* name)
{
    return dialog->findChild<QTableView*>(QString::fromLatin1(name));
}
// A click on a cell of the table proper (the title row is the header).
void ClickCell(QTableView* grid, int column, int row)
{
    ASSERT_NE(grid, nullptr);
    const QRect rect = grid->visualRect(grid->model()->index(row, column));
    ASSERT_FALSE(rect.isEmpty()) << "cell " << column << ", " << row;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
}
// The grid's open in-place editor (closed ones may linger until deleted).
QLineEdit* OpenEditor(QTableView* grid)
{
    for (QLineEdit* edit : grid->viewport()->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly))
        if (edit->isVisible())
            return edit;
    return nullptr;
}
QString CellText(QTableView* grid, int column, int row) { return grid->model()->index(row, column).data().toString(); }
void ChooseKind(QDialog* dialog, const QString& caption)
{
    auto* kinds = dialog->findChild<QListWidget*>(QStringLiteral("lstKinds"));
    ASSERT_NE(kinds, nullptr);
    const QList<QListWidgetItem*> found = kinds->findItems(caption, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << caption.toStdString();
    const QRect rect = kinds->visualItemRect(found.front());
    QTest::mouseClick(kinds->viewport(), Qt::LeftButton, {}, rect.center());
    ASSERT_EQ(kinds->currentItem(), found.front());
}
void Screenshot(QDialog* dialog, const QString& name)
{
    const QString folder = ProgramFolder + QStringLiteral("/../tests/screenshots");
    QDir().mkpath(folder);
    dialog->grab().save(folder + QStringLiteral("/Pedrol_") + name + QStringLiteral(".png"));
}

class SoilReferenceBookTest : public testing::Test
{
protected:
    void SetUp() override
    {
        FBook = CreateBook();
        ASSERT_TRUE(FBook);
        FList = FBook->GetSoilList();
        ASSERT_TRUE(FList);
    }
    // Every object the library made goes before the library is unloaded.
    void TearDown() override
    {
        FList = nullptr;
        FBook = nullptr;
        TDllLoader::FreeInstance();
    }

    void HandInTwoSoils()
    {
        FList->SetSoil(0, FineSand());
        FList->SetSoil(1, Loam());
    }

    TRef<ISoilReferenceBook> FBook;
    TRef<ISoilList> FList;
};

TEST_F(SoilReferenceBookTest, ListAppendsReadsAndRefusesOutsideItsRange)
{
    EXPECT_EQ(FList->GetCount(), 0);
    EXPECT_THROW(FList->SetSoil(1, FineSand()), EArgumentOutOfRangeException);
    HandInTwoSoils();
    ASSERT_EQ(FList->GetCount(), 2);
    ExpectSameSoil(Loam(), FList->GetSoil(1));
    FList->SetSoil(0, Loam());
    ExpectSameSoil(Loam(), FList->GetSoil(0));
    EXPECT_EQ(FList->GetCount(), 2);
    EXPECT_THROW(FList->SetSoil(3, FineSand()), EArgumentOutOfRangeException);
    EXPECT_THROW(FList->SetSoil(-1, FineSand()), EArgumentOutOfRangeException);
    EXPECT_THROW(FList->GetSoil(2), EArgumentOutOfRangeException);
    EXPECT_THROW(FList->GetSoil(-1), EArgumentOutOfRangeException);
    EXPECT_EQ(FList->GetCount(), 2);
}

TEST_F(SoilReferenceBookTest, ApplyingALoamRowChangesExactlyItsValuesAndOkKeepsThem)
{
    HandInTwoSoils();
    FBook->SetStyle(ProgramFolder + QStringLiteral("/Themes/Silver"));
    FBook->ApplyStyle();
    Execute(FBook.get(), [](QDialog* dialog) {
        EXPECT_TRUE(dialog->styleSheet().contains(QStringLiteral("QGroupBox"))) << "the shipped style is applied";
        QTableView* soils = Grid(dialog, "grdSoils");
        ClickCell(soils, colName, 1);
        ChooseKind(dialog, StiffLoam);
        QTableView* rows = Grid(dialog, "grdTypicalRows");
        ClickCell(rows, 0, StiffLoamAt075);
        ASSERT_EQ(CellText(rows, 0, StiffLoamAt075), QStringLiteral("0,75"));
        Click(dialog, "btnApply");
        EXPECT_EQ(CellText(soils, colE, 1), QStringLiteral("0,75"));
        EXPECT_EQ(CellText(soils, colGammaSat, 1), QStringLiteral("19,4"));
        EXPECT_EQ(CellText(soils, colModulus, 1), QStringLiteral("14,0"));
        Screenshot(dialog, QStringLiteral("AppliedLoamRow"));
        Click(dialog, "btnOK");
    });
    ASSERT_EQ(FList->GetCount(), 2);
    ExpectSameSoil(FineSand(), FList->GetSoil(0));
    TSoilRecord expected = Loam();
    expected.N[0] = 0.75;
    expected.N[4] = (2.71 + 0.75) / 1.75 * 9810;
    expected.N[7] = 21 * Deg;
    expected.N[8] = 23000;
    expected.N[9] = 14e6;
    expected.N[10] = 0.35;
    const TSoilRecord actual = FList->GetSoil(1);
    EXPECT_NEAR(actual.N[4], expected.N[4], 1e-6);
    expected.N[4] = actual.N[4];
    EXPECT_NEAR(actual.N[7], expected.N[7], 1e-12);
    expected.N[7] = actual.N[7];
    ExpectSameSoil(expected, actual);
}

// Every way of closing other than OK leaves the list as it was handed in,
// value for value, although the dialog changed, added and deleted soils.
struct TCloseCase
{
    const char* Label;
    std::function<void(QDialog*)> Close;
};

class SoilReferenceBookClose : public SoilReferenceBookTest, public testing::WithParamInterface<TCloseCase>
{
};

TEST_P(SoilReferenceBookClose, LeavesTheListAsHandedIn)
{
    HandInTwoSoils();
    bool isClosed = false;
    Execute(FBook.get(), [&](QDialog* dialog) {
        ClickCell(Grid(dialog, "grdSoils"), colName, 1);
        ChooseKind(dialog, StiffLoam);
        ClickCell(Grid(dialog, "grdTypicalRows"), 0, StiffLoamAt075);
        Click(dialog, "btnApply");
        Click(dialog, "btnAddFromCatalogue");
        ClickCell(Grid(dialog, "grdSoils"), colName, 0);
        Click(dialog, "btnDelete");
        ASSERT_EQ(Grid(dialog, "grdSoils")->model()->rowCount(), 2);
        GetParam().Close(dialog);
        isClosed = !dialog->isVisible();
    });
    EXPECT_TRUE(isClosed);
    ASSERT_EQ(FList->GetCount(), 2);
    ExpectSameSoil(FineSand(), FList->GetSoil(0));
    ExpectSameSoil(Loam(), FList->GetSoil(1));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SoilReferenceBookClose,
    testing::Values(TCloseCase{"CancelButton", [](QDialog* dialog) { Click(dialog, "btnCancel"); }},
                    TCloseCase{"Escape", [](QDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); }},
                    TCloseCase{"CloseButton", [](QDialog* dialog) { dialog->close(); }}),
    [](const testing::TestParamInfo<TCloseCase>& info) { return std::string(info.param.Label); });

TEST_F(SoilReferenceBookTest, AddingFromTheCatalogueAppendsANewSoilOfTheKind)
{
    HandInTwoSoils();
    QWidget mainWindow;
    mainWindow.show();
    FBook->SetMainWindowHandle(&mainWindow);
    Execute(FBook.get(), [&](QDialog* dialog) {
        EXPECT_EQ(dialog->parentWidget(), &mainWindow);
        EXPECT_TRUE(dialog->isModal());
        ChooseKind(dialog, StiffLoam);
        ClickCell(Grid(dialog, "grdTypicalRows"), 0, StiffLoamAt075);
        Click(dialog, "btnAddFromCatalogue");
        Screenshot(dialog, QStringLiteral("AddedFromCatalogue"));
        Click(dialog, "btnOK");
    });
    ASSERT_EQ(FList->GetCount(), 3);
    const TSoilRecord added = FList->GetSoil(2);
    EXPECT_EQ(added.ID, -1) << "matches no project soil, so the program inserts it";
    EXPECT_EQ(added.Text2, QStringLiteral("Суглинок тугопластичный"));
    EXPECT_TRUE(added.Text1.isEmpty());
    EXPECT_EQ(added.N[0], 0.75);
    EXPECT_EQ(added.N[8], 23000);
    EXPECT_EQ(added.N[9], 14e6);
    EXPECT_TRUE(std::isnan(added.N[1])) << "Sr is not invented";
    EXPECT_TRUE(std::isnan(added.N[5])) << "nor is gamma without Sr";
    ExpectSameSoil(Loam(), FList->GetSoil(1));
}

TEST_F(SoilReferenceBookTest, TypedNumbersAreFilteredAndStoredInProjectUnits)
{
    HandInTwoSoils();
    Execute(FBook.get(), [](QDialog* dialog) {
        QTableView* soils = Grid(dialog, "grdSoils");
        ClickCell(soils, colModulus, 0);
        QTest::keyClicks(soils, QStringLiteral("abc"));
        EXPECT_EQ(OpenEditor(soils), nullptr) << "no letter opens the editor of E";
        EXPECT_EQ(CellText(soils, colModulus, 0), QStringLiteral("20,0"));
        QTest::keyClicks(soils, QStringLiteral("1"));
        auto* editor = OpenEditor(soils);
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, QStringLiteral("2x.5abc"));
        EXPECT_EQ(editor->text(), QStringLiteral("12,5"));
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return CellText(soils, colModulus, 0) == QStringLiteral("12,5"); }));
        // Enter on the shown text of a rounded value stores nothing.
        ClickCell(soils, colGammaSat, 0);
        QTest::keyClick(soils, Qt::Key_F2);
        editor = OpenEditor(soils);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text(), QStringLiteral("20,2")) << "20 150 N/m³ shown rounded";
        QTest::keyClick(editor, Qt::Key_Return);
        // OK takes an edit that is still open.
        ClickCell(soils, colIL, 1);
        QTest::keyClicks(soils, QStringLiteral("-"));
        editor = OpenEditor(soils);
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, QStringLiteral("0.1"));
        Click(dialog, "btnOK");
    });
    TSoilRecord expected = FineSand();
    expected.N[9] = 12.5e6;
    ExpectSameSoil(expected, FList->GetSoil(0));
    EXPECT_DOUBLE_EQ(FList->GetSoil(1).N[2], -0.1);
}

TEST_F(SoilReferenceBookTest, AddAndDeleteChangeTheListOnOk)
{
    HandInTwoSoils();
    Execute(FBook.get(), [](QDialog* dialog) {
        ClickCell(Grid(dialog, "grdSoils"), colName, 0);
        Click(dialog, "btnDelete");
        Click(dialog, "btnAdd");
        Click(dialog, "btnOK");
    });
    ASSERT_EQ(FList->GetCount(), 2);
    ExpectSameSoil(Loam(), FList->GetSoil(0));
    EXPECT_EQ(FList->GetSoil(1).ID, -1);
    EXPECT_TRUE(FList->GetSoil(1).Text2.isEmpty());
    EXPECT_TRUE(std::isnan(FList->GetSoil(1).N[0]));
}

// A program folder without the catalogue's data file, or with a damaged one:
// a copy of the library in a folder of its own.
struct TDataFileCase
{
    const char* Label;
    const char* Content; // nullptr: no file
};

class SoilReferenceBookWithoutData : public testing::TestWithParam<TDataFileCase>
{
};

TEST_P(SoilReferenceBookWithoutData, ShowsTheMessageAndTheListStillWorks)
{
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("bin/Themes")));
    ASSERT_TRUE(QFile::copy(ProgramFolder + QStringLiteral("/libPedrol.so"),
                            root.filePath(QStringLiteral("bin/libPedrol.so"))));
    const QString dataFile = root.filePath(QStringLiteral("ResourceData/TypicalSoils.json"));
    if (GetParam().Content) {
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("ResourceData")));
        QFile file(dataFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(GetParam().Content);
    }
    {
        TRef<ISoilReferenceBook> book = CreateBook(root.filePath(QStringLiteral("bin")));
        ASSERT_TRUE(book);
        TRef<ISoilList> list = book->GetSoilList();
        list->SetSoil(0, FineSand());
        book->SetStyle(root.filePath(QStringLiteral("bin/Themes/Silver")));
        book->ApplyStyle();
        Execute(book.get(), [&](QDialog* dialog) {
            EXPECT_TRUE(dialog->styleSheet().isEmpty()) << "no style file: the program's look";
            auto* message = dialog->findChild<QLabel*>(QStringLiteral("lblCatalogueMessage"));
            ASSERT_NE(message, nullptr);
            EXPECT_TRUE(message->isVisible());
            EXPECT_EQ(message->text(), QStringLiteral("Справочник типовых грунтов не найден или повреждён: ") +
                                           QDir::toNativeSeparators(QDir::cleanPath(dataFile)));
            EXPECT_EQ(dialog->findChild<QListWidget*>(QStringLiteral("lstKinds"))->count(), 0);
            EXPECT_FALSE(dialog->findChild<QPushButton*>(QStringLiteral("btnApply"))->isEnabled());
            EXPECT_FALSE(dialog->findChild<QPushButton*>(QStringLiteral("btnAddFromCatalogue"))->isEnabled());
            Screenshot(dialog, QStringLiteral("WithoutData_") + QString::fromLatin1(GetParam().Label));
            Click(dialog, "btnAdd");
            Click(dialog, "btnOK");
        });
        EXPECT_EQ(list->GetCount(), 2);
    }
    TDllLoader::FreeInstance();
}

INSTANTIATE_TEST_SUITE_P(Files, SoilReferenceBookWithoutData,
                         testing::Values(TDataFileCase{"Missing", nullptr},
                                         TDataFileCase{"Damaged", "{\"format\": \"Taluvo typical soils\", \"versi"}),
                         [](const testing::TestParamInfo<TDataFileCase>& info) {
                             return std::string(info.param.Label);
                         });

} // namespace
