// The look of the model painter, kept in one place: colours, line widths,
// symbol and text sizes (in pixels, so pictures and windows read alike).
#pragma once

#include <QColor>

namespace TaluvoStyle {

// Plan objects.
inline const QColor PlateFill(214, 226, 240);
inline const QColor PlateContour(22, 58, 120);
constexpr double PlateContourWidth = 2.2;
inline const QColor PileFieldContour(130, 70, 20);
inline const QColor PileFill(236, 206, 170);
inline const QColor PileOutline(110, 60, 20);
inline const QColor AreaLoadHatch(210, 40, 40, 120);
inline const QColor AreaLoadContour(200, 30, 30);
inline const QColor BoreholeInk(0, 0, 0);
constexpr double BoreholeRadius = 6;
inline const QColor CaptionInk(20, 20, 20);
inline const QColor UnderlayInk(110, 110, 110);
inline const QColor MeshInk(150, 150, 150);
inline const QColor PointInk(0, 0, 0);
inline const QColor LabelInk(20, 40, 140);

// Editor marks.
inline const QColor MarkInk(210, 0, 160);
inline const QColor RubberBandInk(30, 90, 220);
inline const QColor RubberBandFill(30, 90, 220, 40);
inline const QColor MeasureInk(0, 120, 60);
inline const QColor MeasureFill(0, 160, 80, 50);
inline const QColor BindInk(0, 150, 0);
inline const QColor FrozenBindInk(0, 90, 0);
inline const QColor GridInk(200, 205, 215);
constexpr double MarkerSize = 8;

// Selections: state 0 (selected) solid red with filled handles, state 1
// (highlighted) dashed blue with hollow handles.
inline const QColor SelectedInk(225, 20, 20);
inline const QColor HighlightedInk(20, 120, 255);
constexpr double SelectionWidth = 2.2;
constexpr double HandleSize = 7;

// Soils and sections.
inline const QColor SoilOutline(70, 55, 40);
inline const QColor WaterFill(60, 140, 230, 70);
inline const QColor WaterInk(20, 90, 200);
inline const QColor SectionInk(10, 10, 10);
constexpr double SectionWidth = 3.5;
inline const QColor SectionMarkInk(120, 70, 20);
inline const QColor SectionMarkFill(150, 100, 50, 60);

// Scales and legends.
inline const QColor ScaleInk(40, 40, 40);
inline const QColor LegendPlate(255, 255, 255);
inline const QColor LegendBorder(90, 90, 90);
constexpr int TextPixels = 12;
// The bottom-left corner the scales share: the horizontal scale's labels
// start right of its width, the level labels end above its height.
constexpr double ScaleCornerWidth = 36;
constexpr double ScaleCornerHeight = 14;
constexpr int CaptionPixels = 12;
constexpr int LegendColumnWidth = 110;
constexpr int LegendBoxWidth = 26;
constexpr int LegendBoxHeight = 20;

// Debug shapes.
inline const QColor DebugInk(255, 0, 255);
inline const QColor DebugMarkInk(255, 120, 0);

} // namespace TaluvoStyle
