/*
 * Implements the geology objects: the borehole mouth with its level, soils that recompute their
 * derived phase values, soil and water layers that turn stored depths into levels, and the
 * borehole and geology containers. Layers get their mouth level and the layers above them only
 * through their parent list, queried as ILayerColumn, so a level read outside a list comes out as
 * NaN. Composite objects build their parts without a notifier, set each part's parent to
 * themselves and only then take the notifier, handing it down to their parts, so construction
 * reports no changes.
 */
#include "Family/TaluvoCore/Unit_Geology.h"

#include "Family/TaluvoCore/Unit_CoreFieldBases.h"

#include <cmath>
#include <limits>

namespace {

// Marks a value as unset: soil numbers start as it, and levels without a mouth or a list come out
// as it.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// True only when no value is NaN; an empty list counts as all set.
bool AllSet(std::initializer_list<double> values)
{
    for (double v : values)
        if (std::isnan(v))
            return false;
    return true;
}

// Runs a change of several steps as one bracket of the notifier.
template <class Body> void AsOneChange(const TRef<INotifier>& notifier, Body&& body)
{
    // Opens one update bracket around the body; TryFinally runs EndUpdate after the body, so the
    // bracket is closed and its changes are reported together.
    NotifiableDetail::BeginUpdate(notifier);
    NotifiableDetail::TryFinally(body, [&] { NotifiableDetail::EndUpdate(notifier); });
}

} // namespace

// ---------------------------------------------------------------- mouth

TKVPoint3d::TKVPoint3d(TRef<INotifier> notifier, double x, double y, double z)
    : TKVPoint(std::move(notifier), x, y), FZ(z)
{
}

// Answers only the level's field ID; for any other ID it returns false and leaves value untouched.
bool TKVPoint3d::ReadField(int32_t fieldID, TFieldValue& value)
{
    if (fieldID != FieldIDs::PointZ)
        return false;
    value = FZ;
    return true;
}

// Refuses other IDs and any value that is not a double, returning false; an accepted value goes
// through SetZ, so it takes the same path as a direct set.
bool TKVPoint3d::WriteField(int32_t fieldID, const TFieldValue& value)
{
    if (fieldID != FieldIDs::PointZ || !std::holds_alternative<double>(value))
        return false;
    SetZ(std::get<double>(value));
    return true;
}

// ---------------------------------------------------------------- soils

TShading::TShading(TRef<INotifier> notifier) : TCoreObject(std::move(notifier), CoreFieldBase::Shading, {int32_t{1}}) {}

// The default list has one entry per field of the enum, in its order: an empty IGE text and eleven
// NaN, so every number starts unset. The shading shares the soil's notifier.
TSoil::TSoil(TRef<INotifier> notifier, TRef<ISettingsSoil> settings)
    : TCoreObject(notifier, CoreFieldBase::Soil, {QString(), NaN, NaN, NaN, NaN, NaN, NaN, NaN, NaN, NaN, NaN, NaN}),
      FSettings(std::move(settings)), FShading(MakeCounted<TShading>(notifier))
{
}

// Passes the notifier on to the shading as well, so its changes go to the same notifier as the
// soil's.
void TSoil::SetNotifier(TRef<INotifier> value)
{
    TCoreObject::SetNotifier(value);
    FShading->SetNotifier(value);
}

// Density is not stored: it is the unit weight over G, e.g. a unit weight of 18000 gives 18000 /
// 9.81 = 1834.9.
double TSoil::GetRho() { return GetGamma() / G; }

// Writes Gamma, so setting the density also recomputes porosity, Sr and, under auto saturation,
// GammaSat.
void TSoil::SetRho(double value) { SetGamma(value * G); }

double TSoil::GetRhoSat() { return GetGammaSat() / G; }

// Writes GammaSat, which is not one of the inputs and so starts no recomputation.
void TSoil::SetRhoSat(double value) { SetGammaSat(value * G); }

// A soil without settings counts as auto saturation, so its saturated weight follows the inputs.
bool TSoil::IsAutoSaturation() const { return !FSettings || FSettings->GetWeightSatType() == TWeightSatType::wstAuto; }

// The phase relations: dry weight gamma_d = gamma / (1 + w), grain weight
// gamma_s = gamma_d (1 + e), n = e / (1 + e), Sr = w gamma_s / (e gamma_w),
// gamma_sat = gamma_d + n gamma_w.
void TSoil::AfterFieldChange(size_t index)
{
    // Only the three inputs start a recomputation; the fields written below are other indexes, so
    // if their Set leads back here it stops at this check.
    if (index != Gamma && index != VoidRatio && index != W)
        return;
    const double e = GetVoidRatio();
    const double w = GetW();
    const double gamma = GetGamma();
    // Porosity needs only e; e > -1 keeps 1 + e positive. Example: e = 0.6 gives 0.6 / 1.6 =
    // 0.375.
    if (AllSet({e}) && e > -1)
        Set(Porosity, e / (1 + e));
    // The rest needs all three inputs, e > 0 because Sr divides by e and w > -1 because gamma_d
    // divides by 1 + w; when an input is NaN or out of range, Sr and GammaSat keep what they held.
    if (!AllSet({e, w, gamma}) || e <= 0 || w <= -1)
        return;
    const double gammaD = gamma / (1 + w);
    // Example: gamma 19000, w 0.2, e 0.6 give gamma_d 15833.3, Sr = 0.2 * 15833.3 * 1.6 / (0.6 *
    // 9810) = 0.861 and, under auto, GammaSat = 15833.3 + 0.375 * 9810 = 19512.1.
    Set(Sr, w * gammaD * (1 + e) / (e * GammaW));
    if (IsAutoSaturation())
        Set(GammaSat, gammaD + e / (1 + e) * GammaW);
}

TProjectSoilList::TProjectSoilList(TRef<INotifier> notifier, TRef<ISettingsSoil> settings)
    : Base(std::move(notifier)), FSettings(std::move(settings))
{
}

// Makes a soil that is in no list yet, with the list's notifier and settings; AddSoil below also
// appends it.
TRef<ISoil> TProjectSoilList::CreateSoil() { return MakeCounted<TSoil>(FNotifier, FSettings); }

TRef<ISoil> TProjectSoilList::AddSoil()
{
    TRef<ISoil> soil = CreateSoil();
    Add(soil);
    return soil;
}

// ---------------------------------------------------------------- soil layers

TSoilLayer::TSoilLayer(TRef<INotifier> notifier, TRef<ISoil> soil, double thickness)
    : TCoreObject(std::move(notifier), CoreFieldBase::SoilLayer,
                  {TRef<IInterface>(QueryRef<IInterface>(soil)), thickness})
{
}

// The soil is stored as an IInterface reference and queried back, so the result is null when the
// field holds nothing or an object that is not a soil.
TRef<ISoil> TSoilLayer::GetSoil() { return QueryRef<ISoil>(GetObject(Soil)); }

void TSoilLayer::SetSoil(TRef<ISoil> value) { Set(Soil, QueryRef<IInterface>(value)); }

// Null when the layer's parent is not an ILayerColumn, as for a layer in no list.
TRef<ILayerColumn> TSoilLayer::Column() { return QueryRef<ILayerColumn>(GetParent()); }

// The relative level is the depth of the layer's bottom, its top plus its thickness: with layers
// of 2 and 3 the second gives 2 + 3 = 5. NaN when the layer is in no list.
double TSoilLayer::GetZRel()
{
    TRef<ILayerColumn> column = Column();
    return column ? column->GetLayerTop(SelfIntf()) + GetThickness() : NaN;
}

// The layers below keep their thickness.
void TSoilLayer::SetZRel(double value)
{
    // Only the thickness changes: with the top at 2, setting 6 stores a thickness of 4. Without a
    // list nothing is written.
    if (TRef<ILayerColumn> column = Column())
        SetThickness(value - column->GetLayerTop(SelfIntf()));
}

// Example: mouth 150 and a bottom at depth 5 give 145.
double TSoilLayer::GetZAbs()
{
    TRef<ILayerColumn> column = Column();
    return column ? column->GetMouthZ() - GetZRel() : NaN;
}

void TSoilLayer::SetZAbs(double value)
{
    // Turns the level into a depth under the mouth: mouth 150 and level 144 give a bottom at 6, so
    // the thickness becomes 6 minus the top.
    if (TRef<ILayerColumn> column = Column())
        SetZRel(column->GetMouthZ() - value);
}

TSoilLayerList::TSoilLayerList(TRef<INotifier> notifier, TRef<IKVPoint3d> mouth)
    : Base(std::move(notifier)), FMouth(std::move(mouth))
{
}

TRef<ISoilLayer> TSoilLayerList::AddLayer(TRef<ISoil> soil, double thickness)
{
    // The layer takes the list's notifier.
    TRef<ISoilLayer> layer = MakeCounted<TSoilLayer>(FNotifier, std::move(soil), thickness);
    Add(layer);
    return layer;
}

TRef<ISoilLayer> TSoilLayerList::CreateLayer() { return MakeCounted<TSoilLayer>(FNotifier); }

// Returns the layer whose span holds the depth, a boundary counting to the upper layer. With
// thicknesses 2 and 3: depth 2 gives 0, 2.1 gives 1, 5 gives 1, 5.1 gives -1. The negated test
// sends NaN to -1 as it does negative depths; an empty list gives -1.
int32_t TSoilLayerList::FindLayerIndex(double depth)
{
    if (!(depth >= 0))
        return -1;
    double bottom = 0;
    for (int32_t i = 0; i < GetCount(); ++i) {
        bottom += GetItem(i)->GetThickness();
        if (depth <= bottom)
            return i;
    }
    return -1;
}

double TSoilLayerList::GetMouthZ() { return FMouth ? FMouth->GetZ() : NaN; }

double TSoilLayerList::GetLayerTop(IInterface* layer)
{
    // The caller may pass any interface of the layer, so both sides are reduced to their
    // IInterface identity before they are compared.
    IInterface* identity = QueryRef<IInterface>(layer).get();
    // The top is the sum of the thicknesses above the layer; a layer not in the list gives NaN.
    double top = 0;
    for (int32_t i = 0; i < GetCount(); ++i) {
        TRef<ISoilLayer> item = GetItem(i);
        if (QueryRef<IInterface>(item).get() == identity)
            return top;
        top += item->GetThickness();
    }
    return NaN;
}

// ---------------------------------------------------------------- water layers

TWaterLayer::TWaterLayer(TRef<INotifier> notifier) : TWaterLayer(std::move(notifier), NaN, NaN, NaN) {}

// Only relative levels and the head are stored; absolute levels are worked out from the mouth on
// each read.
TWaterLayer::TWaterLayer(TRef<INotifier> notifier, double groundwaterLevelRel, double aquitardLevelRel, double head)
    : TCoreObject(std::move(notifier), CoreFieldBase::WaterLayer, {groundwaterLevelRel, aquitardLevelRel, head})
{
}

double TWaterLayer::MouthZ()
{
    TRef<ILayerColumn> column = QueryRef<ILayerColumn>(GetParent());
    return column ? column->GetMouthZ() : NaN;
}

// Example: mouth 150 and a relative level of 3 give 147; NaN when the layer is in no list or there
// is no mouth.
double TWaterLayer::GetGroundwaterLevelAbs() { return MouthZ() - GetGroundwaterLevelRel(); }

// With no mouth the relative level is stored as NaN.
void TWaterLayer::SetGroundwaterLevelAbs(double value) { SetGroundwaterLevelRel(MouthZ() - value); }

double TWaterLayer::GetAquitardLevelAbs() { return MouthZ() - GetAquitardLevelRel(); }

void TWaterLayer::SetAquitardLevelAbs(double value) { SetAquitardLevelRel(MouthZ() - value); }

TWaterLayerList::TWaterLayerList(TRef<INotifier> notifier, TRef<IKVPoint3d> mouth)
    : Base(std::move(notifier)), FMouth(std::move(mouth))
{
}

TRef<IWaterLayer> TWaterLayerList::AddNewLayer()
{
    TRef<IWaterLayer> layer = CreateLayer();
    Add(layer);
    return layer;
}

// A relative level, when given, wins; the absolute one is used only when the relative is NaN and
// is turned into a depth under the mouth: mouth 150 and absolute 147 give 3. With no mouth such a
// level is stored as NaN.
TRef<IWaterLayer> TWaterLayerList::AddLayer(double groundwaterLevelRel, double aquitardLevelRel,
                                            double groundwaterLevelAbs, double aquitardLevelAbs, double head)
{
    const double mouthZ = GetMouthZ();
    const double groundwater = std::isnan(groundwaterLevelRel) ? mouthZ - groundwaterLevelAbs : groundwaterLevelRel;
    const double aquitard = std::isnan(aquitardLevelRel) ? mouthZ - aquitardLevelAbs : aquitardLevelRel;
    TRef<IWaterLayer> layer = MakeCounted<TWaterLayer>(FNotifier, groundwater, aquitard, head);
    Add(layer);
    return layer;
}

TRef<IWaterLayer> TWaterLayerList::CreateLayer() { return MakeCounted<TWaterLayer>(FNotifier); }

double TWaterLayerList::GetMouthZ() { return FMouth ? FMouth->GetZ() : NaN; }

// Water layers have no tops; this always gives NaN.
double TWaterLayerList::GetLayerTop(IInterface*) { return NaN; }

// ---------------------------------------------------------------- boreholes

// The parts are wired without a notifier, so building a borehole reports
// nothing; then they take the borehole's notifier.
TBorehole::TBorehole(TRef<INotifier> notifier, double x, double y, double z)
    : TCoreObject(nullptr, CoreFieldBase::Borehole, {}), FPosition(MakeCounted<TKVPoint3d>(nullptr, x, y, z)),
      FSoilLayers(MakeCounted<TSoilLayerList>(nullptr, FPosition)),
      FWaterLayers(MakeCounted<TWaterLayerList>(nullptr, FPosition))
{
    FPosition->SetParent(SelfIntf());
    FSoilLayers->SetParent(SelfIntf());
    FWaterLayers->SetParent(SelfIntf());
    // Inside the constructor this call resolves to TBorehole::SetNotifier, which hands the
    // notifier to the three parts too.
    SetNotifier(std::move(notifier));
}

void TBorehole::SetNotifier(TRef<INotifier> value)
{
    TCoreObject::SetNotifier(value);
    FPosition->SetNotifier(value);
    FSoilLayers->SetNotifier(value);
    FWaterLayers->SetNotifier(value);
}

bool TBorehole::IsContainedIn(double x1, double y1, double x2, double y2, bool isPartially)
{
    // Selection and distance are those of the mouth point, queried as a geometric object.
    return QueryRef<IGeometricObject>(FPosition)->IsContainedIn(x1, y1, x2, y2, isPartially);
}

double TBorehole::DistanceTo(double x, double y) { return QueryRef<IGeometricObject>(FPosition)->DistanceTo(x, y); }

TRef<IBorehole> TBoreholeList::CreateBorehole(double x, double y)
{
    // A new borehole has its mouth at level 0; adding it runs as one change of the notifier.
    TRef<IBorehole> borehole = MakeCounted<TBorehole>(FNotifier, x, y, 0.0);
    AsOneChange(FNotifier, [&] { Add(borehole); });
    return borehole;
}

// Built like a borehole: the two lists start without a notifier, take the geology as parent, then
// receive its notifier through SetNotifier.
TGeology::TGeology(TRef<INotifier> notifier, TRef<ISettingsSoil> settings)
    : TModelObject(nullptr), FSoils(MakeCounted<TProjectSoilList>(nullptr, std::move(settings))),
      FBoreholes(MakeCounted<TBoreholeList>(nullptr))
{
    FSoils->SetParent(SelfIntf());
    FBoreholes->SetParent(SelfIntf());
    SetNotifier(std::move(notifier));
}

void TGeology::SetNotifier(TRef<INotifier> value)
{
    TModelObject::SetNotifier(value);
    FSoils->SetNotifier(value);
    FBoreholes->SetNotifier(value);
}
