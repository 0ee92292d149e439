// The painters of the product family: the model painter (library
// TaluvoGraphics, export CreatePainter) that draws plans, soil sections,
// borehole columns and result fields, and the settlement painter (library
// SedimarkGraphics, export CreateSedimarkPainter) that draws the diagrams
// against depth at one point. Both are IBasePainter: a viewport onto a
// window or an off-screen picture, physical (model) coordinates mapped onto
// its pixels, and a paint bracket.
//
// Coordinates: physical Y grows upward (callers pass the bottom pixel row
// as Y1 and 0 as Y2 of SetViewport). Colours are 0x00BBGGRR; byte 3 is
// ignored. Arrays belong to the caller and are read during the call only.
// A painter is used by one thread at a time.
#pragma once

#include "Family/Interfaces/Window.h"

#include "Common/Base/Interfaces.h"
#include "Common/Geometry/Math/Geometry.h"
#include "Common/Graphics/Field2D/External.h"

#include <QString>

#include <cstdint>

struct IKVPointList;
struct IKVPolygon;

// One colour scale of a field legend: ValueCount bounds and one colour per
// range between them. Colors and Values belong to the caller.
struct TColorTableRec
{
    QString Title1;
    QString Title2;
    TDigitCountFunc DigitCountFunc;
    void* DigitCountParam = nullptr;
    int32_t AddDigitCount = 0;
    const uint32_t* Colors = nullptr;
    const double* Values = nullptr;
    int32_t ValueCount = 0;
};

// The painter's helper object (ITaluvoPainter::GetExtension,
// ISedimarkPainter::GetExtension). Every creator of a window painter calls
// SetLink(nullptr) once right after creating it.
struct IPainterExtension : virtual IInterface
{
    TALUVO_IID("{EA09BCAA-FB19-4D9E-B348-E4F249BAE47C}");
    // The object the painter takes extra data from; nil for none.
    virtual void SetLink(TRef<IInterface> link) = 0;
    // The source of the settlement painter's soil data; nil for none.
    virtual void SetSource(TRef<IInterface> source) = 0;
    // The number of layers down to the compressible depth.
    virtual void SetHcLayerCount(int32_t count) = 0;
};

struct IBasePainter : virtual IInterface
{
    TALUVO_IID("{1D104BC1-8279-4387-AC2D-BAB2B73C47CD}");
    virtual TWindowHandle GetViewportWnd() = 0;
    virtual int32_t GetViewportX1() = 0;
    virtual int32_t GetViewportY1() = 0;
    virtual int32_t GetViewportX2() = 0;
    virtual int32_t GetViewportY2() = 0;
    // The physical rectangle shown (after any adjustment of the axes).
    virtual double GetPhysX1() = 0;
    virtual double GetPhysY1() = 0;
    virtual double GetPhysX2() = 0;
    virtual double GetPhysY2() = 0;
    // The physical rectangle to show, given by any two opposite corners.
    virtual void SetRealRect(double x1, double y1, double x2, double y2) = 0;
    // Draw into a window, onto the pixel rectangle given.
    virtual void SetViewport(TWindowHandle wnd, int32_t x1, int32_t y1, int32_t x2, int32_t y2) = 0;
    // Draw into an off-screen picture of that size.
    virtual void SetBufferViewport(int32_t x1, int32_t y1, int32_t x2, int32_t y2) = 0;
    virtual void BeginPaint() = 0;
    virtual void EndPaint() = 0;
    // Shows the last picture again without painting.
    virtual void Flush() = 0;
    // Writes the last picture; the format follows the extension (.bmp,
    // .png, .jpg). Raises Exception when it cannot be written.
    virtual void SaveToFile(const QString& fileName) = 0;
    virtual void CopyToClipboard() = 0;
    // Conversions; the caller rounds to pixels. Distances are signed.
    virtual double PhysToScreenX(double value) = 0;
    virtual double PhysToScreenY(double value) = 0;
    virtual double ScreenToPhysX(double value) = 0;
    virtual double ScreenToPhysY(double value) = 0;
    virtual double PhysToScreenDX(double distance) = 0;
    virtual double PhysToScreenDY(double distance) = 0;
    virtual double ScreenToPhysDX(double distance) = 0;
    virtual double ScreenToPhysDY(double distance) = 0;
    // Zoom by K about a pixel; K > 1 widens the shown area.
    virtual void ScaleByScreenPoint(int32_t x, int32_t y, double k) = 0;
    // Pan by pixels.
    virtual void TranslateByScreen(int32_t dx, int32_t dy) = 0;
};

struct ITaluvoPainter : virtual IBasePainter
{
    TALUVO_IID("{1E9C8684-4E18-4259-B4B2-74D6A97EB7A8}");

    // Set-up: drawing mode 0 plan, 1 soil section.
    virtual void SetDrawMode(int32_t mode) = 0;
    virtual void SetSectionFlag(bool value) = 0;
    virtual void SetBoreHoleViewMode(int32_t mode) = 0;
    virtual TRef<IPainterExtension> GetExtension() = 0;

    // Editor marks, in model coordinates.
    virtual void DrawPointSelection(double x, double y) = 0;
    virtual void DrawTmpPointSelection(double x, double y) = 0;
    virtual void DrawContourSelection(IKVPointList* points) = 0;
    virtual void DrawSelectionBox(double x1, double y1, double x2, double y2) = 0;
    virtual void DrawOperationPoint(double x, double y) = 0;
    virtual void DrawOperationLine(double x1, double y1, double x2, double y2) = 0;
    // The painter shows the measured length or area.
    virtual void DrawMeasureLine(double x1, double y1, double x2, double y2) = 0;
    virtual void DrawMeasureArea(IKVPointList* contour) = 0;
    virtual void DrawGridPointBinding(double x, double y) = 0;
    // Code 0 side point, 1 vertex, 3 alignment reference point.
    virtual void DrawBindPoint(int32_t code, double x, double y) = 0;
    virtual void DrawColoredLine(uint32_t color, double x1, double y1, double x2, double y2) = 0;
    // Code 1 horizontal axis, 2 vertical axis, 3 previous line.
    virtual void DrawAxisBinding(int32_t code, bool frozen, double x1, double y1, double x2, double y2) = 0;
    // Code 1 horizontal, 2 vertical alignment line.
    virtual void DrawHorVertBinding(int32_t code, double xRef, double yRef, double x, double y) = 0;
    virtual void DrawGrid(double x0, double y0, double dx, double dy) = 0;
    // Grid origin and steps for a minimum line spacing in pixels.
    virtual bool CalcGridParams(int32_t minStepX, int32_t minStepY, double& x0, double& y0, double& dx, double& dy) = 0;
    virtual void DrawPoint(double x, double y) = 0;
    virtual void DrawLabel(const QString& text, double x, double y) = 0;

    // Selections by object kind; state 0 selected, 1 highlighted.
    virtual void DrawBoreHoleSelection(int32_t state, double x, double y) = 0;
    virtual void DrawPntLoadSelection(int32_t state, double x, double y) = 0;
    virtual void DrawPolygonSelection(IKVPointList* contour, int32_t state) = 0;
    // V1, V2: the intensities at the ends (N/m).
    virtual void DrawLineLoadSelection(int32_t state, double x1, double y1, double x2, double y2, double v1,
                                       double v2) = 0;
    virtual void DrawPlateSelection(IKVPointList* contour) = 0;
    virtual void DrawJetFieldSelection(IKVPointList* contour, int32_t state) = 0;
    // Shape 0 round, 1 square.
    virtual void DrawPileSelection(int32_t shape, int32_t state, double x, double y, double diameter) = 0;

    // Plan objects, between BeginModel and EndModel.
    virtual void BeginModel() = 0;
    virtual void EndModel() = 0;
    virtual void DrawPlate(IKVPolygon* polygon) = 0;
    virtual void DrawPlateContour(IKVPolygon* polygon) = 0;
    // A pile or jet-grouting field: its contour, the core's group data,
    // the column sizes (m) and the section shape (0 round, 1 square).
    virtual void DrawPileGroup(IKVPolygon* contour, IInterface* groupData, double size2, double size1,
                               int32_t shapeType) = 0;
    virtual void DrawPlgnLoad(IKVPolygon* polygon) = 0;
    // An empty caption draws none.
    virtual void DrawPlgnLoadContour(IKVPolygon* polygon, const QString& caption) = 0;
    virtual void DrawModelMeshTriangle(double x1, double y1, double x2, double y2, double x3, double y3) = 0;
    virtual void DrawCircle(double x, double y, double radius) = 0;
    // A text of a drawing underlay: insertion point, height (m), angle
    // (rad) and width factor.
    virtual void DrawText(const QString& text, double x, double y, double height, double angle, double widthFactor) = 0;
    virtual void DrawBoreHole(double x, double y) = 0;
    virtual void DrawBoreHoleCaption(const QString& text, double x, double y) = 0;
    virtual void DrawLineLoadCaption(const QString& caption, double x1, double y1, double x2, double y2) = 0;
    virtual void DrawPntLoadCaption(const QString& caption, double x, double y) = 0;
    // Count segments, two points and two colours each.
    virtual void DrawLines(const TLPoint* points, const uint32_t* colors, int32_t count) = 0;
    virtual void DrawScaleX(double x0, double step) = 0;
    virtual void DrawScaleY(double y0, double step) = 0;

    // Soils and sections. An empty IGE and name with hatch 0 is an empty
    // area; any hatch index is accepted.
    virtual void DrawSoilArea(const QString& ige, const QString& name, int32_t hatchIndex, IKVPointList* contour) = 0;
    virtual void DrawSoilCaption(const QString& ige, const QString& name, IKVPointList* contour) = 0;
    virtual void DrawWaterLayer(IKVPolygon* polygon) = 0;
    virtual void DrawDepthScale(double y0, double dy) = 0;
    virtual void DrawSectionPolyline(IKVPointList* groundLine, double x1, double x2, double level) = 0;
    virtual void DrawSectionMark(double x1, double top, double x2, double bottom) = 0;

    // Result fields: three points and three colours per triangle.
    virtual void DrawTriangles(const TLPoint* points, const uint32_t* colors, int32_t triangleCount) = 0;
    // One centre, diameter, square side and colour per pile.
    virtual void DrawPileField2D(const TLPoint* points, const double* diameters, const double* quadSides,
                                 const uint32_t* colors, int32_t pileCount, bool showNumbers) = 0;
    virtual void DrawColorTables(const TColorTableRec* tables, int32_t count) = 0;
    virtual void DrawLegendLines(const QString* lines, int32_t count) = 0;
    virtual void DrawFieldMeshTriangle(double x1, double y1, double x2, double y2, double x3, double y3) = 0;
    virtual void DrawDebugContour(IKVPointList* points) = 0;
    virtual void DrawDebugMarkedContour(IKVPointList* points) = 0;
    virtual void DrawDebugMarkedTriangle(double x1, double y1, double x2, double y2, double x3, double y3) = 0;
};

// The diagrams of the settlement painter; one byte, order fixed.
enum class TEpureDataID : uint8_t
{
    edSzp,
    edSzgSrc,
    edSzw,
    edSzg,
    edKSzg,
    edKaddSzg,
    edSzgamma,
    edDefModEff,
    edSigmaCol,
    edDS,
    edSV,
    edS
};

// Diagrams against depth at one point. Depths in metres, downward, 0 at the
// top of the drawn column; values in SI units (the painter scales and labels
// them). Diagrams are kept by the painter between paints until cleared.
struct ISedimarkPainter : virtual IBasePainter
{
    TALUVO_IID("{0D814336-6181-49BD-9C94-831EF3972E60}");
    virtual TRef<IPainterExtension> GetExtension() = 0;
    virtual void SetMaxDepth(double depth) = 0;
    // A point diagram; nil arrays with count 0 clear it.
    virtual void AddEpure(TEpureDataID id, const double* depths, const double* values, int32_t count) = 0;
    // A step diagram: one value per depth interval.
    virtual void AddStepEpure(TEpureDataID id, const double* depths1, const double* depths2, const double* values1,
                              const double* values2, int32_t count) = 0;
    virtual void SetEpureOrder(const TEpureDataID* ids, int32_t count) = 0;
    // Thickness NaN: down to the bottom. soilType is a TSoilType ordinal.
    virtual void DrawSoilLayer(const QString& ige, const QString& name, double top, double thickness, int32_t soilType,
                               int32_t shading) = 0;
    virtual void DrawCaption(const QString& ige, const QString& name, double top, double thickness) = 0;
    virtual void DrawDepthLabel(const QString& text, double depth) = 0;
    virtual void DrawDepthLine(double depth, double value) = 0;
    // The pieces of a pile or jet column: thickness and diameter (m) each.
    virtual void DrawProfile(const double* thicknesses, const double* diameters, double topDepth, double value1,
                             double value2, int32_t count) = 0;
    // Relative groundwater and aquitard levels of one water layer.
    virtual void DrawPointMark(double groundwaterRel, double aquitardRel) = 0;
    virtual bool CalcDepthGrid(int32_t minStep, double& origin, double& step) = 0;
    virtual void DrawDepthScale(double y0, double dy) = 0;
    virtual void DrawSoilNodeCaption(const QString& text, double zTop, double hc) = 0;
};

// The exports: CreatePainter(out painter, 0) of TaluvoGraphics and
// CreateSedimarkPainter(out painter) of SedimarkGraphics.
using TCreatePainter = void (*)(IBasePainter** result, int32_t reserved);
using TCreateSedimarkPainter = void (*)(IBasePainter** result);
