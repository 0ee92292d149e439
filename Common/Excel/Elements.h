// A report sheet is a tree of rectangular elements: the sheet itself is the
// root, and every element is a grid of cells placed at a position inside
// its parent, holding child elements and range formats.
//
// Ownership: each element owns its position, its child elements and its
// range formats; cells are shared freely (the generator's output sheets
// refer to the very cell objects of the elements). Children and range lists
// point back to their owner without a reference, so no cycle keeps a tree
// alive.
#pragma once

#include "Common/Excel/Cell.h"
#include "Common/Excel/InnerInterfaces.h"

#include <vector>

class TReportExcelCoordinate final : public TInterfacedObject, public virtual IReportExcelCoordinate
{
    TALUVO_INTERFACES(TReportExcelCoordinate, IReportExcelCoordinate)
public:
    TReportExcelCoordinate(int32_t col, int32_t row) : FCol(col), FRow(row) {}
    static TRef<IReportExcelCoordinate> Create(int32_t col, int32_t row);
    // (-1, -1).
    static TRef<IReportExcelCoordinate> CreateEmpty();

    int32_t GetCol() override { return FCol; }
    void SetCol(int32_t value) override { FCol = value; }
    int32_t GetRow() override { return FRow; }
    void SetRow(int32_t value) override { FRow = value; }

private:
    int32_t FCol;
    int32_t FRow;
};

class TReportExcelElement : public TInterfacedObject, public virtual IReportExcelElement
{
    TALUVO_INTERFACES(TReportExcelElement, IReportExcelElement)
public:
    // At (-1, -1) until positioned, 0 x 0 cells, no children, no formats.
    explicit TReportExcelElement(IReportExcelElement* parent);
    ~TReportExcelElement() override;
    static TRef<IReportExcelElement> Create(IReportExcelElement* parent);

    IReportExcelElement* GetParent() override { return FParent; }
    void SetParent(IReportExcelElement* value) override { FParent = value; }
    TRef<IReportExcelCoordinate> GetPos() override { return FPos; }
    int32_t GetColCount() override { return FColCount; }
    // A negative count raises ECEInvalidValue.
    void SetColCount(int32_t value) override;
    int32_t GetRowCount() override { return FRowCount; }
    void SetRowCount(int32_t value) override;
    TRef<IReportExcelCell> GetCell(int32_t col, int32_t row) override;
    void SetCell(int32_t col, int32_t row, TRef<IReportExcelCell> value) override;
    QVariant GetValue(int32_t col, int32_t row) override;
    void SetValue(int32_t col, int32_t row, const QVariant& value) override;
    TRef<IReportExcelElementList> GetElements() override { return FElementList; }
    TRef<IReportExcelRangeOptionsList> GetRangeOptions() override { return FRangeOptions; }
    int32_t GetCol1() override { return FPos->GetCol(); }
    int32_t GetRow1() override { return FPos->GetRow(); }
    int32_t GetCol2() override { return FPos->GetCol() + FColCount; }
    int32_t GetRow2() override { return FPos->GetRow() + FRowCount; }
    bool IsValidCell(int32_t col, int32_t row) override;

protected:
    // Run after every change of ColCount or RowCount: the grid takes the new
    // size, keeping the cells whose indices survive.
    virtual void ResizeCells();

private:
    TRef<IReportExcelCell>& Slot(int32_t col, int32_t row);

    IReportExcelElement* FParent; // weak
    TRef<IReportExcelCoordinate> FPos;
    std::vector<std::vector<TRef<IReportExcelCell>>> FCells; // [col][row]
    int32_t FRowCount = 0;
    int32_t FColCount = 0;
    TRef<IReportExcelElementList> FElementList;
    TRef<IReportExcelRangeOptionsList> FRangeOptions;
};

class TReportExcelElementList final : public TInterfacedList<IReportExcelElement>, public IReportExcelElementList
{
    TALUVO_INTERFACES_INHERITED(TReportExcelElementList, TInterfacedList<IReportExcelElement>, IReportExcelElementList)
    TALUVO_CLASS(TReportExcelElementList)

public:
    // A new element, not added.
    TRef<IReportExcelElement> CreateElement(IReportExcelElement* parent) override;
};

class TReportExcelSheet final : public TReportExcelElement, public virtual IInnerReportExcelSheet
{
    TALUVO_INTERFACES_INHERITED(TReportExcelSheet, TReportExcelElement, IReportExcelSheet, IInnerReportExcelSheet)
public:
    // An element without parent at (0, 0).
    explicit TReportExcelSheet(QString sheetName);
    static TRef<IReportExcelSheet> Create(const QString& sheetName);
    // An empty name.
    static TRef<IReportExcelSheet> CreateEmpty();

    QString GetName() override { return FName; }
    void SetName(const QString& value) override { FName = value; }
    // Indices outside the sheet's columns or rows raise EArgumentOutOfRangeException.
    TRef<IReportExcelColumn> GetCol(int32_t index) override;
    TRef<IReportExcelRow> GetRow(int32_t index) override;
    int32_t GetRefCount() override { return TInterfacedObject::GetRefCount(); }
    void SetCol(int32_t index, TRef<IReportExcelColumn> value) override;
    void SetRow(int32_t index, TRef<IReportExcelRow> value) override;

protected:
    // Also replaces every column and row setting with a new default one.
    void ResizeCells() override;

private:
    QString FName;
    std::vector<TRef<IReportExcelColumn>> FCols;
    std::vector<TRef<IReportExcelRow>> FRows;
};

class TReportExcelSheetList final : public TInterfacedList<IReportExcelSheet>, public IReportExcelSheetList
{
    TALUVO_INTERFACES_INHERITED(TReportExcelSheetList, TInterfacedList<IReportExcelSheet>, IReportExcelSheetList)
    TALUVO_CLASS(TReportExcelSheetList)

public:
    TRef<IReportExcelElement> CreateElement(IReportExcelElement* parent) override;
    TRef<IReportExcelSheet> CreateSheet() override;
};
