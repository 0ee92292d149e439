// Questions about the model that change nothing: boreholes interpolated at
// any point of the plan (with their natural stresses), the boreholes along
// a section line, the triangulation of the borehole mouths, and the plates
// cut by a section line.
//
// Interpolation: when all boreholes have the same number of soil layers,
// the mouth level and every layer's thickness are weighted by inverse
// squared distance and each layer takes the soil of the nearest borehole;
// otherwise the nearest borehole's column is taken as it is. Ground water
// is that of the nearest borehole. The results are new objects without a
// notifier; reading is safe from a report job's thread.
#pragma once

#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/ModelTools.h"
#include "Family/TaluvoCore/Unit_Geology.h"

// A borehole made by the interpolator, with its natural stresses: the
// effective stress from the soils' own weight (saturated weight less the
// water's below the groundwater level) and the water pressure below it.
class TCalculatedBorehole final : public TBorehole, public virtual IBoreholeStresses
{
    TALUVO_INTERFACES_INHERITED(TCalculatedBorehole, TBorehole, IBoreholeStresses)
    TALUVO_CLASS(TCalculatedBorehole)
public:
    using TBorehole::TBorehole;
    double GetSzg(int32_t mode, double depth) override;
    double GetSzw(int32_t mode, double depth) override;

private:
    double GroundwaterDepth();
};

class TModelTools final : public TInterfacedObject,
                          public IModelTools,
                          public IBoreholeInterpolator,
                          public IPlateSectionTool
{
    TALUVO_INTERFACES(TModelTools, IModelTools, IBoreholeInterpolator, IPlateSectionTool)
public:
    explicit TModelTools(TRef<IModel> model) : FModel(std::move(model)) {}

    TRef<IBoreholeInterpolator> GetBoreholeInterpolator() override { return this; }
    TRef<IPlateSectionTool> GetPlateSectionTool() override { return this; }
    // Needs the results of a calculation; this core has none (nil).
    TRef<IStressCalculator> GetStressCalculator() override { return nullptr; }

    TRef<IBorehole> GetBorehole(int32_t mode, double x, double y) override;
    TRef<ITriangulation> GetTriangulation() override;
    TRef<ICalculatedBoreholeList> GetSectionBoreholes(double x1, double y1, double x2, double y2) override;
    TRef<IPlateCrossingList> GetCrossings(double x1, double y1, double x2, double y2) override;

private:
    std::vector<TRef<IBorehole>> Boreholes();
    bool HaveEqualLayerCounts(const std::vector<TRef<IBorehole>>& boreholes);

    TRef<IModel> FModel;
};
