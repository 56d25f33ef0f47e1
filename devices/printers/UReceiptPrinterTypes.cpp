#include "UReceiptPrinterTypes.h"

#include <map>

std::unique_lock<std::mutex> TPrinterPortLocks::Lock(const QString &AKey)
{
    static std::mutex mapLock;
    // Entries are never removed, so a mutex stays where it is while a job holds it.
    static std::map<QString, std::unique_ptr<std::mutex>> locks;
    std::mutex *lock = nullptr;
    {
        std::lock_guard guard(mapLock);
        std::unique_ptr<std::mutex> &entry = locks[AKey];
        if (!entry)
            entry = std::make_unique<std::mutex>();
        lock = entry.get();
    }
    return std::unique_lock<std::mutex>(*lock);
}
