// The model: geology, plates, loads, jet-grouting and pile fields, the
// boundary conditions of the first plate's edges, and the searches of
// cursor snapping over the visible objects. Main thread only.
#pragma once

#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Settings.h"
#include "Family/TaluvoCore/Unit_CoreObject.h"

#include "Common/Geometry/Math/Geometry.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

class TBoundaryCondition final : public TCoreObject<TModelObject>, public virtual IBoundaryCondition
{
    TALUVO_INTERFACES_INHERITED(TBoundaryCondition, TCoreObject<TModelObject>, IBoundaryCondition)
    TALUVO_CLASS(TBoundaryCondition)
public:
    explicit TBoundaryCondition(TRef<INotifier> notifier = nullptr);
    // Components 0 UZ, 1 FiX, 2 FiY; another component raises
    // EArgumentOutOfRangeException.
    double GetValue(int32_t component) override;
    void SetValue(int32_t component, double value) override;
};

class TBoundaryConditions final : public TInterfacedObject, public IBoundaryConditions
{
    TALUVO_INTERFACES(TBoundaryConditions, IBoundaryConditions)
public:
    explicit TBoundaryConditions(TRef<INotifier> notifier) : FNotifier(std::move(notifier)) {}
    TRef<IBoundaryCondition> GetCondition(int32_t pointIndex1, int32_t pointIndex2) override;
    int32_t GetCount() override { return static_cast<int32_t>(FConditions.size()); }
    bool GetEdge(int32_t index, int32_t& pointIndex1, int32_t& pointIndex2) override;
    void Clear() override { FConditions.clear(); }

private:
    TRef<INotifier> FNotifier;
    std::map<std::pair<int32_t, int32_t>, TRef<IBoundaryCondition>> FConditions;
};

class TModel final : public TModelObject, public virtual IModel
{
    TALUVO_INTERFACES_INHERITED(TModel, TModelObject, IModel)
    TALUVO_CLASS(TModel)
public:
    explicit TModel(TRef<INotifier> notifier = nullptr, TRef<ISettingsSoil> soilSettings = nullptr);
    TRef<IGeology> GetGeology() override { return FGeology; }
    TRef<IPlateList> GetPlates() override { return FPlates; }
    TRef<ILoadCollection> GetLoads() override { return FLoads; }
    TRef<IJetFieldList> GetJetFields() override { return FJetFields; }
    TRef<IJetFieldList> GetPileFields() override { return FPileFields; }
    TRef<IBoundaryConditions> GetBoundaryConditions() override { return FBoundaryConditions; }
    TRef<IKVPoint> FindNearestVertex(TModelElemetSet kinds, double x, double y) override;
    bool FindSnapPoint(TModelElemetSet kinds, double x, double y, double& sx, double& sy,
                       TRef<IInterface>& found) override;
    bool FindHorVertSnap(TModelElemetSet kinds, double x, double y, double& horX, double& horY, double& vertX,
                         double& vertY) override;
    QString GetTypeName() override { return QStringLiteral("Модель"); }
    void SetNotifier(TRef<INotifier> value) override;

private:
    // The vertex objects of the visible objects of the kinds.
    std::vector<TRef<IKVPoint>> Vertices(TModelElemetSet kinds);
    // The sides of the visible objects of the kinds, each with its object.
    struct TSide
    {
        TLPoint A;
        TLPoint B;
        TRef<IInterface> Object;
    };
    std::vector<TSide> Sides(TModelElemetSet kinds);

    // Flat copies of the shown vertices and sides of every kind, in the
    // order the searches visit them, so that a search over some kinds costs
    // one pass over numbers. Rebuilt when the project reports a change
    // (every call when the notifier keeps no change count).
    struct TSnapVertex
    {
        double X;
        double Y;
        TModelElement Kind;
        TRef<IKVPoint> Point;
    };
    struct TSnapSide
    {
        TLPoint A;
        TLPoint B;
        TModelElement Kind;
        TRef<IInterface> Object;
    };
    void RefreshSnapData();

    TRef<IGeology> FGeology;
    TRef<IPlateList> FPlates;
    TRef<ILoadCollection> FLoads;
    TRef<IJetFieldList> FJetFields;
    TRef<IJetFieldList> FPileFields;
    TRef<IBoundaryConditions> FBoundaryConditions;
    std::vector<TSnapVertex> FSnapVertices;
    std::vector<TSnapSide> FSnapSides;
    std::optional<uint64_t> FSnapChangeCount;
};
