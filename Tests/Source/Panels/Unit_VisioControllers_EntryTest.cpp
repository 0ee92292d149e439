// The entry panels over the plan, their keys coming through the bus as the
// editor's states pass them on.
#include "Tests/Source/Panels/PanelsHost.h"

#include "Source/Panels/Unit_VisioControllers.h"

#include "Common/Controls/VirtualKeys.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// One parameterised case: the set to activate, its stage, the keys to type, and what should be
// sent and displayed afterwards.
struct TEntryCase
{
    const char* Name;
    TVisioSetType Set;
    // Set on the bus before activation. Together with the set, it also picks which display label
    // the test reads.
    int32_t Stage;
    // Typed through the bus; "\r" is Enter.
    const char* Keys;
    // What the bus is sent at the end; ntUnknown for nothing.
    TNotifType Sent;
    // The point expected on the bus when something is sent and Scale is NaN.
    double X;
    double Y;
    // The expected scale or angle in radians. NaN means the case checks the point instead.
    double Scale;
    // The display that got the keys, after them.
    const char* Shown;
};

// Lets gtest print a failing case by its name rather than as raw bytes.
void PrintTo(const TEntryCase& c, std::ostream* os) { *os << c.Name; }

// Digits map to 0x30 plus their value, so '7' gives 0x37. The three punctuation marks get fixed
// codes, '\r' gives VK_RETURN, and any other character gives 0.
uint16_t VirtualKeyOf(QChar c)
{
    if (c.isDigit())
        return static_cast<uint16_t>(0x30 + c.digitValue());
    switch (c.unicode()) {
    case u';':
        return 186;
    case u',':
        return 188;
    case u'-':
        return 189;
    case u'\r':
        return VK_RETURN;
    default:
        return 0;
    }
}

// The fixture owns the host and one bus of each kind. Scale and rotate sets use the scale bus, and
// every other set uses the object bus.
class EntryPanel : public testing::TestWithParam<TEntryCase>
{
protected:
    void SetUp() override { ASSERT_TRUE(P.Ready) << "libraries in the bin folder"; }
    bool IsScaleBus() const
    {
        return GetParam().Set == TVisioSetType::vsScale || GetParam().Set == TVisioSetType::vsRotate;
    }
    TPntDataCommunicator& Bus() { return IsScaleBus() ? static_cast<TPntDataCommunicator&>(ScaleBus) : ObjBus; }
    // Each character is a separate key round: the key is stored on the bus, then ntProcessKey is
    // sent.
    void Type(const char* keys)
    {
        for (QChar c : QString::fromUtf8(keys)) {
            Bus().SetAKey(VirtualKeyOf(c));
            Bus().Notify(TNotifType::ntProcessKey);
        }
    }
    // Any set other than plate, translate or scale falls through to the rotation labels. Scale and
    // rotation have a different label for stage 0 than for later stages.
    QLabel* Display(TVisioSetType set, int32_t stage)
    {
        TfrmUIComp& f = P.Frame();
        switch (set) {
        case TVisioSetType::vsPlate:
            return f.edtMeasure;
        case TVisioSetType::vsTranslate:
            return f.pnlShiftDXDY;
        case TVisioSetType::vsScale:
            return stage == 0 ? f.pnlScalePnt : f.pnlScaleVal;
        default:
            return stage == 0 ? f.pnlRotXY : f.pnlRotAngleNew;
        }
    }

    TPanelsHost P;
    TObjDataCommunicator ObjBus;
    TScaleCommunicator ScaleBus;
};

// What a bus was sent besides the keys. A notification sent from inside a
// key's round is heard again by the later subscribers of that round (it
// overwrote the round's kind), so a repeat counts once.
std::vector<TNotifType> Sent(const TBusLog& log)
{
    std::vector<TNotifType> sent;
    // Key rounds are dropped, and a kind equal to the previous kept one is skipped. For example,
    // the log ProcessKey, GetPointData, GetPointData gives just GetPointData.
    for (TNotifType kind : log.Heard)
        if (kind != TNotifType::ntProcessKey && (sent.empty() || sent.back() != kind))
            sent.push_back(kind);
    return sent;
}

TEST_P(EntryPanel, TypedKeysAreSentOnlyWhenTheyRead)
{
    const TEntryCase& c = GetParam();
    TPntDataCommunicator& bus = Bus();
    // The point is set before the stage and again after it. The stage-1 case relies on (2, 1) as
    // the reference and (3, 1) as the cursor.
    bus.SetPoint(TdPoint::Create(2, 1, NAN));
    bus.SetStage(c.Stage);
    // At stage 1 of a drawing the reference is (2, 1), the cursor east of it.
    bus.SetPoint(TdPoint::Create(c.Stage ? 3 : 2, 1, NAN));
    P.Supplier->ActivateSet(c.Set, &bus);
    QWidget* panel = Display(c.Set, c.Stage)->parentWidget();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->parentWidget(), P.Host.Window->GetPnlImage());
    // Each entry panel is placed over the image panel at (5, 0).
    EXPECT_EQ(panel->pos(), QPoint(5, 0));
    // The log starts after activation, so only what the typed keys cause is recorded.
    TBusLog log(&bus);
    Type(c.Keys);
    const std::vector<TNotifType> expected =
        c.Sent == TNotifType::ntUnknown ? std::vector<TNotifType>{} : std::vector<TNotifType>{c.Sent};
    EXPECT_EQ(Sent(log), expected);
    // The point or scale is checked only when something was sent. A NaN Scale selects the point
    // check.
    if (c.Sent != TNotifType::ntUnknown && std::isnan(c.Scale)) {
        EXPECT_NEAR(bus.GetPoint().x, c.X, 1e-12);
        EXPECT_NEAR(bus.GetPoint().y, c.Y, 1e-12);
    } else if (c.Sent != TNotifType::ntUnknown) {
        EXPECT_NEAR(ScaleBus.GetScale(), c.Scale, 1e-12);
    }
    EXPECT_EQ(Display(c.Set, c.Stage)->text(), QString::fromUtf8(c.Shown));
    P.Supplier->DeActivateSet(c.Set);
    EXPECT_FALSE(panel->isVisible());
}

// For example, "1;2;3" reads the first two numbers as (1, 2), and "1;" cannot be read, so nothing
// is sent and the text stays. "2;-3,5" reads a comma as the decimal sign, giving -3.5, and "-45"
// is taken in degrees and sent as -pi/4. At stage 1, "5" moves from (2, 1) five metres toward the
// cursor (3, 1), giving (7, 1).
INSTANTIATE_TEST_SUITE_P(Panels, EntryPanel,
                         testing::Values(TEntryCase{"MeasureTwoNumbers", TVisioSetType::vsPlate, 0, "10;20\r",
                                                    TNotifType::ntGetPointData, 10, 20, NAN, "10;20"},
                                         TEntryCase{"MeasureReadsTheNumbersItNeeds", TVisioSetType::vsPlate, 0,
                                                    "1;2;3\r", TNotifType::ntGetPointData, 1, 2, NAN, "1;2;3"},
                                         TEntryCase{"MeasureLengthAlongTheCursor", TVisioSetType::vsPlate, 1, "5\r",
                                                    TNotifType::ntGetPointData, 7, 1, NAN, "5"},
                                         TEntryCase{"MeasureUnreadableStays", TVisioSetType::vsPlate, 0, "1;\r",
                                                    TNotifType::ntUnknown, 0, 0, NAN, "1;"},
                                         TEntryCase{"ShiftOffsets", TVisioSetType::vsTranslate, 0, "2;-3,5\r",
                                                    TNotifType::ntGetDataFromGUI, 2, -3.5, NAN, "2;-3,5"},
                                         TEntryCase{"ScaleReferencePoint", TVisioSetType::vsScale, 0, "4;6\r",
                                                    TNotifType::ntGetDataFromGUI, 4, 6, NAN, "4;6"},
                                         TEntryCase{"ScaleFactor", TVisioSetType::vsScale, 1, "1,5\r",
                                                    TNotifType::ntGetDataFromGUI, 0, 0, 1.5, "1,5"},
                                         TEntryCase{"ScaleEmptyFactorSendsNothing", TVisioSetType::vsScale, 1, "\r",
                                                    TNotifType::ntUnknown, 0, 0, NAN, ""},
                                         TEntryCase{"RotateAngleInDegrees", TVisioSetType::vsRotate, 1, "-45\r",
                                                    TNotifType::ntGetDataFromGUI, 0, 0, -std::numbers::pi / 4, "-45"},
                                         TEntryCase{"RotateUnreadableAngleSendsNothing", TVisioSetType::vsRotate, 1,
                                                    "-\r", TNotifType::ntUnknown, 0, 0, NAN, "-"}),
                         [](const testing::TestParamInfo<TEntryCase>& info) { return std::string(info.param.Name); });

// A single scale bus is enough here: the rotation test uses it, and the other tests make their own
// object bus.
class EntryPanelTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(P.Ready) << "libraries in the bin folder"; }
    TPanelsHost P;
    TScaleCommunicator Bus;
};

TEST_F(EntryPanelTest, RotationShowsTheAngleNormalisedAndEnterWithoutTypingSendsIt)
{
    Bus.SetStage(1);
    P.Supplier->ActivateSet(TVisioSetType::vsRotate, &Bus);
    // An angle of 270 degrees is shown as -90, brought into the range around zero.
    Bus.SetScale(270 * std::numbers::pi / 180);
    Bus.Notify(TNotifType::ntGUIRefresh);
    EXPECT_EQ(P.Frame().pnlRotAngleNew->text(), "-90");
    // At stage 1 the angle label is bold and the point label is not, marking which value is being
    // entered.
    EXPECT_TRUE(P.Frame().lblRotAngle->font().bold());
    EXPECT_FALSE(P.Frame().lblRotXY->font().bold());

    Bus.SetScale(30 * std::numbers::pi / 180);
    Bus.Notify(TNotifType::ntGUIRefresh);
    TBusLog log(&Bus);
    // The scale is cleared to NaN and Enter is pressed with nothing typed. The panel still sends
    // the last displayed angle, 30 degrees, which is pi/6.
    Bus.SetScale(NAN);
    Bus.SetAKey(VK_RETURN);
    Bus.Notify(TNotifType::ntProcessKey);
    EXPECT_EQ(Sent(log), std::vector<TNotifType>{TNotifType::ntGetDataFromGUI});
    EXPECT_NEAR(Bus.GetScale(), std::numbers::pi / 6, 1e-12);
}

TEST_F(EntryPanelTest, ALongTextShowsItsTail)
{
    TObjDataCommunicator bus;
    P.Supplier->ActivateSet(TVisioSetType::vsPlate, &bus);
    for (int i = 0; i < 60; ++i) {
        // Keys cycle through '1' to '9' (0x31 plus i mod 9). The last six, i = 54 to 59, are '1'
        // to '6', so the shown tail must end in "123456".
        bus.SetAKey(static_cast<uint16_t>(0x31 + i % 9));
        bus.Notify(TNotifType::ntProcessKey);
    }
    P.Host.Window->GetPnlImage()
        ->grab(QRect(0, 0, 300, 120))
        .save(QStringLiteral(TALUVO_BIN_DIR "/../tests/MeasureEntryPanel.png"));
    const QString shown = P.Frame().edtMeasure->text();
    EXPECT_LT(shown.size(), 60);
    EXPECT_TRUE(shown.endsWith(QStringLiteral("123456"))) << shown.toStdString();
}

TEST_F(EntryPanelTest, TheMeasureDisplayFollowsTheCursorWithTheToleranceDigits)
{
    TObjDataCommunicator bus;
    P.Supplier->ActivateSet(TVisioSetType::vsPlate, &bus);
    bus.SetPoint(TdPoint::Create(1.234, 5, NAN));
    bus.Notify(TNotifType::ntGUIRefresh);
    // At stage 0 the display shows the cursor coordinates with a leading "~" and two decimals, so
    // 1.234 becomes "1,23".
    EXPECT_EQ(P.Frame().edtMeasure->text(), "~1,23; 5,00");
    EXPECT_EQ(P.Frame().lblMeasure->text(), QStringLiteral("Координаты точки (x; y), м"));
    bus.SetStage(1);
    bus.SetPoint(TdPoint::Create(4.234, 9, NAN));
    bus.Notify(TNotifType::ntGUIRefresh);
    // At stage 1 it shows the length from (1.234, 5) to (4.234, 9), which is the square root of 9
    // plus 16, or 5. The label changes to match.
    EXPECT_EQ(P.Frame().edtMeasure->text(), "5,00");
    EXPECT_EQ(P.Frame().lblMeasure->text(), QStringLiteral("Длина или координаты, м"));
}

} // namespace
