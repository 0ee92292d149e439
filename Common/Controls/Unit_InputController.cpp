#include "Common/Controls/Unit_InputController.h"

#include "Common/Base/FloatToText.h"
#include "Common/Base/FormatSettings.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMetaProperty>
#include <QMimeData>
#include <QMouseEvent>

#include <algorithm>
#include <typeinfo>

namespace {

// text with removeLength characters from start replaced by insertion; start
// and length are clamped to the text.
QString Replaced(const QString& text, int32_t start, int32_t removeLength, const QString& insertion)
{
    const int32_t size = static_cast<int32_t>(text.size());
    start = std::clamp(start, 0, size);
    removeLength = std::clamp(removeLength, 0, size - start);
    QString result = text;
    result.replace(start, removeLength, insertion);
    return result;
}

bool ReadNumber(const QString& text, double& value) { return TryStrToFloat(RemoveThousandSeparators(text), value); }

QClipboard* Clipboard() { return QGuiApplication::clipboard(); }

} // namespace

bool GetControlPropValue(const QObject* control, const char* propName, QVariant& value)
{
    value = QVariant();
    if (!control || control->metaObject()->indexOfProperty(propName) < 0)
        return false;
    value = control->property(propName);
    return value.isValid();
}

bool SetControlPropValue(QObject* control, const char* propName, const QVariant& value)
{
    if (!control)
        return false;
    const int index = control->metaObject()->indexOfProperty(propName);
    return index >= 0 && control->metaObject()->property(index).write(control, value);
}

const char* TextPropertyName(const QObject* control)
{
    return qobject_cast<const QComboBox*>(control) ? "currentText" : "text";
}

// --- TicInputElement ---------------------------------------------------------

TicInputElement::TicInputElement(QWidget* control, TicOptions options) : FControl(control), FOptions(options)
{
    FEditHandle = GetEditHandle();
    HookHandlers();
}

TicInputElement::~TicInputElement() { UnhookHandlers(); }

void TicInputElement::SetControl(QWidget* control)
{
    UnhookHandlers();
    FControl = control;
    HookHandlers();
}

void TicInputElement::FilterKeyInText(TicOptions options, const QString& text, int32_t selStart, int32_t selLength,
                                      QChar& key)
{
    if (options.Contains(TicOption::icoAllowChar) || key.unicode() < 32)
        return;
    const QChar separator = FormatSettings().DecimalSeparator;
    if (key == u'.' || key == u',')
        key = separator;
    const bool allowMinus = options.Contains(TicOption::icoAllowMinus);
    const QString wouldBe = Replaced(text, selStart, selLength, QString(key));
    if (allowMinus && wouldBe == u"-")
        return;
    double value = 0;
    const bool refused = !ReadNumber(wouldBe, value) || (!allowMinus && (value < 0 || key == u'-')) ||
                         (!options.Contains(TicOption::icoAllowDecimalSeparator) && key == separator);
    if (refused)
        key = QChar();
}

bool TicInputElement::IsInsertAllowed(TicOptions options, const QString& text, int32_t start, int32_t removeLength,
                                      const QString& insertion)
{
    if (options.Contains(TicOption::icoAllowChar) || insertion.isEmpty())
        return true;
    const bool allowMinus = options.Contains(TicOption::icoAllowMinus);
    const QString wouldBe = Replaced(text, start, removeLength, insertion);
    if (allowMinus && wouldBe == u"-")
        return true;
    double value = 0;
    if (!ReadNumber(wouldBe, value))
        return false;
    if (!allowMinus && (value < 0 || insertion == u"-"))
        return false;
    // Unlike typing, the whole text is tested: a separator already in the
    // field refuses the paste too.
    return options.Contains(TicOption::icoAllowDecimalSeparator) ||
           !wouldBe.contains(FormatSettings().DecimalSeparator);
}

bool TicInputElement::FilterKey(TicOptions options, QChar& key)
{
    if (options.Contains(TicOption::icoAllowChar))
        return true;
    QString text;
    int32_t selStart = 0;
    int32_t selLength = 0;
    if (!GetTextAndSelection(text, selStart, selLength))
        return false;
    FilterKeyInText(options, text, selStart, selLength, key);
    return true;
}

bool TicInputElement::CheckInsertion(const QString& insertion)
{
    TicOptions options;
    if (!GetActiveOptions(options) || options.Contains(TicOption::icoAllowChar))
        return true;
    QString text;
    int32_t selStart = 0;
    int32_t selLength = 0;
    if (!GetTextAndSelection(text, selStart, selLength))
        return false;
    return IsInsertAllowed(options, text, selStart, selLength, insertion);
}

bool TicInputElement::CheckPaste(TicOptions options)
{
    if (options.Contains(TicOption::icoAllowChar))
        return true;
    QString text;
    int32_t selStart = 0;
    int32_t selLength = 0;
    if (!GetTextAndSelection(text, selStart, selLength))
        return false;
    return IsInsertAllowed(options, text, selStart, selLength, Clipboard()->text());
}

bool TicInputElement::GetTextAndSelection(QString& text, int32_t& selStart, int32_t& selLength)
{
    text.clear();
    selStart = 0;
    selLength = 0;
    if (auto* edit = qobject_cast<QLineEdit*>(FEditHandle.data())) {
        text = edit->text();
        selStart = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
        selLength = edit->selectionLength();
        return true;
    }
    QVariant value;
    if (!GetControlPropValue(FControl, TextPropertyName(FControl), value) || !value.canConvert<QString>())
        return false;
    text = value.toString();
    return true;
}

bool TicInputElement::GetActiveOptions(TicOptions& options)
{
    options = FOptions;
    return true;
}

bool TicInputElement::IsFilteredEdit(QObject* watched) const
{
    return watched && (watched == FControl || watched == FEditHandle);
}

QWidget* TicInputElement::GetEditHandle() const
{
    if (!FControl)
        return nullptr;
    if (auto* combo = qobject_cast<QComboBox*>(FControl.data()))
        return combo->lineEdit() ? combo->lineEdit() : FControl.data();
    if (qobject_cast<QAbstractSpinBox*>(FControl.data()))
        if (auto* edit = FControl->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly))
            return edit;
    return FControl;
}

void TicInputElement::RefreshEditHandle()
{
    QWidget* current = GetEditHandle();
    if (current == FEditHandle)
        return;
    FEditHandle = current;
    if (FIsHandlersChanged)
        Watch(current);
}

void TicInputElement::Watch(QObject* object)
{
    if (!object)
        return;
    for (const QPointer<QObject>& watched : FWatched)
        if (watched == object)
            return;
    object->installEventFilter(this);
    FWatched.emplace_back(object);
}

void TicInputElement::UnwatchAll()
{
    for (const QPointer<QObject>& watched : FWatched)
        if (watched)
            watched->removeEventFilter(this);
    FWatched.clear();
}

bool TicInputElement::HookHandlers()
{
    if (!FControl)
        return false;
    if (FIsHandlersChanged && !UnhookHandlers())
        return false;
    FEditHandle = GetEditHandle();
    Watch(FControl);
    Watch(FEditHandle);
    FIsHandlersChanged = true;
    return true;
}

bool TicInputElement::UnhookHandlers()
{
    UnwatchAll();
    FIsHandlersChanged = false;
    return FControl != nullptr;
}

bool TicInputElement::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && IsFilteredEdit(watched))
        return DoKeyPress(watched, static_cast<QKeyEvent*>(event));
    return EditWndProc(watched, event);
}

bool TicInputElement::DoKeyPress(QObject* watched, QKeyEvent* event)
{
    RefreshEditHandle();
    TicOptions options;
    if (!GetActiveOptions(options))
        return false;
    if (event->matches(QKeySequence::Paste))
        return !CheckPaste(options);
    // Chords with Ctrl, Alt or Meta type nothing into an edit.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString typed = event->text();
    if (typed.isEmpty())
        return false;
    if (typed.size() > 1)
        return !CheckInsertion(typed);
    QChar key = typed.front();
    if (!FilterKey(options, key))
        return false;
    if (key.isNull())
        return true;
    if (key != typed.front()) {
        // The decimal separator in force in place of "." or ",": the widget
        // gets the key again with that text.
        QKeyEvent replaced(event->type(), key.toUpper().unicode(), event->modifiers(), QString(key),
                           event->isAutoRepeat(), event->count());
        QCoreApplication::sendEvent(watched, &replaced);
        return true;
    }
    return false;
}

bool TicInputElement::EditWndProc(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ChildPolished:
        // The edit's context menu, made just before it pops up.
        if (IsFilteredEdit(watched) && qobject_cast<QMenu*>(static_cast<QChildEvent*>(event)->child()))
            HookMenu(static_cast<QChildEvent*>(event)->child());
        return false;
    case QEvent::Show:
        if (qobject_cast<QMenu*>(watched))
            RewirePasteAction(watched);
        return false;
    case QEvent::InputMethod: {
        const QString commit = static_cast<QInputMethodEvent*>(event)->commitString();
        return IsFilteredEdit(watched) && !commit.isEmpty() && !CheckInsertion(commit);
    }
    case QEvent::MouseButtonRelease:
        // A middle click pastes the selection clipboard where the platform
        // has one.
        return IsFilteredEdit(watched) && qobject_cast<QLineEdit*>(watched) &&
               static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton && Clipboard()->supportsSelection() &&
               !CheckInsertion(Clipboard()->text(QClipboard::Selection));
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return IsFilteredEdit(watched) && CheckDrop(qobject_cast<QLineEdit*>(watched), event);
    default:
        return false;
    }
}

bool TicInputElement::CheckDrop(QLineEdit* edit, QEvent* event)
{
    auto* drop = static_cast<QDropEvent*>(event);
    TicOptions options;
    if (!edit || !GetActiveOptions(options) || !drop->mimeData() || !drop->mimeData()->hasText())
        return false;
    QString text = edit->text();
    int32_t at = edit->cursorPositionAt(drop->position().toPoint());
    if (drop->source() == edit && drop->dropAction() == Qt::MoveAction && edit->hasSelectedText()) {
        // Moving the edit's own selected text: it leaves its place first.
        const int32_t start = edit->selectionStart();
        const int32_t length = edit->selectionLength();
        if (at >= start && at <= start + length)
            return false;
        text.remove(start, length);
        if (at > start)
            at -= length;
    }
    if (IsInsertAllowed(options, text, at, 0, drop->mimeData()->text()))
        return false;
    drop->ignore();
    return true;
}

void TicInputElement::HookMenu(QObject* menu)
{
    Watch(menu);
    RewirePasteAction(menu);
}

void TicInputElement::RewirePasteAction(QObject* menuObject)
{
    auto* menu = qobject_cast<QMenu*>(menuObject);
    auto* edit = menu ? qobject_cast<QLineEdit*>(menu->parent()) : nullptr;
    if (!edit)
        return;
    // The edit's paste action is the one wired to its paste slot (by name in
    // the edit's own menu); it pastes only what the filter allows.
    for (QAction* action : menu->actions())
        if (QObject::disconnect(action, SIGNAL(triggered()), edit, SLOT(paste())) ||
            QObject::disconnect(action, &QAction::triggered, edit, &QLineEdit::paste))
            connect(action, &QAction::triggered, this, [this, target = QPointer<QLineEdit>(edit)] {
                TicOptions options;
                if (target && (!GetActiveOptions(options) || CheckPaste(options)))
                    target->paste();
            });
}

// --- TicInputController ------------------------------------------------------

TicInputController::TicInputController(std::vector<std::unique_ptr<TicInputElement>> elems)
{
    AddElems(std::move(elems));
}

TicInputController::~TicInputController()
{
    while (!FInputElements.empty()) {
        std::unique_ptr<TicInputElement> last = std::move(FInputElements.back());
        FInputElements.pop_back();
    }
}

void TicInputController::AddElems(std::vector<std::unique_ptr<TicInputElement>> elems)
{
    for (std::unique_ptr<TicInputElement>& elem : elems)
        AddElem(std::move(elem));
}

void TicInputController::AddElem(std::unique_ptr<TicInputElement> elem)
{
    if (elem)
        FInputElements.push_back(std::move(elem));
}

TicInputElement* TicInputController::GetElemByControl(const QWidget* control) const
{
    for (const std::unique_ptr<TicInputElement>& elem : FInputElements)
        if (elem->GetControl() == control)
            return elem.get();
    return nullptr;
}

std::vector<QWidget*> TicInputController::GetFloatValueControlArray() const
{
    std::vector<QWidget*> controls;
    for (const std::unique_ptr<TicInputElement>& elem : FInputElements)
        if (typeid(*elem) == typeid(TicInputElement) &&
            elem->GetOptions().Contains(TicOption::icoAllowDecimalSeparator))
            controls.push_back(elem->GetControl());
    return controls;
}
