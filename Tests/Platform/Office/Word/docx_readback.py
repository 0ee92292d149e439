"""Reads a .docx file with python-docx and prints what the tests check as
JSON: the body in order (paragraphs with their runs, pictures and formats;
tables with their cells, shading, merges and grid), the section's page
geometry, the footer, the main part's content type and the package's parts."""
import json
import sys

import docx
import docx.table
import docx.text.paragraph
from docx.oxml.ns import qn


def length_pt(value):
    return None if value is None else round(value.pt, 3)


def color_of(run):
    color = run.font.color
    if color is None or color.type is None or color.rgb is None:
        return None
    return str(color.rgb)


def alignment_of(paragraph):
    jc = paragraph._p.find(qn("w:pPr") + "/" + qn("w:jc"))
    return None if jc is None else jc.get(qn("w:val"))


def paragraph_of(paragraph):
    runs = []
    for run in paragraph.runs:
        pictures = [{"cx": int(e.get("cx")), "cy": int(e.get("cy"))}
                    for e in run._r.iter(qn("wp:extent"))]
        breaks = [b.get(qn("w:type")) for b in run._r.iter(qn("w:br"))]
        runs.append({"text": run.text, "font": run.font.name, "size": length_pt(run.font.size),
                     "bold": bool(run.font.bold), "color": color_of(run),
                     "pictures": pictures, "breaks": breaks})
    return {"kind": "p", "text": paragraph.text, "alignment": alignment_of(paragraph),
            "keepWithNext": bool(paragraph.paragraph_format.keep_with_next), "runs": runs}


def cell_of(tc, paragraphs):
    tc_pr = tc.tcPr
    span = vmerge = fill = width = None
    if tc_pr is not None:
        element = tc_pr.find(qn("w:gridSpan"))
        span = int(element.get(qn("w:val"))) if element is not None else None
        element = tc_pr.find(qn("w:vMerge"))
        vmerge = (element.get(qn("w:val")) or "continue") if element is not None else None
        element = tc_pr.find(qn("w:shd"))
        fill = element.get(qn("w:fill")) if element is not None else None
        element = tc_pr.find(qn("w:tcW"))
        width = int(element.get(qn("w:w"))) / 20.0 if element is not None else None
    return {"text": "\n".join(p.text for p in paragraphs), "span": span or 1, "vmerge": vmerge,
            "fill": fill, "width": width, "alignment": alignment_of(paragraphs[0]) if paragraphs else None}


def table_of(table):
    tbl = table._tbl
    grid = [int(c.get(qn("w:w"))) / 20.0 for c in tbl.tblGrid.findall(qn("w:gridCol"))]
    rows = []
    for tr in tbl.tr_lst:
        cells = []
        for tc in tr.tc_lst:
            paragraphs = [docx.text.paragraph.Paragraph(p, table) for p in tc.p_lst]
            cells.append(cell_of(tc, paragraphs))
        rows.append(cells)
    borders = {}
    tbl_borders = tbl.tblPr.find(qn("w:tblBorders"))
    if tbl_borders is not None:
        for border in tbl_borders:
            borders[border.tag.split("}")[1]] = border.get(qn("w:val"))
    jc = tbl.tblPr.find(qn("w:jc"))
    layout = tbl.tblPr.find(qn("w:tblLayout"))
    return {"kind": "tbl", "grid": grid, "rows": rows, "borders": borders,
            "alignment": None if jc is None else jc.get(qn("w:val")),
            "layout": None if layout is None else layout.get(qn("w:type"))}


def body_of(document):
    blocks = []
    for child in document.element.body.iterchildren():
        if child.tag == qn("w:p"):
            blocks.append(paragraph_of(docx.text.paragraph.Paragraph(child, document)))
        elif child.tag == qn("w:tbl"):
            blocks.append(table_of(docx.table.Table(child, document)))
    return blocks


def footer_of(section):
    footer = section.footer
    if footer.is_linked_to_previous:
        return None
    fields = [f.get(qn("w:instr")) for f in footer._element.iter(qn("w:fldSimple"))]
    fields += [t.text for t in footer._element.iter(qn("w:instrText"))]
    return {"text": "\n".join(p.text for p in footer.paragraphs), "fields": fields,
            "alignment": alignment_of(footer.paragraphs[0]) if footer.paragraphs else None}


def main():
    document = docx.Document(sys.argv[1])
    section = document.sections[0]
    normal = document.styles["Normal"]
    result = {
        "contentType": document.part.content_type,
        "parts": sorted(str(p.partname) for p in document.part.package.iter_parts()),
        "body": body_of(document),
        "page": {"width": length_pt(section.page_width), "height": length_pt(section.page_height),
                 "top": length_pt(section.top_margin), "bottom": length_pt(section.bottom_margin),
                 "left": length_pt(section.left_margin), "right": length_pt(section.right_margin),
                 "orientation": int(section.orientation)},
        "footer": footer_of(section),
        "firstPageFooterDifferent": bool(section.different_first_page_header_footer),
        "normal": {"spaceAfter": length_pt(normal.paragraph_format.space_after),
                   "lineSpacing": normal.paragraph_format.line_spacing},
        "pictures": [{"width": s.width, "height": s.height} for s in document.inline_shapes],
    }
    print(json.dumps(result, ensure_ascii=False))


main()
