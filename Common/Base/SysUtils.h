// The run-time library's exception classes that the system raises and
// catches by kind. Messages are UTF-16 texts (QString); what() gives UTF-8.
#pragma once

#include <QString>

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

class Exception : public std::exception
{
public:
    explicit Exception(QString message) : FMessage(std::move(message)), FUtf8(FMessage.toStdString()) {}
    const QString& Message() const { return FMessage; }
    const char* what() const noexcept override { return FUtf8.c_str(); }

private:
    QString FMessage;
    std::string FUtf8;
};

// An index or argument outside its valid range ("Argument out of range").
class EArgumentOutOfRangeException : public Exception
{
public:
    EArgumentOutOfRangeException() : Exception(QStringLiteral("Argument out of range")) {}
    explicit EArgumentOutOfRangeException(QString message) : Exception(std::move(message)) {}
};

// items[index], raising EArgumentOutOfRangeException outside the vector.
template <class T, class A> const T& CheckedAt(const std::vector<T, A>& items, int32_t index)
{
    if (index < 0 || index >= static_cast<int32_t>(items.size()))
        throw EArgumentOutOfRangeException();
    return items[static_cast<size_t>(index)];
}

// Use of an object that does not exist.
class EInvalidPointer : public Exception
{
public:
    explicit EInvalidPointer(QString message = QStringLiteral("Invalid pointer operation"))
        : Exception(std::move(message))
    {
    }
};

// A reference does not support the interface it was converted to.
class EIntfCastError : public Exception
{
public:
    explicit EIntfCastError(QString message = QStringLiteral("Interface not supported")) : Exception(std::move(message))
    {
    }
};

// A text that is not a number, a number out of range of its type.
class EConvertError : public Exception
{
public:
    using Exception::Exception;
};

// An invalid type conversion (a widget without the property asked for).
class EInvalidCast : public Exception
{
public:
    using Exception::Exception;
};

class EOutOfMemory : public Exception
{
public:
    EOutOfMemory() : Exception(QStringLiteral("Out of memory")) {}
};

// Call of an abstract method.
class EAbstractError : public Exception
{
public:
    EAbstractError() : Exception(QStringLiteral("Abstract Error")) {}
};
