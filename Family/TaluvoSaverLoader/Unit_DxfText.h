// The texts of a DXF drawing as the user saw them in the drawing program:
// the bytes in the drawing's code page (UTF-8 from AutoCAD 2007 files on),
// the \U+XXXX escapes, the %% codes of single-line texts and the formatting
// codes of multi-line texts.
//
// Any thread; no shared state.
#pragma once

#include <QString>
#include <QStringDecoder>

#include <string>

class TDxfTextDecoder
{
public:
    // version: $ACADVER ("AC1015"), codePage: $DWGCODEPAGE ("ANSI_1251");
    // either may be empty. Without a known code page, text that is valid
    // UTF-8 is read as such and other text in code page 1251.
    TDxfTextDecoder(const std::string& version, const std::string& codePage);

    // The bytes as text, with the \U+XXXX escapes resolved.
    QString Decode(const std::string& bytes);

private:
    bool FIsUtf8 = false;
    QStringDecoder FCodePage;
};

// A single-line text: "%%d" degree, "%%p" plus-minus, "%%c" diameter,
// "%%%" percent, "%%nnn" the character nnn; the under- and overline
// switches "%%u", "%%o", "%%k" are dropped.
QString PlainSingleLineText(const QString& text);

// A multi-line text without its formatting: "\P" (and "\N") end a line,
// "\~" is a space, "\\", "\{" and "\}" are the characters, stacked fractions
// "\S1^2;" read "1/2", font, height, width, colour and other settings and
// grouping braces are dropped.
QString PlainMultiLineText(const QString& text);
