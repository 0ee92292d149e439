// Measures text as the spreadsheet lays it out in a cell, for column
// fitting. Glyph advances come from the font files themselves through
// FreeType; fontconfig finds the file of a font name. Office font names
// resolve to the metric-compatible free faces when the original is not
// installed: Calibri to Carlito (or Liberation Sans, a little wider, when
// Carlito is missing), Arial to Liberation Sans, Times New Roman to
// Liberation Serif, Courier New to Liberation Mono; other names to
// themselves or, failing that, to Liberation Sans.
//
// Widths are unhinted (linear) advances at 96 pixels an inch, without
// kerning, as the spreadsheet spaces cell text. A character the face lacks
// counts with the face's missing-glyph advance. Should no font file be
// found at all, a character counts as one digit width of the standard font
// (7 pixels at 11 points), scaled by the size.
//
// Threading: one measurer is used by one thread; it keeps its own FreeType
// library and caches faces and advances.
#pragma once

#include <QString>

#include <map>
#include <memory>
#include <tuple>

class TExcelTextMeasurer
{
public:
    TExcelTextMeasurer();
    ~TExcelTextMeasurer();
    TExcelTextMeasurer(const TExcelTextMeasurer&) = delete;
    TExcelTextMeasurer& operator=(const TExcelTextMeasurer&) = delete;

    // The width in pixels of one line of text.
    double TextWidth(const QString& text, const QString& fontName, double sizePoints, bool bold, bool italic);
    // The family of the face the name resolves to; empty when none is found.
    QString ResolvedFamily(const QString& fontName, bool bold, bool italic);

private:
    struct TFace;
    TFace* Face(const QString& fontName, bool bold, bool italic);

    struct TLibrary;
    std::unique_ptr<TLibrary> FLibrary;
    std::map<std::tuple<QString, bool, bool>, std::unique_ptr<TFace>> FFaces;
};
