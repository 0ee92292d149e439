// The desktop association (entry, MIME package, icon) written into a data
// folder of the test's own; the commands that refresh the desktop's databases are recorded, not run.
#include "Source/App/Unit_OSRegisterer.h"

#include "Source/App/Unit_AppInfoProvider.h"
#include "Tests/Source/App/AppTestDoubles.h"

#include "Common/Base/SysUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

class OSRegistererTest : public ::testing::Test
{
protected:
    TXdgDataHome DataHome;
    TTaluvoInfoProvider InfoProvider;
    QStringList Started;

    TOSRegisterer Registerer(const QString& programPath)
    {
        return TOSRegisterer(&InfoProvider, programPath, [this](const QString& program, const QStringList& args) {
            Started << (QStringList{program} + args).join(u' ');
            return true;
        });
    }
    QString DesktopFile() const { return DataHome.Path() + QStringLiteral("/applications/taluvo.desktop"); }
    QString MimeFile() const { return DataHome.Path() + QStringLiteral("/mime/packages/taluvo.xml"); }
    static QString Read(const QString& fileName)
    {
        QFile file(fileName);
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll());
    }
};

TEST_F(OSRegistererTest, WritesTheDesktopEntryAndMimePackageThenRefreshesTheDesktop)
{
    TOSRegisterer registerer = Registerer(QStringLiteral("/opt/My Programs/taluvo"));
    EXPECT_TRUE(registerer.SetAssociation());
    const QStringList entry = Read(DesktopFile()).split(u'\n');
    EXPECT_EQ(entry.value(0), QStringLiteral("[Desktop Entry]"));
    for (const char* line :
         {"Type=Application", "Name=Taluvo", "Exec=\"/opt/My Programs/taluvo\" %f",
          "MimeType=application/x-taluvo-project;", "Icon=taluvo", "Categories=Science;Engineering;"})
        EXPECT_TRUE(entry.contains(QString::fromUtf8(line))) << line;

    const QString mime = Read(MimeFile());
    EXPECT_TRUE(mime.contains(QStringLiteral("<mime-type type=\"application/x-taluvo-project\">")));
    EXPECT_TRUE(mime.contains(QStringLiteral("<comment>Проект Taluvo</comment>")));
    EXPECT_TRUE(mime.contains(QStringLiteral("<glob pattern=\"*.tlux\"/>")));

    // The entry's icon, the main window's picture, in the user's icon theme.
    QFile icon(DataHome.Path() + QStringLiteral("/icons/hicolor/scalable/apps/taluvo.svg"));
    ASSERT_TRUE(icon.open(QIODevice::ReadOnly));
    const QByteArray svg = icon.readAll();
    EXPECT_TRUE(svg.startsWith("<svg")) << svg.left(40).toStdString();
    QFile windowIcon(QStringLiteral(TALUVO_SOURCE_DIR "/Source/App/MainWindow/Icons/Program.svg"));
    ASSERT_TRUE(windowIcon.open(QIODevice::ReadOnly));
    EXPECT_EQ(svg, windowIcon.readAll());

    EXPECT_EQ(Started, (QStringList{QStringLiteral("update-mime-database ") + DataHome.Path() + QStringLiteral("/mime"),
                                    QStringLiteral("xdg-mime default taluvo.desktop application/x-taluvo-project")}));
}

TEST_F(OSRegistererTest, TheDesktopsOwnToolReadsTheMimePackage)
{
    if (QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty())
        GTEST_SKIP() << "update-mime-database is not installed";
    Registerer(QStringLiteral("/usr/bin/taluvo")).SetAssociation();
    QProcess update;
    update.start(QStringLiteral("update-mime-database"), {DataHome.Path() + QStringLiteral("/mime")});
    ASSERT_TRUE(update.waitForFinished(30000));
    EXPECT_EQ(update.exitCode(), 0) << update.readAllStandardError().toStdString();
    EXPECT_TRUE(Read(DataHome.Path() + QStringLiteral("/mime/globs2"))
                    .contains(QStringLiteral("application/x-taluvo-project:*.tlux")));
}

TEST_F(OSRegistererTest, AnUnchangedSecondRunWritesAndStartsNothing)
{
    Registerer(QStringLiteral("/usr/bin/taluvo")).SetAssociation();
    // Files dated back a day show any rewrite.
    const QDateTime dayBefore = QDateTime::currentDateTimeUtc().addDays(-1);
    for (const QString& fileName : {DesktopFile(), MimeFile()}) {
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.setFileTime(dayBefore, QFileDevice::FileModificationTime));
    }
    Started.clear();
    EXPECT_TRUE(Registerer(QStringLiteral("/usr/bin/taluvo")).SetAssociation());
    EXPECT_TRUE(Started.isEmpty());
    EXPECT_LT(QFileInfo(DesktopFile()).lastModified(), QDateTime::currentDateTimeUtc().addSecs(-3600));
    EXPECT_LT(QFileInfo(MimeFile()).lastModified(), QDateTime::currentDateTimeUtc().addSecs(-3600));

    Registerer(QStringLiteral("/usr/local/bin/taluvo")).SetAssociation();
    EXPECT_EQ(Started, (QStringList{QStringLiteral("xdg-mime default taluvo.desktop application/x-taluvo-project")}))
        << "a moved program rewrites its entry only";
}

TEST_F(OSRegistererTest, AnUnwritableDataFolderRaisesToTheCaller)
{
    // A file where the folder of the desktop entries should be: no user,
    // not even root, can write an entry there.
    QFile(DataHome.Path() + QStringLiteral("/applications")).open(QIODevice::WriteOnly);
    TOSRegisterer registerer = Registerer(QStringLiteral("/usr/bin/taluvo"));
    bool swallowed = false;
    try {
        registerer.SetAssociation();
    } catch (const Exception&) {
        swallowed = true;
    }
    EXPECT_TRUE(swallowed);
}

struct TExecCase
{
    const char* Name;
    const char* Path;
    const char* Exec;
};

class ExecQuotingTest : public ::testing::TestWithParam<TExecCase>
{
};

TEST_P(ExecQuotingTest, QuotesOneArgument)
{
    EXPECT_EQ(TOSRegisterer::QuoteExecArgument(QString::fromUtf8(GetParam().Path)), QString::fromUtf8(GetParam().Exec));
}

INSTANTIATE_TEST_SUITE_P(Paths, ExecQuotingTest,
                         ::testing::Values(TExecCase{"Plain", "/usr/bin/taluvo", R"("/usr/bin/taluvo")"},
                                           TExecCase{"Blank", "/opt/my app/taluvo", R"("/opt/my app/taluvo")"},
                                           TExecCase{"Cyrillic", "/home/инженер/taluvo", R"("/home/инженер/taluvo")"},
                                           TExecCase{"QuoteDollarBacktick", "/opt/a\"b$c`d/taluvo",
                                                     R"("/opt/a\\"b\\$c\\`d/taluvo")"},
                                           TExecCase{"Backslash", "/opt/a\\b/taluvo", R"("/opt/a\\\\b/taluvo")"},
                                           TExecCase{"Percent", "/opt/100%/taluvo", R"("/opt/100%%/taluvo")"}),
                         [](const ::testing::TestParamInfo<TExecCase>& info) { return std::string(info.param.Name); });

} // namespace
