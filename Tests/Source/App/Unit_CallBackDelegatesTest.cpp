// The project's callbacks reaching the project manager's procedures, with the
// real calculation core's project as the caller.
#include "Source/App/Unit_CallBackDelegates.h"

#include "Family/Interfaces/TaluvoCore/Settings.h"
#include "Family/Interfaces/TaluvoCore/Undo.h"
#include "Family/TaluvoCore/Unit_Project.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

TObjProcedure Record(QStringList& log, const char* event)
{
    return [&log, event] { log << QString::fromLatin1(event); };
}

// One recorded change of the project.
void ChangeMesh(ITaluvoProject& project)
{
    project.GetSettings()->GetMesh()->SetApproxCount(project.GetSettings()->GetMesh()->GetApproxCount() + 1);
}

TEST(CallBackDelegatesTest, AProjectReachesEveryProcedureThroughThePlateDelegate)
{
    QStringList log;
    const TRef<TTaluvoProject> project = MakeCounted<TTaluvoProject>();
    project->SetApplicationDelegate(MakeCounted<TPlateCallBackAppDelegate>(Record(log, "changed"), Record(log, "saved"),
                                                                           Record(log, "history"), Record(log, "undo"),
                                                                           Record(log, "redo")));
    ChangeMesh(*project);
    EXPECT_TRUE(log.contains(QStringLiteral("changed")));
    EXPECT_TRUE(log.contains(QStringLiteral("history")));
    log.clear();
    project->GetUndoManager()->Undo();
    EXPECT_TRUE(log.contains(QStringLiteral("undo")));
    project->GetUndoManager()->Redo();
    EXPECT_TRUE(log.contains(QStringLiteral("redo")));
}

TEST(CallBackDelegatesTest, ThePlainDelegateHasNoHistoryAndUnsetProceduresDoNothing)
{
    QStringList log;
    const TRef<TCallBackAppDelegate> plain = MakeCounted<TCallBackAppDelegate>(Record(log, "changed"), nullptr);
    EXPECT_FALSE(Supports<ITaluvoApplicationDelegate>(plain.get()));
    plain->ProjectBecomeSaved();
    plain->ProjectBecomeChanged();
    EXPECT_EQ(log, QStringList{QStringLiteral("changed")});

    const TRef<TPlateCallBackAppDelegate> plate =
        MakeCounted<TPlateCallBackAppDelegate>(nullptr, nullptr, nullptr, nullptr, nullptr);
    const TRef<ITaluvoApplicationDelegate> history = QueryRef<ITaluvoApplicationDelegate>(plate.get());
    ASSERT_TRUE(history);
    history->ProjectUndoMade();
    history->ProjectBecomeChanged();
}

} // namespace
