// The callback objects through which a project reports to the project
// manager: each operation calls its procedure when one is given and does
// nothing otherwise. The project manager gives one to every project it makes.
//
// Called on the main thread only (the project's rule).
#pragma once

#include "Family/Interfaces/TaluvoCore/Project.h"

#include <functional>

using TObjProcedure = std::function<void()>;

class TCallBackAppDelegate : public TInterfacedObject, public virtual IApplicationDelegate
{
    TALUVO_INTERFACES(TCallBackAppDelegate, IApplicationDelegate)
public:
    TCallBackAppDelegate(TObjProcedure onProjectBecomeChanged, TObjProcedure onProjectBecomeSaved);

    void ProjectBecomeChanged() override;
    void ProjectBecomeSaved() override;

private:
    TObjProcedure FOnProjectBecomeChanged;
    TObjProcedure FOnProjectBecomeSaved;
};

class TPlateCallBackAppDelegate : public TCallBackAppDelegate, public virtual ITaluvoApplicationDelegate
{
    TALUVO_INTERFACES_INHERITED(TPlateCallBackAppDelegate, TCallBackAppDelegate, ITaluvoApplicationDelegate)
public:
    TPlateCallBackAppDelegate(TObjProcedure onProjectBecomeChanged, TObjProcedure onProjectBecomeSaved,
                              TObjProcedure onProjectHistoryElementAdded, TObjProcedure onProjectUndoMade,
                              TObjProcedure onProjectRedoMade);

    void ProjectHistoryElementAdded() override;
    void ProjectUndoMade() override;
    void ProjectRedoMade() override;

private:
    TObjProcedure FOnProjectHistoryElementAdded;
    TObjProcedure FOnProjectUndoMade;
    TObjProcedure FOnProjectRedoMade;
};
