// The family's declarations: every header compiles on its own terms (the
// identifiers are checked across the whole tree by
// Tests/Common/Base/InterfaceIdentifiersTest.cpp).
#include "Family/Interfaces/CommandHandlers.h"
#include "Family/Interfaces/Executor.h"
#include "Family/Interfaces/Lithex.h"
#include "Family/Interfaces/Loaders.h"
#include "Family/Interfaces/Painters.h"
#include "Family/Interfaces/Scenes.h"
#include "Family/Interfaces/SectionViewer.h"
#include "Family/Interfaces/SoilReferenceBook.h"
#include "Family/Interfaces/TaluvoCore/AuxGeometry.h"
#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/ModelTools.h"
#include "Family/Interfaces/TaluvoCore/Project.h"
#include "Family/Interfaces/TaluvoCore/Results.h"
#include "Family/Interfaces/TaluvoCore/Settings.h"
#include "Family/Interfaces/TaluvoCore/Types.h"
#include "Family/Interfaces/TaluvoCore/Undo.h"

#include <gtest/gtest.h>

namespace {

// The plan scene's settings build this set and the model's snapping searches
// read it by bit position.
TEST(FamilyInterfacesTest, DefaultElementSetHoldsTheModelKindsOnly)
{
    EXPECT_EQ(DefaultModelElemetSet.Bits(), 0x00FEu);
    EXPECT_FALSE(DefaultModelElemetSet.Contains(TModelElement::meUnknown));
    EXPECT_TRUE(DefaultModelElemetSet.Contains(TModelElement::meGeology));
    EXPECT_TRUE(DefaultModelElemetSet.Contains(TModelElement::meAreaLoads));
    EXPECT_FALSE(DefaultModelElemetSet.Contains(TModelElement::meAuxGeometry));
}

} // namespace
