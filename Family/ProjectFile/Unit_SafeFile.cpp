#include "Family/ProjectFile/Unit_SafeFile.h"

#include "Family/ProjectFile/Unit_ProjectFileError.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int64_t ChunkSize = 1 << 20;

QString SystemErrorText(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("на диске нет места");
    case EACCES:
    case EPERM:
        return QStringLiteral("нет доступа");
    case EROFS:
        return QStringLiteral("диск доступен только для чтения");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("папка не найдена");
    case EIO:
        return QStringLiteral("ошибка ввода-вывода");
    default:
        return QStringLiteral("системная ошибка %1 (%2)").arg(error).arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

[[noreturn]] void Fail(const QString& what, int error)
{
    throw EProjectFileError(QStringLiteral("%1: %2").arg(what, SystemErrorText(error)));
}

// The file that a save replaces: the target of a symbolic link, else the
// absolute name.
QString ReplacedFile(const QString& fileName)
{
    const QFileInfo info(fileName);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

// A new hidden file beside the target, created exclusively (so no other
// writer shares it) with the permissions the process's umask allows.
int CreateTemporary(const QByteArray& target, QByteArray& tempName)
{
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = target.left(slash + 1);
    const QByteArray base = target.mid(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempName =
            folder + '.' + base + '.' + QByteArray::number(QRandomGenerator::global()->generate64(), 36) + ".tmp";
        const int fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

void WriteAll(int fd, const QByteArray& data, const TWriteObserver& observer)
{
    const int64_t total = data.size();
    int64_t written = 0;
    while (written < total) {
        const auto chunk = static_cast<size_t>(std::min(ChunkSize, total - written));
        const ssize_t n = ::write(fd, data.constData() + written, chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            Fail(QStringLiteral("не удалось записать данные"), errno);
        written += n;
        if (observer)
            observer(written, total);
    }
}

// Makes the rename itself durable; a failure here cannot undo the save, so
// it is not reported.
void SyncFolder(const QByteArray& target)
{
    const QByteArray folder = target.left(std::max<qsizetype>(target.lastIndexOf('/'), 1));
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

QByteArray ReadWholeFile(const QString& fileName, int64_t maxSize)
{
    QFile file(fileName);
    if (!QFileInfo(fileName).isFile())
        throw EProjectFileError(QStringLiteral("файл не найден"));
    if (!file.open(QIODevice::ReadOnly))
        throw EProjectFileError(QStringLiteral("файл не удаётся открыть (%1)").arg(file.errorString()));
    if (file.size() > maxSize)
        throw EProjectFileError(QStringLiteral("файл слишком велик"));
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError || data.size() != file.size())
        throw EProjectFileError(QStringLiteral("файл не удаётся прочитать (%1)").arg(file.errorString()));
    return data;
}

void WriteFileReplacing(const QString& fileName, const QByteArray& data, const TWriteObserver& observer)
{
    const QByteArray target = QFile::encodeName(ReplacedFile(fileName));
    struct stat old = {};
    const bool exists = ::stat(target.constData(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode))
        throw EProjectFileError(QStringLiteral("на этом месте находится не файл"));
    QByteArray tempName;
    int fd = CreateTemporary(target, tempName);
    if (fd < 0)
        Fail(QStringLiteral("не удалось создать временный файл"), errno);
    try {
        if (exists && ::fchmod(fd, old.st_mode & 07777) != 0)
            Fail(QStringLiteral("не удалось задать права файла"), errno);
        WriteAll(fd, data, observer);
        if (::fsync(fd) != 0)
            Fail(QStringLiteral("не удалось записать данные на диск"), errno);
        const int closed = ::close(std::exchange(fd, -1));
        if (closed != 0)
            Fail(QStringLiteral("не удалось записать данные на диск"), errno);
        if (::rename(tempName.constData(), target.constData()) != 0)
            Fail(QStringLiteral("не удалось заменить файл"), errno);
    } catch (...) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(tempName.constData());
        throw;
    }
    SyncFolder(target);
}
