/*
 * Implements the application and its workbook list: validated property setters, a lazily made text
 * measurer, and call notification. TExcelWorkbooks keeps a back pointer to the application and
 * reads SheetsInNewWorkbook from it when it adds a workbook. Notify forwards member names to the
 * observer that was given at construction.
 */
#include "Platform/Office/Excel/Application.h"

#include "Platform/Office/Excel/Error.h"
#include "Platform/Office/Excel/TextMeasurer.h"

#include <algorithm>

TExcelWorkbooks::~TExcelWorkbooks() = default;

TExcelWorkbook* TExcelWorkbooks::Item(int32_t index) const
{
    if (index < 1 || index > Count())
        throw EExcelError(QStringLiteral("Нет открытой книги Excel с номером %1").arg(index));
    // Index 1 maps to element 0; anything outside 1 .. Count throws before the vector is touched.
    return FWorkbooks[static_cast<size_t>(index - 1)].get();
}

TExcelWorkbook* TExcelWorkbooks::Add()
{
    // The observer hears of the addition before the workbook is built.
    FApplication->Notify("Workbooks.Add");
    FWorkbooks.push_back(std::make_unique<TExcelWorkbook>(FApplication, FApplication->SheetsInNewWorkbook()));
    return FWorkbooks.back().get();
}

void TExcelWorkbooks::Remove(TExcelWorkbook* workbook)
{
    // Erasing destroys the workbook, so the pointer is dangling once this returns. An unknown
    // pointer leaves the list unchanged.
    std::erase_if(FWorkbooks, [workbook](const auto& item) { return item.get() == workbook; });
}

TExcelApplication::TExcelApplication(TExcelCallObserver observer) : FObserver(std::move(observer)), FWorkbooks(this) {}

TExcelApplication::~TExcelApplication() = default;

void TExcelApplication::SetCalculation(int32_t value)
{
    // Only the three calculation constants are accepted; the stored value is unchanged on refusal.
    if (value != xlCalculationManual && value != xlCalculationAutomatic && value != xlCalculationSemiautomatic)
        throw EExcelError(QStringLiteral("Недопустимое значение свойства Excel Calculation: %1").arg(value));
    FCalculation = value;
}

void TExcelApplication::SetSheetsInNewWorkbook(int32_t value)
{
    if (value < 1 || value > 255)
        throw EExcelError(QStringLiteral("Недопустимое значение свойства Excel SheetsInNewWorkbook: %1").arg(value));
    FSheetsInNewWorkbook = value;
}

TExcelTextMeasurer& TExcelApplication::TextMeasurer()
{
    if (!FTextMeasurer)
        FTextMeasurer = std::make_unique<TExcelTextMeasurer>();
    return *FTextMeasurer;
}

void TExcelApplication::Notify(const char* member) const
{
    // An application made without an observer reports nothing.
    if (FObserver)
        FObserver(member);
}
