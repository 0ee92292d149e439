// Elements and sheets: positions, the cell grid, column and row settings.
#include "Common/Excel/Elements.h"
#include "Common/Unit_CommonExceptions.h"
#include "Tests/Common/Base/InterfaceRules.h"

#include <gtest/gtest.h>

namespace {
TEST(ReportExcelElement, ANewElementIsUnplacedAndEmpty)
{
    const TRef<IReportExcelElement> element = TReportExcelElement::Create(nullptr);
    EXPECT_EQ(element->GetPos()->GetCol(), -1);
    EXPECT_EQ(element->GetPos()->GetRow(), -1);
    element->SetColCount(1);
    element->SetRowCount(1);
    EXPECT_FALSE(element->IsValidCell(0, 0));
    EXPECT_FALSE(element->GetValue(0, 0).isValid());
    element->GetCell(0, 0);
    EXPECT_TRUE(element->IsValidCell(0, 0));
    EXPECT_THROW(element->GetCell(1, 0), EArgumentOutOfRangeException);
    EXPECT_THROW(element->SetColCount(-1), ECEInvalidValue);
}

TEST(ReportExcelElement, GrowingKeepsTheCellsAndShrinkingDropsThem)
{
    const TRef<IReportExcelElement> element = TReportExcelElement::Create(nullptr);
    element->SetColCount(2);
    element->SetRowCount(2);
    for (int32_t c = 0; c < 2; ++c)
        for (int32_t r = 0; r < 2; ++r)
            element->SetValue(c, r, c * 10 + r);
    const TRef<IReportExcelCell> corner = element->GetCell(1, 1);
    element->SetColCount(3);
    element->SetRowCount(3);
    EXPECT_EQ(element->GetCell(1, 1), corner);
    EXPECT_EQ(element->GetValue(1, 0), QVariant(10));
    EXPECT_FALSE(element->IsValidCell(2, 2));
    element->SetRowCount(1);
    element->SetRowCount(2);
    EXPECT_FALSE(element->IsValidCell(1, 1));
}

TEST(ReportExcelElement, SecondCornerIsOnePastTheLastCell)
{
    const TRef<IReportExcelElement> element = TReportExcelElement::Create(nullptr);
    element->GetPos()->SetCol(3);
    element->GetPos()->SetRow(2);
    element->SetColCount(4);
    element->SetRowCount(1);
    EXPECT_EQ(element->GetCol1(), 3);
    EXPECT_EQ(element->GetCol2(), 7);
    EXPECT_EQ(element->GetRow2(), 3);
}

TEST(ReportExcelSheet, ANewSheetIsNamelessAtTheOrigin)
{
    const TRef<IReportExcelSheet> sheet = MakeCounted<TReportExcelSheetList>()->CreateSheet();
    EXPECT_TRUE(sheet->GetName().isEmpty());
    EXPECT_EQ(sheet->GetPos()->GetCol(), 0);
    EXPECT_EQ(sheet->GetPos()->GetRow(), 0);
    EXPECT_EQ(sheet->GetParent(), nullptr);
    EXPECT_EQ(sheet->GetRefCount(), 1);
}

TEST(ReportExcelSheet, ASizeChangeDiscardsColumnAndRowSettings)
{
    const TRef<IReportExcelSheet> sheet = TReportExcelSheet::Create(QStringLiteral("S"));
    sheet->SetColCount(2);
    sheet->SetRowCount(2);
    sheet->GetCol(0)->SetIsAutoFit(true);
    sheet->GetRow(1)->SetHeight(30);
    sheet->SetColCount(3);
    EXPECT_FALSE(sheet->GetCol(0)->GetIsAutoFit());
    EXPECT_TRUE(std::isnan(sheet->GetRow(1)->GetHeight())) << "the row settings go too";
    EXPECT_THROW(sheet->GetCol(3), EArgumentOutOfRangeException);

    const TRef<IInnerReportExcelSheet> inner = QueryRef<IInnerReportExcelSheet>(sheet);
    ASSERT_TRUE(inner);
    const TRef<IReportExcelColumn> column = TReportExcelColumn::Create(true);
    inner->SetCol(2, column);
    EXPECT_EQ(sheet->GetCol(2), column) << "the same object, not a copy";
}

TEST(ReportExcelElement, ChildrenOutlivingTheirParentLoseTheLink)
{
    TRef<IReportExcelElement> parent = TReportExcelElement::Create(nullptr);
    const TRef<IReportExcelElement> child = MakeCounted<TReportExcelElementList>()->CreateElement(parent.get());
    parent->GetElements()->Add(child);
    const TRef<IReportExcelRangeOptionsList> ranges = parent->GetRangeOptions();
    EXPECT_EQ(child->GetParent(), parent.get());
    parent = nullptr;
    EXPECT_EQ(child->GetParent(), nullptr);
    EXPECT_EQ(ranges->GetParent(), nullptr);
    EXPECT_EQ(ranges->AddNewLocal(0, 0, 0, 0)->GetRange()->GetElem(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    ReportExcelElements, InterfaceRules,
    testing::Values(InterfaceRulesCase{"Element",
                                       [] { return TRef<IInterface>(TReportExcelElement::Create(nullptr)); },
                                       {IReportExcelElement::IID}},
                    InterfaceRulesCase{"Sheet",
                                       [] { return TRef<IInterface>(TReportExcelSheet::CreateEmpty()); },
                                       {IReportExcelSheet::IID, IInnerReportExcelSheet::IID, IReportExcelElement::IID}},
                    InterfaceRulesCase{"SheetList",
                                       [] { return TRef<IInterface>(MakeCounted<TReportExcelSheetList>()); },
                                       {IReportExcelSheetList::IID}}),
    [](const testing::TestParamInfo<InterfaceRulesCase>& info) { return info.param.Name; });
} // namespace
