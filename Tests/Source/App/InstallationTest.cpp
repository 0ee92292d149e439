// The program as an installation holds it: `cmake --install` of this build
// into a prefix of the tests' own, made by ctest for these tests (the
// fixture "Installation"). The installed tree has the
// build tree's shape (the program folder with the program, the libraries it
// loads and the style sheets, the resource folder beside it), a link in
// <prefix>/bin and the desktop entry, MIME package and icons in share. The
// installed program, started through that link as a file manager starts it,
// opens the project on its command line (seen in its recent projects, which
// it writes as soon as a project is open) and registers for the user the same
// desktop files as the installation holds. The installed libraries find the
// soil catalogue and the report template.
#include "Family/Interfaces/SoilReferenceBook.h"
#include "Platform/Office/Word/Document.h"
#include "Source/App/Unit_DllLoader.h"
#include "Source/DLLs/TaluvoReporter/TaluvoReportGen/ReportFiles.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

const QString CRaft = QStringLiteral(TALUVO_SOURCE_DIR "/Tests/Fixtures/App/Raft.tlux");

// The libraries the program loads from its folder at run time.
const QStringList CLibraries = {QStringLiteral("TaluvoCore"),     QStringLiteral("TaluvoSaverLoader"),
                                QStringLiteral("Lithex"),         QStringLiteral("Pedrol"),
                                QStringLiteral("Quellan"),        QStringLiteral("Mirvane"),
                                QStringLiteral("TaluvoGraphics"), QStringLiteral("SedimarkGraphics"),
                                QStringLiteral("TaluvoReporter"), QStringLiteral("Ostrel"),
                                QStringLiteral("Vantric")};

QByteArray Read(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs a tool to its end; its exit code, or -1 when it did not run or end.
int RunTool(const QString& program, const QStringList& arguments, QString& output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    const bool ended = process.waitForFinished(60000);
    output = QString::fromLocal8Bit(process.readAll());
    return ended && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// The installation ctest makes before these tests (and removes after them).
class InstallationTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFileInfo::exists(Installed(QStringLiteral("lib/taluvo/bin/taluvo"))))
            << "ctest installs the build into " TALUVO_TEST_PREFIX " before this test";
    }

    // Canonical, as the running program sees its own path.
    static QString Installed(const QString& path)
    {
        return QDir(QStringLiteral(TALUVO_TEST_PREFIX)).canonicalPath() + QLatin1Char('/') + path;
    }
    static QString ProgramFolder() { return Installed(QStringLiteral("lib/taluvo/bin")); }
};

TEST_F(InstallationTest, TheProgramFolderAndTheResourceFolderBesideIt)
{
    const QFileInfo program(ProgramFolder() + QStringLiteral("/taluvo"));
    EXPECT_TRUE(program.isFile() && program.isExecutable());
    for (const QString& library : CLibraries)
        EXPECT_TRUE(QFileInfo(ProgramFolder() + QStringLiteral("/lib%1.so").arg(library)).isFile())
            << library.toStdString();
    for (const char* file : {"lib/taluvo/bin/Themes/Obsidian.qss", "lib/taluvo/bin/Themes/Silver.qss",
                             "lib/taluvo/ResourceData/TypicalSoils.json", "lib/taluvo/ResourceData/TaluvoPro.dotx"})
        EXPECT_TRUE(QFileInfo(Installed(QString::fromUtf8(file))).isFile()) << file;

    // The command in bin is a relative link, so the tree can be moved.
    const QString link = Installed(QStringLiteral("bin/taluvo"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(std::filesystem::read_symlink(link.toStdString()).string(), "../lib/taluvo/bin/taluvo");
    EXPECT_EQ(QFileInfo(link).canonicalFilePath(), program.canonicalFilePath());
}

TEST_F(InstallationTest, TheInstalledBinariesSearchOnlyTheirOwnFolder)
{
    const QString readelf = QStandardPaths::findExecutable(QStringLiteral("readelf"));
    ASSERT_FALSE(readelf.isEmpty()) << "readelf (binutils) comes with the compiler";
    QStringList binaries{ProgramFolder() + QStringLiteral("/taluvo")};
    for (const QString& library : CLibraries)
        binaries << ProgramFolder() + QStringLiteral("/lib%1.so").arg(library);
    for (const QString& binary : binaries) {
        QString dynamic;
        ASSERT_EQ(RunTool(readelf, {QStringLiteral("-d"), binary}, dynamic), 0) << dynamic.toStdString();
        EXPECT_FALSE(dynamic.contains(QStringLiteral(TALUVO_BUILD_DIR))) << binary.toStdString();
        for (const QString& line : dynamic.split(u'\n')) {
            if (line.contains(QStringLiteral("RUNPATH")) || line.contains(QStringLiteral("(RPATH)"))) {
                EXPECT_TRUE(line.trimmed().endsWith(QStringLiteral("[$ORIGIN]"))) << line.toStdString();
            }
        }
    }
}

TEST_F(InstallationTest, TheDesktopEntryMimeTypeAndIconsAreInShare)
{
    const QString entry = QString::fromUtf8(Read(Installed(QStringLiteral("share/applications/taluvo.desktop"))));
    EXPECT_TRUE(entry.contains(QStringLiteral("\nExec=\"%1/taluvo\" %f\n").arg(ProgramFolder())))
        << entry.toStdString();
    EXPECT_TRUE(entry.contains(QStringLiteral("\nIcon=taluvo\n")));
    EXPECT_TRUE(entry.contains(QStringLiteral("\nMimeType=application/x-taluvo-project;\n")));
    const QString mime = QString::fromUtf8(Read(Installed(QStringLiteral("share/mime/packages/taluvo.xml"))));
    EXPECT_TRUE(mime.contains(QStringLiteral("<mime-type type=\"application/x-taluvo-project\">")));
    EXPECT_TRUE(mime.contains(QStringLiteral("<glob pattern=\"*.tlux\"/>")));
    EXPECT_TRUE(Read(Installed(QStringLiteral("share/icons/hicolor/scalable/apps/taluvo.svg"))).startsWith("<svg"));
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QImage icon(Installed(QStringLiteral("share/icons/hicolor/%1x%1/apps/taluvo.png").arg(size)));
        ASSERT_EQ(icon.size(), QSize(size, size));
        // The picture fills the square's middle and leaves its corners clear.
        EXPECT_EQ(qAlpha(icon.pixel(size / 2, size / 2)), 255) << size;
        EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << size;
    }
}

TEST_F(InstallationTest, TheDesktopEntryPassesTheDesktopsValidator)
{
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty())
        GTEST_SKIP() << "desktop-file-validate (desktop-file-utils) is not installed";
    QString output;
    EXPECT_EQ(RunTool(validator, {Installed(QStringLiteral("share/applications/taluvo.desktop"))}, output), 0)
        << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("error"), Qt::CaseInsensitive)) << output.toStdString();
}

TEST_F(InstallationTest, TheInstalledProgramOpensTheProjectOnItsCommandLine)
{
    QTemporaryDir home;
    const QString project = home.filePath(QStringLiteral("Фундамент на сваях.tlux"));
    ASSERT_TRUE(QFile::copy(CRaft, project));
    const QString dataHome = home.filePath(QStringLiteral("data"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    environment.remove(QStringLiteral("LD_LIBRARY_PATH"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(Installed(QStringLiteral("bin/taluvo")), {project});
    ASSERT_TRUE(program.waitForStarted());

    const QString recentFiles = dataHome + QStringLiteral("/Brenvik/Taluvo/RecentFiles.ini");
    const bool opened = QTest::qWaitFor(
        [&] {
            return QSettings(recentFiles, QSettings::IniFormat).value(QStringLiteral("RecentFiles/Name0")).toString() ==
                   project;
        },
        60000);
    EXPECT_TRUE(opened) << "the project is not among the recent projects";
    EXPECT_EQ(program.state(), QProcess::Running);

    // The association the program writes for the user is the installation's.
    const std::pair<QString, QString> registered[] = {
        {QStringLiteral("applications/taluvo.desktop"), QStringLiteral("share/applications/taluvo.desktop")},
        {QStringLiteral("mime/packages/taluvo.xml"), QStringLiteral("share/mime/packages/taluvo.xml")},
        {QStringLiteral("icons/hicolor/scalable/apps/taluvo.svg"),
         QStringLiteral("share/icons/hicolor/scalable/apps/taluvo.svg")}};
    for (const auto& [user, installed] : registered) {
        const QString file = dataHome + QLatin1Char('/') + user;
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(file); }, 10000)) << user.toStdString();
        EXPECT_EQ(Read(file), Read(Installed(installed))) << user.toStdString();
    }
    program.kill();
    program.waitForFinished();
}

TEST_F(InstallationTest, TheInstalledLibrariesFindTheSoilCatalogueAndTheReportTemplate)
{
    TDllLoader::SetProgramFolder(ProgramFolder());
    {
        TRef<ISoilReferenceBook> book;
        ASSERT_TRUE(CallFactory<TCreateSoilReferenceBook>("Pedrol", "CreateSoilReferenceBook", OutParam(book)));
        int kinds = -1;
        bool messageShown = true;
        QTimer::singleShot(0, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible()) {
                    kinds = dialog->findChild<QListWidget*>(QStringLiteral("lstKinds"))->count();
                    messageShown = dialog->findChild<QLabel*>(QStringLiteral("lblCatalogueMessage"))->isVisible();
                    dialog->reject();
                }
        });
        book->Execute();
        EXPECT_GT(kinds, 0) << "the catalogue's soil kinds";
        EXPECT_FALSE(messageShown) << "the message of a missing catalogue";
    }
    TDllLoader::FreeInstance();
    TDllLoader::SetProgramFolder({});

    EXPECT_EQ(ReportFiles::TemplateFileOf(ProgramFolder()),
              Installed(QStringLiteral("lib/taluvo/ResourceData/TaluvoPro.dotx")));
    EXPECT_NO_THROW(EXPECT_NE(TWordDocument::FromTemplate(ReportFiles::TemplateFileOf(ProgramFolder())), nullptr));
}

} // namespace
