#include "UDeliveryStatusModalQueues.h"

#include "UFrmStatusMessage.h"

#include <utility>

TDeliveryStatusModalQueueHandler::TDeliveryStatusModalQueueHandler(THooks AHooks)
    : FHooks(std::move(AHooks))
{
    if (!FHooks.Show)
        FHooks.Show = [this](const TDeliveryStatusModalQueueEvent &AEvent, int AAfterQueueCnt) {
            TFrmStatusMessage::ShowStatus(*this, AEvent, AAfterQueueCnt);
        };
    if (!FHooks.RefreshCount)
        FHooks.RefreshCount = [](int ACount) { TFrmStatusMessage::RefreshAdditionalCnt(ACount); };
    if (!FHooks.Fold)
        FHooks.Fold = [](const TDeliveryStatusModalQueueEvent &AEvent) {
            RecordStatusHistory(AEvent);
        };
}

TDeliveryStatusModalQueueHandler::~TDeliveryStatusModalQueueHandler()
{
    TFrmStatusMessage::ForgetQueue(this);
}

void TDeliveryStatusModalQueueHandler::Enqueue(TDeliveryStatusModalQueueEvent AEvent)
{
    AEvent.IsShowed = false;
    FQueue.push_back(std::move(AEvent));
    // The head is on screen; past the bound the oldest waiting popup makes room.
    if (static_cast<int>(FQueue.size()) > kMaxWaiting + 1) {
        const TDeliveryStatusModalQueueEvent folded = std::move(FQueue[1]);
        FQueue.erase(FQueue.begin() + 1);
        ++FFolded;
        if (FHooks.Fold)
            FHooks.Fold(folded);
    }
    if (!FQueue.front().IsShowed)
        ShowHead(0);
    else if (FHooks.RefreshCount)
        FHooks.RefreshCount(Count() - 1);
}

void TDeliveryStatusModalQueueHandler::Enqueue(
    TMessageId AActionMessage, double AOrderId, double ADeliveryId, const QString &AOrderAgencyId,
    const QString &ADeliveryAgencyId, TDeliveriesStatus ADeliveryStatus, const QString &ATitle,
    const QString &AMessage, const QString &ARoadAddress, const QString &AJibunAddress,
    const QString &ABuildingName, const QString &ADetailAddress, const QColor &ATitleColor,
    TSoundEffectType ASoundType)
{
    TDeliveryStatusModalQueueEvent event;
    event.DsmType = StatusMessageTypeOf(ADeliveryStatus);
    event.ActionMessage = AActionMessage;
    event.OrderId = AOrderId;
    event.DeliveryId = ADeliveryId;
    event.OrderAgencyId = AOrderAgencyId;
    event.DeliveryAgencyId = ADeliveryAgencyId;
    event.DeliveryStatus = ADeliveryStatus;
    event.Title = ATitle;
    event.Message = AMessage;
    event.RoadAddress = ARoadAddress;
    event.JibunAddress = AJibunAddress;
    event.BuildingName = ABuildingName;
    event.DetailAddress = ADetailAddress;
    event.TitleColor = ATitleColor;
    event.SoundType = ASoundType;
    Enqueue(std::move(event));
}

void TDeliveryStatusModalQueueHandler::Dequeue()
{
    if (FQueue.empty())
        return;
    FQueue.pop_front();
    if (!FQueue.empty() && !FQueue.front().IsShowed)
        ShowHead(Count() - 1);
}

void TDeliveryStatusModalQueueHandler::ClearQueue()
{
    FQueue.clear();
}

void TDeliveryStatusModalQueueHandler::ShowHead(int AAfterQueueCnt)
{
    FQueue.front().IsShowed = true;
    // The hook may dequeue at once (popups switched off), which shows the next one: it works on
    // a copy, as the queue moves under it.
    const TDeliveryStatusModalQueueEvent head = FQueue.front();
    if (FHooks.Show)
        FHooks.Show(head, AAfterQueueCnt);
}

TDeliveryStatusModalQueueHandler &DeliveryStatusModalQueueHandler()
{
    // The popup's window pointer first: made before the queue, it is destroyed after it, so
    // that the queue's end can still tell the popup to forget it.
    (void)TFrmStatusMessage::Instance();
    static TDeliveryStatusModalQueueHandler handler;
    return handler;
}
