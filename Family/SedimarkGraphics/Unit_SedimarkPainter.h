// The settlement painter: the soil column and the diagrams of the
// layer-wise summation against depth at one point. Left to right: the depth
// scale, the level labels, the hatched soil column, then one panel per
// shown diagram, except that all the stress diagrams share one panel and one
// scale (kPa), so the load stress is seen to meet the scaled soil-weight
// stress at the compressible depth.
//
// Depths are metres downward from 0 at the top of the column and map onto
// the picture's rows from the caption band to the bottom (SetMaxDepth); the
// physical mapping of the base is not used for the drawing. Diagrams are kept
// by ID between paints and drawn, with the plate base and the compressible
// depth lines, when the paint bracket closes.
//
// Reference counted; one thread at a time (see TBasePainter).
#pragma once

#include "Family/PainterBase/Unit_BasePainter.h"

#include <QRectF>

#include <array>
#include <optional>
#include <vector>

class TSedimarkPainter : public TBasePainter, public virtual ISedimarkPainter
{
    TALUVO_INTERFACES(TSedimarkPainter, ISedimarkPainter, IBasePainter)

public:
    TSedimarkPainter();

    void BeginPaint() override;
    void EndPaint() override;

    TRef<IPainterExtension> GetExtension() override { return FExtension; }
    void SetMaxDepth(double depth) override;
    void AddEpure(TEpureDataID id, const double* depths, const double* values, int32_t count) override;
    void AddStepEpure(TEpureDataID id, const double* depths1, const double* depths2, const double* values1,
                      const double* values2, int32_t count) override;
    void SetEpureOrder(const TEpureDataID* ids, int32_t count) override;
    void DrawSoilLayer(const QString& ige, const QString& name, double top, double thickness, int32_t soilType,
                       int32_t shading) override;
    void DrawCaption(const QString& ige, const QString& name, double top, double thickness) override;
    void DrawDepthLabel(const QString& text, double depth) override;
    void DrawDepthLine(double depth, double value) override;
    void DrawProfile(const double* thicknesses, const double* diameters, double topDepth, double value1, double value2,
                     int32_t count) override;
    void DrawPointMark(double groundwaterRel, double aquitardRel) override;
    bool CalcDepthGrid(int32_t minStep, double& origin, double& step) override;
    void DrawDepthScale(double y0, double dy) override;
    void DrawSoilNodeCaption(const QString& text, double zTop, double hc) override;

    // The layout of the last picture, in pixels (tests probe it).
    double DepthToRow(double depth) const;
    QRectF ColumnRect() const;
    // The panels of the last paint in the order shown; the stress panel's
    // ID is the first stress diagram in the order.
    struct TPanel
    {
        std::vector<TEpureDataID> Ids;
        QRectF Rect;
        double MinValue = 0; // in the panel's unit
        double MaxValue = 1;
        double ValueToX(double value) const;
    };
    std::vector<TPanel> Panels() const;
    // A stored diagram's value in the panel's unit (kPa, cm, cm/m, MPa).
    static double DisplayValue(TEpureDataID id, double value);

private:
    struct TEpure
    {
        bool IsStep = false;
        std::vector<double> Depths1; // point depths, or step tops
        std::vector<double> Depths2; // step bottoms
        std::vector<double> Values1; // SI
        std::vector<double> Values2;
        bool IsEmpty() const { return Depths1.empty(); }
    };

    double PanelsLeft() const;
    void ComputePanelRange(TPanel& panel) const;
    void DrawPanels(QPainter& p);
    void DrawPanelFrame(QPainter& p, const TPanel& panel);
    // Lines false: the fills towards the axis; true: the lines and labels.
    void DrawPointEpure(QPainter& p, const TPanel& panel, TEpureDataID id, const TEpure& epure, bool lines);
    void DrawStepEpure(QPainter& p, const TPanel& panel, TEpureDataID id, const TEpure& epure, bool lines);
    // Blends the area between a polyline (downward) and the vertical axis.
    void OutlineBox(const QRectF& box, QRgb color, double width);
    void FillTowardsAxis(const QPolygonF& line, double axisX, const QColor& color, float opacity);
    // A value at a depth, above the row (below True) or under it, beside the
    // diagram's line (screen points) and clear of it.
    void DrawValueLabel(QPainter& p, const TPanel& panel, TEpureDataID id, double value, double depth, bool below,
                        const QPolygonF& line);
    void DrawAcross(QPainter& p, double depth, const QPen& pen, const QString& text);
    // Where the text of a line across the diagrams stands.
    QRectF AcrossTextBox(QPainter& p, double depth, const QString& text);

    TRef<TPainterExtension> FExtension;
    double FMaxDepth = 15;
    std::array<TEpure, 12> FEpures;
    std::vector<TEpureDataID> FOrder;
    // Per paint: the plate base lines and the compressible depth.
    std::vector<double> FDepthLines;
    std::optional<double> FHcDepth;
    QString FHcText;
    // Per paint: the boxes of the texts placed so far; a label moves off
    // them, away from its row.
    std::vector<QRectF> FTextBoxes;
};
