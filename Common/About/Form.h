// The About box: the product's name, version and description, the build
// date, the maker's copyright, contact lines and links, and the latest
// version available from the maker's update server.
//
// The update check never holds up the program: Init starts one request and
// the on-demand link another, each on a worker thread (TLatestVersionRequest);
// the answer comes back on the main thread. A newer version found at start is
// announced by a tray balloon 2 s after the answer (when the desktop has a
// tray). Destroying the form or AbandonUpdateCheck abandons a running request.
//
// The box is created once by the program and lives until the program ends;
// main thread only.
#pragma once

#include "Common/About/AboutBox.h"
#include "Common/About/UpdateCheck.h"

#include <QDialog>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSystemTrayIcon;
class QTimer;

class TCustomAboutForm : public QDialog, public IAboutBox
{
    Q_OBJECT

public:
    // Shows a message text (a lone "\r" breaks the line).
    using TMessageHandler = std::function<void(const QString& message)>;
    // Opens an address with the desktop's application; false when none could.
    using TUrlOpener = std::function<bool(const QUrl& url)>;

    explicit TCustomAboutForm(QWidget* parent = nullptr);
    ~TCustomAboutForm() override;

    // The product data, from the info provider once at start; starts the
    // automatic update check unless the update host is empty.
    void Init(const QString& clearProductName, const QString& versionNumberFullWithBuild,
              const QString& productNameFull, const QString& productDescription, const QString& webUrl,
              const QString& logoResourceName) override;
    // Shows the box modally; returns when it is closed.
    void ShowAbout() override;
    void ShowAbout(const QString& clearProductName, const QString& versionNumberFullWithBuild,
                   const QString& productNameFull, const QString& productDescription, const QString& webUrl,
                   const QString& logoResourceName);
    // Shows the on-demand message for the latest version held, when the
    // product name and version are known.
    void CheckForUpdates();
    // Abandons a running update request (the application's close).
    void AbandonUpdateCheck();
    bool IsCheckingForUpdates() const { return FRequest != nullptr; }

    void SetInternalProductName(const QString& value) { FInternalProductName = value; }
    void SetProductIdent(const QString& value) { FProductIdent = value; }
    void SetVersionNumberFullWithBuild(const QString& value) { FVersionNumberFullWithBuild = value; }
    void SetProductNameFull(const QString& value);
    void SetProductDescription(const QString& value);
    const QString& WebUrl() const { return FWebUrl; }
    void SetWebUrl(const QString& value) { FWebUrl = value; }
    const QString& AvailableVersion() const { return FAvailableVersion; }
    void SetAvailableVersion(const QString& value);
    bool IsAutoCheck() const { return FIsAutoCheck; }
    void SetIsAutoCheck(bool value) { FIsAutoCheck = value; }

    // In place of the platform's message box and shell; the program's
    // defaults show a QMessageBox and use QDesktopServices.
    void SetMessageHandler(TMessageHandler handler) { FShowMessage = std::move(handler); }
    void SetUrlOpener(TUrlOpener opener) { FOpenUrl = std::move(opener); }
    // Where the update file is fetched from (default: the build's setting).
    void SetUpdateServer(const TUpdateServer& server) { FUpdateServer = server; }
    // The maker's web site and support mail address (default: the build's
    // settings); an empty address makes its link do nothing.
    void SetMakerAddresses(const QString& webSite, const QString& supportMail);
    // The folder where "History.txt" is looked for first (default: the
    // program's folder).
    void SetProgramFolder(const QString& folder) { FProgramFolder = folder; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void FormCreate();
    void LoadLogo(const QString& resourceName);
    void StartUpdateRequest();
    void UpdateAnswered(const QString& version);
    void NotifyNewVersion();
    void ShowAvailableVersion();
    void OpenAddress(const QString& address);

    void imgProgramIconClick();
    void imgKVLogoClick();
    void lblMailToClick();
    void lblHistoryClick();
    void lblCheckUpdatesClick();
    void tmrVersionTimer();
    void tmrTrayCloseTimer();
    void triVersionBalloonClick();

    QString FInternalProductName;
    QString FProductIdent;
    QString FVersionNumberFullWithBuild;
    QString FWebUrl;
    QString FAvailableVersion;
    bool FIsAutoCheck = true;

    TMessageHandler FShowMessage;
    TUrlOpener FOpenUrl;
    TUpdateServer FUpdateServer;
    QString FProgramFolder;
    QString FMakerWebSite;
    QString FSupportMail;
    // The running request, and whether its answer is shown in a message.
    std::unique_ptr<TLatestVersionRequest> FRequest;
    bool FIsRequestAutomatic = false;
    bool FIsAnswerWanted = false;
    QString FBalloonTitle;
    QString FBalloonText;

    QLabel* imgProgramIcon = nullptr;
    QLabel* imgKVLogo = nullptr;
    QLabel* lblProductName = nullptr;
    QLabel* lblComments = nullptr;
    QLabel* lblBuildDate = nullptr;
    QLabel* lblGoToWebSite = nullptr;
    QPlainTextEdit* mmoContact = nullptr;
    QLabel* lblMailTo = nullptr;
    QLabel* lblHistory = nullptr;
    QLabel* lblCheckUpdates = nullptr;
    QLabel* lblAvailableVersion = nullptr;
    QLabel* lblCopyRight = nullptr;
    QPushButton* btnOk = nullptr;
    QSystemTrayIcon* triVersion = nullptr;
    QTimer* tmrVersion = nullptr;
    QTimer* tmrTrayClose = nullptr;
};
