#include "Family/TaluvoCore/Unit_ModelTools.h"

#include "Common/Base/SysUtils.h"
#include "Common/Geometry/Classes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

double Distance2(IBorehole* borehole, double x, double y)
{
    TRef<IKVPoint3d> p = borehole->GetPosition();
    return (p->GetX() - x) * (p->GetX() - x) + (p->GetY() - y) * (p->GetY() - y);
}

template <class T> const T& At(const std::vector<T>& items, int32_t index)
{
    if (index < 0 || index >= static_cast<int32_t>(items.size()))
        throw EArgumentOutOfRangeException();
    return items[static_cast<size_t>(index)];
}

class TTriangulation final : public TInterfacedObject, public ITriangulation
{
    TALUVO_INTERFACES(TTriangulation, ITriangulation)
public:
    TTriangulation(std::vector<TLPoint> points, std::vector<std::array<int32_t, 3>> triangles)
        : FPoints(std::move(points)), FTriangles(std::move(triangles))
    {
    }
    int32_t GetPointCount() override { return static_cast<int32_t>(FPoints.size()); }
    TLPoint GetPoint(int32_t index) override { return At(FPoints, index); }
    int32_t GetTriangleCount() override { return static_cast<int32_t>(FTriangles.size()); }
    void GetTriangle(int32_t index, int32_t& point1, int32_t& point2, int32_t& point3) override
    {
        const auto& t = At(FTriangles, index);
        point1 = t[0], point2 = t[1], point3 = t[2];
    }

private:
    std::vector<TLPoint> FPoints;
    std::vector<std::array<int32_t, 3>> FTriangles;
};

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
    TRef<IBorehole> GetItem(int32_t index) override { return At(FItems, index); }
    double GetRelativePos(int32_t index) override { return At(FPositions, index); }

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
    TRef<IPlateCrossing> GetItem(int32_t index) override { return At(FItems, index); }

private:
    std::vector<TRef<IPlateCrossing>> FItems;
};

// Strictly inside the circle through a, b, c (counter-clockwise or not).
bool InCircumcircle(const TLPoint& a, const TLPoint& b, const TLPoint& c, const TLPoint& p)
{
    const double ax = a.X - p.X, ay = a.Y - p.Y, bx = b.X - p.X, by = b.Y - p.Y, cx = c.X - p.X, cy = c.Y - p.Y;
    const double det = (ax * ax + ay * ay) * (bx * cy - cx * by) - (bx * bx + by * by) * (ax * cy - cx * ay) +
                       (cx * cx + cy * cy) * (ax * by - bx * ay);
    const double orientation = (b.X - a.X) * (c.Y - a.Y) - (b.Y - a.Y) * (c.X - a.X);
    return orientation > 0 ? det > 1e-12 : det < -1e-12;
}

void CopyWater(IBorehole* from, IBorehole* to)
{
    TRef<IWaterLayerList> source = from->GetWaterLayers();
    for (int32_t i = 0; i < source->GetCount(); ++i) {
        TRef<IWaterLayer> layer = source->GetItem(i);
        to->GetWaterLayers()->AddLayer(layer->GetGroundwaterLevelRel(), layer->GetAquitardLevelRel(), NaN, NaN,
                                       layer->GetHead());
    }
}

} // namespace

// ---------------------------------------------------------------- stresses

double TCalculatedBorehole::GroundwaterDepth()
{
    TRef<IWaterLayerList> water = GetWaterLayers();
    return water->GetCount() > 0 ? water->GetItem(0)->GetGroundwaterLevelRel() : NaN;
}

// Sum over the layers above the depth of the weight of each part: natural
// above the groundwater level, submerged (saturated less water) below it.
double TCalculatedBorehole::GetSzg(int32_t, double depth)
{
    const double groundwater = GroundwaterDepth();
    TRef<ISoilLayerList> layers = GetSoilLayers();
    double stress = 0, top = 0;
    for (int32_t i = 0; i < layers->GetCount() && top < depth; ++i) {
        TRef<ISoilLayer> layer = layers->GetItem(i);
        const double bottom = std::min(depth, top + layer->GetThickness());
        if (TRef<ISoil> soil = layer->GetSoil()) {
            const double gamma = soil->GetGamma();
            const double gammaSat = std::isnan(soil->GetGammaSat()) ? gamma : soil->GetGammaSat();
            const double dry = std::isnan(groundwater) ? bottom - top : std::clamp(groundwater, top, bottom) - top;
            stress += gamma * dry + (gammaSat - TSoil::GammaW) * (bottom - top - dry);
        }
        top = bottom;
    }
    return stress;
}

double TCalculatedBorehole::GetSzw(int32_t, double depth)
{
    const double groundwater = GroundwaterDepth();
    return std::isnan(groundwater) || depth <= groundwater ? 0 : TSoil::GammaW * (depth - groundwater);
}

// ---------------------------------------------------------------- tools

std::vector<TRef<IBorehole>> TModelTools::Boreholes()
{
    std::vector<TRef<IBorehole>> boreholes;
    TRef<IBoreholeList> list = FModel->GetGeology()->GetBoreholes();
    for (int32_t i = 0; i < list->GetCount(); ++i)
        if (TRef<IBorehole> borehole = list->GetItem(i); QueryRef<IKVPoint>(borehole->GetPosition())->IsValid())
            boreholes.push_back(borehole);
    return boreholes;
}

bool TModelTools::HaveEqualLayerCounts(const std::vector<TRef<IBorehole>>& boreholes)
{
    return std::all_of(boreholes.begin(), boreholes.end(), [&](const TRef<IBorehole>& b) {
        return b->GetSoilLayers()->GetCount() == boreholes.front()->GetSoilLayers()->GetCount();
    });
}

TRef<IBorehole> TModelTools::GetBorehole(int32_t, double x, double y)
{
    const std::vector<TRef<IBorehole>> boreholes = Boreholes();
    if (boreholes.empty())
        return nullptr;
    const auto nearest = *std::min_element(boreholes.begin(), boreholes.end(), [&](const auto& a, const auto& b) {
        return Distance2(a.get(), x, y) < Distance2(b.get(), x, y);
    });
    const bool blend = HaveEqualLayerCounts(boreholes) && Distance2(nearest.get(), x, y) > 1e-18;
    std::vector<double> weights;
    double weightSum = 0;
    for (const auto& b : boreholes) {
        weights.push_back(blend ? 1 / Distance2(b.get(), x, y) : (b.get() == nearest.get() ? 1.0 : 0.0));
        weightSum += weights.back();
    }
    const auto blended = [&](auto&& value) {
        double sum = 0;
        for (size_t i = 0; i < boreholes.size(); ++i)
            if (weights[i] > 0)
                sum += weights[i] * value(boreholes[i].get());
        return sum / weightSum;
    };
    auto result =
        MakeCounted<TCalculatedBorehole>(nullptr, x, y, blended([](IBorehole* b) { return b->GetPosition()->GetZ(); }));
    TRef<ISoilLayerList> layers = nearest->GetSoilLayers();
    for (int32_t j = 0; j < layers->GetCount(); ++j)
        result->GetSoilLayers()->AddLayer(layers->GetItem(j)->GetSoil(), blended([j](IBorehole* b) {
                                              return b->GetSoilLayers()->GetItem(j)->GetThickness();
                                          }));
    CopyWater(nearest.get(), result.get());
    return TRef<IBorehole>(result);
}

TRef<ITriangulation> TModelTools::GetTriangulation()
{
    std::vector<TLPoint> points;
    for (const auto& b : Boreholes())
        points.push_back({b->GetPosition()->GetX(), b->GetPosition()->GetY()});
    const auto count = static_cast<int32_t>(points.size());
    std::vector<std::array<int32_t, 3>> triangles;
    for (int32_t i = 0; i < count; ++i)
        for (int32_t j = i + 1; j < count; ++j)
            for (int32_t k = j + 1; k < count; ++k) {
                const TLPoint &a = points[i], &b = points[j], &c = points[k];
                if (std::abs((b.X - a.X) * (c.Y - a.Y) - (b.Y - a.Y) * (c.X - a.X)) < 1e-12)
                    continue;
                bool isEmpty = true;
                for (int32_t m = 0; m < count && isEmpty; ++m)
                    isEmpty = m == i || m == j || m == k || !InCircumcircle(a, b, c, points[m]);
                if (isEmpty)
                    triangles.push_back({i, j, k});
            }
    if (triangles.empty())
        return nullptr;
    return MakeCounted<TTriangulation>(std::move(points), std::move(triangles));
}

// Interpolated boreholes at both ends of the line and where each borehole
// projects onto it.
TRef<ICalculatedBoreholeList> TModelTools::GetSectionBoreholes(double x1, double y1, double x2, double y2)
{
    const std::vector<TRef<IBorehole>> boreholes = Boreholes();
    const double length2 = (x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1);
    if (boreholes.empty() || !HaveEqualLayerCounts(boreholes) || !(length2 > 0))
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
        list->Add(GetBorehole(0, x1 + t * (x2 - x1), y1 + t * (y2 - y1)), t);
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
