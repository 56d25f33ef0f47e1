// The main window's message table: every message number the windows, pages and workers send it
// reaches a handler of its own, under the number its senders use.

#include "MainWindowTests.h"

#include "EventWaits.h"
#include "UFrmMain.h"
#include "UTypes.Messages.h"
#include "UWindowMessages.h"

#include <gtest/gtest.h>

namespace {

// Pins the main window's message numbers by holding each message type's own constant against a
// number written out by hand in one table. The first test walks that table and asks a live window
// whether it handles each number and by what name the number is known; it then checks that the
// rows rise strictly. The second test covers the opposite case, sending and posting a number
// outside the table and reading back what was logged. A message is covered by the first test only
// once it has a row, so a new one needs its row added at its numeric place.
struct TTableEntry
{
    // Taken from the message type itself, so it follows any change made to that type.
    TMessageId Id;
    // Written as a literal so that it does not move along with Id. Rows must rise strictly by this
    // value: the uniqueness check compares neighbours only, which is enough for a sorted table,
    // where 0x8064 before 0x8065 passes and a repeated 0x8065 fails.
    TMessageId Number;
    // Must match the text MessageName gives for the number, letter for letter; it also labels the
    // row in failure output.
    const char *Name;
};

// Every message of the main window, in the order of their numbers. The main window only sends
// UmExcelDownloadFinished (to the frame that asked for a download).
const TTableEntry kMessageTable[] = {
    {UmChangeCurrentStore::Id, 0x8064, "UmChangeCurrentStore"},
    {UmShowManageStores::Id, 0x8065, "UmShowManageStores"},
    {UmConnectRelayService::Id, 0x806A, "UmConnectRelayService"},
    {UmAgencyMappingChanged::Id, 0x806C, "UmAgencyMappingChanged"},
    {UmShowCreateOrders::Id, 0x806E, "UmShowCreateOrders"},
    {UmRemoveNewOrder::Id, 0x806F, "UmRemoveNewOrder"},
    {UmSaveNewOrders::Id, 0x8070, "UmSaveNewOrders"},
    {UmDeleteSavedNewOrder::Id, 0x8071, "UmDeleteSavedNewOrder"},
    {UmRefreshNewOrderList::Id, 0x8072, "UmRefreshNewOrderList"},
    {UmCreateCidOrders::Id, 0x8073, "UmCreateCidOrders"},
    {UmCreateReorder::Id, 0x8074, "UmCreateReorder"},
    {UmRefreshOrders::Id, 0x8078, "UmRefreshOrders"},
    {UmShowCurrentOrderDetail::Id, 0x8079, "UmShowCurrentOrderDetail"},
    {UmRefreshCurrentOrderDetail::Id, 0x807A, "UmRefreshCurrentOrderDetail"},
    {UmModifyOrderDetails::Id, 0x807B, "UmModifyOrderDetails"},
    {UmRefreshModifyOrder::Id, 0x807C, "UmRefreshModifyOrder"},
    {UmShowAutoCompletedOrders::Id, 0x807D, "UmShowAutoCompletedOrders"},
    {UmReadPreDeliveryPossible::Id, 0x807E, "UmReadPreDeliveryPossible"},
    {UmRefreshStoreProductGroups::Id, 0x8082, "UmRefreshStoreProductGroups"},
    {UmRefreshStoreProductsLeftMenu::Id, 0x8083, "UmRefreshStoreProductsLeftMenu"},
    {UmRefreshStoreProducts::Id, 0x8084, "UmRefreshStoreProducts"},
    {UmShowOrderAgencyProducts::Id, 0x8088, "UmShowOrderAgencyProducts"},
    {UmSelectOrderAgencyProductGroup::Id, 0x8089, "UmSelectOrderAgencyProductGroup"},
    {UmShowOrderProductsPicker::Id, 0x808C, "UmShowOrderProductsPicker"},
    {UmRefreshOrderProductGroups::Id, 0x808D, "UmRefreshOrderProductGroups"},
    {UmRefreshOrderProductsLeftMenu::Id, 0x808E, "UmRefreshOrderProductsLeftMenu"},
    {UmRefreshOrderProducts::Id, 0x808F, "UmRefreshOrderProducts"},
    {UmShowCompletedOrderDetail::Id, 0x8096, "UmShowCompletedOrderDetail"},
    {UmShowDetailSales::Id, 0x8097, "UmShowDetailSales"},
    {UmShowCompletedOrderById::Id, 0x80A0, "UmShowCompletedOrderById"},
    {UmSetDownloadFile::Id, 0x80AA, "UmSetDownloadFile"},
    {UmAbortDownload::Id, 0x80AB, "UmAbortDownload"},
    {UmDownloadExcel::Id, 0x80AD, "UmDownloadExcel"},
    {UmShowSurtaxDownload::Id, 0x80AE, "UmShowSurtaxDownload"},
    {UmGoBack::Id, 0x80C8, "UmGoBack"},
    {UmShowCreateOrderMenu::Id, 0x80C9, "UmShowCreateOrderMenu"},
    {UmShowCurrentOrderMenu::Id, 0x80CA, "UmShowCurrentOrderMenu"},
    {UmShowCompletedOrderMenu::Id, 0x80CB, "UmShowCompletedOrderMenu"},
    {UmShowSettingsMenu::Id, 0x80CC, "UmShowSettingsMenu"},
    {UmShowStoreProducts::Id, 0x80CD, "UmShowStoreProducts"},
    {UmShowStoreDepositMenu::Id, 0x80CF, "UmShowStoreDepositMenu"},
    {UmRefreshLeftMenu::Id, 0x80DC, "UmRefreshLeftMenu"},
    {UmRefreshNotices::Id, 0x8320, "UmRefreshNotices"},
    {UmShowNotice::Id, 0x8321, "UmShowNotice"},
    {UmRefreshBannerNotices::Id, 0x8322, "UmRefreshBannerNotices"},
    {UmSetNotificationIcon::Id, 0x8323, "UmSetNotificationIcon"},
    {UmAddAlarm::Id, 0x8384, "UmAddAlarm"},
    {UmShowDeliveryAgency::Id, 0x8387, "UmShowDeliveryAgency"},
    {UmRefreshDeliveryAgencyInfo::Id, 0x8388, "UmRefreshDeliveryAgencyInfo"},
    {UmShowUpdates::Id, 0x8389, "UmShowUpdates"},
    {UmShowMandatoryUpdates::Id, 0x838A, "UmShowMandatoryUpdates"},
    {UmRemoveAlarm::Id, 0x838B, "UmRemoveAlarm"},
    {UmOrderNotification::Id, 0x838C, "UmOrderNotification"},
    {UmCloseChildForms::Id, 0x838D, "UmCloseChildForms"},
    {UmRefreshPopups::Id, 0x838E, "UmRefreshPopups"},
    {UmUpdateNewRiderMessages::Id, 0x838F, "UmUpdateNewRiderMessages"},
    {UmSocketDisconnected::Id, 0x8398, "UmSocketDisconnected"},
    {UmSocketEvent::Id, 0x8399, "UmSocketEvent"},
    {UmSocketEmit::Id, 0x839A, "UmSocketEmit"},
    {UmRestartApplication::Id, 0x83A2, "UmRestartApplication"},
    {UmCloseApplication::Id, 0x83A3, "UmCloseApplication"},
    {UmAccessTokenExpired::Id, 0x83A4, "UmAccessTokenExpired"},
    {UmRefreshTokenExpired::Id, 0x83A5, "UmRefreshTokenExpired"},
    {UmLogOut::Id, 0x83A6, "UmLogOut"},
    {UmMonitorChanged::Id, 0x83A9, "UmMonitorChanged"},
    {UmServerErrorLimitExceeded::Id, 0x83AA, "UmServerErrorLimitExceeded"},
    {UmShowAdvertisements::Id, 0x83AB, "UmShowAdvertisements"},
    {UmReinitializeCid::Id, 0x83AC, "UmReinitializeCid"},
    {UmActivateMainWindow::Id, 0x83B6, "UmActivateMainWindow"},
    {UmAddWidgetMessage::Id, 0x83B7, "UmAddWidgetMessage"},
    {UmStartFlashing::Id, 0x83C0, "UmStartFlashing"},
    {UmStopFlashing::Id, 0x83C1, "UmStopFlashing"},
    {UmRefreshCurrentStore::Id, 0x83E8, "UmRefreshCurrentStore"},
};

// Adds nothing to the base fixture; it gives these tests a suite name of their own.
class MessageTable : public TMainWindowTest
{
};

TEST_F(MessageTable, EveryMessageNumberReachesItsHandler)
{
    TFrmMain main;
    // The checks inside are EXPECT rather than ASSERT, so one wrong row is reported and the
    // remaining rows are still checked.
    for (const TTableEntry &entry : kMessageTable) {
        // Catches a renumbered type: if a constant moved from 0x8064 to 0x8066, this line fails
        // for that row.
        EXPECT_EQ(entry.Id, entry.Number) << entry.Name;
        // Asks by the literal number, not by Id, so this result does not depend on whether the
        // type's constant still agrees with the table.
        EXPECT_TRUE(main.HandlesMessage(entry.Number)) << entry.Name << " has no handler";
        const std::string_view name = MessageName(entry.Number);
        // Both sides are string views, so the characters are compared and not the addresses.
        EXPECT_EQ(name, std::string_view(entry.Name));
    }
    // Numbers are not shared.
    for (std::size_t i = 1; i < std::size(kMessageTable); ++i)
        EXPECT_LT(kMessageTable[i - 1].Number, kMessageTable[i].Number) << kMessageTable[i].Name;
}

// A number outside the window's table, as a sender that got it wrong would send it.
struct UmNotInTheTable final : TWindowMessage<WM_APP + 0x3F00>
{
};

// A message that reaches no handler answers 0 and is logged by name (or number), sent or posted,
// which is what the test kit's UnhandledMessages reads; a handled one is not.
TEST_F(MessageTable, AMessageNoHandlerTakesIsLogged)
{
    // The window has to exist before the first send, since it is the one whose unhandled messages
    // are counted below.
    TFrmMain main;
    EXPECT_EQ(WindowMessages::Send(UmNotInTheTable()), 0);
    // A handled message placed between the two unhandled ones. Were it logged too, its entry would
    // be second in the list and the exact comparison below would fail.
    WindowMessages::Send(UmCloseChildForms());
    // Posting only queues the message, so its log entry appears once events are processed. If
    // posting failed, the wait below would have no second entry to wait for, hence the ASSERT.
    ASSERT_TRUE(WindowMessages::Post(UmNotInTheTable()));
    // Two entries are expected: one from the send and one from the post.
    ASSERT_TRUE(ProcessEventsUntil([this] { return UnhandledMessages().size() >= 2; }));
    // WM_APP is 0x8000, so adding 0x3F00 gives 0xbf00. The number has no name to be logged by, so
    // both entries carry it in hexadecimal.
    EXPECT_EQ(UnhandledMessages(),
              (std::vector<QString>{QStringLiteral("0xbf00"), QStringLiteral("0xbf00")}));
    // Counts the log event itself, one for each way of delivery.
    EXPECT_EQ(LogCount(QStringLiteral("MAINWINDOW_MESSAGE_NOT_HANDLED")), 2);
}

} // namespace
