#pragma once

// Work that must not block the GUI thread (a REST call, a file download) run on a worker thread
// of its own, its result handed back to the GUI thread through a guard: the delivery is dropped
// when the caller (a record) was destroyed meanwhile, or once shutdown began.

#include "UTypes.Base.h"

#include <functional>

// GUI thread. AWork runs on the worker; ADeliver afterwards on the GUI thread.
void RunOnWorkerThenGui(TObject *ACaller, std::function<void()> AWork,
                        std::function<void()> ADeliver);

// Shutdown: deliveries not yet made are dropped, later ones never made. WaitForGqlThreads calls it.
void StopWorkerDeliveries();
