/*
 * Registers the program with a freedesktop desktop, for the current user, as the opener of its
 * project files. The desktop entry and MIME package texts are built from the info provider and the
 * program path. SetAssociation writes them, together with the icon, under XdgDataHome(), each file
 * only when its bytes differ. It then starts the desktop's database tools only for the files that
 * changed. Processes are started through a replaceable function, so a test can record the calls
 * instead of running them.
 */
#include "Source/App/Unit_OSRegisterer.h"

#include "Source/App/Unit_AppInfoProvider.h"
#include "Source/App/Unit_PathProvider.h"

#include "Common/Base/SysUtils.h"
#include "Common/Helper/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>

namespace {

// toHtmlEscaped turns &, <, > and double quotes into entities, so no extension can break the XML
// markup.
QString XmlEscaped(const QString& text) { return text.toHtmlEscaped(); }

} // namespace

// An empty path means the running executable, and a null starter means QProcess::startDetached.
// Both members are therefore always set afterwards.
TOSRegisterer::TOSRegisterer(const TAppInfoProvider* appInfoProvider, QString programPath, TStartDetached startDetached)
    : FAppInfoProvider(appInfoProvider), FProgramPath(programPath.isEmpty() ? RunningProgramPath() : programPath),
      FStartDetached(startDetached ? std::move(startDetached) : [](const QString& program, const QStringList& args) {
          return QProcess::startDetached(program, args);
      })
{
}

QStringList TOSRegisterer::Extensions() const
{
    // The extensions arrive as one '|'-separated string, and empty pieces are dropped: "a||b|"
    // gives two extensions.
    return FAppInfoProvider ? FAppInfoProvider->FileExt().split(QLatin1Char('|'), Qt::SkipEmptyParts) : QStringList();
}

QString TOSRegisterer::QuoteExecArgument(const QString& argument)
{
    // Inside the quotes '"', '`', '$' and '\' take a backslash, and the
    // key's own string escaping, undone first, doubles every backslash:
    // '"' becomes \\" and '\' four backslashes; '%' is doubled.
    QString quoted;
    // Worked example: the argument a"b%c is written into the file as "a\\"b%%c", with two
    // backslashes before the quote.
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$')
            quoted += QStringLiteral("\\\\") + c;
        else if (c == u'\\')
            quoted += QStringLiteral("\\\\\\\\");
        else if (c == u'%')
            quoted += QStringLiteral("%%");
        else
            quoted += c;
    }
    // The result is always wrapped in double quotes, so a path containing spaces stays a single
    // Exec argument.
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QByteArray TOSRegisterer::IconSvg()
{
    // The icon is read from the program's Qt resources. If the resource cannot be opened, the
    // result is empty and an empty icon file gets written.
    QFile file(QStringLiteral(":/Desktop/taluvo.svg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString TOSRegisterer::DesktopEntryText() const
{
    const QString name = FAppInfoProvider ? FAppInfoProvider->ClearProductName() : QString();
    const QString comment = FAppInfoProvider ? FAppInfoProvider->ProductDescription() : QString();
    // %5 comes before %4 in the text, but the multi-string arg() fills placeholders by number, not
    // by position. So IconName() goes to Icon= and MimeType() to MimeType=. %f lets the desktop
    // pass one file to Exec.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=%1\n"
                          "Comment=%2\n"
                          "Exec=%3 %f\n"
                          "Icon=%5\n"
                          "Terminal=false\n"
                          "MimeType=%4;\n"
                          "Categories=Science;Engineering;\n")
        .arg(name, comment, QuoteExecArgument(FProgramPath), MimeType(), IconName());
}

QString TOSRegisterer::MimePackageText() const
{
    QString globs;
    // One glob per extension, each matching names that end with it. With no extensions the type
    // gets no globs at all.
    for (const QString& ext : Extensions())
        globs += QStringLiteral("    <glob pattern=\"*%1\"/>\n").arg(XmlEscaped(ext));
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                          "  <mime-type type=\"%1\">\n"
                          "    <comment>Проект Taluvo</comment>\n"
                          "%2"
                          "  </mime-type>\n"
                          "</mime-info>\n")
        .arg(MimeType(), globs);
}

bool TOSRegisterer::WriteIfChanged(const QString& fileName, const QByteArray& content)
{
    QFile current(fileName);
    // If the bytes on disk are identical, nothing is written and false is returned. A missing or
    // unreadable file goes on to be written.
    if (current.open(QIODevice::ReadOnly) && current.readAll() == content)
        return false;
    current.close();
    // mkpath also succeeds when the folder already exists; it only fails when the folder cannot be
    // created.
    if (!QDir().mkpath(QFileInfo(fileName).absolutePath()))
        throw Exception(QStringLiteral("Cannot create the folder of %1").arg(fileName));
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the previous file in place.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        throw Exception(QStringLiteral("Cannot write %1").arg(fileName));
    return true;
}

bool TOSRegisterer::SetAssociation()
{
    // Without an info provider or any extension, nothing is written and no process is started.
    if (!FAppInfoProvider || Extensions().isEmpty())
        return false;
    const QString dataHome = XdgDataHome();
    const bool mimeChanged = WriteIfChanged(dataHome + QStringLiteral("/mime/packages/") + MimePackageFileName(),
                                            MimePackageText().toUtf8());
    const bool entryChanged =
        WriteIfChanged(dataHome + QStringLiteral("/applications/") + DesktopFileName(), DesktopEntryText().toUtf8());
    // A changed icon is written but triggers no database refresh.
    WriteIfChanged(dataHome + QStringLiteral("/icons/hicolor/scalable/apps/") + IconName() + QStringLiteral(".svg"),
                   IconSvg());
    // The MIME database is rebuilt only when the package file changed. A failure to start the tool
    // is ignored.
    if (mimeChanged)
        FStartDetached(QStringLiteral("update-mime-database"), {dataHome + QStringLiteral("/mime")});
    // The default handler is set again whenever either the MIME type or the desktop entry changed.
    if (mimeChanged || entryChanged)
        FStartDetached(QStringLiteral("xdg-mime"), {QStringLiteral("default"), DesktopFileName(), MimeType()});
    return true;
}
