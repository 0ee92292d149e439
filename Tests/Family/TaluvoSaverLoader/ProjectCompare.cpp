#include "Tests/Family/TaluvoSaverLoader/ProjectCompare.h"

#include "Family/Interfaces/TaluvoCore/AuxGeometry.h"
#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

void Same(double expected, double actual, const char* what)
{
    EXPECT_TRUE((std::isnan(expected) && std::isnan(actual)) || expected == actual)
        << what << ": expected " << expected << ", got " << actual;
}

void SameIdentity(IModelObject& expected, IModelObject& actual)
{
    EXPECT_EQ(expected.GetID(), actual.GetID());
    EXPECT_EQ(expected.GetName(), actual.GetName());
    EXPECT_EQ(expected.GetIsEnabled(), actual.GetIsEnabled());
    EXPECT_EQ(expected.GetIsVisible(), actual.GetIsVisible());
}

void SamePoint(IKVPoint& expected, IKVPoint& actual)
{
    Same(expected.GetX(), actual.GetX(), "X");
    Same(expected.GetY(), actual.GetY(), "Y");
    EXPECT_EQ(expected.GetID(), actual.GetID());
}

void SamePoints(IKVPointList* expected, IKVPointList* actual)
{
    ASSERT_EQ(expected == nullptr, actual == nullptr);
    if (!expected)
        return;
    ASSERT_EQ(expected->GetCount(), actual->GetCount());
    for (int32_t i = 0; i < expected->GetCount(); ++i) {
        SCOPED_TRACE(i);
        SamePoint(*expected->GetItem(i), *actual->GetItem(i));
    }
}

void SamePolygon(IKVPolygon* expected, IKVPolygon* actual)
{
    ASSERT_EQ(expected == nullptr, actual == nullptr);
    if (!expected)
        return;
    EXPECT_EQ(expected->GetID(), actual->GetID());
    EXPECT_EQ(expected->GetIsAllowSelfCrossing(), actual->GetIsAllowSelfCrossing());
    SamePoints(expected->GetPoints().get(), actual->GetPoints().get());
}

// Runs compare on each pair of items, and checks the lists' own flags.
template <class List, class Compare> void SameList(List& expected, List& actual, Compare compare)
{
    EXPECT_EQ(expected.GetIsVisible(), actual.GetIsVisible());
    ASSERT_EQ(expected.GetCount(), actual.GetCount());
    for (int32_t i = 0; i < expected.GetCount(); ++i) {
        SCOPED_TRACE(testing::Message() << "item " << i);
        auto a = expected.GetItem(i);
        auto b = actual.GetItem(i);
        ASSERT_TRUE(a && b);
        SameIdentity(*a, *b);
        compare(*a, *b);
    }
}

void SameSoil(ISoil& a, ISoil& b)
{
    EXPECT_EQ(a.GetIGE(), b.GetIGE());
    Same(a.GetE(), b.GetE(), "E");
    Same(a.GetNu(), b.GetNu(), "Nu");
    Same(a.GetGamma(), b.GetGamma(), "Gamma");
    Same(a.GetRho(), b.GetRho(), "Rho");
    Same(a.GetGammaSat(), b.GetGammaSat(), "GammaSat");
    Same(a.GetRhoSat(), b.GetRhoSat(), "RhoSat");
    Same(a.GetVoidRatio(), b.GetVoidRatio(), "VoidRatio");
    Same(a.GetPorosity(), b.GetPorosity(), "Porosity");
    Same(a.GetSr(), b.GetSr(), "Sr");
    Same(a.GetW(), b.GetW(), "W");
    Same(a.GetIL(), b.GetIL(), "IL");
    Same(a.GetPhi(), b.GetPhi(), "Phi");
    Same(a.GetC(), b.GetC(), "C");
    EXPECT_EQ(a.GetShading()->GetIndex(), b.GetShading()->GetIndex());
}

int32_t IDOf(IModelObject* object) { return object ? object->GetID() : -1; }

void SameBorehole(IBorehole& a, IBorehole& b)
{
    Same(a.GetPosition()->GetX(), b.GetPosition()->GetX(), "X");
    Same(a.GetPosition()->GetY(), b.GetPosition()->GetY(), "Y");
    Same(a.GetPosition()->GetZ(), b.GetPosition()->GetZ(), "Z");
    SameList(*a.GetSoilLayers(), *b.GetSoilLayers(), [](ISoilLayer& x, ISoilLayer& y) {
        EXPECT_EQ(IDOf(x.GetSoil().get()), IDOf(y.GetSoil().get()));
        Same(x.GetThickness(), y.GetThickness(), "Thickness");
        Same(x.GetZRel(), y.GetZRel(), "ZRel");
        Same(x.GetZAbs(), y.GetZAbs(), "ZAbs");
    });
    SameList(*a.GetWaterLayers(), *b.GetWaterLayers(), [](IWaterLayer& x, IWaterLayer& y) {
        Same(x.GetGroundwaterLevelRel(), y.GetGroundwaterLevelRel(), "GroundwaterLevelRel");
        Same(x.GetAquitardLevelRel(), y.GetAquitardLevelRel(), "AquitardLevelRel");
        Same(x.GetGroundwaterLevelAbs(), y.GetGroundwaterLevelAbs(), "GroundwaterLevelAbs");
        Same(x.GetAquitardLevelAbs(), y.GetAquitardLevelAbs(), "AquitardLevelAbs");
        Same(x.GetHead(), y.GetHead(), "Head");
    });
}

// Each vertex of each polygon as the index of its point object among the
// plate's distinct points: equal patterns mean equal sharing.
std::vector<std::vector<int>> SharingOf(IPlate& plate)
{
    std::map<IInterface*, int> index;
    std::vector<std::vector<int>> pattern;
    TRef<IKVPolygonList> polygons = plate.GetPolygons();
    for (int32_t i = 0; i < polygons->GetCount(); ++i) {
        TRef<IKVPointList> points = polygons->GetItem(i)->GetPoints();
        auto& row = pattern.emplace_back();
        for (int32_t j = 0; j < points->GetCount(); ++j)
            row.push_back(
                index.try_emplace(QueryRef<IInterface>(points->GetItem(j)).get(), int(index.size())).first->second);
    }
    return pattern;
}

void SamePlate(IPlate& a, IPlate& b)
{
    Same(a.GetDepth(), b.GetDepth(), "Depth");
    Same(a.GetE(), b.GetE(), "E");
    Same(a.GetNu(), b.GetNu(), "Nu");
    Same(a.GetH(), b.GetH(), "H");
    Same(a.GetArea(), b.GetArea(), "Area");
    TRef<IKVPolygonList> pa = a.GetPolygons(), pb = b.GetPolygons();
    ASSERT_EQ(pa->GetCount(), pb->GetCount());
    for (int32_t i = 0; i < pa->GetCount(); ++i)
        SamePolygon(pa->GetItem(i).get(), pb->GetItem(i).get());
    EXPECT_EQ(SharingOf(a), SharingOf(b));
    EXPECT_EQ(a.GetUniquePoints()->GetCount(), b.GetUniquePoints()->GetCount());
}

void SameLoadEnd(ILinearLoadEnd& a, ILinearLoadEnd& b)
{
    SameIdentity(a, b);
    SamePoint(*a.GetPoint(), *b.GetPoint());
    Same(a.GetValue(), b.GetValue(), "Value");
}

void SameLoads(ILoadCollection& a, ILoadCollection& b)
{
    EXPECT_EQ(a.GetIsVisible(), b.GetIsVisible());
    SameList(*a.GetPointLoads(), *b.GetPointLoads(), [](IPointLoad& x, IPointLoad& y) {
        SamePoint(*x.GetPosition(), *y.GetPosition());
        Same(x.GetFz(), y.GetFz(), "Fz");
        Same(x.GetMx(), y.GetMx(), "Mx");
        Same(x.GetMy(), y.GetMy(), "My");
    });
    SameList(*a.GetLinearLoads(), *b.GetLinearLoads(), [](ILinearLoad& x, ILinearLoad& y) {
        SameLoadEnd(*x.GetStartPoint(), *y.GetStartPoint());
        SameLoadEnd(*x.GetEndPoint(), *y.GetEndPoint());
    });
    SameList(*a.GetAreaLoads(), *b.GetAreaLoads(), [](IAreaLoad& x, IAreaLoad& y) {
        SamePolygon(x.GetPolygon().get(), y.GetPolygon().get());
        Same(x.GetValue(), y.GetValue(), "Value");
    });
    SameList(*a.GetPlatePressures(), *b.GetPlatePressures(), [](IPlatePressure& x, IPlatePressure& y) {
        EXPECT_EQ(IDOf(x.GetPlate().get()), IDOf(y.GetPlate().get()));
        Same(x.GetValue(), y.GetValue(), "Value");
    });
}

void SameField(IJetField& a, IJetField& b)
{
    EXPECT_EQ(Supports<IPileField>(&a), Supports<IPileField>(&b));
    Same(a.GetDepth(), b.GetDepth(), "Depth");
    Same(a.GetLength(), b.GetLength(), "Length");
    EXPECT_EQ(a.GetColumnCount(), b.GetColumnCount());
    Same(a.GetColumnSize(), b.GetColumnSize(), "ColumnSize");
    EXPECT_EQ(a.GetSectionShape(), b.GetSectionShape());
    ASSERT_EQ(a.GetJetSoilCount(), b.GetJetSoilCount());
    for (int32_t i = 0; i < a.GetJetSoilCount(); ++i) {
        TRef<IJetSoil> x = a.GetJetSoil(i), y = b.GetJetSoil(i);
        EXPECT_EQ(IDOf(x->GetSoil().get()), IDOf(y->GetSoil().get()));
        Same(x->GetE(), y->GetE(), "JetSoil E");
        Same(x->GetD(), y->GetD(), "JetSoil D");
        Same(x->GetSide(), y->GetSide(), "JetSoil Side");
    }
    TRef<IJetFieldRegular> ra = QueryRef<IJetFieldRegular>(&a), rb = QueryRef<IJetFieldRegular>(&b);
    ASSERT_EQ(ra == nullptr, rb == nullptr);
    if (ra) {
        EXPECT_EQ(ra->GetScheme(), rb->GetScheme());
        Same(ra->GetStep(), rb->GetStep(), "Step");
        Same(ra->GetStep2(), rb->GetStep2(), "Step2");
        Same(ra->GetAngle(), rb->GetAngle(), "Angle");
        Same(ra->GetColumnSize2(), rb->GetColumnSize2(), "ColumnSize2");
        SamePoint(*ra->GetOrigin(), *rb->GetOrigin());
        SamePolygon(a.GetContour().get(), b.GetContour().get());
        return;
    }
    TRef<IJetFieldIrregular> ia = QueryRef<IJetFieldIrregular>(&a), ib = QueryRef<IJetFieldIrregular>(&b);
    ASSERT_TRUE(ia && ib);
    SamePoints(ia->GetColumns().get(), ib->GetColumns().get());
}

void SameBoundaryConditions(IBoundaryConditions& a, IBoundaryConditions& b)
{
    ASSERT_EQ(a.GetCount(), b.GetCount());
    for (int32_t i = 0; i < a.GetCount(); ++i) {
        int32_t a1 = -1, a2 = -1, b1 = -1, b2 = -1;
        ASSERT_TRUE(a.GetEdge(i, a1, a2));
        ASSERT_TRUE(b.GetEdge(i, b1, b2));
        EXPECT_EQ(a1, b1);
        EXPECT_EQ(a2, b2);
        TRef<IBoundaryCondition> ca = a.GetCondition(a1, a2), cb = b.GetCondition(b1, b2);
        for (int32_t component = 0; component < 3; ++component)
            Same(ca->GetValue(component), cb->GetValue(component), "boundary condition value");
    }
}

void SameGroup(ISubstrateGroup& a, ISubstrateGroup& b)
{
    ASSERT_EQ(a.GetLineCount(), b.GetLineCount());
    for (int32_t i = 0; i < a.GetLineCount(); ++i) {
        double p[4], q[4];
        a.GetLine(i, p[0], p[1], p[2], p[3]);
        b.GetLine(i, q[0], q[1], q[2], q[3]);
        for (int k = 0; k < 4; ++k)
            Same(p[k], q[k], "line");
    }
    ASSERT_EQ(a.GetPointCount(), b.GetPointCount());
    for (int32_t i = 0; i < a.GetPointCount(); ++i) {
        double p[2], q[2];
        a.GetPoint(i, p[0], p[1]);
        b.GetPoint(i, q[0], q[1]);
        Same(p[0], q[0], "point X");
        Same(p[1], q[1], "point Y");
    }
    ASSERT_EQ(a.GetCircleCount(), b.GetCircleCount());
    for (int32_t i = 0; i < a.GetCircleCount(); ++i) {
        double p[3], q[3];
        a.GetCircle(i, p[0], p[1], p[2]);
        b.GetCircle(i, q[0], q[1], q[2]);
        for (int k = 0; k < 3; ++k)
            Same(p[k], q[k], "circle");
    }
    ASSERT_EQ(a.GetTextCount(), b.GetTextCount());
    for (int32_t i = 0; i < a.GetTextCount(); ++i) {
        const TSubstrateText x = a.GetText(i), y = b.GetText(i);
        EXPECT_EQ(x.Text, y.Text);
        Same(x.X, y.X, "text X");
        Same(x.Y, y.Y, "text Y");
        Same(x.Height, y.Height, "text height");
        Same(x.Angle, y.Angle, "text angle");
        Same(x.WidthFactor, y.WidthFactor, "text width factor");
    }
}

void SameAux(IAuxGeometry& a, IAuxGeometry& b)
{
    SameList(*a.GetSubstrates(), *b.GetSubstrates(), [](ISubstrate& x, ISubstrate& y) {
        SamePoints(x.GetFrame().get(), y.GetFrame().get());
        ASSERT_EQ(x.GetGroupCount(), y.GetGroupCount());
        for (int32_t i = 0; i < x.GetGroupCount(); ++i)
            SameGroup(*x.GetGroup(i), *y.GetGroup(i));
    });
    TRef<ISectionLineSource> la = a.GetSectionLineSource(), lb = b.GetSectionLineSource();
    SameIdentity(*la, *lb);
    EXPECT_EQ(la->GetIndex(), lb->GetIndex());
    SamePoints(la->GetLinePoints().get(), lb->GetLinePoints().get());
}

#define SAME_SETTING(a, b, Name) EXPECT_EQ(a->Get##Name(), b->Get##Name()) << #Name
#define SAME_DOUBLE_SETTING(a, b, Name) Same(a->Get##Name(), b->Get##Name(), #Name)

void SameSettings(ISettings& a, ISettings& b)
{
    TRef<ISettingsMesh> ma = a.GetMesh(), mb = b.GetMesh();
    SAME_SETTING(ma, mb, Method);
    SAME_DOUBLE_SETTING(ma, mb, SideSize);
    SAME_SETTING(ma, mb, ApproxCount);
    SAME_SETTING(ma, mb, IsLinearLoadsChangeMesh);
    SAME_SETTING(ma, mb, IsVisible);
    SAME_SETTING(ma, mb, IsNewNodesForPiles);
    TRef<ISettingsPlate> pa = a.GetPlate(), pb = b.GetPlate();
    SAME_SETTING(pa, pb, PlateType);
    SAME_SETTING(pa, pb, IsOneForAll);
    SAME_SETTING(pa, pb, IsSoilEnabled);
    SAME_SETTING(pa, pb, IsBCEnabled);
    TRef<ISettingsFields> fa = a.GetFields(), fb = b.GetFields();
    SAME_DOUBLE_SETTING(fa, fb, ViewZ);
    SAME_SETTING(fa, fb, IsViewZAuto);
    SAME_SETTING(fa, fb, IsFlatFields);
    SAME_SETTING(fa, fb, IsShowBoreholeMesh);
    SAME_SETTING(fa, fb, IsShowJetMesh);
    TRef<IField2DSettings> ga = fa->GetField2DSettings(), gb = fb->GetField2DSettings();
    SAME_SETTING(ga, gb, CalculationType);
    SAME_SETTING(ga, gb, RangeCount);
    SAME_SETTING(ga, gb, IsEqualSteps);
    ASSERT_EQ(fa->GetOneFieldSettingsCount(), fb->GetOneFieldSettingsCount());
    for (int32_t i = 0; i < fa->GetOneFieldSettingsCount(); ++i) {
        TRef<IOneField2DSettings> x = fa->GetOneFieldSettings(i), y = fb->GetOneFieldSettings(i);
        SAME_SETTING(x, y, AddDigitCount);
        SAME_SETTING(x, y, IsUseMinimum);
        SAME_SETTING(x, y, IsUseMaximum);
        SAME_DOUBLE_SETTING(x, y, Minimum);
        SAME_DOUBLE_SETTING(x, y, Maximum);
    }
    TRef<ISettingsDebug> da = a.GetDebug(), db = b.GetDebug();
    SAME_SETTING(da, db, IsSaveIterations);
    SAME_SETTING(da, db, AlphaBlend);
    SAME_SETTING(da, db, IsDecreasePolygonCount);
    SAME_SETTING(da, db, IsNewCalcStop);
    SAME_SETTING(da, db, IsSkipSchemeCheck);
    SAME_SETTING(da, db, IsShowPileNums);
    TRef<ISettingsCalc> ca = a.GetCalc(), cb = b.GetCalc();
    SAME_SETTING(ca, cb, Method);
    SAME_SETTING(ca, cb, CoeffReductionMethod);
    SAME_SETTING(ca, cb, IsUseResultingForce);
    SAME_SETTING(ca, cb, IsGrowingProgress);
    SAME_SETTING(ca, cb, NormType);
    SAME_SETTING(ca, cb, LSLower);
    SAME_SETTING(ca, cb, LSUpper);
    SAME_DOUBLE_SETTING(ca, cb, NormEps);
    SAME_DOUBLE_SETTING(ca, cb, NormEpsForAM);
    SAME_SETTING(ca, cb, IsDivideCalcLayersBySoil);
    SAME_DOUBLE_SETTING(ca, cb, CrossPolygonsEps);
    SAME_SETTING(ca, cb, IsRoundValues);
    SAME_SETTING(ca, cb, RoundValuesDigits);
    SAME_SETTING(ca, cb, PileStiffnessMethod);
    SAME_SETTING(ca, cb, IsOneHcForPlate);
    SAME_SETTING(ca, cb, IsForbiddenSgSpGap);
    TRef<ISettingsSoil> sa = a.GetSoil(), sb = b.GetSoil();
    SAME_SETTING(sa, sb, DensityType);
    SAME_SETTING(sa, sb, WeightSatType);
    SAME_SETTING(sa, sb, IsSetCoSRToMin);
    SAME_SETTING(sa, sb, IsSurfaceCoefForSpSc);
    SAME_SETTING(sa, sb, IsUseReactionCalcPrecision);
    SAME_SETTING(sa, sb, ReactionCalcPrecision);
    SAME_SETTING(sa, sb, DesignRBottomType);
    SAME_SETTING(sa, sb, IsFixSzgammaForCF);
    SAME_SETTING(sa, sb, LayerwiseSummationMethod);
    TRef<ISoilLayerParams> la = sa->GetLayerParams(), lb = sb->GetLayerParams();
    SAME_DOUBLE_SETTING(la, lb, Dh);
    SAME_DOUBLE_SETTING(la, lb, ECoef);
    SAME_DOUBLE_SETTING(la, lb, KCoef);
    TRef<ISoilLayerParamsSP22> qa = QueryRef<ISoilLayerParamsSP22>(la), qb = QueryRef<ISoilLayerParamsSP22>(lb);
    ASSERT_TRUE(qa && qb);
    SAME_DOUBLE_SETTING(qa, qb, Hmin);
    SAME_DOUBLE_SETTING(qa, qb, EeiToEi);
    SAME_DOUBLE_SETTING(qa, qb, K);
    SAME_DOUBLE_SETTING(qa, qb, SoftSoilK);
    SAME_DOUBLE_SETTING(qa, qb, UpperModulus);
    SAME_DOUBLE_SETTING(qa, qb, WeakSoilModulus);
    TRef<ISettingsModel> oa = a.GetModel(), ob = b.GetModel();
    SAME_SETTING(oa, ob, JetCalcMethod);
    SAME_SETTING(oa, ob, PileCalcMethod);
    SAME_SETTING(oa, ob, IsCutJetFromModel);
    SAME_SETTING(oa, ob, RegularJetModelType);
    SAME_SETTING(oa, ob, IrregularJetModelType);
    SAME_SETTING(oa, ob, PileCountType);
    SAME_SETTING(oa, ob, PileType);
}

} // namespace

void ExpectSameProject(ITaluvoProject& expected, ITaluvoProject& actual)
{
    {
        SCOPED_TRACE("settings");
        SameSettings(*expected.GetSettings(), *actual.GetSettings());
    }
    TRef<IModel> a = expected.GetModel(), b = actual.GetModel();
    {
        SCOPED_TRACE("soils");
        SameList(*a->GetGeology()->GetSoils(), *b->GetGeology()->GetSoils(), SameSoil);
    }
    {
        SCOPED_TRACE("boreholes");
        SameList(*a->GetGeology()->GetBoreholes(), *b->GetGeology()->GetBoreholes(), SameBorehole);
    }
    {
        SCOPED_TRACE("plates");
        SameList(*a->GetPlates(), *b->GetPlates(), SamePlate);
    }
    {
        SCOPED_TRACE("loads");
        SameLoads(*a->GetLoads(), *b->GetLoads());
    }
    {
        SCOPED_TRACE("jet fields");
        SameList(*a->GetJetFields(), *b->GetJetFields(), SameField);
    }
    {
        SCOPED_TRACE("pile fields");
        SameList(*a->GetPileFields(), *b->GetPileFields(), SameField);
    }
    {
        SCOPED_TRACE("boundary conditions");
        SameBoundaryConditions(*a->GetBoundaryConditions(), *b->GetBoundaryConditions());
    }
    {
        SCOPED_TRACE("auxiliary geometry");
        SameAux(*expected.GetAuxGeometry(), *actual.GetAuxGeometry());
    }
}
