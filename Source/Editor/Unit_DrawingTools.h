// Small helpers the drawing handlers share: the project and application of
// the context object, the snapped cursor, pixel positions of model points,
// and writing into the project with the undo manager switched off, for
// writes that must not become steps. Main thread only.
#pragma once

#include "Common/Base/Interfaces.h"

#include <QString>

#include <cstdint>

class TInfroStructPack;
struct ITaluvoProject;
struct IUndoManager;
struct IPlateApplication;

namespace DrawingTools {

// The project of the context object; nil without one.
TRef<ITaluvoProject> Project(const TInfroStructPack* pack);
// The application of the context object; nil without one.
TRef<IPlateApplication> Application(const TInfroStructPack* pack);
// The snapped cursor (the true one while the cross is off); NaN without a
// cursor binder.
void SnappedCursor(const TInfroStructPack* pack, double& x, double& y);
// The pixel of a model point on the main plan scene; False without a scene.
bool ModelToPixel(const TInfroStructPack* pack, double x, double y, int32_t& xe, int32_t& ye);
// The distance in pixels between a pixel and the pixel of a model point;
// NaN without a scene, so that every tolerance test with it fails.
double PixelDistance(const TInfroStructPack* pack, int32_t xe, int32_t ye, double x, double y);

// Switches the project's undo manager off for its lifetime and restores the
// state it found; nothing without a project.
class TUndoSuspension
{
public:
    explicit TUndoSuspension(const TInfroStructPack* pack);
    ~TUndoSuspension();
    TUndoSuspension(const TUndoSuspension&) = delete;
    TUndoSuspension& operator=(const TUndoSuspension&) = delete;

private:
    TRef<IUndoManager> FUndoManager;
    bool FWasActive = false;
};

} // namespace DrawingTools
