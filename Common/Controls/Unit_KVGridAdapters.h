// The adapter interfaces of the data grid (TKVGrid) and their neutral base
// implementation. The grid keeps no cell data: it asks an adapter for its
// counts, cell texts, which cells may be edited and the value lists of
// drop-down cells (IKVGridData), optionally for a per-cell style
// (IKVGridStyleCell) and for relative column widths (IKVGridGeometry).
//
// Cells are addressed as (column, row) from 0, the fixed first column and
// row of the grid included, so a data adapter's counts include them.
//
// Reference counted; main thread only (the grid calls them while it paints
// and edits).
#pragma once

#include "Common/Base/Interfaces.h"
#include "Common/Base/Sets.h"
#include "Common/KVInterfaceUnit.h"

#include <QString>

#include <cstdint>

class QBrush;
class QFont;
struct QMargins;

// How a cell's text is laid out, after the platform's text-drawing flags.
// Without a horizontal flag the text is left-aligned, without a vertical
// one it is at the top.
enum class TTextFormats : uint8_t
{
    tfBottom,
    tfCenter,
    tfEndEllipsis,
    tfLeft,
    tfRight,
    tfSingleLine,
    tfTop,
    tfVerticalCenter,
    tfWordBreak,
};
using TTextFormat = TSet<TTextFormats>;

struct IKVGridData : virtual IInterface
{
    TALUVO_IID("{2238AE66-F230-41F2-8C4B-2352FDF55976}");
    // Number of columns, the fixed column included.
    virtual int32_t GetColCount() = 0;
    // Asked by a paste to grow to value columns; the adapter may ignore it.
    virtual void SetColCount(int32_t value) = 0;
    // Number of rows, the fixed row included.
    virtual int32_t GetRowCount() = 0;
    virtual void SetRowCount(int32_t value) = 0;
    // Whether the in-place text editor may open on the cell.
    virtual bool GetCanEditCell(int32_t aCol, int32_t aRow) = 0;
    virtual QString GetData(int32_t aCol, int32_t aRow) = 0;
    // Stores an edited or pasted text; the adapter ignores what it cannot
    // store (a paste may reach cells beyond its counts).
    virtual void SetData(int32_t aCol, int32_t aRow, const QString& value) = 0;
    // The value list of the cell's drop-down editor; nullptr for a plain
    // text cell.
    virtual TRef<IKVItemList> GetItemList(int32_t aCol, int32_t aRow) = 0;
    // A small ordinal per column for the adapter's own callers; the grid
    // does not ask it.
    virtual int32_t GetColKind(int32_t aCol) = 0;
    // A paste brackets its growth asks and all its writes between these two,
    // so that the adapter can make the paste one change of its model (one
    // undo step) and report what it refused once, at the end. EndPaste
    // follows every BeginPaste, also when a write raises.
    virtual void BeginPaste() = 0;
    virtual void EndPaste() = 0;
};

struct IKVGridStyleCell : virtual IInterface
{
    TALUVO_IID("{E5404B19-5659-4DD3-8A8F-9EDD16598696}");
    // A brush for the cell background, owned by the adapter; nullptr for the
    // grid's own.
    virtual const QBrush* GetCellBrush(int32_t aCol, int32_t aRow) = 0;
    // A font for the cell text, owned by the adapter; nullptr for the grid's.
    virtual const QFont* GetCellFont(int32_t aCol, int32_t aRow) = 0;
    virtual void GetTextFormat(int32_t aCol, int32_t aRow, TTextFormat& format) = 0;
    // Insets of the text inside the cell.
    virtual void GetCellMargins(int32_t aCol, int32_t aRow, QMargins& margins) = 0;
    virtual QString GetCellHint(int32_t aCol, int32_t aRow) = 0;
};

struct IKVGridGeometry : virtual IInterface
{
    TALUVO_IID("{EA8BB010-6895-4CFA-B057-A5A60A170904}");
    // The column's share of the available width; 0 leaves its width alone.
    virtual double GetColRelativeWidth(int32_t aCol) = 0;
};

// An adapter whose writing can be switched off for a while: between
// LockSetData and UnlockSetData every SetData is ignored, so a grid that
// takes its data again drops an open edit instead of writing it.
struct IKVGridSetLocking : virtual IInterface
{
    TALUVO_IID("{D54DA9C4-59F1-4A42-9F7F-FD58627794FD}");
    virtual void LockSetData() = 0;
    virtual void UnlockSetData() = 0;
};

// The neutral adapter every concrete adapter derives from: no cells, nothing
// editable, no value lists, nothing done around a paste, no brush or font,
// empty text format, margins 0, no hints, widths left alone. Each interface operation is a virtual method
// of the same name, so a descendant overrides only what it needs.
class TKVGridDataAdapter : public TInterfacedObject,
                           public virtual IKVGridGeometry,
                           public virtual IKVGridStyleCell,
                           public virtual IKVGridData
{
    TALUVO_INTERFACES(TKVGridDataAdapter, IKVGridGeometry, IKVGridStyleCell, IKVGridData)
public:
    int32_t GetColCount() override { return 0; }
    int32_t GetRowCount() override { return 0; }
    void SetColCount(int32_t) override {}
    void SetRowCount(int32_t) override {}
    bool GetCanEditCell(int32_t, int32_t) override { return false; }
    QString GetData(int32_t, int32_t) override { return {}; }
    void SetData(int32_t, int32_t, const QString&) override {}
    TRef<IKVItemList> GetItemList(int32_t, int32_t) override { return nullptr; }
    int32_t GetColKind(int32_t) override { return 1; }
    void BeginPaste() override {}
    void EndPaste() override {}
    const QBrush* GetCellBrush(int32_t, int32_t) override { return nullptr; }
    const QFont* GetCellFont(int32_t, int32_t) override { return nullptr; }
    void GetTextFormat(int32_t, int32_t, TTextFormat&) override {}
    void GetCellMargins(int32_t, int32_t, QMargins& margins) override;
    QString GetCellHint(int32_t, int32_t) override { return {}; }
    double GetColRelativeWidth(int32_t) override { return 0; }
};
