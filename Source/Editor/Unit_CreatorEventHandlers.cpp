#include "Source/Editor/Unit_CreatorEventHandlers.h"

#include "Source/Editor/Unit_Binders.h"
#include "Source/Editor/Unit_CursorBinder.h"
#include "Source/Editor/Unit_DrawingTools.h"
#include "Source/Editor/Unit_InfroStructPack.h"
#include "Source/Editor/Unit_ModelEditorBase.h"
#include "Source/Editor/Unit_ModelEditorScene.h"
#include "Source/Editor/Unit_ModelScanners.h"
#include "Source/Shell/Unit_AppInterfaces.h"

#include "Family/Interfaces/Scenes.h"
#include "Family/Interfaces/TaluvoCore/Fields.h"
#include "Family/Interfaces/TaluvoCore/Geology.h"
#include "Family/Interfaces/TaluvoCore/Loads.h"
#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Plates.h"
#include "Family/Interfaces/TaluvoCore/Project.h"

#include "Common/Geometry/Classes.h"
#include "Common/Unit_Util.h"

#include <QtGlobal>

#include <cmath>
#include <exception>
#include <limits>
#include <memory>

using namespace Unit_ObjectSelections;
using namespace Unit_ModelEditorScene;
using namespace DrawingTools;

const QString KJetFieldRefused = QStringLiteral("Невозможно создание объекта \"Поле Jet\"");
const QString KPileFieldRefused = QStringLiteral("Невозможно создание объекта \"Поле свай\"");

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// A click this close to the last vertex (model units) adds nothing.
constexpr double KDuplicateVertexDistance = 0.001;

TRef<IModel> ModelOf(const TInfroStructPack* pack)
{
    TRef<ITaluvoProject> project = Project(pack);
    return project ? project->GetModel() : nullptr;
}

TBindersPool* BindersPool(const TInfroStructPack* pack) { return pack ? pack->GetBindersPool() : nullptr; }

TRef<IModelScene> PlanModelScene(const TInfroStructPack* pack)
{
    if (!pack || !pack->GetMainSceneContainer())
        return nullptr;
    return QueryRef<IModelScene>(pack->GetMainSceneContainer()->GetScene());
}

// Restores the manager's automatic panel opening when the click is done,
// also when it raised.
class TAutoGuiSuspension
{
public:
    explicit TAutoGuiSuspension(TModelSelectionsMngr* mngr) : FMngr(mngr), FWas(mngr && mngr->GetAutoForceGUIStart())
    {
        if (FMngr)
            FMngr->SetAutoForceGUIStart(false);
    }
    ~TAutoGuiSuspension()
    {
        if (FMngr)
            FMngr->SetAutoForceGUIStart(FWas);
    }
    TAutoGuiSuspension(const TAutoGuiSuspension&) = delete;
    TAutoGuiSuspension& operator=(const TAutoGuiSuspension&) = delete;

private:
    TModelSelectionsMngr* FMngr;
    bool FWas;
};

// A field that came back from the core takes the drawn contour; a refused
// one is reported.
bool MakeRegularField(const TInfroStructPack* pack, const TRef<IJetFieldList>& fields, IKVPolygon* contour,
                      const QString& refusal, int32_t& objectID)
{
    TRef<IJetField> field = fields ? fields->CreateRegularField() : nullptr;
    if (!field) {
        if (TRef<IPlateApplication> application = Application(pack))
            application->ShowMessage(refusal);
        return false;
    }
    field->GetContour()->Assign(contour, false, true);
    objectID = field->GetID();
    return true;
}

} // namespace

// ---------------------------------------------------------------- point creators

TPointObjectCreatorEventHandler::TPointObjectCreatorEventHandler(TInfroStructPack* infroStructPack,
                                                                 TObjDataCommunicator* communicator,
                                                                 TModelSelectionsMngr* selectionsMngr)
    : TObjNavigatorEventHandler(infroStructPack, selectionsMngr), FCommunicator(communicator)
{
}

void TPointObjectCreatorEventHandler::Activate()
{
    TObjNavigatorEventHandler::Activate();
    SetCrossOn(true);
    SetHint(ActivationPrompt());
}

void TPointObjectCreatorEventHandler::DeActivate()
{
    TObjNavigatorEventHandler::DeActivate();
    SetCrossOn(false);
    SetHint(QString());
}

void TPointObjectCreatorEventHandler::MouseMoveTo(int32_t xe, int32_t ye, int32_t shiftState)
{
    double x = 0, y = 0;
    SnappedCursor(InfroStructPack(), x, y);
    TObjNavigatorEventHandler::MouseMoveTo(xe, ye, shiftState);
    if (!FCommunicator)
        return;
    FCommunicator->SetPoint(TdPoint::Create(x, y, 0));
    FCommunicator->Notify(TNotifType::ntGUIRefresh);
}

int32_t TPointObjectCreatorEventHandler::ObjectUnderCross() const
{
    int32_t xe = 0, ye = 0;
    TCursorBinder* binder = InfroStructPack() ? InfroStructPack()->GetCursorBinder() : nullptr;
    TRef<IModelScene> scene = PlanModelScene(InfroStructPack());
    if (!binder || !scene || !binder->GetCrossScreenCoords(xe, ye))
        return -1;
    return scene->FindNearestObjID(xe, ye, GetModelObjType());
}

void TPointObjectCreatorEventHandler::CreateAndSelect(double x, double y)
{
    int32_t objectID = -1;
    TObjectType objectType = GetObjectType();
    CreateObjectAt(x, y, objectID, objectType);
    if (objectID != -1 && FSelectionsMngr)
        FSelectionsMngr->SelectObject(objectID, objectType);
    RequestRepaint();
}

void TPointObjectCreatorEventHandler::LeftMouseUp(int32_t xe, int32_t ye, int32_t shiftState)
{
    if (!FSelectionsMngr)
        return;
    {
        TAutoGuiSuspension suspension(FSelectionsMngr);
        TObjNavigatorEventHandler::LeftMouseUp(xe, ye, shiftState);
        // Ctrl+click only toggles the selection, as in every mode.
        if (!TShiftConverter::IsCntrl(shiftState) && FSelectionsMngr->GetObjSelectList()->GetSelectionsCount() != 1) {
            const int32_t existing = ObjectUnderCross();
            if (existing != -1)
                FSelectionsMngr->SelectObject(existing, GetObjectType());
            else {
                double x = 0, y = 0;
                SnappedCursor(InfroStructPack(), x, y);
                CreateAndSelect(x, y);
            }
        }
    }
    FSelectionsMngr->TryRunVisioGuiForSelection(true);
}

void TPointObjectCreatorEventHandler::Escape(bool& processed)
{
    if (!FSelectionsMngr || FSelectionsMngr->GetObjSelectList()->GetSelectionsCount() == 0)
        processed = false;
    else
        TObjNavigatorEventHandler::Escape(processed);
}

void TPointObjectCreatorEventHandler::KeyPress(uint16_t key)
{
    if (!FCommunicator)
        return;
    FCommunicator->SetAKey(key);
    FCommunicator->Notify(TNotifType::ntProcessKey);
}

void TPointObjectCreatorEventHandler::ProcessNotification()
{
    if (!FCommunicator || FCommunicator->GetNotification() != TNotifType::ntGetPointData)
        return;
    const TdPoint& point = FCommunicator->GetPoint();
    if (!std::isnan(point.x) && !std::isnan(point.y))
        CreateAndSelect(point.x, point.y);
}

TModelObjType TBoreHoleCreatorEventHandler::GetModelObjType() const { return TModelObjType::moBoreHole; }

QString TBoreHoleCreatorEventHandler::ActivationPrompt() const
{
    return QStringLiteral("Укажите положение скважины мышью или введите координаты");
}

void TBoreHoleCreatorEventHandler::CreateObjectAt(double x, double y, int32_t& objectID, TObjectType& objectType)
{
    objectID = -1;
    objectType = TObjectType::otBoreHole;
    TRef<IModel> model = ModelOf(InfroStructPack());
    if (!model)
        return;
    if (TRef<IBorehole> borehole = model->GetGeology()->GetBoreholes()->CreateBorehole(x, y))
        objectID = borehole->GetID();
}

TModelObjType TPntLoadCreatorEventHandler::GetModelObjType() const { return TModelObjType::moPntLoad; }

QString TPntLoadCreatorEventHandler::ActivationPrompt() const
{
    return QStringLiteral("Укажите положение точки приложения нагрузки мышью или введите координаты");
}

void TPntLoadCreatorEventHandler::CreateObjectAt(double x, double y, int32_t& objectID, TObjectType& objectType)
{
    objectID = -1;
    objectType = TObjectType::otPntLoad;
    TRef<IModel> model = ModelOf(InfroStructPack());
    if (!model)
        return;
    if (TRef<IPointLoad> load = model->GetLoads()->GetPointLoads()->CreatePointLoad(x, y, 0, 0, 0))
        objectID = load->GetID();
}

// ---------------------------------------------------------------- contour creators

TPolygonObjCreatorEventHandler::TPolygonObjCreatorEventHandler(TInfroStructPack* infroStructPack,
                                                               TObjDataCommunicator* communicator,
                                                               TModelSelectionsMngr* selectionsMngr)
    : TObjNavigatorEventHandler(infroStructPack, selectionsMngr), FCommunicator(communicator), Fx0(NaN), Fy0(NaN)
{
}

TPolygonObjCreatorEventHandler::~TPolygonObjCreatorEventHandler()
{
    if (FCrtContourSelection && InfroStructPack() && InfroStructPack()->GetDrawnObjectsList())
        InfroStructPack()->GetDrawnObjectsList()->Remove(FCrtContourSelection);
}

int32_t TPolygonObjCreatorEventHandler::VertexCount() const
{
    return FContour ? qMax(0, FContour->GetPoints()->GetCount() - 1) : 0;
}

TRef<IKVPoint> TPolygonObjCreatorEventHandler::MovingPoint() const
{
    return FContour && FContour->GetPoints()->GetCount() > 0 ? FContour->GetPoints()->Last() : nullptr;
}

QString TPolygonObjCreatorEventHandler::FirstPointPrompt() const
{
    return QStringLiteral("Укажите положение первой вершины контура мышью или введите ее координаты");
}

QString TPolygonObjCreatorEventHandler::NextPointPrompt() const
{
    return QStringLiteral("Укажите положение следующей вершины контура мышью или введите значение");
}

void TPolygonObjCreatorEventHandler::ShowPrompt() { SetHint(FContour ? NextPointPrompt() : FirstPointPrompt()); }

void TPolygonObjCreatorEventHandler::Activate()
{
    Cancel();
    TObjNavigatorEventHandler::Activate();
    SetCrossOn(true);
    ShowPrompt();
}

void TPolygonObjCreatorEventHandler::DeActivate()
{
    Cancel();
    TObjNavigatorEventHandler::DeActivate();
    SetHint(QString());
}

bool TPolygonObjCreatorEventHandler::WithinClosingDistance(int32_t xe, int32_t ye) const
{
    if (!FContour)
        return false;
    return PixelDistance(InfroStructPack(), xe, ye, Fx0, Fy0) < TScreenTolerancer::GeneralTolerance();
}

void TPolygonObjCreatorEventHandler::PublishPoint(double x, double y)
{
    if (!FCommunicator)
        return;
    FCommunicator->SetPoint(TdPoint::Create(x, y, 0));
    FCommunicator->Notify(TNotifType::ntGUIRefresh);
}

bool TPolygonObjCreatorEventHandler::OrthoWanted(int32_t shiftState) const
{
    if (TShiftConverter::IsShift(shiftState))
        return true;
    TModelEditorBase* editor = ModelEditor();
    return editor && editor->Settings().GetSwitch(TModelEdtrSettingsSwitchType::estOrtoLines);
}

void TPolygonObjCreatorEventHandler::ApplyOrthoRule(double& x, double& y) const
{
    const int32_t vertices = VertexCount();
    if (vertices < 1)
        return;
    TRef<IKVPointList> points = FContour->GetPoints();
    TRef<IKVPoint> last = points->GetItem(vertices - 1);
    TRef<IKVPoint> first = points->GetItem(0);
    TSceneContainer* container = InfroStructPack() ? InfroStructPack()->GetMainSceneContainer() : nullptr;
    TRef<IBasePainter> painter = container && container->GetScene() ? container->GetScene()->GetGraph() : nullptr;
    const double tolerance = TScreenTolerancer::MarkerTolerance();
    if (std::fabs(y - last->GetY()) > std::fabs(x - last->GetX())) {
        x = last->GetX();
        if (vertices >= 3 && painter && std::fabs(y - first->GetY()) <= std::fabs(painter->ScreenToPhysDY(tolerance)))
            y = first->GetY();
    } else {
        y = last->GetY();
        if (vertices >= 3 && painter && std::fabs(x - first->GetX()) <= std::fabs(painter->ScreenToPhysDX(tolerance)))
            x = first->GetX();
    }
}

void TPolygonObjCreatorEventHandler::MouseMoveTo(int32_t xe, int32_t ye, int32_t shiftState)
{
    double x = 0, y = 0;
    SnappedCursor(InfroStructPack(), x, y);
    if (!FContour) {
        TObjNavigatorEventHandler::MouseMoveTo(xe, ye, shiftState);
        PublishPoint(x, y);
        return;
    }
    if (WithinClosingDistance(xe, ye)) {
        x = Fx0;
        y = Fy0;
    } else if (OrthoWanted(shiftState))
        ApplyOrthoRule(x, y);
    if (TRef<IKVPoint> moving = MovingPoint())
        moving->SetData(x, y);
    if (FSelectionsMngr)
        FSelectionsMngr->GetGrabRect()->Skip();
    RequestRepaint();
    PublishPoint(x, y);
}

void TPolygonObjCreatorEventHandler::LeftMouseUp(int32_t xe, int32_t ye, int32_t shiftState)
{
    if (TShiftConverter::IsCntrl(shiftState)) {
        TObjNavigatorEventHandler::LeftMouseUp(xe, ye, shiftState);
        return;
    }
    if (FSelectionsMngr) {
        FSelectionsMngr->GetGrabRect()->Skip();
        if (!FContour && FSelectionsMngr->TrySetSingleSelection()) {
            RequestRepaint();
            return;
        }
    }
    double x = 0, y = 0;
    TRef<IKVPoint> moving = MovingPoint();
    if (!moving || WithinClosingDistance(xe, ye))
        SnappedCursor(InfroStructPack(), x, y);
    else {
        x = moving->GetX();
        y = moving->GetY();
    }
    int32_t px = xe, py = ye;
    ModelToPixel(InfroStructPack(), x, y, px, py);
    AddVertex(x, y, px, py);
    RequestRepaint();
}

void TPolygonObjCreatorEventHandler::AddVertex(double x, double y, int32_t xe, int32_t ye)
{
    if (std::isnan(x) || std::isnan(y))
        return;
    TBindersPool* pool = BindersPool(InfroStructPack());
    if (!FContour) {
        if (FSelectionsMngr)
            FSelectionsMngr->Clear();
        FContour = MakeCounted<TKVPolygon>();
        if (InfroStructPack() && InfroStructPack()->GetDrawnObjectsList()) {
            auto overlay = std::make_unique<TContourSelection>(FContour);
            FCrtContourSelection = overlay.get();
            InfroStructPack()->GetDrawnObjectsList()->Add(std::move(overlay));
        }
        Fx0 = x;
        Fy0 = y;
        if (pool) {
            pool->Initialize();
            pool->InitializeStartPoint(x, y);
        }
        if (FCommunicator) {
            FCommunicator->SetPoint(TdPoint::Create(x, y, 0));
            FCommunicator->SetStage(1);
            FCommunicator->Notify(TNotifType::ntGUIRefresh);
        }
        ShowPrompt();
    } else if (WithinClosingDistance(xe, ye) && VertexCount() >= 3) {
        Finish();
        return;
    }
    TRef<IKVPointList> points = FContour->GetPoints();
    if (points->GetCount() == 0)
        points->AddNew(x, y);
    else {
        TRef<IKVPoint> lastFixed = points->GetItem(VertexCount() - 1);
        if (std::hypot(x - lastFixed->GetX(), y - lastFixed->GetY()) <= KDuplicateVertexDistance)
            return;
        points->Last()->SetData(x, y);
    }
    points->AddNew(x, y);
    if (pool)
        pool->InitializePrevPoint(x, y);
    if (FCommunicator)
        FCommunicator->SetRelPoint(TdPoint::Create(x, y, 0));
}

bool TPolygonObjCreatorEventHandler::CreateObject(int32_t& objectID)
{
    objectID = -1;
    if (FSelectionsMngr)
        FSelectionsMngr->GetGrabRect()->Skip();
    return false;
}

bool TPolygonObjCreatorEventHandler::MakeObject()
{
    int32_t objectID = -1;
    bool made = false;
    try {
        InUndoGroup(UndoCaption(), [&] { made = CreateObject(objectID); });
    } catch (const std::exception& e) {
        qWarning("The new object was not made: %s", e.what());
        made = false;
    } catch (...) {
        qWarning("The new object was not made");
        made = false;
    }
    made = made && objectID != -1;
    Cancel();
    if (made && FSelectionsMngr)
        FSelectionsMngr->SelectObject(objectID, GetObjectType());
    RequestRepaint();
    return made;
}

void TPolygonObjCreatorEventHandler::Finish()
{
    if (VertexCount() < 3)
        return;
    if (MakeObject()) {
        if (TBindersPool* pool = BindersPool(InfroStructPack()))
            pool->Initialize();
        if (FCommunicator)
            FCommunicator->SetStage(0);
    }
}

void TPolygonObjCreatorEventHandler::Cancel()
{
    if (FCrtContourSelection && InfroStructPack() && InfroStructPack()->GetDrawnObjectsList())
        InfroStructPack()->GetDrawnObjectsList()->Remove(FCrtContourSelection);
    FCrtContourSelection = nullptr;
    FContour = nullptr;
    Fx0 = Fy0 = NaN;
    if (TBindersPool* pool = BindersPool(InfroStructPack()))
        pool->Initialize();
    if (FCommunicator) {
        FCommunicator->SetStage(0);
        FCommunicator->Notify(TNotifType::ntGUIRefresh);
    }
    ShowPrompt();
}

void TPolygonObjCreatorEventHandler::RightMouseUp(int32_t xe, int32_t ye, int32_t shiftState)
{
    if (!FContour)
        TObjNavigatorEventHandler::RightMouseUp(xe, ye, shiftState);
    else if (VertexCount() >= 3)
        Finish();
}

void TPolygonObjCreatorEventHandler::RefeedBinders() const
{
    TBindersPool* pool = BindersPool(InfroStructPack());
    if (!pool || !FContour)
        return;
    pool->Initialize();
    pool->InitializeStartPoint(Fx0, Fy0);
    TRef<IKVPointList> points = FContour->GetPoints();
    for (int32_t i = 0; i < VertexCount(); ++i)
        pool->InitializePrevPoint(points->GetItem(i)->GetX(), points->GetItem(i)->GetY());
}

void TPolygonObjCreatorEventHandler::Escape(bool& processed)
{
    if (!FContour) {
        if (!FSelectionsMngr || FSelectionsMngr->GetObjSelectList()->GetSelectionsCount() == 0) {
            processed = false;
            return;
        }
        FSelectionsMngr->Clear();
    } else if (VertexCount() >= 3) {
        TRef<IKVPointList> points = FContour->GetPoints();
        points->Delete(VertexCount() - 1);
        RefeedBinders();
        if (InfroStructPack() && InfroStructPack()->GetCursorBinder())
            InfroStructPack()->GetCursorBinder()->SkipHighLighting();
        if (FCommunicator) {
            TRef<IKVPoint> last = points->GetItem(VertexCount() - 1);
            FCommunicator->SetRelPoint(TdPoint::Create(last->GetX(), last->GetY(), 0));
        }
    } else
        Cancel();
    RequestRepaint();
    processed = true;
}

void TPolygonObjCreatorEventHandler::KeyPress(uint16_t key)
{
    if (!FCommunicator)
        return;
    FCommunicator->SetAKey(key);
    FCommunicator->Notify(TNotifType::ntProcessKey);
}

void TPolygonObjCreatorEventHandler::ProcessNotification()
{
    if (!FCommunicator)
        return;
    if (FCommunicator->GetNotification() == TNotifType::ntFixObject) {
        Finish();
        return;
    }
    if (FCommunicator->GetNotification() != TNotifType::ntGetPointData)
        return;
    const TdPoint point = FCommunicator->GetPoint();
    if (std::isnan(point.x) || std::isnan(point.y))
        return;
    int32_t xe = 0, ye = 0;
    ModelToPixel(InfroStructPack(), point.x, point.y, xe, ye);
    AddVertex(point.x, point.y, xe, ye);
    RequestRepaint();
}

bool TPlateCreatorEventHandler::CreateObject(int32_t& objectID)
{
    objectID = -1;
    TRef<IModel> model = ModelOf(InfroStructPack());
    if (!model || !FContour)
        return false;
    TRef<IKVPointList> points = FContour->GetPoints();
    points->Delete(points->GetCount() - 1);
    TRef<IPlateList> plates = model->GetPlates();
    TRef<IKVPolygonList> contours = MakeCounted<TKVPolygonList>(plates->GetNotifier());
    contours->AddCopyOf(FContour.get(), true);
    TRef<IPlate> plate = plates->CreatePlate(contours.get());
    if (!plate)
        return false;
    objectID = plate->GetID();
    return true;
}

bool TPlgnLoadCreatorEventHandler::CreateObject(int32_t& objectID)
{
    objectID = -1;
    TRef<IModel> model = ModelOf(InfroStructPack());
    if (!model || !FContour)
        return false;
    TRef<IKVPointList> points = FContour->GetPoints();
    points->Delete(points->GetCount() - 1);
    TRef<IAreaLoadList> loads = model->GetLoads()->GetAreaLoads();
    TRef<IKVPolygon> polygon = FContour->Clone(loads->GetNotifier(), true);
    TRef<IAreaLoad> load = loads->CreateAreaLoad(polygon.get(), NaN, 0);
    if (!load)
        return false;
    objectID = load->GetID();
    return true;
}

bool TJetFieldCreatorEventHandler::CreateObject(int32_t& objectID)
{
    objectID = -1;
    TRef<IModel> model = ModelOf(InfroStructPack());
    if (!model || !FContour)
        return false;
    TRef<IKVPointList> points = FContour->GetPoints();
    points->Delete(points->GetCount() - 1);
    return MakeRegularField(InfroStructPack(), model->GetJetFields(), FContour.get(), KJetFieldRefused, objectID);
}

bool TPileFieldCreatorEventHandler::CreateObject(int32_t& objectID)
{
    objectID = -1;
    TRef<IModel> model = ModelOf(InfroStructPack());
    if (!model || !FContour)
        return false;
    TRef<IKVPointList> points = FContour->GetPoints();
    points->Delete(points->GetCount() - 1);
    return MakeRegularField(InfroStructPack(), model->GetPileFields(), FContour.get(), KPileFieldRefused, objectID);
}

// ---------------------------------------------------------------- line loads

QString TLineLoadCreatorEventHandler::FirstPointPrompt() const
{
    return QStringLiteral("Укажите положение начальной точки мышью или введите ее координаты");
}

QString TLineLoadCreatorEventHandler::NextPointPrompt() const
{
    return QStringLiteral("Укажите положение конечной точки мышью или введите значение");
}

bool TLineLoadCreatorEventHandler::EndDiffersFromStart() const
{
    TRef<IKVPoint> moving = MovingPoint();
    if (!moving || FContour->GetPoints()->GetCount() < 2)
        return false;
    TRef<IKVPoint> start = FContour->GetPoints()->GetItem(0);
    return moving->GetX() != start->GetX() || moving->GetY() != start->GetY();
}

void TLineLoadCreatorEventHandler::FinishLine()
{
    if (FContour && FContour->GetPoints()->GetCount() >= 2)
        MakeObject();
}

void TLineLoadCreatorEventHandler::LeftMouseUp(int32_t xe, int32_t ye, int32_t shiftState)
{
    if (!FContour) {
        TPolygonObjCreatorEventHandler::LeftMouseUp(xe, ye, shiftState);
        return;
    }
    // The press of this click started the navigator's band; left standing,
    // the next move would start a box selection.
    if (FSelectionsMngr)
        FSelectionsMngr->GetGrabRect()->Skip();
    if (EndDiffersFromStart())
        FinishLine();
}

void TLineLoadCreatorEventHandler::ProcessNotification()
{
    if (!FCommunicator || FCommunicator->GetNotification() != TNotifType::ntGetPointData)
        return;
    const TdPoint point = FCommunicator->GetPoint();
    if (std::isnan(point.x) || std::isnan(point.y))
        return;
    if (!FContour) {
        TPolygonObjCreatorEventHandler::ProcessNotification();
        return;
    }
    TRef<IKVPoint> start = FContour->GetPoints()->GetItem(0);
    // A typed end on the start point is ignored as a click there is.
    if (point.x == start->GetX() && point.y == start->GetY())
        return;
    MovingPoint()->SetData(point.x, point.y);
    FinishLine();
}

bool TLineLoadCreatorEventHandler::CreateObject(int32_t& objectID)
{
    objectID = -1;
    TRef<IModel> model = ModelOf(InfroStructPack());
    if (!model || !FContour || FContour->GetPoints()->GetCount() < 2)
        return false;
    TRef<IKVPoint> start = FContour->GetPoints()->GetItem(0);
    TRef<IKVPoint> end = FContour->GetPoints()->GetItem(1);
    TRef<ILinearLoad> load = model->GetLoads()->GetLinearLoads()->CreateLinearLoad(
        start->GetX(), start->GetY(), 0, 0, 0, end->GetX(), end->GetY(), 0, 0, 0);
    if (!load)
        return false;
    objectID = load->GetID();
    return true;
}
