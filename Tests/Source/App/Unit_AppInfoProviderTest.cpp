// The product's names from the build's version, the help file opened
// through the desktop (a URL handler of the test stands in for the viewer),
// and the About box initialised and shown.
#include "Source/App/Unit_AppInfoProvider.h"

#include "Common/About/Form.h"
#include "Source/App/Unit_DllLoader.h"
#include "Source/App/Unit_Messager.h"
#include "Source/App/Unit_PathProvider.h"
#include "Tests/Source/App/AppTestDoubles.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QObject>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

class TOpenedUrls : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> Urls;
public slots:
    void Open(const QUrl& url) { Urls << url; }
};

TEST(AppInfoProviderTest, NamesCarryTheBuildsVersion)
{
    const TTaluvoInfoProvider provider;
    const TVerInfo version = TTaluvoInfoProvider::BuildVersion();
    EXPECT_EQ(version.Major, 1);
    EXPECT_EQ(version.Minor, 0);
    EXPECT_EQ(provider.ProductName(), QStringLiteral("Taluvo"));
    EXPECT_EQ(provider.ProductNameShort(), QStringLiteral("Taluvo 1.0"));
    EXPECT_EQ(provider.ProductNameFull(), QStringLiteral("Taluvo 1.0.%1.%2").arg(version.Release).arg(version.Build));
    EXPECT_EQ(provider.VersionNumberFullWithBuild(),
              QStringLiteral("1.0.%1.%2").arg(version.Release).arg(version.Build));
    EXPECT_EQ(provider.FileExt(), QStringLiteral(".tlux"));
    EXPECT_EQ(provider.FileDescr(), QStringLiteral("TaluvoPro.tlux"));
    EXPECT_EQ(provider.ProductDescription(), QStringLiteral("Программа для расчета осадки свайно-плитных фундаментов"));

    const TAppInfoProvider unversioned(QStringLiteral("Taluvo"), std::nullopt);
    EXPECT_EQ(unversioned.ProductNameShort(), QStringLiteral("Taluvo"));
    EXPECT_EQ(unversioned.ProductNameFull(), QStringLiteral("Taluvo"));
    EXPECT_EQ(unversioned.VersionNumberFullWithBuild(), QString());
}

class RunHelpTest : public ::testing::Test
{
protected:
    TXdgDataHome DataHome;
    TTaluvoInfoProvider InfoProvider;
    TScriptedPresenter* Script = nullptr;
    std::unique_ptr<TMessager> Messager;
    std::unique_ptr<TPathProvider> PathProvider;
    TOpenedUrls Opened;

    void SetUp() override
    {
        TDllLoader::SetProgramFolder(DataHome.Path() + QStringLiteral("/bin"));
        auto presenter = std::make_unique<TScriptedPresenter>();
        Script = presenter.get();
        Messager = std::make_unique<TMessager>(&InfoProvider, std::move(presenter));
        PathProvider = std::make_unique<TPathProvider>(&InfoProvider);
        InfoProvider.SetMessager(Messager.get());
        InfoProvider.SetPathProvider(PathProvider.get());
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &Opened, "Open");
    }
    void TearDown() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        TDllLoader::SetProgramFolder({});
    }
};

TEST_F(RunHelpTest, AMissingHelpFileIsAWarning)
{
    InfoProvider.RunHelp();
    EXPECT_TRUE(Opened.Urls.isEmpty());
    ASSERT_EQ(Script->Requests.size(), 1u);
    EXPECT_EQ(Script->Requests[0].Text, QStringLiteral("Файл справки не найден."));
    EXPECT_EQ(Script->Requests[0].DlgType, TMsgDlgType::mtWarning);
}

TEST_F(RunHelpTest, TheHelpFileBesideTheProgramFolderIsOpened)
{
    QDir().mkpath(DataHome.Path() + QStringLiteral("/ResourceData"));
    const QString help = DataHome.Path() + QStringLiteral("/ResourceData/Taluvo Help.pdf");
    QFile(help).open(QIODevice::WriteOnly);
    InfoProvider.RunHelp();
    ASSERT_EQ(Opened.Urls.size(), 1);
    EXPECT_EQ(QDir::cleanPath(Opened.Urls[0].toLocalFile()), help);
    EXPECT_TRUE(Script->Requests.empty());
}

TEST(AppInfoProviderAboutTest, TheAboutBoxGetsTheProductDataAndIsShown)
{
    TTaluvoInfoProvider provider;
    provider.ShowFormAbout(); // no box yet: nothing happens

    TCustomAboutForm form;
    form.SetUpdateServer({});
    QStringList messages;
    form.SetMessageHandler([&](const QString& message) { messages << message; });
    provider.SetAboutBox(&form);

    EXPECT_EQ(form.findChild<QLabel*>("lblProductName")->text(), provider.ProductNameFull());
    EXPECT_EQ(form.findChild<QLabel*>("lblComments")->text(), provider.ProductDescription());
    EXPECT_EQ(form.WebUrl(), TTaluvoInfoProvider::ProductPageUrl());
    EXPECT_FALSE(form.findChild<QLabel*>("imgProgramIcon")->pixmap().isNull());
    // An empty update host: no request at start, and the on-demand answer
    // (given only when the name and version are known) is the failure text.
    EXPECT_FALSE(form.IsCheckingForUpdates());
    QTest::mouseClick(form.findChild<QLabel*>("lblCheckUpdates"), Qt::LeftButton);
    EXPECT_FALSE(form.IsCheckingForUpdates());
    EXPECT_EQ(messages, QStringList{QStringLiteral("Не удалось получить последнюю версию")});

    bool shownModal = false;
    QTimer::singleShot(0, &form, [&] {
        shownModal = form.isVisible() && QApplication::activeModalWidget() == &form;
        form.reject();
    });
    provider.ShowFormAbout();
    EXPECT_TRUE(shownModal);
    EXPECT_FALSE(form.isVisible());

    provider.SetAboutBox(nullptr);
    provider.ShowFormAbout(); // handed back: nothing happens
    EXPECT_FALSE(form.isVisible());
}

} // namespace

#include "Unit_AppInfoProviderTest.moc"
