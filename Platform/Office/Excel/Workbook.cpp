/*
 * Keeps the workbook's sheet and chart collections and its save and close steps. TExcelSheets owns
 * its worksheets in order, numbers them from 1 for Item, tracks the active sheet that Add inserts
 * before, and names new sheets from a counter. TExcelCharts owns the charts created by Add until
 * Take hands one out. The workbook builds both collections on itself, creates its initial sheets,
 * and passes the name of each public call to the application's Notify first.
 */
#include "Platform/Office/Excel/Workbook.h"

#include "Platform/Office/Excel/Application.h"
#include "Platform/Office/Excel/Chart.h"
#include "Platform/Office/Excel/Error.h"
#include "Platform/Office/Excel/Worksheet.h"
#include "Platform/Office/Excel/XlsxWriter.h"

#include <algorithm>

TExcelSheets::TExcelSheets(TExcelWorkbook* workbook) : FWorkbook(workbook) {}

TExcelSheets::~TExcelSheets() = default;

TExcelWorksheet* TExcelSheets::Item(int32_t index) const
{
    // Numbers start at 1: index 1 is FSheets[0].
    if (index < 1 || index > Count())
        throw EExcelError(QStringLiteral("В книге Excel нет листа с номером %1").arg(index));
    return FSheets[static_cast<size_t>(index - 1)].get();
}

TExcelWorksheet* TExcelSheets::Item(const QString& name) const
{
    TExcelWorksheet* sheet = Find(name);
    if (!sheet)
        throw EExcelError(QStringLiteral("В книге Excel нет листа «%1»").arg(name));
    return sheet;
}

TExcelWorksheet* TExcelSheets::Find(const QString& name) const
{
    // Names compare ignoring case, so "sheet1" finds "Sheet1", and NextName skips a name taken in
    // any case.
    for (const auto& sheet : FSheets)
        if (sheet->Name().compare(name, Qt::CaseInsensitive) == 0)
            return sheet.get();
    return nullptr;
}

TExcelWorksheet* TExcelSheets::Add()
{
    FWorkbook->Application()->Notify("Sheets.Add");
    // The new sheet goes at the active sheet's position and becomes active: with Sheet1 .. Sheet3
    // and Sheet2 active it lands between Sheet1 and Sheet2. Without an active sheet it is
    // appended.
    const int32_t at = FActive ? IndexOf(FActive) : Count();
    auto sheet = std::make_unique<TExcelWorksheet>(FWorkbook, NextName());
    FActive = sheet.get();
    FSheets.insert(FSheets.begin() + at, std::move(sheet));
    return FActive;
}

void TExcelSheets::MakeInitial(int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        FSheets.push_back(std::make_unique<TExcelWorksheet>(FWorkbook, NextName()));
    // With a count of 0 there is no active sheet, and the next Add appends.
    FActive = FSheets.empty() ? nullptr : FSheets.front().get();
}

QString TExcelSheets::NextName()
{
    QString name;
    // The counter moves on with each try, taken names included, so each try uses a new number.
    do
        name = QStringLiteral("Sheet%1").arg(FNextNumber++);
    while (Find(name));
    return name;
}

void TExcelSheets::Remove(TExcelWorksheet* sheet)
{
    const int32_t index = IndexOf(sheet);
    if (index < 0)
        return;
    // This check comes after the lookup, so removing an unknown sheet from a one-sheet workbook
    // returns quietly.
    if (Count() == 1)
        throw EExcelError(QStringLiteral("Нельзя удалить единственный лист книги Excel"));
    if (FActive == sheet) // the next sheet becomes active, or the previous one after the last
        FActive = FSheets[static_cast<size_t>(index + 1 < Count() ? index + 1 : index - 1)].get();
    // Erasing the owning pointer destroys the worksheet; pointers that callers hold to it dangle.
    FSheets.erase(FSheets.begin() + index);
}

int32_t TExcelSheets::IndexOf(const TExcelWorksheet* sheet) const
{
    for (size_t i = 0; i < FSheets.size(); ++i)
        if (FSheets[i].get() == sheet)
            return static_cast<int32_t>(i);
    return -1;
}

TExcelCharts::TExcelCharts(TExcelWorkbook* workbook) : FWorkbook(workbook) {}

TExcelCharts::~TExcelCharts() = default;

TExcelChart* TExcelCharts::Add()
{
    FWorkbook->Application()->Notify("Charts.Add");
    FCharts.push_back(std::make_unique<TExcelChart>(FWorkbook));
    return FCharts.back().get();
}

std::unique_ptr<TExcelChart> TExcelCharts::Take(TExcelChart* chart)
{
    // The chart leaves the collection together with its ownership; a second Take of the same chart
    // finds nothing and raises.
    const auto found =
        std::find_if(FCharts.begin(), FCharts.end(), [chart](const auto& item) { return item.get() == chart; });
    if (found == FCharts.end())
        throw EExcelError(QStringLiteral("Диаграмма Excel уже размещена на листе"));
    std::unique_ptr<TExcelChart> taken = std::move(*found);
    FCharts.erase(found);
    return taken;
}

TExcelWorkbook::TExcelWorkbook(TExcelApplication* application, int32_t sheetCount)
    : FApplication(application), FSheets(this), FCharts(this)
{
    // Runs in the body, after FSheets has been constructed on this workbook.
    FSheets.MakeInitial(sheetCount);
}

TExcelWorkbook::~TExcelWorkbook() = default;

void TExcelWorkbook::SaveAs(const QString& fileName)
{
    FApplication->Notify("Workbook.SaveAs");
    WriteExcelWorkbook(*this, fileName);
    // FFullName changes only once WriteExcelWorkbook has returned, so a failed write keeps the old
    // name.
    FFullName = fileName;
}

void TExcelWorkbook::Close(bool saveChanges)
{
    FApplication->Notify("Workbook.Close");
    // Saves only to the name of an earlier SaveAs; a workbook never saved closes without writing.
    if (saveChanges && !FFullName.isEmpty())
        SaveAs(FFullName);
    // No member may be touched after this call.
    FApplication->Workbooks().Remove(this); // destroys this object
}
