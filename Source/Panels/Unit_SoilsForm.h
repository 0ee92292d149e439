// TfrmSoils ("Грунты"): the window in which the engineer edits the project's
// soils, one row per soil, through the soils table's adapter
// (TKVGeologyAdapter). Two radio groups choose the weight shown (ρ or γ) and
// whether the saturated weight is computed or entered; buttons add, delete
// and clear soils and open the soil reference book; a side panel shows the
// hatch of the current soil as the model painter draws it, with buttons to
// step through the hatches.
//
// The application makes the window once, second after the main window; its
// controller (TSoilsTableWndController) shows it while the editor is in its
// soils mode and closes it when the mode ends. The user's close button does
// not close the window by itself: it asks the controller to end the mode
// (OnTryCloseEvent), and the window closes when the mode has ended.
//
// Main thread only. The context object is borrowed; the window keeps the
// sample's painter and contour until FreeInterfaceLinks, which its
// controller calls before the libraries go.
#pragma once

#include "Source/Panels/Unit_VisioControllers.h"

#include "Common/Base/Interfaces.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QAbstractButton;
class QButtonGroup;
class QGroupBox;
class QToolButton;
class QPushButton;
class TicInputController;
class TInfroStructPack;
class TKVGeologyAdapter;
class TKVGrid;
struct IKVPointList;
struct ISoil;
struct ITaluvoPainter;

class TfrmSoils : public QWidget
{
public:
    // mainWindow: the window the form is centred on and stays with.
    explicit TfrmSoils(QWidget* mainWindow = nullptr);
    ~TfrmSoils() override;

    // The application's soils window: the last one made that still lives.
    static TfrmSoils* Instance();

    void SetInfroStructPack(TInfroStructPack* value) { FInfroStructPack = value; }
    void SetOnTryCloseEvent(std::function<void()> value) { FTryCloseEvent = std::move(value); }
    void SetCanBeClosed(bool value) { FCanBeClosed = value; }

    // Shows the project's soils again. With fixData an open edit is written
    // first; without, it is dropped.
    void Refresh(bool fixData);
    // Releases the sample's painter and contour.
    void FreeInterfaceLinks();

    // The controls, for the window's users and tests.
    QToolButton* btnsAdd = nullptr;
    QToolButton* btnsDel = nullptr;
    QToolButton* btnsClear = nullptr;
    QGroupBox* rgWeightUnits = nullptr;
    QGroupBox* rgGsat = nullptr;
    QPushButton* btn1 = nullptr;
    TKVGrid* drwgrdGeoTable = nullptr;
    QToolButton* btnShadingIndexPrev = nullptr;
    QToolButton* btnShadingIndexNext = nullptr;
    QWidget* pnlImage = nullptr;
    // The checked item of a radio group; -1 when none.
    int ItemIndex(const QGroupBox* group) const;
    // The soil the sample shows; nullptr when none.
    ISoil* GetSampleSoil() const { return FSoil.get(); }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    friend class TSoilSamplePanel;

    void BuildLayout();
    void BindHandlers();
    QGroupBox* MakeRadioGroup(const QString& title, const QString& item0, const QString& item1, QButtonGroup*& buttons);
    void SetItemIndex(QButtonGroup* buttons, int index);

    void FormShow();
    void FormClose();
    void btnAddClick();
    void btnDelClick();
    void btnClearClick();
    void btnRefBookClick();
    void btnShadingIndexClick(int step);
    void drwgrdGeoTableSelectCell(int32_t aRow);
    void rgWeightUnitsClick(int itemIndex);
    void rgGsatClick(int itemIndex);

    // A new adapter for the grid, which lays out its columns again.
    void InstallAdapter();
    void RelayoutGrid();
    TRef<ISoil> SoilOfGridRow(int32_t aRow) const;
    void SetSampleSoil(TRef<ISoil> soil);
    void ShowLater(const QString& message);
    // Draws the sample into the sample panel; nothing without a painter.
    void DrawSample();
    ITaluvoPainter* SamplePainter();

    TInfroStructPack* FInfroStructPack = nullptr;
    bool FCanBeClosed = false;
    std::function<void()> FTryCloseEvent;
    TRef<ITaluvoPainter> FPainter;
    bool FPainterAsked = false;
    TRef<IKVPointList> FPoints;
    std::unique_ptr<TicInputController> FInputController;
    bool FLoadingData = false;
    TRef<ISoil> FSoil;
    TRef<TKVGeologyAdapter> FAdapter;
    QButtonGroup* FWeightButtons = nullptr;
    QButtonGroup* FGsatButtons = nullptr;
};

// The controller of the soils set (vsSoils): shows the application's soils
// window while the editor is in its soils mode. The window's close button
// asks it to end the mode (ntQuit on the mode's bus); when the mode ends the
// controller lets the window close and closes it.
class TSoilsTableWndController final : public TVisioElementController
{
public:
    // Takes the application's soils window (TfrmSoils::Instance) now or, when
    // the program makes it later, at the first activation.
    explicit TSoilsTableWndController(TInfroStructPack* infroStructPack);
    // The window drops its links to the project's objects and painters.
    ~TSoilsTableWndController() override;

    void Activate(TCommunicator* communicator) override;
    void DeActivate() override;
    void Refresh(bool fixData) override;

    TfrmSoils* GetForm() const { return FForm; }

private:
    // The application's soils window, taken and wired when it first exists;
    // nullptr while there is none.
    TfrmSoils* Form();
    void FormTryClose();

    QPointer<TfrmSoils> FForm;
};
