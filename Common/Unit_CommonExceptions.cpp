#include "Common/Unit_CommonExceptions.h"

namespace {
QString FormatOne(const char* resource, const QString& argument)
{
    QString text = QString::fromUtf8(resource);
    return text.replace(QStringLiteral("%s"), argument);
}
} // namespace

ECEInvalidValue::ECEInvalidValue(const QString& valueName)
    : Exception(FormatOne("Величина %s задана некорректно", valueName))
{
}

QString InvalidValueText(const QString& caption) { return FormatOne("Величина «%s» задана некорректно", caption); }

ECEUnassignedValue::ECEUnassignedValue(const QString& valueName)
    : ECEInvalidValue(TPreformatted{FormatOne("Величина %s не задана", valueName)})
{
}

ECEUnassignedObject::ECEUnassignedObject(const QString& className)
    : EInvalidPointer(FormatOne("Объект класса %s не определён", className))
{
}
