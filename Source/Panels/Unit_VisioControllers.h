// The panel controllers: each drives one panel of the hidden frame
// (TfrmUIComp). A controller hears an editor bus, lends its frame panel to
// a panel of the main window while it is active, fills it from the
// calculation core, writes edited values back and gives the panel back when
// it ends.
//
// Commit rules of the property panels: a hooked edit writes its text on the
// key release of Return or Enter and when it loses the focus, and only when
// the user changed it since the panel last filled it, so leaving an edit
// after Enter writes nothing more. A text that is empty keeps the field's
// meaning of an empty value (0, or a value not set); a text that is not a
// number, or that the field's input filter would refuse when typed, is not
// written: the field shows the object's value again and the common
// invalid-value message is shown once, after the event that committed it.
// Grids follow the same rule per cell; a paste is one undo step, writes its
// other cells and names the first refused cell's column.
//
// No exception leaves a handler: it is shown through the application and
// the panel goes on showing the object's values.
//
// Main thread only. Controllers are owned by their panel set; the frame,
// the target panels and the context object are borrowed and outlive them.
#pragma once

#include "Source/Editor/Unit_Communicator.h"
#include "Source/Editor/Unit_ModelEditorBase.h"

#include "Family/Interfaces/Painters.h"
#include "Family/Interfaces/Scenes.h"
#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Results.h"
#include "Family/Interfaces/TaluvoCore/Undo.h"

#include "Common/Base/Interfaces.h"
#include "Common/Controls/Unit_InputController.h"
#include "Common/Controls/Unit_KVGridAdapters.h"

#include <QBrush>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;
class QLineEdit;
class QTabWidget;
class QWidget;
class TBoreHoleContainer;
class TfrmUIComp;
class TInfroStructPack;
class TKVGrid;
class TSceneContainer;
struct IPlateApplication;

// ---------------------------------------------------------------- services

// Shows the common invalid-value message for the caption through the
// application, as a warning, once the current event is handled. While one
// such message waits, further ones are dropped, so one commit shows one
// message.
void ShowInvalidValueLater(TInfroStructPack* infroStructPack, const QString& caption);

// Runs body; an exception it raises is shown through the application (or,
// without one, written to the debug log) and not passed on. False when body
// raised.
bool RunGuarded(TInfroStructPack* infroStructPack, const std::function<void()>& body);

// Reads a typed or pasted number. An empty text gives emptyValue; a text
// that is not a number, or that options would refuse when typed (a minus
// where none is allowed), is refused (false, value untouched).
bool ReadTypedNumber(const QString& text, TicOptions options, double emptyValue, double& value);

// Opens an undo group with an empty caption (the core names the step after
// its first change) for the scope; nothing without a project.
class TUndoGroupScope
{
public:
    explicit TUndoGroupScope(TInfroStructPack* infroStructPack);
    ~TUndoGroupScope();
    TUndoGroupScope(const TUndoGroupScope&) = delete;
    TUndoGroupScope& operator=(const TUndoGroupScope&) = delete;

private:
    TRef<IUndoManager> FUndoManager;
};

// ------------------------------------------------------------ controllers

class TVisioElementController : public TSubscriber
{
public:
    explicit TVisioElementController(TInfroStructPack* infroStructPack);
    ~TVisioElementController() override;

    // Stores the bus (borrowed) and becomes active.
    virtual void Activate(TCommunicator* communicator);
    virtual void DeActivate();
    // The single selected object type the controller shows; otUnknown.
    virtual TObjectType SupportedObjType() { return TObjectType::otUnknown; }
    virtual void Refresh(bool fixData);

    bool GetActive() const { return FActive; }
    TCommunicator* GetCommunicator() const { return FCommunicator; }

protected:
    // Repaints the main plan scene.
    void RePaintScene();
    // The project's model and undo manager, the application; nullptr when
    // there is none.
    IModel* Model() const;
    IUndoManager* UndoManager() const;
    IPlateApplication* Application() const;
    // The bus as an object-data bus; nullptr when it is another kind.
    TObjDataCommunicator* ObjBus() const;
    // Notifies the bus, when there is one.
    void NotifyBus(TNotifType notification);

    TInfroStructPack* FInfroStructPack;
    TCommunicator* FCommunicator = nullptr;
    bool FActive = false;
};

// A controller that lends a frame panel to a target panel of the main
// window. The target panel holds a vertical layout (made when it has none);
// a lent panel is appended after what is there.
class TInplaceController : public TVisioElementController
{
public:
    TInplaceController(TInfroStructPack* infroStructPack, TfrmUIComp* uiFrame, QWidget* targetPanel);

    // The largest bottom edge of the controls in the target panel, hidden
    // ones included; 0 without a target panel or controls.
    int32_t GetContentBottom() const;
    // Gives the key-input channel the focus, so keys typed next reach the
    // controller's bus.
    void PanelMouseUp();

protected:
    // Moves the panel into the target panel (unless it is there), stretched
    // when it fills the target, at its natural height otherwise.
    void LendPanel(QWidget* panel, bool fills);
    // Hides the panel and moves it back into the frame.
    void GiveBackPanel(QWidget* panel);

    TfrmUIComp* FUIFrame;
    QPointer<QWidget> FTargetPanel;
};

// A controller with numeric input filters on its edits and grids, made at
// activation and freed at deactivation.
class TDataInputController : public TInplaceController
{
public:
    using TInplaceController::TInplaceController;
    ~TDataInputController() override;

protected:
    // A filter on an edit; its options also decide which texts a commit
    // refuses.
    void AddEditFilter(QLineEdit* edit, TicOptions options);
    // A filter on a grid's in-place editor with the options per cell.
    void AddGridFilter(TKVGrid* grid, std::function<TicOptions(int32_t aCol, int32_t aRow)> options);
    void FreeFilters();
    // The options of the edit's filter; none for an edit without one.
    TicOptions EditOptions(const QLineEdit* edit) const;

private:
    std::unique_ptr<TicInputController> FInputController;
    std::vector<std::function<TicOptions(int32_t, int32_t)>> FGridOptions;
    std::map<const QLineEdit*, TicOptions> FEditOptions;
};

// A property panel: the panel of one selected object.
class TPropEdtController : public TDataInputController
{
public:
    TPropEdtController(TInfroStructPack* infroStructPack, TfrmUIComp* uiFrame, QWidget* targetPanel);
    ~TPropEdtController() override;

    // ntGUIRefresh: Refresh(true); ntGUIRefreshNoFix: Refresh(false);
    // ntGUIFixEditedData: FixAllEdits. Only while active with a bus.
    void ProcessNotification() override;
    // Writes the edit's text to the object shown (called only for an edit
    // the user changed).
    virtual void ApplyEdit(QLineEdit* edit) = 0;
    // Writes every pending edit.
    virtual void FixAllEdits() {}

    // The commit of one edit: when the user changed its text since the last
    // fill, ApplyEdit, guarded. The key and focus hooks call it.
    void CommitEdit(QLineEdit* edit);

protected:
    // The text an edit shows for the object's value (the fill, and the
    // answer to a refused text).
    virtual QString ShownText(QLineEdit* edit);

    // Commits on Return/Enter released and on focus-out of each edit.
    void HookEdits(const std::vector<QLineEdit*>& edits);
    void UnhookEdits();
    // Commits the first of the edits that has the focus.
    void ApplyFocusedEdit(const std::vector<QLineEdit*>& edits);
    // Shows the text as the object's value (not a change of the user's).
    static void SetEditText(QLineEdit* edit, const QString& text);
    // Fills each edit with its ShownText.
    void FillEdits(const std::vector<QLineEdit*>& edits);
    // Reads the edit's number with its filter's rule; a refused text is
    // replaced by ShownText and the invalid-value message follows.
    bool ReadEdit(QLineEdit* edit, double emptyValue, double& value);
    // The object-data bus a property panel activates on; nullptr (nothing to
    // do) when already active, without a target panel or frame, or for a
    // communicator of another kind.
    TObjDataCommunicator* ActivationBus(TCommunicator* communicator) const;
    // Activation's common steps, after Activate: the panel lent (filling
    // the target) and shown while one object is selected, the edits hooked
    // and the delete button bound to onDelete.
    void ShowObjectPanel(QWidget* panel, const std::vector<QLineEdit*>& edits, QPushButton* deleteButton,
                         std::function<void()> onDelete);
    // Deactivation's common steps, before DeActivate: the pending edits
    // written (guarded), the edits unhooked, the signals disconnected, the
    // filters freed, the grids' data let go and the panel given back.
    void HideObjectPanel(QWidget* panel, std::initializer_list<TKVGrid*> grids = {});
    // The delete button's common steps after the object left its list: the
    // selection emptied, ntSelectDataRefresh, ntRefreshModelTreeSelections,
    // the plan repainted, Refresh(true).
    void AfterDelete();
    // Runs handler (guarded) on each of the widget's signal until
    // DisconnectAll.
    template <class Widget, class Signal> void Bind(Widget* widget, Signal signal, std::function<void()> handler)
    {
        FConnections.push_back(QObject::connect(widget, signal, widget, [this, handler] { Handle(handler); }));
    }
    void DisconnectAll();
    void Handle(const std::function<void()>& handler);

private:
    std::vector<QMetaObject::Connection> FConnections;
    class TEditHook;
    std::unique_ptr<TEditHook> FEditHook;
};

// ---------------------------------------------------------- grid adapters

// The base of the panels' grid adapters: it brackets a paste in one undo
// group, reports the first refused cell once after the paste (naming its
// column by its header text), and runs the change callback once for the
// whole paste.
class TPanelGridAdapter : public TKVGridDataAdapter
{
public:
    TPanelGridAdapter(TInfroStructPack* infroStructPack, std::function<void()> onChanged);

    void BeginPaste() override;
    void EndPaste() override;

    // The options of a cell's input filter; the grid's filter and the
    // reading of written texts both use them.
    virtual TicOptions CellOptions(int32_t aCol, int32_t aRow);

protected:
    // Reads a written cell text with the cell's options; a refused text is
    // reported (at once, or at the end of the paste) and false returned.
    bool ReadCell(int32_t aCol, int32_t aRow, const QString& text, double emptyValue, double& value);
    // The change callback, or, during a paste, a note to run it at the end.
    void Changed();

    TInfroStructPack* FInfroStructPack;

private:
    std::function<void()> FOnChanged;
    std::unique_ptr<TUndoGroupScope> FPasteGroup;
    bool FPasting = false;
    bool FChangedInPaste = false;
    QString FRefusedCaption;
};

// The vertex grid of a point list: "№", "X, м", "Y, м"; a row past the end
// of the list is ignored. The plate's contour and the polygons' lists
// differ only in their rules.
class TVertexGridAdapter : public TPanelGridAdapter
{
public:
    struct TRules
    {
        bool EmptyCellWritesNaN; // else an empty or unreadable cell changes nothing
        double NewVertex;        // both coordinates of the vertices growth appends
        bool ChangedOnGrowthOnly;
        bool RepaintsPlan; // the plan repainted after a written cell
    };

    int32_t GetColCount() override { return 3; }
    int32_t GetRowCount() override;
    bool GetCanEditCell(int32_t aCol, int32_t aRow) override { return aCol > 0 && aRow > 0; }
    QString GetData(int32_t aCol, int32_t aRow) override;
    void SetData(int32_t aCol, int32_t aRow, const QString& value) override;
    // Appends vertices up to value rows.
    void SetRowCount(int32_t value) override;
    void GetTextFormat(int32_t aCol, int32_t aRow, TTextFormat& format) override;
    QString GetCellHint(int32_t aCol, int32_t aRow) override;
    double GetColRelativeWidth(int32_t aCol) override;
    TicOptions CellOptions(int32_t aCol, int32_t aRow) override;

protected:
    // points gives the points shown, nullptr when none.
    TVertexGridAdapter(TRules rules, std::function<TRef<IKVPointList>()> points, std::function<void()> onCoordsChanged,
                       TInfroStructPack* infroStructPack);

private:
    TRef<IKVPointList> Points() const { return FPoints(); }

    TRules FRules;
    std::function<TRef<IKVPointList>()> FPoints;
};

// The one counted reference to the object a property panel shows that the
// panel and its grid adapter share; nullptr while none is shown.
template <class T> class TShownRef
{
public:
    const TRef<T>& Get() const { return FShown; }
    void Set(TRef<T> value) { FShown = std::move(value); }

private:
    TRef<T> FShown;
};

// ------------------------------------------------------------------ plate

// The plate being shown, shared by its panel and its vertex grid.
class TPlateContainer : public TShownRef<IPlate>
{
};

// The vertex grid of a plate's contour: an empty or unreadable cell changes
// nothing; growth appends (0, 0) vertices; a written cell repaints the plan.
class TPlateGridAdapter : public TVertexGridAdapter
{
public:
    TPlateGridAdapter(TPlateContainer* plateContainer, std::function<void()> onCoordsChanged,
                      TInfroStructPack* infroStructPack);
};

class TPlateEdtController : public TPropEdtController
{
public:
    TPlateEdtController(TInfroStructPack* infroStructPack, TfrmUIComp* uiFrame, QWidget* targetPanel);
    ~TPlateEdtController() override;

    void Activate(TCommunicator* communicator) override;
    void DeActivate() override;
    TObjectType SupportedObjType() override { return TObjectType::otPlate; }
    void Refresh(bool fixData) override;
    void ApplyEdit(QLineEdit* edit) override;
    void FixAllEdits() override;
    // The vertex grid changed the contour: area and total load shown again,
    // then ntSelectDataRefresh.
    void CoordsChanged();

protected:
    QString ShownText(QLineEdit* edit) override;

private:
    void Fill();
    void Clear();
    void WritePressure(double value);
    double PressureValue() const;
    void DeleteClick();

    std::unique_ptr<TPlateContainer> FPlateContainer;
};

// ---------------------------------------------------------------- borehole

class TKVHoleGeologyAdapter : public TPanelGridAdapter
{
public:
    TKVHoleGeologyAdapter(TInfroStructPack* infroStructPack, TBoreHoleContainer* boreHoleContainer,
                          TRef<IKVItemList> itemList, std::function<void()> onChange,
                          std::function<void()> onNeedsRefresh);

    int32_t GetColCount() override { return 4; }
    int32_t GetRowCount() override;
    bool GetCanEditCell(int32_t aCol, int32_t aRow) override { return aCol > 0 && aRow > 0; }
    QString GetData(int32_t aCol, int32_t aRow) override;
    void SetData(int32_t aCol, int32_t aRow, const QString& value) override;
    TRef<IKVItemList> GetItemList(int32_t aCol, int32_t aRow) override;
    void GetTextFormat(int32_t aCol, int32_t aRow, TTextFormat& format) override;
    void GetCellMargins(int32_t aCol, int32_t aRow, QMargins& margins) override;
    QString GetCellHint(int32_t aCol, int32_t aRow) override;
    double GetColRelativeWidth(int32_t aCol) override;
    TicOptions CellOptions(int32_t aCol, int32_t aRow) override;

    // The caption of a soil in the list and the grid: "IGE - name", or the
    // name alone without an IGE.
    static QString SoilCaption(ISoil* soil);

private:
    TBoreHoleContainer* FBoreHoleContainer;
    TRef<IKVItemList> FKVItemList;
    std::function<void()> FOnNeedsRefreshProc;
};

class TKVHoleWaterAdapter : public TPanelGridAdapter
{
public:
    TKVHoleWaterAdapter(TInfroStructPack* infroStructPack, TBoreHoleContainer* boreHoleContainer,
                        std::function<void()> onChange, std::function<void()> onNeedsRefresh);

    int32_t GetColCount() override { return 5; }
    int32_t GetRowCount() override;
    bool GetCanEditCell(int32_t, int32_t aRow) override { return aRow > 0; }
    QString GetData(int32_t aCol, int32_t aRow) override;
    void SetData(int32_t aCol, int32_t aRow, const QString& value) override;
    void GetTextFormat(int32_t aCol, int32_t aRow, TTextFormat& format) override;
    void GetCellMargins(int32_t aCol, int32_t aRow, QMargins& margins) override;
    QString GetCellHint(int32_t aCol, int32_t aRow) override;
    double GetColRelativeWidth(int32_t aCol) override;
    TicOptions CellOptions(int32_t aCol, int32_t aRow) override;

private:
    TBoreHoleContainer* FBoreHoleContainer;
    std::function<void()> FOnNeedsRefreshProc;
};

class TBoreHoleEdtController : public TPropEdtController
{
public:
    TBoreHoleEdtController(TInfroStructPack* infroStructPack, TfrmUIComp* uiFrame, QWidget* targetPanel);
    ~TBoreHoleEdtController() override;

    void Activate(TCommunicator* communicator) override;
    void DeActivate() override;
    TObjectType SupportedObjType() override { return TObjectType::otBoreHole; }
    void Refresh(bool fixData) override;
    void ApplyEdit(QLineEdit* edit) override;
    void FixAllEdits() override;

    void ButtonClick(QObject* sender);
    void HoleDrawResize();
    // Writes the open cell editor of the page being left.
    void DataPageChanging(int32_t leavingPage);

protected:
    QString ShownText(QLineEdit* edit) override;

private:
    void MakePainter();
    void Fill();
    void RepaintColumn();
    void SoilButton(QObject* sender);
    void WaterButton(QObject* sender);
    void DeleteBoreHole();
    TRef<IKVItemList> SoilChoices();

    std::unique_ptr<TBoreHoleContainer> FBoreHoleContainer;
    TRef<ITaluvoPainter> FPainter;
    TRef<IPlateScene> FBoreHoleScene;
    std::unique_ptr<TSceneContainer> FHoleSceneContainer;
    int32_t FCurrentPage = 0;
};

// ------------------------------------------------------------------- loads

// The live point list (not a copy) of the polygon being shown, shared by
// its panel and its vertex grid.
class TPointListContainer : public TShownRef<IKVPointList>
{
};

// The vertex grid of a polygon (area loads, the field panels): an emptied
// cell writes NaN ("not set"); growth appends NaN points.
class TPolygonGridAdapter : public TVertexGridAdapter
{
public:
    TPolygonGridAdapter(TPointListContainer* container, std::function<void()> onCoordsChanged,
                        TInfroStructPack* infroStructPack);
};

// The panel of one selected point or line load (Load its interface): the
// panel shown while one object is selected, its edits filled from the load
// and written back (kN, kN·m and kN/m shown, N in the core), its delete
// button. The kind's panel, edits, list and values are the unit's.
template <class Load> class TLoadEdtController : public TPropEdtController
{
public:
    using TPropEdtController::TPropEdtController;
    ~TLoadEdtController() override;

    void Activate(TCommunicator* communicator) override;
    void DeActivate() override;
    TObjectType SupportedObjType() override;
    void Refresh(bool fixData) override;
    void ApplyEdit(QLineEdit* edit) override;
    void FixAllEdits() override;

protected:
    QString ShownText(QLineEdit* edit) override;

private:
    void DeleteClick();

    TObjDataCommunicator* FSelfCommunicator = nullptr;
    TRef<Load> FLoad;
};

// The values each kind shows and writes are its own.
template <> QString TLoadEdtController<IPointLoad>::ShownText(QLineEdit* edit);
template <> void TLoadEdtController<IPointLoad>::ApplyEdit(QLineEdit* edit);
template <> QString TLoadEdtController<ILinearLoad>::ShownText(QLineEdit* edit);
template <> void TLoadEdtController<ILinearLoad>::ApplyEdit(QLineEdit* edit);
// Made with the unit's kinds of load.
extern template class TLoadEdtController<IPointLoad>;
extern template class TLoadEdtController<ILinearLoad>;

class TPntLoadEdtController : public TLoadEdtController<IPointLoad>
{
public:
    using TLoadEdtController::TLoadEdtController;
};

class TLineLoadEdtController : public TLoadEdtController<ILinearLoad>
{
public:
    using TLoadEdtController::TLoadEdtController;
};

class TPlgnLoadEdtController : public TPropEdtController
{
public:
    TPlgnLoadEdtController(TInfroStructPack* infroStructPack, TfrmUIComp* uiFrame, QWidget* targetPanel);
    ~TPlgnLoadEdtController() override;

    void Activate(TCommunicator* communicator) override;
    void DeActivate() override;
    TObjectType SupportedObjType() override { return TObjectType::otPlgnLoad; }
    void Refresh(bool fixData) override;
    void ApplyEdit(QLineEdit* edit) override;
    void FixAllEdits() override;

protected:
    QString ShownText(QLineEdit* edit) override;

private:
    void DeleteClick();
    void DetachGrid();

    TObjDataCommunicator* FSelfCommunicator = nullptr;
    std::unique_ptr<TPointListContainer> FPointListContainer;
    TRef<IAreaLoad> FPlgnLoad;
};

// ---------------------------------------------------------- field panels

struct IJetField;
struct IJetFieldList;

// What follows a written value of a field panel: the plan repainted, the
// column count shown again, ntSelectDataRefresh, the D caption and value
// shown again.
enum TFieldAfterWrite : uint8_t
{
    fawNone = 0,
    fawRepaint = 1,
    fawShowCount = 2,
    fawSelectRefresh = 4,
    fawShowD = 8
};

// The four field panels and the values written on them.
enum class TFieldPanel : uint8_t
{
    Piles,
    IrregularPiles,
    Jet,
    IrregularJet
};
enum class TFieldValue : uint8_t
{
    Name,
    Depth,
    Length,
    Step,
    Step2,
    X0,
    Y0,
    Angle,
    D,
    E,
    // A change in the layer grid.
    Layers
};

// What follows a write of the value on the panel (TFieldAfterWrite flags),
// from one table for the four panels.
int FieldAfterWrite(TFieldPanel panel, TFieldValue value);

// The layer grid of a regular jet field: per soil record its soil, the
// column material's E (MPa) and D (mm), and, grey and read-only, the
// effective modulus and the stress transfer factor of the reinforced soil.
// Typed E and D are written even when empty (NaN, not set).
class TJetLayerGridAdaptor : public TPanelGridAdapter
{
public:
    TJetLayerGridAdaptor(TInfroStructPack* infroStructPack, TRef<IJetField> jetField,
                         std::function<void()> onNeedsRefresh);

    int32_t GetColCount() override { return 5; }
    int32_t GetRowCount() override;
    bool GetCanEditCell(int32_t aCol, int32_t aRow) override { return aRow > 0 && (aCol == 1 || aCol == 2); }
    QString GetData(int32_t aCol, int32_t aRow) override;
    void SetData(int32_t aCol, int32_t aRow, const QString& value) override;
    const QBrush* GetCellBrush(int32_t aCol, int32_t aRow) override;
    void GetTextFormat(int32_t aCol, int32_t aRow, TTextFormat& format) override;
    QString GetCellHint(int32_t aCol, int32_t aRow) override;
    double GetColRelativeWidth(int32_t aCol) override;
    TicOptions CellOptions(int32_t aCol, int32_t aRow) override;

protected:
    TRef<IJetField> FJetField;
    QBrush FBrush;
};

// The layer grid of an irregular jet field: soil, E and D only.
class TIrregJetLayerGridAdaptor : public TJetLayerGridAdaptor
{
public:
    using TJetLayerGridAdaptor::TJetLayerGridAdaptor;
    int32_t GetColCount() override { return 3; }
    double GetColRelativeWidth(int32_t aCol) override;
};

// The common part of the field panels: name, top, length and count; the
// scheme, steps and local axes of a regular field with its contour, or the
// column positions of an irregular one; the pile's section, D and E; the
// layer grid of a jet field with "Единые параметры"; the edit mode of an
// irregular field, left whenever the panel goes or the field is deleted.
// What follows each write is FieldAfterWrite's row of the panel.
class TFieldEdtController : public TPropEdtController
{
public:
    TFieldEdtController(TInfroStructPack* infroStructPack, TfrmUIComp* uiFrame, QWidget* targetPanel);
    ~TFieldEdtController() override;

    void Activate(TCommunicator* communicator) override;
    void DeActivate() override;
    void Refresh(bool fixData) override;
    void ApplyEdit(QLineEdit* edit) override;
    void FixAllEdits() override;
    virtual void FillPanel();
    virtual void ShowColumnCount();

    // The panel's row in FieldAfterWrite.
    virtual TFieldPanel Kind() const = 0;
    // What follows a write of the edit (TFieldAfterWrite flags).
    int AfterWrite(QLineEdit* edit) const;
    // Copies E and D of the layer grid's current record to every other
    // record, as one undo step "Единые параметры".
    void CloneLayerData();

protected:
    // The controls of the panel the controller drives; nullptr for those
    // the panel has not.
    struct TControls
    {
        QWidget* Panel = nullptr;
        QLineEdit* Name = nullptr;
        QLineEdit* Count = nullptr;
        QLineEdit* Depth = nullptr;
        QLineEdit* Length = nullptr;
        QComboBox* Scheme = nullptr;
        QLineEdit* Step = nullptr;
        QLineEdit* Step2 = nullptr;
        QLineEdit* X0 = nullptr;
        QLineEdit* Y0 = nullptr;
        QLineEdit* Angle = nullptr;
        QComboBox* Section = nullptr;
        QLineEdit* D = nullptr;
        QLineEdit* E = nullptr;
        TKVGrid* Coords = nullptr;
        TKVGrid* Layers = nullptr;
        QPushButton* Clone = nullptr;
        QPushButton* Delete = nullptr;
        QToolButton* EditMode = nullptr;
    };
    virtual TControls Controls() const = 0;
    virtual TRef<IJetFieldList> FieldList() = 0;
    virtual bool IsIrregular() const { return false; }
    // The editor state of the edit mode; esUnknown for a panel without one.
    virtual TMdlEditorStateType EditState() const { return TMdlEditorStateType::esUnknown; }
    // The panel fills the target panel; else it keeps its height at the top.
    virtual bool FillsTarget() const { return true; }
    QString ShownText(QLineEdit* edit) override;
    // The edits the user writes (all but the count).
    std::vector<QLineEdit*> WrittenEdits() const;
    void DeleteClick();
    void DetachGrids();
    // The D caption, hint and value follow the section shape.
    void ShowD();
    void After(int what);
    void EditModeClick(bool down);
    void LeaveEditMode();

    bool FRefreshing = false;
    TObjDataCommunicator* FSelfCommunicator = nullptr;
    std::unique_ptr<TPointListContainer> FPointListContainer;
    TRef<IJetField> FField;
};

// The panel of a regular pile field; D and E are kept in the field's record
// for the project's first soil, and without such a record they are empty
// and disabled.
class TPilesEdtController : public TFieldEdtController
{
public:
    using TFieldEdtController::TFieldEdtController;
    TObjectType SupportedObjType() override { return TObjectType::otPileField; }
    TFieldPanel Kind() const override { return TFieldPanel::Piles; }

protected:
    TControls Controls() const override;
    TRef<IJetFieldList> FieldList() override;
};

class TIrregularPilesEdtController : public TPilesEdtController
{
public:
    using TPilesEdtController::TPilesEdtController;
    TFieldPanel Kind() const override { return TFieldPanel::IrregularPiles; }

protected:
    TControls Controls() const override;
    bool IsIrregular() const override { return true; }
    TMdlEditorStateType EditState() const override { return TMdlEditorStateType::esIrregPileFieldPileEdit; }
};

class TJetEdtController : public TFieldEdtController
{
public:
    using TFieldEdtController::TFieldEdtController;
    TObjectType SupportedObjType() override { return TObjectType::otJetField; }
    TFieldPanel Kind() const override { return TFieldPanel::Jet; }

protected:
    TControls Controls() const override;
    TRef<IJetFieldList> FieldList() override;
    bool FillsTarget() const override;
};

class TIrregularJetEdtController : public TJetEdtController
{
public:
    using TJetEdtController::TJetEdtController;
    TFieldPanel Kind() const override { return TFieldPanel::IrregularJet; }

protected:
    TControls Controls() const override;
    bool IsIrregular() const override { return true; }
    TMdlEditorStateType EditState() const override { return TMdlEditorStateType::esIrregJetFieldPileEdit; }
};

// The panel of a selected field: the regular or the irregular kind's panel,
// by the interface the field answers. The kinds' controllers are not
// subscribed: they hear the bus only through the scope.
class TScopeJetEdtController : public TPropEdtController
{
public:
    ~TScopeJetEdtController() override;

    void Activate(TCommunicator* communicator) override;
    void DeActivate() override;
    void Refresh(bool fixData) override;
    void ApplyEdit(QLineEdit* edit) override;
    // Passed on to the panel shown, so no typed value is lost.
    void FixAllEdits() override;
    // The single selected field of the scope's list; nullptr without a bus.
    TRef<IJetField> GetField();
    // The panel shown; nullptr when none.
    TPropEdtController* ActiveEdtController() const { return FActiveEdtController; }
    TObjectType SupportedObjType() override { return TObjectType::otJetField; }

protected:
    TScopeJetEdtController(TInfroStructPack* infroStructPack, TfrmUIComp* uiFrame, QWidget* targetPanel,
                           std::unique_ptr<TPropEdtController> fieldEdtController,
                           std::unique_ptr<TPropEdtController> irregularFieldEdtController);
    // The model's list of the scope's fields.
    virtual TRef<IJetFieldList> FieldList() = 0;

private:
    void SwitchPanel(bool fixData);

    TPropEdtController* FActiveEdtController = nullptr;
    std::unique_ptr<TPropEdtController> FFieldEdtController;
    std::unique_ptr<TPropEdtController> FIrregularFieldEdtController;
};

// The scope of the jet-grouting fields.
class TScopeJetFieldsEdtController : public TScopeJetEdtController
{
public:
    TScopeJetFieldsEdtController(TInfroStructPack* infroStructPack, TfrmUIComp* uiFrame, QWidget* targetPanel);

protected:
    TRef<IJetFieldList> FieldList() override;
};

class TScopePilesEdtController : public TScopeJetEdtController
{
public:
    TScopePilesEdtController(TInfroStructPack* infroStructPack, TfrmUIComp* uiFrame, QWidget* targetPanel);
    TObjectType SupportedObjType() override { return TObjectType::otPileField; }

protected:
    TRef<IJetFieldList> FieldList() override;
};

// ------------------------------------------------------------ entry panels

// The base of the entry panels over the plan: the panel floats at (5, 0) in
// the plan image panel, outside any layout, raised; a click on one of its
// displays gives the keys to the editor (PanelMouseUp), whose active state
// passes each key back on the bus as ntProcessKey.
class TEntryController : public TDataInputController
{
public:
    TEntryController(TInfroStructPack* infroStructPack, TfrmUIComp* uiFrame, QWidget* targetPanel);
    ~TEntryController() override;

    // ntGUIRefresh: the bus's current value shown; ntProcessKey: the bus's
    // key applied to the typed text. Only while active.
    void ProcessNotification() override;

protected:
    // Lends the panel and hooks the clicks on its displays.
    void ShowPanel(QWidget* panel, std::initializer_list<QLabel*> displays);
    // Unhooks the clicks and gives the panel back.
    void HidePanel(QWidget* panel);
    virtual void ShowCurrentValue() = 0;
    // Applies the key; true when Enter asked for a submit.
    bool TypeKey(QString& typed, QLabel* display);
    virtual void ProcessKey() = 0;
    // The bus's key.
    uint16_t BusKey() const;

private:
    class TMouseUpHook;
    std::unique_ptr<TMouseUpHook> FMouseUpHook;
};

// Coordinates of the next point while an object is drawn, or a length from
// the previous point in the cursor's direction.
class TMeasureEnterController : public TEntryController
{
public:
    using TEntryController::TEntryController;
    void Activate(TCommunicator* communicator) override;
    void DeActivate() override;

protected:
    void ShowCurrentValue() override;
    void ProcessKey() override;

private:
    void Submit();
    QString FValueStr;
};

// The offsets of a move.
class TShiftDataController : public TEntryController
{
public:
    using TEntryController::TEntryController;
    void Activate(TCommunicator* communicator) override;
    void DeActivate() override;

protected:
    void ShowCurrentValue() override;
    void ProcessKey() override;

private:
    TPntDataCommunicator* FSelfCommunicator = nullptr;
    QString FValueStr;
};

// The reference point (stage 0) and the factor (stage 1) of a scaling, or,
// with IsRotation, the centre and the angle in degrees of a rotation. A
// value that does not read is never sent.
class TScaleRotateController : public TEntryController
{
public:
    TScaleRotateController(TInfroStructPack* infroStructPack, TfrmUIComp* uiFrame, QWidget* targetPanel,
                           bool isRotation);
    void Activate(TCommunicator* communicator) override;
    void DeActivate() override;

protected:
    void ShowCurrentValue() override;
    void ProcessKey() override;

private:
    QWidget* Panel() const;
    QLabel* PointCaption() const;
    QLabel* PointDisplay() const;
    QLabel* ValueCaption() const;
    QLabel* ValueDisplay() const;
    void MarkStage();
    void Submit();

    bool FIsRotation;
    TScaleCommunicator* FSelfCommunicator = nullptr;
    QString FValueStrXY;
    QString FValueStrValue;
};

class TScalingDataControllerNew : public TScaleRotateController
{
public:
    TScalingDataControllerNew(TInfroStructPack* infroStructPack, TfrmUIComp* uiFrame, QWidget* targetPanel)
        : TScaleRotateController(infroStructPack, uiFrame, targetPanel, false)
    {
    }
};

class TRotateDataControllerNew : public TScaleRotateController
{
public:
    TRotateDataControllerNew(TInfroStructPack* infroStructPack, TfrmUIComp* uiFrame, QWidget* targetPanel)
        : TScaleRotateController(infroStructPack, uiFrame, targetPanel, true)
    {
    }
};

// ------------------------------------------------------------ results text

enum class TParamLineType : uint8_t
{
    ltUnknown,
    ltSmax,
    ltSmin,
    ltdS_dL,
    ltDesignR,
    ltF,
    ltMx,
    ltMy,
    ltHmin,
    ltHmax,
    ltSquare,
    ltMedPress,
    ltEmpty
};

struct TLineRec
{
    bool Visible = false;
    QString Parameter;
    QString Value;
    bool Bold = false;
};

// The lines of the results text: a caption and a value in its unit. A
// bold line is written with one tab between them, a normal one with two.
class TResReportLines : public std::vector<TLineRec>
{
public:
    // Nothing for NaN.
    void AddDataLine(TParamLineType paramLineType, bool bold, double value);
    void AddString(const QString& line, bool bold);
    static QString Text(const TLineRec& line);
};

// The text summary of the calculation while the results display is on.
// The text is built after the activating event has been handled.
class TResReportController : public TInplaceController
{
public:
    TResReportController(TInfroStructPack* infroStructPack, TfrmUIComp* uiFrame, QWidget* targetPanel);
    ~TResReportController() override;

    void Activate(TCommunicator* communicator) override;
    void DeActivate() override;
    // ntShowGUI shows the text, ntHideGUI hides it.
    void ProcessNotification() override;
    // Builds the text now.
    void Rebuild();

private:
    void AddLines(const TResReportLines& lines);
    static void AddPlateBlock(TResReportLines& lines, IResults& results, int32_t index, IPlate* plate);

    // Receives the posted rebuild; its going drops a rebuild still waiting.
    std::unique_ptr<QObject> FPostTarget;
};

// ----------------------------------------------------- depth diagrams

class TResPntEpuresSceneSettings;
class QToolButton;

// The diagrams against depth at a picked point: shown while the point bus
// holds a valid point, drawn by the settlement painter on the frame's
// diagram paint control, with the settlements of the result node there.
class TResDiagramsController : public TInplaceController
{
public:
    TResDiagramsController(TInfroStructPack* infroStructPack, TfrmUIComp* uiFrame, QWidget* targetPanel);
    ~TResDiagramsController() override;

    void Activate(TCommunicator* communicator) override;
    void DeActivate() override;
    void ProcessNotification() override;
    void Refresh(bool fixData) override;

    void DiagramButtonClick(QToolButton* sender);
    void PaintResize();

private:
    void SetUpPainter();
    void RebuildPointText();
    void Disconnect();

    std::unique_ptr<TResPntEpuresSceneSettings> FResPntEpuresSceneSettings;
    TRef<IPlateScene> FScene;
    std::unique_ptr<TSceneContainer> FSceneContainer;
    std::vector<QMetaObject::Connection> FConnections;
};

// The model tree controller's part the navigator set calls: the full
// reload on a new project. The model tree controller derives from it.
class TModelTreeControllerBase : public TInplaceController
{
public:
    using TInplaceController::TInplaceController;
    virtual void FullDataReload() = 0;
};
