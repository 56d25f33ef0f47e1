#include "support/DeliveryPopupTestSupport.h"

#include "EventWaits.h"
#include "StandInSessions.h"
#include "UCommonOrderActionsUIHandler.h"
#include "UDeliveries.h"
#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFrmShowExtraCharge.h"
#include "UFrmToastMessage.h"
#include "UOrders.h"

#include <QTest>

#include <gtest/gtest.h>

// The agency's extra charge: the question that only its two buttons close, and the store's
// answer against the stand-in, each outcome with its toast and the quote read again afterwards.

using namespace delivery_popup_test;

namespace {

using ExtraCharge = DeliveryPopupTest;

// One row: Agree picks the button, StateBefore and ServerFails prepare the server, and the
// remaining fields are what must come out.
struct TChargeCase
{
    const char *Name;
    bool Agree;
    const char *StateBefore; // the charge's state at the stand-in
    bool ServerFails;
    const char *Operation;
    const char *ToastKey;
    TToastType Type;
};

} // namespace

TEST_F(ExtraCharge, EachAnswerShowsItsOutcomeAndTheQuoteIsReadAgain)
{
    const TChargeCase cases[] = {
        {"Accepted", true, "REQUESTED", false, "acceptExtraCharge",
         "errors.extra-charge.SuccessRequest", TToastType::totInfo},
        {"Refused", false, "REQUESTED", false, "rejectExtraCharge",
         "errors.extra-charge.SuccessRequest", TToastType::totInfo},
        // The agency withdrew the charge meanwhile: the answer says so as a warning.
        {"WithdrawnMeanwhile", true, "CANCELED", false, "acceptExtraCharge",
         "errors.extra-charge.CANCELED", TToastType::totWarning},
        {"NotYetAsked", false, "CREATED", false, "rejectExtraCharge", "errors.extra-charge.CREATED",
         TToastType::totInfo},
        {"AcceptFailed", true, "REQUESTED", true, "acceptExtraCharge",
         "errors.extra-charge.AcceptFail", TToastType::totWarning},
        {"RefusalFailed", false, "REQUESTED", true, "rejectExtraCharge",
         "errors.extra-charge.RejectFail", TToastType::totWarning},
    };
    // Taken once, outside the loop, so that the very same value can be compared when it comes back
    // through the reload callback.
    const TDateTime pickupWishAt = MinutesFromNow(15);
    for (const TChargeCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const auto order = SeedAndRead(
            json::array({PopupOrder(json::array({PopupDelivery(
                kPopupDeliveryId, "ACCEPTED", "AGENCY", {{"totalExtraCharge", 1500}})}))}),
            kPopupOrderId);
        ASSERT_TRUE(order);
        // Set after the order was read, so the popup still opens with a charge to answer even
        // where the server meanwhile holds CANCELED or CREATED.
        Session.Server().Control(
            "extraCharge", {{"storeId", TStandInSession::kStoreId}, {"status", c.StateBefore}});
        if (c.ServerFails)
            Session.Server().Control(
                "refuse", {{"operation", c.Operation}, {"code", "INTERNAL_SERVER_ERROR"}});
        bool asked = false;
        WhenReady<TFrmShowExtraCharge>(
            [](TFrmShowExtraCharge *APopup) { return PopupReady(APopup); },
            [&](TFrmShowExtraCharge *APopup) {
                EXPECT_EQ(APopup->PriceLabel()->Text(), QStringLiteral("1,500원"));
                EXPECT_TRUE(APopup->TitleLabel()->Text().startsWith(QStringLiteral("코르반")))
                    << APopup->TitleLabel()->Text().toStdString();
                // Neither Esc nor the dimming answers for the store.
                PressKey(APopup, Qt::Key_Escape);
                // Closing from code with mrCancel is tried as well, and the popup must still be
                // visible before a button is clicked.
                APopup->SetModalResult(ModalResults::mrCancel);
                EXPECT_TRUE(APopup->isVisible());
                ClickOn(c.Agree ? APopup->AgreeButton() : APopup->RejectButton());
                asked = true;
            });
        std::vector<TDateTime> reloads;
        // The handler gets a working copy, so the order read above is not the object it works on.
        EXPECT_TRUE(CommonOrderActionsUIHandler().HandleExtraCharge(
            nullptr, OrderWorkingCopy(*order),
            [&](TDateTime APickupWishAt) { reloads.push_back(APickupWishAt); }, pickupWishAt));
        // The reload may come after the handler has returned, hence the wait of up to ten seconds.
        ASSERT_TRUE(ProcessEventsUntil([&] { return !reloads.empty(); }, 10000));
        TStandInSession::WaitForIdle();
        EXPECT_TRUE(asked);
        // Counted after the session is idle, so a second reload would be noticed. The failed rows
        // expect one as well: the quote is read again whatever the answer's outcome.
        ASSERT_EQ(reloads.size(), 1u);
        EXPECT_EQ(reloads[0], pickupWishAt);
        const auto sent = Session.Variables(c.Operation);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0]["conditions"]["storeId"], TStandInSession::kStoreId);
        // The opposite operation must not have been sent: an agreeing row leaves rejectExtraCharge
        // empty, and a refusing one acceptExtraCharge.
        EXPECT_TRUE(Session.Variables(c.Agree ? "rejectExtraCharge" : "acceptExtraCharge").empty());
        EXPECT_EQ(Toast(), T(c.ToastKey));
        EXPECT_EQ(TFrmToastMessage::Instance()->ToastType(), c.Type);
        // Three rows send acceptExtraCharge and three rejectExtraCharge. Without the clearing, the
        // second of either would find two requests where one is expected.
        Session.Server().Control("requests", {{"clear", true}});
    }
}
