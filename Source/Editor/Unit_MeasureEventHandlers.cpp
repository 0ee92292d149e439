/*
 * Three input handlers built on the editor's empty handler: a two-click distance line, a clicked
 * area contour, and the soil-section line. The measuring handlers keep only a pointer to an
 * overlay that the shared drawn-objects list owns. Reset removes that overlay from the list and
 * clears the handler's state, and activation, deactivation and Esc all go through it. The section
 * handler draws into a point list of its own and copies it into the project's section-line source:
 * unrecorded on each mouse move, and as one recorded undo group when drawing ends. Each destructor
 * deactivates a handler that is still active, so nothing is left in the shared list.
 */
#include "Source/Editor/Unit_MeasureEventHandlers.h"

#include "Source/Editor/Unit_DrawingTools.h"
#include "Source/Editor/Unit_InfroStructPack.h"
#include "Source/Editor/Unit_ModelEditorScene.h"
#include "Source/Shell/Unit_AppInterfaces.h"

#include "Family/Interfaces/SectionViewer.h"
#include "Family/Interfaces/TaluvoCore/AuxGeometry.h"
#include "Family/Interfaces/TaluvoCore/Project.h"

#include "Common/Geometry/Classes.h"
#include "Common/Unit_Util.h"

#include <cmath>
#include <memory>

using namespace Unit_ModelEditorScene;
using namespace DrawingTools;

namespace {

// The section is recomputed, and a click ends the line, only while its ends
// are this far apart or more (model units).
constexpr double KMinSectionLength = 0.1;

// Does nothing when the overlay, the pack or its list is null; callers clear their own pointer
// either way.
void RemoveOverlay(TInfroStructPack* pack, TDrawnObject* overlay)
{
    if (overlay && pack && pack->GetDrawnObjectsList())
        pack->GetDrawnObjectsList()->Remove(overlay);
}

// Returns null when there is no list to take the overlay; the overlay is then freed as the
// function returns, and callers check for that null before use.
template <class T> T* AddOverlay(TInfroStructPack* pack, std::unique_ptr<T> overlay)
{
    if (!pack || !pack->GetDrawnObjectsList())
        return nullptr;
    // The raw pointer is read before the move, because the unique_ptr is empty afterwards.
    T* added = overlay.get();
    pack->GetDrawnObjectsList()->Add(std::move(overlay));
    return added;
}

} // namespace

// ---------------------------------------------------------------- measure line

TMeasureLineCreatorEventHandler::~TMeasureLineCreatorEventHandler()
{
    // The qualified call names this class's own DeActivate, so Reset pulls the overlay out of the
    // shared list before the handler dies.
    if (GetActive())
        TMeasureLineCreatorEventHandler::DeActivate();
}

void TMeasureLineCreatorEventHandler::ShowPrompt()
{
    SetHint(FLineCreationStarted ? QStringLiteral("Укажите положение второй точки линии")
                                 : QStringLiteral("Укажите положение первой точки линии"));
}

void TMeasureLineCreatorEventHandler::Reset()
{
    RemoveOverlay(InfroStructPack(), FMeasureLine);
    FMeasureLine = nullptr;
    FLineCreationStarted = false;
}

void TMeasureLineCreatorEventHandler::Activate()
{
    Reset();
    TEmptyEventHandler::Activate();
    SetCrossOn(true);
    ShowPrompt();
}

void TMeasureLineCreatorEventHandler::DeActivate()
{
    Reset();
    TEmptyEventHandler::DeActivate();
}

void TMeasureLineCreatorEventHandler::LeftMouseUp(int32_t /*xe*/, int32_t /*ye*/, int32_t /*shiftState*/)
{
    // The second click does not read the cursor: the end stays where the last mouse move put it,
    // and the line stays in the list.
    if (FLineCreationStarted)
        FLineCreationStarted = false;
    else {
        double x = 0, y = 0;
        SnappedCursor(InfroStructPack(), x, y);
        Reset();
        // Both ends start at the snapped point; MouseMoveTo moves only the second end.
        FMeasureLine = AddOverlay(InfroStructPack(), std::make_unique<TMeasureLine>(x, y, x, y));
        RequestRepaint();
        FLineCreationStarted = true;
    }
    ShowPrompt();
}

void TMeasureLineCreatorEventHandler::MouseMoveTo(int32_t /*xe*/, int32_t /*ye*/, int32_t /*shiftState*/)
{
    // Moves after the second click leave the line alone, as they do when AddOverlay returned null.
    if (!FLineCreationStarted || !FMeasureLine)
        return;
    double x = 0, y = 0;
    SnappedCursor(InfroStructPack(), x, y);
    FMeasureLine->SetX2(x);
    FMeasureLine->SetY2(y);
    RequestRepaint();
}

void TMeasureLineCreatorEventHandler::Escape(bool& processed)
{
    // Reports Esc as handled only if there was a line to drop.
    processed = FMeasureLine != nullptr;
    Reset();
    RequestRepaint();
    ShowPrompt();
}

// ---------------------------------------------------------------- measure area

TMeasureAreaCreatorEventHandler::TMeasureAreaCreatorEventHandler(TInfroStructPack* infroStructPack)
    : TEmptyEventHandler(infroStructPack), FPoints(MakeCounted<TKVPolygon>())
{
    FPoints->SetIsAllowSelfCrossing(true);
}

TMeasureAreaCreatorEventHandler::~TMeasureAreaCreatorEventHandler()
{
    if (GetActive())
        TMeasureAreaCreatorEventHandler::DeActivate();
}

void TMeasureAreaCreatorEventHandler::ShowPrompt()
{
    SetHint(FCreationStarted ? QStringLiteral("Укажите положение следующей точки контура")
                             : QStringLiteral("Укажите положение первой точки контура"));
}

void TMeasureAreaCreatorEventHandler::Reset()
{
    RemoveOverlay(InfroStructPack(), FAreaContour);
    FAreaContour = nullptr;
    // The list is cleared only after the overlay built on it has been removed.
    FPoints->GetPoints()->Clear();
    FCreationStarted = false;
}

bool TMeasureAreaCreatorEventHandler::NearFirstPoint(int32_t xe, int32_t ye) const
{
    TRef<IKVPointList> points = FPoints->GetPoints();
    if (points->GetCount() == 0)
        return false;
    TRef<IKVPoint> first = points->First();
    return PixelDistance(InfroStructPack(), xe, ye, first->GetX(), first->GetY()) <
           TScreenTolerancer::GeneralTolerance();
}

void TMeasureAreaCreatorEventHandler::Close()
{
    TRef<IKVPointList> points = FPoints->GetPoints();
    // The last point is the one following the cursor, so closing drops it: [A, B, C, moving]
    // becomes [A, B, C].
    points->Delete(points->GetCount() - 1);
    FCreationStarted = false;
    RequestRepaint();
}

void TMeasureAreaCreatorEventHandler::Activate()
{
    TEmptyEventHandler::Activate();
    Reset();
    SetCrossOn(true);
    ShowPrompt();
}

void TMeasureAreaCreatorEventHandler::DeActivate()
{
    Reset();
    TEmptyEventHandler::DeActivate();
}

void TMeasureAreaCreatorEventHandler::LeftMouseUp(int32_t xe, int32_t ye, int32_t /*shiftState*/)
{
    double x = 0, y = 0;
    SnappedCursor(InfroStructPack(), x, y);
    TRef<IKVPointList> points = FPoints->GetPoints();
    if (!FCreationStarted) {
        Reset();
        // Two equal points: the first is fixed, and the second is the moving point that
        // MouseMoveTo updates.
        points->AddNew(x, y);
        points->AddNew(x, y);
        // The overlay is built on the same point list, so later changes to the points show without
        // rebuilding it.
        FAreaContour = AddOverlay(InfroStructPack(), std::make_unique<TMeasureArea>(points));
        FCreationStarted = true;
        RequestRepaint();
    } else if (points->GetCount() > 3 && NearFirstPoint(xe, ye))
        Close();
    else
        points->AddNew(x, y);
    ShowPrompt();
}

void TMeasureAreaCreatorEventHandler::RightMouseUp(int32_t /*xe*/, int32_t /*ye*/, int32_t /*shiftState*/)
{
    if (FCreationStarted && FPoints->GetPoints()->GetCount() > 3)
        Close();
    ShowPrompt();
}

void TMeasureAreaCreatorEventHandler::MouseMoveTo(int32_t xe, int32_t ye, int32_t /*shiftState*/)
{
    TRef<IKVPointList> points = FPoints->GetPoints();
    // After Close, creation has stopped, so the closed contour stays frozen until the next click
    // resets it.
    if (!FCreationStarted || points->GetCount() == 0)
        return;
    double x = 0, y = 0;
    // Near the first point, the moving point snaps exactly onto it, showing where the contour
    // would close.
    if (NearFirstPoint(xe, ye)) {
        x = points->First()->GetX();
        y = points->First()->GetY();
    } else
        SnappedCursor(InfroStructPack(), x, y);
    points->Last()->SetData(x, y);
    RequestRepaint();
}

void TMeasureAreaCreatorEventHandler::Escape(bool& processed)
{
    processed = FAreaContour != nullptr;
    Reset();
    RequestRepaint();
    ShowPrompt();
}

// ---------------------------------------------------------------- section line

const QString TSoilSectionCreatorEventHandler::UndoCaption = QStringLiteral("Линия разреза");

TSoilSectionCreatorEventHandler::TSoilSectionCreatorEventHandler(TInfroStructPack* infroStructPack)
    : TEmptyEventHandler(infroStructPack), FPointList(MakeCounted<TKVPointList>())
{
}

TSoilSectionCreatorEventHandler::~TSoilSectionCreatorEventHandler()
{
    if (GetActive())
        TSoilSectionCreatorEventHandler::DeActivate();
}

void TSoilSectionCreatorEventHandler::ShowPrompt()
{
    SetHint(FLineCreationStarted ? QStringLiteral("Укажите положение конечной точки сечения мышью")
                                 : QStringLiteral("Укажите положение начальной точки сечения мышью"));
}

TRef<ISectionLineSource> TSoilSectionCreatorEventHandler::SectionLineSource() const
{
    TRef<ITaluvoProject> project = Project(InfroStructPack());
    TRef<IAuxGeometry> aux = project ? project->GetAuxGeometry() : nullptr;
    return aux ? aux->GetSectionLineSource() : nullptr;
}

void TSoilSectionCreatorEventHandler::PrepareSectionLine()
{
    // Cleared first, so it stays null when the project has no section-line source.
    FDestPointList = nullptr;
    TRef<ISectionLineSource> source = SectionLineSource();
    if (!source)
        return;
    // Getting the line ready is no change of the user's: it makes no step.
    TUndoSuspension unrecorded(InfroStructPack());
    // These setup writes happen inside the suspension above, so they record nothing.
    if (!source->GetLinePoints())
        source->NewLinePoints();
    if (source->GetIndex() == -1)
        source->SetIndex(0);
    FDestPointList = source->GetLinePoints();
}

TSoilSectionCreatorEventHandler::TCoords TSoilSectionCreatorEventHandler::ProjectLine() const
{
    TCoords coords;
    TRef<ISectionLineSource> source = SectionLineSource();
    TRef<IKVPointList> points = source ? source->GetLinePoints() : nullptr;
    for (int32_t i = 0; points && i < points->GetCount(); ++i)
        coords.emplace_back(points->GetItem(i)->GetX(), points->GetItem(i)->GetY());
    return coords;
}

TSoilSectionCreatorEventHandler::TCoords TSoilSectionCreatorEventHandler::OwnLine() const
{
    TCoords coords;
    for (int32_t i = 0; i < FPointList->GetCount(); ++i)
        coords.emplace_back(FPointList->GetItem(i)->GetX(), FPointList->GetItem(i)->GetY());
    return coords;
}

void TSoilSectionCreatorEventHandler::WriteProjectLine(const TCoords& coords) const
{
    TRef<ISectionLineSource> source = SectionLineSource();
    TRef<IKVPointList> points = source ? source->GetLinePoints() : nullptr;
    if (!points)
        return;
    points->Clear();
    for (const auto& [x, y] : coords)
        points->AddNew(x, y);
}

void TSoilSectionCreatorEventHandler::RecalcSoilSection() const
{
    TRef<IPlateApplication> application = Application(InfroStructPack());
    if (TRef<ISoilSecMonitorSystem> monitor = application ? application->GetSoilSecMonitorSystem() : nullptr)
        monitor->ReCalcAndRefreshSoilSectn();
}

void TSoilSectionCreatorEventHandler::BeginDrawing(double x, double y)
{
    FPointList->Clear();
    FPointList->AddNew(x, y);
    FPointList->AddNew(x, y);
    // This snapshot is taken before any live write; EndDrawing compares against it and restores
    // it.
    FLineBeforeDrawing = ProjectLine();
    FLineCreationStarted = true;
}

void TSoilSectionCreatorEventHandler::EndDrawing(const TCoords& finalLine)
{
    FLineCreationStarted = false;
    // No step is recorded when the line ends as it began. Live writes that left the project
    // different are undone quietly.
    if (finalLine == FLineBeforeDrawing) {
        if (ProjectLine() != FLineBeforeDrawing) {
            TUndoSuspension unrecorded(InfroStructPack());
            WriteProjectLine(FLineBeforeDrawing);
        }
        return;
    }
    // The live writes were not recorded: the line of before is put back
    // unrecorded, so that the one recorded write below undoes to it.
    {
        TUndoSuspension unrecorded(InfroStructPack());
        WriteProjectLine(FLineBeforeDrawing);
    }
    // This is the only recorded write of a drawing, so its undo returns to the snapshot.
    InUndoGroup(UndoCaption, [&] { WriteProjectLine(finalLine); });
}

void TSoilSectionCreatorEventHandler::Activate()
{
    FPointList->Clear();
    FLineCreationStarted = false;
    PrepareSectionLine();
    RequestRepaint();
    SetCrossOn(true);
    TEmptyEventHandler::Activate();
    ShowPrompt();
}

void TSoilSectionCreatorEventHandler::DeActivate()
{
    // A drawing in progress is ended with whatever line the project holds, so leaving the mode
    // records any change.
    if (FLineCreationStarted)
        EndDrawing(ProjectLine());
    TEmptyEventHandler::DeActivate();
}

void TSoilSectionCreatorEventHandler::LeftMouseUp(int32_t /*xe*/, int32_t /*ye*/, int32_t /*shiftState*/)
{
    double x = 0, y = 0;
    SnappedCursor(InfroStructPack(), x, y);
    if (!FLineCreationStarted)
        BeginDrawing(x, y);
    else {
        // BeginDrawing adds two points and nothing else adds more while FMaxPointsCount is 2, so
        // the count here is 2: the fixed start and the moving end.
        const int32_t count = FPointList->GetCount();
        TRef<IKVPoint> last = FPointList->GetItem(count - 1);
        TRef<IKVPoint> beforeLast = FPointList->GetItem(count - 2);
        // A click with the ends closer than 0.1 is ignored, with no repaint or prompt. For
        // example, ends at (0,0) and (0.05,0) give 0.05, which is below 0.1.
        if (std::hypot(last->GetX() - beforeLast->GetX(), last->GetY() - beforeLast->GetY()) < KMinSectionLength)
            return;
        // With a count of 2 and a maximum of 2, every accepted second click ends the drawing here.
        if (count >= FMaxPointsCount) {
            EndDrawing(OwnLine());
            // Recomputed after EndDrawing, which rewrote the project's line.
            RecalcSoilSection();
        } else
            FPointList->AddNew(x, y);
    }
    RequestRepaint();
    ShowPrompt();
}

void TSoilSectionCreatorEventHandler::MouseMoveTo(int32_t /*xe*/, int32_t /*ye*/, int32_t /*shiftState*/)
{
    if (!FLineCreationStarted || FPointList->GetCount() == 0)
        return;
    double x = 0, y = 0;
    SnappedCursor(InfroStructPack(), x, y);
    FPointList->Last()->SetData(x, y);
    RequestRepaint();
    TRef<IKVPoint> first = FPointList->GetItem(0);
    TRef<IKVPoint> second = FPointList->GetItem(1);
    // The negated comparison also returns when the distance is NaN, so only a measured length of
    // 0.1 or more reaches the write.
    if (!(std::hypot(second->GetX() - first->GetX(), second->GetY() - first->GetY()) >= KMinSectionLength))
        return;
    {
        TUndoSuspension unrecorded(InfroStructPack());
        // A live write recorded under suspension; the snapshot in FLineBeforeDrawing still holds
        // the line to undo to.
        WriteProjectLine(OwnLine());
    }
    RecalcSoilSection();
}

void TSoilSectionCreatorEventHandler::Escape(bool& processed)
{
    // Esc counts as handled only while a line is being drawn.
    processed = FLineCreationStarted;
    if (FLineCreationStarted)
        EndDrawing(ProjectLine());
    ShowPrompt();
}
