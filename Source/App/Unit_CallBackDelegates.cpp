#include "Source/App/Unit_CallBackDelegates.h"

namespace {
void CallIfSet(const TObjProcedure& procedure)
{
    if (procedure)
        procedure();
}
} // namespace

TCallBackAppDelegate::TCallBackAppDelegate(TObjProcedure onProjectBecomeChanged, TObjProcedure onProjectBecomeSaved)
    : FOnProjectBecomeChanged(std::move(onProjectBecomeChanged)), FOnProjectBecomeSaved(std::move(onProjectBecomeSaved))
{
}

void TCallBackAppDelegate::ProjectBecomeChanged() { CallIfSet(FOnProjectBecomeChanged); }

void TCallBackAppDelegate::ProjectBecomeSaved() { CallIfSet(FOnProjectBecomeSaved); }

TPlateCallBackAppDelegate::TPlateCallBackAppDelegate(TObjProcedure onProjectBecomeChanged,
                                                     TObjProcedure onProjectBecomeSaved,
                                                     TObjProcedure onProjectHistoryElementAdded,
                                                     TObjProcedure onProjectUndoMade, TObjProcedure onProjectRedoMade)
    : TCallBackAppDelegate(std::move(onProjectBecomeChanged), std::move(onProjectBecomeSaved)),
      FOnProjectHistoryElementAdded(std::move(onProjectHistoryElementAdded)),
      FOnProjectUndoMade(std::move(onProjectUndoMade)), FOnProjectRedoMade(std::move(onProjectRedoMade))
{
}

void TPlateCallBackAppDelegate::ProjectHistoryElementAdded() { CallIfSet(FOnProjectHistoryElementAdded); }

void TPlateCallBackAppDelegate::ProjectUndoMade() { CallIfSet(FOnProjectUndoMade); }

void TPlateCallBackAppDelegate::ProjectRedoMade() { CallIfSet(FOnProjectRedoMade); }
