/*
 * Implements the format table and the rules for line properties. TExcelStyleHash mixes every field
 * that TExcelStyle's equality compares, so equal formats meet on one key of the table's index map;
 * Intern looks a format up there and appends it only when it is new. The Check functions refuse
 * values outside the object model, and each Set function calls its check before touching the line,
 * so a refused value leaves the line as it was.
 */
#include "Platform/Office/Excel/Style.h"

#include "Platform/Office/Excel/Error.h"

#include <QHash>

#include <functional>

namespace {
void Combine(size_t& seed, size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); }

size_t HashOf(const std::optional<uint32_t>& value) { return value ? std::hash<uint32_t>()(*value) : 0x5bd1e995U; }
} // namespace

size_t TExcelStyleHash::operator()(const TExcelStyle& style) const
{
    size_t seed = HashOf(style.FillColor);
    Combine(seed, qHash(style.FontName));
    Combine(seed, std::hash<double>()(style.FontSize));
    // The three flags are packed into one value as bits 0, 1 and 2.
    Combine(seed, (style.Bold ? 1U : 0U) | (style.Italic ? 2U : 0U) | (style.WrapText ? 4U : 0U));
    Combine(seed, std::hash<int32_t>()(style.HorizontalAlignment));
    Combine(seed, std::hash<int32_t>()(style.VerticalAlignment));
    Combine(seed, qHash(style.NumberFormat));
    // An absent side still adds a value, so each of the four sides takes part in the hash in its
    // own position.
    for (const auto& border : style.Borders) {
        if (!border) {
            Combine(seed, 0);
            continue;
        }
        Combine(seed, std::hash<int32_t>()(border->LineStyle));
        Combine(seed, std::hash<int32_t>()(border->Weight));
        Combine(seed, HashOf(border->Color));
    }
    return seed;
}

// The default format is interned first, so DefaultStyle (0) names it in every table.
TExcelStyleTable::TExcelStyleTable() { Intern(TExcelStyle()); }

int32_t TExcelStyleTable::Intern(const TExcelStyle& style)
{
    const auto found = FIndex.find(style);
    if (found != FIndex.end())
        return found->second;
    // The new index is the list size before the push, so list position and map value agree; a
    // duplicate is found above and never gets a second entry.
    const auto index = static_cast<int32_t>(FStyles.size());
    FStyles.push_back(style);
    FIndex.emplace(style, index);
    return index;
}

namespace {
// The default palette, entries 1 .. 56, as 0xRRGGBB.
constexpr std::array<uint32_t, 56> Palette = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
    0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF,
    0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000,
    0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966,
    0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};

[[noreturn]] void Refuse(const char* property, int64_t value)
{
    throw EExcelError(
        QStringLiteral("Недопустимое значение свойства Excel %1: %2").arg(QString::fromLatin1(property)).arg(value));
}

// A missing line is created with TExcelBorderLine's defaults, continuous, thin and automatic
// colour, so a setter on an undrawn side draws it before changing its own property.
TExcelBorderLine& Drawn(std::optional<TExcelBorderLine>& line)
{
    if (!line)
        line.emplace();
    return *line;
}
} // namespace

void CheckExcelColor(int64_t color)
{
    if (color < 0 || color > 0xFFFFFF)
        Refuse("Color", color);
}

void CheckExcelColorIndex(int32_t colorIndex)
{
    if (colorIndex != xlColorIndexAutomatic && colorIndex != xlColorIndexNone && (colorIndex < 1 || colorIndex > 56))
        Refuse("ColorIndex", colorIndex);
}

void CheckExcelLineWeight(int32_t weight)
{
    if (weight != xlHairline && weight != xlThin && weight != xlMedium && weight != xlThick)
        Refuse("Weight", weight);
}

void CheckExcelLineStyle(int32_t lineStyle)
{
    switch (lineStyle) {
    case xlContinuous:
    case xlDash:
    case xlDashDot:
    case xlDashDotDot:
    case xlDot:
    case xlDouble:
    case xlSlantDashDot:
    case xlLineStyleNone:
        return;
    default:
        Refuse("LineStyle", lineStyle);
    }
}

void SetExcelLineColor(std::optional<TExcelBorderLine>& line, int64_t color)
{
    CheckExcelColor(color);
    Drawn(line).Color = static_cast<uint32_t>(color);
}

void SetExcelLineColorIndex(std::optional<TExcelBorderLine>& line, int32_t colorIndex)
{
    CheckExcelColorIndex(colorIndex);
    // xlColorIndexNone removes the whole line, while xlColorIndexAutomatic keeps or draws the line
    // and clears its colour to automatic; other indexes take their colour from the palette.
    if (colorIndex == xlColorIndexNone) {
        line.reset();
        return;
    }
    if (colorIndex == xlColorIndexAutomatic) {
        Drawn(line).Color.reset();
        return;
    }
    Drawn(line).Color = ExcelPaletteColor(colorIndex);
}

void SetExcelLineWeight(std::optional<TExcelBorderLine>& line, int32_t weight)
{
    CheckExcelLineWeight(weight);
    Drawn(line).Weight = weight;
}

void SetExcelLineStyle(std::optional<TExcelBorderLine>& line, int32_t lineStyle)
{
    CheckExcelLineStyle(lineStyle);
    // Any other style draws the line if needed and keeps its present weight and colour.
    if (lineStyle == xlLineStyleNone)
        line.reset();
    else
        Drawn(line).LineStyle = lineStyle;
}

uint32_t ExcelPaletteColor(int32_t colorIndex)
{
    // The range is checked here as well because callers may reach the palette without
    // CheckExcelColorIndex.
    if (colorIndex < 1 || colorIndex > 56)
        Refuse("ColorIndex", colorIndex);
    // The table holds 0xRRGGBB; the object model's colour values are 0xBBGGRR.
    const uint32_t rgb = Palette[static_cast<size_t>(colorIndex - 1)];
    // Swaps the outer bytes: 0x123456 becomes 0x563412.
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}
