/*
 * Implements the range objects of the Excel layer over a worksheet's cells. A TExcelRange holds
 * its sheet and a rectangle checked to lie on the sheet. Values go straight to cells, while
 * alignment, number format, fill, font and border changes go through the worksheet's ChangeStyles
 * for the whole rectangle. Getters read the top-left cell. TExcelBorder maps a border index to
 * runs of cell sides through BorderRuns. TExcelColumns sets column widths, or fits them to the
 * display text of each cell as measured by the application's text measurer.
 */
#include "Platform/Office/Excel/Range.h"

#include "Platform/Office/Excel/Application.h"
#include "Platform/Office/Excel/DisplayText.h"
#include "Platform/Office/Excel/Error.h"
#include "Platform/Office/Excel/TextMeasurer.h"
#include "Platform/Office/Excel/Workbook.h"
#include "Platform/Office/Excel/Worksheet.h"

#include <cmath>

namespace {
// Every refused value raises EExcelError, whose message names the property and gives the refused
// value as text.
[[noreturn]] void Refuse(const char* property, const QString& value)
{
    throw EExcelError(
        QStringLiteral("Недопустимое значение свойства Excel %1: %2").arg(QString::fromLatin1(property), value));
}

// Rows and columns count from 1 with both ends included; the rectangle must be ordered and lie
// within the sheet's size.
bool IsOnSheet(const TExcelCellRect& r)
{
    return r.Row1 >= 1 && r.Column1 >= 1 && r.Row1 <= r.Row2 && r.Column1 <= r.Column2 && r.Row2 <= ExcelMaxRows &&
           r.Column2 <= ExcelMaxColumns;
}

// The cells of one side that a border sets: a rectangle and the side of
// each of its cells.
struct TSideRun
{
    TExcelCellRect Rect;
    TExcelSide Side;
};

// Columns keeps the rectangle's rows and narrows it to the given columns; Rows below keeps the
// columns and narrows the rows.
TExcelCellRect Columns(const TExcelCellRect& r, int32_t column1, int32_t column2)
{
    return TExcelCellRect{r.Row1, column1, r.Row2, column2};
}

TExcelCellRect Rows(const TExcelCellRect& r, int32_t row1, int32_t row2)
{
    return TExcelCellRect{row1, r.Column1, row2, r.Column2};
}

// The lines a border index draws: the outer edges lie on the range's own
// outer cells, the inside lines on both cells that meet there.
std::vector<TSideRun> BorderRuns(const TExcelCellRect& r, int32_t index)
{
    std::vector<TSideRun> runs;
    switch (index) {
    case xlEdgeLeft:
        runs.push_back({Columns(r, r.Column1, r.Column1), TExcelSide::Left});
        break;
    case xlEdgeRight:
        runs.push_back({Columns(r, r.Column2, r.Column2), TExcelSide::Right});
        break;
    case xlEdgeTop:
        runs.push_back({Rows(r, r.Row1, r.Row1), TExcelSide::Top});
        break;
    case xlEdgeBottom:
        runs.push_back({Rows(r, r.Row2, r.Row2), TExcelSide::Bottom});
        break;
    // An inside line on columns 2..4 sets Right on columns 2..3 and Left on columns 3..4, so each
    // cell beside the line carries it. A single column gives no runs.
    case xlInsideVertical:
        if (r.Column2 > r.Column1) {
            runs.push_back({Columns(r, r.Column1, r.Column2 - 1), TExcelSide::Right});
            runs.push_back({Columns(r, r.Column1 + 1, r.Column2), TExcelSide::Left});
        }
        break;
    case xlInsideHorizontal:
        if (r.Row2 > r.Row1) {
            runs.push_back({Rows(r, r.Row1, r.Row2 - 1), TExcelSide::Bottom});
            runs.push_back({Rows(r, r.Row1 + 1, r.Row2), TExcelSide::Top});
        }
        break;
    // Refuse throws, so an unknown index never reaches the return.
    default:
        Refuse("Borders.Item", QString::number(index));
    }
    return runs;
}

void CheckHorizontalAlignment(int32_t value)
{
    if (value != xlGeneral && value != xlLeft && value != xlCenter && value != xlRight)
        Refuse("HorizontalAlignment", QString::number(value));
}

void CheckVerticalAlignment(int32_t value)
{
    if (value != xlTop && value != xlCenter && value != xlBottom)
        Refuse("VerticalAlignment", QString::number(value));
}

TExcelApplication* ApplicationOf(const TExcelWorksheet* sheet) { return sheet->Parent()->Application(); }
} // namespace

// The product is taken in size_t because a full sheet of 1048576 x 16384 cells is 2^34 entries,
// beyond int32_t.
TExcelValueArray::TExcelValueArray(int32_t rowCount, int32_t columnCount)
    : FRowCount(rowCount), FColumnCount(columnCount),
      FValues(static_cast<size_t>(rowCount) * static_cast<size_t>(columnCount))
{
}

TExcelRange::TExcelRange(TExcelWorksheet* sheet, const TExcelCellRect& rect) : FSheet(sheet), FRect(rect)
{
    // A constructed TExcelRange therefore always holds an on-sheet rectangle, and the methods
    // below index its cells without checking again.
    if (!IsOnSheet(rect))
        throw EExcelError(QStringLiteral("Диапазон Excel (строки %1..%2, столбцы %3..%4) выходит за пределы листа")
                              .arg(rect.Row1)
                              .arg(rect.Row2)
                              .arg(rect.Column1)
                              .arg(rect.Column2));
}

// Only the top-left cell is read.
QVariant TExcelRange::Value() const { return FSheet->CellValue(FRect.Row1, FRect.Column1); }

void TExcelRange::SetValue(const QVariant& value)
{
    // One value goes into every cell of the rectangle, each reached through CellAt.
    for (int32_t row = FRect.Row1; row <= FRect.Row2; ++row)
        for (int32_t column = FRect.Column1; column <= FRect.Column2; ++column)
            FSheet->CellAt(row, column).Value = value;
}

void TExcelRange::SetValue(const TExcelValueArray& values)
{
    // The array must match the rectangle exactly; a 2 x 3 array on a 3 x 2 range is refused with
    // the text "2 x 3".
    if (values.RowCount() != FRect.RowCount() || values.ColumnCount() != FRect.ColumnCount())
        Refuse("Value", QStringLiteral("%1 x %2").arg(values.RowCount()).arg(values.ColumnCount()));
    ApplicationOf(FSheet)->Notify("Range.Value");
    // An empty entry is written only where FindCell already finds a cell: existing cells get the
    // empty value, and absent ones are not reached through CellAt.
    for (int32_t r = 0; r < values.RowCount(); ++r)
        for (int32_t c = 0; c < values.ColumnCount(); ++c)
            if (values.At(r, c).isValid() || FSheet->FindCell(FRect.Row1 + r, FRect.Column1 + c))
                FSheet->CellAt(FRect.Row1 + r, FRect.Column1 + c).Value = values.At(r, c);
}

TExcelInterior TExcelRange::Interior() const { return TExcelInterior(*this); }

TExcelFont TExcelRange::Font() const { return TExcelFont(*this); }

TExcelBorder TExcelRange::Borders(int32_t index) const { return TExcelBorder(*this, index); }

// Style getters read the top-left cell's style, whatever the other cells hold.
int32_t TExcelRange::HorizontalAlignment() const
{
    return FSheet->CellStyle(FRect.Row1, FRect.Column1).HorizontalAlignment;
}

void TExcelRange::SetHorizontalAlignment(int32_t value)
{
    // The value is checked before any cell changes, so a refused value leaves the range as it was.
    CheckHorizontalAlignment(value);
    FSheet->ChangeStyles(FRect, [value](TExcelStyle& style) { style.HorizontalAlignment = value; });
}

int32_t TExcelRange::VerticalAlignment() const
{
    return FSheet->CellStyle(FRect.Row1, FRect.Column1).VerticalAlignment;
}

void TExcelRange::SetVerticalAlignment(int32_t value)
{
    CheckVerticalAlignment(value);
    FSheet->ChangeStyles(FRect, [value](TExcelStyle& style) { style.VerticalAlignment = value; });
}

QString TExcelRange::NumberFormat() const { return FSheet->CellStyle(FRect.Row1, FRect.Column1).NumberFormat; }

void TExcelRange::SetNumberFormat(const QString& value)
{
    // Codes longer than 255 characters are refused. An empty code is stored as General, which
    // ExcelDisplayText formats the same way.
    if (value.size() > 255)
        Refuse("NumberFormat", value);
    const QString code = value.isEmpty() ? QStringLiteral("General") : value;
    FSheet->ChangeStyles(FRect, [&code](TExcelStyle& style) { style.NumberFormat = code; });
}

bool TExcelRange::WrapText() const { return FSheet->CellStyle(FRect.Row1, FRect.Column1).WrapText; }

void TExcelRange::SetWrapText(bool value)
{
    FSheet->ChangeStyles(FRect, [value](TExcelStyle& style) { style.WrapText = value; });
}

// Spans the range's columns; the TExcelColumns constructor checks them again.
TExcelColumns TExcelRange::EntireColumn() const { return TExcelColumns(FSheet, FRect.Column1, FRect.Column2); }

double TExcelRange::RowHeight() const { return FSheet->RowHeight(FRect.Row1); }

void TExcelRange::SetRowHeight(double value)
{
    // Every row of the range gets the height, while the getter reads the first row.
    for (int32_t row = FRect.Row1; row <= FRect.Row2; ++row)
        FSheet->SetRowHeight(row, value);
}

double TExcelRange::Left() const { return FSheet->ColumnLeft(FRect.Column1); }

double TExcelRange::Top() const { return FSheet->RowTop(FRect.Row1); }

QString TExcelRange::Address(int32_t referenceStyle) const { return ExcelAddress(FRect, referenceStyle); }

void TExcelRange::Merge() { FSheet->Merge(FRect); }

int64_t TExcelInterior::Color() const
{
    const TExcelStyle& style = FRange.Worksheet()->CellStyle(FRange.Row(), FRange.Column());
    // A cell with no fill reads as white, 0xFFFFFF.
    return style.FillColor ? *style.FillColor : 0xFFFFFF;
}

void TExcelInterior::SetColor(int64_t value)
{
    CheckExcelColor(value);
    // CheckExcelColor runs first, so the cast only sees values it accepted.
    const auto color = static_cast<uint32_t>(value);
    FRange.Worksheet()->ChangeStyles(FRange.Rect(), [color](TExcelStyle& style) { style.FillColor = color; });
}

QString TExcelFont::Name() const { return FRange.Worksheet()->CellStyle(FRange.Row(), FRange.Column()).FontName; }

void TExcelFont::SetName(const QString& value)
{
    // A blank name, or one over 31 characters, is refused.
    if (value.trimmed().isEmpty() || value.size() > 31)
        Refuse("Font.Name", value);
    FRange.Worksheet()->ChangeStyles(FRange.Rect(), [&value](TExcelStyle& style) { style.FontName = value; });
}

double TExcelFont::Size() const { return FRange.Worksheet()->CellStyle(FRange.Row(), FRange.Column()).FontSize; }

void TExcelFont::SetSize(double value)
{
    // The check is written as a negation so that NaN, which fails every comparison, is refused
    // along with sizes outside 1..409.
    if (!(value >= 1 && value <= 409))
        Refuse("Font.Size", QString::number(value));
    FRange.Worksheet()->ChangeStyles(FRange.Rect(), [value](TExcelStyle& style) { style.FontSize = value; });
}

bool TExcelFont::Bold() const { return FRange.Worksheet()->CellStyle(FRange.Row(), FRange.Column()).Bold; }

void TExcelFont::SetBold(bool value)
{
    FRange.Worksheet()->ChangeStyles(FRange.Rect(), [value](TExcelStyle& style) { style.Bold = value; });
}

bool TExcelFont::Italic() const { return FRange.Worksheet()->CellStyle(FRange.Row(), FRange.Column()).Italic; }

void TExcelFont::SetItalic(bool value)
{
    FRange.Worksheet()->ChangeStyles(FRange.Rect(), [value](TExcelStyle& style) { style.Italic = value; });
}

TExcelBorder::TExcelBorder(const TExcelRange& range, int32_t index) : FRange(range), FIndex(index)
{
    // The runs are discarded; the call makes an unknown index throw when the border is made rather
    // than at its first use.
    BorderRuns(range.Rect(), index); // refuses an unknown index now
}

std::optional<TExcelBorderLine> TExcelBorder::FirstLine() const
{
    // The first run's top-left cell stands for the whole border. An inside line on a single row or
    // column has no runs and reads as no line.
    const std::vector<TSideRun> runs = BorderRuns(FRange.Rect(), FIndex);
    if (runs.empty())
        return std::nullopt;
    const TSideRun& run = runs.front();
    return FRange.Worksheet()->CellStyle(run.Rect.Row1, run.Rect.Column1).Border(run.Side);
}

template <class Change> void TExcelBorder::ChangeLines(const Change& change)
{
    // Each run's cells get the change on their own side, so an inside line is written on both
    // cells that meet at it.
    for (const TSideRun& run : BorderRuns(FRange.Rect(), FIndex))
        FRange.Worksheet()->ChangeStyles(run.Rect, [&](TExcelStyle& style) { change(style.Border(run.Side)); });
}

int64_t TExcelBorder::Color() const
{
    const auto line = FirstLine();
    // With no line, or with no explicit colour, the colour reads as 0.
    return line && line->Color ? *line->Color : 0;
}

void TExcelBorder::SetColor(int64_t value)
{
    CheckExcelColor(value);
    ChangeLines([value](std::optional<TExcelBorderLine>& line) { SetExcelLineColor(line, value); });
}

void TExcelBorder::SetColorIndex(int32_t value)
{
    CheckExcelColorIndex(value);
    ChangeLines([value](std::optional<TExcelBorderLine>& line) { SetExcelLineColorIndex(line, value); });
}

int32_t TExcelBorder::Weight() const
{
    const auto line = FirstLine();
    // With no line the weight reads as xlThin; LineStyle below reads as xlLineStyleNone in that
    // case.
    return line ? line->Weight : xlThin;
}

void TExcelBorder::SetWeight(int32_t value)
{
    CheckExcelLineWeight(value);
    ChangeLines([value](std::optional<TExcelBorderLine>& line) { SetExcelLineWeight(line, value); });
}

int32_t TExcelBorder::LineStyle() const
{
    const auto line = FirstLine();
    return line ? line->LineStyle : xlLineStyleNone;
}

void TExcelBorder::SetLineStyle(int32_t value)
{
    CheckExcelLineStyle(value);
    ChangeLines([value](std::optional<TExcelBorderLine>& line) { SetExcelLineStyle(line, value); });
}

TExcelColumns::TExcelColumns(TExcelWorksheet* sheet, int32_t column1, int32_t column2)
    : FSheet(sheet), FColumn1(column1), FColumn2(column2)
{
    // Columns count from 1, must be ordered and must lie within the sheet's 16384 columns.
    if (column1 < 1 || column1 > column2 || column2 > ExcelMaxColumns)
        Refuse("Columns", QStringLiteral("%1..%2").arg(column1).arg(column2));
}

// Reads the first column only; the setter writes every column.
double TExcelColumns::ColumnWidth() const { return FSheet->ColumnWidth(FColumn1); }

void TExcelColumns::SetColumnWidth(double value)
{
    for (int32_t column = FColumn1; column <= FColumn2; ++column)
        FSheet->SetColumnWidth(column, value);
}

void TExcelColumns::AutoFit()
{
    TExcelApplication* application = ApplicationOf(FSheet);
    application->Notify("Range.AutoFit");
    TExcelTextMeasurer& measurer = application->TextMeasurer();
    for (int32_t column = FColumn1; column <= FColumn2; ++column) {
        double widest = -1;
        // Every row up to the sheet's row extent is scanned. Cells without a value, and cells
        // inside a merged area, do not count toward the width.
        for (int32_t row = 1; row <= FSheet->RowExtent(); ++row) {
            const TExcelCell* cell = FSheet->FindCell(row, column);
            if (!cell || !cell->Value.isValid() || FSheet->IsInMergedArea(row, column))
                continue;
            // Each cell is measured with its own style's number format and font.
            const TExcelStyle& style = FSheet->Parent()->Styles().Get(cell->Style);
            const QString text = ExcelDisplayText(cell->Value, style.NumberFormat);
            // Text with line breaks is measured line by line, and the widest line counts; empty
            // lines are skipped.
            for (const QString& line : text.split(QLatin1Char('\n')))
                if (!line.isEmpty())
                    widest = std::max(
                        widest, measurer.TextWidth(line, style.FontName, style.FontSize, style.Bold, style.Italic));
        }
        // widest stays -1 when no cell had text to measure, and the column goes back to its
        // default width.
        if (widest < 0) {
            FSheet->ResetColumnWidth(column);
            continue;
        }
        // 5 pixels are the padding the file format counts into every
        // column; 2 more keep the last glyph clear of the grid line.
        constexpr double padding = 5;
        constexpr double clearance = 2;
        // Worked case: a widest line of 50.3 pixels gives 51 + 5 + 2 = 58 pixels.
        const double pixels = std::ceil(widest) + padding + clearance;
        // Widths below one digit scale the padding too (ColumnWidthPixels).
        const double digits = std::floor((pixels < 12 ? pixels / 12 : (pixels - padding) / 7) * 256) / 256;
        // 58 pixels give (58 - 5) / 7 = 7.5714 digits, floored to whole 256ths as 1938 / 256 =
        // 7.5703125. 10 pixels give 10 / 12, floored to 213 / 256. The result is capped at
        // MaxColumnWidth.
        FSheet->SetColumnWidth(column, std::min(digits, TExcelWorksheet::MaxColumnWidth));
    }
}
