/*
 * Turns the project's jet-grouting and pile fields into the calculation scheme, following the
 * method the settings choose for each kind. ReadFieldScheme builds one TFieldReader and passes
 * every jet field, then every pile field, through Read. Read either reinforces the soil columns at
 * nodes inside the field's contour (effective modulus) or turns the field's columns into piles.
 * BuildConditionalFoundations then lowers the nodes that stand on conditional-foundation blocks,
 * and a plate carried by piles alone is checked for enough piles. The reader writes into the
 * shared scheme and message lists, and appends reinforced soils to a copy of the soil model made
 * the first time one is needed; CheckFieldMethods and PilePositions only read the model and
 * settings.
 */
#include "Family/TaluvoCore/Unit_PileScheme.h"

#include "Family/Interfaces/TaluvoCore/Types.h"
#include "Family/TaluvoCore/Unit_CalcScheme.h"
#include "Family/TaluvoCore/Unit_SchemeCheck.h"

#include <cmath>
#include <map>
#include <numbers>

namespace TC = TaluvoCalc;

namespace {

// Marks "no value": in the zones' per-soil modulus tables, in LoadLevel for nodes off any block,
// and as the side of a round pile.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The methods by their ordinal (the same for piles and jets).
constexpr int32_t MethodEffectiveModulus = 0;
constexpr int32_t MethodConditionalFoundation = 1;
// Methods 2 and 3 both make piles that carry the plate, and code tests ">= MethodRigidStanding" to
// catch both, so these ordinals must keep this order.
constexpr int32_t MethodRigidStanding = 2;
constexpr int32_t MethodPile = 3;

// Two decimals for messages, e.g. -3.5 becomes "-3.50".
QString Number(double value) { return QString::number(value, 'f', 2); }

// Copies only X and Y of each point, in list order; the list must not be null.
std::vector<TC::TPoint2> ReadPoints(IKVPointList* points)
{
    std::vector<TC::TPoint2> result;
    for (int32_t i = 0; i < points->GetCount(); ++i)
        result.push_back({points->GetItem(i)->GetX(), points->GetItem(i)->GetY()});
    return result;
}

// Holds the state of one scheme build: the soil-model copy lives across all fields, while the
// reinforced-soil cache and the reported soils are reset per field by Reinforce. Every field must
// go through Read before BuildConditionalFoundations, which works from the collected zones and
// foundation piles.
class TFieldReader
{
public:
    // FProjectSoils is taken before any reinforced soil is appended, so it stays the count of
    // project soils that sizes each zone's per-soil tables.
    TFieldReader(IModel* model, TCalcScheme& scheme, TSchemeMessages& messages)
        : FModel(model), FScheme(scheme), FErrors(messages.Errors), FWarnings(messages.Warnings),
          FProjectSoils(scheme.SoilModel->Soils.size())
    {
    }

    void Read(IJetField* field, int32_t index, bool isJet, int32_t method);
    void BuildConditionalFoundations(bool isSzgammaAtExcavation);

private:
    QString Name(IJetField* field, bool isJet) const
    {
        return (isJet ? QStringLiteral("Поле Jet %1") : QStringLiteral("Поле свай %1")).arg(QuotedCaption(field));
    }
    // zone.Field indexes the jet list or the pile list, depending on IsJet, as it did when Read
    // was called.
    QString Name(const TCalcFieldZone& zone) const
    {
        TRef<IJetFieldList> list = zone.IsJet ? FModel->GetJetFields() : FModel->GetPileFields();
        return Name(list->GetItem(zone.Field).get(), zone.IsJet);
    }
    bool ReadZone(IJetField* field, bool isJet, TCalcFieldZone& zone);
    void ReadPiles(IJetField* field, const TCalcFieldZone& zone, bool isJet, int32_t method);
    void Reinforce(IJetField* field, TCalcFieldZone& zone);
    int32_t ReinforcedSoil(IJetField* field, TCalcFieldZone& zone, int32_t soil);
    int32_t PlateAt(TC::TPoint2 p) const;
    size_t NearestNode(size_t plate, TC::TPoint2 p) const;
    TSoilModel& Soils();

    IModel* FModel;
    TCalcScheme& FScheme;
    QStringList& FErrors;
    QStringList& FWarnings;
    size_t FProjectSoils;
    std::shared_ptr<TSoilModel> FSoils;     // the scheme's copy, once a field reinforces a soil
    std::map<int32_t, int32_t> FReinforced; // the current field's: project soil -> reinforced soil
    std::map<int32_t, bool> FReportedSoils; // the current field's soils without an effective modulus
};

// Copy on write: the first call copies the scheme's soil model and repoints the scheme at the
// copy, so appending reinforced soils leaves the model the scheme started from as it was for any
// other holder of it.
TSoilModel& TFieldReader::Soils()
{
    if (!FSoils) {
        FSoils = std::make_shared<TSoilModel>(*FScheme.SoilModel);
        FScheme.SoilModel = FSoils;
    }
    return *FSoils;
}

// The field's values every method needs; false (with the errors named)
// when they are unusable.
bool TFieldReader::ReadZone(IJetField* field, bool isJet, TCalcFieldZone& zone)
{
    const QString name = Name(field, isJet);
    const double length = field->GetLength(), top = field->GetDepth();
    bool usable = true;
    // The negated test also rejects a NaN length.
    if (!(length > 0) || !std::isfinite(length))
        usable = false; // named by the model's check
    if (!std::isfinite(top)) {
        FErrors << QStringLiteral("%1: не задана отметка верха колонн.").arg(name);
        usable = false;
    }
    if (field->GetSectionShape() != SectionShapeRound && field->GetSectionShape() != SectionShapeSquare) {
        FErrors << QStringLiteral("%1: форма сечения колонн задана некорректно.").arg(name);
        usable = false;
    }
    // The zone is filled even when unusable; Read then discards it. Example: top -2 and length 10
    // give a bottom level of -12.
    zone.IsJet = isJet;
    zone.TopLevel = top;
    zone.BottomLevel = top - length;
    zone.Contour = ReadPoints(field->GetContour()->GetPoints().get());
    // A field without a column list keeps Columns empty, and Read drops the zone.
    TRef<IKVPointList> columns = QueryRef<IKVPointList>(field->GetPileGroupData());
    if (columns)
        zone.Columns = ReadPoints(columns.get());
    return usable;
}

// Returns the first plate, in scheme order, with a piece containing the point; -1 makes ReadPiles
// count the column as outside the plates.
int32_t TFieldReader::PlateAt(TC::TPoint2 p) const
{
    for (size_t i = 0; i < FScheme.Plates.size(); ++i)
        for (const TRef<IKVPolygon>& piece : FScheme.Plates[i].Pieces)
            if (piece->IsContainPoint(p.X, p.Y, true, 0))
                return static_cast<int32_t>(i);
    return -1;
}

// Linear search over the plate's own mesh; a strict comparison keeps the earlier node on ties, and
// adding FirstNode turns the local index into an index into the scheme's node list.
size_t TFieldReader::NearestNode(size_t plate, TC::TPoint2 p) const
{
    const TC::TMesh& mesh = FScheme.Plates[plate].Mesh;
    size_t best = 0;
    double bestDistance = INFINITY;
    for (size_t j = 0; j < mesh.Nodes.size(); ++j)
        if (const double d = std::hypot(mesh.Nodes[j].X - p.X, mesh.Nodes[j].Y - p.Y); d < bestDistance)
            bestDistance = d, best = j;
    return FScheme.Plates[plate].FirstNode + best;
}

// The columns as piles: each under its plate, its section from its
// record, its soil from the column at its position.
void TFieldReader::ReadPiles(IJetField* field, const TCalcFieldZone& zone, bool isJet, int32_t method)
{
    const QString name = Name(field, isJet);
    const TSoilModel& soils = *FScheme.SoilModel;
    const bool isSquare = field->GetSectionShape() == SectionShapeSquare;
    // The contour's area is shared evenly among all columns, including those outside plates: 100
    // m² and 25 columns give 4 m² per column.
    const double cellArea = zone.Columns.empty() ? 0 : field->GetContour()->GetArea() / zone.Columns.size();
    int32_t outside = 0;
    bool reported = false, warned = false;
    // Only the field's first problem is reported; later faulty columns are skipped without a
    // message.
    const auto fault = [&](const QString& text) {
        if (!std::exchange(reported, true))
            FErrors << QStringLiteral("%1: %2").arg(name, text);
    };
    // One column object is reused and refilled by each interpolation.
    TC::TSoilColumn column;
    for (size_t i = 0; i < zone.Columns.size(); ++i) {
        const TC::TPoint2 p = zone.Columns[i];
        const int32_t plate = PlateAt(p);
        if (plate < 0) {
            ++outside;
            continue;
        }
        soils.Interpolator.Interpolate(p.X, p.Y, column);
        // Depths are measured down from the borehole mouth, and the top is clamped to the ground:
        // with MouthZ 0, TopLevel -2 and BottomLevel -12, top is 2 m and tip 12 m, so the length
        // is 10 m.
        const double top = std::max(column.MouthZ - zone.TopLevel, 0.0), tip = column.MouthZ - zone.BottomLevel;
        if (tip > column.ExploredDepth) {
            fault(QStringLiteral("острие колонны (X = %1, Y = %2) на отметке %3 м ниже последнего слоя грунта "
                                 "скважин (отметка %4 м).")
                      .arg(Number(p.X), Number(p.Y), Number(zone.BottomLevel),
                           Number(column.MouthZ - column.ExploredDepth)));
            continue;
        }
        // Covers a column wholly above the ground, where the clamped top is not above the tip.
        if (!(tip > top)) {
            fault(QStringLiteral("колонна (X = %1, Y = %2) не заходит в грунт.").arg(Number(p.X), Number(p.Y)));
            continue;
        }
        // Pile fields always use record 0; a jet field takes the record of the soil at mid-depth
        // of the column's part in the ground, e.g. 7 m for depths 2 to 12.
        int32_t record = 0;
        if (isJet) {
            const int32_t layer = column.LayerAt((top + tip) / 2);
            record = layer >= 0 ? column.Layers[static_cast<size_t>(layer)].Soil : -1;
            if (record < 0 || record >= field->GetJetSoilCount()) {
                fault(QStringLiteral("грунт колонны (X = %1, Y = %2) не определен.").arg(Number(p.X), Number(p.Y)));
                continue;
            }
        }
        // A pile field's record 0 needs at least one soil in the field's table.
        if (field->GetJetSoilCount() == 0) {
            fault(QStringLiteral("в проекте нет грунтов, характеристики колонн не заданы."));
            continue;
        }
        TRef<IJetSoil> values = field->GetJetSoil(record);
        // Sizes are in metres and moduli in pascals, as the messages' conversions to mm and MPa
        // show.
        const double size = isSquare ? values->GetSide() : values->GetD();
        const QString sizeName = isSquare ? QStringLiteral("размер стороны") : QStringLiteral("диаметр");
        // NaN means the value was never given and gets its own message; other non-positive or
        // infinite values are reported with the value.
        if (std::isnan(size)) {
            fault(QStringLiteral("%1 сечения колонн не задан.").arg(sizeName));
            continue;
        }
        if (!(size > 0) || !std::isfinite(size)) {
            fault(QStringLiteral("%1 сечения колонн задан некорректно (%2 мм).")
                      .arg(sizeName, QString::number(size * 1000, 'f', 0)));
            continue;
        }
        const double e = values->GetE();
        if (std::isnan(e)) {
            fault(QStringLiteral("модуль упругости колонн не задан."));
            continue;
        }
        if (!(e > 0) || !std::isfinite(e)) {
            fault(QStringLiteral("модуль упругости колонн задан некорректно (%1 МПа).").arg(Number(e / 1e6)));
            continue;
        }
        TCalcPile pile;
        pile.IsJet = isJet;
        pile.Field = zone.Field;
        pile.Index = static_cast<int32_t>(i);
        pile.Plate = static_cast<size_t>(plate);
        pile.Node = NearestNode(pile.Plate, p);
        pile.Position = p;
        // A square of side s gets the equivalent diameter 2s/√π, whose circle has the same area
        // s²: s = 0.5 m gives D ≈ 0.564 m.
        pile.SectionArea = isSquare ? size * size : std::numbers::pi * size * size / 4;
        pile.D = isSquare ? 2 * size / std::sqrt(std::numbers::pi) : size;
        pile.Side = isSquare ? size : NaN;
        pile.Length = tip - top;
        pile.EA = e * pile.SectionArea;
        // Conditional-foundation columns keep their cell area and skip the single-pile stiffness;
        // BuildConditionalFoundations uses them.
        if (method == MethodConditionalFoundation) {
            pile.CellArea = cellArea;
            FScheme.Fields.FoundationPiles.push_back(pile);
            continue;
        }
        // The zone index is Zones.size() because Read pushes this field's zone only after
        // ReadPiles returns, so that size is the zone's future position.
        const TC::TGroupPile member{p,
                                    {pile.Length, pile.D, pile.EA},
                                    TC::PileSoilOfColumn(column, soils.Soils, top, tip),
                                    static_cast<int32_t>(FScheme.Fields.Zones.size())};
        // Comes out non-finite when a soil along the shaft or under the tip lacks a deformation
        // modulus or Poisson's ratio.
        const TC::TSinglePile single = TC::SinglePileStiffness(member.Shaft, member.Soil);
        if (!std::isfinite(single.Stiffness)) {
            fault(QStringLiteral("жесткость сваи не определяется: у грунтов вдоль сваи и под ее острием должны быть "
                                 "заданы модуль деформации и коэффициент Пуассона."));
            continue;
        }
        // The range warning is given at most once per field.
        if (!single.IsInRange && !std::exchange(warned, true))
            FWarnings << QStringLiteral("%1: отношения l/d = %2 и G1·l/(G2·d) вне области применения формулы "
                                        "осадки одиночной сваи (l/d > 5, G1·l/(G2·d) > 1).")
                             .arg(name, Number(member.Shaft.Length / member.Shaft.D));
        // Piles, Group, TipLevel and TipArea grow together and stay index-aligned; the tip carries
        // its cell area only under method 3, and under method 2 it gets 0.
        FScheme.Fields.Piles.push_back(pile);
        FScheme.Fields.Group.push_back(member);
        FScheme.Fields.TipLevel.push_back(zone.BottomLevel);
        FScheme.Fields.TipArea.push_back(method == MethodPile ? cellArea : 0.0);
    }
    // Columns outside every plate are only counted here, not reported one by one.
    if (outside > 0)
        FWarnings << QStringLiteral("%1: колонны вне плит (%2) не учитываются.").arg(name).arg(outside);
}

// The soil table's entry of soil reinforced by the field: made once per
// field and soil, named when the field gives it no modulus.
int32_t TFieldReader::ReinforcedSoil(IJetField* field, TCalcFieldZone& zone, int32_t soil)
{
    // The cache is keyed by the natural soil NaturalSoil gives, so each field makes at most one
    // table entry per project soil.
    const int32_t original = FScheme.SoilModel->NaturalSoil(soil);
    if (const auto it = FReinforced.find(original); it != FReinforced.end())
        return it->second;
    // Only soils within the field's soil table get an effective modulus; any other gives NaN and
    // the failure branch.
    const double e = original >= 0 && original < field->GetJetSoilCount() ? field->CalcEffectiveE(0, original) : NaN;
    // On failure the soil is returned unchanged, so the column keeps its natural soil, and the
    // error is named once per field and soil.
    if (!(e > 0) || !std::isfinite(e)) {
        if (!std::exchange(FReportedSoils[original], true))
            FErrors << QStringLiteral("%1: эффективный модуль в грунте %2 не определяется (не заданы модуль или "
                                      "размер сечения колонн, шаг или контур поля).")
                           .arg(Name(field, zone.IsJet),
                                original >= 0 ? FScheme.SoilModel->SoilCaptions[static_cast<size_t>(original)]
                                              : QString());
        return soil;
    }
    // The new entry copies the natural soil with only E replaced and flagged as reinforced;
    // SoilRefs, SoilCaptions and ReinforcedFrom grow with Soils so all four stay index-aligned.
    TSoilModel& soils = Soils();
    TC::TSoil reinforced = soils.Soils[static_cast<size_t>(original)];
    const double soilE = reinforced.E;
    reinforced.E = e;
    reinforced.IsReinforced = true;
    soils.Soils.push_back(reinforced);
    soils.SoilRefs.push_back(soils.SoilRefs[static_cast<size_t>(original)]);
    soils.SoilCaptions.push_back(soils.SoilCaptions[static_cast<size_t>(original)]);
    soils.ReinforcedFrom.push_back(original);
    // Jet fields have a record per soil; pile fields use record 0 for every soil.
    TRef<IJetSoil> record = field->GetJetSoil(zone.IsJet ? original : 0);
    zone.EColumn[static_cast<size_t>(original)] = record->GetE();
    zone.ESoil[static_cast<size_t>(original)] = soilE;
    zone.EEffective[static_cast<size_t>(original)] = e;
    // The new soil's index is past all earlier entries: with 5 project soils and none reinforced
    // yet, it is 5.
    const auto index = static_cast<int32_t>(soils.Soils.size() - 1);
    FReinforced[original] = index;
    return index;
}

// The effective modulus in the depths the columns cross, at every node
// inside the field's contour.
void TFieldReader::Reinforce(IJetField* field, TCalcFieldZone& zone)
{
    // Clears the per-field cache and reports so the next field makes its own reinforced entries.
    FReinforced.clear();
    FReportedSoils.clear();
    zone.EColumn.assign(FProjectSoils, NaN);
    zone.ESoil.assign(FProjectSoils, NaN);
    zone.EEffective.assign(FProjectSoils, NaN);
    // Each node inside the contour has its soil column reinforced between the zone's depths, each
    // crossed soil replaced through ReinforcedSoil.
    for (const TC::TCalcNode& node : FScheme.Nodes) {
        if (!zone.Contains(node.X, node.Y))
            continue;
        TC::TSoilColumn& column = FScheme.Columns[static_cast<size_t>(node.Column)];
        const double top = std::max(column.MouthZ - zone.TopLevel, 0.0), bottom = column.MouthZ - zone.BottomLevel;
        TC::ReinforceColumn(column, top, bottom, [&](int32_t soil) { return ReinforcedSoil(field, zone, soil); });
    }
}

// Zones with unusable values or no columns are dropped, so zone.Field keeps the field's list index
// while its position in Zones may be lower.
void TFieldReader::Read(IJetField* field, int32_t index, bool isJet, int32_t method)
{
    TCalcFieldZone zone;
    zone.Field = index;
    zone.IsEffectiveModulus = method == MethodEffectiveModulus;
    zone.IsConditionalFoundation = method == MethodConditionalFoundation;
    if (!ReadZone(field, isJet, zone) || zone.Columns.empty())
        return;
    if (method == MethodEffectiveModulus)
        Reinforce(field, zone);
    else
        ReadPiles(field, zone, isJet, method);
    FScheme.Fields.Zones.push_back(std::move(zone));
}

// The plate nodes inside the contour of a conditional foundation stand on
// it: their base goes down to the tips, their foundation is the block's
// (one per plate and field), their pressure acts there and their shafts
// shorten under it.
void TFieldReader::BuildConditionalFoundations(bool isSzgammaAtExcavation)
{
    // LoadLevel and Compliance cover every scheme node; NaN and 0 mean the node stands on no
    // block.
    TPileScheme& fields = FScheme.Fields;
    if (fields.FoundationPiles.empty())
        return;
    const size_t nodeCount = FScheme.Nodes.size();
    fields.LoadLevel.assign(nodeCount, NaN);
    fields.Compliance.assign(nodeCount, 0.0);
    for (const TCalcFieldZone& zone : fields.Zones) {
        if (!zone.IsConditionalFoundation)
            continue;
        // The zone's piles are matched by kind and field index.
        std::vector<const TCalcPile*> piles;
        for (const TCalcPile& pile : fields.FoundationPiles)
            if (pile.IsJet == zone.IsJet && pile.Field == zone.Field)
                piles.push_back(&pile);
        if (piles.empty())
            continue;
        // The nodes the columns stand on are on the block even when the
        // contour passes between them and their columns.
        std::vector<char> standing(nodeCount, 0);
        for (const TCalcPile* pile : piles)
            standing[pile->Node] = 1;
        const double tips = zone.BottomLevel;
        // One block per plate and field, made lazily when the first node on it is found.
        for (size_t p = 0; p < FScheme.Plates.size(); ++p) {
            const TCalcPlate& plate = FScheme.Plates[p];
            int32_t foundation = -1;
            for (size_t i = plate.FirstNode; i < plate.FirstNode + plate.Mesh.Nodes.size(); ++i) {
                TC::TCalcNode& node = FScheme.Nodes[i];
                if (!standing[i] && !zone.Contains(node.X, node.Y))
                    continue;
                // Tips not below the plate's base are named once and end the scan of that plate;
                // other plates are still scanned.
                if (!(tips < plate.Level)) {
                    FErrors << QStringLiteral("%1: острия колонн (отметка %2 м) не ниже подошвы плиты %3 (отметка "
                                              "%4 м): условный фундамент не строится.")
                                   .arg(Name(zone), Number(tips), plate.Caption, Number(plate.Level));
                    break;
                }
                if (!(tips < node.BaseZ))
                    continue; // on a deeper field's block already
                // The block starts as a copy of the plate's own foundation, with width from the
                // field's outline, relief at plate level, and a level at the plate or at the tips
                // depending on the setting.
                if (foundation < 0) {
                    TC::TFoundation block = FScheme.Foundations[p];
                    block.Params.Width = TC::OutlineWidth(zone.Contour);
                    block.Params.ReliefLevel = plate.Level;
                    block.Level = isSzgammaAtExcavation ? plate.Level : tips;
                    foundation = static_cast<int32_t>(FScheme.Foundations.size());
                    FScheme.Foundations.push_back(std::move(block));
                }
                // The nearest pile by plan distance, the first one found winning ties.
                const TCalcPile* nearest = piles.front();
                for (const TCalcPile* pile : piles)
                    if (std::hypot(pile->Position.X - node.X, pile->Position.Y - node.Y) <
                        std::hypot(nearest->Position.X - node.X, nearest->Position.Y - node.Y))
                        nearest = pile;
                node.BaseZ = tips;
                node.Foundation = foundation;
                fields.LoadLevel[i] = tips;
                // Shaft shortening per unit pressure: pressure times cell area is the force, and
                // force times L/EA is the shortening; 4 m², 10 m and EA 1e9 N give 4e-8 m per Pa.
                fields.Compliance[i] = nearest->CellArea * nearest->Length / nearest->EA;
            }
        }
    }
}

// Any method not listed, psmIter included, maps to the iterated rule, although CheckFieldMethods
// refuses psmIter when piles carry plates.
TC::TPileStiffnessRule StiffnessRule(TPileStiffnessMethod method)
{
    switch (method) {
    case TPileStiffnessMethod::psmSimple:
        return TC::TPileStiffnessRule::psrEqualForces;
    case TPileStiffnessMethod::psmSimple_Min:
        return TC::TPileStiffnessRule::psrEqualForcesMin;
    case TPileStiffnessMethod::psmSimple_Avg:
        return TC::TPileStiffnessRule::psrEqualForcesMean;
    default:
        return TC::TPileStiffnessRule::psrIterated;
    }
}

} // namespace

// A point on an edge, within tolerance, is inside regardless of parity: for the square
// (0,0)-(1,1), the point (1, 0.5) returns true at once.
bool TCalcFieldZone::Contains(double x, double y) const
{
    // Even-odd rule; the boundary counts as inside within rounding.
    bool inside = false;
    // j starts at the last vertex, so the closing edge is tested too.
    for (size_t i = 0, j = Contour.size() - 1; i < Contour.size(); j = i++) {
        const TC::TPoint2 a = Contour[i], b = Contour[j];
        const double cross = (b.X - a.X) * (y - a.Y) - (b.Y - a.Y) * (x - a.X);
        if (std::fabs(cross) <= 1e-9 * (std::fabs(b.X - a.X) + std::fabs(b.Y - a.Y)) &&
            std::min(a.X, b.X) - 1e-9 <= x && x <= std::max(a.X, b.X) + 1e-9 && std::min(a.Y, b.Y) - 1e-9 <= y &&
            y <= std::max(a.Y, b.Y) + 1e-9)
            return true;
        // The first clause skips horizontal edges, so the division never has a zero denominator.
        if ((a.Y > y) != (b.Y > y) && x < (b.X - a.X) * (y - a.Y) / (b.Y - a.Y) + a.X)
            inside = !inside;
    }
    return inside;
}

// An ordinal outside the list is shown as its number.
QString FieldMethodText(int32_t ordinal)
{
    static const QStringList texts{QStringLiteral("Эффективный модуль"), QStringLiteral("Условный фундамент"),
                                   QStringLiteral("Свайный фундамент (БЕЗ УЧЕТА влияния грунта)"),
                                   QStringLiteral("Свайный фундамент (С УЧЕТОМ влияния грунта)")};
    return ordinal >= 0 && ordinal < texts.size() ? texts[ordinal] : QString::number(ordinal);
}

// Each check applies only to a kind the model actually has fields of.
void CheckFieldMethods(IModel* model, ISettings* settings, QStringList& errors)
{
    TRef<IJetFieldList> jets = model->GetJetFields(), piles = model->GetPileFields();
    TRef<ISettingsModel> methods = settings->GetModel();
    const auto jetMethod = static_cast<int32_t>(methods->GetJetCalcMethod());
    const auto pileMethod = static_cast<int32_t>(methods->GetPileCalcMethod());
    const bool hasJets = jets->GetCount() > 0, hasPiles = piles->GetCount() > 0;
    const auto refuse = [&](bool present, int32_t method, const QString& what) {
        if (present && (method < MethodEffectiveModulus || method > MethodPile))
            errors << QStringLiteral("%1 задана некорректно.").arg(what);
    };
    refuse(hasJets, jetMethod, QStringLiteral("Модель учета Jet"));
    refuse(hasPiles, pileMethod, QStringLiteral("Модель учета свай"));
    const bool jetsStand = hasJets && jetMethod == MethodRigidStanding;
    const bool pilesStand = hasPiles && pileMethod == MethodRigidStanding;
    // Rigid standing for one kind with the other kind present under another method is refused;
    // both kinds standing rigidly is allowed.
    if ((jetsStand && hasPiles && !pilesStand) || (pilesStand && hasJets && !jetsStand))
        errors << QStringLiteral("Модели учета свай и Jet несовместимы: при модели «%1» плиты опираются "
                                 "только на сваи, грунт под плитами не нагружается.")
                      .arg(FieldMethodText(MethodRigidStanding));
    const bool pileLike =
        (hasJets && jetMethod >= MethodRigidStanding) || (hasPiles && pileMethod >= MethodRigidStanding);
    if (pileLike && settings->GetCalc()->GetPileStiffnessMethod() == TPileStiffnessMethod::psmIter)
        errors << QStringLiteral("Расчёт жесткости свай «Итерации» в этой версии расчета не поддерживается: "
                                 "выберите «Новые узлы» или «Упрощенный».");
}

namespace {

// Whether piles at these points hold a plate up without the soil: at
// least three of them, not all in one line (to a millionth of their
// spread).
bool StandsOnPiles(const std::vector<TC::TPoint2>& points)
{
    // Needs three points; the farthest pair is found by comparing every pair.
    if (points.size() < 3)
        return false;
    // The line through the two piles farthest apart.
    size_t a = 0, b = 1;
    double spread = 0;
    for (size_t i = 0; i < points.size(); ++i)
        for (size_t j = i + 1; j < points.size(); ++j)
            if (const double d = std::hypot(points[j].X - points[i].X, points[j].Y - points[i].Y); d > spread) {
                spread = d;
                a = i;
                b = j;
            }
    // A zero spread means all points coincide.
    if (spread == 0)
        return false;
    const double dx = points[b].X - points[a].X, dy = points[b].Y - points[a].Y;
    // Cross product over spread is the distance from the line, which must exceed a millionth of
    // the spread: for (0,0), (10,0), (5,0.001) it is 0.001 against 1e-5, so the piles hold.
    for (const TC::TPoint2& point : points)
        if (std::abs(dx * (point.Y - points[a].Y) - dy * (point.X - points[a].X)) / spread > 1e-6 * spread)
            return true;
    return false;
}

} // namespace

// Collects the columns of every field whose kind is not modelled by effective modulus; fields
// without a column list add nothing.
std::vector<TC::TPoint2> PilePositions(IModel* model, ISettings* settings)
{
    std::vector<TC::TPoint2> positions;
    TRef<ISettingsModel> methods = settings->GetModel();
    const auto add = [&](IJetFieldList* fields, int32_t method) {
        if (method == MethodEffectiveModulus)
            return;
        for (int32_t i = 0; i < fields->GetCount(); ++i)
            if (TRef<IKVPointList> columns = QueryRef<IKVPointList>(fields->GetItem(i)->GetPileGroupData())) {
                const std::vector<TC::TPoint2> points = ReadPoints(columns.get());
                positions.insert(positions.end(), points.begin(), points.end());
            }
    };
    add(model->GetJetFields().get(), static_cast<int32_t>(methods->GetJetCalcMethod()));
    add(model->GetPileFields().get(), static_cast<int32_t>(methods->GetPileCalcMethod()));
    return positions;
}

// Nothing is read when the model has no fields or the messages already hold errors.
void ReadFieldScheme(IModel* model, ISettings* settings, TCalcScheme& scheme, TSchemeMessages& messages)
{
    TRef<IJetFieldList> jets = model->GetJetFields(), piles = model->GetPileFields();
    TRef<ISettingsModel> methods = settings->GetModel();
    const auto jetMethod = static_cast<int32_t>(methods->GetJetCalcMethod());
    const auto pileMethod = static_cast<int32_t>(methods->GetPileCalcMethod());
    const bool hasJets = jets->GetCount() > 0, hasPiles = piles->GetCount() > 0;
    if ((!hasJets && !hasPiles) || !messages.Errors.isEmpty())
        return;
    const bool jetsStand = hasJets && jetMethod == MethodRigidStanding;
    const bool pilesStand = hasPiles && pileMethod == MethodRigidStanding;
    const TPileStiffnessMethod stiffness = settings->GetCalc()->GetPileStiffnessMethod();
    scheme.Fields.Rule = StiffnessRule(stiffness);
    // The soil bears load unless either kind stands rigidly on its piles.
    scheme.Fields.IsSoilBearing = !jetsStand && !pilesStand;
    // Jets are read before piles, which fixes the zone order and the numbering of reinforced
    // soils.
    TFieldReader reader(model, scheme, messages);
    for (int32_t i = 0; i < jets->GetCount(); ++i)
        reader.Read(jets->GetItem(i).get(), i, true, jetMethod);
    for (int32_t i = 0; i < piles->GetCount(); ++i)
        reader.Read(piles->GetItem(i).get(), i, false, pileMethod);
    // Runs after every field is read, since it works from all zones and foundation piles.
    reader.BuildConditionalFoundations(settings->GetSoil()->GetIsFixSzgammaForCF());
    if (scheme.Fields.IsSoilBearing)
        return;
    // On piles alone, a plate without piles would stand on nothing, and one
    // on fewer than three piles or on piles in one line would turn over.
    std::vector<std::vector<TC::TPoint2>> carried(scheme.Plates.size());
    // Only piles read as piles count here; conditional-foundation columns are not among them.
    for (const TCalcPile& pile : scheme.Fields.Piles)
        carried[pile.Plate].push_back(pile.Position);
    for (size_t p = 0; p < scheme.Plates.size(); ++p) {
        const QString method = FieldMethodText(MethodRigidStanding);
        if (carried[p].empty())
            messages.Errors << QStringLiteral("Плита %1: под плитой нет свай, а при модели «%2» плиты опираются "
                                              "только на сваи.")
                                   .arg(scheme.Plates[p].Caption, method);
        else if (!StandsOnPiles(carried[p]))
            messages.Errors << QStringLiteral("Плита %1: при модели «%2» грунт под плитой не работает, и плите нужны "
                                              "не менее трех свай, стоящих не на одной прямой.")
                                   .arg(scheme.Plates[p].Caption, method);
    }
}
