// The depth diagrams panel.
#include "Source/Panels/Unit_VisioControllers.h"

#include "Source/Editor/Unit_InfroStructPack.h"
#include "Source/Panels/Unit_ResScenes.h"
#include "Source/Panels/Unit_UIFrame.h"
#include "Source/Shell/Unit_AppInterfaces.h"
#include "Source/Shell/Unit_BaseScene.h"
#include "Source/Shell/Unit_Containers.h"
#include "Source/Shell/uPaintControl.h"

#include "Family/Interfaces/TaluvoCore/Results.h"

#include "Common/Unit_Util.h"

#include <QLabel>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QToolButton>

#include <utility>

namespace {

// The diagram each button shows.
std::vector<std::pair<QToolButton*, TEpureDataID>> DiagramButtons(const TfrmUIComp& f)
{
    // Shows the depth diagrams and settlement readings for the point held on a point-data bus.
    // Activate lends the panel, creates the painter, sets each diagram toggle from the scene
    // settings and connects its click, so that a click flips that diagram's visibility in the
    // settings and repaints. Refresh also runs on each GUI refresh notice; it moves the settings
    // to the bus point, repaints the scene and rebuilds the settlement text for the result node at
    // that point. Disconnect drops the stored connections and the resize hook, both on
    // deactivation and in the destructor. This button-to-diagram table serves both Activate and
    // DiagramButtonClick.
    return {{f.btnSzp, TEpureDataID::edSzp},
            {f.btnSzg, TEpureDataID::edSzg},
            {f.btnKSzg, TEpureDataID::edKSzg},
            {f.btnSzgamma, TEpureDataID::edSzgamma},
            {f.btnSV, TEpureDataID::edSV},
            {f.btnS, TEpureDataID::edS},
            {f.btnDefModEff, TEpureDataID::edDefModEff},
            {f.btnSzgSat, TEpureDataID::edSzgSrc},
            {f.btnSzgWater, TEpureDataID::edSzw}};
}

// Gives the caption, two tabs, the value with two decimals and the metre unit.
QString SettlementLine(const char* caption, double metres)
{
    return QString::fromUtf8(caption) + QStringLiteral("\t\t") + TDoubleStrConverter::DoubleToStr(metres, 2) +
           QStringLiteral(" м");
}

} // namespace

// Without a pack, the scene settings get null project and lithex containers. The scene is built on
// these settings and installed in the scene container.
TResDiagramsController::TResDiagramsController(TInfroStructPack* infroStructPack, TfrmUIComp* uiFrame,
                                               QWidget* targetPanel)
    : TInplaceController(infroStructPack, uiFrame, targetPanel),
      FResPntEpuresSceneSettings(std::make_unique<TResPntEpuresSceneSettings>(
          infroStructPack ? infroStructPack->GetProjectContainer() : nullptr,
          infroStructPack ? infroStructPack->GetLithexContainer() : nullptr)),
      FSceneContainer(std::make_unique<TSceneContainer>())
{
    FScene = MakeCounted<TResEpuresScene>(FResPntEpuresSceneSettings.get());
    FSceneContainer->SetScene(FScene);
}

TResDiagramsController::~TResDiagramsController()
{
    Disconnect();
    // The diagram paint control is detached only while it still shows this controller's scene
    // container.
    if (FUIFrame && FUIFrame->DiagrammPaintControl() &&
        FUIFrame->DiagrammPaintControl()->GetSceneContainer() == FSceneContainer.get())
        FUIFrame->DiagrammPaintControl()->SetSceneContainer(nullptr);
    FSceneContainer.reset();
    if (FScene)
        FScene->SetGraph(nullptr);
    FScene = nullptr;
}

void TResDiagramsController::Disconnect()
{
    // Every click connection made in Activate is dropped, and the list is emptied so a later
    // Activate starts fresh.
    for (const QMetaObject::Connection& connection : FConnections)
        QObject::disconnect(connection);
    FConnections.clear();
    if (FUIFrame && FUIFrame->DiagrammPaintControl())
        FUIFrame->DiagrammPaintControl()->OnResize = nullptr;
}

void TResDiagramsController::Activate(TCommunicator* communicator)
{
    if (FActive || !FUIFrame || !FTargetPanel)
        return;
    TInplaceController::Activate(communicator);
    TfrmUIComp& f = *FUIFrame;
    LendPanel(f.pnlResDiagrams, true);
    RunGuarded(FInfroStructPack, [this] { SetUpPainter(); });
    for (const auto& [button, diagram] : DiagramButtons(f)) {
        // The button's signals are blocked while its checked state is copied from the settings, so
        // this setup fires no handler.
        const QSignalBlocker blocker(button);
        button->setChecked(FResPntEpuresSceneSettings->GetEpVis(diagram));
        // Each connection is kept for Disconnect. With the button as context, the connection also
        // ends if the button is destroyed.
        FConnections.push_back(QObject::connect(button, &QToolButton::clicked, button, [this, b = button] {
            RunGuarded(FInfroStructPack, [this, b] { DiagramButtonClick(b); });
        }));
    }
    // These two toggles are wired like the others but stay hidden.
    f.btnSzgSat->hide();
    f.btnSzgWater->hide();
    f.DiagrammPaintControl()->OnResize = [this](TPaintControl*) {
        RunGuarded(FInfroStructPack, [this] { PaintResize(); });
    };
    f.DiagrammPaintControl()->SetSceneContainer(FSceneContainer.get());
    Refresh(true);
}

void TResDiagramsController::DeActivate()
{
    if (!FActive)
        return;
    Disconnect();
    GiveBackPanel(FUIFrame->pnlResDiagrams);
    if (FUIFrame->DiagrammPaintControl()->GetSceneContainer() == FSceneContainer.get())
        FUIFrame->DiagrammPaintControl()->SetSceneContainer(nullptr);
    TInplaceController::DeActivate();
}

void TResDiagramsController::ProcessNotification()
{
    // Only GUI refresh notices lead to Refresh; other notices are ignored.
    if (FActive && FCommunicator && FCommunicator->GetNotification() == TNotifType::ntGUIRefresh)
        RunGuarded(FInfroStructPack, [this] { Refresh(true); });
}

void TResDiagramsController::Refresh(bool)
{
    auto* bus = dynamic_cast<TPntDataCommunicator*>(FCommunicator);
    if (!FActive || !bus)
        return;
    TfrmUIComp& f = *FUIFrame;
    const bool valid = bus->DataValid();
    // The whole panel hides while the bus reports its data invalid.
    f.pnlResDiagrams->setVisible(valid);
    if (!valid)
        return;
    const TdPoint& point = bus->GetPoint();
    f.pnlResDiagramsTitle->setText(QStringLiteral("Координаты точки, м: ") + QStringLiteral("x = ") +
                                   TDoubleStrConverter::DoubleToStr(point.x, 2) + QStringLiteral("; ") +
                                   QStringLiteral("y = ") + TDoubleStrConverter::DoubleToStr(point.y, 2));
    FResPntEpuresSceneSettings->SetPoint(point.x, point.y);
    FSceneContainer->RePaint();
    // The text is built after the scene repaint, so a failure there still leaves the diagrams
    // drawn.
    try {
        RebuildPointText();
    } catch (...) {
        // The text stays as far as it came; the diagrams are shown.
    }
}

void TResDiagramsController::SetUpPainter()
{
    IPlateApplication* application = Application();
    if (!application)
        return;
    // The graph is created only once. Later calls, such as those on resize, only reset the
    // viewport.
    if (!FScene->GetGraph()) {
        FScene->SetGraph(application->CreatePainter(TPainterType::ptSetPainter));
        if (TRef<ISedimarkPainter> painter = QueryRef<ISedimarkPainter>(FScene->GetGraph()))
            if (const TRef<IPainterExtension> extension = painter->GetExtension())
                extension->SetLink(nullptr);
    }
    if (const TRef<IBasePainter> painter = FScene->GetGraph()) {
        TPaintControl* control = FUIFrame->DiagrammPaintControl();
        painter->SetViewport(control, 0, control->height(), control->width(), 0);
    }
}

void TResDiagramsController::RebuildPointText()
{
    QTextEdit* text = FUIFrame->redtPntRep;
    text->setUpdatesEnabled(false);
    // The guard turns updates back on at every return, the early ones included.
    const auto updatesOn = qScopeGuard([text] { text->setUpdatesEnabled(true); });
    // Because the box is cleared first, each early return below leaves it empty.
    text->clear();
    TProjectContainer* projects = FInfroStructPack ? FInfroStructPack->GetProjectContainer() : nullptr;
    if (!projects || !projects->Project())
        return;
    const TRef<IResults> results = projects->Project()->GetResults();
    if (!results || !results->IsValid())
        return;
    int32_t areaIndex = -1;
    int32_t plateIndex = -1;
    int32_t nodeIndex = -1;
    TRef<IResultsSoilNode> node;
    double nodeX = 0;
    double nodeY = 0;
    double value = 0;
    // Looks up the result node at the point held in the settings. Without a node, the text stays
    // empty.
    if (!results->GetInfo()->FindNodeAtPoint(areaIndex, plateIndex, FResPntEpuresSceneSettings->X(),
                                             FResPntEpuresSceneSettings->Y(), nodeIndex, node, nodeX, nodeY, value))
        return;
    QStringList lines;
    // Pile nodes give three settlement lines, layerwise summation nodes give one, and any other
    // node gives none.
    if (TRef<IPileSettlementNode> pile = QueryRef<IPileSettlementNode>(node)) {
        lines << SettlementLine("Осадка условного фундамента", pile->GetFoundationSettlement())
              << SettlementLine("Осадка за счет продавливания", pile->GetPunchingSettlement())
              << SettlementLine("Осадка за счет сжатия сваи", pile->GetPileCompressionSettlement());
    } else if (TRef<ILayerwiseSummationNode> soil = QueryRef<ILayerwiseSummationNode>(node)) {
        lines << SettlementLine("Осадка условного фундамента", soil->GetCondFoundationSettlement());
    }
    text->setPlainText(lines.join(QLatin1Char('\n')));
}

void TResDiagramsController::DiagramButtonClick(QToolButton* sender)
{
    // Finds the sender's diagram and stores its new checked state. Clicks from unlisted buttons
    // change nothing.
    for (const auto& [button, diagram] : DiagramButtons(*FUIFrame))
        if (button == sender) {
            FResPntEpuresSceneSettings->SetEpVis(diagram, button->isChecked());
            FSceneContainer->RePaint();
            return;
        }
}

void TResDiagramsController::PaintResize()
{
    SetUpPainter();
    FSceneContainer->RePaint();
}
