#include "support/ActionTestSupport.h"

#include "EventWaits.h"
#include "PseudoTerminals.h"
#include "UDeliveries.h"
#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFrameHandleDeliveryPossibleMain.h"
#include "UFrmRequestDelivery.h"
#include "UHandOvers.h"
#include "UOrders.h"
#include "URawByteReceiptPrinterHelpers.h"
#include "USpoolReceiptPrinters.h"

#include <gtest/gtest.h>

// The request-delivery popup against the stand-in: which request each order and delivery get
// (a new one, the same one again, the store's own rider), what follows a success (the sync
// message and the receipt of an accepted platform order only, the prepared notice again), every
// refusal's warning and whether the popup stays, and the busy popup that sends one request.

using namespace action_test;

namespace {

constexpr double kRequestOrderId = 7301;
constexpr double kRequestDeliveryId = 8301;

// The base is an accepted order of the store itself with no delivery yet, so a request for it is a
// new one. The cases lay a platform, an order type or an ended delivery over it.
json RequestOrder(const json &AMore = json::object())
{
    return With({{"orderId", kRequestOrderId},
                 {"orderAgencyId", "self"},
                 {"orderType", "STORE_ORDER"},
                 {"status", "ACCEPTED"},
                 {"serveType", "DELIVERY"},
                 {"createdAt", -5},
                 {"dropRoadAddress", "서울특별시 강남구 테헤란로 152"},
                 {"dropJibunAddress", "서울특별시 강남구 역삼동 737"},
                 {"dropAddressDetail", "12층"},
                 {"totalPayPrice", 18000},
                 {"actualPayPrice", 18000},
                 {"paymentCardPrice", 18000}},
                AMore);
}

// The id is fixed so that a repeated request can be checked for naming this delivery. AType tells
// an agency's delivery from one by the store's own rider ("SELF").
json EndedDelivery(const char *AStatus, const char *AType = "AGENCY")
{
    return {{"deliveryId", kRequestDeliveryId},
            {"status", AStatus},
            {"deliveryType", AType},
            {"deliveryAgencyId", "qorvan"},
            {"createdAt", -4}};
}

// Stricter than PopupSettled alone: the buttons are pressed only once the popup's own box reports
// that a delivery is possible.
bool RequestPopupReady(TFrmRequestDelivery *APopup)
{
    return PopupSettled(APopup) && APopup->DeliveryPossibleBox()->DeliveryPossible();
}

using RequestPopup = OrderActionTest;

// One order with the button to press and everything expected from it. The cases are filled in by
// position, so the order of the fields matters.
struct TRequestCase
{
    const char *Name;
    json Order;
    // Anything other than "primary" presses the secondary button.
    const char *Button; // "primary", "secondary"
    const char *DescKey;
    const char *SecondaryKey;
    const char *Operation; // the request sent ("" for none)
    const char *DeliveryType;
    TModalResult Result;
    bool SyncsAndPrints;
    bool ResendsPrepared;
};

} // namespace

TEST_F(RequestPopup, EachOrderAndDeliveryGetTheirRequest)
{
    // An order without a delivery gets requestDelivery, and one whose agency delivery has ended
    // gets reRequestDelivery for delivery 8301. The secondary button asks for the store's own
    // rider, except when the ended delivery was itself a SELF one: then it reads Cancel and only
    // closes the popup.
    const TRequestCase cases[] = {
        {"AcceptedPlatformOrderWithoutDelivery",
         RequestOrder({{"orderType", "ACCEPTED_ORDER"}, {"orderAgencyId", "marvento"}}), "primary",
         "text.Orders.Commons.DescPrepareProductUntilPickupExpectedAt",
         "text.Orders.CurrentOrders.SelfDelivery", "requestDelivery", "AGENCY", ModalResults::mrOk,
         true, false},
        {"StoreOrderWhoseDeliveryFailed",
         RequestOrder({{"deliveries", json::array({EndedDelivery("FAILED")})}}), "primary",
         "text.Orders.Commons.DescPrepareProductUntilPickupExpectedAt",
         "text.Orders.CurrentOrders.SelfDelivery", "reRequestDelivery", "AGENCY",
         ModalResults::mrOk, false, false},
        {"PlatformOrderToldPreparedAlready",
         RequestOrder({{"orderType", "FOR_ORDER"},
                       {"orderAgencyId", "marvento"},
                       {"deliveries", json::array({EndedDelivery("CANCELED")})},
                       {"orderPreparedNotificationHistories",
                        json::array({{{"orderPreparedNotificationHistoryId", 1},
                                      {"orderId", kRequestOrderId},
                                      {"createdAt", -2}}})}}),
         "primary", "text.Orders.CurrentOrders.selectPrepareAndDropMinutes",
         "text.Orders.CurrentOrders.SelfDelivery", "reRequestDelivery", "AGENCY",
         ModalResults::mrOk, false, true},
        {"TheStoresOwnRiderInstead", RequestOrder(), "secondary",
         "text.Orders.Commons.DescPrepareProductUntilPickupExpectedAt",
         "text.Orders.CurrentOrders.SelfDelivery", "requestDelivery", "SELF", ModalResults::mrOk,
         false, false},
        {"ASelfDeliveryOnlyCloses",
         RequestOrder({{"deliveries", json::array({EndedDelivery("CANCELED", "SELF")})}}),
         "secondary", "text.Orders.Commons.DescPrepareProductUntilPickupExpectedAt",
         "text.Commons.Cancel", "", "", ModalResults::mrCancel, false, false},
    };
    for (const TRequestCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // The cases share one fixture, so what the round before left behind would otherwise be
        // counted again.
        SyncMessages.clear();
        LeftMenus.clear();
        // Made anew in each round, so the bytes read further down can only belong to this case.
        TScopedPtyPrinter printer;
        ASSERT_TRUE(printer.Line.IsOpen());
        const auto order = SeedAndRead(json::array({c.Order}), kRequestOrderId);
        ASSERT_TRUE(order);
        const TDelivery &delivery = order->CurrentDelivery();
        bool pressed = false;
        WhenReady<TFrmRequestDelivery>(RequestPopupReady, [&](TFrmRequestDelivery *APopup) {
            EXPECT_EQ(APopup->Description()->Text(), T(c.DescKey));
            EXPECT_EQ(APopup->SecondaryButton()->Text(), T(c.SecondaryKey));
            ClickOn(std::string_view(c.Button) == "primary" ? APopup->PrimaryButton()
                                                            : APopup->SecondaryButton());
            pressed = true;
        });
        EXPECT_EQ(TFrmRequestDelivery::Execute(nullptr, *order, delivery), c.Result);
        ASSERT_TRUE(pressed);
        // The popup may close before everything that follows a request has been sent, such as the
        // prepared notice, so the calls are counted only once the session is idle.
        TStandInSession::WaitForIdle();

        // Only the request the case asks for went out, with its delivery type.
        for (const char *operation : {"requestDelivery", "reRequestDelivery"}) {
            const auto sent = Session.Variables(operation);
            // A case that sends nothing matches neither name, so both counts have to be zero.
            const bool expected = std::string_view(c.Operation) == operation;
            ASSERT_EQ(sent.size(), expected ? 1u : 0u) << operation;
            if (!expected)
                continue;
            EXPECT_EQ(sent[0]["conditions"]["deliveryType"], c.DeliveryType);
            if (std::string_view(operation) == "reRequestDelivery") {
                EXPECT_EQ(sent[0]["conditions"]["deliveryId"].get<double>(), kRequestDeliveryId);
            }
        }
        // The opener's records stay as they were.
        EXPECT_EQ(order->CurrentDelivery().GetDeliveryId(), delivery.GetDeliveryId());

        const bool requested = c.Result == ModalResults::mrOk;
        EXPECT_EQ(Session.Variables("prepareOrderForNotification").size(),
                  c.ResendsPrepared ? 1u : 0u);
        if (c.ResendsPrepared) { // told already: the stand-in refuses, the request stands
            EXPECT_EQ(Toast(), T("text.Orders.CurrentOrders.preparedMessageSendFailed"));
        }
        // The deposit is reloaded only after a request went through; closing the popup leaves the
        // menu alone.
        ASSERT_EQ(LeftMenus.size(), requested ? 1u : 0u);
        if (requested) {
            EXPECT_TRUE(LeftMenus[0].RefreshStoreDeposit);
        }
        if (c.SyncsAndPrints) {
            // The server gives the new delivery its id, so the id expected in the sync message has
            // to be read back from there.
            const json server = ServerOrder(kRequestOrderId);
            ASSERT_EQ(server["deliveries"].size(), 1u);
            ASSERT_EQ(SyncMessages.size(), 1u);
            EXPECT_EQ(SyncMessages[0],
                      SyncMessageOf("DELIVERY_REQUEST_SUCCEED", kRequestOrderId,
                                    server["deliveries"][0]["deliveryId"].get<double>()));
            EXPECT_FALSE(printer.Line.Read(5000, 300).isEmpty());
        } else {
            EXPECT_TRUE(SyncMessages.empty());
        }
        // Nothing may still be printing when this round's printer goes out of scope and the next
        // one is opened.
        ASSERT_TRUE(ProcessEventsUntil(
            [] { return HandOverPool().Pending() == 0 && ReceiptPool().Pending() == 0; }, 10000));
        // Empties the record of requests, so the counts of 1 or 0 in the next round refer to that
        // round alone.
        Session.Server().Control("requests", {{"clear", true}});
    }
}

TEST_F(RequestPopup, ARefusalShowsItsWarningAndClosesThePopupOnlyWhenItSaysSo)
{
    struct TCase
    {
        const char *Name;
        json Refusal;
        const char *ToastKey;
        TModalResult Result; // mrCancel: the refusal closed it; 0: the store closed it
        bool RefreshDeposit;
    };
    const TCase cases[] = {
        {"TheAgencysServerFailed",
         {{"code", "EXTERNAL_SERVER_ERROR"}},
         "errors.deliveries.create-error",
         0,
         false},
        {"NoDepositLeft",
         {{"code", "INSUFFICIENT_DEPOSIT"}, {"category", "REQUEST_DELIVERY_REJECTED"}},
         "messages.deliveryRejected.INSUFFICIENT_DEPOSIT",
         ModalResults::mrCancel,
         true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        SyncMessages.clear();
        LeftMenus.clear();
        const auto order = SeedAndRead(json::array({RequestOrder()}), kRequestOrderId);
        // The table is const, so a copy takes the operation that both refusals have in common.
        json refusal = c.Refusal;
        refusal["operation"] = "requestDelivery";
        Session.Server().Control("refuse", refusal);
        WhenReady<TFrmRequestDelivery>(RequestPopupReady, [](TFrmRequestDelivery *APopup) {
            ClickOn(APopup->PrimaryButton());
        });
        bool stayed = false;
        // Queued only where the popup is expected to stay. After the other refusal the popup is
        // already gone, and there would be nothing left to close.
        if (c.Result == 0)
            WhenReady<TFrmRequestDelivery>(
                [&](TFrmRequestDelivery *APopup) {
                    // The toast alone is not enough: the close button does nothing while the
                    // request is running, so the end of the update is awaited too.
                    return !APopup->DataUpdating() && Toast() == T(c.ToastKey);
                },
                [&](TFrmRequestDelivery *APopup) {
                    stayed = APopup->isVisible();
                    ClickOn(APopup->CloseButton());
                });
        const TModalResult result =
            TFrmRequestDelivery::Execute(nullptr, *order, order->CurrentDelivery());
        TStandInSession::WaitForIdle();
        // Execute does not return 0 in either case; 0 only marks the case in which the test closes
        // the popup itself. Both cases end in mrCancel, and stayed tells which way it came about.
        EXPECT_EQ(result, c.Result == 0 ? ModalResults::mrCancel : c.Result);
        EXPECT_EQ(stayed, c.Result == 0);
        EXPECT_EQ(Toast(), T(c.ToastKey));
        // A failure is passed on even for a store order, although a successful request for such an
        // order sends no sync message. The message carries no delivery id because no delivery was
        // made.
        ASSERT_EQ(SyncMessages.size(), 1u);
        EXPECT_EQ(SyncMessages[0], SyncMessageOf("DELIVERY_REQUEST_FAILED", kRequestOrderId));
        // Of the two refusals only the missing deposit makes the menu reload it.
        EXPECT_EQ(LeftMenus.size(), c.RefreshDeposit ? 1u : 0u);
        EXPECT_TRUE(ServerOrder(kRequestOrderId)["deliveries"].empty());
    }
}

TEST_F(RequestPopup, WhileItsRequestRunsItStaysAndASecondPressSendsNothing)
{
    const auto order = SeedAndRead(json::array({RequestOrder()}), kRequestOrderId);
    // The request is held until it is released, not delayed for a fixed time, so the checks on the
    // busy popup cannot race with the answer.
    Session.Server().Control("delay", {{"operationName", "requestDelivery"}, {"hold", true}});
    bool checkedBusy = false;
    WhenReady<TFrmRequestDelivery>(RequestPopupReady, [&](TFrmRequestDelivery *APopup) {
        ClickOn(APopup->PrimaryButton());
        ASSERT_TRUE(ProcessEventsUntil(
            [&] { return Session.Server().Control("held")["held"] == 1; }, 10000));
        EXPECT_TRUE(APopup->DataUpdating());
        EXPECT_FALSE(APopup->PrimaryButton()->isEnabled());
        EXPECT_FALSE(APopup->SecondaryButton()->isEnabled());
        // Neither a second press, Esc nor the close button does anything now.
        ClickOn(APopup->PrimaryButton());
        // Would ask for the store's own rider if it got through, so a request with another
        // delivery type is ruled out as well.
        ClickOn(APopup->SecondaryButton());
        ClickOn(APopup->CloseButton());
        PressKey(APopup, Qt::Key_Escape);
        EXPECT_TRUE(APopup->isVisible());
        checkedBusy = true;
        // Comes last, because the popup can finish only after the release. Execute then returns
        // mrOk for the one request that was sent.
        Session.Server().Control("release");
    });
    EXPECT_EQ(TFrmRequestDelivery::Execute(nullptr, *order, order->CurrentDelivery()),
              ModalResults::mrOk);
    EXPECT_TRUE(checkedBusy);
    TStandInSession::WaitForIdle();
    // Counted on both sides: one request went out, and the server made one delivery from it.
    EXPECT_EQ(Session.Variables("requestDelivery").size(), 1u);
    EXPECT_EQ(ServerOrder(kRequestOrderId)["deliveries"].size(), 1u);
}
