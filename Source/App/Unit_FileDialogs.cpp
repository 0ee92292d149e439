#include "Source/App/Unit_FileDialogs.h"

#include <QFileDialog>

QStringList TQtFileDialogs::NameFilters(const QString& filter)
{
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
        // Qt reads the patterns from the last parentheses of the caption.
        const QString& caption = parts[i];
        result << (caption.endsWith(QLatin1Char('(') + patterns + QLatin1Char(')'))
                       ? caption
                       : caption + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    }
    return result;
}

bool TQtFileDialogs::ExecuteOpen(TFileDialogParams& params) { return Execute(params, false); }

bool TQtFileDialogs::ExecuteSave(TFileDialogParams& params) { return Execute(params, true); }

bool TQtFileDialogs::Execute(TFileDialogParams& params, bool save)
{
    QFileDialog dialog(FParent, params.Title, params.InitialDir);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (save)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList filters = NameFilters(params.Filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.value(std::clamp<qsizetype>(params.FilterIndex - 1, 0, filters.size() - 1)));
    }
    if (!params.FileName.isEmpty())
        dialog.selectFile(params.FileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    params.FileName = dialog.selectedFiles().constFirst();
    params.FilterIndex = static_cast<int32_t>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    if (params.FilterIndex < 1)
        params.FilterIndex = 1;
    return true;
}
