#include "Family/ProjectFile/Unit_ProjectArchive.h"

#include "Family/ProjectFile/Unit_ProjectFileError.h"

#include <zip.h>

#include <memory>

namespace {

struct TZipDiscard
{
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct TSourceFree
{
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};
struct TFileClose
{
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using TArchive = std::unique_ptr<zip_t, TZipDiscard>;
using TSource = std::unique_ptr<zip_source_t, TSourceFree>;
using TFile = std::unique_ptr<zip_file_t, TFileClose>;

// The text of an error; a local error (owned) is released.
QString ErrorText(zip_error_t* error, bool owned)
{
    const QString text = QString::fromUtf8(zip_error_strerror(error));
    if (owned)
        zip_error_fini(error);
    return text;
}

[[noreturn]] void FailPacking(const QString& detail)
{
    throw EProjectFileError(QStringLiteral("не удалось собрать архив (%1)").arg(detail));
}

[[noreturn]] void FailPacking(zip_t* archive) { FailPacking(ErrorText(zip_get_error(archive), false)); }

[[noreturn]] void FailDamaged(const QString& detail)
{
    throw EProjectFileError(QStringLiteral("файл повреждён или не является архивом проекта (%1)").arg(detail));
}

void AddEntry(zip_t* archive, const TArchiveEntry& entry)
{
    // zip_source_buffer does not copy: entry.Data lives until zip_close.
    zip_source_t* source = zip_source_buffer(archive, entry.Data.constData(), entry.Data.size(), 0);
    if (!source)
        FailPacking(archive);
    const zip_int64_t index = zip_file_add(archive, entry.Name, source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
        zip_source_free(source);
        FailPacking(archive);
    }
    const zip_int32_t method = entry.IsCompressed ? ZIP_CM_DEFLATE : ZIP_CM_STORE;
    if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), method, 0) != 0)
        FailPacking(archive);
}

// The bytes an in-memory source holds after its archive was closed.
QByteArray SourceBytes(zip_source_t* source)
{
    if (zip_source_open(source) != 0)
        FailPacking(ErrorText(zip_source_error(source), false));
    zip_source_seek(source, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(source);
    zip_source_seek(source, 0, SEEK_SET);
    QByteArray bytes(static_cast<qsizetype>(std::max<zip_int64_t>(size, 0)), Qt::Uninitialized);
    const zip_int64_t read = zip_source_read(source, bytes.data(), static_cast<zip_uint64_t>(bytes.size()));
    zip_source_close(source);
    if (size < 0 || read != size)
        FailPacking(ErrorText(zip_source_error(source), false));
    return bytes;
}

TArchive OpenForReading(const QByteArray& bytes, TSource& source)
{
    zip_error_t error;
    zip_error_init(&error);
    source.reset(zip_source_buffer_create(bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0, &error));
    if (!source)
        FailPacking(ErrorText(&error, true));
    TArchive archive(zip_open_from_source(source.get(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!archive)
        FailDamaged(ErrorText(&error, true));
    source.release(); // the archive owns it now
    return archive;
}

// The entry's content, read as it comes (the size an archive claims is not
// trusted with memory), at most maxSize bytes; libzip checks the checksum
// when the end is reached.
QByteArray ReadEntry(zip_t* archive, zip_uint64_t index, const zip_stat_t& stat, int64_t maxSize)
{
    TFile file(zip_fopen_index(archive, index, 0));
    if (!file)
        FailDamaged(QString::fromUtf8(zip_strerror(archive)));
    QByteArray data;
    char chunk[1 << 16];
    for (;;) {
        const zip_int64_t n = zip_fread(file.get(), chunk, sizeof chunk);
        if (n < 0)
            FailDamaged(QString::fromUtf8(zip_file_strerror(file.get())));
        if (n == 0)
            break;
        if (data.size() + n > maxSize)
            throw EProjectFileError(QStringLiteral("описание проекта в архиве слишком велико"));
        data.append(chunk, static_cast<qsizetype>(n));
    }
    if ((stat.valid & ZIP_STAT_SIZE) && static_cast<zip_uint64_t>(data.size()) != stat.size)
        FailDamaged(QStringLiteral("entry size"));
    return data;
}

} // namespace

QByteArray PackArchive(const std::vector<TArchiveEntry>& entries)
{
    zip_error_t error;
    zip_error_init(&error);
    TSource source(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!source)
        FailPacking(ErrorText(&error, true));
    TArchive archive(zip_open_from_source(source.get(), ZIP_TRUNCATE, &error));
    if (!archive)
        FailPacking(ErrorText(&error, true));
    // The archive takes one reference; ours keeps the written bytes.
    zip_source_keep(source.get());
    for (const TArchiveEntry& entry : entries)
        AddEntry(archive.get(), entry);
    if (zip_close(archive.get()) != 0)
        FailPacking(archive.get());
    archive.release(); // closed
    return SourceBytes(source.get());
}

QByteArray UnpackArchiveEntry(const QByteArray& bytes, const char* name, int64_t maxSize)
{
    TSource source;
    TArchive archive = OpenForReading(bytes, source);
    const zip_int64_t index = zip_name_locate(archive.get(), name, 0);
    if (index < 0)
        throw EProjectFileError(QStringLiteral("в архиве нет описания проекта (%1)").arg(QString::fromUtf8(name)));
    zip_stat_t stat;
    if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(index), 0, &stat) != 0)
        FailDamaged(QString::fromUtf8(zip_strerror(archive.get())));
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
        throw EProjectFileError(QStringLiteral("описание проекта в архиве зашифровано"));
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > static_cast<zip_uint64_t>(maxSize))
        throw EProjectFileError(QStringLiteral("описание проекта в архиве слишком велико"));
    return ReadEntry(archive.get(), static_cast<zip_uint64_t>(index), stat, maxSize);
}
