#include "Common/Base/Checks.h"

#include <QDebug>

#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>

void ReportBrokenRule(const QString& message)
{
#if TALUVO_DCHECK_IS_ON()
    std::fprintf(stderr, "Check failed: %s\n", message.toUtf8().constData());
    std::fflush(stderr);
    std::abort();
#else
    qWarning().noquote() << "Check failed:" << message;
#endif
}

QString ClassNameOf(const std::type_info& type)
{
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                      std::free);
    return QString::fromUtf8(status == 0 && name ? name.get() : type.name());
}
