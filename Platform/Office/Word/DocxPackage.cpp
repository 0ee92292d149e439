// Reading the template package and writing the document package.
#include "Platform/Office/Word/Document.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <zip.h>

#include <cmath>
#include <map>

namespace {

// Namespace URIs for the elements and attributes read from the template and written to the
// package.
const QString KW = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
const QString KR = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString KWp = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing");
const QString KA = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/main");
const QString KPic = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/picture");
const QString KPackageRels = QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");
const QString KContentTypes = QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types");
const QString KRelFooter = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer");
const QString KRelImage = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/image");
const QString KDocumentMain =
    QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml");
const QString KFooterType = QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml");

// The content types, the main part and its relationships are regenerated rather than copied from
// the template.
const char* const KMainPart = "word/document.xml";
const char* const KMainRels = "word/_rels/document.xml.rels";
const char* const KTypesPart = "[Content_Types].xml";

// 1 point = 20 twips = 12700 EMU.
int64_t Twips(double points) { return std::llround(points * 20); }
// Example: 450 points give 5715000 EMU; a 300-point column gives 6000 twips.
int64_t Emu(double points) { return std::llround(points * 12700); }

// Converts a colour value of red + 256 green + 65536 blue to "RRGGBB". Example: 255 (pure red)
// gives "FF0000". The top byte is ignored.
QString RgbHex(int32_t wordColor)
{
    const auto c = static_cast<uint32_t>(wordColor);
    return QStringLiteral("%1%2%3")
        .arg(c & 0xFFU, 2, 16, QLatin1Char('0'))
        .arg((c >> 8) & 0xFFU, 2, 16, QLatin1Char('0'))
        .arg((c >> 16) & 0xFFU, 2, 16, QLatin1Char('0'))
        .toUpper();
}

// XML 1.0 holds tab, line feed, carriage return and the characters from
// U+0020 on, without lone surrogates and U+FFFE, U+FFFF.
QString XmlSafe(const QString& text)
{
    // Replaces each character that XML 1.0 cannot hold with U+FFFD, so the writer never emits a
    // document that readers reject.
    QString result = text;
    for (qsizetype i = 0; i < result.size(); ++i) {
        const char16_t c = result.at(i).unicode();
        const bool isHigh = QChar::isHighSurrogate(c);
        const bool isLow = QChar::isLowSurrogate(c);
        // A valid surrogate pair is kept and skipped as one unit.
        if (isHigh && i + 1 < result.size() && QChar::isLowSurrogate(result.at(i + 1).unicode())) {
            ++i;
            continue;
        }
        // Reaching here, a surrogate half has no partner, so it counts as bad along with the
        // control characters.
        const bool bad =
            (c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D) || isHigh || isLow || c == 0xFFFE || c == 0xFFFF;
        if (bad)
            result[i] = QChar(0xFFFD);
    }
    return result;
}

QString AlignmentValue(TWordAlignment alignment)
{
    // Justify maps to "both"; waLeft and any value outside the enumeration give "left".
    switch (alignment) {
    case TWordAlignment::waCenter:
        return QStringLiteral("center");
    case TWordAlignment::waRight:
        return QStringLiteral("right");
    case TWordAlignment::waJustify:
        return QStringLiteral("both");
    case TWordAlignment::waLeft:
        break;
    }
    return QStringLiteral("left");
}

[[noreturn]] void FailTemplate(const QString& fileName)
{
    throw EWordError(QStringLiteral("Файл шаблона отчета поврежден: %1").arg(fileName));
}

struct TZipClose
{
    // Closes the archive without writing anything; PackEntries releases the pointer after a
    // successful zip_close so this is not called on a freed archive.
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

// --- the template ---

struct TPageGeometry
{
    double Width = 0, Left = 0, Right = 0; // twips
};

// Scans the whole part for w:pgSz and w:pgMar, so the last occurrence of each wins. Missing
// attributes read as 0, and all values are in twips.
TPageGeometry ReadPageGeometry(const QByteArray& document)
{
    TPageGeometry page;
    QXmlStreamReader reader(document);
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        const auto attributes = reader.attributes();
        if (reader.namespaceUri() == KW && reader.name() == QLatin1String("pgSz"))
            page.Width = attributes.value(KW, QStringLiteral("w")).toDouble();
        if (reader.namespaceUri() == KW && reader.name() == QLatin1String("pgMar")) {
            page.Left = attributes.value(KW, QStringLiteral("left")).toDouble();
            page.Right = attributes.value(KW, QStringLiteral("right")).toDouble();
        }
    }
    // A parse error zeroes the width, so the caller's width check rejects the template.
    if (reader.hasError())
        page.Width = 0;
    return page;
}

// --- the document package ---

struct TRelationship
{
    QString Id, Type, Target, TargetMode;
};

// Matches Relationship elements by local name only. Missing attributes become empty strings, and a
// parse error ends the scan with the relationships read so far.
std::vector<TRelationship> ReadRelationships(const QByteArray& data)
{
    std::vector<TRelationship> result;
    QXmlStreamReader reader(data);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("Relationship")) {
            const auto a = reader.attributes();
            result.push_back({a.value(QStringLiteral("Id")).toString(), a.value(QStringLiteral("Type")).toString(),
                              a.value(QStringLiteral("Target")).toString(),
                              a.value(QStringLiteral("TargetMode")).toString()});
        }
    }
    return result;
}

} // namespace

// Assembles the .docx bytes from the document and its template. Relationships() must run before
// ContentTypes(), MainPart() and the footers are written, because it fills the footer and picture
// ids they use; Package() calls them in that order.
class TDocxPackageWriter
{
public:
    explicit TDocxPackageWriter(const TWordDocument& document) : FDocument(document) {}
    QByteArray Package();

private:
    const QByteArray* TemplatePart(const QString& name) const;
    QString NewId(QSet<QString>& used, const QString& stem);
    QByteArray Relationships();
    QByteArray ContentTypes() const;
    QByteArray MainPart() const;
    QByteArray Footer(bool isEmpty) const;
    void WriteParagraph(QXmlStreamWriter& w, const TWordParagraph& paragraph) const;
    void WriteRun(QXmlStreamWriter& w, const TWordRun& run) const;
    static void WriteRunFormat(QXmlStreamWriter& w, const TWordRunFormat& format);
    void WritePicture(QXmlStreamWriter& w, int32_t index) const;
    void WriteTable(QXmlStreamWriter& w, const TWordTable& table) const;
    void WriteSectionProperties(QXmlStreamWriter& w) const;

    const TWordDocument& FDocument;
    // Empty when there is no such footer; the first-page id is set only when page numbers skip the
    // first page.
    QString FFooterId, FFirstFooterId;
    // Parallel to the document's pictures: entry i is the relationship id of picture i.
    std::vector<QString> FPictureIds;
};

// Exact-name linear search; null when the template has no such part.
const QByteArray* TDocxPackageWriter::TemplatePart(const QString& name) const
{
    for (const auto& part : FDocument.FTemplateParts)
        if (part.Name == name)
            return &part.Data;
    return nullptr;
}

// Returns the first stem plus number not yet used and records it: with rIdImage1 taken, it returns
// rIdImage2.
QString TDocxPackageWriter::NewId(QSet<QString>& used, const QString& stem)
{
    for (int32_t n = 1;; ++n) {
        const QString id = stem + QString::number(n);
        if (!used.contains(id)) {
            used.insert(id);
            return id;
        }
    }
}

// Keeps every relationship of the template. It then adds footer1.xml, plus footer2.xml for an
// unnumbered first page, and one media/imageN.ext per picture, with N counting from 1. Targets are
// relative to the word folder.
QByteArray TDocxPackageWriter::Relationships()
{
    const QByteArray* source = TemplatePart(QString::fromLatin1(KMainRels));
    // A template without the relationships part starts from an empty list.
    std::vector<TRelationship> relationships = source ? ReadRelationships(*source) : std::vector<TRelationship>{};
    QSet<QString> used;
    for (const TRelationship& r : relationships)
        used.insert(r.Id);
    if (FDocument.FHasPageNumbers) {
        FFooterId = NewId(used, QStringLiteral("rIdFooter"));
        // Both footer ids come from the same stem, so the second one differs from the first:
        // rIdFooter1 and rIdFooter2 in a template that uses neither.
        relationships.push_back({FFooterId, KRelFooter, QStringLiteral("footer1.xml"), {}});
        if (!FDocument.FPageNumbersOnFirstPage) {
            FFirstFooterId = NewId(used, QStringLiteral("rIdFooter"));
            relationships.push_back({FFirstFooterId, KRelFooter, QStringLiteral("footer2.xml"), {}});
        }
    }
    for (size_t i = 0; i < FDocument.FPictures.size(); ++i) {
        FPictureIds.push_back(NewId(used, QStringLiteral("rIdImage")));
        relationships.push_back({FPictureIds.back(),
                                 KRelImage,
                                 QStringLiteral("media/image%1.%2").arg(i + 1).arg(FDocument.FPictures[i].Extension),
                                 {}});
    }
    QByteArray data;
    QXmlStreamWriter w(&data);
    w.writeStartDocument(QStringLiteral("1.0"), true);
    w.writeDefaultNamespace(KPackageRels);
    w.writeStartElement(KPackageRels, QStringLiteral("Relationships"));
    for (const TRelationship& r : relationships) {
        w.writeStartElement(KPackageRels, QStringLiteral("Relationship"));
        w.writeAttribute(QStringLiteral("Id"), r.Id);
        w.writeAttribute(QStringLiteral("Type"), r.Type);
        w.writeAttribute(QStringLiteral("Target"), r.Target);
        if (!r.TargetMode.isEmpty())
            w.writeAttribute(QStringLiteral("TargetMode"), r.TargetMode);
        w.writeEndElement();
    }
    w.writeEndDocument();
    return data;
}

// Takes over the template's Default and Override entries, with extensions lowercased, then forces
// the entries this package needs. The maps are ordered, so the output lists them sorted by key.
QByteArray TDocxPackageWriter::ContentTypes() const
{
    std::map<QString, QString> defaults;  // extension -> type
    std::map<QString, QString> overrides; // part -> type
    if (const QByteArray* source = TemplatePart(QString::fromLatin1(KTypesPart))) {
        QXmlStreamReader reader(*source);
        while (!reader.atEnd()) {
            reader.readNext();
            if (!reader.isStartElement())
                continue;
            const auto a = reader.attributes();
            if (reader.name() == QLatin1String("Default"))
                defaults[a.value(QStringLiteral("Extension")).toString().toLower()] =
                    a.value(QStringLiteral("ContentType")).toString();
            if (reader.name() == QLatin1String("Override"))
                overrides[a.value(QStringLiteral("PartName")).toString()] =
                    a.value(QStringLiteral("ContentType")).toString();
        }
    }
    defaults[QStringLiteral("rels")] = QStringLiteral("application/vnd.openxmlformats-package.relationships+xml");
    defaults[QStringLiteral("xml")] = QStringLiteral("application/xml");
    // Picture extensions are "png" or "jpeg", giving image/png and image/jpeg.
    for (const TWordPicture& picture : FDocument.FPictures)
        defaults[picture.Extension] = QStringLiteral("image/") + picture.Extension;
    // The main part is a document, whatever the template called it.
    overrides[QStringLiteral("/word/document.xml")] = KDocumentMain;
    if (FDocument.FHasPageNumbers)
        overrides[QStringLiteral("/word/footer1.xml")] = KFooterType;
    // Depends on Relationships() having run, since that is where the first-page footer id is set.
    if (!FFirstFooterId.isEmpty())
        overrides[QStringLiteral("/word/footer2.xml")] = KFooterType;
    QByteArray data;
    QXmlStreamWriter w(&data);
    w.writeStartDocument(QStringLiteral("1.0"), true);
    w.writeDefaultNamespace(KContentTypes);
    w.writeStartElement(KContentTypes, QStringLiteral("Types"));
    for (const auto& [extension, type] : defaults) {
        w.writeStartElement(KContentTypes, QStringLiteral("Default"));
        w.writeAttribute(QStringLiteral("Extension"), extension);
        w.writeAttribute(QStringLiteral("ContentType"), type);
        w.writeEndElement();
    }
    for (const auto& [part, type] : overrides) {
        w.writeStartElement(KContentTypes, QStringLiteral("Override"));
        w.writeAttribute(QStringLiteral("PartName"), part);
        w.writeAttribute(QStringLiteral("ContentType"), type);
        w.writeEndElement();
    }
    w.writeEndDocument();
    return data;
}

// The font name fills all four script slots, and bold sets both b and bCs. Colour is always
// written, black by default. Size is in half points: 11 gives 22, and 10.25 gives 20.5, which
// lround makes 21.
void TDocxPackageWriter::WriteRunFormat(QXmlStreamWriter& w, const TWordRunFormat& format)
{
    w.writeStartElement(KW, QStringLiteral("rPr"));
    if (!format.FontName.isEmpty()) {
        w.writeEmptyElement(KW, QStringLiteral("rFonts"));
        for (const char* slot : {"ascii", "hAnsi", "cs", "eastAsia"})
            w.writeAttribute(KW, QString::fromLatin1(slot), format.FontName);
    }
    if (format.Bold) {
        w.writeEmptyElement(KW, QStringLiteral("b"));
        w.writeEmptyElement(KW, QStringLiteral("bCs"));
    }
    w.writeEmptyElement(KW, QStringLiteral("color"));
    w.writeAttribute(KW, QStringLiteral("val"), RgbHex(format.Color));
    const QString halfPoints = QString::number(std::lround(format.FontSize * 2));
    w.writeEmptyElement(KW, QStringLiteral("sz"));
    w.writeAttribute(KW, QStringLiteral("val"), halfPoints);
    w.writeEmptyElement(KW, QStringLiteral("szCs"));
    w.writeAttribute(KW, QStringLiteral("val"), halfPoints);
    w.writeEndElement();
}

// Writes an inline drawing whose extent and shape size are the same EMU values. docPr ids are
// index + 1, so each picture in the document gets its own. The embed id comes from FPictureIds,
// which Relationships() must already have filled.
void TDocxPackageWriter::WritePicture(QXmlStreamWriter& w, int32_t index) const
{
    const TWordPicture& picture = FDocument.FPictures[static_cast<size_t>(index)];
    const QString cx = QString::number(Emu(picture.Width));
    const QString cy = QString::number(Emu(picture.Height));
    // Matches the media name used for the picture's relationship and zip entry.
    const QString name = QStringLiteral("image%1.%2").arg(index + 1).arg(picture.Extension);
    w.writeStartElement(KW, QStringLiteral("drawing"));
    w.writeStartElement(KWp, QStringLiteral("inline"));
    for (const char* distance : {"distT", "distB", "distL", "distR"})
        w.writeAttribute(QString::fromLatin1(distance), QStringLiteral("0"));
    w.writeEmptyElement(KWp, QStringLiteral("extent"));
    w.writeAttribute(QStringLiteral("cx"), cx);
    w.writeAttribute(QStringLiteral("cy"), cy);
    w.writeEmptyElement(KWp, QStringLiteral("docPr"));
    w.writeAttribute(QStringLiteral("id"), QString::number(index + 1));
    w.writeAttribute(QStringLiteral("name"), QStringLiteral("Picture %1").arg(index + 1));
    w.writeStartElement(KWp, QStringLiteral("cNvGraphicFramePr"));
    w.writeEmptyElement(KA, QStringLiteral("graphicFrameLocks"));
    w.writeAttribute(QStringLiteral("noChangeAspect"), QStringLiteral("1"));
    w.writeEndElement();
    w.writeStartElement(KA, QStringLiteral("graphic"));
    w.writeStartElement(KA, QStringLiteral("graphicData"));
    w.writeAttribute(QStringLiteral("uri"), KPic);
    w.writeStartElement(KPic, QStringLiteral("pic"));
    w.writeStartElement(KPic, QStringLiteral("nvPicPr"));
    w.writeEmptyElement(KPic, QStringLiteral("cNvPr"));
    w.writeAttribute(QStringLiteral("id"), QStringLiteral("0"));
    w.writeAttribute(QStringLiteral("name"), name);
    w.writeEmptyElement(KPic, QStringLiteral("cNvPicPr"));
    w.writeEndElement();
    w.writeStartElement(KPic, QStringLiteral("blipFill"));
    w.writeEmptyElement(KA, QStringLiteral("blip"));
    w.writeAttribute(KR, QStringLiteral("embed"), FPictureIds[static_cast<size_t>(index)]);
    w.writeStartElement(KA, QStringLiteral("stretch"));
    w.writeEmptyElement(KA, QStringLiteral("fillRect"));
    w.writeEndElement();
    w.writeEndElement();
    w.writeStartElement(KPic, QStringLiteral("spPr"));
    w.writeStartElement(KA, QStringLiteral("xfrm"));
    w.writeEmptyElement(KA, QStringLiteral("off"));
    w.writeAttribute(QStringLiteral("x"), QStringLiteral("0"));
    w.writeAttribute(QStringLiteral("y"), QStringLiteral("0"));
    w.writeEmptyElement(KA, QStringLiteral("ext"));
    w.writeAttribute(QStringLiteral("cx"), cx);
    w.writeAttribute(QStringLiteral("cy"), cy);
    w.writeEndElement();
    w.writeStartElement(KA, QStringLiteral("prstGeom"));
    w.writeAttribute(QStringLiteral("prst"), QStringLiteral("rect"));
    w.writeEmptyElement(KA, QStringLiteral("avLst"));
    w.writeEndElement();
    w.writeEndElement(); // spPr
    w.writeEndElement(); // pic
    w.writeEndElement(); // graphicData
    w.writeEndElement(); // graphic
    w.writeEndElement(); // inline
    w.writeEndElement(); // drawing
}

// Every run carries its full format; xml:space preserve keeps leading, trailing and repeated
// spaces of the text.
void TDocxPackageWriter::WriteRun(QXmlStreamWriter& w, const TWordRun& run) const
{
    w.writeStartElement(KW, QStringLiteral("r"));
    WriteRunFormat(w, run.Format);
    switch (run.Kind) {
    case TWordRun::TKind::rkText:
        w.writeStartElement(KW, QStringLiteral("t"));
        w.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        w.writeCharacters(XmlSafe(run.Text));
        w.writeEndElement();
        break;
    case TWordRun::TKind::rkPageBreak:
        w.writeEmptyElement(KW, QStringLiteral("br"));
        w.writeAttribute(KW, QStringLiteral("type"), QStringLiteral("page"));
        break;
    case TWordRun::TKind::rkPicture:
        WritePicture(w, run.Picture);
        break;
    }
    w.writeEndElement();
}

void TDocxPackageWriter::WriteParagraph(QXmlStreamWriter& w, const TWordParagraph& paragraph) const
{
    w.writeStartElement(KW, QStringLiteral("p"));
    w.writeStartElement(KW, QStringLiteral("pPr"));
    // keepNext must come before jc inside pPr; jc is always written, even for left.
    if (paragraph.Format.KeepWithNext)
        w.writeEmptyElement(KW, QStringLiteral("keepNext"));
    w.writeEmptyElement(KW, QStringLiteral("jc"));
    w.writeAttribute(KW, QStringLiteral("val"), AlignmentValue(paragraph.Format.Alignment));
    w.writeEndElement();
    for (const TWordRun& run : paragraph.Runs)
        WriteRun(w, run);
    w.writeEndElement();
}

// Writes a table with fixed layout and a grid in twips from ColumnWidths(). All six borders are
// stated: set ones as single with sz 4, in eighths of a point, and the others as nil.
void TDocxPackageWriter::WriteTable(QXmlStreamWriter& w, const TWordTable& table) const
{
    const std::vector<double> widths = table.ColumnWidths();
    w.writeStartElement(KW, QStringLiteral("tbl"));
    w.writeStartElement(KW, QStringLiteral("tblPr"));
    w.writeEmptyElement(KW, QStringLiteral("tblW"));
    w.writeAttribute(KW, QStringLiteral("w"), QStringLiteral("0"));
    w.writeAttribute(KW, QStringLiteral("type"), QStringLiteral("auto"));
    w.writeEmptyElement(KW, QStringLiteral("jc"));
    w.writeAttribute(KW, QStringLiteral("val"), AlignmentValue(table.RowsAlignment()));
    w.writeStartElement(KW, QStringLiteral("tblBorders"));
    const std::pair<TWordBorder, const char*> borders[] = {
        {TWordBorder::wbTop, "top"},     {TWordBorder::wbLeft, "left"},          {TWordBorder::wbBottom, "bottom"},
        {TWordBorder::wbRight, "right"}, {TWordBorder::wbHorizontal, "insideH"}, {TWordBorder::wbVertical, "insideV"}};
    for (const auto& [border, name] : borders) {
        w.writeEmptyElement(KW, QString::fromLatin1(name));
        const bool on = table.HasBorder(border);
        w.writeAttribute(KW, QStringLiteral("val"), on ? QStringLiteral("single") : QStringLiteral("nil"));
        if (on) {
            w.writeAttribute(KW, QStringLiteral("sz"), QStringLiteral("4"));
            w.writeAttribute(KW, QStringLiteral("space"), QStringLiteral("0"));
            w.writeAttribute(KW, QStringLiteral("color"), QStringLiteral("auto"));
        }
    }
    w.writeEndElement();
    w.writeEmptyElement(KW, QStringLiteral("tblLayout"));
    w.writeAttribute(KW, QStringLiteral("type"), QStringLiteral("fixed"));
    w.writeEndElement(); // tblPr
    w.writeStartElement(KW, QStringLiteral("tblGrid"));
    for (double width : widths) {
        w.writeEmptyElement(KW, QStringLiteral("gridCol"));
        w.writeAttribute(KW, QStringLiteral("w"), QString::number(Twips(width)));
    }
    w.writeEndElement();
    for (int32_t row = 1; row <= table.RowCount(); ++row) {
        w.writeStartElement(KW, QStringLiteral("tr"));
        for (int32_t col = 1; col <= table.ColCount(); ++col) {
            const TWordTable::TCell& cell = table.Cell(row, col);
            // Covered cells produce no cell element; the span of the first cell stands in for
            // them. Cells continuing a vertical merge are still written.
            if (cell.IsCovered)
                continue;
            double width = 0;
            // A spanning cell's width is the sum of its columns: span 2 over 100 and 175 points
            // gives 275 points, that is 5500 twips.
            for (int32_t k = 0; k < cell.GridSpan; ++k)
                width += widths[static_cast<size_t>(col - 1 + k)];
            w.writeStartElement(KW, QStringLiteral("tc"));
            w.writeStartElement(KW, QStringLiteral("tcPr"));
            w.writeEmptyElement(KW, QStringLiteral("tcW"));
            w.writeAttribute(KW, QStringLiteral("w"), QString::number(Twips(width)));
            w.writeAttribute(KW, QStringLiteral("type"), QStringLiteral("dxa"));
            if (cell.GridSpan > 1) {
                w.writeEmptyElement(KW, QStringLiteral("gridSpan"));
                w.writeAttribute(KW, QStringLiteral("val"), QString::number(cell.GridSpan));
            }
            if (cell.VMerge != TWordTable::TCell::TVMerge::vmNone) {
                w.writeEmptyElement(KW, QStringLiteral("vMerge"));
                // Only the first cell of a vertical merge carries val restart; continuing cells
                // write a bare vMerge.
                if (cell.VMerge == TWordTable::TCell::TVMerge::vmRestart)
                    w.writeAttribute(KW, QStringLiteral("val"), QStringLiteral("restart"));
            }
            // -1 means no shading; otherwise the fill is the colour in hex.
            if (cell.Shading != -1) {
                w.writeEmptyElement(KW, QStringLiteral("shd"));
                w.writeAttribute(KW, QStringLiteral("val"), QStringLiteral("clear"));
                w.writeAttribute(KW, QStringLiteral("color"), QStringLiteral("auto"));
                w.writeAttribute(KW, QStringLiteral("fill"), RgbHex(cell.Shading));
            }
            w.writeEndElement(); // tcPr
            // Paragraphs of a cell are never empty, so each cell element gets at least one
            // paragraph; an empty text becomes a paragraph without runs.
            for (const QString& text : cell.Paragraphs) {
                TWordParagraph paragraph;
                paragraph.Format.Alignment = cell.Alignment;
                if (!text.isEmpty())
                    paragraph.Runs.push_back({TWordRun::TKind::rkText, text, table.TextFormat(), -1});
                WriteParagraph(w, paragraph);
            }
            w.writeEndElement(); // tc
        }
        w.writeEndElement(); // tr
    }
    w.writeEndElement(); // tbl
}

// The template's section properties, copied token by token, with the
// footers of the page numbers in front.
void TDocxPackageWriter::WriteSectionProperties(QXmlStreamWriter& w) const
{
    // Copies only the first w:sectPr in the template's main part; without one, nothing is written.
    QXmlStreamReader reader(FDocument.FTemplateDocument);
    int depth = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (depth == 0) {
            if (!reader.isStartElement() || reader.namespaceUri() != KW || reader.name() != QLatin1String("sectPr"))
                continue;
            w.writeStartElement(KW, QStringLiteral("sectPr"));
            // Attributes keep their namespace URIs, and the writer chooses the prefixes.
            for (const auto& attribute : reader.attributes())
                w.writeAttribute(attribute.namespaceUri().toString(), attribute.name().toString(),
                                 attribute.value().toString());
            // The footer references are written right after the opening tag, ahead of every copied
            // child.
            auto footer = [&](const QString& type, const QString& id) {
                w.writeEmptyElement(KW, QStringLiteral("footerReference"));
                w.writeAttribute(KW, QStringLiteral("type"), type);
                w.writeAttribute(KR, QStringLiteral("id"), id);
            };
            if (!FFooterId.isEmpty())
                footer(QStringLiteral("default"), FFooterId);
            if (!FFirstFooterId.isEmpty())
                footer(QStringLiteral("first"), FFirstFooterId);
            depth = 1;
            continue;
        }
        if (reader.isStartElement()) {
            ++depth;
            if (reader.name() == QLatin1String("footerReference") ||
                reader.name() == QLatin1String("headerReference") || reader.name() == QLatin1String("titlePg")) {
                // skipCurrentElement consumes the end tag too, so the depth counted for this
                // element is taken back here.
                reader.skipCurrentElement(); // the template's own header and footer parts are not taken over
                --depth;
                continue;
            }
            w.writeStartElement(reader.namespaceUri().toString(), reader.name().toString());
            for (const auto& attribute : reader.attributes())
                w.writeAttribute(attribute.namespaceUri().toString(), attribute.name().toString(),
                                 attribute.value().toString());
        } else if (reader.isEndElement()) {
            --depth;
            // titlePg, written last inside sectPr, turns on the separate first-page footer, which
            // is the empty footer2.
            if (depth == 0 && !FFirstFooterId.isEmpty())
                w.writeEmptyElement(KW, QStringLiteral("titlePg"));
            w.writeEndElement();
            if (depth == 0)
                return;
        } else if (reader.isCharacters() && !reader.isWhitespace()) {
            w.writeCharacters(reader.text().toString());
        }
    }
}

// All namespaces are declared once on the root, and the blocks are written in body order.
QByteArray TDocxPackageWriter::MainPart() const
{
    QByteArray data;
    QXmlStreamWriter w(&data);
    w.writeStartDocument(QStringLiteral("1.0"), true);
    w.writeNamespace(KW, QStringLiteral("w"));
    w.writeNamespace(KR, QStringLiteral("r"));
    w.writeNamespace(KWp, QStringLiteral("wp"));
    w.writeNamespace(KA, QStringLiteral("a"));
    w.writeNamespace(KPic, QStringLiteral("pic"));
    w.writeStartElement(KW, QStringLiteral("document"));
    w.writeStartElement(KW, QStringLiteral("body"));
    for (const TWordDocument::TBlock& block : FDocument.FBody) {
        if (block.Paragraph)
            WriteParagraph(w, *block.Paragraph);
        else
            WriteTable(w, *block.Table);
    }
    // A trailing empty paragraph is added when the body is empty or ends with a table, so the
    // section properties always follow a paragraph.
    if (FDocument.FBody.empty() || FDocument.FBody.back().Table)
        WriteParagraph(w, TWordParagraph{});
    WriteSectionProperties(w);
    w.writeEndElement();
    w.writeEndDocument();
    return data;
}

// With isEmpty set, only an aligned empty paragraph is written, for the first page. Otherwise a
// PAGE field is written whose cached result is "1" until the word processor updates it.
QByteArray TDocxPackageWriter::Footer(bool isEmpty) const
{
    QByteArray data;
    QXmlStreamWriter w(&data);
    w.writeStartDocument(QStringLiteral("1.0"), true);
    w.writeNamespace(KW, QStringLiteral("w"));
    w.writeStartElement(KW, QStringLiteral("ftr"));
    w.writeStartElement(KW, QStringLiteral("p"));
    w.writeStartElement(KW, QStringLiteral("pPr"));
    w.writeEmptyElement(KW, QStringLiteral("jc"));
    w.writeAttribute(KW, QStringLiteral("val"), AlignmentValue(FDocument.FPageNumberAlignment));
    w.writeEndElement();
    if (!isEmpty) {
        w.writeStartElement(KW, QStringLiteral("fldSimple"));
        w.writeAttribute(KW, QStringLiteral("instr"), QStringLiteral(" PAGE "));
        w.writeStartElement(KW, QStringLiteral("r"));
        w.writeTextElement(KW, QStringLiteral("t"), QStringLiteral("1"));
        w.writeEndElement();
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return data;
}

namespace {

struct TSourceFree
{
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};

[[noreturn]] void FailWriting(const QString& detail)
{
    throw EWordError(QStringLiteral("Не удалось собрать документ (%1)").arg(detail));
}

// Builds a zip archive in memory. The archive is opened over an empty buffer source, the entries
// are added, and zip_close writes the archive into that buffer. The buffer is then reopened and
// read back as one byte array. On any failure it throws EWordError with libzip's reason.
QByteArray PackEntries(const std::vector<std::pair<QString, QByteArray>>& entries)
{
    zip_error_t error;
    zip_error_init(&error);
    std::unique_ptr<zip_source_t, TSourceFree> source(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!source)
        FailWriting(QString::fromUtf8(zip_error_strerror(&error)));
    std::unique_ptr<zip_t, TZipClose> archive(zip_open_from_source(source.get(), ZIP_TRUNCATE, &error));
    if (!archive)
        FailWriting(QString::fromUtf8(zip_error_strerror(&error)));
    // The extra reference lets the buffer survive zip_close, which frees the archive and drops its
    // reference.
    zip_source_keep(source.get()); // the archive takes one reference; ours keeps the bytes
    for (const auto& [name, data] : entries) {
        // zip_source_buffer does not copy: the entries live until zip_close.
        zip_source_t* entry = zip_source_buffer(archive.get(), data.constData(), data.size(), 0);
        // A source that zip_file_add did not accept still belongs to the caller, so it is freed
        // here.
        if (!entry || zip_file_add(archive.get(), name.toUtf8().constData(), entry, ZIP_FL_ENC_UTF_8) < 0) {
            if (entry)
                zip_source_free(entry);
            FailWriting(QString::fromUtf8(zip_strerror(archive.get())));
        }
    }
    if (zip_close(archive.get()) != 0)
        FailWriting(QString::fromUtf8(zip_strerror(archive.get())));
    // A successful zip_close has freed the archive, so the pointer is given up; after a failed
    // close the archive is still discarded by TZipClose.
    archive.release();
    if (zip_source_open(source.get()) != 0)
        FailWriting(QString::fromUtf8(zip_error_strerror(zip_source_error(source.get()))));
    // The size is found by seeking to the end, and the read then starts again from the start.
    zip_source_seek(source.get(), 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(source.get());
    zip_source_seek(source.get(), 0, SEEK_SET);
    // A negative size makes an empty buffer here; the check below then turns it into a failure.
    QByteArray bytes(static_cast<qsizetype>(std::max<zip_int64_t>(size, 0)), Qt::Uninitialized);
    const zip_int64_t read = zip_source_read(source.get(), bytes.data(), static_cast<zip_uint64_t>(bytes.size()));
    zip_source_close(source.get());
    if (size < 0 || read != size)
        FailWriting(QStringLiteral("чтение архива"));
    return bytes;
}

} // namespace

// Relationships() runs first because it fills the ids the other parts use. Entry order: content
// types, then the template's parts except the three regenerated ones, then the main part, its
// relationships, the footers and the media. Every buffer stays alive in entries until PackEntries
// has closed the archive.
QByteArray TDocxPackageWriter::Package()
{
    std::vector<std::pair<QString, QByteArray>> entries;
    const QByteArray relationships = Relationships();
    entries.emplace_back(QString::fromLatin1(KTypesPart), ContentTypes());
    const QSet<QString> generated{QString::fromLatin1(KTypesPart), QString::fromLatin1(KMainPart),
                                  QString::fromLatin1(KMainRels)};
    for (const auto& part : FDocument.FTemplateParts)
        if (!generated.contains(part.Name))
            entries.emplace_back(part.Name, part.Data);
    entries.emplace_back(QString::fromLatin1(KMainPart), MainPart());
    entries.emplace_back(QString::fromLatin1(KMainRels), relationships);
    if (!FFooterId.isEmpty())
        entries.emplace_back(QStringLiteral("word/footer1.xml"), Footer(false));
    if (!FFirstFooterId.isEmpty())
        entries.emplace_back(QStringLiteral("word/footer2.xml"), Footer(true));
    for (size_t i = 0; i < FDocument.FPictures.size(); ++i)
        entries.emplace_back(QStringLiteral("word/media/image%1.%2").arg(i + 1).arg(FDocument.FPictures[i].Extension),
                             FDocument.FPictures[i].Data);
    return PackEntries(entries);
}

// Loads every file entry of the template into memory, directories excepted, and keeps the main
// part separately for its section properties. The text width is derived from that part's page
// geometry. Example: width 11906, left 1701, right 850 twips give 9355 / 20 = 467.75 points.
std::unique_ptr<TWordDocument> TWordDocument::FromTemplate(const QString& templateFile)
{
    if (!QFileInfo(templateFile).isFile())
        throw EWordError(QStringLiteral("Не найден шаблон отчета: %1").arg(templateFile));
    int errorCode = 0;
    std::unique_ptr<zip_t, TZipClose> archive(
        zip_open(QFile::encodeName(templateFile).constData(), ZIP_RDONLY, &errorCode));
    if (!archive)
        FailTemplate(templateFile);
    std::unique_ptr<TWordDocument> document(new TWordDocument());
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME))
            FailTemplate(templateFile);
        const QString name = QString::fromUtf8(stat.name);
        // Names ending in a slash are directory entries and carry no data.
        if (name.endsWith(QLatin1Char('/')))
            continue;
        zip_file_t* file = zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(i), 0);
        if (!file)
            FailTemplate(templateFile);
        QByteArray data;
        char chunk[1 << 15];
        zip_int64_t n = 0;
        // Reads in 32 KiB chunks; zip_fread returns 0 at the end and a negative value on error.
        while ((n = zip_fread(file, chunk, sizeof chunk)) > 0)
            data.append(chunk, static_cast<qsizetype>(n));
        zip_fclose(file);
        if (n < 0)
            FailTemplate(templateFile);
        if (name == QLatin1String(KMainPart))
            document->FTemplateDocument = data;
        document->FTemplateParts.push_back({name, std::move(data)});
    }
    if (document->FTemplateDocument.isEmpty())
        FailTemplate(templateFile);
    const TPageGeometry page = ReadPageGeometry(document->FTemplateDocument);
    // Also rejects a page without sizes (0 is not greater than 0) and NaN values.
    if (!(page.Width > page.Left + page.Right))
        FailTemplate(templateFile);
    document->FTextWidth = (page.Width - page.Left - page.Right) / 20.0;
    return document;
}

// The whole package is built in memory before anything is written. QSaveFile writes to a temporary
// file and renames it on commit, so a failed save leaves an existing file untouched.
void TWordDocument::SaveAs(const QString& fileName) const
{
    TDocxPackageWriter writer(*this);
    const QByteArray bytes = writer.Package();
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EWordError(QStringLiteral("Не удалось записать документ: %1").arg(fileName));
}
