#include "Source/App/Unit_AppInfoProvider.h"

#include "Common/About/AboutBox.h"
#include "Common/About/AboutSettings.h"
#include "Common/Helper/Folders.h"
#include "Source/App/Unit_Messager.h"
#include "Source/App/Unit_PathProvider.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

TAppInfoProvider::TAppInfoProvider(const QString& productName, std::optional<TVerInfo> verInfo)
    : FVerInfo(verInfo), FProductName(productName), FClearProductName(productName)
{
    if (!FVerInfo) {
        FProductNameShort = FProductName;
        FClearProductNameShort = FClearProductName;
        FProductNameFull = FProductName;
        return;
    }
    const QString majorMinor = QStringLiteral(" %1.%2").arg(FVerInfo->Major).arg(FVerInfo->Minor);
    FProductNameShort = FProductName + majorMinor;
    FClearProductNameShort = FClearProductName + majorMinor;
    FProductNameFull = FProductNameShort + QStringLiteral(".%1.%2").arg(FVerInfo->Release).arg(FVerInfo->Build);
}

QString TAppInfoProvider::VersionNumberFullWithBuild() const
{
    if (!FVerInfo)
        return {};
    return QStringLiteral("%1.%2.%3.%4")
        .arg(FVerInfo->Major)
        .arg(FVerInfo->Minor)
        .arg(FVerInfo->Release)
        .arg(FVerInfo->Build);
}

TTaluvoInfoProvider::TTaluvoInfoProvider() : TAppInfoProvider(QStringLiteral("Taluvo"), BuildVersion())
{
    SetFileExt(QStringLiteral(".tlux"));
    SetFileDescr(QStringLiteral("TaluvoPro.tlux"));
    SetProductDescription(QStringLiteral("Программа для расчета осадки свайно-плитных фундаментов"));
}

TVerInfo TTaluvoInfoProvider::BuildVersion()
{
    return {TALUVO_VERSION_MAJOR, TALUVO_VERSION_MINOR, TALUVO_VERSION_PATCH, TALUVO_BUILD_NUMBER};
}

void TTaluvoInfoProvider::SetAboutBox(IAboutBox* value)
{
    if (value == FAboutBox)
        return;
    FAboutBox = value;
    if (FAboutBox)
        FAboutBox->Init(ClearProductName(), VersionNumberFullWithBuild(), ProductNameFull(), ProductDescription(),
                        ProductPageUrl(), QStringLiteral("AboutLogo"));
}

QString TTaluvoInfoProvider::ProductPageUrl() { return QString::fromUtf8(KAboutProductPageUrl); }

void TTaluvoInfoProvider::ShowFormAbout()
{
    if (FAboutBox)
        FAboutBox->ShowAbout();
}

QString TTaluvoInfoProvider::HelpFileName() const
{
    const QString folder = FPathProvider ? FPathProvider->AppExeDirectory() : QString();
    return ResourceDataFolder(folder) + QStringLiteral("/Taluvo Help.pdf");
}

void TTaluvoInfoProvider::RunHelp()
{
    const QString fileName = HelpFileName();
    // The desktop's opener starts a viewer even for a missing file and only
    // that viewer complains: look first.
    if (QFileInfo(fileName).isFile() && QDesktopServices::openUrl(QUrl::fromLocalFile(fileName)))
        return;
    if (FMessager)
        FMessager->ShowMessageCF(QStringLiteral("Файл справки не найден."), TMsgDlgType::mtWarning);
}
