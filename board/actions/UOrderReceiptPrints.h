#pragma once

// The receipt print that follows an accept or a cancellation. GUI thread only.

#include <functional>

class TOrder;

// Prints AOrder's receipts (ACanceled: the cancellation receipt) on the printers' worker: the
// order's values are taken now, so the order may change or go afterwards, and nothing waits for
// the print. When it ends, a failed print shows a warning toast (a printer that could not be used
// raised the printer alarm in the dispatcher). AForcePrint prints orders of platforms the settings
// leave out. AOnEnded (optional) runs on the GUI thread once the print ended, or at once when
// nothing is printed (printing off or no printer); the caller checks its own lifetime in it.
void PrintOrderReceiptsInBackground(const TOrder &AOrder, bool ACanceled, bool AForcePrint,
                                    std::function<void()> AOnEnded = nullptr);
