#include "support/ActionTestSupport.h"

#include "UOrderActionRules.h"
#include "UOrders.h"
#include "UTypes.Model.h"

#include <gtest/gtest.h>

// The decisions of the order actions without a window: which refusal shows what, the order in
// which the delivery request's refusals are judged, and the time an order may still be accepted.

using namespace action_test;

namespace {

TGqlErrors Errors(std::initializer_list<TGqlError> AErrors)
{
    TGqlErrors errors;
    for (const TGqlError &error : AErrors)
        errors.AddError(error.Category, error.Code, error.Message, QString());
    return errors;
}

TGqlError Coded(const char *ACode, const char *AMessage = "")
{
    return {QString(), QLatin1String(ACode), QString::fromUtf8(AMessage), QString()};
}

TGqlError Refused(const char *ACategory, const char *AReason)
{
    return {QLatin1String(ACategory), QLatin1String(AReason), QString(), QString()};
}

using OrderActionRules = OrderWindowTest;

TEST_F(OrderActionRules, TheFirstMatchingRowOfTheRequestRefusalsDecides)
{
    // The agency's server error comes before a rejection with a deposit code.
    const TDeliveryRequestFailure first =
        DeliveryRequestFailure(Errors({Refused("REQUEST_DELIVERY_REJECTED", "INSUFFICIENT_DEPOSIT"),
                                       Coded("EXTERNAL_SERVER_ERROR")}));
    EXPECT_EQ(first.ToastKey, QStringLiteral("errors.deliveries.create-error"));
    EXPECT_EQ(first.Result, 0);
    EXPECT_FALSE(first.RefreshDeposit);
    // The mapping message counts on the first error of its code only.
    const TDeliveryRequestFailure mapping = DeliveryRequestFailure(
        Errors({Coded("NOT_FOUND_RESOURCE", "no order"),
                Coded("NOT_FOUND_RESOURCE", "no delivery agencies mapping")}));
    EXPECT_EQ(mapping.ToastKey, QStringLiteral("errors.deliveries.cannot-create"));
    // A rejection's code that is no key stays out of the table: the general rejection.
    const TDeliveryRequestFailure strange =
        DeliveryRequestFailure(Errors({Refused("REQUEST_DELIVERY_REJECTED", "../errors")}));
    EXPECT_EQ(strange.ToastKey, QStringLiteral("messages.deliveryRejected.ETC"));
    EXPECT_EQ(strange.Result, ModalResults::mrCancel);
    // No error at all: the general failure.
    EXPECT_EQ(DeliveryRequestFailure(TGqlErrors()).ToastKey,
              QStringLiteral("errors.deliveries.cannot-create"));
}

TEST_F(OrderActionRules, RefusedAcceptsRejectsAndCancellations)
{
    EXPECT_EQ(AcceptFailedToastKey(Errors({Refused("ACCEPT_REJECTED", "CANCELED")})),
              QStringLiteral("errors.orders.accept-failed"));
    EXPECT_EQ(AcceptFailedToastKey(Errors({Coded("INTERNAL_SERVER_ERROR")})),
              QStringLiteral("errors.orders.cannot-create"));

    const TOrderPopupFailure rejectRefused =
        RejectOrderFailure(Errors({Refused("REJECT_REJECTED", "ALREADY_ACCEPTED")}));
    EXPECT_TRUE(rejectRefused.ClosePopup);
    EXPECT_EQ(rejectRefused.ToastText, T("errors.orders.reject-rejected"));
    const TOrderPopupFailure rejectFailed = RejectOrderFailure(Errors({Coded("CLIENT_EXCEPTION")}));
    EXPECT_FALSE(rejectFailed.ClosePopup);
    EXPECT_EQ(rejectFailed.ToastText, T("errors.orders.reject-error"));

    for (const char *code : {"NOT_ALLOW", "INVALID_STATUS"}) {
        const TOrderPopupFailure failure =
            CancelOrderFailure(Errors({Refused("CANCEL_ORDER_FAILED", code)}));
        EXPECT_TRUE(failure.ClosePopup) << code;
        EXPECT_EQ(failure.ToastText, T("messages.failed-cancel-order.INVALID_STATUS")
                                         + T("messages.failed-cancel-order.failed-cancel-order"));
    }
    const TOrderPopupFailure cancelFailed = CancelOrderFailure(Errors({Coded("TIMEOUT")}));
    EXPECT_FALSE(cancelFailed.ClosePopup);
    EXPECT_EQ(cancelFailed.ToastText, T("errors.orders.cannot-cancel"));
}

TEST_F(OrderActionRules, AnOrderMayBeAcceptedUntilItsDeadlineFromItsProceedTime)
{
    // Five minutes from the proceed time (the channel's times are not in the catalogue here).
    const auto order = MakeOrder({{"orderId", 1},
                                  {"orderType", "FOR_ORDER"},
                                  {"orderAgencyId", "nobody"},
                                  {"status", "CREATED"},
                                  {"createdAt", UnixMs(MinutesFromNow(-2))}});
    EXPECT_EQ(AcceptRemainingMs(*order, Now()), 3 * 60000);
    const auto late = MakeOrder({{"orderId", 2},
                                 {"orderType", "FOR_ORDER"},
                                 {"orderAgencyId", "nobody"},
                                 {"status", "CREATED"},
                                 {"createdAt", UnixMs(MinutesFromNow(-10))}});
    EXPECT_EQ(AcceptRemainingMs(*late, Now()), -5 * 60000);
    // A reservation proceeds at its wished time, however long ago it was created.
    const auto reservation = MakeOrder({{"orderId", 3},
                                        {"orderType", "FOR_ORDER"},
                                        {"orderAgencyId", "nobody"},
                                        {"status", "CREATED"},
                                        {"isReservation", true},
                                        {"dropWishAt", UnixMs(MinutesFromNow(180))},
                                        {"createdAt", UnixMs(MinutesFromNow(-60))}});
    EXPECT_EQ(AcceptRemainingMs(*reservation, Now()), (180 + 5) * 60000);
}

} // namespace
