// Tools that answer questions about the model without changing it:
// boreholes interpolated between the real ones, plates cut by a line and
// stresses in the soil under the results' mesh.
#pragma once

#include "Family/Interfaces/TaluvoCore/Results.h"

#include "Common/Base/Interfaces.h"

#include <cstdint>

struct IBorehole;

// Natural stresses of an interpolated borehole (Pa) at a depth below its
// mouth (m): effective and water pressure.
struct IBoreholeStresses : virtual IInterface
{
    TALUVO_IID("{8CEA80F5-EB2A-449C-934A-8EFB84D63575}");
    virtual double GetSzg(int32_t mode, double depth) = 0;
    virtual double GetSzw(int32_t mode, double depth) = 0;
};

// Boreholes along a section line.
struct ICalculatedBoreholeList : virtual IInterface
{
    TALUVO_IID("{8D1D349A-B019-4F8F-BD06-5CBFEADBE6C7}");
    virtual int32_t GetCount() = 0;
    virtual TRef<IBorehole> GetItem(int32_t index) = 0;
    // The position of borehole index along the line, as a fraction of it.
    virtual double GetRelativePos(int32_t index) = 0;
};

struct IBoreholeInterpolator : virtual IInterface
{
    TALUVO_IID("{C69ED529-B222-4843-8E3B-AF6D35B9A06A}");
    // A borehole at (X, Y) whose layers are interpolated between the model's
    // boreholes; it also answers IBoreholeStresses. nil without boreholes.
    virtual TRef<IBorehole> GetBorehole(int32_t mode, double x, double y) = 0;
    // The triangulation of the boreholes' mouths; nil below three.
    virtual TRef<ITriangulation> GetTriangulation() = 0;
    // nil or empty when no section can be made (no boreholes, or boreholes
    // with different layer counts).
    virtual TRef<ICalculatedBoreholeList> GetSectionBoreholes(double x1, double y1, double x2, double y2) = 0;
};

// The part of a section line that crosses a plate.
struct IPlateCrossing : virtual IInterface
{
    TALUVO_IID("{311257C9-A07E-45ED-89CD-90979EA75A24}");
    // Fractions of the line where the crossing starts and ends (NaN: none).
    virtual double GetStartFraction() = 0;
    virtual double GetEndFraction() = 0;
    // The level of the plate base along the crossing: GetValueAt(GetParam())
    // is the depth of the base below the zero level.
    virtual double GetParam() = 0;
    virtual double GetValueAt(double param) = 0;
};

struct IPlateCrossingList : virtual IInterface
{
    TALUVO_IID("{E4B0800C-4ABE-45B0-B640-2F0500C4B7D4}");
    virtual int32_t GetCount() = 0;
    virtual TRef<IPlateCrossing> GetItem(int32_t index) = 0;
};

struct IPlateSectionTool : virtual IInterface
{
    TALUVO_IID("{B7B93088-760D-48EC-A046-EB4304F4C502}");
    virtual TRef<IPlateCrossingList> GetCrossings(double x1, double y1, double x2, double y2) = 0;
};

// Stresses and moduli under a node of a results area at level Z (m, absolute).
struct IStressCalculator : virtual IInterface
{
    TALUVO_IID("{F0A9BF04-79E0-4E43-B3C1-647F901B2791}");
    virtual double GetSigZ(int32_t areaIndex, int32_t nodeIndex, double z) = 0;
    virtual double GetDefMod0(int32_t areaIndex, int32_t nodeIndex, double z) = 0;
    virtual double GetDefModEff(int32_t areaIndex, int32_t nodeIndex, double z) = 0;
};

struct IModelTools : virtual IInterface
{
    TALUVO_IID("{D1135BFC-0B51-4F52-9EE8-81FDA8480F7C}");
    virtual TRef<IBoreholeInterpolator> GetBoreholeInterpolator() = 0;
    virtual TRef<IPlateSectionTool> GetPlateSectionTool() = 0;
    virtual TRef<IStressCalculator> GetStressCalculator() = 0;
};
