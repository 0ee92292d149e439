// The plate editor as the application sees it: the application's editor
// module controller creates it and talks to it only through IPlateEditor.
#pragma once

#include "Source/Editor/Unit_EditorSettings.h"
#include "Source/Shell/Unit_AppInterfaces.h"

#include "Family/Interfaces/CommandHandlers.h"
#include "Family/Interfaces/Lithex.h"
#include "Family/Interfaces/Scenes.h"
#include "Family/Interfaces/TaluvoCore/Project.h"
#include "Family/Interfaces/Window.h"

#include "Common/Base/Interfaces.h"

#include <cstdint>

// The application's commands to the editor.
enum class TEditorCommand : uint8_t
{
    ecUnknown,
    ecOpen,
    ecClose,
    ecRefreshCaption,
    ecRefreshRecentProjsList,
    ecActivateResMngr,
    ecDeActivateResMngr,
    ecRefreshResMngr
};

struct IPlateEditor : virtual IInterface
{
    TALUVO_IID("{21C10BA8-6EFD-4609-9B36-280AEFFB83E5}");
    virtual void ExecCommand(TEditorCommand command) = 0;
    virtual void SetMainWindowHandle(TWindowHandle handle) = 0;
    virtual void SetProject(TRef<ITaluvoProject> project) = 0;
    virtual void SetApplication(TRef<IPlateApplication> application) = 0;
    // Kind 1 the root plan scene, 2 the soil-section scene, 3 the section
    // line scene; nil removes it.
    virtual void SetScene(TRef<IPlateScene> scene, uint8_t kind) = 0;
    virtual void ExModuleDeActivated(TModuleType module) = 0;
    virtual TRef<ICommandHandler> GetCommandPipe() = 0;
    virtual TRef<IPlateScene> GetModelScene() = 0;
    virtual void SetLithexLib(TRef<ILithexLib> lib) = 0;
    virtual TWindowHandle GetWNDHandle() = 0;
    virtual TRef<IEditorSettings> GetEditorSettings() = 0;
    virtual void RefreshUndpoRedoStatus() = 0;
};
