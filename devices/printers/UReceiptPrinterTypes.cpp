/*
 * Gives each printer device one process-wide mutex, found by a key built from the device's family
 * and name, so that print jobs on the same device run one after another.
 */
#include "UReceiptPrinterTypes.h"

#include <map>

QString TPrinterPortLocks::DeviceName(TReceiptPrinterType AFamily, const QString &ADevice)
{
    switch (AFamily) {
    case TReceiptPrinterType::rptSerial:
        return QStringLiteral("serial:") + ADevice;
    case TReceiptPrinterType::rptSpool:
        return QStringLiteral("spool:") + ADevice;
    case TReceiptPrinterType::rptParallel:
        return QStringLiteral("parallel:") + ADevice;
    case TReceiptPrinterType::rptNone:
        break;
    }
    return {};
}

std::unique_lock<std::mutex> TPrinterPortLocks::Lock(TReceiptPrinterType AFamily,
                                                     const QString &ADevice)
{
    const QString key = DeviceName(AFamily, ADevice);
    static std::mutex mapLock;
    // Entries are never removed, so a mutex stays where it is while a job holds it.
    static std::map<QString, std::unique_ptr<std::mutex>> locks;
    std::mutex *lock = nullptr;
    {
        // The map's guard ends with this block, before the wait below; held through the wait, one
        // busy printer would block lock requests for all the others.
        std::lock_guard guard(mapLock);
        std::unique_ptr<std::mutex> &entry = locks[key];
        if (!entry)
            entry = std::make_unique<std::mutex>();
        lock = entry.get();
    }
    return std::unique_lock<std::mutex>(*lock);
}
