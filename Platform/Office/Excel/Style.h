// The format of a cell as the spreadsheet keeps it: fill, font, alignment,
// number format, wrapping and the four borders of the cell. Every property
// holds the spreadsheet's own default until it is set, and setting one
// property changes nothing else.
//
// Formats are interned in a table per workbook: cells hold the index of
// their format, so a million cells that look alike share one entry, and
// the writer makes one file format per entry in use.
//
// Colours are the spreadsheet's colour values: red + 256 * green +
// 65536 * blue (0x00BBGGRR).
#pragma once

#include "Platform/Office/Excel/Constants.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

// The sides of one cell.
enum class TExcelSide : uint8_t
{
    Left,
    Top,
    Right,
    Bottom
};

// One drawn side of a cell. Color empty: the automatic colour.
struct TExcelBorderLine
{
    int32_t LineStyle = xlContinuous;
    int32_t Weight = xlThin;
    std::optional<uint32_t> Color;

    bool operator==(const TExcelBorderLine&) const = default;
};

struct TExcelStyle
{
    std::optional<uint32_t> FillColor; // empty: no fill
    QString FontName = QStringLiteral("Calibri");
    double FontSize = 11;
    bool Bold = false;
    bool Italic = false;
    int32_t HorizontalAlignment = xlGeneral;
    int32_t VerticalAlignment = xlBottom;
    QString NumberFormat = QStringLiteral("General");
    bool WrapText = false;
    std::array<std::optional<TExcelBorderLine>, 4> Borders; // by TExcelSide; empty: no line

    std::optional<TExcelBorderLine>& Border(TExcelSide side) { return Borders[static_cast<size_t>(side)]; }
    const std::optional<TExcelBorderLine>& Border(TExcelSide side) const { return Borders[static_cast<size_t>(side)]; }

    bool operator==(const TExcelStyle&) const = default;
};

struct TExcelStyleHash
{
    size_t operator()(const TExcelStyle& style) const;
};

// The formats of one workbook. Entry 0 is the default format. Not
// thread-safe; used by the thread that builds the workbook.
class TExcelStyleTable
{
public:
    static constexpr int32_t DefaultStyle = 0;

    TExcelStyleTable();

    // The index of an entry equal to style, added when there is none.
    int32_t Intern(const TExcelStyle& style);
    const TExcelStyle& Get(int32_t index) const { return FStyles[static_cast<size_t>(index)]; }
    int32_t Count() const { return static_cast<int32_t>(FStyles.size()); }

private:
    std::vector<TExcelStyle> FStyles;
    std::unordered_map<TExcelStyle, int32_t, TExcelStyleHash> FIndex;
};

// The spreadsheet's rules for the properties of one line (a side of a
// cell, an axis line, gridlines). Setting the colour, the colour index or
// the weight of a missing line draws a thin continuous one first; the line
// style xlLineStyleNone and the colour index xlColorIndexNone remove the
// line. Each setter changes only its own property of a present line.
// Values outside the object model raise EExcelError before anything changes.
void CheckExcelColor(int64_t color);
void CheckExcelColorIndex(int32_t colorIndex);
void CheckExcelLineWeight(int32_t weight);
void CheckExcelLineStyle(int32_t lineStyle);
void SetExcelLineColor(std::optional<TExcelBorderLine>& line, int64_t color);
void SetExcelLineColorIndex(std::optional<TExcelBorderLine>& line, int32_t colorIndex);
void SetExcelLineWeight(std::optional<TExcelBorderLine>& line, int32_t weight);
void SetExcelLineStyle(std::optional<TExcelBorderLine>& line, int32_t lineStyle);

// The colour value (0x00BBGGRR) of an entry 1 .. 56 of the default palette.
uint32_t ExcelPaletteColor(int32_t colorIndex);
