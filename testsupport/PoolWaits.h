#pragma once

#include <functional>

// Runs one piece of work on the program's hand-over pool and waits until its answer came or
// AOtherAnswered holds (a held request answered first, say), at most ATimeoutMs; true when the
// pool's work answered. A test that holds as many requests as the pool has workers shows with it
// that none of them holds a worker.
bool PoolWorkAnswers(const std::function<bool()> &AOtherAnswered, int ATimeoutMs = 20000);
