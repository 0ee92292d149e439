/*
 * Tests the Word document writer end to end. Each test edits a document made from the bundled
 * template through its selection, tables, pictures or footer, saves it into a temporary folder and
 * checks the JSON that the read-back reader returns for the saved file. SetUp makes a fresh
 * document per test, so every TEST_F starts from the template's single empty paragraph.
 * SaveAndRead must follow all editing, since it writes and reads the file once. Bad templates, bad
 * table addresses, missing pictures and failed saves are checked through EWordError.
 */
#include "Platform/Office/Word/Document.h"

#include "Tests/Platform/Office/Word/DocxReadBack.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Path of the template next to the build's binary folder; the first test checks that its parts,
// page and styles come through.
QString TemplateFile() { return QStringLiteral(TALUVO_BIN_DIR "/../ResourceData/TaluvoPro.dotx"); }

class WordDocumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every save and every test picture goes into this folder, so the test stops here if it
        // could not be made.
        ASSERT_TRUE(Folder.isValid());
        Document = TWordDocument::FromTemplate(TemplateFile());
    }

    QJsonObject SaveAndRead()
    {
        // The Cyrillic file name makes each test also save to a non-ASCII path; repeated calls
        // overwrite the same file.
        const QString file = Folder.filePath(QStringLiteral("документ.docx"));
        Document->SaveAs(file);
        return ReadBackDocx(file);
    }

    // Writes a solid-colour PNG of the given pixel size and names it by that size, so two pictures
    // in one test get different files. It uses EXPECT because ASSERT cannot be used in a function
    // that returns a value.
    QString Picture(int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString file = Folder.filePath(QStringLiteral("picture%1x%2.png").arg(width).arg(height));
        EXPECT_TRUE(image.save(file));
        return file;
    }

    QTemporaryDir Folder;
    std::unique_ptr<TWordDocument> Document;
};

TEST_F(WordDocumentTest, DocumentFromTheTemplateKeepsItsPartsPageAndStylesWithAnEmptyBody)
{
    const QJsonObject read = SaveAndRead();
    EXPECT_EQ(read["contentType"].toString(),
              "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml");
    const QJsonArray parts = read["parts"].toArray();
    for (const char* part : {"/word/styles.xml", "/word/settings.xml", "/word/fontTable.xml", "/word/theme/theme1.xml"})
        EXPECT_TRUE(parts.contains(QString::fromLatin1(part))) << part;
    const QJsonObject page = read["page"].toObject();
    // A4 portrait, 20 mm top and bottom, 30 mm left, 15 mm right (in points).
    EXPECT_NEAR(page["width"].toDouble(), 595.3, 0.1);
    // Margins in points: 56.7 top and bottom, 85.05 left, 42.5 right.
    EXPECT_NEAR(page["height"].toDouble(), 841.9, 0.1);
    EXPECT_EQ(page["orientation"].toInt(), 0);
    EXPECT_NEAR(page["top"].toDouble(), 56.7, 0.1);
    EXPECT_NEAR(page["bottom"].toDouble(), 56.7, 0.1);
    EXPECT_NEAR(page["left"].toDouble(), 85.05, 0.1);
    EXPECT_NEAR(page["right"].toDouble(), 42.5, 0.1);
    // 595.3 − 85.05 − 42.5 = 467.75 exactly; the table and picture tests reuse this text width.
    EXPECT_NEAR(Document->TextWidth(), 467.75, 1e-9);
    EXPECT_EQ(read["normal"]["spaceAfter"].toDouble(), 0.0);
    EXPECT_EQ(read["normal"]["lineSpacing"].toDouble(), 1.0);
    const QJsonArray body = read["body"].toArray();
    // The template body is one empty paragraph, which the typing tests write into.
    ASSERT_EQ(body.size(), 1);
    EXPECT_EQ(body[0]["text"].toString(), "");
    // There is no footer until AddPageNumbers is called.
    EXPECT_TRUE(read["footer"].isNull());
}

TEST_F(WordDocumentTest, FontAppliesToTextTypedAfterItAndAlignmentToTheCurrentParagraph)
{
    TWordSelection& s = Document->Selection();
    s.SetFontName(QStringLiteral("Calibri"));
    s.SetFontSize(16);
    s.SetFontBold(true);
    s.SetAlignment(TWordAlignment::waCenter);
    s.TypeText(QStringLiteral("Заголовок "));
    s.SetFontBold(false);
    s.SetFontColor(255);
    s.TypeText(QStringLiteral("красный"));
    s.SetKeepWithNext(true);
    s.TypeParagraph(); // the new paragraph keeps the formats of the one it ends
    s.TypeText(QStringLiteral("второй"));
    s.SetAlignment(TWordAlignment::waJustify);
    s.TypeParagraph();
    s.SetAlignment(TWordAlignment::waRight);
    s.InsertPageBreak();
    s.TypeText(QStringLiteral("после разрыва"));

    // The two TypeParagraph calls give three paragraphs, and the third starts with the page-break
    // run.
    const QJsonArray p = BlocksOf(SaveAndRead(), "p");
    ASSERT_EQ(p.size(), 3);
    EXPECT_EQ(p[0]["text"].toString(), "Заголовок красный");
    EXPECT_EQ(p[0]["alignment"].toString(), "center");
    EXPECT_TRUE(p[0]["keepWithNext"].toBool());
    const QJsonArray runs = p[0]["runs"].toArray();
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[0]["font"].toString(), "Calibri");
    EXPECT_EQ(runs[0]["size"].toDouble(), 16.0);
    EXPECT_TRUE(runs[0]["bold"].toBool());
    // The first run was typed before SetFontColor, so it keeps black.
    EXPECT_EQ(runs[0]["color"].toString(), "000000");
    EXPECT_FALSE(runs[1]["bold"].toBool());
    EXPECT_EQ(runs[1]["color"].toString(), "FF0000"); // the word processor's 255 is red
    EXPECT_EQ(p[1]["text"].toString(), "второй");
    EXPECT_EQ(p[1]["alignment"].toString(), "both");
    // Keep-with-next and the red colour were set in the first paragraph and carried into the
    // second by TypeParagraph.
    EXPECT_TRUE(p[1]["keepWithNext"].toBool());
    EXPECT_EQ(p[1]["runs"][0]["color"].toString(), "FF0000");
    // The right alignment was set after the second TypeParagraph, so it lands on the third
    // paragraph. That paragraph holds the break run and then the text run.
    EXPECT_EQ(p[2]["alignment"].toString(), "right");
    EXPECT_EQ(p[2]["runs"][0]["breaks"][0].toString(), "page");
    EXPECT_EQ(p[2]["runs"][1]["text"].toString(), "после разрыва");
}

TEST_F(WordDocumentTest, TextThatXmlCannotHoldIsReplacedAndTheRestKept)
{
    // The literal is split after \x01 so the hex escape does not take in the b. The control
    // character and the lone surrogate 0xD800 each become U+FFFD. The emoji is a valid surrogate
    // pair and stays, as do the Cyrillic letters and guillemets.
    Document->Selection().TypeText(QStringLiteral("a\x01"
                                                  "b") +
                                   QChar(0xD800) + QStringLiteral("c 😀 «ё»"));
    const QJsonArray p = BlocksOf(SaveAndRead(), "p");
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(p[0]["text"].toString(), QStringLiteral("a\uFFFDb\uFFFDc 😀 «ё»"));
}

TEST_F(WordDocumentTest, TableHasFixedWidthsBordersShadingAlignmentAndMerges)
{
    TWordSelection& s = Document->Selection();
    s.TypeText(QStringLiteral("Подпись"));
    s.TypeParagraph();
    TWordTable& t = s.AddTable(3, 4);
    for (TWordBorder b : {TWordBorder::wbTop, TWordBorder::wbLeft, TWordBorder::wbBottom, TWordBorder::wbRight,
                          TWordBorder::wbHorizontal, TWordBorder::wbVertical})
        t.SetBorder(b, true);
    t.SetRowsAlignment(TWordAlignment::waCenter);
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 4; ++c)
            t.SetCellText(r, c, QStringLiteral("%1.%2").arg(r).arg(c));
    // 15987699 is 0xF3F3F3, which reads the same in either byte order and comes out as F3F3F3.
    t.SetCellShading(1, 2, 15987699);
    t.SetCellShading(1, 3, 0x0080FF); // blue 0, green 0x80, red 0xFF
    t.SetCellAlignment(2, 1, TWordAlignment::waRight);
    t.SetColumnWidth(1, 100);
    t.SetColumnWidth(3, 67.5);
    t.Merge(2, 2, 2, 4);
    t.Merge(3, 1, 3, 2);
    s.TypeText(QStringLiteral("ниже"));
    // The table has three rows, so row 4 is out of range.
    EXPECT_THROW(t.SetCellText(4, 1, QStringLiteral("x")), EWordError);
    EXPECT_THROW(t.Merge(2, 3, 2, 4), EWordError); // already inside a merge

    const QJsonObject read = SaveAndRead();
    const QJsonArray body = read["body"].toArray();
    ASSERT_EQ(body.size(), 3); // the empty paragraph became the table; writing goes on below it
    EXPECT_EQ(body[0]["text"].toString(), "Подпись");
    EXPECT_EQ(body[2]["text"].toString(), "ниже");
    const QJsonValue table = body[1];
    ASSERT_EQ(table["kind"].toString(), "tbl");
    EXPECT_EQ(table["alignment"].toString(), "center");
    EXPECT_EQ(table["layout"].toString(), "fixed");
    for (const char* border : {"top", "left", "bottom", "right", "insideH", "insideV"})
        EXPECT_EQ(table["borders"][QLatin1String(border)].toString(), "single") << border;
    // Columns 2 and 4 share what columns 1 and 3 leave of the text width.
    const double share = (467.75 - 100 - 67.5) / 2;
    // With the worked numbers, share = (467.75 − 100 − 67.5) / 2 = 150.125 points for each of
    // columns 2 and 4.
    const QJsonArray grid = table["grid"].toArray();
    ASSERT_EQ(grid.size(), 4);
    EXPECT_DOUBLE_EQ(grid[0].toDouble(), 100);
    EXPECT_NEAR(grid[1].toDouble(), share, 0.05);
    EXPECT_DOUBLE_EQ(grid[2].toDouble(), 67.5);
    EXPECT_NEAR(grid[3].toDouble(), share, 0.05);
    const QJsonArray rows = table["rows"].toArray();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].toArray().size(), 4);
    EXPECT_EQ(rows[0][1]["fill"].toString(), "F3F3F3");
    EXPECT_EQ(rows[0][2]["fill"].toString(), "FF8000");
    // Cells without SetCellShading report no fill.
    EXPECT_TRUE(rows[0][0]["fill"].isNull());
    EXPECT_EQ(rows[1][0]["alignment"].toString(), "right");
    // Merging columns 2–4 of row 2 leaves two cells, the second spanning three grid columns.
    ASSERT_EQ(rows[1].toArray().size(), 2);
    EXPECT_EQ(rows[1][1]["span"].toInt(), 3);
    EXPECT_EQ(rows[1][1]["text"].toString(), "2.2\n2.3\n2.4"); // the merged texts follow as paragraphs
    // Merging columns 1–2 of row 3 leaves three cells. The first is 100 + 150.125 = 250.125 points
    // wide.
    ASSERT_EQ(rows[2].toArray().size(), 3);
    EXPECT_EQ(rows[2][0]["span"].toInt(), 2);
    EXPECT_NEAR(rows[2][0]["width"].toDouble(), 100 + share, 0.1);
}

TEST_F(WordDocumentTest, TwoTablesInARowStaySeparateAndAVerticalMergeSpansRows)
{
    TWordSelection& s = Document->Selection();
    TWordTable& first = s.AddTable(2, 2);
    first.SetCellText(1, 1, QStringLiteral("верх"));
    first.SetCellText(2, 1, QStringLiteral("низ"));
    first.Merge(1, 1, 2, 1);
    s.AddTable(1, 1).SetCellText(1, 1, QStringLiteral("вторая"));

    const QJsonArray body = SaveAndRead()["body"].toArray();
    // The body is table, paragraph, table, paragraph. The paragraph between the tables keeps the
    // second AddTable from joining the first.
    ASSERT_EQ(body.size(), 4);
    EXPECT_EQ(body[0]["kind"].toString(), "tbl");
    EXPECT_EQ(body[1]["kind"].toString(), "p");
    EXPECT_EQ(body[2]["kind"].toString(), "tbl");
    // A vertical merge marks the top cell restart and the one below continue. The lower cell's
    // text joins the top cell as a second paragraph.
    EXPECT_EQ(body[0]["rows"][0][0]["vmerge"].toString(), "restart");
    EXPECT_EQ(body[0]["rows"][1][0]["vmerge"].toString(), "continue");
    EXPECT_EQ(body[0]["rows"][0][0]["text"].toString(), "верх\nниз");
    EXPECT_EQ(body[2]["rows"][0][0]["text"].toString(), "вторая");
}

TEST_F(WordDocumentTest, PictureIsInlineAtItsSizeReducedToTheTextWidthAndResizable)
{
    TWordSelection& s = Document->Selection();
    TWordInlineShape small = s.AddPicture(Picture(200, 100));
    // At 96 dpi, 200 px × 72 / 96 = 150 points and 100 px gives 75.
    EXPECT_DOUBLE_EQ(small.Width(), 150); // 96 dpi
    EXPECT_DOUBLE_EQ(small.Height(), 75);
    s.TypeParagraph();
    TWordInlineShape wide = s.AddPicture(Picture(1024, 768));
    // 1024 px is 768 points, wider than the 467.75-point text width. The picture is scaled down to
    // that width and its height keeps the 3:4 ratio, 350.8125 points.
    EXPECT_DOUBLE_EQ(wide.Width(), 467.75);
    EXPECT_DOUBLE_EQ(wide.Height(), 467.75 * 768 / 1024);
    wide.SetWidth(wide.Width() * 0.8);
    wide.SetHeight(wide.Height() * 0.8);
    // A picture file that does not exist is refused with EWordError.
    EXPECT_THROW(s.AddPicture(Folder.filePath(QStringLiteral("none.png"))), EWordError);

    const QJsonObject read = SaveAndRead();
    const QJsonArray pictures = read["pictures"].toArray();
    ASSERT_EQ(pictures.size(), 2);
    // The reader reports sizes in EMU, 12700 per point, so 150 points is 1905000.
    EXPECT_EQ(pictures[0]["width"].toInteger(), 150 * 12700);
    EXPECT_EQ(pictures[0]["height"].toInteger(), 75 * 12700);
    EXPECT_NEAR(pictures[1]["width"].toDouble(), 467.75 * 0.8 * 12700, 1);
    EXPECT_NEAR(pictures[1]["height"].toDouble(), 467.75 * 0.75 * 0.8 * 12700, 1);
    const QJsonArray parts = read["parts"].toArray();
    // Media parts are numbered in the order the pictures were added.
    EXPECT_TRUE(parts.contains(QStringLiteral("/word/media/image1.png")));
    EXPECT_TRUE(parts.contains(QStringLiteral("/word/media/image2.png")));
}

TEST_F(WordDocumentTest, FooterNumbersEveryPageOnTheRight)
{
    // The reader finds a single PAGE field in a right-aligned footer and no separate first-page
    // footer.
    Document->AddPageNumbers(TWordAlignment::waRight, true);
    const QJsonObject read = SaveAndRead();
    const QJsonObject footer = read["footer"].toObject();
    EXPECT_EQ(footer["alignment"].toString(), "right");
    ASSERT_EQ(footer["fields"].toArray().size(), 1);
    EXPECT_EQ(footer["fields"][0].toString().trimmed(), "PAGE");
    EXPECT_FALSE(read["firstPageFooterDifferent"].toBool());
}

TEST_F(WordDocumentTest, SavingReplacesTheTargetWholeAndAFailedSaveLeavesNothing)
{
    const QString file = Folder.filePath(QStringLiteral("отчет.docx"));
    {
        QFile old(file);
        // A target with unrelated bytes already in it, to show SaveAs replaces the whole file.
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    Document->Selection().TypeText(QStringLiteral("новый"));
    Document->SaveAs(file);
    const QJsonArray paragraphs = BlocksOf(ReadBackDocx(file), "p");
    ASSERT_EQ(paragraphs.size(), 1);
    EXPECT_EQ(paragraphs[0][QStringLiteral("text")].toString(), "новый");
    // After the save the folder holds only the target, with no temporary or backup file beside it.
    EXPECT_EQ(QDir(Folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("отчет.docx")});

    const QString missingFolder = Folder.filePath(QStringLiteral("нет/отчет.docx"));
    // The parent folder does not exist, so the save fails with EWordError and creates no file
    // there.
    EXPECT_THROW(Document->SaveAs(missingFolder), EWordError);
    EXPECT_FALSE(QFile::exists(missingFolder));
}

// A plain TEST is used because the fixture's SetUp would load the real template.
TEST(WordDocumentTemplateTest, MissingOrDamagedTemplateIsRefusedWithItsName)
{
    QTemporaryDir folder;
    const QString missing = folder.filePath(QStringLiteral("нет.dotx"));
    try {
        TWordDocument::FromTemplate(missing);
        ADD_FAILURE() << "a missing template was accepted";
    } catch (const EWordError& e) {
        // A missing template's message is exact: the fixed text followed by the path.
        EXPECT_EQ(e.Message(), QStringLiteral("Не найден шаблон отчета: ") + missing);
    }
    const QString damaged = folder.filePath(QStringLiteral("damaged.dotx"));
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The bytes start like a zip signature but are not an archive, so this is a damaged template
    // rather than a missing one.
    file.write("PK not a zip");
    file.close();
    try {
        TWordDocument::FromTemplate(damaged);
        ADD_FAILURE() << "a damaged template was accepted";
    } catch (const EWordError& e) {
        // For a damaged template only the path and the word are required, not the exact message.
        EXPECT_TRUE(e.Message().contains(damaged)) << e.what();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("поврежден"))) << e.what();
    }
}

} // namespace
