// The results of the project's calculation (ITaluvoProject::GetResults).
// Empty and invalid (status 0) until a calculation has run. Values are SI
// (m, Pa, N, N·m); NaN is a value that was not computed.
//
// Read on the main thread and by report jobs on their worker thread; the
// calculation job replaces them as a whole when it ends.
#pragma once

#include "Family/Interfaces/TaluvoCore/Types.h"

#include "Common/Base/Interfaces.h"
#include "Common/Geometry/Math/Geometry.h"

#include <QString>

#include <cstdint>

struct IBorehole;
struct IKVPolygon;

// The number of errors and warnings the scheme check found.
struct ISchemeCheck : virtual IInterface
{
    TALUVO_IID("{C2A25FA3-90F0-4756-8914-8AA2FC3DBD2A}");
    virtual int32_t GetErrorCount() = 0;
    virtual int32_t GetWarningCount() = 0;
};

// A triangulation: points and triangles of three point indices.
struct ITriangulation : virtual IInterface
{
    TALUVO_IID("{75BDFEB9-FEA6-46DD-B1F4-A3B6CC150340}");
    virtual int32_t GetPointCount() = 0;
    virtual TLPoint GetPoint(int32_t index) = 0;
    virtual int32_t GetTriangleCount() = 0;
    virtual void GetTriangle(int32_t index, int32_t& point1, int32_t& point2, int32_t& point3) = 0;
};

// The compressible depth of a soil node and what fixed it.
struct IHcData : virtual IInterface
{
    TALUVO_IID("{2EA04DAA-78A5-496A-A579-AB0EC1786C21}");
    virtual double GetHc() = 0;
    // THcCondition in the low 7 bits (HcConditionMask).
    virtual int32_t GetHcCondition() = 0;
};

// One layer of a settlement summation. Depths are measured down from the
// top of the node's soil column (m).
struct IResultsSettlementLayer : virtual IInterface
{
    TALUVO_IID("{D98014FF-D9D3-4AFA-962D-F94196CE6CF4}");
    virtual double GetZTop() = 0;
    virtual double GetZBottom() = 0;
    virtual double GetSzpTop() = 0;
    virtual double GetSzpBottom() = 0;
    // Effective natural stress.
    virtual double GetSzgTop() = 0;
    virtual double GetSzgBottom() = 0;
    virtual double GetLayerSettlement() = 0;
    // The settlement of this layer and the layers above it.
    virtual double GetSettlementSum() = 0;
};

// The same layer under the layer-wise summation.
struct ILayerwiseSummationLayer : virtual IResultsSettlementLayer
{
    TALUVO_IID("{82CF8323-D0FF-423E-A71E-5C6AD1CF7B51}");
    virtual double GetSzgammaTop() = 0;
    virtual double GetSzgammaBottom() = 0;
    virtual double GetKSzgTop() = 0;
    virtual double GetKSzgBottom() = 0;
    virtual double GetThickness() = 0;
    // Averages over the layer: unit weight (N/m³), modulus (Pa), sigma_zp.
    virtual double GetGammaAvg() = 0;
    virtual double GetEAvg() = 0;
    virtual double GetSzpAvg() = 0;
    // Stress from the soil's own weight at the foundation base level.
    virtual double GetSzgammaBase() = 0;
};

// A soil node of a results area; its kind is told by the interfaces it
// answers (ILayerwiseSummationNode, IPileSettlementNode).
struct IResultsSoilNode : virtual IInterface
{
    TALUVO_IID("{13D98F58-CFBB-402A-8076-C1B7E39D38CE}");
};

struct ILayerwiseSummationNode : virtual IResultsSoilNode
{
    TALUVO_IID("{0B558DFC-3A91-4058-9DED-ED4DCD42EAD5}");
    virtual double GetSettlement() = 0;
    virtual double GetCondFoundationSettlement() = 0;
    virtual TRef<IHcData> GetHcData() = 0;
    virtual int32_t GetLayerCount() = 0;
    virtual TRef<ILayerwiseSummationLayer> GetLayer(int32_t index) = 0;
    // The layer in which the compressible depth ends, -1 for none.
    virtual int32_t GetHcLayerIndex() = 0;
};

struct IPileSettlementNode : virtual IResultsSoilNode
{
    TALUVO_IID("{7717FC8A-EE03-4E12-AF7D-D922C9D5C96A}");
    virtual double GetFoundationSettlement() = 0;
    virtual double GetPunchingSettlement() = 0;
    virtual double GetPileCompressionSettlement() = 0;
};

struct IResultsSoilNodeList : virtual IInterface
{
    TALUVO_IID("{637FD9E5-1278-4592-BAE2-AE33233021CE}");
    virtual int32_t GetCount() = 0;
    virtual TRef<IResultsSoilNode> GetItem(int32_t index) = 0;
};

// The soil column under each node of an area.
struct IResultsNodeList : virtual IInterface
{
    TALUVO_IID("{4AEF8B66-C328-4317-BA3F-B6B9F264CF94}");
    virtual int32_t GetCount() = 0;
    virtual TRef<IBorehole> GetItem(int32_t index) = 0;
};

struct IResultsMesh : virtual IInterface
{
    TALUVO_IID("{D91856EC-CEA5-46B3-9197-8749DE866E9A}");
    virtual int32_t GetNodeCount() = 0;
    virtual TLPoint GetNode(int32_t index) = 0;
    virtual int32_t GetElementCount() = 0;
    virtual void GetElement(int32_t index, int32_t& node1, int32_t& node2, int32_t& node3) = 0;
};

struct IResultsGeometry : virtual IInterface
{
    TALUVO_IID("{8A874307-853E-4A0C-A657-C5B81603543B}");
    virtual int32_t GetPolygonCount() = 0;
    virtual TRef<IKVPolygon> GetPolygon(int32_t index) = 0;
};

// The values of one node of an area.
struct TResultsNodeValues
{
    double S = 0;  // settlement (m)
    double Sp = 0; // plate settlement (m)
    double P = 0;  // pressure (Pa)
    double K = 0;  // coefficient of subgrade reaction (N/m³)
    double Hc = 0; // compressible depth (m)
};

// One calculation area. Node index j is the same in the mesh, the node list
// and the soil-node list.
struct IResultsArea : virtual IInterface
{
    TALUVO_IID("{2DABEDB0-A076-4D04-829D-368D5C78AF1D}");
    virtual TRef<IResultsMesh> GetMesh() = 0;
    virtual TRef<IResultsSoilNodeList> GetSoilNodes() = 0;
    virtual TRef<IResultsNodeList> GetNodes() = 0;
    virtual TRef<IResultsGeometry> GetGeometry() = 0;
    virtual TResultsNodeValues GetNodeValues(int32_t nodeIndex) = 0;
};

// The design soil resistance under a plate.
struct IDesignResistance : virtual IInterface
{
    TALUVO_IID("{12C6120E-FE5D-4F22-BC8E-B6A629F153E7}");
    virtual double GetGammaC1() = 0;
    virtual double GetGammaC2() = 0;
    virtual double GetK() = 0;
    virtual double GetMGamma() = 0;
    virtual double GetMq() = 0;
    virtual double GetMc() = 0;
    virtual double GetKz() = 0;
    virtual double GetB() = 0;
    virtual double GetD1() = 0;
    virtual double GetDb() = 0;
    virtual double GetGammaII() = 0;
    virtual double GetGammaIIAbove() = 0;
    virtual double GetCII() = 0;
    virtual double GetR() = 0;
};

// The results of plate i of the model.
struct IPlateResult : virtual IInterface
{
    TALUVO_IID("{2A20D5AF-9397-4950-9A01-584B582ECB4B}");
    virtual int32_t GetPileCount() = 0;
    virtual TLPoint GetPile(int32_t index) = 0;
    // nil when not computed.
    virtual TRef<IDesignResistance> GetDesignResistance() = 0;
};

struct IJetFieldResult : virtual IInterface
{
    TALUVO_IID("{7239705A-D9F9-4D22-AC8B-5F72BB92A41B}");
    virtual TRef<ITriangulation> GetTriangulation() = 0;
};

// The summary of one plate at one stored iteration.
struct IPlateSummary : virtual IInterface
{
    TALUVO_IID("{FCEB0DB4-D671-4F9F-AD91-515DC4678065}");
    virtual double GetPMin() = 0;
    virtual double GetPMax() = 0;
    virtual double GetPAvg() = 0;
    virtual double GetSgMin() = 0;
    virtual double GetSgMax() = 0;
    virtual double GetSgAvg() = 0;
    virtual double GetSgGrad() = 0;
    virtual double GetSpMin() = 0;
    virtual double GetSpMax() = 0;
    virtual double GetSpAvg() = 0;
    virtual double GetSpGrad() = 0;
    virtual double GetHMin() = 0;
    virtual double GetHMax() = 0;
    virtual double GetHAvg() = 0;
    virtual double GetSettlementMax() = 0;
    virtual double GetSettlementMin() = 0;
    virtual double GetRelativeSettlementDiff() = 0;
    virtual double GetForce() = 0;
    virtual double GetMx() = 0;
    virtual double GetMy() = 0;
    virtual double GetP() = 0;
};

// The stored iterations. Arrays belong to the core and stay valid until the
// next call on this object. IterIndex -1 means the last iteration. False:
// no data (the outputs are nil and 0).
struct IResultsIterations : virtual IInterface
{
    TALUVO_IID("{68EFB71B-B01D-41FD-8D30-53EE268E2F93}");
    virtual int32_t GetIterationCount() = 0;
    // Triangle t uses points and values 3t .. 3t + 2.
    virtual bool GetNodeField(int32_t iterIndex, int32_t kind, const TLPoint*& points, const double*& values,
                              int32_t& triangleCount) = 0;
    virtual bool GetElementField(int32_t iterIndex, int32_t kind, bool isFlat, const TLPoint*& points,
                                 const double*& values, int32_t& triangleCount) = 0;
    virtual bool GetPileField(int32_t iterIndex, int32_t kind, const TLPoint*& points, const double*& diameters,
                              const double*& quadSides, const double*& values, int32_t& pileCount) = 0;
    // The settlement (m) and force (N) of pile row of a plate's pile table.
    virtual bool GetPileSeries(int32_t plateIndex, int32_t row, double& settlement, double& force) = 0;
};

struct IResultsInfo : virtual IInterface
{
    TALUVO_IID("{3422A3A5-6BF8-4F20-A2B5-1DE173A71A26}");
    // The errors and result messages; the scheme check's warnings.
    virtual QString GetReportText() = 0;
    virtual QString GetWarningsText() = 0;
    // The soil node nearest (X, Y): its area, plate (-1 outside every
    // plate) and index, the node object (may be nil), its position and
    // settlement.
    virtual bool FindNodeAtPoint(int32_t& areaIndex, int32_t& plateIndex, double x, double y, int32_t& nodeIndex,
                                 TRef<IResultsSoilNode>& soilNode, double& nodeX, double& nodeY, double& value) = 0;
    virtual bool FindElementAtPoint(double x, double y, int32_t& areaIndex, int32_t& elementIndex) = 0;
    virtual bool FindPileAtPoint(double x, double y, int32_t& index1, int32_t& index2, double& pileX, double& pileY,
                                 double& settlement, double& force) = 0;
    virtual TRef<IResultsIterations> GetIterations() = 0;
    // nil when there is no such plate or iteration.
    virtual TRef<IPlateSummary> GetPlateSummary(int32_t plateIndex, int32_t iterIndex) = 0;
};

struct IResults : virtual IInterface
{
    TALUVO_IID("{571BDF30-56D3-486A-AFF7-E5924CDEF6EC}");
    virtual bool IsValid() = 0;
    virtual int32_t GetStatus() = 0;
    virtual TRef<ISchemeCheck> GetSchemeCheck() = 0;
    virtual TRef<IResultsInfo> GetInfo() = 0;
    virtual int32_t GetAreaCount() = 0;
    virtual TRef<IResultsArea> GetArea(int32_t index) = 0;
    virtual int32_t GetPlateResultCount() = 0;
    virtual TRef<IPlateResult> GetPlateResult(int32_t index) = 0;
    virtual int32_t GetJetFieldResultCount() = 0;
    virtual TRef<IJetFieldResult> GetJetFieldResult(int32_t index) = 0;
    virtual int32_t GetPileCount() = 0;
};
