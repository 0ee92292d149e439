// The program's file dialogs answered on the offscreen platform: the filter
// list, the 1-based filter index both ways, the initial folder and name, and
// no overwrite question of their own.
#include "Source/App/Unit_FileDialogs.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString Filter = QStringLiteral("Проект Taluvo(*.tlux)|*.tlux|Проект XML|*.xml;*.XML");

void WhenDialogShown(std::function<void(QFileDialog&)> action)
{
    QTimer::singleShot(0, [action] {
        QFileDialog* dialog = nullptr;
        (void)QTest::qWaitFor([&dialog] {
            dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            return dialog != nullptr;
        });
        if (dialog)
            action(*dialog);
    });
}

TEST(FileDialogsTest, NameFiltersKeepACaptionThatShowsItsPatterns)
{
    EXPECT_EQ(TQtFileDialogs::NameFilters(Filter),
              (QStringList{QStringLiteral("Проект Taluvo(*.tlux)"), QStringLiteral("Проект XML (*.xml *.XML)")}));
}

TEST(FileDialogsTest, SaveStartsWithTheGivenFolderNameAndFilterAndAsksNoOverwriteQuestion)
{
    QTemporaryDir folder;
    const QString existing = folder.filePath(QStringLiteral("old.xml"));
    QFile(existing).open(QIODevice::WriteOnly);
    TFileDialogParams params{QStringLiteral("Сохранить"), Filter, 2, folder.path(), QStringLiteral("old.xml")};
    QString shownFilter, shownFolder;
    bool confirmsOverwrite = true;
    WhenDialogShown([&](QFileDialog& dialog) {
        shownFilter = dialog.selectedNameFilter();
        shownFolder = dialog.directory().absolutePath();
        confirmsOverwrite = !dialog.testOption(QFileDialog::DontConfirmOverwrite);
        QMetaObject::invokeMethod(&dialog, "accept", Qt::QueuedConnection);
    });
    ASSERT_TRUE(TQtFileDialogs().ExecuteSave(params));
    EXPECT_EQ(shownFilter, QStringLiteral("Проект XML (*.xml *.XML)"));
    EXPECT_EQ(shownFolder, folder.path());
    EXPECT_FALSE(confirmsOverwrite);
    EXPECT_EQ(params.FileName, existing);
    EXPECT_EQ(params.FilterIndex, 2);
}

TEST(FileDialogsTest, OpenReportsTheChosenFilterAndCancelChoosesNothing)
{
    QTemporaryDir folder;
    const QString project = folder.filePath(QStringLiteral("a.tlux"));
    QFile(project).open(QIODevice::WriteOnly);
    TFileDialogParams params{QString(), Filter, 2, folder.path(), QString()};
    WhenDialogShown([&](QFileDialog& dialog) {
        dialog.selectNameFilter(QStringLiteral("Проект Taluvo(*.tlux)"));
        dialog.selectFile(project);
        QMetaObject::invokeMethod(&dialog, "accept", Qt::QueuedConnection);
    });
    ASSERT_TRUE(TQtFileDialogs().ExecuteOpen(params));
    EXPECT_EQ(params.FileName, project);
    EXPECT_EQ(params.FilterIndex, 1);

    WhenDialogShown([](QFileDialog& dialog) { dialog.reject(); });
    TFileDialogParams cancelled{QString(), Filter, 1, folder.path(), QString()};
    EXPECT_FALSE(TQtFileDialogs().ExecuteOpen(cancelled));
    EXPECT_EQ(cancelled.FileName, QString());
}

} // namespace
