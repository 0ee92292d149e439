#include "Common/Excel/Types.h"

TReportExcelCellPos ReportExcelAbsolutePos(IReportExcelElement* element)
{
    TReportExcelCellPos pos;
    for (IReportExcelElement* e = element; e; e = e->GetParent()) {
        const TRef<IReportExcelCoordinate> own = e->GetPos();
        pos.Col += own->GetCol();
        pos.Row += own->GetRow();
    }
    return pos;
}

TReportExcelRange::TReportExcelRange(IReportExcelSheet* sheet, IReportExcelElement* elem, int32_t col1, int32_t row1,
                                     int32_t col2, int32_t row2)
    : FSheet(sheet), FElem(elem), FCol1(col1), FRow1(row1), FCol2(col2), FRow2(row2)
{
}

TRef<IReportExcelRange> TReportExcelRange::Create(IReportExcelSheet* sheet, IReportExcelElement* elem, int32_t col1,
                                                  int32_t row1, int32_t col2, int32_t row2)
{
    return MakeCounted<TReportExcelRange>(sheet, elem, col1, row1, col2, row2);
}

TRef<IReportExcelRange> TReportExcelRange::CreateEmpty() { return Create(nullptr, nullptr, -1, -1, -1, -1); }

TRef<IReportExcelRange> TReportExcelRangeList::CreateRange() { return TReportExcelRange::CreateEmpty(); }

TReportExcelFont::TReportExcelFont(QString name, int32_t size, bool bold, bool italic)
    : FName(std::move(name)), FSize(size), FBold(bold), FItalic(italic)
{
}

TRef<IReportExcelFont> TReportExcelFont::Create(const QString& name, int32_t size, bool bold, bool italic)
{
    return MakeCounted<TReportExcelFont>(name, size, bold, italic);
}

TRef<IReportExcelFont> TReportExcelFont::CreateEmpty() { return Create(QStringLiteral("Calibri"), 12, false, false); }

TRef<IReportExcelInterior> TReportExcelInterior::Create(int32_t color)
{
    return MakeCounted<TReportExcelInterior>(color);
}

TRef<IReportExcelInterior> TReportExcelInterior::CreateEmpty() { return Create(0); }

TReportExcelBorder::TReportExcelBorder(int32_t color, uint32_t colorIndex, TLineWeight weight, TLineStyle lineStyle)
    : FColor(color), FColorIndex(colorIndex), FWeight(weight), FLineStyle(lineStyle)
{
}

TRef<IReportExcelBorder> TReportExcelBorder::Create(int32_t color, uint32_t colorIndex, TLineWeight weight,
                                                    TLineStyle lineStyle)
{
    return MakeCounted<TReportExcelBorder>(color, colorIndex, weight, lineStyle);
}

TRef<IReportExcelBorder> TReportExcelBorder::CreateEmpty()
{
    return Create(0, ReportExcelAutomaticColorIndex, TLineWeight::lwThin, TLineStyle::lsContinuous);
}

QString ReportExcelNumberFormat(int32_t decimals)
{
    QString code = QStringLiteral("#,##0");
    if (decimals > 0)
        code += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
    return code;
}
