// The result field data sets and the result field scene on a small model
// calculated by the core library loaded from the program folder: every
// field kind against the core's own values, the digit rules, the per-field
// settings list, the scene's painter calls per layer, and a render through
// the real model painter looked at pixel by pixel.
#include "Source/Panels/Unit_ResScenes.h"

#include "Tests/Painters/RecordingPainters.h"
#include "Tests/Source/Panels/ResultsDisplayTestSupport.h"
#include "Tests/Source/Panels/ResultsDoubles.h"

#include "Family/Interfaces/TaluvoCore/ModelTools.h"
#include "Family/Interfaces/TaluvoCore/Settings.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

using namespace ResultsDisplayTest;

namespace {

// Checks the result field holders and their scene against a small model calculated once by the
// core. Each listed plate field kind's data set is compared corner by corner with the core's
// iteration arrays, its stress calculator or its soil nodes, and each pile kind is checked as an
// empty data set. One project is built and calculated in SetUpTestSuite and shared by every test.
// Each SetUp points the container back at it, hides the mesh, selects isolines and clears both
// holders, but any other setting a test changes carries over to later tests. Scene passes go to a
// recording painter, and each pass's call names, numbers and texts are checked. A last fixture
// renders through the graphics library's model painter and checks the saved image pixel by pixel
// against the colour ranges.
constexpr double ViewZ = -2.5;

// Shortcut to the project's field settings, which hold the view level, the colouring type and the
// per-field settings list.
TRef<ISettingsFields> Fields(ITaluvoProject* project) { return project->GetSettings()->GetFields(); }

// A calculated project shared by the suite (the model is not changed), its
// container, the holders and the scene over them.
class ResScenesTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // An ASSERT inside a static set-up only returns from this function. If loading fails,
        // Calculated stays empty and the ASSERT in each SetUp stops every test.
        Calculated = LoadedProject();
        ASSERT_TRUE(Calculated);
        BuildSmallModel(Calculated.get());
        // The level is set before Calculate, so the level-Z kinds are built at -2.5 m. Their
        // titles read "Z = -2,50 м" in the program's number format, and Expected queries the
        // calculator at the same ViewZ.
        Fields(Calculated.get())->SetViewZ(ViewZ);
        Calculate(Calculated.get());
    }
    static void TearDownTestSuite() { Calculated = nullptr; }

    void SetUp() override
    {
        ASSERT_TRUE(Calculated);
        // The mesh is hidden so the fields pass records only field calls. Tests that show the mesh
        // rely on this reset.
        Project()->GetSettings()->GetMesh()->SetIsVisible(false);
        Fields(Project())->GetField2DSettings()->SetCalculationType(TF2DCalculationType::f2dctIsolines);
        // Some tests point the container at another project or at a double, so each test points it
        // back at the shared calculated project first.
        FContainer.SetProject(Calculated);
        // Both holders start with no data sets and no chosen kind, so GetCount and GetCurrIndex
        // count only what the test itself builds.
        FPlate.Clear();
        FPile.Clear();
    }

    ITaluvoProject* Project() const { return Calculated.get(); }
    TRef<IResults> Results() const { return Calculated->GetResults(); }
    // All checks use area 0 of the results, which is the only area BuildSmallModel is taken to
    // create.
    TRef<IResultsMesh> Mesh() const { return Results()->GetArea(0)->GetMesh(); }
    int32_t ElementCount() const { return Mesh()->GetElementCount(); }

    // The calls of one layer pass of the scene.
    std::vector<TPainterCall> PaintLayer(TSceneLayerType layer)
    {
        // The painter keeps its calls between passes, so they are cleared first and the returned
        // list holds exactly one layer's calls.
        FPainter->ClearCalls();
        FScene->PaintTo(FPainter.get(), layer);
        return FPainter->Calls();
    }
    QStringList NamesOfLayer(TSceneLayerType layer)
    {
        PaintLayer(layer);
        return FPainter->Names();
    }

    // Shared by the whole suite and released in TearDownTestSuite. Tests must not change the
    // model, but settings they change are not restored, apart from those SetUp resets.
    static inline TRef<ITaluvoProject> Calculated;
    // The declaration order matters: the container must exist before the two holders take its
    // address, and the holders before the scene takes theirs.
    TProjectContainer FContainer;
    TResFieldSceneSettings FPlate{&FContainer};
    TResPileFieldSceneSettings FPile{&FContainer};
    TRef<TResFieldScene> FScene = MakeCounted<TResFieldScene>(&FPlate, &FPile);
    TRef<TRecordingTaluvoPainter> FPainter = MakeCounted<TRecordingTaluvoPainter>();
};

// Builds the expected name list for calls repeated once per element or polygon, e.g. Repeat("X",
// 3) gives {"X", "X", "X"}.
QStringList Repeat(const QString& name, int32_t count)
{
    QStringList names;
    for (int32_t i = 0; i < count; ++i)
        names << name;
    return names;
}

// These counts assume nine recorded numbers per triangle and six per line, so a call with 54
// numbers counts as six triangles or as nine lines. Integer division drops any remainder.
int32_t TriangleCountOf(const TPainterCall& call) { return static_cast<int32_t>(call.Numbers.size() / 9); }
int32_t LineCountOf(const TPainterCall& call) { return static_cast<int32_t>(call.Numbers.size() / 6); }

// ------------------------------------------------------------ every plate field kind

enum class TFrom
{
    Store,  // the iteration store: the core's own arrays
    LevelZ, // the stress calculator at each corner
    Hc      // each corner's soil node
};

// One row per plate kind. Name becomes the test name, Title, Unit and Scale must match the data
// set exactly, and From, IsNode and Kind tell Expected where the core keeps the values.
struct TPlateTypeCase
{
    TResFieldDataType Type;
    const char* Name;
    const char* Title;
    const char* Unit;
    double Scale;
    TFrom From;
    bool IsNode;   // node field (else element field) of the store
    int32_t Kind;  // store Kind, or 0/1/2 for sigma_z / initial / effective modulus
    // A Computed row must give a non-empty expectation; the rest may be empty or not, and the test
    // accepts either.
    bool Computed; // what this core computes for a flexible plate without piles
};

using T = TResFieldDataType;
// Equals 180/π; it is the scale the two angle kinds must report, compared with EXPECT_DOUBLE_EQ.
constexpr double Deg = 57.29577951308232;

// The expected titles with a level embed ViewZ, formatted as "-2,50", so changing ViewZ means
// changing these three strings too.
const TPlateTypeCase PlateTypeCases[] = {
    {T::fdtPressure, "Pressure", "Давление на плиту", "кПа", 0.001, TFrom::Store, true, 0, true},
    {T::fdtSigZ, "SigZ", "Напряжение на отметке Z = -2,50 м", "кПа", 0.001, TFrom::LevelZ, false, 0, true},
    {T::fdtSettlement, "Settlement", "Осадка", "см", 100, TFrom::Store, true, 2, true},
    {T::fdtPlateSettlement, "PlateSettlement", "Осадка плиты", "см", 100, TFrom::Store, true, 3, true},
    {T::fdtSef, "Sef", "Осадка фундамента - метод послойного суммирования", "см", 100, TFrom::Store, true, 4, true},
    {T::fdtSp, "Sp", "Осадка фундамента - продавливание свай", "см", 100, TFrom::Store, true, 5, false},
    {T::fdtSc, "Sc", "Осадка фундамента - сжатие свай", "см", 100, TFrom::Store, true, 6, false},
    {T::fdtHc, "Hc", "Глубина сжимаемой толщи", "м", 1, TFrom::Hc, false, 0, true},
    {T::fdtSzp, "Szp", "Давление на грунт", "кПа", 0.001, TFrom::Store, true, 1, true},
    {T::fdtCoSR, "CoSR", "Коэффициент постели", "кН/м3", 0.001, TFrom::Store, true, 7, true},
    {T::fdtQEps1, "QEps1", "Квази ksi 1", "м/c²", 1, TFrom::Store, false, 8, false},
    {T::fdtQEps2, "QEps2", "Квази ksi 2", "м/c²", 1, TFrom::Store, false, 9, false},
    {T::fdtQEps3, "QEps3", "Квази ksi 3", "м/c²", 1, TFrom::Store, false, 10, false},
    {T::fdtMx, "Mx", "Моменты X", "кН*м", 0.001, TFrom::Store, false, 11, false},
    {T::fdtMy, "My", "Моменты Y", "кН*м", 0.001, TFrom::Store, false, 12, false},
    {T::fdtMxy, "Mxy", "Моменты XY", "кН*м", 0.001, TFrom::Store, false, 13, false},
    {T::fdtSigXt, "SigXt", "Sigma-X-t", "кПа", 0.001, TFrom::Store, false, 14, false},
    {T::fdtSigXb, "SigXb", "Sigma-X-b", "кПа", 0.001, TFrom::Store, false, 15, false},
    {T::fdtSigYt, "SigYt", "Sigma-Y-t", "кПа", 0.001, TFrom::Store, false, 16, false},
    {T::fdtSigYb, "SigYb", "Sigma-Y-b", "кПа", 0.001, TFrom::Store, false, 17, false},
    {T::fdtSigXYt, "SigXYt", "Sigma-XY-t", "кПа", 0.001, TFrom::Store, false, 18, false},
    {T::fdtSigXYb, "SigXYb", "Sigma-XY-b", "кПа", 0.001, TFrom::Store, false, 19, false},
    {T::fdtFiX, "FiX", "Угол X", "°", Deg, TFrom::Store, true, 20, false},
    {T::fdtFiY, "FiY", "Угол Y", "°", Deg, TFrom::Store, true, 21, false},
    {T::fdtStressJetPile, "StressJetPile", "Напряжения в Jet - сваи", "кПа", 0.001, TFrom::Store, true, 22, false},
    {T::fdtStressJetSoil, "StressJetSoil", "Напряжения в Jet - грунт", "кПа", 0.001, TFrom::Store, true, 23, false},
    {T::fdtDesignResistance, "DesignResistance", "Расчетное сопротивление", "кПа", 0.001, TFrom::Store, true, 24, true},
    {T::fdtDefMod0, "DefMod0", "Модуль деформации исходный на отметке Z = -2,50 м", "МПа", 1e-6, TFrom::LevelZ, false,
     1, true},
    {T::fdtDefModEff, "DefModEff", "Модуль деформации эффективный на отметке Z = -2,50 м", "МПа", 1e-6, TFrom::LevelZ,
     false, 2, true},
    {T::fdtSgGrad, "SgGrad", "Относительная разность осадок грунта", "", 1, TFrom::Store, false, 27, true},
    {T::fdtSpGrad, "SpGrad", "Относительная разность осадок плиты", "", 1, TFrom::Store, false, 28, true},
};

// The core's triangles of a kind, as the display must show them.
struct TExpectedField
{
    // Three consecutive entries per triangle, one per corner, in the same order as the data set's
    // GetPoint and GetValue indices.
    std::vector<TLPoint> Points;
    std::vector<double> Values;
};

class ResFieldTypes : public ResScenesTest, public testing::WithParamInterface<TPlateTypeCase>
{
protected:
    // Builds the expectation without the display code. Store kinds copy the core's arrays at the
    // current debug iteration; the level-Z and Hc kinds walk every mesh element and take one value
    // per corner in GetElement's order.
    TExpectedField Expected(const TPlateTypeCase& c)
    {
        TExpectedField field;
        if (c.From == TFrom::Store) {
            TRef<IResultsIterations> store = Results()->GetInfo()->GetIterations();
            const int32_t iter = Project()->GetSettings()->GetDebug()->GetCurrIterIndex();
            const TLPoint* points = nullptr;
            const double* values = nullptr;
            int32_t count = 0;
            // Element fields also pass the flat-fields flag, so the expectation follows the same
            // setting the holder reads from the project.
            const bool found = c.IsNode ? store->GetNodeField(iter, c.Kind, points, values, count)
                                        : store->GetElementField(iter, c.Kind, Fields(Project())->GetIsFlatFields(),
                                                                 points, values, count);
            // When the store has no field of this kind the expectation stays empty, which the test
            // reads as "no data".
            if (found) {
                // Count is a triangle count, so 3 * count points and values are copied. For
                // example, 8 triangles give 24 corners.
                field.Points.assign(points, points + 3 * count);
                field.Values.assign(values, values + 3 * count);
            }
            return field;
        }
        TRef<IStressCalculator> calculator = Project()->GetModelTools()->GetStressCalculator();
        TRef<IResultsSoilNodeList> soilNodes = Results()->GetArea(0)->GetSoilNodes();
        for (int32_t e = 0; e < ElementCount(); ++e) {
            int32_t n[3];
            // Corner values come from the mesh node numbers, so a node shared by several elements
            // is repeated once per element, just as the data set repeats it.
            Mesh()->GetElement(e, n[0], n[1], n[2]);
            for (int32_t node : n) {
                field.Points.push_back(Mesh()->GetNode(node));
                // Hc reads each soil node through the layer-wise summation interface.
                // HcOfAPileNodeIsNotANumber covers nodes that lack it, but this path assumes they
                // all have it.
                if (c.From == TFrom::Hc)
                    field.Values.push_back(
                        QueryRef<ILayerwiseSummationNode>(soilNodes->GetItem(node))->GetHcData()->GetHc());
                else if (c.Kind == 0)
                    field.Values.push_back(calculator->GetSigZ(0, node, ViewZ));
                else if (c.Kind == 1)
                    field.Values.push_back(calculator->GetDefMod0(0, node, ViewZ));
                else
                    field.Values.push_back(calculator->GetDefModEff(0, node, ViewZ));
            }
        }
        return field;
    }
};

// Each kind holds exactly the core's values with its title, unit and scale,
// or, where the core has no data, an empty data set that reads as chosen and
// draws nothing.
TEST_P(ResFieldTypes, HoldsTheCoresValuesOrNothing)
{
    const TPlateTypeCase& c = GetParam();
    // Choosing a kind on a freshly cleared holder builds exactly one data set, at index 0.
    FPlate.SetResFieldDataType(c.Type);
    EXPECT_EQ(FPlate.GetResFieldDataType(), c.Type);
    ASSERT_EQ(FPlate.Field2DDataManager()->GetCount(), 1);
    TRef<IField2DData> data = FPlate.Field2DDataManager()->GetSourceDatas()->GetItem(0);
    EXPECT_EQ(data->GetTitle(), QString::fromUtf8(c.Title));
    EXPECT_EQ(data->GetMesureUnit(), QString::fromUtf8(c.Unit));
    // Each test row lists the scale exactly, so EXPECT_DOUBLE_EQ allows only rounding-level
    // differences.
    EXPECT_DOUBLE_EQ(data->GetMUCoef(), c.Scale);

    const TExpectedField expected = Expected(c);
    if (c.Computed) {
        ASSERT_FALSE(expected.Values.empty()) << "the core computes this kind";
    }
    // One triangle per three expected corners. An empty expectation therefore requires zero
    // triangles, so a data set built for a kind the core lacks must stay empty.
    ASSERT_EQ(data->GetTriangleCount() * 3, static_cast<int32_t>(expected.Values.size()));
    for (size_t i = 0; i < expected.Values.size(); ++i) {
        const TLPoint p = data->GetPoint(static_cast<int32_t>(i));
        ASSERT_EQ(p.X, expected.Points[i].X) << i;
        ASSERT_EQ(p.Y, expected.Points[i].Y) << i;
        const double v = data->GetValue(static_cast<int32_t>(i));
        // Values must match bit for bit. NaN never compares equal, so a NaN in both places is
        // accepted separately.
        ASSERT_TRUE(v == expected.Values[i] || (std::isnan(v) && std::isnan(expected.Values[i]))) << i;
    }

    // Both passes are recorded before either is checked, so the empty branch and the full branch
    // see the same calls.
    const std::vector<TPainterCall> fields = PaintLayer(TSceneLayerType::slt2DFields);
    const std::vector<TPainterCall> legends = PaintLayer(TSceneLayerType::sltLegends);
    // With no data the scene still makes its calls, but with nothing in them: no triangle numbers,
    // a colour table without texts, and a single 0 in every other legend call.
    if (expected.Values.empty()) {
        for (const TPainterCall& call : fields)
            EXPECT_TRUE(call.Numbers.empty()) << call.Name.toStdString() << " draws nothing";
        for (const TPainterCall& call : legends) {
            if (call.Name == u"DrawColorTables")
                EXPECT_TRUE(call.Texts.isEmpty());
            else
                EXPECT_EQ(call.Numbers, std::vector<double>{0}) << call.Name.toStdString();
        }
        // The title and legend checks below need a built scale, so the empty case stops here.
        return;
    }
    // The first call of the fields pass must be the triangle fill; isolines, if any, follow it.
    ASSERT_FALSE(fields.empty());
    EXPECT_EQ(fields.front().Name, u"DrawTriangles");
    EXPECT_GE(TriangleCountOf(fields.front()), 1);
    ASSERT_EQ(legends.size(), 2u);
    EXPECT_EQ(legends[0].Texts, (QStringList{QStringLiteral("Плиты"), QString::fromUtf8(c.Unit)}));
    // *c.Unit is false only for an empty unit string, and then the legend line is the title alone,
    // as for SgGrad and SpGrad.
    const QString line = *c.Unit ? QString::fromUtf8(c.Title) + QStringLiteral(", ") + QString::fromUtf8(c.Unit)
                                 : QString::fromUtf8(c.Title);
    EXPECT_EQ(legends[1].Texts, QStringList{line});
}

// Test names come from the rows' Name fields, so these must stay unique and use only characters
// gtest accepts.
INSTANTIATE_TEST_SUITE_P(ResScenes, ResFieldTypes, testing::ValuesIn(PlateTypeCases),
                         [](const testing::TestParamInfo<TPlateTypeCase>& info) { return info.param.Name; });

// The core computes no pile field yet: each pile kind is an empty data set
// that reads as chosen, with its title, unit and scale.
TEST_F(ResScenesTest, PileKindsWithoutDataAreEmptyDataSets)
{
    struct TRow
    {
        TResPileFieldDataType Type;
        const char* Title;
        const char* Unit;
        double Scale;
    };
    // The scales mirror the plate table's conventions: 100 for centimetres, 0.001 for kN, and 1e-6
    // for the stiffness in kN/mm.
    const TRow rows[] = {{TResPileFieldDataType::rpfdtStiffness, "Жёсткость свай", "кН/мм", 1e-6},
                         {TResPileFieldDataType::rpfdtSettlement, "Осадка свай", "см", 100},
                         {TResPileFieldDataType::rpfdtForce, "Усилия в сваях", "кН", 0.001}};
    for (const TRow& row : rows) {
        FPile.SetResFieldDataType(row.Type);
        EXPECT_EQ(FPile.GetResFieldDataType(), row.Type);
        // The pile manager's current index is read instead of a fixed 0, because each choice adds
        // one more data set to the same manager.
        TRef<IPileField2DData> data =
            FPile.Field2DDataManager()->GetSourceDatas()->GetItem(FPile.Field2DDataManager()->GetCurrIndex());
        EXPECT_EQ(data->GetTitle(), QString::fromUtf8(row.Title));
        EXPECT_EQ(data->GetMesureUnit(), QString::fromUtf8(row.Unit));
        EXPECT_DOUBLE_EQ(data->GetMUCoef(), row.Scale);
        EXPECT_EQ(data->GetPileCount(), 0);
        // An empty pile data set adds no call at all to the fields pass, while an empty plate set
        // still adds empty calls.
        EXPECT_TRUE(NamesOfLayer(TSceneLayerType::slt2DFields).isEmpty());
    }
    // Three different kinds give three data sets, and none is rebuilt between the choices.
    EXPECT_EQ(FPile.Field2DDataManager()->GetCount(), 3);
}

// ------------------------------------------------------------ building once

// Settlement, soil pressure, settlement: two data sets; the third choice
// only switches back.
TEST_F(ResScenesTest, ATypeIsBuiltOnceBetweenClears)
{
    FPlate.SetResFieldDataType(T::fdtSettlement);
    FPlate.SetResFieldDataType(T::fdtSzp);
    // Choosing a kind that was built before just selects it again, so the count stays 2 and
    // settlement keeps index 0, its build order.
    FPlate.SetResFieldDataType(T::fdtSettlement);
    EXPECT_EQ(FPlate.Field2DDataManager()->GetCount(), 2);
    EXPECT_EQ(FPlate.GetResFieldDataType(), T::fdtSettlement);
    EXPECT_EQ(FPlate.Field2DDataManager()->GetCurrIndex(), 0);

    // Unknown keeps the built sets but leaves no current one; Clear then drops the sets and leaves
    // the kind Unknown.
    FPlate.SetResFieldDataType(T::fdtUnknown);
    EXPECT_EQ(FPlate.GetResFieldDataType(), T::fdtUnknown);
    EXPECT_FALSE(FPlate.Field2DDataManager()->GetCurrOutputData()) << "no current data set";
    FPlate.Clear();
    EXPECT_EQ(FPlate.GetResFieldDataType(), T::fdtUnknown);
    EXPECT_EQ(FPlate.Field2DDataManager()->GetCount(), 0);
}

// A level-Z kind is not built while the results are invalid, and is built
// when chosen again after a calculation.
TEST_F(ResScenesTest, LevelZKindWaitsForValidResults)
{
    // A separate project is used because the shared one must stay calculated; this one is built
    // but not calculated yet.
    TRef<ITaluvoProject> project = LoadedProject();
    BuildSmallModel(project.get());
    FContainer.SetProject(project);
    FPlate.SetResFieldDataType(T::fdtSigZ);
    // The refused choice leaves the kind Unknown rather than SigZ, and nothing is built.
    EXPECT_EQ(FPlate.GetResFieldDataType(), T::fdtUnknown);
    EXPECT_EQ(FPlate.Field2DDataManager()->GetCount(), 0);

    Calculate(project.get());
    // The same kind must be chosen again: calculating does not rebuild the holder on its own.
    FPlate.SetResFieldDataType(T::fdtSigZ);
    EXPECT_EQ(FPlate.GetResFieldDataType(), T::fdtSigZ);
    // One level-Z triangle per mesh element, matching Expected's walk over the elements.
    EXPECT_EQ(FPlate.Field2DDataManager()->GetSourceDatas()->GetItem(0)->GetTriangleCount(),
              project->GetResults()->GetArea(0)->GetMesh()->GetElementCount());
}

// The level's title is written with the program's number format, also on a
// report job's thread.
TEST_F(ResScenesTest, LevelTitleUsesTheProgramsFormatOnAnyThread)
{
    QString title;
    // The holder is built and cleared on the worker thread itself, so the title is formatted
    // there. The expected comma decimal shows the number format is not tied to the main thread.
    std::thread worker([&] {
        TResFieldSceneSettings holder(&FContainer);
        holder.Clear();
        holder.SetResFieldDataType(T::fdtSigZ);
        title = holder.Field2DDataManager()->GetSourceDatas()->GetItem(0)->GetTitle();
    });
    // Joined before the check, so title is written on the worker and only read once the worker has
    // finished.
    worker.join();
    EXPECT_EQ(title, QStringLiteral("Напряжение на отметке Z = -2,50 м"));
}

// With both calculation methods rigid standing there is no compressible
// depth: an empty data set, even though the soil nodes have one.
TEST_F(ResScenesTest, HcIsEmptyWhenJetsAndPilesAreRigidStanding)
{
    TRef<ITaluvoProject> project = LoadedProject();
    BuildSmallModel(project.get());
    TRef<ISettingsModel> methods = project->GetSettings()->GetModel();
    // Both methods are changed on a fresh project before Calculate, so the shared project keeps
    // its own methods.
    methods->SetJetCalcMethod(TJetCalcMethod::jcmRigidStanding);
    methods->SetPileCalcMethod(TPileCalcMethod::pcmRigidStanding);
    Calculate(project.get());
    TRef<IResultsSoilNodeList> soilNodes = project->GetResults()->GetArea(0)->GetSoilNodes();
    ASSERT_GT(soilNodes->GetCount(), 0);
    // The soil node still has a positive Hc, which shows the empty data set comes from the
    // methods, not from missing soil data.
    EXPECT_GT(QueryRef<ILayerwiseSummationNode>(soilNodes->GetItem(0))->GetHcData()->GetHc(), 0);

    FContainer.SetProject(project);
    FPlate.SetResFieldDataType(T::fdtHc);
    EXPECT_EQ(FPlate.GetResFieldDataType(), T::fdtHc);
    // The kind still reads as chosen, but with zero triangles, the same empty case
    // HoldsTheCoresValuesOrNothing draws nothing for.
    EXPECT_EQ(FPlate.Field2DDataManager()->GetSourceDatas()->GetItem(0)->GetTriangleCount(), 0);
}

// A soil node that is not a layer-wise summation node (a pile node) has no
// compressible depth: its corners are NaN, the others keep theirs.
TEST_F(ResScenesTest, HcOfAPileNodeIsNotANumber)
{
    constexpr int32_t PileNode = 0;
    // The double wraps the shared results and, as the test's comment states, makes soil node 0 a
    // pile node. Its data is built through the container, so the shared project's settings still
    // apply.
    FContainer.SetProject(TRef<ITaluvoProject>(MakeCounted<TProjectDouble>(Calculated, PileNode).get()));
    FPlate.SetResFieldDataType(T::fdtHc);
    TRef<IField2DData> data = FPlate.Field2DDataManager()->GetSourceDatas()->GetItem(0);
    ASSERT_EQ(data->GetTriangleCount(), ElementCount());
    TRef<IResultsSoilNodeList> soilNodes = Results()->GetArea(0)->GetSoilNodes();
    int32_t pileCorners = 0;
    for (int32_t e = 0; e < ElementCount(); ++e) {
        int32_t n[3];
        Mesh()->GetElement(e, n[0], n[1], n[2]);
        for (int32_t k = 0; k < 3; ++k) {
            // The data set is laid out three corners per element in mesh order, so element e,
            // corner k sits at index 3 * e + k.
            const double value = data->GetValue(3 * e + k);
            if (n[k] == PileNode) {
                ++pileCorners;
                EXPECT_TRUE(std::isnan(value));
            } else {
                EXPECT_EQ(value, QueryRef<ILayerwiseSummationNode>(soilNodes->GetItem(n[k]))->GetHcData()->GetHc());
            }
        }
    }
    // Node 0 must be a corner of at least one element, or the NaN branch above would not be tested
    // at all.
    EXPECT_GT(pileCorners, 0);
    FScene->PaintTo(FPainter.get(), TSceneLayerType::slt2DFields);
    // NaN corners must not stop the fill: exactly one triangle call is still made for the whole
    // field.
    EXPECT_EQ(FPainter->Count(QStringLiteral("DrawTriangles")), 1) << "the rest of the field is drawn";
}

// ------------------------------------------------------------ digit rules and settings

enum class TRule
{
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    None
};

struct TDigitCase
{
    const char* Name;
    int Ordinal;
    bool IsPile;
    TRule Rule;
};

// The samples straddle each power of ten (9.99/10, 99.9/100, 999/1000, 9999/10000), plus zero and
// a negative value, so each rule's step points show up in the digit lists.
const double SampleValues[] = {-5000, 0, 9.99, 10, 99.9, 100, 999, 1000, 9999, 10000};

std::vector<int32_t> ExpectedDigits(TRule rule)
{
    switch (rule) {
    case TRule::A:
        return {1, 1, 1, 1, 1, 0, 0, 0, 0, 0};
    case TRule::B:
        return {-1, -1, -1, -1, -1, -1, -1, -2, -2, -2};
    case TRule::C:
        return std::vector<int32_t>(10, -3);
    case TRule::D:
        return std::vector<int32_t>(10, 4);
    case TRule::E:
        return {1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
    case TRule::F:
        return std::vector<int32_t>(10, 5);
    case TRule::G:
        return {1, 1, 1, 0, 0, -1, -1, -2, -2, -3};
    case TRule::None:
        break;
    }
    return std::vector<int32_t>(10, 42); // the function set before is kept
}

class DigitRules : public ResScenesTest, public testing::WithParamInterface<TDigitCase>
{
};

TEST_P(DigitRules, InstalledWithANilParameter)
{
    const TDigitCase& c = GetParam();
    // Plate kinds use their ordinal as the list entry; pile ordinals 1 to 3 go after the 32 plate
    // entries, at entries 32 to 34.
    const int32_t entry = c.IsPile ? 31 + c.Ordinal : c.Ordinal;
    // The list is grown first so the entry exists and can be given the marker function. It is
    // never shrunk, so the entries of earlier tests stay in place.
    Fields(Project())->SetOneFieldSettingsCount(std::max(Fields(Project())->GetOneFieldSettingsCount(), entry + 1));
    TRef<IOneField2DSettings> before = Fields(Project())->GetOneFieldSettings(entry);
    int marker = 0;
    // The marker function returns 42 and carries a non-null parameter. A rule that is installed
    // replaces both, and a kind without a rule leaves both in place.
    before->SetDigitCountFunc([](double, void*) { return 42; });
    before->SetDigitCountParam(&marker);

    TRef<IOneField2DSettings> settings = c.IsPile
                                             ? FPile.GetFieldSettings(static_cast<TResPileFieldDataType>(c.Ordinal))
                                             : FPlate.GetFieldSettings(static_cast<TResFieldDataType>(c.Ordinal));
    // GetFieldSettings must return the project's own entry, not a copy, so the installed function
    // lives in the project's list.
    EXPECT_EQ(settings.get(), before.get());
    std::vector<int32_t> digits;
    for (double x : SampleValues)
        digits.push_back(settings->GetDigitCountFunc()(x, nullptr));
    EXPECT_EQ(digits, ExpectedDigits(c.Rule));
    if (c.Rule != TRule::None) {
        // Only checked when a rule is installed. For kinds without a rule the marker's address
        // remains the parameter.
        EXPECT_EQ(settings->GetDigitCountParam(), nullptr);
    }
}

const TDigitCase DigitCases[] = {
    {"Unknown", 0, false, TRule::None},
    {"Pressure", 1, false, TRule::B},
    {"SigZ", 2, false, TRule::B},
    {"Settlement", 3, false, TRule::A},
    {"PlateSettlement", 4, false, TRule::A},
    {"Sef", 5, false, TRule::A},
    {"Sp", 6, false, TRule::A},
    {"Sc", 7, false, TRule::A},
    {"Hc", 8, false, TRule::None},
    {"Szp", 9, false, TRule::B},
    {"CoSR", 10, false, TRule::C},
    {"QEps1", 11, false, TRule::D},
    {"QEps2", 12, false, TRule::D},
    {"QEps3", 13, false, TRule::D},
    {"Mx", 14, false, TRule::B},
    {"My", 15, false, TRule::B},
    {"Mxy", 16, false, TRule::B},
    {"SigXt", 17, false, TRule::B},
    {"SigXb", 18, false, TRule::B},
    {"SigYt", 19, false, TRule::B},
    {"SigYb", 20, false, TRule::B},
    {"SigXYt", 21, false, TRule::B},
    {"SigXYb", 22, false, TRule::B},
    {"FiX", 23, false, TRule::D},
    {"FiY", 24, false, TRule::D},
    {"StressJetPile", 25, false, TRule::B},
    {"StressJetSoil", 26, false, TRule::B},
    {"DesignResistance", 27, false, TRule::B},
    {"DefMod0", 28, false, TRule::E},
    {"DefModEff", 29, false, TRule::E},
    {"SgGrad", 30, false, TRule::F},
    {"SpGrad", 31, false, TRule::F},
    {"PileStiffness", 1, true, TRule::G},
    {"PileSettlement", 2, true, TRule::A},
    {"PileForce", 3, true, TRule::B},
};

INSTANTIATE_TEST_SUITE_P(ResScenes, DigitRules, testing::ValuesIn(DigitCases),
                         [](const testing::TestParamInfo<TDigitCase>& info) { return info.param.Name; });

// The project's list grows on demand, the pile kinds after the 32 plate
// entries, without marking the project modified.
TEST_F(ResScenesTest, FieldSettingsListGrowsOnDemandWithoutModifyingTheProject)
{
    TRef<ISettingsFields> fields = Fields(Project());
    // Shrinks the shared list to 5 entries, so each GetFieldSettings call below must grow it
    // again.
    fields->SetOneFieldSettingsCount(5);
    // The modified flag is reset only after the shrink, so the later check sees only what the
    // growing did.
    Project()->SetModified(false);
    TRef<IOneField2DSettings> spGrad = FPlate.GetFieldSettings(T::fdtSpGrad);
    // SpGrad is ordinal 31, so the list grows to exactly 32 entries and no further.
    EXPECT_EQ(fields->GetOneFieldSettingsCount(), 32);
    EXPECT_EQ(spGrad.get(), fields->GetOneFieldSettings(31).get());
    TRef<IOneField2DSettings> force = FPile.GetFieldSettings(TResPileFieldDataType::rpfdtForce);
    // Force is pile ordinal 3, so entry 31 + 3 = 34 is the last one and the count becomes 35.
    EXPECT_EQ(fields->GetOneFieldSettingsCount(), 35);
    EXPECT_EQ(force.get(), fields->GetOneFieldSettings(34).get());
    EXPECT_FALSE(Project()->IsModified());
}

// ------------------------------------------------------------ the scene's passes

const TSceneLayerType AllLayers[] = {
    TSceneLayerType::sltUnknown, TSceneLayerType::sltAll,     TSceneLayerType::sltBulks,  TSceneLayerType::slt2DFields,
    TSceneLayerType::sltThins,   TSceneLayerType::sltUpThins, TSceneLayerType::sltLegends};

// The settlement with isolines and the mesh hidden: the field and its
// isolines in the fields pass, the legend "Плиты" / "см" with one bound
// more than ranges and the line "Осадка, см" in the legends pass, nothing
// in the others.
TEST_F(ResScenesTest, SettlementDrawsFieldIsolinesAndLegendInTheirPasses)
{
    FPlate.SetResFieldDataType(T::fdtSettlement);
    for (TSceneLayerType layer : AllLayers) {
        const std::vector<TPainterCall> calls = PaintLayer(layer);
        if (layer == TSceneLayerType::slt2DFields) {
            ASSERT_EQ(FPainter->Names(), (QStringList{QStringLiteral("DrawTriangles"), QStringLiteral("DrawLines")}));
            // In isoline mode triangles are cut along the range bounds, so there are at least as
            // many pieces as elements.
            EXPECT_GE(TriangleCountOf(calls[0]), ElementCount()) << "pieces cut along the range bounds";
            EXPECT_GT(LineCountOf(calls[1]), 0);
        } else if (layer == TSceneLayerType::sltLegends) {
            ASSERT_EQ(FPainter->Names(),
                      (QStringList{QStringLiteral("DrawColorTables"), QStringLiteral("DrawLegendLines")}));
            TRef<IField2DColorRangeList> ranges = FPlate.Field2DDataManager()->GetCurrColorRangeList();
            const int32_t rangeCount = ranges->GetCount();
            EXPECT_GT(rangeCount, 1);
            EXPECT_EQ(calls[0].Texts, (QStringList{QStringLiteral("Плиты"), QStringLiteral("см")}));
            // The colour table call holds two leading numbers, the rangeCount + 1 bounds and one
            // colour per range. For example, 5 ranges give 2 + 5 + 1 + 5 = 13 numbers: the bound
            // count 6 at index 1, the bounds at 2 to 7 and the colours at 8 to 12.
            ASSERT_EQ(calls[0].Numbers.size(), size_t(2 + rangeCount + 1 + rangeCount));
            EXPECT_EQ(calls[0].Numbers[1], rangeCount + 1);
            EXPECT_EQ(calls[0].Numbers[2], ranges->GetItem(0)->GetValue1());
            // The last bound is the last range's upper value, so neighbouring ranges share their
            // bounds and no gaps are listed.
            EXPECT_EQ(calls[0].Numbers[2 + rangeCount], ranges->GetItem(rangeCount - 1)->GetValue2());
            EXPECT_EQ(calls[0].Numbers[2 + rangeCount + 1], ranges->GetItem(0)->GetColor());
            EXPECT_EQ(calls[1].Texts, QStringList{QStringLiteral("Осадка, см")});
        } else {
            // Every pass other than the fields and legends passes, sltAll included, must record
            // nothing while the mesh is hidden.
            EXPECT_TRUE(calls.empty()) << static_cast<int>(layer);
        }
    }
}

// Whole-triangle colouring: one triangle per element, no isolines, and the
// element edges over them, also while the mesh is hidden.
TEST_F(ResScenesTest, WholeTrianglesAreDrawnOnePerElementWithTheMeshOverThem)
{
    // Set on the shared project; SetUp switches back to isolines for the next test.
    Fields(Project())->GetField2DSettings()->SetCalculationType(TF2DCalculationType::f2dctWholeTriangle);
    FPlate.SetResFieldDataType(T::fdtSettlement);
    const std::vector<TPainterCall> calls = PaintLayer(TSceneLayerType::slt2DFields);
    // In whole-triangle mode each element's edges are drawn after the fill even though SetUp hid
    // the mesh, one call per element.
    EXPECT_EQ(FPainter->Names(), QStringList{QStringLiteral("DrawTriangles")} +
                                     Repeat(QStringLiteral("DrawFieldMeshTriangle"), ElementCount()));
    EXPECT_EQ(TriangleCountOf(calls[0]), ElementCount());
}

// With the mesh shown: the mesh and the debug geometry of the chosen area in
// every pass; no second mesh in the fields pass with isolines.
TEST_F(ResScenesTest, ShownMeshAndDebugGeometryComeInEveryPass)
{
    Project()->GetSettings()->GetMesh()->SetIsVisible(true);
    TRef<ISettingsDebug> debug = Project()->GetSettings()->GetDebug();
    // The debug selection marks area 0, polygon 0, element 1. These indices stay set on the shared
    // project after this test.
    debug->SetCurrAreaIndex(0);
    debug->SetCurrPlgnIndex(0);
    debug->SetCurrElemIndex(1);
    FPlate.SetResFieldDataType(T::fdtSettlement);
    const int32_t polygons = Results()->GetArea(0)->GetGeometry()->GetPolygonCount();
    ASSERT_GT(polygons, 0);
    // The mesh and debug calls come first in every pass, each pass's own field or legend calls
    // after them. The order is part of the check.
    const QStringList meshAndDebug =
        Repeat(QStringLiteral("DrawFieldMeshTriangle"), ElementCount()) +
        Repeat(QStringLiteral("DrawDebugContour"), polygons) +
        QStringList{QStringLiteral("DrawDebugMarkedContour"), QStringLiteral("DrawDebugMarkedTriangle")};
    for (TSceneLayerType layer : AllLayers) {
        QStringList expected = meshAndDebug;
        // With isolines the fields pass has no extra per-element edge calls, unlike whole-triangle
        // mode, because the shown mesh is already drawn.
        if (layer == TSceneLayerType::slt2DFields)
            expected << QStringLiteral("DrawTriangles") << QStringLiteral("DrawLines");
        if (layer == TSceneLayerType::sltLegends)
            expected << QStringLiteral("DrawColorTables") << QStringLiteral("DrawLegendLines");
        EXPECT_EQ(NamesOfLayer(layer), expected) << static_cast<int>(layer);
    }

    // Area 1 lies past the small model's single area, so only the mesh remains. The index -1 below
    // selects no area and gives the same result.
    debug->SetCurrAreaIndex(1);
    EXPECT_EQ(NamesOfLayer(TSceneLayerType::sltAll), Repeat(QStringLiteral("DrawFieldMeshTriangle"), ElementCount()))
        << "no debug geometry beyond the areas";
    debug->SetCurrAreaIndex(-1);
    EXPECT_EQ(NamesOfLayer(TSceneLayerType::sltAll), Repeat(QStringLiteral("DrawFieldMeshTriangle"), ElementCount()));
    // Reset here as well as in SetUp, so the shared project is left as it was found.
    Project()->GetSettings()->GetMesh()->SetIsVisible(false);
}

// A legend line without unit has no comma.
TEST_F(ResScenesTest, LegendLineOfAFieldWithoutUnitIsTheTitleAlone)
{
    FPlate.SetResFieldDataType(T::fdtSgGrad);
    // SgGrad has an empty unit, which is the case the comma rule in HoldsTheCoresValuesOrNothing
    // handles.
    const std::vector<TPainterCall> calls = PaintLayer(TSceneLayerType::sltLegends);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].Texts, QStringList{QStringLiteral("Относительная разность осадок грунта")});
}

// A painter that is not the model painter draws nothing; nor does an
// inactive scene.
TEST_F(ResScenesTest, DrawsOnlyThroughTheModelPainterWhileActive)
{
    FPlate.SetResFieldDataType(T::fdtSettlement);
    // A recording painter of another type; the scene must ignore it in every pass, not only in the
    // field passes.
    auto settlementPainter = MakeCounted<TRecordingSedimarkPainter>();
    for (TSceneLayerType layer : AllLayers)
        FScene->PaintTo(settlementPainter.get(), layer);
    EXPECT_TRUE(settlementPainter->Calls().empty());
    // After DeActivate even the model painter gets no calls in any pass. The fixture's scene is
    // rebuilt for each test, so nothing has to switch it back on.
    FScene->DeActivate();
    for (TSceneLayerType layer : AllLayers)
        EXPECT_TRUE(NamesOfLayer(layer).isEmpty());
}

// The picture's own colouring wins over the project's, which stays as it was.
TEST_F(ResScenesTest, CalculationTypeOverrideDrawsIsolinesWithoutWritingTheProject)
{
    Fields(Project())->GetField2DSettings()->SetCalculationType(TF2DCalculationType::f2dctWholeTriangle);
    // The override is set on the holder only. The project stays at whole triangles, which the last
    // check confirms.
    FPlate.SetCalculationTypeOverride(TF2DCalculationType::f2dctIsolines);
    FPlate.SetResFieldDataType(T::fdtSettlement);
    EXPECT_EQ(NamesOfLayer(TSceneLayerType::slt2DFields),
              (QStringList{QStringLiteral("DrawTriangles"), QStringLiteral("DrawLines")}));
    EXPECT_EQ(Fields(Project())->GetField2DSettings()->GetCalculationType(), TF2DCalculationType::f2dctWholeTriangle);
}

// ------------------------------------------------------------ piles

// A pile kind alone (results double: the core computes no piles yet): the
// piles with the pile-number flag in the fields pass, one legend "Сваи".
TEST_F(ResScenesTest, PileFieldAloneDrawsPilesAndItsLegend)
{
    // The double supplies pile results to the display. The shared project's debug flag is set
    // below and reset at the end.
    auto project = MakeCounted<TProjectDouble>(Calculated);
    FContainer.SetProject(TRef<ITaluvoProject>(project.get()));
    Project()->GetSettings()->GetDebug()->SetIsShowPileNums(true);
    FPile.SetResFieldDataType(TResPileFieldDataType::rpfdtForce);
    EXPECT_EQ(FPile.GetResFieldDataType(), TResPileFieldDataType::rpfdtForce);
    EXPECT_EQ(FPlate.GetResFieldDataType(), T::fdtUnknown);

    const std::vector<TPainterCall> fields = PaintLayer(TSceneLayerType::slt2DFields);
    ASSERT_EQ(FPainter->Names(), QStringList{QStringLiteral("DrawPileField2D")});
    const std::vector<double>& n = fields[0].Numbers;
    // Three piles of five numbers each plus one trailing flag, 16 in all. With five per pile,
    // index 13 is the fourth number of the third pile, which starts at index 10.
    ASSERT_EQ(n.size(), 3 * 5 + 1u);
    EXPECT_EQ(n[0], 2);
    EXPECT_EQ(n[1], 2);
    EXPECT_EQ(n[2], 0.6);
    EXPECT_EQ(n[13], 0.4) << "the third pile is square";
    // The trailing number is the pile-number flag, 1 because IsShowPileNums was set above.
    EXPECT_EQ(n.back(), 1) << "pile numbers shown";

    const std::vector<TPainterCall> legends = PaintLayer(TSceneLayerType::sltLegends);
    ASSERT_EQ(legends.size(), 2u);
    EXPECT_EQ(legends[0].Texts, (QStringList{QStringLiteral("Сваи"), QStringLiteral("кН")}));
    EXPECT_EQ(legends[1].Texts, QStringList{QStringLiteral("Усилия в сваях, кН")});
    // The summary is for the current pile data set, so its maximum comes from the double's force
    // values after the kN scale is applied.
    TRef<IField2DDataSummary> summary = FPile.GetCurrDataSummary();
    EXPECT_DOUBLE_EQ(summary->GetMaximum(), 2.002) << "force Kind 2, pile 2, in kN";
    // Set on the shared project's debug settings, so it is switched off again for later tests.
    Project()->GetSettings()->GetDebug()->SetIsShowPileNums(false);
}

// Both fields: plate then pile in the fields pass, two tables in order.
TEST_F(ResScenesTest, PlateAndPileFieldsDrawInOrder)
{
    FContainer.SetProject(TRef<ITaluvoProject>(MakeCounted<TProjectDouble>(Calculated).get()));
    FPlate.SetResFieldDataType(T::fdtSettlement);
    FPile.SetResFieldDataType(TResPileFieldDataType::rpfdtSettlement);
    EXPECT_EQ(
        NamesOfLayer(TSceneLayerType::slt2DFields),
        (QStringList{QStringLiteral("DrawTriangles"), QStringLiteral("DrawLines"), QStringLiteral("DrawPileField2D")}));
    const std::vector<TPainterCall> legends = PaintLayer(TSceneLayerType::sltLegends);
    // One colour table call carries both legends, plate title and unit first, then pile title and
    // unit, in the same order as the fields pass.
    EXPECT_EQ(legends[0].Texts, (QStringList{QStringLiteral("Плиты"), QStringLiteral("см"), QStringLiteral("Сваи"),
                                             QStringLiteral("см")}));
    EXPECT_EQ(legends[1].Texts, (QStringList{QStringLiteral("Осадка, см"), QStringLiteral("Осадка свай, см")}));

    // Without a pile holder (the report pictures) only the plate field.
    auto pictureScene = MakeCounted<TResFieldScene>(&FPlate, nullptr);
    // The shared painter is cleared first, because PaintTo on this other scene does not go through
    // PaintLayer.
    FPainter->ClearCalls();
    pictureScene->PaintTo(FPainter.get(), TSceneLayerType::slt2DFields);
    EXPECT_EQ(FPainter->Names(), (QStringList{QStringLiteral("DrawTriangles"), QStringLiteral("DrawLines")}));
}

// ------------------------------------------------------------ the real painter

QColor ColorOf(uint32_t abgr) { return QColor(abgr & 0xFF, (abgr >> 8) & 0xFF, (abgr >> 16) & 0xFF); }

// The index of the range whose colour the pixels around (x, y) show; -1
// when none of them does.
int32_t RangeAround(const QImage& image, int x, int y, IField2DColorRangeList* ranges)
{
    // Searches squares of growing radius, 0 to 4 pixels, around the point. A point on an isoline
    // or edge still finds the fill colour nearby, and the nearest ring that holds any range colour
    // decides the result.
    for (int r = 0; r <= 4; ++r)
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx)
                for (int32_t i = 0; i < ranges->GetCount(); ++i)
                    if (image.pixelColor(x + dx, y + dy).rgb() == ColorOf(ranges->GetItem(i)->GetColor()).rgb())
                        return i;
    return -1;
}

// Values beyond the scale take the colour of its end, as the field kernel
// colours them.
int32_t RangeOfValue(IField2DColorRangeList* ranges, double value)
{
    // Assumes at least one range; the picture test checks for more than two before calling this.
    const int32_t last = ranges->GetCount() - 1;
    if (value < ranges->GetItem(0)->GetValue1())
        return 0;
    if (value > ranges->GetItem(last)->GetValue2())
        return last;
    // Both ends are inclusive, so a value on a shared bound goes to the lower range. With ranges
    // [0, 1] and [1, 2], the value 1 gives 0. NaN fails every comparison and gives -1.
    for (int32_t i = 0; i <= last; ++i)
        if (value >= ranges->GetItem(i)->GetValue1() && value <= ranges->GetItem(i)->GetValue2())
            return i;
    return -1;
}

class ResFieldPicture : public ResScenesTest
{
protected:
    void SetUp() override
    {
        ResScenesTest::SetUp();
        // The model painter comes from the graphics library loaded by name. If it cannot be
        // created the ASSERT stops the test, and TearDown still runs.
        CallFactory<TCreatePainter>(QStringLiteral("TaluvoGraphics"), "CreatePainter", OutParam(FModelPainter), 0);
        ASSERT_TRUE(FModelPainter);
        // An 800 x 600 buffer, the size the picture test asserts for the saved image.
        FModelPainter->SetBufferViewport(0, 0, 800, 600);
        // The model area shown in the buffer. PhysToScreenX and PhysToScreenY map model points
        // through it, so Pixel depends on this rectangle.
        FModelPainter->SetRealRect(-3, -5, 21, 13);
        // The scene paints into the model painter from now on. TearDown sets it to nullptr so the
        // scene holds no painter after the test.
        FScene->SetGraph(FModelPainter);
    }
    void TearDown() override { FScene->SetGraph(nullptr); }

    QImage Render(const QString& name)
    {
        // Rebuilds and renders the whole scene into the painter's buffer; a failed outcome is
        // reported but does not stop the test.
        FScene->ReBuildAndRender();
        EXPECT_FALSE(FScene->GetLastRenderOutcome().Failed);
        QDir().mkpath(QStringLiteral(TALUVO_BIN_DIR "/../screenshots"));
        const QString file = QStringLiteral(TALUVO_BIN_DIR "/../screenshots/") + name + QStringLiteral(".png");
        FModelPainter->SaveToFile(file);
        // The picture is saved and read back as RGB32, so every pixel compares as opaque RGB, the
        // same form ColorOf(...).rgb() gives.
        return QImage(file).convertToFormat(QImage::Format_RGB32);
    }
    QPoint Pixel(double x, double y)
    {
        // Model coordinates are rounded to the nearest pixel, so a point between pixels lands on
        // its closest one.
        return QPoint(int(std::lround(FModelPainter->PhysToScreenX(x))),
                      int(std::lround(FModelPainter->PhysToScreenY(y))));
    }

    TRef<IBasePainter> FModelPainter;
};

// The settlement through the real model painter at 800 x 600: the colour of
// the range that holds the core's centre settlement around the centre node,
// a lower range's colour at a corner, every legend colour, the background
// outside the plate.
TEST_F(ResFieldPicture, SettlementFieldWithIsolinesAndLegend)
{
    // The inactive scene renders only the background, which serves as the reference for the point
    // outside the plate.
    FScene->DeActivate();
    const QImage empty = Render(QStringLiteral("ResFieldEmpty"));
    FScene->Activate();
    FPlate.SetResFieldDataType(T::fdtSettlement);
    const QImage image = Render(QStringLiteral("ResFieldSettlement"));
    ASSERT_EQ(image.size(), QSize(800, 600));
    TRef<IField2DColorRangeList> ranges = FPlate.Field2DDataManager()->GetCurrColorRangeList();
    ASSERT_TRUE(ranges && ranges->GetCount() > 2);

    int32_t area = -1, plate = -1, node = -1;
    TRef<IResultsSoilNode> soilNode;
    double nodeX = NAN, nodeY = NAN, settlement = NAN;
    // Finds the node nearest to model point (6, 4), with its coordinates and the core's settlement
    // there.
    ASSERT_TRUE(Results()->GetInfo()->FindNodeAtPoint(area, plate, 6, 4, node, soilNode, nodeX, nodeY, settlement));
    // The core's settlement is in metres and the settlement scale is 100, so multiplying by 100
    // matches the centimetre bounds. For example, 0.012 m becomes 1.2 cm.
    const int32_t centreRange = RangeOfValue(ranges.get(), settlement * 100);
    ASSERT_GE(centreRange, 0) << settlement;
    const QPoint centre = Pixel(nodeX, nodeY);
    EXPECT_EQ(RangeAround(image, centre.x(), centre.y(), ranges.get()), centreRange);
    const QPoint corner = Pixel(0.25, 0.25);
    const int32_t cornerRange = RangeAround(image, corner.x(), corner.y(), ranges.get());
    EXPECT_GE(cornerRange, 0);
    // The corner at (0.25, 0.25) must show some range below the centre's, so the fill must vary
    // from the corner to the centre.
    EXPECT_LT(cornerRange, centreRange);

    // Every range's colour must appear somewhere in the image, whether in the field or in the
    // legend's colour table.
    for (int32_t i = 0; i < ranges->GetCount(); ++i) {
        const QRgb colour = ColorOf(ranges->GetItem(i)->GetColor()).rgb();
        bool found = false;
        for (int y = 0; y < image.height() && !found; ++y)
            for (int x = 0; x < image.width() && !found; ++x)
                found = image.pixel(x, y) == colour;
        EXPECT_TRUE(found) << "legend colour " << i;
    }
    const QPoint outside = Pixel(-2, -4);
    // The pixel outside the plate must match the empty render and must be no range colour within
    // four pixels.
    EXPECT_EQ(image.pixel(outside), empty.pixel(outside));
    EXPECT_EQ(RangeAround(image, outside.x(), outside.y(), ranges.get()), -1);
}

} // namespace
