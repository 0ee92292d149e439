/*
 * Builds the projects that the file tests and benchmarks save, load and compare, working only
 * through the core's interfaces. NewProject makes an empty core project. BuildTestModel changes
 * the settings, then adds soils, boreholes, plates, loads, fields and underlays through the
 * helpers of the unnamed namespace. Soils are made first because the boreholes refer to them, and
 * the first plate is made before the pressure placed on it. AddBulk and AddUnderlay add many
 * objects to make large projects, and ObjectCount sums the sizes of the project's object lists so
 * a loaded project can be checked against the one that was saved.
 */
#include "Tests/Family/TaluvoSaverLoader/ProjectTestModel.h"

#include "Family/Interfaces/TaluvoCore/AuxGeometry.h"
#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Settings.h"
#include "Family/TaluvoCore/Unit_Project.h"

#include "Common/Geometry/Classes.h"

#include <cmath>
#include <numbers>

// The concrete core project is created counted and handed out only through its interface
// reference.
TRef<ITaluvoProject> NewProject() { return TRef<ITaluvoProject>(MakeCounted<TTaluvoProject>()); }

namespace {

using TXY = std::pair<double, double>;

// Appends the given points to one new polygon in their given order; an empty list yields a polygon
// without points.
TRef<IKVPolygon> Polygon(std::initializer_list<TXY> points)
{
    TRef<IKVPolygon> polygon = MakeCounted<TKVPolygon>();
    for (auto [x, y] : points)
        polygon->GetPoints()->AddNew(x, y);
    return polygon;
}

// Gives the corners counter-clockwise from (x0, y0); for example Square(20, 0, 10) gives (20, 0),
// (30, 0), (30, 10), (20, 10).
std::vector<TXY> Square(double x0, double y0, double size)
{
    return {{x0, y0}, {x0 + size, y0}, {x0 + size, y0 + size}, {x0, y0 + size}};
}

// Each outline becomes a new polygon of the list, and its coordinates are appended to that
// polygon's own point list.
TRef<IKVPolygonList> Polygons(const std::vector<std::vector<TXY>>& outlines)
{
    TRef<IKVPolygonList> polygons = MakeCounted<TKVPolygonList>();
    for (const auto& outline : outlines) {
        TRef<IKVPointList> points = polygons->AddNew()->GetPoints();
        for (auto [x, y] : outline)
            points->AddNew(x, y);
    }
    return polygons;
}

// Every setting away from its default: booleans flipped, enumerations moved
// on, numbers changed.
#define FLIP(group, Name) group->Set##Name(!group->Get##Name())
// Moves an enumeration to the next value through its integer, wrapping at Count; with Count 3,
// value 2 becomes 0 and value 0 becomes 1.
#define NEXT(group, Name, Type, Count)                                                                                 \
    group->Set##Name(static_cast<Type>((static_cast<int>(group->Get##Name()) + 1) % Count))
// A NaN becomes 0.375 and any other value x becomes 1.5 x + 0.125; for example 0 becomes 0.125 and
// 2 becomes 3.125.
#define SHIFT(group, Name) group->Set##Name(std::isnan(group->Get##Name()) ? 0.375 : group->Get##Name() * 1.5 + 0.125)

// Each group is fetched once and all of its members are changed through the macros, so a member
// that the saver drops comes back with its default and shows up as a difference.
void ChangeSettings(ISettings& settings)
{
    TRef<ISettingsMesh> mesh = settings.GetMesh();
    NEXT(mesh, Method, TMeshMethod, 3);
    SHIFT(mesh, SideSize);
    mesh->SetApproxCount(mesh->GetApproxCount() + 17);
    FLIP(mesh, IsLinearLoadsChangeMesh);
    FLIP(mesh, IsVisible);
    FLIP(mesh, IsNewNodesForPiles);
    TRef<ISettingsPlate> plate = settings.GetPlate();
    NEXT(plate, PlateType, TPlateType, 3);
    FLIP(plate, IsOneForAll);
    FLIP(plate, IsSoilEnabled);
    FLIP(plate, IsBCEnabled);
    TRef<ISettingsFields> fields = settings.GetFields();
    SHIFT(fields, ViewZ);
    FLIP(fields, IsViewZAuto);
    FLIP(fields, IsFlatFields);
    FLIP(fields, IsShowBoreholeMesh);
    FLIP(fields, IsShowJetMesh);
    TRef<IField2DSettings> field2D = fields->GetField2DSettings();
    NEXT(field2D, CalculationType, TF2DCalculationType, 3);
    field2D->SetRangeCount(field2D->GetRangeCount() + 3);
    FLIP(field2D, IsEqualSteps);
    fields->SetOneFieldSettingsCount(fields->GetOneFieldSettingsCount() + 5);
    // After the count is raised by 5, entry 2 and the last entry are changed; from an old count of
    // 0 these are indices 2 and 4.
    for (int32_t index : {2, fields->GetOneFieldSettingsCount() - 1}) {
        TRef<IOneField2DSettings> one = fields->GetOneFieldSettings(index);
        one->SetAddDigitCount(one->GetAddDigitCount() + 2);
        FLIP(one, IsUseMinimum);
        FLIP(one, IsUseMaximum);
        // The limits depend on the index so the two entries differ; index 2 gives -0.0375 and 1.5.
        one->SetMinimum(-0.0125 * (index + 1));
        one->SetMaximum(0.5 * (index + 1));
    }
    TRef<ISettingsDebug> debug = settings.GetDebug();
    FLIP(debug, IsSaveIterations);
    debug->SetAlphaBlend(201);
    FLIP(debug, IsDecreasePolygonCount);
    FLIP(debug, IsNewCalcStop);
    FLIP(debug, IsSkipSchemeCheck);
    FLIP(debug, IsShowPileNums);
    TRef<ISettingsCalc> calc = settings.GetCalc();
    NEXT(calc, Method, TCalcMethod, 5);
    NEXT(calc, CoeffReductionMethod, TCoeffReductionMethod, 2);
    FLIP(calc, IsUseResultingForce);
    FLIP(calc, IsGrowingProgress);
    NEXT(calc, NormType, TCalcNormType, 9);
    NEXT(calc, LSLower, TCalcLSLower, 2);
    NEXT(calc, LSUpper, TCalcLSUpper, 5);
    SHIFT(calc, NormEps);
    SHIFT(calc, NormEpsForAM);
    FLIP(calc, IsDivideCalcLayersBySoil);
    SHIFT(calc, CrossPolygonsEps);
    FLIP(calc, IsRoundValues);
    calc->SetRoundValuesDigits(calc->GetRoundValuesDigits() + 2);
    NEXT(calc, PileStiffnessMethod, TPileStiffnessMethod, 5);
    FLIP(calc, IsOneHcForPlate);
    FLIP(calc, IsForbiddenSgSpGap);
    TRef<ISettingsSoil> soil = settings.GetSoil();
    NEXT(soil, DensityType, TDensityType, 2);
    NEXT(soil, WeightSatType, TWeightSatType, 2);
    FLIP(soil, IsSetCoSRToMin);
    FLIP(soil, IsSurfaceCoefForSpSc);
    FLIP(soil, IsUseReactionCalcPrecision);
    NEXT(soil, ReactionCalcPrecision, TSoilReactionCalcPrecision, 4);
    NEXT(soil, DesignRBottomType, TDesignRBottomType, 3);
    FLIP(soil, IsFixSzgammaForCF);
    NEXT(soil, LayerwiseSummationMethod, TLayerwiseSummationMethod, 2);
    TRef<ISoilLayerParams> layer = soil->GetLayerParams();
    SHIFT(layer, Dh);
    SHIFT(layer, ECoef);
    SHIFT(layer, KCoef);
    // The SP22 parameters are reached through the same layer object by querying its other
    // interface.
    TRef<ISoilLayerParamsSP22> sp22 = QueryRef<ISoilLayerParamsSP22>(layer);
    SHIFT(sp22, Hmin);
    SHIFT(sp22, EeiToEi);
    SHIFT(sp22, K);
    SHIFT(sp22, SoftSoilK);
    SHIFT(sp22, UpperModulus);
    SHIFT(sp22, WeakSoilModulus);
    TRef<ISettingsModel> model = settings.GetModel();
    NEXT(model, JetCalcMethod, TJetCalcMethod, 4);
    NEXT(model, PileCalcMethod, TPileCalcMethod, 4);
    FLIP(model, IsCutJetFromModel);
    NEXT(model, RegularJetModelType, TJetModelType, 2);
    NEXT(model, IrregularJetModelType, TJetModelType, 2);
    NEXT(model, PileCountType, TPileCountType, 2);
    NEXT(model, PileType, TPileType, 3);
}

// The list creates the soil, the soil is named and added, and only then are its values set. The
// angle depends on the shading index: shading 7 gives 0.37.
TRef<ISoil> AddSoil(IProjectSoilList& soils, const QString& name, double e, int32_t shading)
{
    TRef<ISoil> soil = soils.CreateSoil();
    soil->SetName(name);
    soils.Add(soil);
    // The number in the geological element's label is the shading index, so the two soils get
    // different labels.
    soil->SetIGE(QStringLiteral("ИГЭ-%1").arg(shading));
    soil->SetE(e);
    soil->SetNu(0.31);
    soil->SetGamma(19.3e3);
    soil->SetVoidRatio(0.65);
    soil->SetW(0.21);
    soil->SetIL(0.35);
    soil->SetPhi(0.3 + shading * 0.01);
    soil->SetC(12e3);
    // Values of their own, away from what the core derives.
    soil->SetPorosity(0.41);
    soil->SetSr(0.87);
    soil->SetGammaSat(20.1e3);
    soil->GetShading()->SetIndex(shading);
    return soil;
}

// The caption is numbered from the boreholes' count, read after CreateBorehole. The soil layers
// run upper, lower, upper with thicknesses 2, 5.5 and 10, so one soil appears in two layers.
void AddBorehole(IGeology& geology, double x, double y, const TRef<ISoil>& upper, const TRef<ISoil>& lower)
{
    TRef<IBorehole> borehole = geology.GetBoreholes()->CreateBorehole(x, y);
    borehole->SetCaption(QStringLiteral("Скв. %1").arg(geology.GetBoreholes()->GetCount()));
    borehole->GetPosition()->SetZ(100.25);
    for (auto [soil, thickness] : {std::pair{upper, 2.0}, {lower, 5.5}, {upper, 10.0}})
        borehole->GetSoilLayers()->AddLayer(soil, thickness);
    // Two of the water layer's values are left as NaN, so the round trip must keep NaN.
    borehole->GetWaterLayers()->AddLayer(3, 20, std::nan(""), std::nan(""), 0.5);
}

void AddPlates(IModel& model)
{
    TRef<IPlateList> plates = model.GetPlates();
    // The first plate is the square from (0, 0) to (10, 10), one polygon.
    TRef<IPlate> first = plates->CreatePlate(Polygons({Square(0, 0, 10)}).get());
    first->SetName(QStringLiteral("Плита 1"));
    first->SetDepth(-2);
    first->SetE(32.5e9);
    first->SetNu(0.18);
    first->SetH(0.6);
    first->AddNearestPointOnBound(5, -0.1);
    // Two polygons sharing the two points of their common side.
    TRef<IPlate> second = plates->CreatePlate(Polygons({Square(20, 0, 10), Square(30, 0, 10)}).get());
    TRef<IKVPointList> left = second->GetPolygons()->GetItem(0)->GetPoints();
    TRef<IKVPointList> right = second->GetPolygons()->GetItem(1)->GetPoints();
    // The right square's point 0 (30, 0) and point 3 (30, 10) are replaced by the left square's
    // points 1 and 2, which have the same coordinates. The common side then refers to the same two
    // point objects, and the loader has to restore that sharing rather than duplicates.
    right->SetItem(0, left->GetItem(1));
    right->SetItem(3, left->GetItem(2));
    second->SetIsVisible(false);
    // The pressure refers to the first plate, so the plate must exist before it.
    model.GetLoads()->GetPlatePressures()->AddPressure(first, 50e3);
    // Conditions of two edges of the first polygon, free components (NaN)
    // among them; the second named end first.
    TRef<IBoundaryConditions> conditions = model.GetBoundaryConditions();
    // Components that are not set here keep their unset value.
    TRef<IBoundaryCondition> fixed = conditions->GetCondition(0, 1);
    fixed->SetValue(0, 0);
    fixed->SetValue(2, 1e-3);
    TRef<IBoundaryCondition> settled = conditions->GetCondition(4, 3);
    settled->SetValue(0, -2e-3);
    settled->SetValue(1, 0.5);
}

void AddLoads(ILoadCollection& loads)
{
    // The point load stands at (5, 5), inside the first plate.
    TRef<IPointLoad> point = loads.GetPointLoads()->CreatePointLoad(5, 5, 100e3, 1e3, -2e3);
    point->SetName(QStringLiteral("Колонна К-1"));
    // The linear load is switched off so that the disabled flag is stored as well.
    TRef<ILinearLoad> linear = loads.GetLinearLoads()->CreateLinearLoad(1, 1, 10e3, 0, 0, 9, 1.5, 20e3, 0, 0);
    linear->SetIsEnabled(false);
    TRef<IAreaLoad> area =
        loads.GetAreaLoads()->CreateAreaLoad(Polygon({{2, 2}, {5, 2}, {5, 5}, {2, 5}}).get(), 20e3, 0);
    area->SetName(QStringLiteral("Пол"));
    // A polygon that refuses crossing additions, though a move of two
    // vertices (not checked) made its outline a bow tie.
    TRef<IKVPolygon> outline = area->GetPolygon();
    outline->SetIsAllowSelfCrossing(false);
    // The outline (2, 2), (5, 2), (5, 5), (2, 5) becomes (2, 2), (5, 2), (2, 5), (5, 5), whose
    // second and fourth sides cross.
    outline->GetPoints()->GetItem(2)->SetData(2, 5);
    outline->GetPoints()->GetItem(3)->SetData(5, 5);
    // The whole linear-load list is hidden, which is separate from the load's own enabled flag.
    loads.GetLinearLoads()->SetIsVisible(false);
}

// Sets E, D and the side on the jet soil record at the given soil index of the field.
void SetRecord(IJetField& field, int32_t soilIndex, double e, double d, double side)
{
    TRef<IJetSoil> record = field.GetJetSoil(soilIndex);
    record->SetE(e);
    record->SetD(d);
    record->SetSide(side);
}

void AddFields(IModel& model)
{
    TRef<IJetField> piles = model.GetPileFields()->CreateRegularField();
    piles->GetContour()->Assign(Polygon({{1, 1}, {9, 1}, {9, 9}, {1, 9}}).get(), false, true);
    // The regular parameters are reached by querying the field's regular interface.
    TRef<IJetFieldRegular> regular = QueryRef<IJetFieldRegular>(piles);
    regular->SetScheme(JetSchemeTriangle);
    regular->SetStep(1.5);
    regular->SetStep2(2.5);
    regular->SetAngle(0.3);
    regular->GetOrigin()->SetData(1.5, 1.25);
    piles->SetDepth(-2.5);
    piles->SetLength(12);
    piles->SetSectionShape(SectionShapeSquare);
    // The pile field's record uses soil index 0 with a side of 0.35, which the square section
    // uses.
    SetRecord(*piles, 0, 30e9, 0.4, 0.35);

    TRef<IJetField> jets = model.GetJetFields()->CreateIrregularField();
    TRef<IJetFieldIrregular> irregular = QueryRef<IJetFieldIrregular>(jets);
    // The irregular field is defined by its three column positions rather than by a contour.
    for (auto [x, y] : {TXY{3, 3}, {6, 3}, {4.5, 6}})
        irregular->GetColumns()->AddNew(x, y);
    jets->SetName(QStringLiteral("Jet-1"));
    jets->SetDepth(-3);
    jets->SetLength(8);
    // The side is left NaN for the jet's record at soil index 1.
    SetRecord(*jets, 1, 150e6, 0.8, std::nan(""));

    TRef<IJetField> grid = model.GetJetFields()->CreateRegularField();
    grid->GetContour()->Assign(Polygon({{20, 0}, {25, 0}, {22, 4}}).get(), false, true);
    // This field changes only its scheme and one record, so its other values stay at their
    // defaults.
    QueryRef<IJetFieldRegular>(grid)->SetScheme(JetSchemeRectangle);
    SetRecord(*grid, 0, 120e6, 0.6, std::nan(""));
}

void AddAux(IAuxGeometry& aux)
{
    TRef<ISubstrate> substrate = aux.GetSubstrates()->AddSubstrate(QStringLiteral("План этажа"));
    TRef<ISubstrateGroup> walls = substrate->AddGroup();
    walls->AddLine(0, 0, 12, 0);
    walls->AddLine(12, 0, 12, 8.5);
    walls->AddPoint(3, 4);
    walls->AddCircle(5, 5, 0.75);
    TRef<ISubstrateGroup> notes = substrate->AddGroup();
    notes->AddText({QStringLiteral("Ось «А»"), 1, 1, 0.5, 0.25, 0.8});
    // The frame is fitted to the primitives before the transform is applied.
    substrate->FitFrame();
    const double a = std::numbers::pi / 6;
    // The nine numbers, read as rows, are a rotation by pi/6 with offsets 3 and -1 and a last row
    // of 0, 0, 1.
    substrate->ApplyTransform(std::cos(a), -std::sin(a), 3, std::sin(a), std::cos(a), -1, 0, 0, 1);
    TRef<ISubstrate> hidden = aux.GetSubstrates()->AddSubstrate(QStringLiteral("Сети"));
    hidden->AddGroup()->AddLine(-5, -5, -1, -2);
    hidden->FitFrame();
    hidden->SetIsVisible(false);

    TRef<ISectionLineSource> line = aux.GetSectionLineSource();
    // A new empty point list replaces the section line's points before its two ends are appended.
    line->SetLinePoints(MakeCounted<TKVPointList>());
    line->GetLinePoints()->AddNew(-6, 4);
    line->GetLinePoints()->AddNew(18, 7);
    line->SetIndex(0);
}

} // namespace

// The settings are changed first. The second borehole is hidden only after both boreholes exist,
// because it is reached by its index 1.
void BuildTestModel(ITaluvoProject& project)
{
    ChangeSettings(*project.GetSettings());
    TRef<IModel> model = project.GetModel();
    TRef<IGeology> geology = model->GetGeology();
    TRef<ISoil> clay = AddSoil(*geology->GetSoils(), QStringLiteral("Глина"), 20e6, 7);
    TRef<ISoil> sand = AddSoil(*geology->GetSoils(), QStringLiteral("Песок мелкий"), 30e6, 12);
    AddBorehole(*geology, -5, -5, clay, sand);
    AddBorehole(*geology, 15, 15, sand, clay);
    geology->GetBoreholes()->GetItem(1)->SetIsVisible(false);
    AddPlates(*model);
    AddLoads(*model->GetLoads());
    AddFields(*model);
    AddAux(*project.GetAuxGeometry());
}

// The value of i % 4 picks the kind: plate, point load, borehole, area load. A count of 10 gives 3
// plates, 3 point loads, 2 boreholes and 2 area loads. The objects lie on a grid of 40 per row
// with a step of 25, so i = 41 sits at (25, 25).
void AddBulk(ITaluvoProject& project, int count)
{
    TRef<IModel> model = project.GetModel();
    TRef<IProjectSoilList> soils = model->GetGeology()->GetSoils();
    // The boreholes reuse the first existing soil, and a soil is added only when the list is
    // empty.
    TRef<ISoil> soil = soils->GetCount() > 0 ? soils->GetItem(0) : AddSoil(*soils, QStringLiteral("Суглинок"), 15e6, 3);
    for (int i = 0; i < count; ++i) {
        const double x = (i % 40) * 25.0, y = (i / 40) * 25.0;
        switch (i % 4) {
        case 0:
            // Each plate gets its own depth; i = 4 gives -1.504.
            model->GetPlates()->CreatePlate(Polygons({Square(x, y, 12)}).get())->SetDepth(-1.5 - i * 0.001);
            break;
        case 1:
            model->GetLoads()->GetPointLoads()->CreatePointLoad(x + 3, y + 4, 1e3 * i, 0, 0);
            break;
        case 2:
            AddBorehole(*model->GetGeology(), x + 1, y + 1, soil, soil);
            break;
        default:
            model->GetLoads()->GetAreaLoads()->CreateAreaLoad(Polygon({{x, y}, {x + 4, y}, {x + 4, y + 3}}).get(),
                                                              5e3 + i, 0);
        }
    }
}

void AddUnderlay(ITaluvoProject& project, int lineCount)
{
    TRef<ISubstrate> substrate = project.GetAuxGeometry()->GetSubstrates()->AddSubstrate(QStringLiteral("Большая"));
    TRef<ISubstrateGroup> group = substrate->AddGroup();
    for (int i = 0; i < lineCount; ++i)
        group->AddLine(i * 0.001, std::sin(i * 0.01), i * 0.001 + 0.5, std::cos(i * 0.01));
    substrate->FitFrame();
}

// Sums the sizes of ten lists. Boundary conditions, columns and the section line are not part of
// the sum.
int ObjectCount(ITaluvoProject& project)
{
    TRef<IModel> model = project.GetModel();
    TRef<ILoadCollection> loads = model->GetLoads();
    return model->GetGeology()->GetSoils()->GetCount() + model->GetGeology()->GetBoreholes()->GetCount() +
           model->GetPlates()->GetCount() + loads->GetPointLoads()->GetCount() + loads->GetLinearLoads()->GetCount() +
           loads->GetAreaLoads()->GetCount() + loads->GetPlatePressures()->GetCount() +
           model->GetJetFields()->GetCount() + model->GetPileFields()->GetCount() +
           project.GetAuxGeometry()->GetSubstrates()->GetCount();
}
