#pragma once

#include "UNotificationPresentations.h"
#include "UTypes.Devices.h"
#include "UTypes.Orders.h"
#include "UWindowMessages.h"

#include <QColor>
#include <QString>

#include <deque>
#include <functional>

// One status popup waiting for its turn, as the event dispatcher or an order notification
// raised it. A value: the queue owns its copies.
struct TDeliveryStatusModalQueueEvent
{
    TDeliveryStatusMessageType DsmType = TDeliveryStatusMessageType::dsmMessage;
    TMessageId ActionMessage = 0; // sent with the order id when the popup is clicked
    double OrderId = 0;
    double DeliveryId = 0;
    QString OrderAgencyId;    // the logo: the order channel's when given,
    QString DeliveryAgencyId; // else the delivery agency's
    TDeliveriesStatus DeliveryStatus = TDeliveriesStatus::dsNone;
    QString Title;
    QString Message;
    QString AfterMessage;
    QString RoadAddress;
    QString JibunAddress;
    QString BuildingName;
    QString DetailAddress;
    QColor TitleColor;
    TSoundEffectType SoundType = TSoundEffectType::sftNone;
    bool IsShowed = false;
};

// The title colours of the status popups.
inline const QColor kStatusGreen = QColor(0x41, 0xCF, 0x6D);
inline const QColor kStatusRed = QColor(0xFF, 0x52, 0x52);

// The first-in-first-out queue of status popups: the head is the popup on screen, the others
// wait, and the badge beside the popup counts them. GUI thread only.
//
// The queue is bounded: past kMaxWaiting waiting popups the oldest waiting one is folded
// (FoldHook: its history entry is kept, it is never shown), so a flood of events costs no more
// memory than that and the badge reads "many".
class TDeliveryStatusModalQueueHandler final
{
public:
    static constexpr int kMaxWaiting = 100;

    // AShow shows the head (the program's: TFrmStatusMessage::ShowStatus) with the number still
    // waiting behind it; ARefreshCount tells the shown popup's badge a new number; AFold
    // records a popup folded away unseen.
    struct THooks
    {
        std::function<void(const TDeliveryStatusModalQueueEvent &, int AAfterQueueCnt)> Show;
        std::function<void(int ACount)> RefreshCount;
        std::function<void(const TDeliveryStatusModalQueueEvent &)> Fold;
    };

    // Empty hooks take the program's popup window.
    explicit TDeliveryStatusModalQueueHandler(THooks AHooks = {});
    // The popup on screen no longer dequeues from a queue that has gone.
    ~TDeliveryStatusModalQueueHandler();
    TDeliveryStatusModalQueueHandler(const TDeliveryStatusModalQueueHandler &) = delete;
    TDeliveryStatusModalQueueHandler &operator=(const TDeliveryStatusModalQueueHandler &) = delete;

    // Appends the popup (not shown yet). With an empty queue it shows at once; else the badge
    // of the shown one counts it.
    void Enqueue(TDeliveryStatusModalQueueEvent AEvent);
    // The kind follows from the status (StatusMessageTypeOf), the after-message is empty.
    void Enqueue(TMessageId AActionMessage, double AOrderId, double ADeliveryId,
                 const QString &AOrderAgencyId, const QString &ADeliveryAgencyId,
                 TDeliveriesStatus ADeliveryStatus, const QString &ATitle, const QString &AMessage,
                 const QString &ARoadAddress, const QString &AJibunAddress,
                 const QString &ABuildingName, const QString &ADetailAddress,
                 const QColor &ATitleColor, TSoundEffectType ASoundType);
    // Removes the head (its popup has gone); the next one shows.
    void Dequeue();
    // Removes every popup without showing any (a store switch, a sign-out, the program's end).
    void ClearQueue();

    [[nodiscard]] int Count() const { return static_cast<int>(FQueue.size()); }
    [[nodiscard]] const std::deque<TDeliveryStatusModalQueueEvent> &Items() const { return FQueue; }
    // Popups folded away unseen since the queue was made.
    [[nodiscard]] int FoldedCount() const { return FFolded; }

private:
    void ShowHead(int AAfterQueueCnt);

    THooks FHooks;
    std::deque<TDeliveryStatusModalQueueEvent> FQueue;
    int FFolded = 0;
};

// The program's queue, made on first use (GUI thread) and kept until the process ends.
[[nodiscard]] TDeliveryStatusModalQueueHandler &DeliveryStatusModalQueueHandler();
