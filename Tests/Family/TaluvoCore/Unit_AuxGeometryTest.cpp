// Drawing underlays as the DXF import fills them and the editor moves them,
// and the section line as the section tool draws it.
#include "Family/TaluvoCore/Unit_AuxGeometry.h"
#include "Family/TaluvoCore/Unit_Project.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

class AuxGeometryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        FProject = MakeCounted<TTaluvoProject>();
        FUndo = FProject->GetUndoManager();
        FSubstrates = FProject->GetAuxGeometry()->GetSubstrates();
        FSubstrate = FSubstrates->AddSubstrate(QStringLiteral("План"));
        TRef<ISubstrateGroup> group = FSubstrate->AddGroup();
        group->AddLine(0, 0, 10, 0);
        group->AddPoint(3, 4);
        group->AddCircle(5, 5, 1);
        group->AddText({QStringLiteral("A"), 1, 1, 0.5, 0, 1});
        FSubstrate->FitFrame();
    }

    TRef<TTaluvoProject> FProject;
    TRef<IUndoManager> FUndo;
    TRef<ISubstrateList> FSubstrates;
    TRef<ISubstrate> FSubstrate;
};

TEST_F(AuxGeometryTest, SnappingFindsTheUnderlaysVerticesAndLines)
{
    TRef<IKVPoint> vertex = FSubstrates->FindNearestVertex(3.2, 4.1);
    ASSERT_TRUE(vertex);
    EXPECT_DOUBLE_EQ(vertex->GetX(), 3);
    double sx = 0, sy = 0;
    TRef<IInterface> found;
    EXPECT_TRUE(FSubstrates->FindSnapPoint(6, 0.5, sx, sy, found));
    EXPECT_DOUBLE_EQ(sx, 6);
    EXPECT_DOUBLE_EQ(sy, 0);
    EXPECT_TRUE(Supports<ISubstrate>(found));
    double horX, horY, vertX, vertY;
    EXPECT_TRUE(FSubstrates->FindHorVertSnap(9, 4.2, horX, horY, vertX, vertY));
    EXPECT_DOUBLE_EQ(horY, 4);
    EXPECT_DOUBLE_EQ(vertX, 10);

    FSubstrate->SetIsVisible(false);
    EXPECT_FALSE(FSubstrates->FindNearestVertex(3, 4)) << "hidden underlays are not snapped to";
}

TEST_F(AuxGeometryTest, TransformMovesEverythingAndIsUndone)
{
    const double a = std::numbers::pi / 2;
    FUndo->BeginGroup(QStringLiteral("Поворот объектов"));
    FSubstrate->ApplyTransform(std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a), 0, 0, 0, 1);
    FSubstrate->ApplyTransform(2, 0, 1, 0, 2, 0, 0, 0, 1);
    FUndo->EndGroup();
    TRef<ISubstrateGroup> group = FSubstrate->GetGroup(0);
    double x1, y1, x2, y2;
    group->GetLine(0, x1, y1, x2, y2);
    EXPECT_NEAR(x2, 1, 1e-12) << "turned a quarter, then doubled and moved";
    EXPECT_NEAR(y2, 20, 1e-12);
    double cx, cy, r;
    group->GetCircle(0, cx, cy, r);
    EXPECT_NEAR(r, 2, 1e-12);
    EXPECT_NEAR(group->GetText(0).Angle, a, 1e-12);
    EXPECT_NEAR(FSubstrate->GetFrame()->GetItem(1)->GetY(), 20, 1e-12);

    FUndo->Undo();
    group->GetLine(0, x1, y1, x2, y2);
    EXPECT_NEAR(x2, 10, 1e-12);
    EXPECT_NEAR(y2, 0, 1e-12);
    EXPECT_NEAR(FSubstrate->GetFrame()->GetItem(1)->GetX(), 10, 1e-12);
}

TEST_F(AuxGeometryTest, SectionLineGetsAListAndAnIndex)
{
    TRef<ISectionLineSource> line = FProject->GetAuxGeometry()->GetSectionLineSource();
    EXPECT_FALSE(line->GetLinePoints());
    EXPECT_EQ(line->GetIndex(), -1);
    line->SetLinePoints(MakeCounted<TKVPointList>());
    line->SetIndex(0);
    line->GetLinePoints()->AddNew(0, 0);
    line->GetLinePoints()->AddNew(5, 5);
    EXPECT_EQ(line->GetLinePoints()->GetCount(), 2);
    FUndo->Undo();
    FUndo->Undo();
    EXPECT_EQ(line->GetLinePoints()->GetCount(), 0) << "the drawn points are changes of the project";

    TRef<IKVPointList> own = line->NewLinePoints();
    ASSERT_TRUE(own);
    EXPECT_EQ(line->GetLinePoints(), own);
    EXPECT_EQ(own->GetCount(), 0);
    own->AddNew(1, 2);
    FUndo->Undo();
    EXPECT_EQ(own->GetCount(), 0) << "the new list reports to the project";
}

} // namespace
