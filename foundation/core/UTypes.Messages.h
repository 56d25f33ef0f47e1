#pragma once

// The window messages to the main window: their parameter records and, below them, one type per
// message (UWindowMessages.h). A sender fills the message and hands it to WindowMessages::Send
// or Post; the main window reads it before a synchronous send returns.

#include "UJsonPayloads.h"
#include "UTypes.Accounts.h"
#include "UTypes.Devices.h"
#include "UTypes.Orders.h"
#include "UTypes.Windows.h"
#include "UWindowMessages.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>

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

// The sales page's period and statistics (a TFinishedOrderStat of the completed-orders page,
// which keeps it).
struct TDetailSalesParams
{
    TDateTime FromDate = 0;
    TDateTime ToDate = 0;
    TObject *Stat = nullptr;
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

class TOrderReadWait;

struct TRefreshOrderParams
{
    double OrderId = 0;
    double DeliveryId = 0;
    QString QueryId; // operation id for re-reading the order; empty for the default read
    bool IsShowRiderMessage = false;
    bool ForceRefresh = false;
    // What else needs the order the board reads (a receipt), fed by that read (the board's
    // one-order refresh only; UOrderReadWaits.h).
    std::shared_ptr<TOrderReadWait> ReadWait;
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
    // The store whose sheet it is (0: the current store).
    int StoreId = 0;
};

struct TSocketErrorParams
{
    QString Namespace;
    QString Message;
};

struct TTokenExpiredParams
{
    QString AccessToken; // the new token, written by the handler
    // The token the server called expired (empty: not known). When the user's token differs
    // from it already, it was renewed meanwhile and the handler answers with the current one.
    QString ExpiredToken;
    // Set by a sender that takes the answer later (on any thread): the handler may then answer
    // 2 at once ("under way") and call this on the GUI thread once the renewal has ended (true
    // with the new token), so that the GUI thread never waits for the server.
    std::function<void(bool ARenewed, const QString &AAccessToken)> OnRenewed;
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
    // The event's payload, parsed once by the Socket.IO client's I/O thread and read in place.
    TJsonPayload Message;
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

// ---------------------------------------------------------------------------------------------
// The messages to the main window whose records are the ones above (or none). A message whose
// record the main window declares itself is declared beside that record.

struct UmShowManageStores final
    : TWindowMessage<WindowMessageIds::UmShowManageStores, TFrameManageStoreParams>
{
};
struct UmConnectRelayService final : TWindowMessage<WindowMessageIds::UmConnectRelayService>
{
};
struct UmAgencyMappingChanged final : TWindowMessage<WindowMessageIds::UmAgencyMappingChanged,
                                                     TUpdateOrderAgencyMappingStatusParams>
{
};
struct UmShowCreateOrders final
    : TWindowMessage<WindowMessageIds::UmShowCreateOrders, TNewOrderParams>
{
};
struct UmRemoveNewOrder final : TWindowMessage<WindowMessageIds::UmRemoveNewOrder, TNewOrderParams>
{
};
struct UmSaveNewOrders final : TWindowMessage<WindowMessageIds::UmSaveNewOrders, TNewOrderParams>
{
};
struct UmDeleteSavedNewOrder final
    : TWindowMessage<WindowMessageIds::UmDeleteSavedNewOrder, TNewOrderParams>
{
};
struct UmRefreshNewOrderList final : TWindowMessage<WindowMessageIds::UmRefreshNewOrderList>
{
};
struct UmCreateReorder final : TWindowMessage<WindowMessageIds::UmCreateReorder, TReorderParams>
{
};
struct UmRefreshOrders final
    : TWindowMessage<WindowMessageIds::UmRefreshOrders, TRefreshOrderParams>
{
};
struct UmReadPreDeliveryPossible final
    : TWindowMessage<WindowMessageIds::UmReadPreDeliveryPossible, TRefreshOrderParams>
{
};
struct UmShowCurrentOrderDetail final
    : TWindowMessage<WindowMessageIds::UmShowCurrentOrderDetail, TRefreshOrderParams>
{
};
struct UmRefreshCurrentOrderDetail final
    : TWindowMessage<WindowMessageIds::UmRefreshCurrentOrderDetail, TRefreshOrderParams>
{
};
struct UmRefreshModifyOrder final : TWindowMessage<WindowMessageIds::UmRefreshModifyOrder>
{
};
struct UmShowAutoCompletedOrders final
    : TWindowMessage<WindowMessageIds::UmShowAutoCompletedOrders, TRefreshOrderParams>
{
};
struct UmRefreshStoreProductGroups final
    : TWindowMessage<WindowMessageIds::UmRefreshStoreProductGroups, TStoreProductGroupParams>
{
};
struct UmRefreshStoreProductsLeftMenu final
    : TWindowMessage<WindowMessageIds::UmRefreshStoreProductsLeftMenu, TStoreProductGroupParams>
{
};
struct UmRefreshStoreProducts final
    : TWindowMessage<WindowMessageIds::UmRefreshStoreProducts, TStoreProductGroupParams>
{
};
struct UmShowOrderAgencyProducts final : TWindowMessage<WindowMessageIds::UmShowOrderAgencyProducts>
{
};
struct UmRefreshOrderProductGroups final
    : TWindowMessage<WindowMessageIds::UmRefreshOrderProductGroups>
{
};
struct UmRefreshOrderProductsLeftMenu final
    : TWindowMessage<WindowMessageIds::UmRefreshOrderProductsLeftMenu, TOrderProductGroupParams>
{
};
struct UmRefreshOrderProducts final
    : TWindowMessage<WindowMessageIds::UmRefreshOrderProducts, TOrderProductGroupParams>
{
};
struct UmSetDownloadFile final
    : TWindowMessage<WindowMessageIds::UmSetDownloadFile, TDownloadExcelParams>
{
};
// The request of the control named by RequestedHandle is given up.
struct UmAbortDownload final
    : TWindowMessage<WindowMessageIds::UmAbortDownload, TDownloadExcelParams>
{
};
// The main window's answer to the control that asked (RequestedHandle): the announced file was
// fetched, or could not be.
struct UmExcelDownloadFinished final
    : TWindowMessage<WindowMessageIds::UmExcelDownloadFinished, TDownloadExcelParams>
{
};
struct UmDownloadExcel final
    : TWindowMessage<WindowMessageIds::UmDownloadExcel, TDownloadExcelParams>
{
};
struct UmShowSurtaxDownload final : TWindowMessage<WindowMessageIds::UmShowSurtaxDownload>
{
};
struct UmGoBack final : TWindowMessage<WindowMessageIds::UmGoBack>
{
};
struct UmShowCreateOrderMenu final : TWindowMessage<WindowMessageIds::UmShowCreateOrderMenu>
{
};
struct UmShowCurrentOrderMenu final : TWindowMessage<WindowMessageIds::UmShowCurrentOrderMenu>
{
};
struct UmShowStoreProducts final
    : TWindowMessage<WindowMessageIds::UmShowStoreProducts, TStoreProductGroupParams>
{
};
struct UmRefreshNotices final : TWindowMessage<WindowMessageIds::UmRefreshNotices, TNoticeParams>
{
};
struct UmShowNotice final : TWindowMessage<WindowMessageIds::UmShowNotice, TNoticeParams>
{
};
struct UmRefreshBannerNotices final : TWindowMessage<WindowMessageIds::UmRefreshBannerNotices>
{
};
struct UmAddAlarm final : TWindowMessage<WindowMessageIds::UmAddAlarm, TAlarmParams>
{
};
struct UmShowDeliveryAgency final
    : TWindowMessage<WindowMessageIds::UmShowDeliveryAgency, TAgencyParams>
{
};
struct UmRefreshDeliveryAgencyInfo final
    : TWindowMessage<WindowMessageIds::UmRefreshDeliveryAgencyInfo, TAgencyParams>
{
};
struct UmShowUpdates final : TWindowMessage<WindowMessageIds::UmShowUpdates>
{
};
struct UmShowMandatoryUpdates final : TWindowMessage<WindowMessageIds::UmShowMandatoryUpdates>
{
};
struct UmRemoveAlarm final : TWindowMessage<WindowMessageIds::UmRemoveAlarm, TAlarmParams>
{
};
struct UmOrderNotification final
    : TWindowMessage<WindowMessageIds::UmOrderNotification, TOrderNotificationParams>
{
};
struct UmCloseChildForms final : TWindowMessage<WindowMessageIds::UmCloseChildForms>
{
};
struct UmRefreshPopups final
    : TWindowMessage<WindowMessageIds::UmRefreshPopups, TRefreshContentsParams>
{
};
struct UmSocketDisconnected final
    : TWindowMessage<WindowMessageIds::UmSocketDisconnected, TSocketErrorParams>
{
};
struct UmSocketEvent final : TWindowMessage<WindowMessageIds::UmSocketEvent, TSocketEventParams>
{
};
struct UmSocketEmit final : TWindowMessage<WindowMessageIds::UmSocketEmit, TSocketEmitParams>
{
};
struct UmRestartApplication final : TWindowMessage<WindowMessageIds::UmRestartApplication>
{
};
struct UmAccessTokenExpired final
    : TWindowMessage<WindowMessageIds::UmAccessTokenExpired, TTokenExpiredParams>
{
};
struct UmRefreshTokenExpired final : TWindowMessage<WindowMessageIds::UmRefreshTokenExpired>
{
};
struct UmServerErrorLimitExceeded final
    : TWindowMessage<WindowMessageIds::UmServerErrorLimitExceeded>
{
};
struct UmShowAdvertisements final : TWindowMessage<WindowMessageIds::UmShowAdvertisements>
{
};
struct UmReinitializeCid final : TWindowMessage<WindowMessageIds::UmReinitializeCid>
{
};
// The widget's click: the main window comes to the front, and shows the board unless the click
// chose the page itself (a widget message opens what it is about).
struct TActivateMainWindowParams
{
    bool PageChosen = false;
};
struct UmActivateMainWindow final
    : TWindowMessage<WindowMessageIds::UmActivateMainWindow, TActivateMainWindowParams>
{
};
struct UmAddWidgetMessage final
    : TWindowMessage<WindowMessageIds::UmAddWidgetMessage, TAddWidgetParams>
{
};

// ---------------------------------------------------------------------------------------------
// The records the main window declares for its own messages, and those messages.

// A store switch: the store and what to do around it.
struct TCurrentStoreParams
{
    int StoreId = 0; // 0 is refused
    bool ShowNotices = false;
    bool RejoinSocketRooms = false;
    bool RefreshOrders = false;
    bool RefreshLeftMenu = false;
    bool ReadAvailableDongs = false;
    bool ReadSurtaxPeriods = false;
    // A switch staff asked for while working on another store: when it fails or is given up,
    // that store stays current and the program goes on (never ended for it).
    bool KeepsStoreOnFailure = false;
};

// Entering AStoreId as the sign-in does: notices, live-event rooms, the left menu, the delivery
// areas and the VAT periods; the orders are read by the board that shows them.
[[nodiscard]] inline TCurrentStoreParams StoreEntryParams(int AStoreId)
{
    return TCurrentStoreParams{AStoreId, true, true, false, true, true, true};
}

// Entering AStoreId again with every step, its orders read too (a store event, a retry).
[[nodiscard]] inline TCurrentStoreParams StoreReentryParams(int AStoreId)
{
    return TCurrentStoreParams{AStoreId, true, true, true, true, true, true};
}

struct TLogOutParams
{
    int UserId = 0;
    int StoreId = 0;
    bool ForceLogout = false;
    bool ExitAfterLogout = false;
};

struct TRefreshLeftMenuParams
{
    bool RefreshDeliveryCondition = false;
    bool RefreshStoreDeposit = false;
};

// SelectedOrder is written back by the handler (the order the caller-ID call chose).
struct TCidOrdersParams
{
    bool WriteNow = false;
    TObject *SelectedOrder = nullptr;
};

struct TNewRiderMessageParams
{
    double DeliveryId = 0;
    bool IsNew = false;
};

struct TModifyOrderParams
{
    double OrderId = 0;
    TOrderModifyType ModifyType = TOrderModifyType::omtNone;
};

struct TOrderProductsPickerParams
{
    TObject **OrderRef = nullptr; // the sender's order reference
    TEditType EditType = TEditType::edtCreate;
    TOrderModifyType ModifyType = TOrderModifyType::omtNone;
};

// A message whose parameter is a plain index (a page, a tab, a monitor, "anything new").
struct TIndexParams
{
    int Index = 0;
};

// A day (0 = keep the page's filters).
struct TDateTimeParams
{
    TDateTime Day = 0;
};

struct UmChangeCurrentStore final
    : TWindowMessage<WindowMessageIds::UmChangeCurrentStore, TCurrentStoreParams>
{
};
struct UmRefreshCurrentStore final
    : TWindowMessage<WindowMessageIds::UmRefreshCurrentStore, TCurrentStoreParams>
{
};
struct UmCreateCidOrders final
    : TWindowMessage<WindowMessageIds::UmCreateCidOrders, TCidOrdersParams>
{
};
struct UmModifyOrderDetails final
    : TWindowMessage<WindowMessageIds::UmModifyOrderDetails, TModifyOrderParams>
{
    // The modify page reads the order from the server before it shows it.
    bool ReadOrderFirst = false;
};
// The order id messages: OrderId is the only field read (UmReadPreDeliveryPossible above too).
struct UmShowCompletedOrderDetail final
    : TWindowMessage<WindowMessageIds::UmShowCompletedOrderDetail, TRefreshOrderParams>
{
};
struct UmShowCompletedOrderById final
    : TWindowMessage<WindowMessageIds::UmShowCompletedOrderById, TRefreshOrderParams>
{
};
struct UmStartFlashing final
    : TWindowMessage<WindowMessageIds::UmStartFlashing, TRefreshOrderParams>
{
};
struct UmStopFlashing final : TWindowMessage<WindowMessageIds::UmStopFlashing, TRefreshOrderParams>
{
};
struct UmSelectOrderAgencyProductGroup final
    : TWindowMessage<WindowMessageIds::UmSelectOrderAgencyProductGroup, TIndexParams>
{
};
struct UmShowOrderProductsPicker final
    : TWindowMessage<WindowMessageIds::UmShowOrderProductsPicker, TOrderProductsPickerParams>
{
};
struct UmShowDetailSales final
    : TWindowMessage<WindowMessageIds::UmShowDetailSales, TDetailSalesParams>
{
};
struct UmShowCompletedOrderMenu final
    : TWindowMessage<WindowMessageIds::UmShowCompletedOrderMenu, TIndexParams>
{
};
// Index: the settings page's tab.
struct UmShowSettingsMenu final : TWindowMessage<WindowMessageIds::UmShowSettingsMenu, TIndexParams>
{
};
struct UmShowStoreDepositMenu final
    : TWindowMessage<WindowMessageIds::UmShowStoreDepositMenu, TDateTimeParams>
{
};
struct UmRefreshLeftMenu final
    : TWindowMessage<WindowMessageIds::UmRefreshLeftMenu, TRefreshLeftMenuParams>
{
};
struct UmSetNotificationIcon final
    : TWindowMessage<WindowMessageIds::UmSetNotificationIcon, TIndexParams>
{
};
struct UmUpdateNewRiderMessages final
    : TWindowMessage<WindowMessageIds::UmUpdateNewRiderMessages, TNewRiderMessageParams>
{
};
struct UmCloseApplication final
    : TWindowMessage<WindowMessageIds::UmCloseApplication, TLogOutParams>
{
};
struct UmLogOut final : TWindowMessage<WindowMessageIds::UmLogOut, TLogOutParams>
{
};
struct UmMonitorChanged final : TWindowMessage<WindowMessageIds::UmMonitorChanged, TIndexParams>
{
};
