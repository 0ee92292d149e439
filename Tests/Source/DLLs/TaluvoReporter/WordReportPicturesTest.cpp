// The Word report as the report controller makes it: the calculation core,
// the report picture library, both painters and the soil-types library all
// loaded from the program folder; the pictures read back with python-docx.
#include "Source/DLLs/TaluvoReporter/TaluvoReportGen/Lib.h"
#include "Tests/Platform/Office/Excel/XlsxReadBack.h"
#include "Tests/Platform/Office/Word/DocxReadBack.h"
#include "Tests/Source/DLLs/Ostrel/OstrelLibrary.h"
#include "Tests/Source/DLLs/TaluvoReporter/ReportFixture.h"

#include "Family/Interfaces/Lithex.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(WordReportPicturesTest, TheReportPictureLibraryGivesTheFivePicturesWithTheirCaptionsAndSizes)
{
    // Both folders are removed when the test ends; the report is written under dataHome once
    // XDG_DATA_HOME points there.
    QTemporaryDir dataHome, work;
    KeepFilesWhenAsked(dataHome);
    qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
    const TRef<ITaluvoProject> project = OstrelTest::LoadedProject();
    ASSERT_TRUE(project);
    ReportFixture::BuildModel(project.get());
    // An empty string means valid results; otherwise the assertion prints the core's reason.
    ASSERT_EQ(ReportFixture::Calculate(project.get()), "");
    // The picture object takes its temporary folder from the project on the next line, so this
    // must come first.
    project->SetTempDir(work.path());

    const TRef<IOstrelExt> pictures = OstrelTest::LoadedOstrel();
    ASSERT_TRUE(pictures);
    pictures->SetProject(project);
    pictures->SetTempDir(project->GetTempDir());
    pictures->SetPlatePainter(OstrelTest::LoadedModelPainter());
    pictures->SetSettlementPainter(OstrelTest::LoadedSettlementPainter());
    TRef<ILithexLib> lithex;
    CallFactory<TCreateLithexLib>(QStringLiteral("Lithex"), "CreateLithexLib", OutParam(lithex));
    pictures->SetLithexLib(lithex);

    TRef<ITaluvoReportGenerator> generator;
    ASSERT_TRUE(CallFactory<TCreateTaluvoReportGenerator>(QStringLiteral("TaluvoReporter"),
                                                          "CreateTaluvoReportWordGenerator", OutParam(generator)));
    generator->SetProject(project);
    generator->SetGraphics(pictures);
    QueryRef<IExecutorController>(generator)->Execute();
    const TRef<IReportDocument> document = QueryRef<IReportDocument>(generator);
    // With no file written, the generator's failure text is printed to explain why.
    ASSERT_FALSE(document->GetFileName().isEmpty()) << document->GetFailureText().toStdString();
    const QJsonObject read = ReadBackDocx(document->GetFileName());

    QStringList captions;
    // Captions are the paragraphs that begin with "Рис ".
    for (const QJsonValue& p : BlocksOf(read, "p"))
        if (p["text"].toString().startsWith(QStringLiteral("Рис ")))
            captions << p["text"].toString();
    // Four captions for five pictures, because the formula picture carries no caption.
    EXPECT_EQ(captions, (QStringList{"Рис 1. План расположения плит", "Рис 2. Оcадка плиты, см",
                                     "Рис 3. Давление под плитой, кПа", "Рис 4. Глубина сжимаемой толщи, м"}));
    // The plan and the fields are 1024 x 768 pixels, reduced to the text
    // width (467.75 pt) and scaled by 1.0 and 0.8; the formula by 0.5.
    const QJsonArray shapes = read["pictures"].toArray();
    ASSERT_EQ(shapes.size(), 5);
    // 12700 EMU make one point. Each height is 0.75 of its width because 768/1024 = 0.75. At scale
    // 0.8 the width is 374.2 pt = 4,752,340 EMU, and the tolerance is 0.01 pt.
    const double emu = 12700, width = 467.75;
    const double scales[] = {1.0, 0.8, 0.8, 0.8};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(shapes[i]["width"].toDouble(), width * scales[i] * emu, emu * 0.01) << i;
        EXPECT_NEAR(shapes[i]["height"].toDouble(), width * 0.75 * scales[i] * emu, emu * 0.01) << i;
    }
    // Only a positive width is checked for the formula picture, whose size the real library
    // decides.
    EXPECT_GT(shapes[4]["width"].toDouble(), 0);
    pictures->SetProject(nullptr);
}

} // namespace
