#include "Source/DLLs/Ostrel/Unit_Settings.h"

void TSettingsBase::SetImageSize(int32_t width, int32_t height)
{
    FWidth = width;
    FHeight = height;
}

void TSettingsBase::GetImageSize(int32_t& width, int32_t& height)
{
    width = FWidth;
    height = FHeight;
}

void TModelFieldSettings::SetRealRect(double x1, double y1, double x2, double y2)
{
    FX1 = x1;
    FY1 = y1;
    FX2 = x2;
    FY2 = y2;
}

void TModelFieldSettings::GetRealRect(double& x1, double& y1, double& x2, double& y2)
{
    x1 = FX1;
    y1 = FY1;
    x2 = FX2;
    y2 = FY2;
}

void TSoilSectionSettings::SetSecLineCoords(double x1, double y1, double x2, double y2)
{
    FX1 = x1;
    FY1 = y1;
    FX2 = x2;
    FY2 = y2;
}

void TSoilSectionSettings::GetSecLineCoords(double& x1, double& y1, double& x2, double& y2)
{
    x1 = FX1;
    y1 = FY1;
    x2 = FX2;
    y2 = FY2;
}

TDiagramsPointSettings::TDiagramsPointSettings()
{
    FDiagramsVisability[static_cast<size_t>(TDiagramType::dtSzp)] = true;
}

void TDiagramsPointSettings::SetPointCoords(double x, double y)
{
    FX = x;
    FY = y;
}

void TDiagramsPointSettings::GetPointCoords(double& x, double& y)
{
    x = FX;
    y = FY;
}

void TDiagramsPointSettings::SetDiagramVisability(TDiagramType diagramType, bool value)
{
    const auto index = static_cast<size_t>(diagramType);
    if (index < FDiagramsVisability.size())
        FDiagramsVisability[index] = value;
}

bool TDiagramsPointSettings::GetDiagramVisability(TDiagramType diagramType)
{
    const auto index = static_cast<size_t>(diagramType);
    return index < FDiagramsVisability.size() && FDiagramsVisability[index];
}
