// The snapping searches of the model and of the drawing underlays, which
// keep flat copies of the shown objects, against a plain linear search over
// the objects as the interfaces give them: on random projects, and again
// after each kind of change (a point moved, an object hidden, removed or
// added, an undo, lines added to an underlay, an underlay moved), so that a
// copy that is not rebuilt shows.
#include "Source/App/Unit_DllLoader.h"

#include "Family/Interfaces/TaluvoCore/AuxGeometry.h"
#include "Family/Interfaces/TaluvoCore/Geology.h"
#include "Family/Interfaces/TaluvoCore/Loads.h"
#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Plates.h"
#include "Family/Interfaces/TaluvoCore/Project.h"
#include "Family/Interfaces/TaluvoCore/Undo.h"

#include "Common/Geometry/Classes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

struct TPt
{
    double X, Y;
};
struct TSeg
{
    TPt A, B;
};

double SegmentDistance(const TSeg& s, double x, double y)
{
    const double dx = s.B.X - s.A.X, dy = s.B.Y - s.A.Y, l2 = dx * dx + dy * dy;
    const double t = l2 > 0 ? std::clamp(((x - s.A.X) * dx + (y - s.A.Y) * dy) / l2, 0.0, 1.0) : 0.0;
    return std::hypot(s.A.X + t * dx - x, s.A.Y + t * dy - y);
}

void AddPolygon(IKVPolygon* polygon, std::vector<TPt>& vertices, std::vector<TSeg>& sides)
{
    TRef<IKVPointList> points = polygon->GetPoints();
    const int32_t n = points->GetCount();
    for (int32_t i = 0; i < n; ++i) {
        TRef<IKVPoint> a = points->GetItem(i), b = points->GetItem((i + 1) % n);
        vertices.push_back({a->GetX(), a->GetY()});
        sides.push_back({{a->GetX(), a->GetY()}, {b->GetX(), b->GetY()}});
    }
}

// The shown vertices and sides of the plates, boreholes and loads, read
// object by object.
void ReadModel(IModel& model, std::vector<TPt>& vertices, std::vector<TSeg>& sides)
{
    TRef<IPlateList> plates = model.GetPlates();
    for (int32_t i = 0; i < plates->GetCount(); ++i)
        if (TRef<IPlate> plate = plates->GetItem(i); plate->GetIsVisible())
            for (int32_t j = 0; j < plate->GetPolygons()->GetCount(); ++j)
                AddPolygon(plate->GetPolygons()->GetItem(j).get(), vertices, sides);
    TRef<IBoreholeList> boreholes = model.GetGeology()->GetBoreholes();
    for (int32_t i = 0; i < boreholes->GetCount(); ++i)
        if (TRef<IBorehole> b = boreholes->GetItem(i); b->GetIsVisible())
            vertices.push_back({b->GetPosition()->GetX(), b->GetPosition()->GetY()});
    if (!model.GetLoads()->GetIsVisible())
        return;
    TRef<IPointLoadList> pointLoads = model.GetLoads()->GetPointLoads();
    for (int32_t i = 0; i < pointLoads->GetCount(); ++i)
        if (TRef<IPointLoad> l = pointLoads->GetItem(i); l->GetIsVisible())
            vertices.push_back({l->GetPosition()->GetX(), l->GetPosition()->GetY()});
    TRef<ILinearLoadList> lineLoads = model.GetLoads()->GetLinearLoads();
    for (int32_t i = 0; i < lineLoads->GetCount(); ++i)
        if (TRef<ILinearLoad> l = lineLoads->GetItem(i); l->GetIsVisible()) {
            TRef<IKVPoint> a = l->GetStartPoint()->GetPoint(), b = l->GetEndPoint()->GetPoint();
            vertices.push_back({a->GetX(), a->GetY()});
            vertices.push_back({b->GetX(), b->GetY()});
            sides.push_back({{a->GetX(), a->GetY()}, {b->GetX(), b->GetY()}});
        }
    TRef<IAreaLoadList> areaLoads = model.GetLoads()->GetAreaLoads();
    for (int32_t i = 0; i < areaLoads->GetCount(); ++i)
        if (TRef<IAreaLoad> l = areaLoads->GetItem(i); l->GetIsVisible())
            AddPolygon(l->GetPolygon().get(), vertices, sides);
}

// The lines of the shown underlays, as their groups give them.
void ReadUnderlays(ISubstrateList& list, std::vector<TPt>& vertices, std::vector<TSeg>& sides)
{
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        TRef<ISubstrate> s = list.GetItem(i);
        if (!s->GetIsVisible())
            continue;
        for (int32_t g = 0; g < s->GetGroupCount(); ++g) {
            TRef<ISubstrateGroup> group = s->GetGroup(g);
            for (int32_t l = 0; l < group->GetLineCount(); ++l) {
                double x1, y1, x2, y2;
                group->GetLine(l, x1, y1, x2, y2);
                vertices.push_back({x1, y1});
                vertices.push_back({x2, y2});
                sides.push_back({{x1, y1}, {x2, y2}});
            }
        }
    }
}

class SnapSearch : public testing::Test
{
protected:
    void SetUp() override
    {
        TDllLoader::SetProgramFolder(QStringLiteral(TALUVO_BIN_DIR));
        ASSERT_TRUE(CallFactory<TCreateProject>("TaluvoCore", "CreateProject", OutParam(Project)));
        Model = Project->GetModel();
        Underlays = Project->GetAuxGeometry()->GetSubstrates();
    }
    void TearDown() override
    {
        Model = nullptr;
        Underlays = nullptr;
        Project = nullptr;
        TDllLoader::FreeInstance();
    }

    double Uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(Random); }
    TRef<IKVPolygon> Quad()
    {
        const double x = Uniform(0, 90), y = Uniform(0, 90);
        TRef<IKVPolygon> q = MakeCounted<TKVPolygon>();
        for (auto [dx, dy] : {std::pair{0.0, 0.0},
                              {Uniform(2, 8), Uniform(-1, 1)},
                              {Uniform(2, 8), Uniform(2, 8)},
                              {Uniform(-1, 1), Uniform(2, 8)}})
            q->GetPoints()->AddNew(x + dx, y + dy);
        return q;
    }
    void BuildRandomProject()
    {
        for (int i = 0; i < 15; ++i) {
            TRef<IKVPolygonList> contours = MakeCounted<TKVPolygonList>();
            contours->Add(Quad());
            Model->GetPlates()->CreatePlate(contours.get());
        }
        for (int i = 0; i < 20; ++i)
            Model->GetGeology()->GetBoreholes()->CreateBorehole(Uniform(0, 100), Uniform(0, 100));
        for (int i = 0; i < 20; ++i)
            Model->GetLoads()->GetPointLoads()->CreatePointLoad(Uniform(0, 100), Uniform(0, 100), 1, 0, 0);
        for (int i = 0; i < 10; ++i)
            Model->GetLoads()->GetLinearLoads()->CreateLinearLoad(Uniform(0, 100), Uniform(0, 100), 1, 0, 0,
                                                                  Uniform(0, 100), Uniform(0, 100), 1, 0, 0);
        for (int i = 0; i < 10; ++i)
            Model->GetLoads()->GetAreaLoads()->CreateAreaLoad(Quad().get(), 1, 0);
        for (int u = 0; u < 2; ++u) {
            TRef<ISubstrate> underlay = Underlays->AddSubstrate(QStringLiteral("dxf"));
            AddLines(underlay, 30);
            underlay->FitFrame();
        }
    }
    void AddLines(const TRef<ISubstrate>& underlay, int count)
    {
        TRef<ISubstrateGroup> group = underlay->GetGroupCount() ? underlay->GetGroup(0) : underlay->AddGroup();
        for (int i = 0; i < count; ++i)
            group->AddLine(Uniform(0, 100), Uniform(0, 100), Uniform(0, 100), Uniform(0, 100));
    }

    // Every search at random points against the linear search; the
    // distances must agree, and the points found must be at them.
    void ExpectAgreement(const std::string& after)
    {
        SCOPED_TRACE(after);
        std::vector<TPt> modelVertices, dxfVertices;
        std::vector<TSeg> modelSides, dxfSides;
        ReadModel(*Model, modelVertices, modelSides);
        ReadUnderlays(*Underlays, dxfVertices, dxfSides);
        const TModelElemetSet kinds =
            TModelElemetSet{TModelElement::meGeology, TModelElement::mePlates, TModelElement::mePointLoads,
                            TModelElement::meLinearLoads, TModelElement::meAreaLoads};
        for (int q = 0; q < 60; ++q) {
            const double x = Uniform(-10, 110), y = Uniform(-10, 110);
            ExpectSame(
                [&](double& sx, double& sy) {
                    TRef<IKVPoint> p = Model->FindNearestVertex(kinds, x, y);
                    if (p)
                        sx = p->GetX(), sy = p->GetY();
                    return static_cast<bool>(p);
                },
                [&](double& sx, double& sy, TRef<IInterface>& found) {
                    return Model->FindSnapPoint(kinds, x, y, sx, sy, found);
                },
                [&](double& hx, double& hy, double& vx, double& vy) {
                    return Model->FindHorVertSnap(kinds, x, y, hx, hy, vx, vy);
                },
                modelVertices, modelSides, x, y);
            ExpectSame(
                [&](double& sx, double& sy) {
                    TRef<IKVPoint> p = Underlays->FindNearestVertex(x, y);
                    if (p)
                        sx = p->GetX(), sy = p->GetY();
                    return static_cast<bool>(p);
                },
                [&](double& sx, double& sy, TRef<IInterface>& found) {
                    return Underlays->FindSnapPoint(x, y, sx, sy, found);
                },
                [&](double& hx, double& hy, double& vx, double& vy) {
                    return Underlays->FindHorVertSnap(x, y, hx, hy, vx, vy);
                },
                dxfVertices, dxfSides, x, y);
        }
    }

    void ExpectSame(const std::function<bool(double&, double&)>& vertex,
                    const std::function<bool(double&, double&, TRef<IInterface>&)>& side,
                    const std::function<bool(double&, double&, double&, double&)>& horVert,
                    const std::vector<TPt>& vertices, const std::vector<TSeg>& sides, double x, double y)
    {
        double best = INFINITY, bestHor = INFINITY, bestVert = INFINITY, bestSide = INFINITY;
        for (const TPt& p : vertices) {
            best = std::min(best, std::hypot(p.X - x, p.Y - y));
            bestHor = std::min(bestHor, std::abs(p.Y - y));
            bestVert = std::min(bestVert, std::abs(p.X - x));
        }
        for (const TSeg& s : sides)
            bestSide = std::min(bestSide, SegmentDistance(s, x, y));

        double sx = NAN, sy = NAN, hx = NAN, hy = NAN, vx = NAN, vy = NAN;
        TRef<IInterface> found;
        ASSERT_EQ(vertex(sx, sy), !vertices.empty());
        if (!vertices.empty()) {
            EXPECT_NEAR(std::hypot(sx - x, sy - y), best, 1e-9);
        }
        ASSERT_EQ(side(sx, sy, found), !sides.empty());
        if (!sides.empty()) {
            EXPECT_NEAR(std::hypot(sx - x, sy - y), bestSide, 1e-9);
        }
        ASSERT_EQ(horVert(hx, hy, vx, vy), !vertices.empty());
        if (!vertices.empty()) {
            EXPECT_NEAR(std::abs(hy - y), bestHor, 1e-12);
            EXPECT_NEAR(std::abs(vx - x), bestVert, 1e-12);
        }
    }

    std::mt19937 Random{20261214};
    TRef<ITaluvoProject> Project;
    TRef<IModel> Model;
    TRef<ISubstrateList> Underlays;
};

TEST_F(SnapSearch, AgreesWithALinearSearchOnAnEmptyAndOnRandomProjects)
{
    ExpectAgreement("empty");
    for (int round = 0; round < 3; ++round) {
        BuildRandomProject();
        ExpectAgreement("round " + std::to_string(round));
    }
}

TEST_F(SnapSearch, FollowsEveryKindOfChange)
{
    BuildRandomProject();
    ExpectAgreement("built");
    TRef<IKVPoint3d> position = Model->GetGeology()->GetBoreholes()->GetItem(3)->GetPosition();
    position->SetX(position->GetX() + 30);
    ExpectAgreement("a borehole moved");
    Model->GetPlates()->GetItem(2)->GetPolygons()->GetItem(0)->GetPoints()->GetItem(1)->SetX(-5);
    ExpectAgreement("a plate vertex moved");
    Model->GetPlates()->GetItem(4)->SetIsVisible(false);
    ExpectAgreement("a plate hidden");
    Model->GetLoads()->GetPointLoads()->Delete(0);
    ExpectAgreement("a point load removed");
    TRef<IKVPolygonList> contours = MakeCounted<TKVPolygonList>();
    contours->Add(Quad());
    Model->GetPlates()->CreatePlate(contours.get());
    ExpectAgreement("a plate added");
    Project->GetUndoManager()->Undo();
    Project->GetUndoManager()->Undo();
    ExpectAgreement("two undos");
    AddLines(Underlays->GetItem(1), 5);
    ExpectAgreement("lines added to an underlay without a report");
    Underlays->GetItem(0)->ApplyTransform(1, 0, 7, 0, 1, -3, 0, 0, 1);
    ExpectAgreement("an underlay moved");
    Underlays->GetItem(1)->SetIsVisible(false);
    ExpectAgreement("an underlay hidden");
    Model->GetLoads()->SetIsVisible(false);
    ExpectAgreement("the loads hidden");
}

} // namespace
