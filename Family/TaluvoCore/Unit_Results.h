// The results of a project. A project starts with empty, invalid results
// (status 0); the scheme check and the calculation fill them. Reading is
// safe from a report job's worker thread while the main thread waits.
#pragma once

#include "Family/Interfaces/TaluvoCore/Results.h"

#include <QString>

#include <mutex>

class TSchemeCheck final : public TInterfacedObject, public ISchemeCheck
{
    TALUVO_INTERFACES(TSchemeCheck, ISchemeCheck)
public:
    TSchemeCheck(int32_t errorCount, int32_t warningCount) : FErrorCount(errorCount), FWarningCount(warningCount) {}
    int32_t GetErrorCount() override { return FErrorCount; }
    int32_t GetWarningCount() override { return FWarningCount; }

private:
    int32_t FErrorCount;
    int32_t FWarningCount;
};

// Results without a calculation: invalid, no areas, no plates, no piles;
// every search finds nothing. The scheme check's outcome and texts are set
// by the calculator.
class TEmptyResults final : public TInterfacedObject, public IResults, public IResultsInfo, public IResultsIterations
{
    TALUVO_INTERFACES(TEmptyResults, IResults, IResultsInfo, IResultsIterations)
public:
    TEmptyResults();
    // The outcome of the last scheme check.
    void SetSchemeCheck(int32_t errorCount, int32_t warningCount, const QString& reportText,
                        const QString& warningsText);
    // The message of a calculation that gave no results (any thread).
    void SetReportText(const QString& text);

    bool IsValid() override { return false; }
    int32_t GetStatus() override { return 0; }
    TRef<ISchemeCheck> GetSchemeCheck() override;
    TRef<IResultsInfo> GetInfo() override { return this; }
    int32_t GetAreaCount() override { return 0; }
    TRef<IResultsArea> GetArea(int32_t index) override;
    int32_t GetPlateResultCount() override { return 0; }
    TRef<IPlateResult> GetPlateResult(int32_t index) override;
    int32_t GetJetFieldResultCount() override { return 0; }
    TRef<IJetFieldResult> GetJetFieldResult(int32_t index) override;
    int32_t GetPileCount() override { return 0; }

    QString GetReportText() override;
    QString GetWarningsText() override;
    bool FindNodeAtPoint(int32_t& areaIndex, int32_t& plateIndex, double x, double y, int32_t& nodeIndex,
                         TRef<IResultsSoilNode>& soilNode, double& nodeX, double& nodeY, double& value) override;
    bool FindElementAtPoint(double x, double y, int32_t& areaIndex, int32_t& elementIndex) override;
    bool FindPileAtPoint(double x, double y, int32_t& index1, int32_t& index2, double& pileX, double& pileY,
                         double& settlement, double& force) override;
    TRef<IResultsIterations> GetIterations() override { return this; }
    TRef<IPlateSummary> GetPlateSummary(int32_t, int32_t) override { return nullptr; }

    int32_t GetIterationCount() override { return 0; }
    bool GetNodeField(int32_t iterIndex, int32_t kind, const TLPoint*& points, const double*& values,
                      int32_t& triangleCount) override;
    bool GetElementField(int32_t iterIndex, int32_t kind, bool isFlat, const TLPoint*& points, const double*& values,
                         int32_t& triangleCount) override;
    bool GetPileField(int32_t iterIndex, int32_t kind, const TLPoint*& points, const double*& diameters,
                      const double*& quadSides, const double*& values, int32_t& pileCount) override;
    bool GetPileSeries(int32_t plateIndex, int32_t row, double& settlement, double& force) override;

private:
    std::mutex FMutex;
    TRef<ISchemeCheck> FSchemeCheck;
    QString FReportText;
    QString FWarningsText;
};
