#include "Common/Excel/Cell.h"

#include "Common/Unit_CommonExceptions.h"

#include <limits>

TReportExcelCellOptions::TReportExcelCellOptions(QString numberFormat, bool isWrapText, bool isAfterAutoFit,
                                                 THorizontalAlignment horizontalAlignment,
                                                 TVerticalAlignment verticalAlignment)
    : FNumberFormat(std::move(numberFormat)), FIsWrapText(isWrapText), FIsAfterAutoFit(isAfterAutoFit),
      FHorizontalAlignment(horizontalAlignment), FVerticalAlignment(verticalAlignment)
{
}

TRef<IReportExcelCellOptions> TReportExcelCellOptions::Create(const QString& numberFormat, bool isWrapText,
                                                              bool isAfterAutoFit,
                                                              THorizontalAlignment horizontalAlignment,
                                                              TVerticalAlignment verticalAlignment)
{
    return MakeCounted<TReportExcelCellOptions>(numberFormat, isWrapText, isAfterAutoFit, horizontalAlignment,
                                                verticalAlignment);
}

TRef<IReportExcelCellOptions> TReportExcelCellOptions::CreateEmpty()
{
    return Create(QString(), false, false, THorizontalAlignment::haUnassigned, TVerticalAlignment::vaUnassigned);
}

bool TReportExcelCellOptions::GetCellOption(TCellOption cellOption)
{
    if (cellOption != TCellOption::coInterior && cellOption != TCellOption::coFont)
        throw ECEInvalidValue(QStringLiteral("TReportExcelCell.GetCellOption: CellOption"));
    return FCellOptionArray[static_cast<size_t>(cellOption)];
}

void TReportExcelCellOptions::SetCellOption(TCellOption cellOption, bool value)
{
    if (cellOption != TCellOption::coInterior && cellOption != TCellOption::coFont)
        throw ECEInvalidValue(value ? QStringLiteral("TReportExcelCell.IncludeOption: CellOption")
                                    : QStringLiteral("TReportExcelCell.ExcludeOption: CellOption"));
    FCellOptionArray[static_cast<size_t>(cellOption)] = value;
    if (cellOption == TCellOption::coInterior)
        FInterior = value ? TReportExcelInterior::CreateEmpty() : nullptr;
    else
        FFont = value ? TReportExcelFont::CreateEmpty() : nullptr;
}

size_t TReportExcelCellOptions::EdgeIndex(TBorderCellEdgePosition edgePosition, const char* method)
{
    const auto index = static_cast<size_t>(edgePosition);
    if (index > static_cast<size_t>(TBorderCellEdgePosition::bcepInsideVertical))
        throw ECEInvalidValue(QStringLiteral("TReportExcelCell.%1: EdgePosition").arg(QLatin1String(method)));
    return index;
}

bool TReportExcelCellOptions::GetEdgePosition(TBorderCellEdgePosition edgePosition)
{
    return FBorders[EdgeIndex(edgePosition, "GetEdgePosition")] != nullptr;
}

void TReportExcelCellOptions::SetEdgePosition(TBorderCellEdgePosition edgePosition, bool value)
{
    FBorders[EdgeIndex(edgePosition, "SetEdgePosition")] = value ? TReportExcelBorder::CreateEmpty() : nullptr;
}

TRef<IReportExcelBorder> TReportExcelCellOptions::GetBorder(TBorderCellEdgePosition edgePosition)
{
    return FBorders[EdgeIndex(edgePosition, "GetBorder")];
}

TReportExcelCell::TReportExcelCell(QVariant value, const QString& numberFormat, bool isWrapText, bool isAfterAutoFit,
                                   THorizontalAlignment horizontalAlignment, TVerticalAlignment verticalAlignment)
    : TReportExcelCellOptions(numberFormat, isWrapText, isAfterAutoFit, horizontalAlignment, verticalAlignment),
      FValue(std::move(value))
{
}

TRef<IReportExcelCell> TReportExcelCell::Create(const QVariant& value, const QString& numberFormat, bool isWrapText,
                                                bool isAfterAutoFit, THorizontalAlignment horizontalAlignment,
                                                TVerticalAlignment verticalAlignment)
{
    return MakeCounted<TReportExcelCell>(value, numberFormat, isWrapText, isAfterAutoFit, horizontalAlignment,
                                         verticalAlignment);
}

TRef<IReportExcelCell> TReportExcelCell::CreateEmpty()
{
    return Create(QVariant(QString(QLatin1String(""))), QString(), false, false, THorizontalAlignment::haUnassigned,
                  TVerticalAlignment::vaUnassigned);
}

TRef<IReportExcelColumn> TReportExcelColumn::Create(bool isAutoFit)
{
    return MakeCounted<TReportExcelColumn>(isAutoFit);
}

TRef<IReportExcelColumn> TReportExcelColumn::CreateEmpty() { return Create(false); }

TRef<IReportExcelRow> TReportExcelRow::Create(TCoordinateMeasurementUnits units, double height)
{
    return MakeCounted<TReportExcelRow>(units, height);
}

TRef<IReportExcelRow> TReportExcelRow::CreateEmpty()
{
    return Create(TCoordinateMeasurementUnits::cmuFromApplication, std::numeric_limits<double>::quiet_NaN());
}

TReportExcelRangeOptions::TReportExcelRangeOptions()
    : FRange(TReportExcelRange::CreateEmpty()), FOptions(TReportExcelCellOptions::CreateEmpty())
{
}

TRef<IReportExcelRangeOptions> TReportExcelRangeOptions::CreateEmpty()
{
    return MakeCounted<TReportExcelRangeOptions>();
}

void TReportExcelRangeOptions::SetRangeData(IReportExcelSheet* sheet, IReportExcelElement* elem, int32_t col1,
                                            int32_t row1, int32_t col2, int32_t row2)
{
    FRange->SetSheet(sheet);
    FRange->SetElem(elem);
    FRange->SetCol1(col1);
    FRange->SetRow1(row1);
    FRange->SetCol2(col2);
    FRange->SetRow2(row2);
}

TRef<IReportExcelRangeOptions> TReportExcelRangeOptionsList::CreateRangeOptions()
{
    return TReportExcelRangeOptions::CreateEmpty();
}

TRef<IReportExcelRangeOptions> TReportExcelRangeOptionsList::AddNew(IReportExcelSheet* sheet, IReportExcelElement* elem,
                                                                    int32_t col1, int32_t row1, int32_t col2,
                                                                    int32_t row2)
{
    TRef<IReportExcelRangeOptions> options = CreateRangeOptions();
    options->SetRangeData(sheet, elem, col1, row1, col2, row2);
    Add(options);
    return options;
}

TRef<IReportExcelRangeOptions> TReportExcelRangeOptionsList::AddNew(IReportExcelSheet* sheet, int32_t col1,
                                                                    int32_t row1, int32_t col2, int32_t row2)
{
    return AddNew(sheet, nullptr, col1, row1, col2, row2);
}

TRef<IReportExcelRangeOptions> TReportExcelRangeOptionsList::AddNewLocal(int32_t col1, int32_t row1, int32_t col2,
                                                                         int32_t row2)
{
    // The sheet is the first element up the Parent chain that is a sheet;
    // the reference the query adds is dropped again: the range keeps a weak link.
    IReportExcelSheet* sheet = nullptr;
    for (IReportExcelElement* e = FParent; e && !sheet; e = e->GetParent())
        sheet = QueryRef<IReportExcelSheet>(e).get();
    return AddNew(sheet, FParent, col1, row1, col2, row2);
}
