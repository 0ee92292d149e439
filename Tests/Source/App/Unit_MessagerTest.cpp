// The messenger with a scripted presenter, and the program's presenter with
// real message boxes answered on the offscreen platform.
#include "Source/App/Unit_Messager.h"

#include "Source/App/Unit_AppInfoProvider.h"
#include "Tests/Source/App/AppTestDoubles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

struct TButtonSetCase
{
    const char* Name;
    TMsgDlgButtons Asked;
    TMsgDlgButtons Shown;
};

class MessageDlgButtonsTest : public ::testing::TestWithParam<TButtonSetCase>
{
};

TEST_P(MessageDlgButtonsTest, ShowsYesNoYesNoCancelOrOk)
{
    TTaluvoInfoProvider infoProvider;
    auto presenter = std::make_unique<TScriptedPresenter>();
    TScriptedPresenter* script = presenter.get();
    TMessager messager(&infoProvider, std::move(presenter));
    messager.MessageDlg(QStringLiteral("?"), TMsgDlgType::mtConfirmation, GetParam().Asked);
    ASSERT_EQ(script->Requests.size(), 1u);
    EXPECT_EQ(script->Requests[0].Buttons, GetParam().Shown);
    EXPECT_FALSE(script->Requests[0].HasIcon) << "questions show no icon";
}

using enum TMsgDlgBtn;
INSTANTIATE_TEST_SUITE_P(
    Sets, MessageDlgButtonsTest,
    ::testing::Values(TButtonSetCase{"YesNo", {mbYes, mbNo}, {mbYes, mbNo}},
                      TButtonSetCase{"YesNoCancel", {mbYes, mbNo, mbCancel}, {mbYes, mbNo, mbCancel}},
                      TButtonSetCase{"YesNoOk", {mbYes, mbNo, mbOK}, {mbYes, mbNo}},
                      TButtonSetCase{"YesCancel", {mbYes, mbCancel}, {mbOK}},
                      TButtonSetCase{"OkCancel", {mbOK, mbCancel}, {mbOK}}, TButtonSetCase{"None", {}, {mbOK}}),
    [](const ::testing::TestParamInfo<TButtonSetCase>& info) { return std::string(info.param.Name); });

TEST(MessagerTest, CaptionIsTheShortNameOrTheBareNameWithoutVersion)
{
    auto presenter = std::make_unique<TScriptedPresenter>();
    TScriptedPresenter* script = presenter.get();
    TTaluvoInfoProvider infoProvider;
    TMessager messager(&infoProvider, std::move(presenter));
    messager.ShowMessageCF(QStringLiteral("Внимание!\rПроект не сохранен. Сохранить?"), TMsgDlgType::mtWarning);
    ASSERT_EQ(script->Requests.size(), 1u);
    EXPECT_EQ(script->Requests[0].Caption, QStringLiteral("Taluvo 1.0"));
    EXPECT_EQ(script->Requests[0].Text, QStringLiteral("Внимание!\nПроект не сохранен. Сохранить?"));
    EXPECT_TRUE(script->Requests[0].HasIcon);
    EXPECT_EQ(script->Requests[0].DlgType, TMsgDlgType::mtWarning);
    EXPECT_TRUE(script->Requests[0].CentredOnScreen);

    const TAppInfoProvider unversioned(QStringLiteral("Taluvo"), std::nullopt);
    auto bare = std::make_unique<TScriptedPresenter>();
    TScriptedPresenter* bareScript = bare.get();
    TMessager bareMessager(&unversioned, std::move(bare));
    bareMessager.ShowMessageCF(QStringLiteral("x"), TMsgDlgType::mtError);
    EXPECT_EQ(bareScript->Requests.at(0).Caption, QStringLiteral("Taluvo"));
}

TEST(MessagerTest, ScreenTextBreaksLinesAtEveryCarriageReturn)
{
    EXPECT_EQ(TMessager::ScreenText(QStringLiteral("a\rb\r\nc\nd")), QStringLiteral("a\nb\nc\nd"));
}

// Runs action against the message box once it is shown.
void WhenBoxShown(std::function<void(QMessageBox&)> action)
{
    QTimer::singleShot(0, [action] {
        QMessageBox* box = nullptr;
        (void)QTest::qWaitFor([&box] {
            box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            return box != nullptr;
        });
        if (!box)
            return;
        QTest::qWait(20); // the box settles its size and place
        action(*box);
    });
}

struct TAnswerCase
{
    const char* Name;
    TMsgDlgButtons Buttons;
    QMessageBox::StandardButton Pressed;
    int32_t Result;
};

class MessageBoxPresenterTest : public ::testing::TestWithParam<TAnswerCase>
{
};

TEST_P(MessageBoxPresenterTest, AnswersWithThePressedButton)
{
    TTaluvoInfoProvider infoProvider;
    TMessager messager(&infoProvider);
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::Warning;
    QMessageBox::StandardButtons shown;
    WhenBoxShown([&](QMessageBox& box) {
        title = box.windowTitle();
        text = box.text();
        icon = box.icon();
        shown = box.standardButtons();
        QTest::mouseClick(box.button(GetParam().Pressed), Qt::LeftButton);
    });
    EXPECT_EQ(messager.MessageDlg(QStringLiteral("Внимание!\rПроект не сохранен. Сохранить?"),
                                  TMsgDlgType::mtConfirmation, GetParam().Buttons),
              GetParam().Result);
    EXPECT_EQ(title, QStringLiteral("Taluvo 1.0"));
    EXPECT_EQ(text.split(u'\n'),
              (QStringList{QStringLiteral("Внимание!"), QStringLiteral("Проект не сохранен. Сохранить?")}));
    EXPECT_EQ(icon, QMessageBox::NoIcon);
    EXPECT_TRUE(shown.testFlag(GetParam().Pressed));
}

INSTANTIATE_TEST_SUITE_P(Buttons, MessageBoxPresenterTest,
                         ::testing::Values(TAnswerCase{"Yes", {mbYes, mbNo, mbCancel}, QMessageBox::Yes, 6},
                                           TAnswerCase{"No", {mbYes, mbNo}, QMessageBox::No, 7},
                                           TAnswerCase{"Cancel", {mbYes, mbNo, mbCancel}, QMessageBox::Cancel, 2},
                                           TAnswerCase{"Ok", {mbOK}, QMessageBox::Ok, 1}),
                         [](const ::testing::TestParamInfo<TAnswerCase>& info) {
                             return std::string(info.param.Name);
                         });

// No Qt translation is loaded in this test: the captions are the
// messenger's own.
TEST(MessageBoxPresenterTest, TheButtonsReadInRussianWithoutQtsTranslations)
{
    TTaluvoInfoProvider infoProvider;
    TMessager messager(&infoProvider);
    QStringList question, message;
    auto captions = [](QMessageBox& box) {
        QStringList texts;
        for (const QAbstractButton* button : box.buttons())
            texts << button->text();
        texts.sort();
        return texts;
    };
    WhenBoxShown([&](QMessageBox& box) {
        question = captions(box);
        box.grab().save(QStringLiteral(TALUVO_BIN_DIR "/../tests/MessagerQuestion.png"));
        QTest::mouseClick(box.button(QMessageBox::Cancel), Qt::LeftButton);
    });
    messager.MessageDlg(QStringLiteral("Внимание!\rПроект не сохранен. Сохранить?"), TMsgDlgType::mtConfirmation,
                        {mbYes, mbNo, mbCancel});
    WhenBoxShown([&](QMessageBox& box) {
        message = captions(box);
        QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton);
    });
    messager.ShowMessageCF(QStringLiteral("Файл справки не найден."), TMsgDlgType::mtInformation);
    EXPECT_EQ(question, (QStringList{QStringLiteral("Да"), QStringLiteral("Нет"), QStringLiteral("Отмена")}))
        << question.join(u'|').toStdString();
    EXPECT_EQ(message, QStringList{QStringLiteral("ОК")}) << message.join(u'|').toStdString();
}

TEST(MessageBoxPresenterTest, MessageShowsTheKindsIconCentredOnTheScreen)
{
    TTaluvoInfoProvider infoProvider;
    TMessager messager(&infoProvider);
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QPoint centre;
    WhenBoxShown([&](QMessageBox& box) {
        icon = box.icon();
        centre = box.frameGeometry().center();
        box.grab().save(QStringLiteral(TALUVO_BIN_DIR "/../tests/MessagerWarning.png"));
        QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton);
    });
    messager.ShowMessageCF(QStringLiteral("Файл справки не найден."), TMsgDlgType::mtWarning);
    EXPECT_EQ(icon, QMessageBox::Warning);
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    EXPECT_LE((centre - screenCentre).manhattanLength(), 2);
}

} // namespace
