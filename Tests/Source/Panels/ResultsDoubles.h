// A project whose results the test shapes: it passes everything to a real
// calculated project of the core library, except that its results answer a
// pile field (which the core does not compute yet) and may give the soil
// node of one mesh node as a pile node instead of a layer-wise summation
// node. Its model may come from another project.
#pragma once

#include "Tests/Family/TaluvoCore/ForwardedProject.h"
#include "Tests/Family/TaluvoCore/SoilNodeDoubles.h"

#include "Family/Interfaces/TaluvoCore/AuxGeometry.h"
#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/ModelTools.h"
#include "Family/Interfaces/TaluvoCore/Project.h"
#include "Family/Interfaces/TaluvoCore/Results.h"
#include "Family/Interfaces/TaluvoCore/Settings.h"
#include "Family/Interfaces/TaluvoCore/Undo.h"

#include <vector>

namespace ResultsDisplayTest {

// The piles the double's store answers for every pile Kind: centre,
// diameter, square side and the value Kind * 1000 + pile index (SI).
struct TPileFieldDouble
{
    // Three piles: round ones of diameter 0.6 m at (2, 2) and (10, 2) and a square one of side 0.4
    // m at (6, 6). NaN marks the size that does not apply to the pile's shape. Diameters and
    // QuadSides are read by the index of Points, so each needs at least as many entries as Points.
    std::vector<TLPoint> Points{{2, 2}, {10, 2}, {6, 6}};
    std::vector<double> Diameters{0.6, 0.6, NAN};
    std::vector<double> QuadSides{NAN, NAN, 0.4};
    // Refilled by every GetPileField call. Refilling a vector may move its storage, so a values
    // pointer handed out earlier is only good until the next call.
    std::vector<double> Values;
};

using SoilNodeDoubles::TAreaDouble;
using SoilNodeDoubles::TPileNodeDouble;

// Forwards each iteration query to the real core iterations, except the pile field, which it
// answers from the shared pile store.
class TIterationsDouble final : public TInterfacedObject, public IResultsIterations
{
    TALUVO_INTERFACES(TIterationsDouble, IResultsIterations)

public:
    TIterationsDouble(TRef<IResultsIterations> real, TPileFieldDouble* piles) : FReal(std::move(real)), FPiles(piles) {}
    int32_t GetIterationCount() override { return FReal->GetIterationCount(); }
    bool GetNodeField(int32_t iterIndex, int32_t kind, const TLPoint*& points, const double*& values,
                      int32_t& triangleCount) override
    {
        return FReal->GetNodeField(iterIndex, kind, points, values, triangleCount);
    }
    bool GetElementField(int32_t iterIndex, int32_t kind, bool isFlat, const TLPoint*& points, const double*& values,
                         int32_t& triangleCount) override
    {
        return FReal->GetElementField(iterIndex, kind, isFlat, points, values, triangleCount);
    }
    // The iteration index is ignored and the answer is always true. For kind 2 the values become
    // 2000, 2001 and 2002, one per pile in Points order, and pileCount is 3.
    bool GetPileField(int32_t, int32_t kind, const TLPoint*& points, const double*& diameters, const double*& quadSides,
                      const double*& values, int32_t& pileCount) override
    {
        FPiles->Values.clear();
        for (size_t i = 0; i < FPiles->Points.size(); ++i)
            FPiles->Values.push_back(kind * 1000.0 + double(i));
        points = FPiles->Points.data();
        diameters = FPiles->Diameters.data();
        quadSides = FPiles->QuadSides.data();
        values = FPiles->Values.data();
        pileCount = static_cast<int32_t>(FPiles->Points.size());
        return true;
    }
    bool GetPileSeries(int32_t plateIndex, int32_t row, double& settlement, double& force) override
    {
        return FReal->GetPileSeries(plateIndex, row, settlement, force);
    }

private:
    TRef<IResultsIterations> FReal;
    // Not owned: it points to the Piles member of the TProjectDouble that made the results, so
    // that project double must outlive this object.
    TPileFieldDouble* FPiles;
};

// Forwards every info query to the real info, but wraps the iterations so their pile field comes
// from the shared store.
class TResultsInfoDouble final : public TInterfacedObject, public IResultsInfo
{
    TALUVO_INTERFACES(TResultsInfoDouble, IResultsInfo)

public:
    TResultsInfoDouble(TRef<IResultsInfo> real, TPileFieldDouble* piles) : FReal(std::move(real)), FPiles(piles) {}
    QString GetReportText() override { return FReal->GetReportText(); }
    QString GetWarningsText() override { return FReal->GetWarningsText(); }
    bool FindNodeAtPoint(int32_t& areaIndex, int32_t& plateIndex, double x, double y, int32_t& nodeIndex,
                         TRef<IResultsSoilNode>& soilNode, double& nodeX, double& nodeY, double& value) override
    {
        return FReal->FindNodeAtPoint(areaIndex, plateIndex, x, y, nodeIndex, soilNode, nodeX, nodeY, value);
    }
    bool FindElementAtPoint(double x, double y, int32_t& areaIndex, int32_t& elementIndex) override
    {
        return FReal->FindElementAtPoint(x, y, areaIndex, elementIndex);
    }
    bool FindPileAtPoint(double x, double y, int32_t& index1, int32_t& index2, double& pileX, double& pileY,
                         double& settlement, double& force) override
    {
        return FReal->FindPileAtPoint(x, y, index1, index2, pileX, pileY, settlement, force);
    }
    TRef<IResultsIterations> GetIterations() override
    {
        // A new wrapper on each call, so every caller reaches the same pile store through its own
        // object.
        return MakeCounted<TIterationsDouble>(FReal->GetIterations(), FPiles);
    }
    TRef<IPlateSummary> GetPlateSummary(int32_t plateIndex, int32_t iterIndex) override
    {
        return FReal->GetPlateSummary(plateIndex, iterIndex);
    }

private:
    TRef<IResultsInfo> FReal;
    TPileFieldDouble* FPiles;
};

// Results of the real project with three changes: a pile count, an info object whose iterations
// answer pile fields, and areas wrapped so that one mesh node may report a pile node.
class TResultsDouble final : public TInterfacedObject, public IResults
{
    TALUVO_INTERFACES(TResultsDouble, IResults)

public:
    // pileNode: the mesh node whose soil node is a pile node (-1 for none).
    TResultsDouble(TRef<IResults> real, TPileFieldDouble* piles, int32_t pileNode)
        : FReal(std::move(real)), FPiles(piles), FPileNode(pileNode)
    {
    }
    bool IsValid() override { return FReal->IsValid(); }
    int32_t GetStatus() override { return FReal->GetStatus(); }
    TRef<ISchemeCheck> GetSchemeCheck() override { return FReal->GetSchemeCheck(); }
    // Wrapped again on each call, passing the store pointer along.
    TRef<IResultsInfo> GetInfo() override { return MakeCounted<TResultsInfoDouble>(FReal->GetInfo(), FPiles); }
    int32_t GetAreaCount() override { return FReal->GetAreaCount(); }
    TRef<IResultsArea> GetArea(int32_t index) override
    {
        // Each area is wrapped in a TAreaDouble with FPileNode (-1 for none) and a new
        // TPileNodeDouble.
        return MakeCounted<TAreaDouble>(FReal->GetArea(index), FPileNode,
                                        MakeCounted<TPileNodeDouble>(0.01, 0.002, 0.001));
    }
    int32_t GetPlateResultCount() override { return FReal->GetPlateResultCount(); }
    TRef<IPlateResult> GetPlateResult(int32_t index) override { return FReal->GetPlateResult(index); }
    int32_t GetJetFieldResultCount() override { return FReal->GetJetFieldResultCount(); }
    TRef<IJetFieldResult> GetJetFieldResult(int32_t index) override { return FReal->GetJetFieldResult(index); }
    // Taken from the store, not from the real results, so it agrees with the pileCount that
    // GetPileField reports (3 by default).
    int32_t GetPileCount() override { return static_cast<int32_t>(FPiles->Points.size()); }

private:
    TRef<IResults> FReal;
    TPileFieldDouble* FPiles;
    int32_t FPileNode;
};

// Forwards to a real calculated project, overriding only the model, tools and results getters and
// the delegate setter.
class TProjectDouble final : public TForwardedProject
{
public:
    TProjectDouble(TRef<ITaluvoProject> real, int32_t pileNode = -1)
        : TForwardedProject(std::move(real)), FPileNode(pileNode)
    {
    }

    // The real project keeps its own delegate.
    void SetApplicationDelegate(TRef<IApplicationDelegate>) override {}
    // With ModelSource set, the model shown can differ from the one the real project calculated,
    // while GetResults still reads the real project's results.
    TRef<IModel> GetModel() override { return ModelSource ? ModelSource->GetModel() : FReal->GetModel(); }
    // A new double over the real project's results on each call. Piles is passed by address, so a
    // test's edits to Piles show in results fetched before the edit.
    TRef<IResults> GetResults() override { return MakeCounted<TResultsDouble>(FReal->GetResults(), &Piles, FPileNode); }
    TRef<IModelTools> GetModelTools() override
    {
        return ModelSource ? ModelSource->GetModelTools() : FReal->GetModelTools();
    }

    // A test may replace these piles before asking for results. Keep Diameters and QuadSides at
    // least as long as Points.
    TPileFieldDouble Piles;
    // When set, the model and its tools come from this project (a model
    // changed after the real project's calculation, whose results stay).
    TRef<ITaluvoProject> ModelSource;

private:
    // Passed to each results double. -1 leaves every soil node as the real core gives it.
    int32_t FPileNode;
};

} // namespace ResultsDisplayTest
