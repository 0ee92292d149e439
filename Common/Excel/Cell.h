// What a report builder puts into a sheet besides the layout: the cell with
// its value and own format, the format of a whole range of cells, and the
// per-column and per-row settings of a sheet.
#pragma once

#include "Common/Excel/Types.h"

#include <array>

class TReportExcelCellOptions : public TInterfacedObject, public virtual IReportExcelCellOptions
{
    TALUVO_INTERFACES(TReportExcelCellOptions, IReportExcelCellOptions)
public:
    // Both optional parts off, no borders.
    TReportExcelCellOptions(QString numberFormat, bool isWrapText, bool isAfterAutoFit,
                            THorizontalAlignment horizontalAlignment, TVerticalAlignment verticalAlignment);
    static TRef<IReportExcelCellOptions> Create(const QString& numberFormat, bool isWrapText, bool isAfterAutoFit,
                                                THorizontalAlignment horizontalAlignment,
                                                TVerticalAlignment verticalAlignment);
    // Empty format, no wrap, not after auto-fit, unassigned alignments.
    static TRef<IReportExcelCellOptions> CreateEmpty();

    QString GetNumberFormat() override { return FNumberFormat; }
    void SetNumberFormat(const QString& value) override { FNumberFormat = value; }
    bool GetIsWrapText() override { return FIsWrapText; }
    void SetIsWrapText(bool value) override { FIsWrapText = value; }
    bool GetIsAfterAutoFit() override { return FIsAfterAutoFit; }
    void SetIsAfterAutoFit(bool value) override { FIsAfterAutoFit = value; }
    // An option outside TCellOption raises ECEInvalidValue before anything
    // is stored.
    bool GetCellOption(TCellOption cellOption) override;
    void SetCellOption(TCellOption cellOption, bool value) override;
    TRef<IReportExcelInterior> GetInterior() override { return FInterior; }
    TRef<IReportExcelFont> GetFont() override { return FFont; }
    THorizontalAlignment GetHorizontalAlignment() override { return FHorizontalAlignment; }
    void SetHorizontalAlignment(THorizontalAlignment value) override { FHorizontalAlignment = value; }
    TVerticalAlignment GetVerticalAlignment() override { return FVerticalAlignment; }
    void SetVerticalAlignment(TVerticalAlignment value) override { FVerticalAlignment = value; }
    // An edge outside TBorderCellEdgePosition raises ECEInvalidValue.
    bool GetEdgePosition(TBorderCellEdgePosition edgePosition) override;
    void SetEdgePosition(TBorderCellEdgePosition edgePosition, bool value) override;
    TRef<IReportExcelBorder> GetBorder(TBorderCellEdgePosition edgePosition) override;

private:
    static size_t EdgeIndex(TBorderCellEdgePosition edgePosition, const char* method);

    QString FNumberFormat;
    bool FIsWrapText;
    bool FIsAfterAutoFit;
    std::array<bool, 2> FCellOptionArray{};
    TRef<IReportExcelInterior> FInterior; // exactly while coInterior is on
    TRef<IReportExcelFont> FFont;         // exactly while coFont is on
    THorizontalAlignment FHorizontalAlignment;
    TVerticalAlignment FVerticalAlignment;
    std::array<TRef<IReportExcelBorder>, 6> FBorders;
};

class TReportExcelCell final : public TReportExcelCellOptions, public virtual IReportExcelCell
{
    TALUVO_INTERFACES_INHERITED(TReportExcelCell, TReportExcelCellOptions, IReportExcelCell)
public:
    TReportExcelCell(QVariant value, const QString& numberFormat, bool isWrapText, bool isAfterAutoFit,
                     THorizontalAlignment horizontalAlignment, TVerticalAlignment verticalAlignment);
    static TRef<IReportExcelCell> Create(const QVariant& value, const QString& numberFormat, bool isWrapText,
                                         bool isAfterAutoFit, THorizontalAlignment horizontalAlignment,
                                         TVerticalAlignment verticalAlignment);
    // The value is the empty text (a text, not "no value"), then as the options.
    static TRef<IReportExcelCell> CreateEmpty();

    QVariant GetValue() override { return FValue; }
    void SetValue(const QVariant& value) override { FValue = value; }

private:
    QVariant FValue;
};

class TReportExcelColumn final : public TInterfacedObject, public virtual IReportExcelColumn
{
    TALUVO_INTERFACES(TReportExcelColumn, IReportExcelColumn)
public:
    explicit TReportExcelColumn(bool isAutoFit) : FIsAutoFit(isAutoFit) {}
    static TRef<IReportExcelColumn> Create(bool isAutoFit);
    // Not auto-fit.
    static TRef<IReportExcelColumn> CreateEmpty();

    bool GetIsAutoFit() override { return FIsAutoFit; }
    void SetIsAutoFit(bool value) override { FIsAutoFit = value; }

private:
    bool FIsAutoFit;
};

class TReportExcelRow final : public TInterfacedObject, public virtual IReportExcelRow
{
    TALUVO_INTERFACES(TReportExcelRow, IReportExcelRow)
public:
    TReportExcelRow(TCoordinateMeasurementUnits units, double height) : FUnits(units), FHeight(height) {}
    static TRef<IReportExcelRow> Create(TCoordinateMeasurementUnits units, double height);
    // cmuFromApplication, NaN.
    static TRef<IReportExcelRow> CreateEmpty();

    TCoordinateMeasurementUnits GetUnits() override { return FUnits; }
    void SetUnits(TCoordinateMeasurementUnits value) override { FUnits = value; }
    double GetHeight() override { return FHeight; }
    void SetHeight(double value) override { FHeight = value; }

private:
    TCoordinateMeasurementUnits FUnits;
    double FHeight;
};

class TReportExcelRangeOptions final : public TInterfacedObject, public virtual IReportExcelRangeOptions
{
    TALUVO_INTERFACES(TReportExcelRangeOptions, IReportExcelRangeOptions)
public:
    // An empty range and empty options, both owned.
    TReportExcelRangeOptions();
    static TRef<IReportExcelRangeOptions> CreateEmpty();

    TRef<IReportExcelRange> GetRange() override { return FRange; }
    TRef<IReportExcelCellOptions> GetOptions() override { return FOptions; }
    void SetRangeData(IReportExcelSheet* sheet, IReportExcelElement* elem, int32_t col1, int32_t row1, int32_t col2,
                      int32_t row2) override;

private:
    TRef<IReportExcelRange> FRange;
    TRef<IReportExcelCellOptions> FOptions;
};

class TReportExcelRangeOptionsList final : public TInterfacedList<IReportExcelRangeOptions>,
                                           public IReportExcelRangeOptionsList
{
    TALUVO_INTERFACES_INHERITED(TReportExcelRangeOptionsList, TInterfacedList<IReportExcelRangeOptions>,
                                IReportExcelRangeOptionsList)
    TALUVO_CLASS(TReportExcelRangeOptionsList)

public:
    IReportExcelElement* GetParent() override { return FParent; }
    void SetParent(IReportExcelElement* value) override { FParent = value; }
    TRef<IReportExcelRangeOptions> CreateRangeOptions() override;
    TRef<IReportExcelRangeOptions> AddNewLocal(int32_t col1, int32_t row1, int32_t col2, int32_t row2) override;

    // New range options with their range data, appended.
    TRef<IReportExcelRangeOptions> AddNew(IReportExcelSheet* sheet, IReportExcelElement* elem, int32_t col1,
                                          int32_t row1, int32_t col2, int32_t row2);
    TRef<IReportExcelRangeOptions> AddNew(IReportExcelSheet* sheet, int32_t col1, int32_t row1, int32_t col2,
                                          int32_t row2);

private:
    IReportExcelElement* FParent = nullptr; // weak: the element that owns the list
};
