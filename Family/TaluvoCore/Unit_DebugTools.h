// The developer operations of the core (ITaluvoProject::GetDebugTools).
//
// Point-load files are text, one load a line: X Y Fz [Mx My] in SI units,
// separated by blanks, tabs or semicolons; '.' or ',' as the decimal
// separator; empty lines and lines starting with '#' are skipped. The whole
// file is one undo step; a line that cannot be read makes the load fail
// before anything is added.
//
// The mesh file is text: for each calculation area (area i is plate i) a
// line "area A", then "nodes N" and N lines "j X Y" (17 digits), then
// "elements M" and M lines "e n1 n2 n3" (node indices of the area).
// Main thread only.
#pragma once

#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Project.h"
#include "Family/Interfaces/TaluvoCore/Results.h"

class TDebugTools final : public TInterfacedObject, public IDebugTools
{
    TALUVO_INTERFACES(TDebugTools, IDebugTools)
public:
    TDebugTools(TRef<IModel> model, TRef<IUndoManager> undoManager, TRef<IResults> results)
        : FModel(std::move(model)), FUndoManager(std::move(undoManager)), FResults(std::move(results))
    {
    }
    bool LoadPointLoads(const QString& fileName) override;
    // The mesh of the valid results; False (no file written) without them
    // or when the file cannot be written.
    bool SaveMesh(const QString& fileName, int32_t options) override;

private:
    TRef<IModel> FModel;
    TRef<IUndoManager> FUndoManager;
    TRef<IResults> FResults;
};
