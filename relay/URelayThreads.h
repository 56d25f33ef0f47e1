#pragma once

#include <functional>
#include <list>
#include <mutex>
#include <thread>

// The short-lived threads of the library (one per incoming message, one per disconnect
// notice). Finished threads are joined when the next one starts; JoinAll joins the rest but the
// calling thread, which stays in the set until a later JoinAll or the destructor. Thread-safe.
namespace Tasquin {

class TThreadSet final
{
public:
    TThreadSet() = default;
    ~TThreadSet() { JoinAll(); }
    TThreadSet(const TThreadSet &) = delete;
    TThreadSet &operator=(const TThreadSet &) = delete;

    // False when no thread could be started (AWork did not run).
    [[nodiscard]] bool Start(std::function<void()> AWork);
    void JoinAll();

private:
    struct TEntry
    {
        std::thread Thread;
        bool IsDone = false; // under FLock
    };
    std::mutex FLock;
    std::list<TEntry> FEntries;
};

} // namespace Tasquin
