/*
 * Builds the in-memory document model that the package writer later saves. The selection always
 * works on the last block of the document's body, appending runs, paragraphs, pictures and tables
 * there. Pictures live in the document's picture list, and runs refer to them by index. A table
 * keeps its cells in one row-major vector, together with a bit set of borders, a width for each
 * column and merge marks on each cell. Every cell access is checked against the 1-based table size
 * and throws EWordError when outside it.
 */
#include "Platform/Office/Word/Document.h"

#include <QFile>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace {

// Maps the border indexes -1 to -6 onto bits 0 to 5; for example wbBottom (-3) gives index 3 and
// bit 1 << 2 = 4. Any other value throws.
uint8_t BorderBit(TWordBorder border)
{
    const int32_t index = -static_cast<int32_t>(border);
    if (index < 1 || index > 6)
        throw EWordError(QStringLiteral("Недопустимый номер границы таблицы: %1").arg(static_cast<int32_t>(border)));
    return static_cast<uint8_t>(1U << (index - 1));
}

// Points per pixel at 96 dpi.
constexpr double KPointsPerPixel = 72.0 / 96.0;

} // namespace

// Only text runs contribute, so page breaks and pictures add nothing to the result.
QString TWordParagraph::Text() const
{
    QString text;
    for (const TWordRun& run : Runs)
        if (run.Kind == TWordRun::TKind::rkText)
            text += run.Text;
    return text;
}

// --- TWordTable ---

TWordTable::TWordTable(int32_t rowCount, int32_t colCount, double textWidth, const TWordRunFormat& textFormat,
                       TWordParagraphFormat paragraphFormat)
    : FRowCount(rowCount), FColCount(colCount), FTextWidth(textWidth), FTextFormat(textFormat)
{
    // Zero, negative and too large sizes are all rejected before any cell is allocated.
    if (rowCount < 1 || colCount < 1 || rowCount > 32767 || colCount > 63)
        throw EWordError(QStringLiteral("Недопустимый размер таблицы: %1 x %2").arg(rowCount).arg(colCount));
    FCells.resize(static_cast<size_t>(rowCount) * static_cast<size_t>(colCount));
    // Every cell starts with the alignment of the paragraph the table was inserted at; all column
    // widths start at -1, sharing the rest.
    for (TCell& cell : FCells)
        cell.Alignment = paragraphFormat.Alignment;
    FWidths.assign(static_cast<size_t>(colCount), -1.0);
}

void TWordTable::CheckCell(int32_t row, int32_t col) const
{
    if (row < 1 || row > FRowCount || col < 1 || col > FColCount)
        throw EWordError(
            QStringLiteral("Нет ячейки (%1, %2) в таблице %3 x %4").arg(row).arg(col).arg(FRowCount).arg(FColCount));
}

TWordTable::TCell& TWordTable::CellAt(int32_t row, int32_t col)
{
    CheckCell(row, col);
    // Row-major index: in a 3-column table, cell (2, 3) is at (2 - 1) * 3 + (3 - 1) = 5.
    return FCells[static_cast<size_t>(row - 1) * static_cast<size_t>(FColCount) + static_cast<size_t>(col - 1)];
}

const TWordTable::TCell& TWordTable::Cell(int32_t row, int32_t col) const
{
    // Reuses the checked lookup; the cast removes const only to share that code, and nothing is
    // modified.
    return const_cast<TWordTable*>(this)->CellAt(row, col);
}

void TWordTable::SetBorder(TWordBorder border, bool isSingleLine)
{
    const uint8_t bit = BorderBit(border);
    // Sets or clears only this border's bit, leaving the other five as they are.
    FBorders = isSingleLine ? static_cast<uint8_t>(FBorders | bit) : static_cast<uint8_t>(FBorders & ~bit);
}

bool TWordTable::HasBorder(TWordBorder border) const { return (FBorders & BorderBit(border)) != 0; }

// Replaces all paragraphs of the cell, including any texts merged into it, with this single one.
void TWordTable::SetCellText(int32_t row, int32_t col, const QString& text) { CellAt(row, col).Paragraphs = {text}; }

QString TWordTable::CellText(int32_t row, int32_t col) const
{
    // The paragraphs of a merged cell come back joined by line feeds, as "a\nb".
    return Cell(row, col).Paragraphs.join(QLatin1Char('\n'));
}

void TWordTable::SetCellAlignment(int32_t row, int32_t col, TWordAlignment value)
{
    CellAt(row, col).Alignment = value;
}

void TWordTable::SetCellShading(int32_t row, int32_t col, int32_t color) { CellAt(row, col).Shading = color; }

void TWordTable::SetColumnWidth(int32_t col, double points)
{
    // Row 1 always exists, so this validates only the column index.
    CheckCell(1, col);
    // The negated comparison also rejects NaN along with zero and negative widths.
    if (!(points > 0) || points > 1584)
        throw EWordError(QStringLiteral("Недопустимая ширина столбца %1: %2").arg(col).arg(points));
    FWidths[static_cast<size_t>(col - 1)] = points;
}

// Columns without a width share what the fixed ones leave of the text width. Example: text width
// 450, widths {100, -1, -1} give fixed 100, open 2, share 175 and the result {100, 175, 175}. When
// the fixed widths exceed the text width, the share is 0, and each open column gets 1 point.
std::vector<double> TWordTable::ColumnWidths() const
{
    double fixed = 0;
    int32_t open = 0;
    for (double width : FWidths) {
        if (width > 0)
            fixed += width;
        else
            ++open;
    }
    const double share = open > 0 ? std::max(FTextWidth - fixed, 0.0) / open : 0;
    std::vector<double> widths = FWidths;
    for (double& width : widths)
        if (!(width > 0))
            width = std::max(share, 1.0);
    return widths;
}

void TWordTable::Merge(int32_t row1, int32_t col1, int32_t row2, int32_t col2)
{
    CheckCell(row1, col1);
    CheckCell(row2, col2);
    // The rectangle must run from its top left cell to its bottom right cell.
    if (row2 < row1 || col2 < col1)
        throw EWordError(QStringLiteral("Недопустимое объединение ячеек (%1, %2) - (%3, %4)")
                             .arg(row1)
                             .arg(col1)
                             .arg(row2)
                             .arg(col2));
    TCell& first = CellAt(row1, col1);
    // Example (1,1)-(2,2): (1,1) gets span 2 and restart, (2,1) gets span 2 and continue, and
    // (1,2) and (2,2) become covered.
    for (int32_t row = row1; row <= row2; ++row) {
        for (int32_t col = col1; col <= col2; ++col) {
            TCell& cell = CellAt(row, col);
            // A cell counts as already merged when it is covered, continues a vertical merge or
            // spans columns.
            if (cell.IsCovered || cell.VMerge == TCell::TVMerge::vmContinue || cell.GridSpan != 1)
                throw EWordError(QStringLiteral("Ячейка (%1, %2) уже объединена").arg(row).arg(col));
            // Non-empty texts of the other cells are appended to the first cell in row-major
            // order.
            if (&cell != &first)
                for (const QString& text : cell.Paragraphs)
                    if (!text.isEmpty())
                        first.Paragraphs << text;
            if (col == col1) {
                cell.GridSpan = col2 - col1 + 1;
                if (row2 > row1)
                    cell.VMerge = row == row1 ? TCell::TVMerge::vmRestart : TCell::TVMerge::vmContinue;
            } else {
                cell.IsCovered = true;
            }
            if (&cell != &first)
                cell.Paragraphs = {QString()};
        }
    }
    // If the first cell was empty, its leading empty paragraph is dropped: {"", "b"} becomes
    // {"b"}.
    if (first.Paragraphs.size() > 1 && first.Paragraphs.front().isEmpty())
        first.Paragraphs.removeFirst();
}

// --- TWordSelection ---

TWordParagraph& TWordSelection::Current()
{
    // Appends an empty paragraph when the body is empty or ends with a table, so there is always a
    // paragraph to write into.
    auto& body = FDocument.FBody;
    if (body.empty() || !body.back().Paragraph) {
        TWordDocument::TBlock block;
        block.Paragraph = std::make_unique<TWordParagraph>();
        body.push_back(std::move(block));
    }
    return *body.back().Paragraph;
}

void TWordSelection::SetAlignment(TWordAlignment value) { Current().Format.Alignment = value; }

void TWordSelection::SetKeepWithNext(bool value) { Current().Format.KeepWithNext = value; }

void TWordSelection::TypeText(const QString& text)
{
    // Empty text adds no run, not even an empty one.
    if (text.isEmpty())
        return;
    TWordParagraph& paragraph = Current();
    if (!paragraph.Runs.empty()) {
        TWordRun& last = paragraph.Runs.back();
        const TWordRunFormat& f = last.Format;
        // Text typed in the same font, size, weight and colour extends the last run rather than
        // starting a new one.
        if (last.Kind == TWordRun::TKind::rkText && f.FontName == FFormat.FontName && f.FontSize == FFormat.FontSize &&
            f.Bold == FFormat.Bold && f.Color == FFormat.Color) {
            last.Text += text;
            return;
        }
    }
    TWordRun run;
    run.Text = text;
    run.Format = FFormat;
    paragraph.Runs.push_back(std::move(run));
}

void TWordSelection::TypeParagraph()
{
    // The new paragraph inherits alignment and keep-with-next from the one it ends; Current() may
    // first create that one.
    const TWordParagraphFormat format = Current().Format;
    TWordDocument::TBlock block;
    block.Paragraph = std::make_unique<TWordParagraph>();
    block.Paragraph->Format = format;
    FDocument.FBody.push_back(std::move(block));
}

// The break is a run in the current paragraph, carrying the current font.
void TWordSelection::InsertPageBreak()
{
    TWordRun run;
    run.Kind = TWordRun::TKind::rkPageBreak;
    run.Format = FFormat;
    Current().Runs.push_back(std::move(run));
}

// Reads the file's bytes and keeps them unchanged for the package. The format is taken from
// QImageReader and must be PNG or JPEG. The image is decoded only to get its pixel size, which
// becomes points at 96 dpi. Example: 800 x 600 pixels give 600 x 450 points; with a text width of
// 450, the height becomes 450 * 450 / 600 = 337.5 and the width 450.
TWordInlineShape TWordSelection::AddPicture(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EWordError(QStringLiteral("Не удалось открыть рисунок: %1").arg(fileName));
    TWordPicture picture;
    picture.Data = file.readAll();
    const QByteArray format = QImageReader::imageFormat(fileName);
    if (format != "png" && format != "jpeg")
        throw EWordError(QStringLiteral("Рисунок не в формате PNG или JPEG: %1").arg(fileName));
    const QImage image = QImage::fromData(picture.Data, format.constData());
    if (image.isNull())
        throw EWordError(QStringLiteral("Рисунок повреждён: %1").arg(fileName));
    picture.Extension = QString::fromLatin1(format);
    picture.Width = image.width() * KPointsPerPixel;
    picture.Height = image.height() * KPointsPerPixel;
    const double textWidth = FDocument.TextWidth();
    if (picture.Width > textWidth && textWidth > 0) {
        picture.Height *= textWidth / picture.Width;
        picture.Width = textWidth;
    }
    FDocument.FPictures.push_back(std::move(picture));
    TWordRun run;
    run.Kind = TWordRun::TKind::rkPicture;
    run.Format = FFormat;
    // The run stores the index of the picture just appended.
    run.Picture = static_cast<int32_t>(FDocument.FPictures.size() - 1);
    Current().Runs.push_back(std::move(run));
    return TWordInlineShape(FDocument.FPictures.back());
}

// Follows the header's rule: the table replaces an empty current paragraph, unless that paragraph
// stands right after a table. In every case a new paragraph with the same format follows the
// table.
TWordTable& TWordSelection::AddTable(int32_t rowCount, int32_t colCount)
{
    auto& body = FDocument.FBody;
    TWordParagraph& current = Current();
    const TWordParagraphFormat format = current.Format;
    // The table is built before the body is changed any further, so an invalid size throws with no
    // table block added.
    auto table = std::make_unique<TWordTable>(rowCount, colCount, FDocument.TextWidth(), FFormat, format);
    TWordTable& result = *table;
    // Checked after Current(), which may have appended the paragraph itself; the block before the
    // last one is then the neighbour of the current paragraph.
    const bool afterTable = body.size() >= 2 && body[body.size() - 2].Table;
    if (current.IsEmpty() && !afterTable)
        body.pop_back();
    TWordDocument::TBlock tableBlock;
    tableBlock.Table = std::move(table);
    body.push_back(std::move(tableBlock));
    TWordDocument::TBlock below;
    below.Paragraph = std::make_unique<TWordParagraph>();
    below.Paragraph->Format = format;
    body.push_back(std::move(below));
    return result;
}

// --- TWordDocument ---

TWordDocument::TWordDocument() : FSelection(*this) {}

TWordDocument::~TWordDocument() = default;

// Only stores the settings; the package writer reads them at save time, and a later call overrides
// an earlier one.
void TWordDocument::AddPageNumbers(TWordAlignment alignment, bool firstPage)
{
    FHasPageNumbers = true;
    FPageNumberAlignment = alignment;
    FPageNumbersOnFirstPage = firstPage;
}
