// The open and save dialogs of the project manager, the DXF import and the
// developer window, behind a small interface so that tests can answer them.
//
// A filter list is given in the form "Caption|pattern|Caption|pattern..."
// (patterns separated by ";" within one entry); the filter index is 1-based,
// in and out. Main thread only.
#pragma once

#include <QString>

#include <cstdint>

class QWidget;

struct TFileDialogParams
{
    QString Title;
    QString Filter;
    int32_t FilterIndex = 1;
    QString InitialDir;
    // In: the proposed name; out: the chosen file's full path.
    QString FileName;
};

class IFileDialogs
{
public:
    virtual ~IFileDialogs() = default;
    // True when the user chose a file; params then hold it and its filter.
    virtual bool ExecuteOpen(TFileDialogParams& params) = 0;
    // Asks no overwrite question of its own.
    virtual bool ExecuteSave(TFileDialogParams& params) = 0;
};

// The program's dialogs: Qt's own file dialog (the same on every desktop).
class TQtFileDialogs : public IFileDialogs
{
public:
    explicit TQtFileDialogs(QWidget* parent = nullptr) : FParent(parent) {}

    bool ExecuteOpen(TFileDialogParams& params) override;
    bool ExecuteSave(TFileDialogParams& params) override;

    // The Qt name filters of a "Caption|pattern|..." list.
    static QStringList NameFilters(const QString& filter);

private:
    bool Execute(TFileDialogParams& params, bool save);

    QWidget* FParent = nullptr;
};
