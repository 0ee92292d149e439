#include "Common/About/Form.h"

#include "Common/About/AboutSettings.h"
#include "Common/Base/Format.h"
#include "Common/Helper/Folders.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>

namespace {

constexpr int KBalloonTimeoutMs = 5000;
constexpr int KBalloonDelayMs = 2000;
const char* const KMailSubject = "Вопрос%20по%20тех.%20поддержке%20(с%20формы%20О%20программе)";

// Where the box first appeared; it reappears there (-1: not shown yet).
int GAboutTop = -1;
int GAboutLeft = -1;

QString Setting(const char* value) { return QString::fromUtf8(value); }

QLabel* MakeLabel(QWidget* parent, const char* name, int x, int y, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(x, y);
    label->adjustSize();
    return label;
}

// A label that reads as a link: underlined, with the hand cursor.
QLabel* MakeLinkLabel(QWidget* parent, const char* name, int x, int y, const QString& text)
{
    QLabel* label = MakeLabel(parent, name, x, y, text);
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    label->setCursor(Qt::PointingHandCursor);
    label->adjustSize();
    return label;
}

void DefaultShowMessage(const QString& message)
{
    QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(),
                    QString(message).replace(u'\r', u'\n'), QMessageBox::Ok);
    box.exec();
}

} // namespace

TCustomAboutForm::TCustomAboutForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      FShowMessage(DefaultShowMessage), FOpenUrl([](const QUrl& url) { return QDesktopServices::openUrl(url); }),
      FUpdateServer(TUpdateServer::Default()), FProgramFolder(RunningProgramFolder()),
      FMakerWebSite(Setting(KAboutMakerWebSite)), FSupportMail(Setting(KAboutSupportMail))
{
    setObjectName(QStringLiteral("CustomAboutForm"));
    setWindowTitle(QStringLiteral("О программе"));
    setFixedSize(416, 270);
    setFont(QFont(QStringLiteral("Arial"), 8));
    CreateControls();
    FormCreate();
}

TCustomAboutForm::~TCustomAboutForm() { AbandonUpdateCheck(); }

void TCustomAboutForm::CreateControls()
{
    auto* pnlAbout = new QFrame(this);
    pnlAbout->setObjectName(QStringLiteral("pnlAbout"));
    pnlAbout->setFrameStyle(QFrame::Panel | QFrame::Raised);
    pnlAbout->setGeometry(0, 0, width(), height() - 40);

    imgProgramIcon = MakeLabel(pnlAbout, "imgProgramIcon", 13, 9, {});
    imgProgramIcon->setFixedSize(64, 64);
    imgProgramIcon->setScaledContents(true);
    imgProgramIcon->setCursor(Qt::PointingHandCursor);

    lblProductName = MakeLabel(pnlAbout, "lblProductName", 90, 13, {});
    lblProductName->setFont(QFont(QStringLiteral("Arial"), 9, QFont::Bold));
    lblComments = MakeLabel(pnlAbout, "lblComments", 90, 37, {});
    lblComments->setFont(QFont(QStringLiteral("Arial"), 8, QFont::Normal, true));
    lblComments->setWordWrap(true);
    lblComments->setFixedSize(133, 42);

    imgKVLogo = MakeLabel(pnlAbout, "imgKVLogo", 257, 21, {});
    imgKVLogo->setFixedSize(107, 32);
    imgKVLogo->setScaledContents(true);
    imgKVLogo->setPixmap(QPixmap(QStringLiteral(":/About/MakerLogo.png")));
    imgKVLogo->setCursor(Qt::PointingHandCursor);

    // Right-aligned, so that a wider font keeps the date inside the panel.
    lblBuildDate = MakeLabel(pnlAbout, "lblBuildDate", 220, 70, {});
    lblBuildDate->setFixedWidth(175);
    lblBuildDate->setAlignment(Qt::AlignRight);
    lblGoToWebSite = MakeLinkLabel(pnlAbout, "lblGoToWebSite", 13, 90, QStringLiteral("Посетить наш сайт в интернете"));
    lblGoToWebSite->setToolTip(FMakerWebSite);
    lblMailTo = MakeLinkLabel(pnlAbout, "lblMailTo", 13, 110, QStringLiteral("Написать в тех. поддержку"));
    lblHistory = MakeLinkLabel(pnlAbout, "lblHistory", 13, 130, QStringLiteral("Прочитать историю версий"));
    lblCheckUpdates =
        MakeLinkLabel(pnlAbout, "lblCheckUpdates", 13, 150, QStringLiteral("Проверить наличие обновлений"));
    lblAvailableVersion = MakeLabel(pnlAbout, "lblAvailableVersion", 13, 170, {});

    mmoContact = new QPlainTextEdit(pnlAbout);
    mmoContact->setObjectName(QStringLiteral("mmoContact"));
    mmoContact->setGeometry(220, 90, 175, 63);
    mmoContact->setReadOnly(true);
    mmoContact->setStyleSheet(QStringLiteral("background-color: rgb(240, 240, 240);"));
    mmoContact->setPlainText(
        QStringList{Setting(KAboutContactPhone), Setting(KAboutContactMail), Setting(KAboutContactWeb)}.join(u'\n'));

    lblCopyRight = MakeLabel(pnlAbout, "lblCopyRight", 0, pnlAbout->height() - 24, {});
    lblCopyRight->setFont(QFont(QStringLiteral("Arial"), 8));
    lblCopyRight->setAlignment(Qt::AlignCenter);
    lblCopyRight->setFixedWidth(pnlAbout->width());

    btnOk = new QPushButton(QStringLiteral("&OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setGeometry(163, 238, 75, 25);
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);

    for (QLabel* link : {imgProgramIcon, imgKVLogo, lblGoToWebSite, lblMailTo, lblHistory, lblCheckUpdates})
        link->installEventFilter(this);

    triVersion = new QSystemTrayIcon(this);
    triVersion->setObjectName(QStringLiteral("triVersion"));
    connect(triVersion, &QSystemTrayIcon::messageClicked, this, &TCustomAboutForm::triVersionBalloonClick);
    tmrVersion = new QTimer(this);
    tmrVersion->setObjectName(QStringLiteral("tmrVersion"));
    tmrVersion->setInterval(KBalloonDelayMs);
    connect(tmrVersion, &QTimer::timeout, this, &TCustomAboutForm::tmrVersionTimer);
    tmrTrayClose = new QTimer(this);
    tmrTrayClose->setObjectName(QStringLiteral("tmrTrayClose"));
    connect(tmrTrayClose, &QTimer::timeout, this, &TCustomAboutForm::tmrTrayCloseTimer);
}

void TCustomAboutForm::FormCreate()
{
    // The program file's date, links followed, is the build date.
    const QFileInfo program(RunningProgramPath());
    const QDate buildDate = program.lastModified().date();
    lblCopyRight->setText(QStringLiteral("© %1 %2-%3")
                              .arg(Setting(KAboutCompanyName))
                              .arg(KAboutFirstYear)
                              .arg(buildDate.toString(QStringLiteral("yyyy"))));
    lblBuildDate->setText(Format(u"Дата выхода %s", {buildDate.toString(QStringLiteral("dd.MM.yyyy"))}));
    ShowAvailableVersion();
}

void TCustomAboutForm::Init(const QString& clearProductName, const QString& versionNumberFullWithBuild,
                            const QString& productNameFull, const QString& productDescription, const QString& webUrl,
                            const QString& logoResourceName)
{
    FInternalProductName = clearProductName;
    FProductIdent = ProductIdentOf(clearProductName);
    FVersionNumberFullWithBuild = versionNumberFullWithBuild;
    SetProductNameFull(productNameFull);
    SetProductDescription(productDescription);
    FWebUrl = webUrl;
    LoadLogo(logoResourceName);
    if (FIsAutoCheck && !FRequest) {
        FIsRequestAutomatic = true;
        StartUpdateRequest();
    }
}

void TCustomAboutForm::ShowAbout() { exec(); }

void TCustomAboutForm::ShowAbout(const QString& clearProductName, const QString& versionNumberFullWithBuild,
                                 const QString& productNameFull, const QString& productDescription,
                                 const QString& webUrl, const QString& logoResourceName)
{
    Init(clearProductName, versionNumberFullWithBuild, productNameFull, productDescription, webUrl, logoResourceName);
    ShowAbout();
}

void TCustomAboutForm::CheckForUpdates()
{
    if (FInternalProductName.isEmpty() || FVersionNumberFullWithBuild.isEmpty())
        return;
    FShowMessage(UpdateMessage(FVersionNumberFullWithBuild, FAvailableVersion));
}

void TCustomAboutForm::AbandonUpdateCheck()
{
    FRequest.reset();
    FIsAnswerWanted = false;
    lblCheckUpdates->setEnabled(true);
}

void TCustomAboutForm::SetMakerAddresses(const QString& webSite, const QString& supportMail)
{
    FMakerWebSite = webSite;
    FSupportMail = supportMail;
    lblGoToWebSite->setToolTip(webSite);
}

void TCustomAboutForm::SetProductNameFull(const QString& value)
{
    lblProductName->setText(value);
    lblProductName->adjustSize();
}

void TCustomAboutForm::SetProductDescription(const QString& value) { lblComments->setText(value); }

void TCustomAboutForm::SetAvailableVersion(const QString& value)
{
    FAvailableVersion = value;
    ShowAvailableVersion();
}

void TCustomAboutForm::showEvent(QShowEvent* event)
{
    if (GAboutTop < 0) {
        if (const QScreen* screen = this->screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
        GAboutTop = y();
        GAboutLeft = x();
    } else {
        move(GAboutLeft, GAboutTop);
    }
    QDialog::showEvent(event);
}

bool TCustomAboutForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonRelease || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
        return QDialog::eventFilter(watched, event);
    if (watched == imgProgramIcon)
        imgProgramIconClick();
    else if (watched == imgKVLogo || watched == lblGoToWebSite)
        imgKVLogoClick();
    else if (watched == lblMailTo)
        lblMailToClick();
    else if (watched == lblHistory)
        lblHistoryClick();
    else if (watched == lblCheckUpdates && lblCheckUpdates->isEnabled())
        lblCheckUpdatesClick();
    return true;
}

void TCustomAboutForm::LoadLogo(const QString& resourceName)
{
    const QPixmap logo(QStringLiteral(":/") + resourceName);
    if (logo.isNull())
        return;
    imgProgramIcon->setPixmap(logo);
    triVersion->setIcon(logo);
}

void TCustomAboutForm::StartUpdateRequest()
{
    if (FUpdateServer.Host.isEmpty()) {
        UpdateAnswered({});
        return;
    }
    FRequest = std::make_unique<TLatestVersionRequest>(FUpdateServer, FProductIdent, this,
                                                       [this](const QString& version) { UpdateAnswered(version); });
}

void TCustomAboutForm::UpdateAnswered(const QString& version)
{
    FRequest.reset();
    SetAvailableVersion(version);
    if (std::exchange(FIsRequestAutomatic, false))
        NotifyNewVersion();
    if (std::exchange(FIsAnswerWanted, false)) {
        lblCheckUpdates->setEnabled(true);
        CheckForUpdates();
    }
}

void TCustomAboutForm::NotifyNewVersion()
{
    if (FAvailableVersion.isEmpty() || !IsNewerVersion(FVersionNumberFullWithBuild, FAvailableVersion))
        return;
    triVersion->setToolTip(FInternalProductName + u' ' + FVersionNumberFullWithBuild);
    FBalloonTitle = QStringLiteral("Обновление программы");
    FBalloonText = Format(u"Доступна новая версия программы - %s %s", {FInternalProductName, FAvailableVersion});
    tmrVersion->start();
}

void TCustomAboutForm::ShowAvailableVersion()
{
    lblAvailableVersion->setText(Format(
        u"Последняя версия: %s", {FAvailableVersion.isEmpty() ? QStringLiteral("<Неизвестно>") : FAvailableVersion}));
    lblAvailableVersion->adjustSize();
}

void TCustomAboutForm::OpenAddress(const QString& address)
{
    if (!address.isEmpty())
        FOpenUrl(QUrl(address));
}

void TCustomAboutForm::imgProgramIconClick() { OpenAddress(FWebUrl); }

void TCustomAboutForm::imgKVLogoClick() { OpenAddress(FMakerWebSite); }

void TCustomAboutForm::lblMailToClick()
{
    if (FSupportMail.isEmpty())
        return;
    const QUrl mail(QStringLiteral("mailto:") + FSupportMail + QStringLiteral("?subject=") +
                    QString::fromUtf8(KMailSubject));
    if (!FOpenUrl(mail))
        FShowMessage(QStringLiteral("Внимание!\rНе найдена почтовая программа."));
}

void TCustomAboutForm::lblHistoryClick()
{
    const QDir folder(FProgramFolder);
    QString history = folder.filePath(QStringLiteral("History.txt"));
    if (!QFileInfo::exists(history))
        history = QDir::cleanPath(folder.filePath(QStringLiteral("../History.txt")));
    if (!QFileInfo::exists(history) || !FOpenUrl(QUrl::fromLocalFile(history)))
        FShowMessage(QStringLiteral("Внимание!\rНе найдена история версий."));
}

void TCustomAboutForm::lblCheckUpdatesClick()
{
    FIsAnswerWanted = true;
    lblCheckUpdates->setEnabled(false);
    // An automatic request still running gives the answer wanted.
    if (!FRequest)
        StartUpdateRequest();
}

void TCustomAboutForm::tmrVersionTimer()
{
    tmrVersion->stop();
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    triVersion->show();
    triVersion->showMessage(FBalloonTitle, FBalloonText, QSystemTrayIcon::Information, KBalloonTimeoutMs);
    tmrTrayClose->start(KBalloonTimeoutMs);
}

void TCustomAboutForm::tmrTrayCloseTimer()
{
    tmrTrayClose->stop();
    triVersion->hide();
}

void TCustomAboutForm::triVersionBalloonClick() { OpenAddress(FWebUrl); }
