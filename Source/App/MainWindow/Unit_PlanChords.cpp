/*
 * Turns a mouse release on the plan view into information pop-ups or actions, chosen by the held
 * modifier keys. MouseUp checks that the scene and project exist, converts the screen point to
 * real coordinates and passes them to Apply. Apply picks one builder or action for the key
 * combination. Each text builder looks up the model or results at the point and returns empty text
 * when nothing is found, and Show drops empty text. Ctrl alone copies a plate's pile table to the
 * clipboard; Shift+Ctrl+Alt stores the node under the cursor in the debug settings and then starts
 * an application job.
 */
#include "Source/App/MainWindow/Unit_PlanChords.h"

#include "Source/App/Unit_Messager.h"
#include "Source/Shell/Unit_BaseScene.h"
#include "Source/Shell/Unit_Containers.h"

#include "Family/Interfaces/Scenes.h"
#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Results.h"
#include "Family/Interfaces/TaluvoCore/Settings.h"

#include "Common/Base/Format.h"
#include "Common/Unit_Util.h"

#include <QClipboard>
#include <QGuiApplication>

#include <cmath>

namespace {

const QString LineBreak = QStringLiteral("\r\n");

// The application's job that writes the Excel settlement report of the
// current soil node.
constexpr uint8_t ExcelReportJob = 2;

// True only when every bit of mask is set, and extra bits do not matter. So a Shift+Ctrl press
// also satisfies Holds(shift, Shift), which is why Apply tests the larger combinations first.
bool Holds(int32_t shift, int32_t mask) { return (shift & mask) == mask; }

constexpr int32_t Ctrl = TShiftConverter::CtrlMask;
constexpr int32_t Shift = TShiftConverter::ShiftMask;
constexpr int32_t Alt = TShiftConverter::AltMask;

// The fields start as -1 and NaN, so a lookup that fills only some of them leaves sentinels that
// callers can test, as NodeResultsText does with the indices.
struct TFoundNode
{
    int32_t Area = -1;
    int32_t Plate = -1;
    int32_t Node = -1;
    TRef<IResultsSoilNode> SoilNode;
    double X = NAN;
    double Y = NAN;
    double Value = NAN;
};

// Fills found through the lookup's out-parameters and returns the lookup's own success flag
// unchanged.
bool FindNode(IResultsInfo& info, double x, double y, TFoundNode& found)
{
    return info.FindNodeAtPoint(found.Area, found.Plate, x, y, found.Node, found.SoilNode, found.X, found.Y,
                                found.Value);
}

// The area of the plate of that index; NaN outside every plate.
double PlateArea(IModel& model, int32_t plateIndex)
{
    TRef<IPlateList> plates = model.GetPlates();
    if (plateIndex < 0 || plateIndex >= plates->GetCount())
        return NAN;
    return plates->GetItem(plateIndex)->GetArea();
}

// One line per layer of a layer-wise summation: depths, the additional and
// the natural stress at top and bottom and the mean additional stress in
// kPa, the layer's settlement in mm; " *" marks the layer where the
// compressible depth ends.
QString LayerLines(IResultsSoilNode* soilNode)
{
    // Only soil nodes that also expose the layer-wise summation interface produce lines; any other
    // soil node gives empty text.
    TRef<ILayerwiseSummationNode> node = QueryRef<ILayerwiseSummationNode>(TRef<IResultsSoilNode>(soilNode));
    if (!node)
        return {};
    QString lines;
    for (int32_t i = 0; i < node->GetLayerCount(); ++i) {
        TRef<ILayerwiseSummationLayer> layer = node->GetLayer(i);
        lines += Format(u"%.2f - %.2f :: %.1f - %.1f | %.1f - %.1f | %.1f | %.1f",
                        {layer->GetZTop(), layer->GetZBottom(), layer->GetSzpTop() / 1000, layer->GetSzpBottom() / 1000,
                         layer->GetSzgTop() / 1000, layer->GetSzgBottom() / 1000, layer->GetSzpAvg() / 1000,
                         layer->GetLayerSettlement() * 1000});
        if (i == node->GetHcLayerIndex())
            lines += QStringLiteral(" *");
        lines += LineBreak;
    }
    return lines;
}

} // namespace

void TPlanChords::MouseUp(int32_t xe, int32_t ye, int32_t shift)
{
    if (!FSceneContainer || !FSceneContainer->GetScene() || !FProjectContainer || !FProjectContainer->Project())
        return;
    TRef<ITaluvoProject> project = FProjectContainer->Project();
    TRef<IResults> results = project->GetResults();
    TRef<IModel> model = project->GetModel();
    TRef<ISettings> settings = project->GetSettings();
    if (!results || !model || !settings)
        return;
    double x = NAN, y = NAN;
    // x and y stay NaN unless ScreenToReal writes them.
    FSceneContainer->GetScene()->ScreenToReal(xe, ye, x, y);
    Apply(shift, x, y, *model, *results, *settings);
}

void TPlanChords::Apply(int32_t shift, double x, double y, IModel& model, IResults& results, ISettings& settings)
{
    TRef<IResultsInfo> info = results.GetInfo();
    if (!info)
        return;
    // The tests run from most keys to fewest because Holds accepts extra bits; Shift+Ctrl+Alt
    // would also match Ctrl+Alt. Shift+Alt matches no pair tested here and falls through to the
    // Alt branch, giving PileText. A press with no modifier does nothing.
    if (Holds(shift, Shift | Ctrl | Alt)) {
        RunNodeExcelReport(results, settings, x, y);
    } else if (Holds(shift, Ctrl | Alt)) {
        const QString element = ElementText(*info, x, y);
        const QString node = NodeText(model, *info, x, y);
        // Shown when either part was found; a missing part leaves an empty line in the message.
        if (!element.isEmpty() || !node.isEmpty())
            Show(element + LineBreak + node);
    } else if (Holds(shift, Shift | Ctrl)) {
        Show(AreaLoadText(model, x, y));
    } else if (Holds(shift, Alt)) {
        Show(PileText(*info, x, y));
    } else if (Holds(shift, Shift)) {
        Show(NodeResultsText(results, x, y));
    } else if (Holds(shift, Ctrl)) {
        CopyPlatePileTable(model, results, x, y);
    }
}

void TPlanChords::RunNodeExcelReport(IResults& results, ISettings& settings, double x, double y)
{
    if (!FAppContainer || !FAppContainer->Application() || !results.IsValid())
        return;
    TFoundNode found;
    // Stops before touching the settings when no node lies under the point.
    if (!FindNode(*results.GetInfo(), x, y, found))
        return;
    // The area and node found under the cursor are written to the debug settings before the job is
    // started.
    TRef<ISettingsDebug> debug = settings.GetDebug();
    debug->SetCurrAreaIndex(found.Area);
    debug->SetCurrNodeIndex(found.Node);
    FAppContainer->Application()->RunExecutor(ExcelReportJob);
}

void TPlanChords::CopyPlatePileTable(IModel& model, IResults& results, double x, double y)
{
    const QString table = PlatePileTable(model, results, x, y);
    if (table.isEmpty())
        return;
    // An empty table means no plate with piles was hit, so the clipboard is left untouched and no
    // message appears.
    QGuiApplication::clipboard()->setText(table);
    Show(QStringLiteral("Данные о сваях плиты внесены в буфер обмена!"));
}

void TPlanChords::Show(const QString& text)
{
    // Failed lookups return empty text, so this check makes them silent rather than showing a
    // blank dialog.
    if (!text.isEmpty() && FMessager)
        FMessager->MessageDlg(text, TMsgDlgType::mtCustom, {TMsgDlgBtn::mbOK});
}

QString TPlanChords::ElementText(IResultsInfo& info, double x, double y)
{
    int32_t area = -1, element = -1;
    if (!info.FindElementAtPoint(x, y, area, element))
        return {};
    return Format(u"Элемент № %2d - %2d (X = %.2f | Y = %.2f)", {area, element, x, y});
}

QString TPlanChords::NodeText(IModel& model, IResultsInfo& info, double x, double y)
{
    TFoundNode found;
    if (!FindNode(info, x, y, found))
        return {};
    QString text =
        Format(u"Узел № %2d - %2d (X = %.2f | Y = %.2f) - %.3f\r\n  плита %2d (площадь = %.2f):",
               {found.Area, found.Node, found.X, found.Y, found.Value, found.Plate, PlateArea(model, found.Plate)});
    text += LineBreak + LineBreak;
    if (found.SoilNode)
        text += LayerLines(found.SoilNode.get());
    return text;
}

QString TPlanChords::AreaLoadText(IModel& model, double x, double y)
{
    // The first area load whose polygon contains the point wins, so any later overlapping loads
    // are never reported.
    TRef<IAreaLoadList> loads = model.GetLoads()->GetAreaLoads();
    for (int32_t i = 0; i < loads->GetCount(); ++i) {
        TRef<IAreaLoad> load = loads->GetItem(i);
        TRef<IKVPolygon> polygon = load->GetPolygon();
        if (!polygon || !polygon->IsContainPoint(x, y, true, 0))
            continue;
        const double value = load->GetValue(), area = polygon->GetArea();
        // Pa x m2 / 1e6: the force in meganewtons.
        return Format(u"Нагрузка № %2d: \r\n  нагрузка - %.2f кПа\r\n  площадь - %.2f м2\r\n  сила - %.2f МН",
                      {i, value / 1000, area, value * area / 1e6});
    }
    return {};
}

QString TPlanChords::PileText(IResultsInfo& info, double x, double y)
{
    int32_t index1 = -1, index2 = -1;
    double pileX = NAN, pileY = NAN, settlement = NAN, force = NAN;
    if (!info.FindPileAtPoint(x, y, index1, index2, pileX, pileY, settlement, force))
        return {};
    return Format(u"Свая № %2d - %2d (X = %.2f | Y = %.2f)\r\n  осадка %.2f мм\r\n  нагрузка %.2f кН\r\n\r\n",
                  {index1, index2 + 1, pileX, pileY, settlement * 1000, force / 1000});
}

QString TPlanChords::NodeResultsText(IResults& results, double x, double y)
{
    TFoundNode found;
    // Rejects the result when any index stayed at -1, even if the lookup reported success.
    if (!FindNode(*results.GetInfo(), x, y, found) || found.Area == -1 || found.Plate == -1 || found.Node == -1)
        return {};
    TRef<IResultsArea> area = results.GetArea(found.Area);
    if (!area)
        return {};
    const TResultsNodeValues v = area->GetNodeValues(found.Node);
    return Format(u"Узел № %2d - %2d (X = %.2f | Y = %.2f)\r\n  S  = %.2f мм\r\n  Sp = %.2f мм\r\n  P  = %.1f кПа\r\n"
                  u"  K  = %.0f кН/м3\r\n  Hc = %.2f м",
                  {found.Area, found.Node, found.X, found.Y, v.S * 1000, v.Sp * 1000, v.P / 1000, v.K / 1000, v.Hc});
}

QString TPlanChords::PlatePileTable(IModel& model, IResults& results, double x, double y)
{
    if (!results.IsValid())
        return {};
    TRef<IPlateList> plates = model.GetPlates();
    // Only the first plate containing the point is considered; the function returns inside the
    // loop whether or not that plate has piles.
    for (int32_t i = 0; i < plates->GetCount(); ++i) {
        if (!plates->GetItem(i)->IsPointInside(x, y))
            continue;
        // Plate results are indexed like the model's plates, so the index is checked against the
        // result count before reading.
        TRef<IPlateResult> plate = i < results.GetPlateResultCount() ? results.GetPlateResult(i) : nullptr;
        if (!plate || plate->GetPileCount() == 0)
            return {};
        TRef<IResultsIterations> series = results.GetInfo()->GetIterations();
        QString table = Format(u"Сваи плиты № %d:", {i}) + LineBreak;
        table +=
            Format(u"%4s\t%6s\t%6s\t%6s\t%6s", {QStringLiteral("#"), QStringLiteral("X, м"), QStringLiteral("Y, м"),
                                                QStringLiteral("s, см"), QStringLiteral("F, кН")}) +
            LineBreak;
        for (int32_t row = 0; row < plate->GetPileCount(); ++row) {
            const TLPoint pile = plate->GetPile(row);
            double settlement = NAN, force = NAN;
            // Without iteration data, or when the series lookup fails, the row still appears but
            // with NaN settlement and force. Example: 0.015 and 250000 print as 1.50 cm and 250.00
            // kN.
            if (!series || !series->GetPileSeries(i, row, settlement, force))
                settlement = force = NAN;
            table += Format(u"%4d\t%6.2f\t%6.2f\t%6.2f\t%6.2f", {row, pile.X, pile.Y, settlement * 100, force / 1000}) +
                     LineBreak;
        }
        return table;
    }
    return {};
}
