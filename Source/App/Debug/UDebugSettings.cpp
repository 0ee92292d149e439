/*
 * A modal dialog that shows a project's settings on seven tabs, writes them back when it closes,
 * and offers buttons that act on the project straight away. MakeRows builds FRows, one TSettingRow
 * per setting, each binding a control to a getter and setter on ISettings through TAccessor. The
 * page builders then lay those controls out and take each caption from its row through RowOf, so
 * MakeRows must run before BuildForm. Open loads every row into its control while THeldSignals
 * silences the controls, then runs exec; done checks the form and writes every row back, and a
 * refused value keeps the dialog open. Meanwhile the handlers wired in ConnectImmediateActions
 * write single values into the settings as the user edits, and FProject, FSettings, FResultManager
 * and FLimitsSource are set only while Open runs.
 */
#include "Source/App/Debug/UDebugSettings.h"

#include "Source/App/Unit_FileDialogs.h"
#include "Source/App/Unit_Messager.h"

#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Project.h"
#include "Family/Interfaces/TaluvoCore/Results.h"
#include "Family/Interfaces/TaluvoCore/Settings.h"

#include "Common/Base/FloatToText.h"
#include "Common/Base/Format.h"
#include "Common/Controls/Helper/Control.h"
#include "Common/Unit_CommonExceptions.h"
#include "Common/Unit_CommonTypes.h"
#include "Common/Unit_Util.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// The view range of the slider's 0..100 positions (m).
constexpr double ViewZMin = 0;
// With the slider's 0..100 range and this range of 100, one slider step is one unit of Z: position
// 37 maps to 100 * (37 - 0) / (100 - 0) + 0 = 37.
constexpr double ViewZRange = 100;

// Sets the object name and hands the widget back, so a widget is made and named in one expression;
// the object name is what RowOf puts in its error text and what ShowAction shows while no action
// is known.
template <class T> T* Named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QCheckBox* Check(const char* name, const char* text) { return Named(new QCheckBox(QString::fromUtf8(text)), name); }

// Items are added in the order given, so an item's index is its position in the list, which
// ListRow reads as the enum's ordinal.
QComboBox* Combo(const char* name, std::initializer_list<const char*> items)
{
    auto* combo = Named(new QComboBox, name);
    for (const char* item : items)
        combo->addItem(QString::fromUtf8(item));
    return combo;
}

// A text box shows its own name until a value is written into it.
QLineEdit* Edit(const char* name) { return Named(new QLineEdit(QLatin1String(name)), name); }

// A spin edit without limits.
QSpinBox* Spin(const char* name)
{
    auto* spin = Named(new QSpinBox, name);
    // QSpinBox clamps setValue to its range, so the full int range lets any stored index reach the
    // box unchanged.
    spin->setRange(INT_MIN, INT_MAX);
    return spin;
}

QPushButton* Button(const char* name, const char* text)
{
    auto* button = Named(new QPushButton(QString::fromUtf8(text)), name);
    // Inside a QDialog a push button is auto-default unless told otherwise, so without this Enter
    // could click a button such as a merge or a load.
    button->setAutoDefault(false);
    return button;
}

QLabel* Label(const char* text) { return new QLabel(QString::fromUtf8(text)); }

QFormLayout* Form(QGroupBox* group)
{
    auto* form = new QFormLayout(group);
    // Lets line edits and lists stretch to the group's width instead of keeping their size hint.
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    return form;
}

QGroupBox* Group(const char* caption) { return new QGroupBox(QString::fromUtf8(caption)); }

// Stacks the groups top to bottom; the trailing stretch takes the spare height, so the groups stay
// at the top of a tall tab.
QWidget* Page(std::initializer_list<QWidget*> groups)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    for (QWidget* group : groups)
        layout->addWidget(group);
    layout->addStretch();
    return page;
}

// Each of these lists is shared by two combo boxes; the order of the texts is the enum ordinal
// that ListRow reads and writes.
const std::initializer_list<const char*> CalcMethodItems = {
    "МГСУ", "Условный фундамент", "Свайный фундамент (БЕЗ грунта)", "Свайный фундамент (С грунтом)"};
const std::initializer_list<const char*> JetModelItems = {"Треугольники - по 3 узлам", "Треугольники - по 1 узлу"};
const std::initializer_list<const char*> PileTypeItems = {"Висящая", "Свая-стойка", "Свая-стойка (упрощ)"};

// One result-field button: its object name, which is also its first caption, and the field type
// used to find the main window's action when it is clicked.
struct TFieldButton
{
    const char* Action;
    TFieldDataType Type;
};

// The buttons appear in this order on the fields tab, and BuildFieldsPage records each one's type
// in FFieldButtons.
const TFieldButton FieldButtons[] = {
    {"actFieldSef", TFieldDataType::dtSef},
    {"actFieldSp", TFieldDataType::dtSp},
    {"actFieldSc", TFieldDataType::dtSc},
    {"actSigZField", TFieldDataType::dtSigZ},
    {"actPressureField", TFieldDataType::dtPressure},
    {"actFieldFiX", TFieldDataType::dtFiX},
    {"actFieldFiY", TFieldDataType::dtFiY},
    {"actFieldQEps1", TFieldDataType::dtQEps1},
    {"actFieldQEps2", TFieldDataType::dtQEps2},
    {"actFieldQEps3", TFieldDataType::dtQEps3},
    {"actFieldMx", TFieldDataType::dtMx},
    {"actFieldMy", TFieldDataType::dtMy},
    {"actFieldMxy", TFieldDataType::dtMxy},
    {"actFieldSigXt", TFieldDataType::dtSigXt},
    {"actFieldSigYt", TFieldDataType::dtSigYt},
    {"actFieldSigXYt", TFieldDataType::dtSigXYt},
    {"actFieldSigXb", TFieldDataType::dtSigXb},
    {"actFieldSigYb", TFieldDataType::dtSigYb},
    {"actFieldSigXYb", TFieldDataType::dtSigXYb},
    {"actFieldStressJetPile", TFieldDataType::dtStressJetPile},
    {"actFieldStressJetSoil", TFieldDataType::dtStressJetSoil},
    {"actFieldDesignResistance", TFieldDataType::dtDesignResistance},
    {"actFieldDefMod0", TFieldDataType::dtDefMod0},
    {"actFieldDefModEff", TFieldDataType::dtDefModEff},
    {"actFieldSgGrad", TFieldDataType::dtSgGrad},
    {"actFieldSpGrad", TFieldDataType::dtSpGrad},
};

// The pile counterpart of TFieldButton, keyed by pile field type.
struct TPileFieldButton
{
    const char* Action;
    TPileFieldDataType Type;
};

// Shown under their own group below the plate field buttons.
const TPileFieldButton PileFieldButtons[] = {
    {"actFieldPileStiffness", TPileFieldDataType::pfdtStiffness},
    {"actFieldPileSettlement", TPileFieldDataType::pfdtSettlement},
    {"actFieldPileForce", TPileFieldDataType::pfdtForce},
};

// The action of a field button, or its name while the window gave none.
void ShowAction(QPushButton* button, QAction* action)
{
    button->setText(action ? action->text() : button->objectName());
    button->setToolTip(action ? action->toolTip() : QString());
    // The button is enabled only when an action exists and is itself enabled; with no action it is
    // greyed and has no tooltip.
    button->setEnabled(action && action->isEnabled());
}

} // namespace

// Holds back the signals of every control of the window, and lets them go
// as they were.
class TfrmDebugSettings::THeldSignals
{
public:
    // findChildren searches recursively, so every widget in the dialog is blocked, and each one's
    // earlier blocked state is saved beside it.
    explicit THeldSignals(QWidget* window)
    {
        for (QWidget* child : window->findChildren<QWidget*>())
            FHeld.emplace_back(child, child->blockSignals(true));
    }
    // Restores the saved state rather than unblocking, so a widget that was already blocked stays
    // blocked; the QPointer skips any widget deleted meanwhile.
    ~THeldSignals()
    {
        for (auto& [child, was] : FHeld)
            if (child)
                child->blockSignals(was);
    }
    // A copy would restore the same widgets twice, the second time with stale states.
    THeldSignals(const THeldSignals&) = delete;
    THeldSignals& operator=(const THeldSignals&) = delete;

private:
    // Each watched widget paired with whether it was blocked before this holder blocked it.
    std::vector<std::pair<QPointer<QWidget>, bool>> FHeld;
};

// Returns nullptr when no action is registered for the type; callers such as ShowAction and the
// click handlers treat that as "no action".
QAction* TFieldActionProvider::GetFieldAction(TFieldDataType type) const
{
    const auto it = FFieldActions.find(type);
    return it == FFieldActions.end() ? nullptr : it->second.data();
}

// Same lookup as GetFieldAction, over the pile field actions.
QAction* TFieldActionProvider::GetPileFieldAction(TPileFieldDataType type) const
{
    const auto it = FPileActions.find(type);
    return it == FPileActions.end() ? nullptr : it->second.data();
}

// The order matters: MakeRows creates most controls and the rows that BuildForm takes captions
// from, and BuildForm creates the slider that ConnectImmediateActions connects to.
TfrmDebugSettings::TfrmDebugSettings(TMessager* messager, IFileDialogs* fileDialogs, QWidget* parent)
    : QDialog(parent), FMessager(messager), FFileDialogs(fileDialogs)
{
    MakeRows();
    BuildForm();
    ConnectImmediateActions();
}

TfrmDebugSettings::~TfrmDebugSettings() = default;

// ------------------------------------------------------------ the rows

// One setting of the window: its control, the control's caption (a check
// box's text, or the label beside it), how the value goes into the control
// and back, and the check that refuses a control that cannot be read.
struct TfrmDebugSettings::TSettingRow
{
    QWidget* Control; // nullptr: the row moves several controls of its own
    // Read by Place for the label text, by BuildDebugPage and BuildFieldsPage for hand-made
    // labels, and by GetDebugAlphaBlend for its error text.
    QString Caption;
    // Called in FRows order by MoveDataIntf2Form to put the stored value into the control.
    std::function<void(ISettings&)> ToForm;
    // Called in FRows order by MoveDataForm2Intf, only after every Check has passed.
    std::function<void(ISettings&)> ToSettings;
    std::function<void()> Check; // may be empty
    // A list's getter and setter texts (the setter's alone for LSLower).
    const char* GetText = nullptr;
    // Error texts for ListIndex, SetListIndex and SetCalcLSLower; both stay nullptr for rows that
    // are not lists.
    const char* SetText = nullptr;
};

namespace {

// A setting as the window reaches it: its getter and setter on the settings.
template <class T> struct TAccessor
{
    // Reads the value afresh from whatever ISettings a transfer passes in, so a row keeps no
    // settings object of its own.
    std::function<T(ISettings&)> Get;
    std::function<void(ISettings&, T)> Set;
};

// Builds both lambdas from a group function and a pair of member functions; the group is fetched
// again on each call, and T is deduced from the getter and setter alike, so their types must match
// exactly.
template <class G, class T> TAccessor<T> Of(TRef<G> (*group)(ISettings&), T (G::*get)(), void (G::*set)(T))
{
    return {[group, get](ISettings& s) { return (group(s).get()->*get)(); },
            [group, set](ISettings& s, T value) { (group(s).get()->*set)(value); }};
}

TRef<ISettingsMesh> MeshOf(ISettings& s) { return s.GetMesh(); }
TRef<ISettingsPlate> PlateOf(ISettings& s) { return s.GetPlate(); }
TRef<ISettingsFields> FieldsOf(ISettings& s) { return s.GetFields(); }
// Goes two levels deep: the 2D field settings held by the fields group.
TRef<IField2DSettings> Field2DOf(ISettings& s) { return s.GetFields()->GetField2DSettings(); }
TRef<ISettingsDebug> DebugOf(ISettings& s) { return s.GetDebug(); }
TRef<ISettingsCalc> CalcOf(ISettings& s) { return s.GetCalc(); }
TRef<ISettingsSoil> SoilOf(ISettings& s) { return s.GetSoil(); }
// The layer parameters held by the soil group; the soil step and the two coefficients live here.
TRef<ISoilLayerParams> LayersOf(ISettings& s) { return s.GetSoil()->GetLayerParams(); }
TRef<ISettingsModel> ModelOf(ISettings& s) { return s.GetModel(); }

} // namespace

// Makes a row's control and the row; the kinds of control the settings use.
class TfrmDebugSettings::TRowMaker
{
public:
    // Keeps the form so the non-static makers can call its list and number helpers from inside the
    // lambdas they build.
    explicit TRowMaker(TfrmDebugSettings& form) : F(form) {}

    // show puts a value into the control, read takes it out.
    template <class T, class Show, class Read>
    static TSettingRow Row(QWidget* control, const char* caption, TAccessor<T> value, Show show, Read read,
                           std::function<void()> check = {})
    {
        // The show and value copies live in ToForm and the read and value copies in ToSettings;
        // the Check is moved into the row as it is, and the error texts stay nullptr until Texts
        // sets them.
        return {control, QString::fromUtf8(caption), [value, show](ISettings& s) { show(value.Get(s)); },
                [value, read](ISettings& s) { value.Set(s, read()); }, std::move(check)};
    }

    // Returns the row with its error texts set; used for every list row and for the LSLower check
    // box, which has only a setter text.
    static TSettingRow Texts(TSettingRow row, const char* getText, const char* setText)
    {
        row.GetText = getText;
        row.SetText = setText;
        return row;
    }

    static TSettingRow CheckRow(QCheckBox*& box, const char* name, const char* caption, TAccessor<bool> value)
    {
        // Assigns the new box to the member through the reference while the row is built, so the
        // member is valid once the FRows initializer has run.
        QCheckBox* b = box = Check(name, caption);
        return Row(
            b, caption, value, [b](bool v) { b->setChecked(v); }, [b] { return b->isChecked(); });
    }

    // Item index = the value's ordinal.
    template <class E>
    TSettingRow ListRow(QComboBox*& list, const char* name, const char* caption,
                        std::initializer_list<const char*> items, TAccessor<E> value, const char* getText,
                        const char* setText)
    {
        // ToForm goes through SetListIndex, which refuses an ordinal outside the list, and the
        // Check calls ListIndex only so that it throws while nothing is selected; CheckForm
        // therefore refuses an empty list before any value is written.
        QComboBox* l = list = Combo(name, items);
        TfrmDebugSettings& f = F;
        return Texts(Row(
                         l, caption, value, [&f, l](E v) { f.SetListIndex(l, static_cast<int32_t>(v)); },
                         [&f, l] { return static_cast<E>(f.ListIndex(l)); }, [&f, l] { f.ListIndex(l); }),
                     getText, setText);
    }

    TSettingRow NumberRow(QLineEdit*& edit, const char* name, const char* caption, int32_t digits,
                          TAccessor<double> value)
    {
        // Shows the value through WriteNumber with the given number of decimals; ReadNumber asks
        // FShownValues for the value remembered for this box first and parses the text only when
        // that gives nothing.
        QLineEdit* e = edit = Edit(name);
        TfrmDebugSettings& f = F;
        return Row(
            e, caption, value, [&f, e, digits](double v) { f.WriteNumber(e, v, digits); },
            [&f, e] { return f.ReadNumber(e); });
    }

    static TSettingRow IntegerRow(QLineEdit*& edit, const char* name, const char* caption, TAccessor<int32_t> value)
    {
        // This row has no Check: ReadInteger turns text that is not a whole number into 0, so such
        // text is written back as 0 and never refused.
        QLineEdit* e = edit = Edit(name);
        return Row(
            e, caption, value, [e](int32_t v) { WriteInteger(e, v); }, [e] { return ReadInteger(e); });
    }

    static TSettingRow SpinRow(QSpinBox*& spin, const char* name, const char* caption, TAccessor<int32_t> value)
    {
        // Unlike the line-edit rows, the spin box itself bounds the input, so reading it always
        // gives a number.
        QSpinBox* s = spin = Spin(name);
        return Row(
            s, caption, value, [s](int32_t v) { s->setValue(v); }, [s] { return s->value(); });
    }

private:
    TfrmDebugSettings& F;
};

// Every setting of the window, in the order of the transfers: the groups
// mesh, plate, fields, debug, calculation, soil, model.
void TfrmDebugSettings::MakeRows()
{
    using M = ISettingsMesh;
    using P = ISettingsPlate;
    using F = ISettingsFields;
    using F2 = IField2DSettings;
    using D = ISettingsDebug;
    using C = ISettingsCalc;
    using S = ISettingsSoil;
    using L = ISoilLayerParams;
    using Md = ISettingsModel;
    // Every maker call below sets its control member as a side effect while building its row.
    TRowMaker r(*this);
    // These four controls are made before FRows because their rows use Row or Texts directly, and
    // those take a ready-made control instead of creating one.
    cbxDebugCurrIterIndex = Named(new QComboBox, "cbxDebugCurrIterIndex");
    edtDebugAlphaBlend = Edit("edtDebugAlphaBlend");
    chbIsCalcLSLower = Check("chbIsCalcLSLower", "Обрезка минимума напряжений");
    edtFieldsViewZ = Edit("edtFieldsViewZ");
    // The list's order is the transfer order. The entry with a null control moves the field user
    // limits and matches no control in RowOf; it has no Check, so those limits are never refused.
    // The ViewZ row shows its value through SyncViewZ, so loading it also moves the slider. The
    // calculation lists with empty captions are placed across the whole form row.
    FRows = {
        // Mesh
        r.ListRow(cbxMeshMethod, "cbxMeshMethod", "Метод задания",
                  {"По размеру", "По количеству (полигон)", "По количеству (максимум в плите)"},
                  Of(MeshOf, &M::GetMethod, &M::SetMethod), "TfrmDebugSettings.GetMeshMethod: cbxMeshMethod.ItemIndex",
                  "TfrmDebugSettings.SetMeshMethod: Value"),
        r.NumberRow(edtMeshSideSize, "edtMeshSideSize", "Размер сетки", 2,
                    Of(MeshOf, &M::GetSideSize, &M::SetSideSize)),
        r.IntegerRow(edtMeshApproxCount, "edtMeshApproxCount", "Количество",
                     Of(MeshOf, &M::GetApproxCount, &M::SetApproxCount)),
        r.CheckRow(chbMeshIsLinearLoadsChangeMesh, "chbMeshIsLinearLoadsChangeMesh",
                   "Линейные нагрузки меняют сетку (МКЭ)",
                   Of(MeshOf, &M::GetIsLinearLoadsChangeMesh, &M::SetIsLinearLoadsChangeMesh)),
        r.CheckRow(chbMeshIsVisible, "chbMeshIsVisible", "Отрисовывать сетку",
                   Of(MeshOf, &M::GetIsVisible, &M::SetIsVisible)),
        r.CheckRow(chbMeshIsNewNodesForPiles, "chbMeshIsNewNodesForPiles", "Новые узлы для свай",
                   Of(MeshOf, &M::GetIsNewNodesForPiles, &M::SetIsNewNodesForPiles)),
        // Plate
        r.CheckRow(chbPlateIsOneForAll, "chbPlateIsOneForAll", "Один тип для всех плит",
                   Of(PlateOf, &P::GetIsOneForAll, &P::SetIsOneForAll)),
        r.CheckRow(chbPlateIsSoilEnabled, "chbPlateIsSoilEnabled", "Учёт грунта включен",
                   Of(PlateOf, &P::GetIsSoilEnabled, &P::SetIsSoilEnabled)),
        r.CheckRow(chbPlateIsBCEnabled, "chbPlateIsBCEnabled", "Учёт граничных условий включен",
                   Of(PlateOf, &P::GetIsBCEnabled, &P::SetIsBCEnabled)),
        // Fields: the user limits come after the range count.
        r.ListRow(cbxFieldsCalculationType, "cbxFieldsCalculationType", "Метод расчёта",
                  {"Однородные треугольники", "Треугольники", "Изолинии"},
                  Of(Field2DOf, &F2::GetCalculationType, &F2::SetCalculationType),
                  "TfrmDebugSettings.GetFieldsCalculationType: cbxFieldsCalculationType.ItemIndex",
                  "TfrmDebugSettings.SetFieldsCalculationType: Value"),
        r.IntegerRow(edtFieldsRangeCount, "edtFieldsRangeCount", "Кол-во отрезков",
                     Of(Field2DOf, &F2::GetRangeCount, &F2::SetRangeCount)),
        {nullptr,
         {},
         [this](ISettings& s) { ReadFieldUserLimits(s); },
         [this](ISettings&) { WriteFieldUserLimits(); },
         {}},
        r.CheckRow(chbFieldsIsEqualSteps, "chbFieldsIsEqualSteps", "Ровные шаги (как в Nimbra)",
                   Of(Field2DOf, &F2::GetIsEqualSteps, &F2::SetIsEqualSteps)),
        r.Row(
            edtFieldsViewZ, "Координата Z", Of(FieldsOf, &F::GetViewZ, &F::SetViewZ),
            [this](double z) { SyncViewZ(nullptr, z); }, [this] { return ReadNumber(edtFieldsViewZ); }),
        r.CheckRow(chbFieldIsViewZAuto, "chbFieldIsViewZAuto", "Авто",
                   Of(FieldsOf, &F::GetIsViewZAuto, &F::SetIsViewZAuto)),
        r.CheckRow(chbFieldIsFlatFields, "chbFieldIsFlatFields", "Сглаживать поля",
                   Of(FieldsOf, &F::GetIsFlatFields, &F::SetIsFlatFields)),
        r.CheckRow(chbFieldIsShowBoreholeMesh, "chbFieldIsShowBoreholeMesh", "Отображать сетку скважин",
                   Of(FieldsOf, &F::GetIsShowBoreholeMesh, &F::SetIsShowBoreholeMesh)),
        r.CheckRow(chbFieldIsShowJetMesh, "chbFieldIsShowJetMesh", "Отображать сетку Jet",
                   Of(FieldsOf, &F::GetIsShowJetMesh, &F::SetIsShowJetMesh)),
        // Debug
        r.CheckRow(chbDebugIsSaveIterations, "chbDebugIsSaveIterations", "Сохранять итерации",
                   Of(DebugOf, &D::GetIsSaveIterations, &D::SetIsSaveIterations)),
        r.Row(
            cbxDebugCurrIterIndex, "Итерация", Of(DebugOf, &D::GetCurrIterIndex, &D::SetCurrIterIndex),
            [this](int32_t i) { cbxDebugCurrIterIndex->setCurrentIndex(i); },
            [this] { return cbxDebugCurrIterIndex->currentIndex(); }),
        r.Row(
            edtDebugAlphaBlend, "Непрозрачность", Of(DebugOf, &D::GetAlphaBlend, &D::SetAlphaBlend),
            [this](uint8_t v) { SetDebugAlphaBlend(v); }, [this] { return GetDebugAlphaBlend(); },
            [this] { GetDebugAlphaBlend(); }),
        r.CheckRow(chbDebugIsDecreasePolygonCount, "chbDebugIsDecreasePolygonCount", "Уменьшать количество полигонов",
                   Of(DebugOf, &D::GetIsDecreasePolygonCount, &D::SetIsDecreasePolygonCount)),
        r.CheckRow(chbDebugIsNewCalcStop, "chbDebugIsNewCalcStop", "Новый способ останавливать расчёт",
                   Of(DebugOf, &D::GetIsNewCalcStop, &D::SetIsNewCalcStop)),
        r.CheckRow(chbDebugIsSkipSchemeCheck, "chbDebugIsSkipSchemeCheck", "Пропустить проверку схемы",
                   Of(DebugOf, &D::GetIsSkipSchemeCheck, &D::SetIsSkipSchemeCheck)),
        r.SpinRow(edtDebugCurrPlateIndex, "edtDebugCurrPlateIndex", "Индекс плиты",
                  Of(DebugOf, &D::GetCurrPlateIndex, &D::SetCurrPlateIndex)),
        r.SpinRow(edtDebugCurrAreaIndex, "edtDebugCurrAreaIndex", "Индекс области",
                  Of(DebugOf, &D::GetCurrAreaIndex, &D::SetCurrAreaIndex)),
        r.SpinRow(edtDebugCurrPlgnIndex, "edtDebugCurrPlgnIndex", "Индекс полигона",
                  Of(DebugOf, &D::GetCurrPlgnIndex, &D::SetCurrPlgnIndex)),
        r.SpinRow(edtDebugCurrElemIndex, "edtDebugCurrElemIndex", "Индекс элемента",
                  Of(DebugOf, &D::GetCurrElemIndex, &D::SetCurrElemIndex)),
        r.CheckRow(chbDebugIsShowPileNums, "chbDebugIsShowPileNums", "Показывать номера свай (результаты)",
                   Of(DebugOf, &D::GetIsShowPileNums, &D::SetIsShowPileNums)),
        // Calculation
        r.ListRow(cbxCalcMethod, "cbxCalcMethod", "",
                  {"Простые итерации", "U-автометод", "P-автометод", "PU-автометод", "Nimbra-style"},
                  Of(CalcOf, &C::GetMethod, &C::SetMethod), "TfrmDebugSettings.GetCalcMethod: cbxCalcMethod.ItemIndex",
                  "TfrmDebugSettings.SetCalcMethod: Value"),
        r.ListRow(cbxCoeffReductionMethod, "cbxCoeffReductionMethod", "", {"Половинным делением", "По нормам"},
                  Of(CalcOf, &C::GetCoeffReductionMethod, &C::SetCoeffReductionMethod),
                  "TfrmDebugSettings.GetCalcCoeffReductionMethod: cbxCoeffReductionMethod.ItemIndex",
                  "TfrmDebugSettings.SetCalcCoeffReductionMethod: Value"),
        r.CheckRow(chbCalcIsUseResultingForce, "chbCalcIsUseResultingForce", "Использовать равнодействущую",
                   Of(CalcOf, &C::GetIsUseResultingForce, &C::SetIsUseResultingForce)),
        r.CheckRow(chbCalcIsGrowingProgress, "chbCalcIsGrowingProgress", "Прогресс расчёта монотонный",
                   Of(CalcOf, &C::GetIsGrowingProgress, &C::SetIsGrowingProgress)),
        r.ListRow(cbxCalcCondition, "cbxCalcCondition", "",
                  {"|Sps - Sgs| 1 side", "|Sps - Sgs|/|Sps|", "|Ku-F*|", "|Ku-F| / |F|", "|Ku-F|", "|Ku-Fz|", "None",
                   "|Sps - Sgs| original", "|Sps - Sgs| unbalanced"},
                  Of(CalcOf, &C::GetNormType, &C::SetNormType),
                  "TfrmDebugSettings.GetCalcNormType: cbxCalcCondition.ItemIndex",
                  "TfrmDebugSettings.SetCalcNormType: Value"),
        TRowMaker::Texts(r.Row(
                             chbIsCalcLSLower, "Обрезка минимума напряжений",
                             Of(CalcOf, &C::GetLSLower, &C::SetLSLower), [this](TCalcLSLower v) { SetCalcLSLower(v); },
                             [this] { return GetCalcLSLower(); }),
                         nullptr, "TfrmDebugSettings.SetCalcLSLower: Value"),
        r.ListRow(cbxCalcLSUpper, "cbxCalcLSUpper", "",
                  {"Отключить обрезку максимума", "Включить обрезку максимума", "Обрезка максимума по минимуму",
                   "Обрезка максимума по максимуму", "Обрезка по соседям"},
                  Of(CalcOf, &C::GetLSUpper, &C::SetLSUpper),
                  "TfrmDebugSettings.GetCalcLSUpper: cbxCalcLSUpper.ItemIndex",
                  "TfrmDebugSettings.SetCalcLSUpper: Value"),
        r.NumberRow(edtCalcNormEps, "edtCalcNormEps", "Eps", 8, Of(CalcOf, &C::GetNormEps, &C::SetNormEps)),
        r.NumberRow(edtCalcNormEpsForAM, "edtCalcNormEpsForAM", "Eps автометода", 8,
                    Of(CalcOf, &C::GetNormEpsForAM, &C::SetNormEpsForAM)),
        r.CheckRow(chbCalcIsDivideCalcLayersBySoil, "chbCalcIsDivideCalcLayersBySoil",
                   "Разделять расчётные слои по грунту",
                   Of(CalcOf, &C::GetIsDivideCalcLayersBySoil, &C::SetIsDivideCalcLayersBySoil)),
        r.NumberRow(edtCalcCrossPolygonsEps, "edtCalcCrossPolygonsEps", "Eps", 8,
                    Of(CalcOf, &C::GetCrossPolygonsEps, &C::SetCrossPolygonsEps)),
        r.CheckRow(chbCalcIsRoundValues, "chbCalcIsRoundValues", "Округлять величины",
                   Of(CalcOf, &C::GetIsRoundValues, &C::SetIsRoundValues)),
        r.IntegerRow(edtCalcRoundValuesDigits, "edtCalcRoundValuesDigits", "Кол-во цифр",
                     Of(CalcOf, &C::GetRoundValuesDigits, &C::SetRoundValuesDigits)),
        r.ListRow(cbxCalcPileStiffnessMethod, "cbxCalcPileStiffnessMethod", "Расчёт жесткости сваи",
                  {"Новые узлы", "Итерации", "Упрощенный", "Упрощенный (минимум)", "Упрощенный (среднее)"},
                  Of(CalcOf, &C::GetPileStiffnessMethod, &C::SetPileStiffnessMethod),
                  "TfrmDebugSettings.GetCalcPileStiffnessMethod: cbxCalcPileStiffnessMethod.ItemIndex",
                  "TfrmDebugSettings.SetCalcPileStiffnessMethod: Value"),
        // Soil
        r.NumberRow(edtSoilDh, "edtSoilDh", "Шаг в грунте:", 3, Of(LayersOf, &L::GetDh, &L::SetDh)),
        r.NumberRow(edtSoilECoef, "edtSoilECoef", "E2/E1", 3, Of(LayersOf, &L::GetECoef, &L::SetECoef)),
        r.NumberRow(edtSoilKCoef, "edtSoilKCoef", "K", 3, Of(LayersOf, &L::GetKCoef, &L::SetKCoef)),
        r.CheckRow(chbSoilIsSetCoSRToMin, "chbSoilIsSetCoSRToMin", "Жесткость грунта по минимуму",
                   Of(SoilOf, &S::GetIsSetCoSRToMin, &S::SetIsSetCoSRToMin)),
        r.CheckRow(chbSoilIsSurfaceCoefForSpSc, "chbSoilIsSurfaceCoefForSpSc", "Применять коэфф. пов-ти для усл. ф-та",
                   Of(SoilOf, &S::GetIsSurfaceCoefForSpSc, &S::SetIsSurfaceCoefForSpSc)),
        r.CheckRow(chbSoilIsUseReactionCalcPrecision, "chbSoilIsUseReactionCalcPrecision",
                   "Считать реакцию грунта по-новому",
                   Of(SoilOf, &S::GetIsUseReactionCalcPrecision, &S::SetIsUseReactionCalcPrecision)),
        r.ListRow(cbxSoilReactionCalcPrecision, "cbxSoilReactionCalcPrecision", "",
                  {"Давления (1)", "Реакция (2)", "Реакция (4)", "Реакция (2 или 4)"},
                  Of(SoilOf, &S::GetReactionCalcPrecision, &S::SetReactionCalcPrecision),
                  "TfrmDebugSettings.GetSoilReactionCalcPrecision: cbxSoilReactionCalcPrecision.ItemIndex",
                  "TfrmDebugSettings.SetSoilReactionCalcPrecision: Value"),
        r.ListRow(cbxSoilDesignRBottomType, "cbxSoilDesignRBottomType", "R - подошва",
                  {"Среднее в слое", "Минимальное в слое", "Сразу под подошвой"},
                  Of(SoilOf, &S::GetDesignRBottomType, &S::SetDesignRBottomType),
                  "TfrmDebugSettings.GetSoilDesignRBottomType: cbxSoilDesignRBottomType.ItemIndex",
                  "TfrmDebugSettings.SetSoilDesignRBottomType: Value"),
        r.CheckRow(chbSoilIsFixSzgammaForCF, "chbSoilIsFixSzgammaForCF", "Считать глубину для szgamma правильно",
                   Of(SoilOf, &S::GetIsFixSzgammaForCF, &S::SetIsFixSzgammaForCF)),
        r.ListRow(cbxSoilLayerwiseSummationMethod, "cbxSoilLayerwiseSummationMethod", "",
                  {"СНиП 2.02.01-83", "СП 22.13330.2016"},
                  Of(SoilOf, &S::GetLayerwiseSummationMethod, &S::SetLayerwiseSummationMethod),
                  "TfrmDebugSettings.GetLayerwiseSummationMethod: cbxSoilLayerwiseSummationMethod.ItemIndex",
                  "TfrmDebugSettings.SetLayerwiseSummationMethod: Value"),
        // Model. The jet method's getter text names the list as the
        // developers always have ("cbxJetCalcMethod").
        r.ListRow(cbxModelJetCalcMethod, "cbxModelJetCalcMethod", "Метод", CalcMethodItems,
                  Of(ModelOf, &Md::GetJetCalcMethod, &Md::SetJetCalcMethod),
                  "TfrmDebugSettings.GetModelJetCalcMethod: cbxJetCalcMethod.ItemIndex",
                  "TfrmDebugSettings.SetModelJetCalcMethod: Value"),
        r.ListRow(cbxModelPileCalcMethod, "cbxModelPileCalcMethod", "Метод", CalcMethodItems,
                  Of(ModelOf, &Md::GetPileCalcMethod, &Md::SetPileCalcMethod),
                  "TfrmDebugSettings.GetModelPileCalcMethod: cbxModelPileCalcMethod.ItemIndex",
                  "TfrmDebugSettings.SetModelPileCalcMethod: Value"),
        r.CheckRow(chbModelIsCutJetFromSoil, "chbModelIsCutJetFromSoil", "Вырезать Jet из грунта",
                   Of(ModelOf, &Md::GetIsCutJetFromModel, &Md::SetIsCutJetFromModel)),
        r.ListRow(cbxModelRegularJetModelType, "cbxModelRegularJetModelType", "Рег. Jet", JetModelItems,
                  Of(ModelOf, &Md::GetRegularJetModelType, &Md::SetRegularJetModelType),
                  "TfrmDebugSettings.GetModelRegularJetModelType: cbxModelRegularJetModelType",
                  "TfrmDebugSettings.SetModelRegularJetModelType: Value"),
        r.ListRow(cbxModelIrregularJetModelType, "cbxModelIrregularJetModelType", "Нерег. Jet", JetModelItems,
                  Of(ModelOf, &Md::GetIrregularJetModelType, &Md::SetIrregularJetModelType),
                  "TfrmDebugSettings.GetModelIrregularJetModelType: cbxModelIrregularJetModelType",
                  "TfrmDebugSettings.SetModelIrregularJetModelType: Value"),
        r.ListRow(cbxPileCountType, "cbxPileCountType", "Количество", {"Одна", "Куст"},
                  Of(ModelOf, &Md::GetPileCountType, &Md::SetPileCountType),
                  "TfrmDebugSettings.GetModelPileCountType: cbxPileCountType.ItemIndex",
                  "TfrmDebugSettings.SetModelPileCountType: Value"),
        r.ListRow(
            cbxPileType, "cbxPileType", "Тип сваи", PileTypeItems, Of(ModelOf, &Md::GetPileType, &Md::SetPileType),
            "TfrmDebugSettings.GetModelPileType: cbxPileType.ItemIndex", "TfrmDebugSettings.SetModelPileType: Value"),
    };
}

// A linear search by control pointer; a control built only in a page builder, such as the
// boundary-condition edits, has no row and makes this throw with its object name.
const TfrmDebugSettings::TSettingRow& TfrmDebugSettings::RowOf(const QWidget* control) const
{
    const auto row =
        std::find_if(FRows.begin(), FRows.end(), [control](const TSettingRow& r) { return r.Control == control; });
    if (row == FRows.end())
        throw ECEInvalidValue(QStringLiteral("TfrmDebugSettings.RowOf: ") + control->objectName());
    return *row;
}

// The control in a form row, beside its caption unless it is a check box
// (the caption is its text) or has none.
void TfrmDebugSettings::Place(QFormLayout* form, QWidget* control) const
{
    // The reference points into FRows, which is filled once in MakeRows and not changed
    // afterwards.
    const QString& caption = RowOf(control).Caption;
    // A check box already shows its caption as its own text, and a row with an empty caption has
    // nothing to put in a label, so both take the full width of the row.
    if (qobject_cast<QCheckBox*>(control) || caption.isEmpty())
        form->addRow(control);
    else
        form->addRow(new QLabel(caption), control);
}

// Each control passed here must have a row, or RowOf throws while the form is being built.
QGroupBox* TfrmDebugSettings::SettingsGroup(const char* caption, std::initializer_list<QWidget*> controls) const
{
    QGroupBox* group = Group(caption);
    QFormLayout* form = Form(group);
    for (QWidget* control : controls)
        Place(form, control);
    return group;
}

int32_t TfrmDebugSettings::ListIndex(const QComboBox* list) const
{
    // currentIndex is -1 when the list is empty or nothing is selected; the row's GetText becomes
    // the message that TryMoveBack shows.
    if (list->currentIndex() < 0)
        throw ECEInvalidValue(QString::fromUtf8(RowOf(list).GetText));
    return list->currentIndex();
}

void TfrmDebugSettings::SetListIndex(QComboBox* list, int32_t index)
{
    // A list of three items accepts 0, 1 and 2; a stored ordinal of 3 throws with the row's
    // SetText, and that exception leaves MoveDataIntf2Form and so Open.
    if (index < 0 || index >= list->count())
        throw ECEInvalidValue(QString::fromUtf8(RowOf(list).SetText));
    list->setCurrentIndex(index);
}

// ------------------------------------------------------------ the window

void TfrmDebugSettings::BuildForm()
{
    setObjectName(QStringLiteral("frmDebugSettings"));
    setWindowTitle(QStringLiteral("Отладочные настройки"));
    // A plain dialog with title, system menu, minimise and close buttons, and no help button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("Tahoma")));

    // Tab order: mesh, debug, calculation, model, boundary conditions, plate, fields.
    pgcMain = Named(new QTabWidget, "pgcMain");
    // Every page's caption stays in sight.
    pgcMain->setUsesScrollButtons(false);
    pgcMain->addTab(Named(BuildMeshPage(), "tstMesh"), QStringLiteral("Сетка"));
    pgcMain->addTab(Named(BuildDebugPage(), "tstDebug"), QStringLiteral("Отладка"));
    pgcMain->addTab(Named(BuildCalcPage(), "tstCalc"), QStringLiteral("Расчёт"));
    pgcMain->addTab(Named(BuildModelPage(), "tstModel"), QStringLiteral("Модель"));
    pgcMain->addTab(Named(BuildBCPage(), "tstBC"), QStringLiteral("ГУ"));
    pgcMain->addTab(Named(BuildPlatePage(), "tstPlate"), QStringLiteral("Плита"));
    pgcMain->addTab(Named(BuildFieldsPage(), "tstFields"), QStringLiteral("Поля"));
    // Opens on index 2, the calculation tab.
    pgcMain->setCurrentIndex(2);

    // Runs only after every page is built, because it looks up each control's parent form layout
    // and needs the boundary-condition controls that BuildBCPage creates.
    DisableUnusedControls();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(pgcMain);
    // The dialog is at least 266 by 790 pixels and grows beyond that when the laid-out pages need
    // more room.
    const QSize hint = sizeHint();
    resize(std::max(266, hint.width()), std::max(790, hint.height()));
}

// The settings no calculation and nothing else of the program reads (the
// projects keep them, and the window still carries them over), and the
// boundary conditions, which nothing reads either: shown, greyed, with the
// hint, beside their labels.
void TfrmDebugSettings::DisableUnusedControls()
{
    const QString hint = QStringLiteral("Не используется в расчете");
    // The controls come from several tabs; the ones with rows are still loaded and written back,
    // only the user cannot change them.
    const std::initializer_list<QWidget*> unused = {chbPlateIsBCEnabled,
                                                    chbDebugIsDecreasePolygonCount,
                                                    chbDebugIsNewCalcStop,
                                                    cbxCalcMethod,
                                                    cbxCoeffReductionMethod,
                                                    chbCalcIsUseResultingForce,
                                                    chbCalcIsGrowingProgress,
                                                    cbxCalcCondition,
                                                    chbIsCalcLSLower,
                                                    cbxCalcLSUpper,
                                                    edtCalcNormEpsForAM,
                                                    chbCalcIsDivideCalcLayersBySoil,
                                                    chbCalcIsRoundValues,
                                                    edtCalcRoundValuesDigits,
                                                    chbSoilIsSurfaceCoefForSpSc,
                                                    chbSoilIsUseReactionCalcPrecision,
                                                    cbxSoilReactionCalcPrecision,
                                                    chbModelIsCutJetFromSoil,
                                                    cbxModelRegularJetModelType,
                                                    cbxModelIrregularJetModelType,
                                                    cbxPileCountType,
                                                    cbxPileType,
                                                    edtBCLineNums,
                                                    edtBCUZ,
                                                    edtBCFiX,
                                                    edtBCFiY,
                                                    btnBCSet};
    for (QWidget* control : unused) {
        control->setEnabled(false);
        control->setToolTip(hint);
        // After addRow, a control's parent is its group box, whose layout is the QFormLayout it
        // sits in; a check box added on its own has no label, so labelForField gives nullptr and
        // only the control is greyed.
        const auto* form = qobject_cast<QFormLayout*>(control->parentWidget()->layout());
        if (QWidget* label = form ? form->labelForField(control) : nullptr) {
            label->setEnabled(false);
            label->setToolTip(hint);
        }
    }
}

QWidget* TfrmDebugSettings::BuildMeshPage()
{
    // The mesh group holds all mesh settings except the new-nodes-for-piles box, which sits in its
    // own group.
    return Page({SettingsGroup("Сетка", {cbxMeshMethod, edtMeshSideSize, edtMeshApproxCount,
                                         chbMeshIsLinearLoadsChangeMesh, chbMeshIsVisible}),
                 SettingsGroup("Другое", {chbMeshIsNewNodesForPiles})});
}

QWidget* TfrmDebugSettings::BuildDebugPage()
{
    // The button's caption is its own object name.
    QPushButton* summary = Button("btnGetIterPlateSummary", "btnGetIterPlateSummary");
    connect(summary, &QPushButton::clicked, this, [this] { ShowPlateSummary(); });

    QGroupBox* debug =
        SettingsGroup("Отладочная", {chbDebugIsSaveIterations, cbxDebugCurrIterIndex, edtDebugAlphaBlend,
                                     chbDebugIsDecreasePolygonCount, chbDebugIsNewCalcStop, chbDebugIsSkipSchemeCheck});
    // SettingsGroup gives every group a QFormLayout, so the extra rows can be appended below its
    // settings.
    auto* form = static_cast<QFormLayout*>(debug->layout());
    // The labels beside the indices are check boxes that nothing reads.
    for (auto [spin, check] : {std::pair{edtDebugCurrPlateIndex, "chbDebugCurrPlateIndex"},
                               {edtDebugCurrAreaIndex, "chbDebugCurrAreaIndex"},
                               {edtDebugCurrPlgnIndex, "chbDebugCurrPlgnIndex"},
                               {edtDebugCurrElemIndex, "chbDebugCurrElemIndex"}})
        form->addRow(Named(new QCheckBox(RowOf(spin).Caption), check), spin);
    Place(form, chbDebugIsShowPileNums);
    // The summary uses the plate index spin and the selected iteration, both in this same group.
    form->addRow(summary);
    return Page({debug});
}

QWidget* TfrmDebugSettings::BuildCalcPage()
{
    // The soil step is always greyed, yet its row still loads it and writes it back.
    edtSoilDh->setEnabled(false);
    QPushButton* defaults = Button("btnCalcDefaultNormParams", "Default");
    // Writes the default tolerances into the settings at once and shows them, without waiting for
    // the dialog to close.
    connect(defaults, &QPushButton::clicked, this, [this] { ApplyDefaultNormParams(); });

    // The soil settings sit on this tab next to the calculation settings, although their rows come
    // later in FRows.
    QGroupBox* calc = SettingsGroup(
        "Расчёт", {cbxCalcMethod, cbxCoeffReductionMethod, chbCalcIsUseResultingForce, chbCalcIsGrowingProgress,
                   chbCalcIsDivideCalcLayersBySoil, edtSoilDh, edtSoilECoef, edtSoilKCoef, chbSoilIsSetCoSRToMin,
                   chbSoilIsSurfaceCoefForSpSc, chbSoilIsUseReactionCalcPrecision, cbxSoilReactionCalcPrecision,
                   cbxSoilDesignRBottomType, chbSoilIsFixSzgammaForCF, cbxSoilLayerwiseSummationMethod});
    QGroupBox* condition = SettingsGroup("Условие сходимости", {cbxCalcCondition, chbIsCalcLSLower, cbxCalcLSUpper,
                                                                edtCalcNormEps, edtCalcNormEpsForAM});
    static_cast<QFormLayout*>(condition->layout())->addRow(defaults);
    return Page({calc, condition, SettingsGroup("Пересечение полигонов", {edtCalcCrossPolygonsEps}),
                 SettingsGroup("Округление величин", {chbCalcIsRoundValues, edtCalcRoundValuesDigits}),
                 SettingsGroup("Сваи", {cbxCalcPileStiffnessMethod})});
}

QWidget* TfrmDebugSettings::BuildModelPage()
{
    // No row moves this list, so it only shows its first item and is greyed.
    QComboBox* pileArea = Combo("cbxPileAreaType", PileTypeItems);
    pileArea->setEnabled(false);
    QPushButton* load = Button("btnLoadPointLoads", "Загрузить сосредоточенные силы из файла");
    QPushButton* save = Button("btnSaveMesh", "Сохранить сетку в файл");
    connect(load, &QPushButton::clicked, this, [this] { LoadPointLoads(); });
    connect(save, &QPushButton::clicked, this, [this] { SaveMesh(); });

    QGroupBox* jet = SettingsGroup("Jet", {cbxModelJetCalcMethod, chbModelIsCutJetFromSoil, cbxModelRegularJetModelType,
                                           cbxModelIrregularJetModelType});
    QGroupBox* piles = SettingsGroup("Сваи", {cbxModelPileCalcMethod, cbxPileCountType, cbxPileType});
    // The pile area list is added by hand because it has no row for Place to find.
    static_cast<QFormLayout*>(piles->layout())->addRow(Label("Площадь сваи"), pileArea);
    QGroupBox* files = Group("Файлы");
    QFormLayout* filesForm = Form(files);
    filesForm->addRow(load);
    filesForm->addRow(save);
    return Page({jet, piles, files});
}

QWidget* TfrmDebugSettings::BuildBCPage()
{
    // These controls have no rows and are never loaded or written back; only SetBoundaryConditions
    // reads them. They are members so that DisableUnusedControls, which runs later, can grey them.
    edtBCLineNums = Edit("edtBCLineNums");
    edtBCUZ = Edit("edtBCUZ");
    edtBCFiX = Edit("edtBCFiX");
    edtBCFiY = Edit("edtBCFiY");
    btnBCSet = Button("btnBCSet", "Задать");
    connect(btnBCSet, &QPushButton::clicked, this, [this] { SetBoundaryConditions(); });
    QGroupBox* bc = Group("Граничные условия");
    QFormLayout* form = Form(bc);
    form->addRow(Label("Линии:"), edtBCLineNums);
    form->addRow(Label("UZ:"), edtBCUZ);
    form->addRow(Label("FiX:"), edtBCFiX);
    form->addRow(Label("FiY:"), edtBCFiY);
    form->addRow(btnBCSet);
    return Page({bc});
}

QWidget* TfrmDebugSettings::BuildPlatePage()
{
    // Not bound to any row: it is greyed and keeps its first item.
    QComboBox* plateType = Combo("cbxPlateType", {"Абсолютно гибкая", "Абсолютно жёсткая"});
    plateType->setEnabled(false);
    edtMergePlateIDs = Edit("edtMergePlateIDs");
    QPushButton* mergeAll = Button("btnMergeAllPlates", "Слить все плиты");
    QPushButton* merge = Button("btnMergePlates", "Слить плиты");
    connect(mergeAll, &QPushButton::clicked, this, [this] { MergePlates(true); });
    connect(merge, &QPushButton::clicked, this, [this] { MergePlates(false); });

    QGroupBox* plate = Group("Плита");
    QFormLayout* form = Form(plate);
    Place(form, chbPlateIsOneForAll);
    form->addRow(Label("Тип плит"), plateType);
    Place(form, chbPlateIsSoilEnabled);
    Place(form, chbPlateIsBCEnabled);
    form->addRow(mergeAll);
    // The ID edit and its merge button share one form row, the edit in the label column.
    form->addRow(edtMergePlateIDs, merge);
    return Page({plate});
}

QWidget* TfrmDebugSettings::BuildFieldsPage()
{
    // The extremum controls are made here rather than by a row maker: the null-control row moves
    // their values through Read and WriteFieldUserLimits.
    chbFieldsIsUseExtremums = Check("chbFieldsIsUseExtremums", "");
    edtFieldsMaximum = Edit("edtFieldsMaximum");
    edtFieldsMinimum = Edit("edtFieldsMinimum");
    QPushButton* useExtremums = Button("btnFieldsUseExtremums", "OK");
    connect(useExtremums, &QPushButton::clicked, this, [this] { ApplyUseExtremums(); });
    // All of these stay greyed, including the calculation type list and range count whose rows are
    // still transferred.
    for (QWidget* disabled :
         std::initializer_list<QWidget*>{cbxFieldsCalculationType, edtFieldsRangeCount, chbFieldsIsUseExtremums,
                                         edtFieldsMaximum, edtFieldsMinimum, useExtremums})
        disabled->setEnabled(false);
    // The range of 0..100 matches ViewZRange, so TbrViewZ_GUI2Real maps positions one to one; the
    // starting position of 100 holds only until the ViewZ row is loaded.
    tbrFieldViewZ = Named(new QSlider(Qt::Horizontal), "tbrFieldViewZ");
    tbrFieldViewZ->setRange(0, 100);
    tbrFieldViewZ->setTickInterval(10);
    tbrFieldViewZ->setTickPosition(QSlider::TicksBelow);
    tbrFieldViewZ->setValue(100);
    QPushButton* applyZ = Button("btnFieldsViewZ", "OK");
    // Pressing OK writes the Z from the box into the settings and refreshes the results.
    connect(applyZ, &QPushButton::clicked, this, [this] { ApplyViewZ(); });

    auto* precision = new QHBoxLayout;
    precision->addWidget(Label("Точность:"));
    // The three precision buttons are greyed and never connected.
    for (const char* sign : {"0", "+", "-"}) {
        auto* button = new QPushButton(QLatin1String(sign));
        button->setEnabled(false);
        button->setMaximumWidth(32);
        precision->addWidget(button);
    }
    precision->addStretch();
    auto* zRow = new QHBoxLayout;
    zRow->addWidget(edtFieldsViewZ);
    zRow->addWidget(applyZ);

    QGroupBox* fields = SettingsGroup("Поля", {cbxFieldsCalculationType, edtFieldsRangeCount, chbFieldsIsEqualSteps});
    auto* form = static_cast<QFormLayout*>(fields->layout());
    form->addRow(chbFieldsIsUseExtremums, useExtremums);
    form->addRow(Label("Максимум"), edtFieldsMaximum);
    form->addRow(Label("Минимум"), edtFieldsMinimum);
    form->addRow(precision);
    // The Z box has a row but is placed with its OK button beside it, so its label is made here
    // from the row's caption.
    form->addRow(new QLabel(RowOf(edtFieldsViewZ).Caption), zRow);
    form->addRow(tbrFieldViewZ);
    Place(form, chbFieldIsViewZAuto);
    Place(form, chbFieldIsFlatFields);
    QGroupBox* other = SettingsGroup("Другое", {chbFieldIsShowBoreholeMesh, chbFieldIsShowJetMesh});

    // The result-field buttons, captioned by the main window's actions.
    QGroupBox* plateFields = Group("Поля");
    auto* plateButtons = new QVBoxLayout(plateFields);
    for (const TFieldButton& b : FieldButtons) {
        QPushButton* button = Button(b.Action, b.Action);
        // The map lets RefreshFieldButtons recaption each button from its type later.
        FFieldButtons[button] = b.Type;
        plateButtons->addWidget(button);
        // The action is looked up at click time, so a provider or action set after the page is
        // built is still found; with none, the click does nothing.
        connect(button, &QPushButton::clicked, this, [this, type = b.Type] {
            if (QAction* action = FFieldActions ? FFieldActions->GetFieldAction(type) : nullptr)
                action->trigger();
        });
    }
    QGroupBox* pileFields = Group("Сваи");
    auto* pileButtons = new QVBoxLayout(pileFields);
    for (const TPileFieldButton& b : PileFieldButtons) {
        QPushButton* button = Button(b.Action, b.Action);
        FPileFieldButtons[button] = b.Type;
        pileButtons->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, type = b.Type] {
            if (QAction* action = FFieldActions ? FFieldActions->GetPileFieldAction(type) : nullptr)
                action->trigger();
        });
    }
    auto* buttons = new QWidget;
    auto* buttonsLayout = new QVBoxLayout(buttons);
    buttonsLayout->setContentsMargins(0, 0, 0, 0);
    buttonsLayout->addWidget(plateFields);
    buttonsLayout->addWidget(pileFields);
    // The scroll area gets stretch factor 1, so it takes the height left over by the two groups
    // above it.
    FFieldButtonsArea = new QScrollArea;
    FFieldButtonsArea->setWidget(buttons);
    FFieldButtonsArea->setWidgetResizable(true);
    FFieldButtonsArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FFieldButtonsArea->setFrameShape(QFrame::NoFrame);

    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(fields);
    layout->addWidget(other);
    layout->addWidget(FFieldButtonsArea, 1);
    return page;
}

void TfrmDebugSettings::RefreshFieldButtons()
{
    // Called from Open before exec, so the captions and enabled states follow the main window's
    // actions as they are when the dialog opens.
    for (auto& [button, type] : FFieldButtons)
        ShowAction(button, FFieldActions ? FFieldActions->GetFieldAction(type) : nullptr);
    for (auto& [button, type] : FPileFieldButtons)
        ShowAction(button, FFieldActions ? FFieldActions->GetPileFieldAction(type) : nullptr);
    // The buttons' captions are never cut: the list is as wide as they are.
    QWidget* buttons = FFieldButtonsArea->widget();
    buttons->adjustSize();
    // For example, buttons that want 180 pixels plus a 17-pixel scroll bar give a minimum width of
    // 197, so a vertical scroll bar never covers the captions.
    FFieldButtonsArea->setMinimumWidth(buttons->sizeHint().width() +
                                       FFieldButtonsArea->verticalScrollBar()->sizeHint().width());
    const QSize hint = sizeHint();
    // The dialog only grows here and never shrinks below the size it already has.
    resize(std::max(width(), hint.width()), std::max(height(), hint.height()));
}

// The immediate actions follow the user's edits: transfers hold the
// controls' signals back.
void TfrmDebugSettings::ConnectImmediateActions()
{
    // Each change of the selected iteration goes straight into the debug settings and refreshes
    // the results.
    connect(cbxDebugCurrIterIndex, &QComboBox::currentIndexChanged, this, [this] { ApplyCurrIterIndex(); });
    // One handler serves all four spin boxes; ApplyDebugIndex decides by the sender which index to
    // write.
    for (QSpinBox* spin : {edtDebugCurrAreaIndex, edtDebugCurrPlgnIndex, edtDebugCurrElemIndex, edtDebugCurrPlateIndex})
        connect(spin, &QSpinBox::valueChanged, this, [this, spin] { ApplyDebugIndex(spin); });
    // clicked fires only on user interaction and not on setChecked, so loading the box never
    // triggers this.
    connect(chbDebugIsShowPileNums, &QCheckBox::clicked, this, [this](bool checked) {
        if (FSettings)
            FSettings->GetDebug()->SetIsShowPileNums(checked);
        Refresh();
    });
    // The index is -1 while the list is empty; the guard keeps that from being written, but the
    // refresh still happens.
    connect(cbxFieldsCalculationType, &QComboBox::currentIndexChanged, this, [this] {
        if (FSettings && cbxFieldsCalculationType->currentIndex() >= 0)
            FSettings->GetFields()->GetField2DSettings()->SetCalculationType(GetFieldsCalculationType());
        Refresh();
    });
    connect(chbFieldIsFlatFields, &QCheckBox::clicked, this, [this] { Refresh(); });
    // Ticking Auto applies the Z in the box at once; unticking it does nothing else.
    connect(chbFieldIsViewZAuto, &QCheckBox::clicked, this, [this](bool checked) {
        if (checked)
            ApplyViewZ();
    });
    // textChanged also fires on setText, and the flag is off while SyncViewZ itself updates the
    // box and the slider, which stops the two from updating each other in a loop.
    connect(edtFieldsViewZ, &QLineEdit::textChanged, this, [this] {
        if (FIsViewZSyncOn)
            SyncViewZ(edtFieldsViewZ, ReadNumber(edtFieldsViewZ));
    });
    // Slider positions go through TbrViewZ_GUI2Real before they reach the box.
    connect(tbrFieldViewZ, &QSlider::valueChanged, this, [this](int position) {
        if (FIsViewZSyncOn)
            SyncViewZ(tbrFieldViewZ, TbrViewZ_GUI2Real(position));
    });
}

// ------------------------------------------------------------ Open, close

bool TfrmDebugSettings::Open(TRef<ITaluvoProject> project, TResultsManagerBase* resultManager)
{
    // Whatever way Open is left, the window holds nothing of the core.
    struct TLetGo
    {
        TfrmDebugSettings* Form;
        ~TLetGo()
        {
            Form->FProject = nullptr;
            Form->FSettings = nullptr;
            Form->FResultManager = nullptr;
            Form->FLimitsSource = nullptr;
        }
    } letGo{this};

    // The project is taken first so that TLetGo can clear it even when the checks below throw.
    FProject = std::move(project);
    FSettings = FProject ? FProject->GetSettings() : nullptr;
    FResultManager = resultManager;
    // No project, or a project without settings, throws before any control is touched.
    if (!FSettings)
        throw ECEInvalidValue(QStringLiteral("TfrmDebugSettings.Open: FSettings"));
    // A stored list ordinal that is out of range throws from here and leaves Open with the dialog
    // never shown.
    MoveDataIntf2Form(*FProject->GetSettings());
    // Runs after the rows are loaded, so the iteration list ends up selecting its last entry
    // whatever the iteration row loaded.
    PrepareIterationList();
    RefreshFieldButtons();
    // Blocks until done closes the dialog; by then done has written every row back.
    exec();
    // Redraws the results with whatever the dialog left in the settings.
    Refresh();
    return true;
}

void TfrmDebugSettings::done(int result)
{
    // No cancel: every way of closing writes every control back, and a
    // control that cannot be read keeps the window open.
    if (isVisible() && FSettings && !TryMoveBack())
        return;
    // Reached only after the write-back has succeeded or was not needed.
    QDialog::done(result);
}

bool TfrmDebugSettings::TryMoveBack()
{
    try {
        // MoveDataForm2Intf runs CheckForm first, so a refused list or opacity value throws before
        // any setting has been written.
        MoveDataForm2Intf(*FProject->GetSettings());
        return true;
    } catch (const ECEInvalidValue& e) {
        // Only ECEInvalidValue is caught; the message is shown as a warning when a messager
        // exists, and the dialog stays open either way.
        if (FMessager)
            FMessager->ShowMessageCF(e.Message(), TMsgDlgType::mtWarning);
        return false;
    }
}

void TfrmDebugSettings::keyPressEvent(QKeyEvent* event)
{
    // The window closes when Esc is released, not when it goes down.
    if (event->key() == Qt::Key_Escape) {
        // Accepting the press keeps QDialog from rejecting the dialog on the key-down.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmDebugSettings::keyReleaseEvent(QKeyEvent* event)
{
    // Auto-repeat releases from a held Esc are ignored; reject goes through done, so the values
    // are still written back.
    if (event->key() == Qt::Key_Escape && !event->isAutoRepeat()) {
        reject();
        return;
    }
    QDialog::keyReleaseEvent(event);
}

// ------------------------------------------------------------ transfers

void TfrmDebugSettings::MoveDataIntf2Form(ISettings& settings)
{
    // Without the hold, setting the controls would fire the immediate handlers, which would write
    // half-loaded values into the settings and refresh the results once per control.
    THeldSignals held(this);
    for (const TSettingRow& row : FRows)
        row.ToForm(settings);
}

void TfrmDebugSettings::MoveDataForm2Intf(ISettings& settings)
{
    // Every refusal is raised here, before the loop writes anything, so a refused form leaves the
    // settings as they were.
    CheckForm();
    THeldSignals held(this);
    for (const TSettingRow& row : FRows)
        row.ToSettings(settings);
}

// Every control that can refuse, before anything is written.
void TfrmDebugSettings::CheckForm() const
{
    // Only the list rows and the opacity row have checks; each one throws ECEInvalidValue when its
    // control cannot be read.
    for (const TSettingRow& row : FRows)
        if (row.Check)
            row.Check();
}
// The user limits live in every per-field object; the window shows those
// of the first one and gives them back to that one only.
void TfrmDebugSettings::ReadFieldUserLimits(ISettings& settings)
{
    // Cleared first, so with no per-field objects WriteFieldUserLimits does nothing and the three
    // controls keep whatever they showed before.
    FLimitsSource = nullptr;
    TRef<ISettingsFields> fields = settings.GetFields();
    if (fields->GetOneFieldSettingsCount() < 1)
        return;
    FLimitsSource = fields->GetOneFieldSettings(0);
    // Only the minimum's use flag is read; it is both shown and kept, so a later write can tell
    // whether the user changed the box.
    FLimitsUseRead = FLimitsSource->GetIsUseMinimum();
    chbFieldsIsUseExtremums->setChecked(FLimitsUseRead);
    // Both limits are shown with two decimals, and WriteNumber remembers the exact values for
    // ReadNumber.
    WriteNumber(edtFieldsMinimum, FLimitsSource->GetMinimum(), 2);
    WriteNumber(edtFieldsMaximum, FLimitsSource->GetMaximum(), 2);
}

void TfrmDebugSettings::WriteFieldUserLimits()
{
    if (!FLimitsSource)
        return;
    // The use flags change only with the box, so flags that differ are kept.
    if (chbFieldsIsUseExtremums->isChecked() != FLimitsUseRead) {
        FLimitsSource->SetIsUseMinimum(chbFieldsIsUseExtremums->isChecked());
        FLimitsSource->SetIsUseMaximum(chbFieldsIsUseExtremums->isChecked());
        FLimitsUseRead = chbFieldsIsUseExtremums->isChecked();
    }
    // The limits themselves are written every time, whether the box changed or not.
    FLimitsSource->SetMinimum(ReadNumber(edtFieldsMinimum));
    FLimitsSource->SetMaximum(ReadNumber(edtFieldsMaximum));
}

void TfrmDebugSettings::PrepareIterationList()
{
    // Held so that clearing and refilling the list does not fire ApplyCurrIterIndex.
    THeldSignals held(this);
    cbxDebugCurrIterIndex->clear();
    // Any missing link in the chain from project to iterations gives a count of 0.
    TRef<IResults> results = FProject ? FProject->GetResults() : nullptr;
    TRef<IResultsInfo> info = results ? results->GetInfo() : nullptr;
    TRef<IResultsIterations> iterations = info ? info->GetIterations() : nullptr;
    const int32_t count = iterations ? iterations->GetIterationCount() : 0;
    for (int32_t i = 0; i < count; ++i)
        cbxDebugCurrIterIndex->addItem(Format(u"Итерация %2d", {i}));
    // Selects the last iteration; with a count of 0 the index is -1, so nothing is selected and
    // currentIndex reads -1 afterwards.
    cbxDebugCurrIterIndex->setCurrentIndex(count - 1);
}

// ------------------------------------------------------------ numbers

void TfrmDebugSettings::WriteNumber(QLineEdit* edit, double value, int32_t digits)
{
    // The exact value is remembered beside the text the helper shows.
    TControlHelper::WriteFloatValueD(edit, value, 1, digits);
    FShownValues.Remember(edit, value);
}

double TfrmDebugSettings::ReadNumber(QLineEdit* edit) const
{
    // A value remembered for this box is returned as it is; only otherwise is the text parsed.
    if (const std::optional<double> shown = FShownValues.Unchanged(edit))
        return *shown;
    return TControlHelper::ReadFloatValue(edit, 1, true);
}

void TfrmDebugSettings::WriteInteger(QLineEdit* edit, int32_t value) { edit->setText(QString::number(value)); }

int32_t TfrmDebugSettings::ReadInteger(const QLineEdit* edit)
{
    bool ok = false;
    // Surrounding spaces are dropped: " 42 " gives 42, while "abc" or "4.2" give 0.
    const int32_t value = edit->text().trimmed().toInt(&ok);
    return ok ? value : 0;
}

uint8_t TfrmDebugSettings::GetDebugAlphaBlend() const
{
    bool ok = false;
    // An empty or non-integer text throws with the row's caption in quotes, and CheckForm calls
    // this so the refusal comes before any write.
    const int32_t value = edtDebugAlphaBlend->text().trimmed().toInt(&ok);
    if (!ok)
        throw ECEInvalidValue(QStringLiteral("«%1»").arg(RowOf(edtDebugAlphaBlend).Caption));
    // Only the low eight bits are kept: 300 becomes 300 & 0xFF = 44, and -1 becomes 255.
    return static_cast<uint8_t>(value & 0xFF);
}

void TfrmDebugSettings::SetDebugAlphaBlend(uint8_t value) { WriteInteger(edtDebugAlphaBlend, value); }

TCalcLSLower TfrmDebugSettings::GetCalcLSLower() const
{
    // The box can only express two values, so any other stored value comes back as one of these
    // two once the dialog closes.
    return chbIsCalcLSLower->isChecked() ? TCalcLSLower::clslOn : TCalcLSLower::clslOff;
}

void TfrmDebugSettings::SetCalcLSLower(TCalcLSLower value)
{
    // Any other enum value throws with the row's setter text while the dialog is being loaded.
    if (value != TCalcLSLower::clslOn && value != TCalcLSLower::clslOff)
        throw ECEInvalidValue(QString::fromUtf8(RowOf(chbIsCalcLSLower).SetText));
    chbIsCalcLSLower->setChecked(value == TCalcLSLower::clslOn);
}

// ------------------------------------------------------------ view Z

double TfrmDebugSettings::TbrViewZ_GUI2Real(int32_t position) const
{
    const int32_t min = tbrFieldViewZ->minimum(), max = tbrFieldViewZ->maximum();
    // Equal ends would divide by zero below.
    if (min == max)
        throw ECEInvalidValue(
            QStringLiteral("TfrmDebugSettings.TbrViewZ_GUI2Real: tbrFieldViewZ.Min, tbrFieldViewZ.Max"));
    // For example, position 75 on 0..100 gives 100 * 75 / 100 + 0 = 75.
    return ViewZRange * (position - min) / (max - min) + ViewZMin;
}

int32_t TfrmDebugSettings::TbrViewZ_Real2GUI(double z) const
{
    const int32_t min = tbrFieldViewZ->minimum(), max = tbrFieldViewZ->maximum();
    // The inverse of TbrViewZ_GUI2Real: z = 37.2 gives 37.2 before rounding, and a z outside
    // 0..100 such as 150 gives a position that QSlider::setValue clamps to its maximum.
    return RoundHalfToEven((max - min) / ViewZRange * (z - ViewZMin) + min);
}

void TfrmDebugSettings::SyncViewZ(QObject* sender, double z)
{
    {
        // Off while this call moves the box and the slider, so their change handlers do not call
        // back in; TSwitchBack turns it on again however the block is left.
        FIsViewZSyncOn = false;
        struct TSwitchBack
        {
            bool& Switch;
            ~TSwitchBack() { Switch = true; }
        } switchBack{FIsViewZSyncOn};
        // The control that sent the value is not rewritten, so the text being typed in the box is
        // left as the user has it.
        if (sender != edtFieldsViewZ) {
            // A NaN clears the box; otherwise the value is shown with two decimals and remembered
            // exactly for ReadNumber.
            edtFieldsViewZ->setText(std::isnan(z) ? QString() : FloatToStrF(z, TFloatFormat::ffFixed, 15, 2));
            FShownValues.Remember(edtFieldsViewZ, z);
        }
        // A box that holds no number leaves the slider where it is.
        if (sender != tbrFieldViewZ && !std::isnan(z))
            tbrFieldViewZ->setValue(TbrViewZ_Real2GUI(z));
    }
    // Runs after the flag is back on. When the ViewZ row calls this during a load, the Auto box
    // has not been loaded yet, since its row comes later, so it still shows its previous state.
    if (chbFieldIsViewZAuto->isChecked())
        ApplyViewZ();
}

void TfrmDebugSettings::ApplyViewZ()
{
    // Outside Open nothing is written; the box keeps its text.
    if (!FSettings)
        return;
    // Writes the Z from the box rather than the slider, so a slider position is applied only once
    // SyncViewZ has copied it into the box.
    FSettings->GetFields()->SetViewZ(ReadNumber(edtFieldsViewZ));
    Refresh();
}

// ------------------------------------------------------------ actions

void TfrmDebugSettings::Refresh()
{
    // Outside Open the result manager is cleared, so these calls do nothing then.
    if (FResultManager)
        FResultManager->Refresh();
}

void TfrmDebugSettings::ApplyCurrIterIndex()
{
    // Writes the list's index as it stands, which is -1 when nothing is selected.
    if (FSettings)
        FSettings->GetDebug()->SetCurrIterIndex(cbxDebugCurrIterIndex->currentIndex());
    Refresh();
}

void TfrmDebugSettings::ApplyDebugIndex(QSpinBox* spin)
{
    if (FSettings) {
        // Each branch writes a single index; the plate index is not written here and reaches the
        // settings only when the dialog closes.
        TRef<ISettingsDebug> debug = FSettings->GetDebug();
        if (spin == edtDebugCurrAreaIndex)
            debug->SetCurrAreaIndex(spin->value());
        else if (spin == edtDebugCurrPlgnIndex)
            debug->SetCurrPlgnIndex(spin->value());
        else // the element box, and the plate box re-applies the element index
            debug->SetCurrElemIndex(edtDebugCurrElemIndex->value());
    }
    Refresh();
}

// The tolerances are the same for every convergence condition, and the
// greyed condition list is not read: its selection may be none.
void TfrmDebugSettings::ApplyDefaultNormParams()
{
    if (!FSettings)
        return;
    TRef<ISettingsCalc> calc = FSettings->GetCalc();
    // The defaults follow the norm type stored in the settings, not the list's selection.
    calc->SetDefaultNormParams(calc->GetNormType());
    // Both tolerances are shown with the same eight decimals as their rows and remembered exactly,
    // so closing the dialog writes the defaults back unchanged.
    WriteNumber(edtCalcNormEps, calc->GetNormEps(), 8);
    WriteNumber(edtCalcNormEpsForAM, calc->GetNormEpsForAM(), 8);
}

void TfrmDebugSettings::ApplyUseExtremums()
{
    if (!FSettings)
        return;
    // Writes the calculation type, the range count and the user limits at once, then refreshes,
    // without waiting for the dialog to close.
    TRef<IField2DSettings> field2D = FSettings->GetFields()->GetField2DSettings();
    field2D->SetCalculationType(GetFieldsCalculationType());
    field2D->SetRangeCount(ReadInteger(edtFieldsRangeCount));
    WriteFieldUserLimits();
    Refresh();
}

void TfrmDebugSettings::SetBoundaryConditions()
{
    // The line numbers are parsed from the edit; an empty list, or no project, does nothing.
    const TArrInt lines = StrToArrInt(edtBCLineNums->text());
    if (lines.empty() || !FProject)
        return;
    TRef<IModel> model = FProject->GetModel();
    TRef<IPlateList> plates = model ? model->GetPlates() : nullptr;
    if (!plates || plates->GetCount() < 1)
        return;
    // Only the first polygon of the first plate is used; with no plates or no polygons nothing is
    // set.
    TRef<IKVPolygonList> polygons = plates->GetItem(0)->GetPolygons();
    if (!polygons || polygons->GetCount() < 1)
        return;
    const int32_t n = polygons->GetItem(0)->GetPoints()->GetCount();
    // Components 0, 1 and 2 receive UZ, FiX and FiY in that order.
    const double values[] = {TDoubleStrConverter::StrToDouble(edtBCUZ->text()),
                             TDoubleStrConverter::StrToDouble(edtBCFiX->text()),
                             TDoubleStrConverter::StrToDouble(edtBCFiY->text())};
    TRef<IBoundaryConditions> conditions = model->GetBoundaryConditions();
    for (const int32_t j : lines) {
        // Line numbers at or past the polygon's point count are skipped.
        if (j > n - 1)
            continue;
        TRef<IBoundaryCondition> bc = conditions->GetCondition(j, j < n - 1 ? j + 1 : 0);
        for (int32_t component = 0; component < 3; ++component)
            bc->SetValue(component, values[component]);
    }
}

void TfrmDebugSettings::MergePlates(bool all)
{
    if (!FProject)
        return;
    // Merging all plates ignores the ID edit; otherwise the IDs are parsed from its text.
    if (all)
        FProject->MergeAllPlates();
    else
        FProject->MergePlatesByIDs(StrToArrInt(edtMergePlateIDs->text()));
}

void TfrmDebugSettings::LoadPointLoads()
{
    TFileDialogParams params;
    // The file dialog opens only when there is a project and a dialog service; cancelling it
    // returns without loading anything.
    if (!FProject || !FFileDialogs || !FFileDialogs->ExecuteOpen(params))
        return;
    // A project without debug tools leaves the chosen file unused.
    if (TRef<IDebugTools> tools = FProject->GetDebugTools())
        tools->LoadPointLoads(params.FileName);
}

void TfrmDebugSettings::SaveMesh()
{
    TFileDialogParams params;
    if (!FProject || !FFileDialogs || !FFileDialogs->ExecuteSave(params))
        return;
    // As with loading, nothing is written unless the save dialog is confirmed and the project has
    // debug tools.
    if (TRef<IDebugTools> tools = FProject->GetDebugTools())
        tools->SaveMesh(params.FileName, 0);
}

void TfrmDebugSettings::ShowPlateSummary()
{
    // Nothing is shown without valid results, without a summary for the chosen plate and
    // iteration, or without a messager.
    TRef<IResults> results = FProject ? FProject->GetResults() : nullptr;
    if (!results || !results->IsValid())
        return;
    TRef<IPlateSummary> s =
        results->GetInfo()->GetPlateSummary(edtDebugCurrPlateIndex->value(), cbxDebugCurrIterIndex->currentIndex());
    if (!s || !FMessager)
        return;
    // Pressures are divided by 1000 to show in кПа, so 150000 shows as 150.0; settlements are
    // multiplied by 100 to show in см, so 0.0234 shows as 2.34; gradients and depths are shown as
    // stored.
    const QString text =
        Format(u"PMin - PMax - PAvg:\r\n%.1f кПа - %.1f кПа - %.1f кПа\r\n"
               u"SgMin - SgMax - SgAvg - SgGrd:\r\n%.2f см - %.2f см - %.2f см - %.3f\r\n"
               u"SpMin - SpMax - SpAvg - SpGrd:\r\n%.2f см - %.2f см - %.2f см - %.3f\r\n"
               u"HMin - HMax - HAvg:\r\n%.2f м - %.2f м - %.2f м",
               {s->GetPMin() / 1000, s->GetPMax() / 1000, s->GetPAvg() / 1000, s->GetSgMin() * 100, s->GetSgMax() * 100,
                s->GetSgAvg() * 100, s->GetSgGrad(), s->GetSpMin() * 100, s->GetSpMax() * 100, s->GetSpAvg() * 100,
                s->GetSpGrad(), s->GetHMin(), s->GetHMax(), s->GetHAvg()});
    // A custom message with a single OK button.
    FMessager->MessageDlg(text, TMsgDlgType::mtCustom, {TMsgDlgBtn::mbOK});
}
