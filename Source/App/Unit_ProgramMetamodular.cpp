#include "Source/App/Unit_ProgramMetamodular.h"

#include "Common/MetamodularManager/Core.h"

namespace {
// Held from the program's static start to its static end.
const TRef<IMetamodularManager> GProgramManager = MakeCounted<TMetamodularManager>();
} // namespace

IMetamodularManager* ProgramMetamodularManager() { return GProgramManager.get(); }
