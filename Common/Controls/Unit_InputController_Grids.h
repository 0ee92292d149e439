// The numeric input filter of a grid: the options come per cell from a
// callback, and the grid's in-place text editor is the filtered edit. Every
// editor the grid opens is filtered from the moment it is made, so the key
// that opens it is checked too; keys typed on the grid before an editor is
// open are checked as the text they would make (the editor opens with the
// cell's whole text selected). The grid's own block paste is left alone.
//
// For a TKVGrid the cells are addressed as its adapter addresses them (fixed
// cells included); for any other item view by model column and row.
//
// Main thread only; the element survives its grid.
#pragma once

#include "Common/Controls/Unit_InputController.h"

#include <cstdint>
#include <functional>

class QAbstractItemView;
class QLineEdit;

// The options of one grid cell; param is handed back unchanged.
using TGetGridOptionsFunc = std::function<TicOptions(int32_t aCol, int32_t aRow, void* param)>;

class TicGridInputElement : public TicInputElement
{
public:
    // Without an options function nothing is filtered.
    TicGridInputElement(QAbstractItemView* grid, TGetGridOptionsFunc getGridOptionsFunc, void* getGridOptionsParam);

    // The grid's open in-place text editor; nullptr when none is open.
    QLineEdit* GetInplaceEditor() const;
    // False when no options function was given; else its answer for the cell.
    bool GetCellOptions(int32_t aCol, int32_t aRow, TicOptions& options) const;

    bool HookHandlers() override;

protected:
    bool GetTextAndSelection(QString& text, int32_t& selStart, int32_t& selLength) override;
    bool GetActiveOptions(TicOptions& options) override;
    bool IsFilteredEdit(QObject* watched) const override;
    bool DoKeyPress(QObject* watched, QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractItemView* View() const;
    bool IsInplaceEditor(const QObject* object) const;
    bool GetCurrentCell(int32_t& aCol, int32_t& aRow) const;

    TGetGridOptionsFunc FGetGridOptionsFunc;
    void* FGetGridOptionsParam;
};
