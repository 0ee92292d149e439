// Auxiliary geometry: drawing underlays (imported DXF) and the section line.
//
// An underlay keeps its primitives as read and one affine map (six
// recorded values) that places them; ApplyTransform composes the map and
// moves the frame, so a transform is undone like any other change. The
// primitives themselves are filled once, by the importer, and are not part
// of the history. Main thread only.
#pragma once

#include "Family/Interfaces/TaluvoCore/AuxGeometry.h"
#include "Family/TaluvoCore/Unit_CoreObject.h"

#include "Common/Geometry/Classes.h"
#include "Common/Geometry/Math/Geometry.h"

#include <array>
#include <optional>
#include <vector>

// The affine map (x, y) -> (A11 x + A12 y + A13, A21 x + A22 y + A23).
struct TAffineMap
{
    double A11 = 1, A12 = 0, A13 = 0, A21 = 0, A22 = 1, A23 = 0;
    TLPoint Apply(double x, double y) const { return {A11 * x + A12 * y + A13, A21 * x + A22 * y + A23}; }
    // The scale of lengths (square root of the determinant's magnitude).
    double Scale() const;
    double Rotation() const;
    // This map after the given one: first other, then this.
    TAffineMap After(const TAffineMap& other) const;
};

class TSubstrateGroup final : public TInterfacedObject, public ISubstrateGroup
{
    TALUVO_INTERFACES(TSubstrateGroup, ISubstrateGroup)
public:
    // map: the underlay's placement, read at every call.
    explicit TSubstrateGroup(const TAffineMap* map) : FMap(map) {}

    int32_t GetLineCount() override { return static_cast<int32_t>(FLines.size()); }
    void GetLine(int32_t index, double& x1, double& y1, double& x2, double& y2) override;
    int32_t GetPointCount() override { return static_cast<int32_t>(FPoints.size()); }
    void GetPoint(int32_t index, double& x, double& y) override;
    int32_t GetCircleCount() override { return static_cast<int32_t>(FCircles.size()); }
    void GetCircle(int32_t index, double& x, double& y, double& radius) override;
    int32_t GetTextCount() override { return static_cast<int32_t>(FTexts.size()); }
    TSubstrateText GetText(int32_t index) override;
    void AddLine(double x1, double y1, double x2, double y2) override { FLines.push_back({x1, y1, x2, y2}); }
    void AddPoint(double x, double y) override { FPoints.push_back({x, y}); }
    void AddCircle(double x, double y, double radius) override { FCircles.push_back({x, y, radius}); }
    void AddText(const TSubstrateText& text) override { FTexts.push_back(text); }

private:
    const TAffineMap* FMap;
    std::vector<std::array<double, 4>> FLines;
    std::vector<TLPoint> FPoints;
    std::vector<std::array<double, 3>> FCircles;
    std::vector<TSubstrateText> FTexts;
};

// The shapes of an underlay in model coordinates, for the snapping searches.
struct ISubstrateShapes : virtual IInterface
{
    TALUVO_IID("{2F6B8C13-9D4E-4A70-B5E2-7A1C3D9F0E58}");
    // Segment ends, points and circle centres.
    virtual std::vector<TLPoint> Vertices() = 0;
    virtual std::vector<std::array<TLPoint, 2>> Segments() = 0;
};

class TSubstrate final : public TCoreObject<TGeometricObject>,
                         public virtual ISubstrate,
                         public virtual ISubstrateShapes
{
    TALUVO_INTERFACES_INHERITED(TSubstrate, TCoreObject<TGeometricObject>, ISubstrate, ISubstrateShapes)
    TALUVO_CLASS(TSubstrate)
public:
    explicit TSubstrate(TRef<INotifier> notifier = nullptr);
    TRef<IKVPointList> GetFrame() override { return FFrame; }
    void ApplyTransform(double a11, double a12, double a13, double a21, double a22, double a23, double a31, double a32,
                        double a33) override;
    int32_t GetGroupCount() override { return static_cast<int32_t>(FGroups.size()); }
    TRef<ISubstrateGroup> GetGroup(int32_t index) override;
    TRef<ISubstrateGroup> AddGroup() override;
    void FitFrame() override;
    bool IsContainedIn(double x1, double y1, double x2, double y2, bool isPartially) override;
    double DistanceTo(double x, double y) override;
    QString GetTypeName() override { return QStringLiteral("Подложка"); }
    void SetNotifier(TRef<INotifier> value) override;

    std::vector<TLPoint> Vertices() override;
    std::vector<std::array<TLPoint, 2>> Segments() override;

private:
    void AfterFieldChange(size_t index) override;
    TRef<IKVPolygon> FramePolygon();

    TAffineMap FMap;
    TRef<IKVPointList> FFrame;
    std::vector<TRef<ISubstrateGroup>> FGroups;
};

class TSubstrateList final : public TModelList<ISubstrate>, public virtual ISubstrateList
{
    using Base = TModelList<ISubstrate>;

protected:
    using TInterfacedObject::DoAddRef;
    using TInterfacedObject::DoRelease;
    TALUVO_INTERFACES_INHERITED(TSubstrateList, Base, ISubstrateList)
    TALUVO_CLASS(TSubstrateList)
public:
    using Base::Base;
    int32_t GetSubstrateCount() override { return GetCount(); }
    TRef<ISubstrate> AddSubstrate(const QString& name) override;
    TRef<IKVPoint> FindNearestVertex(double x, double y) override;
    bool FindSnapPoint(double x, double y, double& sx, double& sy, TRef<IInterface>& found) override;
    bool FindHorVertSnap(double x, double y, double& horX, double& horY, double& vertX, double& vertY) override;
    QString GetTypeName() override { return QStringLiteral("Области DXF"); }

private:
    // The shown underlays (list and item visible).
    std::vector<TRef<ISubstrate>> Shown();

    // Flat copies of the shown underlays' vertices and segments, in the
    // order the searches visit them. Rebuilt when the project reports a
    // change or the number of primitives changes (a group adds primitives
    // without a report).
    struct TSnapSegment
    {
        TLPoint A;
        TLPoint B;
        TRef<IInterface> Substrate;
    };
    struct TSnapKey
    {
        uint64_t ChangeCount = 0;
        int64_t Primitives = 0;
        friend bool operator==(const TSnapKey&, const TSnapKey&) = default;
    };
    void RefreshSnapData();
    std::vector<TLPoint> FSnapVertices;
    std::vector<TSnapSegment> FSnapSegments;
    std::optional<TSnapKey> FSnapKey;
};

class TSectionLineSource final : public TCoreObject<TModelObject>, public virtual ISectionLineSource
{
    TALUVO_INTERFACES_INHERITED(TSectionLineSource, TCoreObject<TModelObject>, ISectionLineSource)
    TALUVO_CLASS(TSectionLineSource)
public:
    explicit TSectionLineSource(TRef<INotifier> notifier = nullptr);
    TRef<IKVPointList> GetLinePoints() override { return QueryRef<IKVPointList>(GetObject(LinePoints)); }
    void SetLinePoints(TRef<IKVPointList> value) override;
    TRef<IKVPointList> NewLinePoints() override;
    int32_t GetIndex() override { return GetInteger(Index); }
    void SetIndex(int32_t value) override { Set(Index, value); }
    QString GetTypeName() override { return QStringLiteral("Линия разреза"); }
    void SetNotifier(TRef<INotifier> value) override;

private:
    enum : size_t
    {
        LinePoints,
        Index
    };
};

class TAuxGeometry final : public TModelObject, public virtual IAuxGeometry
{
    TALUVO_INTERFACES_INHERITED(TAuxGeometry, TModelObject, IAuxGeometry)
    TALUVO_CLASS(TAuxGeometry)
public:
    explicit TAuxGeometry(TRef<INotifier> notifier = nullptr);
    TRef<ISubstrateList> GetSubstrates() override { return FSubstrates; }
    TRef<ISectionLineSource> GetSectionLineSource() override { return FSectionLine; }
    QString GetTypeName() override { return QStringLiteral("Вспомогательная геометрия"); }
    void SetNotifier(TRef<INotifier> value) override;

private:
    TRef<ISubstrateList> FSubstrates;
    TRef<ISectionLineSource> FSectionLine;
};
