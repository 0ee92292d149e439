// Fuzzes the drawing reader (the group-pair check, dxflib and the placing of
// entities): any bytes are refused with EProjectFileError or read into an
// underlay, which the core must accept. Anything else (another exception, a
// crash, a sanitizer report) is a finding.
#include "Family/Interfaces/TaluvoCore/AuxGeometry.h"
#include "Family/ProjectFile/Unit_ProjectFileError.h"
#include "Family/ProjectFile/Unit_ProjectModel.h"
#include "Family/TaluvoCore/Unit_Project.h"
#include "Family/TaluvoSaverLoader/Unit_DxfImport.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TDxfDrawing drawing;
    try {
        drawing = ReadDxf(bytes, QStringLiteral("fuzz"));
    } catch (const EProjectFileError&) {
        return 0;
    }
    TRef<ITaluvoProject> project = MakeCounted<TTaluvoProject>();
    ProjectFile::BuildSubstrate(*project->GetAuxGeometry()->GetSubstrates(), drawing.Substrate);
    return 0;
}
