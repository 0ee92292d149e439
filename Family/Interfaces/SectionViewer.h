// The section viewer and the soil-section system (library Quellan, exports
// CreateSecViewer and CreateSoilSecSystem). Main thread only.
#pragma once

#include "Family/Interfaces/CommandHandlers.h"
#include "Family/Interfaces/Painters.h"
#include "Family/Interfaces/Scenes.h"
#include "Family/Interfaces/Window.h"

#include "Common/Base/Interfaces.h"

struct IKVPointList;
struct IPlateApplication;
struct ITaluvoProject;

// The program's view of the soil-section system: redraw the section from
// the project's section line, and that line.
struct ISoilSecMonitorSystem : virtual IInterface
{
    TALUVO_IID("{30C829E9-212C-4922-B988-3884D32BCA6C}");
    // Recomputes and redraws the soil section; cheap enough for every mouse move.
    virtual void ReCalcAndRefreshSoilSectn() = 0;
    // The section line's points; nil or empty when there is none.
    virtual TRef<IKVPointList> GetSectionLineSource() = 0;
};

struct ISoilSecSystem : virtual ISoilSecMonitorSystem
{
    TALUVO_IID("{45177FF0-A16B-467F-AA36-C18CC93C6402}");
    virtual void SetProject(TRef<ITaluvoProject> project) = 0;
    // A child of the plan scene that draws the section line.
    virtual TRef<IPlateScene> GetSectionLineScene() = 0;
    // The root scene of the section pane.
    virtual TRef<IPlateScene> GetSectionScene() = 0;
    virtual void Activate() = 0;
    virtual void DeActivate() = 0;
};

struct ISectionViewer : virtual IInterface
{
    TALUVO_IID("{DC36DA8F-D6A3-4112-ABC3-56F511759C96}");
    virtual void SetProject(TRef<ITaluvoProject> project) = 0;
    virtual void SetPainter(TRef<ITaluvoPainter> painter) = 0;
    virtual TRef<IPlateScene> GetScene() = 0;
    virtual TRef<ICommandHandlerBase> GetCommandHandler() = 0;
    virtual void Activate(IPlateApplication* application) = 0;
    virtual void DeActivate() = 0;
};

using TCreateSecViewer = void (*)(TWindowHandle mainWindow, ISectionViewer** result);
using TCreateSoilSecSystem = void (*)(ISoilSecSystem** result);
