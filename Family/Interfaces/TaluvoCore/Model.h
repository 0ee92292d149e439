// The model of a project: geology, plates, loads, jet-grouting and pile
// fields, the plates' boundary conditions, and the snapping searches.
#pragma once

#include "Family/Interfaces/TaluvoCore/Fields.h"
#include "Family/Interfaces/TaluvoCore/Geology.h"
#include "Family/Interfaces/TaluvoCore/Loads.h"
#include "Family/Interfaces/TaluvoCore/Plates.h"
#include "Family/Interfaces/TaluvoCore/Types.h"

#include "Common/Base/Interfaces.h"
#include "Common/Classes/NotifiableObjects.h"
#include "Common/Geometry/Geometry.h"

#include <cstdint>

// The boundary condition of one edge of a plate: components 0 UZ, 1 FiX,
// 2 FiY; NaN is free.
struct IBoundaryCondition : virtual IModelObject
{
    TALUVO_IID("{473091A1-6AD9-4B6E-A3FB-ECE875550C5F}");
    virtual double GetValue(int32_t component) = 0;
    virtual void SetValue(int32_t component, double value) = 0;
};

// The boundary conditions of the edges of the first plate's first polygon,
// by the indices of the edge's two points.
struct IBoundaryConditions : virtual IInterface
{
    TALUVO_IID("{E7057359-C163-40E2-BE08-B8F66ACBC162}");
    // The condition of the edge, made (free) when it has none yet.
    virtual TRef<IBoundaryCondition> GetCondition(int32_t pointIndex1, int32_t pointIndex2) = 0;
    virtual int32_t GetCount() = 0;
    // The edge of the index-th condition, smaller point index first, in the
    // order of the edges; false (outputs untouched) for an index out of
    // 0 .. GetCount() - 1.
    virtual bool GetEdge(int32_t index, int32_t& pointIndex1, int32_t& pointIndex2) = 0;
    // Removes every condition; like their making, not an undoable change.
    virtual void Clear() = 0;
};

struct IModel : virtual IModelObject
{
    TALUVO_IID("{3DD58CD9-73E1-4B2D-B3A2-6444343A5017}");
    virtual TRef<IGeology> GetGeology() = 0;
    virtual TRef<IPlateList> GetPlates() = 0;
    virtual TRef<ILoadCollection> GetLoads() = 0;
    virtual TRef<IJetFieldList> GetJetFields() = 0;
    virtual TRef<IJetFieldList> GetPileFields() = 0;
    virtual TRef<IBoundaryConditions> GetBoundaryConditions() = 0;
    // The searches of cursor snapping over the visible objects of the kinds
    // given; called on every mouse move. FindNearestVertex: nil for none.
    virtual TRef<IKVPoint> FindNearestVertex(TModelElemetSet kinds, double x, double y) = 0;
    // (SX, SY) the nearest point on a side; Found the object, nil for none.
    virtual bool FindSnapPoint(TModelElemetSet kinds, double x, double y, double& sx, double& sy,
                               TRef<IInterface>& found) = 0;
    // A vertex whose Y is nearest the cursor's Y (Hor) and one whose X is
    // nearest its X (Vert); the outputs stay as they are when none.
    virtual bool FindHorVertSnap(TModelElemetSet kinds, double x, double y, double& horX, double& horY, double& vertX,
                                 double& vertY) = 0;
};
