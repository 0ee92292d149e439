// The report picture service (library Ostrel): one picture at a time of the
// project, rendered by the painters it is given into a file of the working
// folder. These interfaces and enumerations are shared by the program, the
// report generator and the library; their identifiers are fixed.
#pragma once

#include "Common/Base/Interfaces.h"

#include <QString>

#include <cstdint>

enum class TImageType : uint8_t
{
    itUnknown,
    itModel,
    itField,
    itSection,
    itDiagrams,
    itBoreHole,
    itDesignRFormula
};

enum class TFieldType : uint8_t
{
    gftUnknown,
    gftPressure,
    gftSettlement,
    gftHc,
    gftSzp,
    gftCoSR,
    gftSigZ,
    gftPlateSettlement
};

enum class TDiagramType : uint8_t
{
    dtUnknown,
    dtSzp,
    dtSzg,
    dtKSzg,
    dtKaddSzg,
    dtSzgamma,
    dtDefModEff,
    dtSigmaCol,
    dtSV,
    dtS
};

// The common head of the picture settings; no object answers it alone.
// Every setter stores, every getter returns; nothing is validated.
struct ISettingsBase : virtual IInterface
{
    TALUVO_IID("{6BD99B4B-18DD-4CE3-8865-ADA7DB852623}");
    // The picture size in pixels (200 x 200 at first).
    virtual void SetImageSize(int32_t width, int32_t height) = 0;
    virtual void GetImageSize(int32_t& width, int32_t& height) = 0;
};

// The plan picture: the model rectangle shown, or the model fitted.
struct IModelFieldSettings : virtual ISettingsBase
{
    TALUVO_IID("{D22CD5B3-ECDE-4FD7-B03D-9879135DB2E9}");
    virtual void SetRealRect(double x1, double y1, double x2, double y2) = 0;
    virtual void GetRealRect(double& x1, double& y1, double& x2, double& y2) = 0;
    virtual void SetAutoFit(bool value) = 0;
    virtual bool GetAutoFit() = 0;
};

// A result field over the plan.
struct IResultsFieldSettings : virtual IModelFieldSettings
{
    TALUVO_IID("{93AD88C3-F13F-4535-B296-CB5D125E5039}");
    virtual void SetNeedDrawModel(bool value) = 0;
    virtual bool GetNeedDrawModel() = 0;
    virtual void SetFieldType(TFieldType value) = 0;
    virtual TFieldType GetFieldType() = 0;
};

// The soil section along the line (X1, Y1) - (X2, Y2) of the plan; 0, 0,
// 20, 20 at first.
struct ISoilSectionSettings : virtual ISettingsBase
{
    TALUVO_IID("{F0741AF2-DE02-40B0-9521-1957CD732465}");
    virtual void SetSecLineCoords(double x1, double y1, double x2, double y2) = 0;
    virtual void GetSecLineCoords(double& x1, double& y1, double& x2, double& y2) = 0;
};

// The depth diagrams at a plan point.
struct IDiagramsPointSettings : virtual ISettingsBase
{
    TALUVO_IID("{E53AF329-9F19-461D-B676-50BE26E25DBE}");
    virtual void SetPointCoords(double x, double y) = 0;
    virtual void GetPointCoords(double& x, double& y) = 0;
    virtual void SetDiagramVisability(TDiagramType diagramType, bool value) = 0;
    virtual bool GetDiagramVisability(TDiagramType diagramType) = 0;
};

// A borehole column: the borehole's position in the project's list.
struct IBoreHoleSettings : virtual ISettingsBase
{
    TALUVO_IID("{0F30E009-3CF6-4D9E-94A7-3E8B3198F965}");
    virtual void SetBoreHoleID(int32_t value) = 0;
    virtual int32_t GetBoreHoleID() = 0;
};

struct IOstrel : virtual IInterface
{
    TALUVO_IID("{E0413650-9799-48B3-B258-D3F5B69C8F38}");
    // The folder of the pictures, used as given: the file name is appended
    // directly.
    virtual void SetTempDir(const QString& dir) = 0;
    // "Image.bmp" at first.
    virtual void SetImageFileName(const QString& fileName) = 0;
    virtual TRef<IModelFieldSettings> GetModelFieldSettings() = 0;
    virtual TRef<IResultsFieldSettings> GetResultsFieldSettings() = 0;
    virtual TRef<ISoilSectionSettings> GetSoilSectionSettings() = 0;
    virtual TRef<IDiagramsPointSettings> GetDiagramsPointSettings() = 0;
    virtual TRef<IBoreHoleSettings> GetBoreHoleSettings() = 0;
    // Renders one picture into the folder and file name set; false without
    // a message when it cannot.
    virtual bool CreateImage(TImageType imageType) = 0;
};
