#pragma once

#include <functional>

// Bounded waits for asynchronous results on the GUI thread, never a fixed sleep.

// Runs the GUI thread's event loop until APredicate holds or ATimeoutMs passed; returns the
// predicate's last value. The bound only catches a hang: it is generous, since a loaded machine
// may be many times slower than a quiet one. Between two checks the thread sleeps until an event
// arrives or kEventWaitStepMs passed, so a waiting test leaves the processor to the threads and
// processes it waits for.
bool ProcessEventsUntil(const std::function<bool()> &APredicate, int ATimeoutMs = 60000);

// The GUI thread's event loop has run a turn: what was queued before the call has run, and the
// thread is not held by anything it waits on.
bool GuiThreadAnswers();

// Runs the GUI thread's event loop for AMs milliseconds: what is posted meanwhile is delivered.
void ProcessEventsFor(int AMs);

inline constexpr int kEventWaitStepMs = 2;
