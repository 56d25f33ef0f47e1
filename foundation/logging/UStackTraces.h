#pragma once

#include <QString>

#include <exception>

// Stack traces of C++ exceptions. While the hooks are installed (from the program's start), every
// throw records the thrower's stack on its thread; the text is built only when asked for.
// Only the last few throws of each thread are kept, so ask from the handler that caught it.

void InstallStackTraceHooks();
void RemoveStackTraceHooks();
[[nodiscard]] bool StackTraceHooksInstalled();

// The stack trace recorded when AException was thrown, one line per frame (frame number,
// address, module, routine and source line where known); empty when none was recorded.
[[nodiscard]] QString GetExceptionStackTrace(const std::exception &AException);
// The same for the exception being handled (inside a catch block), whatever its type.
[[nodiscard]] QString GetCurrentExceptionStackTrace();
// The stack of the calling function, without the frames of this call.
[[nodiscard]] QString CurrentStackTrace();

// Whether AException tells of a programmer's error (a broken precondition: std::logic_error and
// its kin, an index out of range, values that do not compare) rather than of a failure the
// program expects (the network, a server's reply, a file, a device). Only a programmer's error
// is worth its stack trace in a log: the first trace a process writes costs hundreds of
// milliseconds and tens of megabytes.
[[nodiscard]] bool IsProgrammerError(const std::exception &AException);
