/*
 * Reads and writes the text of Qt widgets through a registry of per-class accessors, keeps
 * per-object change handlers, and offers helpers for numbers, combo boxes, widget trees, read-only
 * looks and message boxes. GetValue, SetValue and InvokeOnChangeHandler look up the first registry
 * entry whose class the widget inherits and call that entry's functions. The default entries are
 * built once on first use, and later registrations are appended after them. Change handlers live
 * in a map keyed by object address, which each object's destruction clears; the default change
 * procedure just calls the handler stored there. The float readers and writers scale by a
 * coefficient in opposite directions: writing 1500 with coefficient 1000 shows 1.5, and reading
 * 1.5 back with the same coefficient gives 1500.
 */
#include "Common/Controls/Helper/Control.h"

#include "Common/Base/FormatSettings.h"
#include "Common/Controls/Unit_InputController.h"
#include "Common/Helper/Float.h"
#include "Common/Helper/Str.h"
#include "Common/Unit_CommonExceptions.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

#include <cmath>
#include <limits>
#include <map>

namespace {

// Returned as the "no number" result by the readers; callers test it with std::isnan, since NaN
// compares unequal to everything, itself included.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Never destroyed: widgets may go after the statics of the program.
std::map<const QObject*, TControlChangeHandler>& ChangeHandlers()
{
    static auto* handlers = new std::map<const QObject*, TControlChangeHandler>;
    return *handlers;
}

// The separator that ApplyCorrectDecimalSeparatorToControls applied last.
QChar GLastAppliedSeparator = FormatSettings().DecimalSeparator;

// --- The default accessors ---

template <class W, class Read> TControlGetValueFunc Getter(Read read)
{
    // The returned accessor clears value before the class check, so a widget of another class
    // yields false with empty text rather than stale text.
    return [read](QWidget* control, QString& value) {
        value.clear();
        auto* widget = qobject_cast<W*>(control);
        if (!widget)
            return false;
        value = read(widget);
        return true;
    };
}

// Mirror of Getter: it returns false and writes nothing when the widget is not a W.
template <class W, class Write> TControlSetValueFunc Setter(Write write)
{
    return [write](QWidget* control, const QString& value) {
        auto* widget = qobject_cast<W*>(control);
        if (!widget)
            return false;
        write(widget, value);
        return true;
    };
}

// The default change procedure of the registry: it forwards to whatever handler SetChangeHandler
// stored for obj and does nothing when none was stored.
void CallChange(QObject* obj, QObject* sender) { TControlHelper::CallChangeHandler(obj, sender); }

// The index of text among the items, compared as the item lists compare
// (case-insensitive); -1 when absent.
int IndexOfItem(const QComboBox* combo, const QString& text) { return combo->findText(text, Qt::MatchFixedString); }

// Editable combos take any text; a non-editable one selects the matching item, and text that is
// not among the items selects index -1, leaving no current item.
void SetComboText(QComboBox* combo, const QString& value)
{
    if (combo->isEditable())
        combo->setEditText(value);
    else
        combo->setCurrentIndex(IndexOfItem(combo, value));
}

// Checked reads as "-1" and unchecked as "0"; StrToBool turns both back, since any non-zero number
// is true.
QString CheckedText(const QAbstractButton* button) { return QString::fromLatin1(button->isChecked() ? "-1" : "0"); }

// An exclusive radio button refuses to be unchecked by itself; the control
// helper may uncheck it, as Windows allows.
void SetChecked(QAbstractButton* button, bool checked)
{
    // The previous exclusivity is restored after the change, so the button keeps acting as part of
    // its group afterwards.
    const bool exclusive = button->autoExclusive();
    if (!checked)
        button->setAutoExclusive(false);
    button->setChecked(checked);
    button->setAutoExclusive(exclusive);
}

// Same entry for both button classes: reading gives "-1" or "0", and writing accepts anything
// StrToBool accepts, so an unreadable value makes SetValue throw EConvertError.
template <class Button> TControlValueRec CheckEntry()
{
    return {&Button::staticMetaObject, Getter<Button>([](Button* w) { return CheckedText(w); }),
            Setter<Button>([](Button* w, const QString& v) { SetChecked(w, StrToBool(v)); }), CallChange};
}

// Order matters: EntryOf stops at the first class the widget inherits, and these come before any
// registered entry, so a class derived from one of them resolves to the entry here.
std::vector<TControlValueRec> DefaultEntries()
{
    return {
        {&QLineEdit::staticMetaObject, Getter<QLineEdit>([](QLineEdit* w) { return w->text(); }),
         Setter<QLineEdit>([](QLineEdit* w, const QString& v) { w->setText(v); }), CallChange},
        {&QAbstractSpinBox::staticMetaObject, Getter<QAbstractSpinBox>([](QAbstractSpinBox* w) { return w->text(); }),
         Setter<QAbstractSpinBox>([](QAbstractSpinBox* w, const QString& v) {
             // The spin box's own line edit is written directly, and interpretText then makes the
             // spin box parse that text into its value.
             if (auto* edit = w->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly))
                 edit->setText(v);
             w->interpretText();
         }),
         CallChange},
        {&QPlainTextEdit::staticMetaObject, Getter<QPlainTextEdit>([](QPlainTextEdit* w) { return w->toPlainText(); }),
         Setter<QPlainTextEdit>([](QPlainTextEdit* w, const QString& v) { w->setPlainText(v); }), CallChange},
        {&QTextEdit::staticMetaObject, Getter<QTextEdit>([](QTextEdit* w) { return w->toPlainText(); }),
         Setter<QTextEdit>([](QTextEdit* w, const QString& v) { w->setPlainText(v); }), CallChange},
        {&QComboBox::staticMetaObject, Getter<QComboBox>([](QComboBox* w) { return w->currentText(); }),
         Setter<QComboBox>([](QComboBox* w, const QString& v) {
             // The combo's handler is called right after the text is set, with no sender, so a
             // write by the program reaches the same handler as a change by the user.
             SetComboText(w, v);
             TControlHelper::CallChangeHandler(w, nullptr);
         }),
         CallChange},
        {&QLabel::staticMetaObject,
         Getter<QLabel>([](QLabel* w) { return w->text(); }),
         Setter<QLabel>([](QLabel* w, const QString& v) { w->setText(v); }),
         {}},
        CheckEntry<QRadioButton>(),
        CheckEntry<QCheckBox>(),
    };
}

// Built from DefaultEntries on the first call and grown only by the Register functions; entries
// are never removed.
std::vector<TControlValueRec>& Registry()
{
    static std::vector<TControlValueRec> registry = DefaultEntries();
    return registry;
}

// Linear search in registry order along the QMetaObject inheritance chain; a null control or an
// unregistered class gives nullptr, which every caller turns into false.
const TControlValueRec* EntryOf(const QObject* control)
{
    if (!control)
        return nullptr;
    for (const TControlValueRec& entry : Registry())
        if (control->metaObject()->inherits(entry.ControlClass))
            return &entry;
    return nullptr;
}

// --- Numbers ---

// The characters a number may be written with: digits, the decimal
// separator in force and those of signs and exponents.
QString ExtractFloatChars(const QString& text)
{
    // Read at each call, so a change of the format settings takes effect on the next extraction.
    const QChar separator = FormatSettings().DecimalSeparator;
    QString result;
    for (const QChar c : text)
        if ((c >= u'0' && c <= u'9') || c == separator || c == u'-' || c == u'+' || c == u'e' || c == u'E')
            result.append(c);
    return result;
}

double ReadNumber(const QString& text)
{
    double value = 0;
    return TryStrToFloat(text, value) ? value : NaN;
}

// A coefficient that is NaN or within 1e-12 of zero counts as zero; the writers then show empty
// text instead of a quotient.
bool IsZeroCoef(double coef) { return std::isnan(coef) || std::abs(coef) <= 1e-12; }

// --- Formatting one integer as the run-time library's Format does ---

// One specifier "%[index:][-][width][.precision]type" of a template that
// takes a single integer; throws EConvertError for anything else.
QString FormatOneInteger(const QString& aTemplate, int32_t value)
{
    // Builds the exception when needed so the message names the whole template; it is thrown both
    // for syntax the pattern does not match and for specifiers it matches but does not support.
    const auto invalid = [&] {
        return EConvertError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(aTemplate));
    };
    // Groups: 1 is the argument index, 2 the left-justify flag, 3 the width, 4 the precision and 5
    // the type letter, which may be any character and is checked later.
    static const QRegularExpression spec(QStringLiteral(R"(%(?:(\d+):)?(-)?(\d+)?(?:\.(\d+))?(.))"));
    QString result;
    qsizetype from = 0;
    int nextArgument = 0;
    for (;;) {
        const qsizetype percent = aTemplate.indexOf(u'%', from);
        // Copies the literal text up to the next '%', or all the rest when none is left, which
        // ends the loop.
        result += aTemplate.mid(from, percent < 0 ? -1 : percent - from);
        if (percent < 0)
            return result;
        // "%%" is an escaped percent sign and consumes no argument.
        if (aTemplate.mid(percent, 2) == u"%%") {
            result += u'%';
            from = percent + 2;
            continue;
        }
        // Anchored at the percent sign, so the specifier must start exactly there; a lone '%' at
        // the end of the template has no type character and throws.
        const QRegularExpressionMatch match = spec.match(aTemplate, percent, QRegularExpression::NormalMatch,
                                                         QRegularExpression::AnchorAtOffsetMatchOption);
        if (!match.hasMatch())
            throw invalid();
        // An explicit index sets the counter for the next specifier; since only argument 0 exists,
        // "%1:d" throws, and so does the second specifier of "%d%d", whose implied index is 1.
        const int argument = match.captured(1).isEmpty() ? nextArgument : match.captured(1).toInt();
        nextArgument = argument + 1;
        const QChar type = match.captured(5).front().toLower();
        if (argument != 0 || (type != u'd' && type != u'u' && type != u'x'))
            throw invalid();
        // 'x' and 'u' reinterpret the value as unsigned 32 bits, so -1 becomes "FFFFFFFF" and
        // "4294967295"; 'd' takes the magnitude through int64_t so that INT32_MIN has a positive
        // counterpart.
        QString digits = type == u'x'   ? QString::number(static_cast<uint32_t>(value), 16).toUpper()
                         : type == u'u' ? QString::number(static_cast<uint32_t>(value))
                                        : QString::number(std::abs(static_cast<int64_t>(value)));
        const int precision = match.captured(4).toInt();
        // Precision pads with zeros before the sign is added: "%.3d" with -7 gives "007" and then
        // "-007". rightJustified never truncates, so a precision shorter than the digits changes
        // nothing.
        digits = digits.rightJustified(precision, u'0');
        if (type == u'd' && value < 0)
            digits.prepend(u'-');
        const int width = match.captured(3).toInt();
        // Width pads with spaces on the left, or on the right when '-' was given: "%4d" with 12
        // gives "  12", and "%-4d" gives "12  ".
        result += match.captured(2).isEmpty() ? digits.rightJustified(width, u' ') : digits.leftJustified(width, u' ');
        from = match.capturedEnd(0);
    }
}

// All items are formatted before the combo is touched, so a bad template returns false and leaves
// the combo as it was; a widget that is not a combo throws ECFFWrongClass only after formatting
// succeeded.
bool FillCombo(QWidget* comboBox, const QString& aTemplate, const std::vector<int32_t>& nums)
{
    QStringList items;
    try {
        for (const int32_t n : nums)
            items.append(FormatOneInteger(aTemplate, n));
    } catch (const Exception&) {
        return false;
    }
    auto* combo = qobject_cast<QComboBox*>(comboBox);
    if (!combo)
        throw ECFFWrongClass(comboBox ? QString::fromLatin1(comboBox->metaObject()->className()) : QString());
    combo->clear();
    combo->addItems(items);
    return true;
}

// --- Walks over widget trees ---

QList<QWidget*> ChildWidgets(const QWidget* parent)
{
    // Direct children only; children that are windows of their own are left out, so walks stay
    // inside one window.
    QList<QWidget*> children;
    for (QWidget* child : parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!child->isWindow())
            children.append(child);
    return children;
}

// The mask uses shell wildcards, matched case-insensitively against the whole text: "ed*" matches
// "EditName" but not "MyEdit".
bool MatchesMask(const QString& text, const QString& mask)
{
    const QRegularExpression pattern(QRegularExpression::wildcardToRegularExpression(mask),
                                     QRegularExpression::CaseInsensitiveOption);
    return pattern.match(text).hasMatch();
}

// Base is the palette role for the background of text entry areas, which is what the read-only
// state recolours.
void SetBaseColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, color);
    widget->setPalette(palette);
}

} // namespace

// Carries the class name of the offending widget in its message; FillCombo passes an empty name
// when the widget is null.
ECFFWrongClass::ECFFWrongClass(const QString& className)
    : Exception(QString::fromUtf8("Неправильный класс - %1").arg(className))
{
}

// A number is tried first, so "-1" and "2.5" are true and "0" is false; only then come the words
// true and false, in any case, and anything else throws EConvertError.
bool StrToBool(const QString& text)
{
    double value = 0;
    if (TryStrToFloat(text, value))
        return value != 0;
    if (text.compare(u"true", Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(u"false", Qt::CaseInsensitive) == 0)
        return false;
    throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(text));
}

// --- Change handlers ------------------------------------------------------------

void TControlHelper::SetChangeHandler(QObject* control, TControlChangeHandler handler)
{
    // Null controls are ignored; an empty handler removes the entry.
    if (!control)
        return;
    if (!handler) {
        ChangeHandlers().erase(control);
        return;
    }
    // The destroyed connection is made only for an object's first handler, so replacing a handler
    // adds no second connection; the erase it runs keeps a reused address from inheriting a dead
    // object's handler.
    const bool isNew = ChangeHandlers().count(control) == 0;
    ChangeHandlers()[control] = std::move(handler);
    if (isNew)
        QObject::connect(control, &QObject::destroyed, [control] { ChangeHandlers().erase(control); });
}

bool TControlHelper::CallChangeHandler(QObject* control, QObject* sender)
{
    // Returns false and calls nothing when the object has no handler; the sender is passed through
    // unchanged, and the callers in this file pass nullptr.
    const auto it = ChangeHandlers().find(control);
    if (it == ChangeHandlers().end())
        return false;
    // A copy: the handler may replace itself.
    const TControlChangeHandler handler = it->second;
    handler(sender);
    return true;
}

// --- Registry ---------------------------------------------------------------------

void TControlHelper::RegisterControlClass(const QMetaObject* aControlClass, TControlGetValueFunc aGetValueFunc,
                                          TControlSetValueFunc aSetValueFunc,
                                          TControlInvokeOnChangeProc aInvokeOnChangeProc)
{
    // Appended after the defaults and any earlier entries, so it is consulted only for widgets
    // none of those match; null accessors are allowed and make the matching call return false.
    Registry().push_back(
        {aControlClass, std::move(aGetValueFunc), std::move(aSetValueFunc), std::move(aInvokeOnChangeProc)});
}

// Copies each record in order, with the same precedence as RegisterControlClass.
void TControlHelper::RegisterControlClasses(const std::vector<TControlValueRec>& aClasses)
{
    for (const TControlValueRec& entry : aClasses)
        Registry().push_back(entry);
}

// value is cleared first, so it is empty on every false result; false means a null or unregistered
// widget, an entry without a reader, or a reader that refused.
bool TControlHelper::GetValue(QWidget* control, QString& value)
{
    value.clear();
    const TControlValueRec* entry = EntryOf(control);
    return entry && entry->GetValueFunc && entry->GetValueFunc(control, value);
}

// No handler is called here, except by accessors that call one themselves, as the combo box writer
// does.
bool TControlHelper::SetValue(QWidget* control, const QString& value)
{
    const TControlValueRec* entry = EntryOf(control);
    return entry && entry->SetValueFunc && entry->SetValueFunc(control, value);
}

// False for a null or unregistered object and for classes registered without a change procedure,
// such as QLabel by default.
bool TControlHelper::InvokeOnChangeHandler(QObject* obj, QObject* sender)
{
    const TControlValueRec* entry = EntryOf(obj);
    if (!entry || !entry->InvokeOnChangeProc)
        return false;
    entry->InvokeOnChangeProc(obj, sender);
    return true;
}

// --- Numbers ----------------------------------------------------------------------

double TControlHelper::ReadFloatValue(QWidget* control, double coef, bool isPrepareValue)
{
    // Null and unreadable widgets give NaN, as does text that does not parse.
    QString text;
    if (!GetValue(control, text))
        return NaN;
    // With isPrepareValue, everything but digits, signs, exponent letters and the current
    // separator is dropped first, so "≈ 12,5 m" becomes "12,5" when the separator is ','; the
    // result is then multiplied by coef, so 12,5 with coef 1000 gives 12500.
    const double value = ReadNumber(isPrepareValue ? ExtractFloatChars(text) : text);
    return std::isnan(value) ? NaN : value * coef;
}

namespace {

// The common steps of the writers: text is the converted value, made only
// for a coefficient that is not zero.
template <class MakeText> void WriteConverted(QWidget* aControl, double aValue, double aCoef, MakeText makeText)
{
    // Dividing is the inverse of ReadFloatValue's multiplying. A non-editable combo cannot take
    // arbitrary text, so it selects the item that holds the same number instead.
    const double value = aValue / aCoef;
    auto* combo = qobject_cast<QComboBox*>(aControl);
    if (combo && !combo->isEditable())
        TControlHelper::SetFloatValueToCombo(combo, value, -1, true);
    else
        TControlHelper::SetValue(aControl, IsZeroCoef(aCoef) ? QString() : makeText(value));
    // The change procedure runs after every write, with no sender, whether or not SetValue
    // succeeded.
    TControlHelper::InvokeOnChangeHandler(aControl, nullptr);
}

} // namespace

// Formats with the general converter; the D, DH and DTZ variants below differ only in the
// TStrHelper function that makes the text.
void TControlHelper::WriteFloatValue(QWidget* aControl, double aValue, double aCoef, TFloatFormat aFloatFormat,
                                     int32_t aPrecision, int32_t aDigits, bool aIsTruncateZeros)
{
    WriteConverted(aControl, aValue, aCoef, [&](double value) {
        return TStrHelper::ConvertFloatToStr(value, aFloatFormat, aPrecision, aDigits, aIsTruncateZeros);
    });
}

void TControlHelper::WriteFloatValueD(QWidget* aControl, double aValue, double aCoef, int32_t aDigits)
{
    WriteConverted(aControl, aValue, aCoef,
                   [&](double value) { return TStrHelper::ConvertFloatToStrD(value, aDigits); });
}

void TControlHelper::WriteFloatValueDH(QWidget* aControl, double aValue, double aCoef, int32_t aDigits)
{
    WriteConverted(aControl, aValue, aCoef,
                   [&](double value) { return TStrHelper::ConvertFloatToStrDH(value, aDigits); });
}

void TControlHelper::WriteFloatValueDTZ(QWidget* aControl, double aValue, double aCoef, int32_t aDigits,
                                        bool aIsTruncateZeros)
{
    WriteConverted(aControl, aValue, aCoef,
                   [&](double value) { return TStrHelper::ConvertFloatToStrDTZ(value, aDigits, aIsTruncateZeros); });
}

// Editable combos receive the number as text, with no item lookup; non-editable ones select the
// first item whose number, extracted as ReadFloatValue does, equals value by
// TFloatHelper::SameValue.
void TControlHelper::SetFloatValueToCombo(QComboBox* comboBox, double value, int32_t defaultIndex,
                                          bool isExecuteChangeHandler)
{
    if (!comboBox)
        return;
    const auto changed = [&] {
        if (isExecuteChangeHandler)
            CallChangeHandler(comboBox, nullptr);
    };
    if (comboBox->isEditable()) {
        comboBox->setEditText(FloatToStrF(value, TFloatFormat::ffNumber, 20, 4));
        changed();
        return;
    }
    // NaN clears the selection without calling the handler.
    if (std::isnan(value)) {
        comboBox->setCurrentIndex(-1);
        return;
    }
    for (int i = 0; i < comboBox->count(); ++i)
        if (TFloatHelper::SameValue(ReadNumber(ExtractFloatChars(comboBox->itemText(i))), value)) {
            comboBox->setCurrentIndex(i);
            changed();
            return;
        }
    // With no match, a defaultIndex below the item count is selected, and a negative one means no
    // selection; a defaultIndex at or past the count leaves the selection untouched and the
    // handler uncalled.
    if (defaultIndex < comboBox->count()) {
        comboBox->setCurrentIndex(defaultIndex < 0 ? -1 : defaultIndex);
        changed();
    }
}

bool TControlHelper::ShowValue(double value, int32_t precision, int32_t digits, QWidget* control,
                               TFloatFormat floatFormat)
{
    // NaN and exactly -1 both show as empty text, and the result is then false; unsupported
    // widgets also give false and are left unchanged.
    const QString text =
        std::isnan(value) || value == -1 ? QString() : FloatToStrF(value, floatFormat, precision, digits);
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(text);
    else if (auto* combo = qobject_cast<QComboBox*>(control))
        SetComboText(combo, text);
    else if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(text);
    else
        return false;
    return !text.isEmpty();
}

bool TControlHelper::MultiplyValue(QLineEdit* edit, double multiplier, int32_t precision, int32_t digits)
{
    if (!edit)
        return false;
    // The text is parsed as it stands, without ExtractFloatChars, so an edit that holds units or
    // other characters is left alone and false is returned.
    const double value = ReadNumber(edit->text());
    if (std::isnan(value))
        return false;
    // Written back in fixed notation with the given precision and digits, replacing the old text.
    ShowValue(value * multiplier, precision, digits, edit, TFloatFormat::ffFixed);
    return true;
}

void TControlHelper::MultiplyValues(std::span<QLineEdit* const> edits, double multiplier, int32_t precision,
                                    int32_t digits)
{
    // Each edit is handled on its own; null edits and ones that fail to parse are skipped, and the
    // rest still change.
    for (QLineEdit* edit : edits)
        MultiplyValue(edit, multiplier, precision, digits);
}

// --- Combo boxes -------------------------------------------------------------------

int32_t TControlHelper::GetValidIndex(QComboBox* comboBox, const QString& text, int32_t defaultIndex)
{
    // Matched case-insensitively against whole item texts; a null combo or a text that is absent
    // gives defaultIndex.
    const int index = comboBox ? IndexOfItem(comboBox, text) : -1;
    return index < 0 ? defaultIndex : index;
}

int32_t TControlHelper::GetIndexOfFloatValue(QComboBox* comboBox, double value, int32_t defaultIndex)
{
    if (!comboBox || std::isnan(value))
        return defaultIndex;
    // Item texts are parsed as they stand, so only items that are plain numbers can match; the
    // first equal item wins.
    for (int i = 0; i < comboBox->count(); ++i)
        if (TFloatHelper::SameValue(ReadNumber(comboBox->itemText(i)), value))
            return i;
    return defaultIndex;
}

bool TControlHelper::IsListStyleComboBox(QWidget* control)
{
    // Throws ECEInvalidValue for anything that is not a QComboBox, null included.
    auto* combo = qobject_cast<QComboBox*>(control);
    if (!combo)
        throw ECEInvalidValue(QStringLiteral("IsListStyleComboBox: Control"));
    return !combo->isEditable();
}

TComboBoxStyle TControlHelper::GetComboBoxStyle(QWidget* comboBox)
{
    auto* combo = qobject_cast<QComboBox*>(comboBox);
    if (!combo)
        throw ECEInvalidValue(QStringLiteral("GetComboBoxStyle: ComboBox"));
    // Only two styles are told apart, so a combo set to csSimple reads back as csDropDown.
    return combo->isEditable() ? TComboBoxStyle::csDropDown : TComboBoxStyle::csDropDownList;
}

void TControlHelper::SetComboBoxStyle(QWidget* comboBox, TComboBoxStyle style)
{
    auto* combo = qobject_cast<QComboBox*>(comboBox);
    if (!combo)
        throw ECEInvalidValue(QStringLiteral("SetComboBoxStyle: ComboBox"));
    // csSimple and csDropDown both make the combo editable; any other style makes it a fixed list.
    combo->setEditable(style == TComboBoxStyle::csDropDown || style == TComboBoxStyle::csSimple);
}

// The counter is 64-bit so that a range ending at INT32_MAX still terminates; an nStart greater
// than nEnd gives no numbers, and the combo is then cleared and left empty. Example: template
// "%2d" from 1 to 3 gives " 1", " 2" and " 3".
bool TControlHelper::FillComboBoxByNums(QWidget* comboBox, const QString& aTemplate, int32_t nStart, int32_t nEnd)
{
    std::vector<int32_t> nums;
    for (int64_t n = nStart; n <= nEnd; ++n)
        nums.push_back(static_cast<int32_t>(n));
    return FillCombo(comboBox, aTemplate, nums);
}

bool TControlHelper::FillComboBoxByNums(QWidget* comboBox, const QString& aTemplate, std::span<const int32_t> nums)
{
    return FillCombo(comboBox, aTemplate, std::vector<int32_t>(nums.begin(), nums.end()));
}

// --- Other widgets -------------------------------------------------------------------

bool TControlHelper::GetColor(QWidget* control, QColor& color)
{
    if (!control)
        return false;
    // Reads the colour of the widget's background role from its palette; no check is made beyond
    // the null test.
    color = control->palette().color(control->backgroundRole());
    return true;
}

bool TControlHelper::SetColor(QWidget* control, const QColor& color)
{
    if (!control)
        return false;
    QPalette palette = control->palette();
    palette.setColor(control->backgroundRole(), color);
    control->setPalette(palette);
    // Auto-fill makes Qt paint the background role before the widget paints, so the new colour
    // shows even on widgets that draw no background of their own.
    control->setAutoFillBackground(true);
    return true;
}

bool TControlHelper::TurnPageWithControl(QWidget* control)
{
    // Each ancestor whose parent is the stack inside a QTabWidget is a tab page and is made
    // current, so nested tab widgets are all turned toward the control; the result is always true.
    for (QWidget* page = control; page && page->parentWidget(); page = page->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
        if (auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr)
            tabs->setCurrentWidget(page);
    }
    return true;
}

bool TControlHelper::SetTrackBarValue(QAbstractSlider* trackBar, double value, bool isAllowOnChange)
{
    if (!trackBar || std::isnan(value))
        return false;
    // A blocker on nullptr blocks nothing, so signals pass only when isAllowOnChange is set.
    const QSignalBlocker blocker(isAllowOnChange ? nullptr : trackBar);
    // Values outside the range are clamped, and values inside it are rounded to the nearest
    // integer, ties to even under the default rounding mode: 2.5 gives 2 and 3.5 gives 4, and with
    // a range of 0..10, 12.3 gives 10.
    if (value < trackBar->minimum())
        trackBar->setValue(trackBar->minimum());
    else if (value > trackBar->maximum())
        trackBar->setValue(trackBar->maximum());
    else
        trackBar->setValue(static_cast<int>(std::nearbyint(value)));
    return true;
}

void TControlHelper::Slide(QWidget* mainControl, QWidget* titleControl)
{
    if (!mainControl)
        return;
    // The expanded height is kept in the panel's "Tag"; 0 while expanded.
    const int expandedHeight = mainControl->property("Tag").toInt();
    // Each call toggles: a zero Tag collapses the panel, and any other value expands it back to
    // that height.
    const bool collapse = expandedHeight == 0;
    for (QWidget* child : ChildWidgets(mainControl))
        if (child != titleControl)
            child->setVisible(!collapse);
    if (collapse) {
        mainControl->setProperty("Tag", mainControl->height());
        // The collapsed height is the title's height plus the layout's top and bottom margins: a
        // 20-pixel title with 4-pixel margins gives 28.
        int height = titleControl ? titleControl->height() : 0;
        if (const QLayout* layout = mainControl->layout())
            height += layout->contentsMargins().top() + layout->contentsMargins().bottom();
        // A fixed height rather than a resize, so the layout cannot grow the panel back while it
        // is collapsed.
        mainControl->setFixedHeight(height);
    } else {
        // The fixed-height limits are lifted before restoring, otherwise the resize could not
        // exceed the collapsed height.
        mainControl->setMinimumHeight(0);
        mainControl->setMaximumHeight(QWIDGETSIZE_MAX);
        mainControl->resize(mainControl->width(), expandedHeight);
        mainControl->setProperty("Tag", 0);
    }
}

// Only QLineEdit carries this state here; other widgets, and null, throw ECEInvalidValue.
bool TControlHelper::GetControlReadOnlyState(QWidget* control)
{
    auto* edit = qobject_cast<QLineEdit*>(control);
    if (!edit)
        throw ECEInvalidValue(QStringLiteral("GetControlReadOnlyState: Control"));
    return edit->isReadOnly();
}

void TControlHelper::SetControlReadOnlyState(QWidget* aControl, bool aReadOnly)
{
    // Read-only entries take the application's button colour as their base, and editable ones take
    // white.
    const QColor color = aReadOnly ? QApplication::palette().color(QPalette::Button) : QColor(Qt::white);
    if (auto* edit = qobject_cast<QLineEdit*>(aControl)) {
        edit->setReadOnly(aReadOnly);
        SetBaseColor(edit, color);
    } else if (auto* combo = qobject_cast<QComboBox*>(aControl)) {
        // Combo boxes only change colour; their editability is not touched. Other widget classes
        // are ignored.
        SetBaseColor(combo, color);
    }
}

void TControlHelper::SetControlsReadOnlyState(std::span<QWidget* const> aControls, bool aReadOnly)
{
    for (QWidget* control : aControls)
        SetControlReadOnlyState(control, aReadOnly);
}

// Every name mask is paired with every class mask, and a widget is passed to func once for each
// pair that matches both its object name and its class name, so overlapping masks can call func
// more than once for one widget; empty mask lists call nothing.
bool TControlHelper::ControlsEnumeration(const QStringList& nameMasks, const QStringList& classMasks,
                                         QWidget* winControl, const TControlsEnumFunc& func, void* params)
{
    if (!winControl)
        return true;
    for (QWidget* child : ChildWidgets(winControl)) {
        // Descendants are visited before the child itself, so func sees the deepest widgets first.
        ControlsEnumeration(nameMasks, classMasks, child, func, params);
        const QString className = QString::fromLatin1(child->metaObject()->className());
        for (const QString& nameMask : nameMasks)
            for (const QString& classMask : classMasks)
                if (MatchesMask(child->objectName(), nameMask) && MatchesMask(className, classMask))
                    func(child, params);
    }
    // The results of func and of the recursive calls are ignored; the result is always true.
    return true;
}

// Calls func for every entry, null pointers included, in the order given.
bool TControlHelper::ControlsEnumeration(std::span<QWidget* const> controls, const TControlsEnumFunc& func,
                                         void* params)
{
    for (QWidget* control : controls)
        func(control, params);
    return true;
}

// Names compare case-insensitively; a level's direct children are checked before descending, then
// each child's subtree is searched in turn, so a direct child wins over a deeper widget in an
// earlier child's subtree.
QWidget* TControlHelper::FindChildControl(QWidget* winControl, const QString& name)
{
    if (!winControl)
        return nullptr;
    const QList<QWidget*> children = ChildWidgets(winControl);
    for (QWidget* child : children)
        if (child->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return child;
    for (QWidget* child : children)
        if (QWidget* found = FindChildControl(child, name))
            return found;
    return nullptr;
}

// Depth-first, starting with winControl itself; internalWinId reports the native handle without
// creating one.
QWidget* TControlHelper::FindChildControlByHandle(QWidget* winControl, WId handle)
{
    if (!winControl)
        return nullptr;
    if (winControl->internalWinId() == handle)
        return winControl;
    for (QWidget* child : ChildWidgets(winControl))
        if (QWidget* found = FindChildControlByHandle(child, handle))
            return found;
    return nullptr;
}

// Children are handled before the control; isWithActions applies only at the top, since every
// descendant is handled with it set, so each tool button's default action below follows its
// button.
bool TControlHelper::SetAllChildControlsEnabled(QWidget* control, bool isEnabled, bool isWithActions)
{
    if (!control)
        return false;
    for (QWidget* child : ChildWidgets(control))
        SetAllChildControlsEnabled(child, isEnabled, true);
    if (isWithActions)
        if (auto* button = qobject_cast<QToolButton*>(control); button && button->defaultAction())
            button->defaultAction()->setEnabled(isEnabled);
    // The enabled state is set on each widget directly, so enabling a parent also enables children
    // that had been disabled before.
    control->setEnabled(isEnabled);
    return true;
}

// In each control's text, the separator applied last is replaced by the current one: "1.5" becomes
// "1,5" after the separator changes from '.' to ','. With no change since the last call, the texts
// stay as they are.
void TControlHelper::ApplyCorrectDecimalSeparatorToControls(std::span<QWidget* const> controls)
{
    const QChar current = FormatSettings().DecimalSeparator;
    for (QWidget* control : controls) {
        // A null control, or one without a readable and writable text property, throws and leaves
        // the controls before it already converted.
        if (!control)
            throw ECEUnassignedObject(QStringLiteral("TControl"));
        const char* property = TextPropertyName(control);
        QVariant text;
        if (!GetControlPropValue(control, property, text))
            throw EInvalidCast(QStringLiteral("This control has not property Text"));
        if (!SetControlPropValue(control, property, text.toString().replace(GLastAppliedSeparator, current)))
            throw EInvalidCast(QStringLiteral("This control has not property Text"));
    }
    // Recorded only after every control succeeded, so a throw leaves the old separator as the one
    // to replace next time.
    GLastAppliedSeparator = current;
}

void TControlHelper::InitControls(QWidget* winControl)
{
    if (!winControl)
        return;
    for (QWidget* child : ChildWidgets(winControl)) {
        // Depth-first, so grandchildren are cleared before the child that holds them is examined.
        InitControls(child);
        // The edit parts of combo and spin boxes are not edits of the form.
        auto* edit = qobject_cast<QLineEdit*>(child);
        // Editable line edits are cleared; read-only ones keep their text.
        if (edit && !edit->isReadOnly() && !qobject_cast<QComboBox*>(winControl) &&
            !qobject_cast<QAbstractSpinBox*>(winControl))
            edit->clear();
    }
}

bool TControlHelper::SetRedrawState(QWidget* control, bool redrawState, bool isNeedToRepaint)
{
    if (!control)
        return false;
    // Disabling updates stops painting of the widget and its children until updates are enabled
    // again; update then schedules one repaint rather than painting at once.
    control->setUpdatesEnabled(redrawState);
    if (redrawState && isNeedToRepaint)
        control->update();
    return true;
}

bool TControlHelper::IsKeyDown(uint16_t key)
{
    // The modifier state is asked of the system at call time, not taken from an event; only codes
    // 16, 17 and 18 are recognised, answered by Shift, Control and Alt, and any other key reads as
    // not pressed.
    const Qt::KeyboardModifiers modifiers = QGuiApplication::queryKeyboardModifiers();
    switch (key) {
    case 16:
        return modifiers.testFlag(Qt::ShiftModifier);
    case 17:
        return modifiers.testFlag(Qt::ControlModifier);
    case 18:
        return modifiers.testFlag(Qt::AltModifier);
    default:
        return false;
    }
}

// --- Dialogs and forms ------------------------------------------------------------------

QMessageBox::Icon TControlHelper::MessageIconOf(TMsgDlgType type)
{
    // Types without a case here show no icon.
    switch (type) {
    case TMsgDlgType::mtWarning:
        return QMessageBox::Warning;
    case TMsgDlgType::mtError:
        return QMessageBox::Critical;
    case TMsgDlgType::mtInformation:
        return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation:
        return QMessageBox::Question;
    default:
        return QMessageBox::NoIcon;
    }
}

void TControlHelper::ShowMessageCF(const QString& capt, const QString& msg, TMsgDlgType dlgType)
{
    // Modal, parented to the active window when there is one, and it always offers a single OK
    // button.
    QMessageBox box(MessageIconOf(dlgType), capt, msg, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

int32_t TControlHelper::cffMessageBox(const QString& caption, const QString& text, int32_t dlgType, int32_t buttons)
{
    using namespace MessageBoxFlags;
    // Icon and button codes share one integer: bits 4 to 7 select the icon and the low four bits
    // select the button set, so either argument may carry either kind of flag.
    const int32_t flags = dlgType | buttons;
    static const std::map<int32_t, QMessageBox::Icon> icons{{MB_ICONERROR, QMessageBox::Critical},
                                                            {MB_ICONQUESTION, QMessageBox::Question},
                                                            {MB_ICONWARNING, QMessageBox::Warning},
                                                            {MB_ICONINFORMATION, QMessageBox::Information}};
    static const std::map<int32_t, QMessageBox::StandardButtons> buttonSets{
        {MB_OK, QMessageBox::Ok},
        {MB_OKCANCEL, QMessageBox::Ok | QMessageBox::Cancel},
        {MB_ABORTRETRYIGNORE, QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore},
        {MB_YESNOCANCEL, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel},
        {MB_YESNO, QMessageBox::Yes | QMessageBox::No},
        {MB_RETRYCANCEL, QMessageBox::Retry | QMessageBox::Cancel}};
    static const std::map<int, int32_t> answers{{QMessageBox::Ok, IDOK},         {QMessageBox::Cancel, IDCANCEL},
                                                {QMessageBox::Abort, IDABORT},   {QMessageBox::Retry, IDRETRY},
                                                {QMessageBox::Ignore, IDIGNORE}, {QMessageBox::Yes, IDYES},
                                                {QMessageBox::No, IDNO}};
    // An unknown icon code shows no icon, and an unknown button code shows OK alone.
    const auto icon = icons.find(flags & 0xF0);
    const auto set = buttonSets.find(flags & 0x0F);
    QMessageBox box(icon == icons.end() ? QMessageBox::NoIcon : icon->second, caption, text,
                    set == buttonSets.end() ? QMessageBox::Ok : set->second, QApplication::activeWindow());
    // exec returns the standard button pressed; a result outside the table counts as IDCANCEL.
    const auto answer = answers.find(box.exec());
    return answer == answers.end() ? IDCANCEL : answer->second;
}

void TControlHelper::CenterForm(QWidget* src, QWidget* destForm)
{
    if (!src || !destForm)
        return;
    // Frame geometries include the window frames, so the outer rectangles are centred, and a
    // destination larger than the source is placed above and left of it. Example: a source at
    // (100, 100) sized 400×300 and a destination of 200×100 put the destination at (200, 200).
    const QRect source = src->frameGeometry();
    const QRect dest = destForm->frameGeometry();
    destForm->move(source.left() + (source.width() - dest.width()) / 2,
                   source.top() + (source.height() - dest.height()) / 2);
}
