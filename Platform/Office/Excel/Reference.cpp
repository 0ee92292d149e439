/*
 * Converts between cell rectangles and their text forms. ExcelAddress writes absolute A1 or R1C1
 * addresses through the two corner formatters below, and ExcelQuotedSheetName escapes a sheet name
 * for a formula. ParseExcelSheetReference reads the other way: SplitSheet separates the sheet name
 * from the reference, ParseCorner reads each corner in either style and checks it against the
 * sheet limits, and the corners are then ordered so that Row1 <= Row2 and Column1 <= Column2.
 */
#include "Platform/Office/Excel/Reference.h"

#include "Platform/Office/Excel/Constants.h"
#include "Platform/Office/Excel/Error.h"

#include <QRegularExpression>

namespace {
QString A1Cell(int32_t row, int32_t column)
{
    return QStringLiteral("$%1$%2").arg(ExcelColumnLetters(column)).arg(row);
}

QString R1C1Cell(int32_t row, int32_t column) { return QStringLiteral("R%1C%2").arg(row).arg(column); }

// Reads the letters as base-26 digits with A = 1 and no zero digit, ignoring case: "AB" gives 1 *
// 26 + 2 = 28. As soon as the value passes ExcelMaxColumns it returns 0, which IsValidCell
// refuses.
int32_t ColumnFromLetters(const QString& letters)
{
    int64_t column = 0;
    for (const QChar c : letters) {
        column = column * 26 + (c.toUpper().unicode() - 'A' + 1);
        if (column > ExcelMaxColumns)
            return 0;
    }
    return static_cast<int32_t>(column);
}

bool IsValidCell(int64_t row, int64_t column)
{
    return row >= 1 && row <= ExcelMaxRows && column >= 1 && column <= ExcelMaxColumns;
}

// One corner "R3C2" or "$B$3" / "B3"; false when the text is neither.
bool ParseCorner(const QString& text, int32_t& row, int32_t& column)
{
    // The digit and letter counts only bound the text; IsValidCell below applies the sheet limits,
    // so "R0C1" or a column past ExcelMaxColumns is refused.
    static const QRegularExpression r1c1(QStringLiteral("^[Rr](\\d{1,7})[Cc](\\d{1,5})$"));
    static const QRegularExpression a1(QStringLiteral("^\\$?([A-Za-z]{1,3})\\$?(\\d{1,7})$"));
    int64_t r = 0;
    int64_t c = 0;
    if (const auto m = r1c1.match(text); m.hasMatch()) {
        r = m.captured(1).toLongLong();
        c = m.captured(2).toLongLong();
    } else if (const auto m2 = a1.match(text); m2.hasMatch()) {
        c = ColumnFromLetters(m2.captured(1));
        r = m2.captured(2).toLongLong();
    } else {
        return false;
    }
    if (!IsValidCell(r, c))
        return false;
    row = static_cast<int32_t>(r);
    column = static_cast<int32_t>(c);
    return true;
}

// Splits "'It''s'!R1C1" into the unquoted sheet name and the reference.
bool SplitSheet(const QString& text, QString& sheet, QString& ref)
{
    // A quoted name runs to the first single apostrophe; a doubled one stands for one apostrophe
    // in the name. The closing apostrophe must be followed by "!", and an empty or unterminated
    // name fails.
    if (text.startsWith(QLatin1Char('\''))) {
        QString name;
        for (qsizetype i = 1; i < text.size(); ++i) {
            if (text[i] != QLatin1Char('\'')) {
                name += text[i];
                continue;
            }
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\'')) {
                name += QLatin1Char('\'');
                ++i;
                continue;
            }
            if (i + 1 >= text.size() || text[i + 1] != QLatin1Char('!'))
                return false;
            sheet = name;
            ref = text.mid(i + 2);
            return !sheet.isEmpty();
        }
        return false;
    }
    // Unquoted, the name is everything before the last "!"; text with no "!" or with "!" first
    // fails.
    const qsizetype bang = text.lastIndexOf(QLatin1Char('!'));
    if (bang <= 0)
        return false;
    sheet = text.left(bang);
    ref = text.mid(bang + 1);
    return true;
}
} // namespace

// Bijective base 26: (n - 1) % 26 picks the letter and (n - 1) / 26 moves to the next one, so 27
// gives "A", then 1 gives "A", making "AA"; a column of 0 or less gives an empty string.
QString ExcelColumnLetters(int32_t column)
{
    QString letters;
    for (int32_t n = column; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(static_cast<char16_t>('A' + (n - 1) % 26)));
    return letters;
}

QString ExcelAddress(const TExcelCellRect& rect, int32_t referenceStyle)
{
    if (referenceStyle != xlA1 && referenceStyle != xlR1C1)
        throw EExcelError(
            QStringLiteral("Недопустимое значение свойства Excel ReferenceStyle: %1").arg(referenceStyle));
    // Both formatters take the same arguments, so the style picks one function that is used for
    // both corners.
    const auto cell = referenceStyle == xlA1 ? A1Cell : R1C1Cell;
    const QString first = cell(rect.Row1, rect.Column1);
    if (rect.Row1 == rect.Row2 && rect.Column1 == rect.Column2)
        return first;
    return first + QLatin1Char(':') + cell(rect.Row2, rect.Column2);
}

QString ExcelQuotedSheetName(const QString& sheetName)
{
    QString escaped = sheetName;
    escaped.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

std::optional<TExcelSheetReference> ParseExcelSheetReference(const QString& formula)
{
    QString text = formula.trimmed();
    if (text.startsWith(QLatin1Char('=')))
        text.remove(0, 1);
    TExcelSheetReference result;
    QString ref;
    if (!SplitSheet(text, result.SheetName, ref))
        return std::nullopt;
    // "B3:" splits into two corners and the empty one fails ParseCorner; "A1:B2:C3" fails the
    // count check. The two corners may be written in different styles.
    const QStringList corners = ref.split(QLatin1Char(':'));
    if (corners.size() > 2)
        return std::nullopt;
    TExcelCellRect& rect = result.Rect;
    if (!ParseCorner(corners.first(), rect.Row1, rect.Column1))
        return std::nullopt;
    rect.Row2 = rect.Row1;
    rect.Column2 = rect.Column1;
    if (corners.size() == 2 && !ParseCorner(corners.last(), rect.Row2, rect.Column2))
        return std::nullopt;
    // Corners given in reverse, as "B20:B3", end as the same rectangle as "B3:B20".
    if (rect.Row2 < rect.Row1)
        std::swap(rect.Row1, rect.Row2);
    if (rect.Column2 < rect.Column1)
        std::swap(rect.Column1, rect.Column2);
    return result;
}
