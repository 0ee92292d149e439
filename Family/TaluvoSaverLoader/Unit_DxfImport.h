// DXF drawings as underlays of the project (read with dxflib).
//
// Of the model space, lines, light-weight and old-style polylines, circles,
// arcs, ellipses, splines, points, single-line and multi-line texts are
// taken, in drawing units taken as metres, with one primitive group per
// layer in the order the layers first appear. Arcs, ellipses and splines
// become chords of ten degrees of turn at most. Block references (multiple
// ones too) place their block's entities, nested blocks to any depth, with
// their visible attributes as texts; an entity of a block on layer "0" takes
// the layer of the reference. A dimension is drawn from its picture block, a
// hatch by the lines of its boundary paths. Entities given in an object
// coordinate system are placed in plan. Paper space is left out; other
// kinds of entities are left out and counted (TDxfDrawing::Omitted).
//
// The drawing is checked before dxflib reads it (Unit_DxfFilter): damaged
// or foreign files and block references that cannot be placed are refused.
//
// Main thread for the import (the project is changed); reading alone runs
// on any thread. Failures raise EProjectFileError.
#pragma once

#include "Family/Interfaces/TaluvoCore/Project.h"
#include "Family/ProjectFile/Unit_ProjectData.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct TDxfDrawing
{
    // The records of the underlay (no frame: it is fitted when the underlay
    // is built).
    ProjectFile::TSubstrateData Substrate;
    // The entities of the model space left out for their kind, blocks
    // placed, by kind in the order the kinds first appear.
    std::vector<std::pair<std::string, int64_t>> Omitted;
};

// "Не импортировано объектов: 3 (IMAGE: 1, 3DSOLID: 2)"; empty when nothing
// was left out.
QString OmittedReport(const std::vector<std::pair<std::string, int64_t>>& omitted);

// The drawing as an underlay named name. Refused when it holds nothing to
// show (the message then says what was left out).
TDxfDrawing ReadDxf(const QByteArray& bytes, const QString& name);

// Adds the drawing as a new underlay named after the file, as one undoable
// step; a drawing that cannot be read adds nothing. Returns OmittedReport of
// the drawing.
QString ImportDxfFile(ITaluvoProject& project, const QString& fileName);
