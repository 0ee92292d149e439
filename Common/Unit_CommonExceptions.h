// The exceptions the system's own code raises when a value or object it was
// given cannot be used. The argument names the place by the convention
// "Class.Method: Value".
#pragma once

#include "Common/Base/SysUtils.h"

class ECEInvalidValue : public Exception
{
public:
    explicit ECEInvalidValue(const QString& valueName);

protected:
    struct TPreformatted
    {
        QString Message;
    };
    explicit ECEInvalidValue(TPreformatted message) : Exception(std::move(message.Message)) {}
};

// The message shown to the user when a value typed or pasted into a field
// cannot be taken: "Величина «caption» задана некорректно", caption being the
// field's caption as the user sees it. Shown as a warning.
QString InvalidValueText(const QString& caption);

class ECEUnassignedValue : public ECEInvalidValue
{
public:
    explicit ECEUnassignedValue(const QString& valueName);
};

class ECEUnassignedObject : public EInvalidPointer
{
public:
    // className is the name of the class whose object is missing.
    explicit ECEUnassignedObject(const QString& className);
};
