// Questions about the model that change nothing: boreholes interpolated at
// any point of the plan (with their natural stresses), the boreholes along
// a section line, the triangulation of the borehole mouths, and the plates
// cut by a section line.
//
// Boreholes are interpolated by the calculation kernels' interpolator (the
// same as the calculation's soil columns): nil when the model has no
// borehole or when the boreholes cannot be interpolated (the scheme check
// says why). The results are new objects without a notifier; reading is
// safe from a report job's thread.
#pragma once

#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/ModelTools.h"
#include "Family/TaluvoCore/Unit_Results.h"

struct TSoilModel;

class TModelTools final : public TInterfacedObject,
                          public IModelTools,
                          public IBoreholeInterpolator,
                          public IPlateSectionTool
{
    TALUVO_INTERFACES(TModelTools, IModelTools, IBoreholeInterpolator, IPlateSectionTool)
public:
    TModelTools(TRef<IModel> model, TRef<TResults> results) : FModel(std::move(model)), FResults(std::move(results)) {}

    TRef<IBoreholeInterpolator> GetBoreholeInterpolator() override { return this; }
    TRef<IPlateSectionTool> GetPlateSectionTool() override { return this; }
    // Bound to the results of the moment: their loads and soil columns.
    TRef<IStressCalculator> GetStressCalculator() override;

    TRef<IBorehole> GetBorehole(int32_t mode, double x, double y) override;
    TRef<ITriangulation> GetTriangulation() override;
    TRef<ICalculatedBoreholeList> GetSectionBoreholes(double x1, double y1, double x2, double y2) override;
    TRef<IPlateCrossingList> GetCrossings(double x1, double y1, double x2, double y2) override;

private:
    std::shared_ptr<const TSoilModel> SoilModel();

    TRef<IModel> FModel;
    TRef<TResults> FResults;
};
