// The handlers whose input changes no model object: measuring a distance,
// measuring an area, and drawing the line along which the soil section is
// cut. The measuring handlers build overlays only; the model painter prints
// their length and area. The section handler writes the line into the
// project's auxiliary geometry and has the soil-section system recompute
// the section, live while the line's end follows the mouse.
//
// Points come from the snapped cursor; the cross is on while a handler is
// active. Overlays belong to the editor's overlay list. Main thread only.
#pragma once

#include "Source/Editor/Unit_EventHandlers.h"

#include "Common/Geometry/Geometry.h"

#include <QString>

#include <utility>
#include <vector>

namespace Unit_ModelEditorScene {
class TMeasureLine;
class TMeasureArea;
} // namespace Unit_ModelEditorScene
struct ISectionLineSource;

// Two clicks measure a line; it stays shown until the next first click, Esc
// or leaving the mode.
class TMeasureLineCreatorEventHandler : public TEmptyEventHandler
{
public:
    using TEmptyEventHandler::TEmptyEventHandler;
    ~TMeasureLineCreatorEventHandler() override;

    void ShowPrompt() override;
    void Activate() override;
    void DeActivate() override;
    void LeftMouseUp(int32_t xe, int32_t ye, int32_t shiftState) override;
    void MouseMoveTo(int32_t xe, int32_t ye, int32_t shiftState) override;
    void Escape(bool& processed) override;

private:
    void Reset();

    Unit_ModelEditorScene::TMeasureLine* FMeasureLine = nullptr;
    bool FLineCreationStarted = false;
};

// Clicks measure a contour; with three points or more, a click near the
// first point or a right click closes it. While measuring, the contour ends
// with a moving point that follows the cursor.
class TMeasureAreaCreatorEventHandler : public TEmptyEventHandler
{
public:
    explicit TMeasureAreaCreatorEventHandler(TInfroStructPack* infroStructPack);
    ~TMeasureAreaCreatorEventHandler() override;

    void ShowPrompt() override;
    void Activate() override;
    void DeActivate() override;
    void LeftMouseUp(int32_t xe, int32_t ye, int32_t shiftState) override;
    void RightMouseUp(int32_t xe, int32_t ye, int32_t shiftState) override;
    void MouseMoveTo(int32_t xe, int32_t ye, int32_t shiftState) override;
    void Escape(bool& processed) override;

    const TRef<IKVPolygon>& GetPoints() const { return FPoints; }

private:
    void Reset();
    // The measured contour has points and the pixel lies within the general
    // tolerance of the first point's pixel.
    bool NearFirstPoint(int32_t xe, int32_t ye) const;
    void Close();

    TRef<IKVPolygon> FPoints;
    Unit_ModelEditorScene::TMeasureArea* FAreaContour = nullptr;
    bool FCreationStarted = false;
};

// Two clicks draw the section line. While the end follows the mouse, every
// move that keeps the ends 0.1 m apart or more rewrites the project's line
// and recomputes the section; those writes are not recorded. However the
// drawing ends (second click, Esc, leaving the mode), a line that changed
// leaves one undo step "Линия разреза", whose undo brings back the line of
// before the drawing.
class TSoilSectionCreatorEventHandler : public TEmptyEventHandler
{
public:
    explicit TSoilSectionCreatorEventHandler(TInfroStructPack* infroStructPack);
    ~TSoilSectionCreatorEventHandler() override;

    void ShowPrompt() override;
    void Activate() override;
    void DeActivate() override;
    void LeftMouseUp(int32_t xe, int32_t ye, int32_t shiftState) override;
    void MouseMoveTo(int32_t xe, int32_t ye, int32_t shiftState) override;
    void Escape(bool& processed) override;

    static const QString UndoCaption;

private:
    using TCoords = std::vector<std::pair<double, double>>;

    TRef<ISectionLineSource> SectionLineSource() const;
    // The project's line gets a point list and a valid index.
    void PrepareSectionLine();
    TCoords ProjectLine() const;
    // Clears the project's line and fills it with the points.
    void WriteProjectLine(const TCoords& coords) const;
    void RecalcSoilSection() const;
    void BeginDrawing(double x, double y);
    // Leaves one step when the final line differs from the line of before.
    void EndDrawing(const TCoords& finalLine);
    TCoords OwnLine() const;

    TRef<IKVPointList> FPointList;
    TRef<IKVPointList> FDestPointList;
    bool FLineCreationStarted = false;
    int32_t FMaxPointsCount = 2;
    TCoords FLineBeforeDrawing;
};
