// The results text panel.
#include "Source/Panels/Unit_VisioControllers.h"

#include "Source/Editor/Unit_InfroStructPack.h"
#include "Source/Panels/Unit_UIFrame.h"
#include "Source/Shell/Unit_Containers.h"

#include "Family/Interfaces/TaluvoCore/Results.h"

#include "Common/Unit_Util.h"

#include <QScopeGuard>
#include <QSplitter>
#include <QTextCursor>
#include <QTextEdit>

#include <cmath>
#include <utility>

namespace {

// Builds the results text shown in the report panel, or the error report when the results are not
// valid. For valid results it writes one block per plate with settlements, design resistance,
// forces, area, mean pressure and compressible depth. TResReportLines collects caption and value
// pairs, formatting each number with its unit, and TResReportController writes them into
// redtResReport, in bold where a line is flagged. Activate lends the splitter panel and queues
// Rebuild through FPostTarget, so the text is built after the current event finishes.
QString Fixed(double value, int32_t digits) { return TDoubleStrConverter::DoubleToStr(value, digits); }

// A force or a moment: MN (MN·m) above 10⁶, else kN (kN·m).
QString ForceText(double value, const char* mega, const char* kilo)
{
    // Values above 10⁶ in size switch to the mega unit: 2.5e6 gives 2.50 with the mega unit, while
    // 350000 gives 350.00 with the kilo unit.
    if (std::abs(value) > 1e6)
        return Fixed(value / 1e6, 2) + QString::fromUtf8(mega);
    return Fixed(value / 1e3, 2) + QString::fromUtf8(kilo);
}

} // namespace

// --------------------------------------------------------- TResReportLines

void TResReportLines::AddDataLine(TParamLineType paramLineType, bool bold, double value)
{
    // A NaN value adds no line at all, so missing results drop out of the block.
    if (std::isnan(value))
        return;
    QString caption;
    QString text;
    switch (paramLineType) {
    case TParamLineType::ltSmax:
        caption = QStringLiteral("  Макс. осадка     ");
        // Settlements arrive in metres and are shown in cm: 0.035 reads as 3.50.
        text = Fixed(value * 100, 2) + QStringLiteral(" см");
        break;
    case TParamLineType::ltSmin:
        caption = QStringLiteral("  Мин. осадка      ");
        text = Fixed(value * 100, 2) + QStringLiteral(" см");
        break;
    case TParamLineType::ltdS_dL:
        caption = QStringLiteral("  Отн. разн. осадок");
        text = Fixed(value, 4);
        break;
    case TParamLineType::ltDesignR:
        caption = QStringLiteral("  Расч. сопр-ние   ");
        text = Fixed(value / 1000, 2) + QStringLiteral(" кПа ");
        break;
    case TParamLineType::ltF:
        caption = QStringLiteral("  Сумм. сила       ");
        text = ForceText(value, " МН", " кН");
        break;
    case TParamLineType::ltMx:
        caption = QStringLiteral("  Сумм. момент Mx  ");
        text = ForceText(value, " МН·м", " кН·м");
        break;
    case TParamLineType::ltMy:
        caption = QStringLiteral("  Сумм. момент My  ");
        text = ForceText(value, " МН·м", " кН·м");
        break;
    case TParamLineType::ltHmin:
        caption = QStringLiteral("  Минимальная      ");
        // Depths are right-justified to 6 characters so the two depth lines align.
        text = Fixed(value, 2).rightJustified(6, QLatin1Char(' ')) + QStringLiteral(" м");
        break;
    case TParamLineType::ltHmax:
        caption = QStringLiteral("  Максимальная     ");
        text = Fixed(value, 2).rightJustified(6, QLatin1Char(' ')) + QStringLiteral(" м");
        break;
    case TParamLineType::ltSquare:
        caption = QStringLiteral("  Площадь          ");
        text = Fixed(value, 2) + QStringLiteral(" м² ");
        break;
    case TParamLineType::ltMedPress:
        caption = QStringLiteral("  Средн. давление  ");
        text = Fixed(value / 1000, 2) + QStringLiteral(" кПа ");
        break;
    // Any other type still adds a line, with an empty caption and value.
    default:
        break;
    }
    push_back(TLineRec{false, caption, text, bold});
}

void TResReportLines::AddString(const QString& line, bool bold) { push_back(TLineRec{false, line, QString(), bold}); }

QString TResReportLines::Text(const TLineRec& line)
{
    // Bold lines take one tab before the value, and normal lines take two.
    return line.Parameter + (line.Bold ? QStringLiteral("\t") : QStringLiteral("\t\t")) + line.Value;
}

// ----------------------------------------------------- TResReportController

TResReportController::TResReportController(TInfroStructPack* infroStructPack, TfrmUIComp* uiFrame, QWidget* targetPanel)
    : TInplaceController(infroStructPack, uiFrame, targetPanel), FPostTarget(std::make_unique<QObject>())
{
}

TResReportController::~TResReportController() = default;

void TResReportController::Activate(TCommunicator* communicator)
{
    // A second Activate, or one without the frame or the target panel, does nothing.
    if (FActive || !FUIFrame || !FTargetPanel)
        return;
    TInplaceController::Activate(communicator);
    LendPanel(FUIFrame->splResReport, true);
    ProcessNotification();
    // Queued so that Rebuild runs once control returns to the event loop. The call is bound to
    // FPostTarget, which the controller owns, so a destroyed controller gets no late Rebuild.
    QMetaObject::invokeMethod(
        FPostTarget.get(), [this] { RunGuarded(FInfroStructPack, [this] { Rebuild(); }); }, Qt::QueuedConnection);
}

void TResReportController::DeActivate()
{
    if (!FActive)
        return;
    GiveBackPanel(FUIFrame->splResReport);
    TInplaceController::DeActivate();
}

void TResReportController::ProcessNotification()
{
    if (!FCommunicator || !FUIFrame)
        return;
    // Only the show and hide notifications act; others leave the splitter as it is.
    if (FCommunicator->GetNotification() == TNotifType::ntShowGUI)
        FUIFrame->splResReport->show();
    else if (FCommunicator->GetNotification() == TNotifType::ntHideGUI)
        FUIFrame->splResReport->hide();
}

void TResReportController::AddLines(const TResReportLines& lines)
{
    QTextCursor cursor(FUIFrame->redtResReport->document());
    cursor.movePosition(QTextCursor::End);
    bool first = true;
    for (const TLineRec& line : lines) {
        // A new block comes before every line but the first, which goes into the block at the end
        // of the document.
        if (!std::exchange(first, false))
            cursor.insertBlock();
        QTextCharFormat format;
        format.setFontWeight(line.Bold ? QFont::Bold : QFont::Normal);
        cursor.insertText(TResReportLines::Text(line), format);
    }
}

void TResReportController::Rebuild()
{
    QTextEdit* edit = FUIFrame->redtResReport;
    edit->setUpdatesEnabled(false);
    // Updates come back on at every return, early or not.
    const auto updatesOn = qScopeGuard([edit] { edit->setUpdatesEnabled(true); });
    edit->clear();
    TProjectContainer* projects = FInfroStructPack ? FInfroStructPack->GetProjectContainer() : nullptr;
    if (!projects || !projects->Project())
        return;
    const TRef<IResults> results = projects->Project()->GetResults();
    if (!results)
        return;
    TResReportLines lines;
    // The collected lines are written on every return after this point, including the early return
    // in the plate loop.
    const auto write = qScopeGuard([this, &lines] { AddLines(lines); });
    if (!results->IsValid()) {
        lines.AddString(QStringLiteral("Возникли следующие ошибки:"), true);
        for (const QString& line : results->GetInfo()->GetReportText().split(QLatin1Char('\n')))
            lines.AddString(line, false);
        return;
    }
    lines.AddString(QStringLiteral("      РЕЗУЛЬТАТЫ РАСЧЕТА"), true);
    // Two status values add a bold note under the title.
    if (results->GetStatus() == 2)
        lines.AddString(QStringLiteral("   расчет прерван пользователем"), true);
    else if (results->GetStatus() == 3)
        lines.AddString(QStringLiteral("   Отсутствие сходимости"), true);
    lines.AddString(QString(), false);
    const TRef<IPlateList> plates = projects->Model() ? projects->Model()->GetPlates() : nullptr;
    for (int32_t i = 0; i < results->GetPlateResultCount(); ++i) {
        // Plates are matched to results by index. The first result without a plate ends the report
        // there, keeping what was already collected.
        const TRef<IPlate> plate = plates && i < plates->GetCount() ? plates->GetItem(i) : nullptr;
        if (!plate)
            return;
        if (i > 0) {
            // A rule of 47 underscores and a blank line separate the plates.
            lines.AddString(QString(47, QLatin1Char('_')), false);
            lines.AddString(QString(), false);
        }
        AddPlateBlock(lines, *results, i, plate.get());
    }
}

void TResReportController::AddPlateBlock(TResReportLines& lines, IResults& results, int32_t index, IPlate* plate)
{
    const TRef<IPlateSummary> summary = results.GetInfo()->GetPlateSummary(index, -1);
    if (!summary)
        return;
    lines.AddString(plate->GetShortCaption(), true);
    lines.AddDataLine(TParamLineType::ltSmax, true, summary->GetSettlementMax());
    lines.AddDataLine(TParamLineType::ltSmin, false, summary->GetSettlementMin());
    lines.AddDataLine(TParamLineType::ltdS_dL, true, summary->GetRelativeSettlementDiff());
    // Design resistance is listed only when both the plate result and its resistance exist.
    if (const TRef<IPlateResult> plateResult = results.GetPlateResult(index))
        if (const TRef<IDesignResistance> resistance = plateResult->GetDesignResistance())
            lines.AddDataLine(TParamLineType::ltDesignR, false, resistance->GetR());
    lines.AddString(QString(), false);
    lines.AddDataLine(TParamLineType::ltF, false, summary->GetForce());
    lines.AddDataLine(TParamLineType::ltSquare, false, plate->GetArea());
    // Mean pressure is the force divided by the plate area.
    lines.AddDataLine(TParamLineType::ltMedPress, false, summary->GetForce() / plate->GetArea());
    lines.AddDataLine(TParamLineType::ltMx, false, summary->GetMx());
    lines.AddDataLine(TParamLineType::ltMy, false, summary->GetMy());
    lines.AddString(QString(), false);
    lines.AddString(QStringLiteral("Глубины сжимаемой толщи:"), false);
    lines.AddDataLine(TParamLineType::ltHmin, false, summary->GetHMin());
    lines.AddDataLine(TParamLineType::ltHmax, false, summary->GetHMax());
}
