// TKVGrid: the table of the program's panels and of the soils table. It keeps
// no cell data of its own: it shows and edits whatever an adapter offers
// (IKVGridData, with the optional IKVGridStyleCell and IKVGridGeometry of
// Unit_KVGridAdapters.h).
//
// Cells are addressed as the adapter addresses them: (column, row) from 0,
// the fixed first column and row included. The fixed row and column (one
// each by default, none when switched off) are the grid's headers; the other
// cells are the table proper. The grid has at least two columns and two rows,
// so an adapter of 1 x 1 still shows one cell besides the fixed ones. The
// adapter's counts are read again before every paint, so a changed adapter
// is shown at the next paint.
//
// Editing: a cell opens the in-place text editor only when the adapter's
// GetCanEditCell allows it and the cell has no value list, by typing, F2,
// Enter, a double click or a click on the current cell (setEditTriggers
// switches editing off). The typed text is held as the edit text of the edit
// cell and written to the adapter by Enter, by leaving the grid, by
// FixEditedData, and, when it differs from the adapter's text, by moving to
// another cell; Esc drops it. A cell with a value list shows a drop-down
// editor (TKVComboBox) over it while it is current.
//
// The platform's copy key copies the selected block as tab-separated lines
// ending in CR LF; its paste key writes such a block at the current cell,
// asking the adapter first to grow to the block, all between the adapter's
// BeginPaste and EndPaste. Every cell of the block is written, an empty one
// as an empty text: to the adapter it means what an emptied cell means
// (0, a value not set, or no change, as the column has it).
//
// Main thread only. The grid holds its adapter by a counted reference.
#pragma once

#include "Common/Controls/Unit_KVGridAdapters.h"

#include <QComboBox>
#include <QFont>
#include <QMargins>
#include <QPointer>
#include <QString>
#include <QTableView>

#include <cstdint>
#include <vector>

class TKVGrid;
class TKVGridModel;
class TKVGridCorner;
class QPainter;

// The drop-down editor of value-list cells: each item carries its key.
class TKVComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TKVComboBox(QWidget* parent = nullptr);

    TKVGrid* GetGrid() const { return FGrid; }
    void SetGrid(TKVGrid* grid) { FGrid = grid; }
    // The key of the chosen item; -1 when none is chosen.
    int32_t GetKey() const;
    // Chooses the item with this key, or none.
    void SetKey(int32_t key);
    // The items of list, in order, with their captions and keys. An element
    // that is not an IKVItem raises EIntfCastError.
    void LoadFromKVItems(const TRef<IKVItemList>& list);

protected:
    // The wheel scrolls the grid and never changes the chosen item.
    void wheelEvent(QWheelEvent* event) override;

private:
    QPointer<TKVGrid> FGrid;
};

class TKVGrid : public QTableView
{
    Q_OBJECT
public:
    explicit TKVGrid(QWidget* parent = nullptr);
    ~TKVGrid() override;

    const TRef<IKVGridData>& GetData() const { return FData; }
    // Writes an open edit through the old adapter, then takes the new one
    // (also when it is the same) and reads its counts; nullptr detaches.
    void SetData(TRef<IKVGridData> value);
    // When the in-place editor is open: its text goes to the adapter and the
    // editor closes.
    void FixEditedData();
    // Puts the drop-down editor back over its cell and repaints.
    void InvalidateControls();
    TKVComboBox* GetEditorCombo() const { return FEditor; }

    // The fixed first column and row: 1 (default) or 0.
    int32_t GetFixedCols() const { return FFixedCols; }
    void SetFixedCols(int32_t value);
    int32_t GetFixedRows() const { return FFixedRows; }
    void SetFixedRows(int32_t value);
    // The grid's counts: the adapter's, at least 2 each.
    int32_t GetColCount() const;
    int32_t GetRowCount() const;

    // The current cell; -1 when there is none.
    int32_t GetCol() const;
    int32_t GetRow() const;
    // Makes a cell outside the fixed ones current; false when there is no
    // such cell.
    bool FocusCell(int32_t aCol, int32_t aRow);
    // The rectangle of a cell outside the fixed ones, in viewport
    // coordinates.
    QRect CellRect(int32_t aCol, int32_t aRow) const;
    // Column widths and row heights without the one-pixel grid line. The
    // adapter's relative widths share the grid's width among the columns;
    // a column whose title needs more is widened to its title.
    int32_t GetColWidth(int32_t aCol) const;
    void SetColWidth(int32_t aCol, int32_t width);
    int32_t GetRowHeight(int32_t aRow) const;
    void SetRowHeight(int32_t aRow, int32_t height);
    void SetDefaultRowHeight(int32_t height);

    // The in-place editor's text exchange: the text the editor opens with,
    // and each change of its text.
    QString GetEditText(int32_t aCol, int32_t aRow);
    void SetEditText(int32_t aCol, int32_t aRow, const QString& value);
    // The edit cell; -1, -1 while no edit text is held.
    int32_t GetEditCol() const { return FEditCol; }
    int32_t GetEditRow() const { return FEditRow; }

    // A pasted text as rows of cells: lines end at CR LF, CR or LF; cells
    // are separated by tabs only, so a cell keeps its blanks. Empty lines are
    // dropped; an empty cell inside a line keeps its column as an empty
    // text, tabs at a line's end add no cells, and short rows are filled with
    // empty texts to the block's width.
    static std::vector<std::vector<QString>> ParseClipboardText(const QString& text);

protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // A new font lays the columns out again around their titles.
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

    void ShowLockup(int32_t aCol, int32_t aRow);
    void HideLockup();
    void AdjustColWidths();
    void CopySelectionToClipboard();
    void PasteFromClipboard();
    // A choice in the drop-down editor, or leaving it when it may be typed in.
    void LockupChanged();

private:
    friend class TKVGridModel;
    friend class TKVGridDelegate;
    friend class TKVGridHeader;
    friend class TKVGridCorner;

    QModelIndex IndexOfCell(int32_t aCol, int32_t aRow) const;
    int32_t ColOf(const QModelIndex& index) const { return index.column() + FFixedCols; }
    int32_t RowOf(const QModelIndex& index) const { return index.row() + FFixedRows; }
    bool IsEditorOpen() const;
    bool CanEditCell(int32_t aCol, int32_t aRow);
    QString CellHint(int32_t aCol, int32_t aRow);
    // What a cell's text is drawn with: the adapter's font (else the grid's),
    // text format and margins.
    struct TCellLook
    {
        QFont Font;
        TTextFormat Format;
        QMargins Margins;
    };
    TCellLook CellLook(int32_t aCol, int32_t aRow);
    // The width that shows the column's title (its cell in the fixed row)
    // whole, with its margins and a little padding; 0 without a fixed row.
    int32_t TitleWidth(int32_t aCol);
    void DrawCell(QPainter* painter, const QRect& rect, int32_t aCol, int32_t aRow, bool isFixed, bool isSelected);
    // The delegate's commit (Enter, the editor losing the focus).
    void CommitInplaceEdit(QWidget* editor);
    void ClearEditCell();
    void RefreshCounts();
    QRect SelectedBlock() const;
    bool LockupKeyPress(QKeyEvent* event);

    TRef<IKVGridData> FData;
    int32_t FEditCol = -1;
    int32_t FEditRow = -1;
    QString FEditText;
    TKVComboBox* FEditor = nullptr;
    bool FLockupExitWrites = false;
    int32_t FFixedCols = 1;
    int32_t FFixedRows = 1;
    TKVGridModel* FModel = nullptr;
    TKVGridCorner* FCorner = nullptr;
    QPointer<QWidget> FInplaceEditor;
};
