// Writes a workbook of the Excel layer as an .xlsx file through
// libxlsxwriter: every worksheet in order with its used cells, formats,
// column widths, row heights, merged areas and embedded charts.
//
// Mapping to the file:
//   - colour values 0x00BBGGRR become the file's RGB colours;
//   - a border's line style and weight pair becomes the file's border style
//     (ExcelFileBorderStyle);
//   - a NaN or infinite number, an empty text and no value are written as
//     blank cells (with their format, when they have one): the file format
//     has no NaN;
//   - a chart object is placed from its points (96 pixels an inch) relative
//     to the sheet's top left corner, over the sheet's column widths and row
//     heights.
// The file is written beside the target under a temporary name and renamed
// over it when complete, so a failed write leaves any old file untouched.
// Failures raise EExcelError with the reason.
#pragma once

#include <QString>

#include <cstdint>

class TExcelWorkbook;

void WriteExcelWorkbook(const TExcelWorkbook& workbook, const QString& fileName);

// The file's border style (libxlsxwriter's LXW_BORDER_*) for a line style
// and weight of the object model.
uint8_t ExcelFileBorderStyle(int32_t lineStyle, int32_t weight);
