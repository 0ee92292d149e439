/*
 * Builds and paints the plan colour fields of plate and pile results, together with their legends.
 * Each plate type's table row says where its values come from: an iteration's node or element
 * field, the stress calculator at the viewing level, or the soil nodes' compressible depth. The
 * row also gives the title, unit, scale and digit rule. Selecting a type builds its data set once
 * through the field data manager and caches the set's index, which later selections reuse until
 * Clear. TResFieldScene copies the project colouring on each pass, then draws the current plate
 * and pile fields or their legends, holding the painter in FCurrentGraph only for each drawing
 * step.
 */
#include "Source/Panels/Unit_ResScenes.h"

#include "Family/Interfaces/TaluvoCore/ModelTools.h"
#include "Family/Interfaces/TaluvoCore/ResultKinds.h"
#include "Family/Interfaces/TaluvoCore/Results.h"
#include "Family/Interfaces/TaluvoCore/Settings.h"

#include "Common/Base/Format.h"
#include "Common/Geometry/Classes.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace {

// Marks a corner with no value; THcValues returns it for nodes without a compressible depth.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// The pile types' per-field settings follow the 32 plate entries: type t
// uses entry 31 + t.
constexpr int32_t PileSettingsOffset = ResFieldDataTypeCount - 1;

// ---------------------------------------------------------------- digit rules

// The rules compare the shown value itself, so negative values fall into
// the first band.
int32_t RuleA(double x, void*) { return x < 100 ? 1 : 0; }
// For example, 999.9 gives -1 and 1000 gives -2.
int32_t RuleB(double x, void*) { return x < 1000 ? -1 : -2; }
// RuleC, RuleD and RuleF ignore the value, so every label of their types gets the same count.
int32_t RuleC(double, void*) { return -3; }
int32_t RuleD(double, void*) { return 4; }
int32_t RuleE(double x, void*) { return x < 10 ? 1 : 0; }
int32_t RuleF(double, void*) { return 5; }
// The count drops by one per decade: 1 below 10, 0 below 100, -1 below 1000, -2 below 10000, then
// -3. For example, 250 gives -1.
int32_t RuleG(double x, void*)
{
    if (x < 10)
        return 1;
    if (x < 100)
        return 0;
    if (x < 1000)
        return -1;
    return x < 10000 ? -2 : -3;
}

using TRule = int32_t (*)(double, void*);

// ---------------------------------------------------------------- type table

// Where a plate type's values come from.
enum class TSource : uint8_t
{
    // A row with None builds no data set; Build returns -1 for it.
    None,
    NodeField,    // the iteration store's node field of Kind
    ElementField, // the iteration store's element field of Kind
    LevelZ,       // the stress calculator at the viewing level
    Hc            // the soil nodes' compressible depth
};

// One row per plate type: the title (a format with one number for LevelZ rows), the unit, the
// scale passed to the data manager, the source, the kind and the digit rule. A null rule leaves
// the settings' own digit function in place.
struct TTypeRow
{
    const char16_t* Title;
    const char16_t* Unit;
    double Scale;
    TSource Source;
    int32_t Kind; // store Kind; for LevelZ 0 sigma_z, 1 initial modulus, 2 effective modulus
    TRule Rule;
};

constexpr double Kilo = 0.001;
constexpr double Centi = 100;
// Turns radians into degrees for the rotation rows.
constexpr double Degrees = 180 / std::numbers::pi;

// The rows in the order of TResFieldDataType.
const TTypeRow PlateRows[ResFieldDataTypeCount] = {
    {u"", u"", 1, TSource::None, 0, nullptr},
    {u"Давление на плиту", u"кПа", Kilo, TSource::NodeField, ResultKind::Pressure, RuleB},
    {u"Напряжение на отметке Z = %.2f м", u"кПа", Kilo, TSource::LevelZ, 0, RuleB},
    {u"Осадка", u"см", Centi, TSource::NodeField, ResultKind::Settlement, RuleA},
    {u"Осадка плиты", u"см", Centi, TSource::NodeField, ResultKind::PlateSettlement, RuleA},
    {u"Осадка фундамента - метод послойного суммирования", u"см", Centi, TSource::NodeField, ResultKind::Sef, RuleA},
    {u"Осадка фундамента - продавливание свай", u"см", Centi, TSource::NodeField, ResultKind::Sp, RuleA},
    {u"Осадка фундамента - сжатие свай", u"см", Centi, TSource::NodeField, ResultKind::Sc, RuleA},
    {u"Глубина сжимаемой толщи", u"м", 1, TSource::Hc, 0, nullptr},
    {u"Давление на грунт", u"кПа", Kilo, TSource::NodeField, ResultKind::SoilPressure, RuleB},
    {u"Коэффициент постели", u"кН/м3", Kilo, TSource::NodeField, ResultKind::CoSR, RuleC},
    {u"Квази ksi 1", u"м/c²", 1, TSource::ElementField, ResultKind::QuasiKsi1, RuleD},
    {u"Квази ksi 2", u"м/c²", 1, TSource::ElementField, ResultKind::QuasiKsi2, RuleD},
    {u"Квази ksi 3", u"м/c²", 1, TSource::ElementField, ResultKind::QuasiKsi3, RuleD},
    {u"Моменты X", u"кН*м", Kilo, TSource::ElementField, ResultKind::Mx, RuleB},
    {u"Моменты Y", u"кН*м", Kilo, TSource::ElementField, ResultKind::My, RuleB},
    {u"Моменты XY", u"кН*м", Kilo, TSource::ElementField, ResultKind::Mxy, RuleB},
    {u"Sigma-X-t", u"кПа", Kilo, TSource::ElementField, ResultKind::SigmaXTop, RuleB},
    {u"Sigma-X-b", u"кПа", Kilo, TSource::ElementField, ResultKind::SigmaXBottom, RuleB},
    {u"Sigma-Y-t", u"кПа", Kilo, TSource::ElementField, ResultKind::SigmaYTop, RuleB},
    {u"Sigma-Y-b", u"кПа", Kilo, TSource::ElementField, ResultKind::SigmaYBottom, RuleB},
    {u"Sigma-XY-t", u"кПа", Kilo, TSource::ElementField, ResultKind::TauXYTop, RuleB},
    {u"Sigma-XY-b", u"кПа", Kilo, TSource::ElementField, ResultKind::TauXYBottom, RuleB},
    {u"Угол X", u"°", Degrees, TSource::NodeField, ResultKind::RotationX, RuleD},
    {u"Угол Y", u"°", Degrees, TSource::NodeField, ResultKind::RotationY, RuleD},
    {u"Напряжения в Jet - сваи", u"кПа", Kilo, TSource::NodeField, ResultKind::JetStress, RuleB},
    {u"Напряжения в Jet - грунт", u"кПа", Kilo, TSource::NodeField, ResultKind::SoilBetweenJets, RuleB},
    {u"Расчетное сопротивление", u"кПа", Kilo, TSource::NodeField, ResultKind::DesignResistance, RuleB},
    {u"Модуль деформации исходный на отметке Z = %.2f м", u"МПа", 1e-6, TSource::LevelZ, 1, RuleE},
    {u"Модуль деформации эффективный на отметке Z = %.2f м", u"МПа", 1e-6, TSource::LevelZ, 2, RuleE},
    {u"Относительная разность осадок грунта", u"", 1, TSource::ElementField, ResultKind::SgGrad, RuleF},
    {u"Относительная разность осадок плиты", u"", 1, TSource::ElementField, ResultKind::SpGrad, RuleF},
};

// Like TTypeRow but without a source, because every pile type reads the iteration store's pile
// field of Kind.
struct TPileRow
{
    const char16_t* Title;
    const char16_t* Unit;
    double Scale;
    int32_t Kind;
    TRule Rule;
};

const TPileRow PileRows[ResPileFieldDataTypeCount] = {
    {u"", u"", 1, 0, nullptr},
    {u"Жёсткость свай", u"кН/мм", 1e-6, PileResultKind::Stiffness, RuleG},
    {u"Осадка свай", u"см", Centi, PileResultKind::Settlement, RuleA},
    {u"Усилия в сваях", u"кН", Kilo, PileResultKind::Force, RuleB},
};

// The enum's value is used directly as the row index, so each table must keep its enum's order.
const TTypeRow& RowOf(TResFieldDataType type) { return PlateRows[static_cast<size_t>(type)]; }
const TPileRow& RowOf(TResPileFieldDataType type) { return PileRows[static_cast<size_t>(type)]; }

// A null rule gives an empty TDigitCountFunc instead of one wrapping a null pointer.
TDigitCountFunc FuncOf(TRule rule) { return rule ? TDigitCountFunc(rule) : TDigitCountFunc(); }

// ---------------------------------------------------------------- project access

TRef<ISettingsFields> FieldsOf(ITaluvoProject* project)
{
    TRef<ISettings> settings = project ? project->GetSettings() : nullptr;
    return settings ? settings->GetFields() : nullptr;
}

TRef<IResultsIterations> IterationsOf(IResults* results)
{
    TRef<IResultsInfo> info = results ? results->GetInfo() : nullptr;
    return info ? info->GetIterations() : nullptr;
}

// The debug settings' current iteration picks which stored iteration the fields show. Unlike
// FieldsOf, this does not check project or settings for null.
int32_t ShownIteration(ITaluvoProject* project) { return project->GetSettings()->GetDebug()->GetCurrIterIndex(); }

// Entry index of the project's per-field settings, the list grown to hold it.
TRef<IOneField2DSettings> OneFieldSettings(ITaluvoProject* project, int32_t entry, TRule rule)
{
    TRef<ISettingsFields> fields = FieldsOf(project);
    if (!fields)
        return nullptr;
    // The list grows when it is too short, so the first request for a pile entry on a fresh
    // project also creates the entries before it. The rule, when given, is set again on each call,
    // together with a null parameter.
    if (fields->GetOneFieldSettingsCount() < entry + 1)
        fields->SetOneFieldSettingsCount(entry + 1);
    TRef<IOneField2DSettings> settings = fields->GetOneFieldSettings(entry);
    if (settings && rule) {
        settings->SetDigitCountFunc(FuncOf(rule));
        settings->SetDigitCountParam(nullptr);
    }
    return settings;
}

// Copies the project's shared field colouring onto a manager's settings; when the project has
// none, the target keeps what it had.
void AssignProjectColouring(ITaluvoProject* project, IField2DSettings* target)
{
    TRef<ISettingsFields> fields = FieldsOf(project);
    TRef<IField2DSettings> source = fields ? fields->GetField2DSettings() : nullptr;
    if (source)
        target->Assign(source.get());
}

// Triangles of every area in area order, three corners each.
struct TTriangleSoup
{
    // Each element adds three points and three values in step. Count is in triangles, and the Data
    // getters return null when empty, so an empty soup reaches AddSourceData as (null, null, 0).
    std::vector<TLPoint> Points;
    std::vector<double> Values;

    int32_t Count() const { return static_cast<int32_t>(Points.size() / 3); }
    const TLPoint* PointData() const { return Points.empty() ? nullptr : Points.data(); }
    const double* ValueData() const { return Values.empty() ? nullptr : Values.data(); }
};

// Calls valueOf(areaIndex, area, nodeIndex) at each corner of every element.
template <class TValueOf> void CollectCorners(IResults* results, TTriangleSoup& soup, TValueOf valueOf)
{
    for (int32_t a = 0; a < results->GetAreaCount(); ++a) {
        TRef<IResultsArea> area = results->GetArea(a);
        TRef<IResultsMesh> mesh = area ? area->GetMesh() : nullptr;
        // An area without a mesh, or one its value source declines in BeginArea, adds nothing.
        // Corners are not shared, so a node used by six triangles is valued six times.
        if (!mesh || !valueOf.BeginArea(a, area.get()))
            continue;
        const int32_t count = mesh->GetElementCount();
        soup.Points.reserve(soup.Points.size() + 3 * static_cast<size_t>(count));
        soup.Values.reserve(soup.Values.size() + 3 * static_cast<size_t>(count));
        for (int32_t e = 0; e < count; ++e) {
            int32_t nodes[3];
            mesh->GetElement(e, nodes[0], nodes[1], nodes[2]);
            for (int32_t node : nodes) {
                soup.Points.push_back(mesh->GetNode(node));
                // The node index is the mesh's own; it is passed with the area index so that the
                // value source can look the value up.
                soup.Values.push_back(valueOf(a, node));
            }
        }
    }
}

// The level-Z value of each corner: one stress-calculator call per corner.
struct TLevelZValues
{
    IStressCalculator* Calculator;
    int32_t Quantity;
    double Z;

    bool BeginArea(int32_t, IResultsArea*) { return true; }
    double operator()(int32_t area, int32_t node) const
    {
        // Any Quantity other than 0 or 1 reads the effective modulus.
        switch (Quantity) {
        case 0:
            return Calculator->GetSigZ(area, node, Z);
        case 1:
            return Calculator->GetDefMod0(area, node, Z);
        default:
            return Calculator->GetDefModEff(area, node, Z);
        }
    }
};

// The compressible depth of each corner's soil node. A node that is not a
// layer-wise summation node (a pile node) has none: NaN, so the field kernel
// drops its triangles.
struct THcValues
{
    // Set by BeginArea for the area being walked, and read by operator() until the next area
    // begins.
    TRef<IResultsSoilNodeList> SoilNodes;

    bool BeginArea(int32_t, IResultsArea* area)
    {
        SoilNodes = area->GetSoilNodes();
        // An area without soil nodes is skipped whole, so its triangles are absent rather than
        // carrying NaN.
        return SoilNodes && SoilNodes->GetCount() > 0;
    }
    double operator()(int32_t, int32_t node) const
    {
        TRef<ILayerwiseSummationNode> summation;
        // The mesh node index is used as the soil node index, and one outside the list gives NaN.
        if (node < 0 || node >= SoilNodes->GetCount() ||
            !Supports<ILayerwiseSummationNode>(SoilNodes->GetItem(node), summation))
            return NaN;
        TRef<IHcData> hc = summation->GetHcData();
        return hc ? hc->GetHc() : NaN;
    }
};

// Releases the painter of a drawing step on every way out of it.
class TCurrentGraphScope
{
public:
    // Puts the painter in the scene's slot for the scope and nulls the slot on exit, exceptions
    // included. A nested scope therefore also nulls the slot for the outer one when it ends.
    TCurrentGraphScope(TRef<ITaluvoPainter>& slot, TRef<ITaluvoPainter> painter) : FSlot(slot)
    {
        FSlot = std::move(painter);
    }
    ~TCurrentGraphScope() { FSlot = nullptr; }
    TCurrentGraphScope(const TCurrentGraphScope&) = delete;
    TCurrentGraphScope& operator=(const TCurrentGraphScope&) = delete;

private:
    TRef<ITaluvoPainter>& FSlot;
};

// A field's legend as the painter takes it.
struct TLegend
{
    // True only for a valid colour range list. A legend without a table still counts as present
    // but adds neither a table nor a line in DrawLegends.
    bool HasTable = false;
    std::vector<uint32_t> Colors;
    std::vector<double> Values;
    QString Unit;
    QString Line;
    TRef<IOneField2DSettings> Settings;
};

// False when the field gives no legend (no settings or no coloured output).
template <class TOutput>
bool CollectLegend(TRef<IOneField2DSettings> settings, const TRef<TOutput>& output,
                   const TRef<IField2DColorRangeList>& ranges, TLegend& legend)
{
    if (!settings || !output)
        return false;
    legend.Settings = std::move(settings);
    legend.HasTable = ranges && ranges->IsValid();
    if (legend.HasTable) {
        // Adjacent ranges share a boundary, so the values take the first range's lower bound and
        // then each range's upper bound: n colours and n + 1 values. For example, ranges 0–10 and
        // 10–20 give values 0, 10, 20.
        for (int32_t i = 0; i < ranges->GetCount(); ++i) {
            TRef<IField2DColorRange> range = ranges->GetItem(i);
            legend.Colors.push_back(range->GetColor());
            if (i == 0)
                legend.Values.push_back(range->GetValue1());
            legend.Values.push_back(range->GetValue2());
        }
    }
    legend.Unit = output->GetMeasureUnit();
    // For example, a title and the unit кПа give "title, кПа", while an empty unit gives the title
    // alone.
    legend.Line = legend.Unit.isEmpty() ? output->GetTitle() : output->GetTitle() + QStringLiteral(", ") + legend.Unit;
    return true;
}

// Passes pointers into the legend's colours and values; in DrawLegends both legends live until
// DrawColorTables returns.
TColorTableRec TableOf(const TLegend& legend, const QString& title1)
{
    TColorTableRec rec;
    InitColorTableRec(rec, title1, legend.Unit, legend.Settings->GetDigitCountFunc(),
                      legend.Settings->GetDigitCountParam(), legend.Settings->GetAddDigitCount(), legend.Colors.data(),
                      legend.Values.data(), static_cast<int32_t>(legend.Values.size()));
    return rec;
}

} // namespace

// Give a type's digit rule as a TDigitCountFunc, which is empty for types without a rule.
TDigitCountFunc ResFieldDigitCountFunc(TResFieldDataType type) { return FuncOf(RowOf(type).Rule); }
TDigitCountFunc ResPileFieldDigitCountFunc(TResPileFieldDataType type) { return FuncOf(RowOf(type).Rule); }

// ---------------------------------------------------------------- TResFieldSceneSettings

TResFieldSceneSettings::TResFieldSceneSettings(TProjectContainer* projectContainer)
    : FField2DDataManager(MakeCounted<TField2DDataManager>()), FProjectContainer(projectContainer)
{
}

// Forgets every cached index along with the manager's data, so the next selection of any type
// builds it afresh.
void TResFieldSceneSettings::Clear()
{
    FFldDataSetsIndexes.Clear();
    FField2DDataManager->ClearSourceData();
}

// The current type is found by mapping the manager's current index back through the cache.
TResFieldDataType TResFieldSceneSettings::GetResFieldDataType() const
{
    return FFldDataSetsIndexes.TypeOf(FField2DDataManager->GetCurrIndex());
}

// A type's data set is built only when its cached index is -1. A build that returns -1 is
// therefore retried on the next selection, and the manager's current index is set to -1 in the
// meantime.
void TResFieldSceneSettings::SetResFieldDataType(TResFieldDataType value)
{
    if (FFldDataSetsIndexes.Get(value) == -1)
        FFldDataSetsIndexes.Set(value, Build(value));
    FField2DDataManager->SetCurrIndex(FFldDataSetsIndexes.Get(value));
}

// A plate type uses the settings entry equal to its own enum value.
TRef<IOneField2DSettings> TResFieldSceneSettings::GetFieldSettings(TResFieldDataType index)
{
    ITaluvoProject* project = FProjectContainer ? FProjectContainer->Project().get() : nullptr;
    return OneFieldSettings(project, static_cast<int32_t>(index), RowOf(index).Rule);
}

TRef<IOneField2DSettings> TResFieldSceneSettings::GetCurrFieldSettings()
{
    const TResFieldDataType type = GetResFieldDataType();
    return type == TResFieldDataType::fdtUnknown ? nullptr : GetFieldSettings(type);
}

TRef<IField2DDataSummary> TResFieldSceneSettings::GetCurrDataSummary()
{
    return FField2DDataManager->GetCurrDataSummary();
}

// Copies the project colouring and then applies the calculation type override, if one is set, so
// that the override survives each copy.
void TResFieldSceneSettings::AssignColouring()
{
    AssignProjectColouring(FProjectContainer ? FProjectContainer->Project().get() : nullptr,
                           FField2DDataManager->GetSettings().get());
    if (FCalculationTypeOverride)
        FField2DDataManager->GetSettings()->SetCalculationType(*FCalculationTypeOverride);
}

// Returns the manager's index of the new data set, or -1 when there is no project, the type is
// unknown or its row has source None. Colouring is assigned before any data is added.
int32_t TResFieldSceneSettings::Build(TResFieldDataType type)
{
    if (!FProjectContainer || !FProjectContainer->Project() || type == TResFieldDataType::fdtUnknown)
        return -1;
    AssignColouring();
    switch (RowOf(type).Source) {
    case TSource::NodeField:
    case TSource::ElementField:
        return BuildIterationField(type);
    case TSource::LevelZ:
        return BuildLevelZField(type);
    case TSource::Hc:
        return BuildHcField();
    case TSource::None:
        break;
    }
    return -1;
}

// Reads the shown iteration's node field or element field of the row's kind; element fields also
// take the project's flat-fields flag. When the store lacks the field, an empty set is added, so
// the type still gets an index with its title and unit.
int32_t TResFieldSceneSettings::BuildIterationField(TResFieldDataType type)
{
    ITaluvoProject* project = FProjectContainer->Project().get();
    const TTypeRow& row = RowOf(type);
    TRef<IResults> results = project->GetResults();
    TRef<IResultsIterations> iterations = IterationsOf(results.get());
    const TLPoint* points = nullptr;
    const double* values = nullptr;
    int32_t count = 0;
    bool found = false;
    if (iterations && row.Source == TSource::NodeField)
        found = iterations->GetNodeField(ShownIteration(project), row.Kind, points, values, count);
    else if (iterations)
        found = iterations->GetElementField(ShownIteration(project), row.Kind, FieldsOf(project)->GetIsFlatFields(),
                                            points, values, count);
    if (!found)
        return AddEmpty(type);
    return FField2DDataManager->AddSourceData(QString::fromUtf16(row.Title), QString::fromUtf16(row.Unit), row.Scale,
                                              GetFieldSettings(type), points, values, count);
}

// Samples the stress calculator at every mesh corner at the viewing level Z. Without valid results
// or a calculator it returns -1, whereas the iteration path adds an empty set. Z is fixed into the
// set and its title, and since the index stays cached, a new viewing level appears only after
// Clear.
int32_t TResFieldSceneSettings::BuildLevelZField(TResFieldDataType type)
{
    ITaluvoProject* project = FProjectContainer->Project().get();
    TRef<IResults> results = project->GetResults();
    if (!results || !results->IsValid())
        return -1;
    TRef<IModelTools> tools = project->GetModelTools();
    TRef<IStressCalculator> calculator = tools ? tools->GetStressCalculator() : nullptr;
    if (!calculator)
        return -1;
    const TTypeRow& row = RowOf(type);
    const double z = FieldsOf(project)->GetViewZ();
    TTriangleSoup soup;
    CollectCorners(results.get(), soup, TLevelZValues{calculator.get(), row.Kind, z});
    // The program's number format, never the machine's: a report thread
    // writes the same title.
    const QString title = Format(QStringView(row.Title), {z});
    return FField2DDataManager->AddSourceData(title, QString::fromUtf16(row.Unit), row.Scale, GetFieldSettings(type),
                                              soup.PointData(), soup.ValueData(), soup.Count());
}

// When both the jet and pile calculation methods are rigid standing, an empty set is added.
// Otherwise each corner takes its soil node's compressible depth, and areas without soil nodes are
// left out.
int32_t TResFieldSceneSettings::BuildHcField()
{
    ITaluvoProject* project = FProjectContainer->Project().get();
    TRef<ISettingsModel> methods = project->GetSettings()->GetModel();
    if (methods->GetJetCalcMethod() == TJetCalcMethod::jcmRigidStanding &&
        methods->GetPileCalcMethod() == TPileCalcMethod::pcmRigidStanding)
        return AddEmpty(TResFieldDataType::fdtHc);
    TTriangleSoup soup;
    if (TRef<IResults> results = project->GetResults())
        CollectCorners(results.get(), soup, THcValues{});
    const TTypeRow& row = RowOf(TResFieldDataType::fdtHc);
    return FField2DDataManager->AddSourceData(QString::fromUtf16(row.Title), QString::fromUtf16(row.Unit), row.Scale,
                                              GetFieldSettings(TResFieldDataType::fdtHc), soup.PointData(),
                                              soup.ValueData(), soup.Count());
}

// Adds a titled set without points, which gives the type an index whose field draws nothing.
int32_t TResFieldSceneSettings::AddEmpty(TResFieldDataType type)
{
    const TTypeRow& row = RowOf(type);
    return FField2DDataManager->AddSourceData(QString::fromUtf16(row.Title), QString::fromUtf16(row.Unit), row.Scale,
                                              GetFieldSettings(type), nullptr, nullptr, 0);
}

// ---------------------------------------------------------------- TResPileFieldSceneSettings

TResPileFieldSceneSettings::TResPileFieldSceneSettings(TProjectContainer* projectContainer)
    : FField2DDataManager(MakeCounted<TPileField2DDataManager>()), FProjectContainer(projectContainer)
{
}

// Drops the cached pile indices and the pile manager's data, as the plate settings' Clear does.
void TResPileFieldSceneSettings::Clear()
{
    FFldDataSetsIndexes.Clear();
    FField2DDataManager->ClearSourceData();
}

TResPileFieldDataType TResPileFieldSceneSettings::GetResFieldDataType() const
{
    return FFldDataSetsIndexes.TypeOf(FField2DDataManager->GetCurrIndex());
}

void TResPileFieldSceneSettings::SetResFieldDataType(TResPileFieldDataType value)
{
    if (FFldDataSetsIndexes.Get(value) == -1)
        FFldDataSetsIndexes.Set(value, Build(value));
    FField2DDataManager->SetCurrIndex(FFldDataSetsIndexes.Get(value));
}

TRef<IOneField2DSettings> TResPileFieldSceneSettings::GetFieldSettings(TResPileFieldDataType index)
{
    ITaluvoProject* project = FProjectContainer ? FProjectContainer->Project().get() : nullptr;
    // Pile types sit after the plate entries: type t uses entry PileSettingsOffset + t, so type 1
    // takes the entry just after the last plate entry.
    return OneFieldSettings(project, PileSettingsOffset + static_cast<int32_t>(index), RowOf(index).Rule);
}

TRef<IOneField2DSettings> TResPileFieldSceneSettings::GetCurrFieldSettings()
{
    const TResPileFieldDataType type = GetResFieldDataType();
    return type == TResPileFieldDataType::rpfdtUnknown ? nullptr : GetFieldSettings(type);
}

TRef<IField2DDataSummary> TResPileFieldSceneSettings::GetCurrDataSummary()
{
    return FField2DDataManager->GetCurrDataSummary();
}

// Unlike the plate settings, no calculation type override is applied here.
void TResPileFieldSceneSettings::AssignColouring()
{
    AssignProjectColouring(FProjectContainer ? FProjectContainer->Project().get() : nullptr,
                           FField2DDataManager->GetSettings().get());
}

// Reads the shown iteration's pile field. When the field is missing, the pointers and count are
// reset so that nothing the call wrote is passed on, and an empty set is still added.
int32_t TResPileFieldSceneSettings::Build(TResPileFieldDataType type)
{
    if (!FProjectContainer || !FProjectContainer->Project() || type == TResPileFieldDataType::rpfdtUnknown)
        return -1;
    AssignColouring();
    ITaluvoProject* project = FProjectContainer->Project().get();
    const TPileRow& row = RowOf(type);
    TRef<IResults> results = project->GetResults();
    TRef<IResultsIterations> iterations = IterationsOf(results.get());
    const TLPoint* points = nullptr;
    const double *diameters = nullptr, *quadSides = nullptr, *values = nullptr;
    int32_t count = 0;
    const bool found = iterations && iterations->GetPileField(ShownIteration(project), row.Kind, points, diameters,
                                                              quadSides, values, count);
    if (!found) {
        points = nullptr;
        diameters = quadSides = values = nullptr;
        count = 0;
    }
    return FField2DDataManager->AddSourceData(QString::fromUtf16(row.Title), QString::fromUtf16(row.Unit), row.Scale,
                                              GetFieldSettings(type), points, diameters, quadSides, values, count);
}

// ---------------------------------------------------------------- TResFieldScene

TResFieldScene::TResFieldScene(TResFieldSceneSettings* resFieldSceneSettings,
                               TResPileFieldSceneSettings* resPileFieldSceneSettings)
    : FResFieldSceneSettings(resFieldSceneSettings), FResPileFieldSceneSettings(resPileFieldSceneSettings)
{
}

// The project is taken from the plate settings' container, for the pile drawing as well.
ITaluvoProject* TResFieldScene::Project() const
{
    TProjectContainer* container = FResFieldSceneSettings->ProjectContainer();
    return container ? container->Project().get() : nullptr;
}

// Returns null when the graph does not offer ITaluvoPainter.
TRef<ITaluvoPainter> TResFieldScene::ModelPainter() const
{
    TRef<ITaluvoPainter> painter;
    Supports<ITaluvoPainter>(Graph(), painter);
    return painter;
}

bool TResFieldScene::IsMeshShown() const
{
    ITaluvoProject* project = Project();
    return project && project->GetSettings()->GetMesh()->GetIsVisible();
}

// Runs on every layer pass. When the mesh is visible, it draws the mesh and debug geometry; it
// then copies the colouring for each field with a selected type. The 2D fields pass draws the
// fields, and the legends pass draws the legends.
void TResFieldScene::PaintSelf(TSceneLayerType layer)
{
    if (!Graph() || !GetActive() || !Supports<ITaluvoPainter>(Graph()))
        return;
    if (IsMeshShown()) {
        DrawMesh();
        DrawDebugGeometry();
    }
    const bool plateOn =
        FResFieldSceneSettings && FResFieldSceneSettings->GetResFieldDataType() != TResFieldDataType::fdtUnknown;
    const bool pileOn = FResPileFieldSceneSettings &&
                        FResPileFieldSceneSettings->GetResFieldDataType() != TResPileFieldDataType::rpfdtUnknown;
    if (plateOn)
        FResFieldSceneSettings->AssignColouring();
    if (pileOn)
        FResPileFieldSceneSettings->AssignColouring();
    if (layer == TSceneLayerType::slt2DFields) {
        if (plateOn)
            DrawField();
        if (pileOn)
            DrawPileField();
    } else if (layer == TSceneLayerType::sltLegends) {
        DrawLegends(plateOn, pileOn);
    }
}

void TResFieldScene::DrawField()
{
    TCurrentGraphScope scope(FCurrentGraph, ModelPainter());
    TField2DDataManager* manager = FResFieldSceneSettings->Field2DDataManager();
    if (TRef<IField2DColorData> output = manager->GetCurrOutputData()) {
        // Lines are drawn only when the output has any.
        FCurrentGraph->DrawTriangles(output->GetPointArray(), output->GetColorArray(), output->GetTriangleCount());
        if (output->GetLineCount() > 0)
            FCurrentGraph->DrawLines(output->GetLinePointArray(), output->GetLineColorArray(), output->GetLineCount());
    }
    // DrawMesh opens its own scope and nulls FCurrentGraph when it returns, so it has to stay the
    // last use of the painter here.
    if (manager->GetSettings()->GetCalculationType() != TF2DCalculationType::f2dctIsolines)
        DrawMesh();
}

void TResFieldScene::DrawPileField()
{
    TCurrentGraphScope scope(FCurrentGraph, ModelPainter());
    TRef<IPileField2DColorData> output = FResPileFieldSceneSettings->Field2DDataManager()->GetCurrOutputData();
    if (!output)
        return;
    ITaluvoProject* project = Project();
    // Pile numbers are drawn only when the project's debug settings ask for them.
    const bool showNumbers = project && project->GetSettings()->GetDebug()->GetIsShowPileNums();
    FCurrentGraph->DrawPileField2D(output->GetPointArray(), output->GetDiameterArray(), output->GetQuadSideArray(),
                                   output->GetColorArray(), output->GetPileCount(), showNumbers);
}

// Collects the plate and pile legends, then draws tables and lines for those with a colour table,
// plate first. The painter is taken only once some legend is present. A present legend without a
// table still leads to the draw calls, with empty arrays.
void TResFieldScene::DrawLegends(bool plateOn, bool pileOn)
{
    if (!plateOn && !pileOn)
        return;
    TLegend plate, pile;
    bool platePresent = false, pilePresent = false;
    if (plateOn) {
        TField2DDataManager* manager = FResFieldSceneSettings->Field2DDataManager();
        platePresent = CollectLegend(FResFieldSceneSettings->GetCurrFieldSettings(), manager->GetCurrOutputData(),
                                     manager->GetCurrColorRangeList(), plate);
    }
    if (pileOn) {
        TPileField2DDataManager* manager = FResPileFieldSceneSettings->Field2DDataManager();
        pilePresent = CollectLegend(FResPileFieldSceneSettings->GetCurrFieldSettings(), manager->GetCurrOutputData(),
                                    manager->GetCurrColorRangeList(), pile);
    }
    if (!platePresent && !pilePresent)
        return;
    TCurrentGraphScope scope(FCurrentGraph, ModelPainter());
    std::vector<TColorTableRec> tables;
    std::vector<QString> lines;
    if (platePresent && plate.HasTable) {
        tables.push_back(TableOf(plate, QStringLiteral("Плиты")));
        lines.push_back(plate.Line);
    }
    if (pilePresent && pile.HasTable) {
        tables.push_back(TableOf(pile, QStringLiteral("Сваи")));
        lines.push_back(pile.Line);
    }
    FCurrentGraph->DrawColorTables(tables.data(), static_cast<int32_t>(tables.size()));
    FCurrentGraph->DrawLegendLines(lines.data(), static_cast<int32_t>(lines.size()));
}

// Outlines every element of every area; nothing is drawn without valid results.
void TResFieldScene::DrawMesh()
{
    TCurrentGraphScope scope(FCurrentGraph, ModelPainter());
    ITaluvoProject* project = Project();
    TRef<IResults> results = project ? project->GetResults() : nullptr;
    if (!results || !results->IsValid())
        return;
    for (int32_t a = 0; a < results->GetAreaCount(); ++a) {
        TRef<IResultsMesh> mesh = results->GetArea(a)->GetMesh();
        for (int32_t e = 0; mesh && e < mesh->GetElementCount(); ++e) {
            int32_t n1, n2, n3;
            mesh->GetElement(e, n1, n2, n3);
            const TLPoint p1 = mesh->GetNode(n1), p2 = mesh->GetNode(n2), p3 = mesh->GetNode(n3);
            FCurrentGraph->DrawFieldMeshTriangle(p1.X, p1.Y, p2.X, p2.Y, p3.X, p3.Y);
        }
    }
}

// For the debug settings' current area, outlines every geometry polygon, then marks the current
// polygon and the current element's triangle. An index out of range skips only its own part.
void TResFieldScene::DrawDebugGeometry()
{
    TCurrentGraphScope scope(FCurrentGraph, ModelPainter());
    ITaluvoProject* project = Project();
    TRef<IResults> results = project ? project->GetResults() : nullptr;
    if (!results || !results->IsValid())
        return;
    TRef<ISettingsDebug> debug = project->GetSettings()->GetDebug();
    const int32_t areaIndex = debug->GetCurrAreaIndex();
    if (areaIndex < 0 || areaIndex >= results->GetAreaCount())
        return;
    TRef<IResultsArea> area = results->GetArea(areaIndex);
    TRef<IResultsGeometry> geometry = area->GetGeometry();
    const int32_t polygonCount = geometry ? geometry->GetPolygonCount() : 0;
    for (int32_t i = 0; i < polygonCount; ++i)
        FCurrentGraph->DrawDebugContour(geometry->GetPolygon(i)->GetPoints().get());
    const int32_t polygonIndex = debug->GetCurrPlgnIndex();
    if (polygonIndex >= 0 && polygonIndex < polygonCount)
        FCurrentGraph->DrawDebugMarkedContour(geometry->GetPolygon(polygonIndex)->GetPoints().get());
    TRef<IResultsMesh> mesh = area->GetMesh();
    const int32_t elementIndex = debug->GetCurrElemIndex();
    if (mesh && elementIndex >= 0 && elementIndex < mesh->GetElementCount()) {
        int32_t n1, n2, n3;
        mesh->GetElement(elementIndex, n1, n2, n3);
        const TLPoint p1 = mesh->GetNode(n1), p2 = mesh->GetNode(n2), p3 = mesh->GetNode(n3);
        FCurrentGraph->DrawDebugMarkedTriangle(p1.X, p1.Y, p2.X, p2.Y, p3.X, p3.Y);
    }
}
