// A project that passes everything to a real one, except that the soil
// node of one mesh node of area 0 is a stand-in the test gives: a
// layer-wise summation node of chosen layers and condition, or a pile node.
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

namespace ReportDoubles {

// The values one layer double reports; a test fills one per layer in TNodeDouble::Layers, and each
// TLayerDouble is built from a copy.
struct TLayerValues
{
    // TNodeDouble takes SettlementSum of the last entry as the node's settlement, so the last
    // layer's SettlementSum must hold the total the test expects.
    double ZTop, ZBottom, SzpBottom, SzgBottom, KSzgBottom, Settlement, SettlementSum;
};

// Answers the settlement-layer and layerwise-summation-layer queries. Only the fields of
// TLayerValues vary; every top value is 0 and the averages and base value are fixed constants.
class TLayerDouble final : public TInterfacedObject, public ILayerwiseSummationLayer
{
    TALUVO_INTERFACES(TLayerDouble, IResultsSettlementLayer, ILayerwiseSummationLayer)
public:
    explicit TLayerDouble(TLayerValues v) : F(v) {}
    double GetZTop() override { return F.ZTop; }
    double GetZBottom() override { return F.ZBottom; }
    double GetSzpTop() override { return 0; }
    double GetSzpBottom() override { return F.SzpBottom; }
    double GetSzgTop() override { return 0; }
    double GetSzgBottom() override { return F.SzgBottom; }
    double GetLayerSettlement() override { return F.Settlement; }
    double GetSettlementSum() override { return F.SettlementSum; }
    double GetSzgammaTop() override { return 0; }
    double GetSzgammaBottom() override { return 0; }
    double GetKSzgTop() override { return 0; }
    double GetKSzgBottom() override { return F.KSzgBottom; }
    // Derived, not stored: ZTop 2 and ZBottom 5 give 3. The thickness is positive only when the
    // test gives ZBottom greater than ZTop.
    double GetThickness() override { return F.ZBottom - F.ZTop; }
    double GetGammaAvg() override { return 18e3; }
    double GetEAvg() override { return 20e6; }
    // Returns the bottom pressure itself, not a mean of top and bottom.
    double GetSzpAvg() override { return F.SzpBottom; }
    double GetSzgammaBase() override { return 36e3; }

private:
    TLayerValues F;
};

// Built anew on each GetHcData call from the node's current Hc and Condition, so changes to the
// node's fields show in later calls.
class THcDouble final : public TInterfacedObject, public IHcData
{
    TALUVO_INTERFACES(THcDouble, IHcData)
public:
    THcDouble(double hc, int32_t condition) : FHc(hc), FCondition(condition) {}
    double GetHc() override { return FHc; }
    int32_t GetHcCondition() override { return FCondition; }

private:
    double FHc;
    int32_t FCondition;
};

// The test fills the public fields before handing the node to TProjectDouble. The layer count,
// layers and settlement are all read from Layers at call time.
class TNodeDouble final : public TInterfacedObject, public ILayerwiseSummationNode
{
    TALUVO_INTERFACES(TNodeDouble, IResultsSoilNode, ILayerwiseSummationNode)
public:
    // No layers gives 0. Otherwise the answer is the SettlementSum of the last layer, e.g. sums
    // 0.01 and 0.025 give 0.025.
    double GetSettlement() override { return Layers.empty() ? 0 : Layers.back().SettlementSum; }
    double GetCondFoundationSettlement() override { return 0; }
    TRef<IHcData> GetHcData() override { return MakeCounted<THcDouble>(Hc, Condition); }
    int32_t GetLayerCount() override { return static_cast<int32_t>(Layers.size()); }
    TRef<ILayerwiseSummationLayer> GetLayer(int32_t index) override
    {
        // at() throws std::out_of_range for an index outside the list. A negative index cast to
        // size_t becomes huge, so it throws as well.
        return MakeCounted<TLayerDouble>(Layers.at(static_cast<size_t>(index)));
    }
    // Defaults to -1 unless the test sets HcLayer.
    int32_t GetHcLayerIndex() override { return HcLayer; }

    std::vector<TLayerValues> Layers;
    double Hc = 0;
    int32_t Condition = 0;
    int32_t HcLayer = -1;
};

using SoilNodeDoubles::TAreaDouble;
using SoilNodeDoubles::TPileNodeDouble;

// Forwards every call to the real results except GetArea for index 0, which is wrapped in a
// TAreaDouble carrying FIndex and FNode.
class TResultsDouble final : public TInterfacedObject, public IResults
{
    TALUVO_INTERFACES(TResultsDouble, IResults)
public:
    TResultsDouble(TRef<IResults> real, int32_t index, TRef<IResultsSoilNode> node)
        : FReal(std::move(real)), FIndex(index), FNode(std::move(node))
    {
    }
    bool IsValid() override { return FReal->IsValid(); }
    int32_t GetStatus() override { return FReal->GetStatus(); }
    TRef<ISchemeCheck> GetSchemeCheck() override { return FReal->GetSchemeCheck(); }
    TRef<IResultsInfo> GetInfo() override { return FReal->GetInfo(); }
    int32_t GetAreaCount() override { return FReal->GetAreaCount(); }
    TRef<IResultsArea> GetArea(int32_t index) override
    {
        // The real area is fetched for every index, so the double for area 0 still wraps the real
        // one and every other area passes through untouched.
        const TRef<IResultsArea> area = FReal->GetArea(index);
        return index == 0 ? TRef<IResultsArea>(MakeCounted<TAreaDouble>(area, FIndex, FNode)) : area;
    }
    int32_t GetPlateResultCount() override { return FReal->GetPlateResultCount(); }
    TRef<IPlateResult> GetPlateResult(int32_t index) override { return FReal->GetPlateResult(index); }
    int32_t GetJetFieldResultCount() override { return FReal->GetJetFieldResultCount(); }
    TRef<IJetFieldResult> GetJetFieldResult(int32_t index) override { return FReal->GetJetFieldResult(index); }
    int32_t GetPileCount() override { return FReal->GetPileCount(); }

private:
    TRef<IResults> FReal;
    int32_t FIndex;
    TRef<IResultsSoilNode> FNode;
};

class TProjectDouble final : public TForwardedProject
{
public:
    TProjectDouble(TRef<ITaluvoProject> real, int32_t index, TRef<IResultsSoilNode> node)
        : TForwardedProject(std::move(real)), FIndex(index), FNode(std::move(node))
    {
    }
    // Ignored, so nothing reaches the real project's delegate through this double.
    void SetApplicationDelegate(TRef<IApplicationDelegate>) override {}
    TRef<IResults> GetResults() override { return MakeCounted<TResultsDouble>(FReal->GetResults(), FIndex, FNode); }

private:
    int32_t FIndex;
    TRef<IResultsSoilNode> FNode;
};

} // namespace ReportDoubles
