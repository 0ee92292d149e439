// The export of the calculation core: each call a new, independent project.
#include "Family/Interfaces/Exports.h"
#include "Family/TaluvoCore/Unit_Project.h"

TALUVO_EXPORT void CreateProject(ITaluvoProject** result) { *result = MakeCounted<TTaluvoProject>().Detach(); }
