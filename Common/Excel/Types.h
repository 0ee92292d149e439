// The value objects of the Excel description library: the cell range, the
// font, the interior (fill) and the border, with the list of ranges; and the
// number format codes the reports use.
#pragma once

#include "Common/Base/Interfaces.h"
#include "Common/Classes/NotifiableObjects.h"
#include "Common/Excel/External.h"

// The absolute position of an element on its sheet: its own position plus
// those of its Parent chain (a sheet lies at (0, 0)); (0, 0) for nullptr.
struct TReportExcelCellPos
{
    int32_t Col = 0;
    int32_t Row = 0;
};
TReportExcelCellPos ReportExcelAbsolutePos(IReportExcelElement* element);

class TReportExcelRange : public TInterfacedObject, public virtual IReportExcelRange
{
    TALUVO_INTERFACES(TReportExcelRange, IReportExcelRange)
public:
    TReportExcelRange(IReportExcelSheet* sheet, IReportExcelElement* elem, int32_t col1, int32_t row1, int32_t col2,
                      int32_t row2);
    static TRef<IReportExcelRange> Create(IReportExcelSheet* sheet, IReportExcelElement* elem, int32_t col1,
                                          int32_t row1, int32_t col2, int32_t row2);
    // No sheet, no element, all coordinates -1.
    static TRef<IReportExcelRange> CreateEmpty();

    IReportExcelSheet* GetSheet() override { return FSheet; }
    void SetSheet(IReportExcelSheet* value) override { FSheet = value; }
    IReportExcelElement* GetElem() override { return FElem; }
    void SetElem(IReportExcelElement* value) override { FElem = value; }
    int32_t GetCol1() override { return FCol1; }
    void SetCol1(int32_t value) override { FCol1 = value; }
    int32_t GetRow1() override { return FRow1; }
    void SetRow1(int32_t value) override { FRow1 = value; }
    int32_t GetCol2() override { return FCol2; }
    void SetCol2(int32_t value) override { FCol2 = value; }
    int32_t GetRow2() override { return FRow2; }
    void SetRow2(int32_t value) override { FRow2 = value; }
    int32_t GetAbsCol1() override { return FCol1 + ReportExcelAbsolutePos(FElem).Col; }
    int32_t GetAbsRow1() override { return FRow1 + ReportExcelAbsolutePos(FElem).Row; }
    int32_t GetAbsCol2() override { return FCol2 + ReportExcelAbsolutePos(FElem).Col; }
    int32_t GetAbsRow2() override { return FRow2 + ReportExcelAbsolutePos(FElem).Row; }

private:
    IReportExcelSheet* FSheet;  // weak: the range does not keep its sheet alive
    IReportExcelElement* FElem; // weak; nullptr: relative to the sheet
    int32_t FCol1;
    int32_t FRow1;
    int32_t FCol2;
    int32_t FRow2;
};

class TReportExcelRangeList final : public TInterfacedList<IReportExcelRange>, public IReportExcelRangeList
{
    TALUVO_INTERFACES_INHERITED(TReportExcelRangeList, TInterfacedList<IReportExcelRange>, IReportExcelRangeList)
    TALUVO_CLASS(TReportExcelRangeList)

public:
    // A range made by TReportExcelRange::CreateEmpty, not added.
    TRef<IReportExcelRange> CreateRange() override;
};

class TReportExcelFont final : public TInterfacedObject, public virtual IReportExcelFont
{
    TALUVO_INTERFACES(TReportExcelFont, IReportExcelFont)
public:
    TReportExcelFont(QString name, int32_t size, bool bold, bool italic);
    static TRef<IReportExcelFont> Create(const QString& name, int32_t size, bool bold, bool italic);
    // "Calibri" 12, not bold, not italic.
    static TRef<IReportExcelFont> CreateEmpty();

    QString GetName() override { return FName; }
    void SetName(const QString& value) override { FName = value; }
    int32_t GetSize() override { return FSize; }
    void SetSize(int32_t value) override { FSize = value; }
    bool GetBold() override { return FBold; }
    void SetBold(bool value) override { FBold = value; }
    bool GetItalic() override { return FItalic; }
    void SetItalic(bool value) override { FItalic = value; }

private:
    QString FName;
    int32_t FSize;
    bool FBold;
    bool FItalic;
};

class TReportExcelInterior final : public TInterfacedObject, public virtual IReportExcelInterior
{
    TALUVO_INTERFACES(TReportExcelInterior, IReportExcelInterior)
public:
    explicit TReportExcelInterior(int32_t color) : FColor(color) {}
    static TRef<IReportExcelInterior> Create(int32_t color);
    // Colour 0.
    static TRef<IReportExcelInterior> CreateEmpty();

    int32_t GetColor() override { return FColor; }
    void SetColor(int32_t value) override { FColor = value; }

private:
    int32_t FColor;
};

class TReportExcelBorder final : public TInterfacedObject, public virtual IReportExcelBorder
{
    TALUVO_INTERFACES(TReportExcelBorder, IReportExcelBorder)
public:
    TReportExcelBorder(int32_t color, uint32_t colorIndex, TLineWeight weight, TLineStyle lineStyle);
    static TRef<IReportExcelBorder> Create(int32_t color, uint32_t colorIndex, TLineWeight weight,
                                           TLineStyle lineStyle);
    // Colour 0, the automatic colour index, thin, continuous.
    static TRef<IReportExcelBorder> CreateEmpty();

    int32_t GetColor() override { return FColor; }
    void SetColor(int32_t value) override { FColor = value; }
    uint32_t GetColorIndex() override { return FColorIndex; }
    void SetColorIndex(uint32_t value) override { FColorIndex = value; }
    TLineWeight GetWeight() override { return FWeight; }
    void SetWeight(TLineWeight value) override { FWeight = value; }
    TLineStyle GetLineStyle() override { return FLineStyle; }
    void SetLineStyle(TLineStyle value) override { FLineStyle = value; }

private:
    int32_t FColor;
    uint32_t FColorIndex;
    TLineWeight FWeight;
    TLineStyle FLineStyle;
};

// The number format code with thousands grouping and the given number of
// decimals (0 to 4 in the reports): "#,##0", "#,##0.0", ... "#,##0.0000".
// Codes are the spreadsheet's invariant ones: the reader shows them with its
// own separators, whatever the separators of this program.
QString ReportExcelNumberFormat(int32_t decimals);
