// The word-processing object layer the Word report drives: a document made
// from a .dotx template, written through its selection (fonts, paragraph
// formats, text, page breaks, inline pictures), tables with fixed column
// widths, borders, shading and merges, and page numbers in the footer; saved
// as a .docx package (libzip, QXmlStreamWriter).
//
// Selection semantics are the word processor's, reduced to writing at the
// end of the document: the font set applies to the text typed after it, the
// alignment and keep-with-next to the current paragraph; a new paragraph
// takes over the formats of the one it ends. A table goes after the current
// paragraph (an empty current paragraph becomes the table, unless a table
// stands right before it, so two tables never run together), and writing
// goes on in a new paragraph below it.
//
// Threading: one document is used by one thread at a time.
// Failures: a template that cannot be read, a picture that cannot be read,
// an index outside a table and a file that cannot be written raise
// EWordError with a Russian message naming what failed.
#pragma once

#include "Common/Base/SysUtils.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class EWordError : public Exception
{
public:
    using Exception::Exception;
};

enum class TWordAlignment : int32_t
{
    waLeft = 0,
    waCenter = 1,
    waRight = 2,
    waJustify = 3
};

// The table borders by the word processor's border indexes.
enum class TWordBorder : int32_t
{
    wbTop = -1,
    wbLeft = -2,
    wbBottom = -3,
    wbRight = -4,
    wbHorizontal = -5,
    wbVertical = -6
};

// Colours are the word processor's colour values: red + 256 green + 65536 blue.
struct TWordRunFormat
{
    QString FontName;
    double FontSize = 11; // points
    bool Bold = false;
    int32_t Color = 0;
};

struct TWordParagraphFormat
{
    TWordAlignment Alignment = TWordAlignment::waLeft;
    bool KeepWithNext = false;
};

struct TWordRun
{
    enum class TKind : uint8_t
    {
        rkText,
        rkPageBreak,
        rkPicture
    };
    TKind Kind = TKind::rkText;
    QString Text;
    TWordRunFormat Format;
    int32_t Picture = -1; // index into the document's pictures
};

struct TWordParagraph
{
    TWordParagraphFormat Format;
    std::vector<TWordRun> Runs;
    bool IsEmpty() const { return Runs.empty(); }
    QString Text() const;
};

struct TWordPicture
{
    QByteArray Data;
    QString Extension; // "png", "jpeg"
    double Width = 0;  // points
    double Height = 0;
};

// The size of an inserted picture, in points, as the document holds it.
class TWordInlineShape
{
public:
    explicit TWordInlineShape(TWordPicture& picture) : FPicture(picture) {}
    double Width() const { return FPicture.Width; }
    void SetWidth(double value) { FPicture.Width = value; }
    double Height() const { return FPicture.Height; }
    void SetHeight(double value) { FPicture.Height = value; }

private:
    TWordPicture& FPicture;
};

// A table; rows and columns count from 1, as the word processor's cells do.
class TWordTable
{
public:
    TWordTable(int32_t rowCount, int32_t colCount, double textWidth, const TWordRunFormat& textFormat,
               TWordParagraphFormat paragraphFormat);

    int32_t RowCount() const { return FRowCount; }
    int32_t ColCount() const { return FColCount; }
    void SetBorder(TWordBorder border, bool isSingleLine);
    bool HasBorder(TWordBorder border) const;
    void SetRowsAlignment(TWordAlignment value) { FRowsAlignment = value; }
    TWordAlignment RowsAlignment() const { return FRowsAlignment; }
    void SetCellText(int32_t row, int32_t col, const QString& text);
    QString CellText(int32_t row, int32_t col) const;
    void SetCellAlignment(int32_t row, int32_t col, TWordAlignment value);
    void SetCellShading(int32_t row, int32_t col, int32_t color);
    // Points; the columns left without a width share the rest of the text width.
    void SetColumnWidth(int32_t col, double points);
    std::vector<double> ColumnWidths() const;
    // Merges the rectangle of cells from (row1, col1) to (row2, col2) into
    // its first cell; the texts of the others follow as paragraphs.
    void Merge(int32_t row1, int32_t col1, int32_t row2, int32_t col2);

    struct TCell
    {
        QStringList Paragraphs{QString()};
        TWordAlignment Alignment = TWordAlignment::waLeft;
        int32_t Shading = -1;
        int32_t GridSpan = 1;   // columns covered by the first cell of a merge
        bool IsCovered = false; // inside a merge, right of its first cell
        enum class TVMerge : uint8_t
        {
            vmNone,
            vmRestart,
            vmContinue
        } VMerge = TVMerge::vmNone;
    };
    const TCell& Cell(int32_t row, int32_t col) const;
    const TWordRunFormat& TextFormat() const { return FTextFormat; }

private:
    TCell& CellAt(int32_t row, int32_t col);
    void CheckCell(int32_t row, int32_t col) const;

    int32_t FRowCount;
    int32_t FColCount;
    double FTextWidth;
    TWordRunFormat FTextFormat;
    std::vector<TCell> FCells;
    std::vector<double> FWidths; // -1: shares the rest
    uint8_t FBorders = 0;
    TWordAlignment FRowsAlignment = TWordAlignment::waLeft;
};

class TWordDocument;

// Writing at the end of the document.
class TWordSelection
{
public:
    explicit TWordSelection(TWordDocument& document) : FDocument(document) {}

    void SetFontName(const QString& value) { FFormat.FontName = value; }
    void SetFontSize(double value) { FFormat.FontSize = value; }
    void SetFontBold(bool value) { FFormat.Bold = value; }
    void SetFontColor(int32_t value) { FFormat.Color = value; }
    const TWordRunFormat& Font() const { return FFormat; }
    void SetAlignment(TWordAlignment value);
    void SetKeepWithNext(bool value);

    void TypeText(const QString& text);
    void TypeParagraph();
    void InsertPageBreak();
    // An inline picture from a file (PNG or JPEG), at its size at 96 dpi
    // reduced to the text width keeping its proportions.
    TWordInlineShape AddPicture(const QString& fileName);
    TWordTable& AddTable(int32_t rowCount, int32_t colCount);

private:
    TWordParagraph& Current();

    TWordDocument& FDocument;
    TWordRunFormat FFormat;
};

class TWordDocument
{
public:
    // A new document with the template's styles, settings, theme, fonts and
    // section properties and an empty body.
    static std::unique_ptr<TWordDocument> FromTemplate(const QString& templateFile);
    ~TWordDocument();

    TWordSelection& Selection() { return FSelection; }
    // Page numbers in the primary footer; firstPage also numbers the first page.
    void AddPageNumbers(TWordAlignment alignment, bool firstPage);
    // The width between the page margins, in points.
    double TextWidth() const { return FTextWidth; }
    // Writes the document as a .docx package: a temporary file beside the
    // target, renamed when complete.
    void SaveAs(const QString& fileName) const;

    struct TBlock
    {
        std::unique_ptr<TWordParagraph> Paragraph;
        std::unique_ptr<TWordTable> Table;
    };
    const std::vector<TBlock>& Body() const { return FBody; }

private:
    friend class TWordSelection;
    friend class TDocxPackageWriter;
    TWordDocument();

    struct TPart
    {
        QString Name;
        QByteArray Data;
    };
    std::vector<TPart> FTemplateParts;
    QByteArray FTemplateDocument; // the template's main part, for its section properties
    double FTextWidth = 0;
    std::vector<TBlock> FBody;
    std::vector<TWordPicture> FPictures;
    bool FHasPageNumbers = false;
    TWordAlignment FPageNumberAlignment = TWordAlignment::waRight;
    bool FPageNumbersOnFirstPage = true;
    TWordSelection FSelection;
};
