#include "Common/Controls/Unit_InputController_Grids.h"

#include "Common/Controls/KVGridUnit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QChildEvent>
#include <QKeyEvent>
#include <QLineEdit>

TicGridInputElement::TicGridInputElement(QAbstractItemView* grid, TGetGridOptionsFunc getGridOptionsFunc,
                                         void* getGridOptionsParam)
    : TicInputElement(grid, TicOptions()), FGetGridOptionsFunc(std::move(getGridOptionsFunc)),
      FGetGridOptionsParam(getGridOptionsParam)
{
    // The base attached as a plain element; now as a grid element.
    HookHandlers();
}

QAbstractItemView* TicGridInputElement::View() const { return qobject_cast<QAbstractItemView*>(GetControl()); }

bool TicGridInputElement::IsInplaceEditor(const QObject* object) const
{
    const QAbstractItemView* view = View();
    return view && object && object->parent() == view->viewport() && qobject_cast<const QLineEdit*>(object);
}

QLineEdit* TicGridInputElement::GetInplaceEditor() const
{
    const QAbstractItemView* view = View();
    if (!view)
        return nullptr;
    if (IsInplaceEditor(QApplication::focusWidget()))
        return static_cast<QLineEdit*>(QApplication::focusWidget());
    for (QLineEdit* edit : view->viewport()->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly))
        if (edit->isVisible())
            return edit;
    return nullptr;
}

bool TicGridInputElement::GetCellOptions(int32_t aCol, int32_t aRow, TicOptions& options) const
{
    options = TicOptions();
    if (!FGetGridOptionsFunc)
        return false;
    options = FGetGridOptionsFunc(aCol, aRow, FGetGridOptionsParam);
    return true;
}

bool TicGridInputElement::GetCurrentCell(int32_t& aCol, int32_t& aRow) const
{
    const QAbstractItemView* view = View();
    if (!view || !view->currentIndex().isValid())
        return false;
    if (const auto* grid = qobject_cast<const TKVGrid*>(view)) {
        aCol = grid->GetCol();
        aRow = grid->GetRow();
    } else {
        aCol = view->currentIndex().column();
        aRow = view->currentIndex().row();
    }
    return true;
}

bool TicGridInputElement::GetActiveOptions(TicOptions& options)
{
    int32_t col = 0;
    int32_t row = 0;
    return GetCurrentCell(col, row) && GetCellOptions(col, row, options);
}

bool TicGridInputElement::GetTextAndSelection(QString& text, int32_t& selStart, int32_t& selLength)
{
    text.clear();
    selStart = 0;
    selLength = 0;
    if (QLineEdit* editor = GetInplaceEditor()) {
        text = editor->text();
        selStart = editor->hasSelectedText() ? editor->selectionStart() : editor->cursorPosition();
        selLength = editor->selectionLength();
        return true;
    }
    // No editor yet: it will open with the cell's text, all of it selected.
    const QAbstractItemView* view = View();
    if (!view || !view->currentIndex().isValid())
        return false;
    text = view->currentIndex().data(Qt::DisplayRole).toString();
    selLength = static_cast<int32_t>(text.size());
    return true;
}

bool TicGridInputElement::IsFilteredEdit(QObject* watched) const
{
    return watched && (watched == View() || IsInplaceEditor(watched));
}

bool TicGridInputElement::DoKeyPress(QObject* watched, QKeyEvent* event)
{
    // The grid's own paste key pastes a block of cells.
    if (watched == View() && event->matches(QKeySequence::Paste))
        return false;
    return TicInputElement::DoKeyPress(watched, event);
}

bool TicGridInputElement::HookHandlers()
{
    if (!TicInputElement::HookHandlers())
        return false;
    QAbstractItemView* view = View();
    if (!view)
        return false;
    Watch(view->viewport());
    for (QLineEdit* edit : view->viewport()->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly))
        Watch(edit);
    return true;
}

bool TicGridInputElement::eventFilter(QObject* watched, QEvent* event)
{
    // An editor the grid opens is watched from its making on.
    const QAbstractItemView* view = View();
    if (view && watched == view->viewport() && event->type() == QEvent::ChildAdded)
        Watch(static_cast<QChildEvent*>(event)->child());
    return TicInputElement::eventFilter(watched, event);
}
