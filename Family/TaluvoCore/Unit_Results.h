// The results of a project. A project starts with empty, invalid results
// (status 0); the scheme check fills the check's counts and texts, and a
// calculation publishes its outcome as one immutable data set
// (TResultsData) that replaces the previous one at once. Every object the
// results hand out (areas, nodes, layers, summaries) keeps the data set it
// came from, so it stays whole while a new calculation or a change of the
// model replaces the project's results.
//
// Threads: publishing and invalidating take a lock; reading is safe from
// any thread (the main thread, a report job's worker thread).
#pragma once

#include "Family/Interfaces/TaluvoCore/Results.h"
#include "Family/TaluvoCore/Calculation/DesignResistance.h"
#include "Family/TaluvoCore/Calculation/LayerwiseSummation.h"
#include "Family/TaluvoCore/Calculation/NodeSolver.h"

#include <QString>

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

struct TSoilModel;

// The values of one calculation area that each iteration of the plates
// has of its own: per node and per element, what the fields and the plate
// summary show.
struct TAreaValues
{
    std::vector<double> Pressure;       // contact pressure (Pa)
    std::vector<double> SoilPressure;   // sigma_z of all loads at the base (Pa)
    std::vector<double> SoilSettlement; // the layer-wise settlement of the soil (m)
    std::vector<double> Hc;             // compressible depth (m)
    // p / s (N/m³); 0 where the node carries no pressure; NaN where p > 0
    // and s = 0 (a fully compensated node under SNiP: no finite value).
    std::vector<double> CoSR;
    std::vector<double> Gradient; // per element: |grad s| of the linear settlement
    // The plate's settlement w at each node (m; that of the soil for a
    // flexible plate) and per element |grad w|.
    std::vector<double> PlateSettlement;
    std::vector<double> PlateGradient;
    // Per element, of a finite-element plate (empty otherwise): the fields
    // of kinds ResultKind::Mx to ResultKind::TauXYBottom, in their order.
    std::array<std::vector<double>, 9> PlateElementValues;
    // Of a finite-element plate (empty otherwise): the slopes w,x and w,y
    // at each node (rad).
    std::vector<double> RotationX, RotationY;
    // Per node inside a pile field (NaN elsewhere; empty without piles):
    // the settlement of the nearest pile from the punching of its tip and
    // from the compression of its shaft (m). Over a conditional foundation:
    // the shortening of the shaft under the node, the punching NaN (it is
    // inside the summation at the tips).
    std::vector<double> Punching, Compression;
    // Per node inside a jet-grouting field (NaN elsewhere; empty without
    // such fields): the stress in the columns and in the soil between
    // them (Pa).
    std::vector<double> JetStress, SoilBetweenJets;
};

// One calculation area: the mesh of one plate and, per mesh node j, its
// soil column, its layer-wise summation (with its layer table) and the
// values of the last iteration.
struct TAreaResult : TAreaValues
{
    int32_t PlateIndex = -1;
    double BaseZ = 0;                     // the plate's base level
    std::vector<TRef<IKVPolygon>> Pieces; // the plate's polygons (copies)
    std::vector<TLPoint> Nodes;
    std::vector<std::array<int32_t, 3>> Elements;
    std::vector<TaluvoCalc::TSoilColumn> Columns;
    std::vector<TaluvoCalc::TSummationResult> Summations;
    // R under the base at each node; R NaN where it could not be computed.
    std::vector<TaluvoCalc::TDesignResistance> Resistance;

    double Settlement(size_t node) const { return Summations[node].Settlement; }
    bool Contains(double x, double y) const;
};

// The summary of one plate (NaN: not computed).
struct TPlateSummaryValues
{
    double PMin, PMax, PAvg;
    double SgMin, SgMax, SgAvg, SgGrad;
    double SpMin, SpMax, SpAvg, SpGrad;
    double HMin, HMax, HAvg;
    double Force, Mx, My; // the applied loads and their moments about the plate's centroid
    double Area;
};

// A pile (or a jet-grouting column taken as a pile) and its results. Its
// settlement is that of the plate at its node: the compression of its
// shaft, N l / (E A), and the rest, the punching of its tip into the soil
// (with its group's share). A column of a conditional foundation has no
// stiffness nor punching of its own (NaN).
struct TPileValues
{
    double Stiffness = 0, Settlement = 0, Force = 0, Compression = 0, Punching = 0;
};

struct TPileResult : TPileValues
{
    bool IsJet = false;
    int32_t Field = -1, Index = 0; // its field in the model's list, its column in the field
    int32_t Area = -1, Node = -1;  // its area (plate) and node there
    TLPoint Position;
    double D = 0, Side = 0; // diameter (m); side of a square section, 0 for a round one
};

// A stored iteration of the plates: the values of each area, the summary
// of each plate and the values of each pile, in the orders of the data.
// It keeps no layer tables: those are the last iteration's alone.
struct TIterationValues
{
    std::vector<TAreaValues> Areas;
    std::vector<TPlateSummaryValues> Summaries;
    std::vector<TPileValues> Piles;
};

// Points and triangles.
class TTriangulation final : public TInterfacedObject, public ITriangulation
{
    TALUVO_INTERFACES(TTriangulation, ITriangulation)
public:
    TTriangulation(std::vector<TLPoint> points, std::vector<std::array<int32_t, 3>> triangles)
        : FPoints(std::move(points)), FTriangles(std::move(triangles))
    {
    }
    int32_t GetPointCount() override { return static_cast<int32_t>(FPoints.size()); }
    TLPoint GetPoint(int32_t index) override;
    int32_t GetTriangleCount() override { return static_cast<int32_t>(FTriangles.size()); }
    void GetTriangle(int32_t index, int32_t& point1, int32_t& point2, int32_t& point3) override;
    const std::vector<TLPoint>& Points() const { return FPoints; }
    const std::vector<std::array<int32_t, 3>>& Triangles() const { return FTriangles; }

private:
    std::vector<TLPoint> FPoints;
    std::vector<std::array<int32_t, 3>> FTriangles;
};

// Field arrays: triangle t uses points and values 3t .. 3t + 2.
struct TFieldArrays
{
    std::vector<TLPoint> Points;
    std::vector<double> Values;
};

// One published outcome. Built by the calculation, then read-only; the
// field arrays are built on their first request (under a lock) and kept.
//
// Iterations: the areas, summaries and piles hold the last iteration of
// the plates (the only one of a calculation without iterations). With
// iterations saved, Iterations holds those before it, so iteration i
// (0-based) is Iterations[i] for i below their count and the data's own
// values for the last. The fields of one stored iteration are kept at a
// time: asking for another one lets the previous one's go.
class TResultsData
{
public:
    int32_t Status = ResultsStatusInvalid;
    std::vector<TAreaResult> Areas;             // area i belongs to plate Areas[i].PlateIndex
    std::vector<TPlateSummaryValues> Summaries; // per plate of the model
    // Per plate of the model: R of the plate (the node of least R), with R
    // NaN when some node of the plate has none.
    std::vector<TaluvoCalc::TDesignResistance> PlateResistance;
    std::shared_ptr<const TSoilModel> SoilModel;
    std::shared_ptr<const TaluvoCalc::TNodeSolver> Loads;
    std::vector<TPileResult> Piles;
    // The triangulation of the columns of each jet-grouting field calculated.
    std::vector<TRef<ITriangulation>> JetFields;
    std::vector<TIterationValues> Iterations; // the stored iterations before the last

    // Results of a run that reached the iteration limit are kept for
    // inspection: valid, with their status telling that they did not converge.
    bool IsValid() const { return Status == ResultsStatusCalculated || Status == ResultsStatusIterationLimit; }
    // The stored iterations, the last included; 0 when not valid.
    int32_t IterationCount() const { return IsValid() ? static_cast<int32_t>(Iterations.size()) + 1 : 0; }
    // The stored iteration of an index, -1 being the last; -1 for none.
    int32_t IterationAt(int32_t index) const;
    // The fields of iteration `iteration` (0-based, not -1; IterationAt
    // gives it); nil for a kind this calculation does not compute.
    std::shared_ptr<const TFieldArrays> NodeField(int32_t iteration, int32_t kind) const;
    std::shared_ptr<const TFieldArrays> ElementField(int32_t iteration, int32_t kind, bool isFlat) const;
    // Per pile: its centre, diameter, square side and the value of the kind.
    struct TPileArrays
    {
        std::vector<TLPoint> Points;
        std::vector<double> Diameters, Sides, Values;
    };
    std::shared_ptr<const TPileArrays> PileField(int32_t iteration, int32_t kind) const;
    // The summary of a plate of the model at an iteration; nil for none.
    const TPlateSummaryValues* Summary(int32_t plateIndex, int32_t iteration) const;
    // The piles of a plate of the model, in their order.
    std::vector<const TPileResult*> PlatePiles(int32_t plateIndex) const;

private:
    const TAreaValues& Values(int32_t iteration, size_t area) const;
    const TPileValues& PileValues(int32_t iteration, size_t pile) const;
    std::shared_ptr<const TFieldArrays> BuildNodeField(int32_t iteration, int32_t kind) const;
    std::shared_ptr<const TFieldArrays> BuildElementField(int32_t iteration, int32_t kind, bool isFlat) const;
    // Under the lock: lets the fields of the stored iterations other than
    // this one go (nothing for the last).
    void KeepFieldsOf(int32_t iteration) const;

    mutable std::mutex FMutex;
    // Keyed by iteration and kind.
    mutable std::map<std::pair<int32_t, int32_t>, std::shared_ptr<const TFieldArrays>> FFields;
    mutable std::map<std::pair<int32_t, int32_t>, std::shared_ptr<const TPileArrays>> FPileFields;
};

class TSchemeCheck final : public TInterfacedObject, public ISchemeCheck
{
    TALUVO_INTERFACES(TSchemeCheck, ISchemeCheck)
public:
    TSchemeCheck(int32_t errorCount, int32_t warningCount) : FErrorCount(errorCount), FWarningCount(warningCount) {}
    int32_t GetErrorCount() override { return FErrorCount; }
    int32_t GetWarningCount() override { return FWarningCount; }

private:
    int32_t FErrorCount;
    int32_t FWarningCount;
};

// The project's results object: one per project for its whole life.
class TResults final : public TInterfacedObject, public IResults, public IResultsInfo, public IResultsIterations
{
    TALUVO_INTERFACES(TResults, IResults, IResultsInfo, IResultsIterations)
public:
    TResults();
    // The outcome of a scheme check; the texts are the errors and the
    // warnings, a line each.
    void SetSchemeCheck(int32_t errorCount, int32_t warningCount, const QString& reportText,
                        const QString& warningsText);
    // Replaces the data and the report text (any thread).
    void Publish(std::shared_ptr<const TResultsData> data, const QString& reportText);
    // Empty, invalid results; the texts and the check are cleared.
    void Invalidate();
    std::shared_ptr<const TResultsData> Data() const;

    bool IsValid() override;
    int32_t GetStatus() override;
    TRef<ISchemeCheck> GetSchemeCheck() override;
    TRef<IResultsInfo> GetInfo() override { return this; }
    int32_t GetAreaCount() override;
    TRef<IResultsArea> GetArea(int32_t index) override;
    int32_t GetPlateResultCount() override;
    TRef<IPlateResult> GetPlateResult(int32_t index) override;
    int32_t GetJetFieldResultCount() override;
    TRef<IJetFieldResult> GetJetFieldResult(int32_t index) override;
    int32_t GetPileCount() override;

    QString GetReportText() override;
    QString GetWarningsText() override;
    bool FindNodeAtPoint(int32_t& areaIndex, int32_t& plateIndex, double x, double y, int32_t& nodeIndex,
                         TRef<IResultsSoilNode>& soilNode, double& nodeX, double& nodeY, double& value) override;
    bool FindElementAtPoint(double x, double y, int32_t& areaIndex, int32_t& elementIndex) override;
    bool FindPileAtPoint(double x, double y, int32_t& index1, int32_t& index2, double& pileX, double& pileY,
                         double& settlement, double& force) override;
    TRef<IResultsIterations> GetIterations() override { return this; }
    TRef<IPlateSummary> GetPlateSummary(int32_t plateIndex, int32_t iterIndex) override;

    // The stored iterations: 0 .. count - 1, also -1 for the last; any
    // other index answers no data.
    int32_t GetIterationCount() override;
    bool GetNodeField(int32_t iterIndex, int32_t kind, const TLPoint*& points, const double*& values,
                      int32_t& triangleCount) override;
    bool GetElementField(int32_t iterIndex, int32_t kind, bool isFlat, const TLPoint*& points, const double*& values,
                         int32_t& triangleCount) override;
    bool GetPileField(int32_t iterIndex, int32_t kind, const TLPoint*& points, const double*& diameters,
                      const double*& quadSides, const double*& values, int32_t& pileCount) override;
    bool GetPileSeries(int32_t plateIndex, int32_t row, double& settlement, double& force) override;

private:
    bool HandOut(std::shared_ptr<const TFieldArrays> field, const TLPoint*& points, const double*& values,
                 int32_t& triangleCount);

    mutable std::mutex FMutex;
    std::shared_ptr<const TResultsData> FData;
    // The field arrays handed out last: kept alive until the next field
    // request, whatever happens to the results meanwhile.
    std::shared_ptr<const void> FHandedOut;
    TRef<ISchemeCheck> FSchemeCheck;
    QString FReportText;
    QString FWarningsText;
};
