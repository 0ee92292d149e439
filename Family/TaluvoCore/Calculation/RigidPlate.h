// A plate that does not bend: its settlement is a plane,
// w = W0 + Ax (x - xc) + Ay (y - yc), held by force equilibrium and moment
// equilibrium about both axes with the loads reduced to a point. On
// springs the plane follows from the springs' sums directly; on the soil
// itself (NearSoil.h) from the contact pressures whose settlement is the
// plane, the piles' springs beside them, with the far part lumped at each
// node or taken at every scale (FarScales.h). One-sided contact:
// ContactLoop.h.
//
// Not thread-safe: one object per plate, used by the iteration's thread.
// It keeps a reference to the mesh, which must outlive it.
#pragma once

#include "Family/TaluvoCore/Calculation/PlateIteration.h"

#include <array>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace TaluvoCalc {

struct TFarScales;

// The loads on a plate reduced to a point: the force (N, down) and its
// moments about the point, Mx = sum F (y - yc), My = sum F (x - xc).
struct TPlateResultant
{
    double Force = 0, Mx = 0, My = 0;
    TPoint2 Centre;
};

class TRigidPlate final : public TPlateOnSprings
{
public:
    // The soil over the contact as a solve on it reads it: the near part
    // with the far part on its diagonal, in compressed rows (the contact's
    // numbering keeps each row's columns in order).
    struct TContactMatrix
    {
        std::vector<int32_t> Starts, Columns;
        std::vector<double> Values, Diagonal;
    };
    // What the solves on the soil keep from one to the next (fresh pages
    // for them each time cost more than the solve's own work).
    struct TSolveScratch
    {
        TContactMatrix Matrix;
        std::vector<double> Basis, Solution, FarPart;
        // With the far part at every scale: each node's solution of the
        // last solve on the patches LastScales (by node), and the start of
        // this one (by row).
        std::vector<double> Last, Start;
        std::shared_ptr<const TFarScales> LastScales;
        std::array<std::vector<double>, 9> Vectors;
    };

    // threadCount: the threads its solves on the soil may use (0: one per
    // core); the results do not depend on it.
    TRigidPlate(const TMesh& mesh, const TPlateResultant& load, int32_t threadCount = 1);
    TPlateSolveStatus Solve(std::span<const double> k, bool oneSided, std::span<double> w,
                            std::span<char> contact) override;
    bool CanSolveOnSoil() const override { return true; }
    double FlexuralRigidity() const override { return std::numeric_limits<double>::infinity(); }
    TPlateSolveStatus SolveOnSoil(const TNearSoil& soil, bool oneSided, std::span<double> w, std::span<char> contact,
                                  std::span<double> p) override;
    // The settlement at the centre and the tilts dw/dx, dw/dy of the last solve.
    double W0() const { return FPlane[0]; }
    double Ax() const { return FPlane[1]; }
    double Ay() const { return FPlane[2]; }

private:
    // Before a solve: the plane reset. A plate with nothing to carry stays
    // where it is (w = 0), in contact where bearing > 0: psOk; one whose
    // loads would lift it off one-sided contact has none: psNoContact.
    std::optional<TPlateSolveStatus> Start(bool oneSided, std::span<const double> bearing, std::span<double> w,
                                           std::span<char> contact);
    bool SolvePlane(std::span<const double> k, std::span<const char> active);
    // The plane's settlement at the nodes from first on (as many as w holds).
    void FillPlane(std::span<double> w, size_t first = 0) const;

    const TMesh& FMesh;
    TPlateResultant FLoad;
    std::vector<double> FAreas;
    std::array<double, 3> FPlane{};
    int32_t FThreadCount;
    TSolveScratch FScratch;
};

} // namespace TaluvoCalc
