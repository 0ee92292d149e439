// Recording painters for scene tests: a model painter and a settlement
// painter that draw nothing and log every call with its arguments. Their
// conversions are the painters' own linear mapping (equal axes on for the
// model painter as in the real one, off in borehole view mode 0; off for the
// settlement painter), so scenes that convert points see real pixels.
//
// A logged call keeps its name, its numbers in argument order (a point list
// or polygon as x, y pairs, an array element by element, a colour as its
// value, a boolean as 0 or 1) and its texts in argument order.
#pragma once

#include "Family/Interfaces/Painters.h"
#include "Family/PainterBase/Unit_BasePainter.h"
#include "Family/PainterBase/Unit_ViewMapping.h"

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <vector>

struct TPainterCall
{
    QString Name;
    std::vector<double> Numbers;
    QStringList Texts;
};

// The log and the mapping both recorders share.
class TRecordingPainterBase : public TInterfacedObject, public virtual IBasePainter
{
public:
    TRecordingPainterBase();

    // The log.
    const std::vector<TPainterCall>& Calls() const { return FCalls; }
    void ClearCalls() { FCalls.clear(); }
    int Count(const QString& name) const;
    std::vector<TPainterCall> CallsNamed(const QString& name) const;
    // The names in call order.
    QStringList Names() const;
    // True while between BeginPaint and EndPaint.
    bool IsPainting() const { return FIsPainting; }

    TWindowHandle GetViewportWnd() override { return FWindow; }
    int32_t GetViewportX1() override { return FViewport[0]; }
    int32_t GetViewportY1() override { return FViewport[1]; }
    int32_t GetViewportX2() override { return FViewport[2]; }
    int32_t GetViewportY2() override { return FViewport[3]; }
    double GetPhysX1() override { return FMapping.GetShownRect().X1; }
    double GetPhysY1() override { return FMapping.GetShownRect().Y1; }
    double GetPhysX2() override { return FMapping.GetShownRect().X2; }
    double GetPhysY2() override { return FMapping.GetShownRect().Y2; }
    void SetRealRect(double x1, double y1, double x2, double y2) override;
    void SetViewport(TWindowHandle wnd, int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
    void SetBufferViewport(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
    void BeginPaint() override;
    void EndPaint() override;
    void Flush() override { Log(u"Flush"); }
    // Logs the name only; writes no file.
    void SaveToFile(const QString& fileName) override { Log(u"SaveToFile", {}, {fileName}); }
    void CopyToClipboard() override { Log(u"CopyToClipboard"); }
    double PhysToScreenX(double value) override { return FMapping.PhysToScreenX(value); }
    double PhysToScreenY(double value) override { return FMapping.PhysToScreenY(value); }
    double ScreenToPhysX(double value) override { return FMapping.ScreenToPhysX(value); }
    double ScreenToPhysY(double value) override { return FMapping.ScreenToPhysY(value); }
    double PhysToScreenDX(double distance) override { return FMapping.PhysToScreenDX(distance); }
    double PhysToScreenDY(double distance) override { return FMapping.PhysToScreenDY(distance); }
    double ScreenToPhysDX(double distance) override { return FMapping.ScreenToPhysDX(distance); }
    double ScreenToPhysDY(double distance) override { return FMapping.ScreenToPhysDY(distance); }
    void ScaleByScreenPoint(int32_t x, int32_t y, double k) override;
    void TranslateByScreen(int32_t dx, int32_t dy) override;

protected:
    void Log(QStringView name, std::vector<double> numbers = {}, QStringList texts = {});
    static void AppendPoints(std::vector<double>& numbers, IKVPointList* points);
    static void AppendPoints(std::vector<double>& numbers, IKVPolygon* polygon);
    TViewMapping& Mapping() { return FMapping; }

private:
    std::vector<TPainterCall> FCalls;
    TViewMapping FMapping;
    TWindowHandle FWindow = nullptr;
    int32_t FViewport[4] = {0, 1, 1, 0};
    bool FIsPainting = false;
};

class TRecordingTaluvoPainter : public TRecordingPainterBase, public virtual ITaluvoPainter
{
    TALUVO_INTERFACES(TRecordingTaluvoPainter, ITaluvoPainter, IBasePainter)

public:
    TRecordingTaluvoPainter();

    // What CalcGridParams answers: the 1-2-5 steps of the real painter are
    // not copied; the test sets the answer (default: steps 1, origin 0).
    struct TGridAnswer
    {
        bool Result = true;
        double X0 = 0, Y0 = 0, DX = 1, DY = 1;
    };
    TGridAnswer GridAnswer;
    TRef<TPainterExtension> Extension() const { return FExtension; }

    void SetDrawMode(int32_t mode) override { Log(u"SetDrawMode", {double(mode)}); }
    void SetSectionFlag(bool value) override { Log(u"SetSectionFlag", {double(value)}); }
    void SetBoreHoleViewMode(int32_t mode) override;
    TRef<IPainterExtension> GetExtension() override { return FExtension; }

    void DrawPointSelection(double x, double y) override { Log(u"DrawPointSelection", {x, y}); }
    void DrawTmpPointSelection(double x, double y) override { Log(u"DrawTmpPointSelection", {x, y}); }
    void DrawContourSelection(IKVPointList* points) override;
    void DrawSelectionBox(double x1, double y1, double x2, double y2) override
    {
        Log(u"DrawSelectionBox", {x1, y1, x2, y2});
    }
    void DrawOperationPoint(double x, double y) override { Log(u"DrawOperationPoint", {x, y}); }
    void DrawOperationLine(double x1, double y1, double x2, double y2) override
    {
        Log(u"DrawOperationLine", {x1, y1, x2, y2});
    }
    void DrawMeasureLine(double x1, double y1, double x2, double y2) override
    {
        Log(u"DrawMeasureLine", {x1, y1, x2, y2});
    }
    void DrawMeasureArea(IKVPointList* contour) override;
    void DrawGridPointBinding(double x, double y) override { Log(u"DrawGridPointBinding", {x, y}); }
    void DrawBindPoint(int32_t code, double x, double y) override { Log(u"DrawBindPoint", {double(code), x, y}); }
    void DrawColoredLine(uint32_t color, double x1, double y1, double x2, double y2) override
    {
        Log(u"DrawColoredLine", {double(color), x1, y1, x2, y2});
    }
    void DrawAxisBinding(int32_t code, bool frozen, double x1, double y1, double x2, double y2) override
    {
        Log(u"DrawAxisBinding", {double(code), double(frozen), x1, y1, x2, y2});
    }
    void DrawHorVertBinding(int32_t code, double xRef, double yRef, double x, double y) override
    {
        Log(u"DrawHorVertBinding", {double(code), xRef, yRef, x, y});
    }
    void DrawGrid(double x0, double y0, double dx, double dy) override { Log(u"DrawGrid", {x0, y0, dx, dy}); }
    bool CalcGridParams(int32_t minStepX, int32_t minStepY, double& x0, double& y0, double& dx, double& dy) override;
    void DrawPoint(double x, double y) override { Log(u"DrawPoint", {x, y}); }
    void DrawLabel(const QString& text, double x, double y) override { Log(u"DrawLabel", {x, y}, {text}); }

    void DrawBoreHoleSelection(int32_t state, double x, double y) override
    {
        Log(u"DrawBoreHoleSelection", {double(state), x, y});
    }
    void DrawPntLoadSelection(int32_t state, double x, double y) override
    {
        Log(u"DrawPntLoadSelection", {double(state), x, y});
    }
    void DrawPolygonSelection(IKVPointList* contour, int32_t state) override;
    void DrawLineLoadSelection(int32_t state, double x1, double y1, double x2, double y2, double v1, double v2) override
    {
        Log(u"DrawLineLoadSelection", {double(state), x1, y1, x2, y2, v1, v2});
    }
    void DrawPlateSelection(IKVPointList* contour) override;
    void DrawJetFieldSelection(IKVPointList* contour, int32_t state) override;
    void DrawPileSelection(int32_t shape, int32_t state, double x, double y, double diameter) override
    {
        Log(u"DrawPileSelection", {double(shape), double(state), x, y, diameter});
    }

    void BeginModel() override { Log(u"BeginModel"); }
    void EndModel() override { Log(u"EndModel"); }
    void DrawPlate(IKVPolygon* polygon) override;
    void DrawPlateContour(IKVPolygon* polygon) override;
    // Numbers: size2, size1, shapeType, then the contour, then the column
    // positions of the group data when it is a point list.
    void DrawPileGroup(IKVPolygon* contour, IInterface* groupData, double size2, double size1,
                       int32_t shapeType) override;
    void DrawPlgnLoad(IKVPolygon* polygon) override;
    void DrawPlgnLoadContour(IKVPolygon* polygon, const QString& caption) override;
    void DrawModelMeshTriangle(double x1, double y1, double x2, double y2, double x3, double y3) override
    {
        Log(u"DrawModelMeshTriangle", {x1, y1, x2, y2, x3, y3});
    }
    void DrawCircle(double x, double y, double radius) override { Log(u"DrawCircle", {x, y, radius}); }
    void DrawText(const QString& text, double x, double y, double height, double angle, double widthFactor) override
    {
        Log(u"DrawText", {x, y, height, angle, widthFactor}, {text});
    }
    void DrawBoreHole(double x, double y) override { Log(u"DrawBoreHole", {x, y}); }
    void DrawBoreHoleCaption(const QString& text, double x, double y) override
    {
        Log(u"DrawBoreHoleCaption", {x, y}, {text});
    }
    void DrawLineLoadCaption(const QString& caption, double x1, double y1, double x2, double y2) override
    {
        Log(u"DrawLineLoadCaption", {x1, y1, x2, y2}, {caption});
    }
    void DrawPntLoadCaption(const QString& caption, double x, double y) override
    {
        Log(u"DrawPntLoadCaption", {x, y}, {caption});
    }
    // Numbers: per segment x1, y1, x2, y2, colour1, colour2.
    void DrawLines(const TLPoint* points, const uint32_t* colors, int32_t count) override;
    void DrawScaleX(double x0, double step) override { Log(u"DrawScaleX", {x0, step}); }
    void DrawScaleY(double y0, double step) override { Log(u"DrawScaleY", {y0, step}); }

    // Numbers: hatchIndex, then the contour.
    void DrawSoilArea(const QString& ige, const QString& name, int32_t hatchIndex, IKVPointList* contour) override;
    void DrawSoilCaption(const QString& ige, const QString& name, IKVPointList* contour) override;
    void DrawWaterLayer(IKVPolygon* polygon) override;
    void DrawDepthScale(double y0, double dy) override { Log(u"DrawDepthScale", {y0, dy}); }
    void DrawSectionPolyline(IKVPointList* groundLine, double x1, double x2, double level) override;
    void DrawSectionMark(double x1, double top, double x2, double bottom) override
    {
        Log(u"DrawSectionMark", {x1, top, x2, bottom});
    }

    // Numbers: per triangle x1, y1, x2, y2, x3, y3, colour1, colour2, colour3.
    void DrawTriangles(const TLPoint* points, const uint32_t* colors, int32_t triangleCount) override;
    // Numbers: per pile x, y, diameter, side, colour; then showNumbers.
    void DrawPileField2D(const TLPoint* points, const double* diameters, const double* quadSides,
                         const uint32_t* colors, int32_t pileCount, bool showNumbers) override;
    // Numbers: per table AddDigitCount, ValueCount, the values, the colours;
    // texts: per table Title1, Title2.
    void DrawColorTables(const TColorTableRec* tables, int32_t count) override;
    void DrawLegendLines(const QString* lines, int32_t count) override;
    void DrawFieldMeshTriangle(double x1, double y1, double x2, double y2, double x3, double y3) override
    {
        Log(u"DrawFieldMeshTriangle", {x1, y1, x2, y2, x3, y3});
    }
    void DrawDebugContour(IKVPointList* points) override;
    void DrawDebugMarkedContour(IKVPointList* points) override;
    void DrawDebugMarkedTriangle(double x1, double y1, double x2, double y2, double x3, double y3) override
    {
        Log(u"DrawDebugMarkedTriangle", {x1, y1, x2, y2, x3, y3});
    }

private:
    void LogContour(QStringView name, IKVPointList* points, std::vector<double> numbers = {}, QStringList texts = {});
    TRef<TPainterExtension> FExtension;
};

class TRecordingSedimarkPainter : public TRecordingPainterBase, public virtual ISedimarkPainter
{
    TALUVO_INTERFACES(TRecordingSedimarkPainter, ISedimarkPainter, IBasePainter)

public:
    TRecordingSedimarkPainter();

    // What CalcDepthGrid answers (default: origin 0, step 1).
    struct TDepthGridAnswer
    {
        bool Result = true;
        double Origin = 0, Step = 1;
    };
    TDepthGridAnswer DepthGridAnswer;
    TRef<TPainterExtension> Extension() const { return FExtension; }

    TRef<IPainterExtension> GetExtension() override { return FExtension; }
    void SetMaxDepth(double depth) override { Log(u"SetMaxDepth", {depth}); }
    // Numbers: id, count, the depths, the values.
    void AddEpure(TEpureDataID id, const double* depths, const double* values, int32_t count) override;
    // Numbers: id, count, depths1, depths2, values1, values2.
    void AddStepEpure(TEpureDataID id, const double* depths1, const double* depths2, const double* values1,
                      const double* values2, int32_t count) override;
    void SetEpureOrder(const TEpureDataID* ids, int32_t count) override;
    void DrawSoilLayer(const QString& ige, const QString& name, double top, double thickness, int32_t soilType,
                       int32_t shading) override
    {
        Log(u"DrawSoilLayer", {top, thickness, double(soilType), double(shading)}, {ige, name});
    }
    void DrawCaption(const QString& ige, const QString& name, double top, double thickness) override
    {
        Log(u"DrawCaption", {top, thickness}, {ige, name});
    }
    void DrawDepthLabel(const QString& text, double depth) override { Log(u"DrawDepthLabel", {depth}, {text}); }
    void DrawDepthLine(double depth, double value) override { Log(u"DrawDepthLine", {depth, value}); }
    // Numbers: topDepth, value1, value2, count, the thicknesses, the diameters.
    void DrawProfile(const double* thicknesses, const double* diameters, double topDepth, double value1, double value2,
                     int32_t count) override;
    void DrawPointMark(double groundwaterRel, double aquitardRel) override
    {
        Log(u"DrawPointMark", {groundwaterRel, aquitardRel});
    }
    bool CalcDepthGrid(int32_t minStep, double& origin, double& step) override;
    void DrawDepthScale(double y0, double dy) override { Log(u"DrawDepthScale", {y0, dy}); }
    void DrawSoilNodeCaption(const QString& text, double zTop, double hc) override
    {
        Log(u"DrawSoilNodeCaption", {zTop, hc}, {text});
    }

private:
    TRef<TPainterExtension> FExtension;
};
