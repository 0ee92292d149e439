// Debugging aids of the core library: the application log and a debug
// logger, which record nothing and write no file, and TDebugHelper's
// class-level utilities, which nothing in the program calls.
//
// Main thread for the loggers; TDebugHelper's functions are safe on any
// thread.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

class QImage;
class TInterfacedObject;
struct IInterface;

// The application log, fed by the program with step lines; it records
// nothing. The file name given to it is not kept.
class TLogger
{
public:
    explicit TLogger(const QString& fileName);

    bool IsActive() const { return FIsActive; }
    void SetIsActive(bool value) { FIsActive = value; }
    const QString& FileName() const { return FFileName; }
    void SetFileName(const QString& value) { FFileName = value; }

    void Init() {}
    void InitAnyway() {}
    void Add(const QString&) {}

private:
    bool FIsActive = false;
    QString FFileName;
};

// A debug logger that records nothing either.
class TDebugLogger
{
public:
    void Init() {}
    void AddTimeMark(const QString&) {}
};

// The deliverable's application log (made with the name "AppLog.txt") and
// debug logger.
TLogger& AppLog();
TDebugLogger& DebugLog();

class TDebugHelper
{
public:
    TDebugHelper() = delete;

    // A debug line with the text.
    static void Write(const QString& text);
    // The count names of a packed list of short strings (each a length byte
    // followed by its characters); empty for a nil list or a negative count.
    static QStringList GetUnitNames(const void* names, int32_t count);
    // The object behind an interface reference when it was made by this
    // library; nullptr for nil, for objects of other libraries and for
    // objects that are not built on TInterfacedObject.
    static TInterfacedObject* GetImplementingObject(IInterface* i);
    // Saves the picture as a BMP file in place of any existing file of that
    // name; false when it could not be written.
    static bool SaveBmp(const QImage& image, const QString& fileName);
};
