// The constants of the spreadsheet object model that the Excel layer
// accepts, with the values the automation model gives them. Callers pass
// these numbers to the layer's properties exactly as they would to the
// spreadsheet application; any other value is refused with EExcelError.
#pragma once

#include <cstdint>

// Horizontal and vertical alignment.
constexpr int32_t xlGeneral = 1;
constexpr int32_t xlLeft = -4131;
constexpr int32_t xlCenter = -4108;
constexpr int32_t xlRight = -4152;
constexpr int32_t xlTop = -4160;
constexpr int32_t xlBottom = -4107;

// Border line styles.
constexpr int32_t xlContinuous = 1;
constexpr int32_t xlDash = -4115;
constexpr int32_t xlDashDot = 4;
constexpr int32_t xlDashDotDot = 5;
constexpr int32_t xlDot = -4118;
constexpr int32_t xlDouble = -4119;
constexpr int32_t xlSlantDashDot = 13;
constexpr int32_t xlLineStyleNone = -4142;

// Border weights.
constexpr int32_t xlHairline = 1;
constexpr int32_t xlThin = 2;
constexpr int32_t xlMedium = -4138;
constexpr int32_t xlThick = 4;

// Indices of Range.Borders.
constexpr int32_t xlEdgeLeft = 7;
constexpr int32_t xlEdgeTop = 8;
constexpr int32_t xlEdgeBottom = 9;
constexpr int32_t xlEdgeRight = 10;
constexpr int32_t xlInsideVertical = 11;
constexpr int32_t xlInsideHorizontal = 12;

// Colour indices with a meaning of their own (1 .. 56 name the palette).
constexpr int32_t xlColorIndexAutomatic = -4105;
constexpr int32_t xlColorIndexNone = -4142;

// Application.Calculation.
constexpr int32_t xlCalculationManual = -4135;
constexpr int32_t xlCalculationAutomatic = -4105;
constexpr int32_t xlCalculationSemiautomatic = 2;

// Chart types, legend positions, axes, chart locations.
constexpr int32_t xlXYScatterLinesNoMarkers = 75;
constexpr int32_t xlLegendPositionBottom = -4107;
constexpr int32_t xlLegendPositionCorner = 2;
constexpr int32_t xlLegendPositionLeft = -4131;
constexpr int32_t xlLegendPositionRight = -4152;
constexpr int32_t xlLegendPositionTop = -4160;
constexpr int32_t xlCategory = 1;
constexpr int32_t xlValue = 2;
constexpr int32_t xlPrimary = 1;
constexpr int32_t xlLocationAsNewSheet = 1;
constexpr int32_t xlLocationAsObject = 2;

// Reference styles of Range.Address.
constexpr int32_t xlA1 = 1;
constexpr int32_t xlR1C1 = -4150;

// The size of a worksheet.
constexpr int32_t ExcelMaxRows = 1048576;
constexpr int32_t ExcelMaxColumns = 16384;
