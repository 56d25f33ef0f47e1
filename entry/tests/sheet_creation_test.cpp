#include "support/EntryTestSupport.h"

#include "EventWaits.h"
#include "StandInSessions.h"
#include "TestServer.h"
#include "UDataAccess.GraphQLModules.h"
#include "UDeliveryQuoteSchedulers.h"
#include "UFendixButtons.h"
#include "UFendixCheckBoxes.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFrameCreateOrder.h"
#include "UFrmCannotReorder.h"
#include "UFrmToastMessage.h"
#include "UOrderCreationChains.h"
#include "UOrders.h"
#include "USystemTimes.h"
#include "UTypes.Messages.h"
#include "UUsers.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

// The creation of an order from a sheet against the stand-in, pressed as the store presses the
// create buttons: a refusal at each step (the agency's check, the creation, the rider's request)
// with its text, what it does to the sheet and what it never sends twice; a second press while
// the creation runs; a reorder past its limit; the pseudo line of a sheet without lines.

using namespace entry_test;

namespace {

const json kCreationSheet = {{"ordererPhone", "01012345678"},
                             {"dropRoadAddress", "서울특별시 강남구 테헤란로 152"},
                             {"dropJibunAddress", "서울특별시 강남구 역삼동 737"},
                             {"dropAddressDetail", "12층"},
                             {"actualPayPrice", 18000},
                             {"totalPayPrice", 18000},
                             {"paymentCardPrice", 18000}};

class SheetCreation : public SheetTest
{
protected:
    void SetUp() override
    {
        SheetTest::SetUp();
        Clock.reset(); // the stand-in's clock
        UseServerQuotes = true;
        Windows.RunsCreation = true;
        ASSERT_TRUE(Session.Start());
        MainWindow->On<UmSocketEmit>(
            [this](UmSocketEmit &AMsg) { SyncMessages.push_back(AMsg.Message.toStdString()); });
        MainWindow->On<UmRemoveNewOrder>([this](UmRemoveNewOrder &AMsg) {
            EXPECT_EQ(AMsg.Order, Sheet.get());
            Removed.push_back(AMsg.MoveToSelectedPage);
        });
        MainWindow->On<UmRefreshOrders>(
            [this](UmRefreshOrders &AMsg) { Refreshed.push_back(AMsg.OrderId); });
        MainWindow->On<UmShowCompletedOrderDetail>(
            [this](UmShowCompletedOrderDetail &AMsg) { CompletedShown.push_back(AMsg.OrderId); });
    }

    void TearDown() override
    {
        TStandInSession::WaitForIdle();
        SheetTest::TearDown();
    }

    // Opens ASheet and waits until its quote has come and the create buttons can be pressed. The
    // focus leaves the editors first, as the store's last tap elsewhere would.
    void OpenReady(const json &ASheet)
    {
        Open(SheetJson(ASheet));
        Leave();
        // A reorder's store confirms what it checked.
        if (!Editor->Confirm()->isHidden())
            ClickOn(Editor->Confirm());
        ASSERT_TRUE(ProcessEventsUntil([this] {
            return !Editor->Quotes().Running() && !Editor->Quotes().Waiting()
                   && GraphQLModule().RunningThreadCount() == 0;
        }));
        ASSERT_TRUE(Editor->Primary()->isEnabled());
    }

    // Waits until the creation and the calls after it have ended.
    bool WaitForCreation()
    {
        return ProcessEventsUntil([this] {
                   return !IsSheetBeingCreated(Sheet.get())
                          && GraphQLModule().RunningThreadCount() == 0;
               })
               && TStandInSession::WaitForIdle();
    }

    [[nodiscard]] int Sent(const char *AOperation)
    {
        return static_cast<int>(Session.Variables(AOperation).size());
    }

    void Refuse(const char *AOperation, const json &ARefusal)
    {
        json refusal = ARefusal;
        refusal["operation"] = AOperation;
        Session.Server().Control("refuse", refusal);
    }

    TStandInSession Session;
    std::vector<std::string> SyncMessages;
    std::vector<bool> Removed;
    std::vector<double> Refreshed;
    std::vector<double> CompletedShown;
};

struct TStepRefusal
{
    const char *Name;
    bool Packing;
    const char *Operation; // refused by the stand-in
    json Refusal;
    const char *ToastKey; // empty: no toast
    int Creations;        // creation calls the stand-in received
    int Requests;         // delivery requests it received
    bool SheetRemoved;
    bool CannotDeliverShown; // the agency's check stopped the creation
    const char *SyncEvent;   // "" for none
};

TEST_F(SheetCreation, ARefusalAtEachStepShowsItsTextAndNothingIsSentTwice)
{
    const TStepRefusal cases[] = {
        {"CheckWithAnExtraChargeNotAgreed",
         false,
         "deliveryPossible",
         {{"code", "EXTRA_CHARGE_NOT_ACCEPTED"}},
         "",
         0,
         0,
         false,
         true,
         ""},
        {"CheckRefusedOtherwiseGoesOn",
         false,
         "deliveryPossible",
         {{"code", "DELIVERY_NOT_POSSIBLE"}},
         "",
         1,
         1,
         true,
         false,
         "DELIVERY_REQUEST_SUCCEED"},
        {"CreationForAnInvalidAddress",
         false,
         "createDeliveryOrder",
         {{"code", "INVALID_ADDRESS"}},
         "messages.deliveryRejected.INVALID_ADDRESS",
         1,
         0,
         false,
         false,
         ""},
        {"CreationFailed",
         false,
         "createDeliveryOrder",
         {{"code", "INTERNAL_SERVER_ERROR"}},
         "errors.orders.cannot-create",
         1,
         0,
         false,
         false,
         ""},
        {"PackingCreationFailed",
         true,
         "createPackingOrder",
         {{"code", "INVALID_ADDRESS"}},
         "errors.orders.cannot-create",
         1,
         0,
         false,
         false,
         ""},
        {"RequestRefused",
         false,
         "requestDelivery",
         {{"code", "EXTERNAL_SERVER_ERROR"}},
         "errors.deliveries.create-error",
         1,
         1,
         true,
         false,
         "DELIVERY_REQUEST_FAILED"},
    };
    for (const TStepRefusal &c : cases) {
        SCOPED_TRACE(c.Name);
        SyncMessages.clear();
        Removed.clear();
        Refreshed.clear();
        TFrmToastMessage::FreeToast();
        Board.ClearList();
        ASSERT_TRUE(Session.Start());
        json sheet = kCreationSheet;
        if (c.Packing)
            sheet["serveType"] = "PACKING";
        OpenReady(sheet);
        Refuse(c.Operation, c.Refusal);
        ClickOn(Editor->Primary());
        ASSERT_TRUE(WaitForCreation());

        const char *creation = c.Packing ? "createPackingOrder" : "createDeliveryOrder";
        EXPECT_EQ(Sent(creation), c.Creations);
        EXPECT_EQ(Sent("requestDelivery"), c.Requests);
        EXPECT_EQ(Toast(), *c.ToastKey ? T(c.ToastKey) : QString());
        EXPECT_EQ(Removed.size(), c.SheetRemoved ? 1u : 0u);
        if (!c.SheetRemoved) {
            // The sheet stays as it was and can be sent again.
            EXPECT_FALSE(Editor->DataUpdating());
            EXPECT_EQ(Editor->Sheet(), Sheet.get());
            EXPECT_EQ(Sheet->GetOrderId(), 0);
        }
        EXPECT_EQ(Editor->CannotDelivery()->isVisible(), c.CannotDeliverShown);
        if (c.CannotDeliverShown) {
            EXPECT_FALSE(Editor->Primary()->isEnabled());
        }
        ASSERT_EQ(SyncMessages.size(), *c.SyncEvent ? 1u : 0u);
        if (*c.SyncEvent) {
            EXPECT_NE(SyncMessages[0].find(c.SyncEvent), std::string::npos) << SyncMessages[0];
        }
        if (c.Requests > 0) {
            // The order was made: it stands on the board, no longer being worked on, and the
            // board reads it (its refused request shows there).
            ASSERT_EQ(Board.Count(), 1);
            EXPECT_FALSE(Board.First()->IsProcessing());
            ASSERT_EQ(Refreshed.size(), 1u);
            EXPECT_EQ(Refreshed[0], Board.First()->GetOrderId());
            EXPECT_EQ(Session.ServerOrder(Refreshed[0])["status"], "ACCEPTED");
        }
        Host.reset();
        Editor = nullptr;
    }
}

TEST_F(SheetCreation, ASuccessfulAgencyOrderTellsTheOtherPcsItsOrderAndDelivery)
{
    OpenReady(kCreationSheet);
    ClickOn(Editor->Primary());
    ASSERT_TRUE(WaitForCreation());
    ASSERT_EQ(Board.Count(), 1);
    const double orderId = Board.First()->GetOrderId();
    const json server = Session.ServerOrder(orderId);
    ASSERT_EQ(server["deliveries"].size(), 1u);
    EXPECT_EQ(server["deliveries"][0]["deliveryType"], "AGENCY");
    ASSERT_EQ(SyncMessages.size(), 1u);
    EXPECT_EQ(SyncMessages[0], QStringLiteral(R"({"eventName":"DELIVERY_REQUEST_SUCCEED",)"
                                              R"("orderId":%1,"deliveryId":%2})")
                                   .arg(orderId)
                                   .arg(server["deliveries"][0]["deliveryId"].get<double>())
                                   .toStdString());
    // The sheet goes, the selection moving on; the board's order was a pre-order until read.
    EXPECT_EQ(Removed, std::vector<bool>{true});
    EXPECT_TRUE(Board.First()->IsPreOrder());
    EXPECT_EQ(MainWindow->Count(UmShowCurrentOrderMenu::Id), 1);
    // A sheet without lines is sent with one line of the amount to pay.
    const auto created = Session.Variables("createDeliveryOrder");
    ASSERT_EQ(created.size(), 1u);
    ASSERT_EQ(created[0]["data"]["orderProducts"].size(), 1u);
    EXPECT_EQ(created[0]["data"]["orderProducts"][0]["name"],
              T("text.Orders.Commons.PseudoProduct").toStdString());
    EXPECT_EQ(created[0]["data"]["orderProducts"][0]["totalPrice"], 18000);
}

TEST_F(SheetCreation, AnAddressFromTheSimpleSearchIsRequestedAsManual)
{
    OpenReady(kCreationSheet);
    Sheet->SetAddressSearchType(TAddressSearchType::astSimpleSearch);
    ClickOn(Editor->Primary());
    ASSERT_TRUE(WaitForCreation());
    const auto checks = Session.Variables("deliveryPossible");
    ASSERT_FALSE(checks.empty());
    EXPECT_EQ(checks.back()["conditions"].value("isManual", false), true);
    const auto requests = Session.Variables("requestDelivery");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["conditions"].value("isManual", false), true);
}

TEST_F(SheetCreation, ASecondPressWhileTheCreationRunsSendsNothing)
{
    OpenReady(kCreationSheet);
    Session.Server().Control("delay", {{"operationName", "createDeliveryOrder"}, {"hold", true}});
    ClickOn(Editor->Primary());
    ASSERT_TRUE(ProcessEventsUntil([this] { return Session.Server().Control("held")["held"] == 1; },
                                   10000));
    EXPECT_TRUE(Editor->DataUpdating());
    ClickOn(Editor->Primary());
    ClickOn(Editor->Secondary());
    // Nor does the sheet being made turn into a reservation meanwhile.
    Windows.ReservationOk = true;
    Windows.ReservationAt = MinutesFromNow(180);
    ClickOn(Editor->Reservation());
    EXPECT_FALSE(Windows.Calls.contains(QStringLiteral("reservation")));
    // A reload of the same sheet (the page showed another meanwhile) does not let it go again.
    Editor->RefreshOrder(&Board, Sheet.get(), true, TOrderModifyType::omtNormal);
    Leave();
    EXPECT_TRUE(Editor->DataUpdating());
    EXPECT_FALSE(Editor->Primary()->isEnabled());
    StartOrderCreation(*Editor, *Sheet, TSheetCreation::scAgencyDelivery);
    Session.Server().Control("release");
    ASSERT_TRUE(WaitForCreation());
    EXPECT_EQ(Sent("createDeliveryOrder"), 1);
    EXPECT_EQ(Sent("requestDelivery"), 1);
    EXPECT_EQ(Removed.size(), 1u);
}

// The store is left (another store chosen, staff signed out) while the order is being made: the
// sheets are let go, and once the order is made the sheet's cache file goes from the folder of
// the store it was made for, never to come back as a sheet to be sent again.
TEST_F(SheetCreation, ASheetLetGoWhileItsOrderIsMadeLosesItsCacheFileInItsOwnStore)
{
    OpenReady(kCreationSheet);
    const QString fileName = QStringLiteral("Order_20261217093000123.json");
    Sheet->SetCacheFileName(fileName);
    const int storeId = CurrentUser()->CurrentStoreId();
    ASSERT_NE(storeId, 0);
    std::vector<std::pair<int, QString>> deleted;
    MainWindow->On<UmDeleteSavedNewOrder>([&deleted](UmDeleteSavedNewOrder &AMsg) {
        const auto *sheet = dynamic_cast<const TOrder *>(AMsg.Order);
        deleted.emplace_back(AMsg.StoreId, sheet != nullptr ? sheet->CacheFileName() : QString());
    });
    Session.Server().Control("delay", {{"operationName", "createDeliveryOrder"}, {"hold", true}});
    ClickOn(Editor->Primary());
    ASSERT_TRUE(ProcessEventsUntil([this] { return Session.Server().Control("held")["held"] == 1; },
                                   10000));
    // The store's sheets go as leaving the store lets them go.
    Editor->ClearEditors();
    Sheet.reset();
    Session.Server().Control("release");
    // The chain ends with the board's read of the new order.
    ASSERT_TRUE(ProcessEventsUntil(
        [this] { return !Refreshed.empty() && GraphQLModule().RunningThreadCount() == 0; }, 10000));
    ASSERT_TRUE(TStandInSession::WaitForIdle());
    EXPECT_EQ(Sent("createDeliveryOrder"), 1);
    EXPECT_TRUE(Removed.empty());
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(deleted[0].first, storeId);
    EXPECT_EQ(deleted[0].second, fileName);
}

TEST_F(SheetCreation, SelfDeliveryAndPackingAskTheAgencyNothingFirst)
{
    struct TCase
    {
        const char *Name;
        json More;
        bool Primary;
        const char *Creation;
        int Requests;
    };
    const TCase cases[] = {
        {"SelfDelivery", json::object(), false, "createDeliveryOrder", 1},
        {"Packing", {{"serveType", "PACKING"}}, true, "createPackingOrder", 0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(Session.Start());
        Board.ClearList();
        SyncMessages.clear();
        OpenReady(With(kCreationSheet, c.More));
        const int checks = Sent("deliveryPossible");
        ClickOn(c.Primary ? Editor->Primary() : Editor->Secondary());
        ASSERT_TRUE(WaitForCreation());
        EXPECT_EQ(Sent("deliveryPossible"), checks);
        EXPECT_EQ(Sent(c.Creation), 1);
        EXPECT_EQ(Sent("requestDelivery"), c.Requests);
        if (c.Requests > 0) {
            EXPECT_EQ(Session.Variables("requestDelivery")[0]["conditions"]["deliveryType"],
                      "SELF");
        }
        ASSERT_EQ(SyncMessages.size(), 1u);
        if (c.Requests == 0) {
            EXPECT_NE(SyncMessages[0].find("PACKING_ORDER_CREATE_SUCCEED"), std::string::npos);
            // The packing order's own entry left the board once its receipt was done (printing
            // off here); the board reads it anew.
            EXPECT_EQ(Board.Count(), 0);
            EXPECT_EQ(Refreshed.size(), 1u);
        }
        Host.reset();
        Editor = nullptr;
        Refreshed.clear();
    }
}

TEST_F(SheetCreation, AReorderPastItsLimitOpensTheCannotReorderPopupWithoutAServerCall)
{
    OpenReady(With(kCreationSheet, {{"orderId", 5011},
                                    {"reorderRelation",
                                     {{"parentOrderId", 5011},
                                      {"reorderType", "MISSOUT_PRODUCT"},
                                      {"limitReorderTime", UnixMs(SystemNow()) - 60000}}}}));
    bool shown = false;
    WhenShown<TFrmCannotReorder>([&](TFrmCannotReorder *APopup) {
        shown = true;
        ClickOn(APopup->ConfirmButton());
    });
    const int checks = Sent("deliveryPossible");
    ClickOn(Editor->Primary());
    ASSERT_TRUE(WaitForCreation());
    EXPECT_TRUE(shown);
    EXPECT_EQ(Sent("deliveryPossible"), checks);
    EXPECT_EQ(Sent("createDeliveryReorder"), 0);
    EXPECT_EQ(CompletedShown, std::vector<double>{5011});
    EXPECT_EQ(Removed, std::vector<bool>{false});
    EXPECT_FALSE(Editor->DataUpdating());
}

} // namespace
