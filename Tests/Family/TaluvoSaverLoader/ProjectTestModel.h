// Project models for the file tests and benchmarks, built through the
// core's interfaces as the editor builds them.
#pragma once

#include "Family/Interfaces/TaluvoCore/Project.h"
#include "Family/Interfaces/TaluvoCore/Undo.h"

#include <QString>

// A new empty project of the calculation core.
TRef<ITaluvoProject> NewProject();

// The model of the core's model test (two boreholes with three soil layers
// and a water layer, two soils, a plate with a pressure, a point, a linear
// and an area load, a regular pile field, an irregular jet field of three
// columns), every value away from its default, plus a second plate sharing
// an edge with the first, a regular jet field, an underlay, the section line
// and changed settings.
void BuildTestModel(ITaluvoProject& project);

// Adds count point loads, count plates and count boreholes with layers.
void AddBulk(ITaluvoProject& project, int count);

// Adds an underlay of lineCount lines.
void AddUnderlay(ITaluvoProject& project, int lineCount);

// The number of model objects of all kinds (soils, boreholes, plates,
// loads, fields, underlays).
int ObjectCount(ITaluvoProject& project);

// Loads with the program's bracket around it (undo cleared and off,
// BeginUpdate, AfterLoad, EndUpdate).
template <class Load> void AsProgramLoads(ITaluvoProject& project, Load&& load)
{
    TRef<IUndoManager> undo = project.GetUndoManager();
    undo->Clear();
    undo->SetIsActive(false);
    project.BeginUpdate(true);
    try {
        load();
        project.AfterLoad();
        undo->SetIsActive(true);
    } catch (...) {
        project.EndUpdate();
        throw;
    }
    project.EndUpdate();
}
