#pragma once

// Runs the event loop (bounded) until no request of the GraphQL module and no work of the
// hand-over pool is left, so that a test's stray replies end before the next test starts. Unlike
// WaitForGqlThreads it leaves both working for the tests still to run in the process.
bool WaitForRequestsToEnd();
