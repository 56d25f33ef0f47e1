#pragma once

// The window messages to the main window: their numbers, and the way a message becomes a type.
//
// Numbers count from the application message base, as the program has always numbered them:
// alarms, popups and widget messages store these numbers as their click action, so a number
// never changes. Code compares and stores numbers only through the constant of a message type
// (UmShowNotice::Id); the table below is the one place where they are written down.

#include <concepts>
#include <cstdint>
#include <string_view>

using TMessageId = std::uint32_t;

inline constexpr TMessageId WM_APP = 0x8000;

namespace WindowMessageIds {

inline constexpr TMessageId UmChangeCurrentStore = WM_APP + 100;
inline constexpr TMessageId UmShowManageStores = WM_APP + 101;
inline constexpr TMessageId UmConnectRelayService = WM_APP + 106;
inline constexpr TMessageId UmAgencyMappingChanged = WM_APP + 108;
inline constexpr TMessageId UmShowCreateOrders = WM_APP + 110;
inline constexpr TMessageId UmRemoveNewOrder = WM_APP + 111;
inline constexpr TMessageId UmSaveNewOrders = WM_APP + 112;
inline constexpr TMessageId UmDeleteSavedNewOrder = WM_APP + 113;
inline constexpr TMessageId UmRefreshNewOrderList = WM_APP + 114;
inline constexpr TMessageId UmCreateCidOrders = WM_APP + 115;
inline constexpr TMessageId UmCreateReorder = WM_APP + 116;
inline constexpr TMessageId UmRefreshOrders = WM_APP + 120;
inline constexpr TMessageId UmShowCurrentOrderDetail = WM_APP + 121;
inline constexpr TMessageId UmRefreshCurrentOrderDetail = WM_APP + 122;
inline constexpr TMessageId UmModifyOrderDetails = WM_APP + 123;
inline constexpr TMessageId UmRefreshModifyOrder = WM_APP + 124;
inline constexpr TMessageId UmShowAutoCompletedOrders = WM_APP + 125;
inline constexpr TMessageId UmReadPreDeliveryPossible = WM_APP + 126;
inline constexpr TMessageId UmRefreshStoreProductGroups = WM_APP + 130;
inline constexpr TMessageId UmRefreshStoreProductsLeftMenu = WM_APP + 131;
inline constexpr TMessageId UmRefreshStoreProducts = WM_APP + 132;
inline constexpr TMessageId UmShowOrderAgencyProducts = WM_APP + 136;
inline constexpr TMessageId UmSelectOrderAgencyProductGroup = WM_APP + 137;
inline constexpr TMessageId UmShowOrderProductsPicker = WM_APP + 140;
inline constexpr TMessageId UmRefreshOrderProductGroups = WM_APP + 141;
inline constexpr TMessageId UmRefreshOrderProductsLeftMenu = WM_APP + 142;
inline constexpr TMessageId UmRefreshOrderProducts = WM_APP + 143;
inline constexpr TMessageId UmShowCompletedOrderDetail = WM_APP + 150;
inline constexpr TMessageId UmShowDetailSales = WM_APP + 151;
inline constexpr TMessageId UmShowCompletedOrderById = WM_APP + 160;
inline constexpr TMessageId UmSetDownloadFile = WM_APP + 170;
inline constexpr TMessageId UmAbortDownload = WM_APP + 171;
inline constexpr TMessageId UmExcelDownloadFinished = WM_APP + 172;
inline constexpr TMessageId UmDownloadExcel = WM_APP + 173;
inline constexpr TMessageId UmShowSurtaxDownload = WM_APP + 174;
inline constexpr TMessageId UmGoBack = WM_APP + 200;
inline constexpr TMessageId UmShowCreateOrderMenu = WM_APP + 201;
inline constexpr TMessageId UmShowCurrentOrderMenu = WM_APP + 202;
inline constexpr TMessageId UmShowCompletedOrderMenu = WM_APP + 203;
inline constexpr TMessageId UmShowSettingsMenu = WM_APP + 204;
inline constexpr TMessageId UmShowStoreProducts = WM_APP + 205;
inline constexpr TMessageId UmShowStoreDepositMenu = WM_APP + 207;
inline constexpr TMessageId UmRefreshLeftMenu = WM_APP + 220;
inline constexpr TMessageId UmRefreshNotices = WM_APP + 800;
inline constexpr TMessageId UmShowNotice = WM_APP + 801;
inline constexpr TMessageId UmRefreshBannerNotices = WM_APP + 802;
inline constexpr TMessageId UmSetNotificationIcon = WM_APP + 803;
inline constexpr TMessageId UmAddAlarm = WM_APP + 900;
inline constexpr TMessageId UmShowDeliveryAgency = WM_APP + 903;
inline constexpr TMessageId UmRefreshDeliveryAgencyInfo = WM_APP + 904;
inline constexpr TMessageId UmShowUpdates = WM_APP + 905;
inline constexpr TMessageId UmShowMandatoryUpdates = WM_APP + 906;
inline constexpr TMessageId UmRemoveAlarm = WM_APP + 907;
inline constexpr TMessageId UmOrderNotification = WM_APP + 908;
inline constexpr TMessageId UmCloseChildForms = WM_APP + 909;
inline constexpr TMessageId UmRefreshPopups = WM_APP + 910;
inline constexpr TMessageId UmUpdateNewRiderMessages = WM_APP + 911;
inline constexpr TMessageId UmSocketDisconnected = WM_APP + 920;
inline constexpr TMessageId UmSocketEvent = WM_APP + 921;
inline constexpr TMessageId UmSocketEmit = WM_APP + 922;
inline constexpr TMessageId UmRestartApplication = WM_APP + 930;
inline constexpr TMessageId UmCloseApplication = WM_APP + 931;
inline constexpr TMessageId UmAccessTokenExpired = WM_APP + 932;
inline constexpr TMessageId UmRefreshTokenExpired = WM_APP + 933;
inline constexpr TMessageId UmLogOut = WM_APP + 934;
inline constexpr TMessageId UmMonitorChanged = WM_APP + 937;
inline constexpr TMessageId UmServerErrorLimitExceeded = WM_APP + 938;
inline constexpr TMessageId UmShowAdvertisements = WM_APP + 939;
inline constexpr TMessageId UmReinitializeCid = WM_APP + 940;
inline constexpr TMessageId UmActivateMainWindow = WM_APP + 950;
inline constexpr TMessageId UmAddWidgetMessage = WM_APP + 951;
inline constexpr TMessageId UmStartFlashing = WM_APP + 960;
inline constexpr TMessageId UmStopFlashing = WM_APP + 961;
inline constexpr TMessageId UmRefreshCurrentStore = WM_APP + 1000;

} // namespace WindowMessageIds

// The message's name ("UmAddAlarm"), or an empty view for a number that is not one of ours.
[[nodiscard]] std::string_view MessageName(TMessageId AMessage);

// The record of a message that carries no parameters.
struct TNoParams
{
};

// Base of every message type: the message is its parameter record, and its number is Id.
// Declare one type per message, named as the message, beside its parameter record:
//
//     struct UmSocketDisconnected final
//         : TWindowMessage<WindowMessageIds::UmSocketDisconnected, TSocketErrorParams>
//     {
//     };
//
// Send and post messages with WindowMessages::Send / Post; the main window handles them through
// its TWindowMessageReceiver (UWindowMessageQueue.h).
template <TMessageId AId, class TParams = TNoParams> struct TWindowMessage : TParams
{
    using TParamRecord = TParams;
    static constexpr TMessageId Id = AId;
};

template <class T>
concept WindowMessageType = requires
{
    {
        T::Id
        } -> std::convertible_to<TMessageId>;
    typename T::TParamRecord;
}
&&std::derived_from<T, typename T::TParamRecord>;
