// CGAL's 2D constrained Delaunay triangulation and mesher (exact predicates,
// inexact constructions; constraints may cross, their crossings become
// vertices).
#include "Family/TaluvoCore/Calculation/MesherCgal.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Delaunay_mesh_face_base_2.h>
#include <CGAL/Delaunay_mesh_size_criteria_2.h>
#include <CGAL/Delaunay_mesh_vertex_base_2.h>
#include <CGAL/Delaunay_mesher_2.h>
#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <unordered_map>

namespace TaluvoCalc {

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Point = Kernel::Point_2;

using MeshVb = CGAL::Delaunay_mesh_vertex_base_2<Kernel>;
using MeshFb = CGAL::Delaunay_mesh_face_base_2<Kernel>;
using MeshTds = CGAL::Triangulation_data_structure_2<MeshVb, MeshFb>;
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<Kernel, MeshTds, CGAL::Exact_predicates_tag>;
// B = 0.125 bounds the circumradius-to-shortest-edge ratio: angles of at
// least 20.7 degrees.
using Criteria = CGAL::Delaunay_mesh_size_criteria_2<Cdt>;
using Mesher = CGAL::Delaunay_mesher_2<Cdt, Criteria>;

using DtVb = CGAL::Triangulation_vertex_base_with_info_2<int32_t, Kernel>;
using DtTds = CGAL::Triangulation_data_structure_2<DtVb>;
using Dt = CGAL::Delaunay_triangulation_2<Kernel, DtTds>;

Point ToCgal(TPoint2 p) { return Point(p.X, p.Y); }

// Every edge of each ring becomes a constraint, including the closing edge from the last vertex
// back to the first through the modulo. Segments follow, and a pair of equal ends is skipped in
// both loops.
void InsertConstraints(Cdt& cdt, const std::vector<std::vector<TPoint2>>& rings,
                       const std::vector<MesherDetail::TSegment>& segments)
{
    for (const auto& ring : rings)
        for (size_t i = 0; i < ring.size(); ++i) {
            const Point a = ToCgal(ring[i]), b = ToCgal(ring[(i + 1) % ring.size()]);
            if (a != b)
                cdt.insert_constraint(a, b);
        }
    for (const auto& s : segments)
        if (s[0].X != s[1].X || s[0].Y != s[1].Y)
            cdt.insert_constraint(ToCgal(s[0]), ToCgal(s[1]));
}

// A face is in the domain when its centroid is inside the rings; the
// constraints inside the plate do not change that, unlike a parity walk.
void MarkDomain(Cdt& cdt, const std::vector<std::vector<TPoint2>>& rings)
{
    // The loop covers all faces, the infinite ones too, so every face carries a mark before the
    // mesher reads them. Infinite faces have no real third point for a centroid and are always
    // outside.
    for (auto f = cdt.all_faces_begin(); f != cdt.all_faces_end(); ++f) {
        if (cdt.is_infinite(f)) {
            f->set_in_domain(false);
            continue;
        }
        // A triangle's centroid lies strictly inside it, and the ring edges are constraints, so no
        // face straddles a ring edge. One point test therefore classes the whole face without a
        // parity walk over constraint edges.
        const Point c = CGAL::centroid(f->vertex(0)->point(), f->vertex(1)->point(), f->vertex(2)->point());
        f->set_in_domain(MesherDetail::InsideRings(rings, {c.x(), c.y()}));
    }
}

// Nodes are numbered in the order they first appear in a domain face. A vertex only on outside
// faces gets no node, and the reserves are upper bounds because the counts include those faces.
void CollectDomainFaces(const Cdt& cdt, TMesh& mesh)
{
    mesh.Nodes.clear();
    mesh.Triangles.clear();
    mesh.Nodes.reserve(cdt.number_of_vertices());
    mesh.Triangles.reserve(cdt.number_of_faces());
    std::unordered_map<Cdt::Vertex_handle, int32_t> index;
    index.reserve(cdt.number_of_vertices());
    for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
        if (!f->is_in_domain())
            continue;
        TTriangle t{};
        // Vertices keep CGAL's face order, which is counter-clockwise, as TMesh promises.
        for (int k = 0; k < 3; ++k) {
            const auto v = f->vertex(k);
            const auto [it, added] = index.emplace(v, static_cast<int32_t>(mesh.Nodes.size()));
            if (added)
                mesh.Nodes.push_back({v->point().x(), v->point().y()});
            t[k] = it->second;
        }
        mesh.Triangles.push_back(t);
    }
}

// The order matters: constraints first, then the required points, then the lattice seeds as one
// range. MarkDomain runs only after every insertion, since inserting splits faces and drops their
// marks. The domain test uses the original rings, while the constraints come from edgeRings; those
// may be pieces of the same edges, so both cover the same region.
void Refine(Cdt& cdt, const std::vector<std::vector<TPoint2>>& rings,
            const std::vector<std::vector<TPoint2>>& edgeRings, const std::vector<MesherDetail::TSegment>& segments,
            const std::vector<TPoint2>& points, const std::vector<TPoint2>& seeds, double sideSize)
{
    InsertConstraints(cdt, edgeRings, segments);
    for (const TPoint2 p : points)
        cdt.insert(ToCgal(p));
    if (!seeds.empty()) {
        std::vector<Point> at;
        at.reserve(seeds.size());
        for (const TPoint2 p : seeds)
            at.push_back(ToCgal(p));
        cdt.insert(at.begin(), at.end());
    }
    MarkDomain(cdt, rings);
    Mesher mesher(cdt, Criteria(0.125, sideSize));
    // Passing true tells the mesher to use the in_domain marks already set rather than look for
    // seed points. refine_mesh then adds vertices, splitting constraint edges too, until the angle
    // and size bounds hold.
    mesher.init(true);
    mesher.refine_mesh();
}

} // namespace

void MesherDetail::ConstrainedMesh(const std::vector<std::vector<TPoint2>>& rings,
                                   const std::vector<std::vector<TPoint2>>& edgeRings,
                                   const std::vector<TSegment>& segments, const std::vector<TPoint2>& points,
                                   const std::vector<TPoint2>& seeds, double sideSize, TMesh& mesh)
{
    // The triangulation lives only for this call, and mesh is overwritten from it.
    Cdt cdt;
    Refine(cdt, rings, edgeRings, segments, points, seeds, sideSize);
    CollectDomainFaces(cdt, mesh);
}

std::vector<TTriangle> DelaunayTriangles(std::span<const TPoint2> points)
{
    // Each point is paired with its index, which the vertex info stores, so the faces can report
    // input indices after CGAL reorders the points.
    std::vector<std::pair<Point, int32_t>> input;
    input.reserve(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        input.emplace_back(ToCgal(points[i]), static_cast<int32_t>(i));
    Dt dt(input.begin(), input.end());
    std::vector<TTriangle> triangles;
    // The dimension is below 2 when there are fewer than three points or all lie on one line;
    // there are no faces then, so the result is empty.
    if (dt.dimension() < 2)
        return triangles;
    for (auto f = dt.finite_faces_begin(); f != dt.finite_faces_end(); ++f)
        triangles.push_back({f->vertex(0)->info(), f->vertex(1)->info(), f->vertex(2)->info()});
    return triangles;
}

} // namespace TaluvoCalc
