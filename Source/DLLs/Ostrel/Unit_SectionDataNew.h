// The levels of a soil section along the project's section line: the soil
// and water layers of the boreholes the calculation core computes along the
// line, all columns ending at the lowest bottom, and the extent the section
// is shown in. Computed once per CalcDrawData; the scene draws from it.
//
// Horizontal positions are fractions of the line (given by the core for each
// section borehole) times the visible width; vertical ones are levels (m).
// The project container is borrowed. One thread at a time.
#pragma once

#include "Source/Shell/Unit_Containers.h"

#include "Family/Interfaces/TaluvoCore/ModelTools.h"

#include "Common/Geometry/Geometry.h"

#include <cstdint>
#include <functional>
#include <vector>

class TSectionDataNew
{
public:
    // Computes the data at once.
    explicit TSectionDataNew(TProjectContainer* projectContainer);
    TSectionDataNew(const TSectionDataNew&) = delete;
    TSectionDataNew& operator=(const TSectionDataNew&) = delete;
    ~TSectionDataNew();

    // Recomputes the levels; the data stays invalid when the project has no
    // two-point section line, no boreholes, boreholes of different layer
    // counts, or the core gives no section boreholes or levels that are not
    // numbers.
    void CalcDrawData();
    bool GetDrawDataValid() const { return FDrawDataValid; }
    // True after each successful computation; the reader clears it.
    bool GetNewDrawData() const { return FNewDrawData; }
    void SetNewDrawData(bool value) { FNewDrawData = value; }

    // 0, W, the highest top and the common bottom of the columns.
    void GetRealBox(double& x1, double& x2, double& y1, double& y2) const;
    // The stored levels; 0 outside the computed boreholes and layers.
    double GetH1s(int32_t iBoreHole, int32_t iLayer) const;
    double GetH2s(int32_t iBoreHole, int32_t iLayer) const;
    double GetWH1s(int32_t iBoreHole, int32_t iLayer) const;
    double GetWH2s(int32_t iBoreHole, int32_t iLayer) const;

    const TRef<ICalculatedBoreholeList>& GetSectionBoreholes() const { return FSectionBoreholes; }
    int32_t GetSectionBoreholeCount() const;
    int32_t GetSoilLayerCount() const { return FSoilLayerCount; }
    int32_t GetWaterLayerCount() const { return FWaterLayerCount; }
    double GetVisW() const { return FVisW; }
    double GetWH1() const { return FWH1; }
    double GetWH2() const { return FWH2; }
    TProjectContainer* GetProjectContainer() const { return FProjectContainer; }

    // The project's section line; nil without a project or line.
    TRef<IKVPointList> GetSectionLineSource() const;

    // The scene's default view, called by ForceToRecalcRealBox.
    void SetSceneRecalcRealBoxCallBack(std::function<void()> callBack)
    {
        FSceneRecalcRealBoxCallBack = std::move(callBack);
    }
    void ForceToRecalcRealBox();

private:
    void Initialize();
    bool ComputeSoilLevels();
    void ComputeWaterLevels();
    void ReleaseArrays();

    using TLevels = std::vector<std::vector<double>>;
    static double LevelAt(const TLevels& levels, int32_t iBoreHole, int32_t iLayer);

    TProjectContainer* FProjectContainer;
    bool FDrawDataValid = false;
    bool FPointsFixed = false;
    TRef<ICalculatedBoreholeList> FSectionBoreholes;
    TLevels FH1s;
    TLevels FH2s;
    TLevels FWH1s;
    TLevels FWH2s;
    int32_t FSoilLayerCount = 0;
    int32_t FWaterLayerCount = 0;
    double FVisW = 0;
    double FH1 = 0;
    double FH2 = 0;
    double FWH1 = 0;
    double FWH2 = 0;
    bool FNewDrawData = false;
    std::function<void()> FSceneRecalcRealBoxCallBack;
};
