// The project's soils and boreholes as the calculation kernels read them,
// and soil columns turned back into borehole objects for the program.
//
// TSoilModel is read from the model on the calling thread (the model must
// not change meanwhile) and is read-only afterwards: any thread may
// interpolate in it. Soil i of the table is soil i of the project's soil
// list; a layer whose soil is not in that list has soil -1 (the
// interpolator refuses such boreholes). A calculation scheme's copy may
// add soils reinforced by its pile and jet fields after the project's own.
#pragma once

#include "Family/Interfaces/TaluvoCore/Geology.h"
#include "Family/Interfaces/TaluvoCore/ModelTools.h"
#include "Family/TaluvoCore/Calculation/BoreholeInterpolation.h"
#include "Family/TaluvoCore/Unit_Geology.h"

#include <memory>
#include <span>
#include <vector>

struct TSoilModel
{
    std::vector<TRef<ISoil>> SoilRefs;
    std::vector<TaluvoCalc::TSoil> Soils;
    // The soils' names in quotes, for messages written on any thread.
    std::vector<QString> SoilCaptions;
    // The boreholes with a finite mouth point, in list order, as given to
    // the interpolator.
    std::vector<TRef<IBorehole>> Boreholes;
    TaluvoCalc::TBoreholeInterpolator Interpolator;
    // Why the interpolator refused the boreholes (empty when it is valid).
    std::vector<TaluvoCalc::TBoreholeError> Errors;
    // For each soil of the table after the project's own: the project soil
    // it reinforces.
    std::vector<int32_t> ReinforcedFrom;

    // The project soil a soil of the table stands for: a reinforced soil's
    // natural one, else the soil itself (-1 stays -1).
    int32_t NaturalSoil(int32_t soil) const;
};

std::shared_ptr<const TSoilModel> ReadSoilModel(IGeology* geology);

// The group of a soil in the table of the design resistance's coefficients,
// from the words of its name: gravelly, coarse and medium sands and
// coarse-grained soils with sandy filler; fine sands; silty sands; clayey
// soils (sandy loam, loam, clay, and a coarse-grained soil whose name tells
// a clayey filler or that has a liquidity index, which only a clayey filler
// has). Other soils (a sand whose name tells no grain size, fill, peat,
// silt, rock, unknown names) have none.
TaluvoCalc::TSoilGroup SoilGroup(const QString& soilName, double il);

// A borehole standing for a soil column at (X, Y): mouth level, soil
// layers and water layers of the column, and the column's natural stresses
// (sigma_zg and the pore pressure, by the kernels' overburden rule). The
// column's last layer reaches down without end; the borehole gives it the
// thickness down to the explored depth (NaN when the explored depth does
// not reach below its top). An aquitard at infinite depth is none (NaN).
// Made with the bottoms of all units of the interpolator's sequence at the
// point, the borehole lists every unit in sequence order instead, with zero
// thickness where the unit is absent: boreholes made so at several points
// have the same layers, layer j being the same unit in all. The first unit
// without end then has the thickness the last layer has above, and the
// units below it zero. The stresses always come from the column.
// Objects without notifier: any thread may make and read them.
class TCalculatedBorehole final : public TBorehole, public virtual IBoreholeStresses
{
    TALUVO_INTERFACES_INHERITED(TCalculatedBorehole, TBorehole, IBoreholeStresses)
    TALUVO_CLASS(TCalculatedBorehole)
public:
    TCalculatedBorehole() = default;
    TCalculatedBorehole(double x, double y, const TaluvoCalc::TSoilColumn& column, const TSoilModel& soils);
    TCalculatedBorehole(double x, double y, const TaluvoCalc::TSoilColumn& column, const TSoilModel& soils,
                        std::span<const double> unitBottoms);

    // Pa at a depth below the mouth (m); 0 at and above the mouth.
    double GetSzg(int32_t mode, double depth) override;
    double GetSzw(int32_t mode, double depth) override;

private:
    void AddSoilLayer(const TSoilModel& soils, int32_t soil, double top, double bottom, double explored);
    void AddWaterAndStresses(const TaluvoCalc::TSoilColumn& column, const TSoilModel& soils);

    TaluvoCalc::TOverburden FOverburden;
};
