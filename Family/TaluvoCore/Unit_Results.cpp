#include "Family/TaluvoCore/Unit_Results.h"

#include "Common/Base/SysUtils.h"

#include <cmath>
#include <limits>

namespace {
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
}

TEmptyResults::TEmptyResults() : FSchemeCheck(MakeCounted<TSchemeCheck>(0, 0)) {}

void TEmptyResults::SetSchemeCheck(int32_t errorCount, int32_t warningCount, const QString& reportText,
                                   const QString& warningsText)
{
    std::lock_guard lock(FMutex);
    FSchemeCheck = MakeCounted<TSchemeCheck>(errorCount, warningCount);
    FReportText = reportText;
    FWarningsText = warningsText;
}

void TEmptyResults::SetReportText(const QString& text)
{
    std::lock_guard lock(FMutex);
    FReportText = text;
}

TRef<ISchemeCheck> TEmptyResults::GetSchemeCheck()
{
    std::lock_guard lock(FMutex);
    return FSchemeCheck;
}

QString TEmptyResults::GetReportText()
{
    std::lock_guard lock(FMutex);
    return FReportText;
}

QString TEmptyResults::GetWarningsText()
{
    std::lock_guard lock(FMutex);
    return FWarningsText;
}

// No area, plate or field result exists: every index is out of range.
TRef<IResultsArea> TEmptyResults::GetArea(int32_t) { throw EArgumentOutOfRangeException(); }

TRef<IPlateResult> TEmptyResults::GetPlateResult(int32_t) { throw EArgumentOutOfRangeException(); }

TRef<IJetFieldResult> TEmptyResults::GetJetFieldResult(int32_t) { throw EArgumentOutOfRangeException(); }

bool TEmptyResults::FindNodeAtPoint(int32_t& areaIndex, int32_t& plateIndex, double, double, int32_t& nodeIndex,
                                    TRef<IResultsSoilNode>& soilNode, double& nodeX, double& nodeY, double& value)
{
    areaIndex = plateIndex = nodeIndex = -1;
    soilNode = nullptr;
    nodeX = nodeY = value = NaN;
    return false;
}

bool TEmptyResults::FindElementAtPoint(double, double, int32_t& areaIndex, int32_t& elementIndex)
{
    areaIndex = elementIndex = -1;
    return false;
}

bool TEmptyResults::FindPileAtPoint(double, double, int32_t& index1, int32_t& index2, double& pileX, double& pileY,
                                    double& settlement, double& force)
{
    index1 = index2 = -1;
    pileX = pileY = settlement = force = NaN;
    return false;
}

bool TEmptyResults::GetNodeField(int32_t, int32_t, const TLPoint*& points, const double*& values,
                                 int32_t& triangleCount)
{
    points = nullptr;
    values = nullptr;
    triangleCount = 0;
    return false;
}

bool TEmptyResults::GetElementField(int32_t, int32_t, bool, const TLPoint*& points, const double*& values,
                                    int32_t& triangleCount)
{
    return GetNodeField(-1, 0, points, values, triangleCount);
}

bool TEmptyResults::GetPileField(int32_t, int32_t, const TLPoint*& points, const double*& diameters,
                                 const double*& quadSides, const double*& values, int32_t& pileCount)
{
    points = nullptr;
    diameters = quadSides = values = nullptr;
    pileCount = 0;
    return false;
}

bool TEmptyResults::GetPileSeries(int32_t, int32_t, double& settlement, double& force)
{
    settlement = force = NaN;
    return false;
}
