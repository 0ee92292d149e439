/*
 * Implements the chart layer's objects with validating setters: chart fonts, series with their
 * source references and names, the series collection, the chart with its type, legend and axes,
 * and the embedded chart object with its position and size. Each setter that validates calls
 * Refuse on a bad value, which throws EExcelError and leaves the field unchanged. Location moves a
 * chart out of the workbook's chart collection into a worksheet's TExcelChartObject. That object's
 * constructor sets the chart's FParent, so a second Location is refused.
 */
#include "Platform/Office/Excel/Chart.h"

#include "Platform/Office/Excel/Error.h"
#include "Platform/Office/Excel/Workbook.h"
#include "Platform/Office/Excel/Worksheet.h"

#include <algorithm>
#include <cmath>

namespace {
[[noreturn]] void Refuse(const char* property, const QString& value)
{
    throw EExcelError(
        QStringLiteral("Недопустимое значение свойства Excel %1: %2").arg(QString::fromLatin1(property), value));
}

std::optional<TExcelSheetReference> ReferenceOf(const char* property, const QString& formula)
{
    auto reference = ParseExcelSheetReference(formula);
    if (!reference)
        Refuse(property, formula);
    return reference;
}

// ="text" with doubled quotes inside; empty when the formula is not a text.
std::optional<QString> TextOfFormula(const QString& formula)
{
    const QString text = formula.trimmed();
    // The size check rejects a lone =" (size 2), which both starts with =" and ends with a quote.
    if (!text.startsWith(QStringLiteral("=\"")) || !text.endsWith(QLatin1Char('"')) || text.size() < 3)
        return std::nullopt;
    QString inner = text.mid(2, text.size() - 3);
    // After removing doubled quotes, any quote left means the text ended early. For example,
    // ="a"b" is refused, while ="a""b" passes and yields a"b.
    if (inner.replace(QStringLiteral("\"\""), QString()).contains(QLatin1Char('"')))
        return std::nullopt;
    return text.mid(2, text.size() - 3).replace(QStringLiteral("\"\""), QStringLiteral("\""));
}

void CheckPoints(const char* property, double value)
{
    // NaN and infinity are refused first; the accepted range is 0 .. 169087 points.
    if (!std::isfinite(value) || value < 0 || value > 169087)
        Refuse(property, QString::number(value));
}
} // namespace

void TExcelChartFont::SetName(const QString& value)
{
    if (value.trimmed().isEmpty())
        Refuse("Font.Name", value);
    FName = value;
}

void TExcelChartFont::SetSize(double value)
{
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(value >= 1 && value <= 409))
        Refuse("Font.Size", QString::number(value));
    FSize = value;
}

void TExcelSeries::SetXValues(const QString& formula)
{
    FXReference = ReferenceOf("Series.XValues", formula);
    FXValues = formula;
}

void TExcelSeries::SetValues(const QString& formula)
{
    FYReference = ReferenceOf("Series.Values", formula);
    FValues = formula;
}

void TExcelSeries::SetName(const QString& value)
{
    // A value starting with = must be a quoted text formula, and its unquoted text is stored. Any
    // other value is stored as it is.
    if (value.startsWith(QLatin1Char('='))) {
        const auto text = TextOfFormula(value);
        if (!text)
            Refuse("Series.Name", value);
        FName = *text;
        return;
    }
    FName = value;
}

TExcelSeries* TExcelSeriesCollection::Item(int32_t index) const
{
    // Series are counted from 1, as workbooks are.
    if (index < 1 || index > Count())
        Refuse("SeriesCollection.Item", QString::number(index));
    return FSeries[static_cast<size_t>(index - 1)].get();
}

TExcelSeries* TExcelSeriesCollection::NewSeries()
{
    FSeries.push_back(std::make_unique<TExcelSeries>());
    return FSeries.back().get();
}

void TExcelSeriesCollection::Delete(TExcelSeries* series)
{
    std::erase_if(FSeries, [series](const auto& item) { return item.get() == series; });
}

void TExcelChart::SetChartType(int32_t value)
{
    if (value != xlXYScatterLinesNoMarkers)
        Refuse("ChartType", QString::number(value));
    FChartType = value;
}

void TExcelChart::SetLegendPosition(int32_t value)
{
    switch (value) {
    case xlLegendPositionBottom:
    case xlLegendPositionCorner:
    case xlLegendPositionLeft:
    case xlLegendPositionRight:
    case xlLegendPositionTop:
        FLegendPosition = value;
        return;
    default:
        Refuse("Legend.Position", QString::number(value));
    }
}

TExcelAxis& TExcelChart::Axes(int32_t type, int32_t group)
{
    // Delegates to the const overload so that both share the same validation.
    return const_cast<TExcelAxis&>(static_cast<const TExcelChart*>(this)->Axes(type, group));
}

const TExcelAxis& TExcelChart::Axes(int32_t type, int32_t group) const
{
    if (group != xlPrimary)
        Refuse("Axes.AxisGroup", QString::number(group));
    if (type == xlCategory)
        return FCategoryAxis;
    if (type == xlValue)
        return FValueAxis;
    // Refuse never returns, so no value is needed after it.
    Refuse("Axes.Type", QString::number(type));
}

TExcelChart* TExcelChart::Location(int32_t where, const QString& name)
{
    if (where != xlLocationAsObject)
        Refuse("Chart.Location", QString::number(where));
    // A non-null FParent means a TExcelChartObject already owns this chart.
    if (FParent)
        Refuse("Chart.Location", name); // already embedded
    TExcelWorksheet* sheet = FWorkbook->Sheets().Item(name);
    // Take hands over ownership from the workbook's Charts collection to the new chart object. The
    // chart itself is not moved, so this still points to it.
    sheet->AddChartObject(FWorkbook->Charts().Take(this));
    return this;
}

TExcelChartObject::TExcelChartObject(TExcelWorksheet* sheet, std::unique_ptr<TExcelChart> chart)
    : FSheet(sheet), FChart(std::move(chart))
{
    // Sets the back link that makes any later Location refuse.
    FChart->FParent = this;
}

void TExcelChartObject::SetLeft(double value)
{
    CheckPoints("ChartObject.Left", value);
    FLeft = value;
}

void TExcelChartObject::SetTop(double value)
{
    CheckPoints("ChartObject.Top", value);
    FTop = value;
}

void TExcelChartObject::SetWidth(double value)
{
    CheckPoints("ChartObject.Width", value);
    FWidth = value;
}

void TExcelChartObject::SetHeight(double value)
{
    CheckPoints("ChartObject.Height", value);
    FHeight = value;
}
