/*
 * Computes text widths for column fitting from font files. Face turns a font name and style into a
 * cached FreeType face: Resolve tries the candidate names through fontconfig in Match, and the
 * file found is opened with the measurer's library. TextWidth sums each character's cached advance
 * in em and scales it by size and pixel density, or counts characters at the fallback width when
 * no face exists. Faces, and failures to find one, are cached per lower-cased name, bold and
 * italic, so each combination is resolved once.
 */
#include "Platform/Office/Excel/TextMeasurer.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <QStringList>

#include <optional>
#include <unordered_map>

namespace {
// 96 pixels an inch over 72 points an inch: one point is 4/3 of a pixel.
constexpr double PixelsPerPoint = 96.0 / 72.0;
// The standard font's digit: 7 pixels at 11 points.
constexpr double FallbackCharacterPixelsPerPoint = 7.0 / 11.0;

struct TFontFile
{
    QByteArray Path;
    int Index = 0;
    QString Family;
};

// The names tried for a font, in order: itself, its metric-compatible free
// faces, then the free sans face.
QStringList Candidates(const QString& fontName)
{
    // The keys are lower case because the lookup lowercases the name.
    static const std::unordered_map<QString, QStringList> substitutes = {
        {QStringLiteral("calibri"), {QStringLiteral("Carlito")}},
        {QStringLiteral("cambria"), {QStringLiteral("Caladea"), QStringLiteral("Liberation Serif")}},
        {QStringLiteral("arial"), {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")}},
        {QStringLiteral("times new roman"), {QStringLiteral("Liberation Serif"), QStringLiteral("Tinos")}},
        {QStringLiteral("courier new"), {QStringLiteral("Liberation Mono"), QStringLiteral("Cousine")}},
    };
    // The requested name is tried first: "Calibri" gives "Calibri", "Carlito", "Liberation Sans",
    // and a name without substitutes gives itself and "Liberation Sans".
    QStringList names{fontName};
    if (const auto found = substitutes.find(fontName.toLower()); found != substitutes.end())
        names += found->second;
    names += QStringLiteral("Liberation Sans");
    return names;
}

// A face may list several family names; the one equal to wanted, ignoring case, is returned so
// that the exact check in Match sees it, else the first listed, and an empty string when none is
// listed.
QString FamilyOf(FcPattern* pattern, const QString& wanted)
{
    QString first;
    FcChar8* family = nullptr;
    for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &family) == FcResultMatch; ++i) {
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(family));
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return name;
        if (first.isEmpty())
            first = name;
    }
    return first;
}

// The file fontconfig gives for the family; with exact set, only when the
// face found really is of that family (not a fallback).
std::optional<TFontFile> Match(const QString& family, bool bold, bool italic, bool exact)
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.toUtf8().constData()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // The pattern gets the configured and default substitutions before matching; FcFontMatch then
    // returns the closest installed face, which may be of any family.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return std::nullopt;
    std::optional<TFontFile> file;
    FcChar8* path = nullptr;
    const QString found = FamilyOf(match, family);
    if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch &&
        (!exact || found.compare(family, Qt::CaseInsensitive) == 0)) {
        // The path string belongs to match, so it is copied into the QByteArray before match is
        // destroyed below.
        file = TFontFile{QByteArray(reinterpret_cast<const char*>(path)), 0, found};
        FcPatternGetInteger(match, FC_INDEX, 0, &file->Index);
    }
    FcPatternDestroy(match);
    return file;
}

std::optional<TFontFile> Resolve(const QString& fontName, bool bold, bool italic)
{
    for (const QString& name : Candidates(fontName))
        if (auto file = Match(name, bold, italic, true))
            return file;
    // The generic family is accepted whatever face it yields; nullopt comes back only when
    // fontconfig matches nothing or the match has no file.
    return Match(QStringLiteral("sans-serif"), bold, italic, false);
}
} // namespace

struct TExcelTextMeasurer::TLibrary
{
    FT_Library Library = nullptr;
    TLibrary()
    {
        // A failed init leaves Library null; Face then skips resolving and every text is measured
        // with the fallback width.
        if (FT_Init_FreeType(&Library) != 0)
            Library = nullptr;
    }
    ~TLibrary()
    {
        if (Library)
            FT_Done_FreeType(Library);
    }
};

struct TExcelTextMeasurer::TFace
{
    FT_Face Face = nullptr;
    QString Family;
    std::unordered_map<char32_t, double> Advances; // in em

    ~TFace()
    {
        if (Face)
            FT_Done_Face(Face);
    }

    double Advance(char32_t code)
    {
        const auto found = Advances.find(code);
        if (found != Advances.end())
            return found->second;
        FT_Fixed advance = 0;
        const FT_UInt glyph = FT_Get_Char_Index(Face, code); // 0: the missing glyph
        // FT_LOAD_NO_SCALE gives the advance in font units, and an error counts as 0.
        if (FT_Get_Advance(Face, glyph, FT_LOAD_NO_SCALE, &advance) != 0)
            advance = 0;
        // Dividing by units_per_EM makes the advance independent of size, so one cache serves
        // every size: 1038 units in a 2048-unit em is about 0.507 em.
        const double em = static_cast<double>(advance) / Face->units_per_EM;
        Advances.emplace(code, em);
        return em;
    }
};

TExcelTextMeasurer::TExcelTextMeasurer() : FLibrary(std::make_unique<TLibrary>()) {}

TExcelTextMeasurer::~TExcelTextMeasurer()
{
    FFaces.clear(); // faces before their library
}

TExcelTextMeasurer::TFace* TExcelTextMeasurer::Face(const QString& fontName, bool bold, bool italic)
{
    // The name is lower-cased for the key, so "Calibri" and "CALIBRI" share one face.
    const auto key = std::make_tuple(fontName.toLower(), bold, italic);
    if (const auto found = FFaces.find(key); found != FFaces.end())
        return found->second.get();
    std::unique_ptr<TFace> face;
    const auto file = FLibrary->Library ? Resolve(fontName, bold, italic) : std::nullopt;
    FT_Face ftFace = nullptr;
    // A face that FT_New_Face cannot open is cached as not found, like a failed resolve.
    if (file && FT_New_Face(FLibrary->Library, file->Path.constData(), file->Index, &ftFace) == 0) {
        face = std::make_unique<TFace>();
        face->Face = ftFace;
        face->Family = file->Family;
    }
    TFace* result = face.get();
    FFaces.emplace(key, std::move(face)); // nullptr remembers that nothing was found
    return result;
}

double TExcelTextMeasurer::TextWidth(const QString& text, const QString& fontName, double sizePoints, bool bold,
                                     bool italic)
{
    TFace* face = Face(fontName, bold, italic);
    // Without a face each character counts 7/11 pixel per point: 10 characters at 11 points give
    // 10 * 7 / 11 * 11 = 70 pixels.
    if (!face)
        return static_cast<double>(text.toUcs4().size()) * FallbackCharacterPixelsPerPoint * sizePoints;
    double em = 0;
    // toUcs4 makes a surrogate pair one character. Advances add up in em and are scaled once: 1.0
    // em at 11 points gives 1.0 * 11 * 4 / 3, about 14.67 pixels.
    for (const char32_t code : text.toUcs4())
        em += face->Advance(code);
    return em * sizePoints * PixelsPerPoint;
}

QString TExcelTextMeasurer::ResolvedFamily(const QString& fontName, bool bold, bool italic)
{
    const TFace* face = Face(fontName, bold, italic);
    // Uses the same cache as TextWidth, so the family reported is that of the face widths are
    // measured with.
    return face ? face->Family : QString();
}
