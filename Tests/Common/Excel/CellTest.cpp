// Cells, cell options, columns, rows and range options.
#include "Common/Excel/Cell.h"
#include "Common/Excel/Elements.h"
#include "Common/Unit_CommonExceptions.h"
#include "Tests/Common/Base/InterfaceRules.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
TEST(ReportExcelCell, ANewCellHoldsAnEmptyTextAndNoFormat)
{
    const TRef<IReportExcelCell> cell = TReportExcelCell::CreateEmpty();
    EXPECT_EQ(cell->GetValue().typeId(), QMetaType::QString) << "a text, not an unassigned value";
    EXPECT_TRUE(cell->GetValue().toString().isEmpty());
    EXPECT_EQ(cell->GetInterior(), nullptr);
    EXPECT_EQ(cell->GetFont(), nullptr);
    EXPECT_FALSE(cell->GetCellOption(TCellOption::coFont));
    for (uint8_t edge = 0; edge < 6; ++edge)
        EXPECT_EQ(cell->GetBorder(static_cast<TBorderCellEdgePosition>(edge)), nullptr);
    EXPECT_EQ(cell->GetHorizontalAlignment(), THorizontalAlignment::haUnassigned);
    EXPECT_EQ(cell->GetVerticalAlignment(), TVerticalAlignment::vaUnassigned);
    EXPECT_TRUE(cell->GetNumberFormat().isEmpty());
    EXPECT_FALSE(cell->GetIsWrapText() || cell->GetIsAfterAutoFit());
}

TEST(ReportExcelCell, SwitchingAnOptionOnMakesANewDefaultObject)
{
    const TRef<IReportExcelCell> cell = TReportExcelCell::CreateEmpty();
    cell->SetCellOption(TCellOption::coFont, true);
    cell->GetFont()->SetSize(20);
    cell->GetFont()->SetBold(true);
    cell->SetCellOption(TCellOption::coFont, true);
    EXPECT_EQ(cell->GetFont()->GetSize(), 12) << "switched on again: reset";
    EXPECT_FALSE(cell->GetFont()->GetBold());
    cell->SetCellOption(TCellOption::coInterior, true);
    EXPECT_EQ(cell->GetInterior()->GetColor(), 0);
    cell->SetCellOption(TCellOption::coInterior, false);
    EXPECT_EQ(cell->GetInterior(), nullptr);
    EXPECT_FALSE(cell->GetCellOption(TCellOption::coInterior));
    EXPECT_TRUE(cell->GetCellOption(TCellOption::coFont));
}

TEST(ReportExcelCell, AnUnknownOptionIsRefusedBeforeAnythingIsStored)
{
    const TRef<IReportExcelCell> cell = TReportExcelCell::CreateEmpty();
    const auto unknown = static_cast<TCellOption>(2);
    try {
        cell->SetCellOption(unknown, true);
        FAIL();
    } catch (const ECEInvalidValue& error) {
        EXPECT_EQ(error.Message(),
                  QStringLiteral("Величина TReportExcelCell.IncludeOption: CellOption задана некорректно"));
    }
    try {
        cell->SetCellOption(unknown, false);
        FAIL();
    } catch (const ECEInvalidValue& error) {
        EXPECT_TRUE(error.Message().contains(QStringLiteral("TReportExcelCell.ExcludeOption: CellOption")));
    }
    EXPECT_THROW(cell->SetEdgePosition(static_cast<TBorderCellEdgePosition>(6), true), ECEInvalidValue);
}

TEST(ReportExcelCell, AnEdgeSwitchedOnHoldsADefaultBorder)
{
    const TRef<IReportExcelCellOptions> options = TReportExcelCellOptions::CreateEmpty();
    options->SetEdgePosition(TBorderCellEdgePosition::bcepTop, true);
    const TRef<IReportExcelBorder> border = options->GetBorder(TBorderCellEdgePosition::bcepTop);
    ASSERT_NE(border, nullptr);
    EXPECT_EQ(border->GetWeight(), TLineWeight::lwThin);
    EXPECT_EQ(border->GetLineStyle(), TLineStyle::lsContinuous);
    EXPECT_EQ(border->GetColorIndex(), ReportExcelAutomaticColorIndex);
    EXPECT_TRUE(options->GetEdgePosition(TBorderCellEdgePosition::bcepTop));
    options->SetEdgePosition(TBorderCellEdgePosition::bcepTop, false);
    EXPECT_EQ(options->GetBorder(TBorderCellEdgePosition::bcepTop), nullptr);
}

TEST(ReportExcelCell, ColumnsAndRowsStartUntouched)
{
    EXPECT_FALSE(TReportExcelColumn::CreateEmpty()->GetIsAutoFit());
    const TRef<IReportExcelRow> row = TReportExcelRow::CreateEmpty();
    EXPECT_TRUE(std::isnan(row->GetHeight()));
    EXPECT_EQ(row->GetUnits(), TCoordinateMeasurementUnits::cmuFromApplication);
}

struct LocalCase
{
    std::string Name;
    int32_t Depth; // 0: the sheet's own list, 1: a child of the sheet, 2: a grandchild; -1: a list without parent
    friend void PrintTo(const LocalCase& c, std::ostream* os) { *os << c.Name; }
};

class ReportExcelAddNewLocal : public testing::TestWithParam<LocalCase>
{
};

// AddNewLocal takes the list's parent as the element and finds the sheet
// up the Parent chain.
TEST_P(ReportExcelAddNewLocal, FindsTheSheetUpTheParentChain)
{
    const TRef<IReportExcelSheet> sheet = TReportExcelSheet::Create(QStringLiteral("S"));
    TRef<IReportExcelElement> element = sheet;
    std::vector<TRef<IReportExcelElement>> keep;
    for (int32_t level = 0; level < GetParam().Depth; ++level) {
        keep.push_back(TReportExcelElement::Create(element.get()));
        element = keep.back();
    }
    const TRef<IReportExcelRangeOptionsList> list =
        GetParam().Depth < 0 ? TRef<IReportExcelRangeOptionsList>(MakeCounted<TReportExcelRangeOptionsList>())
                             : element->GetRangeOptions();
    const TRef<IReportExcelRangeOptions> added = list->AddNewLocal(0, 0, 2, 0);
    EXPECT_EQ(list->GetCount(), 1);
    EXPECT_EQ(list->GetItem(0), added);
    const TRef<IReportExcelRange> range = added->GetRange();
    EXPECT_EQ(range->GetSheet(), GetParam().Depth < 0 ? nullptr : sheet.get());
    EXPECT_EQ(range->GetElem(), GetParam().Depth < 0 ? nullptr : element.get());
    EXPECT_EQ(range->GetCol2(), 2);
}

INSTANTIATE_TEST_SUITE_P(Depths, ReportExcelAddNewLocal,
                         testing::Values(LocalCase{"SheetsOwnList", 0}, LocalCase{"ChildOfTheSheet", 1},
                                         LocalCase{"TwoLevelsDown", 2}, LocalCase{"NoParent", -1}),
                         [](const testing::TestParamInfo<LocalCase>& info) { return info.param.Name; });

TEST(ReportExcelRangeOptions, AddNewSetsTheRangeDataInOrder)
{
    const TRef<TReportExcelRangeOptionsList> list = MakeCounted<TReportExcelRangeOptionsList>();
    const TRef<IReportExcelSheet> sheet = TReportExcelSheet::Create(QStringLiteral("S"));
    const TRef<IReportExcelRangeOptions> options = list->AddNew(sheet.get(), 1, 2, 3, 4);
    const TRef<IReportExcelRange> range = options->GetRange();
    EXPECT_EQ(range->GetSheet(), sheet.get());
    EXPECT_EQ(range->GetElem(), nullptr);
    EXPECT_EQ((std::array{range->GetCol1(), range->GetRow1(), range->GetCol2(), range->GetRow2()}),
              (std::array{1, 2, 3, 4}));
    EXPECT_TRUE(options->GetOptions()->GetNumberFormat().isEmpty());
    EXPECT_EQ(list->CreateRangeOptions()->GetRange()->GetCol1(), -1);
    EXPECT_EQ(list->GetCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    ReportExcelCell, InterfaceRules,
    testing::Values(InterfaceRulesCase{"Cell",
                                       [] { return TRef<IInterface>(TReportExcelCell::CreateEmpty()); },
                                       {IReportExcelCell::IID, IReportExcelCellOptions::IID}},
                    InterfaceRulesCase{"RangeOptionsList",
                                       [] { return TRef<IInterface>(MakeCounted<TReportExcelRangeOptionsList>()); },
                                       {IReportExcelRangeOptionsList::IID}}),
    [](const testing::TestParamInfo<InterfaceRulesCase>& info) { return info.param.Name; });
} // namespace
