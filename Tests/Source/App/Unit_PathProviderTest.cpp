// The settings folder and the temporary folders, in this process and
// against other running programs (the probe program) sharing one settings
// folder.
#include "Source/App/Unit_PathProvider.h"

#include "Source/App/Unit_AppInfoProvider.h"
#include "Tests/Source/App/AppTestDoubles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class PathProviderTest : public ::testing::Test
{
protected:
    TXdgDataHome DataHome;
    TTaluvoInfoProvider InfoProvider;
};

// The probe program running with the test's settings folder.
class TProbe
{
public:
    TProbe()
    {
        FProcess.setProgram(QStringLiteral(PATH_PROVIDER_PROBE));
        FProcess.start();
        FProcess.waitForStarted();
        AppTempDir = ReadLine();
        ProjectTempDir = ReadLine();
    }
    ~TProbe()
    {
        if (FProcess.state() != QProcess::NotRunning) {
            FProcess.kill();
            FProcess.waitForFinished();
        }
    }
    void Exit()
    {
        FProcess.closeWriteChannel();
        FProcess.waitForFinished();
    }
    void Kill()
    {
        FProcess.kill();
        FProcess.waitForFinished();
    }

    QString AppTempDir;
    QString ProjectTempDir;

private:
    QString ReadLine()
    {
        while (!FProcess.canReadLine() && FProcess.waitForReadyRead(10000)) {
        }
        return QString::fromLocal8Bit(FProcess.readLine()).trimmed();
    }

    QProcess FProcess;
};

bool Exists(const QString& folder) { return !folder.isEmpty() && QFileInfo(folder).isDir(); }

TEST_F(PathProviderTest, SettingsFolderFollowsAnAbsoluteXdgDataHomeOnly)
{
    TPathProvider provider(&InfoProvider);
    EXPECT_EQ(provider.FullPathSettingsDir(), DataHome.SettingsDir());
    EXPECT_TRUE(QFileInfo(DataHome.SettingsDir()).isDir());
    EXPECT_EQ(provider.AppExeDirectory(),
              QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget().section(u'/', 0, -2));

    qputenv("XDG_DATA_HOME", "relative/data");
    EXPECT_EQ(XdgDataHome(), QDir::homePath() + QStringLiteral("/.local/share"));
}

TEST_F(PathProviderTest, EveryRequestGivesANewLockedFolder)
{
    TPathProvider provider(&InfoProvider);
    const QString first = provider.GetNewTempDir();
    const QString second = provider.GetNewTempDir();
    EXPECT_NE(first, second);
    EXPECT_NE(first, provider.GetAppTempDirectory());
    for (const QString& folder : {provider.GetAppTempDirectory(), first, second}) {
        EXPECT_TRUE(folder.startsWith(DataHome.SettingsDir() + QStringLiteral("Temp"))) << qPrintable(folder);
        EXPECT_TRUE(folder.endsWith(u'/'));
        EXPECT_TRUE(Exists(folder));
        EXPECT_TRUE(QFile::exists(folder + TPathProvider::LockFileName()));
    }
    provider.DelTempDir(first);
    EXPECT_FALSE(Exists(first));
    EXPECT_TRUE(Exists(second));
}

TEST_F(PathProviderTest, ExitSweepLeavesTheFoldersOfAnotherRunningProgram)
{
    TProbe first;
    TProbe second;
    ASSERT_TRUE(Exists(first.AppTempDir) && Exists(first.ProjectTempDir));
    ASSERT_TRUE(Exists(second.AppTempDir) && Exists(second.ProjectTempDir));
    TPathProvider* inProcess = new TPathProvider(&InfoProvider);
    const QString own = inProcess->GetNewTempDir();

    first.Exit();
    EXPECT_FALSE(Exists(first.AppTempDir));
    EXPECT_FALSE(Exists(first.ProjectTempDir));
    EXPECT_TRUE(Exists(second.AppTempDir));
    EXPECT_TRUE(Exists(second.ProjectTempDir));
    EXPECT_TRUE(Exists(own));

    delete inProcess;
    EXPECT_FALSE(Exists(own));
    EXPECT_TRUE(Exists(second.ProjectTempDir));
}

TEST_F(PathProviderTest, FoldersOfAKilledProgramAndStrayTempEntriesAreSweptAtTheNextExit)
{
    TProbe killed;
    killed.Kill();
    ASSERT_TRUE(Exists(killed.ProjectTempDir)) << "a killed program sweeps nothing";

    QTemporaryDir outside;
    QFile(outside.filePath(QStringLiteral("keep.txt"))).open(QIODevice::WriteOnly);
    QDir().mkpath(DataHome.SettingsDir() + QStringLiteral("TempUnlocked/inner"));
    QFile::link(outside.path(), DataHome.SettingsDir() + QStringLiteral("TempLink"));
    QDir().mkpath(DataHome.SettingsDir() + QStringLiteral("Other"));

    delete new TPathProvider(&InfoProvider);
    EXPECT_FALSE(Exists(killed.AppTempDir));
    EXPECT_FALSE(Exists(killed.ProjectTempDir));
    EXPECT_FALSE(Exists(DataHome.SettingsDir() + QStringLiteral("TempUnlocked")));
    EXPECT_FALSE(QFileInfo(DataHome.SettingsDir() + QStringLiteral("TempLink")).isSymLink());
    EXPECT_TRUE(QFile::exists(outside.filePath(QStringLiteral("keep.txt")))) << "a link is removed, not followed";
    EXPECT_TRUE(Exists(DataHome.SettingsDir() + QStringLiteral("Other")));
}

struct TRefusedPath
{
    const char* Name;
    // The path to delete, given the settings folder and an outside folder.
    std::function<QString(const QString& settings, const QString& outside)> Path;
};

class DelTempDirRefusesTest : public PathProviderTest, public ::testing::WithParamInterface<TRefusedPath>
{
};

TEST_P(DelTempDirRefusesTest, DeletesNothing)
{
    TPathProvider provider(&InfoProvider);
    const QString settings = provider.FullPathSettingsDir();
    QTemporaryDir outsideRoot;
    const QString outside = outsideRoot.filePath(QStringLiteral("TempOutside"));
    QDir().mkpath(outside);
    QFile(outside + QStringLiteral("/keep.txt")).open(QIODevice::WriteOnly);
    QDir().mkpath(settings + QStringLiteral("Projects"));
    QFile::link(outside, settings + QStringLiteral("TempLinkOut"));
    const QString appTemp = provider.GetAppTempDirectory();
    const QString oldCurrent = QDir::currentPath();
    QDir::setCurrent(settings);

    provider.DelTempDir(GetParam().Path(settings, outside));
    QDir::setCurrent(oldCurrent);

    EXPECT_TRUE(QFile::exists(outside + QStringLiteral("/keep.txt")));
    EXPECT_TRUE(Exists(settings + QStringLiteral("Projects")));
    EXPECT_TRUE(QFileInfo(settings + QStringLiteral("TempLinkOut")).isSymLink());
    EXPECT_TRUE(Exists(appTemp));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, DelTempDirRefusesTest,
    ::testing::Values(
        TRefusedPath{"Empty", [](const QString&, const QString&) { return QString(); }},
        TRefusedPath{"Root", [](const QString&, const QString&) { return QStringLiteral("/"); }},
        TRefusedPath{"SettingsFolder", [](const QString& s, const QString&) { return s; }},
        TRefusedPath{"SettingsFolderDot", [](const QString& s, const QString&) { return s + u'.'; }},
        TRefusedPath{"OutsideFolder", [](const QString&, const QString& o) { return o; }},
        TRefusedPath{"LinkToOutside",
                     [](const QString& s, const QString&) { return s + QStringLiteral("TempLinkOut/"); }},
        TRefusedPath{"UpAndOut",
                     [](const QString& s, const QString& o) { return s + QStringLiteral("Temp/../../../..") + o; }},
        TRefusedPath{"NotTemp", [](const QString& s, const QString&) { return s + QStringLiteral("Projects"); }},
        TRefusedPath{"Relative", [](const QString&, const QString&) { return QStringLiteral("Projects"); }}),
    [](const ::testing::TestParamInfo<TRefusedPath>& info) { return std::string(info.param.Name); });

} // namespace
