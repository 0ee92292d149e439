// The context object on real widgets: the prompt in the status bar's hint
// label and the key-input callback.
#include "Source/Editor/Unit_InfroStructPack.h"

#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(InfroStructPack, SetHintShowsThePromptInARegularFontAfterABoldOne)
{
    QMainWindow window;
    QLabel* hint = new QLabel;
    window.statusBar()->addWidget(new QLabel(QStringLiteral(" X = 1,00")));
    window.statusBar()->addWidget(hint, 1);
    window.resize(480, 120);
    window.show();
    QFont bold = hint->font();
    bold.setBold(true);
    bold.setItalic(true);
    hint->setFont(bold);
    hint->setText(QStringLiteral("Прежняя подсказка"));

    TInfroStructPack pack;
    pack.SetHint(QStringLiteral("ignored without a label"));
    pack.SetHintStatusBar(hint);
    pack.SetHint(QStringLiteral("Выберите объекты"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(hint->text(), QStringLiteral("Выберите объекты"));
    EXPECT_FALSE(hint->font().bold());
    EXPECT_FALSE(hint->font().italic());
    window.grab().save(
        QDir(QStringLiteral(TALUVO_BIN_DIR "/..")).filePath(QStringLiteral("tests/InfroStructPackHint.png")));
}

TEST(InfroStructPack, ActivateKeyInputChannelCallsTheCallbackOnce)
{
    TInfroStructPack pack;
    pack.ActivateKeyInputChannel(); // nothing without a callback
    int calls = 0;
    pack.SetActKeyInputChannelCallBack([&calls] { ++calls; });
    pack.ActivateKeyInputChannel();
    EXPECT_EQ(calls, 1);
}

} // namespace
