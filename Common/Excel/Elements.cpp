#include "Common/Excel/Elements.h"

#include "Common/Unit_CommonExceptions.h"

namespace {
template <class T> size_t CheckedIndex(const std::vector<T>& items, int32_t index)
{
    if (index < 0 || index >= static_cast<int32_t>(items.size()))
        throw EArgumentOutOfRangeException();
    return static_cast<size_t>(index);
}
} // namespace

TRef<IReportExcelCoordinate> TReportExcelCoordinate::Create(int32_t col, int32_t row)
{
    return MakeCounted<TReportExcelCoordinate>(col, row);
}

TRef<IReportExcelCoordinate> TReportExcelCoordinate::CreateEmpty() { return Create(-1, -1); }

TReportExcelElement::TReportExcelElement(IReportExcelElement* parent)
    : FParent(parent), FPos(TReportExcelCoordinate::CreateEmpty()), FElementList(MakeCounted<TReportExcelElementList>())
{
    TRef<TReportExcelRangeOptionsList> rangeOptions = MakeCounted<TReportExcelRangeOptionsList>();
    rangeOptions->SetParent(this);
    FRangeOptions = rangeOptions;
}

TReportExcelElement::~TReportExcelElement()
{
    // Whoever still holds a child or the range list must not reach this
    // element through their weak links.
    FRangeOptions->SetParent(nullptr);
    for (int32_t i = 0; i < FElementList->GetCount(); ++i)
        if (const TRef<IReportExcelElement> child = FElementList->GetItem(i); child && child->GetParent() == this)
            child->SetParent(nullptr);
}

TRef<IReportExcelElement> TReportExcelElement::Create(IReportExcelElement* parent)
{
    return MakeCounted<TReportExcelElement>(parent);
}

void TReportExcelElement::SetColCount(int32_t value)
{
    if (value < 0)
        throw ECEInvalidValue(QStringLiteral("TReportExcelElement.SetColCount: Value"));
    FColCount = value;
    ResizeCells();
}

void TReportExcelElement::SetRowCount(int32_t value)
{
    if (value < 0)
        throw ECEInvalidValue(QStringLiteral("TReportExcelElement.SetRowCount: Value"));
    FRowCount = value;
    ResizeCells();
}

void TReportExcelElement::ResizeCells()
{
    FCells.resize(static_cast<size_t>(FColCount));
    for (auto& column : FCells)
        column.resize(static_cast<size_t>(FRowCount));
}

TRef<IReportExcelCell>& TReportExcelElement::Slot(int32_t col, int32_t row)
{
    auto& column = FCells[CheckedIndex(FCells, col)];
    return column[CheckedIndex(column, row)];
}

TRef<IReportExcelCell> TReportExcelElement::GetCell(int32_t col, int32_t row)
{
    TRef<IReportExcelCell>& slot = Slot(col, row);
    if (!slot)
        slot = TReportExcelCell::CreateEmpty();
    return slot;
}

void TReportExcelElement::SetCell(int32_t col, int32_t row, TRef<IReportExcelCell> value)
{
    Slot(col, row) = std::move(value);
}

QVariant TReportExcelElement::GetValue(int32_t col, int32_t row)
{
    const TRef<IReportExcelCell>& slot = Slot(col, row);
    return slot ? slot->GetValue() : QVariant();
}

void TReportExcelElement::SetValue(int32_t col, int32_t row, const QVariant& value)
{
    GetCell(col, row)->SetValue(value);
}

bool TReportExcelElement::IsValidCell(int32_t col, int32_t row) { return Slot(col, row) != nullptr; }

TRef<IReportExcelElement> TReportExcelElementList::CreateElement(IReportExcelElement* parent)
{
    return TReportExcelElement::Create(parent);
}

TReportExcelSheet::TReportExcelSheet(QString sheetName) : TReportExcelElement(nullptr), FName(std::move(sheetName))
{
    GetPos()->SetCol(0);
    GetPos()->SetRow(0);
}

TRef<IReportExcelSheet> TReportExcelSheet::Create(const QString& sheetName)
{
    return MakeCounted<TReportExcelSheet>(sheetName);
}

TRef<IReportExcelSheet> TReportExcelSheet::CreateEmpty() { return Create(QString()); }

TRef<IReportExcelColumn> TReportExcelSheet::GetCol(int32_t index) { return FCols[CheckedIndex(FCols, index)]; }

TRef<IReportExcelRow> TReportExcelSheet::GetRow(int32_t index) { return FRows[CheckedIndex(FRows, index)]; }

void TReportExcelSheet::SetCol(int32_t index, TRef<IReportExcelColumn> value)
{
    FCols[CheckedIndex(FCols, index)] = std::move(value);
}

void TReportExcelSheet::SetRow(int32_t index, TRef<IReportExcelRow> value)
{
    FRows[CheckedIndex(FRows, index)] = std::move(value);
}

void TReportExcelSheet::ResizeCells()
{
    TReportExcelElement::ResizeCells();
    FCols.clear();
    for (int32_t i = 0; i < GetColCount(); ++i)
        FCols.push_back(TReportExcelColumn::CreateEmpty());
    FRows.clear();
    for (int32_t i = 0; i < GetRowCount(); ++i)
        FRows.push_back(TReportExcelRow::CreateEmpty());
}

TRef<IReportExcelElement> TReportExcelSheetList::CreateElement(IReportExcelElement* parent)
{
    return TReportExcelElement::Create(parent);
}

TRef<IReportExcelSheet> TReportExcelSheetList::CreateSheet() { return TReportExcelSheet::CreateEmpty(); }
