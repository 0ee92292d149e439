// The soil section scene: draws the section data's soil and water layers
// along the project's section line, the ground line, the line's ends "1" and
// "2", the plates cut by the line, the jet-grouting and pile fields crossing
// it, the scales and the grid, through a model painter in the bulks layer.
//
// Its default view frames the section's upper part: the whole depth when the
// section is shallow beside its width, otherwise a quarter of the width below
// the highest ground. That view is taken on the first render after creation
// and after every Fit. The data and the container are borrowed and must
// outlive the scene. One thread at a time.
#pragma once

#include "Source/DLLs/Ostrel/Unit_SectionDataNew.h"
#include "Source/Shell/Unit_BaseScene.h"

#include "Family/Interfaces/Painters.h"

class TSectionSceneNew : public TBaseScene
{
    TALUVO_INTERFACES(TSectionSceneNew, IPlateScene)

public:
    TSectionSceneNew(TSectionDataNew* sectionData, TProjectContainer* projectContainer);
    ~TSectionSceneNew() override;

    // Activates the scene and recomputes the data.
    void Activate() override;
    // The owner of the data and the container lets the scene go before
    // them (a caller may hold the scene longer): it draws nothing after.
    void DetachData();

    // The rectangle of the default view for a section of width W whose
    // ground lies at top and bottom at bottom: (upper, lower).
    static void DefaultView(double w, double top, double bottom, double& upper, double& lower);

protected:
    void PaintSelf(TSceneLayerType layer) override;
    void DoFit() override;

private:
    // Shows the default view on the own painter, once the data is valid.
    void RecalcRealBox();
    // P(i): borehole i's distance along the visible width.
    double PosOf(int32_t index) const;
    void Paint(ITaluvoPainter* painter);
    void DrawSoilLayers(ITaluvoPainter* painter);
    TRef<IKVPointList> GroundLine();
    void DrawWaterLayers(ITaluvoPainter* painter);
    void DrawLabels(ITaluvoPainter* painter);
    void DrawPlates(ITaluvoPainter* painter, IKVPointList* groundLine);
    void DrawFields(ITaluvoPainter* painter);
    void DrawScales(ITaluvoPainter* painter);
    // The polygon between the top and bottom levels of one layer across
    // the section boreholes.
    TRef<IKVPointList> LayerArea(const std::vector<double>& tops, const std::vector<double>& bottoms);

    TSectionDataNew* FSectionData;
    TProjectContainer* FProjectContainer;
    // The painter of the render in progress.
    ITaluvoPainter* FCurrentGraph = nullptr;
    bool FNeedsToRecalcRealBox = true;
    // The section line's ends.
    double FX1 = 0, FY1 = 0, FX2 = 0, FY2 = 0;
};
