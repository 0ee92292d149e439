// The undo history window over a real project of the core, held by a
// project container as the application holds it.
#include "Source/App/Debug/UndoForm.h"

#include "Source/Shell/Unit_Containers.h"

#include "Common/Classes/NotifiableObjects.h"
#include "Family/Interfaces/TaluvoCore/Undo.h"
#include "Family/TaluvoCore/Unit_Project.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A project with one object whose changes are recorded as undo steps.
struct TTestProject
{
    TRef<TTaluvoProject> Project = MakeCounted<TTaluvoProject>();
    TRef<IModelObject> Object = MakeCounted<TModelObject>(Project->GetNotifier());
    TRef<IUndoManager> Undo = Project->GetUndoManager();

    void Rename(const QString& name) { Object->SetName(name); }
    void ThreeChanges()
    {
        Object->SetName(QStringLiteral("Плита"));
        Object->SetIsEnabled(false);
        Object->SetIsVisible(false);
    }
};

class UndoFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FFirst = std::make_unique<TTestProject>();
        FContainer.SetProject(FFirst->Project);
        FForm = std::make_unique<TfrmUndo>();
        FForm->SetMessageHandler([this](const QString& message) { FMessages << message; });
    }
    void TearDown() override
    {
        // The application's order: the window lets go at Close, before the
        // container is emptied and the core is gone.
        FForm->ReleaseProject();
        FContainer.SetProject(nullptr);
        FForm.reset();
    }

    QString Memo() const { return FForm->findChild<QPlainTextEdit*>("memHistoryElems")->toPlainText(); }
    void Press(const char* name) { FForm->findChild<QPushButton*>(name)->click(); }

    TProjectContainer FContainer;
    std::unique_ptr<TTestProject> FFirst;
    std::unique_ptr<TfrmUndo> FForm;
    QStringList FMessages;
};

const QString KThreeSteps = QStringLiteral("  Переименование\n  Изменение значения\n> Изменение значения");

TEST_F(UndoFormTest, OpenShowsHistoryAndFollowsChanges)
{
    FForm->Open(&FContainer);
    EXPECT_TRUE(FForm->isVisible());
    EXPECT_TRUE(FForm->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(FForm->isModal());
    EXPECT_EQ(Memo(), "");
    FFirst->ThreeChanges();
    EXPECT_EQ(Memo(), KThreeSteps);
    // An undo made elsewhere (the main window) reloads the window too.
    FFirst->Undo->Undo();
    EXPECT_EQ(Memo(), "  Переименование\n> Изменение значения\n~ Изменение значения");
}

TEST_F(UndoFormTest, HiddenWindowDoesNotFollow)
{
    FForm->Open(&FContainer);
    FFirst->Rename("1");
    const QString shown = Memo();
    FForm->close();
    EXPECT_FALSE(FForm->UndoManager());
    FFirst->ThreeChanges();
    FForm->InvalidateData();
    EXPECT_EQ(Memo(), shown);
    FForm->Open(&FContainer);
    EXPECT_EQ(Memo(), "  Переименование\n  Переименование\n  Изменение значения\n> Изменение значения");
}

TEST_F(UndoFormTest, NewProjectWhileShownIsFollowed)
{
    FForm->Open(&FContainer);
    FFirst->Rename("1");
    TTestProject second;
    FContainer.SetProject(second.Project);
    FForm->ProjectChanged();
    EXPECT_EQ(Memo(), "");
    EXPECT_EQ(FForm->UndoManager(), second.Undo);
    second.ThreeChanges();
    EXPECT_EQ(Memo(), KThreeSteps);
    // The first project's manager no longer reaches the window.
    FFirst->Rename("2");
    EXPECT_EQ(Memo(), KThreeSteps);
    FContainer.SetProject(FFirst->Project);
    FForm->ProjectChanged();
}

TEST_F(UndoFormTest, NotificationOfFormerProjectMovesSubscription)
{
    FForm->Open(&FContainer);
    TTestProject second;
    second.Rename("x");
    FContainer.SetProject(second.Project);
    // No new-project event: the next reload notices the change.
    FFirst->Rename("1");
    EXPECT_EQ(Memo(), "> Переименование");
    EXPECT_EQ(FForm->UndoManager(), second.Undo);
    FContainer.SetProject(FFirst->Project);
    FForm->ProjectChanged();
}

TEST_F(UndoFormTest, RefreshSubscribesAgain)
{
    FForm->Open(&FContainer);
    TTestProject second;
    // The project changed behind the window's back: it still follows the first.
    FContainer.SetProject(second.Project);
    second.Rename("x");
    EXPECT_EQ(Memo(), "");
    Press("btnRefresh");
    EXPECT_EQ(Memo(), "> Переименование");
    second.ThreeChanges();
    EXPECT_EQ(Memo(), "  Переименование\n  Переименование\n  Изменение значения\n> Изменение значения");
    FContainer.SetProject(FFirst->Project);
    Press("btnRefresh");
}

TEST_F(UndoFormTest, ButtonsRunMainWindowActionsAndShowTexts)
{
    FForm->Open(&FContainer);
    FFirst->ThreeChanges();
    QStringList runs;
    FForm->SetUndoAction([&] {
        runs << "undo";
        FFirst->Undo->Undo();
    });
    FForm->SetRedoAction([&] {
        runs << "redo";
        FFirst->Undo->Redo();
    });
    Press("btnUndo");
    Press("btnUndo");
    Press("btnRedo");
    EXPECT_EQ(runs, QStringList({"undo", "undo", "redo"}));
    EXPECT_EQ(Memo(), "  Переименование\n> Изменение значения\n~ Изменение значения");
    Press("btnGetUndoText");
    Press("btnGetRedoText");
    EXPECT_EQ(FMessages, QStringList({"Изменение значения", "Изменение значения"}));
}

TEST_F(UndoFormTest, AfterCloseNothingHoldsTheCore)
{
    FForm->Open(&FContainer);
    FFirst->Rename("1");
    const QString shown = Memo();
    FForm->ReleaseProject();
    EXPECT_FALSE(FForm->UndoManager());
    FFirst->Rename("2");
    EXPECT_EQ(Memo(), shown);
    // Only the test's own references are left.
    FContainer.SetProject(nullptr);
    EXPECT_EQ(FFirst->Project->GetRefCount(), 1);
    FFirst.reset();
    // A late hide after the core objects are gone touches nothing of them.
    FForm->close();
    FForm->InvalidateData();
}

TEST_F(UndoFormTest, WindowHoldsItsManagerWhenContainerIsEmptied)
{
    FForm->Open(&FContainer);
    FFirst->Rename("1");
    TRef<IUndoManager> followed = FFirst->Undo;
    FContainer.SetProject(nullptr);
    FFirst.reset();
    // The manager the window subscribed to is still alive and left on hide.
    EXPECT_EQ(FForm->UndoManager(), followed);
    FForm->close();
    EXPECT_FALSE(FForm->UndoManager());
    // Its history changes no longer reach the window, even when shown.
    FForm->show();
    followed->Clear();
    EXPECT_EQ(Memo(), "> Переименование");
    FForm->hide();
}

TEST_F(UndoFormTest, Screenshot)
{
    FForm->Open(&FContainer);
    FFirst->ThreeChanges();
    FFirst->Undo->Undo();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FForm.get()));
    const QString folder = QStringLiteral(TALUVO_BIN_DIR "/../screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(FForm->grab().save(folder + "/UndoForm.png"));
}

} // namespace
