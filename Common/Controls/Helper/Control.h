// TControlHelper: reading and writing the value of any widget as text through
// a registry of per-class accessors, numbers with a unit coefficient, and
// small helpers for combo boxes, sliders, the read-only look of edits, walks
// over a widget tree, decimal-separator repair, message boxes and centring.
//
// Qt widgets have no change event that code can invoke, so forms register
// the change handler of each widget here (SetChangeHandler); the default
// accessors' change procedures, InvokeOnChangeHandler and the writers call
// it. A handler goes with its widget.
//
// Class functions only; main thread only. The registry lives from its first
// use to the end of the program and only grows.
#pragma once

#include "Common/Base/Dialogs.h"
#include "Common/Base/FloatToText.h"
#include "Common/Base/SysUtils.h"

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

class QAbstractSlider;
class QColor;
class QComboBox;
class QLineEdit;
struct QMetaObject;

// The combo box styles: an edit field (csDropDown, csSimple) or a list only.
// Qt knows editable and non-editable combo boxes; the owner-draw styles read
// back as csDropDownList.
enum class TComboBoxStyle : uint8_t
{
    csDropDown,
    csSimple,
    csDropDownList,
    csOwnerDrawFixed,
    csOwnerDrawVariable,
};

// A widget's value as text; false (value cleared) for a widget of another
// class.
using TControlGetValueFunc = std::function<bool(QWidget* control, QString& value)>;
using TControlSetValueFunc = std::function<bool(QWidget* control, const QString& value)>;
// Runs the change handler of obj with sender.
using TControlInvokeOnChangeProc = std::function<void(QObject* obj, QObject* sender)>;
using TControlsEnumFunc = std::function<void(QWidget* control, void* params)>;
// A widget's change handler (edits and combo boxes: the change event; check
// boxes and radio buttons: the click event); sender may be nullptr.
using TControlChangeHandler = std::function<void(QObject* sender)>;

// One registered widget class: the widget's class or any class derived from
// it.
struct TControlValueRec
{
    const QMetaObject* ControlClass = nullptr;
    TControlGetValueFunc GetValueFunc;
    TControlSetValueFunc SetValueFunc;
    TControlInvokeOnChangeProc InvokeOnChangeProc; // may be empty
};

// "Неправильный класс - %s" with the widget's class name.
class ECFFWrongClass : public Exception
{
public:
    explicit ECFFWrongClass(const QString& className);
};

// The button codes of cffMessageBox: its Buttons and DlgType flags and its
// answers, as the platform's message box had them.
namespace MessageBoxFlags {
constexpr int32_t MB_OK = 0x00;
constexpr int32_t MB_OKCANCEL = 0x01;
constexpr int32_t MB_ABORTRETRYIGNORE = 0x02;
constexpr int32_t MB_YESNOCANCEL = 0x03;
constexpr int32_t MB_YESNO = 0x04;
constexpr int32_t MB_RETRYCANCEL = 0x05;
constexpr int32_t MB_ICONERROR = 0x10;
constexpr int32_t MB_ICONQUESTION = 0x20;
constexpr int32_t MB_ICONWARNING = 0x30;
constexpr int32_t MB_ICONINFORMATION = 0x40;
constexpr int32_t IDOK = 1;
constexpr int32_t IDCANCEL = 2;
constexpr int32_t IDABORT = 3;
constexpr int32_t IDRETRY = 4;
constexpr int32_t IDIGNORE = 5;
constexpr int32_t IDYES = 6;
constexpr int32_t IDNO = 7;
} // namespace MessageBoxFlags

class TControlHelper
{
public:
    TControlHelper() = delete;

    // --- Change handlers ---
    // Sets (an empty handler: removes) the change handler of control.
    static void SetChangeHandler(QObject* control, TControlChangeHandler handler);
    // Runs the change handler of control with sender; false when it has none.
    static bool CallChangeHandler(QObject* control, QObject* sender);

    // --- Registry and generic value access ---
    // The defaults, first to last: QLineEdit, QAbstractSpinBox,
    // QPlainTextEdit, QTextEdit (the text), QComboBox (the text; setting
    // chooses a matching item of a list-style box and runs its change
    // handler with no sender), QLabel (the text, no change procedure),
    // QRadioButton and QCheckBox ("-1" checked, "0" not; setting reads a
    // Boolean text and raises EConvertError for another).
    static void RegisterControlClass(const QMetaObject* aControlClass, TControlGetValueFunc aGetValueFunc,
                                     TControlSetValueFunc aSetValueFunc,
                                     TControlInvokeOnChangeProc aInvokeOnChangeProc);
    static void RegisterControlClasses(const std::vector<TControlValueRec>& aClasses);
    // The first entry whose class the widget is an instance of answers; false
    // when none matches.
    static bool GetValue(QWidget* control, QString& value);
    static bool SetValue(QWidget* control, const QString& value);
    // The first matching entry's change procedure with (obj, sender); false
    // when no entry matches or that entry has none.
    static bool InvokeOnChangeHandler(QObject* obj, QObject* sender);

    // --- Numbers with a coefficient ---
    // The widget's number times coef; NaN when no accessor matches or the
    // text is no number. With isPrepareValue everything but the digits, the
    // decimal separator in force and the exponent characters ("-", "+", "e",
    // "E") is dropped first, so "1 234,5 кПа" reads 1234.5 and "2e3" 2000.
    static double ReadFloatValue(QWidget* control, double coef, bool isPrepareValue);
    // The text of aValue / aCoef (empty for a coefficient that is NaN or
    // zero) goes to the widget; a list-style combo box chooses the item of
    // that number instead. The change handler then runs once more with no
    // sender.
    static void WriteFloatValue(QWidget* aControl, double aValue, double aCoef, TFloatFormat aFloatFormat,
                                int32_t aPrecision, int32_t aDigits, bool aIsTruncateZeros);
    static void WriteFloatValueD(QWidget* aControl, double aValue, double aCoef, int32_t aDigits);
    static void WriteFloatValueDH(QWidget* aControl, double aValue, double aCoef, int32_t aDigits);
    static void WriteFloatValueDTZ(QWidget* aControl, double aValue, double aCoef, int32_t aDigits,
                                   bool aIsTruncateZeros);
    static void SetFloatValueToCombo(QComboBox* comboBox, double value, int32_t defaultIndex,
                                     bool isExecuteChangeHandler);
    // Empty text for NaN and for exactly -1, else the number in floatFormat;
    // written to a QLineEdit, QComboBox or QLabel. True when one of these
    // took a non-empty text.
    static bool ShowValue(double value, int32_t precision, int32_t digits, QWidget* control, TFloatFormat floatFormat);
    // The edit's number times multiplier, shown in fixed format; false
    // (nothing changed) when the edit holds no number.
    static bool MultiplyValue(QLineEdit* edit, double multiplier, int32_t precision, int32_t digits);
    static void MultiplyValues(std::span<QLineEdit* const> edits, double multiplier, int32_t precision, int32_t digits);

    // --- Combo boxes ---
    static int32_t GetValidIndex(QComboBox* comboBox, const QString& text, int32_t defaultIndex);
    // The first item that reads as a number equal to value (tolerance
    // max(1e-12, 1e-12 x the smaller magnitude)); defaultIndex for NaN or
    // when none.
    static int32_t GetIndexOfFloatValue(QComboBox* comboBox, double value, int32_t defaultIndex);
    // Raise ECEInvalidValue for a widget that is not a combo box.
    static bool IsListStyleComboBox(QWidget* control);
    static TComboBoxStyle GetComboBoxStyle(QWidget* comboBox);
    static void SetComboBoxStyle(QWidget* comboBox, TComboBoxStyle style);
    // The items become the template formatted with each number ("%d",
    // "Слой %d"); a template that does not take one integer leaves the box
    // alone and gives false; a widget that is not a combo box raises
    // ECFFWrongClass.
    static bool FillComboBoxByNums(QWidget* comboBox, const QString& aTemplate, int32_t nStart, int32_t nEnd);
    static bool FillComboBoxByNums(QWidget* comboBox, const QString& aTemplate, std::span<const int32_t> nums);

    // --- Other widgets ---
    // The background colour.
    static bool GetColor(QWidget* control, QColor& color);
    static bool SetColor(QWidget* control, const QColor& color);
    // Makes every tab page that holds the widget current, nearest first.
    static bool TurnPageWithControl(QWidget* control);
    // Clamped to the slider's range, else rounded (halves to even); its
    // valueChanged is held back unless isAllowOnChange.
    static bool SetTrackBarValue(QAbstractSlider* trackBar, double value, bool isAllowOnChange);
    // Collapses a panel to its title, or expands it again.
    static void Slide(QWidget* mainControl, QWidget* titleControl);
    // Raise ECEInvalidValue for a widget that is not a QLineEdit.
    static bool GetControlReadOnlyState(QWidget* control);
    // A QLineEdit gets the flag and the colour of buttons (read-only) or
    // white; a QComboBox only the colour; other widgets are left alone.
    static void SetControlReadOnlyState(QWidget* aControl, bool aReadOnly);
    static void SetControlsReadOnlyState(std::span<QWidget* const> aControls, bool aReadOnly);
    // Every descendant, deepest first, whose object name and class name match
    // a pair of wildcard masks ("*", "?", "[...]"), once per matching pair.
    static bool ControlsEnumeration(const QStringList& nameMasks, const QStringList& classMasks, QWidget* winControl,
                                    const TControlsEnumFunc& func, void* params);
    static bool ControlsEnumeration(std::span<QWidget* const> controls, const TControlsEnumFunc& func, void* params);
    // A direct child of that name, else a depth-first search; nullptr when
    // none.
    static QWidget* FindChildControl(QWidget* winControl, const QString& name);
    // The widget, or a descendant, whose own native window is handle (widgets
    // without one are not made native by the search); nullptr when none.
    static QWidget* FindChildControlByHandle(QWidget* winControl, WId handle);
    // Children first; with isWithActions the widget's actions too.
    static bool SetAllChildControlsEnabled(QWidget* control, bool isEnabled, bool isWithActions);
    // Replaces the decimal separator last applied by the one in force in the
    // text of each widget; raises ECEUnassignedObject for no widget and
    // EInvalidCast for a widget without a text property.
    static void ApplyCorrectDecimalSeparatorToControls(std::span<QWidget* const> controls);
    // Clears every editable QLineEdit among the descendants.
    static void InitControls(QWidget* winControl);
    static bool SetRedrawState(QWidget* control, bool redrawState, bool isNeedToRepaint);
    // Whether a modifier key (Shift 16, Ctrl 17, Alt 18) is held now; Qt
    // tells no other key's state, so any other code gives false.
    static bool IsKeyDown(uint16_t key);

    // --- Dialogs and forms ---
    static void ShowMessageCF(const QString& capt, const QString& msg, TMsgDlgType dlgType);
    // The message box icon of a message kind (none for a custom one).
    static QMessageBox::Icon MessageIconOf(TMsgDlgType dlgType);
    // Buttons and icon from MessageBoxFlags; answers the ID of the button.
    static int32_t cffMessageBox(const QString& caption, const QString& text, int32_t dlgType, int32_t buttons);
    // destForm centred over src (halves truncated).
    static void CenterForm(QWidget* src, QWidget* destForm);
};

// A text's Boolean: a number is true unless zero; "True" and "False" in any
// case; anything else raises EConvertError.
bool StrToBool(const QString& text);
