// The developer operations of the core (ITaluvoProject::GetDebugTools).
//
// Point-load files are text, one load a line: X Y Fz [Mx My] in SI units,
// separated by blanks, tabs or semicolons; '.' or ',' as the decimal
// separator; empty lines and lines starting with '#' are skipped. The whole
// file is one undo step; a line that cannot be read makes the load fail
// before anything is added. Main thread only.
#pragma once

#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Project.h"

class TDebugTools final : public TInterfacedObject, public IDebugTools
{
    TALUVO_INTERFACES(TDebugTools, IDebugTools)
public:
    TDebugTools(TRef<IModel> model, TRef<IUndoManager> undoManager)
        : FModel(std::move(model)), FUndoManager(std::move(undoManager))
    {
    }
    bool LoadPointLoads(const QString& fileName) override;
    // The calculation mesh exists only after a calculation, which this core
    // does not make: always False, no file written.
    bool SaveMesh(const QString&, int32_t) override { return false; }

private:
    TRef<IModel> FModel;
    TRef<IUndoManager> FUndoManager;
};
