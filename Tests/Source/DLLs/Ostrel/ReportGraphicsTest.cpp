// The report picture service object as the program and the Word report meet
// it: loaded from libOstrel.so, its settings' defaults and memory, the file
// it writes, and the kinds and collaborators it refuses.
#include "Tests/Source/DLLs/Ostrel/OstrelLibrary.h"

#include "Tests/Common/Base/InterfaceRules.h"

#include "Family/Interfaces/TaluvoCore/Geology.h"
#include "Family/Interfaces/TaluvoCore/Model.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace OstrelTest;

// Each test gets its own service object, made when the fixture is built, and its own temporary
// folder for the pictures it writes.
class ReportGraphics : public testing::Test
{
protected:
    void SetUp() override
    {
        // The member initialisers have already run here, so a library that failed to load stops
        // the test before any call goes through a null reference.
        ASSERT_TRUE(FOstrel) << "libOstrel.so did not load";
        ASSERT_TRUE(FDir.isValid());
    }

    // A project with one plate, drawn by the real model painter.
    void GiveModel()
    {
        // Gives the service a fresh project holding one borehole at (5, 5), together with the
        // model painter loaded from the program folder.
        TRef<ITaluvoProject> project = LoadedProject();
        ASSERT_TRUE(project);
        project->GetModel()->GetGeology()->GetBoreholes()->CreateBorehole(5, 5);
        FOstrel->SetProject(project);
        FOstrel->SetPlatePainter(LoadedModelPainter());
        // A failed ASSERT in this helper returns only from the helper, so the test carries on with
        // whatever was set before it.
        ASSERT_TRUE(FOstrel->GetPlatePainter());
    }
    // The trailing slash matters because the service puts the folder and the name together with
    // nothing between them (see ReportGraphicsFile).
    QString Folder() const { return FDir.path() + QLatin1Char('/'); }

    TRef<IOstrelExt> FOstrel = LoadedOstrel();
    QTemporaryDir FDir;
};

// The defaults are read straight from a new object. Nothing is drawn here, so no project or
// painter is needed.
TEST_F(ReportGraphics, SettingsStartWithTheirDefaults)
{
    int32_t w = 0, h = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    const TRef<IModelFieldSettings> model = FOstrel->GetModelFieldSettings();
    model->GetImageSize(w, h);
    model->GetRealRect(x1, y1, x2, y2);
    // The model field starts at 200 x 200 pixels over the real rectangle from (0, 0) to (20, 20).
    EXPECT_EQ(std::vector<double>({double(w), double(h), x1, y1, x2, y2}),
              std::vector<double>({200, 200, 0, 0, 20, 20}));
    EXPECT_FALSE(model->GetAutoFit());

    const TRef<IResultsFieldSettings> field = FOstrel->GetResultsFieldSettings();
    EXPECT_TRUE(field->GetNeedDrawModel());
    EXPECT_EQ(field->GetFieldType(), TFieldType::gftUnknown);
    EXPECT_FALSE(field->GetAutoFit());

    FOstrel->GetSoilSectionSettings()->GetSecLineCoords(x1, y1, x2, y2);
    EXPECT_EQ(std::vector<double>({x1, y1, x2, y2}), std::vector<double>({0, 0, 20, 20}));

    const TRef<IDiagramsPointSettings> diagrams = FOstrel->GetDiagramsPointSettings();
    diagrams->GetPointCoords(x1, y1);
    EXPECT_EQ(x1, 10);
    EXPECT_EQ(y1, 10);
    // The loop runs over every diagram type up to dtS, and only dtSzp starts out visible.
    for (int t = 0; t <= static_cast<int>(TDiagramType::dtS); ++t)
        EXPECT_EQ(diagrams->GetDiagramVisability(static_cast<TDiagramType>(t)), t == int(TDiagramType::dtSzp)) << t;

    // A borehole ID of -1 selects no borehole, which is why BoreHoleAtMinusOne is refused.
    EXPECT_EQ(FOstrel->GetBoreHoleSettings()->GetBoreHoleID(), -1);
    EXPECT_FALSE(FOstrel->GetPlatePainter());
    EXPECT_FALSE(FOstrel->GetSettlementPainter());
}

// Sizes set once stay for later pictures of the kind; the other kinds keep
// theirs (the Word report never sizes the borehole pictures).
TEST_F(ReportGraphics, SettingsAreOneObjectEachKeptBetweenPictures)
{
    GiveModel();
    for (const TRef<ISettingsBase>& s :
         std::vector<TRef<ISettingsBase>>{FOstrel->GetModelFieldSettings(), FOstrel->GetResultsFieldSettings(),
                                          FOstrel->GetSoilSectionSettings(), FOstrel->GetDiagramsPointSettings()})
        s->SetImageSize(1024, 768);
    FOstrel->SetTempDir(Folder());
    FOstrel->SetImageFileName(QStringLiteral("a.png"));
    // The second picture under the same name replaces the first. The file on disk must show the
    // size the settings kept, not a default.
    ASSERT_TRUE(FOstrel->CreateImage(TImageType::itModel));
    ASSERT_TRUE(FOstrel->CreateImage(TImageType::itModel));
    EXPECT_EQ(QImage(Folder() + "a.png").size(), QSize(1024, 768));

    int32_t w = 0, h = 0;
    FOstrel->GetModelFieldSettings()->GetImageSize(w, h);
    EXPECT_EQ(QSize(w, h), QSize(1024, 768));
    FOstrel->GetBoreHoleSettings()->GetImageSize(w, h);
    EXPECT_EQ(QSize(w, h), QSize(200, 200));
    // Each call to the getter hands back the same settings object, so changes made through one
    // reference reach every later picture.
    EXPECT_EQ(FOstrel->GetModelFieldSettings(), FOstrel->GetModelFieldSettings());
    // Nothing is validated: what is set is what is read.
    FOstrel->GetBoreHoleSettings()->SetImageSize(-5, 0);
    FOstrel->GetBoreHoleSettings()->GetImageSize(w, h);
    EXPECT_EQ(QSize(w, h), QSize(-5, 0));
    // Setting a null painter clears the one that GiveModel set.
    FOstrel->SetPlatePainter(nullptr);
    EXPECT_FALSE(FOstrel->GetPlatePainter());
}

// The base settings interface is not answered by any settings object, and the results field
// settings answer the model field query with themselves.
TEST_F(ReportGraphics, SettingsBaseIsRefusedAndResultsFieldAnswersModelFieldWithItself)
{
    const TRef<IResultsFieldSettings> field = FOstrel->GetResultsFieldSettings();
    EXPECT_FALSE(Supports<ISettingsBase>(field));
    EXPECT_FALSE(Supports<ISettingsBase>(FOstrel->GetBoreHoleSettings()));
    TRef<IModelFieldSettings> asModel;
    ASSERT_TRUE(Supports<IModelFieldSettings>(field, asModel));
    // Comparing the IInterface pointers checks object identity, so a separate helper object
    // answering the query would fail here.
    EXPECT_EQ(QueryRef<IInterface>(asModel).get(), QueryRef<IInterface>(field).get());
    asModel->SetRealRect(1, 2, 3, 4);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    field->GetRealRect(x1, y1, x2, y2);
    EXPECT_EQ(std::vector<double>({x1, y1, x2, y2}), std::vector<double>({1, 2, 3, 4}));
    // The results field's own model settings are separate from the service's model field settings,
    // so setting one rectangle leaves the other alone.
    EXPECT_NE(QueryRef<IInterface>(FOstrel->GetModelFieldSettings()).get(), QueryRef<IInterface>(field).get());
    EXPECT_TRUE(Supports<IOstrel>(FOstrel));
}

// The formula picture is the library's PNG whatever the name asks for.
TEST_F(ReportGraphics, FormulaIsTheResourcePngUnderAnyExtension)
{
    // No project or painter is set. The formula picture needs neither, so this test skips
    // GiveModel.
    FOstrel->SetTempDir(Folder());
    FOstrel->SetImageFileName(QStringLiteral("f.bmp"));
    ASSERT_TRUE(FOstrel->CreateImage(TImageType::itDesignRFormula));
    QFile written(Folder() + "f.bmp");
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    // The PNG signature at the start of the file shows that the .bmp name did not change the
    // format that was written.
    EXPECT_TRUE(bytes.startsWith("\x89PNG\r\n\x1a\n"));
    const QImage picture = QImage::fromData(bytes, "PNG");
    EXPECT_EQ(picture.size(), QSize(1471, 128));
    EXPECT_TRUE(picture.hasAlphaChannel());
    QFile resource(QStringLiteral(TALUVO_SOURCE_DIR "/Source/DLLs/Ostrel/Resources/Formula_DesignR.png"));
    ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
    // The written bytes equal the resource file byte for byte, so the picture is copied, not
    // redrawn or re-encoded.
    EXPECT_EQ(bytes, resource.readAll());
}

// Where the picture goes: the folder followed directly by the name.
struct TFileCase
{
    // The case name, which also becomes the name of the generated test.
    const char* Name;
    // Gets the temporary folder path without a trailing slash and sets up the service so the
    // picture should land at Expected.
    std::function<void(IOstrel&, const QString& folder)> Set;
    // Below the temporary folder.
    const char* Expected;
};

class ReportGraphicsFile : public ReportGraphics, public testing::WithParamInterface<TFileCase>
{
};

// The current folder is moved to the temporary one, so a relative default name writes into a
// folder that is cleaned up.
TEST_P(ReportGraphicsFile, IsTheFolderFollowedDirectlyByTheName)
{
    GiveModel();
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(FDir.path()));
    GetParam().Set(*FOstrel, FDir.path());
    const bool created = FOstrel->CreateImage(TImageType::itModel);
    // The current folder is put back right after the call, before any check, so the tests that
    // follow run where they started.
    QDir::setCurrent(previous);
    EXPECT_TRUE(created);
    const QString expected = FDir.path() + QLatin1Char('/') + QLatin1String(GetParam().Expected);
    EXPECT_FALSE(QImage(expected).isNull()) << expected.toStdString();
    // Exactly one file confirms that nothing else was written beside the expected picture, for
    // example under a second name.
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files).size(), 1);
}

// First case: a new object that was never given a folder or a name writes Image.bmp in the current
// folder.
INSTANTIATE_TEST_SUITE_P(Cases, ReportGraphicsFile,
                         testing::Values(TFileCase{"NewObjectWritesImageBmpInTheCurrentFolder",
                                                   [](IOstrel&, const QString&) {}, "Image.bmp"},
                                         TFileCase{"FolderWithSeparator",
                                                   [](IOstrel& o, const QString& f) {
                                                       // A folder given with its separator and a name give
                                                       // FDir/p.png. The doubled slash from Folder-style
                                                       // joining still resolves to the same file.
                                                       o.SetTempDir(f + "/");
                                                       o.SetImageFileName("p.png");
                                                   },
                                                   "p.png"},
                                         TFileCase{"FolderWithoutSeparatorIsNotCompleted",
                                                   [](IOstrel& o, const QString& f) {
                                                       // Without a closing separator, "sub" and "p.png" are
                                                       // joined into "subp.png" right inside the temporary
                                                       // folder, not in a subfolder.
                                                       o.SetTempDir(f + "/sub");
                                                       o.SetImageFileName("p.png");
                                                   },
                                                   "subp.png"}),
                         [](const testing::TestParamInfo<TFileCase>& info) { return std::string(info.param.Name); });

// Kinds without a picture and missing collaborators: False and no file.
struct TRefusalCase
{
    // The case name, which also becomes the name of the generated test.
    const char* Name;
    // The picture kind that is asked for.
    TImageType Type;
    // Takes away whatever the kind would need. It does nothing for kinds that are refused as they
    // stand after GiveModel.
    std::function<void(IOstrelExt&)> Spoil;
};

class ReportGraphicsRefusal : public ReportGraphics, public testing::WithParamInterface<TRefusalCase>
{
};

// Every case starts from GiveModel, so only the kind or the one collaborator that Spoil removes
// decides the refusal.
TEST_P(ReportGraphicsRefusal, GivesFalseAndLeavesNoFile)
{
    GiveModel();
    FOstrel->SetTempDir(Folder());
    FOstrel->SetImageFileName(QStringLiteral("x.bmp"));
    // A picture left by an earlier request under the same name is not
    // passed off as this one.
    QFile earlier(Folder() + "x.bmp");
    // This file stands in the way. The empty folder checked at the end shows that a refused
    // request deletes it.
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();
    GetParam().Spoil(*FOstrel);
    EXPECT_FALSE(FOstrel->CreateImage(GetParam().Type));
    EXPECT_TRUE(QDir(FDir.path()).entryList(QDir::Files).isEmpty());
}

// Seven is beyond the kinds the service knows, and it is refused like itUnknown.
INSTANTIATE_TEST_SUITE_P(Cases, ReportGraphicsRefusal,
                         testing::Values(TRefusalCase{"Unknown", TImageType::itUnknown, [](IOstrelExt&) {}},
                                         TRefusalCase{"ValueSeven", static_cast<TImageType>(7), [](IOstrelExt&) {}},
                                         TRefusalCase{"ModelWithoutPainter", TImageType::itModel,
                                                      [](IOstrelExt& o) { o.SetPlatePainter(nullptr); }},
                                         TRefusalCase{"ModelWithoutProject", TImageType::itModel,
                                                      [](IOstrelExt& o) { o.SetProject(nullptr); }},
                                         TRefusalCase{"FieldWithoutResults", TImageType::itField, [](IOstrelExt&) {}},
                                         TRefusalCase{"DiagramsWithoutPainter", TImageType::itDiagrams,
                                                      [](IOstrelExt&) {}},
                                         TRefusalCase{"BoreHoleAtMinusOne", TImageType::itBoreHole, [](IOstrelExt&) {}},
                                         TRefusalCase{"BoreHoleBeyondTheList", TImageType::itBoreHole,
                                                      [](IOstrelExt& o) { o.GetBoreHoleSettings()->SetBoreHoleID(1); }},
                                         TRefusalCase{"SectionWithoutLine", TImageType::itSection, [](IOstrelExt&) {}}),
                         [](const testing::TestParamInfo<TRefusalCase>& info) { return std::string(info.param.Name); });

// Runs the shared InterfaceRules suite over the service and each of its five settings objects.
// Each case builds a fresh object from a newly loaded service and lists the interfaces it must
// answer.
INSTANTIATE_TEST_SUITE_P(
    ReportGraphics, InterfaceRules,
    testing::Values(InterfaceRulesCase{"Service",
                                       [] { return TRef<IInterface>(LoadedOstrel()); },
                                       {Probe<IOstrelExt>(), Probe<IOstrel>()}},
                    InterfaceRulesCase{"ModelField",
                                       [] { return TRef<IInterface>(LoadedOstrel()->GetModelFieldSettings()); },
                                       {Probe<IModelFieldSettings>()}},
                    InterfaceRulesCase{"ResultsField",
                                       [] { return TRef<IInterface>(LoadedOstrel()->GetResultsFieldSettings()); },
                                       {Probe<IResultsFieldSettings>(), Probe<IModelFieldSettings>()}},
                    InterfaceRulesCase{"SoilSection",
                                       [] { return TRef<IInterface>(LoadedOstrel()->GetSoilSectionSettings()); },
                                       {Probe<ISoilSectionSettings>()}},
                    InterfaceRulesCase{"DiagramsPoint",
                                       [] { return TRef<IInterface>(LoadedOstrel()->GetDiagramsPointSettings()); },
                                       {Probe<IDiagramsPointSettings>()}},
                    InterfaceRulesCase{"BoreHole",
                                       [] { return TRef<IInterface>(LoadedOstrel()->GetBoreHoleSettings()); },
                                       {Probe<IBoreHoleSettings>()}}),
    [](const testing::TestParamInfo<InterfaceRulesCase>& info) { return info.param.Name; });

} // namespace
