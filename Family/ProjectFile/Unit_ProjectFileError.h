// The one failure of reading or writing project files and drawings. Its
// message is Russian and says what is wrong; the outermost caller adds the
// file's name (ReadFailureMessage, SaveFailureMessage).
#pragma once

#include "Common/Base/SysUtils.h"

#include <QString>

#include <new>
#include <optional>

class EProjectFileError : public Exception
{
public:
    using Exception::Exception;
};

// "Не удалось прочитать файл «name»: what." and its counterpart for saving.
QString ReadFailureMessage(const QString& fileName, const QString& what);
QString SaveFailureMessage(const QString& fileName, const QString& what);

// Runs body; the text of the exception that ended it, none when it ran
// through. The outermost callers use it: nothing escapes to the program.
template <class Body> std::optional<QString> FailureOf(Body&& body)
{
    try {
        body();
        return std::nullopt;
    } catch (const Exception& error) {
        return error.Message();
    } catch (const std::bad_alloc&) {
        return QStringLiteral("недостаточно памяти");
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("непредвиденная ошибка");
    }
}
