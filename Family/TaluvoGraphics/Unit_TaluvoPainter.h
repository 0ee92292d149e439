// The model painter: plans, editor marks and selections, soil sections,
// borehole columns and result fields, drawn on the shared painter base. It
// keeps one scale on both axes (plans are never distorted), except in
// borehole view mode 0, where a column one metre wide fills the viewport.
//
// Reference counted; one thread at a time (see TBasePainter). Arrays and
// lists passed in are read during the call only.
#pragma once

#include "Family/PainterBase/Unit_BasePainter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QStaticText>

#include <array>

class QPainter;

class TTaluvoPainter : public TBasePainter, public virtual ITaluvoPainter
{
    TALUVO_INTERFACES(TTaluvoPainter, ITaluvoPainter, IBasePainter)

public:
    TTaluvoPainter();

    void SetDrawMode(int32_t mode) override { FDrawMode = mode; }
    void SetSectionFlag(bool value) override { FSectionFlag = value; }
    void SetBoreHoleViewMode(int32_t mode) override;
    TRef<IPainterExtension> GetExtension() override { return FExtension; }
    int32_t GetDrawMode() const { return FDrawMode; }
    bool GetSectionFlag() const { return FSectionFlag; }

    // Editor marks.
    void DrawPointSelection(double x, double y) override;
    void DrawTmpPointSelection(double x, double y) override;
    void DrawContourSelection(IKVPointList* points) override;
    void DrawSelectionBox(double x1, double y1, double x2, double y2) override;
    void DrawOperationPoint(double x, double y) override;
    void DrawOperationLine(double x1, double y1, double x2, double y2) override;
    void DrawMeasureLine(double x1, double y1, double x2, double y2) override;
    void DrawMeasureArea(IKVPointList* contour) override;
    void DrawGridPointBinding(double x, double y) override;
    void DrawBindPoint(int32_t code, double x, double y) override;
    void DrawColoredLine(uint32_t color, double x1, double y1, double x2, double y2) override;
    void DrawAxisBinding(int32_t code, bool frozen, double x1, double y1, double x2, double y2) override;
    void DrawHorVertBinding(int32_t code, double xRef, double yRef, double x, double y) override;
    void DrawGrid(double x0, double y0, double dx, double dy) override;
    bool CalcGridParams(int32_t minStepX, int32_t minStepY, double& x0, double& y0, double& dx, double& dy) override;
    void DrawPoint(double x, double y) override;
    void DrawLabel(const QString& text, double x, double y) override;

    // Selections.
    void DrawBoreHoleSelection(int32_t state, double x, double y) override;
    void DrawPntLoadSelection(int32_t state, double x, double y) override;
    void DrawPolygonSelection(IKVPointList* contour, int32_t state) override;
    void DrawLineLoadSelection(int32_t state, double x1, double y1, double x2, double y2, double v1,
                               double v2) override;
    void DrawPlateSelection(IKVPointList* contour) override;
    void DrawJetFieldSelection(IKVPointList* contour, int32_t state) override;
    void DrawPileSelection(int32_t shape, int32_t state, double x, double y, double diameter) override;

    // Plan objects.
    // A model's frame starts: no point-load caption is placed yet.
    void BeginModel() override { FPntLoadCaptionBoxes.clear(); }
    void EndModel() override {}
    void DrawPlate(IKVPolygon* polygon) override;
    void DrawPlateContour(IKVPolygon* polygon) override;
    void DrawPileGroup(IKVPolygon* contour, IInterface* groupData, double size2, double size1,
                       int32_t shapeType) override;
    void DrawPlgnLoad(IKVPolygon* polygon) override;
    void DrawPlgnLoadContour(IKVPolygon* polygon, const QString& caption) override;
    void DrawModelMeshTriangle(double x1, double y1, double x2, double y2, double x3, double y3) override;
    void DrawCircle(double x, double y, double radius) override;
    void DrawText(const QString& text, double x, double y, double height, double angle, double widthFactor) override;
    void DrawBoreHole(double x, double y) override;
    void DrawBoreHoleCaption(const QString& text, double x, double y) override;
    void DrawLineLoadCaption(const QString& caption, double x1, double y1, double x2, double y2) override;
    void DrawPntLoadCaption(const QString& caption, double x, double y) override;
    void DrawLines(const TLPoint* points, const uint32_t* colors, int32_t count) override;
    void DrawScaleX(double x0, double step) override;
    void DrawScaleY(double y0, double step) override;

    // Soils and sections.
    void DrawSoilArea(const QString& ige, const QString& name, int32_t hatchIndex, IKVPointList* contour) override;
    void DrawSoilCaption(const QString& ige, const QString& name, IKVPointList* contour) override;
    void DrawWaterLayer(IKVPolygon* polygon) override;
    void DrawDepthScale(double y0, double dy) override;
    void DrawSectionPolyline(IKVPointList* groundLine, double x1, double x2, double level) override;
    void DrawSectionMark(double x1, double top, double x2, double bottom) override;

    // Result fields.
    void DrawTriangles(const TLPoint* points, const uint32_t* colors, int32_t triangleCount) override;
    void DrawPileField2D(const TLPoint* points, const double* diameters, const double* quadSides,
                         const uint32_t* colors, int32_t pileCount, bool showNumbers) override;
    void DrawColorTables(const TColorTableRec* tables, int32_t count) override;
    void DrawLegendLines(const QString* lines, int32_t count) override;
    void DrawFieldMeshTriangle(double x1, double y1, double x2, double y2, double x3, double y3) override;
    void DrawDebugContour(IKVPointList* points) override;
    void DrawDebugMarkedContour(IKVPointList* points) override;
    void DrawDebugMarkedTriangle(double x1, double y1, double x2, double y2, double x3, double y3) override;

private:
    QPolygonF ScreenPolygon(IKVPointList* points) const;
    QPolygonF ScreenPolygon(IKVPolygon* polygon) const;
    // The look of a selection state: pen and handle style.
    static QPen SelectionPen(int32_t state);
    void DrawHandles(QPainter& p, const QPolygonF& vertices, int32_t state) const;
    void DrawContourLook(const QPolygonF& contour, int32_t state, bool closed);
    void DrawMarker(QPainter& p, const QPointF& at, int32_t shape) const;
    // A text on a light plate, its reference point placed by alignment.
    void DrawPlatedText(QPainter& p, const QPointF& at, const QString& text, Qt::Alignment alignment,
                        const QColor& ink) const;
    // The plate of a text placed at the point with the alignment.
    QRectF PlatedTextBox(const QPointF& at, const QString& text, Qt::Alignment alignment) const;
    // Whether a level scale's label at that baseline is shown.
    bool IsLevelLabelShown(const QFontMetricsF& metrics, double baseline) const;
    void DrawTriangleOutline(double x1, double y1, double x2, double y2, double x3, double y3, const QColor& ink,
                             double width);
    void DrawColorTable(QPainter& p, const TColorTableRec& table, double left);

    // Captions laid out once: a plan repeats the same few hundred texts in
    // every frame, and shaping them is most of a frame's time.
    struct TCaptionText
    {
        QStaticText Text;
        double Width = 0;
    };
    const TCaptionText& CaptionText(const QString& text) const;
    mutable QFont FCaptionFont;
    mutable double FCaptionHeight = -1;
    mutable QHash<QString, TCaptionText> FCaptionTexts;
    // The point-load captions of the model's frame: a caption that would
    // cover one of them goes below it.
    std::vector<QRectF> FPntLoadCaptionBoxes;

    // The borehole symbol drawn once for each quarter-pixel placement of its
    // centre, then copied: a plan shows hundreds of boreholes.
    static constexpr int SymbolPhases = 4;
    const QImage& BoreholeSymbol(int phaseX, int phaseY);
    std::array<QImage, SymbolPhases * SymbolPhases> FBoreholeSymbols;

    int32_t FDrawMode = 0;
    bool FSectionFlag = false;
    int32_t FBoreHoleViewMode = -1;
    TRef<TPainterExtension> FExtension;
};
