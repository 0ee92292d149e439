// The host's model painter: the real one, with what the editor asks it to
// show of a measurement on record. Every call goes on to the real painter,
// so the plan is drawn as in the program.
#pragma once

#include "Common/Geometry/Geometry.h"
#include "Family/Interfaces/Painters.h"

#include <utility>
#include <vector>

// Wraps a real ITaluvoPainter: DrawMeasureLine and DrawMeasureArea append their arguments to two
// public vectors and then pass the call on, while every other method only forwards its arguments
// and result to FInner. Tests call ClearCalls, force a repaint, then read the vectors, which hold
// just that picture's measurement calls in call order. The wrapper keeps no drawing state of its
// own, so coordinate mapping, zoom and the picture itself all belong to the inner painter.
class TMeasureRecordingPainter : public TInterfacedObject, public virtual ITaluvoPainter
{
    TALUVO_INTERFACES(TMeasureRecordingPainter, ITaluvoPainter, IBasePainter)

public:
    // Every method dereferences FInner without a check, so the inner painter must be non-null.
    explicit TMeasureRecordingPainter(TRef<ITaluvoPainter> inner) : FInner(std::move(inner)) {}

    // Each DrawMeasureLine as x1, y1, x2, y2, and each DrawMeasureArea as its
    // contour's x, y pairs, in call order.
    std::vector<std::vector<double>> MeasureLines;
    // Areas are stored flat: the contour (5,5), (15,5), (15,13) becomes {5, 5, 15, 5, 15, 13}.
    std::vector<std::vector<double>> MeasureAreas;
    // Nothing in the painter resets the records, neither BeginPaint nor EndPaint; only this call
    // clears them, so a test calls it before each repaint.
    void ClearCalls()
    {
        MeasureLines.clear();
        MeasureAreas.clear();
    }

    // The viewport and physical-rectangle getters return the inner painter's values, so the tests'
    // pixel-to-model mapping is the real painter's.
    TWindowHandle GetViewportWnd() override { return FInner->GetViewportWnd(); }
    int32_t GetViewportX1() override { return FInner->GetViewportX1(); }
    int32_t GetViewportY1() override { return FInner->GetViewportY1(); }
    int32_t GetViewportX2() override { return FInner->GetViewportX2(); }
    int32_t GetViewportY2() override { return FInner->GetViewportY2(); }
    double GetPhysX1() override { return FInner->GetPhysX1(); }
    double GetPhysY1() override { return FInner->GetPhysY1(); }
    double GetPhysX2() override { return FInner->GetPhysX2(); }
    double GetPhysY2() override { return FInner->GetPhysY2(); }
    // Setters go straight through; the wrapper keeps no copy of the rectangle or the viewport.
    void SetRealRect(double x1, double y1, double x2, double y2) override { FInner->SetRealRect(x1, y1, x2, y2); }
    void SetViewport(TWindowHandle wnd, int32_t x1, int32_t y1, int32_t x2, int32_t y2) override
    {
        FInner->SetViewport(wnd, x1, y1, x2, y2);
    }
    void SetBufferViewport(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override
    {
        FInner->SetBufferViewport(x1, y1, x2, y2);
    }
    // Paint bracketing, flushing, saving and copying are the inner painter's work alone.
    void BeginPaint() override { FInner->BeginPaint(); }
    void EndPaint() override { FInner->EndPaint(); }
    void Flush() override { FInner->Flush(); }
    void SaveToFile(const QString& fileName) override { FInner->SaveToFile(fileName); }
    void CopyToClipboard() override { FInner->CopyToClipboard(); }
    // Unit conversions come from the inner painter, so the editor snaps and measures exactly as
    // with the real painter.
    double PhysToScreenX(double value) override { return FInner->PhysToScreenX(value); }
    double PhysToScreenY(double value) override { return FInner->PhysToScreenY(value); }
    double ScreenToPhysX(double value) override { return FInner->ScreenToPhysX(value); }
    double ScreenToPhysY(double value) override { return FInner->ScreenToPhysY(value); }
    double PhysToScreenDX(double distance) override { return FInner->PhysToScreenDX(distance); }
    double PhysToScreenDY(double distance) override { return FInner->PhysToScreenDY(distance); }
    double ScreenToPhysDX(double distance) override { return FInner->ScreenToPhysDX(distance); }
    double ScreenToPhysDY(double distance) override { return FInner->ScreenToPhysDY(distance); }
    // Zoom and pan change only the inner painter's mapping.
    void ScaleByScreenPoint(int32_t x, int32_t y, double k) override { FInner->ScaleByScreenPoint(x, y, k); }
    void TranslateByScreen(int32_t dx, int32_t dy) override { FInner->TranslateByScreen(dx, dy); }

    // Draw modes and flags pass through unrecorded.
    void SetDrawMode(int32_t mode) override { FInner->SetDrawMode(mode); }
    void SetSectionFlag(bool value) override { FInner->SetSectionFlag(value); }
    void SetBoreHoleViewMode(int32_t mode) override { FInner->SetBoreHoleViewMode(mode); }
    // The inner extension is returned as is, so calls made through it bypass this wrapper and are
    // not recorded.
    TRef<IPainterExtension> GetExtension() override { return FInner->GetExtension(); }
    // Selection and operation marks are drawn but not recorded.
    void DrawPointSelection(double x, double y) override { FInner->DrawPointSelection(x, y); }
    void DrawTmpPointSelection(double x, double y) override { FInner->DrawTmpPointSelection(x, y); }
    void DrawContourSelection(IKVPointList* points) override { FInner->DrawContourSelection(points); }
    void DrawSelectionBox(double x1, double y1, double x2, double y2) override
    {
        FInner->DrawSelectionBox(x1, y1, x2, y2);
    }
    void DrawOperationPoint(double x, double y) override { FInner->DrawOperationPoint(x, y); }
    void DrawOperationLine(double x1, double y1, double x2, double y2) override
    {
        FInner->DrawOperationLine(x1, y1, x2, y2);
    }
    // One entry per call: a record of {{5, 5, 9, 7}} means exactly one measure line was drawn in
    // that picture.
    void DrawMeasureLine(double x1, double y1, double x2, double y2) override
    {
        MeasureLines.push_back({x1, y1, x2, y2});
        FInner->DrawMeasureLine(x1, y1, x2, y2);
    }
    // The contour is copied into numbers when the call is made, so later changes to the point list
    // leave the record as it was; a null contour records an empty vector.
    void DrawMeasureArea(IKVPointList* contour) override
    {
        MeasureAreas.push_back(Coords(contour));
        FInner->DrawMeasureArea(contour);
    }
    // Binding marks and the grid pass through unrecorded.
    void DrawGridPointBinding(double x, double y) override { FInner->DrawGridPointBinding(x, y); }
    void DrawBindPoint(int32_t code, double x, double y) override { FInner->DrawBindPoint(code, x, y); }
    void DrawColoredLine(uint32_t color, double x1, double y1, double x2, double y2) override
    {
        FInner->DrawColoredLine(color, x1, y1, x2, y2);
    }
    void DrawAxisBinding(int32_t code, bool frozen, double x1, double y1, double x2, double y2) override
    {
        FInner->DrawAxisBinding(code, frozen, x1, y1, x2, y2);
    }
    void DrawHorVertBinding(int32_t code, double xRef, double yRef, double x, double y) override
    {
        FInner->DrawHorVertBinding(code, xRef, yRef, x, y);
    }
    void DrawGrid(double x0, double y0, double dx, double dy) override { FInner->DrawGrid(x0, y0, dx, dy); }
    // The inner painter fills the output parameters, and its return value comes back unchanged.
    bool CalcGridParams(int32_t minStepX, int32_t minStepY, double& x0, double& y0, double& dx, double& dy) override
    {
        return FInner->CalcGridParams(minStepX, minStepY, x0, y0, dx, dy);
    }
    void DrawPoint(double x, double y) override { FInner->DrawPoint(x, y); }
    void DrawLabel(const QString& text, double x, double y) override { FInner->DrawLabel(text, x, y); }
    void DrawBoreHoleSelection(int32_t state, double x, double y) override
    {
        FInner->DrawBoreHoleSelection(state, x, y);
    }
    void DrawPntLoadSelection(int32_t state, double x, double y) override { FInner->DrawPntLoadSelection(state, x, y); }
    void DrawPolygonSelection(IKVPointList* contour, int32_t state) override
    {
        FInner->DrawPolygonSelection(contour, state);
    }
    void DrawLineLoadSelection(int32_t state, double x1, double y1, double x2, double y2, double v1, double v2) override
    {
        FInner->DrawLineLoadSelection(state, x1, y1, x2, y2, v1, v2);
    }
    void DrawPlateSelection(IKVPointList* contour) override { FInner->DrawPlateSelection(contour); }
    void DrawJetFieldSelection(IKVPointList* contour, int32_t state) override
    {
        FInner->DrawJetFieldSelection(contour, state);
    }
    void DrawPileSelection(int32_t shape, int32_t state, double x, double y, double diameter) override
    {
        FInner->DrawPileSelection(shape, state, x, y, diameter);
    }
    // Model drawing, from BeginModel to EndModel, is left wholly to the inner painter.
    void BeginModel() override { FInner->BeginModel(); }
    void EndModel() override { FInner->EndModel(); }
    void DrawPlate(IKVPolygon* polygon) override { FInner->DrawPlate(polygon); }
    void DrawPlateContour(IKVPolygon* polygon) override { FInner->DrawPlateContour(polygon); }
    void DrawPileGroup(IKVPolygon* contour, IInterface* groupData, double size2, double size1,
                       int32_t shapeType) override
    {
        FInner->DrawPileGroup(contour, groupData, size2, size1, shapeType);
    }
    void DrawPlgnLoad(IKVPolygon* polygon) override { FInner->DrawPlgnLoad(polygon); }
    void DrawPlgnLoadContour(IKVPolygon* polygon, const QString& caption) override
    {
        FInner->DrawPlgnLoadContour(polygon, caption);
    }
    void DrawModelMeshTriangle(double x1, double y1, double x2, double y2, double x3, double y3) override
    {
        FInner->DrawModelMeshTriangle(x1, y1, x2, y2, x3, y3);
    }
    void DrawCircle(double x, double y, double radius) override { FInner->DrawCircle(x, y, radius); }
    void DrawText(const QString& text, double x, double y, double height, double angle, double widthFactor) override
    {
        FInner->DrawText(text, x, y, height, angle, widthFactor);
    }
    void DrawBoreHole(double x, double y) override { FInner->DrawBoreHole(x, y); }
    void DrawBoreHoleCaption(const QString& text, double x, double y) override
    {
        FInner->DrawBoreHoleCaption(text, x, y);
    }
    void DrawLineLoadCaption(const QString& caption, double x1, double y1, double x2, double y2) override
    {
        FInner->DrawLineLoadCaption(caption, x1, y1, x2, y2);
    }
    void DrawPntLoadCaption(const QString& caption, double x, double y) override
    {
        FInner->DrawPntLoadCaption(caption, x, y);
    }
    // Array arguments are passed on with their counts; the wrapper never reads them.
    void DrawLines(const TLPoint* points, const uint32_t* colors, int32_t count) override
    {
        FInner->DrawLines(points, colors, count);
    }
    void DrawScaleX(double x0, double step) override { FInner->DrawScaleX(x0, step); }
    void DrawScaleY(double y0, double step) override { FInner->DrawScaleY(y0, step); }
    // Soil-section drawing passes through unrecorded.
    void DrawSoilArea(const QString& ige, const QString& name, int32_t hatchIndex, IKVPointList* contour) override
    {
        FInner->DrawSoilArea(ige, name, hatchIndex, contour);
    }
    void DrawSoilCaption(const QString& ige, const QString& name, IKVPointList* contour) override
    {
        FInner->DrawSoilCaption(ige, name, contour);
    }
    void DrawWaterLayer(IKVPolygon* polygon) override { FInner->DrawWaterLayer(polygon); }
    void DrawDepthScale(double y0, double dy) override { FInner->DrawDepthScale(y0, dy); }
    void DrawSectionPolyline(IKVPointList* groundLine, double x1, double x2, double level) override
    {
        FInner->DrawSectionPolyline(groundLine, x1, x2, level);
    }
    void DrawSectionMark(double x1, double top, double x2, double bottom) override
    {
        FInner->DrawSectionMark(x1, top, x2, bottom);
    }
    void DrawTriangles(const TLPoint* points, const uint32_t* colors, int32_t triangleCount) override
    {
        FInner->DrawTriangles(points, colors, triangleCount);
    }
    void DrawPileField2D(const TLPoint* points, const double* diameters, const double* quadSides,
                         const uint32_t* colors, int32_t pileCount, bool showNumbers) override
    {
        FInner->DrawPileField2D(points, diameters, quadSides, colors, pileCount, showNumbers);
    }
    // Colour tables and legend lines are forwarded as given.
    void DrawColorTables(const TColorTableRec* tables, int32_t count) override
    {
        FInner->DrawColorTables(tables, count);
    }
    void DrawLegendLines(const QString* lines, int32_t count) override { FInner->DrawLegendLines(lines, count); }
    void DrawFieldMeshTriangle(double x1, double y1, double x2, double y2, double x3, double y3) override
    {
        FInner->DrawFieldMeshTriangle(x1, y1, x2, y2, x3, y3);
    }
    // Debug contours and triangles pass through unrecorded.
    void DrawDebugContour(IKVPointList* points) override { FInner->DrawDebugContour(points); }
    void DrawDebugMarkedContour(IKVPointList* points) override { FInner->DrawDebugMarkedContour(points); }
    void DrawDebugMarkedTriangle(double x1, double y1, double x2, double y2, double x3, double y3) override
    {
        FInner->DrawDebugMarkedTriangle(x1, y1, x2, y2, x3, y3);
    }

private:
    // Two numbers are pushed per point, x then y, and the count is read again each pass; a null
    // list gives an empty vector.
    static std::vector<double> Coords(IKVPointList* points)
    {
        std::vector<double> coords;
        for (int32_t i = 0; points && i < points->GetCount(); ++i) {
            coords.push_back(points->GetItem(i)->GetX());
            coords.push_back(points->GetItem(i)->GetY());
        }
        return coords;
    }

    // FInner is the single target of every call, held by counted reference for the wrapper's
    // lifetime.
    TRef<ITaluvoPainter> FInner;
};
