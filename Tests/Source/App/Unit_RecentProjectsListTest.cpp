// The recent-projects list over a real "RecentFiles.ini" in a settings folder
// of the test's own.
#include "Source/App/Unit_RecentProjectsList.h"

#include "Source/App/Unit_AppInfoProvider.h"
#include "Source/App/Unit_PathProvider.h"
#include "Tests/Source/App/AppTestDoubles.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class TRecordingGUIDelegate : public TInterfacedObject, public virtual IGUIDelegate
{
    TALUVO_INTERFACES(TRecordingGUIDelegate, IGUIDelegate)
public:
    int ListChanges = 0;
    void NewProjectCreated() override {}
    void ProjectBecomeChanged() override {}
    void ProjectBecomeSaved() override {}
    void RecentProjsListChanged() override { ++ListChanges; }
};

class RecentProjectsListTest : public ::testing::Test
{
protected:
    TXdgDataHome DataHome;
    QTemporaryDir Projects;
    TTaluvoInfoProvider InfoProvider;
    TPathProvider PathProvider{&InfoProvider};

    // An existing project file.
    QString Project(const QString& name)
    {
        const QString path = Projects.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        return path;
    }
    QString IniFileName() const { return PathProvider.FullPathSettingsDir() + QStringLiteral("RecentFiles.ini"); }
    void WriteIni(int count, const QStringList& names, bool loadLast = false)
    {
        QSettings ini(IniFileName(), QSettings::IniFormat);
        ini.setValue(QStringLiteral("RecentFiles/Count"), count);
        for (int i = 0; i < names.size(); ++i)
            ini.setValue(QStringLiteral("RecentFiles/Name%1").arg(i), names[i]);
        ini.setValue(QStringLiteral("RecentFiles/LoadLast"), loadLast);
    }
    static QStringList Names(IRecentProjectsList& list)
    {
        QStringList names;
        for (int i = 0; i < list.GetCount(); ++i)
            names << list.GetRecentProjName(i);
        return names;
    }
    QString IniValue(const QString& key) const
    {
        return QSettings(IniFileName(), QSettings::IniFormat).value(QStringLiteral("RecentFiles/") + key).toString();
    }
};

TEST_F(RecentProjectsListTest, ReadsAtMostFiveNamesAndDropsMissingFiles)
{
    QStringList names;
    for (int i = 0; i < 7; ++i)
        names << Project(QStringLiteral("p%1.tlux").arg(i));
    WriteIni(9, names, true);
    EXPECT_EQ(Names(*MakeCounted<TRecentProjectsList>(&PathProvider)), names.mid(0, 5)) << "Count 9 reads Name0..Name4";

    QFile::remove(names[1]);
    QFile::remove(names[3]);
    const TRef<TRecentProjectsList> list = MakeCounted<TRecentProjectsList>(&PathProvider);
    EXPECT_EQ(Names(*list), (QStringList{names[0], names[2], names[4]})) << "the rest close up";
    EXPECT_TRUE(list->GetLoadLast());
    EXPECT_EQ(list->GetRecentProjName(3), QString());
    EXPECT_EQ(list->GetRecentProjName(5), QString());
    EXPECT_EQ(list->GetRecentProjName(-1), QString());
}

TEST_F(RecentProjectsListTest, PushingTheFirstNameWritesAndReportsNothing)
{
    const QString a = Project(QStringLiteral("a.tlux"));
    const QString b = Project(QStringLiteral("b.tlux"));
    const TRef<TRecentProjectsList> list = MakeCounted<TRecentProjectsList>(&PathProvider);
    const TRef<TRecordingGUIDelegate> delegate = MakeCounted<TRecordingGUIDelegate>();
    list->SetDelegate(delegate);
    EXPECT_EQ(delegate->ListChanges, 1) << "a delegate hears the list once, at once";

    list->PushNewProjName(a);
    list->PushNewProjName(b);
    EXPECT_EQ(delegate->ListChanges, 3);
    ASSERT_TRUE(QFile::remove(IniFileName()));
    list->PushNewProjName(b);
    EXPECT_FALSE(QFile::exists(IniFileName()));
    EXPECT_EQ(delegate->ListChanges, 3);
    list->PushNewProjName(Projects.filePath(QStringLiteral("missing.tlux")));
    EXPECT_FALSE(QFile::exists(IniFileName())) << "a missing file is never pushed";
    EXPECT_EQ(Names(*list), (QStringList{b, a}));
}

TEST_F(RecentProjectsListTest, ASixthNameDropsTheFifthAndKeysPastCountStay)
{
    const TRef<TRecentProjectsList> list = MakeCounted<TRecentProjectsList>(&PathProvider);
    QStringList pushed;
    for (int i = 0; i < 6; ++i) {
        pushed.prepend(Project(QStringLiteral("p%1.tlux").arg(i)));
        list->PushNewProjName(pushed.front());
    }
    EXPECT_EQ(Names(*list), pushed.mid(0, 5));
    list->PushNewProjName(pushed[3]);
    EXPECT_EQ(Names(*list), (QStringList{pushed[3], pushed[0], pushed[1], pushed[2], pushed[4]}))
        << "a name found moves to the front, those before it move down";
    EXPECT_EQ(Names(*MakeCounted<TRecentProjectsList>(&PathProvider)), Names(*list)) << "read back from the file";

    WriteIni(1, {pushed[0]});
    EXPECT_EQ(IniValue(QStringLiteral("Name3")), pushed[2]);
    const TRef<TRecentProjectsList> shorter = MakeCounted<TRecentProjectsList>(&PathProvider);
    shorter->SetLoadLast(true);
    EXPECT_EQ(IniValue(QStringLiteral("Count")), QStringLiteral("1"));
    EXPECT_EQ(IniValue(QStringLiteral("LoadLast")), QStringLiteral("true"));
    EXPECT_EQ(IniValue(QStringLiteral("Name3")), pushed[2]) << "keys past Count keep what they held";
}

TEST_F(RecentProjectsListTest, NamesDifferingOnlyInCaseAreTwoEntries)
{
    const QString lower = Project(QStringLiteral("plate.tlux"));
    const QString upper = Project(QStringLiteral("PLATE.tlux"));
    const TRef<TRecentProjectsList> list = MakeCounted<TRecentProjectsList>(&PathProvider);
    list->PushNewProjName(lower);
    list->PushNewProjName(upper);
    EXPECT_EQ(Names(*list), (QStringList{upper, lower}));
}

TEST_F(RecentProjectsListTest, RelativeNamesAreStoredAbsolute)
{
    const QString path = Project(QStringLiteral("r.tlux"));
    const QString oldCurrent = QDir::currentPath();
    QDir::setCurrent(Projects.path());
    const TRef<TRecentProjectsList> list = MakeCounted<TRecentProjectsList>(&PathProvider);
    list->PushNewProjName(QStringLiteral("r.tlux"));
    QDir::setCurrent(oldCurrent);
    EXPECT_EQ(list->GetRecentProjName(0), path);
}

} // namespace
