/*
 * Builds and switches groups of panel controllers, where each group serves one editing situation.
 * TVisioSupplier creates one hidden TfrmUIComp and ten sets indexed by TVisioSetType, and passes
 * every controller that frame plus a panel borrowed from the main window. Activating a set stores
 * the bus, subscribes each controller and activates it; deactivating reverses both steps.
 * TNavigatorVisioSet works differently: it subscribes only itself, and on each ntGUIRefresh it
 * swaps a single controller in and out by object type. It also forwards the model tree
 * notifications to its model tree controller.
 */
#include "Source/Panels/Unit_VisioSets.h"

#include "Source/Panels/Unit_SoilsForm.h"
#include "Source/Panels/Unit_UIFrame.h"
#include "Source/Panels/Unit_VisioControllers.h"
#include "Source/Panels/uModelTree.h"

#include <QSignalBlocker>
#include <QToolButton>
#include <QWidget>

namespace {

// Updates of a widget off for the scope, then one repaint of it and its
// children.
class TUpdatesOffScope
{
public:
    // FWasEnabled keeps the widget's earlier state, so nested scopes restore correctly: an inner
    // scope opened while an outer one has updates off puts them back to off, not on.
    explicit TUpdatesOffScope(QWidget* widget) : FWidget(widget), FWasEnabled(widget && widget->updatesEnabled())
    {
        if (FWidget)
            FWidget->setUpdatesEnabled(false);
    }
    ~TUpdatesOffScope()
    {
        if (!FWidget)
            return;
        FWidget->setUpdatesEnabled(FWasEnabled);
        // update() only schedules a repaint, so all changes made inside the scope reach the screen
        // in one paint.
        FWidget->update();
    }
    TUpdatesOffScope(const TUpdatesOffScope&) = delete;
    TUpdatesOffScope& operator=(const TUpdatesOffScope&) = delete;

private:
    QWidget* FWidget;
    bool FWasEnabled;
};

// Shows a frame button as pressed or released without running its handlers.
void SetButtonDown(QToolButton* button, bool down)
{
    if (!button)
        return;
    // The blocker keeps toggled/clicked from firing, so a state pushed from the model is not
    // echoed back as a user action.
    const QSignalBlocker blocker(button);
    // Qt ignores setChecked on a non-checkable button, so the button is made checkable first.
    button->setCheckable(true);
    button->setChecked(down);
}

} // namespace

// ---------------------------------------------------- TVisioControllersSet

TVisioControllersSet::TVisioControllersSet() { FControllers.reserve(5); }

// The explicit loop fixes the free order to list order instead of leaving it to the vector's own
// destruction.
TVisioControllersSet::~TVisioControllersSet()
{
    for (std::unique_ptr<TVisioElementController>& controller : FControllers)
        controller.reset();
}

// Capacity grows in steps of five, not by the vector's usual doubling; for example, a sixth
// controller grows capacity from 5 to 10.
void TVisioControllersSet::AddController(std::unique_ptr<TVisioElementController> controller)
{
    if (FControllers.size() == FControllers.capacity())
        FControllers.reserve(FControllers.size() + 5);
    FControllers.push_back(std::move(controller));
}

// Each controller is already on the bus when its own Activate runs. A null communicator still
// activates every controller, just without subscribing it.
void TVisioControllersSet::Activate(TCommunicator* communicator)
{
    FCommunicator = communicator;
    for (const std::unique_ptr<TVisioElementController>& controller : FControllers) {
        if (FCommunicator)
            FCommunicator->Subscribe(controller.get());
        controller->Activate(communicator);
    }
}

// Uses the bus stored by the last Activate and leaves it stored. Each controller leaves the bus
// before it deactivates.
void TVisioControllersSet::DeActivate()
{
    for (const std::unique_ptr<TVisioElementController>& controller : FControllers) {
        if (FCommunicator)
            FCommunicator->DeSubscribe(controller.get());
        controller->DeActivate();
    }
}

void TVisioControllersSet::Refresh(bool fixData)
{
    for (const std::unique_ptr<TVisioElementController>& controller : FControllers)
        controller->Refresh(fixData);
}

// ------------------------------------------------------------- the sets

TBoreHoleVisioSet::TBoreHoleVisioSet(TInfroStructPack* infroStructPack, TfrmUIComp* uiFrame, QWidget* infoPanel)
{
    // Each of the small sets below wraps one controller, built on the shared frame and the panel
    // it draws into.
    AddController(std::make_unique<TBoreHoleEdtController>(infroStructPack, uiFrame, infoPanel));
}

TPlateVisioSet::TPlateVisioSet(TInfroStructPack* infroStructPack, TfrmUIComp* uiFrame, QWidget* pnlImage)
{
    AddController(std::make_unique<TMeasureEnterController>(infroStructPack, uiFrame, pnlImage));
}

TTranslateVisioSet::TTranslateVisioSet(TInfroStructPack* infroStructPack, TfrmUIComp* uiFrame, QWidget* pnlImage)
{
    AddController(std::make_unique<TShiftDataController>(infroStructPack, uiFrame, pnlImage));
}

TScaleVisioSet::TScaleVisioSet(TInfroStructPack* infroStructPack, TfrmUIComp* uiFrame, QWidget* pnlImage)
{
    AddController(std::make_unique<TScalingDataControllerNew>(infroStructPack, uiFrame, pnlImage));
}

TRotateVisioSet::TRotateVisioSet(TInfroStructPack* infroStructPack, TfrmUIComp* uiFrame, QWidget* pnlImage)
{
    AddController(std::make_unique<TRotateDataControllerNew>(infroStructPack, uiFrame, pnlImage));
}

TResultsReportVisioSet::TResultsReportVisioSet(TInfroStructPack* infroStructPack, TfrmUIComp* uiFrame,
                                               QWidget* infoPanel)
{
    AddController(std::make_unique<TResReportController>(infroStructPack, uiFrame, infoPanel));
}

TResDiagramsVisioSet::TResDiagramsVisioSet(TInfroStructPack* infroStructPack, TfrmUIComp* uiFrame, QWidget* infoPanel)
{
    AddController(std::make_unique<TResDiagramsController>(infroStructPack, uiFrame, infoPanel));
}

// Registration order matters: SwitchController picks the first controller whose SupportedObjType
// matches.
TNavigatorVisioSet::TNavigatorVisioSet(TInfroStructPack* infroStructPack, TfrmUIComp* uiFrame, QWidget* infoPanel)
    : FTargetpanel(infoPanel), FInfroStructPack(infroStructPack)
{
    AddController(std::make_unique<TBoreHoleEdtController>(infroStructPack, uiFrame, infoPanel));
    AddController(std::make_unique<TPlateEdtController>(infroStructPack, uiFrame, infoPanel));
    AddController(std::make_unique<TPntLoadEdtController>(infroStructPack, uiFrame, infoPanel));
    AddController(std::make_unique<TPlgnLoadEdtController>(infroStructPack, uiFrame, infoPanel));
    AddController(std::make_unique<TLineLoadEdtController>(infroStructPack, uiFrame, infoPanel));
    AddController(std::make_unique<TScopeJetFieldsEdtController>(infroStructPack, uiFrame, infoPanel));
    AddController(std::make_unique<TScopePilesEdtController>(infroStructPack, uiFrame, infoPanel));
}

// The raw pointer lets the set recognise this controller in its own list and skip it when
// switching panels. The list still owns it.
void TNavigatorVisioSet::SetModelTreeController(std::unique_ptr<TModelTreeControllerBase> controller)
{
    FModelTreeController = controller.get();
    AddController(std::move(controller));
}

// Does not call the base Activate. No property controller is activated here, only the set itself
// is subscribed, and the model tree controller is activated without its own subscription because
// it gets its notifications through ProcessNotification.
void TNavigatorVisioSet::Activate(TCommunicator* communicator)
{
    FCommunicator = communicator;
    if (FCommunicator)
        FCommunicator->Subscribe(this);
    if (FModelTreeController)
        FModelTreeController->Activate(communicator);
}

// The base DeActivate then unsubscribes and deactivates every listed controller, including the
// shown one and the model tree controller a second time. FActiveController stays set, which is why
// SwitchController also checks GetActive.
void TNavigatorVisioSet::DeActivate()
{
    if (FModelTreeController)
        FModelTreeController->DeActivate();
    TVisioControllersSet::DeActivate();
}

void TNavigatorVisioSet::AdjustToProject()
{
    if (FModelTreeController)
        RunGuarded(FInfroStructPack, [this] { FModelTreeController->FullDataReload(); });
}

// Only ntGUIRefresh changes the shown panel, and only when the bus is a TObjDataCommunicator. The
// four model tree notifications are passed to the model tree controller, which reads the
// notification again from its own bus.
void TNavigatorVisioSet::ProcessNotification()
{
    if (!FCommunicator)
        return;
    switch (FCommunicator->GetNotification()) {
    case TNotifType::ntGUIRefresh:
        if (auto* bus = dynamic_cast<TObjDataCommunicator*>(FCommunicator))
            SwitchController(bus->GetIfSingleObjectType());
        break;
    case TNotifType::ntRefreshModelTreeEnabling:
    case TNotifType::ntRefreshModelTreeSelections:
    case TNotifType::ntModelTreeBeginUpdate:
    case TNotifType::ntModelTreeEndUpdate:
        if (FModelTreeController)
            FModelTreeController->ProcessNotification();
        break;
    default:
        break;
    }
}

// Precondition: FCommunicator is non-null, as ProcessNotification ensures before calling. If the
// matching controller is already active, the call returns and the panel does not flicker.
void TNavigatorVisioSet::SwitchController(TObjectType objectType)
{
    // A controller the set's deactivation ended is no shown panel, even
    // when it is still remembered.
    if (FActiveController && FActiveController->GetActive() && FActiveController->SupportedObjType() == objectType)
        return;
    const TUpdatesOffScope updatesOff(FTargetpanel);
    RunGuarded(FInfroStructPack, [&] {
        // The remembered controller is cleared before it is deactivated, so a failure later in the
        // switch cannot leave a stale pointer behind.
        if (TVisioElementController* leaving = std::exchange(FActiveController, nullptr)) {
            leaving->DeActivate();
            FCommunicator->DeSubscribe(leaving);
        }
        // For otUnknown the panel stays empty after the old controller leaves.
        if (objectType == TObjectType::otUnknown)
            return;
        for (const std::unique_ptr<TVisioElementController>& controller : FControllers)
            if (controller.get() != FModelTreeController && controller->SupportedObjType() == objectType) {
                FActiveController = controller.get();
                FCommunicator->Subscribe(FActiveController);
                FActiveController->Activate(FCommunicator);
                break;
            }
    });
    // The subscribers after the set (the controller just subscribed among
    // them) ignore this notification: the activation has filled the panel.
    FCommunicator->SetNotification(TNotifType::ntUnknown);
}

// ---------------------------------------------------------- TVisioSupplier

TVisioSupplier::TVisioSupplier(TInfroStructPack* infroStructPack, TEditorFormBase* mainForm)
    : FMainForm(mainForm), FInfroStructPack(infroStructPack)
{
    if (FMainForm) {
        FInfoPanel = FMainForm->GetInfoPanel();
        FModelTreePanel = FMainForm->GetModelTreePanel();
        FPnlImage = FMainForm->GetPnlImage();
    }
    // The frame is created before any set, because every controller is given a pointer to it.
    FUIFrame = std::make_unique<TfrmUIComp>();
    // Returns a reference into FSets, so the assignments below fill the slot numbered by each
    // TVisioSetType.
    auto set = [this](TVisioSetType type) -> std::unique_ptr<TVisioControllersSet>& {
        return FSets[static_cast<size_t>(type)];
    };
    set(TVisioSetType::vsEmpty) = std::make_unique<TEmptyVisioSet>();
    set(TVisioSetType::vsSoils) = std::make_unique<TSoilsVisioSet>();
    set(TVisioSetType::vsSoils)->AddController(std::make_unique<TSoilsTableWndController>(infroStructPack));
    set(TVisioSetType::vsBoreHole) = std::make_unique<TBoreHoleVisioSet>(infroStructPack, FUIFrame.get(), FInfoPanel);
    set(TVisioSetType::vsPlate) = std::make_unique<TPlateVisioSet>(infroStructPack, FUIFrame.get(), FPnlImage);
    set(TVisioSetType::vsNavigator) = std::make_unique<TNavigatorVisioSet>(infroStructPack, FUIFrame.get(), FInfoPanel);
    // NavigatorSet() reads the slot filled on the line before, so the model tree controller is
    // attached to that navigator set and draws into the model tree panel.
    NavigatorSet()->SetModelTreeController(
        std::make_unique<TModelTreeController>(infroStructPack, FUIFrame.get(), FModelTreePanel));
    set(TVisioSetType::vsResReport) =
        std::make_unique<TResultsReportVisioSet>(infroStructPack, FUIFrame.get(), FInfoPanel);
    set(TVisioSetType::vsResDiagrams) =
        std::make_unique<TResDiagramsVisioSet>(infroStructPack, FUIFrame.get(), FInfoPanel);
    set(TVisioSetType::vsTranslate) = std::make_unique<TTranslateVisioSet>(infroStructPack, FUIFrame.get(), FPnlImage);
    set(TVisioSetType::vsScale) = std::make_unique<TScaleVisioSet>(infroStructPack, FUIFrame.get(), FPnlImage);
    set(TVisioSetType::vsRotate) = std::make_unique<TRotateVisioSet>(infroStructPack, FUIFrame.get(), FPnlImage);
}

// FCurrentSet is cleared first so it never points at a freed set. The sets, and with them their
// controllers that use the frame, are freed before TakeBackPanels runs and the frame is released.
TVisioSupplier::~TVisioSupplier()
{
    FCurrentSet = nullptr;
    for (std::unique_ptr<TVisioControllersSet>& set : FSets)
        set.reset();
    if (FUIFrame)
        FUIFrame->TakeBackPanels();
    FUIFrame.reset();
}

// An index outside the ten slots returns nullptr instead of throwing.
TVisioControllersSet* TVisioSupplier::GetSet(TVisioSetType visioSet) const
{
    const auto index = static_cast<size_t>(visioSet);
    return index < FSets.size() ? FSets[index].get() : nullptr;
}

TNavigatorVisioSet* TVisioSupplier::NavigatorSet() const
{
    // The static_cast is valid because the constructor always places a TNavigatorVisioSet in this
    // slot.
    return static_cast<TNavigatorVisioSet*>(GetSet(TVisioSetType::vsNavigator));
}

// The previously current set is neither deactivated nor remembered; only the new one becomes
// current.
void TVisioSupplier::ActivateSet(TVisioSetType visioSet, TCommunicator* communicator)
{
    TVisioControllersSet* set = GetSet(visioSet);
    if (!set)
        return;
    FCurrentSet = set;
    set->Activate(communicator);
}

// When the set is the current one, it is deactivated here and again through DeActivateCurrentSet,
// which also clears FCurrentSet.
void TVisioSupplier::DeActivateSet(TVisioSetType visioSet)
{
    TVisioControllersSet* set = GetSet(visioSet);
    if (!set)
        return;
    set->DeActivate();
    if (set == FCurrentSet)
        DeActivateCurrentSet();
}

void TVisioSupplier::DeActivateCurrentSet()
{
    // std::exchange clears the current set before deactivating it, so calling this again does
    // nothing.
    if (TVisioControllersSet* set = std::exchange(FCurrentSet, nullptr))
        set->DeActivate();
}

// Besides forwarding to the main window, mirrors the two irregular field editing states on the
// frame's buttons. FUIFrame exists for the supplier's whole life.
void TVisioSupplier::SetEditorButtonState(TMdlEditorStateType mdlEditorState, bool active)
{
    if (FMainForm)
        FMainForm->SetEditorButtonState(mdlEditorState, active);
    if (mdlEditorState == TMdlEditorStateType::esIrregJetFieldPileEdit)
        SetButtonDown(FUIFrame->btnEditIrregJetField, active);
    else if (mdlEditorState == TMdlEditorStateType::esIrregPileFieldPileEdit)
        SetButtonDown(FUIFrame->btnEditIrregPileField, active);
}

void TVisioSupplier::SetFieldResultsTypeButtonState(TFieldDataType fieldDataType, bool active)
{
    if (FMainForm)
        FMainForm->SetFieldResultsTypeButtonState(fieldDataType, active);
}

void TVisioSupplier::SetPileFieldResultsTypeButtonState(TPileFieldDataType fieldDataType, bool active)
{
    if (FMainForm)
        FMainForm->SetPileFieldResultsTypeButtonState(fieldDataType, active);
}

// Has no effect when no set is current.
void TVisioSupplier::RefreshCurrentVisio(bool fixData)
{
    if (FCurrentSet)
        FCurrentSet->Refresh(fixData);
}

void TVisioSupplier::AdjustToProject()
{
    if (TNavigatorVisioSet* navigator = NavigatorSet())
        navigator->AdjustToProject();
}
