// Test doubles of the project manager's tests: the application's delegate
// counting what it hears, and a folder made read-only for the life of the
// object (for root as well, through the immutable attribute).
#pragma once

#include "Source/Shell/Unit_AppInterfaces.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

class TRecordingGUIDelegate : public TInterfacedObject, public virtual IPlateGUIDelegate
{
    TALUVO_INTERFACES(TRecordingGUIDelegate, IPlateGUIDelegate, IGUIDelegate)
public:
    int NewProjects = 0;
    int Changes = 0;
    int Saves = 0;
    int HistoryElements = 0;

    void NewProjectCreated() override { ++NewProjects; }
    void ProjectBecomeChanged() override { ++Changes; }
    void ProjectBecomeSaved() override { ++Saves; }
    void RecentProjsListChanged() override {}
    void ProjectHistoryElementAdded() override { ++HistoryElements; }
    void ProjectUndoMade() override {}
    void ProjectRedoMade() override {}
};

class TReadOnlyFolder
{
public:
    explicit TReadOnlyFolder(QString path) : FPath(std::move(path))
    {
        ::chmod(QFile::encodeName(FPath).constData(), 0555);
        SetImmutable(true);
    }
    ~TReadOnlyFolder()
    {
        SetImmutable(false);
        ::chmod(QFile::encodeName(FPath).constData(), 0755);
    }
    TReadOnlyFolder(const TReadOnlyFolder&) = delete;
    TReadOnlyFolder& operator=(const TReadOnlyFolder&) = delete;

    // Whether a new file really cannot be made in the folder.
    bool Holds() const
    {
        QFile probe(QDir(FPath).filePath(QStringLiteral(".probe")));
        if (!probe.open(QIODevice::WriteOnly))
            return true;
        probe.remove();
        return false;
    }

private:
    void SetImmutable(bool on)
    {
        if (::geteuid() != 0)
            return;
        const int fd = ::open(QFile::encodeName(FPath).constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return;
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            (void)::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        ::close(fd);
    }

    QString FPath;
};
