#include "Source/Editor/Unit_DrawingTools.h"

#include "Source/Editor/Unit_CursorBinder.h"
#include "Source/Editor/Unit_InfroStructPack.h"
#include "Source/Shell/Unit_AppInterfaces.h"
#include "Source/Shell/Unit_Containers.h"

#include "Family/Interfaces/TaluvoCore/Project.h"
#include "Family/Interfaces/TaluvoCore/Undo.h"

#include <cmath>
#include <limits>

namespace DrawingTools {

TRef<ITaluvoProject> Project(const TInfroStructPack* pack)
{
    if (!pack || !pack->GetProjectContainer())
        return nullptr;
    return pack->GetProjectContainer()->Project();
}

TRef<IPlateApplication> Application(const TInfroStructPack* pack)
{
    if (!pack || !pack->GetAppContainer())
        return nullptr;
    return pack->GetAppContainer()->Application();
}

void SnappedCursor(const TInfroStructPack* pack, double& x, double& y)
{
    x = y = std::numeric_limits<double>::quiet_NaN();
    if (pack && pack->GetCursorBinder())
        pack->GetCursorBinder()->GetCoords(x, y);
}

bool ModelToPixel(const TInfroStructPack* pack, double x, double y, int32_t& xe, int32_t& ye)
{
    return pack && SceneRealToScreen(pack->GetMainSceneContainer(), x, y, xe, ye);
}

double PixelDistance(const TInfroStructPack* pack, int32_t xe, int32_t ye, double x, double y)
{
    int32_t px = 0, py = 0;
    if (!ModelToPixel(pack, x, y, px, py))
        return std::numeric_limits<double>::quiet_NaN();
    return std::hypot(double(xe) - px, double(ye) - py);
}

TUndoSuspension::TUndoSuspension(const TInfroStructPack* pack)
{
    if (TRef<ITaluvoProject> project = Project(pack))
        FUndoManager = project->GetUndoManager();
    if (!FUndoManager)
        return;
    FWasActive = FUndoManager->GetIsActive();
    FUndoManager->SetIsActive(false);
}

TUndoSuspension::~TUndoSuspension()
{
    if (FUndoManager)
        FUndoManager->SetIsActive(FWasActive);
}

} // namespace DrawingTools
