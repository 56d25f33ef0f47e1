#pragma once

// Parameter records of the window messages to the main window. A sender fills one and hands it
// to the message; the main window reads it before a synchronous send returns.

#include "UTypes.Accounts.h"
#include "UTypes.Devices.h"
#include "UTypes.Orders.h"
#include "UTypes.Windows.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>

struct TAddWidgetParams
{
    TWidgetMessageType MessageType = TWidgetMessageType::wmtNewOrder;
    double OrderId = 0;
    int DelayTime = 0;
    QString ExtraCharge;
    int TotalExtraCharge = 0;
};

struct TAlarmParams
{
    QString AlarmId;
    TAlarmType AlarmType = TAlarmType::atInfo;
    QString Title;
    QString Address;
    QString Text;
    std::uint32_t ActionMessage = 0; // message number sent when the alarm is clicked
    QString Identifier;
    double DeliveryId = 0;
    TSoundEffectType SoundType = TSoundEffectType::sftNone;
    bool Toggle = false;
    TDateTime CreatedAt = 0;
};

struct TAgencyParams
{
    QString AgencyId;
};

using PAgencyParams = TAgencyParams *;

// The shape in which a handler receives a message that carries TAgencyParams.
struct TAgencyMessage
{
    std::uint32_t Msg = 0;
    TAgencyParams *AgencyParams = nullptr;
    std::intptr_t LParam = 0;
    std::intptr_t Result = 0;
};

struct TDownloadOrderContidions
{
    int StoreId = 0;
    TOrdersStatuses OrderStatuses;
    TDateTime FromDate = 0;
    TDateTime ToDate = 0;
    TDeliveriesDeliveryType DeliveryType = TDeliveriesDeliveryType::ddtNone;
    TPaymentType PaymentType = TPaymentType::pytNone;
    bool Ascend = false;
    int OrderCount = 0;
};

struct TDownloadExcelParams
{
    QString URL;
    QString DownloadFileName;
    std::uintptr_t RequestedHandle = 0; // window handle (WId) of the requesting window
};

struct TNoticeParams
{
    int NoticeId = 0;
    TNoticesType NoticeType = TNoticesType::ntNone;
    QString Title;
    TDateTime CreatedAt = 0;
    bool IsBannerNotice = false;
    bool ShowAlarm = false;
    bool IsNewNotice = false;
    TNoticePublisherType PublisherType = TNoticePublisherType::nptNone;
    QString PublisherName;
    QString ContentsHtml;
    int TabIndex = 0;
};

struct TRefreshOrderParams
{
    double OrderId = 0;
    double DeliveryId = 0;
    QString QueryId; // operation id for re-reading the order; empty for the default read
    bool IsShowRiderMessage = false;
    bool ForceRefresh = false;
};

struct TReorderParams
{
    TObject *ParentOrderInstance = nullptr;
    TOrdersReorderType ReorderType = TOrdersReorderType::ortNone;
    QString ReorderReason;
};

using PReorderParams = TReorderParams *;

struct TNewOrderParams
{
    TObject *Order = nullptr;
    bool MoveToSelectedPage = false;
};

struct TSocketErrorParams
{
    QString Namespace;
    QString Message;
};

struct TTokenExpiredParams
{
    QString AccessToken;
};

struct TFrameManageStoreParams
{
    int MainContentIdentifier = 0;
    QString SubContentIdentifier;
};

struct TOrderNotificationParams
{
    double OrderId = 0;
    QString OrderAgencyId;
    double DeliveryId = 0;
    TOrderNotifyType NotifyType = TOrderNotifyType::ontAutoRejected;
    TDateTime NotifyAt = 0;
    TDateTime TargetTime = 0;
};

struct TOrderProductGroupParams
{
    int GroupId = 0;
    QString GroupName;
    QString Keyword;
};

struct TRefreshContentsParams
{
    QStringList ClassNames;
    std::uintptr_t Handle = 0; // window handle (WId)
    QVariantList Data;
    QList<TObject *> Objects;
};

struct TSocketEmitParams
{
    QString Namespace;
    QString EventName;
    QString Message;
};

struct TSocketEventParams
{
    QString Namespace;
    QString EventName;
    QString Message;
};

struct TStoreProductGroupParams
{
    int GroupId = 0;
    int SelectedProductId = 0;
    QString Keyword;
};

struct TUpdateOrderAgencyMappingStatusParams
{
    QString OrderAgencyId;
    QString MappingStatus;
};

struct TWidgetMessageInfo
{
    double OrderId = 0;
    std::uint32_t ActionMessage = 0;
    TWidgetMessageType WidgetMessageType = TWidgetMessageType::wmtNewOrder;
};

struct TDeliveryMessageInfo
{
    double OrderId = 0;
    double DeliveryId = 0;
    TDateTime DeliveryCreatedAt = 0;
    TDeliveriesStatus DeliveryStatus = TDeliveriesStatus::dsNone;
    QString MainAddress;
    QString DetailAddress;
    QString RiderName;
    QString RiderMessage;
    TDateTime MessageSendAt = 0;
    bool IsMasked = false;
    QString RoadAddress;
    QString JibunAddress;
    bool IsNew = false;
};
