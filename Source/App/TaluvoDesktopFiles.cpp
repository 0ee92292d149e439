// taluvo-desktop-files <installed program> <folder>
// Writes an installation's desktop integration below <folder>/share: the
// desktop entry and the MIME package that the program's file association
// writes for the user, for the installed program's path, and the program's
// icon in the icon theme (the SVG, and PNG pictures of the usual sizes). The
// build runs it at install time; it is not installed itself.
#include "Source/App/Unit_AppInfoProvider.h"
#include "Source/App/Unit_OSRegisterer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>

#include <cstdio>

namespace {

bool Write(const QString& fileName, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QSaveFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit();
}

bool WritePng(const QString& fileName, QSvgRenderer& renderer, int size)
{
    QImage picture(size, size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    renderer.render(&painter);
    painter.end();
    return QDir().mkpath(QFileInfo(fileName).absolutePath()) && picture.save(fileName, "PNG");
}

bool WriteIcons(const QString& iconsFolder)
{
    const QByteArray svg = TOSRegisterer::IconSvg();
    QSvgRenderer renderer(svg);
    if (svg.isEmpty() || !renderer.isValid())
        return false;
    const QString name = TOSRegisterer::IconName();
    bool written = Write(iconsFolder + QStringLiteral("/scalable/apps/%1.svg").arg(name), svg);
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        written =
            written && WritePng(iconsFolder + QStringLiteral("/%1x%1/apps/%2.png").arg(size).arg(name), renderer, size);
    return written;
}

} // namespace

int main(int argc, char** argv)
{
    const QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: taluvo-desktop-files <installed program> <folder>\n");
        return 2;
    }
    const QString share = arguments[2] + QStringLiteral("/share");
    const TTaluvoInfoProvider info;
    const TOSRegisterer registerer(&info, arguments[1]);
    const bool written = Write(share + QStringLiteral("/applications/") + TOSRegisterer::DesktopFileName(),
                               registerer.DesktopEntryText().toUtf8()) &&
                         Write(share + QStringLiteral("/mime/packages/") + TOSRegisterer::MimePackageFileName(),
                               registerer.MimePackageText().toUtf8()) &&
                         WriteIcons(share + QStringLiteral("/icons/hicolor"));
    if (!written)
        std::fprintf(stderr, "taluvo-desktop-files: cannot write below %s\n", qPrintable(share));
    return written ? 0 : 1;
}
