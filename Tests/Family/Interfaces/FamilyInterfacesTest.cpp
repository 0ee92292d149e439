// The family's declarations: every header compiles on its own terms, and the
// identifiers of the queried interfaces are distinct (a copied GUID would
// make a query answer with the wrong interface).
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

#include <string>
#include <utility>
#include <vector>

namespace {

struct TNamedIID
{
    const char* Name;
    TGUID IID;
};

#define NAMED_IID(I)                                                                                                   \
    TNamedIID { #I, I::IID }

const std::vector<TNamedIID>& FamilyIIDs()
{
    static const std::vector<TNamedIID> iids{
        NAMED_IID(IExecutorController),
        NAMED_IID(ICommandHandlerBase),
        NAMED_IID(ICommandHandler),
        NAMED_IID(IPainterExtension),
        NAMED_IID(IBasePainter),
        NAMED_IID(ITaluvoPainter),
        NAMED_IID(ISedimarkPainter),
        NAMED_IID(IPlateScene),
        NAMED_IID(IModelSceneSettings),
        NAMED_IID(IBoxSelectnSearcher),
        NAMED_IID(IModelScene),
        NAMED_IID(ISoilSecMonitorSystem),
        NAMED_IID(ISoilSecSystem),
        NAMED_IID(ISectionViewer),
        NAMED_IID(IApplicationDelegate),
        NAMED_IID(ITaluvoApplicationDelegate),
        NAMED_IID(ICalculator),
        NAMED_IID(IDebugTools),
        NAMED_IID(IKorvaneProject),
        NAMED_IID(ITaluvoProject),
        NAMED_IID(IUndoManager),
        NAMED_IID(ISettingsMesh),
        NAMED_IID(ISettingsPlate),
        NAMED_IID(ISettingsFields),
        NAMED_IID(ISettingsDebug),
        NAMED_IID(ISettingsCalc),
        NAMED_IID(ISoilLayerParams),
        NAMED_IID(ISoilLayerParamsSP22),
        NAMED_IID(ISettingsSoil),
        NAMED_IID(ISettingsModel),
        NAMED_IID(ISettings),
        NAMED_IID(ISchemeCheck),
        NAMED_IID(ITriangulation),
        NAMED_IID(IHcData),
        NAMED_IID(IResultsSettlementLayer),
        NAMED_IID(ILayerwiseSummationLayer),
        NAMED_IID(IResultsSoilNode),
        NAMED_IID(ILayerwiseSummationNode),
        NAMED_IID(IPileSettlementNode),
        NAMED_IID(IResultsSoilNodeList),
        NAMED_IID(IResultsNodeList),
        NAMED_IID(IResultsMesh),
        NAMED_IID(IResultsGeometry),
        NAMED_IID(IResultsArea),
        NAMED_IID(IDesignResistance),
        NAMED_IID(IPlateResult),
        NAMED_IID(IJetFieldResult),
        NAMED_IID(IPlateSummary),
        NAMED_IID(IResultsIterations),
        NAMED_IID(IResultsInfo),
        NAMED_IID(IResults),
    };
    return iids;
}

TEST(FamilyInterfacesTest, QueriedInterfacesHaveDistinctIdentifiers)
{
    const auto& iids = FamilyIIDs();
    for (size_t i = 0; i < iids.size(); ++i) {
        EXPECT_FALSE(iids[i].IID == IInterface::IID) << iids[i].Name;
        for (size_t j = i + 1; j < iids.size(); ++j)
            EXPECT_FALSE(iids[i].IID == iids[j].IID) << iids[i].Name << " and " << iids[j].Name;
    }
}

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
