// Numeric input filters: they keep what a user types or pastes into an edit
// field to text that is still a number (or a lone minus sign on the way to
// one). An element is attached to an existing widget at run time, without
// subclassing it, as an event filter on the widget and on its edit part (the
// line edit of an editable combo box or a spin box); detaching removes the
// filter and leaves the widget as it was.
//
// Typing: a printable character is let in only when the text it would make
// is still a number; "." and "," always enter the decimal separator in force.
// Pasting is checked on every path that inserts foreign text: the paste keys,
// the edit's context menu, a middle click (the selection clipboard) and a
// drop; a refused paste is dropped without a message.
//
// Main thread only. The controller owns its elements; an element does not own
// its widget and survives it (a widget that goes first is simply forgotten).
#pragma once

#include "Common/Base/Sets.h"
#include "Common/Unit_Util.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <vector>

class QEvent;
class QKeyEvent;
class QLineEdit;
class QWidget;

enum class TicOption : uint8_t
{
    // Negative numbers and a minus sign may be entered.
    icoAllowMinus,
    // A decimal separator may be entered (a real number, not an integer).
    icoAllowDecimalSeparator,
    // No filtering at all: the element is inert but keeps its place.
    icoAllowChar,
};
using TicOptions = TSet<TicOption>;

// Read and write a declared property of a widget by its name (Qt's
// meta-object properties). False for no object, a property the object does
// not declare (dynamic properties are not created) or a value that does not
// convert.
bool GetControlPropValue(const QObject* control, const char* propName, QVariant& value);
bool SetControlPropValue(QObject* control, const char* propName, const QVariant& value);
// The name of a widget's text property: "currentText" for a combo box, else
// "text".
const char* TextPropertyName(const QObject* control);

class TicInputElement : public QObject
{
public:
    // Attaches at once (HookHandlers).
    TicInputElement(QWidget* control, TicOptions options);
    // Detaches (UnhookHandlers).
    ~TicInputElement() override;

    QWidget* GetControl() const { return FControl; }
    // Detaches from the old widget and attaches to the new one.
    void SetControl(QWidget* control);
    TicOptions GetOptions() const { return FOptions; }
    void SetOptions(TicOptions options) { FOptions = options; }
    bool GetIsHandlersChanged() const { return FIsHandlersChanged; }

    // Whether the typed character key may enter the text of the control at
    // its selection. A refused key becomes QChar() (null); "." and "," become
    // the decimal separator in force. False (key untouched) when the text of
    // the control cannot be read, else true.
    bool FilterKey(TicOptions options, QChar& key);
    // Whether the clipboard text may be pasted at the current selection.
    bool CheckPaste(TicOptions options);

    // The typing rule on a given text: the text with the selection
    // (selLength characters from selStart) replaced by key.
    static void FilterKeyInText(TicOptions options, const QString& text, int32_t selStart, int32_t selLength,
                                QChar& key);
    // The paste rule on a given text: the text with removeLength characters
    // from start replaced by insertion must still be a number.
    static bool IsInsertAllowed(TicOptions options, const QString& text, int32_t start, int32_t removeLength,
                                const QString& insertion);

    // Attach and detach; false without a widget or when detaching failed.
    virtual bool HookHandlers();
    virtual bool UnhookHandlers();

protected:
    // The text and selection of the edit part; false (text empty) when there
    // is no widget or it has no readable text.
    virtual bool GetTextAndSelection(QString& text, int32_t& selStart, int32_t& selLength);
    // The options the filter applies now; false when nothing is filtered.
    virtual bool GetActiveOptions(TicOptions& options);
    // Whether events of watched are checked as edits of the filtered text.
    virtual bool IsFilteredEdit(QObject* watched) const;
    // The widget whose text is edited: the line edit of an editable combo box
    // or of a spin box, else the control itself.
    QWidget* GetEditHandle() const;
    // Follows a combo box that replaced its line edit.
    void RefreshEditHandle();
    // Starts filtering the events of object; the element stops when it is
    // detached or the object goes.
    void Watch(QObject* object);
    void UnwatchAll();

    bool eventFilter(QObject* watched, QEvent* event) override;
    // A typed key or the paste keys; true when the event is dropped.
    virtual bool DoKeyPress(QObject* watched, QKeyEvent* event);
    // The paste paths other than the keys; true when the event is dropped.
    bool EditWndProc(QObject* watched, QEvent* event);

private:
    bool CheckInsertion(const QString& insertion);
    bool CheckDrop(QLineEdit* edit, QEvent* event);
    void HookMenu(QObject* menu);
    void RewirePasteAction(QObject* menu);

    bool FIsHandlersChanged = false;
    QPointer<QWidget> FControl;
    QPointer<QWidget> FEditHandle;
    TicOptions FOptions;
    std::vector<QPointer<QObject>> FWatched;
};

// The owner of the elements of one form or panel, which frees them together.
class TicInputController
{
public:
    TicInputController() = default;
    explicit TicInputController(std::vector<std::unique_ptr<TicInputElement>> elems);
    TicInputController(const TicInputController&) = delete;
    TicInputController& operator=(const TicInputController&) = delete;
    // Frees the elements from the last to the first; each detaches itself.
    ~TicInputController();

    void AddElems(std::vector<std::unique_ptr<TicInputElement>> elems);
    void AddElem(std::unique_ptr<TicInputElement> elem);
    // The first element on control; nullptr when none.
    TicInputElement* GetElemByControl(const QWidget* control) const;
    // The widgets of the plain elements (grid elements left out) that allow
    // a decimal separator, in element order.
    std::vector<QWidget*> GetFloatValueControlArray() const;

private:
    std::vector<std::unique_ptr<TicInputElement>> FInputElements;
};
