// The settings of the report pictures, one object per picture kind, made by
// the service object and kept from one picture to the next: a caller changes
// only what it needs. Every setter stores what it gets and every getter
// returns it; nothing is validated. One thread at a time.
#pragma once

#include "Source/DLLs/Ostrel/OstrelBase/Lib.h"

#include <array>
#include <cstdint>

// The picture size (200 x 200 pixels at first). It answers no interface of
// its own: ISettingsBase is only the common head of the others.
class TSettingsBase : public TInterfacedObject, public virtual ISettingsBase
{
public:
    void SetImageSize(int32_t width, int32_t height) override;
    void GetImageSize(int32_t& width, int32_t& height) override;

private:
    int32_t FWidth = 200;
    int32_t FHeight = 200;
};

// The plan rectangle to show (0, 0, 20, 20 at first) or the model fitted.
class TModelFieldSettings : public TSettingsBase, public virtual IModelFieldSettings
{
    TALUVO_INTERFACES(TModelFieldSettings, IModelFieldSettings)

public:
    void SetRealRect(double x1, double y1, double x2, double y2) override;
    void GetRealRect(double& x1, double& y1, double& x2, double& y2) override;
    void SetAutoFit(bool value) override { FAutoFit = value; }
    bool GetAutoFit() override { return FAutoFit; }

private:
    double FX1 = 0;
    double FY1 = 0;
    double FX2 = 20;
    double FY2 = 20;
    bool FAutoFit = false;
};

// A result field over the plan (the model drawn under it at first); it
// answers IModelFieldSettings as well, with the same object.
class TResultsFieldSettings : public TModelFieldSettings, public virtual IResultsFieldSettings
{
    TALUVO_INTERFACES_INHERITED(TResultsFieldSettings, TModelFieldSettings, IResultsFieldSettings)

public:
    void SetNeedDrawModel(bool value) override { FNeedDrawModel = value; }
    bool GetNeedDrawModel() override { return FNeedDrawModel; }
    void SetFieldType(TFieldType value) override { FFieldType = value; }
    TFieldType GetFieldType() override { return FFieldType; }

private:
    bool FNeedDrawModel = true;
    TFieldType FFieldType = TFieldType::gftUnknown;
};

// The section line in plan coordinates (0, 0)-(20, 20) at first.
class TSoilSectionSettings : public TSettingsBase, public virtual ISoilSectionSettings
{
    TALUVO_INTERFACES(TSoilSectionSettings, ISoilSectionSettings)

public:
    void SetSecLineCoords(double x1, double y1, double x2, double y2) override;
    void GetSecLineCoords(double& x1, double& y1, double& x2, double& y2) override;

private:
    double FX1 = 0;
    double FY1 = 0;
    double FX2 = 20;
    double FY2 = 20;
};

constexpr int32_t DiagramTypeCount = 10;

// The plan point of the depth diagrams (10, 10 at first) and which of them
// are shown (only dtSzp at first). A diagram type outside the enumeration
// reads False and is not stored.
class TDiagramsPointSettings : public TSettingsBase, public virtual IDiagramsPointSettings
{
    TALUVO_INTERFACES(TDiagramsPointSettings, IDiagramsPointSettings)

public:
    TDiagramsPointSettings();

    void SetPointCoords(double x, double y) override;
    void GetPointCoords(double& x, double& y) override;
    void SetDiagramVisability(TDiagramType diagramType, bool value) override;
    bool GetDiagramVisability(TDiagramType diagramType) override;

private:
    double FX = 10;
    double FY = 10;
    std::array<bool, DiagramTypeCount> FDiagramsVisability{};
};

// The position (from 0) of the borehole in the project's list; -1 at first.
class TBoreHoleSettings : public TSettingsBase, public virtual IBoreHoleSettings
{
    TALUVO_INTERFACES(TBoreHoleSettings, IBoreHoleSettings)

public:
    void SetBoreHoleID(int32_t value) override { FBoreHoleID = value; }
    int32_t GetBoreHoleID() override { return FBoreHoleID; }

private:
    int32_t FBoreHoleID = -1;
};
