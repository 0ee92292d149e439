// A whole model built through libTaluvoCore.so as the program builds it:
// objects made by the lists get IDs, are found again, report their changes
// with themselves as sender, and come back through undo as they were.
#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Project.h"
#include "Family/Interfaces/TaluvoCore/Results.h"
#include "Family/Interfaces/TaluvoCore/Settings.h"
#include "Family/Interfaces/TaluvoCore/Undo.h"
#include "Source/App/Unit_DllLoader.h"
#include "Tests/Family/TaluvoCore/CoreTestDoubles.h"

#include "Common/Base/SysUtils.h"
#include "Common/Geometry/Classes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Builds a list holding one axis-aligned square, with corners counter-clockwise from (x0, y0).
// Square(0, 0, 10) has area 100, and its third corner is (10, 10).
TRef<IKVPolygonList> Square(double x0, double y0, double size)
{
    TRef<IKVPolygonList> polygons = MakeCounted<TKVPolygonList>();
    TRef<IKVPolygon> polygon = polygons->AddNew();
    for (auto [x, y] : {std::pair{x0, y0}, {x0 + size, y0}, {x0 + size, y0 + size}, {x0, y0 + size}})
        polygon->GetPoints()->AddNew(x, y);
    return polygons;
}

class ModelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The core library is loaded from the build's binary folder, and the project comes from
        // its exported factory. The recording subscriber then sees every notification the project
        // sends.
        TDllLoader::SetProgramFolder(QStringLiteral(TALUVO_BIN_DIR));
        ASSERT_TRUE(CallFactory<TCreateProject>("TaluvoCore", "CreateProject", OutParam(FProject)));
        ASSERT_TRUE(FProject);
        FModel = FProject->GetModel();
        FUndo = FProject->GetUndoManager();
        FSubscriber = MakeCounted<TRecordingSubscriber>();
        FProject->Subscribe(FSubscriber);
    }
    // Every object the library made goes before the library is unloaded.
    void TearDown() override
    {
        FPlate = nullptr;
        FModel = nullptr;
        FUndo = nullptr;
        FProject = nullptr;
        // Unloading comes last, because releasing the references above runs code that lives in the
        // library.
        TDllLoader::FreeInstance();
    }

    TRef<ISoil> AddSoil(const QString& name, double e)
    {
        TRef<IProjectSoilList> soils = FModel->GetGeology()->GetSoils();
        // CreateSoil makes a soil that is not yet listed. Its name is set before Add, and the
        // other properties after it.
        TRef<ISoil> soil = soils->CreateSoil();
        soil->SetName(name);
        soils->Add(soil);
        soil->SetE(e);
        soil->SetNu(0.3);
        soil->SetGamma(19e3);
        return soil;
    }

    void AddBorehole(double x, double y, const TRef<ISoil>& upper, const TRef<ISoil>& lower)
    {
        TRef<IBorehole> borehole = FModel->GetGeology()->GetBoreholes()->CreateBorehole(x, y);
        borehole->GetPosition()->SetZ(100);
        // The layers are upper 2 m, lower 5 m, then upper 10 m. Their bottoms are at depths 2, 7
        // and 17, which is 98, 93 and 83 under a mouth at 100.
        for (auto [soil, thickness] : {std::pair{upper, 2.0}, {lower, 5.0}, {upper, 10.0}})
            borehole->GetSoilLayers()->AddLayer(soil, thickness);
        // The groundwater is 3 m below the mouth and the aquitard 20 m below it. The absolute
        // levels are left NaN so that the relative ones are used.
        borehole->GetWaterLayers()->AddLayer(3, 20, std::nan(""), std::nan(""), 0);
    }

    // Two boreholes with three layers and a water layer, two soils, a plate
    // with a pressure, a point, a linear and an area load, a regular pile
    // field and an irregular jet field of three columns.
    void BuildModel()
    {
        TRef<ISoil> clay = AddSoil(QStringLiteral("Глина"), 20e6);
        TRef<ISoil> sand = AddSoil(QStringLiteral("Песок мелкий"), 30e6);
        AddBorehole(-5, -5, clay, sand);
        AddBorehole(15, 15, sand, clay);
        // The plate is made inside a group with a known text. The undo test uses that text to step
        // back exactly to the plate's creation.
        FUndo->BeginGroup(QStringLiteral("Создание плиты"));
        FPlate = FModel->GetPlates()->CreatePlate(Square(0, 0, 10).get());
        FUndo->EndGroup();
        ASSERT_TRUE(FPlate);
        TRef<ILoadCollection> loads = FModel->GetLoads();
        loads->GetPlatePressures()->AddPressure(FPlate, 50e3);
        loads->GetPointLoads()->CreatePointLoad(5, 5, 100e3, 0, 0);
        loads->GetLinearLoads()->CreateLinearLoad(1, 1, 10e3, 0, 0, 9, 1, 20e3, 0, 0);
        loads->GetAreaLoads()->CreateAreaLoad(Square(2, 2, 3)->GetItem(0).get(), 20e3, 0);
        // The pile field is a regular field in the pile list, with a contour running from 1 to 9
        // on both axes.
        TRef<IJetField> piles = FModel->GetPileFields()->CreateRegularField();
        piles->GetContour()->Assign(Square(1, 1, 8)->GetItem(0).get(), false, true);
        TRef<IJetField> jets = FModel->GetJetFields()->CreateIrregularField();
        TRef<IJetFieldIrregular> irregular = QueryRef<IJetFieldIrregular>(jets);
        for (auto [x, y] : {std::pair{3.0, 3.0}, {6.0, 3.0}, {4.5, 6.0}})
            irregular->GetColumns()->AddNew(x, y);
    }

    TRef<ITaluvoProject> FProject;
    TRef<IModel> FModel;
    TRef<IUndoManager> FUndo;
    TRef<TRecordingSubscriber> FSubscriber;
    TRef<IPlate> FPlate;
};

TEST_F(ModelTest, ObjectsGetIDsAndAreFoundAgain)
{
    BuildModel();
    TRef<IBoreholeList> boreholes = FModel->GetGeology()->GetBoreholes();
    ASSERT_EQ(boreholes->GetCount(), 2);
    EXPECT_EQ(boreholes->GetItem(0)->GetID(), 1);
    EXPECT_EQ(boreholes->GetItem(1)->GetID(), 2);
    EXPECT_EQ(boreholes->GetItemByID(2).get(), boreholes->GetItem(1).get());
    EXPECT_FALSE(boreholes->GetItemByID(3));
    // GetItem throws on an index out of range, while GetItemByID returns null for an ID that does
    // not exist.
    EXPECT_THROW(boreholes->GetItem(-1), EArgumentOutOfRangeException);
    EXPECT_THROW(boreholes->GetItem(2), EArgumentOutOfRangeException);

    EXPECT_EQ(FPlate->GetID(), 1);
    EXPECT_DOUBLE_EQ(FPlate->GetArea(), 100);
    EXPECT_EQ(FModel->GetLoads()->GetPlatePressures()->FindByPlate(FPlate.get())->GetValue(), 50e3);
    EXPECT_EQ(FModel->GetLoads()->GetPointLoads()->GetItemByID(1)->GetFz(), 100e3);
    EXPECT_EQ(FModel->GetPileFields()->GetCount(), 1);
    EXPECT_TRUE(Supports<IPileField>(FModel->GetPileFields()->GetItem(0)));
    EXPECT_FALSE(Supports<IPileField>(FModel->GetJetFields()->GetItem(0)));
    EXPECT_EQ(FModel->GetJetFields()->GetItem(0)->GetColumnCount(), 3);
    // The origin is at 0 and points on the contour count. That gives columns at 1.5, 3, 4.5, 6,
    // 7.5 and 9 on each axis: 6 × 6 = 36.
    EXPECT_EQ(FModel->GetPileFields()->GetItem(0)->GetColumnCount(), 36) << "1.5 m grid in an 8 m square";

    TRef<IBorehole> first = boreholes->GetItem(0);
    // The first borehole's third layer ends at a depth of 17: 100 - 17 = 83.
    EXPECT_DOUBLE_EQ(first->GetSoilLayers()->GetItem(2)->GetZAbs(), 83);
    // The first borehole's middle layer is the second soil added, so its index is 1.
    EXPECT_EQ(FModel->GetGeology()->GetSoils()->IndexOf(first->GetSoilLayers()->GetItem(1)->GetSoil()), 1);
}

// The model tree and the soil section find the kind of a changed object
// from the sender and the object itself from the element ID.
TEST_F(ModelTest, AdditionsAndRenamesAreReportedWithTheObjectAsSender)
{
    BuildModel();
    FSubscriber->Calls.clear();
    // After BuildModel's plate, the new plate gets ID 2 at index 1.
    TRef<IPlate> second = FModel->GetPlates()->CreatePlate(Square(20, 0, 5).get());
    ASSERT_TRUE(second);
    ASSERT_FALSE(FSubscriber->Calls.empty());
    const TNotification& added = FSubscriber->Calls.back();
    EXPECT_EQ(added.Type, TNotifyType::ntAdd);
    EXPECT_EQ(added.ElemID, 2);
    EXPECT_EQ(added.ElemIndex, 1);
    EXPECT_TRUE(Supports<IPlate>(added.Sender));

    FSubscriber->Calls.clear();
    // A rename sends nested notifications. The change of field 4 encloses the change of field 3,
    // and all four carry the plate as sender and its ID.
    second->SetName(QStringLiteral("Плита 2"));
    std::vector<std::pair<TNotifyType, int32_t>> seen;
    for (const TNotification& call : FSubscriber->Calls) {
        EXPECT_TRUE(Supports<IPlate>(call.Sender));
        EXPECT_EQ(call.ElemID, 2);
        seen.emplace_back(call.Type, call.FieldID);
    }
    const std::vector<std::pair<TNotifyType, int32_t>> expected{{TNotifyType::ntBeforeChange, 4},
                                                                {TNotifyType::ntBeforeChange, 3},
                                                                {TNotifyType::ntAfterChange, 3},
                                                                {TNotifyType::ntAfterChange, 4}};
    EXPECT_EQ(seen, expected);

    FSubscriber->Calls.clear();
    // Removing a plate gives exactly one delete notification, with the removed plate's ID.
    FModel->GetPlates()->Remove(second);
    ASSERT_EQ(FSubscriber->Calls.size(), 1u);
    EXPECT_EQ(FSubscriber->Calls[0].Type, TNotifyType::ntDelete);
    EXPECT_EQ(FSubscriber->Calls[0].ElemID, 2);
}

TEST_F(ModelTest, UndoAndRedoOfAPlateGroupRestoreTheSameObjects)
{
    BuildModel();
    // Everything after the plate first, back to the plate's own step.
    while (FUndo->GetUndoText() != QStringLiteral("Создание плиты"))
        FUndo->Undo();
    // The contour is kept from before the undo so the test can check that redo returns the very
    // same contour object.
    TRef<IKVPointList> contour = FPlate->GetContour();
    FUndo->Undo();
    EXPECT_EQ(FModel->GetPlates()->GetCount(), 0);
    EXPECT_EQ(FUndo->GetRedoText(), QStringLiteral("Создание плиты"));

    FUndo->Redo();
    ASSERT_EQ(FModel->GetPlates()->GetCount(), 1);
    EXPECT_EQ(FModel->GetPlates()->GetItem(0).get(), FPlate.get()) << "the same object";
    EXPECT_EQ(FModel->GetPlates()->GetItemByID(1).get(), FPlate.get()) << "with the same ID";
    EXPECT_EQ(FPlate->GetContour().get(), contour.get());
    EXPECT_DOUBLE_EQ(FPlate->GetArea(), 100);

    // A vertex moved in the plan is put back exactly.
    TRef<IKVPoint> corner = contour->GetItem(2);
    FUndo->BeginGroup(QStringLiteral("Перенос объектов"));
    // Index 2 is the corner (10, 10), by the order Square uses. The move is its own group, so one
    // undo puts the corner back.
    corner->SetData(12, 11);
    FUndo->EndGroup();
    FUndo->Undo();
    EXPECT_DOUBLE_EQ(corner->GetX(), 10);
    EXPECT_DOUBLE_EQ(corner->GetY(), 10);
}

// The plan reads a field's columns on every repaint; what it reads after a
// change of the grid or the contour is the grid set out anew.
TEST_F(ModelTest, ARegularFieldsColumnsFollowEveryChangeOfItsGrid)
{
    BuildModel();
    TRef<IJetFieldRegular> field = QueryRef<IJetFieldRegular>(FModel->GetPileFields()->GetItem(0));
    ASSERT_TRUE(field);
    // The columns are queried afresh from the group data on each call, the way the plan reads
    // them.
    auto firstColumn = [&] {
        TRef<IKVPointList> columns = QueryRef<IKVPointList>(field->GetPileGroupData());
        return std::pair{columns->GetItem(0)->GetX(), columns->GetItem(0)->GetY()};
    };
    ASSERT_EQ(field->GetColumnCount(), 36);
    // Reading the columns a second time must give the same grid.
    EXPECT_EQ(field->GetColumnCount(), 36) << "read again unchanged";
    // The first column is the lowest grid point inside the contour from origin 0, which is (1.5,
    // 1.5).
    EXPECT_EQ(firstColumn(), std::pair(1.5, 1.5));

    field->SetStep(2);
    EXPECT_EQ(field->GetColumnCount(), 16) << "2 m grid: 2, 4, 6, 8";
    field->GetOrigin()->SetX(1);
    field->GetOrigin()->SetY(1);
    EXPECT_EQ(field->GetColumnCount(), 25) << "from the origin 1, 1: 1, 3, 5, 7, 9";
    // The contour becomes 1 to 5, so with origin 1 the columns stand at 1, 3 and 5 on each axis.
    field->GetContour()->Assign(Square(1, 1, 4)->GetItem(0).get(), false, true);
    EXPECT_EQ(field->GetColumnCount(), 9) << "a 4 m square";
    // The contour's points moved one by one, as a drag of the contour does.
    TRef<IKVPointList> contour = field->GetContour()->GetPoints();
    // Shifting every point 2 m in X moves the contour to 3 to 7. The columns become 3, 5, 7 by 1,
    // 3, 5: still 9, and the first is (3, 1).
    for (int32_t i = 0; i < contour->GetCount(); ++i)
        contour->GetItem(i)->SetX(contour->GetItem(i)->GetX() + 2);
    EXPECT_EQ(field->GetColumnCount(), 9);
    EXPECT_EQ(firstColumn(), std::pair(3.0, 1.0));
    // The rectangle scheme with a second step of 4 keeps X at 3, 5, 7 and puts rows at Y 1 and 5:
    // 3 × 2 = 6.
    field->SetScheme(JetSchemeRectangle);
    field->SetStep2(4);
    EXPECT_EQ(field->GetColumnCount(), 6) << "rows at 1 and 5";
}

TEST_F(ModelTest, SchemeCheckFindsWhatIsMissing)
{
    TRef<ICalculator> calculator = FProject->GetCalculator();
    ASSERT_TRUE(calculator);
    EXPECT_TRUE(Supports<IExecutorController>(calculator));
    // Run on the empty project, the scheme check must report at least the missing plate and the
    // missing borehole.
    calculator->PrepareScheme();
    TRef<IResults> results = FProject->GetResults();
    EXPECT_GE(results->GetSchemeCheck()->GetErrorCount(), 2) << "no plate, no borehole";
    EXPECT_TRUE(results->GetInfo()->GetReportText().contains(QStringLiteral("нет ни одной плиты")));

    // The fields' pile stiffness by a method not defined here, and the
    // boreholes lay their soils in opposite orders.
    BuildModel();
    // With the pile methods and the iterative stiffness method, the two errors expected are that
    // stiffness method and the boreholes' conflicting layer orders.
    FProject->GetSettings()->GetPlate()->SetPlateType(TPlateType::ptFlexible);
    FProject->GetSettings()->GetModel()->SetJetCalcMethod(TJetCalcMethod::jcmPile);
    FProject->GetSettings()->GetModel()->SetPileCalcMethod(TPileCalcMethod::pcmPile);
    FProject->GetSettings()->GetCalc()->SetPileStiffnessMethod(TPileStiffnessMethod::psmIter);
    calculator->PrepareScheme();
    const QString errors = results->GetInfo()->GetReportText();
    EXPECT_EQ(results->GetSchemeCheck()->GetErrorCount(), 2) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("Расчёт жесткости свай «Итерации»")));
    EXPECT_TRUE(errors.contains(QStringLiteral("противоречащем друг другу порядке")));
    EXPECT_EQ(results->GetSchemeCheck()->GetWarningCount(), 2) << "the point and the linear load on the flexible plate";

    // Without them, what the summation needs and lacks is named.
    FModel->GetJetFields()->Delete(0);
    FModel->GetPileFields()->Delete(0);
    TRef<IProjectSoilList> soils = FModel->GetGeology()->GetSoils();
    TRef<ISoilLayerList> second = FModel->GetGeology()->GetBoreholes()->GetItem(1)->GetSoilLayers();
    // The second borehole's layers are set to soils 0, 1, 0. That is the first borehole's order,
    // so the ordering error goes away.
    for (int32_t i = 0; i < 3; ++i)
        second->GetItem(i)->SetSoil(soils->GetItem(i % 2));
    // Both soils get a saturated weight, so nothing the summation needs is missing and the error
    // count drops to 0.
    for (int32_t i = 0; i < 2; ++i)
        soils->GetItem(i)->SetGammaSat(20e3);
    calculator->PrepareScheme();
    EXPECT_EQ(results->GetSchemeCheck()->GetErrorCount(), 0) << results->GetInfo()->GetReportText().toStdString();

    // A point load at (50, 50) lies off every plate and adds a warning. The NaN modulus gives the
    // single error, which names the first soil.
    FModel->GetLoads()->GetPointLoads()->CreatePointLoad(50, 50, 1e3, 0, 0);
    FModel->GetGeology()->GetSoils()->GetItem(0)->SetE(std::nan(""));
    calculator->PrepareScheme();
    EXPECT_EQ(results->GetSchemeCheck()->GetErrorCount(), 1) << results->GetInfo()->GetReportText().toStdString();
    EXPECT_TRUE(results->GetInfo()->GetReportText().contains(QStringLiteral("«Глина»: не задан")));
    EXPECT_EQ(results->GetSchemeCheck()->GetWarningCount(), 3);
    EXPECT_TRUE(results->GetInfo()->GetWarningsText().contains(QStringLiteral("вне плит")));
}

// The model's searches under the cursor honour the kinds asked for.
TEST_F(ModelTest, SnappingSearchesLookAtTheKindsAskedFor)
{
    BuildModel();
    const TModelElemetSet plates{TModelElement::mePlates};
    // The nearest plate vertex to (9.8, 10.3) is the corner (10, 10).
    TRef<IKVPoint> vertex = FModel->FindNearestVertex(plates, 9.8, 10.3);
    ASSERT_TRUE(vertex);
    EXPECT_DOUBLE_EQ(vertex->GetX(), 10);
    EXPECT_DOUBLE_EQ(vertex->GetY(), 10);
    // The model has no auxiliary geometry, so a search limited to it finds nothing.
    EXPECT_FALSE(FModel->FindNearestVertex(TModelElemetSet{TModelElement::meAuxGeometry}, 0, 0));

    double sx = 0, sy = 0;
    TRef<IInterface> found;
    // The point (5, -0.4) snaps onto the plate's bottom edge at (5, 0), and the plate is reported
    // as the object found.
    EXPECT_TRUE(FModel->FindSnapPoint(plates, 5, -0.4, sx, sy, found));
    EXPECT_DOUBLE_EQ(sx, 5);
    EXPECT_DOUBLE_EQ(sy, 0);
    EXPECT_TRUE(Supports<IPlate>(found));

    double horX = std::nan(""), horY = std::nan(""), vertX = std::nan(""), vertY = std::nan("");
    // The boreholes stand at (-5, -5) and (15, 15). From (0, 14), the horizontal snap takes Y 15
    // and the vertical snap takes X -5.
    EXPECT_TRUE(FModel->FindHorVertSnap(TModelElemetSet{TModelElement::meGeology}, 0, 14, horX, horY, vertX, vertY));
    EXPECT_DOUBLE_EQ(horY, 15);
    EXPECT_DOUBLE_EQ(vertX, -5);
}

} // namespace

namespace {

// The model is built here without BuildModel, so the three plates get IDs 1, 2 and 3.
TEST_F(ModelTest, MergingPlatesIsOneStepThatUndoSeparatesAgain)
{
    TRef<IPlateList> plates = FModel->GetPlates();
    TRef<IPlate> first = plates->CreatePlate(Square(0, 0, 10).get());
    TRef<IPlate> second = plates->CreatePlate(Square(5, 5, 10).get());
    TRef<IPlate> apart = plates->CreatePlate(Square(30, 0, 2).get());
    FModel->GetLoads()->GetPlatePressures()->AddPressure(second, 1e3);

    // ID 99 matches no plate and is passed over. Plates 1 and 2 merge into plate 1, and plate 3
    // stays apart.
    FProject->MergePlatesByIDs({1, 2, 99});
    ASSERT_EQ(plates->GetCount(), 2);
    EXPECT_EQ(plates->GetItemByID(1).get(), first.get());
    // The squares overlap by 5 × 5, so the area is 100 + 100 - 25 = 175.
    EXPECT_NEAR(first->GetArea(), 175, 1e-9) << "the overlap counts once";
    EXPECT_GE(first->GetPolygons()->GetCount(), 3) << "overlap and the two rests are pieces";
    // The absorbed plate's pressure goes with it.
    EXPECT_FALSE(FModel->GetLoads()->GetPlatePressures()->FindByPlate(second.get()));

    // A single undo restores the second plate, its pressure and the first plate's area.
    FUndo->Undo();
    ASSERT_EQ(plates->GetCount(), 3);
    EXPECT_EQ(plates->GetItemByID(2).get(), second.get());
    EXPECT_NEAR(first->GetArea(), 100, 1e-9);
    EXPECT_TRUE(FModel->GetLoads()->GetPlatePressures()->FindByPlate(second.get()));

    FProject->MergePlatesByIDs({});
    FProject->MergePlatesByIDs({3});
    EXPECT_EQ(plates->GetCount(), 3) << "fewer than two plates merge nothing";
}

// The conditions are listed by edge, smaller point index first, in the order
// of the edges whatever order they were made in; Clear leaves none, and an
// edge asked for again is free.
TEST_F(ModelTest, BoundaryConditionsAreListedByEdgeAndCleared)
{
    TRef<IBoundaryConditions> conditions = FModel->GetBoundaryConditions();
    // Asking for an edge creates its condition if there is none. The order of the two point
    // indices does not matter, so (3, 2) and (2, 3) name the same condition.
    conditions->GetCondition(3, 2)->SetValue(0, -0.01);
    conditions->GetCondition(0, 1)->SetValue(2, 0.002);
    EXPECT_EQ(conditions->GetCondition(2, 3), conditions->GetCondition(3, 2));
    ASSERT_EQ(conditions->GetCount(), 2);

    const std::pair<int32_t, int32_t> expected[] = {{0, 1}, {2, 3}};
    for (int32_t i = 0; i < 2; ++i) {
        int32_t p1 = -1, p2 = -1;
        ASSERT_TRUE(conditions->GetEdge(i, p1, p2));
        EXPECT_EQ(std::pair(p1, p2), expected[i]) << "index " << i;
    }
    EXPECT_EQ(conditions->GetCondition(2, 3)->GetValue(0), -0.01);
    for (int32_t bad : {-1, 2}) {
        int32_t p1 = 7, p2 = 8;
        // An index out of range returns false and leaves the output values as they were.
        EXPECT_FALSE(conditions->GetEdge(bad, p1, p2)) << "index " << bad;
        EXPECT_EQ(std::pair(p1, p2), std::pair(7, 8));
    }

    conditions->Clear();
    EXPECT_EQ(conditions->GetCount(), 0);
    int32_t p1 = -1, p2 = -1;
    EXPECT_FALSE(conditions->GetEdge(0, p1, p2));
    // After Clear, asking for the edge again creates a new condition with NaN values, so the count
    // becomes 1.
    EXPECT_TRUE(std::isnan(conditions->GetCondition(2, 3)->GetValue(0)));
    EXPECT_EQ(conditions->GetCount(), 1);
}

} // namespace
