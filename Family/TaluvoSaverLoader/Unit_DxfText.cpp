#include "Family/TaluvoSaverLoader/Unit_DxfText.h"

#include <QByteArray>

#include <cctype>

namespace {

// The converter name of a DXF code page, empty for one not known here.
QByteArray CodePageName(std::string codePage)
{
    for (char& c : codePage)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (codePage.rfind("ANSI_", 0) != 0)
        return codePage == "DOS866" ? QByteArray("IBM866") : QByteArray();
    const std::string number = codePage.substr(5);
    if (number == "874" || (number.size() == 4 && number >= "1250" && number <= "1258"))
        return QByteArray("windows-") + QByteArray::fromStdString(number);
    if (number == "932")
        return "Shift_JIS";
    if (number == "936")
        return "GBK";
    if (number == "949")
        return "EUC-KR";
    if (number == "950")
        return "Big5";
    return {};
}

bool IsValidUtf8(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString unused = utf8.decode(bytes);
    return !utf8.hasError();
}

int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

// "\U+XXXX" at position i: the character, and true; false when the text
// there is something else.
bool UnicodeEscape(const QString& text, qsizetype i, QChar& result)
{
    if (i + 6 >= text.size() || text[i] != u'\\' || (text[i + 1] != u'U' && text[i + 1] != u'u') || text[i + 2] != u'+')
        return false;
    int code = 0;
    for (qsizetype k = i + 3; k < i + 7; ++k) {
        const int digit = HexDigit(text[k]);
        if (digit < 0)
            return false;
        code = code * 16 + digit;
    }
    result = QChar::isSurrogate(static_cast<char32_t>(code)) ? QChar(QChar::ReplacementCharacter)
                                                             : QChar(static_cast<char16_t>(code));
    return true;
}

// The number of characters of "%%nnn" (up to three digits) at i + 2.
qsizetype DigitCount(const QString& text, qsizetype from)
{
    qsizetype count = 0;
    while (count < 3 && from + count < text.size() && text[from + count].isDigit())
        ++count;
    return count;
}

// A "%%" code at i (text[i] and text[i + 1] are '%'): appends what it
// stands for and returns its length.
qsizetype PercentCode(const QString& text, qsizetype i, QString& out)
{
    if (i + 2 >= text.size())
        return 0;
    switch (text[i + 2].toLower().unicode()) {
    case u'd':
        out += QChar(0x00B0);
        return 3;
    case u'p':
        out += QChar(0x00B1);
        return 3;
    case u'c':
        out += QChar(0x2300);
        return 3;
    case u'%':
        out += u'%';
        return 3;
    case u'u':
    case u'o':
    case u'k':
        return 3;
    default:
        break;
    }
    const qsizetype digits = DigitCount(text, i + 2);
    if (digits == 0)
        return 0;
    out += QChar(static_cast<char16_t>(text.mid(i + 2, digits).toInt()));
    return 2 + digits;
}

// The position after the ';' that ends a formatting code begun at from.
qsizetype AfterSemicolon(const QString& text, qsizetype from)
{
    const qsizetype end = text.indexOf(u';', from);
    return end < 0 ? text.size() : end + 1;
}

} // namespace

TDxfTextDecoder::TDxfTextDecoder(const std::string& version, const std::string& codePage) : FIsUtf8(version >= "AC1021")
{
    if (FIsUtf8)
        return;
    const QByteArray name = CodePageName(codePage);
    if (!name.isEmpty())
        FCodePage = QStringDecoder(name.constData(), QStringDecoder::Flag::Stateless);
}

QString TDxfTextDecoder::Decode(const std::string& bytes)
{
    const QByteArray data = QByteArray::fromStdString(bytes);
    if (FIsUtf8)
        return QString::fromUtf8(data);
    if (FCodePage.isValid())
        return FCodePage.decode(data);
    if (IsValidUtf8(data))
        return QString::fromUtf8(data);
    QStringDecoder cp1251("windows-1251", QStringDecoder::Flag::Stateless);
    return cp1251.decode(data);
}

QString PlainSingleLineText(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size();) {
        QChar escaped;
        if (UnicodeEscape(text, i, escaped)) {
            out += escaped;
            i += 7;
            continue;
        }
        if (text[i] == u'%' && i + 1 < text.size() && text[i + 1] == u'%') {
            if (const qsizetype length = PercentCode(text, i, out)) {
                i += length;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

QString PlainMultiLineText(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (c == u'{' || c == u'}') {
            ++i;
            continue;
        }
        if (c != u'\\' || i + 1 >= text.size()) {
            out += c;
            ++i;
            continue;
        }
        QChar escaped;
        if (UnicodeEscape(text, i, escaped)) {
            out += escaped;
            i += 7;
            continue;
        }
        const QChar code = text[i + 1];
        switch (code.unicode()) {
        case u'P':
        case u'N':
        case u'X':
            out += u'\n';
            i += 2;
            break;
        case u'~':
            out += u' ';
            i += 2;
            break;
        case u'L':
        case u'l':
        case u'O':
        case u'o':
        case u'K':
        case u'k':
            i += 2;
            break;
        case u'S': {
            const qsizetype end = AfterSemicolon(text, i + 2);
            QString stacked = text.mid(i + 2, end - i - 2);
            if (stacked.endsWith(u';'))
                stacked.chop(1);
            out += stacked.replace(u'^', u'/').replace(u'#', u'/');
            i = end;
            break;
        }
        case u'f':
        case u'F':
        case u'H':
        case u'W':
        case u'Q':
        case u'T':
        case u'A':
        case u'C':
        case u'c':
        case u'p':
            i = AfterSemicolon(text, i + 2);
            break;
        default:
            out += code;
            i += 2;
        }
    }
    return out;
}
