// The report pictures as a report reader meets them: a calculated project
// with two plates, boreholes, loads and a pile field, drawn through
// libOstrel.so by the real painters (pixels probed where the painter's own
// conversions put the model) and by the recording painters (the calls a
// picture makes).
#include "Tests/Source/DLLs/Ostrel/OstrelLibrary.h"

#include "Source/Panels/Unit_ResScenes.h"

#include "Tests/Family/TaluvoCore/CalculationTestModel.h"
#include "Tests/Family/TaluvoCore/CoreTestDoubles.h"
#include "Tests/Painters/RecordingPainters.h"

#include "Family/Interfaces/TaluvoCore/AuxGeometry.h"
#include "Family/Interfaces/TaluvoCore/Geology.h"
#include "Family/Interfaces/TaluvoCore/Loads.h"
#include "Family/Interfaces/TaluvoCore/Results.h"
#include "Family/SedimarkGraphics/Unit_SedimarkPainter.h"
#include "Family/TaluvoGraphics/Unit_TaluvoPainterStyle.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <thread>

namespace {

using namespace OstrelTest;

// Plate A 12 x 8 m at the origin, plate B 8 x 8 m beside it, bases 1.5 m
// below the mouths; a pile field in plate B's far corner.
constexpr double PlateA[4] = {0, 0, 12, 8};
constexpr double PlateB[4] = {16, 0, 24, 8};

// Builds the shared report project: three soils, four boreholes, two plates, a point and a line
// load, and one regular pile field. The calculation runs only when `calculate` is true, so callers
// get a project with or without valid results. The modified flag is cleared last, which lets tests
// check that drawing a picture never sets it.
TRef<ITaluvoProject> ReportProject(bool calculate)
{
    TRef<ITaluvoProject> project = LoadedProject();
    TCalculationTestModel model{project};
    TRef<ISoil> fill = model.AddSoil(9e6, 17e3, 19e3);
    TRef<ISoil> loam = model.AddSoil(14e6, 19e3, 20e3);
    TRef<ISoil> sand = model.AddSoil(30e6, 18e3, 20.5e3);
    // All three soils get the same angle, cohesion and ratio. The angle is given in degrees and
    // turned into radians, so 25 degrees becomes about 0.436.
    for (TRef<ISoil> soil : {fill, loam, sand}) {
        soil->SetPhi(25 * std::numbers::pi / 180);
        soil->SetC(5e3);
        soil->SetNu(0.3);
    }
    fill->SetName(QStringLiteral("Насыпной грунт"));
    loam->SetName(QStringLiteral("Суглинок"));
    sand->SetName(QStringLiteral("Песок"));
    // The boreholes stand at the corners of the rectangle from -4 to 28 by -3 to 11, which
    // encloses both plates. The loam's thickness grows with x: 3.8 m at x = -4 and 5.4 m at x =
    // 28, so the layer boundaries slope across the site.
    for (auto [x, y] : {std::pair{-4.0, -3.0}, {28.0, -3.0}, {28.0, 11.0}, {-4.0, 11.0}}) {
        TRef<IBorehole> b = model.AddBorehole(x, y, 0, {{fill, 1.0}, {loam, 4.0 + 0.05 * x}, {sand, 25}});
        b->GetWaterLayers()->AddLayer(2.5, NAN, NAN, NAN, 0);
    }
    // Both plates sit at -1.5, level with the pile field's depth set below.
    model.AddPlate(PlateA[0], PlateA[1], PlateA[2], PlateA[3], -1.5, 150e3);
    model.AddPlate(PlateB[0], PlateB[1], PlateB[2], PlateB[3], -1.5, 100e3);
    TRef<ILoadCollection> loads = project->GetModel()->GetLoads();
    // The point load at (2, 2) and the line load along y = 7 both fall on plate A. Their captions
    // are why the settlement test only probes plate A between y = 3 and y = 6.
    loads->GetPointLoads()->CreatePointLoad(2, 2, 200e3, 0, 0);
    loads->GetLinearLoads()->CreateLinearLoad(1, 7, 20e3, 0, 0, 11, 7, 20e3, 0, 0);
    // The field's contour spans 21.5 to 23.5 by 5.5 to 7.5, and its origin (22, 6) lies inside it.
    // The settlement test keeps its plate B probes at x < 21 to stay clear of it.
    TRef<IJetField> piles = project->GetModel()->GetPileFields()->CreateRegularField();
    piles->GetContour()->Assign(TCalculationTestModel::Rectangle(21.5, 5.5, 23.5, 7.5).get());
    QueryRef<IJetFieldRegular>(piles)->SetStep(1.5);
    QueryRef<IJetFieldRegular>(piles)->GetOrigin()->SetX(22);
    QueryRef<IJetFieldRegular>(piles)->GetOrigin()->SetY(6);
    piles->SetDepth(-1.5);
    piles->SetLength(8);
    piles->GetJetSoil(0)->SetD(0.4);
    piles->GetJetSoil(0)->SetE(30e9);
    if (calculate)
        model.Calculate();
    project->SetModified(false);
    return project;
}

// Both overloads give a QRgb that can be compared with QImage::pixel.
QRgb Rgb(const QColor& c) { return c.rgb(); }
// The packed value keeps red in its low byte, then green, then blue. For example, 0x00FF8000
// becomes qRgb(0, 128, 255).
QRgb Rgb(uint32_t bgr) { return qRgb(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

// A single calculated project is shared by the whole suite, so the calculation runs once. Each
// test gets its own library object, model painter and temporary folder through the member
// initialisers.
class ReportPictures : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The results' report text is streamed with the failure, so the reason the calculation did
        // not give valid results is visible.
        GProject = ReportProject(true);
        ASSERT_TRUE(GProject->GetResults()->IsValid())
            << GProject->GetResults()->GetInfo()->GetReportText().toStdString();
    }
    // Drops the suite's reference, so the project is not held past the suite's end.
    static void TearDownTestSuite() { GProject = nullptr; }

    // Every test starts from the shared project. The model painter is handed over so that PixelAt
    // can reuse the conversions the render just set on it.
    void SetUp() override
    {
        ASSERT_TRUE(FOstrel);
        FOstrel->SetProject(GProject);
        FOstrel->SetPlatePainter(FPainter);
        FOstrel->SetSettlementPainter(LoadedSettlementPainter());
        FOstrel->SetTempDir(Folder());
    }

    // The trailing slash lets callers append a bare file name.
    QString Folder() const { return FDir.path() + QLatin1Char('/'); }
    // The picture's pixel over the model point, through the painter's own
    // conversions of the picture just made.
    QRgb PixelAt(const QImage& picture, double x, double y) const
    {
        // Each model coordinate goes through the painter's own conversions and is rounded to the
        // nearest pixel. The check below names any point that falls outside the picture.
        const QPoint at(static_cast<int>(std::lround(FPainter->PhysToScreenX(x))),
                        static_cast<int>(std::lround(FPainter->PhysToScreenY(y))));
        EXPECT_TRUE(picture.rect().contains(at)) << x << ", " << y;
        return picture.pixel(at);
    }
    // Renders into the temporary folder and reads the file back. A render that wrote no file gives
    // a null QImage, so later size checks fail instead of the test crashing.
    QImage Make(TImageType type, const QString& name)
    {
        FOstrel->SetImageFileName(name);
        EXPECT_TRUE(FOstrel->CreateImage(type)) << name.toStdString();
        const QImage picture(Folder() + name);
        // Kept for a look when TALUVO_KEEP_PICTURES names a folder.
        if (const QByteArray keep = qgetenv("TALUVO_KEEP_PICTURES"); !keep.isEmpty())
            picture.save(QString::fromLocal8Bit(keep) + QLatin1Char('/') + name);
        return picture;
    }

    // Holds the project shared by the suite; it is set in SetUpTestSuite and released in
    // TearDownTestSuite.
    static TRef<ITaluvoProject> GProject;
    TRef<IOstrelExt> FOstrel = LoadedOstrel();
    TRef<ITaluvoPainter> FPainter = LoadedModelPainter();
    // QTemporaryDir removes the folder with its pictures when the test object is destroyed.
    QTemporaryDir FDir;
};

TRef<ITaluvoProject> ReportPictures::GProject;

TEST_F(ReportPictures, PlanShowsEachPlateOnTheBackground)
{
    FOstrel->GetModelFieldSettings()->SetImageSize(1024, 768);
    FOstrel->GetModelFieldSettings()->SetAutoFit(true);
    const QImage picture = Make(TImageType::itModel, QStringLiteral("plan.png"));
    ASSERT_EQ(picture.size(), QSize(1024, 768));
    // The middles of plate A (6, 4) and plate B (20, 4) must both show the plate fill.
    EXPECT_EQ(PixelAt(picture, 6, 4), Rgb(TaluvoStyle::PlateFill));
    EXPECT_EQ(PixelAt(picture, 20, 4), Rgb(TaluvoStyle::PlateFill));
    // The corners inside the scales.
    for (QPoint corner : {QPoint(60, 40), QPoint(1000, 40), QPoint(60, 720), QPoint(1000, 720)})
        EXPECT_EQ(picture.pixel(corner), qRgb(255, 255, 255));
}

// The oracle of the field's colours: the same data sets over the project.
struct TFieldOracle
{
    // Gives an independent view of the legend: its own settings over the borrowed project, cleared
    // and then forced to isolines over settlement. Its colour ranges therefore come from the same
    // settlement data the picture shows.
    explicit TFieldOracle(ITaluvoProject* project)
    {
        Container.SetProject(TRef<ITaluvoProject>(project));
        Settings.Clear();
        Settings.SetCalculationTypeOverride(TF2DCalculationType::f2dctIsolines);
        Settings.SetResFieldDataType(TResFieldDataType::fdtSettlement);
    }
    // The colour of the range holding the value, or nothing when the value
    // lies within a hair of a bound.
    std::optional<uint32_t> ColourOf(double value)
    {
        // Scans the ranges in list order and returns the first one that holds the value. Each
        // range's bounds are put in order first, because Value1 may be the larger of the two.
        TRef<IField2DColorRangeList> ranges = Settings.Field2DDataManager()->GetCurrColorRangeList();
        for (int32_t i = 0; i < ranges->GetCount(); ++i) {
            TRef<IField2DColorRange> r = ranges->GetItem(i);
            const double lo = std::min(r->GetValue1(), r->GetValue2());
            const double hi = std::max(r->GetValue1(), r->GetValue2());
            // Five per cent of the range's width is shaved off each side. For a range from -0.02
            // to 0, the hair is 0.001: -0.01 gets a colour, while -0.0195 falls in the hair and
            // gives nothing. Nodes near a bound, where either neighbouring colour could appear,
            // are therefore skipped instead of compared.
            const double hair = 0.05 * (hi - lo);
            if (value > lo + hair && value < hi - hair)
                return r->GetColor();
        }
        return std::nullopt;
    }
    // Settings takes the container's address, so Container has to be declared, and therefore
    // built, before it.
    TProjectContainer Container{TProjectHold::Borrowing};
    TResFieldSceneSettings Settings{&Container};
};

// At mesh nodes inside the plates the picture has the legend colour of the
// range that holds the node's settlement; the project keeps its colouring
// and is not marked modified.
TEST_F(ReportPictures, SettlementFieldShowsTheLegendColourOfEachNode)
{
    // The project's own colouring is set to a value the render should not touch, and is checked
    // again after the picture is made.
    TRef<IField2DSettings> colouring = GProject->GetSettings()->GetFields()->GetField2DSettings();
    colouring->SetCalculationType(TF2DCalculationType::f2dctWholeTriangle);
    GProject->SetModified(false);

    TRef<IResultsFieldSettings> settings = FOstrel->GetResultsFieldSettings();
    settings->SetImageSize(1024, 768);
    settings->SetAutoFit(true);
    settings->SetFieldType(TFieldType::gftSettlement);
    const QImage picture = Make(TImageType::itField, QStringLiteral("field.png"));
    ASSERT_FALSE(picture.isNull());

    EXPECT_EQ(colouring->GetCalculationType(), TF2DCalculationType::f2dctWholeTriangle);
    EXPECT_FALSE(GProject->IsModified());
    // A non-white pixel near the top right shows that the legend was drawn.
    EXPECT_NE(picture.pixel(930, 55), qRgb(255, 255, 255)) << "the legend's first colour, top right";

    TFieldOracle oracle(GProject.get());
    TField2DDataManager* manager = oracle.Settings.Field2DDataManager();
    // Takes the data set the oracle's manager currently selects, so node values and legend ranges
    // come from the same source.
    TRef<IField2DData> field = manager->GetSourceDatas()->GetItem(manager->GetCurrIndex());
    int probed = 0;
    // Node indices run to three per triangle. The stride of 37 spreads the samples over the mesh,
    // and the loop stops after 12 probes.
    for (int32_t i = 0; i < 3 * field->GetTriangleCount() && probed < 12; i += 37) {
        const TLPoint p = field->GetPoint(i);
        // Clear of the plates' edges and of the loads' captions.
        const bool inside = (p.X > PlateA[0] + 1 && p.X < PlateA[2] - 1 && p.Y > 3 && p.Y < 6) ||
                            (p.X > PlateB[0] + 1 && p.X < 21 && p.Y > PlateB[1] + 1 && p.Y < PlateB[3] - 1);
        // The multiplier converts the node value into the legend's units before the range lookup.
        const std::optional<uint32_t> colour = oracle.ColourOf(field->GetValue(i) * field->GetMUCoef());
        if (!inside || !colour)
            continue;
        ++probed;
        EXPECT_EQ(PixelAt(picture, p.X, p.Y), Rgb(*colour))
            << p.X << ", " << p.Y << ": " << field->GetValue(i) * field->GetMUCoef();
    }
    // At least four nodes must have passed both filters, so the test cannot pass on an empty
    // sample.
    EXPECT_GE(probed, 4);
}

// Counts exact matches across every pixel. The tests use this to prove that a colour is completely
// absent.
int CountOf(const QImage& picture, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            count += picture.pixel(x, y) == colour;
    return count;
}

// Without the model the field alone fills the picture: no plate is drawn.
TEST_F(ReportPictures, FieldWithoutTheModelShowsNoPlate)
{
    TRef<IResultsFieldSettings> settings = FOstrel->GetResultsFieldSettings();
    settings->SetImageSize(640, 480);
    settings->SetAutoFit(true);
    settings->SetNeedDrawModel(false);
    settings->SetFieldType(TFieldType::gftSettlement);
    const QImage picture = Make(TImageType::itField, QStringLiteral("alone.png"));
    ASSERT_EQ(picture.size(), QSize(640, 480));
    // Neither the plate fill nor the plate contour colour may appear anywhere in the picture.
    EXPECT_EQ(CountOf(picture, Rgb(TaluvoStyle::PlateFill)), 0);
    EXPECT_EQ(CountOf(picture, Rgb(TaluvoStyle::PlateContour)), 0);
    // The field's extent is the picture's: plate A's middle is in view.
    EXPECT_NE(PixelAt(picture, 6, 4.5), qRgb(255, 255, 255));
    // The field's extent fills the width left beside the legend.
    EXPECT_NE(PixelAt(picture, PlateA[0] + 0.3, 4.5), qRgb(255, 255, 255));
    EXPECT_NE(PixelAt(picture, PlateB[2] - 0.3, 4.5), qRgb(255, 255, 255));
    // The 24 m from plate A's left edge to plate B's right edge must take more than 0.6 of the
    // width; at 640 pixels, that is more than 384.
    EXPECT_GT(FPainter->PhysToScreenDX(PlateB[2] - PlateA[0]), 0.6 * picture.width());
}

// The program's previews before a save: a readable 1280 x 960 BMP, the
// field over the plan with valid results, the plan without.
TEST_F(ReportPictures, PreviewSequenceGivesA1280By960Bitmap)
{
    // The first round uses the calculated shared project, the second a fresh uncalculated one. A
    // new library object each round keeps the first round's settings out of the second.
    for (const bool calculated : {true, false}) {
        TRef<ITaluvoProject> project = calculated ? GProject : ReportProject(false);
        FOstrel = LoadedOstrel();
        FOstrel->SetProject(project);
        FOstrel->SetPlatePainter(FPainter);
        FOstrel->SetTempDir(Folder());
        FOstrel->SetImageFileName(QStringLiteral("Preview1280x960.bmp"));
        bool created = false;
        // Chooses between field and plan the same way the previews do: the field when results are
        // valid, otherwise the plan.
        if (project->GetResults()->IsValid()) {
            TRef<IResultsFieldSettings> settings = FOstrel->GetResultsFieldSettings();
            settings->SetImageSize(1280, 960);
            settings->SetAutoFit(true);
            settings->SetNeedDrawModel(true);
            settings->SetFieldType(TFieldType::gftSettlement);
            created = FOstrel->CreateImage(TImageType::itField);
        } else {
            FOstrel->GetModelFieldSettings()->SetImageSize(1280, 960);
            FOstrel->GetModelFieldSettings()->SetAutoFit(true);
            created = FOstrel->CreateImage(TImageType::itModel);
        }
        EXPECT_TRUE(created);
        QFile file(Folder() + "Preview1280x960.bmp");
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Checks the two-byte "BM" signature, so the file really is a bitmap and not just a
        // picture with a .bmp name.
        EXPECT_TRUE(file.read(2) == "BM");
        file.close();
        const QImage picture(Folder() + "Preview1280x960.bmp");
        ASSERT_EQ(picture.size(), QSize(1280, 960));
        // Plate A's middle: the field's colour with results, the plate's without.
        EXPECT_EQ(PixelAt(picture, 6, 4.5) == Rgb(TaluvoStyle::PlateFill), !calculated);
    }
}

// The Word report's pictures, in its order, into its one file name.
QList<QByteArray> WordReportPictures(IOstrelExt& ostrel, const QString& folder)
{
    // All four settings used by the report get the same 1024 x 768 size.
    ostrel.SetTempDir(folder);
    for (const TRef<ISettingsBase>& s :
         std::vector<TRef<ISettingsBase>>{ostrel.GetModelFieldSettings(), ostrel.GetResultsFieldSettings(),
                                          ostrel.GetSoilSectionSettings(), ostrel.GetDiagramsPointSettings()})
        s->SetImageSize(1024, 768);
    QList<QByteArray> files;
    // Each render overwrites the same file, so it is read back at once. A failed render or an
    // unreadable file adds an empty entry, which keeps every picture at its place in the list.
    auto take = [&](bool created) {
        QFile file(folder + "rep_img.png");
        files << (created && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    };
    ostrel.SetImageFileName(QStringLiteral("rep_img.png"));
    ostrel.GetModelFieldSettings()->SetAutoFit(true);
    take(ostrel.CreateImage(TImageType::itModel));
    // The three field pictures follow the plan, each with auto-fit set again before its render.
    for (TFieldType type : {TFieldType::gftPlateSettlement, TFieldType::gftSzp, TFieldType::gftHc}) {
        ostrel.SetImageFileName(QStringLiteral("rep_img.png"));
        ostrel.GetResultsFieldSettings()->SetAutoFit(true);
        ostrel.GetResultsFieldSettings()->SetFieldType(type);
        take(ostrel.CreateImage(TImageType::itField));
    }
    ostrel.SetImageFileName(QStringLiteral("rep_img.png"));
    take(ostrel.CreateImage(TImageType::itDesignRFormula));
    // Five entries: the plan, three fields, then the design formula picture.
    return files;
}

TEST_F(ReportPictures, WordReportPicturesOnAWorkerThreadEqualThoseOnTheMainThread)
{
    // Every picture made on the main thread must start with the PNG signature.
    const QList<QByteArray> onMain = WordReportPictures(*FOstrel, Folder());
    ASSERT_EQ(onMain.size(), 5);
    for (const QByteArray& file : onMain)
        EXPECT_TRUE(file.startsWith("\x89PNG"));

    // The worker uses its own folder, library object and model painter, so nothing is shared with
    // the main thread's render except the project.
    QTemporaryDir other;
    TRef<IOstrelExt> ostrel = LoadedOstrel();
    ostrel->SetProject(GProject);
    ostrel->SetPlatePainter(LoadedModelPainter());
    QList<QByteArray> onWorker;
    // The lambda captures by reference; joining before onWorker is read keeps those references
    // valid.
    std::thread worker([&] { onWorker = WordReportPictures(*ostrel, other.path() + QLatin1Char('/')); });
    worker.join();
    ASSERT_EQ(onWorker.size(), 5);
    // Pictures are compared byte for byte, one index at a time, so a failure names the picture
    // that differs.
    for (qsizetype i = 0; i < onMain.size(); ++i)
        EXPECT_TRUE(onWorker[i] == onMain[i]) << "picture " << i;
}

// An unknown pile shape fails the plan's render: no picture.
TEST_F(ReportPictures, PlanWithAnUnknownPileShapeGivesNoFile)
{
    TRef<ITaluvoProject> project = ReportProject(false);
    // Shape 2 makes the plan's render fail without writing a file. Setting shape 1 afterwards,
    // with everything else the same, shows that the shape alone decided the failure.
    project->GetModel()->GetPileFields()->GetItem(0)->SetSectionShape(2);
    FOstrel->SetProject(project);
    FOstrel->GetModelFieldSettings()->SetAutoFit(true);
    FOstrel->SetImageFileName(QStringLiteral("plan.png"));
    EXPECT_FALSE(FOstrel->CreateImage(TImageType::itModel));
    EXPECT_FALSE(QFile::exists(Folder() + "plan.png"));
    project->GetModel()->GetPileFields()->GetItem(0)->SetSectionShape(1);
    EXPECT_TRUE(FOstrel->CreateImage(TImageType::itModel)) << "a square pile is drawn";
}

// Without valid results a field picture is refused before anything is
// touched: the project's colouring and its modified flag stay.
TEST_F(ReportPictures, FieldWithoutResultsLeavesTheProjectAlone)
{
    // An uncalculated project whose colouring and modified flag are set, so both can be checked
    // after the refused render.
    TRef<ITaluvoProject> project = ReportProject(false);
    TRef<IField2DSettings> colouring = project->GetSettings()->GetFields()->GetField2DSettings();
    colouring->SetCalculationType(TF2DCalculationType::f2dctWholeTriangle);
    project->SetModified(false);
    FOstrel->SetProject(project);
    FOstrel->GetResultsFieldSettings()->SetFieldType(TFieldType::gftSettlement);
    FOstrel->SetImageFileName(QStringLiteral("field.png"));
    EXPECT_FALSE(FOstrel->CreateImage(TImageType::itField));
    EXPECT_FALSE(QFile::exists(Folder() + "field.png"));
    EXPECT_EQ(colouring->GetCalculationType(), TF2DCalculationType::f2dctWholeTriangle);
    EXPECT_FALSE(project->IsModified());
}

// The creators hold the project without cutting the program's delegate off.
TEST_F(ReportPictures, PicturesLeaveTheProgramsDelegateOnTheProject)
{
    // A fresh calculated project, so the delegate is attached to this project only and not to the
    // suite's shared one.
    TRef<ITaluvoProject> project = ReportProject(true);
    TRef<TRecordingDelegate> delegate = MakeCounted<TRecordingDelegate>();
    project->SetApplicationDelegate(delegate);
    FOstrel->SetProject(project);
    // All five picture types are rendered and their results ignored; only the delegate's link
    // matters here.
    for (TImageType type : {TImageType::itModel, TImageType::itField, TImageType::itSection, TImageType::itDiagrams,
                            TImageType::itBoreHole})
        FOstrel->CreateImage(type);
    // Releasing the library object drops its hold on the project. A model change made afterwards
    // must still reach the delegate.
    FOstrel = nullptr;
    delegate->Log.clear();
    project->GetModel()->GetGeology()->GetBoreholes()->CreateBorehole(50, 50);
    EXPECT_FALSE(delegate->Log.isEmpty());
    // Detaches the recorder before it goes out of scope.
    project->SetApplicationDelegate(nullptr);
}

// ---------------------------------------------------------------- diagrams

std::vector<TPainterCall> EpureCalls(const TRecordingSedimarkPainter& painter)
{
    // Collects plain and step diagrams together, plain ones first, because the tests check both
    // the same way.
    std::vector<TPainterCall> calls = painter.CallsNamed(QStringLiteral("AddEpure"));
    for (const TPainterCall& c : painter.CallsNamed(QStringLiteral("AddStepEpure")))
        calls.push_back(c);
    return calls;
}

// Visibility pairs are applied in order; SzpShown is whether sigma_zp is expected to have points.
struct TDiagramsCase
{
    const char* Name;
    std::vector<std::pair<TDiagramType, bool>> Visibility;
    bool SzpShown;
};

class ReportDiagrams : public ReportPictures, public testing::WithParamInterface<TDiagramsCase>
{
};

// The diagrams shown follow the settings, dtSzp deciding sigma_zp over
// dtUnknown; every other diagram is cleared.
TEST_P(ReportDiagrams, FollowTheSettings)
{
    // A recording painter stands in for the real one, so the test sees each diagram's data instead
    // of pixels.
    TRef<TRecordingSedimarkPainter> recorder = MakeCounted<TRecordingSedimarkPainter>();
    FOstrel->SetSettlementPainter(recorder);
    TRef<IDiagramsPointSettings> settings = FOstrel->GetDiagramsPointSettings();
    settings->SetPointCoords(6, 4.5);
    for (auto [type, value] : GetParam().Visibility)
        settings->SetDiagramVisability(type, value);
    FOstrel->SetImageFileName(QStringLiteral("d.png"));
    ASSERT_TRUE(FOstrel->CreateImage(TImageType::itDiagrams));
    const std::vector<TPainterCall> calls = EpureCalls(*recorder);
    ASSERT_FALSE(calls.empty());
    bool szp = false;
    for (const TPainterCall& c : calls) {
        // Numbers[0] is the diagram's data id and Numbers[1] its point count. sigma_zp counts as
        // shown only with more than one point, and every other diagram must have zero.
        if (c.Numbers[0] == double(TEpureDataID::edSzp) && c.Numbers[1] > 1)
            szp = true;
        else
            EXPECT_EQ(c.Numbers[1], 0) << "diagram " << c.Numbers[0] << " is cleared";
    }
    EXPECT_EQ(szp, GetParam().SzpShown);
}

// The defaults show sigma_zp. Turning dtUnknown on and dtSzp off hides it, so dtUnknown does not
// stand in for dtSzp.
INSTANTIATE_TEST_SUITE_P(Cases, ReportDiagrams,
                         testing::Values(TDiagramsCase{"Defaults", {}, true},
                                         TDiagramsCase{"UnknownDoesNotStandForSzp",
                                                       {{TDiagramType::dtUnknown, true}, {TDiagramType::dtSzp, false}},
                                                       false}),
                         [](const testing::TestParamInfo<TDiagramsCase>& info) {
                             return std::string(info.param.Name);
                         });

TEST_F(ReportPictures, DiagramsOutsideEveryAreaGiveNoFile)
{
    // (100, 100) lies well beyond both plates, which span 0 to 24 by 0 to 8.
    FOstrel->GetDiagramsPointSettings()->SetPointCoords(100, 100);
    FOstrel->SetImageFileName(QStringLiteral("d.png"));
    EXPECT_FALSE(FOstrel->CreateImage(TImageType::itDiagrams));
    EXPECT_FALSE(QFile::exists(Folder() + "d.png"));
}

// The real picture: the sigma_zp line at its values, nothing beyond it.
TEST_F(ReportPictures, DiagramsPictureDrawsSzpWhereItsValuesPutIt)
{
    // The first render records sigma_zp's values; the second, with the same settings, draws them
    // with the real painter.
    TRef<TRecordingSedimarkPainter> recorder = MakeCounted<TRecordingSedimarkPainter>();
    FOstrel->SetSettlementPainter(recorder);
    FOstrel->GetDiagramsPointSettings()->SetPointCoords(6, 4.5);
    FOstrel->GetDiagramsPointSettings()->SetImageSize(800, 600);
    FOstrel->SetImageFileName(QStringLiteral("diagrams.png"));
    ASSERT_TRUE(FOstrel->CreateImage(TImageType::itDiagrams));
    std::vector<double> depths, values;
    for (const TPainterCall& c : recorder->CallsNamed(QStringLiteral("AddEpure")))
        if (c.Numbers[0] == double(TEpureDataID::edSzp) && c.Numbers[1] > 2) {
            // The call's numbers are laid out as the id, the count n, n depths, then the values.
            // For n = 5, depths are at indices 2 to 6 and values from 7 on. The last qualifying
            // call wins.
            const auto n = static_cast<size_t>(c.Numbers[1]);
            depths.assign(c.Numbers.begin() + 2, c.Numbers.begin() + 2 + n);
            values.assign(c.Numbers.begin() + 2 + n, c.Numbers.end());
        }
    // More than four points keep the two probed indices, n / 3 and n / 2, distinct and inside the
    // line.
    ASSERT_GT(depths.size(), 4u);

    TRef<TSedimarkPainter> painter = MakeCounted<TSedimarkPainter>();
    FOstrel->SetSettlementPainter(painter);
    const QImage picture = Make(TImageType::itDiagrams, QStringLiteral("diagrams.png"));
    ASSERT_EQ(picture.size(), QSize(800, 600));
    const std::vector<TSedimarkPainter::TPanel> panels = painter->Panels();
    // Exactly one panel must have been drawn, since only sigma_zp is probed.
    ASSERT_EQ(panels.size(), 1u);
    for (size_t k : {depths.size() / 3, depths.size() / 2}) {
        // The value goes through the same display conversion and panel scale the painter uses, and
        // the depth through its row conversion.
        const double x = panels[0].ValueToX(TSedimarkPainter::DisplayValue(TEpureDataID::edSzp, values[k]));
        const double row = painter->DepthToRow(depths[k]);
        const int xi = static_cast<int>(std::lround(x)), yi = static_cast<int>(std::lround(row));
        EXPECT_NE(picture.pixel(xi, yi), qRgb(255, 255, 255)) << "on the line at depth " << depths[k];
        // Steps 12 pixels further from the panel's zero axis, on the same side as the line, where
        // the background must show.
        const int beyond = xi + (x >= panels[0].ValueToX(0) ? 12 : -12);
        EXPECT_EQ(picture.pixel(beyond, yi), qRgb(255, 255, 255)) << "beyond the line at depth " << depths[k];
    }
}

// ---------------------------------------------------------------- borehole

// A project of one borehole at the level given, with layers of the
// thicknesses given.
TRef<ITaluvoProject> BoreholeProject(double level, std::vector<double> thicknesses)
{
    // A single soil fills every layer, and the borehole stands at the origin.
    TRef<ITaluvoProject> project = LoadedProject();
    TCalculationTestModel model{project};
    TRef<ISoil> soil = model.AddSoil(10e6, 18e3);
    soil->SetName(QStringLiteral("Глина"));
    std::vector<std::pair<TRef<ISoil>, double>> layers;
    for (double t : thicknesses)
        layers.push_back({soil, t});
    model.AddBorehole(0, 0, level, layers);
    return project;
}

// Keeps each soil area's polygon coordinates and drops the first recorded number.
std::vector<std::vector<double>> SoilAreas(const TRecordingTaluvoPainter& painter)
{
    std::vector<std::vector<double>> areas;
    for (const TPainterCall& c : painter.CallsNamed(QStringLiteral("DrawSoilArea")))
        areas.emplace_back(c.Numbers.begin() + 1, c.Numbers.end());
    return areas;
}

// The areas of one of the render's seven layer passes, each drawing the same.
std::vector<std::vector<double>> OnePass(const std::vector<std::vector<double>>& areas)
{
    // The count must be a multiple of seven. The first seventh is returned as the one pass the
    // tests compare.
    EXPECT_EQ(areas.size() % 7, 0u);
    return {areas.begin(), areas.begin() + static_cast<std::ptrdiff_t>(areas.size() / 7)};
}

TEST_F(ReportPictures, BoreholeWithoutLayersIsOneEmptyColumnBelowItsMouth)
{
    TRef<TRecordingTaluvoPainter> recorder = MakeCounted<TRecordingTaluvoPainter>();
    FOstrel->SetProject(BoreholeProject(100, {}));
    FOstrel->SetPlatePainter(recorder);
    FOstrel->GetBoreHoleSettings()->SetBoreHoleID(0);
    FOstrel->SetImageFileName(QStringLiteral("b.png"));
    ASSERT_TRUE(FOstrel->CreateImage(TImageType::itBoreHole));
    const std::vector<TPainterCall> rects = recorder->CallsNamed(QStringLiteral("SetRealRect"));
    ASSERT_FALSE(rects.empty());
    // With the mouth at 100, the view runs from 101 down to 90 and is 1 m wide. The empty column
    // below runs from 100 down to 89.
    EXPECT_EQ(rects.back().Numbers, std::vector<double>({0, 101, 1, 90}));
    EXPECT_EQ(OnePass(SoilAreas(*recorder)), std::vector<std::vector<double>>({{0, 100, 1, 100, 1, 89, 0, 89}}));
    // The column mode for this picture only.
    EXPECT_EQ(recorder->CallsNamed(QStringLiteral("SetBoreHoleViewMode")).front().Numbers, std::vector<double>{0});
    // View mode 0 is set first and -1 last, so the column mode does not outlast this picture.
    EXPECT_EQ(recorder->CallsNamed(QStringLiteral("SetBoreHoleViewMode")).back().Numbers, std::vector<double>{-1});
}

TEST_F(ReportPictures, BoreholeLayersOfNoThicknessAreLeftOut)
{
    TRef<TRecordingTaluvoPainter> recorder = MakeCounted<TRecordingTaluvoPainter>();
    // Layers of 2, 0 and 3 m give two areas, 0 to -2 and -2 to -5. The empty layer adds nothing,
    // and the next layer starts where the previous one ended.
    FOstrel->SetProject(BoreholeProject(0, {2, 0, 3}));
    FOstrel->SetPlatePainter(recorder);
    FOstrel->GetBoreHoleSettings()->SetBoreHoleID(0);
    FOstrel->SetImageFileName(QStringLiteral("b.png"));
    ASSERT_TRUE(FOstrel->CreateImage(TImageType::itBoreHole));
    EXPECT_EQ(OnePass(SoilAreas(*recorder)),
              std::vector<std::vector<double>>({{0, 0, 1, 0, 1, -2, 0, -2}, {0, -2, 1, -2, 1, -5, 0, -5}}));
}

// The real column: a metre wide across the whole picture.
TEST_F(ReportPictures, BoreholeColumnFillsThePicturesWidth)
{
    FOstrel->SetProject(BoreholeProject(0, {2, 3, 5}));
    FOstrel->GetBoreHoleSettings()->SetBoreHoleID(0);
    FOstrel->GetBoreHoleSettings()->SetImageSize(300, 600);
    const QImage picture = Make(TImageType::itBoreHole, QStringLiteral("borehole.png"));
    ASSERT_EQ(picture.size(), QSize(300, 600));
    // Across the middle row the column's soil reaches both edges, past the
    // depth scale at the left.
    int soil = 0;
    // Starting at x = 40 skips the depth scale; more than 200 of the 260 remaining pixels on the
    // middle row must be soil.
    for (int x = 40; x < 300; ++x)
        soil += picture.pixel(x, 300) != qRgb(255, 255, 255);
    EXPECT_GT(soil, 200);
    EXPECT_NE(picture.pixel(297, 300), qRgb(255, 255, 255));
    EXPECT_NE(picture.pixel(297, 100), qRgb(255, 255, 255));
}

// ---------------------------------------------------------------- section

// Two boreholes 30 m apart on the section line, mouths at 0, with layers of
// the thicknesses given.
TRef<ITaluvoProject> SectionProject(std::vector<double> first, std::vector<double> second)
{
    // Layers alternate loam and sand, starting with loam. The two boreholes get water layers at 2
    // and 3, and the section line runs from the first borehole to the second.
    TRef<ITaluvoProject> project = LoadedProject();
    TCalculationTestModel model{project};
    TRef<ISoil> loam = model.AddSoil(10e6, 18e3);
    loam->SetName(QStringLiteral("Суглинок"));
    TRef<ISoil> sand = model.AddSoil(30e6, 19e3);
    sand->SetName(QStringLiteral("Песок"));
    auto layers = [&](const std::vector<double>& t) {
        std::vector<std::pair<TRef<ISoil>, double>> result;
        for (size_t i = 0; i < t.size(); ++i)
            result.push_back({i % 2 ? sand : loam, t[i]});
        return result;
    };
    model.AddBorehole(0, 0, 0, layers(first))->GetWaterLayers()->AddLayer(2, NAN, NAN, NAN, 0);
    model.AddBorehole(30, 0, 0, layers(second))->GetWaterLayers()->AddLayer(3, NAN, NAN, NAN, 0);
    TRef<IKVPointList> line = project->GetAuxGeometry()->GetSectionLineSource()->NewLinePoints();
    line->AddNew(0, 0);
    line->AddNew(30, 0);
    return project;
}

struct TSectionCase
{
    const char* Name;
    std::vector<double> First, Second;
    // The view: upper and lower edge.
    double Upper, Lower;
};

class ReportSection : public ReportPictures, public testing::WithParamInterface<TSectionCase>
{
};

// The view's horizontal extent is the section line, 0 to 30. The upper and lower edges come from
// the case.
TEST_P(ReportSection, IsFramedByItsDefaultView)
{
    TRef<TRecordingTaluvoPainter> recorder = MakeCounted<TRecordingTaluvoPainter>();
    FOstrel->SetProject(SectionProject(GetParam().First, GetParam().Second));
    FOstrel->SetPlatePainter(recorder);
    FOstrel->SetImageFileName(QStringLiteral("s.png"));
    ASSERT_TRUE(FOstrel->CreateImage(TImageType::itSection));
    const std::vector<TPainterCall> rects = recorder->CallsNamed(QStringLiteral("SetRealRect"));
    ASSERT_FALSE(rects.empty());
    const std::vector<double>& view = rects.back().Numbers;
    EXPECT_DOUBLE_EQ(view[0], 0);
    EXPECT_DOUBLE_EQ(view[1], GetParam().Upper);
    EXPECT_DOUBLE_EQ(view[2], 30);
    EXPECT_DOUBLE_EQ(view[3], GetParam().Lower);
}

// Layers of 2 and 3 m are framed from 1 to -6; layers of 5 and 15 m from 1.5 to -9, so only the
// upper part of a deep column is in view.
INSTANTIATE_TEST_SUITE_P(Cases, ReportSection,
                         testing::Values(TSectionCase{"ShallowIsFramedAboveAndBelow", {2, 3}, {2, 3}, 1, -6},
                                         TSectionCase{"DeepShowsItsUpperPart", {5, 15}, {5, 15}, 1.5, -9}),
                         [](const testing::TestParamInfo<TSectionCase>& info) { return std::string(info.param.Name); });

TEST_F(ReportPictures, SectionColumnsEndAtTheLowestBottom)
{
    TRef<TRecordingTaluvoPainter> recorder = MakeCounted<TRecordingTaluvoPainter>();
    // Bottoms at 20 and 25 m. The second layer's polygon ends at -25 at both boreholes, the lowest
    // of the two bottoms.
    FOstrel->SetProject(SectionProject({5, 15}, {5, 20}));
    FOstrel->SetPlatePainter(recorder);
    FOstrel->SetImageFileName(QStringLiteral("s.png"));
    ASSERT_TRUE(FOstrel->CreateImage(TImageType::itSection));
    const std::vector<std::vector<double>> areas = SoilAreas(*recorder);
    // One area per layer here, with no repeated passes, unlike the borehole picture.
    ASSERT_EQ(areas.size(), 2u);
    // The last layer's polygon: tops left to right, then bottoms right to left.
    EXPECT_EQ(areas[1], std::vector<double>({0, -5, 30, -5, 30, -25, 0, -25}));
    EXPECT_EQ(recorder->Count(QStringLiteral("DrawWaterLayer")), 1);
    EXPECT_EQ(recorder->Count(QStringLiteral("DrawLabel")), 2);
}

TEST_F(ReportPictures, SectionOfBoreholesWithDifferentLayerCountsGivesNoFile)
{
    // Two layers against three make the section fail without writing a file.
    FOstrel->SetProject(SectionProject({5, 15}, {5, 5, 10}));
    FOstrel->SetImageFileName(QStringLiteral("s.png"));
    EXPECT_FALSE(FOstrel->CreateImage(TImageType::itSection));
    EXPECT_FALSE(QFile::exists(Folder() + "s.png"));
}

TEST_F(ReportPictures, SectionPictureShowsTheGroundInView)
{
    FOstrel->SetProject(SectionProject({2, 3, 10}, {4, 2, 10}));
    FOstrel->GetSoilSectionSettings()->SetImageSize(1024, 768);
    const QImage picture = Make(TImageType::itSection, QStringLiteral("section.png"));
    ASSERT_EQ(picture.size(), QSize(1024, 768));
    // Below the ground in the middle: soil, not background.
    EXPECT_NE(PixelAt(picture, 15, -1), qRgb(255, 255, 255));
    EXPECT_EQ(PixelAt(picture, 12.5, 0.5), qRgb(255, 255, 255)) << "the sky above the ground";
}

} // namespace
