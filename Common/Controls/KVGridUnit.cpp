#include "Common/Controls/KVGridUnit.h"

#include "Common/Base/SysUtils.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMargins>
#include <QPainter>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>

// --- The model: the adapter's cells outside the fixed ones ------------------

// Keeps the counts the view was last told, so that a changed adapter reaches
// the view through the model's signals.
class TKVGridModel : public QAbstractTableModel
{
public:
    explicit TKVGridModel(TKVGrid* grid) : QAbstractTableModel(grid), FGrid(grid) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : FRows; }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : FCols; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        return CellData(FGrid->ColOf(index), FGrid->RowOf(index), role);
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal)
            return FGrid->FFixedRows > 0 ? CellData(section + FGrid->FFixedCols, 0, role) : QVariant();
        return FGrid->FFixedCols > 0 ? CellData(0, section + FGrid->FFixedRows, role) : QVariant();
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (FGrid->CanEditCell(FGrid->ColOf(index), FGrid->RowOf(index)))
            result |= Qt::ItemIsEditable;
        return result;
    }

    // Follows the adapter's counts.
    void Refresh()
    {
        const int cols = TargetCount(true);
        const int rows = TargetCount(false);
        if (cols > FCols) {
            beginInsertColumns(QModelIndex(), FCols, cols - 1);
            FCols = cols;
            endInsertColumns();
        } else if (cols < FCols) {
            beginRemoveColumns(QModelIndex(), cols, FCols - 1);
            FCols = cols;
            endRemoveColumns();
        }
        if (rows > FRows) {
            beginInsertRows(QModelIndex(), FRows, rows - 1);
            FRows = rows;
            endInsertRows();
        } else if (rows < FRows) {
            beginRemoveRows(QModelIndex(), rows, FRows - 1);
            FRows = rows;
            endRemoveRows();
        }
    }

    // After the fixed counts changed.
    void Reset()
    {
        beginResetModel();
        FCols = TargetCount(true);
        FRows = TargetCount(false);
        endResetModel();
    }

private:
    QVariant CellData(int32_t aCol, int32_t aRow, int role) const
    {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return FGrid->FData ? FGrid->FData->GetData(aCol, aRow) : QString();
        case Qt::ToolTipRole:
            return FGrid->CellHint(aCol, aRow);
        default:
            return {};
        }
    }

    // The grid's count less the fixed ones; the grid has at least two
    // columns and two rows.
    int TargetCount(bool columns) const
    {
        const TRef<IKVGridData>& data = FGrid->FData;
        const int32_t count = data ? (columns ? data->GetColCount() : data->GetRowCount()) : 0;
        return std::max(count, 2) - (columns ? FGrid->FFixedCols : FGrid->FFixedRows);
    }

    TKVGrid* FGrid;
    int FRows = 0;
    int FCols = 0;
};

// --- The delegate: painting and the in-place text editor --------------------

class TKVGridDelegate : public QStyledItemDelegate
{
public:
    explicit TKVGridDelegate(TKVGrid* grid) : QStyledItemDelegate(grid), FGrid(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        const int32_t col = FGrid->ColOf(index);
        const int32_t row = FGrid->RowOf(index);
        QObject::connect(editor, &QLineEdit::textChanged, FGrid,
                         [grid = FGrid, col, row](const QString& text) { grid->SetEditText(col, row, text); });
        FGrid->FInplaceEditor = editor;
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* edit = qobject_cast<QLineEdit*>(editor))
            edit->setText(FGrid->GetEditText(FGrid->ColOf(index), FGrid->RowOf(index)));
    }

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex&) const override
    {
        FGrid->CommitInplaceEdit(editor);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        FGrid->DrawCell(painter, option.rect, FGrid->ColOf(index), FGrid->RowOf(index), false,
                        option.state.testFlag(QStyle::State_Selected));
        if (option.state.testFlag(QStyle::State_HasFocus)) {
            painter->save();
            painter->setPen(QPen(option.palette.color(QPalette::Text), 1, Qt::DotLine));
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
            painter->restore();
        }
    }

private:
    TKVGrid* FGrid;
};

// --- The fixed row and column -----------------------------------------------

// A header that paints the adapter's fixed cells and has the extent the grid
// gives it (the height of the fixed row, the width of the fixed column).
class TKVGridHeader : public QHeaderView
{
public:
    TKVGridHeader(Qt::Orientation orientation, TKVGrid* grid) : QHeaderView(orientation, grid), FGrid(grid)
    {
        setSectionsClickable(false);
        setHighlightSections(false);
        setMinimumSectionSize(1);
    }

    int32_t GetExtent() const { return FExtent; }
    void SetExtent(int32_t extent)
    {
        FExtent = std::max(extent, 1);
        updateGeometry();
    }

    QSize sizeHint() const override
    {
        const QSize base = QHeaderView::sizeHint();
        return orientation() == Qt::Horizontal ? QSize(base.width(), FExtent) : QSize(FExtent, base.height());
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        const bool horizontal = orientation() == Qt::Horizontal;
        FGrid->DrawCell(painter, rect, horizontal ? logicalIndex + FGrid->FFixedCols : 0,
                        horizontal ? 0 : logicalIndex + FGrid->FFixedRows, true, false);
    }

private:
    TKVGrid* FGrid;
    int32_t FExtent = 25;
};

// The top-left fixed cell, laid over the view's corner.
class TKVGridCorner : public QWidget
{
public:
    explicit TKVGridCorner(TKVGrid* grid) : QWidget(grid), FGrid(grid) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        FGrid->DrawCell(&painter, rect(), 0, 0, true, false);
    }

private:
    TKVGrid* FGrid;
};

namespace {

TKVGridHeader* HeaderOf(QHeaderView* header) { return static_cast<TKVGridHeader*>(header); }

int TextFlags(TTextFormat format)
{
    int flags = format.Contains(TTextFormats::tfCenter)  ? Qt::AlignHCenter
                : format.Contains(TTextFormats::tfRight) ? Qt::AlignRight
                                                         : Qt::AlignLeft;
    flags |= format.Contains(TTextFormats::tfVerticalCenter) ? Qt::AlignVCenter
             : format.Contains(TTextFormats::tfBottom)       ? Qt::AlignBottom
                                                             : Qt::AlignTop;
    if (format.Contains(TTextFormats::tfWordBreak))
        flags |= Qt::TextWordWrap;
    if (format.Contains(TTextFormats::tfSingleLine))
        flags |= Qt::TextSingleLine;
    return flags;
}

bool IsEnterKey(const QKeyEvent* event) { return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter; }

// The grid's column widths and row heights leave out the grid line that
// Qt's header sections include.
constexpr int32_t GridLine = 1;

// Blank pixels on either side of a title that sets its column's width, so
// that it does not touch the grid lines.
constexpr int32_t TitlePadding = 2;

} // namespace

// --- TKVComboBox ------------------------------------------------------------

TKVComboBox::TKVComboBox(QWidget* parent) : QComboBox(parent)
{
    setInsertPolicy(QComboBox::NoInsert);
    hide();
}

int32_t TKVComboBox::GetKey() const { return currentIndex() < 0 ? -1 : itemData(currentIndex()).toInt(); }

void TKVComboBox::SetKey(int32_t key) { setCurrentIndex(findData(key)); }

void TKVComboBox::LoadFromKVItems(const TRef<IKVItemList>& list)
{
    clear();
    if (!list)
        return;
    const int32_t count = list->GetCount();
    for (int32_t i = 0; i < count; ++i) {
        TRef<IKVItem> item;
        if (!Supports<IKVItem>(list->Get(i), item))
            throw EIntfCastError();
        addItem(item->GetCaption(), item->GetKey());
    }
}

void TKVComboBox::wheelEvent(QWheelEvent* event)
{
    if (FGrid)
        QCoreApplication::sendEvent(FGrid->viewport(), event);
    else
        QComboBox::wheelEvent(event);
}

// --- TKVGrid: construction and adapter --------------------------------------

TKVGrid::TKVGrid(QWidget* parent) : QTableView(parent)
{
    // The parts that the view's set-up already calls back into come first.
    FCorner = new TKVGridCorner(this);
    FEditor = new TKVComboBox(viewport());
    FEditor->SetGrid(this);
    FEditor->installEventFilter(this);
    connect(FEditor, &QComboBox::activated, this, [this] { LockupChanged(); });
    FModel = new TKVGridModel(this);
    setHorizontalHeader(new TKVGridHeader(Qt::Horizontal, this));
    setVerticalHeader(new TKVGridHeader(Qt::Vertical, this));
    setModel(FModel);
    setItemDelegate(new TKVGridDelegate(this));
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setTabKeyNavigation(false);
    setCornerButtonEnabled(false);

    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { InvalidateControls(); });
    connect(verticalHeader(), &QHeaderView::sectionResized, this, [this] { InvalidateControls(); });

    horizontalHeader()->setDefaultSectionSize(64 + GridLine);
    SetColWidth(0, 64);
    SetDefaultRowHeight(24);
    FModel->Reset();
}

TKVGrid::~TKVGrid()
{
    // The drop-down editor goes with the viewport, after this object's part
    // of the grid: it must not call back into it.
    FEditor->removeEventFilter(this);
    FEditor->disconnect(this);
}

void TKVGrid::SetData(TRef<IKVGridData> value)
{
    HideLockup();
    FData = std::move(value);
    RefreshCounts();
    // A new adapter may come while the grid keeps its size.
    AdjustColWidths();
    viewport()->update();
    horizontalHeader()->viewport()->update();
    verticalHeader()->viewport()->update();
    FCorner->update();
}

void TKVGrid::RefreshCounts() { FModel->Refresh(); }

void TKVGrid::SetFixedCols(int32_t value)
{
    value = std::clamp(value, 0, 1);
    if (value == FFixedCols)
        return;
    HideLockup();
    FFixedCols = value;
    FModel->Reset();
    verticalHeader()->setVisible(value > 0);
    updateGeometries();
}

void TKVGrid::SetFixedRows(int32_t value)
{
    value = std::clamp(value, 0, 1);
    if (value == FFixedRows)
        return;
    HideLockup();
    FFixedRows = value;
    FModel->Reset();
    horizontalHeader()->setVisible(value > 0);
    updateGeometries();
}

int32_t TKVGrid::GetColCount() const { return FModel->columnCount() + FFixedCols; }
int32_t TKVGrid::GetRowCount() const { return FModel->rowCount() + FFixedRows; }

// --- Cells and geometry -----------------------------------------------------

QModelIndex TKVGrid::IndexOfCell(int32_t aCol, int32_t aRow) const
{
    return FModel->index(aRow - FFixedRows, aCol - FFixedCols);
}

int32_t TKVGrid::GetCol() const { return currentIndex().isValid() ? ColOf(currentIndex()) : -1; }
int32_t TKVGrid::GetRow() const { return currentIndex().isValid() ? RowOf(currentIndex()) : -1; }

bool TKVGrid::FocusCell(int32_t aCol, int32_t aRow)
{
    const QModelIndex index = IndexOfCell(aCol, aRow);
    if (!index.isValid())
        return false;
    setCurrentIndex(index);
    return true;
}

QRect TKVGrid::CellRect(int32_t aCol, int32_t aRow) const { return visualRect(IndexOfCell(aCol, aRow)); }

int32_t TKVGrid::GetColWidth(int32_t aCol) const
{
    if (aCol < FFixedCols)
        return HeaderOf(verticalHeader())->GetExtent() - GridLine;
    return horizontalHeader()->sectionSize(aCol - FFixedCols) - GridLine;
}

void TKVGrid::SetColWidth(int32_t aCol, int32_t width)
{
    width = std::max(width, 0);
    if (aCol < FFixedCols) {
        HeaderOf(verticalHeader())->SetExtent(width + GridLine);
        updateGeometries();
    } else {
        horizontalHeader()->resizeSection(aCol - FFixedCols, width + GridLine);
    }
}

int32_t TKVGrid::GetRowHeight(int32_t aRow) const
{
    if (aRow < FFixedRows)
        return HeaderOf(horizontalHeader())->GetExtent() - GridLine;
    return verticalHeader()->sectionSize(aRow - FFixedRows) - GridLine;
}

void TKVGrid::SetRowHeight(int32_t aRow, int32_t height)
{
    height = std::max(height, 0);
    if (aRow < FFixedRows) {
        HeaderOf(horizontalHeader())->SetExtent(height + GridLine);
        updateGeometries();
    } else {
        verticalHeader()->resizeSection(aRow - FFixedRows, height + GridLine);
    }
}

void TKVGrid::SetDefaultRowHeight(int32_t height)
{
    verticalHeader()->setDefaultSectionSize(height + GridLine);
    HeaderOf(horizontalHeader())->SetExtent(height + GridLine);
    updateGeometries();
}

void TKVGrid::updateGeometries()
{
    QTableView::updateGeometries();
    const bool both = FFixedCols > 0 && FFixedRows > 0;
    FCorner->setVisible(both);
    if (both) {
        FCorner->setGeometry(frameWidth(), frameWidth(), verticalHeader()->width(), horizontalHeader()->height());
        FCorner->raise();
    }
}

bool TKVGrid::CanEditCell(int32_t aCol, int32_t aRow)
{
    return FData && FData->GetCanEditCell(aCol, aRow) && !FData->GetItemList(aCol, aRow);
}

QString TKVGrid::CellHint(int32_t aCol, int32_t aRow)
{
    if (!toolTip().isEmpty())
        return toolTip();
    const TRef<IKVGridStyleCell> style = QueryRef<IKVGridStyleCell>(FData);
    return style ? style->GetCellHint(aCol, aRow) : QString();
}

// --- Painting ---------------------------------------------------------------

void TKVGrid::DrawCell(QPainter* painter, const QRect& rect, int32_t aCol, int32_t aRow, bool isFixed, bool isSelected)
{
    const QPalette::ColorRole background = isFixed      ? QPalette::Button
                                           : isSelected ? QPalette::Highlight
                                                        : QPalette::Base;
    const QPalette::ColorRole foreground = isFixed      ? QPalette::ButtonText
                                           : isSelected ? QPalette::HighlightedText
                                                        : QPalette::Text;
    QBrush brush = palette().brush(background);
    if (const TRef<IKVGridStyleCell> style = QueryRef<IKVGridStyleCell>(FData))
        if (const QBrush* cellBrush = style->GetCellBrush(aCol, aRow))
            brush = *cellBrush;
    const TCellLook look = CellLook(aCol, aRow);
    painter->save();
    painter->fillRect(rect, brush);
    if (isFixed) {
        painter->setPen(palette().color(QPalette::Mid));
        painter->drawLine(rect.topRight(), rect.bottomRight());
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    }
    if (FData) {
        const QRect textRect = rect.marginsRemoved(look.Margins);
        QString text = FData->GetData(aCol, aRow);
        painter->setFont(look.Font);
        if (look.Format.Contains(TTextFormats::tfEndEllipsis) && !look.Format.Contains(TTextFormats::tfWordBreak))
            text = QFontMetrics(look.Font).elidedText(text, Qt::ElideRight, textRect.width());
        painter->setPen(palette().color(foreground));
        painter->drawText(textRect, TextFlags(look.Format), text);
    }
    painter->restore();
}

TKVGrid::TCellLook TKVGrid::CellLook(int32_t aCol, int32_t aRow)
{
    TCellLook look{font(), {}, {}};
    if (const TRef<IKVGridStyleCell> style = QueryRef<IKVGridStyleCell>(FData)) {
        if (const QFont* cellFont = style->GetCellFont(aCol, aRow))
            look.Font = *cellFont;
        style->GetTextFormat(aCol, aRow, look.Format);
        style->GetCellMargins(aCol, aRow, look.Margins);
    }
    return look;
}

int32_t TKVGrid::TitleWidth(int32_t aCol)
{
    if (FFixedRows == 0 || !FData)
        return 0;
    const TCellLook look = CellLook(aCol, 0);
    // The title's own line breaks count; a word break would only make it
    // wrap where it need not.
    const QRect text = QFontMetrics(look.Font).boundingRect(QRect(), TextFlags(look.Format) & ~Qt::TextWordWrap,
                                                            FData->GetData(aCol, 0));
    return text.width() + look.Margins.left() + look.Margins.right() + 2 * TitlePadding;
}

bool TKVGrid::viewportEvent(QEvent* event)
{
    // The adapter may have changed its counts since the last paint.
    if (event->type() == QEvent::Paint)
        RefreshCounts();
    return QTableView::viewportEvent(event);
}

// --- In-place editing -------------------------------------------------------

QString TKVGrid::GetEditText(int32_t aCol, int32_t aRow)
{
    FEditCol = aCol;
    FEditRow = aRow;
    FEditText = FData ? FData->GetData(aCol, aRow) : QString();
    return FEditText;
}

void TKVGrid::SetEditText(int32_t aCol, int32_t aRow, const QString& value)
{
    FEditCol = aCol;
    FEditRow = aRow;
    FEditText = value;
}

void TKVGrid::ClearEditCell()
{
    FEditCol = -1;
    FEditRow = -1;
}

bool TKVGrid::IsEditorOpen() const { return state() == QAbstractItemView::EditingState && FInplaceEditor; }

void TKVGrid::CommitInplaceEdit(QWidget*)
{
    if (FEditCol < 0)
        return;
    if (FData)
        FData->SetData(FEditCol, FEditRow, FEditText);
    ClearEditCell();
    viewport()->update();
}

void TKVGrid::FixEditedData()
{
    if (!IsEditorOpen())
        return;
    CommitInplaceEdit(FInplaceEditor);
    closeEditor(FInplaceEditor, QAbstractItemDelegate::NoHint);
}

void TKVGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Esc: the typed text is dropped.
    const bool dropped = hint == QAbstractItemDelegate::RevertModelCache;
    if (dropped) {
        FEditText = FData ? FData->GetData(GetCol(), GetRow()) : QString();
        ClearEditCell();
    }
    QTableView::closeEditor(editor, hint);
    if (dropped)
        HideLockup();
}

void TKVGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // Moving to another cell writes the held text only when it changed.
    if (IsEditorOpen() && FEditCol >= 0) {
        if (FData && FEditText != FData->GetData(FEditCol, FEditRow))
            FData->SetData(FEditCol, FEditRow, FEditText);
        ClearEditCell();
    }
    QTableView::currentChanged(current, previous);
    if (current.isValid())
        ShowLockup(ColOf(current), RowOf(current));
    else
        HideLockup();
}

// --- Keys ---------------------------------------------------------------------

bool TKVGrid::event(QEvent* event)
{
    // The grid's copy and paste keys win over window shortcuts while it has
    // the focus.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Paste)) {
            event->accept();
            return true;
        }
    }
    return QTableView::event(event);
}

void TKVGrid::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        CopySelectionToClipboard();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        PasteFromClipboard();
        event->accept();
        return;
    }
    // Enter opens the editor of an editable cell.
    if (IsEnterKey(event) && state() != QAbstractItemView::EditingState && currentIndex().isValid() &&
        edit(currentIndex(), QAbstractItemView::EditKeyPressed, event)) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape)
        HideLockup();
    QTableView::keyPressEvent(event);
}

// --- The drop-down editor -----------------------------------------------------

void TKVGrid::ShowLockup(int32_t aCol, int32_t aRow)
{
    HideLockup();
    const TRef<IKVItemList> list = FData ? FData->GetItemList(aCol, aRow) : TRef<IKVItemList>();
    if (!list)
        return;
    const bool userEdited = list->GetUserEdited();
    FEditor->setEditable(userEdited);
    FEditor->setGeometry(CellRect(aCol, aRow));
    FEditor->LoadFromKVItems(list);
    const QString text = FData->GetData(aCol, aRow);
    if (userEdited)
        FEditor->setEditText(text);
    else
        FEditor->setCurrentIndex(FEditor->findText(text));
    FLockupExitWrites = userEdited;
    FEditor->show();
    FEditor->setFocus();
    if (!userEdited)
        FEditor->SetKey(list->GetSelectedKey());
}

void TKVGrid::HideLockup()
{
    FixEditedData();
    // Hiding is no choice of the user's: leaving the combo box now writes
    // nothing.
    FLockupExitWrites = false;
    if (!FEditor->isVisible())
        return;
    const bool hadFocus = FEditor->hasFocus();
    FEditor->hide();
    if (hadFocus)
        setFocus();
}

void TKVGrid::LockupChanged()
{
    if (!FData)
        return;
    const int32_t col = GetCol();
    const int32_t row = GetRow();
    if (const TRef<IKVItemList> list = FData->GetItemList(col, row))
        list->SetSelectedKey(FEditor->GetKey());
    if (FEditor->isVisible())
        FData->SetData(col, row, FEditor->currentText());
    viewport()->update();
}

bool TKVGrid::LockupKeyPress(QKeyEvent* event)
{
    if (!IsEnterKey(event))
        return false;
    if (FData)
        FData->SetData(GetCol(), GetRow(), FEditor->currentText());
    HideLockup();
    viewport()->update();
    return true;
}

bool TKVGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FEditor) {
        if (event->type() == QEvent::KeyPress && LockupKeyPress(static_cast<QKeyEvent*>(event)))
            return true;
        if (event->type() == QEvent::FocusOut && FLockupExitWrites &&
            static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            LockupChanged();
    }
    return QTableView::eventFilter(watched, event);
}

void TKVGrid::InvalidateControls()
{
    if (FEditor->isVisible() && currentIndex().isValid())
        FEditor->setGeometry(CellRect(GetCol(), GetRow()));
    viewport()->update();
}

void TKVGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    InvalidateControls();
}

// --- Column widths ------------------------------------------------------------

void TKVGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    AdjustColWidths();
}

void TKVGrid::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        AdjustColWidths();
}

void TKVGrid::AdjustColWidths()
{
    const TRef<IKVGridGeometry> geometry = QueryRef<IKVGridGeometry>(FData);
    if (!geometry)
        return;
    const int32_t colCount = std::min(FData->GetColCount(), GetColCount());
    // One pixel of grid line per column.
    const int32_t available = width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) - colCount;
    int32_t sum = 0;
    int32_t widest = 0;
    std::vector<int32_t> shared;
    for (int32_t i = 0; i < colCount; ++i) {
        const double share = geometry->GetColRelativeWidth(i);
        if (share == 0)
            continue;
        shared.push_back(i);
        SetColWidth(i, static_cast<int32_t>(std::nearbyint(available * share)));
        sum += GetColWidth(i);
        if (GetColWidth(i) > GetColWidth(widest))
            widest = i;
    }
    if (sum > available)
        SetColWidth(widest, GetColWidth(widest) - (sum - available));
    // A share may leave too little room for its title in the font in use:
    // a title is never cut, even when the columns then need more than the
    // grid's width and the grid scrolls.
    for (const int32_t i : shared)
        SetColWidth(i, std::max(GetColWidth(i), TitleWidth(i)));
    InvalidateControls();
}

// --- Clipboard ------------------------------------------------------------------

QRect TKVGrid::SelectedBlock() const
{
    QRect block;
    for (const QModelIndex& index : selectionModel()->selectedIndexes())
        block |= QRect(ColOf(index), RowOf(index), 1, 1);
    if (block.isNull() && currentIndex().isValid())
        block = QRect(GetCol(), GetRow(), 1, 1);
    return block;
}

void TKVGrid::CopySelectionToClipboard()
{
    QString text;
    const QRect block = SelectedBlock();
    if (FData && !block.isNull())
        for (int32_t row = block.top(); row <= block.bottom(); ++row) {
            QStringList cells;
            for (int32_t col = block.left(); col <= block.right(); ++col)
                cells.append(FData->GetData(col, row));
            text += cells.join(u'\t') + QStringLiteral("\r\n");
        }
    QGuiApplication::clipboard()->setText(text);
}

std::vector<std::vector<QString>> TKVGrid::ParseClipboardText(const QString& text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    std::vector<std::vector<QString>> rows;
    size_t width = 0;
    for (const QString& line : text.split(lineBreak, Qt::SkipEmptyParts)) {
        // Empty cells inside a line keep their column, so later values do
        // not slide into the wrong properties; tabs at the line's end (as
        // some spreadsheets write them) do not widen the block.
        QStringList cells = line.split(u'\t');
        while (!cells.isEmpty() && cells.back().isEmpty())
            cells.removeLast();
        if (cells.isEmpty())
            continue;
        rows.emplace_back(cells.begin(), cells.end());
        width = std::max(width, rows.back().size());
    }
    for (std::vector<QString>& row : rows)
        row.resize(width);
    return rows;
}

void TKVGrid::PasteFromClipboard()
{
    if (!FData)
        return;
    const std::vector<std::vector<QString>> rows = ParseClipboardText(QGuiApplication::clipboard()->text());
    if (rows.empty())
        return;
    const int32_t col = GetCol() < 0 ? FFixedCols : GetCol();
    const int32_t row = GetRow() < 0 ? FFixedRows : GetRow();
    const auto colsPasted = static_cast<int32_t>(rows.front().size());
    const auto rowsPasted = static_cast<int32_t>(rows.size());
    const TRef<IKVGridData> data = FData;
    data->BeginPaste();
    const auto endPaste = qScopeGuard([&data] { data->EndPaste(); });
    if (col + colsPasted - 1 >= data->GetColCount())
        data->SetColCount(col + colsPasted);
    if (row + rowsPasted - 1 >= data->GetRowCount())
        data->SetRowCount(row + rowsPasted);
    for (int32_t i = 0; i < rowsPasted; ++i)
        for (int32_t j = 0; j < colsPasted; ++j)
            data->SetData(col + j, row + i, rows[i][j]);
    RefreshCounts();
    viewport()->update();
}
