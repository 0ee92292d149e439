// The messenger: the program's message boxes, captioned with the short
// product name. How a box is shown is the presenter's job: QMessageBox in the
// program, a scripted answerer in tests.
//
// Main thread only. The info provider is borrowed; the presenter is owned.
#pragma once

#include "Common/Base/Dialogs.h"

#include <QString>

#include <cstdint>
#include <memory>

class TAppInfoProvider;

// One message box as the messenger asks for it.
struct TMessageBoxRequest
{
    QString Caption;
    // Line breaks already in screen form.
    QString Text;
    // Without an icon the kind is not shown.
    bool HasIcon = false;
    TMsgDlgType DlgType = TMsgDlgType::mtInformation;
    TMsgDlgButtons Buttons;
    bool CentredOnScreen = false;
};

class IMessagePresenter
{
public:
    virtual ~IMessagePresenter() = default;
    // Shows the box modally; the button pressed as a TModalResult value.
    virtual int32_t Present(const TMessageBoxRequest& request) = 0;
};

// The program's presenter: a modal QMessageBox over the active window.
class TMessageBoxPresenter : public IMessagePresenter
{
public:
    int32_t Present(const TMessageBoxRequest& request) override;
};

class TMessager
{
public:
    // Without a presenter the program's QMessageBox presenter is used.
    explicit TMessager(const TAppInfoProvider* appInfoProvider, std::unique_ptr<IMessagePresenter> presenter = nullptr);
    TMessager(const TMessager&) = delete;
    TMessager& operator=(const TMessager&) = delete;

    // A message with the kind's icon and one OK button, centred on the screen.
    void ShowMessageCF(const QString& msg, TMsgDlgType dlgType);
    // A question without icon: Yes and No when the set holds both, Yes, No
    // and Cancel when it holds Cancel too, otherwise OK alone. The kind is
    // not shown. The button pressed (Yes 6, No 7, Cancel 2, OK 1).
    int32_t MessageDlg(const QString& msg, TMsgDlgType dlgType, TMsgDlgButtons buttons);

    // A question as MessageDlg asks it, with the question icon.
    int32_t ConfirmDlg(const QString& msg, TMsgDlgButtons buttons);

    // A message text as shown: "\r\n" and a lone "\r" break the line.
    static QString ScreenText(const QString& msg);

private:
    QString Caption() const;
    int32_t MessageDlg(const QString& msg, TMsgDlgType dlgType, TMsgDlgButtons buttons, bool hasIcon);

    const TAppInfoProvider* FAppInfoProvider = nullptr;
    std::unique_ptr<IMessagePresenter> FPresenter;
};
