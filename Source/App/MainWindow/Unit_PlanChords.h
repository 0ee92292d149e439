// The plan inspection chords: a mouse button released over the plan with
// modifier keys held asks the calculation results what lies under the
// cursor. The modifiers (mask Ctrl 1, Shift 2, Alt 4) choose at most one
// chord, tested in this order, the first that matches winning:
//   Shift+Ctrl+Alt  the Excel settlement report of the soil node;
//   Ctrl+Alt        the element text and the node text;
//   Shift+Ctrl      the area load text;
//   Alt             the pile text;
//   Shift           the node results text;
//   Ctrl            the plate's pile table to the clipboard.
// A message shows only when its text is not empty. Every number is printed
// through Format with the format settings in force (NaN as "NAN").
//
// The main window calls MouseUp after it has passed the event to the
// editor's command pipe. Main thread only. The containers and the messenger
// are borrowed.
#pragma once

#include <QString>

#include <cstdint>

class TMessager;
class TPlateAppContainer;
class TProjectContainer;
class TSceneContainer;
struct IModel;
struct IResults;
struct IResultsInfo;
struct ISettings;

class TPlanChords
{
public:
    explicit TPlanChords(TMessager* messager) : FMessager(messager) {}

    void SetSceneContainer(TSceneContainer* value) { FSceneContainer = value; }
    void SetProjectContainer(TProjectContainer* value) { FProjectContainer = value; }
    void SetAppContainer(TPlateAppContainer* value) { FAppContainer = value; }

    // The released pixel of the plan and the modifier mask.
    void MouseUp(int32_t xe, int32_t ye, int32_t shift);
    // The chord of the mask at the model point (x, y).
    void Apply(int32_t shift, double x, double y, IModel& model, IResults& results, ISettings& settings);

    // The texts; empty when nothing is found there.
    static QString ElementText(IResultsInfo& info, double x, double y);
    static QString NodeText(IModel& model, IResultsInfo& info, double x, double y);
    static QString AreaLoadText(IModel& model, double x, double y);
    static QString PileText(IResultsInfo& info, double x, double y);
    static QString NodeResultsText(IResults& results, double x, double y);
    // Tab-separated lines ending in CR LF; empty without valid results or
    // without a plate with piles under the point.
    static QString PlatePileTable(IModel& model, IResults& results, double x, double y);

private:
    void RunNodeExcelReport(IResults& results, ISettings& settings, double x, double y);
    void CopyPlatePileTable(IModel& model, IResults& results, double x, double y);
    void Show(const QString& text);

    TMessager* FMessager = nullptr;
    TSceneContainer* FSceneContainer = nullptr;
    TProjectContainer* FProjectContainer = nullptr;
    TPlateAppContainer* FAppContainer = nullptr;
};
