// The panel sets and the panel supplier.
//
// A panel set is a list of panel controllers shown together for one
// editing situation (TVisioSetType); the supplier owns the hidden frame
// (TfrmUIComp) and one set per TVisioSetType, and switches them when an
// editor state, the navigator's selection manager or the results manager
// asks. The navigator set shows one property panel at a time: the one for
// the type of the single selected object.
//
// Main thread only. The supplier is made and owned by the plate editor; the
// main window, the context object and the buses are borrowed.
#pragma once

#include "Source/Editor/Unit_ModelEditorBase.h"

#include <array>
#include <memory>
#include <vector>

class QWidget;
class TfrmUIComp;
class TInfroStructPack;
class TModelTreeControllerBase;
class TVisioElementController;

class TVisioControllersSet : public TSubscriber
{
public:
    TVisioControllersSet();
    // Frees the controllers in list order.
    ~TVisioControllersSet() override;

    // Appends; the set takes ownership.
    void AddController(std::unique_ptr<TVisioElementController> controller);
    int32_t GetCount() const { return static_cast<int32_t>(FControllers.size()); }
    TVisioElementController* GetController(int32_t index) const { return FControllers.at(index).get(); }

    // Stores the bus, then for each controller in order: subscribes it to
    // the bus (when there is one) and activates it.
    virtual void Activate(TCommunicator* communicator);
    // For each controller in order: unsubscribes it, then deactivates it.
    virtual void DeActivate();
    virtual void AdjustToProject() {}
    void Refresh(bool fixData);
    // The bus of the last activation; nullptr before.
    TCommunicator* GetCommunicator() const { return FCommunicator; }

protected:
    TCommunicator* FCommunicator = nullptr;
    std::vector<std::unique_ptr<TVisioElementController>> FControllers;
};

class TEmptyVisioSet : public TVisioControllersSet
{
};

// The soils table window; its controller comes with that window.
class TSoilsVisioSet : public TVisioControllersSet
{
};

class TBoreHoleVisioSet : public TVisioControllersSet
{
public:
    TBoreHoleVisioSet(TInfroStructPack* infroStructPack, TfrmUIComp* uiFrame, QWidget* infoPanel);
};

// The coordinate entry over the plan while an object is drawn.
class TPlateVisioSet : public TVisioControllersSet
{
public:
    TPlateVisioSet(TInfroStructPack* infroStructPack, TfrmUIComp* uiFrame, QWidget* pnlImage);
};

class TResultsReportVisioSet : public TVisioControllersSet
{
public:
    TResultsReportVisioSet(TInfroStructPack* infroStructPack, TfrmUIComp* uiFrame, QWidget* infoPanel);
};

class TResDiagramsVisioSet : public TVisioControllersSet
{
public:
    TResDiagramsVisioSet(TInfroStructPack* infroStructPack, TfrmUIComp* uiFrame, QWidget* infoPanel);
};

class TTranslateVisioSet : public TVisioControllersSet
{
public:
    TTranslateVisioSet(TInfroStructPack* infroStructPack, TfrmUIComp* uiFrame, QWidget* pnlImage);
};

class TScaleVisioSet : public TVisioControllersSet
{
public:
    TScaleVisioSet(TInfroStructPack* infroStructPack, TfrmUIComp* uiFrame, QWidget* pnlImage);
};

class TRotateVisioSet : public TVisioControllersSet
{
public:
    TRotateVisioSet(TInfroStructPack* infroStructPack, TfrmUIComp* uiFrame, QWidget* pnlImage);
};

// The set behind selection in the plan: it stays subscribed to the
// selection manager's bus and, on ntGUIRefresh, shows the property panel of
// the single selected object's type (none for no or several objects). The
// switch runs with updates of the properties panel off and ends in one
// repaint. The model tree controller, when there is one, is activated with
// the set and hears the model tree notifications through it.
class TNavigatorVisioSet : public TVisioControllersSet
{
public:
    TNavigatorVisioSet(TInfroStructPack* infroStructPack, TfrmUIComp* uiFrame, QWidget* infoPanel);

    void ProcessNotification() override;
    void Activate(TCommunicator* communicator) override;
    void DeActivate() override;
    void AdjustToProject() override;

    // Appends the model tree controller (owned as every controller).
    void SetModelTreeController(std::unique_ptr<TModelTreeControllerBase> controller);
    TVisioElementController* GetActiveController() const { return FActiveController; }

private:
    void SwitchController(TObjectType objectType);

    TVisioElementController* FActiveController = nullptr;
    QWidget* FTargetpanel;
    TInfroStructPack* FInfroStructPack;
    TModelTreeControllerBase* FModelTreeController = nullptr;
};

class TVisioSupplier : public TVisioSupplierBase
{
public:
    // Takes the information and model tree panels from the main window
    // (nullptr: none), makes the frame, then the ten sets in TVisioSetType
    // order.
    TVisioSupplier(TInfroStructPack* infroStructPack, TEditorFormBase* mainForm);
    // Frees the sets in TVisioSetType order, then the frame.
    ~TVisioSupplier() override;

    // Makes the set current and activates it; a set current before stays
    // active.
    void ActivateSet(TVisioSetType visioSet, TCommunicator* communicator) override;
    // Deactivates the set; when it is the current one, DeActivateCurrentSet
    // too. Safe to repeat.
    void DeActivateSet(TVisioSetType visioSet) override;
    void DeActivateCurrentSet() override;
    void SetEditorButtonState(TMdlEditorStateType mdlEditorState, bool active) override;
    void SetFieldResultsTypeButtonState(TFieldDataType fieldDataType, bool active) override;
    void SetPileFieldResultsTypeButtonState(TPileFieldDataType fieldDataType, bool active) override;
    void RefreshCurrentVisio(bool fixData) override;
    // The navigator set's AdjustToProject, current or not.
    void AdjustToProject() override;

    TfrmUIComp* UIFrame() const { return FUIFrame.get(); }
    TVisioControllersSet* GetSet(TVisioSetType visioSet) const;
    TVisioControllersSet* GetCurrentSet() const { return FCurrentSet; }
    TNavigatorVisioSet* NavigatorSet() const;

private:
    TVisioControllersSet* FCurrentSet = nullptr;
    std::array<std::unique_ptr<TVisioControllersSet>, 10> FSets;
    QWidget* FInfoPanel = nullptr;
    QWidget* FModelTreePanel = nullptr;
    QWidget* FPnlImage = nullptr;
    std::unique_ptr<TfrmUIComp> FUIFrame;
    TEditorFormBase* FMainForm;
    TInfroStructPack* FInfroStructPack;
};
