// The desktop association of the project files: a desktop entry
// "taluvo.desktop" in $XDG_DATA_HOME/applications that opens a file with this
// program, a shared-mime-info package for the project extensions in
// $XDG_DATA_HOME/mime/packages and the program's icon in
// $XDG_DATA_HOME/icons/hicolor/scalable/apps. Files are written only when
// their content differs; only then are the desktop's databases refreshed, by
// starting "update-mime-database" and "xdg-mime default" detached, never
// waited for. An installation's own entries (taluvo-desktop-files) are these
// texts for the installed program's path.
//
// Main thread only. The info provider is borrowed.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class TAppInfoProvider;

class TOSRegisterer
{
public:
    // Starts a program detached; false when it could not be started.
    using TStartDetached = std::function<bool(const QString& program, const QStringList& arguments)>;

    static QString MimeType() { return QStringLiteral("application/x-taluvo-project"); }
    static QString DesktopFileName() { return QStringLiteral("taluvo.desktop"); }
    static QString MimePackageFileName() { return QStringLiteral("taluvo.xml"); }
    // The icon theme name of the program's icon, and its picture (SVG).
    static QString IconName() { return QStringLiteral("taluvo"); }
    static QByteArray IconSvg();

    // The program's full path is that of the running executable unless given.
    explicit TOSRegisterer(const TAppInfoProvider* appInfoProvider, QString programPath = {},
                           TStartDetached startDetached = nullptr);

    // False without an info provider or without an extension. Raises
    // Exception when a file cannot be written; the caller swallows it.
    bool SetAssociation();

    QString DesktopEntryText() const;
    QString MimePackageText() const;
    // The program path as one argument of a desktop entry's Exec key.
    static QString QuoteExecArgument(const QString& argument);

private:
    QStringList Extensions() const;
    // True when the file was written; raises when it could not be.
    static bool WriteIfChanged(const QString& fileName, const QByteArray& content);

    const TAppInfoProvider* FAppInfoProvider = nullptr;
    QString FProgramPath;
    TStartDetached FStartDetached;
};
