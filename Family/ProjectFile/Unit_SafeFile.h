// Whole files in and out. Reading refuses files above a size limit; writing
// never damages the file it replaces: the new content goes to a temporary
// file in the same folder, is flushed to the disk, and only then renamed
// over the old file, so a failed or interrupted save leaves the old file as
// it was (at worst a hidden temporary file stays beside it).
//
// Any thread; no shared state. Failures raise EProjectFileError.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

// Told after each chunk written to the temporary file: bytes so far, total.
using TWriteObserver = std::function<void(int64_t written, int64_t total)>;

QByteArray ReadWholeFile(const QString& fileName, int64_t maxSize);

// Replaces (or creates) the file with data. The file keeps its permissions;
// a symbolic link keeps pointing at the file it named, which is replaced.
void WriteFileReplacing(const QString& fileName, const QByteArray& data, const TWriteObserver& observer = {});
