#pragma once

// The check for "cannot happen": a programmer error that the code still survives.
//
//     DALVENOR_CHECK(index >= 0 && index < Count(), return nullptr);
//
// When the condition is false the failure is reported with the condition's text, file and line
// to the installed check sink, and the stated fallback statement runs (return a neutral value,
// skip the item, break). Debug builds stop in the debugger right after reporting, so a failing
// check is seen at once; release and test builds take the fallback and go on.
//
// The sink is process-wide. Until one is installed a failure goes to Qt's message handler. The
// logging library installs its sink when the logger handler is created (it logs "CHECK_FAILED"
// at error level), so a check anywhere in the program (the kit included) reaches the log file.

#include <string_view>

struct TCheckFailure
{
    std::string_view Condition;
    std::string_view File;
    int Line = 0;
};

using TCheckSink = void (*)(const TCheckFailure &AFailure);

// Any thread. Returns the sink installed before; nullptr restores the default. The sink runs on
// the thread of the failing check and must not itself fail a check.
TCheckSink InstallCheckSink(TCheckSink ASink);

// Reports one failure to the sink. Called by DALVENOR_CHECK; not for direct use.
void ReportCheckFailure(const TCheckFailure &AFailure) noexcept;

// No do-while wrapper: the fallback may be break or continue of the caller's loop. Like any
// statement macro it needs its own braces as the body of an if that has an else.
#define DALVENOR_CHECK(condition, fallback)                                                        \
    if (condition) [[likely]] {                                                                    \
    } else {                                                                                       \
        ReportCheckFailure(TCheckFailure{#condition, __FILE__, __LINE__});                         \
        fallback;                                                                                  \
    }
