// The overlays over a recording model painter: what each overlay draws,
// that the overlay scene draws only in the sltUpThins pass and only through
// a model painter, in list order, and that the list owns its overlays.
#include "Source/Editor/Unit_ModelEditorScene.h"

#include "Tests/Painters/RecordingPainters.h"

#include "Common/Geometry/Classes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

using namespace Unit_ModelEditorScene;

namespace {

using TNumbers = std::vector<double>;

// A root that labels each layer it draws, so the overlays' pass can be seen.
class TLayerLabelScene : public TBaseScene
{
    TALUVO_INTERFACES(TLayerLabelScene, IPlateScene)

protected:
    void PaintSelf(TSceneLayerType layer) override
    {
        if (TRef<ITaluvoPainter> painter = QueryRef<ITaluvoPainter>(Graph()))
            painter->DrawLabel(QStringLiteral("layer"), static_cast<double>(layer), 0);
    }
};

// An overlay that counts its drawing and its destruction.
class TCountingOverlay : public TDrawnObject
{
public:
    TCountingOverlay(int& draws, bool& destroyed) : FDraws(draws), FDestroyed(destroyed) {}
    ~TCountingOverlay() override { FDestroyed = true; }
    void Draw(ITaluvoPainter*) override { ++FDraws; }

private:
    int& FDraws;
    bool& FDestroyed;
};

TRef<IKVPolygon> Box(double x1, double y1, double x2, double y2)
{
    TRef<IKVPolygon> polygon = MakeCounted<TKVPolygon>();
    const TRef<IKVPointList> points = polygon->GetPoints();
    points->AddNew(x1, y1);
    points->AddNew(x2, y1);
    points->AddNew(x2, y2);
    points->AddNew(x1, y2);
    return polygon;
}

struct OverlayCase
{
    std::string Name;
    std::function<std::unique_ptr<TDrawnObject>()> Make;
    QStringList Names;
    TNumbers Numbers; // every logged number, in call order
};

class OverlayDrawing : public testing::TestWithParam<OverlayCase>
{
};

// Each overlay logs its painter calls; without a painter (a render through
// another painter) it draws nothing and does not fail.
TEST_P(OverlayDrawing, LogsItsPainterCalls)
{
    EXPECT_NO_THROW(GetParam().Make()->Draw(nullptr));
    const TRef<TRecordingTaluvoPainter> painter = MakeCounted<TRecordingTaluvoPainter>();
    painter->ClearCalls();
    GetParam().Make()->Draw(painter.get());
    EXPECT_EQ(painter->Names(), GetParam().Names);
    TNumbers numbers;
    for (const TPainterCall& call : painter->Calls())
        numbers.insert(numbers.end(), call.Numbers.begin(), call.Numbers.end());
    EXPECT_EQ(numbers, GetParam().Numbers);
}

const OverlayCase OverlayCases[] = {
    {"ProtractorWithoutThirdPoint",
     [] { return std::make_unique<TTransportir>(0, 0, 4, 0); },
     {"DrawOperationLine", "DrawOperationPoint", "DrawOperationPoint"},
     {0, 0, 4, 0, 0, 0, 4, 0}},
    {"ProtractorWithThirdPoint",
     [] {
         auto t = std::make_unique<TTransportir>(0, 0, 4, 0);
         t->SetX3(0);
         t->SetY3(3);
         return t;
     },
     {"DrawOperationLine", "DrawOperationPoint", "DrawOperationPoint", "DrawOperationLine", "DrawOperationPoint"},
     {0, 0, 4, 0, 0, 0, 4, 0, 0, 0, 0, 3, 0, 3}},
    {"ProtractorWithHalfAThirdPoint",
     [] {
         auto t = std::make_unique<TTransportir>(0, 0, 4, 0);
         t->SetX3(1);
         return t;
     },
     {"DrawOperationLine", "DrawOperationPoint", "DrawOperationPoint"},
     {0, 0, 4, 0, 0, 0, 4, 0}},
    {"BoxGivesCorners0And2",
     [] { return std::make_unique<TSelectionBox>(Box(1, 2, 5, 7)); },
     {"DrawSelectionBox"},
     {1, 2, 5, 7}},
    {"BoxWithoutContour", [] { return std::make_unique<TSelectionBox>(nullptr); }, {}, {}},
    {"ContourSelection",
     [] { return std::make_unique<TContourSelection>(Box(0, 0, 1, 1)); },
     {"DrawContourSelection"},
     {0, 0, 1, 0, 1, 1, 0, 1}},
    {"PointSelection",
     [] { return std::make_unique<TPointSelection>(1.5, 2.5, true, 4); },
     {"DrawPointSelection"},
     {1.5, 2.5}},
    {"TmpPointSelection",
     [] { return std::make_unique<TTmpPointSelection>(1.5, 2.5, true, 4); },
     {"DrawTmpPointSelection"},
     {1.5, 2.5}},
    {"PointPlace", [] { return std::make_unique<TPointPlace>(3, 4); }, {"DrawPointSelection"}, {3, 4}},
    {"OperationOrigin", [] { return std::make_unique<TOperationOrigin>(3, 4); }, {"DrawOperationPoint"}, {3, 4}},
    {"DirLine",
     [] { return std::make_unique<TDirLine>(1, 2, 3, 4); },
     {"DrawOperationLine", "DrawOperationPoint", "DrawOperationPoint"},
     {1, 2, 3, 4, 1, 2, 3, 4}},
    {"MeasureLine", [] { return std::make_unique<TMeasureLine>(1, 2, 3, 4); }, {"DrawMeasureLine"}, {1, 2, 3, 4}},
    {"MeasureArea",
     [] { return std::make_unique<TMeasureArea>(Box(0, 0, 2, 1)->GetPoints()); },
     {"DrawMeasureArea"},
     {0, 0, 2, 0, 2, 1, 0, 1}},
};

INSTANTIATE_TEST_SUITE_P(Overlays, OverlayDrawing, testing::ValuesIn(OverlayCases),
                         [](const testing::TestParamInfo<OverlayCase>& info) { return info.param.Name; });

struct TOverlayTree
{
    TRef<TRecordingTaluvoPainter> Painter = MakeCounted<TRecordingTaluvoPainter>();
    TRef<TLayerLabelScene> Root = MakeCounted<TLayerLabelScene>();
    TDrawnObjectsList List;
    TRef<TMdEditorScene> Overlays = MakeCounted<TMdEditorScene>(&List);

    TOverlayTree()
    {
        Root->SetGraph(Painter);
        Root->AddScene(Overlays);
    }
};

TEST(MdEditorScene, DrawsOnlyInTheUpperThinsPassInListOrder)
{
    TOverlayTree tree;
    tree.List.Add(std::make_unique<TOperationOrigin>(1, 1));
    tree.List.Add(std::make_unique<TMeasureLine>(0, 0, 2, 2));
    tree.List.Add(std::make_unique<TPointPlace>(5, 5));
    tree.Painter->ClearCalls();
    tree.Root->ReBuildAndRender();

    QStringList seen;
    for (const TPainterCall& call : tree.Painter->Calls()) {
        if (call.Name == "DrawLabel")
            seen << QStringLiteral("layer %1").arg(call.Numbers[0]);
        else if (call.Name != "BeginPaint" && call.Name != "EndPaint")
            seen << call.Name;
    }
    EXPECT_EQ(seen, QStringList({"layer 0", "layer 1", "layer 2", "layer 3", "layer 4", "layer 5", "DrawOperationPoint",
                                 "DrawMeasureLine", "DrawPointSelection", "layer 6"}));
}

TEST(MdEditorScene, ARenderThroughAnotherPainterDrawsNoOverlays)
{
    const TRef<TRecordingSedimarkPainter> painter = MakeCounted<TRecordingSedimarkPainter>();
    TDrawnObjectsList list;
    int draws = 0;
    bool destroyed = false;
    list.Add(std::make_unique<TCountingOverlay>(draws, destroyed));
    const TRef<TMdEditorScene> scene = MakeCounted<TMdEditorScene>(&list);
    for (int layer = 0; layer <= 6; ++layer)
        scene->PaintTo(painter.get(), static_cast<TSceneLayerType>(layer));
    EXPECT_EQ(draws, 0);

    const TRef<TRecordingTaluvoPainter> model = MakeCounted<TRecordingTaluvoPainter>();
    scene->PaintTo(model.get(), TSceneLayerType::sltUpThins);
    EXPECT_EQ(draws, 1) << "the same scene draws through a model painter";
}

TEST(DrawnObjectsList, RemovingFreesAndKeepsTheOrder)
{
    TDrawnObjectsList list;
    int draws = 0;
    bool firstGone = false, secondGone = false, thirdGone = false;
    TDrawnObject* first = list.Add(std::make_unique<TCountingOverlay>(draws, firstGone));
    TDrawnObject* second = list.Add(std::make_unique<TCountingOverlay>(draws, secondGone));
    TDrawnObject* third = list.Add(std::make_unique<TCountingOverlay>(draws, thirdGone));
    EXPECT_EQ(list.Remove(second), 1);
    EXPECT_TRUE(secondGone);
    EXPECT_EQ(list.Item(0), first);
    EXPECT_EQ(list.Item(1), third);
    int other = 0;
    bool otherGone = false;
    TCountingOverlay stranger(other, otherGone);
    EXPECT_EQ(list.Remove(&stranger), -1);
    EXPECT_EQ(list.Count(), 2);
    list.Clear();
    EXPECT_TRUE(firstGone && thirdGone);
}

TEST(PointSelection, CloneAndOffset)
{
    const TPointSelection selection(2, 3, true, 9);
    const std::unique_ptr<TSelection> copy = selection.Clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->GetSelected());
    EXPECT_EQ(copy->GetObjectID(), 9);
    double dx = 0, dy = 0;
    copy->GetdXdYFrom(5, 1, dx, dy);
    EXPECT_EQ(dx, 3);
    EXPECT_EQ(dy, -2);
}

} // namespace
