// TSoilReferenceBook: the soil reference book behind ISoilReferenceBook. It
// owns the exchange list; Execute loads the catalogue of typical soils from
// the data file beside the program folder and shows the dialog modally over
// the main window. "OK" replaces the list's soils with the edited ones; any
// other way of closing leaves the list as it was handed in.
//
// Main thread only. The window handles are weak: the caller's windows outlive
// the book's use of them, and QPointer forgets a window that goes.
#pragma once

#include "Family/Interfaces/SoilReferenceBook.h"
#include "Family/Pedrol/Unit_SoilList.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class TSoilReferenceBook final : public TInterfacedObject, public ISoilReferenceBook
{
    TALUVO_INTERFACES(TSoilReferenceBook, ISoilReferenceBook)
public:
    TSoilReferenceBook();

    void SetMainWindowHandle(TWindowHandle handle) override { FMainWindow = handle; }
    // Kept; Qt has no application window of its own.
    void SetApplicationHandle(TWindowHandle handle) override { FApplicationWindow = handle; }
    // path + ".qss" is the style sheet of the dialog; ApplyStyle reads it,
    // and a missing file leaves the program's look.
    void SetStyle(const QString& path) override { FStylePath = path; }
    void ApplyStyle() override;
    // Kept without effect: the book has no options.
    void SetOption(int32_t, bool) override {}
    // Mode 1, the exchange with the program's soils, is the only mode.
    void SetMode(int32_t mode) override { FMode = mode; }
    TRef<ISoilList> GetSoilList() override { return TRef<ISoilList>(FList.get()); }
    void Execute() override;

    // The folder libPedrol.so was loaded from: the program folder.
    static QString LibraryFolder();

private:
    QPointer<QWidget> FMainWindow;
    QPointer<QWidget> FApplicationWindow;
    QString FStylePath;
    QString FStyleSheet;
    int32_t FMode = 1;
    TRef<TSoilList> FList;
};
