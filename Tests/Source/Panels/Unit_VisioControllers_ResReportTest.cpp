// The results text: its lines, and the panel over a calculated model.
#include "Tests/Source/Panels/PanelsHost.h"
#include "Tests/Source/Panels/ResultsDisplayTestSupport.h"

#include "Source/Panels/Unit_VisioControllers.h"

#include <QSplitter>
#include <QTextBlock>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

struct TLineCase
{
    const char* Name;
    // The kind of line, which chooses the caption and the unit.
    TParamLineType Type;
    bool Bold;
    // SI value, e.g. metres or newtons, converted by the line into its display unit.
    double Value;
    const char* Text;
};

void PrintTo(const TLineCase& c, std::ostream* os) { *os << c.Name; }

class ReportLine : public testing::TestWithParam<TLineCase>
{
};

TEST_P(ReportLine, IsTheCaptionTabsAndTheValueInItsUnit)
{
    // Russian settings make the decimal separator a comma, as the expected texts use.
    SetFormatSettings(TFormatSettings::Russian());
    TResReportLines lines;
    lines.AddDataLine(GetParam().Type, GetParam().Bold, GetParam().Value);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(TResReportLines::Text(lines[0]), QString::fromUtf8(GetParam().Text));
}

// From the cases: 0.0345 m gives "3,45 см"; 2.5e6 N gives "2,50 МН" while 950000 N stays "950,00
// кН"; the depth is padded to six characters ("  3,50"). Bold lines carry one tab before the
// value, and the others two.
INSTANTIATE_TEST_SUITE_P(
    Lines, ReportLine,
    testing::Values(
        TLineCase{"BoldSettlementInCentimetres", TParamLineType::ltSmax, true, 0.0345, "  Макс. осадка     \t3,45 см"},
        TLineCase{"ForceAboveAMillionInMeganewtons", TParamLineType::ltF, false, 2.5e6,
                  "  Сумм. сила       \t\t2,50 МН"},
        TLineCase{"SmallerForceInKilonewtons", TParamLineType::ltF, false, 950000, "  Сумм. сила       \t\t950,00 кН"},
        TLineCase{"MomentInMeganewtonMetres", TParamLineType::ltMy, false, -3e6, "  Сумм. момент My  \t\t-3,00 МН·м"},
        TLineCase{"DepthPaddedToSix", TParamLineType::ltHmin, false, 3.5, "  Минимальная      \t\t  3,50 м"},
        TLineCase{"AreaWithItsBlank", TParamLineType::ltSquare, false, 96, "  Площадь          \t\t96,00 м² "},
        TLineCase{"RelativeDifferenceFourDigits", TParamLineType::ltdS_dL, true, 0.00123,
                  "  Отн. разн. осадок\t0,0012"}),
    [](const testing::TestParamInfo<TLineCase>& info) { return std::string(info.param.Name); });

TEST(ReportLines, NotSetValuesGiveNoLine)
{
    TResReportLines lines;
    // A NaN value adds no line, but an empty string still adds a line whose text is two tabs.
    lines.AddDataLine(TParamLineType::ltDesignR, false, NAN);
    EXPECT_TRUE(lines.empty());
    lines.AddString(QString(), false);
    EXPECT_EQ(TResReportLines::Text(lines[0]), "\t\t");
}

// Each text block becomes one entry, so entry N is block N.
QStringList Lines(QTextEdit* edit) { return edit->toPlainText().split(QLatin1Char('\n')); }

TEST(ResultsTextPanel, ACalculatedTwoPlateModelIsReportedPlateByPlateAfterTheActivation)
{
    TPanelsHost P;
    ASSERT_TRUE(P.Ready) << "libraries in the bin folder";
    ResultsDisplayTest::BuildSmallModel(P.Host.Project.get());
    // A second plate, so the report has a second plate section after the separator.
    TCalculationTestModel{P.Host.Project}.AddPlate(13, 0, 15, 8, ResultsDisplayTest::PlateBase, 100e3);
    ResultsDisplayTest::Calculate(P.Host.Project.get());
    QTextEdit* text = P.Frame().redtResReport;
    // A local bus passed as the activating communicator; the test uses it later to send the show
    // and hide notifications.
    TCommunicator bus;
    P.Supplier->ActivateSet(TVisioSetType::vsResReport, &bus);
    // Right after activation the text is still empty; it fills only once processEvents runs the
    // queued work.
    EXPECT_TRUE(text->toPlainText().isEmpty()) << "built after the activating event";
    QCoreApplication::processEvents();
    const QStringList lines = Lines(text);
    ASSERT_GT(lines.size(), 20);
    EXPECT_EQ(lines[0], QStringLiteral("      РЕЗУЛЬТАТЫ РАСЧЕТА\t"));
    EXPECT_EQ(lines[1], QStringLiteral("\t\t"));
    const TRef<IPlate> first = P.Model().GetPlates()->GetItem(0);
    EXPECT_EQ(lines[2], first->GetShortCaption() + QStringLiteral("\t"));
    // Font weight of the first fragment of block N.
    const auto weightOf = [text](int block) {
        return text->document()->findBlockByNumber(block).begin().fragment().charFormat().fontWeight();
    };
    EXPECT_EQ(weightOf(2), QFont::Bold) << "the plate caption";
    EXPECT_EQ(weightOf(4), QFont::Normal) << "the minimum settlement";
    const TRef<IPlateSummary> summary = P.Host.Project->GetResults()->GetInfo()->GetPlateSummary(0, -1);
    ASSERT_TRUE(summary);
    // The maximum settlement in metres is times 100 for centimetres, with two decimals.
    EXPECT_EQ(lines[3], QStringLiteral("  Макс. осадка     \t") +
                            TDoubleStrConverter::DoubleToStr(summary->GetSettlementMax() * 100, 2) +
                            QStringLiteral(" см"));
    // The separator is 47 underscores plus two tabs; the second plate's caption follows two lines
    // after it.
    const qsizetype separator = lines.indexOf(QString(47, QLatin1Char('_')) + QStringLiteral("\t\t"));
    ASSERT_GT(separator, 3);
    EXPECT_EQ(lines[separator + 1], QStringLiteral("\t\t"));
    EXPECT_EQ(lines[separator + 2], P.Model().GetPlates()->GetItem(1)->GetShortCaption() + QStringLiteral("\t"));
    EXPECT_TRUE(lines.contains(QStringLiteral("Глубины сжимаемой толщи:\t\t")));

    bus.Notify(TNotifType::ntHideGUI);
    // ntHideGUI hides the report splitter and ntShowGUI shows it again.
    EXPECT_FALSE(P.Frame().splResReport->isVisible());
    bus.Notify(TNotifType::ntShowGUI);
    EXPECT_TRUE(P.Frame().splResReport->isVisible());
    P.Frame().splResReport->grab().save(QStringLiteral(TALUVO_BIN_DIR "/../tests/ResultsText.png"));
    P.Supplier->DeActivateSet(TVisioSetType::vsResReport);
}

TEST(ResultsTextPanel, InvalidResultsShowTheCoresErrors)
{
    TPanelsHost P;
    ASSERT_TRUE(P.Ready) << "libraries in the bin folder";
    // Nothing is calculated, so the results are invalid.
    ASSERT_FALSE(P.Host.Project->GetResults()->IsValid());
    TCommunicator bus;
    P.Supplier->ActivateSet(TVisioSetType::vsResReport, &bus);
    QCoreApplication::processEvents();
    const QStringList lines = Lines(P.Frame().redtResReport);
    EXPECT_EQ(lines[0], QStringLiteral("Возникли следующие ошибки:\t"));
    const QString errors = P.Host.Project->GetResults()->GetInfo()->GetReportText();
    // After the header, the lines joined and stripped of their double tabs must equal the core's
    // report text.
    EXPECT_EQ(lines.mid(1).join(QLatin1Char('\n')).remove(QStringLiteral("\t\t")), errors);
}

} // namespace
