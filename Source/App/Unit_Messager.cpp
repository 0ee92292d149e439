/*
 * Turns the messenger's requests into modal QMessageBox dialogs and maps the pressed button back
 * to a TModalResult value. TMessager builds a TMessageBoxRequest from a caption, the message text
 * with its line breaks turned to "\n", an icon flag, a kind and a reduced button set, and hands it
 * to its presenter. TMessageBoxPresenter turns the button set into Qt standard buttons, gives them
 * the program's own captions, centres the box once it is shown if asked to, runs it modally and
 * translates the answer. The presenter is fixed at construction, so a test can pass one that
 * answers without any window.
 */
#include "Source/App/Unit_Messager.h"

#include "Common/Controls/Helper/Control.h"
#include "Source/App/Unit_AppInfoProvider.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include <utility>

namespace {

// Each of the four known buttons is added on its own. A set holding none of them, including an
// empty one, still yields OK, so the box always has a button to close it.
QMessageBox::StandardButtons ButtonsOf(TMsgDlgButtons buttons)
{
    QMessageBox::StandardButtons result;
    if (buttons.Contains(TMsgDlgBtn::mbYes))
        result |= QMessageBox::Yes;
    if (buttons.Contains(TMsgDlgBtn::mbNo))
        result |= QMessageBox::No;
    if (buttons.Contains(TMsgDlgBtn::mbOK))
        result |= QMessageBox::Ok;
    if (buttons.Contains(TMsgDlgBtn::mbCancel))
        result |= QMessageBox::Cancel;
    return result ? result : QMessageBox::Ok;
}

// Only Yes, No and OK map to their own results; any other value exec() returns becomes Cancel.
int32_t ResultOf(int answer)
{
    switch (answer) {
    case QMessageBox::Yes:
        return TModalResult::mrYes;
    case QMessageBox::No:
        return TModalResult::mrNo;
    case QMessageBox::Ok:
        return TModalResult::mrOk;
    default:
        return TModalResult::mrCancel;
    }
}

// The buttons' captions are the program's own: a box reads the same whether
// or not Qt's translations are found.
void SetButtonCaptions(QMessageBox& box)
{
    const std::pair<QMessageBox::StandardButton, QString> captions[] = {
        {QMessageBox::Yes, QStringLiteral("Да")},
        {QMessageBox::No, QStringLiteral("Нет")},
        {QMessageBox::Ok, QStringLiteral("ОК")},
        {QMessageBox::Cancel, QStringLiteral("Отмена")},
    };
    // box.button() is null for a button the box does not hold, so only the buttons actually shown
    // are renamed.
    for (const auto& [button, caption] : captions)
        if (QAbstractButton* shown = box.button(button))
            shown->setText(caption);
}

void CentreOnScreen(QWidget* widget)
{
    // Without a primary screen the box stays where Qt placed it.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The frame geometry includes the window decoration, so the whole window is centred within the
    // screen's available area.
    QRect frame = widget->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    widget->move(frame.topLeft());
}

} // namespace

int32_t TMessageBoxPresenter::Present(const TMessageBoxRequest& request)
{
    // The parent is whatever window is active at the moment of the call, possibly none. When
    // HasIcon is false the kind is not used at all.
    QMessageBox box(request.HasIcon ? TControlHelper::MessageIconOf(request.DlgType) : QMessageBox::NoIcon,
                    request.Caption, request.Text, ButtonsOf(request.Buttons), QApplication::activeWindow());
    SetButtonCaptions(box);
    // The box takes its final size when shown: centre it then.
    if (request.CentredOnScreen)
        QTimer::singleShot(0, &box, [&box] { CentreOnScreen(&box); });
    return ResultOf(box.exec());
}

// A null presenter falls back to the QMessageBox presenter, so FPresenter is never null after
// construction.
TMessager::TMessager(const TAppInfoProvider* appInfoProvider, std::unique_ptr<IMessagePresenter> presenter)
    : FAppInfoProvider(appInfoProvider),
      FPresenter(presenter ? std::move(presenter) : std::make_unique<TMessageBoxPresenter>())
{
}

// Without an info provider the caption is empty.
QString TMessager::Caption() const { return FAppInfoProvider ? FAppInfoProvider->ProductNameShort() : QString(); }

QString TMessager::ScreenText(const QString& msg)
{
    QString text = msg;
    // The order matters. "\r\n" is replaced first, then any remaining lone "\r". The other way
    // round, "a\r\nb" would become "a\n\nb".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

void TMessager::ShowMessageCF(const QString& msg, TMsgDlgType dlgType)
{
    TMessageBoxRequest request;
    request.Caption = Caption();
    request.Text = ScreenText(msg);
    request.HasIcon = true;
    request.DlgType = dlgType;
    request.Buttons = {TMsgDlgBtn::mbOK};
    request.CentredOnScreen = true;
    // The result is dropped, since OK is the only button offered.
    FPresenter->Present(request);
}

int32_t TMessager::MessageDlg(const QString& msg, TMsgDlgType dlgType, TMsgDlgButtons buttons)
{
    return MessageDlg(msg, dlgType, buttons, false);
}

int32_t TMessager::MessageDlg(const QString& msg, TMsgDlgType dlgType, TMsgDlgButtons buttons, bool hasIcon)
{
    TMessageBoxRequest request;
    request.Caption = Caption();
    request.Text = ScreenText(msg);
    request.HasIcon = hasIcon;
    request.DlgType = dlgType;
    // >= tests whether the given set contains the listed buttons. For example, {Yes, No, Cancel,
    // OK} gives Yes/No/Cancel, while {Yes, Cancel} lacks No and falls through to OK alone. Buttons
    // outside these sets are never shown.
    if (buttons >= TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel})
        request.Buttons = {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel};
    else if (buttons >= TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo})
        request.Buttons = {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo};
    else
        request.Buttons = {TMsgDlgBtn::mbOK};
    return FPresenter->Present(request);
}

int32_t TMessager::ConfirmDlg(const QString& msg, TMsgDlgButtons buttons)
{
    // A question asked the same way as the public MessageDlg, but with the confirmation kind and
    // its icon shown.
    return MessageDlg(msg, TMsgDlgType::mtConfirmation, buttons, true);
}
