#include "Common/Debug.h"

#include "Common/Base/Interfaces.h"

#include <QDebug>
#include <QFile>
#include <QImage>

TLogger::TLogger(const QString&) {}

TLogger& AppLog()
{
    static TLogger log(QStringLiteral("AppLog.txt"));
    return log;
}

TDebugLogger& DebugLog()
{
    static TDebugLogger log;
    return log;
}

void TDebugHelper::Write(const QString& text) { qDebug().noquote() << text; }

QStringList TDebugHelper::GetUnitNames(const void* names, int32_t count)
{
    QStringList result;
    if (!names || count < 0)
        return result;
    const auto* entry = static_cast<const uint8_t*>(names);
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t length = *entry;
        result << QString::fromLatin1(reinterpret_cast<const char*>(entry + 1), length);
        entry += 1 + length;
    }
    return result;
}

TInterfacedObject* TDebugHelper::GetImplementingObject(IInterface* i)
{
    if (!i)
        return nullptr;
    void* object = const_cast<char*>(&GLibraryToken);
    if (i->QueryInterface(KImplementingObjectIID, &object) != S_OK)
        return nullptr;
    return static_cast<TInterfacedObject*>(object);
}

bool TDebugHelper::SaveBmp(const QImage& image, const QString& fileName)
{
    QFile::remove(fileName);
    return image.save(fileName, "BMP");
}
