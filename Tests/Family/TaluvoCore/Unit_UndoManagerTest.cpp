// The undo history as the project records it: model objects and lists of
// the core library bound to a project's notifier, changed as the program
// changes them.
#include "Family/TaluvoCore/Unit_Project.h"
#include "Tests/Family/TaluvoCore/CalculationTestModel.h"
#include "Tests/Family/TaluvoCore/CoreTestDoubles.h"

#include "Common/Base/Checks.h"

#include "Common/Classes/NotifiableLists.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using TObjectList = TModelList<IModelObject>;

class UndoManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        FProject = MakeCounted<TTaluvoProject>();
        FUndo = FProject->GetUndoManager();
        FDelegate = MakeCounted<TRecordingDelegate>();
        FProject->SetApplicationDelegate(FDelegate);
        FSubscriber = MakeCounted<TRecordingSubscriber>();
        FProject->Subscribe(FSubscriber);
    }

    TRef<IModelObject> MakeObject(int32_t id = -1) { return MakeCounted<TModelObject>(FProject->GetNotifier(), id); }
    TRef<TObjectList> MakeList() { return MakeCounted<TObjectList>(FProject->GetNotifier()); }

    TRef<TTaluvoProject> FProject;
    TRef<IUndoManager> FUndo;
    TRef<TRecordingDelegate> FDelegate;
    TRef<TRecordingSubscriber> FSubscriber;
};

TEST_F(UndoManagerTest, RenameIsReportedAroundTheStoreAndIsOneStep)
{
    TRef<IModelObject> object = MakeObject(7);
    object->SetName(QStringLiteral("Плита"));

    std::vector<std::pair<TNotifyType, int32_t>> seen;
    for (const TNotification& call : FSubscriber->Calls) {
        EXPECT_EQ(call.Sender, IdentityOf(object.get()));
        EXPECT_EQ(call.ElemID, 7);
        seen.emplace_back(call.Type, call.FieldID);
    }
    const std::vector<std::pair<TNotifyType, int32_t>> expected{{TNotifyType::ntBeforeChange, 4},
                                                                {TNotifyType::ntBeforeChange, 3},
                                                                {TNotifyType::ntAfterChange, 3},
                                                                {TNotifyType::ntAfterChange, 4}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(FDelegate->Log, QStringList({"history", "changed"}));
    EXPECT_TRUE(FProject->IsModified());
    EXPECT_EQ(FUndo->GetUndoText(), QStringLiteral("Переименование"));

    FUndo->Undo();
    EXPECT_EQ(object->GetName(), QString());
    EXPECT_EQ(FUndo->GetUndoText(), QString());
    EXPECT_EQ(FUndo->GetRedoText(), QStringLiteral("Переименование"));
    FUndo->Redo();
    EXPECT_EQ(object->GetName(), QStringLiteral("Плита"));
    EXPECT_EQ(FDelegate->Log, QStringList({"history", "changed", "changed", "undo", "changed", "redo"}));
}

TEST_F(UndoManagerTest, NestedGroupsMakeOneStepNamedByTheOutermost)
{
    TRef<IModelObject> first = MakeObject();
    TRef<IModelObject> second = MakeObject();
    FUndo->BeginGroup(QStringLiteral("Создание плиты"));
    first->SetName(QStringLiteral("A"));
    FUndo->BeginGroup(QStringLiteral("Внутренняя"));
    second->SetIsVisible(false);
    FUndo->EndGroup();
    first->SetName(QStringLiteral("B"));
    EXPECT_FALSE(FUndo->CanUndo()) << "nothing is a step before the outermost group closes";
    FUndo->EndGroup();

    EXPECT_EQ(FUndo->GetUndoText(), QStringLiteral("Создание плиты"));
    EXPECT_EQ(FDelegate->Log.count(QStringLiteral("history")), 1);
    FUndo->Undo();
    EXPECT_EQ(first->GetName(), QString());
    EXPECT_TRUE(second->GetIsVisible());
    EXPECT_FALSE(FUndo->CanUndo());
    FUndo->Redo();
    EXPECT_EQ(first->GetName(), QStringLiteral("B"));
    EXPECT_FALSE(second->GetIsVisible());
}

TEST_F(UndoManagerTest, WritesThatChangeNothingAndInactiveHistoryRecordNothing)
{
    TRef<IModelObject> object = MakeObject();
    object->SetName(QString());
    FUndo->BeginGroup(QStringLiteral("Пусто"));
    FUndo->EndGroup();
    EXPECT_FALSE(FUndo->CanUndo());
    EXPECT_TRUE(FDelegate->Log.isEmpty());

    FUndo->SetIsActive(false);
    object->SetName(QStringLiteral("Без истории"));
    EXPECT_FALSE(FUndo->CanUndo());
    EXPECT_EQ(FUndo->GetHistoryText(), QString());
    EXPECT_EQ(FDelegate->Log, QStringList({"changed"})) << "the change itself is still reported";
    EXPECT_FALSE(FSubscriber->Calls.empty());
}

TEST_F(UndoManagerTest, ListMembershipComesBackWithTheSameObjectsAndIDs)
{
    TRef<TObjectList> list = MakeList();
    TRef<IModelObject> a = MakeObject();
    TRef<IModelObject> b = MakeObject();
    list->Add(a);
    list->Add(b);
    ASSERT_EQ(a->GetID(), 1);
    ASSERT_EQ(b->GetID(), 2);
    list->Remove(a);
    EXPECT_EQ(FUndo->GetUndoText(), QStringLiteral("Удаление объекта"));

    FUndo->Undo();
    ASSERT_EQ(list->GetCount(), 2);
    EXPECT_EQ(list->GetItem(0).get(), a.get()) << "back at its place";
    EXPECT_EQ(list->GetItemByID(1).get(), a.get());
    FUndo->Undo();
    FUndo->Undo();
    EXPECT_EQ(list->GetCount(), 0);
    FUndo->Redo();
    FUndo->Redo();
    EXPECT_EQ(list->GetItemByID(2).get(), b.get());
    EXPECT_EQ(list->GetItemByID(1).get(), a.get());
    EXPECT_EQ(a->GetID(), 1) << "redo keeps the ID the object had";
}

TEST_F(UndoManagerTest, ClearIsOneStepThatRestoresTheOrder)
{
    TRef<TObjectList> list = MakeList();
    std::vector<TRef<IModelObject>> items{MakeObject(), MakeObject(), MakeObject()};
    for (const auto& item : items)
        list->Add(item);
    list->Clear();
    EXPECT_EQ(FUndo->GetUndoText(), QStringLiteral("Очистка списка"));
    FUndo->Undo();
    ASSERT_EQ(list->GetCount(), 3);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(list->GetItem(i).get(), items[static_cast<size_t>(i)].get());
    FUndo->Redo();
    EXPECT_EQ(list->GetCount(), 0);
}

TEST_F(UndoManagerTest, NewChangeDropsTheRedoTailAndHistoryShowsThePosition)
{
    TRef<IModelObject> object = MakeObject();
    object->SetName(QStringLiteral("1"));
    object->SetIsEnabled(false);
    FUndo->Undo();
    EXPECT_EQ(FUndo->GetHistoryText(), QStringLiteral("> Переименование\r\n~ Изменение значения"));
    object->SetIsVisible(false);
    EXPECT_FALSE(FUndo->CanRedo());
    EXPECT_EQ(FUndo->GetHistoryText(), QStringLiteral("  Переименование\r\n> Изменение значения"));
}

TEST_F(UndoManagerTest, UndoIsRefusedWhileTheProjectIsBusyOrAGroupIsOpen)
{
    TRef<IModelObject> object = MakeObject();
    object->SetName(QStringLiteral("A"));
    FProject->BeginUpdate(false);
    EXPECT_TRUE(FProject->GetIsBusy());
    FUndo->Undo();
    EXPECT_EQ(object->GetName(), QStringLiteral("A"));
    FProject->EndUpdate();
    FUndo->BeginGroup(QStringLiteral("Открытая группа"));
    FUndo->Undo();
    EXPECT_EQ(object->GetName(), QStringLiteral("A"));
    FUndo->EndGroup();
    FUndo->Undo();
    EXPECT_EQ(object->GetName(), QString());
}

TEST_F(UndoManagerTest, HistorySubscribersHearEveryChangeOfTheHistory)
{
    auto history = MakeCounted<TRecordingSubscriber>();
    FUndo->Subscribe(history);
    FUndo->Subscribe(history);
    TRef<IModelObject> object = MakeObject();
    object->SetName(QStringLiteral("A"));
    FUndo->Undo();
    FUndo->Redo();
    FUndo->Clear();
    EXPECT_EQ(history->Calls.size(), 4u) << "added, undone, redone, cleared; subscribing twice counts once";
    EXPECT_FALSE(FUndo->CanUndo());
    FUndo->Unsubscribe(history.get());
    object->SetName(QStringLiteral("B"));
    EXPECT_EQ(history->Calls.size(), 4u);
}

TEST_F(UndoManagerTest, SilentUpdateReportsOneProjectChangeAtItsEnd)
{
    TRef<IModelObject> object = MakeObject();
    FProject->BeginUpdate(true);
    object->SetName(QStringLiteral("A"));
    object->SetIsVisible(false);
    EXPECT_TRUE(FSubscriber->Calls.empty());
    EXPECT_TRUE(FDelegate->Log.filter(QStringLiteral("changed")).isEmpty());
    FProject->EndUpdate();
    EXPECT_EQ(FDelegate->Log.count(QStringLiteral("changed")), 1);
    ASSERT_EQ(FSubscriber->Calls.size(), 1u);
    EXPECT_EQ(FSubscriber->Calls[0].Sender, IdentityOf(static_cast<ITaluvoProject*>(FProject.get())));
    FUndo->Undo();
    EXPECT_EQ(object->GetName(), QString()) << "the whole bracket is one step";
    EXPECT_TRUE(object->GetIsVisible());
    EXPECT_FALSE(FUndo->CanUndo());
}

// The model is written on the project's thread only. A soil's modulus
// changed from a worker thread, after a calculation: checking builds stop at
// once; other builds record and report nothing (subscribers touch widgets)
// but leave the project modified and its results invalid.
class OtherThreadWriteTest : public UndoManagerTest
{
protected:
    void SetUp() override
    {
        UndoManagerTest::SetUp();
        TCalculationTestModel model(FProject);
        FSoil = model.AddSoil(20e6, 19e3);
        model.AddBorehole(0, 0, 0, {{FSoil, 20}});
        model.AddPlate(-5, -5, 5, 5, -2, 100e3);
        model.Calculate();
        FProject->SetModified(false);
        FUndo->Clear();
        FSubscriber->Calls.clear();
        FDelegate->Log.clear();
    }

    void WriteModulusOnAWorkerThread() const
    {
        std::thread worker([soil = FSoil] { soil->SetE(5e6); });
        worker.join();
    }

    TRef<ISoil> FSoil;
};

TEST_F(OtherThreadWriteTest, FailsTheCheckAtOnce)
{
    if (!TALUVO_DCHECK_IS_ON())
        GTEST_SKIP() << "checks are off in this build (the sanitizer builds turn them on)";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_TRUE(FProject->GetResults()->IsValid());
    EXPECT_DEATH(WriteModulusOnAWorkerThread(), "changed off the project's thread: TSoil");
}

TEST_F(OtherThreadWriteTest, LeavesTheProjectModifiedAndItsResultsInvalid)
{
    if (TALUVO_DCHECK_IS_ON())
        GTEST_SKIP() << "a checking build stops at the write (FailsTheCheckAtOnce)";
    ASSERT_TRUE(FProject->GetResults()->IsValid());
    ASSERT_FALSE(FProject->IsModified());
    WriteModulusOnAWorkerThread();
    EXPECT_EQ(FSoil->GetE(), 5e6);
    EXPECT_TRUE(FProject->IsModified());
    EXPECT_FALSE(FProject->GetResults()->IsValid());
    EXPECT_TRUE(FSubscriber->Calls.empty()) << "subscribers are called on the main thread only";
    EXPECT_TRUE(FDelegate->Log.isEmpty());
    EXPECT_FALSE(FUndo->CanUndo());
}

TEST_F(UndoManagerTest, DetachedDelegateHearsNothing)
{
    FProject->SetApplicationDelegate(nullptr);
    TRef<IModelObject> object = MakeObject();
    object->SetName(QStringLiteral("A"));
    FUndo->Undo();
    EXPECT_TRUE(FDelegate->Log.isEmpty());
}

} // namespace
