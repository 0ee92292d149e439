// The calculation on a prepared scheme: the layer-wise summation at every
// mesh node, in parallel over the nodes, and the results as the program
// reads them. The contact pressure of a flexible plate is the load on it,
// so one pass gives the settlement; rigid and finite-element plates find
// theirs by the iteration of the subgrade coefficient (PlateIteration.h),
// whose iteration limit gives status 3 with the last iteration's results,
// and whose plate that cannot be borne ends the run without results and
// names it. With the iterations saved, each iteration's field values,
// summaries and pile values are kept (TResultsData::Iterations); the layer
// tables are the last iteration's alone. With IsOneHcForPlate a
// first pass finds each plate's deepest compressible depth, which a second
// pass then uses at every node of the plate (with the condition code of the
// node that gave it). The design soil resistance R is found at every node
// from its soil column; a plate's R is that of its node of least R.
//
// Runs on the job's worker thread and touches nothing but the scheme; a
// stop request is seen between two nodes and gives no results.
#pragma once

#include "Family/TaluvoCore/Calculation/PlateIteration.h"
#include "Family/TaluvoCore/Unit_CalcScheme.h"
#include "Family/TaluvoCore/Unit_Results.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>

// What the calculation reports to its job and asks of it (any thread).
class TCalcMonitor
{
public:
    virtual const std::atomic<bool>* StopFlag() const = 0;
    // A stage of `total` steps filling the progress from base to base +
    // span; the returned counter counts the steps done.
    virtual std::atomic<int64_t>* BeginStage(const QString& text, double base, double span, int64_t total) = 0;
    // 0: one worker per core.
    virtual int32_t ThreadCount() const = 0;

protected:
    ~TCalcMonitor() = default;
};

struct TCalcOutcome
{
    // Status calculated or stopped (then without areas).
    std::shared_ptr<TResultsData> Data;
    // Messages about the results (nodes whose compressible depth was cut).
    QString ReportText;
};

TCalcOutcome RunCalculation(const TCalcScheme& scheme, TCalcMonitor& monitor);
