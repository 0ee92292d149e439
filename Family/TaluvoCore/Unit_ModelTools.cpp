#include "Family/TaluvoCore/Unit_ModelTools.h"

#include "Family/TaluvoCore/Calculation/Mesher.h"
#include "Family/TaluvoCore/Unit_SoilModel.h"

#include "Common/Base/SysUtils.h"
#include "Common/Geometry/Classes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

class TCalculatedBoreholeList final : public TInterfacedObject, public ICalculatedBoreholeList
{
    TALUVO_INTERFACES(TCalculatedBoreholeList, ICalculatedBoreholeList)
public:
    void Add(TRef<IBorehole> borehole, double position)
    {
        FItems.push_back(std::move(borehole));
        FPositions.push_back(position);
    }
    int32_t GetCount() override { return static_cast<int32_t>(FItems.size()); }
    TRef<IBorehole> GetItem(int32_t index) override { return CheckedAt(FItems, index); }
    double GetRelativePos(int32_t index) override { return CheckedAt(FPositions, index); }

private:
    std::vector<TRef<IBorehole>> FItems;
    std::vector<double> FPositions;
};

class TPlateCrossing final : public TInterfacedObject, public IPlateCrossing
{
    TALUVO_INTERFACES(TPlateCrossing, IPlateCrossing)
public:
    TPlateCrossing(double start, double end, double value) : FStart(start), FEnd(end), FValue(value) {}
    double GetStartFraction() override { return FStart; }
    double GetEndFraction() override { return FEnd; }
    double GetParam() override { return 0; }
    // The plate's base is level along the crossing.
    double GetValueAt(double) override { return FValue; }

private:
    double FStart, FEnd, FValue;
};

class TPlateCrossingList final : public TInterfacedObject, public IPlateCrossingList
{
    TALUVO_INTERFACES(TPlateCrossingList, IPlateCrossingList)
public:
    void Add(TRef<IPlateCrossing> crossing) { FItems.push_back(std::move(crossing)); }
    int32_t GetCount() override { return static_cast<int32_t>(FItems.size()); }
    TRef<IPlateCrossing> GetItem(int32_t index) override { return CheckedAt(FItems, index); }

private:
    std::vector<TRef<IPlateCrossing>> FItems;
};

// sigma_z of the loads, and the soil's moduli, in the soil column of a
// results node at an absolute level: E0 the natural soil's (the project's
// soil there), the effective modulus the one the calculation took (inside
// a field of the effective modulus that of the reinforced soil, elsewhere
// the natural one). NaN outside the soil (above the column's surface) and
// for an unknown area or node.
class TStressCalculator final : public TInterfacedObject, public IStressCalculator
{
    TALUVO_INTERFACES(TStressCalculator, IStressCalculator)
public:
    explicit TStressCalculator(std::shared_ptr<const TResultsData> data) : FData(std::move(data)) {}
    double GetSigZ(int32_t areaIndex, int32_t nodeIndex, double z) override
    {
        const TAreaResult* area = Area(areaIndex, nodeIndex);
        return area ? FData->Loads->LoadStress(area->Nodes[nodeIndex].X, area->Nodes[nodeIndex].Y, z) : NaN;
    }
    double GetDefMod0(int32_t areaIndex, int32_t nodeIndex, double z) override
    {
        return Modulus(SoilAt(areaIndex, nodeIndex, z, true));
    }
    double GetDefModEff(int32_t areaIndex, int32_t nodeIndex, double z) override
    {
        return Modulus(SoilAt(areaIndex, nodeIndex, z, false));
    }

private:
    const TAreaResult* Area(int32_t areaIndex, int32_t nodeIndex) const
    {
        if (!FData->IsValid() || areaIndex < 0 || areaIndex >= static_cast<int32_t>(FData->Areas.size()))
            return nullptr;
        const TAreaResult& area = FData->Areas[static_cast<size_t>(areaIndex)];
        return nodeIndex >= 0 && nodeIndex < static_cast<int32_t>(area.Nodes.size()) ? &area : nullptr;
    }
    // The soil of the node's column at level z, as the calculation took it
    // or the natural one; -1 for none.
    int32_t SoilAt(int32_t areaIndex, int32_t nodeIndex, double z, bool isNatural) const
    {
        const TAreaResult* area = Area(areaIndex, nodeIndex);
        if (!area)
            return -1;
        const TaluvoCalc::TSoilColumn& column = area->Columns[nodeIndex];
        const double depth = column.MouthZ - z;
        const int32_t layer = depth >= 0 ? column.LayerAt(depth) : -1;
        const int32_t soil = layer >= 0 ? column.Layers[layer].Soil : -1;
        return isNatural ? FData->SoilModel->NaturalSoil(soil) : soil;
    }
    double Modulus(int32_t soil) const { return soil >= 0 ? FData->SoilModel->Soils[soil].E : NaN; }

    std::shared_ptr<const TResultsData> FData;
};

bool HaveEqualLayerCounts(const std::vector<TRef<IBorehole>>& boreholes)
{
    return std::all_of(boreholes.begin(), boreholes.end(), [&](const TRef<IBorehole>& b) {
        return b->GetSoilLayers()->GetCount() == boreholes.front()->GetSoilLayers()->GetCount();
    });
}

TRef<IBorehole> Interpolated(const TSoilModel& soils, double x, double y)
{
    if (!soils.Interpolator.IsValid())
        return nullptr;
    TaluvoCalc::TSoilColumn column;
    soils.Interpolator.Interpolate(x, y, column);
    return MakeCounted<TCalculatedBorehole>(x, y, column, soils);
}

// A section borehole lists every unit of the sequence (zero thickness where
// it is absent), so that layer j is the same soil in every borehole of the
// section and all have the same layer count.
TRef<IBorehole> SectionBorehole(const TSoilModel& soils, double x, double y)
{
    TaluvoCalc::TSoilColumn column;
    std::vector<double> unitBottoms;
    soils.Interpolator.Interpolate(x, y, column, unitBottoms);
    return MakeCounted<TCalculatedBorehole>(x, y, column, soils, unitBottoms);
}

} // namespace

// ---------------------------------------------------------------- tools

std::shared_ptr<const TSoilModel> TModelTools::SoilModel() { return ReadSoilModel(FModel->GetGeology().get()); }

TRef<IStressCalculator> TModelTools::GetStressCalculator() { return MakeCounted<TStressCalculator>(FResults->Data()); }

TRef<IBorehole> TModelTools::GetBorehole(int32_t, double x, double y) { return Interpolated(*SoilModel(), x, y); }

// The mouths of the boreholes (one of several at the same point) in the
// Delaunay triangulation the interpolation uses.
TRef<ITriangulation> TModelTools::GetTriangulation()
{
    const std::shared_ptr<const TSoilModel> soils = SoilModel();
    std::vector<TLPoint> points;
    std::vector<TaluvoCalc::TPoint2> shifted;
    for (const TRef<IBorehole>& b : soils->Boreholes) {
        const TLPoint p{b->GetPosition()->GetX(), b->GetPosition()->GetY()};
        const auto same = [&](const TLPoint& q) { return std::hypot(q.X - p.X, q.Y - p.Y) < 1e-6; };
        if (std::none_of(points.begin(), points.end(), same)) {
            points.push_back(p);
            shifted.push_back({p.X - points[0].X, p.Y - points[0].Y});
        }
    }
    std::vector<std::array<int32_t, 3>> triangles;
    for (const TaluvoCalc::TTriangle& t : TaluvoCalc::DelaunayTriangles(shifted))
        triangles.push_back(t);
    if (triangles.empty())
        return nullptr;
    return MakeCounted<TTriangulation>(std::move(points), std::move(triangles));
}

// Interpolated boreholes at both ends of the line and where each borehole
// projects onto it, each with every unit of the sequence.
TRef<ICalculatedBoreholeList> TModelTools::GetSectionBoreholes(double x1, double y1, double x2, double y2)
{
    const std::shared_ptr<const TSoilModel> soils = SoilModel();
    const std::vector<TRef<IBorehole>>& boreholes = soils->Boreholes;
    const double length2 = (x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1);
    if (boreholes.empty() || !soils->Interpolator.IsValid() || !HaveEqualLayerCounts(boreholes) || !(length2 > 0))
        return nullptr;
    std::vector<double> positions{0.0, 1.0};
    for (const auto& b : boreholes) {
        const double t =
            ((b->GetPosition()->GetX() - x1) * (x2 - x1) + (b->GetPosition()->GetY() - y1) * (y2 - y1)) / length2;
        if (t > 0 && t < 1)
            positions.push_back(t);
    }
    std::sort(positions.begin(), positions.end());
    positions.erase(
        std::unique(positions.begin(), positions.end(), [](double a, double b) { return std::abs(a - b) < 1e-9; }),
        positions.end());
    auto list = MakeCounted<TCalculatedBoreholeList>();
    for (double t : positions)
        list->Add(SectionBorehole(*soils, x1 + t * (x2 - x1), y1 + t * (y2 - y1)), t);
    return TRef<ICalculatedBoreholeList>(list);
}

TRef<IPlateCrossingList> TModelTools::GetCrossings(double x1, double y1, double x2, double y2)
{
    auto crossings = MakeCounted<TPlateCrossingList>();
    TRef<IKVLine> line = QueryRef<IKVLine>(MakeCounted<TKVLine>(x1, y1, x2, y2));
    TRef<IPlateList> plates = FModel->GetPlates();
    for (int32_t i = 0; i < plates->GetCount(); ++i) {
        TRef<IPlate> plate = plates->GetItem(i);
        TRef<IKVPolygonList> polygons = plate->GetPolygons();
        for (int32_t j = 0; j < polygons->GetCount(); ++j) {
            TRef<IKVLine1DList> stretches = PolygonHelper->ProjectPolygonOnLine(polygons->GetItem(j).get(), line.get());
            for (int32_t k = 0; stretches && k < stretches->GetCount(); ++k)
                crossings->Add(MakeCounted<TPlateCrossing>(stretches->GetItem(k)->GetX1(),
                                                           stretches->GetItem(k)->GetX2(), -plate->GetDepth()));
        }
    }
    return TRef<IPlateCrossingList>(crossings);
}
