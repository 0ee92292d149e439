// The Word report of a calculated project, made as the program makes it
// (the core and the report library loaded by name), read back with
// python-docx: sections in order, table numbering, every table cell against
// the core's values, shading, merges, widths, pictures and their captions,
// the design-resistance formula line and the page numbers.
#include "Source/App/Unit_DllLoader.h"
#include "Source/DLLs/TaluvoReporter/TaluvoReportGen/Word/Generator.h"
#include "Source/DLLs/TaluvoReporter/TaluvoReportGen/Word/Tables.h"
#include "Tests/Platform/Office/Excel/XlsxReadBack.h"
#include "Tests/Platform/Office/Word/DocxReadBack.h"
#include "Tests/Source/DLLs/TaluvoReporter/ReportFixture.h"
#include "Tests/Source/DLLs/TaluvoReporter/ReportPicturesFake.h"

#include "Common/Base/FormatSettings.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using ReportDoubles::TReportPicturesFake;

// The core's value as the report must print it: fixed, ',' as separator.
QString Fixed(double value, int digits) { return QString::number(value, 'f', digits).replace(u'.', u','); }

TRef<ITaluvoProject> NewProject()
{
    TDllLoader::SetProgramFolder(QStringLiteral(TALUVO_BIN_DIR));
    TRef<ITaluvoProject> project;
    EXPECT_TRUE(CallFactory<TCreateProject>(QStringLiteral("TaluvoCore"), "CreateProject", OutParam(project)));
    return project;
}

class WordReportTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Built and calculated once for the whole suite; every test reads this project, so no test
        // should change its model.
        Calculated = NewProject();
        ReportFixture::BuildModel(Calculated.get());
        ASSERT_EQ(ReportFixture::Calculate(Calculated.get()), "");
    }
    // Drops the shared reference at the suite's end rather than holding it until static
    // destruction.
    static void TearDownTestSuite() { Calculated = nullptr; }

    void SetUp() override
    {
        // QTemporaryDir can fail to create its folder; without both folders the test cannot run.
        ASSERT_TRUE(DataHome.isValid() && Work.isValid());
        qputenv("XDG_DATA_HOME", DataHome.path().toUtf8());
        // The shared project's temporary folder is pointed at this test's own Work folder.
        Calculated->SetTempDir(Work.path());
        // A fresh fake per test, so Requests, Failing and BeforeRequest start empty.
        Pictures = MakeCounted<TReportPicturesFake>();
    }

    // The report as the program runs it; its document read back, empty
    // when none was written.
    QJsonObject Run(TRef<ITaluvoProject> project)
    {
        // A new generator per run, loaded through its factory as the program loads it.
        TRef<ITaluvoReportGenerator> generator;
        EXPECT_TRUE(CallFactory<TCreateTaluvoReportGenerator>(QStringLiteral("TaluvoReporter"),
                                                              "CreateTaluvoReportWordGenerator", OutParam(generator)));
        generator->SetProject(project);
        generator->SetGraphics(Pictures);
        QueryRef<IExecutorController>(generator)->Execute();
        const TRef<IReportDocument> document = QueryRef<IReportDocument>(generator);
        // Kept on the fixture so tests such as the PDF one can use the written file after Run.
        FileName = document->GetFileName();
        // Non-fatal, so the caller's own assertion on the empty result stops the test.
        EXPECT_FALSE(FileName.isEmpty()) << document->GetFailureText().toStdString();
        return FileName.isEmpty() ? QJsonObject() : ReadBackDocx(FileName);
    }

    QStringList Reports() const
    {
        // Lists the files in the reports folder under the redirected data home. A missing folder
        // gives an empty list, the same as an empty one.
        return QDir(DataHome.filePath(QStringLiteral("Brenvik/Taluvo/Reports"))).entryList(QDir::Files);
    }

    static inline TRef<ITaluvoProject> Calculated;
    QTemporaryDir DataHome;
    QTemporaryDir Work;
    TRef<TReportPicturesFake> Pictures;
    QString FileName;
};

// The non-empty paragraph texts of the body, in order.
QStringList Texts(const QJsonObject& document)
{
    // Trimmed, with blank paragraphs dropped, so indices count non-empty paragraphs only; e.g.
    // index 2 is the third non-empty one.
    QStringList texts;
    for (const QJsonValue& p : BlocksOf(document, "p"))
        if (!p[QStringLiteral("text")].toString().trimmed().isEmpty())
            texts << p[QStringLiteral("text")].toString().trimmed();
    return texts;
}

// The table that follows the paragraph with this text.
QJsonValue TableAfter(const QJsonObject& document, const QString& text, int skip = 0)
{
    // Once the paragraph is seen, every later table counts, even past other paragraphs. skip-- is
    // evaluated only for such tables: with skip 1, the first table is passed over and the second
    // returned.
    bool seen = false;
    for (const QJsonValue& block : document[QStringLiteral("body")].toArray()) {
        if (block[QStringLiteral("kind")].toString() == QLatin1String("p") &&
            block[QStringLiteral("text")].toString().trimmed() == text)
            seen = true;
        else if (seen && block[QStringLiteral("kind")].toString() == QLatin1String("tbl") && skip-- == 0)
            return block;
    }
    // Non-fatal; the null value returned makes the caller's cell checks fail instead of reading a
    // wrong table.
    ADD_FAILURE() << "no table after " << text.toStdString();
    return {};
}

void ExpectInOrder(const QStringList& texts, const QStringList& expected)
{
    // Each expected text is searched from just after the previous match. A missing text fails
    // without moving the position, so the texts after it are still checked; texts [A, B, C] with
    // expected [B, A] fail on A.
    qsizetype at = 0;
    for (const QString& text : expected) {
        const qsizetype found = texts.indexOf(text, at);
        EXPECT_GE(found, 0) << "missing or out of order: " << text.toStdString();
        if (found >= 0)
            at = found + 1;
    }
}

void ExpectHeaderShaded(const QJsonValue& table)
{
    // Row 0 must be shaded F3F3F3, and only row 1 is checked for no fill.
    for (const QJsonValue& cell : table[QStringLiteral("rows")][0].toArray())
        EXPECT_EQ(cell[QStringLiteral("fill")].toString(), "F3F3F3");
    for (const QJsonValue& cell : table[QStringLiteral("rows")][1].toArray())
        EXPECT_TRUE(cell[QStringLiteral("fill")].isNull());
}

std::vector<double> Grid(const QJsonValue& table)
{
    std::vector<double> grid;
    // The table's column widths in the order the read-back gives them.
    for (const QJsonValue& width : table[QStringLiteral("grid")].toArray())
        grid.push_back(width.toDouble());
    return grid;
}

TEST_F(WordReportTest, SectionsComeInOrderWithTheirNumberedCaptionsAndPictures)
{
    const QJsonObject document = Run(Calculated);
    ASSERT_FALSE(document.isEmpty());
    const QStringList texts = Texts(document);
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts[0], "Расчетная схема Taluvo Pro");
    // The title's second line must be a timestamp of the form dd.mm.yyyy hh:mm:ss.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^Дата формирования отчета: \\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d$"))
            .match(texts[1])
            .hasMatch())
        << texts[1].toStdString();
    // The shared project's results are valid, so the red invalid-results line must not appear.
    EXPECT_FALSE(texts.contains(QStringLiteral("Результаты недействительны")));
    // Only the relative order is checked; other paragraphs may lie between these.
    ExpectInOrder(texts, {"Исходные данные",
                          "Таблица 1",
                          "Физико-механических характеристики грунтов",
                          "Таблица 2",
                          "Координаты скважин",
                          "Таблица 3.1",
                          "Мощность слоев грунта по скважинам, м.",
                          "Таблица 3.2",
                          "Плиты",
                          "Рис 1. План расположения плит",
                          "Таблица 4.1",
                          "Плита 1. Координаты точек.",
                          "Таблица 4.2",
                          "Плита 2. Координаты точек.",
                          "Таблица 5",
                          "Нагрузка на область 1.",
                          "Интенсивность нагрузки: 20,00 кПа.",
                          "Координаты точек.",
                          "Таблица 6",
                          "Нагрузки, распределённые на линию.",
                          "Таблица 7",
                          "Сосредоточенные нагрузки.",
                          "Таблица 8.1",
                          "Поле Jet1.",
                          "Таблица 8.2",
                          "Характеристики в слоях.",
                          "Таблица 8.3",
                          "Таблица 9.1",
                          "Поле Jet2.",
                          "Таблица 9.3",
                          "Результаты",
                          "При анализе плита считается абсолютно гибкой.",
                          "Модель учета Jet: эффективный модуль деформации",
                          "Таблица 10",
                          "Результаты по плитам",
                          "Рис 2. Оcадка плиты, см",
                          "Рис 3. Давление под плитой, кПа",
                          "Рис 4. Глубина сжимаемой толщи, м",
                          "Вычисление расчетного сопротивления",
                          "Таблица 11",
                          "Параметры по плитам",
                          "Плита 1:",
                          "Плита 2:",
                          "Таблица 12",
                          "Расчетное сопротивление"});
    EXPECT_FALSE(texts.contains(QStringLiteral("Рис 5. Формула расчетного сопротивления")));

    // Five pictures: the plan and three fields at 1024 x 768 reduced to the
    // text width, times 1.0 and 0.8; the formula (400 x 100) times 0.5.
    const QJsonArray pictures = document["pictures"].toArray();
    ASSERT_EQ(pictures.size(), 5);
    // The formula image is 400 by 100 pixels, which is 300 by 75 pt at 96 pixels per inch. Halved,
    // it becomes 150 by 37.5 pt.
    const double textWidth = 467.75, emu = 12700;
    const double widths[] = {textWidth, textWidth * 0.8, textWidth * 0.8, textWidth * 0.8, 300 * 0.5};
    const double heights[] = {textWidth * 0.75, textWidth * 0.75 * 0.8, textWidth * 0.75 * 0.8, textWidth * 0.75 * 0.8,
                              75 * 0.5};
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(pictures[i]["width"].toDouble(), widths[i] * emu, emu * 0.01) << i;
        EXPECT_NEAR(pictures[i]["height"].toDouble(), heights[i] * emu, emu * 0.01) << i;
    }
    // The model plan first, then three fields keyed by the enum's integer values, then the formula
    // image last.
    EXPECT_EQ(Pictures->Requests,
              (QStringList{QStringLiteral("image 1"), QStringLiteral("field 7"), QStringLiteral("field 4"),
                           QStringLiteral("field 3"), QStringLiteral("image 6")}));
    // The generator must have switched auto-fit on and set 1024 by 768 on the settings it uses.
    EXPECT_TRUE(Pictures->Model->AutoFit);
    EXPECT_EQ(Pictures->Model->Width, 1024);
    EXPECT_EQ(Pictures->Section->Height, 768);
    EXPECT_EQ(Pictures->Borehole->Width, 200); // the borehole pictures keep their size
    // The footer holds a PAGE field, right-aligned.
    EXPECT_EQ(At(document["footer"], "fields.0").toString().trimmed(), "PAGE");
    EXPECT_EQ(At(document["footer"], "alignment").toString(), "right");
}

TEST_F(WordReportTest, TablesHoldTheCoresValuesWithTheirShadingWidthsAndMerges)
{
    const QJsonObject document = Run(Calculated);
    ASSERT_FALSE(document.isEmpty());
    const TRef<IModel> model = Calculated->GetModel();

    const QJsonValue soils = TableAfter(document, QStringLiteral("Физико-механических характеристики грунтов"));
    ExpectHeaderShaded(soils);
    // Each data row is compared with the core's soil in its printed units. Sand's 18e3 and 20e6
    // appear as "18,00" and "20".
    EXPECT_EQ(CellTexts(soils)[0],
              (std::vector<QString>{"ИГЭ", "Тип грунта", "γ, кН/м³", "γsat, кН/м³", "E, МПа", "ν"}));
    for (int32_t i = 0; i < 2; ++i) {
        const TRef<ISoil> soil = model->GetGeology()->GetSoils()->GetItem(i);
        EXPECT_EQ(CellTexts(soils)[i + 1],
                  (std::vector<QString>{"ИГЭ " + soil->GetIGE(), soil->GetName(), Fixed(soil->GetGamma() / 1000, 2),
                                        Fixed(soil->GetGammaSat() / 1000, 2), Fixed(soil->GetE() / 1e6, 0),
                                        Fixed(soil->GetNu(), 2)}));
    }
    // The soil-name column is left-aligned.
    EXPECT_EQ(At(soils, "rows.1.1.alignment").toString(), "left");
    EXPECT_EQ(Grid(soils), (std::vector<double>{67, 150, 75, 75, 67, 67}));

    const QJsonValue positions = TableAfter(document, QStringLiteral("Координаты скважин"));
    const TRef<IBoreholeList> boreholes = model->GetGeology()->GetBoreholes();
    // A header row plus one row per borehole gives 8 rows.
    ASSERT_EQ(CellTexts(positions).size(), 8u);
    for (int32_t i = 0; i < 7; ++i) {
        const TRef<IBorehole> b = boreholes->GetItem(i);
        EXPECT_EQ(CellTexts(positions)[i + 1],
                  (std::vector<QString>{b->GetShortCaption(), Fixed(b->GetPosition()->GetX(), 3),
                                        Fixed(b->GetPosition()->GetY(), 3), Fixed(b->GetPosition()->GetZ(), 3)}));
    }
    // The layer tables in two groups, the rows those of the first borehole.
    const QJsonValue group1 = TableAfter(document, QStringLiteral("Мощность слоев грунта по скважинам, м."));
    const QJsonValue group2 = TableAfter(document, QStringLiteral("Мощность слоев грунта по скважинам, м."), 1);
    // Two label columns plus five boreholes in the first group, and two plus the last two
    // boreholes in the second.
    ASSERT_EQ(CellTexts(group1)[0].size(), 7u);
    ASSERT_EQ(CellTexts(group2)[0].size(), 4u);
    EXPECT_EQ(CellTexts(group2)[0][2], boreholes->GetItem(5)->GetShortCaption());
    // Boreholes at indices 5 and 6 have sand 4 + 0.2·i thick, so this row ends with "5,0" and
    // "5,2".
    EXPECT_EQ(CellTexts(group2)[1],
              (std::vector<QString>{"ИГЭ 1", "Песок средней крупности",
                                    Fixed(boreholes->GetItem(5)->GetSoilLayers()->GetItem(0)->GetThickness(), 1),
                                    Fixed(boreholes->GetItem(6)->GetSoilLayers()->GetItem(0)->GetThickness(), 1)}));
    // Borehole columns are 60 wide in the group of five and 150 in the group of two.
    EXPECT_EQ(Grid(group1), (std::vector<double>{45, 155, 60, 60, 60, 60, 60}));
    EXPECT_EQ(Grid(group2), (std::vector<double>{45, 155, 150, 150}));

    // Plates: points, then parameters, two tables with a paragraph between.
    const TRef<IPlate> plate = model->GetPlates()->GetItem(1);
    const QJsonValue points = TableAfter(document, QStringLiteral("Плита 2. Координаты точек."));
    const TRef<IKVPointList> contour = plate->GetContours()->GetItem(0)->GetPoints();
    // One row per contour point, plus the header row.
    ASSERT_EQ(CellTexts(points).size(), static_cast<size_t>(contour->GetCount() + 1));
    EXPECT_EQ(CellTexts(points)[0], (std::vector<QString>{"№", "X,м", "Y,м"}));
    EXPECT_EQ(CellTexts(points)[2], (std::vector<QString>{"2", Fixed(contour->GetItem(1)->GetX(), 3),
                                                          Fixed(contour->GetItem(1)->GetY(), 3)}));
    // skip 1: the parameters table is the second table after the points caption, with a paragraph
    // between the two.
    const QJsonValue parameters = TableAfter(document, QStringLiteral("Плита 2. Координаты точек."), 1);
    // Pressure 100e3 prints as "100,00" kPa. The 0.6 thickness divided by 0.001 prints as "600,00"
    // mm.
    EXPECT_EQ(CellTexts(parameters),
              (std::vector<std::vector<QString>>{{"Отметка подошвы, м", Fixed(plate->GetDepth(), 2)},
                                                 {"Давление на плиту, кПа", "100,00"},
                                                 {"Модуль упругости, МПа", Fixed(plate->GetE() / 1e6, 2)},
                                                 {"Коэффициент Пуассона", Fixed(plate->GetNu(), 2)},
                                                 {"Толщина плиты, мм", Fixed(plate->GetH() / 0.001, 2)}}));
    // In the parameter table the label cell is shaded and the value cell is not.
    EXPECT_EQ(At(parameters, "rows.2.0.fill").toString(), "F3F3F3");
    EXPECT_TRUE(At(parameters, "rows.2.1.fill").isNull());
    EXPECT_EQ(Grid(parameters), (std::vector<double>{150, 100}));

    // Loads.
    const QJsonValue lines = TableAfter(document, QStringLiteral("Нагрузки, распределённые на линию."));
    // The line load's row: its number, then the two ends, with intensities divided by 1000.
    EXPECT_EQ(CellTexts(lines)[1], (std::vector<QString>{"1", "1,000", "1,000", "10,000", "9,000", "1,000", "20,000"}));
    const QJsonValue pointLoads = TableAfter(document, QStringLiteral("Сосредоточенные нагрузки."));
    EXPECT_EQ(CellTexts(pointLoads)[0], (std::vector<QString>{"№", "X,м", "Y,м", "F,кН", "Mx,кНм", "My,кНм"}));
    EXPECT_EQ(CellTexts(pointLoads)[1], (std::vector<QString>{"1", "5,000", "5,000", "100,000", "10,000", "20,000"}));
    // Six columns of equal width 83.
    EXPECT_EQ(Grid(pointLoads), std::vector<double>(6, 83));

    // Jet-grouting fields: the regular field's step and scheme, the irregular one's empty.
    const QJsonValue jet1 = TableAfter(document, QStringLiteral("Поле Jet1."));
    const QJsonValue jet2 = TableAfter(document, QStringLiteral("Поле Jet2."));
    const TRef<IJetField> regular = model->GetJetFields()->GetItem(0);
    EXPECT_EQ(CellTexts(jet1)[0], (std::vector<QString>{"Параметр", "Значение"}));
    // The regular field's step of 1.5 prints as "1,50".
    EXPECT_EQ(CellTexts(jet1)[3], (std::vector<QString>{"Шаг, м", "1,50"}));
    EXPECT_EQ(CellTexts(jet1)[4][0], "Схема установки");
    EXPECT_FALSE(CellTexts(jet1)[4][1].isEmpty());
    EXPECT_EQ(CellTexts(jet1)[5],
              (std::vector<QString>{"Количество колонн", QString::number(regular->GetColumnCount())}));
    // The irregular field leaves step and scheme blank; its column count is the three columns
    // BuildModel added.
    EXPECT_EQ(CellTexts(jet2)[3], (std::vector<QString>{"Шаг, м", ""}));
    EXPECT_EQ(CellTexts(jet2)[4], (std::vector<QString>{"Схема установки", ""}));
    EXPECT_EQ(CellTexts(jet2)[5], (std::vector<QString>{"Количество колонн", "3"}));
    const QJsonValue jetSoils = TableAfter(document, QStringLiteral("Характеристики в слоях."));
    EXPECT_EQ(CellTexts(jetSoils)[0], (std::vector<QString>{"Грунт", "Е, МПа", "D, мм"}));
    // One row per jet soil of the regular field, plus the header row.
    ASSERT_EQ(CellTexts(jetSoils).size(), static_cast<size_t>(regular->GetJetSoilCount() + 1));
    if (regular->GetJetSoilCount() > 0) {
        const TRef<IJetSoil> jetSoil = regular->GetJetSoil(0);
        // E 150e6 prints as "150" MPa, and D 0.6 as "600" mm.
        EXPECT_EQ(CellTexts(jetSoils)[1],
                  (std::vector<QString>{jetSoil->GetSoil()->GetShortCaption(), Fixed(jetSoil->GetE() / 1e6, 0),
                                        Fixed(jetSoil->GetD() * 1000, 0)}));
    }

    // Plate results: one group of two plates, row 7 merged across.
    const QJsonValue results = TableAfter(document, QStringLiteral("Результаты по плитам"));
    ExpectHeaderShaded(results);
    EXPECT_EQ(CellTexts(results)[0], (std::vector<QString>{"Величина", "Плита 1", "Плита 2"}));
    const TRef<IResults> res = Calculated->GetResults();
    for (int32_t p = 0; p < 2; ++p) {
        // Each plate's column is checked against the core's summary for that plate, obtained with
        // the same second argument -1 as the report.
        const TRef<IPlateSummary> s = res->GetInfo()->GetPlateSummary(p, -1);
        ASSERT_TRUE(s);
        const QString expected[] = {Fixed(s->GetSettlementMax() * 100, 2),
                                    Fixed(s->GetSettlementMin() * 100, 2),
                                    Fixed(s->GetRelativeSettlementDiff(), 4),
                                    Fixed(s->GetForce() / 1e6, 2),
                                    Fixed(s->GetMx() / 1e6, 2),
                                    Fixed(s->GetMy() / 1e6, 2)};
        // Rows 1 to 6 hold settlement max and min in cm (value ×100), the relative difference,
        // force and both moments. Row 7 is a caption, and rows 8 and 9 hold Hmin and Hmax.
        for (int r = 0; r < 6; ++r)
            EXPECT_EQ(CellTexts(results)[r + 1][p + 1], expected[r]) << "plate " << p << " row " << r + 1;
        EXPECT_EQ(CellTexts(results)[8][p + 1], Fixed(s->GetHMin(), 2));
        EXPECT_EQ(CellTexts(results)[9][p + 1], Fixed(s->GetHMax(), 2));
    }
    EXPECT_EQ(CellTexts(results)[7], (std::vector<QString>{"Глубины сжимаемой толщи:"}));
    // The caption row is one cell spanning all three columns.
    EXPECT_EQ(At(results, "rows.7.0.span").toInt(), 3);
    EXPECT_EQ(At(results, "rows.1.0.alignment").toString(), "left");
    EXPECT_EQ(Grid(results), (std::vector<double>{155, 150, 150}));

    // Design resistance: the parameters and the comparison.
    const QJsonValue design = TableAfter(document, QStringLiteral("Параметры по плитам"));
    const QJsonValue comparison = TableAfter(document, QStringLiteral("Расчетное сопротивление"));
    // The header keeps the text exactly as the report prints it, trailing ", " included.
    EXPECT_EQ(CellTexts(comparison)[0], (std::vector<QString>{"Плита", "P, кПа, ", "R, кПа"}));
    for (int32_t p = 0; p < 2; ++p) {
        const TRef<IDesignResistance> r = res->GetPlateResult(p)->GetDesignResistance();
        ASSERT_TRUE(r) << p;
        // The thirteen design-resistance parameters in row order; row 11 holds γII in kN/m³, as
        // the label check below confirms.
        const QString expected[] = {Fixed(r->GetGammaC1(), 2),
                                    Fixed(r->GetGammaC2(), 2),
                                    Fixed(r->GetK(), 1),
                                    Fixed(r->GetMGamma(), 3),
                                    Fixed(r->GetMq(), 3),
                                    Fixed(r->GetMc(), 3),
                                    Fixed(r->GetKz(), 3),
                                    Fixed(r->GetB(), 2),
                                    Fixed(r->GetD1(), 2),
                                    Fixed(r->GetDb(), 2),
                                    Fixed(r->GetGammaII() / 1000, 2),
                                    Fixed(r->GetGammaIIAbove() / 1000, 2),
                                    Fixed(r->GetCII() / 1000, 2)};
        for (int row = 0; row < 13; ++row)
            EXPECT_EQ(CellTexts(design)[row + 1][p + 1], expected[row]) << "plate " << p << " row " << row + 1;
        // P and R, divided by 1000, print with one decimal.
        EXPECT_EQ(CellTexts(comparison)[p + 1],
                  (std::vector<QString>{QStringLiteral("Плита %1").arg(p + 1),
                                        Fixed(res->GetInfo()->GetPlateSummary(p, -1)->GetP() / 1000, 1),
                                        Fixed(r->GetR() / 1000, 1)}));
    }
    EXPECT_EQ(CellTexts(design)[11][0], "γII, кН/м³");
    // The formula line of plate 1 with its sixteen values.
    const TRef<IDesignResistance> r = res->GetPlateResult(0)->GetDesignResistance();
    // The multi-argument arg() fills the lowest-numbered markers. The first call takes %1 to %9,
    // leaving %10 to %16 as the lowest for the second call's seven values.
    const QString formula =
        QStringLiteral("R = %1*%2/%3 * [%4*%5*%6*%7 + %8*%9*%10 + (%11-1)*%12*%13 + %14*%15] = %16 кПа")
            .arg(Fixed(r->GetGammaC1(), 2), Fixed(r->GetGammaC2(), 2), Fixed(r->GetK(), 1), Fixed(r->GetMGamma(), 3),
                 Fixed(r->GetKz(), 3), Fixed(r->GetB(), 2), Fixed(r->GetGammaII() / 1000, 2), Fixed(r->GetMq(), 3),
                 Fixed(r->GetD1(), 2))
            .arg(Fixed(r->GetGammaIIAbove() / 1000, 2), Fixed(r->GetMq(), 3), Fixed(r->GetDb(), 2),
                 Fixed(r->GetGammaIIAbove() / 1000, 2), Fixed(r->GetMc(), 3), Fixed(r->GetCII() / 1000, 2),
                 Fixed(r->GetR() / 1000, 1));
    const QStringList texts = Texts(document);
    const qsizetype plate1 = texts.indexOf(QStringLiteral("Плита 1:"));
    ASSERT_GE(plate1, 0);
    // Plate 1's formula line is the non-empty paragraph right after "Плита 1:".
    EXPECT_EQ(texts[plate1 + 1], formula);
}

TEST_F(WordReportTest, TheReportConvertsToPdfWhenAnOfficeSuiteIsInstalled)
{
    // Skips with the suite's reason when no office suite can open text documents.
    if (const QString reason = OfficeSuiteCannotOpen(TOfficeDocument::Text); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    Run(Calculated);
    ASSERT_FALSE(FileName.isEmpty());
    QString said;
    // said receives the converter's message, printed when conversion fails.
    EXPECT_TRUE(ConvertsToPdf(FileName, Work.path(), TOfficeDocument::Text, &said)) << said.toStdString();
}

TEST_F(WordReportTest, AProjectWithoutPlatesLoadsFieldsAndResultsGivesTitleStatusSoilsAndBoreholes)
{
    // Geology only, three boreholes, no calculation, so the results are invalid and the report has
    // no plates, loads, fields or results.
    const TRef<ITaluvoProject> project = NewProject();
    ReportFixture::BuildGeology(project.get(), 3);
    project->SetTempDir(Work.path());
    const QJsonObject document = Run(project);
    ASSERT_FALSE(document.isEmpty());
    const QStringList texts = Texts(document);
    const qsizetype status = texts.indexOf(QStringLiteral("Результаты недействительны"));
    // The status line comes right after the title and the date, at index 2.
    ASSERT_EQ(status, 2);
    const QJsonArray paragraphs = BlocksOf(document, "p");
    for (const QJsonValue& p : paragraphs)
        if (p["text"].toString() == QLatin1String("Результаты недействительны")) {
            // The status text is red, bold and 14 pt.
            EXPECT_EQ(At(p, "runs.0.color").toString(), "FF0000");
            EXPECT_TRUE(At(p, "runs.0.bold").toBool());
            EXPECT_EQ(At(p, "runs.0.size").toDouble(), 14.0);
        }
    // With three boreholes there is one layer group, so its table is numbered "Таблица 3" without
    // a sub-number.
    EXPECT_EQ(texts.mid(3),
              (QStringList{"Исходные данные", "Таблица 1", "Физико-механических характеристики грунтов", "Таблица 2",
                           "Координаты скважин", "Таблица 3", "Мощность слоев грунта по скважинам, м."}));
    // Three tables: soils, borehole positions and the one layer group.
    EXPECT_EQ(BlocksOf(document, "tbl").size(), 3);
    EXPECT_TRUE(document["pictures"].toArray().isEmpty());
    // No picture is requested at all, not even the plan.
    EXPECT_TRUE(Pictures->Requests.isEmpty());
}

TEST_F(WordReportTest, APictureThatFailsIsLeftOutWithItsCaptionAndTheNextTakesItsNumber)
{
    // The plan and the pressure field fail. The settlement and depth pictures then take numbers 1
    // and 2, and the pressure caption is left out.
    Pictures->Failing << QStringLiteral("image 1") << QStringLiteral("field 4");
    const QFile stale(Work.filePath(QStringLiteral("rep_img.png")));
    QImage(10, 10, QImage::Format_RGB32).save(stale.fileName()); // an older picture is never inserted
    const QJsonObject document = Run(Calculated);
    ASSERT_FALSE(document.isEmpty());
    const QStringList texts = Texts(document);
    EXPECT_FALSE(texts.contains(QStringLiteral("Рис 1. План расположения плит")));
    ExpectInOrder(texts, {"Плиты", "Таблица 4.1", "Рис 1. Оcадка плиты, см", "Рис 2. Глубина сжимаемой толщи, м"});
    EXPECT_FALSE(texts.join(u'\n').contains(QStringLiteral("Давление под плитой")));
    // Five pictures less the two that failed.
    EXPECT_EQ(document["pictures"].toArray().size(), 3);
}

TEST_F(WordReportTest, AStopDuringThePicturesWritesNothingAndFails)
{
    TRef<ITaluvoReportGenerator> generator;
    ASSERT_TRUE(CallFactory<TCreateTaluvoReportGenerator>(QStringLiteral("TaluvoReporter"),
                                                          "CreateTaluvoReportWordGenerator", OutParam(generator)));
    const TRef<IExecutorController> job = QueryRef<IExecutorController>(generator);
    // Captures job by reference; job outlives every call because Generate runs within this test.
    Pictures->BeforeRequest = [&](int request) {
        // Stops the job inside the third request, before that picture is made.
        if (request == 3) // the pressure field
            job->Terminate();
    };
    generator->SetProject(Calculated);
    generator->SetGraphics(Pictures);
    // Generate returns false after the stop. No fourth request shows that the picture loop ends
    // there.
    EXPECT_FALSE(generator->Generate());
    EXPECT_EQ(Pictures->Requests.size(), 3);
    EXPECT_TRUE(job->IsUnfinished());
    // Progress is expected to be 1 and the job still unfinished, with neither a file nor a failure
    // text, and nothing in the reports folder.
    EXPECT_EQ(job->GetProgressStage(), 1.0);
    EXPECT_TRUE(QueryRef<IReportDocument>(generator)->GetFileName().isEmpty());
    EXPECT_TRUE(QueryRef<IReportDocument>(generator)->GetFailureText().isEmpty());
    EXPECT_TRUE(Reports().isEmpty());
}

TEST_F(WordReportTest, AMissingTemplateFailsNamingTheFileAndWritesNothing)
{
    // Made directly rather than through the factory, because setting the template file needs the
    // concrete class.
    const TRef<TTaluvoReportWordGenerator> generator = MakeCounted<TTaluvoReportWordGenerator>();
    // The folder does not exist either, so the template cannot be found.
    const QString missing = Work.filePath(QStringLiteral("нет/TaluvoPro.dotx"));
    generator->SetTemplateFile(missing);
    generator->SetProject(Calculated);
    generator->SetGraphics(Pictures);
    generator->Execute();
    // The failure text is a fixed prefix followed by the path as given.
    EXPECT_EQ(generator->GetFailureText(), QStringLiteral("Не найден шаблон отчета: ") + missing);
    EXPECT_TRUE(generator->GetFileName().isEmpty());
    EXPECT_FALSE(generator->IsUnfinished());
    EXPECT_TRUE(Reports().isEmpty());
    // No picture request shows the template is checked before any picture is made.
    EXPECT_TRUE(Pictures->Requests.isEmpty());
}

TEST_F(WordReportTest, NumbersPrintWithACommaWhateverTheSettingsInForceAndTheyStayAsTheyWere)
{
    // Invariant settings use a '.' decimal separator, so a comma in the output shows the report
    // chose its own separator.
    const TFormatSettings before = TFormatSettings::Invariant();
    SetFormatSettings(before);
    const TRef<TTaluvoReportWordGenerator> generator = MakeCounted<TTaluvoReportWordGenerator>();
    generator->SetProject(Calculated);
    generator->SetGraphics(Pictures);
    generator->Execute();
    // The settings in force after Execute must equal the ones set before it.
    EXPECT_EQ(FormatSettings(), before);
    SetFormatSettings(TFormatSettings::Russian());
    ASSERT_FALSE(generator->GetFileName().isEmpty()) << generator->GetFailureText().toStdString();
    const QStringList texts = Texts(ReadBackDocx(generator->GetFileName()));
    EXPECT_TRUE(texts.contains(QStringLiteral("Интенсивность нагрузки: 20,00 кПа.")));
}

TEST(WordReportBoreholeTableTest, ALayerOfAnotherSoilNamesItsElementAndAMissingLayerIsEmpty)
{
    const TRef<ITaluvoProject> project = NewProject();
    ReportFixture::BuildGeology(project.get(), 3);
    const TRef<IBoreholeList> boreholes = project->GetModel()->GetGeology()->GetBoreholes();
    const TRef<ISoil> sand = project->GetModel()->GetGeology()->GetSoils()->GetItem(0);
    boreholes->GetItem(1)->GetSoilLayers()->GetItem(1)->SetSoil(sand);
    boreholes->GetItem(2)->GetSoilLayers()->Delete(1);
    // The table for layer group 0; the checks read GetData with the column first and the row
    // second.
    const TRef<TBoreholeSoilTable> table = MakeCounted<TBoreholeSoilTable>(project, 0);
    ASSERT_EQ(table->GetColCount(), 5);
    // A header row plus one row each for sand and loam.
    ASSERT_EQ(table->GetRowCount(), 3);
    EXPECT_EQ(table->GetData(1, 2).toString(), "Суглинок");
    EXPECT_EQ(table->GetData(2, 2).toString(), "30,0");
    // The second borehole's second layer is now sand, so its cell names that soil's element after
    // the thickness.
    EXPECT_EQ(table->GetData(3, 2).toString(), "30,0 (ИГЭ 1)");
    // The third borehole has lost its second layer, so its cell is empty.
    EXPECT_EQ(table->GetData(4, 2).toString(), "");
    // Three boreholes make a single group, so group 1 has no columns.
    EXPECT_EQ(MakeCounted<TBoreholeSoilTable>(project, 1)->GetColCount(), 0);
}

} // namespace
