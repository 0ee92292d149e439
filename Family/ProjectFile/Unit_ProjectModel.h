// Between a project of the calculation core and its file records: what a
// save takes from the project, the checks a read file must pass, and the
// building of the project from checked records. Everything goes through the
// core's interfaces and factories.
//
// Main thread (the project is changed). The caller brackets a build as a
// load: undo history cleared and off, BeginUpdate ... EndUpdate, AfterLoad.
#pragma once

#include "Family/Interfaces/TaluvoCore/Project.h"
#include "Family/ProjectFile/Unit_ProjectData.h"

namespace ProjectFile {

TProjectData CollectProject(ITaluvoProject& project);

// Raises EProjectFileError when the records cannot make a sound project:
// an ID twice in one list, a reference to a soil or plate that does not
// exist, a polygon of fewer than three points, a frame that is not four
// corners.
void CheckProjectData(const TProjectData& data);

// Replaces the model, settings and auxiliary geometry of the project with
// checked records. When the core refuses something on the way, the model is
// left empty, the settings as they were, and EProjectFileError is raised.
void BuildProject(ITaluvoProject& project, const TProjectData& data);

// Empties every list of the model and the auxiliary geometry.
void ClearModel(ITaluvoProject& project);

// Adds an underlay made of the records to the list (also used by the
// drawing import), with the ID given (-1: the list numbers it); the frame is
// fitted to the primitives when the records have none. Returns the
// underlay; when the core refuses a part, nothing is added and
// EProjectFileError is raised.
TRef<ISubstrate> BuildSubstrate(ISubstrateList& list, const TSubstrateData& data, int32_t id = -1);

} // namespace ProjectFile
