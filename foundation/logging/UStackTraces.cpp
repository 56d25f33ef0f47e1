/*
 * Turns recorded throw addresses into readable stack text and sorts exceptions into programmer
 * errors and expected failures. An exception caught by the caller is reduced to its object's
 * address, which the hook's store looks up among this thread's recent throws; a match is then
 * formatted frame by frame. Symbol lookup happens only in that last step. The text functions
 * swallow their own failures and return an empty text, so a handler can call them while reporting
 * another error.
 */
#include "UStackTraces.h"

#include "UStackTraces.Hook.h"
#include "UTypes.Base.h"

#include <boost/stacktrace.hpp>

#include <dlfcn.h>

#include <any>
#include <functional>
#include <optional>
#include <stdexcept>
#include <typeinfo>
#include <variant>

namespace {

QString FormatTrace(const boost::stacktrace::stacktrace &ATrace)
{
    QString text;
    int index = 0;
    for (const boost::stacktrace::frame &frame : ATrace) {
        const void *address = frame.address();
        QString module;
        Dl_info info{};
        // dladdr gives the module's path, of which only the last part is kept:
        // "/usr/lib/libfoo.so" becomes "libfoo.so".
        if (dladdr(address, &info) != 0 && info.dli_fname)
            module = QString::fromLocal8Bit(info.dli_fname).section(QLatin1Char('/'), -1);
        QString line = QStringLiteral("#%1 0x%2 %3")
                           .arg(index++, 2, 10, QLatin1Char('0'))
                           .arg(reinterpret_cast<quintptr>(address), 0, 16)
                           .arg(module.isEmpty() ? QStringLiteral("?") : module);
        const std::string name = frame.name();
        if (!name.empty())
            line += QLatin1Char(' ') + QString::fromStdString(name);
        const std::string file = frame.source_file();
        if (!file.empty())
            line += QStringLiteral(" at %1:%2")
                        .arg(QString::fromStdString(file))
                        .arg(frame.source_line());
        text += line + QLatin1Char('\n');
    }
    return text;
}

// The address of the thrown object itself (the most-derived one), as the throw saw it.
const void *ThrownAddress(const std::exception &AException)
{
    // A std::exception base may lie at an offset inside the thrown object, so the reference's own
    // address could miss the recorded one.
    return dynamic_cast<const void *>(&AException);
}

} // namespace

void InstallStackTraceHooks()
{
    StackTraceHook::SetEnabled(true);
}
void RemoveStackTraceHooks()
{
    // This also starts a new generation, so traces recorded before are not found even after the
    // hooks are installed again.
    StackTraceHook::SetEnabled(false);
}
bool StackTraceHooksInstalled()
{
    return StackTraceHook::IsEnabled();
}

QString GetExceptionStackTrace(const std::exception &AException)
{
    try {
        if (const auto trace = StackTraceHook::Find(ThrownAddress(AException)))
            return FormatTrace(*trace);
    } catch (...) {
    }
    return {};
}

QString GetCurrentExceptionStackTrace()
{
    try {
        const std::exception_ptr current = std::current_exception();
        if (!current)
            return {};
        try {
            // Rethrowing is the way to reach the object behind the pointer; it bypasses
            // __cxa_throw, so it takes up none of the thread's kept traces.
            std::rethrow_exception(current);
        } catch (const std::exception &e) {
            return GetExceptionStackTrace(e);
        } catch (...) {
            return {};
        }
    } catch (...) {
    }
    return {};
}

QString CurrentStackTrace()
{
    try {
        return FormatTrace(boost::stacktrace::stacktrace(1, 64));
    } catch (...) {
        return {};
    }
}

bool IsProgrammerError(const std::exception &AException)
{
    // std::out_of_range and std::invalid_argument match through std::logic_error, while
    // std::runtime_error matches nothing here; the standard bad_* types derive from std::exception
    // outside logic_error and need their own tests.
    return dynamic_cast<const std::logic_error *>(&AException) != nullptr
           || dynamic_cast<const std::bad_cast *>(&AException) != nullptr
           || dynamic_cast<const std::bad_typeid *>(&AException) != nullptr
           || dynamic_cast<const std::bad_function_call *>(&AException) != nullptr
           || dynamic_cast<const std::bad_optional_access *>(&AException) != nullptr
           || dynamic_cast<const std::bad_variant_access *>(&AException) != nullptr
           || dynamic_cast<const EArgumentOutOfRangeException *>(&AException) != nullptr
           || dynamic_cast<const EVariantError *>(&AException) != nullptr;
}
