"""Reads an .xlsx file with openpyxl and prints what the tests check as JSON:
per sheet its cells (value, number format, font, fill, alignment, borders),
merged ranges, column widths, row heights and charts (type, title, legend,
anchor, axes, series references)."""
import json
import sys

import openpyxl


def color_of(color):
    if color is None or color.type != "rgb" or color.rgb is None:
        return None
    return str(color.rgb)[-6:].upper()


def side_of(side):
    if side is None or side.style is None:
        return None
    return {"style": side.style, "color": color_of(side.color)}


def cell_of(cell):
    fill = cell.fill
    return {
        "value": cell.value,
        "type": cell.data_type,
        "numberFormat": cell.number_format,
        "font": {"name": cell.font.name, "size": float(cell.font.sz or 0),
                 "bold": bool(cell.font.b), "italic": bool(cell.font.i)},
        "fill": color_of(fill.fgColor) if fill is not None and fill.fill_type == "solid" else None,
        "horizontal": cell.alignment.horizontal,
        "vertical": cell.alignment.vertical,
        "wrap": bool(cell.alignment.wrap_text),
        "border": {name: side_of(getattr(cell.border, name))
                   for name in ("left", "top", "right", "bottom")},
    }


def rich_text(title):
    if title is None or title.tx is None or title.tx.rich is None:
        return None
    texts = []
    bold = None
    for paragraph in title.tx.rich.p:
        if paragraph.pPr is not None and paragraph.pPr.defRPr is not None and paragraph.pPr.defRPr.b is not None:
            bold = bool(paragraph.pPr.defRPr.b)
        for run in paragraph.r or []:
            texts.append(run.t)
            if run.rPr is not None and run.rPr.b is not None:
                bold = bool(run.rPr.b)
    return {"text": "".join(texts), "bold": bold}


def line_color(shape):
    try:
        color = shape.ln.solidFill.srgbClr
    except AttributeError:
        return None
    return None if color is None else str(getattr(color, "val", color)).upper()


def axis_of(axis):
    return {
        "title": rich_text(axis.title),
        "reversed": axis.scaling is not None and axis.scaling.orientation == "maxMin",
        "gridlines": axis.majorGridlines is not None,
        "gridlineColor": line_color(axis.majorGridlines.spPr) if axis.majorGridlines is not None
        and axis.majorGridlines.spPr is not None else None,
        "lineColor": line_color(axis.spPr) if axis.spPr is not None else None,
    }


def marker_of(marker):
    return {"col": marker.col, "colOff": marker.colOff, "row": marker.row, "rowOff": marker.rowOff}


def series_name(series):
    if series.tx is None:
        return None
    if series.tx.v is not None:
        return series.tx.v
    return series.tx.strRef.f if series.tx.strRef is not None else None


def chart_of(chart):
    return {
        "type": chart.tagname,
        "title": rich_text(chart.title),
        "legend": chart.legend.position if chart.legend is not None else None,
        "from": marker_of(chart.anchor._from),
        "to": marker_of(chart.anchor.to),
        "x": axis_of(chart.x_axis),
        "y": axis_of(chart.y_axis),
        "series": [{"name": series_name(s),
                    "x": s.xVal.numRef.f if s.xVal is not None and s.xVal.numRef is not None else None,
                    "y": s.yVal.numRef.f if s.yVal is not None and s.yVal.numRef is not None else None}
                   for s in chart.series],
    }


def sheet_of(sheet):
    return {
        "name": sheet.title,
        "cells": {cell.coordinate: cell_of(cell) for cell in sheet._cells.values()},
        "merges": sorted(str(r) for r in sheet.merged_cells.ranges),
        "columnWidths": {key: dim.width for key, dim in sheet.column_dimensions.items() if dim.customWidth},
        "rowHeights": {str(key): dim.ht for key, dim in sheet.row_dimensions.items() if dim.ht is not None},
        "charts": [chart_of(chart) for chart in sheet._charts],
    }


def main():
    book = openpyxl.load_workbook(sys.argv[1])
    json.dump({"sheets": [sheet_of(sheet) for sheet in book.worksheets]}, sys.stdout, ensure_ascii=False,
              default=str)


if __name__ == "__main__":
    main()
