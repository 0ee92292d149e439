#!/usr/bin/python3
"""Survey drawings for the DXF import tests, written by an independent DXF
library (ezdxf, Debian's python3-ezdxf; run with /usr/bin/python3).

    survey_drawings.py FOLDER
    survey_drawings.py --expanding FOLDER

writes, for each drawing NAME, FOLDER/NAME.dxf and FOLDER/NAME.json: what
ezdxf itself makes of the drawing's model space, the oracle of the tests:

    {"extent": the larger side of the drawing's extents,
     "layers": effective layers in the order they first appear,
     "items": [{"kind": "line", "layer", "points": [[x, y], [x, y]]},
               {"kind": "point", "layer", "points": [[x, y]]},
               {"kind": "circle", "layer", "points": [[x, y]], "radius"},
               {"kind": "text" | "mtext", "layer", "points": [[x, y]],
                "text", "angle"},
               {"kind": "curve", "layer", "points": the curve flattened
                finely by ezdxf}]}

Block references, multiple inserts and dimensions are resolved with ezdxf's
virtual_entities()/multi_insert(), curves with its flattening(), hatch
boundaries with ezdxf.path.from_hatch(). Entities of a block on layer "0"
take the layer of the reference that places them.

Tests/Fixtures/Dxf/Blocks.dxf and Curves.dxf (seeds of the fuzz target) are
this script's output.

With --expanding it writes, without an oracle, the small drawings that
would expand into far more lines than they hold: FOLDER/Expanding.dxf (one
block of a 2 000-vertex polyline bulged at every vertex, placed by an array
of 10 x 100) and FOLDER/ExpandingWide.dxf (the same block by an array of
1 000 x 1 000).
"""
import json
import math
import os
import sys

import ezdxf
from ezdxf import path as ezpath
from ezdxf.entities.boundary_paths import BoundaryPathType, EdgeType
from ezdxf.math import ConstructionArc, ConstructionEllipse, Vec3, bulge_to_arc

FINE = 1e-7  # flattening distance, relative to the extent


# ---------------------------------------------------------------- drawings

def borehole_block(doc):
    """A borehole mark: a circle and a cross on layer 0, a tick on its own
    layer, the number as an attribute."""
    block = doc.blocks.new("СКВ", base_point=(1, 1))
    block.add_circle((1, 1), 0.5)
    block.add_line((0.4, 1), (1.6, 1))
    block.add_line((1, 0.4), (1, 1.6))
    block.add_arc((1, 1), 0.8, 10, 80, dxfattribs={"layer": "Метки"})
    block.add_attdef("НОМЕР", (1.7, 1.2), dxfattribs={"height": 0.3})
    return block


def blocks_drawing():
    doc = ezdxf.new("R2010")
    for name in ("Скважины", "Метки", "Кусты", "Массив"):
        doc.layers.add(name)
    borehole_block(doc)
    cluster = doc.blocks.new("Куст", base_point=(0, 0))
    cluster.add_line((-3, 0), (3, 0))
    cluster.add_blockref("СКВ", (-2, 0), dxfattribs={"rotation": 30})
    cluster.add_blockref("СКВ", (2, 0), dxfattribs={"xscale": 1.5, "yscale": 0.5, "layer": "Метки"})
    msp = doc.modelspace()
    placements = [
        ((10, 10), 1, 1, 0),
        ((20, 10), 2, 2, 45),
        ((30, 12), 1.5, 0.75, 0),
        ((40, 10), -1, 1, 0),  # mirrored
        ((50, 15), 0.5, 0.5, 200),
    ]
    for number, (point, sx, sy, rotation) in enumerate(placements, start=1):
        ref = msp.add_blockref("СКВ", point, dxfattribs={
            "layer": "Скважины", "xscale": sx, "yscale": sy, "rotation": rotation})
        ref.add_auto_attribs({"НОМЕР": f"Скв. {number}"})
    # Mirrored by its object coordinate system: lands at (45, 20).
    ref = msp.add_blockref("СКВ", (-45, 20), dxfattribs={"layer": "Скважины", "extrusion": (0, 0, -1)})
    ref.add_auto_attribs({"НОМЕР": "Скв. 6"})
    msp.add_blockref("Куст", (30, 30), dxfattribs={"layer": "Кусты", "rotation": 90})
    grid = msp.add_blockref("СКВ", (0, 40), dxfattribs={"layer": "Массив", "rotation": 15, "xscale": 0.8})
    grid.grid(size=(3, 4), spacing=(2.5, 3))  # 3 rows, 4 columns
    return doc


def curves_drawing():
    doc = ezdxf.new("R2010", setup=True)
    for name in ("Кривые", "Штриховка", "Размеры"):
        doc.layers.add(name)
    msp = doc.modelspace()
    curves = {"layer": "Кривые"}
    msp.add_ellipse((10, 10), major_axis=(4, 1), ratio=0.5, dxfattribs=curves)
    msp.add_ellipse((25, 10), major_axis=(0, 3), ratio=0.4, start_param=0.5, end_param=4.0, dxfattribs=curves)
    msp.add_open_spline([(0, 20), (5, 28), (10, 18), (15, 26), (22, 20)], degree=3, dxfattribs=curves)
    msp.add_rational_spline([(30, 20), (35, 30), (40, 20), (45, 30)], weights=[1, 3, 0.5, 1], degree=2,
                            dxfattribs=curves)
    hatch = msp.add_hatch(color=3, dxfattribs={"layer": "Штриховка"})
    hatch.paths.add_polyline_path([(0, 40, 0), (10, 40, 0.5), (10, 48, 0), (0, 48, 0)], is_closed=True)
    edges = hatch.paths.add_edge_path()
    edges.add_line((2, 42), (5, 42))
    edges.add_arc((5, 43), radius=1, start_angle=270, end_angle=90, ccw=True)
    edges.add_line((5, 44), (2, 44))
    edges.add_ellipse((2, 43), major_axis=(0, 1), ratio=0.5, start_angle=0, end_angle=180, ccw=True)
    # Mirrored by its object coordinate system, with a spline edge.
    hatch = msp.add_hatch(color=4, dxfattribs={"layer": "Штриховка", "extrusion": (0, 0, -1), "elevation": (0, 0, 2)})
    edges = hatch.paths.add_edge_path()
    edges.add_spline(control_points=[(-12, 50), (-14, 54), (-16, 50), (-18, 54)], knot_values=[0, 0, 0, 0, 1, 1, 1, 1],
                     degree=3)
    edges.add_line((-18, 54), (-18, 56))
    edges.add_ellipse((-15, 56), major_axis=(3, 0), ratio=0.5, start_angle=0, end_angle=180, ccw=True)
    edges.add_line((-12, 56), (-12, 50))
    dim = msp.add_linear_dim(base=(30, 45), p1=(25, 40), p2=(40, 40), dimstyle="EZDXF",
                             dxfattribs={"layer": "Размеры"})
    dim.render()
    # The standard style's arrows are filled triangles (SOLID).
    dim = msp.add_aligned_dim(p1=(25, 30), p2=(40, 36), distance=2, dimstyle="Standard",
                              dxfattribs={"layer": "Размеры"})
    dim.render()
    return doc


def omitted_drawing():
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    msp.add_line((0, 0), (10, 5))
    image_def = doc.add_image_def(filename="survey.png", size_in_pixel=(640, 480))
    msp.add_image(image_def, insert=(0, 0), size_in_units=(6.4, 4.8))
    for _ in range(2):
        msp.add_3dsolid(dxfattribs={"layer": "Solids"})
    return doc


DRAWINGS = {"Blocks": blocks_drawing, "Curves": curves_drawing, "Omitted": omitted_drawing}


# ---------------------------------------------------------------- the oracle

def xy(v):
    return [float(v[0]), float(v[1])]


class Oracle:
    def __init__(self, extent):
        self.fine = FINE * extent
        self.items = []
        self.layers = []

    def add(self, kind, layer, points, **extra):
        if layer not in self.layers:
            self.layers.append(layer)
        self.items.append(dict(kind=kind, layer=layer, points=[xy(p) for p in points], **extra))

    def entity(self, e, layer):
        kind = e.dxftype()
        own = e.dxf.get("layer", "0")
        layer = layer if own == "0" and layer is not None else own
        if kind == "INSERT":
            self.insert(e, layer)
        elif kind == "DIMENSION":
            for part in e.virtual_entities():
                self.entity(part, layer)
        elif kind == "LINE":
            self.add("line", layer, [e.dxf.start, e.dxf.end])
        elif kind == "POINT":
            self.add("point", layer, [e.dxf.location])
        elif kind == "CIRCLE":
            self.add("circle", layer, [e.ocs().to_wcs(e.dxf.center)], radius=e.dxf.radius)
        elif kind in ("ARC", "ELLIPSE", "SPLINE"):
            self.add("curve", layer, list(e.flattening(self.fine)))
        elif kind in ("TEXT", "ATTRIB"):
            # In the entity's object coordinate system.
            ocs = e.ocs()
            direction = ocs.to_wcs(Vec3.from_deg_angle(e.dxf.rotation))
            self.add("text", layer, [ocs.to_wcs(e.dxf.insert)], text=e.dxf.text, angle=direction.angle)
        elif kind == "MTEXT":
            self.add("mtext", layer, [e.dxf.insert], text=e.plain_text(), angle=math.radians(e.dxf.rotation))
        elif kind == "SOLID":
            corners = [e.dxf.vtx0, e.dxf.vtx1, e.dxf.vtx3, e.dxf.vtx2]
            outline = [corners[0]] + [c for a, c in zip(corners, corners[1:]) if not Vec3(c).isclose(a)]
            outline.append(corners[0])
            for a, b in zip(outline, outline[1:]):
                self.add("line", layer, [a, b])
        elif kind in ("LWPOLYLINE", "POLYLINE"):
            for part in e.virtual_entities():
                self.entity(part, layer)
        elif kind == "HATCH":
            self.hatch(e, layer)
        else:
            raise ValueError("no oracle for " + kind)

    def hatch(self, e, layer):
        """Each edge of each boundary path, from the edges' exact construction
        tools, placed from the hatch's system in space."""
        ocs, z = e.ocs(), e.dxf.elevation.z

        def add(kind, points):
            self.add(kind, layer, [ocs.to_wcs(Vec3(p.x, p.y, z)) for p in map(Vec3, points)])

        for p in e.paths:
            if p.type == BoundaryPathType.POLYLINE:
                vertices = list(p.vertices)
                if p.is_closed:
                    vertices.append(vertices[0])
                for (x1, y1, bulge), (x2, y2, _) in zip(vertices, vertices[1:]):
                    if bulge:
                        centre, start, end, radius = bulge_to_arc((x1, y1), (x2, y2), bulge)
                        arc = ConstructionArc(centre, radius, math.degrees(start), math.degrees(end))
                        add("curve", arc.flattening(self.fine))
                    else:
                        add("line", [(x1, y1), (x2, y2)])
                continue
            for edge in p.edges:
                if edge.type == EdgeType.LINE:
                    add("line", [edge.start, edge.end])
                elif edge.type == EdgeType.ARC:
                    arc = ConstructionArc(edge.center, edge.radius, edge.start_angle, edge.end_angle)
                    add("curve", arc.flattening(self.fine))
                elif edge.type == EdgeType.ELLIPSE:
                    ellipse = ConstructionEllipse(Vec3(edge.center), Vec3(edge.major_axis), ratio=edge.ratio,
                                                  start_param=edge.start_param, end_param=edge.end_param)
                    add("curve", ellipse.flattening(self.fine))
                else:
                    add("curve", edge.construction_tool().flattening(self.fine))

    def insert(self, e, layer):
        copies = list(e.multi_insert()) if e.mcount > 1 else [e]
        for copy in copies:
            for part in copy.virtual_entities():
                self.entity(part, layer)
            for attrib in copy.attribs:
                if not attrib.is_invisible:
                    self.entity(attrib, layer)


def expanding_drawing(columns, rows):
    doc = ezdxf.new("R2010")
    block = doc.blocks.new(name="BULGES")
    block.add_lwpolyline([(i * 0.5, (i % 2) * 0.5, 0, 0, 0.4) for i in range(2000)], format="xyseb")
    doc.modelspace().add_blockref("BULGES", (0, 0)).grid(size=(rows, columns), spacing=(10, 1000))
    return doc


def write_expanding(folder):
    expanding_drawing(10, 100).saveas(os.path.join(folder, "Expanding.dxf"))
    expanding_drawing(1000, 1000).saveas(os.path.join(folder, "ExpandingWide.dxf"))


def extent_of(doc):
    from ezdxf import bbox
    box = bbox.extents(doc.modelspace())
    return max(box.size.x, box.size.y)


def write(folder):
    for name, make in DRAWINGS.items():
        doc = make()
        file_name = os.path.join(folder, name + ".dxf")
        doc.saveas(file_name)
        doc = ezdxf.readfile(file_name)  # the oracle sees what the file holds
        extent = extent_of(doc)
        oracle = Oracle(extent)
        for e in doc.modelspace():
            if e.dxftype() in ("LINE", "POINT", "CIRCLE", "ARC", "ELLIPSE", "SPLINE", "TEXT", "MTEXT", "INSERT",
                               "DIMENSION", "HATCH", "SOLID", "LWPOLYLINE", "POLYLINE"):
                oracle.entity(e, None)
        with open(os.path.join(folder, name + ".json"), "w", encoding="utf-8") as out:
            json.dump({"extent": extent, "layers": oracle.layers, "items": oracle.items}, out, ensure_ascii=False)


if __name__ == "__main__":
    if sys.argv[1] == "--expanding":
        write_expanding(sys.argv[2])
    else:
        write(sys.argv[1])
