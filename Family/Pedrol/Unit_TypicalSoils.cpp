#include "Family/Pedrol/Unit_TypicalSoils.h"

#include "Common/Base/FloatToText.h"
#include "Common/Helper/Folders.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr QLatin1String FormatName("Taluvo typical soils");

// A band bound as the catalogue shows it: "0", "0,25".
QString BoundText(double value) { return FloatToStrF(value, TFloatFormat::ffGeneral, 15, 0); }

// A required number, or an optional one (null or absent is NaN). False when
// the value is of another type or outside [min, max].
bool ReadNumber(const QJsonObject& object, const QString& key, bool isOptional, double min, double max, double& value)
{
    const QJsonValue json = object.value(key);
    if (isOptional && (json.isNull() || json.isUndefined())) {
        value = NaN;
        return true;
    }
    if (!json.isDouble())
        return false;
    value = json.toDouble();
    return value >= min && value <= max;
}

bool ReadText(const QJsonObject& object, const QString& key, QString& text)
{
    text = object.value(key).toString();
    return !text.trimmed().isEmpty();
}

bool ReadRow(const QJsonValue& json, TTypicalSoilRow& row)
{
    const QJsonObject object = json.toObject();
    return json.isObject() && ReadNumber(object, QStringLiteral("e"), false, 0.01, 5, row.VoidRatio) &&
           ReadNumber(object, QStringLiteral("c"), true, 0, 1000, row.C) &&
           ReadNumber(object, QStringLiteral("phi"), true, 0, 90, row.Phi) &&
           ReadNumber(object, QStringLiteral("E"), true, 0, 100000, row.E);
}

bool ReadILBand(const QJsonObject& kind, TTypicalSoilKind& result)
{
    const QJsonValue band = kind.value(QStringLiteral("il"));
    result.HasILBand = band.isObject();
    if (band.isUndefined())
        return true;
    const QJsonObject object = band.toObject();
    const QJsonValue included = object.value(QStringLiteral("fromIncluded"));
    result.ILFromIncluded = included.toBool();
    return result.HasILBand && included.isBool() &&
           ReadNumber(object, QStringLiteral("from"), false, -10, 10, result.ILFrom) &&
           ReadNumber(object, QStringLiteral("upTo"), false, result.ILFrom, 10, result.ILUpTo) &&
           result.ILUpTo > result.ILFrom;
}

bool IsKnownGroup(const QString& group)
{
    return group == QLatin1String("sand") || group == QLatin1String("sandyLoam") || group == QLatin1String("loam") ||
           group == QLatin1String("clay");
}

bool ReadKind(const QJsonValue& json, TTypicalSoilKind& kind)
{
    const QJsonObject object = json.toObject();
    if (!json.isObject() || !ReadText(object, QStringLiteral("group"), kind.Group) || !IsKnownGroup(kind.Group) ||
        !ReadText(object, QStringLiteral("title"), kind.Title) ||
        !ReadText(object, QStringLiteral("soilName"), kind.SoilName) ||
        !ReadText(object, QStringLiteral("source"), kind.Source) || !ReadILBand(object, kind) ||
        !ReadNumber(object, QStringLiteral("nu"), false, 0.01, 0.49, kind.Nu) ||
        !ReadNumber(object, QStringLiteral("rhoS"), false, 1, 5, kind.RhoS))
        return false;
    const QJsonValue rows = object.value(QStringLiteral("rows"));
    if (!rows.isArray() || rows.toArray().isEmpty())
        return false;
    for (const QJsonValue& row : rows.toArray()) {
        if (!ReadRow(row, kind.Rows.emplace_back()))
            return false;
    }
    return true;
}

bool ReadCatalogue(const QJsonDocument& document, TTypicalSoilCatalogue& catalogue)
{
    const QJsonObject root = document.object();
    const QJsonValue kinds = root.value(QStringLiteral("kinds"));
    if (!document.isObject() || root.value(QStringLiteral("format")).toString() != FormatName ||
        root.value(QStringLiteral("version")).toInt(-1) != TTypicalSoilsFile::FormatVersion || !kinds.isArray() ||
        kinds.toArray().isEmpty())
        return false;
    for (const QJsonValue& kind : kinds.toArray()) {
        if (!ReadKind(kind, catalogue.Kinds.emplace_back()))
            return false;
    }
    return true;
}

} // namespace

QString TTypicalSoilKind::Caption() const
{
    if (!HasILBand)
        return Title;
    const QString lower = ILFromIncluded ? QStringLiteral(" ≤ ") : QStringLiteral(" < ");
    return Title + QStringLiteral(", ") + BoundText(ILFrom) + lower + QStringLiteral("IL ≤ ") + BoundText(ILUpTo);
}

QString TTypicalSoilsFile::FileName() { return QStringLiteral("TypicalSoils.json"); }

QString TTypicalSoilsFile::PathBesideProgramFolder(const QString& programFolder)
{
    return ResourceDataFolder(programFolder) + QLatin1Char('/') + FileName();
}

bool TTypicalSoilsFile::Load(const QString& path, TTypicalSoilCatalogue& catalogue)
{
    catalogue = {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !ReadCatalogue(document, catalogue)) {
        catalogue = {};
        return false;
    }
    return true;
}

QString TTypicalSoilsFile::LoadErrorMessage(const QString& path)
{
    return QStringLiteral("Справочник типовых грунтов не найден или повреждён: ") + QDir::toNativeSeparators(path);
}
