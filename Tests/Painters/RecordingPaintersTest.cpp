// The recording painters log what scenes call, with the arguments, and map
// points as the real painters do.
#include "Tests/Painters/RecordingPainters.h"

#include "Tests/Common/Base/InterfaceRules.h"

#include "Common/Geometry/Classes.h"

#include <gtest/gtest.h>

namespace {

TEST(RecordingPainters, LogCallsWithTheirArgumentsAndMapLikeThePainter)
{
    TRef<TRecordingTaluvoPainter> painter = MakeCounted<TRecordingTaluvoPainter>();
    painter->SetBufferViewport(0, 0, 640, 480);
    painter->SetRealRect(0, 0, 10, 10);
    EXPECT_DOUBLE_EQ(painter->PhysToScreenDX(1), 48) << "equal axes";
    TRef<IKVPolygon> plate = MakeCounted<TKVPolygon>();
    plate->GetPoints()->AddNew(1, 2);
    plate->GetPoints()->AddNew(3, 4);
    painter->BeginPaint();
    EXPECT_TRUE(painter->IsPainting());
    painter->DrawPlate(plate.get());
    painter->DrawBoreHoleCaption(QStringLiteral("Скв. 1"), 5, 6);
    painter->EndPaint();
    EXPECT_EQ(painter->Names(), (QStringList{"SetBufferViewport", "SetRealRect", "BeginPaint", "DrawPlate",
                                             "DrawBoreHoleCaption", "EndPaint"}));
    EXPECT_EQ(painter->CallsNamed("DrawPlate").at(0).Numbers, (std::vector<double>{1, 2, 3, 4}));
    const TPainterCall caption = painter->CallsNamed("DrawBoreHoleCaption").at(0);
    EXPECT_EQ(caption.Texts, QStringList{QStringLiteral("Скв. 1")});
    EXPECT_EQ(caption.Numbers, (std::vector<double>{5, 6}));

    TRef<TRecordingSedimarkPainter> settlement = MakeCounted<TRecordingSedimarkPainter>();
    const double depths[] = {0, 1}, values[] = {5, 6};
    settlement->AddEpure(TEpureDataID::edS, depths, values, 2);
    settlement->AddEpure(TEpureDataID::edS, nullptr, nullptr, 0);
    ASSERT_EQ(settlement->Count("AddEpure"), 2);
    EXPECT_EQ(settlement->CallsNamed("AddEpure")[0].Numbers,
              (std::vector<double>{double(TEpureDataID::edS), 2, 0, 1, 5, 6}));
    EXPECT_EQ(settlement->CallsNamed("AddEpure")[1].Numbers, (std::vector<double>{double(TEpureDataID::edS), 0}));
}

INSTANTIATE_TEST_SUITE_P(
    RecordingPainters, InterfaceRules,
    testing::Values(InterfaceRulesCase{"Model",
                                       [] { return TRef<IInterface>(MakeCounted<TRecordingTaluvoPainter>()); },
                                       {Probe<IBasePainter>(), Probe<ITaluvoPainter>()}},
                    InterfaceRulesCase{"Settlement",
                                       [] { return TRef<IInterface>(MakeCounted<TRecordingSedimarkPainter>()); },
                                       {Probe<IBasePainter>(), Probe<ISedimarkPainter>()}}),
    [](const testing::TestParamInfo<InterfaceRulesCase>& info) { return info.param.Name; });

} // namespace
