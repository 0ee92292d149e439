// Jet-grouting and pile fields. A regular field sets its columns out on a
// grid (square, triangular or rectangular, turned by an angle about its
// origin) inside a drawn contour; an irregular field holds its columns one
// by one and its contour is their convex hull. Every field keeps one record
// of column properties per soil of the project (IJetSoil), made when first
// asked for; records of soils that left the project are dropped from view.
//
// Main thread for writes; report jobs may read (the records are guarded).
#pragma once

#include "Family/Interfaces/TaluvoCore/Fields.h"
#include "Family/Interfaces/TaluvoCore/Geology.h"
#include "Family/TaluvoCore/Unit_CoreObject.h"

#include "Common/Geometry/Classes.h"
#include "Common/Geometry/Math/Geometry.h"

#include <map>
#include <mutex>
#include <vector>

class TJetSoil final : public TCoreObject<TModelObject>, public virtual IJetSoil
{
    TALUVO_INTERFACES_INHERITED(TJetSoil, TCoreObject<TModelObject>, IJetSoil)
    TALUVO_CLASS(TJetSoil)
public:
    explicit TJetSoil(TRef<INotifier> notifier = nullptr, TRef<ISoil> soil = nullptr);
    TRef<ISoil> GetSoil() override { return FSoil; }
    double GetE() override { return GetDouble(E); }
    void SetE(double value) override { Set(E, value); }
    double GetD() override { return GetDouble(D); }
    void SetD(double value) override { Set(D, value); }
    double GetSide() override { return GetDouble(Side); }
    void SetSide(double value) override { Set(Side, value); }

private:
    enum : size_t
    {
        E,
        D,
        Side
    };
    TRef<ISoil> FSoil;
};

// What regular and irregular fields share.
class TJetFieldBase : public TCoreObject<TGeometricObject>, public virtual IJetField
{
    TALUVO_INTERFACES_INHERITED(TJetFieldBase, TCoreObject<TGeometricObject>, IJetField)
public:
    TJetFieldBase(TRef<INotifier> notifier, TRef<IProjectSoilList> soils, std::vector<TFieldValue> ownDefaults);

    double GetDepth() override { return GetDouble(Depth); }
    void SetDepth(double value) override { Set(Depth, value); }
    double GetLength() override { return GetDouble(Length); }
    void SetLength(double value) override { Set(Length, value); }
    // The widest column: the largest diameter (round) or side (square) of
    // the records, NaN when none is set.
    double GetColumnSize() override;
    int32_t GetSectionShape() override { return GetInteger(SectionShape); }
    void SetSectionShape(int32_t value) override { Set(SectionShape, value); }
    int32_t GetColumnCount() override { return static_cast<int32_t>(ColumnPositions().size()); }
    int32_t GetJetSoilCount() override;
    TRef<IJetSoil> GetJetSoil(int32_t index) override;
    // E_eff = E_soil (1 - m) + E_column m with m the share of the plan area
    // taken by the columns in soil layerIndex; K = E_column m / E_eff, the
    // share of the load the columns carry. The column values are those of
    // the soil's record (of record 0 in a pile field).
    double CalcEffectiveE(int32_t mode, int32_t layerIndex) override;
    double CalcK(int32_t mode, int32_t layerIndex) override;
    // The columns as points, made again only when they moved: the plan
    // reads them on every repaint. Read only; shared by the readers.
    TRef<IInterface> GetPileGroupData() override;
    bool IsContainedIn(double x1, double y1, double x2, double y2, bool isPartially) override;
    double DistanceTo(double x, double y) override;

    // The plan positions of the columns.
    virtual std::vector<TLPoint> ColumnPositions() = 0;
    // The plan area that belongs to one column (NaN when unknown).
    virtual double CellArea() = 0;
    // A pile field's columns are the same in every soil: record 0 holds them.
    virtual bool IsPileField() const { return false; }

protected:
    enum : size_t
    {
        Depth,
        Length,
        SectionShape,
        FirstOwnField
    };
    double ColumnArea(IJetSoil* record);
    double ReplacementRatio(int32_t layerIndex, TRef<IJetSoil>& record);

private:
    TRef<IProjectSoilList> FSoils;
    std::mutex FRecordsMutex;
    std::map<IInterface*, TRef<IJetSoil>> FRecords;
    std::mutex FGroupDataMutex;
    TRef<IInterface> FGroupData;
    std::vector<TLPoint> FGroupPositions;
};

class TJetFieldRegular : public TJetFieldBase, public virtual IJetFieldRegular
{
    TALUVO_INTERFACES_INHERITED(TJetFieldRegular, TJetFieldBase, IJetFieldRegular, IJetField)
public:
    explicit TJetFieldRegular(TRef<INotifier> notifier = nullptr, TRef<IProjectSoilList> soils = nullptr);
    QString ClassName() const override { return QStringLiteral("TJetFieldRegular"); }
    TRef<IInterface> CreateVoid() const override;

    TRef<IKVPolygon> GetContour() override { return FContour; }
    int32_t GetScheme() override { return GetInteger(Scheme); }
    void SetScheme(int32_t value) override { Set(Scheme, value); }
    double GetStep() override { return GetDouble(Step); }
    void SetStep(double value) override { Set(Step, value); }
    double GetStep2() override { return GetDouble(Step2); }
    void SetStep2(double value) override { Set(Step2, value); }
    TRef<IKVPoint> GetOrigin() override { return FOrigin; }
    double GetAngle() override { return GetDouble(Angle); }
    void SetAngle(double value) override { Set(Angle, value); }
    double GetColumnSize2() override;
    QString GetTypeName() override { return QStringLiteral("Поле Jet"); }
    void SetNotifier(TRef<INotifier> value) override;

    std::vector<TLPoint> ColumnPositions() override;
    double CellArea() override;

private:
    enum : size_t
    {
        Scheme = FirstOwnField,
        Step,
        Step2,
        Angle
    };
    double SecondStep();
    TRef<IKVPolygon> FContour;
    TRef<IKVPoint> FOrigin;

    // The last grid set out and what it was set out from: the plan asks
    // for the columns on every repaint, and a grid of many candidates in a
    // contour is dear to set out again.
    struct TColumnGrid
    {
        std::vector<double> Key;
        std::vector<TLPoint> Positions;
    };
    std::mutex FGridMutex;
    TColumnGrid FGrid;
};

class TJetFieldIrregular : public TJetFieldBase, public virtual IJetFieldIrregular
{
    TALUVO_INTERFACES_INHERITED(TJetFieldIrregular, TJetFieldBase, IJetFieldIrregular, IJetField)
public:
    explicit TJetFieldIrregular(TRef<INotifier> notifier = nullptr, TRef<IProjectSoilList> soils = nullptr);
    QString ClassName() const override { return QStringLiteral("TJetFieldIrregular"); }
    TRef<IInterface> CreateVoid() const override;

    // A new polygon (without notifier): the convex hull of the columns.
    TRef<IKVPolygon> GetContour() override;
    TRef<IKVPointList> GetColumns() override { return FColumns; }
    QString GetTypeName() override { return QStringLiteral("Нерегулярное поле Jet"); }
    void SetNotifier(TRef<INotifier> value) override;

    std::vector<TLPoint> ColumnPositions() override;
    double CellArea() override;

private:
    TRef<IKVPointList> FColumns;
};

class TPileFieldRegular final : public TJetFieldRegular, public virtual IPileField
{
    TALUVO_INTERFACES_INHERITED(TPileFieldRegular, TJetFieldRegular, IPileField)
public:
    using TJetFieldRegular::TJetFieldRegular;
    QString ClassName() const override { return QStringLiteral("TPileFieldRegular"); }
    TRef<IInterface> CreateVoid() const override { return TRef<IInterface>(MakeCounted<TPileFieldRegular>()); }
    QString GetTypeName() override { return QStringLiteral("Поле свай"); }
    bool IsPileField() const override { return true; }
};

class TPileFieldIrregular final : public TJetFieldIrregular, public virtual IPileField
{
    TALUVO_INTERFACES_INHERITED(TPileFieldIrregular, TJetFieldIrregular, IPileField)
public:
    using TJetFieldIrregular::TJetFieldIrregular;
    QString ClassName() const override { return QStringLiteral("TPileFieldIrregular"); }
    TRef<IInterface> CreateVoid() const override { return TRef<IInterface>(MakeCounted<TPileFieldIrregular>()); }
    QString GetTypeName() override { return QStringLiteral("Нерегулярное поле свай"); }
    bool IsPileField() const override { return true; }
};

// The jet-grouting fields or the pile fields of the model.
class TJetFieldList final : public TModelList<IJetField>, public virtual IJetFieldList
{
    using Base = TModelList<IJetField>;

protected:
    using TInterfacedObject::DoAddRef;
    using TInterfacedObject::DoRelease;
    TALUVO_INTERFACES_INHERITED(TJetFieldList, Base, IJetFieldList)
    TALUVO_CLASS(TJetFieldList)
public:
    explicit TJetFieldList(TRef<INotifier> notifier = nullptr, TRef<IProjectSoilList> soils = nullptr,
                           bool isPileFields = false);
    TRef<IJetField> CreateRegularField() override;
    TRef<IJetField> CreateIrregularField() override;
    QString GetTypeName() override;

private:
    TRef<IJetField> AddBuilt(TRef<IJetField> field);

    TRef<IProjectSoilList> FSoils;
    bool FIsPileFields = false;
};
