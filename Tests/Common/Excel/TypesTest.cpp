// Value objects of the Excel description library: ranges and their
// absolute coordinates through the element chain, defaults, the list, the
// invariant number format codes.
#include "Common/Excel/Types.h"
#include "Common/Excel/Elements.h"
#include "Tests/Common/Base/InterfaceRules.h"

#include <gtest/gtest.h>

namespace {
// A sheet with an element at (2, 5) whose child lies at (4, 1) inside it.
struct ElementChain
{
    // Each element is created with its parent: the sheet for Outer, Outer for Inner. The
    // constructor then adds it to that parent's element list. The absolute-coordinate cases add up
    // positions along this chain.
    TRef<IReportExcelSheet> Sheet = TReportExcelSheet::Create(QStringLiteral("S"));
    TRef<IReportExcelElement> Outer = TReportExcelElement::Create(Sheet.get());
    TRef<IReportExcelElement> Inner = TReportExcelElement::Create(Outer.get());

    ElementChain()
    {
        // Outer sits at column 2, row 5 on the sheet. Inner sits at column 4, row 1 inside Outer,
        // so Inner's absolute origin is column 6, row 6.
        Outer->GetPos()->SetCol(2);
        Outer->GetPos()->SetRow(5);
        Inner->GetPos()->SetCol(4);
        Inner->GetPos()->SetRow(1);
        Sheet->GetElements()->Add(Outer);
        Outer->GetElements()->Add(Inner);
    }

    // Maps a case's Elem text to a member of the chain. "none", or any unknown name, gives
    // nullptr, and the NoElement case relies on that.
    IReportExcelElement* ByName(const std::string& name)
    {
        if (name == "outer")
            return Outer.get();
        if (name == "inner")
            return Inner.get();
        if (name == "sheet")
            return Sheet.get();
        return nullptr;
    }
};

// Expected absolute corners of the fixed range (0, 1) .. (3, 1) for one choice of element. Name
// also becomes the test-name suffix, so it must be unique and a valid identifier.
struct AbsoluteCase
{
    std::string Name;
    std::string Elem; // "none", "sheet", "outer", "inner"
    int32_t AbsCol1, AbsRow1, AbsCol2, AbsRow2;
    // gtest prints only the case name, not the raw bytes of the struct.
    friend void PrintTo(const AbsoluteCase& c, std::ostream* os) { *os << c.Name; }
};

class ReportExcelRangeAbsolute : public testing::TestWithParam<AbsoluteCase>
{
};

// The range (0, 1) .. (3, 1) relative to each element of the chain.
TEST_P(ReportExcelRangeAbsolute, AddsThePositionsOfTheParentChain)
{
    ElementChain chain;
    // The four numbers are column 1, row 1, column 2 and row 2, as the NoElement case shows by
    // returning them unchanged.
    const TRef<IReportExcelRange> range =
        TReportExcelRange::Create(chain.Sheet.get(), chain.ByName(GetParam().Elem), 0, 1, 3, 1);
    // Worked example for "inner": AbsCol1 = 0 + 4 + 2 = 6 and AbsRow1 = 1 + 1 + 5 = 7. For "outer"
    // the values are 2 and 6. The Sheet case equals NoElement, so the sheet itself adds no offset.
    EXPECT_EQ(range->GetAbsCol1(), GetParam().AbsCol1);
    EXPECT_EQ(range->GetAbsRow1(), GetParam().AbsRow1);
    EXPECT_EQ(range->GetAbsCol2(), GetParam().AbsCol2);
    EXPECT_EQ(range->GetAbsRow2(), GetParam().AbsRow2);
    EXPECT_EQ(range->GetCol1(), 0) << "the own coordinates stay relative";
}

INSTANTIATE_TEST_SUITE_P(Chain, ReportExcelRangeAbsolute,
                         testing::Values(AbsoluteCase{"NoElement", "none", 0, 1, 3, 1},
                                         AbsoluteCase{"Sheet", "sheet", 0, 1, 3, 1},
                                         AbsoluteCase{"ElementOnTheSheet", "outer", 2, 6, 5, 6},
                                         AbsoluteCase{"ElementInsideAnother", "inner", 6, 7, 9, 7}),
                         [](const testing::TestParamInfo<AbsoluteCase>& info) { return info.param.Name; });

TEST(ReportExcelTypes, EmptyObjectsHoldTheirDefaults)
{
    // An empty range has no sheet and no element, and every relative and absolute coordinate is
    // -1.
    const TRef<IReportExcelRange> range = TReportExcelRange::CreateEmpty();
    EXPECT_EQ(range->GetSheet(), nullptr);
    EXPECT_EQ(range->GetElem(), nullptr);
    for (const int32_t coordinate :
         {range->GetCol1(), range->GetRow1(), range->GetCol2(), range->GetRow2(), range->GetAbsCol1(),
          range->GetAbsRow1(), range->GetAbsCol2(), range->GetAbsRow2()})
        EXPECT_EQ(coordinate, -1);

    const TRef<IReportExcelFont> font = TReportExcelFont::CreateEmpty();
    EXPECT_EQ(font->GetName(), QStringLiteral("Calibri"));
    EXPECT_EQ(font->GetSize(), 12);
    EXPECT_FALSE(font->GetBold());
    EXPECT_FALSE(font->GetItalic());

    const TRef<IReportExcelBorder> border = TReportExcelBorder::CreateEmpty();
    EXPECT_EQ(border->GetColor(), 0);
    // The colour index is compared as uint32_t, so the getter returns the unsigned bit pattern of
    // the negative constant.
    EXPECT_EQ(border->GetColorIndex(), static_cast<uint32_t>(-4105));
    EXPECT_EQ(border->GetWeight(), TLineWeight::lwThin);
    EXPECT_EQ(border->GetLineStyle(), TLineStyle::lsContinuous);
    EXPECT_EQ(TReportExcelInterior::CreateEmpty()->GetColor(), 0);
}

TEST(ReportExcelTypes, ListHoldsOneReferencePerEntry)
{
    // CreateRange only builds a range; Add returns the new index. Insert(0, second) makes the list
    // [second, first, second]. IndexOf and Remove then act on the first occurrence, index 0, which
    // leaves [first, second]. Removing an object that is not in the list gives -1. Index 2 is out
    // of range for two entries, and so is inserting at 3. SetItem accepts null, and First on an
    // empty list throws.
    const TRef<TReportExcelRangeList> list = MakeCounted<TReportExcelRangeList>();
    const TRef<IReportExcelRange> first = list->CreateRange();
    const TRef<IReportExcelRange> second = list->CreateRange();
    EXPECT_EQ(list->GetCount(), 0) << "CreateRange does not add";
    EXPECT_EQ(list->Add(first), 0);
    EXPECT_EQ(list->Add(second), 1);
    list->Insert(0, second);
    EXPECT_EQ(list->IndexOf(second), 0);
    EXPECT_EQ(list->Remove(second), 0);
    EXPECT_EQ(list->First(), first);
    EXPECT_EQ(list->Last(), second);
    EXPECT_EQ(list->Remove(TReportExcelRange::CreateEmpty()), -1);
    EXPECT_THROW(list->GetItem(2), EArgumentOutOfRangeException);
    EXPECT_THROW(list->Insert(3, first), EArgumentOutOfRangeException);
    list->SetItem(0, nullptr);
    EXPECT_EQ(list->GetItem(0), nullptr);
    list->Clear();
    EXPECT_THROW(list->First(), EArgumentOutOfRangeException);
}

TEST(ReportExcelTypes, NumberFormatsAreTheInvariantCodes)
{
    // The digit count gives the number of decimal places after "#,##0". With 0 there is no decimal
    // point. The strings are fixed, whatever the locale.
    EXPECT_EQ(ReportExcelNumberFormat(0), QStringLiteral("#,##0"));
    EXPECT_EQ(ReportExcelNumberFormat(1), QStringLiteral("#,##0.0"));
    EXPECT_EQ(ReportExcelNumberFormat(4), QStringLiteral("#,##0.0000"));
}

// Runs the shared InterfaceRules suite on each factory against the interface IDs that object must
// answer.
INSTANTIATE_TEST_SUITE_P(
    ReportExcelTypes, InterfaceRules,
    testing::Values(InterfaceRulesCase{"Range",
                                       [] { return TRef<IInterface>(TReportExcelRange::CreateEmpty()); },
                                       {IReportExcelRange::IID}},
                    InterfaceRulesCase{"RangeList",
                                       [] { return TRef<IInterface>(MakeCounted<TReportExcelRangeList>()); },
                                       {IReportExcelRangeList::IID}},
                    InterfaceRulesCase{"Border",
                                       [] { return TRef<IInterface>(TReportExcelBorder::CreateEmpty()); },
                                       {IReportExcelBorder::IID}}),
    [](const testing::TestParamInfo<InterfaceRulesCase>& info) { return info.param.Name; });
} // namespace
