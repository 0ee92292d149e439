// The panel supplier and its sets on the editor with the real supplier.
#include "Tests/Source/Panels/PanelsHost.h"

#include "Source/Panels/Unit_VisioControllers.h"

#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// A controller that records what its set asks of it.
class TRecordingController : public TVisioElementController
{
public:
    // No parent is given. The log is held by reference, so it must outlive the controller.
    TRecordingController(QStringList& log, const QString& name)
        : TVisioElementController(nullptr), FLog(log), FName(name)
    {
    }
    void Activate(TCommunicator* communicator) override
    {
        // Records whether the set had already subscribed this controller before its Activate ran,
        // or -1 with no bus.
        FLog << FName + QStringLiteral(" activate subscribed=") +
                    QString::number(communicator ? SubscribedTo(communicator) : -1);
        TVisioElementController::Activate(communicator);
    }
    void DeActivate() override
    {
        FLog << FName + QStringLiteral(" deactivate");
        TVisioElementController::DeActivate();
    }
    // The base Refresh is not called, so only the log shows that the call happened.
    void Refresh(bool fixData) override { FLog << FName + QStringLiteral(" refresh %1").arg(fixData); }

private:
    // Linear scan of the bus's subscribers; returns 1 if this controller is among them.
    int SubscribedTo(TCommunicator* bus) const
    {
        for (int32_t i = 0; i < bus->GetSubscribersCount(); ++i)
            if (bus->GetSubscriber(i) == this)
                return 1;
        return 0;
    }
    QStringList& FLog;
    QString FName;
};

TEST(TVisioControllersSet, SubscribesThenActivatesInOrderAndUnsubscribesOnDeactivation)
{
    QStringList log;
    TObjDataCommunicator bus;
    {
        // The set is scoped so it is destroyed before the log is checked. The log then holds 6
        // activations, then 6 refreshes, then 6 deactivations, and the test checks the first two
        // of each block.
        TVisioControllersSet set;
        for (const char* name : {"a", "b", "c", "d", "e", "f"})
            set.AddController(std::make_unique<TRecordingController>(log, QString::fromLatin1(name)));
        set.Activate(&bus);
        EXPECT_EQ(bus.GetSubscribersCount(), 6);
        set.Refresh(true);
        set.DeActivate();
        EXPECT_EQ(bus.GetSubscribersCount(), 0);
    }
    // "subscribed=1" for the first controller shows that the set subscribes every controller
    // before activating any.
    EXPECT_EQ(log.mid(0, 2), (QStringList{"a activate subscribed=1", "b activate subscribed=1"}));
    EXPECT_EQ(log.mid(6, 2), (QStringList{"a refresh 1", "b refresh 1"}));
    EXPECT_EQ(log.mid(12, 2), (QStringList{"a deactivate", "b deactivate"}));
}

class SupplierTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(P.Ready) << "libraries in the bin folder, the navigator's bus";
        // Plate A is 10 by 6, shown as 60,00 m². Plate B is a triangle with base 4 and height 3,
        // shown as 6,00.
        PlateA = P.AddPlate({{0, 0}, {10, 0}, {10, 6}, {0, 6}});
        PlateB = P.AddPlate({{20, 0}, {24, 0}, {24, 3}});
    }
    // Null when the navigator shows no panel.
    TVisioElementController* Active() { return P.Supplier->NavigatorSet()->GetActiveController(); }
    QLineEdit* Edit(const char* name) { return P.InfoPanel()->findChild<QLineEdit*>(QString::fromLatin1(name)); }

    TPanelsHost P;
    int32_t PlateA = -1;
    int32_t PlateB = -1;
};

TEST_F(SupplierTest, TheNavigatorShowsThePanelOfTheSingleSelectedType)
{
    P.SelectObject(TObjectType::otPlate, PlateA);
    TVisioElementController* plate = Active();
    ASSERT_TRUE(plate);
    EXPECT_EQ(plate->SupportedObjType(), TObjectType::otPlate);
    EXPECT_TRUE(P.Frame().pnlPlate->isVisible());
    // While shown, the panel is moved under the info panel; with no panel shown it goes back to
    // the frame.
    EXPECT_EQ(P.Frame().pnlPlate->parentWidget(), P.InfoPanel());
    EXPECT_EQ(Edit("edtPlateArea")->text(), "60,00");

    P.SelectObject(TObjectType::otPlate, PlateB);
    EXPECT_EQ(Active(), plate) << "one plate after another: no switch";
    EXPECT_EQ(Edit("edtPlateArea")->text(), "6,00") << "the panel shows the second plate";

    P.Select({{TObjectType::otPlate, PlateA}, {TObjectType::otPlate, PlateB}});
    EXPECT_EQ(Active(), nullptr) << "two objects: no panel";
    EXPECT_FALSE(P.Frame().pnlPlate->isVisible());
    EXPECT_EQ(P.Frame().pnlPlate->parentWidget(), &P.Frame()) << "the panel is given back to the frame";
    // Updates on the info panel are enabled again after the switch.
    EXPECT_TRUE(P.InfoPanel()->updatesEnabled());
}

TEST_F(SupplierTest, ATypedValueIsWrittenWhenTheSelectionEmptiesAndDroppedByARefreshWithoutFix)
{
    P.SelectObject(TObjectType::otPlate, PlateA);
    QLineEdit* depth = Edit("edtPlateDepth");
    depth->setFocus();
    depth->selectAll();
    // Typed without Enter; emptying the selection commits the text.
    QTest::keyClicks(depth, "-2,5");
    P.SelectNothing();
    EXPECT_EQ(P.Model().GetPlates()->GetItemByID(PlateA)->GetDepth(), -2.5);

    P.SelectObject(TObjectType::otPlate, PlateA);
    depth->setFocus();
    depth->selectAll();
    QTest::keyClicks(depth, "7");
    // ntGUIRefreshNoFix refills the edit from the model, dropping the typed "7".
    P.Bus()->Notify(TNotifType::ntGUIRefreshNoFix);
    EXPECT_EQ(depth->text(), "-2,50");
    P.SelectNothing();
    EXPECT_EQ(P.Model().GetPlates()->GetItemByID(PlateA)->GetDepth(), -2.5) << "the dropped text stays dropped";
}

TEST_F(SupplierTest, DeactivatingTheNavigatorTwiceLeavesNoCurrentSet)
{
    P.SelectObject(TObjectType::otPlate, PlateA);
    ASSERT_EQ(P.Supplier->GetCurrentSet(), P.Supplier->NavigatorSet());
    P.Supplier->DeActivateSet(TVisioSetType::vsNavigator);
    // The second deactivation finds nothing to do. RefreshCurrentVisio and DeActivateCurrentSet
    // are then called with no current set, and the current set stays null.
    P.Supplier->DeActivateSet(TVisioSetType::vsNavigator);
    EXPECT_EQ(P.Supplier->GetCurrentSet(), nullptr);
    EXPECT_FALSE(P.Frame().pnlPlate->isVisible());
    P.Supplier->RefreshCurrentVisio(true);
    P.Supplier->DeActivateCurrentSet();
    EXPECT_EQ(P.Supplier->GetCurrentSet(), nullptr);
}

TEST_F(SupplierTest, AfterTheNavigatorComesBackTheSameTypeIsShownAgain)
{
    P.SelectObject(TObjectType::otPlate, PlateA);
    TCommunicator* bus = P.Bus();
    P.Supplier->DeActivateSet(TVisioSetType::vsNavigator);
    // Reactivated with the same bus it had before.
    P.Supplier->ActivateSet(TVisioSetType::vsNavigator, bus);
    P.SelectObject(TObjectType::otPlate, PlateB);
    EXPECT_TRUE(P.Frame().pnlPlate->isVisible());
    EXPECT_EQ(Edit("edtPlateArea")->text(), "6,00");
}

TEST_F(SupplierTest, AnActivatedSetBecomesCurrentAndTheEarlierOneStaysActive)
{
    TObjDataCommunicator other;
    // Activating the borehole set with another bus makes it current, while the navigator keeps
    // reacting to selections on its own bus.
    P.Supplier->ActivateSet(TVisioSetType::vsBoreHole, &other);
    EXPECT_EQ(P.Supplier->GetCurrentSet(), P.Supplier->GetSet(TVisioSetType::vsBoreHole));
    P.SelectObject(TObjectType::otPlate, PlateA);
    EXPECT_TRUE(P.Frame().pnlPlate->isVisible()) << "the navigator set still hears its bus";
    P.Supplier->DeActivateSet(TVisioSetType::vsBoreHole);
    // Deactivating the current set leaves no current set; the navigator is not made current again.
    EXPECT_EQ(P.Supplier->GetCurrentSet(), nullptr);
}

TEST_F(SupplierTest, TheIrregularFieldEditButtonsFollowTheEditorStateOnceTheyExist)
{
    // Called before the button exists, so there is nothing to update and the test expects no
    // failure.
    P.Supplier->SetEditorButtonState(TMdlEditorStateType::esIrregPileFieldPileEdit, true);
    auto* button = new QToolButton(&P.Frame());
    // The supplier reads the frame's button member at each call, so a button assigned later is
    // followed.
    P.Frame().btnEditIrregPileField = button;
    P.Supplier->SetEditorButtonState(TMdlEditorStateType::esIrregPileFieldPileEdit, true);
    EXPECT_TRUE(button->isChecked());
    P.Supplier->SetEditorButtonState(TMdlEditorStateType::esIrregJetFieldPileEdit, false);
    EXPECT_TRUE(button->isChecked()) << "another state leaves it";
    P.Supplier->SetEditorButtonState(TMdlEditorStateType::esIrregPileFieldPileEdit, false);
    EXPECT_FALSE(button->isChecked());
}

} // namespace
