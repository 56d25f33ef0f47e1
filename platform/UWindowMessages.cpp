/*
 * Translates a message number into its readable name by searching a fixed table built at compile
 * time. The table is never written, so lookups need no lock and may run on any thread. A number
 * without a row gives an empty name, not an error.
 */
#include "UWindowMessages.h"

#include <algorithm>
#include <array>

namespace {

// One row of the table. Name does not own its text; it points at a string literal, which lives as
// long as the program.
struct TNamedMessage
{
    TMessageId Id;
    std::string_view Name;
};

// The array size follows from the rows, so adding a message means adding one row and no count to
// update. Each name is typed by hand beside its constant and nothing compares the two: after
// renaming a constant, change the text as well. A message left out still compiles and merely has
// no name. Rows may stand in any order because the lookup does not rely on sorting.
constexpr auto kMessageNames = std::to_array<TNamedMessage>({
    {WindowMessageIds::UmChangeCurrentStore, "UmChangeCurrentStore"},
    {WindowMessageIds::UmShowManageStores, "UmShowManageStores"},
    {WindowMessageIds::UmConnectRelayService, "UmConnectRelayService"},
    {WindowMessageIds::UmAgencyMappingChanged, "UmAgencyMappingChanged"},
    {WindowMessageIds::UmShowCreateOrders, "UmShowCreateOrders"},
    {WindowMessageIds::UmRemoveNewOrder, "UmRemoveNewOrder"},
    {WindowMessageIds::UmSaveNewOrders, "UmSaveNewOrders"},
    {WindowMessageIds::UmDeleteSavedNewOrder, "UmDeleteSavedNewOrder"},
    {WindowMessageIds::UmRefreshNewOrderList, "UmRefreshNewOrderList"},
    {WindowMessageIds::UmCreateCidOrders, "UmCreateCidOrders"},
    {WindowMessageIds::UmCreateReorder, "UmCreateReorder"},
    {WindowMessageIds::UmRefreshOrders, "UmRefreshOrders"},
    {WindowMessageIds::UmShowCurrentOrderDetail, "UmShowCurrentOrderDetail"},
    {WindowMessageIds::UmRefreshCurrentOrderDetail, "UmRefreshCurrentOrderDetail"},
    {WindowMessageIds::UmModifyOrderDetails, "UmModifyOrderDetails"},
    {WindowMessageIds::UmRefreshModifyOrder, "UmRefreshModifyOrder"},
    {WindowMessageIds::UmShowAutoCompletedOrders, "UmShowAutoCompletedOrders"},
    {WindowMessageIds::UmReadPreDeliveryPossible, "UmReadPreDeliveryPossible"},
    {WindowMessageIds::UmRefreshStoreProductGroups, "UmRefreshStoreProductGroups"},
    {WindowMessageIds::UmRefreshStoreProductsLeftMenu, "UmRefreshStoreProductsLeftMenu"},
    {WindowMessageIds::UmRefreshStoreProducts, "UmRefreshStoreProducts"},
    {WindowMessageIds::UmShowOrderAgencyProducts, "UmShowOrderAgencyProducts"},
    {WindowMessageIds::UmSelectOrderAgencyProductGroup, "UmSelectOrderAgencyProductGroup"},
    {WindowMessageIds::UmShowOrderProductsPicker, "UmShowOrderProductsPicker"},
    {WindowMessageIds::UmRefreshOrderProductGroups, "UmRefreshOrderProductGroups"},
    {WindowMessageIds::UmRefreshOrderProductsLeftMenu, "UmRefreshOrderProductsLeftMenu"},
    {WindowMessageIds::UmRefreshOrderProducts, "UmRefreshOrderProducts"},
    {WindowMessageIds::UmShowCompletedOrderDetail, "UmShowCompletedOrderDetail"},
    {WindowMessageIds::UmShowDetailSales, "UmShowDetailSales"},
    {WindowMessageIds::UmShowCompletedOrderById, "UmShowCompletedOrderById"},
    {WindowMessageIds::UmSetDownloadFile, "UmSetDownloadFile"},
    {WindowMessageIds::UmAbortDownload, "UmAbortDownload"},
    {WindowMessageIds::UmExcelDownloadFinished, "UmExcelDownloadFinished"},
    {WindowMessageIds::UmDownloadExcel, "UmDownloadExcel"},
    {WindowMessageIds::UmShowSurtaxDownload, "UmShowSurtaxDownload"},
    {WindowMessageIds::UmGoBack, "UmGoBack"},
    {WindowMessageIds::UmShowCreateOrderMenu, "UmShowCreateOrderMenu"},
    {WindowMessageIds::UmShowCurrentOrderMenu, "UmShowCurrentOrderMenu"},
    {WindowMessageIds::UmShowCompletedOrderMenu, "UmShowCompletedOrderMenu"},
    {WindowMessageIds::UmShowSettingsMenu, "UmShowSettingsMenu"},
    {WindowMessageIds::UmShowStoreProducts, "UmShowStoreProducts"},
    {WindowMessageIds::UmShowStoreDepositMenu, "UmShowStoreDepositMenu"},
    {WindowMessageIds::UmRefreshLeftMenu, "UmRefreshLeftMenu"},
    {WindowMessageIds::UmRefreshNotices, "UmRefreshNotices"},
    {WindowMessageIds::UmShowNotice, "UmShowNotice"},
    {WindowMessageIds::UmRefreshBannerNotices, "UmRefreshBannerNotices"},
    {WindowMessageIds::UmSetNotificationIcon, "UmSetNotificationIcon"},
    {WindowMessageIds::UmAddAlarm, "UmAddAlarm"},
    {WindowMessageIds::UmShowDeliveryAgency, "UmShowDeliveryAgency"},
    {WindowMessageIds::UmRefreshDeliveryAgencyInfo, "UmRefreshDeliveryAgencyInfo"},
    {WindowMessageIds::UmShowUpdates, "UmShowUpdates"},
    {WindowMessageIds::UmShowMandatoryUpdates, "UmShowMandatoryUpdates"},
    {WindowMessageIds::UmRemoveAlarm, "UmRemoveAlarm"},
    {WindowMessageIds::UmOrderNotification, "UmOrderNotification"},
    {WindowMessageIds::UmCloseChildForms, "UmCloseChildForms"},
    {WindowMessageIds::UmRefreshPopups, "UmRefreshPopups"},
    {WindowMessageIds::UmUpdateNewRiderMessages, "UmUpdateNewRiderMessages"},
    {WindowMessageIds::UmSocketDisconnected, "UmSocketDisconnected"},
    {WindowMessageIds::UmSocketEvent, "UmSocketEvent"},
    {WindowMessageIds::UmSocketEmit, "UmSocketEmit"},
    {WindowMessageIds::UmRestartApplication, "UmRestartApplication"},
    {WindowMessageIds::UmCloseApplication, "UmCloseApplication"},
    {WindowMessageIds::UmAccessTokenExpired, "UmAccessTokenExpired"},
    {WindowMessageIds::UmRefreshTokenExpired, "UmRefreshTokenExpired"},
    {WindowMessageIds::UmLogOut, "UmLogOut"},
    {WindowMessageIds::UmMonitorChanged, "UmMonitorChanged"},
    {WindowMessageIds::UmServerErrorLimitExceeded, "UmServerErrorLimitExceeded"},
    {WindowMessageIds::UmShowAdvertisements, "UmShowAdvertisements"},
    {WindowMessageIds::UmReinitializeCid, "UmReinitializeCid"},
    {WindowMessageIds::UmActivateMainWindow, "UmActivateMainWindow"},
    {WindowMessageIds::UmAddWidgetMessage, "UmAddWidgetMessage"},
    {WindowMessageIds::UmStartFlashing, "UmStartFlashing"},
    {WindowMessageIds::UmStopFlashing, "UmStopFlashing"},
    {WindowMessageIds::UmRefreshCurrentStore, "UmRefreshCurrentStore"},
});

} // namespace

// Returns a view into the table's literals, so the caller may keep it without copying. For
// example, the number UmGoBack gives "UmGoBack".
std::string_view MessageName(TMessageId AMessage)
{
    // Walks the rows from the top and stops at the first equal number; if two rows had the same
    // number, the later one's name would never be returned. The cost grows with the table, up to a
    // full pass for an unknown number.
    const auto found =
        std::find_if(kMessageNames.begin(), kMessageNames.end(),
                     [AMessage](const TNamedMessage &n) { return n.Id == AMessage; });
    // The end iterator must not be dereferenced, so the miss is handled first. The empty view has
    // a null data pointer: test it with empty() and do not hand data() to code that expects a C
    // string.
    return found == kMessageNames.end() ? std::string_view() : found->Name;
}
