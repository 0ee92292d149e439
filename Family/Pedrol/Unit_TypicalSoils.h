// The catalogue of typical soils: the normative strength and deformation
// characteristics of Quaternary soils by kind (sand grading, or clayey soil
// and its liquidity-index band) and void ratio, as the building codes tabulate
// them, with each kind's Poisson's ratio and particle density. The values
// live in the versioned data file ResourceData/TypicalSoils.json, which names
// the code table of each kind; nothing of them is written in the code.
//
// Values are kept in the catalogue's units (c kPa, phi degrees, E MPa, rho_s
// t/m3); a cell the table leaves blank is NaN.
//
// Plain data; immutable once loaded, safe on any thread.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

struct TTypicalSoilRow
{
    double VoidRatio = 0;
    double C = 0;
    double Phi = 0;
    double E = 0;
};

struct TTypicalSoilKind
{
    // "sand", "sandyLoam", "loam" or "clay".
    QString Group;
    // The table's name of the kind ("Пески мелкие", "Суглинки").
    QString Title;
    // The soil-types catalogue's name a soil added from this kind gets
    // ("Песок мелкий", "Суглинок тугопластичный").
    QString SoilName;
    // The liquidity-index band of clayey soils: From < IL <= UpTo, or
    // From <= IL <= UpTo when FromIncluded. No band for sands.
    bool HasILBand = false;
    double ILFrom = 0;
    bool ILFromIncluded = false;
    double ILUpTo = 0;
    double Nu = 0;
    double RhoS = 0;
    // The key of the table the values come from, in the file's sources.
    QString Source;
    std::vector<TTypicalSoilRow> Rows;

    // The title with the band, in the number format in force:
    // "Суглинки, 0,25 < IL ≤ 0,5"; the title alone for sands.
    QString Caption() const;
};

struct TTypicalSoilCatalogue
{
    std::vector<TTypicalSoilKind> Kinds;
};

class TTypicalSoilsFile
{
public:
    TTypicalSoilsFile() = delete;

    // The one format version this program reads.
    static constexpr int32_t FormatVersion = 1;
    // The file's name, in the folder ResourceData beside the program folder.
    static QString FileName();
    // The file at <programFolder>/../ResourceData.
    static QString PathBesideProgramFolder(const QString& programFolder);

    // Reads the catalogue; false (catalogue emptied) when the file is
    // missing, is not the format and version above, or holds a value that is
    // not a number of the right range.
    static bool Load(const QString& path, TTypicalSoilCatalogue& catalogue);
    // The message shown when Load failed.
    static QString LoadErrorMessage(const QString& path);
};
