#include "Platform/Office/Excel/XlsxWriter.h"

#include "Platform/Office/Excel/Chart.h"
#include "Platform/Office/Excel/Error.h"
#include "Platform/Office/Excel/Workbook.h"
#include "Platform/Office/Excel/Worksheet.h"

#include <xlsxwriter.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <unordered_map>
#include <utility>

namespace {
// libxlsxwriter reads 0 as "no colour": true black has its own value.
lxw_color_t FileColor(uint32_t bgr)
{
    const uint32_t rgb = ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
    return rgb == 0 ? static_cast<lxw_color_t>(LXW_COLOR_BLACK) : rgb;
}

int32_t Pixels(double points) { return static_cast<int32_t>(std::lround(points * 4.0 / 3.0)); }

uint8_t FileAlignment(int32_t horizontal)
{
    switch (horizontal) {
    case xlLeft:
        return LXW_ALIGN_LEFT;
    case xlCenter:
        return LXW_ALIGN_CENTER;
    case xlRight:
        return LXW_ALIGN_RIGHT;
    default:
        return LXW_ALIGN_NONE;
    }
}

uint8_t FileVerticalAlignment(int32_t vertical)
{
    switch (vertical) {
    case xlTop:
        return LXW_ALIGN_VERTICAL_TOP;
    case xlCenter:
        return LXW_ALIGN_VERTICAL_CENTER;
    default:
        return LXW_ALIGN_NONE; // bottom is the file's default
    }
}

uint8_t LegendPosition(int32_t position)
{
    switch (position) {
    case xlLegendPositionBottom:
        return LXW_CHART_LEGEND_BOTTOM;
    case xlLegendPositionCorner:
        return LXW_CHART_LEGEND_TOP_RIGHT;
    case xlLegendPositionLeft:
        return LXW_CHART_LEGEND_LEFT;
    case xlLegendPositionTop:
        return LXW_CHART_LEGEND_TOP;
    default:
        return LXW_CHART_LEGEND_RIGHT;
    }
}

float LineWidthPoints(int32_t weight)
{
    switch (weight) {
    case xlHairline:
        return 0.25F;
    case xlMedium:
        return 1.5F;
    case xlThick:
        return 2.25F;
    default:
        return 0.75F;
    }
}

uint8_t DashType(int32_t lineStyle)
{
    switch (lineStyle) {
    case xlDash:
        return LXW_CHART_LINE_DASH_DASH;
    case xlDashDot:
        return LXW_CHART_LINE_DASH_DASH_DOT;
    case xlDashDotDot:
        return LXW_CHART_LINE_DASH_LONG_DASH_DOT_DOT;
    case xlDot:
        return LXW_CHART_LINE_DASH_ROUND_DOT;
    case xlSlantDashDot:
        return LXW_CHART_LINE_DASH_LONG_DASH_DOT;
    default:
        return LXW_CHART_LINE_DASH_SOLID;
    }
}

lxw_chart_line ChartLine(const std::optional<TExcelBorderLine>& line)
{
    lxw_chart_line result{};
    if (!line) {
        result.none = LXW_TRUE;
        return result;
    }
    result.color = line->Color ? FileColor(*line->Color) : LXW_COLOR_UNSET;
    result.width = LineWidthPoints(line->Weight);
    result.dash_type = DashType(line->LineStyle);
    return result;
}

[[noreturn]] void Fail(const QString& fileName, const QString& reason)
{
    throw EExcelError(QStringLiteral("Не удалось записать книгу Excel «%1»: %2").arg(fileName, reason));
}

// One write of one workbook.
class TXlsxFile
{
public:
    TXlsxFile(const TExcelWorkbook& workbook, QString fileName) : FBook(workbook), FFileName(std::move(fileName)) {}
    ~TXlsxFile()
    {
        if (FFile)
            lxw_workbook_free(FFile); // abandoned before close: nothing was written
    }

    void Write()
    {
        if (FBook.Charts().Count() > 0)
            Fail(FFileName, QStringLiteral("диаграмма не размещена на листе"));
        const QString partName = FFileName + QStringLiteral(".part");
        FFile = workbook_new(Keep(partName));
        if (!FFile)
            Fail(FFileName, QStringLiteral("нет памяти для книги"));
        for (int32_t i = 1; i <= FBook.Sheets().Count(); ++i)
            WriteSheet(*FBook.Sheets().Item(i));
        const lxw_error error = workbook_close(std::exchange(FFile, nullptr));
        if (error != LXW_NO_ERROR) {
            QFile::remove(partName);
            Fail(FFileName, QString::fromUtf8(lxw_strerror(error)));
        }
        if (std::rename(QFile::encodeName(partName).constData(), QFile::encodeName(FFileName).constData()) != 0) {
            const QString reason = QString::fromLocal8Bit(std::strerror(errno));
            QFile::remove(partName);
            Fail(FFileName, reason);
        }
    }

private:
    // libxlsxwriter keeps some texts by pointer until the file is closed.
    const char* Keep(const QString& text)
    {
        FTexts.push_back(text.toUtf8());
        return FTexts.back().constData();
    }

    void Check(lxw_error error)
    {
        if (error != LXW_NO_ERROR)
            Fail(FFileName, QString::fromUtf8(lxw_strerror(error)));
    }

    void WriteSheet(const TExcelWorksheet& sheet)
    {
        lxw_worksheet* file = workbook_add_worksheet(FFile, Keep(sheet.Name()));
        if (!file)
            Fail(FFileName, QStringLiteral("недопустимое имя листа «%1»").arg(sheet.Name()));
        for (const auto& [column, width] : sheet.ColumnWidths())
            Check(worksheet_set_column(file, static_cast<lxw_col_t>(column - 1), static_cast<lxw_col_t>(column - 1),
                                       width, nullptr));
        for (const auto& [row, height] : sheet.RowHeights())
            Check(worksheet_set_row(file, static_cast<lxw_row_t>(row - 1), height, nullptr));
        // Merged areas first: the cells written afterwards keep their own
        // values and formats.
        for (const TExcelCellRect& area : sheet.MergedAreas())
            Check(worksheet_merge_range(file, static_cast<lxw_row_t>(area.Row1 - 1),
                                        static_cast<lxw_col_t>(area.Column1 - 1), static_cast<lxw_row_t>(area.Row2 - 1),
                                        static_cast<lxw_col_t>(area.Column2 - 1), "", nullptr));
        sheet.ForEachUsedCell(
            [&](int32_t row, int32_t column, const TExcelCell& cell) { WriteCell(file, row - 1, column - 1, cell); });
        for (const auto& object : sheet.ChartObjects())
            WriteChart(file, *object);
    }

    void WriteCell(lxw_worksheet* file, int32_t row, int32_t column, const TExcelCell& cell)
    {
        const auto r = static_cast<lxw_row_t>(row);
        const auto c = static_cast<lxw_col_t>(column);
        lxw_format* format = Format(cell.Style);
        const QVariant& value = cell.Value;
        switch (value.typeId()) {
        case QMetaType::Bool:
            Check(worksheet_write_boolean(file, r, c, value.toBool() ? 1 : 0, format));
            return;
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            if (std::isfinite(value.toDouble())) {
                Check(worksheet_write_number(file, r, c, value.toDouble(), format));
                return;
            }
            break;
        case QMetaType::UnknownType:
            break;
        default:
            if (const QString text = value.toString(); !text.isEmpty()) {
                Check(worksheet_write_string(file, r, c, text.toUtf8().constData(), format));
                return;
            }
        }
        if (format) // a blank without a format is no cell at all
            Check(worksheet_write_blank(file, r, c, format));
    }

    lxw_format* Format(int32_t styleIndex)
    {
        if (styleIndex == TExcelStyleTable::DefaultStyle)
            return nullptr;
        if (const auto found = FFormats.find(styleIndex); found != FFormats.end())
            return found->second;
        lxw_format* format = workbook_add_format(FFile);
        Fill(format, FBook.Styles().Get(styleIndex));
        FFormats.emplace(styleIndex, format);
        return format;
    }

    void Fill(lxw_format* format, const TExcelStyle& style)
    {
        // The format keeps at most 127 bytes of a name or a code.
        const QByteArray code = style.NumberFormat.toUtf8();
        if (code.size() >= LXW_FORMAT_FIELD_LEN || style.FontName.toUtf8().size() >= LXW_FORMAT_FIELD_LEN)
            Fail(FFileName, QStringLiteral("слишком длинный формат «%1»").arg(style.NumberFormat));
        format_set_font_name(format, style.FontName.toUtf8().constData());
        format_set_font_size(format, style.FontSize);
        if (style.Bold)
            format_set_bold(format);
        if (style.Italic)
            format_set_italic(format);
        if (style.FillColor) {
            format_set_pattern(format, LXW_PATTERN_SOLID);
            format_set_bg_color(format, FileColor(*style.FillColor));
        }
        if (const uint8_t align = FileAlignment(style.HorizontalAlignment); align != LXW_ALIGN_NONE)
            format_set_align(format, align);
        if (const uint8_t align = FileVerticalAlignment(style.VerticalAlignment); align != LXW_ALIGN_NONE)
            format_set_align(format, align);
        if (style.WrapText)
            format_set_text_wrap(format);
        if (style.NumberFormat != QStringLiteral("General"))
            format_set_num_format(format, code.constData());
        FillBorders(format, style);
    }

    static void FillBorders(lxw_format* format, const TExcelStyle& style)
    {
        using TSetStyle = void (*)(lxw_format*, uint8_t);
        using TSetColor = void (*)(lxw_format*, lxw_color_t);
        static const std::array<std::pair<TSetStyle, TSetColor>, 4> sides = {
            std::pair<TSetStyle, TSetColor>{format_set_left, format_set_left_color},
            {format_set_top, format_set_top_color},
            {format_set_right, format_set_right_color},
            {format_set_bottom, format_set_bottom_color}};
        for (size_t side = 0; side < sides.size(); ++side) {
            const auto& line = style.Borders[side];
            if (!line)
                continue;
            sides[side].first(format, ExcelFileBorderStyle(line->LineStyle, line->Weight));
            if (line->Color)
                sides[side].second(format, FileColor(*line->Color));
        }
    }

    void WriteChart(lxw_worksheet* file, const TExcelChartObject& object)
    {
        const TExcelChart& chart = *object.Chart();
        // The file format has no chart without data.
        if (chart.SeriesCollection().Count() == 0)
            Fail(FFileName,
                 QStringLiteral("диаграмма на листе «%1» не имеет рядов данных").arg(object.Worksheet()->Name()));
        lxw_chart* out = workbook_add_chart(FFile, LXW_CHART_SCATTER_STRAIGHT);
        if (!out)
            Fail(FFileName, QStringLiteral("нет памяти для диаграммы"));
        if (!chart.HasTitle())
            chart_title_off(out);
        else if (!chart.TitleCaption().isEmpty())
            chart_title_set_name(out, Keep(chart.TitleCaption()));
        chart_legend_set_position(out, chart.HasLegend() ? LegendPosition(chart.LegendPosition())
                                                         : static_cast<uint8_t>(LXW_CHART_LEGEND_NONE));
        WriteAxis(out->x_axis, chart.Axes(xlCategory));
        WriteAxis(out->y_axis, chart.Axes(xlValue));
        for (int32_t i = 1; i <= chart.SeriesCollection().Count(); ++i)
            WriteSeries(out, *chart.SeriesCollection().Item(i));
        lxw_chart_options options{};
        options.x_offset = Pixels(object.Left());
        options.y_offset = Pixels(object.Top());
        options.x_scale = std::max(Pixels(object.Width()), 1) / 480.0;
        options.y_scale = std::max(Pixels(object.Height()), 1) / 288.0;
        Check(worksheet_insert_chart_opt(file, 0, 0, out, &options));
    }

    void WriteAxis(lxw_chart_axis* out, const TExcelAxis& axis)
    {
        if (axis.HasTitle()) {
            chart_axis_set_name(out, Keep(axis.AxisTitle().Caption()));
            const TExcelChartFont& font = axis.AxisTitle().Font();
            lxw_chart_font title{};
            title.name = const_cast<char*>(Keep(font.Name()));
            title.size = font.Size();
            title.bold = font.Bold() ? LXW_TRUE : LXW_FALSE;
            title.italic = font.Italic() ? LXW_TRUE : LXW_FALSE;
            chart_axis_set_name_font(out, &title);
        }
        lxw_chart_line line = ChartLine(axis.Border().Line());
        chart_axis_set_line(out, &line);
        chart_axis_major_gridlines_set_visible(out, axis.HasMajorGridlines() ? LXW_TRUE : LXW_FALSE);
        if (axis.HasMajorGridlines()) {
            lxw_chart_line gridlines = ChartLine(axis.MajorGridlines().Line());
            chart_axis_major_gridlines_set_line(out, &gridlines);
        }
        if (axis.ReversePlotOrder())
            chart_axis_set_reverse(out);
    }

    void WriteSeries(lxw_chart* out, const TExcelSeries& series)
    {
        const auto& x = series.XReference();
        const auto& y = series.YReference();
        if (!x || !y)
            Fail(FFileName, QStringLiteral("у ряда «%1» не заданы значения X и Y").arg(series.Name()));
        lxw_chart_series* written = chart_add_series(out, nullptr, nullptr);
        if (!written)
            Fail(FFileName, QStringLiteral("нет памяти для ряда диаграммы"));
        chart_series_set_categories(
            written, SheetOf(*x), static_cast<lxw_row_t>(x->Rect.Row1 - 1), static_cast<lxw_col_t>(x->Rect.Column1 - 1),
            static_cast<lxw_row_t>(x->Rect.Row2 - 1), static_cast<lxw_col_t>(x->Rect.Column2 - 1));
        chart_series_set_values(written, SheetOf(*y), static_cast<lxw_row_t>(y->Rect.Row1 - 1),
                                static_cast<lxw_col_t>(y->Rect.Column1 - 1), static_cast<lxw_row_t>(y->Rect.Row2 - 1),
                                static_cast<lxw_col_t>(y->Rect.Column2 - 1));
        if (!series.Name().isEmpty())
            chart_series_set_name(written, Keep(series.Name()));
    }

    // The sheet's own name as the workbook spells it.
    const char* SheetOf(const TExcelSheetReference& reference)
    {
        const TExcelWorksheet* sheet = FBook.Sheets().Find(reference.SheetName);
        if (!sheet)
            Fail(FFileName,
                 QStringLiteral("ряд диаграммы ссылается на лист «%1», которого нет").arg(reference.SheetName));
        return Keep(sheet->Name());
    }

    const TExcelWorkbook& FBook;
    QString FFileName;
    lxw_workbook* FFile = nullptr;
    std::unordered_map<int32_t, lxw_format*> FFormats;
    std::deque<QByteArray> FTexts;
};
} // namespace

void WriteExcelWorkbook(const TExcelWorkbook& workbook, const QString& fileName)
{
    if (fileName.isEmpty())
        throw EExcelError(QStringLiteral("Не задано имя файла книги Excel"));
    const QDir folder = QFileInfo(fileName).absoluteDir();
    if (!folder.exists())
        Fail(fileName, QStringLiteral("нет папки «%1»").arg(QDir::toNativeSeparators(folder.path())));
    TXlsxFile(workbook, fileName).Write();
}

uint8_t ExcelFileBorderStyle(int32_t lineStyle, int32_t weight)
{
    const bool heavy = weight == xlMedium || weight == xlThick;
    switch (lineStyle) {
    case xlContinuous:
        if (weight == xlHairline)
            return LXW_BORDER_HAIR;
        return weight == xlMedium ? LXW_BORDER_MEDIUM : weight == xlThick ? LXW_BORDER_THICK : LXW_BORDER_THIN;
    case xlDash:
        return heavy ? LXW_BORDER_MEDIUM_DASHED : LXW_BORDER_DASHED;
    case xlDashDot:
        return heavy ? LXW_BORDER_MEDIUM_DASH_DOT : LXW_BORDER_DASH_DOT;
    case xlDashDotDot:
        return heavy ? LXW_BORDER_MEDIUM_DASH_DOT_DOT : LXW_BORDER_DASH_DOT_DOT;
    case xlDot:
        return LXW_BORDER_DOTTED;
    case xlDouble:
        return LXW_BORDER_DOUBLE;
    case xlSlantDashDot:
        return LXW_BORDER_SLANT_DASH_DOT;
    default:
        return LXW_BORDER_NONE;
    }
}
