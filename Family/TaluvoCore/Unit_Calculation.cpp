#include "Family/TaluvoCore/Unit_Calculation.h"

#include "Common/Parallel/Parallel.h"
#include "Family/TaluvoCore/Calculation/FlexiblePlate.h"
#include "Family/TaluvoCore/Calculation/RigidPlate.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <utility>

namespace TC = TaluvoCalc;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The share of the progress that the results' assembly takes at the end.
constexpr double AssemblyShare = 0.1;
// Where the iteration of rigid and finite-element plates gives up.
constexpr int32_t MaxPlateIterations = 50;

// Solves every node of the scheme with the solver; false when stopped.
bool SolveNodes(const TC::TNodeSolver& solver, const TCalcScheme& scheme, bool storeLayers, TCalcMonitor& monitor,
                const QString& stage, double base, double span, std::vector<TC::TSummationResult>& results)
{
    const auto total = static_cast<int64_t>(scheme.Nodes.size());
    TC::TNodeSolverControl control{monitor.ThreadCount(), monitor.StopFlag(),
                                   monitor.BeginStage(stage, base, span, total)};
    const TC::TNodeSolverInput input{scheme.SoilModel->Soils, scheme.Columns, scheme.Nodes, storeLayers};
    const TC::TSolveStatus status = solver.Solve(input, control, results);
    if (status == TC::TSolveStatus::ssInvalidInput)
        throw std::runtime_error("the calculation scheme was refused by the node solver");
    return status == TC::TSolveStatus::ssDone;
}

// ------------------------------------------------------------ area values

// Per triangle of the mesh: |grad s| of a node value s interpolated
// linearly over it.
std::vector<double> Gradients(const TC::TMesh& mesh, const std::vector<double>& value)
{
    std::vector<double> gradients;
    gradients.reserve(mesh.Triangles.size());
    for (const TC::TTriangle& t : mesh.Triangles) {
        const TC::TPoint2 &a = mesh.Nodes[t[0]], &b = mesh.Nodes[t[1]], &c = mesh.Nodes[t[2]];
        const double sa = value[t[0]], sb = value[t[1]], sc = value[t[2]];
        const double bx = b.X - a.X, by = b.Y - a.Y, cx = c.X - a.X, cy = c.Y - a.Y;
        const double d = bx * cy - cx * by;
        if (d == 0) {
            gradients.push_back(0);
            continue;
        }
        const double gx = ((sb - sa) * cy - (sc - sa) * by) / d;
        const double gy = (bx * (sc - sa) - cx * (sb - sa)) / d;
        gradients.push_back(std::hypot(gx, gy));
    }
    return gradients;
}

// p / s; no spring where the node carries no pressure (one-sided contact),
// or the plate's smallest spring with IsSetCoSRToMin.
void FillCoSR(TAreaValues& area, bool isSetToMin)
{
    const size_t n = area.Pressure.size();
    area.CoSR.assign(n, 0.0);
    double smallest = std::numeric_limits<double>::infinity();
    for (size_t j = 0; j < n; ++j) {
        const double p = area.Pressure[j], s = area.SoilSettlement[j];
        if (p > 0)
            area.CoSR[j] = s > 0 ? p / s : NaN;
        if (p > 0 && s > 0)
            smallest = std::min(smallest, area.CoSR[j]);
    }
    if (isSetToMin && std::isfinite(smallest))
        for (size_t j = 0; j < n; ++j)
            if (!(area.Pressure[j] > 0))
                area.CoSR[j] = smallest;
}

// R under the base at every node of the area; the first issue that stopped
// it at some node.
TC::TResistanceIssueAt FillResistance(const TCalcScheme& scheme, size_t plateIndex, TAreaResult& area)
{
    const TCalcPlate& plate = scheme.Plates[plateIndex];
    const double width = scheme.Foundations[plateIndex].Params.Width;
    const auto soils = std::span<const TC::TSoil>(scheme.SoilModel->Soils);
    TC::TOverburden overburden;
    TC::TResistanceIssueAt first;
    area.Resistance.reserve(area.Nodes.size());
    for (size_t j = 0; j < area.Nodes.size(); ++j) {
        overburden.Build(area.Columns[j], soils);
        TC::TResistanceIssueAt issue;
        area.Resistance.push_back(TC::DesignResistance(area.Columns[j], overburden, soils,
                                                       scheme.Nodes[plate.FirstNode + j].BaseZ, width,
                                                       scheme.ResistanceZone, issue));
        if (first.Issue == TC::TResistanceIssue::riNone)
            first = issue;
    }
    return first;
}

// The plate's R: that of its node of least R, when every node has one.
TC::TDesignResistance PlateResistance(const TAreaResult& area)
{
    const auto least = std::min_element(area.Resistance.begin(), area.Resistance.end(),
                                        [](const auto& a, const auto& b) { return a.R < b.R; });
    const bool complete =
        std::all_of(area.Resistance.begin(), area.Resistance.end(), [](const auto& r) { return r.IsComputed(); });
    return complete && least != area.Resistance.end() ? *least : TC::TDesignResistance{};
}

QString ResistanceIssueText(TC::TResistanceIssue issue)
{
    using enum TC::TResistanceIssue;
    switch (issue) {
    case riPhiMissing:
        return QStringLiteral("не задан угол внутреннего трения");
    case riPhiBeyondTable:
        return QStringLiteral("угол внутреннего трения больше 45°, для которых даны коэффициенты Mγ, Mq, Mc");
    case riCohesionMissing:
        return QStringLiteral("не задано удельное сцепление");
    case riGroupUnknown:
        return QStringLiteral("по наименованию грунта не определяется коэффициент условий работы γc1");
    case riILMissing:
        return QStringLiteral("не задан показатель текучести");
    case riSrMissing:
        return QStringLiteral("не задана степень влажности");
    case riGammaMissing:
        return QStringLiteral("не задан удельный вес");
    case riBadWidth:
        return QStringLiteral("не определена ширина подошвы");
    case riNone:
        break;
    }
    return {};
}

QString ResistanceMessage(const TCalcScheme& scheme, size_t plateIndex, const TC::TResistanceIssueAt& issue)
{
    const QString& plate = scheme.Plates[plateIndex].Caption;
    const QString why = ResistanceIssueText(issue.Issue);
    const std::vector<QString>& soils = scheme.SoilModel->SoilCaptions;
    if (issue.Soil >= 0 && issue.Soil < static_cast<int32_t>(soils.size()))
        return QStringLiteral("Плита %1: расчетное сопротивление не вычислено: грунт %2 — %3.")
            .arg(plate, soils[static_cast<size_t>(issue.Soil)], why);
    return QStringLiteral("Плита %1: расчетное сопротивление не вычислено: %2.").arg(plate, why);
}

// The contact pressure and the settlement of the plate at every node (of
// all plates), when the plate is not flexible.
struct TPlateNodeValues
{
    std::span<const double> Pressure;
    std::span<const double> Settlement;
};

// sigma_z of all loads at the base of every node of the plate, the nodes
// shared among threadCount threads (0: one per core).
std::vector<double> BaseStresses(const TCalcPlate& plate, const TC::TNodeSolver& loads, int32_t threadCount)
{
    constexpr size_t Batch = 256;
    const std::vector<TC::TPoint2>& nodes = plate.Mesh.Nodes;
    std::vector<double> stress(nodes.size());
    ParallelFor(
        nodes.size(), Batch, threadCount, [] { return TC::TCellField::TScratch{}; },
        [&](TC::TCellField::TScratch& scratch, size_t j) {
            stress[j] = loads.LoadStress(nodes[j].X, nodes[j].Y, plate.Level, scratch);
        });
    return stress;
}

// The values of a plate's area under one state of the calculation: the
// node solutions of all plates, the loads that gave them and, for plates
// that are not flexible, their contact pressures and settlements.
TAreaValues AreaValues(const TCalcScheme& scheme, size_t plateIndex, const TC::TNodeSolver& loads,
                       const std::vector<TC::TSummationResult>& soil, const TPlateNodeValues* plateValues,
                       int32_t threadCount)
{
    const TCalcPlate& plate = scheme.Plates[plateIndex];
    const size_t first = plate.FirstNode, n = plate.Mesh.Nodes.size();
    TAreaValues area;
    area.SoilSettlement.resize(n);
    area.Hc.resize(n);
    for (size_t j = 0; j < n; ++j) {
        area.SoilSettlement[j] = soil[first + j].Settlement;
        area.Hc[j] = soil[first + j].Hc;
    }
    if (plateValues) {
        area.Pressure.assign(plateValues->Pressure.begin() + static_cast<std::ptrdiff_t>(first),
                             plateValues->Pressure.begin() + static_cast<std::ptrdiff_t>(first + n));
        area.PlateSettlement.assign(plateValues->Settlement.begin() + static_cast<std::ptrdiff_t>(first),
                                    plateValues->Settlement.begin() + static_cast<std::ptrdiff_t>(first + n));
    } else {
        area.Pressure = plate.Pressure;
        area.PlateSettlement = area.SoilSettlement;
    }
    area.SoilPressure = BaseStresses(plate, loads, threadCount);
    FillCoSR(area, scheme.IsSetCoSRToMin);
    area.Gradient = Gradients(plate.Mesh, area.SoilSettlement);
    area.PlateGradient = Gradients(plate.Mesh, area.PlateSettlement);
    return area;
}

// The area of a plate: its mesh, soil columns and node solutions (moved
// out of results) with the values of the last state.
TAreaResult BuildArea(const TCalcScheme& scheme, size_t plateIndex, std::vector<TC::TSummationResult>& results,
                      TAreaValues values)
{
    const TCalcPlate& plate = scheme.Plates[plateIndex];
    TAreaResult area;
    static_cast<TAreaValues&>(area) = std::move(values);
    area.PlateIndex = plate.PlateIndex;
    area.BaseZ = plate.Level;
    area.Pieces = plate.Pieces;
    for (const TC::TPoint2& p : plate.Mesh.Nodes)
        area.Nodes.push_back({p.X, p.Y});
    for (const TC::TTriangle& t : plate.Mesh.Triangles)
        area.Elements.push_back(t);
    const size_t first = plate.FirstNode, n = plate.Mesh.Nodes.size();
    area.Columns.assign(scheme.Columns.begin() + first, scheme.Columns.begin() + first + n);
    area.Summations.assign(std::make_move_iterator(results.begin() + first),
                           std::make_move_iterator(results.begin() + first + n));
    return area;
}

// Extremes and means over the plate (means weighted by each node's share,
// a third of the area of every element around it).
TPlateSummaryValues Summarise(const TCalcPlate& plate, const TAreaValues& area)
{
    const TC::TMesh& mesh = plate.Mesh;
    const std::vector<double> share = TC::NodeAreas(mesh);
    constexpr double inf = std::numeric_limits<double>::infinity();
    TPlateSummaryValues v{inf, -inf, 0,   inf,  -inf, 0,           0,        inf,      -inf,
                          0,   0,    inf, -inf, 0,    plate.Force, plate.Mx, plate.My, plate.Area};
    double weight = 0;
    for (size_t j = 0; j < mesh.Nodes.size(); ++j) {
        const double p = area.Pressure[j], s = area.SoilSettlement[j], w = area.PlateSettlement[j];
        const double h = area.Hc[j];
        v.PMin = std::min(v.PMin, p), v.PMax = std::max(v.PMax, p), v.PAvg += share[j] * p;
        v.SgMin = std::min(v.SgMin, s), v.SgMax = std::max(v.SgMax, s), v.SgAvg += share[j] * s;
        v.SpMin = std::min(v.SpMin, w), v.SpMax = std::max(v.SpMax, w), v.SpAvg += share[j] * w;
        v.HMin = std::min(v.HMin, h), v.HMax = std::max(v.HMax, h), v.HAvg += share[j] * h;
        weight += share[j];
    }
    v.PAvg /= weight, v.SgAvg /= weight, v.SpAvg /= weight, v.HAvg /= weight;
    for (const double g : area.Gradient)
        v.SgGrad = std::max(v.SgGrad, g);
    for (const double g : area.PlateGradient)
        v.SpGrad = std::max(v.SpGrad, g);
    return v;
}

// The nodes whose compressible depth the search limit or the explored
// depth cut short, counted per plate.
QString DepthMessages(const TCalcScheme& scheme, const TResultsData& data)
{
    QStringList lines;
    for (size_t a = 0; a < data.Areas.size(); ++a) {
        int32_t atLimit = 0, belowExplored = 0;
        for (const TC::TSummationResult& r : data.Areas[a].Summations) {
            atLimit += r.IsHcAtSearchLimit ? 1 : 0;
            belowExplored += r.IsHcBelowExplored ? 1 : 0;
        }
        const QString& name = scheme.Plates[a].Caption;
        if (atLimit > 0)
            lines << QStringLiteral("Плита %1: в %2 узлах условие нижней границы сжимаемой толщи не выполнено до "
                                    "предельной глубины %3 м; сжимаемая толща принята до нее.")
                         .arg(name)
                         .arg(atLimit)
                         .arg(scheme.Foundations[a].Params.MaxDepth);
        if (belowExplored > 0)
            lines << QStringLiteral("Плита %1: в %2 узлах сжимаемая толща уходит ниже глубины, изученной скважинами.")
                         .arg(name)
                         .arg(belowExplored);
    }
    return lines.join(QStringLiteral("\r\n"));
}

// ------------------------------------------------------------ fields

// The pile forces and stiffnesses of a plate solution.
struct TPileForces
{
    std::span<const double> Force;
    std::span<const double> Stiffness;
};

// A node inside the zone of a field of piles (or of jet-grouting columns
// taken as piles) and the nearest pile of that field under the same plate.
struct TNodePile
{
    size_t Area = 0, Node = 0, Pile = 0;
    bool IsJet = false;
};

std::vector<TNodePile> NearestPiles(const TCalcScheme& scheme)
{
    const TPileScheme& fields = scheme.Fields;
    std::vector<TNodePile> nearest;
    for (size_t z = 0; z < fields.Zones.size(); ++z) {
        const TCalcFieldZone& zone = fields.Zones[z];
        if (zone.IsEffectiveModulus)
            continue;
        for (size_t a = 0; a < scheme.Plates.size(); ++a) {
            const std::vector<TC::TPoint2>& nodes = scheme.Plates[a].Mesh.Nodes;
            for (size_t j = 0; j < nodes.size(); ++j) {
                if (!zone.Contains(nodes[j].X, nodes[j].Y))
                    continue;
                std::optional<size_t> found;
                double best = std::numeric_limits<double>::infinity();
                for (size_t i = 0; i < fields.Piles.size(); ++i)
                    if (fields.Group[i].Field == static_cast<int32_t>(z) && fields.Piles[i].Plate == a)
                        if (const double d = std::hypot(nodes[j].X - fields.Piles[i].Position.X,
                                                        nodes[j].Y - fields.Piles[i].Position.Y);
                            d < best)
                            best = d, found = i;
                if (found)
                    nearest.push_back({a, j, *found, zone.IsJet});
            }
        }
    }
    return nearest;
}

// Each pile's values: its force and stiffness, its settlement that of the
// plate at its node, split into the compression of its shaft and the rest,
// the punching of its tip; and at the nodes of its field, those of the
// nearest pile (with the stresses of jet-grouting columns taken as piles).
void FillPiles(const TCalcScheme& scheme, const TPileForces& forces, const std::vector<TNodePile>& nearest,
               TIterationValues& values)
{
    const TPileScheme& fields = scheme.Fields;
    for (size_t i = 0; i < fields.Piles.size(); ++i) {
        const TCalcPile& pile = fields.Piles[i];
        TPileValues v;
        v.Stiffness = forces.Stiffness[i];
        v.Force = forces.Force[i];
        v.Settlement = values.Areas[pile.Plate].PlateSettlement[pile.Node - scheme.Plates[pile.Plate].FirstNode];
        v.Compression = v.Force * pile.Length / pile.EA;
        v.Punching = v.Settlement - v.Compression;
        values.Piles.push_back(v);
    }
    for (const TNodePile& at : nearest) {
        TAreaValues& area = values.Areas[at.Area];
        const TPileValues& pile = values.Piles[at.Pile];
        const size_t n = area.Pressure.size();
        area.Punching.resize(n, NaN);
        area.Compression.resize(n, NaN);
        area.Punching[at.Node] = pile.Punching;
        area.Compression[at.Node] = pile.Compression;
        if (at.IsJet) {
            area.JetStress.resize(n, NaN);
            area.SoilBetweenJets.resize(n, NaN);
            area.JetStress[at.Node] = pile.Force / fields.Piles[at.Pile].SectionArea;
            area.SoilBetweenJets[at.Node] = area.Pressure[at.Node];
        }
    }
}

// The columns of the conditional foundations, after the piles: each
// carries its node's contact pressure over its share of the field's area
// and shortens by N l / (E A); it is no spring (no stiffness), and the
// punching of the tips is inside the summation at their level (absent
// here). The nodes over the blocks show the shortening of the shafts under
// them.
void FillFoundationPiles(const TCalcScheme& scheme, const TPlateNodeValues& plate, TIterationValues& values)
{
    const TPileScheme& fields = scheme.Fields;
    if (values.Piles.size() != fields.Piles.size())
        return;
    for (const TCalcPile& pile : fields.FoundationPiles) {
        TPileValues v;
        v.Stiffness = NaN;
        v.Force = plate.Pressure[pile.Node] * pile.CellArea;
        v.Settlement = plate.Settlement[pile.Node];
        v.Compression = v.Force * pile.Length / pile.EA;
        v.Punching = NaN;
        values.Piles.push_back(v);
    }
    if (fields.LoadLevel.empty())
        return;
    for (size_t p = 0; p < scheme.Plates.size(); ++p) {
        TAreaValues& area = values.Areas[p];
        const size_t first = scheme.Plates[p].FirstNode, n = area.Pressure.size();
        for (size_t j = 0; j < n; ++j) {
            if (std::isnan(fields.LoadLevel[first + j]))
                continue;
            area.Punching.resize(n, NaN);
            area.Compression.resize(n, NaN);
            area.Compression[j] = fields.Compliance[first + j] * plate.Pressure[first + j];
        }
    }
}

// The stresses in the columns and between them at the nodes of the jet
// fields of the effective modulus: the stress of all loads at the top of
// the columns (or at the base, when the columns start above it) shared in
// the ratio of the moduli, the columns and the soil compressed alike.
void FillJetStresses(const TCalcScheme& scheme, const TC::TNodeSolver& loads, TIterationValues& values)
{
    for (const TCalcFieldZone& zone : scheme.Fields.Zones) {
        if (!zone.IsJet || !zone.IsEffectiveModulus)
            continue;
        for (size_t a = 0; a < scheme.Plates.size(); ++a) {
            const TCalcPlate& plate = scheme.Plates[a];
            TAreaValues& area = values.Areas[a];
            const size_t n = plate.Mesh.Nodes.size();
            for (size_t j = 0; j < n; ++j) {
                const TC::TPoint2 node = plate.Mesh.Nodes[j];
                if (!zone.Contains(node.X, node.Y))
                    continue;
                const double level = std::min(zone.TopLevel, plate.Level) - 1e-3;
                const TC::TSoilColumn& column = scheme.Columns[plate.FirstNode + j];
                const int32_t layer = column.LayerAt(column.MouthZ - level);
                const int32_t layerSoil = layer >= 0 ? column.Layers[static_cast<size_t>(layer)].Soil : -1;
                const int32_t soil = scheme.SoilModel->NaturalSoil(layerSoil);
                if (soil == layerSoil)
                    continue; // the column here is not reinforced
                const auto s = static_cast<size_t>(soil);
                const double stress = loads.LoadStress(node.X, node.Y, level);
                area.JetStress.resize(n, NaN);
                area.SoilBetweenJets.resize(n, NaN);
                area.JetStress[j] = stress * zone.EColumn[s] / zone.EEffective[s];
                area.SoilBetweenJets[j] = stress * zone.ESoil[s] / zone.EEffective[s];
            }
        }
    }
}

// What one state of the calculation (the last, or an iteration kept) shows:
// the values of every area, the summaries of the plates and the values of
// the piles. finite lists the plates of finite stiffness (nil for the
// others; may be empty), which hold their last solve's bending; the stress
// at the nodes is found on threadCount threads (0: one per core).
TIterationValues StateValues(const TCalcScheme& scheme, const TC::TNodeSolver& loads,
                             const std::vector<TC::TSummationResult>& soil, const TPlateNodeValues* plateValues,
                             const TPileForces* piles, const std::vector<TNodePile>& nearest,
                             const std::vector<const TC::TFinitePlate*>& finite, int32_t threadCount)
{
    TIterationValues values;
    for (size_t p = 0; p < scheme.Plates.size(); ++p) {
        values.Areas.push_back(AreaValues(scheme, p, loads, soil, plateValues, threadCount));
        TAreaValues& area = values.Areas.back();
        if (p < finite.size() && finite[p]) {
            area.PlateElementValues = finite[p]->ElementValues();
            for (std::vector<double>& values : area.PlateElementValues)
                values.shrink_to_fit(); // kept for every iteration saved
            area.RotationX = finite[p]->SlopeX();
            area.RotationY = finite[p]->SlopeY();
        }
        values.Summaries.push_back(Summarise(scheme.Plates[p], area));
    }
    if (piles)
        FillPiles(scheme, *piles, nearest, values);
    if (plateValues)
        FillFoundationPiles(scheme, *plateValues, values);
    FillJetStresses(scheme, loads, values);
    return values;
}

// The triangulation of the columns of every jet field.
void AddJetTriangulations(const TCalcScheme& scheme, TResultsData& data)
{
    for (const TCalcFieldZone& zone : scheme.Fields.Zones) {
        if (!zone.IsJet || zone.Columns.empty())
            continue;
        std::vector<TLPoint> points;
        std::vector<TC::TPoint2> shifted;
        for (const TC::TPoint2& p : zone.Columns) {
            points.push_back({p.X, p.Y});
            shifted.push_back({p.X - zone.Columns[0].X, p.Y - zone.Columns[0].Y});
        }
        std::vector<std::array<int32_t, 3>> triangles;
        for (const TC::TTriangle& t : TC::DelaunayTriangles(shifted))
            triangles.push_back(t);
        data.JetFields.push_back(MakeCounted<TTriangulation>(std::move(points), std::move(triangles)));
    }
}

// The node solutions of results no longer held, kept for the next run to
// write its layer tables into: storage already touched instead of fresh
// pages, which cost more than the summation's arithmetic. One set for the
// process, freed with the library; results dropped after that (during
// exit) free their own.
constinit std::atomic<bool> SpareAlive{false}; // trivially destroyed: readable to the end

struct TSpareSolutions
{
    std::mutex Mutex;
    std::vector<TC::TSummationResult> Solutions;

    TSpareSolutions() { SpareAlive = true; }
    ~TSpareSolutions() { SpareAlive = false; }
};

TSpareSolutions& Spare()
{
    static TSpareSolutions spare;
    return spare;
}

std::vector<TC::TSummationResult> TakeSpareSolutions()
{
    TSpareSolutions& spare = Spare();
    const std::lock_guard lock(spare.Mutex);
    return std::exchange(spare.Solutions, {});
}

// Results whose node solutions become the spare set when they are dropped.
std::shared_ptr<TResultsData> RecyclingResults()
{
    return std::shared_ptr<TResultsData>(new TResultsData, [](TResultsData* data) {
        std::vector<TC::TSummationResult> solutions;
        for (TAreaResult& area : data->Areas)
            solutions.insert(solutions.end(), std::make_move_iterator(area.Summations.begin()),
                             std::make_move_iterator(area.Summations.end()));
        delete data;
        if (!SpareAlive)
            return;
        TSpareSolutions& spare = Spare();
        const std::lock_guard lock(spare.Mutex);
        if (spare.Solutions.empty())
            spare.Solutions.swap(solutions);
    });
}

std::shared_ptr<TResultsData> Stopped()
{
    auto data = std::make_shared<TResultsData>();
    data->Status = ResultsStatusStopped;
    return data;
}

} // namespace

namespace {

// The results of every plate from the node solutions and the values of
// the last state (lastValues gives them).
TCalcOutcome Assemble(const TCalcScheme& scheme, TCalcMonitor& monitor, std::shared_ptr<const TC::TNodeSolver> solver,
                      std::vector<TC::TSummationResult>& results, int32_t status,
                      const std::function<TIterationValues()>& lastValues)
{
    std::atomic<int64_t>* done = monitor.BeginStage(QStringLiteral("Результаты"), 1 - AssemblyShare, AssemblyShare,
                                                    static_cast<int64_t>(scheme.Plates.size()));
    TIterationValues values = lastValues();
    std::shared_ptr<TResultsData> data = RecyclingResults();
    data->Status = status;
    data->SoilModel = scheme.SoilModel;
    data->Loads = std::move(solver);
    data->Summaries = std::move(values.Summaries);
    QStringList resistanceMessages;
    for (size_t p = 0; p < scheme.Plates.size(); ++p) {
        data->Areas.push_back(BuildArea(scheme, p, results, std::move(values.Areas[p])));
        TAreaResult& area = data->Areas.back();
        if (const TC::TResistanceIssueAt issue = FillResistance(scheme, p, area);
            issue.Issue != TC::TResistanceIssue::riNone)
            resistanceMessages << ResistanceMessage(scheme, p, issue);
        data->PlateResistance.push_back(PlateResistance(area));
        done->fetch_add(1);
    }
    const TPileScheme& fields = scheme.Fields;
    for (size_t i = 0; i < values.Piles.size(); ++i) {
        // The piles, then the columns of the conditional foundations.
        const TCalcPile& pile =
            i < fields.Piles.size() ? fields.Piles[i] : fields.FoundationPiles[i - fields.Piles.size()];
        TPileResult r;
        static_cast<TPileValues&>(r) = values.Piles[i];
        r.IsJet = pile.IsJet;
        r.Field = pile.Field;
        r.Index = pile.Index;
        r.Area = static_cast<int32_t>(pile.Plate);
        r.Node = static_cast<int32_t>(pile.Node - scheme.Plates[pile.Plate].FirstNode);
        r.Position = {pile.Position.X, pile.Position.Y};
        r.D = pile.D;
        r.Side = std::isnan(pile.Side) ? 0 : pile.Side;
        data->Piles.push_back(r);
    }
    AddJetTriangulations(scheme, *data);
    QStringList report{DepthMessages(scheme, *data)};
    report.removeAll(QString());
    report << resistanceMessages;
    return {data, report.join(QStringLiteral("\r\n"))};
}

// Flexible plates: their loads are their contact pressures; one solve of
// the nodes (two with one compressible depth per plate).
TCalcOutcome RunFlexible(const TCalcScheme& scheme, TCalcMonitor& monitor)
{
    std::vector<TC::TSummationResult> results = TakeSpareSolutions();
    std::shared_ptr<const TC::TNodeSolver> solver = scheme.Solver;
    const double solveShare = 1 - AssemblyShare;
    double base = 0, span = solveShare;
    if (scheme.IsOneHcForPlate) {
        span = solveShare / 2;
        if (!SolveNodes(*solver, scheme, false, monitor, QStringLiteral("Глубина сжимаемой толщи плит"), base, span,
                        results))
            return {Stopped(), {}};
        solver = std::make_shared<TC::TNodeSolver>(
            scheme.Loads, TC::DeepestHcPerFoundation(scheme.Foundations, scheme.Nodes, results));
        base = span;
    }
    if (!SolveNodes(*solver, scheme, true, monitor, QStringLiteral("Осадка в узлах сетки"), base, span, results))
        return {Stopped(), {}};
    const auto values = [&] {
        return StateValues(scheme, *solver, results, nullptr, nullptr, {}, {}, monitor.ThreadCount());
    };
    return Assemble(scheme, monitor, solver, results, ResultsStatusCalculated, values);
}

// A run that ends without results, with the reason.
TCalcOutcome Failed(const QString& text)
{
    auto data = std::make_shared<TResultsData>();
    data->Status = ResultsStatusInvalid;
    return {data, text};
}

// The plates on springs; finite lists those of finite stiffness (nil for
// the others), whose own work uses threadCount threads.
std::vector<std::unique_ptr<TC::TPlateOnSprings>>
MakePlates(const TCalcScheme& scheme, std::vector<const TC::TFinitePlate*>& finite, int32_t threadCount)
{
    std::vector<std::unique_ptr<TC::TPlateOnSprings>> plates;
    for (const TCalcPlate& plate : scheme.Plates) {
        if (scheme.PlateType == TPlateType::ptFlexible) {
            finite.push_back(nullptr);
            plates.push_back(std::make_unique<TC::TFlexiblePlate>(plate.Mesh, plate.NodeLoads.Force));
        } else if (scheme.PlateType == TPlateType::ptFiniteElement) {
            auto fe = std::make_unique<TC::TFinitePlate>(plate.Mesh, TC::TPlateStiffness{plate.E, plate.Nu, plate.H},
                                                         plate.NodeLoads, threadCount);
            finite.push_back(fe.get());
            plates.push_back(std::move(fe));
        } else {
            finite.push_back(nullptr);
            plates.push_back(std::make_unique<TC::TRigidPlate>(
                plate.Mesh, TC::TPlateResultant{plate.Force, plate.Mx, plate.My, plate.Centroid}, threadCount));
        }
    }
    return plates;
}

// Rigid and finite-element plates: the iteration of the subgrade
// coefficient. Iteration n fills the progress from 1 - 2^(1-n) to
// 1 - 2^-n of the solving share, node by node.
TCalcOutcome RunIterative(const TCalcScheme& scheme, TCalcMonitor& monitor)
{
    std::vector<const TC::TFinitePlate*> finite;
    const std::vector<std::unique_ptr<TC::TPlateOnSprings>> plates = MakePlates(scheme, finite, monitor.ThreadCount());
    TC::TPlateIterationInput input;
    input.Soil = {scheme.SoilModel->Soils, scheme.Columns, scheme.Nodes, true};
    input.FreeLoads = &scheme.FreeLoads;
    input.Foundations = scheme.Foundations;
    input.Tolerance = scheme.Tolerance;
    input.MaxIterations = MaxPlateIterations;
    input.IsOneSided = !scheme.IsForbiddenSgSpGap;
    input.IsOneHcForPlate = scheme.IsOneHcForPlate;
    TC::TPileGroup group(scheme.Fields.Group, scheme.Fields.Rule);
    TC::TIterationPiles piles{&group, {}, scheme.Fields.TipLevel, scheme.Fields.TipArea};
    for (const TCalcPile& pile : scheme.Fields.Piles)
        piles.Nodes.push_back(pile.Node);
    input.Piles = &piles;
    input.IsSoilBearing = scheme.Fields.IsSoilBearing;
    input.LoadLevel = scheme.Fields.LoadLevel;
    input.Compliance = scheme.Fields.Compliance;
    for (size_t p = 0; p < scheme.Plates.size(); ++p) {
        const TCalcPlate& plate = scheme.Plates[p];
        input.Plates.push_back({&plate.Mesh, plate.Level, plate.FirstNode, plates[p].get(),
                                plate.Area > 0 ? plate.Force / plate.Area : 0});
    }
    const double solveShare = 1 - AssemblyShare;
    TC::TPlateIterationControl control;
    control.ThreadCount = monitor.ThreadCount();
    control.Stop = monitor.StopFlag();
    control.BeginSolve = [&](int32_t iteration) {
        const double base = solveShare * (1 - std::ldexp(1.0, 1 - iteration));
        return monitor.BeginStage(QStringLiteral("Итерация %1: осадка в узлах сетки").arg(iteration), base,
                                  solveShare * std::ldexp(1.0, -iteration), static_cast<int64_t>(scheme.Nodes.size()));
    };
    // Kept iterations: each one's values as it ends; the last one's are the
    // results' own.
    const std::vector<TNodePile> nearest = NearestPiles(scheme);
    std::vector<TIterationValues> kept;
    if (scheme.IsSaveIterations)
        control.EndIteration = [&](int32_t, std::span<const double> pressure, const TC::TPlateIterationResult& state) {
            const TPlateNodeValues values{pressure, state.W};
            const TPileForces forces{state.PileForce, state.PileStiffness};
            kept.push_back(StateValues(scheme, *state.Loads, state.Soil, &values, &forces, nearest, finite,
                                       monitor.ThreadCount()));
        };
    TC::TPlateIterationResult result = TC::RunPlateIteration(input, control);
    const auto failedPlate = [&] { return scheme.Plates[static_cast<size_t>(result.FailedPlate)].Caption; };
    switch (result.Status) {
    case TC::TIterationStatus::isStopped:
        return {Stopped(), {}};
    case TC::TIterationStatus::isNoContact:
        return Failed(QStringLiteral("Плита %1: равнодействующая нагрузок вне контура опирания плиты на грунт "
                                     "(плита отрывается от основания): расчет не выполнен.")
                          .arg(failedPlate()));
    case TC::TIterationStatus::isInvalidPlate:
        return Failed(
            QStringLiteral("Плита %1: жесткость плиты не определена: расчет не выполнен.").arg(failedPlate()));
    case TC::TIterationStatus::isConverged:
    case TC::TIterationStatus::isIterationLimit:
        break;
    }
    const bool converged = result.Status == TC::TIterationStatus::isConverged;
    const auto last = [&] {
        if (!kept.empty()) {
            TIterationValues values = std::move(kept.back());
            kept.pop_back();
            return values;
        }
        const TPlateNodeValues values{result.P, result.W};
        const TPileForces forces{result.PileForce, result.PileStiffness};
        return StateValues(scheme, *result.Loads, result.Soil, &values, &forces, nearest, finite,
                           monitor.ThreadCount());
    };
    TCalcOutcome outcome = Assemble(scheme, monitor, result.Loads, result.Soil,
                                    converged ? ResultsStatusCalculated : ResultsStatusIterationLimit, last);
    outcome.Data->Iterations = std::move(kept);
    QStringList report;
    if (!converged)
        report << QStringLiteral("Отсутствие сходимости: за %1 итераций осадки узлов изменились на последней из них "
                                 "до %2 мм (допускается %3 мм). Результаты последней итерации не окончательные.")
                      .arg(result.Iterations)
                      .arg(result.Change.back() * 1000, 0, 'f', 3)
                      .arg(scheme.Tolerance * 1000, 0, 'f', 3);
    else
        report << QStringLiteral("Расчет сошелся за %1 итераций.").arg(result.Iterations);
    if (!outcome.ReportText.isEmpty())
        report << outcome.ReportText;
    outcome.ReportText = report.join(QStringLiteral("\r\n"));
    return outcome;
}

} // namespace

TCalcOutcome RunCalculation(const TCalcScheme& scheme, TCalcMonitor& monitor)
{
    if (scheme.PlateType == TPlateType::ptFlexible && scheme.Fields.Piles.empty() &&
        scheme.Fields.FoundationPiles.empty() && scheme.Fields.IsSoilBearing)
        return RunFlexible(scheme, monitor);
    return RunIterative(scheme, monitor);
}
