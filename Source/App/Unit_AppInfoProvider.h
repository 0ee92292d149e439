// The info provider: the product's names, version and file association data,
// and the help file. The version is the build's (CMake project version and
// build number).
//
// Created first of the framework services by the application and freed with
// it; main thread only. The path provider and messenger it uses for the help
// file, and the About box it initialises and shows, are borrowed.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

class IAboutBox;
class TMessager;
class TPathProvider;

struct TVerInfo
{
    uint16_t Major = 0;
    uint16_t Minor = 0;
    uint16_t Release = 0;
    uint16_t Build = 0;
};

class TAppInfoProvider
{
public:
    // Without version data every name is the bare product name.
    TAppInfoProvider(const QString& productName, std::optional<TVerInfo> verInfo);
    TAppInfoProvider(const TAppInfoProvider&) = delete;
    TAppInfoProvider& operator=(const TAppInfoProvider&) = delete;
    virtual ~TAppInfoProvider() = default;

    const QString& ProductName() const { return FProductName; }
    const QString& ClearProductName() const { return FClearProductName; }
    // "Taluvo 1.0": the caption of every message box.
    const QString& ProductNameShort() const { return FProductNameShort; }
    const QString& ClearProductNameShort() const { return FClearProductNameShort; }
    // "Taluvo 1.0.0.7".
    const QString& ProductNameFull() const { return FProductNameFull; }
    // "1.0.0.7"; empty without version data.
    QString VersionNumberFullWithBuild() const;
    // The project file extensions to associate, several separated by "|".
    const QString& FileExt() const { return FFileExt; }
    // The programmatic identifier of the project file type.
    const QString& FileDescr() const { return FFileDescr; }
    const QString& ProductDescription() const { return FProductDescription; }

    virtual void ShowFormAbout() {}
    virtual void RunHelp() {}

protected:
    void SetFileExt(const QString& value) { FFileExt = value; }
    void SetFileDescr(const QString& value) { FFileDescr = value; }
    void SetProductDescription(const QString& value) { FProductDescription = value; }

private:
    std::optional<TVerInfo> FVerInfo;
    QString FProductName;
    QString FClearProductName;
    QString FProductNameShort;
    QString FClearProductNameShort;
    QString FProductNameFull;
    QString FFileExt;
    QString FFileDescr;
    QString FProductDescription;
};

class TTaluvoInfoProvider : public TAppInfoProvider
{
public:
    TTaluvoInfoProvider();

    // The version this program was built as.
    static TVerInfo BuildVersion();

    void SetPathProvider(const TPathProvider* value) { FPathProvider = value; }
    void SetMessager(TMessager* value) { FMessager = value; }
    // The program's About box, which must outlive this provider or be handed
    // back as nil first. A box handed over for the first time is given the
    // product data (and so starts its update check); nil leaves the provider
    // without a box.
    void SetAboutBox(IAboutBox* value);
    // The product's web page shown by the About box (a setting of the build).
    static QString ProductPageUrl();

    // Shows the About box; nothing without one.
    void ShowFormAbout() override;

    // "<program folder>/../ResourceData/Taluvo Help.pdf".
    QString HelpFileName() const;
    // Opens the help file with the desktop's viewer; a warning when there is
    // none to open or the desktop cannot open it.
    void RunHelp() override;

private:
    const TPathProvider* FPathProvider = nullptr;
    TMessager* FMessager = nullptr;
    IAboutBox* FAboutBox = nullptr;
};
