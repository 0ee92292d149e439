// The scene tree of the plan and the model scene (library Mirvane, exports
// CreateModelScene and CreateField2DScene). A root scene owns the painter;
// child scenes pass view operations up to the root, and a render runs the
// seven layers in order, each scene before its children. Screen
// coordinates are pixels of the painter's viewport, real ones model metres.
// Main thread only.
#pragma once

#include "Family/Interfaces/Painters.h"
#include "Family/Interfaces/TaluvoCore/Types.h"
#include "Family/Interfaces/Window.h"

#include "Common/Base/Interfaces.h"

#include <QString>

#include <cstdint>

struct ITaluvoProject;

enum class TSceneLayerType : uint8_t
{
    sltUnknown,
    sltAll,
    sltBulks,
    slt2DFields,
    sltThins,
    sltUpThins,
    sltLegends
};

struct IPlateScene : virtual IInterface
{
    TALUVO_IID("{037E7CD3-310E-4329-A400-F2CD50414E86}");
    // An inactive scene draws nothing, its children included.
    virtual void Activate() = 0;
    virtual void DeActivate() = 0;
    virtual void AddScene(TRef<IPlateScene> scene) = 0;
    virtual void RemoveScene(IPlateScene* scene) = 0;
    // The parent is a weak link: the parent clears it when it lets the
    // child go.
    virtual void SetParentScene(IPlateScene* scene) = 0;
    virtual void DisConnectFromParent() = 0;
    virtual void SetViewPort(TWindowHandle wnd, int32_t x1, int32_t y1, int32_t x2, int32_t y2) = 0;
    virtual void SetViewPortNoScaling(int32_t x1, int32_t y1, int32_t x2, int32_t y2) = 0;
    // Invalidates the painter's window without drawing.
    virtual void Repaint() = 0;
    virtual void PaintTo(IBasePainter* graph, TSceneLayerType layer) = 0;
    virtual void Scale(int32_t xe, int32_t ye, double koef) = 0;
    virtual void Flush() = 0;
    virtual void SetGraph(TRef<IBasePainter> graph) = 0;
    virtual TRef<IBasePainter> GetGraph() = 0;
    virtual void ScreenToReal(int32_t xe, int32_t ye, double& xr, double& yr) = 0;
    virtual void RealToScreen(double xr, double yr, int32_t& xe, int32_t& ye) = 0;
    virtual void CopyToClipBoard() = 0;
    virtual void SaveToFile(const QString& fileName) = 0;
    virtual int32_t RealDistToScreen(double distance) = 0;
    virtual void Fit() = 0;
    virtual void MoveSceneBy(int32_t dxe, int32_t dye) = 0;
    virtual TRef<IBasePainter> GetActualGraph() = 0;
    virtual bool GetActive() = 0;
    virtual void SetSizeLimits(double xMinSize, double xMaxSize, double yMinSize, double yMaxSize) = 0;
    virtual void ReBuildAndRender() = 0;
};

// The kinds of model object the plan scene shows and picks; order fixed.
enum class TModelObjType : uint8_t
{
    moUnknown,
    moBoreHole,
    moPlate,
    moPntLoad,
    moPlgnLoad,
    moLineLoad,
    moJetField,
    moSubstrate,
    moPileField
};

// What the plan scene shows.
struct IModelSceneSettings : virtual IInterface
{
    TALUVO_IID("{B7321A93-7B9D-4C47-9ACE-48FAA4360DA9}");
    virtual bool GetObjectVisible(TModelObjType objType) = 0;
    virtual void SetObjectVisible(TModelObjType objType, bool value) = 0;
    virtual bool GetObjectCaptionVisible(TModelObjType objType) = 0;
    virtual void SetObjectCaptionVisible(TModelObjType objType, bool value) = 0;
    virtual void ResetToDefaults() = 0;
    // The shown kinds as the model's snapping searches take them.
    virtual TModelElemetSet GetVisibleModelElemetSet() = 0;
};

// Box selection on the plan.
struct IBoxSelectnSearcher : virtual IInterface
{
    TALUVO_IID("{49D96216-3F23-49C0-B352-3958EC1578BC}");
    virtual int32_t GetFoundObjectsCount() = 0;
    // -1 outside the found objects.
    virtual int32_t GetFoundObjectID(int32_t index) = 0;
    // FullCatch True: objects partly inside count as well.
    virtual void SearchInBox(int32_t xe1, int32_t ye1, int32_t xe2, int32_t ye2, bool fullCatch,
                             TModelObjType objType) = 0;
};

// The root plan scene that draws a project's model.
struct IModelScene : virtual IPlateScene
{
    TALUVO_IID("{38E9B129-E590-48DF-8D63-5C0B69C52714}");
    virtual void SetProject(TRef<ITaluvoProject> project) = 0;
    // The object of that kind nearest the pixel within the tolerance, -1 none.
    virtual int32_t FindNearestObjID(int32_t xe, int32_t ye, TModelObjType objType) = 0;
    virtual bool IsObjectAtPoint(int32_t xe, int32_t ye, TModelObjType objType, int32_t objID) = 0;
    // The pick tolerance in pixels.
    virtual void SetTolerance(int32_t value) = 0;
    virtual TRef<IBoxSelectnSearcher> GetBoxSelectnSearcher() = 0;
    virtual TRef<IModelSceneSettings> GetSettings() = 0;
    // The model point under the pixel lies closer than rad to (xc, yc).
    virtual bool IsPointInCircle(int32_t xe, int32_t ye, double xc, double yc, double rad) = 0;
};

using TCreateModelScene = void (*)(IPlateScene** result);
using TCreateField2DScene = void (*)(IPlateScene** result);
