// Project files over the real calculation core: the round trip through each
// writable format, the older format, the archive's contents, damaged and
// foreign files, and saves that fail or are killed half-way.
#include "Family/ProjectFile/Unit_ProjectFile.h"

#include "Family/Interfaces/TaluvoCore/AuxGeometry.h"
#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Settings.h"
#include "Family/ProjectFile/Unit_ProjectArchive.h"
#include "Family/ProjectFile/Unit_ProjectFileError.h"
#include "Family/ProjectFile/Unit_ProjectSchema.h"
#include "Tests/Family/TaluvoCore/CoreTestDoubles.h"
#include "Tests/Family/TaluvoSaverLoader/ProjectCompare.h"
#include "Tests/Family/TaluvoSaverLoader/ProjectTestModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <random>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QString Fixture(const char* name) { return QStringLiteral(TALUVO_SOURCE_DIR "/Tests/Fixtures/ProjectFiles/") + name; }

void WriteBytes(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray ReadBytes(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Loads as the program does, inside its load bracket.
bool Load(ITaluvoProject& project, const QString& fileName, QString* error = nullptr, TProjectFormat* format = nullptr)
{
    bool loaded = false;
    AsProgramLoads(project, [&] { loaded = LoadProjectFromFile(project, fileName, error, format); });
    return loaded;
}

QByteArray TextOf(ITaluvoProject& project) { return EncodeProject(project, TProjectFormat::pfXml, {}); }

class ProjectFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        FProject = NewProject();
        BuildTestModel(*FProject);
    }
    QString Path(const QString& name) const { return FDir.filePath(name); }
    QStringList Entries() const
    {
        return QDir(FDir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir FDir;
    TRef<ITaluvoProject> FProject;
};

// ---------------------------------------------------------------- round trip

struct TWritableFormat
{
    const char* Name;
    const char* FileName;
    TProjectFormat Format;
    // The project saved; none: the test model.
    TRef<ITaluvoProject> (*Make)() = nullptr;
};

// Many objects of each kind under default settings (the core then derives
// the soils' saturated weight itself).
TRef<ITaluvoProject> BulkWithDefaultSettings()
{
    TRef<ITaluvoProject> project = NewProject();
    AddBulk(*project, 40);
    return project;
}

class ProjectRoundTripTest : public ProjectFileTest, public testing::WithParamInterface<TWritableFormat>
{
};

TEST_P(ProjectRoundTripTest, TheLoadedProjectEqualsTheSavedOneObjectByObject)
{
    const QString fileName = Path(QString::fromLatin1(GetParam().FileName));
    if (GetParam().Make)
        FProject = GetParam().Make();
    QString error;
    ASSERT_TRUE(SaveProjectToFile(*FProject, fileName, &error)) << error.toStdString();

    TRef<ITaluvoProject> loaded = NewProject();
    TProjectFormat format{};
    ASSERT_TRUE(Load(*loaded, fileName, &error, &format)) << error.toStdString();
    EXPECT_EQ(format, GetParam().Format);
    ExpectSameProject(*FProject, *loaded);
    EXPECT_EQ(TextOf(*loaded), TextOf(*FProject)) << "a loaded project saves as it was read";
    EXPECT_EQ(Entries(), QStringList{QFileInfo(fileName).fileName()}) << "no temporary file stays";
}

INSTANTIATE_TEST_SUITE_P(Formats, ProjectRoundTripTest,
                         testing::Values(TWritableFormat{"Native", "Проект.tlux", TProjectFormat::pfNative},
                                         TWritableFormat{"Xml", "Проект.xml", TProjectFormat::pfXml},
                                         TWritableFormat{"UpperCaseExtension", "P.TLUX", TProjectFormat::pfNative},
                                         TWritableFormat{"DefaultSettings", "p.tlux", TProjectFormat::pfNative,
                                                         BulkWithDefaultSettings}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The core's own save and load (IKorvaneProject), as the program's
// "Сохранить" and the native open reach them.
TEST_F(ProjectFileTest, TheCoresOwnSaveClearsTheModifiedFlagAndLoadsBack)
{
    auto delegate = MakeCounted<TRecordingDelegate>();
    FProject->SetApplicationDelegate(delegate);
    FProject->SetModified(true);
    ASSERT_TRUE(FProject->SaveToFile(Path("own.tlux")));
    EXPECT_FALSE(FProject->IsModified());
    EXPECT_EQ(delegate->Log, QStringList({"saved"}));

    TRef<ITaluvoProject> loaded = NewProject();
    bool read = false;
    AsProgramLoads(*loaded, [&] { read = loaded->LoadFromFile(Path("own.tlux")); });
    ASSERT_TRUE(read);
    ExpectSameProject(*FProject, *loaded);
    FProject->SetApplicationDelegate(nullptr);
}

TEST_F(ProjectFileTest, TheCoresOwnSaveThatFailsKeepsTheProjectModified)
{
    FProject->SetModified(true);
    EXPECT_FALSE(FProject->SaveToFile(Path("older.tlu")));
    EXPECT_FALSE(FProject->SaveToFile(Path("missing/folder/p.tlux")));
    EXPECT_TRUE(FProject->IsModified());
    EXPECT_TRUE(Entries().isEmpty());
    EXPECT_FALSE(NewProject()->LoadFromFile(Path("none.tlux")));
}

TEST_F(ProjectFileTest, AFileOfAnotherExtensionIsReadByItsContent)
{
    for (TProjectFormat format : {TProjectFormat::pfNative, TProjectFormat::pfXml}) {
        WriteBytes(Path("project.bak"), EncodeProject(*FProject, format, {}));
        TRef<ITaluvoProject> loaded = NewProject();
        TProjectFormat read{};
        ASSERT_TRUE(Load(*loaded, Path("project.bak"), nullptr, &read));
        EXPECT_EQ(read, format);
        ExpectSameProject(*FProject, *loaded);
    }
}

TEST_F(ProjectFileTest, AProjectOfTheOlderFormatLoads)
{
    TRef<ITaluvoProject> loaded = NewProject();
    TProjectFormat format{};
    QString error;
    ASSERT_TRUE(Load(*loaded, Fixture("Old.tlu"), &error, &format)) << error.toStdString();
    EXPECT_EQ(format, TProjectFormat::pfOld);
    TRef<IModel> model = loaded->GetModel();
    TRef<ISoil> clay = model->GetGeology()->GetSoils()->GetItemByID(1);
    ASSERT_TRUE(clay);
    EXPECT_EQ(clay->GetName(), QStringLiteral("Глина"));
    EXPECT_DOUBLE_EQ(clay->GetPhi(), 18 * std::numbers::pi / 180) << "version 1 stored degrees";
    EXPECT_DOUBLE_EQ(clay->GetGammaSat(), 19800);
    TRef<IBorehole> borehole = model->GetGeology()->GetBoreholes()->GetItemByID(1);
    ASSERT_TRUE(borehole);
    EXPECT_EQ(borehole->GetSoilLayers()->GetItem(0)->GetSoil(), clay);
    EXPECT_DOUBLE_EQ(borehole->GetSoilLayers()->GetItem(0)->GetZAbs(), 138);
    TRef<IPlate> plate = model->GetPlates()->GetItemByID(1);
    ASSERT_TRUE(plate);
    EXPECT_DOUBLE_EQ(plate->GetArea(), 96);
    EXPECT_DOUBLE_EQ(model->GetLoads()->GetPlatePressures()->FindByPlate(plate.get())->GetValue(), 150e3);
    EXPECT_DOUBLE_EQ(loaded->GetSettings()->GetCalc()->GetNormEps(), 0.0005);
    EXPECT_EQ(loaded->GetAuxGeometry()->GetSubstrates()->GetCount(), 0);
}

// Written by hand after the schema's description, and zipped by another
// program: the reader is not tied to this library's writer.
TEST_F(ProjectFileTest, AProjectWrittenAfterTheSchemaDescriptionLoads)
{
    TRef<ITaluvoProject> fromXml = NewProject(), fromArchive = NewProject();
    QString error;
    ASSERT_TRUE(Load(*fromXml, Fixture("Model.xml"), &error)) << error.toStdString();
    ASSERT_TRUE(Load(*fromArchive, Fixture("Model.tlux"), &error)) << error.toStdString();
    ExpectSameProject(*fromXml, *fromArchive);

    TRef<IModel> model = fromXml->GetModel();
    TRef<IPlate> plate = model->GetPlates()->GetItemByID(1);
    ASSERT_TRUE(plate);
    EXPECT_EQ(plate->GetUniquePoints()->GetCount(), 6) << "the polygons share their common side";
    EXPECT_EQ(plate->GetPolygons()->GetItem(1)->GetPoints()->GetItem(0)->GetID(), 7);
    EXPECT_DOUBLE_EQ(plate->GetArea(), 200);
    EXPECT_FALSE(model->GetLoads()->GetIsVisible());
    EXPECT_EQ(model->GetGeology()->GetBoreholes()->GetItemByID(1)->GetSoilLayers()->GetItem(2)->GetSoil(), nullptr);
    TRef<IJetFieldIrregular> jet = QueryRef<IJetFieldIrregular>(model->GetJetFields()->GetItemByID(1));
    ASSERT_TRUE(jet);
    EXPECT_EQ(jet->GetColumns()->GetItem(2)->GetID(), 3);
    EXPECT_DOUBLE_EQ(jet->GetJetSoil(1)->GetD(), 0.8);
    TRef<IJetField> piles = model->GetPileFields()->GetItemByID(1);
    ASSERT_TRUE(piles && Supports<IPileField>(piles));
    EXPECT_EQ(piles->GetContour()->GetPoints()->GetCount(), 4);
    TRef<ISubstrate> substrate = fromXml->GetAuxGeometry()->GetSubstrates()->GetItemByID(1);
    ASSERT_TRUE(substrate);
    EXPECT_EQ(substrate->GetGroup(0)->GetText(0).Text, QStringLiteral("Ось А"));
    EXPECT_EQ(fromXml->GetAuxGeometry()->GetSectionLineSource()->GetLinePoints()->GetCount(), 2);
    TRef<ISettingsFields> fields = fromXml->GetSettings()->GetFields();
    ASSERT_EQ(fields->GetOneFieldSettingsCount(), 2);
    EXPECT_TRUE(fields->GetOneFieldSettings(0)->GetIsUseMinimum());
    EXPECT_DOUBLE_EQ(fromXml->GetSettings()->GetSoil()->GetLayerParams()->GetDh(), 0.2);
}

TEST_F(ProjectFileTest, TheOlderFormatIsNeverWritten)
{
    QString error;
    EXPECT_FALSE(SaveProjectToFile(*FProject, Path("p.tlu"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("p.tlu"))) << error.toStdString();
    EXPECT_TRUE(Entries().isEmpty());
}

TEST_F(ProjectFileTest, ObjectsAFileGivesNoIDGetFreshOnes)
{
    QByteArray values;
    for (const auto& property : ProjectFile::SoilProperties())
        values += QByteArray(" ") + property.Name + "=\"0\"";
    WriteBytes(Path("p.xml"), "<TaluvoProject version=\"2\"><Model><Soils><Soil name=\"A\"" + values +
                                  "/><Soil id=\"1\" name=\"B\"" + values + "/></Soils></Model></TaluvoProject>");
    TRef<ITaluvoProject> loaded = NewProject();
    QString error;
    ASSERT_TRUE(Load(*loaded, Path("p.xml"), &error)) << error.toStdString();
    TRef<IProjectSoilList> soils = loaded->GetModel()->GetGeology()->GetSoils();
    ASSERT_EQ(soils->GetCount(), 2);
    EXPECT_EQ(soils->GetItem(0)->GetID(), 2) << "not 1, which the next soil has";
    EXPECT_EQ(soils->GetItem(1)->GetID(), 1);
}

// ---------------------------------------------------------------- the archive

TEST_F(ProjectFileTest, ThePreviewsOfTheWorkingFolderGoIntoTheArchive)
{
    QTemporaryDir work;
    const QByteArray bmp = QByteArray("BM") + QByteArray(5000, 'x');
    const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(300, 'y');
    WriteBytes(QDir(work.path()).filePath(PreviewBigName), bmp);
    WriteBytes(QDir(work.path()).filePath(PreviewSmallName), png);
    const QByteArray withPreviews = EncodeProject(*FProject, TProjectFormat::pfNative, work.path() + u'/');
    EXPECT_EQ(UnpackArchiveEntry(withPreviews, PreviewBigName, 1 << 20), bmp);
    EXPECT_EQ(UnpackArchiveEntry(withPreviews, PreviewSmallName, 1 << 20), png);
    EXPECT_EQ(UnpackArchiveEntry(withPreviews, ProjectEntryName, 1 << 24), TextOf(*FProject));

    QFile::remove(QDir(work.path()).filePath(PreviewSmallName));
    const QByteArray without = EncodeProject(*FProject, TProjectFormat::pfNative, work.path() + u'/');
    EXPECT_THROW(UnpackArchiveEntry(without, PreviewSmallName, 1 << 20), EProjectFileError);
}

TEST_F(ProjectFileTest, NamesInsideAnArchiveNeverBecomePaths)
{
    QDir(FDir.path()).mkdir(QStringLiteral("inner"));
    const QString fileName = Path("inner/p.tlux");
    WriteBytes(fileName, PackArchive({{"../escaped.txt", "evil"},
                                      {"/tmp/taluvo-absolute.txt", "evil"},
                                      {ProjectEntryName, TextOf(*FProject)}}));
    TRef<ITaluvoProject> loaded = NewProject();
    ASSERT_TRUE(Load(*loaded, fileName));
    ExpectSameProject(*FProject, *loaded);
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("inner")});
    EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/taluvo-absolute.txt")));
}

// ---------------------------------------------------------------- damaged files

struct TDamagedFile
{
    const char* Name;
    const char* Extension;
    // The file's content, made from a sound project text.
    std::function<QByteArray(const QByteArray& text)> Make;
};

QByteArray Replaced(QByteArray text, const char* what, const char* with)
{
    const qsizetype at = text.indexOf(what);
    EXPECT_GE(at, 0) << what;
    return text.replace(at, qsizetype(std::strlen(what)), with);
}

// A deflated entry with one byte of its compressed data changed.
QByteArray CorruptedArchive(const QByteArray& text)
{
    QByteArray archive = PackArchive({{ProjectEntryName, text}});
    archive[archive.indexOf(ProjectEntryName) + qsizetype(std::strlen(ProjectEntryName)) + 200] ^= 0x55;
    return archive;
}

const TDamagedFile DamagedFiles[] = {
    {"EmptyNativeFile", "tlux", [](const QByteArray&) { return QByteArray(); }},
    {"EmptyXmlFile", "xml", [](const QByteArray&) { return QByteArray(); }},
    {"TruncatedArchive", "tlux",
     [](const QByteArray& text) {
         const QByteArray archive = PackArchive({{ProjectEntryName, text}});
         return archive.left(archive.size() / 2);
     }},
    {"ArchiveWithoutTheModel", "tlux",
     [](const QByteArray&) {
         return PackArchive({{"Notes.txt", "привет"}});
     }},
    {"CorruptedArchiveEntry", "tlux", CorruptedArchive},
    {"ModelTextCutInTheMiddle", "tlux",
     [](const QByteArray& text) {
         return PackArchive({{ProjectEntryName, text.left(text.size() / 2)}});
     }},
    {"XmlCutInTheMiddle", "xml", [](const QByteArray& text) { return text.left(text.size() / 2); }},
    {"TextWhereANumberBelongs", "xml",
     [](const QByteArray& text) { return Replaced(text, "Nu=\"0.31\"", "Nu=\"много\""); }},
    {"MissingValue", "xml", [](const QByteArray& text) { return Replaced(text, "Nu=\"0.31\"", ""); }},
    {"IntegerOutOfRange", "xml",
     [](const QByteArray& text) { return Replaced(text, "SectionShape=\"1\"", "SectionShape=\"7\""); }},
    {"UnknownSchemaVersion", "xml",
     [](const QByteArray& text) { return Replaced(text, "version=\"2\"", "version=\"99\""); }},
    {"UnknownElement", "xml", [](const QByteArray& text) { return Replaced(text, "<Soils>", "<Soils><Rock/>"); }},
    {"ContentAfterTheDocument", "xml", [](const QByteArray& text) { return text + "<More/>"; }},
    {"ReferenceToAMissingSoil", "xml",
     [](const QByteArray& text) { return Replaced(text, "soil=\"2\"", "soil=\"99\""); }},
    {"ReferenceToAMissingPoint", "xml",
     [](const QByteArray& text) { return Replaced(text, "points=\"0 1", "points=\"0 41"); }},
    {"AnIDTwiceInOneList", "xml",
     [](const QByteArray& text) { return Replaced(text, "<Soil id=\"2\"", "<Soil id=\"1\""); }},
    {"ABoundaryConditionTwice", "xml",
     [](const QByteArray& text) { return Replaced(text, "point1=\"3\" point2=\"4\"", "point1=\"1\" point2=\"0\""); }},
    {"AuxGeometryInVersion1", "tlu",
     [](const QByteArray& text) { return Replaced(text, "version=\"2\"", "version=\"1\""); }},
    {"DocumentTypeWithEntities", "xml",
     [](const QByteArray&) {
         return QByteArray("<?xml version=\"1.0\"?><!DOCTYPE TaluvoProject [<!ENTITY a \"aaaaaaaaaa\">"
                           "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]><TaluvoProject version=\"2\">"
                           "<Model><Soils><Soil name=\"&b;\"/></Soils></Model></TaluvoProject>");
     }},
    {"ForeignXml", "xml", [](const QByteArray&) { return QByteArray("<html><body>Проект</body></html>"); }},
    {"ForeignBinary", "tlux",
     [](const QByteArray&) {
         std::mt19937 random(7);
         QByteArray bytes(4096, Qt::Uninitialized);
         for (char& c : bytes)
             c = static_cast<char>(random());
         return bytes;
     }},
};

class DamagedProjectFileTest : public ProjectFileTest, public testing::WithParamInterface<TDamagedFile>
{
};

TEST_P(DamagedProjectFileTest, IsRefusedWithAMessageAndLeavesTheProjectEmpty)
{
    const QString fileName = Path(QStringLiteral("Повреждённый.%1").arg(QLatin1String(GetParam().Extension)));
    WriteBytes(fileName, GetParam().Make(TextOf(*FProject)));
    TRef<ITaluvoProject> loaded = NewProject();
    QString error;
    EXPECT_FALSE(Load(*loaded, fileName, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Не удалось прочитать файл «Повреждённый."))) << error.toStdString();
    EXPECT_GT(error.size(), 45) << "the message says what is wrong: " << error.toStdString();
    ExpectSameProject(*NewProject(), *loaded);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedProjectFileTest, testing::ValuesIn(DamagedFiles),
                         [](const auto& info) { return std::string(info.param.Name); });

// Refuses the first plate the core adds: the core refusing a file half-way.
class TRefusingSubscriber final : public TInterfacedObject, public ISubscriber
{
    TALUVO_INTERFACES(TRefusingSubscriber, ISubscriber)
public:
    void Notify(IInterface* sender, TNotifyType notifyType, int32_t, int32_t, int32_t, void*) override
    {
        if (notifyType == TNotifyType::ntAdd && Supports<IPlate>(sender) && !std::exchange(FRefused, true))
            throw Exception(QStringLiteral("refused"));
    }
    int32_t GetRefCount() override { return TInterfacedObject::GetRefCount(); }

private:
    bool FRefused = false;
};

TEST_F(ProjectFileTest, AFileTheCoreRefusesHalfWayLeavesTheModelEmptyAndTheSettingsAsTheyWere)
{
    ASSERT_TRUE(SaveProjectToFile(*FProject, Path("p.tlux")));
    TRef<ITaluvoProject> loaded = NewProject();
    // A condition the project held before the load goes with the rest.
    loaded->GetModel()->GetBoundaryConditions()->GetCondition(0, 1)->SetValue(0, 0);
    loaded->Subscribe(MakeCounted<TRefusingSubscriber>());
    QString error;
    EXPECT_FALSE(LoadProjectFromFile(*loaded, Path("p.tlux"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("расчётное ядро"))) << error.toStdString();
    ExpectSameProject(*NewProject(), *loaded);
}

// ---------------------------------------------------------------- failed saves

TEST_F(ProjectFileTest, ASaveThatFailsHalfWayLeavesThePreviousFile)
{
    const QString fileName = Path("p.tlux");
    ASSERT_TRUE(SaveProjectToFile(*FProject, fileName));
    const QByteArray before = ReadBytes(fileName);
    AddBulk(*FProject, 40);
    EXPECT_THROW(SaveProjectFile(*FProject, fileName, TProjectFormat::pfNative, {},
                                 [](int64_t written, int64_t total) {
                                     if (written * 2 >= total)
                                         throw EProjectFileError(QStringLiteral("disk gone"));
                                 }),
                 EProjectFileError);
    EXPECT_EQ(ReadBytes(fileName), before);
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("p.tlux")}) << "the temporary file is removed";
}

TEST_F(ProjectFileTest, ASaveIntoAMissingFolderFailsWithTheFileNamed)
{
    QString error;
    EXPECT_FALSE(SaveProjectToFile(*FProject, Path("missing/p.tlux"), &error));
    EXPECT_EQ(error, QStringLiteral(
                         "Не удалось сохранить файл «p.tlux»: не удалось создать временный файл: папка не найдена."));
}

TEST_F(ProjectFileTest, ASaveKeepsTheFilesPermissionsAndTheLinkToIt)
{
    const QString target = Path("p.xml");
    ASSERT_TRUE(SaveProjectToFile(*FProject, target));
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    ASSERT_TRUE(QFile::link(target, Path("link.xml")));
    AddBulk(*FProject, 4);
    ASSERT_TRUE(SaveProjectToFile(*FProject, Path("link.xml")));
    EXPECT_TRUE(QFileInfo(Path("link.xml")).isSymLink());
    EXPECT_EQ(ReadBytes(target), TextOf(*FProject));
    struct stat info = {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// A child process saves the project; the parent kills it with SIGKILL.
// stopHalfWay: the child stops when half the file is written and waits to
// be killed; otherwise it saves over and over until killed after delay.
void KillASave(ITaluvoProject& project, const QString& fileName, bool stopHalfWay, int delayMs)
{
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        const TWriteObserver stop = [&](int64_t written, int64_t total) {
            if (written * 2 < total)
                return;
            (void)!::write(pipeFds[1], "h", 1);
            for (;;)
                ::pause();
        };
        (void)!::write(pipeFds[1], "s", 1);
        for (;;)
            SaveProjectFile(project, fileName, TProjectFormat::pfNative, {}, stopHalfWay ? stop : TWriteObserver());
    }
    ::close(pipeFds[1]);
    char signal = 0;
    ASSERT_EQ(::read(pipeFds[0], &signal, 1), 1);
    if (stopHalfWay)
        ASSERT_EQ(::read(pipeFds[0], &signal, 1), 1);
    else
        ::usleep(static_cast<useconds_t>(delayMs) * 1000);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(pipeFds[0]);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

TEST_F(ProjectFileTest, KillingTheProgramInTheMiddleOfASaveLeavesThePreviousFile)
{
    const QString fileName = Path("p.tlux");
    ASSERT_TRUE(SaveProjectToFile(*FProject, fileName));
    TRef<ITaluvoProject> large = NewProject();
    BuildTestModel(*large);
    AddBulk(*large, 1000);
    AddUnderlay(*large, 100000);
    KillASave(*large, fileName, true, 0);
    TRef<ITaluvoProject> loaded = NewProject();
    QString error;
    ASSERT_TRUE(Load(*loaded, fileName, &error)) << error.toStdString();
    ExpectSameProject(*FProject, *loaded);
}

TEST_F(ProjectFileTest, KillsAtAnyMomentLeaveAFileThatLoads)
{
    const QString fileName = Path("p.tlux");
    AddUnderlay(*FProject, 30000);
    ASSERT_TRUE(SaveProjectToFile(*FProject, fileName));
    std::mt19937 random(11);
    for (int round = 0; round < 6; ++round) {
        KillASave(*FProject, fileName, false, std::uniform_int_distribution<int>(0, 400)(random));
        TRef<ITaluvoProject> loaded = NewProject();
        QString error;
        ASSERT_TRUE(Load(*loaded, fileName, &error)) << "round " << round << ": " << error.toStdString();
        EXPECT_EQ(ObjectCount(*loaded), ObjectCount(*FProject));
    }
}

} // namespace
