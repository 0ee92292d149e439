#include "Family/TaluvoSaverLoader/Unit_DxfHatch.h"

#include "Family/TaluvoSaverLoader/Unit_DxfGeometry.h"

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <tuple>

namespace {

using namespace DxfGroups;
using DxfGeometry::TOcs;
using DxfGeometry::TVector;

// A hatch's groups read in their order: the boundary paths, written out as
// plain entities in the hatch's object coordinate system.
class THatchBoundary
{
public:
    THatchBoundary(const std::vector<TDxfGroup>& groups, size_t first, size_t end, std::ostream& out)
        : FGroups(groups), FAt(first + 1), FEnd(end), FOut(out)
    {
    }

    // The number of entities written.
    int Write()
    {
        ReadHead();
        int64_t paths = 0;
        if (!Take(91, paths))
            return 0;
        for (int64_t p = 0; p < paths && Path(); ++p) {
        }
        return FWritten;
    }

private:
    // Layer, elevation and extrusion come before the paths.
    void ReadHead()
    {
        double direction[3] = {0, 0, 1};
        for (; FAt < FEnd && FGroups[FAt].Code != 91; ++FAt) {
            const TDxfGroup& group = FGroups[FAt];
            if (group.Code == 8)
                FCommon += "8\n" + std::string(group.Value) + "\n";
            else if (group.Code == 30)
                FElevation = Real(group);
            else if (group.Code >= 210 && group.Code <= 230 && group.Code % 10 == 0)
                direction[(group.Code - 210) / 10] = Real(group);
        }
        FOcs.emplace(direction);
        FCommon += "210\n" + Number(FOcs->Normal().X) + "\n220\n" + Number(FOcs->Normal().Y) + "\n230\n" +
                   Number(FOcs->Normal().Z) + "\n";
    }

    bool Next(int code, const TDxfGroup*& group)
    {
        if (FAt >= FEnd || FGroups[FAt].Code != code)
            return false;
        group = &FGroups[FAt++];
        return true;
    }
    bool Take(int code, double& value)
    {
        const TDxfGroup* group = nullptr;
        if (!Next(code, group))
            return false;
        value = Real(*group);
        return true;
    }
    bool Take(int code, int64_t& value)
    {
        const TDxfGroup* group = nullptr;
        if (!Next(code, group))
            return false;
        value = Integer(*group);
        return true;
    }
    template <typename T> void Optional(int code, T& value) { Take(code, value); }

    bool Path()
    {
        int64_t flags = 0;
        if (!Take(92, flags))
            return false;
        const bool ok = (flags & 2) ? PolylinePath() : EdgePath();
        int64_t sources = 0;
        if (ok && Take(97, sources))
            while (FAt < FEnd && FGroups[FAt].Code == 330)
                ++FAt;
        return ok;
    }

    bool PolylinePath()
    {
        int64_t hasBulge = 0, closed = 0, count = 0;
        Optional(72, hasBulge);
        Optional(73, closed);
        if (!Take(93, count))
            return false;
        std::string vertices;
        int64_t taken = 0;
        for (; taken < count; ++taken) {
            double x = 0, y = 0, bulge = 0;
            if (!Take(10, x) || !Take(20, y))
                break;
            Optional(42, bulge);
            vertices += "10\n" + Number(x) + "\n20\n" + Number(y) + "\n42\n" + Number(bulge) + "\n";
        }
        Emit("LWPOLYLINE", "90\n" + std::to_string(taken) + "\n70\n" + (closed ? "1" : "0") + "\n38\n" +
                               Number(FElevation) + "\n" + vertices);
        return taken == count;
    }

    bool EdgePath()
    {
        int64_t count = 0;
        if (!Take(93, count))
            return false;
        for (int64_t e = 0; e < count; ++e) {
            int64_t type = 0;
            if (!Take(72, type))
                return false;
            const bool ok = type == 1   ? LineEdge()
                            : type == 2 ? ArcEdge()
                            : type == 3 ? EllipseEdge()
                                        : type == 4 && SplineEdge();
            if (!ok)
                return false;
        }
        return true;
    }

    bool LineEdge()
    {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (!Take(10, x1) || !Take(20, y1) || !Take(11, x2) || !Take(21, y2))
            return false;
        // A line's ends are in space (its extrusion only turns its thickness).
        Emit("LINE", WorldPoint(10, x1, y1, FElevation) + WorldPoint(11, x2, y2, FElevation));
        return true;
    }

    // Start and end angles (degrees) of an edge that runs counter-clockwise;
    // a clockwise edge stores 360 less its angles.
    bool EdgeAngles(double& start, double& end)
    {
        int64_t ccw = 1;
        if (!Take(50, start) || !Take(51, end))
            return false;
        Optional(73, ccw);
        if (!ccw)
            std::tie(start, end) = std::pair(360 - end, 360 - start);
        return true;
    }

    bool ArcEdge()
    {
        double cx = 0, cy = 0, radius = 0, start = 0, end = 0;
        if (!Take(10, cx) || !Take(20, cy) || !Take(40, radius) || !EdgeAngles(start, end))
            return false;
        if (std::abs(end - start) >= 360) {
            start = 0;
            end = 360;
        }
        Emit("ARC", "10\n" + Number(cx) + "\n20\n" + Number(cy) + "\n30\n" + Number(FElevation) + "\n40\n" +
                        Number(radius) + "\n50\n" + Number(start) + "\n51\n" + Number(end) + "\n");
        return true;
    }

    std::string WorldPoint(int code, double x, double y, double z) const
    {
        const TVector p = FOcs->ToWorld(x, y, z);
        return std::to_string(code) + "\n" + Number(p.X) + "\n" + std::to_string(code + 10) + "\n" + Number(p.Y) +
               "\n" + std::to_string(code + 20) + "\n" + Number(p.Z) + "\n";
    }

    // Ellipses and splines, like lines, are given in space; angles become
    // the ellipse's parameters.
    bool EllipseEdge()
    {
        double cx = 0, cy = 0, mx = 0, my = 0, ratio = 1, start = 0, end = 0;
        if (!Take(10, cx) || !Take(20, cy) || !Take(11, mx) || !Take(21, my) || !Take(40, ratio) ||
            !EdgeAngles(start, end))
            return false;
        const auto parameter = [ratio](double degrees) {
            const double angle = degrees * std::numbers::pi / 180;
            return ratio > 0 ? std::atan2(std::sin(angle) / ratio, std::cos(angle)) : angle;
        };
        const bool full = std::abs(end - start) >= 360;
        Emit("ELLIPSE", WorldPoint(10, cx, cy, FElevation) + WorldPoint(11, mx, my, 0) + "40\n" + Number(ratio) +
                            "\n41\n" + Number(full ? 0 : parameter(start)) + "\n42\n" +
                            Number(full ? 2 * std::numbers::pi : parameter(end)) + "\n");
        return true;
    }

    bool SplineEdge()
    {
        int64_t degree = 0, rational = 0, periodic = 0, knotCount = 0, controlCount = 0, fitCount = 0;
        if (!Take(94, degree) || !Take(73, rational) || !Take(74, periodic) || !Take(95, knotCount) ||
            !Take(96, controlCount))
            return false;
        std::string knots, controls, fits;
        int64_t knotsTaken = 0, controlsTaken = 0, fitsTaken = 0;
        double value = 0, x = 0, y = 0;
        for (; knotsTaken < knotCount && Take(40, value); ++knotsTaken)
            knots += "40\n" + Number(value) + "\n";
        for (; controlsTaken < controlCount && Take(10, x) && Take(20, y); ++controlsTaken) {
            controls += WorldPoint(10, x, y, FElevation);
            if (Take(42, value))
                controls += "41\n" + Number(value) + "\n";
        }
        if (Take(97, fitCount))
            for (; fitsTaken < fitCount && Take(11, x) && Take(21, y); ++fitsTaken)
                fits += WorldPoint(11, x, y, FElevation);
        for (const int code : {12, 22, 13, 23})
            Optional(code, value);
        Emit("SPLINE", "70\n" + std::to_string((rational ? 4 : 0) | (periodic ? 2 : 0)) + "\n71\n" +
                           std::to_string(degree) + "\n72\n" + std::to_string(knotsTaken) + "\n73\n" +
                           std::to_string(controlsTaken) + "\n74\n" + std::to_string(fitsTaken) + "\n" + knots +
                           controls + fits);
        return knotsTaken == knotCount && controlsTaken == controlCount && fitsTaken == fitCount;
    }

    void Emit(const char* type, const std::string& body)
    {
        FOut << "0\n" << type << '\n' << FCommon << body;
        ++FWritten;
    }

    const std::vector<TDxfGroup>& FGroups;
    size_t FAt, FEnd;
    std::ostream& FOut;
    std::string FCommon;
    double FElevation = 0;
    std::optional<TOcs> FOcs;
    int FWritten = 0;
};
} // namespace

int WriteHatchBoundary(const std::vector<TDxfGroup>& groups, size_t first, size_t end, std::ostream& out)
{
    return THatchBoundary(groups, first, end, out).Write();
}
