// DXF drawings as underlays of the project (read with dxflib).
//
// The model space's lines, light-weight and old-style polylines (arc
// segments and arcs become short chords, ten degrees at most), circles,
// points, single-line and multi-line texts are taken, in drawing units taken
// as metres, with one primitive group per layer in the order the layers
// first appear; block definitions, paper space and other entities are left
// out. Entities given in an object coordinate system are placed in plan.
//
// The file is first read as group pairs and checked here: a file that is
// not a DXF drawing or breaks off is refused, an entity with a value that
// is not a finite number is left out, and only the entities taken reach
// dxflib, with counts that agree with their content.
//
// Main thread for the import (the project is changed); reading alone runs
// on any thread. Failures raise EProjectFileError.
#pragma once

#include "Family/Interfaces/TaluvoCore/Project.h"
#include "Family/ProjectFile/Unit_ProjectData.h"

#include <QByteArray>
#include <QString>

// The drawing as the records of an underlay named name (no frame: it is
// fitted when the underlay is built). Refused when it holds nothing to show.
ProjectFile::TSubstrateData ReadDxf(const QByteArray& bytes, const QString& name);

// Adds the drawing as a new underlay named after the file, as one undoable
// step; a drawing that cannot be read adds nothing.
void ImportDxfFile(ITaluvoProject& project, const QString& fileName);
