// The model plan scene over a real project and a recording painter: the
// calls of a render in order, what hides and what is left out, the default
// view, the settings, and picking and box search.
#include "Source/DLLs/Ostrel/Unit_ModelScene.h"

#include "Tests/Painters/RecordingPainters.h"

#include "Family/Interfaces/TaluvoCore/AuxGeometry.h"
#include "Family/Interfaces/TaluvoCore/Settings.h"
#include "Family/Interfaces/TaluvoCore/Undo.h"
#include "Family/TaluvoCore/Unit_Project.h"

#include "Common/Geometry/Classes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>

namespace {

using TXY = std::pair<double, double>;

// Adds the points in the order given, so the order of the list becomes the order of the outline.
TRef<IKVPolygon> Polygon(std::initializer_list<TXY> points)
{
    TRef<IKVPolygon> polygon = MakeCounted<TKVPolygon>();
    for (auto [x, y] : points)
        polygon->GetPoints()->AddNew(x, y);
    return polygon;
}

// Corners go anticlockwise from (x, y). For example, Square(0, 0, 10) runs (0,0), (10,0), (10,10),
// (0,10).
TRef<IKVPolygon> Square(double x, double y, double side)
{
    return Polygon({{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}});
}

// Wraps the one polygon in a list, which is the form CreatePlate takes.
TRef<IKVPolygonList> Polygons(const TRef<IKVPolygon>& polygon)
{
    TRef<IKVPolygonList> list = MakeCounted<TKVPolygonList>();
    list->Add(polygon);
    return list;
}

// A plan of 40 x 40 m on 400 x 400 pixels: 10 pixels a metre, pixel
// (10 x, 400 - 10 y) over the model point (x, y).
class ModelScene : public testing::Test
{
protected:
    // Both meshes are switched off so render lists hold no mesh triangles.
    // TheMeshesFollowTheProjectSettings turns one back on.
    void SetUp() override
    {
        FProject->GetSettings()->GetFields()->SetIsShowBoreholeMesh(false);
        FProject->GetSettings()->GetFields()->SetIsShowJetMesh(false);
        FScene->SetGraph(FPainter);
        FScene->SetProject(FProject);
        // The viewport and the real rectangle together give the 10 pixels a metre. For example,
        // model (10, 10) is pixel (100, 300).
        FPainter->SetViewport(nullptr, 0, 400, 400, 0);
        FPainter->SetRealRect(0, 0, 40, 40);
        // The setup calls are wiped so that each test sees only its own calls.
        // AnEmptyProjectFitsTheDefaultView counts exactly one SetRealRect after Fit.
        FPainter->ClearCalls();
    }

    IModel& Model() { return *FModel; }
    ILoadCollection& Loads() { return *FModel->GetLoads(); }
    TRef<IBorehole> AddBorehole(double x, double y)
    {
        return FModel->GetGeology()->GetBoreholes()->CreateBorehole(x, y);
    }
    TRef<IPlate> AddPlate(double x, double y, double side)
    {
        return FModel->GetPlates()->CreatePlate(Polygons(Square(x, y, side)).get());
    }
    // Both ends default to 10e3, so a load made without q values has the same intensity along its
    // whole length.
    TRef<ILinearLoad> AddLineLoad(double x1, double y1, double x2, double y2, double q1 = 10e3, double q2 = 10e3)
    {
        return Loads().GetLinearLoads()->CreateLinearLoad(x1, y1, q1, 0, 0, x2, y2, q2, 0, 0);
    }
    // A regular field with a 4 m square contour whose corner is at (x, y).
    TRef<IJetField> AddRegularField(double x, double y)
    {
        TRef<IJetField> field = FModel->GetJetFields()->CreateRegularField();
        field->GetContour()->Assign(Square(x, y, 4).get(), false, true);
        return field;
    }

    // Two plates, a regular and an irregular field, an area, a line and a
    // point load, three boreholes and an underlay.
    void BuildSmallModel()
    {
        AddPlate(0, 0, 10);
        AddPlate(12, 0, 10);
        AddRegularField(1, 1);
        TRef<IJetField> irregular = FModel->GetJetFields()->CreateIrregularField();
        for (auto [x, y] : {TXY{13, 3}, {16, 3}, {14.5, 6}})
            QueryRef<IJetFieldIrregular>(irregular)->GetColumns()->AddNew(x, y);
        Loads().GetAreaLoads()->CreateAreaLoad(Square(2, 2, 3).get(), 20e3, 0);
        AddLineLoad(1, 20, 11, 20);
        Loads().GetPointLoads()->CreatePointLoad(5, 30, 100e3, 0, 0);
        for (auto [x, y] : {TXY{0, 35}, {20, 35}, {10, 25}})
            AddBorehole(x, y);
        // The underlay's one group adds a text, a circle, a point and a line, in that order. The
        // render draws them in the reverse order.
        TRef<ISubstrate> underlay = FProject->GetAuxGeometry()->GetSubstrates()->AddSubstrate(QStringLiteral("План"));
        TRef<ISubstrateGroup> group = underlay->AddGroup();
        group->AddText({QStringLiteral("Ось А"), 1, 1, 0.5, 0.25, 0.8});
        group->AddCircle(5, 5, 0.75);
        group->AddPoint(3, 4);
        group->AddLine(0, 0, 12, 0);
        // FitFrame sizes the underlay's frame to its contents. Picking an underlay at a point
        // inside that frame is checked in AreaLoadsFieldsAndUnderlaysByTheirOutlines.
        underlay->FitFrame();
    }

    // CalcGridParams is dropped so the expected lists hold only the drawing calls.
    QStringList Drawn()
    {
        QStringList names = FPainter->Names();
        names.removeAll(QStringLiteral("CalcGridParams"));
        return names;
    }
    // When the count is not exactly one, the failure is recorded and an empty call is returned, so
    // the caller never indexes an empty list.
    TPainterCall Only(const QString& name)
    {
        const auto calls = FPainter->CallsNamed(name);
        EXPECT_EQ(calls.size(), 1u) << name.toStdString();
        return calls.empty() ? TPainterCall{} : calls.front();
    }

    TRef<TTaluvoProject> FProject = MakeCounted<TTaluvoProject>();
    TRef<IModel> FModel = FProject->GetModel();
    TRef<TRecordingTaluvoPainter> FPainter = MakeCounted<TRecordingTaluvoPainter>();
    TRef<TModelScene> FScene = MakeCounted<TModelScene>();
};

// Each layer in the expected list comes in model order. The two DrawPileGroup calls are the
// regular and then the irregular field.
TEST_F(ModelScene, ASmallModelIsDrawnInLayerOrder)
{
    BuildSmallModel();
    FScene->ReBuildAndRender();
    const QStringList expected = {"BeginPaint",
                                  "BeginModel",
                                  "DrawPlate",
                                  "DrawPlateContour",
                                  "DrawPlate",
                                  "DrawPlateContour",
                                  "DrawPileGroup",
                                  "DrawPileGroup",
                                  "DrawPlgnLoad",
                                  "DrawPlgnLoadContour",
                                  "DrawColoredLine",
                                  "DrawPoint",
                                  "DrawCircle",
                                  "DrawText",
                                  "DrawBoreHole",
                                  "DrawBoreHoleCaption",
                                  "DrawBoreHole",
                                  "DrawBoreHoleCaption",
                                  "DrawBoreHole",
                                  "DrawBoreHoleCaption",
                                  "DrawLineLoadCaption",
                                  "DrawPntLoadCaption",
                                  "DrawLines",
                                  "EndModel",
                                  "DrawScaleX",
                                  "DrawScaleY",
                                  "EndPaint"};
    EXPECT_EQ(Drawn(), expected);
    EXPECT_FALSE(FScene->GetLastRenderOutcome().Failed);

    // The first value is the line's colour. The next four are the underlay line's ends in model
    // metres, (0, 0) to (12, 0), not in pixels.
    EXPECT_EQ(Only("DrawColoredLine").Numbers, (std::vector<double>{0x800080, 0, 0, 12, 0}));
    EXPECT_EQ(Only("DrawText").Numbers, (std::vector<double>{1, 1, 0.5, 0.25, 0.8}));
    EXPECT_EQ(Only("DrawText").Texts, QStringList{"Ось А"});
    // The third borehole added, at (10, 25), is the third one drawn.
    EXPECT_EQ(FPainter->CallsNamed("DrawBoreHole")[2].Numbers, (std::vector<double>{10, 25}));
    EXPECT_FALSE(FPainter->CallsNamed("DrawBoreHoleCaption")[0].Texts[0].isEmpty());
    EXPECT_EQ(Only("DrawScaleX").Numbers, (std::vector<double>{0, 1}));

    // The line buffer: the diagram and the load line, then the point load's
    // arrow of 20 pixels onto its point, one colour for all.
    const TPainterCall lines = Only("DrawLines");
    // Each segment takes six numbers: two end points, then two colours.
    const size_t segments = lines.Numbers.size() / 6;
    ASSERT_GT(segments, 4u);
    for (size_t i = 0; i < segments; ++i) {
        EXPECT_EQ(lines.Numbers[6 * i + 4], 0x800080);
        EXPECT_EQ(lines.Numbers[6 * i + 5], 0x800080);
    }
    const auto segment = [&](size_t i) {
        return std::vector<double>(&lines.Numbers[6 * i], &lines.Numbers[6 * i + 4]);
    };
    // The point load at (5, 30) gets a shaft of 20 pixels, which at 10 pixels a metre starts 2 m
    // above it, at (5, 32). Two more segments follow it.
    EXPECT_EQ(segment(segments - 3), (std::vector<double>{5, 32, 5, 30})) << "the point load's shaft";
    // The line load's own segment, (1, 20) to (11, 20), comes right before the point load's
    // segments.
    EXPECT_EQ(segment(segments - 4), (std::vector<double>{1, 20, 11, 20})) << "the load line after its diagram";
}

TEST_F(ModelScene, FieldsPassTheirSizesAndShape)
{
    TRef<IJetField> field = AddRegularField(1, 1);
    // A new field has no column size (NaN), and this is what the 1 m default below stands in for.
    ASSERT_TRUE(std::isnan(field->GetColumnSize()));
    FScene->ReBuildAndRender();
    const TPainterCall call = Only("DrawPileGroup");
    EXPECT_EQ(call.Numbers[1], 1.0) << "a size not set is drawn as 1 m";
    EXPECT_EQ(call.Numbers[2], SectionShapeRound);
    // However many points follow the leading values, the total count stays odd.
    EXPECT_EQ(call.Numbers.size() % 2, 1u);
}

TEST_F(ModelScene, AnUnknownPileShapeEndsTheRenderAndIsReported)
{
    AddPlate(0, 0, 10);
    // Section shape 2 has no painter equivalent, and the conversion fails when this field is
    // reached.
    AddRegularField(1, 1)->SetSectionShape(2);
    AddBorehole(5, 5);
    FScene->ReBuildAndRender();
    EXPECT_TRUE(FScene->GetLastRenderOutcome().Failed);
    EXPECT_TRUE(FScene->GetLastRenderOutcome().Error.contains("TModelScene.GetGraphicsPSTByCorePST: PileShapeType"));
    // The plate is drawn before the field and the borehole after it, so the failure stops the
    // layers part way. EndPaint still comes last, so the painter's frame is closed.
    EXPECT_EQ(FPainter->Count("DrawPlate"), 1);
    EXPECT_EQ(FPainter->Count("DrawBoreHole"), 0);
    EXPECT_EQ(FPainter->Names().last(), "EndPaint");
}

TEST_F(ModelScene, NothingIsDrawnWhileTheUndoManagerIsInactive)
{
    BuildSmallModel();
    // With the undo manager inactive the painter's frame is still opened and closed, but no model
    // is drawn.
    FProject->GetUndoManager()->SetIsActive(false);
    FScene->ReBuildAndRender();
    EXPECT_EQ(FPainter->Names(), QStringList({"BeginPaint", "EndPaint"}));
    // The undo manager is made active again, so only the missing project accounts for the lack of
    // BeginModel.
    FScene->SetProject(nullptr);
    FProject->GetUndoManager()->SetIsActive(true);
    FScene->ReBuildAndRender();
    EXPECT_EQ(FPainter->Count("BeginModel"), 0) << "nor without a project";
}

TEST_F(ModelScene, AViewOfNoWidthDrawsNoArrows)
{
    BuildSmallModel();
    // A viewport of zero width leaves no room for arrows. DrawLines is still called once, with an
    // empty buffer.
    FPainter->SetViewport(nullptr, 0, 400, 0, 0);
    FScene->ReBuildAndRender();
    EXPECT_EQ(Only("DrawLines").Numbers.size(), 0u);
}

TEST_F(ModelScene, ArrowsOnlyInViewCaptionsForAll)
{
    // Both loads lie at (100, 100), far outside the 40 x 40 m view. Their arrows are left out of
    // the buffer, but their captions are still drawn.
    Loads().GetPointLoads()->CreatePointLoad(100, 100, 1, 0, 0);
    AddLineLoad(100, 100, 110, 100);
    FScene->ReBuildAndRender();
    EXPECT_EQ(Only("DrawLines").Numbers.size(), 0u);
    EXPECT_EQ(FPainter->Count("DrawPntLoadCaption"), 1);
    EXPECT_EQ(FPainter->Count("DrawLineLoadCaption"), 1);
}

TEST_F(ModelScene, HiddenCaptions)
{
    BuildSmallModel();
    TRef<IModelSceneSettings> settings = FScene->GetSettings();
    for (TModelObjType kind :
         {TModelObjType::moBoreHole, TModelObjType::moPlgnLoad, TModelObjType::moLineLoad, TModelObjType::moPntLoad})
        settings->SetObjectCaptionVisible(kind, false);
    FScene->ReBuildAndRender();
    for (const TPainterCall& call : FPainter->CallsNamed("DrawBoreHoleCaption"))
        EXPECT_TRUE(call.Texts[0].isEmpty());
    EXPECT_TRUE(Only("DrawPlgnLoadContour").Texts[0].isEmpty());
    EXPECT_EQ(FPainter->Count("DrawLineLoadCaption"), 0);
    EXPECT_EQ(FPainter->Count("DrawPntLoadCaption"), 0);
}

TEST_F(ModelScene, HiddenObjectsListsAndKindsAreNotDrawn)
{
    BuildSmallModel();
    // Hiding works at three levels here: one plate's own flag, the whole list of line loads, and
    // kinds in the scene settings.
    FModel->GetPlates()->GetItem(0)->SetIsVisible(false);
    Loads().GetLinearLoads()->SetIsVisible(false);
    FScene->GetSettings()->SetObjectVisible(TModelObjType::moBoreHole, false);
    FScene->GetSettings()->SetObjectVisible(TModelObjType::moSubstrate, false);
    FScene->GetSettings()->SetObjectVisible(TModelObjType::moJetField, false);
    FScene->ReBuildAndRender();
    EXPECT_EQ(FPainter->Count("DrawPlate"), 1);
    EXPECT_EQ(FPainter->Count("DrawLineLoadCaption"), 0);
    EXPECT_EQ(FPainter->Count("DrawBoreHole"), 0);
    // With the underlay kind hidden, its line is no longer drawn.
    EXPECT_EQ(FPainter->Count("DrawColoredLine"), 0);
    EXPECT_EQ(FPainter->Count("DrawPileGroup"), 0);
    // The point loads are in none of the hidden levels, so their caption is still drawn.
    EXPECT_EQ(FPainter->Count("DrawPntLoadCaption"), 1);
    // Hiding the whole load collection drops the area and point loads too, although their own
    // lists stay visible.
    Loads().SetIsVisible(false);
    FPainter->ClearCalls();
    FScene->ReBuildAndRender();
    EXPECT_EQ(FPainter->Count("DrawPlgnLoad") + FPainter->Count("DrawPntLoadCaption"), 0);
}

TEST_F(ModelScene, TheMeshesFollowTheProjectSettings)
{
    // Three boreholes give a single mesh triangle.
    for (auto [x, y] : {TXY{0, 0}, {10, 0}, {0, 10}})
        AddBorehole(x, y);
    FProject->GetSettings()->GetFields()->SetIsShowBoreholeMesh(true);
    FScene->ReBuildAndRender();
    const TPainterCall triangle = Only("DrawModelMeshTriangle");
    // Six numbers are the three corners, each given as x and y.
    EXPECT_EQ(triangle.Numbers.size(), 6u);
}

// The fitted box lies inside the margins of the picture (the room for the
// captions right of the objects and for the scales' labels) and fills it
// along one axis.
void ExpectFramed(TRecordingTaluvoPainter& painter, double minX, double minY, double maxX, double maxY)
{
    // The box is converted to pixels through the painter's current mapping. Top comes from maxY
    // because screen y grows downwards.
    const double left = painter.PhysToScreenX(minX), right = painter.PhysToScreenX(maxX);
    const double top = painter.PhysToScreenY(maxY), bottom = painter.PhysToScreenY(minY);
    EXPECT_GE(left, FitMarginLeft - 1e-6);
    EXPECT_LE(right, 400 - FitMarginRight + 1e-6);
    EXPECT_GE(top, FitMarginTop - 1e-6);
    EXPECT_LE(bottom, 400 - FitMarginBottom + 1e-6);
    // 1e-6 absorbs rounding. Filling one axis exactly means the fit kept the aspect ratio and did
    // not leave space on both axes.
    const bool fillsAcross = std::abs(right - left - (400 - FitMarginLeft - FitMarginRight)) < 1e-6;
    const bool fillsDown = std::abs(bottom - top - (400 - FitMarginTop - FitMarginBottom)) < 1e-6;
    EXPECT_TRUE(fillsAcross || fillsDown);
}

TEST_F(ModelScene, AnEmptyProjectFitsTheDefaultView)
{
    // With nothing in the project, Fit still sets the real rectangle exactly once, to the default
    // view of -1 to 21 on both axes.
    FScene->Fit();
    EXPECT_EQ(FPainter->Count("SetRealRect"), 1);
    ExpectFramed(*FPainter, -1, -1, 21, 21);
}

TEST_F(ModelScene, OneBoreholeFitsATenMetreSquareWidened)
{
    // The borehole is hidden, but it still sets the box: a 10 m square around (5, 5), widened by 1
    // m on each side, which is 0.1 of its 10 m.
    AddBorehole(5, 5)->SetIsVisible(false);
    FScene->Fit();
    ExpectFramed(*FPainter, -1, -1, 11, 11);
}

TEST_F(ModelScene, TheWholeModelFits)
{
    BuildSmallModel();
    // This load stretches the model to x = -10 and y = 50, so the 50 m height is the larger
    // extent.
    AddLineLoad(-10, 50, 0, 50);
    FScene->Fit();
    // x -10 .. 22, y 0 .. 50: widened by 0.1 of 50.
    ExpectFramed(*FPainter, -15, -5, 27, 55);
}

TEST(ModelSceneSettings, KeepTheElementSetInStep)
{
    // The set starts as 0x00FE even though the substrate kind reports visible. Setting substrate
    // to true adds the one bit that gives 0x01FE.
    TRef<TModelSceneSettings> settings = MakeCounted<TModelSceneSettings>();
    EXPECT_EQ(settings->GetVisibleModelElemetSet().Bits(), 0x00FEu);
    EXPECT_TRUE(settings->GetObjectVisible(TModelObjType::moSubstrate));
    settings->SetObjectVisible(TModelObjType::moSubstrate, true);
    EXPECT_EQ(settings->GetVisibleModelElemetSet().Bits(), 0x01FEu);
    settings->SetObjectVisible(TModelObjType::moPlate, false);
    EXPECT_FALSE(settings->GetVisibleModelElemetSet().Contains(TModelElement::mePlates));
    // Hiding moUnknown leaves the set as it was. 0x01EE differs from 0x01FE only by the bit that
    // hiding plates cleared.
    settings->SetObjectVisible(TModelObjType::moUnknown, false);
    EXPECT_EQ(settings->GetVisibleModelElemetSet().Bits(), 0x01EEu);
    settings->SetObjectCaptionVisible(TModelObjType::moPntLoad, false);
    // ResetToDefaults restores the starting set and every visibility flag, including the caption
    // flag and moUnknown.
    settings->ResetToDefaults();
    EXPECT_EQ(settings->GetVisibleModelElemetSet().Bits(), 0x00FEu);
    EXPECT_TRUE(settings->GetObjectCaptionVisible(TModelObjType::moPntLoad));
    EXPECT_TRUE(settings->GetObjectVisible(TModelObjType::moUnknown));
}

// ------------------------------------------------------------------ picking

class ModelScenePicking;

struct PickCase
{
    std::string Name;
    // Gets the fixture through the public using declarations below, and the scene under test.
    std::function<void(ModelScenePicking&, TModelScene&)> Check;
};

// Prints only the case name, so gtest's messages don't dump the std::function.
void PrintTo(const PickCase& c, std::ostream* os) { *os << c.Name; }

// The using declarations make the fixture's protected helpers public, so the free lambdas in
// PickCases can call them.
class ModelScenePicking : public ModelScene, public testing::WithParamInterface<PickCase>
{
public:
    using ModelScene::AddBorehole;
    using ModelScene::AddLineLoad;
    using ModelScene::AddPlate;
    using ModelScene::AddRegularField;
    using ModelScene::Loads;
    using ModelScene::Model;
    TRef<TTaluvoProject> Project() { return FProject; }
};

TEST_P(ModelScenePicking, Holds) { GetParam().Check(*this, *FScene); }

using P = ModelScenePicking;

// Screen coordinates are pixels under the SetUp mapping: pixel (px, py) is model (px / 10, 40 - py
// / 10).
const PickCase PickCases[] = {
    {"ABoreholeTenPixelsAwayIsFoundElevenNot",
     [](P& t, TModelScene& s) {
         const int32_t id = t.AddBorehole(10, 10)->GetID();
         // (110, 300) is 10 pixels right of the borehole's pixel (100, 300), and (106, 292) is
         // also 10 away, since 6² + 8² = 10². Both hit with the tolerance as it starts, and 11
         // pixels misses.
         EXPECT_EQ(s.FindNearestObjID(110, 300, TModelObjType::moBoreHole), id);
         EXPECT_EQ(s.FindNearestObjID(106, 292, TModelObjType::moBoreHole), id);
         EXPECT_EQ(s.FindNearestObjID(111, 300, TModelObjType::moBoreHole), -1);
         s.SetTolerance(11);
         EXPECT_EQ(s.FindNearestObjID(111, 300, TModelObjType::moBoreHole), id);
     }},
    {"TheNearestBoreholeWinsTiesToTheEarlier",
     [](P& t, TModelScene& s) {
         t.AddBorehole(30, 30);
         const int32_t left = t.AddBorehole(10, 10)->GetID();
         t.AddBorehole(12, 10);
         // Pixel (110, 300) is model (11, 10), exactly 1 m (10 pixels) from both (10, 10) and (12,
         // 10). The one added first wins.
         EXPECT_EQ(s.FindNearestObjID(110, 300, TModelObjType::moBoreHole), left) << "equal distances";
     }},
    {"OverlappingPlatesGiveTheLaterOne",
     [](P& t, TModelScene& s) {
         t.AddPlate(0, 0, 10);
         const int32_t later = t.AddPlate(5, 5, 10)->GetID();
         const int32_t first = t.Model().GetPlates()->GetItem(0)->GetID();
         // (70, 330) is model (7, 7), inside both plates. (20, 380) is (2, 2), inside the first
         // only. (300, 100) is (30, 30), inside neither.
         EXPECT_EQ(s.FindNearestObjID(70, 330, TModelObjType::moPlate), later);
         EXPECT_EQ(s.FindNearestObjID(20, 380, TModelObjType::moPlate), first);
         EXPECT_EQ(s.FindNearestObjID(300, 100, TModelObjType::moPlate), -1);
     }},
    {"BeyondALineLoadsEndNothingIsPicked",
     [](P& t, TModelScene& s) {
         const int32_t id = t.AddLineLoad(0, 5, 10, 5)->GetID();
         // (50, 345) lies 5 pixels off the middle of the load, whose line is at pixel y 350 and
         // runs from x 0 to 100.
         EXPECT_EQ(s.FindNearestObjID(50, 345, TModelObjType::moLineLoad), id);
         // (102, 350) is on the line's extension, 2 pixels past its end, and misses.
         EXPECT_EQ(s.FindNearestObjID(102, 350, TModelObjType::moLineLoad), -1);
         EXPECT_TRUE(s.IsObjectAtPoint(50, 341, TModelObjType::moLineLoad, id));
         // IsObjectAtPoint needs a distance strictly below 10 pixels, so 9 pixels (341) hits and
         // 10 (340) misses.
         EXPECT_FALSE(s.IsObjectAtPoint(50, 340, TModelObjType::moLineLoad, id)) << "ten pixels is not below 10";
         EXPECT_FALSE(s.IsObjectAtPoint(102, 350, TModelObjType::moLineLoad, id));
     }},
    {"HiddenKindsListsAndObjectsAreSkipped",
     [](P& t, TModelScene& s) {
         TRef<IBorehole> first = t.AddBorehole(10, 10);
         const int32_t second = t.AddBorehole(11, 10)->GetID();
         first->SetIsVisible(false);
         // With the first borehole hidden, the click right on it finds the second, which is 10
         // pixels away at (110, 300).
         EXPECT_EQ(s.FindNearestObjID(100, 300, TModelObjType::moBoreHole), second);
         EXPECT_FALSE(s.IsObjectAtPoint(100, 300, TModelObjType::moBoreHole, first->GetID()));
         s.GetSettings()->SetObjectVisible(TModelObjType::moBoreHole, false);
         EXPECT_EQ(s.FindNearestObjID(110, 300, TModelObjType::moBoreHole), -1);
         s.GetSettings()->SetObjectVisible(TModelObjType::moBoreHole, true);
         // With the kind visible again, hiding the boreholes' list alone still keeps every
         // borehole from being picked.
         t.Model().GetGeology()->GetBoreholes()->SetIsVisible(false);
         EXPECT_EQ(s.FindNearestObjID(110, 300, TModelObjType::moBoreHole), -1);
         EXPECT_FALSE(s.IsObjectAtPoint(110, 300, TModelObjType::moBoreHole, second));
     }},
    {"PointObjectsAreHitWithinEightPixels",
     [](P& t, TModelScene& s) {
         const int32_t id = t.Loads().GetPointLoads()->CreatePointLoad(10, 10, 1, 0, 0)->GetID();
         // The point load is at pixel (100, 300). The hit is inclusive at 8 pixels (108) and
         // misses at 9.
         EXPECT_EQ(s.FindNearestObjID(104, 300, TModelObjType::moPntLoad), id);
         EXPECT_TRUE(s.IsObjectAtPoint(108, 300, TModelObjType::moPntLoad, id));
         EXPECT_FALSE(s.IsObjectAtPoint(109, 300, TModelObjType::moPntLoad, id));
         EXPECT_FALSE(s.IsObjectAtPoint(100, 300, TModelObjType::moPntLoad, id + 1)) << "no such object";
     }},
    {"AreaLoadsFieldsAndUnderlaysByTheirOutlines",
     [](P& t, TModelScene& s) {
         const int32_t area = t.Loads().GetAreaLoads()->CreateAreaLoad(Square(0, 0, 10).get(), 1, 0)->GetID();
         const int32_t jet = t.AddRegularField(20, 20)->GetID();
         TRef<IJetField> piles = t.Model().GetPileFields()->CreateRegularField();
         piles->GetContour()->Assign(Square(30, 0, 5).get(), false, true);
         TRef<ISubstrate> underlay = t.Project()->GetAuxGeometry()->GetSubstrates()->AddSubstrate("U");
         underlay->AddGroup()->AddLine(0, 30, 10, 39);
         underlay->FitFrame();
         // Pixel (50, 350) is model (5, 5), inside the area load's 10 m square.
         EXPECT_EQ(s.FindNearestObjID(50, 350, TModelObjType::moPlgnLoad), area);
         // Pixel (220, 180) is model (22, 22), inside the jet field's square from 20 to 24.
         EXPECT_EQ(s.FindNearestObjID(220, 180, TModelObjType::moJetField), jet);
         EXPECT_EQ(s.FindNearestObjID(320, 380, TModelObjType::moPileField), piles->GetID());
         // Pixel (50, 50) is model (5, 35), inside the frame that FitFrame made around the line
         // (0, 30) to (10, 39).
         EXPECT_EQ(s.FindNearestObjID(50, 50, TModelObjType::moSubstrate), underlay->GetID());
         EXPECT_EQ(s.FindNearestObjID(50, 50, TModelObjType::moUnknown), -1);
         EXPECT_TRUE(s.IsObjectAtPoint(50, 350, TModelObjType::moPlgnLoad, area));
         EXPECT_TRUE(s.IsObjectAtPoint(220, 180, TModelObjType::moJetField, jet));
         EXPECT_TRUE(s.IsObjectAtPoint(320, 380, TModelObjType::moPileField, piles->GetID()))
             << "a pile field is tested by its contour like a jet-grouting field";
         EXPECT_FALSE(s.IsObjectAtPoint(250, 380, TModelObjType::moPileField, piles->GetID()));
         EXPECT_TRUE(s.IsObjectAtPoint(50, 50, TModelObjType::moSubstrate, underlay->GetID()));
     }},
    // Picking runs over copies of the lists made at the first pick: each
    // case picks once, changes the model, and picks again.
    {"AMovedBoreholeIsPickedWhereItIsAndAfterUndoWhereItWas",
     [](P& t, TModelScene& s) {
         TRef<IBorehole> hole = t.AddBorehole(10, 10);
         ASSERT_EQ(s.FindNearestObjID(100, 300, TModelObjType::moBoreHole), hole->GetID());
         // The move to x = 20 puts the borehole at pixel (200, 300). The second pick has to see it
         // there, not at the copied spot.
         hole->GetPosition()->SetX(20);
         EXPECT_EQ(s.FindNearestObjID(100, 300, TModelObjType::moBoreHole), -1);
         EXPECT_EQ(s.FindNearestObjID(200, 300, TModelObjType::moBoreHole), hole->GetID());
         // Undoing the move restores x = 10, and picking follows the borehole back.
         t.Project()->GetUndoManager()->Undo();
         EXPECT_EQ(s.FindNearestObjID(100, 300, TModelObjType::moBoreHole), hole->GetID());
         EXPECT_EQ(s.FindNearestObjID(200, 300, TModelObjType::moBoreHole), -1);
     }},
    {"ADeletedPlateIsNotPickedAndUndoBringsItBack",
     [](P& t, TModelScene& s) {
         const int32_t id = t.AddPlate(0, 0, 10)->GetID();
         const int32_t other = t.AddPlate(20, 0, 10)->GetID();
         ASSERT_EQ(s.FindNearestObjID(50, 350, TModelObjType::moPlate), id);
         // Deleting index 0 removes the first plate. The other plate, at model x 20 to 30 (pixel
         // 250 is x 25), must still be found.
         t.Model().GetPlates()->Delete(0);
         EXPECT_EQ(s.FindNearestObjID(50, 350, TModelObjType::moPlate), -1);
         EXPECT_FALSE(s.IsObjectAtPoint(50, 350, TModelObjType::moPlate, id));
         EXPECT_TRUE(s.IsObjectAtPoint(250, 350, TModelObjType::moPlate, other));
         t.Project()->GetUndoManager()->Undo();
         EXPECT_EQ(s.FindNearestObjID(50, 350, TModelObjType::moPlate), id);
         EXPECT_TRUE(s.IsObjectAtPoint(50, 350, TModelObjType::moPlate, id));
         EXPECT_EQ(s.FindNearestObjID(250, 350, TModelObjType::moPlate), other);
     }},
    {"APlateIsPickedInThePartItGrewBy",
     [](P& t, TModelScene& s) {
         TRef<IPlate> plate = t.AddPlate(0, 0, 10);
         ASSERT_EQ(s.FindNearestObjID(150, 350, TModelObjType::moPlate), -1);
         // Moving every contour point at x = 10 to x = 20 widens the plate to 0..20, so pixel
         // (150, 350), model (15, 5), falls inside it.
         for (const TRef<IKVPoint>& p : plate->GetContour()->ToArray())
             if (p->GetX() == 10)
                 p->SetX(20);
         EXPECT_EQ(s.FindNearestObjID(150, 350, TModelObjType::moPlate), plate->GetID());
     }},
    {"ALineLoadIsPickedAlongItsMovedEnd",
     [](P& t, TModelScene& s) {
         TRef<ILinearLoad> load = t.AddLineLoad(0, 5, 10, 5);
         ASSERT_EQ(s.FindNearestObjID(150, 350, TModelObjType::moLineLoad), -1);
         // Moving the end to x = 20 lengthens the load, so (15, 5) now lies on it.
         load->GetEndPoint()->GetPoint()->SetX(20);
         EXPECT_EQ(s.FindNearestObjID(150, 350, TModelObjType::moLineLoad), load->GetID());
     }},
    {"AnotherProjectIsPickedOnceItIsSet",
     [](P& t, TModelScene& s) {
         const int32_t id = t.AddPlate(0, 0, 10)->GetID();
         ASSERT_EQ(s.FindNearestObjID(50, 350, TModelObjType::moPlate), id);
         TRef<TTaluvoProject> other = MakeCounted<TTaluvoProject>();
         other->GetModel()->GetPlates()->CreatePlate(Polygons(Square(20, 0, 10)).get());
         // After the switch only the new project's plate, at 20 to 30, is found. The old plate at
         // (5, 5) is not.
         s.SetProject(other);
         EXPECT_EQ(s.FindNearestObjID(50, 350, TModelObjType::moPlate), -1);
         EXPECT_EQ(s.FindNearestObjID(250, 350, TModelObjType::moPlate),
                   other->GetModel()->GetPlates()->GetItem(0)->GetID());
         // The fixture's project is set back so the scene doesn't end the test on the other
         // project.
         s.SetProject(t.Project());
     }},
    {"APointInACircle",
     [](P&, TModelScene& s) {
         // Pixel (100, 300) is model (10, 10), 0.5 m from the centre (10.5, 10). It is inside a
         // radius of 0.51 but not on a radius of exactly 0.5.
         EXPECT_TRUE(s.IsPointInCircle(100, 300, 10.5, 10, 0.51));
         EXPECT_FALSE(s.IsPointInCircle(100, 300, 10.5, 10, 0.5));
     }},
    {"ABoxOverHundredFiftyBoreholesGivesTheirIDsInOrder",
     [](P& t, TModelScene& s) {
         std::vector<int32_t> ids;
         for (int i = 0; i < 150; ++i)
             ids.push_back(t.AddBorehole(0.5 + (i % 15) * 2, 0.5 + (i / 15) * 2)->GetID());
         TRef<IBoxSelectnSearcher> searcher = s.GetBoxSelectnSearcher();
         // The box spans pixels x 0 to 300 and y 190 to 400, so it covers the whole grid. IDs come
         // back in the order the boreholes were added.
         searcher->SearchInBox(0, 400, 300, 190, false, TModelObjType::moBoreHole);
         ASSERT_EQ(searcher->GetFoundObjectsCount(), 150);
         for (int i = 0; i < 150; ++i)
             EXPECT_EQ(searcher->GetFoundObjectID(i), ids[i]);
         // Indices outside 0 to count - 1 give -1 on both sides.
         EXPECT_EQ(searcher->GetFoundObjectID(-1), -1);
         EXPECT_EQ(searcher->GetFoundObjectID(150), -1);
         // A hidden kind gives no results even in a box around every object.
         s.GetSettings()->SetObjectVisible(TModelObjType::moBoreHole, false);
         searcher->SearchInBox(0, 400, 300, 190, false, TModelObjType::moBoreHole);
         EXPECT_EQ(searcher->GetFoundObjectsCount(), 0);
     }},
    {"APartlyCoveredPlateCountsOnlyWithFullCatch",
     [](P& t, TModelScene& s) {
         const int32_t inside = t.AddPlate(1, 1, 2)->GetID();
         t.AddPlate(4, 1, 4);
         TRef<IBoxSelectnSearcher> searcher = s.GetBoxSelectnSearcher();
         // The box is model x 0 to 6, y 0 to 10. The first plate (1 to 3) lies wholly inside it,
         // but the second (4 to 8) only partly, and with the flag false only the first counts.
         searcher->SearchInBox(0, 400, 60, 300, false, TModelObjType::moPlate);
         ASSERT_EQ(searcher->GetFoundObjectsCount(), 1);
         EXPECT_EQ(searcher->GetFoundObjectID(0), inside);
         // With the corners swapped and the flag true, the partly covered plate counts as well.
         searcher->SearchInBox(60, 300, 0, 400, true, TModelObjType::moPlate);
         EXPECT_EQ(searcher->GetFoundObjectsCount(), 2);
     }},
};

INSTANTIATE_TEST_SUITE_P(ModelScene, ModelScenePicking, testing::ValuesIn(PickCases),
                         [](const testing::TestParamInfo<PickCase>& info) { return info.param.Name; });

TEST_F(ModelScene, WithoutPainterOrProjectNothingIsPicked)
{
    const int32_t id = AddBorehole(10, 10)->GetID();
    // Without a painter there is no pixel mapping, and the exact click on the borehole finds
    // nothing.
    FScene->SetGraph(nullptr);
    EXPECT_EQ(FScene->FindNearestObjID(100, 300, TModelObjType::moBoreHole), -1);
    FScene->SetGraph(FPainter);
    FScene->SetProject(nullptr);
    EXPECT_EQ(FScene->FindNearestObjID(100, 300, TModelObjType::moBoreHole), -1);
    EXPECT_FALSE(FScene->IsObjectAtPoint(100, 300, TModelObjType::moBoreHole, id));
}

TEST_F(ModelScene, ASearcherKeptAfterItsSceneFindsNothing)
{
    AddBorehole(10, 10);
    TRef<IBoxSelectnSearcher> searcher = FScene->GetBoxSelectnSearcher();
    // Dropping the fixture's reference leaves the searcher as the one still held. Searching
    // afterwards finds no boreholes.
    FScene = nullptr;
    searcher->SearchInBox(0, 400, 400, 0, true, TModelObjType::moBoreHole);
    EXPECT_EQ(searcher->GetFoundObjectsCount(), 0);
}

} // namespace
