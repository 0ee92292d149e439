// The calculation scheme: everything one calculation reads from the model
// and the settings, turned into the kernels' plain records. It is prepared
// (and checked) on the main thread and read-only afterwards, so the
// calculation job runs on it alone while the main thread keeps painting.
//
// Rules of this calculation, each a documented choice:
// - Plate types: flexible plates are loaded by their loads; rigid and
//   finite-element plates by their contact pressures, found by the
//   iteration of the subgrade coefficient (PlateIteration.h), in which
//   the loads on a plate act on the plate and the loads beside every
//   plate on the soil. A rigid plate takes its loads' resultant; a
//   finite-element plate its loads at its nodes (see NodeLoads in the
//   source), and needs a positive thickness and modulus.
// - One area per plate: the plate's polygons are meshed one by one with the
//   mesh settings and their nodes merged where they coincide. With
//   mmApproxCountByPlateMaximum the largest polygon of the model gets the
//   element count and every other polygon its longest element side. With
//   IsLinearLoadsChangeMesh the line and area loads on a plate are edges
//   of its mesh.
// - A load acts on the base level of the plate it stands on (all its points
//   inside or on that plate). A load beside every plate acts on the natural
//   surface (the interpolated mouth level at its first point). A load that
//   stands partly on a plate, or on several plates, is an error.
// - A plate's pressure (IPlatePressure) covers all its polygons.
// - Contact pressure at a mesh node: the plate's pressure plus the area
//   loads on the plate that cover the node (boundary included). Line and
//   point loads act as such (they have no pressure at a node).
// - Summation parameters: SP 22.13330.2011 takes the soil settings' layer
//   parameters (Hmin, Eei/Ei, k, soft-soil k, upper and weak-soil moduli:
//   the interface of that code); SNiP 2.02.01-83 takes its own values
//   (k 0.2, soft-soil k 0.1, weak soil E < 5 MPa, no minimum depth, no
//   stiff-soil rule). The depth step Dh applies to both (NaN: 0.4 b). b is
//   the width of the plate's outline (minimum-area bounding rectangle of
//   its vertices); of a plate of several separate parts (polygons that do
//   not touch), that of the largest part.
// - The excavation outline (sigma_zgamma) is the plate's outline: its
//   polygons, which tile it without overlapping, so their reliefs add up to
//   that of the outline with its holes; every node of the plate is relieved
//   by all of them.
// - Pile and jet-grouting fields: see Unit_PileScheme.h. A flexible plate
//   on piles is loaded at its nodes as a finite-element plate is.
// - Force and moments of a plate: the loads that act on it; moments about
//   the centroid of its polygons: Mx = sum F (y - yc), My = sum F (x - xc),
//   plus the point loads' own Mx and My.
#pragma once

#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Settings.h"
#include "Family/TaluvoCore/Calculation/DesignResistance.h"
#include "Family/TaluvoCore/Calculation/FinitePlate.h"
#include "Family/TaluvoCore/Calculation/Mesher.h"
#include "Family/TaluvoCore/Calculation/NodeSolver.h"
#include "Family/TaluvoCore/Unit_PileScheme.h"
#include "Family/TaluvoCore/Unit_SoilModel.h"

#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

struct TCalcPlate
{
    int32_t PlateIndex = -1; // in the model's plate list
    QString Caption;
    double Level = 0;                     // base level (absolute)
    std::vector<TRef<IKVPolygon>> Pieces; // copies of its polygons
    TaluvoCalc::TMesh Mesh;
    std::vector<double> Pressure; // contact pressure at each mesh node (Pa)
    size_t FirstNode = 0;         // its first node in TCalcScheme::Nodes
    double Area = 0, Force = 0, Mx = 0, My = 0;
    TaluvoCalc::TPoint2 Centroid; // of its polygons: the point of Mx and My
    double E = 0, Nu = 0, H = 0;  // the plate's modulus (Pa), Poisson's ratio, thickness (m)
    // Of a finite-element plate: its loads at its mesh nodes.
    TaluvoCalc::TPlateNodeLoads NodeLoads;
};

struct TCalcScheme
{
    std::shared_ptr<const TSoilModel> SoilModel;
    TaluvoCalc::TLoadSet Loads;
    // The loads that stand on no plate: with the contact pressures of rigid
    // and finite-element plates they load the soil.
    TaluvoCalc::TLoadSet FreeLoads;
    TPlateType PlateType = TPlateType::ptFlexible;
    double Tolerance = 2e-4;                          // m: ConvergDF; not positive or NaN: 0.2 mm
    bool IsForbiddenSgSpGap = false;                  // springs pull as well as push
    std::vector<TaluvoCalc::TFoundation> Foundations; // foundation i is plate i, then the pile blocks
    std::vector<TCalcPlate> Plates;
    // One node and one soil column per mesh node, plate after plate.
    std::vector<TaluvoCalc::TCalcNode> Nodes;
    std::vector<TaluvoCalc::TSoilColumn> Columns;
    std::shared_ptr<const TaluvoCalc::TNodeSolver> Solver;
    bool IsOneHcForPlate = false;
    bool IsSetCoSRToMin = false;
    // Keep every iteration of rigid and finite-element plates, not the last alone.
    bool IsSaveIterations = false;
    // Which soil under the base the design resistance takes.
    TaluvoCalc::TResistanceZone ResistanceZone = TaluvoCalc::TResistanceZone::rzAverage;
    // The pile and jet-grouting fields (Unit_PileScheme.h).
    TPileScheme Fields;
    // The project's change count when the scheme was read.
    uint64_t Revision = 0;
};

struct TSchemeMessages
{
    QStringList Errors;
    QStringList Warnings;
};

// Checks the model and the settings and builds the scheme (reads the model
// on the calling thread; the meshes and the soil columns are then built on
// threadCount threads, 0: one per core). The scheme is usable only without
// errors.
TSchemeMessages PrepareCalcScheme(IModel* model, ISettings* settings, TCalcScheme& scheme, int32_t threadCount = 0);
