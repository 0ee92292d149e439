#include "Common/About/Form.h"

#include "TestServer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Builds the update feed body that carries the latest version the form is expected to report.
std::string UpdateFile(const std::string& version)
{
    return "<?xml version=\"1.0\"?><Korvane><Taluvo><Version>" + version +
           "</Version><Date>01.12.2026</Date></Taluvo></Korvane>";
}

// An update site whose answers wait while the gate is closed.
class TGatedSite
{
public:
    explicit TGatedSite(std::string latest) : FLatest(std::move(latest)) {}
    // The gate is opened on destruction, so a request still held is let go instead of waiting
    // forever.
    ~TGatedSite() { Open(); }
    void Close() { FOpen = false; }
    void Open() { FOpen = true; }
    // Answers every request. While the gate is closed the calling thread sleeps in 5 ms steps, so
    // a test can watch the form in the middle of a request. An empty latest version gives a 404
    // answer.
    std::optional<std::string> operator()(const std::string&)
    {
        while (!FOpen)
            std::this_thread::sleep_for(5ms);
        if (FLatest.empty())
            return TTestServer::Response("404 Not Found", "<html>Not found</html>");
        return TTestServer::Response("200 OK", UpdateFile(FLatest));
    }

private:
    std::string FLatest;
    // The flag is atomic because the test thread sets it while the handler polls it on another
    // thread.
    std::atomic<bool> FOpen{true};
};

class AboutFormTest : public ::testing::Test
{
protected:
    // The folder and the certificates are made once per suite and shared by every test.
    static void SetUpTestSuite()
    {
        Folder = std::make_unique<QTemporaryDir>();
        Certificates = std::make_unique<TTestCertificates>(Folder->path());
    }
    static void TearDownTestSuite()
    {
        Certificates.reset();
        Folder.reset();
    }
    void SetUp() override
    {
        // A failed certificate setup fails each test with its reason, instead of a later crash.
        ASSERT_TRUE(Certificates->Error.isEmpty()) << Certificates->Error.toStdString();
        FForm = std::make_unique<TCustomAboutForm>();
        // With an empty server no test reaches the network unless it calls Serve.
        FForm->SetUpdateServer({});
        FForm->SetMessageHandler([this](const QString& message) { FMessages << message; });
        FForm->SetUrlOpener([this](const QUrl& url) {
            FOpened << url;
            // Tests clear this flag to make the form act as if no program could open the link.
            return FOpenerSucceeds;
        });
    }

    // Serves the site on loopback TLS and points the form at it.
    void Serve(TGatedSite& site)
    {
        // The site is used by reference, not copied, so the test can open and close its gate.
        FServer = std::make_unique<TTestServer>(std::ref(site), Certificates->CertFile, Certificates->KeyFile);
        ASSERT_TRUE(FServer->IsListening());
        FForm->SetUpdateServer({FServer->Host(), Certificates->CaFile});
    }
    void Init(const QString& product = "Taluvo", const QString& version = "1.2.3.4")
    {
        FForm->Init(product, version, product + " 1.2.3.4", "Программа для расчета осадки свайно-плитных фундаментов",
                    "https://product.example/taluvo", "AboutLogo");
    }
    bool WaitForAnswer()
    {
        // Waits up to ten seconds for the check to finish; returns false on a timeout.
        return QTest::qWaitFor([&] { return !FForm->IsCheckingForUpdates(); }, 10000);
    }
    QString LabelText(const char* name) { return FForm->findChild<QLabel*>(name)->text(); }
    void Click(const char* name) { QTest::mouseClick(FForm->findChild<QLabel*>(name), Qt::LeftButton); }
    QTimer* BalloonTimer() { return FForm->findChild<QTimer*>("tmrVersion"); }

    static inline std::unique_ptr<QTemporaryDir> Folder;
    static inline std::unique_ptr<TTestCertificates> Certificates;
    std::unique_ptr<TTestServer> FServer;
    std::unique_ptr<TCustomAboutForm> FForm;
    QStringList FMessages;
    QList<QUrl> FOpened;
    bool FOpenerSucceeds = true;
};

// With no host, Init starts no check and the label keeps the unknown text. An on-demand click then
// fails at once with its message.
TEST_F(AboutFormTest, EmptyHostMakesNoRequest)
{
    Init();
    EXPECT_FALSE(FForm->IsCheckingForUpdates());
    EXPECT_EQ(LabelText("lblAvailableVersion"), "Последняя версия: <Неизвестно>");
    EXPECT_FALSE(BalloonTimer()->isActive());
    Click("lblCheckUpdates");
    EXPECT_EQ(FMessages, QStringList{"Не удалось получить последнюю версию"});
}

// Closing the gate before Init shows that the start check runs in the background. The form is
// still checking when Init returns, and the label changes only after the gate opens.
TEST_F(AboutFormTest, StartCheckAnswersAfterInitReturns)
{
    TGatedSite site("1.2.3.10");
    Serve(site);
    site.Close();
    Init();
    // Init has returned while the server still holds the answer back.
    EXPECT_TRUE(FForm->IsCheckingForUpdates());
    EXPECT_EQ(LabelText("lblAvailableVersion"), "Последняя версия: <Неизвестно>");
    site.Open();
    ASSERT_TRUE(WaitForAnswer());
    EXPECT_EQ(LabelText("lblAvailableVersion"), "Последняя версия: 1.2.3.10");
    EXPECT_EQ(FForm->AvailableVersion(), "1.2.3.10");
    EXPECT_EQ(FServer->Requests().size(), 1u);
    // The newer version is announced two seconds later; no message at start.
    EXPECT_TRUE(BalloonTimer()->isActive());
    EXPECT_EQ(BalloonTimer()->interval(), 2000);
    EXPECT_EQ(FForm->findChild<QSystemTrayIcon*>("triVersion")->toolTip(), "Taluvo 1.2.3.4");
    EXPECT_TRUE(FMessages.isEmpty());
}

// An answer equal to the current version sets the label but leaves the balloon timer idle.
TEST_F(AboutFormTest, SameVersionAtStartIsNotAnnounced)
{
    TGatedSite site("1.2.3.4");
    Serve(site);
    Init();
    ASSERT_TRUE(WaitForAnswer());
    EXPECT_EQ(LabelText("lblAvailableVersion"), "Последняя версия: 1.2.3.4");
    EXPECT_FALSE(BalloonTimer()->isActive());
}

// Expects an environment without a system tray. The timer of a newer version then runs out without
// showing the tray icon or starting its close timer.
TEST_F(AboutFormTest, BalloonSkippedWithoutTray)
{
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    TGatedSite site("2.0");
    Serve(site);
    Init();
    ASSERT_TRUE(WaitForAnswer());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !BalloonTimer()->isActive(); }, 5000));
    EXPECT_FALSE(FForm->findChild<QSystemTrayIcon*>("triVersion")->isVisible());
    EXPECT_FALSE(FForm->findChild<QTimer*>("tmrTrayClose")->isActive());
}

struct TOnDemandCase
{
    std::string Name;
    std::string Latest; // empty: the server answers 404
    QString Label;
    QString Message;
};

class AboutFormOnDemandTest : public AboutFormTest, public ::testing::WithParamInterface<TOnDemandCase>
{
};

// Lets the start check finish, then closes the gate so the on-demand request is held. The link
// stays disabled and a second click adds no request, which gives two requests in all: the start
// check plus one click.
TEST_P(AboutFormOnDemandTest, ShowsTheOneAnswer)
{
    TGatedSite site(GetParam().Latest);
    Serve(site);
    Init();
    ASSERT_TRUE(WaitForAnswer());
    site.Close();
    Click("lblCheckUpdates");
    auto* link = FForm->findChild<QLabel*>("lblCheckUpdates");
    EXPECT_FALSE(link->isEnabled());
    // A second click while waiting starts nothing.
    Click("lblCheckUpdates");
    site.Open();
    ASSERT_TRUE(WaitForAnswer());
    EXPECT_TRUE(link->isEnabled());
    EXPECT_EQ(LabelText("lblAvailableVersion"), GetParam().Label);
    EXPECT_EQ(FMessages, QStringList{GetParam().Message});
    EXPECT_EQ(FServer->Requests().size(), 2u);
}

// A newer version asks for an update, the same or an older one says none is needed, and a 404
// gives the failure message with the unknown label.
INSTANTIATE_TEST_SUITE_P(
    Answers, AboutFormOnDemandTest,
    ::testing::Values(TOnDemandCase{"Newer", "1.2.3.10", "Последняя версия: 1.2.3.10",
                                    "Последняя доступная версия программы 1.2.3.10\rЖелательно выполнить обновление."},
                      TOnDemandCase{"Same", "1.2.3.4", "Последняя версия: 1.2.3.4",
                                    "Последняя доступная версия программы 1.2.3.4\rОбновление не требуется."},
                      TOnDemandCase{"Older", "1.2.3.1", "Последняя версия: 1.2.3.1",
                                    "Последняя доступная версия программы 1.2.3.1\rОбновление не требуется."},
                      TOnDemandCase{"NoAnswer", "", "Последняя версия: <Неизвестно>",
                                    "Не удалось получить последнюю версию"}),
    [](const auto& info) { return info.param.Name; });

// A click during the held start check joins it. There is one request, and its single answer both
// shows a message and arms the balloon timer.
TEST_F(AboutFormTest, OnDemandWhileStartCheckRunsWaitsForIt)
{
    TGatedSite site("1.2.3.10");
    Serve(site);
    site.Close();
    Init();
    Click("lblCheckUpdates");
    site.Open();
    ASSERT_TRUE(WaitForAnswer());
    EXPECT_EQ(FServer->Requests().size(), 1u);
    EXPECT_EQ(FMessages.size(), 1);
    EXPECT_TRUE(BalloonTimer()->isActive());
}

// With an empty current version a click still sends a second request and updates the label, but
// shows no message.
TEST_F(AboutFormTest, OnDemandWithoutVersionShowsNoMessage)
{
    TGatedSite site("1.2.3.10");
    Serve(site);
    Init("Taluvo", "");
    ASSERT_TRUE(WaitForAnswer());
    Click("lblCheckUpdates");
    ASSERT_TRUE(WaitForAnswer());
    EXPECT_EQ(FServer->Requests().size(), 2u);
    EXPECT_EQ(LabelText("lblAvailableVersion"), "Последняя версия: 1.2.3.10");
    EXPECT_TRUE(FMessages.isEmpty());
}

// Once the server holds the request, destroying the form must take less than a second instead of
// waiting for the answer. The gate is then opened and a short wait lets the late answer arrive
// with no form left.
TEST_F(AboutFormTest, ClosingAbandonsRequestAtOnce)
{
    SKIP_HELD_TLS_EXCHANGE_UNDER_TSAN();
    TGatedSite site("1.2.3.10");
    Serve(site);
    site.Close();
    Init();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !FServer->Requests().empty(); }, 5000));
    QElapsedTimer clock;
    clock.start();
    FForm.reset();
    EXPECT_LT(clock.elapsed(), 1000);
    site.Open();
    // A late answer finds no form.
    QTest::qWait(100);
}

// The mail link opens a mailto URL to the support address, with the subject as a decoded query
// item. When the opener fails, the form reports that no mail program was found.
TEST_F(AboutFormTest, MailLinkCarriesSubject)
{
    FForm->SetMakerAddresses("https://maker.example", "support@maker.example");
    Click("lblMailTo");
    ASSERT_EQ(FOpened.size(), 1);
    const QUrl mail = FOpened[0];
    EXPECT_EQ(mail.scheme(), "mailto");
    EXPECT_EQ(mail.path(), "support@maker.example");
    EXPECT_EQ(QUrlQuery(mail).queryItemValue("subject", QUrl::FullyDecoded),
              "Вопрос по тех. поддержке (с формы О программе)");
    FOpenerSucceeds = false;
    Click("lblMailTo");
    EXPECT_EQ(FMessages, QStringList{"Внимание!\rНе найдена почтовая программа."});
}

// The site link and the maker logo open the maker site, and the program icon opens the URL given
// to Init. Empty addresses make these links do nothing and show no message.
TEST_F(AboutFormTest, AddressLinks)
{
    Init();
    FForm->SetMakerAddresses("https://maker.example", "");
    Click("lblGoToWebSite");
    Click("imgKVLogo");
    Click("imgProgramIcon");
    Click("lblMailTo"); // no address: nothing
    EXPECT_EQ(FOpened, (QList<QUrl>{QUrl("https://maker.example"), QUrl("https://maker.example"),
                                    QUrl("https://product.example/taluvo")}));
    FForm->SetMakerAddresses("", "");
    FForm->SetWebUrl("");
    Click("lblGoToWebSite");
    Click("imgProgramIcon");
    EXPECT_EQ(FOpened.size(), 3);
    EXPECT_TRUE(FMessages.isEmpty());
}

// The history file is looked up in the program folder first, then in the folder above. With only
// the upper file, that file opens; once the program folder has one, it wins. A failed open adds
// the second message.
TEST_F(AboutFormTest, HistoryInProgramFolderThenAbove)
{
    QTemporaryDir root;
    const QString program = root.filePath("bin");
    ASSERT_TRUE(QDir().mkpath(program));
    FForm->SetProgramFolder(program);
    Click("lblHistory");
    EXPECT_EQ(FMessages, QStringList{"Внимание!\rНе найдена история версий."});
    auto touch = [](const QString& file) {
        QFile f(file);
        return f.open(QIODevice::WriteOnly) && f.write("1.0\n") > 0;
    };
    ASSERT_TRUE(touch(root.filePath("History.txt")));
    Click("lblHistory");
    ASSERT_TRUE(touch(QDir(program).filePath("History.txt")));
    Click("lblHistory");
    EXPECT_EQ(FOpened, (QList<QUrl>{QUrl::fromLocalFile(root.filePath("History.txt")),
                                    QUrl::fromLocalFile(QDir(program).filePath("History.txt"))}));
    FOpenerSucceeds = false;
    Click("lblHistory");
    EXPECT_EQ(FMessages.size(), 2);
    // The build folder named by TALUVO_BIN_DIR must hold a history file as well.
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral(TALUVO_BIN_DIR "/History.txt")));
}

TEST_F(AboutFormTest, BuildDateAndCopyrightFromProgramFile)
{
    const QDate date = QFileInfo(QCoreApplication::applicationFilePath()).lastModified().date();
    EXPECT_EQ(LabelText("lblBuildDate"), "Дата выхода " + date.toString("dd.MM.yyyy"));
    EXPECT_TRUE(LabelText("lblCopyRight").startsWith("© ")) << LabelText("lblCopyRight").toStdString();
    EXPECT_TRUE(LabelText("lblCopyRight").endsWith("-" + date.toString("yyyy")));
}

// Each action is queued with singleShot so that it runs while ShowAbout is showing the form, and
// the form is hidden again when ShowAbout returns. Esc and the OK button both close it, and the
// second showing opens where the first one opened, not where it was moved to.
TEST_F(AboutFormTest, EscClosesAndPositionIsRemembered)
{
    Init();
    QPoint first;
    QTimer::singleShot(0, [&] {
        first = FForm->pos();
        FForm->move(first + QPoint(40, 30));
        QTest::keyClick(FForm.get(), Qt::Key_Escape);
    });
    FForm->ShowAbout();
    EXPECT_TRUE(FForm->isHidden());
    QPoint second;
    QTimer::singleShot(0, [&] {
        second = FForm->pos();
        FForm->findChild<QPushButton*>("btnOk")->click();
    });
    FForm->ShowAbout();
    EXPECT_TRUE(FForm->isHidden());
    EXPECT_EQ(second, first);
}

// Saves a picture of the filled-in form to the screenshots folder next to the build folder.
TEST_F(AboutFormTest, Screenshot)
{
    FForm->SetMakerAddresses("https://maker.example", "support@maker.example");
    Init();
    FForm->SetAvailableVersion("1.2.3.10");
    FForm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FForm.get()));
    const QString folder = QStringLiteral(TALUVO_BIN_DIR "/../screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(FForm->grab().save(folder + "/AboutForm.png"));
    FForm->hide();
}

} // namespace
