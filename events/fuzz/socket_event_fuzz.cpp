// A live event's payload as the server might send it: the first byte picks the event (every
// event the program handles, each handler reads other keys), the rest is the payload text,
// parsed as the Socket.IO client does. The popups go to a queue that drops them, the alarms and
// refreshes to a main window that is not there.

#include "UDeliveryStatusModalQueues.h"
#include "ULoggers.h"
#include "USocketEvents.h"

#include <QCoreApplication>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The dispatcher's due timers need an event loop's thread.
    static QCoreApplication app(*argc, *argv);
    // A failing handler logs an error: it stays in the process (no file, no log server).
    SetLoggerConfigurationSource([] { return nlohmann::ordered_json::array(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::array<std::pair<const char *, const char *>, 49> kEvents{{
        {"ORDER_INFO", "ORDER_CREATE_FOR_ORDER"},
        {"ORDER_INFO", "ORDER_CREATE_FOR_DELIVERY"},
        {"ORDER_INFO", "ORDER_CREATE_ACCEPTED_ORDER"},
        {"ORDER_INFO", "ORDER_CREATE_STORE_ORDER"},
        {"ORDER_INFO", "ORDER_CREATE_ADMIN_FOR_DELIVERY"},
        {"ORDER_INFO", "RESERVE_ORDER_OPEN"},
        {"ORDER_INFO", "ORDER_STATUS_FINISHED_UPDATE"},
        {"ORDER_INFO", "ORDER_STATUS_CANCELED_UPDATE"},
        {"ORDER_INFO", "ORDER_STATUS_REJECTED_UPDATE"},
        {"ORDER_INFO", "DOWNLOAD_STATUS_PREPARED"},
        {"ORDER_INFO", "ORDER_PRODUCT_PAYMENT_UPDATE"},
        {"ORDER_INFO", "ORDER_PICKUP_WISH_AT_UPDATE"},
        {"ORDER_INFO", "ORDER_DROP_ADDRESS_UPDATE"},
        {"ORDER_INFO", "ORDER_PHONE_UPDATE"},
        {"ORDER_INFO", "ORDER_MEMO_UPDATE"},
        {"ORDER_INFO", "ORDER_SWITCH_RESERVATION"},
        {"ORDER_INFO", "ORDER_STATUS_FINISHED_UNTOUCHED_UPDATE"},
        {"ORDER_INFO", "DELIVERY_CREATE"},
        {"ORDER_INFO", "DELIVERY_STATUS_ALLOCATED_UPDATE"},
        {"ORDER_INFO", "DELIVERY_STATUS_ALLOCATION_CANCELED_UPDATE"},
        {"ORDER_INFO", "DELIVERY_STATUS_ALLOCATION_CHANGED_UPDATE"},
        {"ORDER_INFO", "DELIVERY_STATUS_PICKUP_ARRIVED_UPDATE"},
        {"ORDER_INFO", "DELIVERY_STATUS_PICKUP_FINISHED_UPDATE"},
        {"ORDER_INFO", "DELIVERY_STATUS_DROP_FINISHED_UPDATE"},
        {"ORDER_INFO", "DELIVERY_STATUS_CANCELED_UPDATE"},
        {"ORDER_INFO", "DELIVERY_CHARGE_UPDATE"},
        {"ORDER_INFO", "DELIVERY_PICKUP_EXPECTED_AT_UPDATE"},
        {"ORDER_INFO", "DELIVERY_PAYMENT_UPDATE"},
        {"ORDER_INFO", "DELIVERY_DROP_WISH_AT_UPDATE"},
        {"ORDER_INFO", "PAYMENTS_UPDATED_MARVO_MONEY"},
        {"ORDER_INFO", "DELIVERY_SWITCH_SELF"},
        {"ORDER_INFO", "DELIVERY_MESSAGE_CREATED"},
        {"STORE_INFO", "DELIVERY_AGENCY_DELIVERY_ENABLE"},
        {"STORE_INFO", "DELIVERY_AGENCY_DELIVERY_DISABLE"},
        {"STORE_INFO", "STORE_DEPOSIT_UPDATE"},
        {"STORE_INFO", "EXTRA_CHARGE_CHANGED"},
        {"STORE_INFO", "STORE_APPROVE"},
        {"STORE_INFO", "STORE_REJECT"},
        {"STORE_INFO", "STORE_INFO_CHANGED"},
        {"STORE_INFO", "WITHDRAWAL_STATUS_CHANGED"},
        {"STORE_INFO", "DELAY_TIME_CHANGED"},
        {"STORE_INFO", "STORE_USER_APPROVE"},
        {"STORE_INFO", "STORE_USER_REJECT"},
        {"STORE_INFO", "EXTERNAL_CLIENT_API_KEY_CREATED"},
        {"STORE_INFO", "ORDER_AGENCY_STORE_MAPPING_STATUS_UPDATED"},
        {"NOTICE", "CLIENT_UPDATE"},
        {"NOTICE", "NOTICE_CREATE"},
        {"CLIENT_MESSAGE", "SYNC_DATA"},
        {"ORDER_INFO", "UNKNOWN"},
    }};
    static TDeliveryStatusModalQueueHandler *queue = [] {
        static TDeliveryStatusModalQueueHandler *self = nullptr;
        self = new TDeliveryStatusModalQueueHandler(
            {[](const TDeliveryStatusModalQueueEvent &, int) { self->Dequeue(); }, [](int) {},
             [](const TDeliveryStatusModalQueueEvent &) {}});
        return self;
    }();
    static TSocketEvent dispatcher([] {
        TSocketEvent::TContext context{[] { return 101; }, [] { return 7; },
                                       [] { return 46083.5; }};
        context.StatusQueue = queue;
        context.AgencyContract = [](const QString &) -> const TDeliveryAgencyStore * {
            return nullptr;
        };
        context.ProgramVersion = [] { return QStringLiteral("1.4.2"); };
        context.ThrottleDelayMs = [] { return 1000; };
        return context;
    }());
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
