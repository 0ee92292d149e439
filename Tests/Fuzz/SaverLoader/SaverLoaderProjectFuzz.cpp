// Fuzzes the project loader: any bytes, read as the native archive or as
// project text (chosen by the content, as for a file of another extension),
// into a project of the real core. A file is either refused with
// EProjectFileError, or loaded; a loaded project must save, and the saved
// text must load again and save as the same text. Anything else (another
// exception, a crash, a sanitizer report) is a finding.
#include "Family/ProjectFile/Unit_ProjectFile.h"
#include "Family/ProjectFile/Unit_ProjectFileError.h"
#include "Family/TaluvoCore/Unit_Project.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TRef<ITaluvoProject> project = MakeCounted<TTaluvoProject>();
    try {
        DecodeProject(*project, bytes, ProjectFormatByContent(bytes));
    } catch (const EProjectFileError&) {
        return 0;
    }
    const QByteArray text = EncodeProject(*project, TProjectFormat::pfXml, {});
    TRef<ITaluvoProject> again = MakeCounted<TTaluvoProject>();
    DecodeProject(*again, text, TProjectFormat::pfXml);
    if (EncodeProject(*again, TProjectFormat::pfXml, {}) != text)
        std::abort();
    return 0;
}
