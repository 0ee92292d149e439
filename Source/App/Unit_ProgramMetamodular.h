// The program's one metamodular manager: made when the program starts and
// released when it ends. Nothing in the program registers elements or child
// managers with it yet. Main thread only.
#pragma once

#include "Common/MetamodularManager.h"

IMetamodularManager* ProgramMetamodularManager();
