// Checks of programming errors. A broken rule fails at once, with its
// message, in checking builds (Debug, or any build configured with
// TALUVO_DCHECK=ON); in other builds it is logged and the caller goes on
// with the safest behaviour it has.
//
// Thread-safe.
#pragma once

#include <QString>

#include <typeinfo>

#if !defined(NDEBUG) || defined(TALUVO_DCHECK_ALWAYS_ON)
#define TALUVO_DCHECK_IS_ON() 1
#else
#define TALUVO_DCHECK_IS_ON() 0
#endif

// Reports a broken rule: aborts in checking builds, a warning otherwise.
void ReportBrokenRule(const QString& message);

// The readable name of an object's class, whatever library made it.
QString ClassNameOf(const std::type_info& type);
template <class T> QString ClassNameOf(const T* object)
{
    return object ? ClassNameOf(typeid(*object)) : QStringLiteral("nil");
}
