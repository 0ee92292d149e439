// A calculation core that makes its first TALUVO_FAKE_CORE_PROJECTS projects
// and no more: every later request gives nothing, as a core that fails
// would.
#include "Family/Interfaces/Exports.h"
#include "Family/TaluvoCore/Unit_Project.h"

namespace {
int GProjectsMade = 0;
} // namespace

TALUVO_EXPORT void CreateProject(ITaluvoProject** result)
{
    if (GProjectsMade++ < TALUVO_FAKE_CORE_PROJECTS)
        *result = MakeCounted<TTaluvoProject>().Detach();
}
