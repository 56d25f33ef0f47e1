// A live event's payload as the server might send it: the first byte picks the event (each
// handler reads other keys), the rest is the payload text, parsed as the Socket.IO client does.

#include "ULoggers.h"
#include "USocketEvents.h"

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::array<std::pair<const char *, const char *>, 12> kEvents{{
        {"ORDER_INFO", "ORDER_CREATE_FOR_ORDER"},
        {"ORDER_INFO", "ORDER_CREATE_FOR_DELIVERY"},
        {"ORDER_INFO", "ORDER_PHONE_UPDATE"},
        {"ORDER_INFO", "ORDER_STATUS_FINISHED_UNTOUCHED_UPDATE"},
        {"ORDER_INFO", "DELIVERY_DROP_WISH_AT_UPDATE"},
        {"ORDER_INFO", "DELIVERY_STATUS_ALLOCATED_UPDATE"},
        {"STORE_INFO", "STORE_INFO_CHANGED"},
        {"STORE_INFO", "STORE_USER_APPROVE"},
        {"STORE_INFO", "STORE_REJECT"},
        {"CLIENT_MESSAGE", "SYNC_DATA"},
        {"NOTICE", "NOTICE_CREATE"},
        {"ORDER_INFO", "UNKNOWN"},
    }};
    // A failing handler logs an error: it stays in the process (no file, no log server).
    static const bool quiet = [] {
        SetLoggerConfigurationSource([] { return nlohmann::ordered_json::array(); });
        return true;
    }();
    (void)quiet;
    static TSocketEvent dispatcher(
        TSocketEvent::TContext{[] { return 101; }, [] { return 7; }, [] { return 46083.5; }});
    if (size == 0)
        return 0;
    const auto &[ns, event] = kEvents[data[0] % kEvents.size()];
    // The Socket.IO client hands every payload over parsed; one that is no JSON never arrives.
    const std::optional<TJsonPayload> payload =
        TJsonPayload::Parse(std::string_view(reinterpret_cast<const char *>(data + 1), size - 1));
    if (payload)
        dispatcher.HandleSocketEvent(QString::fromLatin1(ns), QString::fromLatin1(event), *payload);
    return 0;
}
