// The project text: a UTF-8 XML document of the schema in
// ProjectFileFormat.md, written in the current version and read in every
// version from the first on. Reading is strict: an element or value the
// schema does not allow, a missing value, a reference to a point that does
// not exist or an unknown version raise EProjectFileError, with the line.
//
// Any thread; no shared state.
#pragma once

#include "Family/ProjectFile/Unit_ProjectData.h"

#include <QByteArray>

namespace ProjectFile {

QByteArray WriteProjectXml(const TProjectData& data);
TProjectData ReadProjectXml(const QByteArray& text);

} // namespace ProjectFile
