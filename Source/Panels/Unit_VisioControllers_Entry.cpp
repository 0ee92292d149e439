// The coordinate and transform entry panels over the plan.
#include "Source/Panels/Unit_VisioControllers.h"

#include "Source/Panels/Unit_UIFrame.h"

#include "Common/Controls/TextToComponent.h"
#include "Common/Unit_Util.h"

#include <QEvent>
#include <QFont>
#include <QLabel>

#include <array>
#include <cmath>
#include <numbers>

namespace {

// Lets the user type coordinates, a shift, a scale or a rotation angle, key by key, into label
// displays over the plan. Each controller shows its panel through ShowPanel, which hooks its
// displays so that a mouse release calls PanelMouseUp. Keys arrive as ntProcessKey notices.
// TypeKey adds the bus key to the typed text and reports when it is to be submitted; the submit
// step then writes the parsed values to the controller's communicator, notifies the bus and
// repaints. An ntGUIRefresh notice clears the typed text and shows the communicator's current
// value. This helper gives "x; y", or empty text when either coordinate is NaN.
QString PointText(const TdPoint& point, int32_t digits)
{
    if (std::isnan(point.x) || std::isnan(point.y))
        return {};
    return TDoubleStrConverter::DoubleToStr(point.x, digits) + QStringLiteral("; ") +
           TDoubleStrConverter::DoubleToStr(point.y, digits);
}

// Two numbers of a typed text, both read; false otherwise.
bool ReadTwo(const QString& text, double& x, double& y)
{
    // Both slots start as NaN, so a text with fewer than two numbers fails even when ToFloats
    // reports success.
    std::array<double, 2> values{NAN, NAN};
    if (!TParser::ToFloats(text, 2, values) || std::isnan(values[0]) || std::isnan(values[1]))
        return false;
    x = values[0];
    y = values[1];
    return true;
}

void SetBold(QLabel* label, bool bold)
{
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
}

} // namespace

// ------------------------------------------------------- TEntryController

// Clicks on the displays: each release gives the keys to the editor.
class TEntryController::TMouseUpHook : public QObject
{
public:
    explicit TMouseUpHook(TEntryController& owner) : FOwner(owner) {}
    void Hook(QLabel* display)
    {
        display->installEventFilter(this);
        FDisplays.emplace_back(display);
    }
    void UnhookAll()
    {
        // QPointer skips labels that were already destroyed.
        for (const QPointer<QLabel>& display : FDisplays)
            if (display)
                display->removeEventFilter(this);
        FDisplays.clear();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            FOwner.PanelMouseUp();
        // Returns false, so the label still handles the release itself.
        return false;
    }

private:
    TEntryController& FOwner;
    std::vector<QPointer<QLabel>> FDisplays;
};

TEntryController::TEntryController(TInfroStructPack* infroStructPack, TfrmUIComp* uiFrame, QWidget* targetPanel)
    : TDataInputController(infroStructPack, uiFrame, targetPanel), FMouseUpHook(std::make_unique<TMouseUpHook>(*this))
{
}

TEntryController::~TEntryController() { FMouseUpHook->UnhookAll(); }

void TEntryController::ProcessNotification()
{
    if (!FActive || !FCommunicator)
        return;
    RunGuarded(FInfroStructPack, [this] {
        if (FCommunicator->GetNotification() == TNotifType::ntGUIRefresh)
            ShowCurrentValue();
        else if (FCommunicator->GetNotification() == TNotifType::ntProcessKey)
            ProcessKey();
    });
}

void TEntryController::ShowPanel(QWidget* panel, std::initializer_list<QLabel*> displays)
{
    if (!panel || !FTargetPanel)
        return;
    // The panel moves into the target panel at (5, 0) and is raised above its siblings.
    panel->setParent(FTargetPanel);
    panel->move(5, 0);
    panel->show();
    panel->raise();
    for (QLabel* display : displays)
        FMouseUpHook->Hook(display);
}

void TEntryController::HidePanel(QWidget* panel)
{
    // Drops every hook the controller holds, not only this panel's.
    FMouseUpHook->UnhookAll();
    GiveBackPanel(panel);
}

uint16_t TEntryController::BusKey() const
{
    const auto* bus = dynamic_cast<const TRawDataCommunicator*>(FCommunicator);
    // Without a raw-data bus, the key is 0.
    return bus ? bus->GetAKey() : 0;
}

bool TEntryController::TypeKey(QString& typed, QLabel* display)
{
    const QString before = typed;
    bool submit = false;
    TKeyProcessing::KeyToStr(typed, BusKey(), submit);
    // The display is rewritten only when the key changed the text.
    if (typed != before)
        TTextToComponent::SetTextToPanel(typed, display);
    return submit;
}

// ------------------------------------------------ TMeasureEnterController

void TMeasureEnterController::Activate(TCommunicator* communicator)
{
    if (FActive || !FUIFrame || !dynamic_cast<TObjDataCommunicator*>(communicator))
        return;
    FUIFrame->edtMeasure->clear();
    FValueStr.clear();
    ShowPanel(FUIFrame->pnlMeasure, {FUIFrame->edtMeasure});
    FUIFrame->lblMeasure->setText(QStringLiteral("Координаты точки (x; y), м"));
    TEntryController::Activate(communicator);
}

void TMeasureEnterController::DeActivate()
{
    if (!FActive)
        return;
    FValueStr.clear();
    HidePanel(FUIFrame->pnlMeasure);
    TEntryController::DeActivate();
}

void TMeasureEnterController::ShowCurrentValue()
{
    TObjDataCommunicator* bus = ObjBus();
    if (!bus)
        return;
    FValueStr.clear();
    const int32_t digits = TMeasureTolerancer::Digits();
    QString text;
    // Stage 0 shows the point as "x; y". A later stage shows only the length ro from GetRoFi, and
    // the caption says which input is expected.
    if (bus->GetStage() == 0) {
        FUIFrame->lblMeasure->setText(QStringLiteral("Координаты точки (x; y), м"));
        const TdPoint& point = bus->GetPoint();
        text = TDoubleStrConverter::DoubleToStrTilda(point.x, digits) + QStringLiteral("; ") +
               TDoubleStrConverter::DoubleToStrTilda(point.y, digits);
    } else {
        FUIFrame->lblMeasure->setText(QStringLiteral("Длина или координаты, м"));
        double ro = NAN;
        double fi = NAN;
        bus->GetRoFi(ro, fi);
        text = TDoubleStrConverter::DoubleToStrTilda(ro, digits);
    }
    FUIFrame->lblMeasure->setEnabled(true);
    TTextToComponent::SetTextToPanel(text, FUIFrame->edtMeasure);
}

void TMeasureEnterController::ProcessKey()
{
    if (TypeKey(FValueStr, FUIFrame->edtMeasure))
        Submit();
}

void TMeasureEnterController::Submit()
{
    TObjDataCommunicator* bus = ObjBus();
    if (!bus)
        return;
    double x = NAN;
    double y = NAN;
    // Two numbers set the point and keep z, so "3; 4" moves it to (3, 4). Otherwise one number is
    // taken as the length ro, with the current fi kept, so "5" gives ro 5 at the current fi.
    if (ReadTwo(FValueStr, x, y)) {
        bus->SetPoint(TdPoint::Create(x, y, bus->GetPoint().z));
    } else {
        const double ro = TDoubleStrConverter::StrToDouble(FValueStr);
        double currentRo = NAN;
        double fi = NAN;
        bus->GetRoFi(currentRo, fi);
        // The typed text is kept for more keys if it reads as no number, if fi is NaN or if
        // SetRoFi refuses.
        if (std::isnan(ro) || std::isnan(fi) || !bus->SetRoFi(ro, fi))
            return;
    }
    FValueStr.clear();
    NotifyBus(TNotifType::ntGetPointData);
    RePaintScene();
}

// --------------------------------------------------- TShiftDataController

void TShiftDataController::Activate(TCommunicator* communicator)
{
    auto* bus = dynamic_cast<TPntDataCommunicator*>(communicator);
    if (FActive || !FUIFrame || !bus)
        return;
    FSelfCommunicator = bus;
    FUIFrame->pnlShiftDXDY->clear();
    FValueStr.clear();
    ShowPanel(FUIFrame->pnlShift, {FUIFrame->pnlShiftDXDY});
    TEntryController::Activate(communicator);
}

void TShiftDataController::DeActivate()
{
    if (!FActive)
        return;
    HidePanel(FUIFrame->pnlShift);
    FSelfCommunicator = nullptr;
    TEntryController::DeActivate();
}

void TShiftDataController::ShowCurrentValue()
{
    FValueStr.clear();
    TTextToComponent::SetTextToPanel(PointText(FSelfCommunicator->GetPoint(), 2), FUIFrame->pnlShiftDXDY);
}

void TShiftDataController::ProcessKey()
{
    // Nothing happens until a key submits. The text must then hold two numbers, which become the
    // shift bus's point with its z kept.
    if (!TypeKey(FValueStr, FUIFrame->pnlShiftDXDY))
        return;
    double dx = NAN;
    double dy = NAN;
    // A text without two numbers stays in FValueStr, so typing can go on.
    if (!ReadTwo(FValueStr, dx, dy))
        return;
    FSelfCommunicator->SetPoint(TdPoint::Create(dx, dy, FSelfCommunicator->GetPoint().z));
    FValueStr.clear();
    NotifyBus(TNotifType::ntGetDataFromGUI);
    RePaintScene();
}

// ------------------------------------------------- TScaleRotateController

TScaleRotateController::TScaleRotateController(TInfroStructPack* infroStructPack, TfrmUIComp* uiFrame,
                                               QWidget* targetPanel, bool isRotation)
    : TEntryController(infroStructPack, uiFrame, targetPanel), FIsRotation(isRotation)
{
}

// FIsRotation picks the rotation panel and labels, or else the scale ones. All methods reach the
// widgets through these five accessors.
QWidget* TScaleRotateController::Panel() const { return FIsRotation ? FUIFrame->pnlRotNew : FUIFrame->pnlScaleNew; }
QLabel* TScaleRotateController::PointCaption() const
{
    return FIsRotation ? FUIFrame->lblRotXY : FUIFrame->lblScalePnt;
}
QLabel* TScaleRotateController::PointDisplay() const
{
    return FIsRotation ? FUIFrame->pnlRotXY : FUIFrame->pnlScalePnt;
}
QLabel* TScaleRotateController::ValueCaption() const
{
    return FIsRotation ? FUIFrame->lblRotAngle : FUIFrame->lblScaleVal;
}
QLabel* TScaleRotateController::ValueDisplay() const
{
    return FIsRotation ? FUIFrame->pnlRotAngleNew : FUIFrame->pnlScaleVal;
}

void TScaleRotateController::Activate(TCommunicator* communicator)
{
    auto* bus = dynamic_cast<TScaleCommunicator*>(communicator);
    if (FActive || !FUIFrame || !bus)
        return;
    FSelfCommunicator = bus;
    PointDisplay()->clear();
    ValueDisplay()->clear();
    // The scaling keeps what was typed until it is sent.
    if (FIsRotation) {
        FValueStrXY.clear();
        FValueStrValue.clear();
    }
    ShowPanel(Panel(), {PointDisplay(), ValueDisplay()});
    MarkStage();
    TEntryController::Activate(communicator);
}

void TScaleRotateController::DeActivate()
{
    if (!FActive)
        return;
    HidePanel(Panel());
    FSelfCommunicator = nullptr;
    TEntryController::DeActivate();
}

void TScaleRotateController::MarkStage()
{
    // Stage 0 is point entry. The caption of the current stage is bold, and the value display is
    // emptied while the point is entered.
    const bool pointStage = FSelfCommunicator->GetStage() == 0;
    SetBold(PointCaption(), pointStage);
    SetBold(ValueCaption(), !pointStage);
    if (pointStage)
        ValueDisplay()->clear();
}

void TScaleRotateController::ShowCurrentValue()
{
    if (FIsRotation)
        FValueStrXY.clear();
    if (FSelfCommunicator->GetStage() == 0) {
        TTextToComponent::SetTextToPanel(PointText(FSelfCommunicator->GetPoint(), 2), PointDisplay());
    } else if (FIsRotation) {
        FValueStrValue.clear();
        // The angle is held in radians and shown in whole degrees within -180..180. For example,
        // 4.712 rad is 270° and shows as -90.
        double degrees = FSelfCommunicator->GetScale() * 180 / std::numbers::pi;
        if (degrees > 180)
            degrees -= 360;
        else if (degrees < -180)
            degrees += 360;
        TTextToComponent::SetTextToPanel(TDoubleStrConverter::DoubleToStr(degrees, 0), ValueDisplay());
    }
    MarkStage();
}

void TScaleRotateController::ProcessKey()
{
    const bool pointStage = FSelfCommunicator->GetStage() == 0;
    // Typing goes to the point text in stage 0 and to the value text otherwise.
    QString& typed = pointStage ? FValueStrXY : FValueStrValue;
    QLabel* display = pointStage ? PointDisplay() : ValueDisplay();
    if (!TypeKey(typed, display))
        return;
    // Enter without typing takes the value shown.
    if (typed.isEmpty())
        typed = display->text();
    Submit();
}

void TScaleRotateController::Submit()
{
    if (FSelfCommunicator->GetStage() == 0) {
        double x = NAN;
        double y = NAN;
        if (!ReadTwo(FValueStrXY, x, y))
            return;
        FSelfCommunicator->SetPoint(TdPoint::Create(x, y, FSelfCommunicator->GetPoint().z));
    } else {
        const double value = TDoubleStrConverter::StrToDouble(FValueStrValue);
        if (std::isnan(value))
            return;
        // Rotation input is in degrees and is stored in radians, so 90 becomes about 1.571. A
        // scale is stored as typed.
        FSelfCommunicator->SetScale(FIsRotation ? value * std::numbers::pi / 180 : value);
    }
    // Both texts are cleared after each successful submit, whichever stage it was.
    FValueStrXY.clear();
    FValueStrValue.clear();
    NotifyBus(TNotifType::ntGetDataFromGUI);
    RePaintScene();
}
