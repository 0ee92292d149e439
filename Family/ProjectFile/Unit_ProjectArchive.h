// The zip container of the native project file (libzip), built and read in
// memory. Entries are looked up by their exact name only; no name read from
// an archive is ever used to build a path.
//
// Any thread; no shared state. Failures raise EProjectFileError.
#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

struct TArchiveEntry
{
    const char* Name;
    QByteArray Data;
    // Deflated; already compressed data (PNG) is stored as it is.
    bool IsCompressed = true;
};

// The bytes of a zip archive holding the entries in their order.
QByteArray PackArchive(const std::vector<TArchiveEntry>& entries);

// The content of the entry with this name: refused when the bytes are not a
// sound zip archive, when it lacks the entry, when the entry is encrypted,
// larger than maxSize or fails its checksum.
QByteArray UnpackArchiveEntry(const QByteArray& archive, const char* name, int64_t maxSize);
