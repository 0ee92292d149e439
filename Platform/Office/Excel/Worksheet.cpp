#include "Platform/Office/Excel/Worksheet.h"

#include "Platform/Office/Excel/Application.h"
#include "Platform/Office/Excel/Chart.h"
#include "Platform/Office/Excel/Error.h"
#include "Platform/Office/Excel/Workbook.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {
const QString ForbiddenNameCharacters = QStringLiteral(":\\/?*[]");

void CheckSheetName(const QString& name)
{
    bool valid = !name.isEmpty() && name.size() <= 31 && !name.startsWith(QLatin1Char('\'')) &&
                 !name.endsWith(QLatin1Char('\''));
    for (const QChar c : name)
        valid = valid && !ForbiddenNameCharacters.contains(c);
    if (!valid)
        throw EExcelError(QStringLiteral("Недопустимое имя листа Excel: «%1»").arg(name));
}
} // namespace

TExcelWorksheet::TExcelWorksheet(TExcelWorkbook* workbook, QString name) : FWorkbook(workbook), FName(std::move(name))
{
}

TExcelWorksheet::~TExcelWorksheet() = default;

void TExcelWorksheet::SetName(const QString& name)
{
    CheckSheetName(name);
    const TExcelWorksheet* holder = FWorkbook->Sheets().Find(name);
    if (holder && holder != this)
        throw EExcelError(QStringLiteral("Лист Excel с именем «%1» уже есть в книге").arg(name));
    FName = name;
    FWorkbook->Application()->Notify("Worksheet.Name");
}

TExcelRange TExcelWorksheet::Cells(int32_t row, int32_t column)
{
    return TExcelRange(this, TExcelCellRect{row, column, row, column});
}

TExcelRange TExcelWorksheet::Range(const TExcelRange& cell1, const TExcelRange& cell2)
{
    if (cell1.Worksheet() != this || cell2.Worksheet() != this)
        throw EExcelError(QStringLiteral("Углы диапазона Excel лежат на другом листе"));
    const TExcelCellRect& a = cell1.Rect();
    const TExcelCellRect& b = cell2.Rect();
    return TExcelRange(this, TExcelCellRect{std::min(a.Row1, b.Row1), std::min(a.Column1, b.Column1),
                                            std::max(a.Row2, b.Row2), std::max(a.Column2, b.Column2)});
}

TExcelColumns TExcelWorksheet::Columns(int32_t column) { return TExcelColumns(this, column, column); }

void TExcelWorksheet::Delete()
{
    FWorkbook->Application()->Notify("Worksheet.Delete");
    FWorkbook->Sheets().Remove(this); // destroys this object
}

const TExcelCell* TExcelWorksheet::FindCell(int32_t row, int32_t column) const
{
    if (row < 1 || row > RowExtent())
        return nullptr;
    const auto& cells = FRows[static_cast<size_t>(row - 1)];
    if (column < 1 || column > static_cast<int32_t>(cells.size()))
        return nullptr;
    return &cells[static_cast<size_t>(column - 1)];
}

TExcelCell& TExcelWorksheet::CellAt(int32_t row, int32_t column)
{
    if (row > RowExtent())
        FRows.resize(static_cast<size_t>(row));
    auto& cells = FRows[static_cast<size_t>(row - 1)];
    if (column > static_cast<int32_t>(cells.size()))
        cells.resize(static_cast<size_t>(column));
    return cells[static_cast<size_t>(column - 1)];
}

const TExcelStyle& TExcelWorksheet::CellStyle(int32_t row, int32_t column) const
{
    const TExcelCell* cell = FindCell(row, column);
    return FWorkbook->Styles().Get(cell ? cell->Style : TExcelStyleTable::DefaultStyle);
}

QVariant TExcelWorksheet::CellValue(int32_t row, int32_t column) const
{
    const TExcelCell* cell = FindCell(row, column);
    return cell ? cell->Value : QVariant();
}

void TExcelWorksheet::ForEachUsedCell(const std::function<void(int32_t, int32_t, const TExcelCell&)>& visit) const
{
    for (size_t r = 0; r < FRows.size(); ++r)
        for (size_t c = 0; c < FRows[r].size(); ++c)
            if (FRows[r][c].IsUsed())
                visit(static_cast<int32_t>(r + 1), static_cast<int32_t>(c + 1), FRows[r][c]);
}

void TExcelWorksheet::ChangeStyles(const TExcelCellRect& rect, const std::function<void(TExcelStyle&)>& change)
{
    TExcelStyleTable& styles = FWorkbook->Styles();
    std::unordered_map<int32_t, int32_t> changed; // old format -> new format
    for (int32_t row = rect.Row1; row <= rect.Row2; ++row) {
        for (int32_t column = rect.Column1; column <= rect.Column2; ++column) {
            TExcelCell& cell = CellAt(row, column);
            auto found = changed.find(cell.Style);
            if (found == changed.end()) {
                TExcelStyle style = styles.Get(cell.Style); // a copy: Intern may move the table
                change(style);
                found = changed.emplace(cell.Style, styles.Intern(style)).first;
            }
            cell.Style = found->second;
        }
    }
}

double TExcelWorksheet::ColumnWidth(int32_t column) const
{
    const auto found = FColumnWidths.find(column);
    return found == FColumnWidths.end() ? StandardColumnWidth : found->second;
}

void TExcelWorksheet::SetColumnWidth(int32_t column, double width)
{
    if (!(width >= 0 && width <= MaxColumnWidth))
        throw EExcelError(QStringLiteral("Недопустимое значение свойства Excel ColumnWidth: %1").arg(width));
    FColumnWidths[column] = width;
}

void TExcelWorksheet::ResetColumnWidth(int32_t column) { FColumnWidths.erase(column); }

double TExcelWorksheet::RowHeight(int32_t row) const
{
    const auto found = FRowHeights.find(row);
    return found == FRowHeights.end() ? StandardRowHeight : found->second;
}

void TExcelWorksheet::SetRowHeight(int32_t row, double height)
{
    if (!(height >= 0 && height <= MaxRowHeight))
        throw EExcelError(QStringLiteral("Недопустимое значение свойства Excel RowHeight: %1").arg(height));
    FRowHeights[row] = height;
}

double TExcelWorksheet::ColumnLeft(int32_t column) const
{
    int64_t pixels = static_cast<int64_t>(column - 1) * ColumnWidthPixels(StandardColumnWidth);
    for (const auto& [index, width] : FColumnWidths) {
        if (index >= column)
            break;
        pixels += ColumnWidthPixels(width) - ColumnWidthPixels(StandardColumnWidth);
    }
    return static_cast<double>(pixels) * 0.75;
}

double TExcelWorksheet::RowTop(int32_t row) const
{
    double points = (row - 1) * StandardRowHeight;
    for (const auto& [index, height] : FRowHeights) {
        if (index >= row)
            break;
        points += height - StandardRowHeight;
    }
    return points;
}

int32_t TExcelWorksheet::ColumnWidthPixels(double width)
{
    // The file format's rule: widths below one digit scale the padding too.
    constexpr double digit = 7;
    constexpr double padding = 5;
    if (width < 1)
        return static_cast<int32_t>(width * (digit + padding) + 0.5);
    return static_cast<int32_t>(width * digit + 0.5) + static_cast<int32_t>(padding);
}

void TExcelWorksheet::Merge(const TExcelCellRect& rect)
{
    FWorkbook->Application()->Notify("Range.Merge");
    if (rect.RowCount() == 1 && rect.ColumnCount() == 1)
        return;
    for (const TExcelCellRect& area : FMergedAreas) {
        if (area == rect)
            return;
        if (area.Intersects(rect))
            throw EExcelError(QStringLiteral("Объединяемая область %1 листа Excel «%2» пересекает область %3")
                                  .arg(ExcelAddress(rect, xlA1), FName, ExcelAddress(area, xlA1)));
    }
    for (int32_t row = rect.Row1; row <= rect.Row2; ++row)
        for (int32_t column = rect.Column1; column <= rect.Column2; ++column)
            if (row != rect.Row1 || column != rect.Column1)
                if (FindCell(row, column))
                    CellAt(row, column).Value = QVariant();
    FMergedAreas.push_back(rect);
}

bool TExcelWorksheet::IsInMergedArea(int32_t row, int32_t column) const
{
    for (const TExcelCellRect& area : FMergedAreas)
        if (area.Contains(row, column))
            return true;
    return false;
}

TExcelChartObject* TExcelWorksheet::AddChartObject(std::unique_ptr<TExcelChart> chart)
{
    FChartObjects.push_back(std::make_unique<TExcelChartObject>(this, std::move(chart)));
    return FChartObjects.back().get();
}
