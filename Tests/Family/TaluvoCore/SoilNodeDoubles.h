// Stand-ins for the soil nodes of calculated results: a pile node with the
// settlements the test gives, and a real area whose soil node at one mesh
// node is the test's node.
#pragma once

#include "Family/Interfaces/TaluvoCore/Results.h"

namespace SoilNodeDoubles {

class TPileNodeDouble final : public TInterfacedObject, public IPileSettlementNode
{
    TALUVO_INTERFACES(TPileNodeDouble, IResultsSoilNode, IPileSettlementNode)

public:
    TPileNodeDouble(double foundation, double punching, double compression)
        : FFoundation(foundation), FPunching(punching), FCompression(compression)
    {
    }
    double GetFoundationSettlement() override { return FFoundation; }
    double GetPunchingSettlement() override { return FPunching; }
    double GetPileCompressionSettlement() override { return FCompression; }

private:
    double FFoundation, FPunching, FCompression;
};

// The real list, except that the item at index is node (none for -1).
class TSoilNodesDouble final : public TInterfacedObject, public IResultsSoilNodeList
{
    TALUVO_INTERFACES(TSoilNodesDouble, IResultsSoilNodeList)

public:
    TSoilNodesDouble(TRef<IResultsSoilNodeList> real, int32_t index, TRef<IResultsSoilNode> node)
        : FReal(std::move(real)), FIndex(index), FNode(std::move(node))
    {
    }
    int32_t GetCount() override { return FReal->GetCount(); }
    TRef<IResultsSoilNode> GetItem(int32_t index) override { return index == FIndex ? FNode : FReal->GetItem(index); }

private:
    TRef<IResultsSoilNodeList> FReal;
    int32_t FIndex;
    TRef<IResultsSoilNode> FNode;
};

// The real area with its soil nodes as TSoilNodesDouble.
class TAreaDouble final : public TInterfacedObject, public IResultsArea
{
    TALUVO_INTERFACES(TAreaDouble, IResultsArea)

public:
    TAreaDouble(TRef<IResultsArea> real, int32_t index, TRef<IResultsSoilNode> node)
        : FReal(std::move(real)), FIndex(index), FNode(std::move(node))
    {
    }
    TRef<IResultsMesh> GetMesh() override { return FReal->GetMesh(); }
    TRef<IResultsSoilNodeList> GetSoilNodes() override
    {
        return MakeCounted<TSoilNodesDouble>(FReal->GetSoilNodes(), FIndex, FNode);
    }
    TRef<IResultsNodeList> GetNodes() override { return FReal->GetNodes(); }
    TRef<IResultsGeometry> GetGeometry() override { return FReal->GetGeometry(); }
    TResultsNodeValues GetNodeValues(int32_t nodeIndex) override { return FReal->GetNodeValues(nodeIndex); }

private:
    TRef<IResultsArea> FReal;
    int32_t FIndex;
    TRef<IResultsSoilNode> FNode;
};

} // namespace SoilNodeDoubles
