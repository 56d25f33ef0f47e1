#include "support/EntryTestSupport.h"

#include "UDeliveryAgencyStores.h"
#include "UOrders.h"
#include "USheetRules.h"
#include "UStores.h"
#include "UTypes.Model.h"
#include "UUsers.h"

#include <gtest/gtest.h>

// The sheet's rules as tables: the validation before creation, which actions are enabled, the
// cup counter, the memo choice, the phone check, the pickup minutes and the quote's conditions
// and texts.

using namespace entry_test;

namespace {

class SheetRules : public OrderWindowTest
{
};

TSheetValidationInput Valid()
{
    TSheetValidationInput input;
    input.PhoneValid = true;
    input.Now = Now();
    input.PaymentType = TPaymentType::pytCard;
    input.ActualPayPrice = 12000;
    input.PaymentCardPrice = 12000;
    return input;
}

TEST_F(SheetRules, ValidationBeforeCreation)
{
    struct TCase
    {
        const char *Name;
        std::function<void(TSheetValidationInput &)> Change;
        bool Ok;
        QString Toast;
    };
    const auto split = [](std::int64_t ACard, std::int64_t ACash, std::int64_t APrepaid) {
        return [=](TSheetValidationInput &AInput) {
            AInput.PaymentCardPrice = ACard;
            AInput.PaymentCashPrice = ACash;
            AInput.PrepaidPrice = APrepaid;
            AInput.PaymentType = PaymentTypeOf(static_cast<int>(ACash), static_cast<int>(ACard),
                                               static_cast<int>(APrepaid));
        };
    };
    const auto cups = [](std::int64_t ADeposit, std::int64_t AActual) {
        return [=](TSheetValidationInput &AInput) {
            AInput.TaxFreeApplied = true;
            AInput.TaxFreePayPrice = ADeposit;
            AInput.ActualPayPrice = AActual;
        };
    };
    const QList<TCase> cases{
        {"a complete card order", [](TSheetValidationInput &) {}, true, {}},
        {"an invalid phone, told by the phone's title",
         [](TSheetValidationInput &AInput) { AInput.PhoneValid = false; },
         false,
         {}},
        {"contact-free paid by card at the door",
         [](TSheetValidationInput &AInput) { AInput.IsUntact = true; }, false,
         T("text.Orders.Commons.ErrorUntactOrderCreate")},
        {"contact-free with a mixed payment",
         [&](TSheetValidationInput &AInput) {
             split(6000, 0, 6000)(AInput);
             AInput.IsUntact = true;
         },
         false, T("text.Orders.Commons.ErrorUntactOrderCreate")},
        {"contact-free and prepaid",
         [&](TSheetValidationInput &AInput) {
             split(0, 0, 12000)(AInput);
             AInput.IsUntact = true;
         },
         true,
         {}},
        {"a reservation 89 minutes ahead",
         [](TSheetValidationInput &AInput) {
             AInput.IsReservation = true;
             AInput.DropWishAt = MinutesFromNow(89);
         },
         false, QStringLiteral("예약 배달은 2026-03-14 13:30 이후로만 받을 수 있습니다.")},
        {"a reservation 90 minutes ahead",
         [](TSheetValidationInput &AInput) {
             AInput.IsReservation = true;
             AInput.DropWishAt = MinutesFromNow(90);
         },
         true,
         {}},
        {"cups with a prepaid order",
         [&](TSheetValidationInput &AInput) {
             split(0, 0, 12000)(AInput);
             cups(900, 12000)(AInput);
         },
         false, T("text.Orders.CreateOrders.ToastMessageSingleCupDepositNotAblePrepaid")},
        {"a cup deposit above the amount",
         [&](TSheetValidationInput &AInput) {
             split(900, 0, 0)(AInput);
             cups(1200, 900)(AInput);
         },
         false, QStringLiteral("컵 보증금 1,200원이 메뉴 금액보다 큽니다.")},
        {"a cup deposit above both amounts at the door",
         [&](TSheetValidationInput &AInput) {
             split(500, 500, 0)(AInput);
             cups(900, 1000)(AInput);
         },
         false, QStringLiteral("현장 결제 금액이 컵 보증금 900원보다 적습니다.")},
        {"a cup deposit one payment covers",
         [&](TSheetValidationInput &AInput) {
             split(900, 300, 0)(AInput);
             cups(900, 1200)(AInput);
         },
         true,
         {}},
        {"a deposit above the amount when the store charges none",
         [](TSheetValidationInput &AInput) { AInput.TaxFreePayPrice = 99999; },
         true,
         {}},
        {"a split that does not add up", split(10000, 0, 0), false,
         T("text.Orders.CreateOrders.ToastMessagePaymentSplitMismatch")},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TSheetValidationInput input = Valid();
        c.Change(input);
        const TSheetValidation result = ValidateSheet(input);
        EXPECT_EQ(result.Ok, c.Ok);
        EXPECT_EQ(result.Toast, c.Toast);
    }
}

TEST_F(SheetRules, WhichActionsAreEnabled)
{
    struct TCase
    {
        const char *Name;
        std::function<void(TSheetActionInput &)> Change;
        bool Primary;
        bool Secondary;
        bool SecondaryVisible;
        bool Packing;
        bool Payments;
    };
    const auto ready = [] {
        TSheetActionInput input;
        input.HasSheet = true;
        input.PhoneHasText = true;
        input.PickupChosen = true;
        input.MainAddressHasText = true;
        input.PaymentChecked = true;
        input.AmountDigits = QStringLiteral("12000");
        input.AmountHasText = true;
        input.CanRequestDelivery = true;
        input.CanChangePickupWishAt = true;
        return input;
    };
    const QList<TCase> cases{
        {"a quoted delivery order", [](TSheetActionInput &) {}, true, true, true, true, true},
        {"no quote yet: self delivery only",
         [](TSheetActionInput &AInput) { AInput.CanRequestDelivery = false; }, false, true, true,
         true, true},
        {"a delivery order without an address",
         [](TSheetActionInput &AInput) { AInput.MainAddressHasText = false; }, false, false, true,
         true, true},
        {"no phone", [](TSheetActionInput &AInput) { AInput.PhoneHasText = false; }, false, false,
         true, true, true},
        {"an amount without a payment",
         [](TSheetActionInput &AInput) { AInput.PaymentChecked = false; }, false, false, true, true,
         true},
        {"an amount of 0 needs no payment",
         [](TSheetActionInput &AInput) {
             AInput.AmountDigits = QStringLiteral("0");
             AInput.PaymentChecked = false;
         },
         true, true, true, true, false},
        {"no amount typed",
         [](TSheetActionInput &AInput) {
             AInput.AmountDigits.clear();
             AInput.AmountHasText = false;
         },
         false, false, true, true, false},
        {"an amount longer than the editor takes is no amount",
         [](TSheetActionInput &AInput) {
             AInput.AmountDigits = QStringLiteral("12345678");
             AInput.PaymentChecked = false;
         },
         false, false, true, true, false},
        {"a packing order with an amount longer than the editor takes",
         [](TSheetActionInput &AInput) {
             AInput.IsPacking = true;
             AInput.AmountDigits = QStringLiteral("12345678");
             AInput.PaymentChecked = false;
         },
         false, false, false, true, false},
        {"no pickup choice", [](TSheetActionInput &AInput) { AInput.PickupChosen = false; }, false,
         false, true, true, true},
        {"a packing order needs no address",
         [](TSheetActionInput &AInput) {
             AInput.IsPacking = true;
             AInput.MainAddressHasText = false;
             AInput.PaymentChecked = false;
         },
         true, true, false, true, false},
        {"a packing order without an amount",
         [](TSheetActionInput &AInput) {
             AInput.IsPacking = true;
             AInput.AmountDigits.clear();
             AInput.AmountHasText = false;
         },
         false, false, false, true, false},
        {"a reorder not yet confirmed",
         [](TSheetActionInput &AInput) { AInput.ConfirmVisible = true; }, false, false, true, false,
         true},
        {"a confirmed reorder",
         [](TSheetActionInput &AInput) {
             AInput.ConfirmVisible = true;
             AInput.ConfirmChecked = true;
         },
         true, true, true, false, true},
        {"busy", [](TSheetActionInput &AInput) { AInput.Busy = true; }, false, false, true, false,
         false},
        {"no sheet", [](TSheetActionInput &AInput) { AInput.HasSheet = false; }, false, false, true,
         true, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TSheetActionInput input = ready();
        c.Change(input);
        const TSheetActions actions = SheetActions(input);
        EXPECT_EQ(actions.Primary, c.Primary);
        EXPECT_EQ(actions.Secondary, c.Secondary);
        EXPECT_EQ(actions.SecondaryVisible, c.SecondaryVisible);
        EXPECT_EQ(actions.PackingEnabled, c.Packing);
        EXPECT_EQ(actions.PaymentsEnabled, c.Payments);
    }
}

TEST_F(SheetRules, CupCounterMemoAndPhone)
{
    struct TCup
    {
        const char *Name;
        bool Plus;
        int Count;
        std::int64_t Amount;
        int After;
        QString Toast;
    };
    const QList<TCup> cups{
        {"2 to 3 within 900", true, 2, 900, 3, {}},
        {"a fourth cup would pass 900", true, 3, 900, 3,
         QStringLiteral("컵 보증금 1,200원은 메뉴 금액보다 클 수 없습니다.")},
        {"no amount yet", true, 0, 0, 0,
         QStringLiteral("컵 보증금 300원은 메뉴 금액보다 클 수 없습니다.")},
        {"99 is the most", true, 99, 1000000, 99,
         T("text.Orders.CreateOrders.ToastMessageSingleCupDepositMaxCount")},
        {"one less", false, 3, 0, 2, {}},
        {"none less than 0", false, 0, 0, 0, {}},
    };
    for (const TCup &c : cups) {
        SCOPED_TRACE(c.Name);
        const TCupStep step = c.Plus ? AddCup(c.Count, c.Amount) : RemoveCup(c.Count);
        EXPECT_EQ(step.Count, c.After);
        EXPECT_EQ(step.Changed, c.After != c.Count);
        EXPECT_EQ(step.Toast, c.Toast);
    }

    EXPECT_EQ(AppendPredefinedMemo({}, QStringLiteral("문 앞에 두고 벨 눌러 주세요")),
              QStringLiteral("문 앞에 두고 벨 눌러 주세요"));
    EXPECT_EQ(
        AppendPredefinedMemo(QStringLiteral("수저 빼 주세요 "), QStringLiteral("문 앞에 두세요")),
        QStringLiteral("수저 빼 주세요  // 문 앞에 두세요"));
    EXPECT_EQ(AppendPredefinedMemo(QString(249, QLatin1Char('a')), QStringLiteral("b")).size(),
              250);
    EXPECT_EQ(PredefinedMemoItemText(QStringLiteral("문 앞"), true),
              QStringLiteral("문 앞 [비대면]"));

    struct TPhone
    {
        const char *Text;
        bool Valid;
        QString Title;
    };
    const QString title = T("text.Orders.CreateOrders.PhoneNumber");
    const QList<TPhone> phones{
        {"010-1234-5678", true, title},
        {"02-123-4567", true, title},
        {"1234", false,
         title + QStringLiteral(" - ") + T("text.Orders.Commons.InvalidPhoneNumber")},
        {"", false, title + QStringLiteral(" - ") + T("text.Orders.Commons.EmptyPhoneNumber")},
    };
    for (const TPhone &p : phones) {
        SCOPED_TRACE(p.Text);
        const TPhoneCheck check = CheckSheetPhone(QString::fromLatin1(p.Text));
        EXPECT_EQ(check.Valid, p.Valid);
        EXPECT_EQ(check.TitleText, p.Title);
    }
}

TEST_F(SheetRules, PickupMinuteChoicesAndTheirDefaults)
{
    EXPECT_EQ(PickupMinuteChoices(10), (QList<int>{10, 15, 20, 25, 30, 40, 50, 60}));
    EXPECT_EQ(PickupMinuteChoices(7), (QList<int>{7, 12, 17, 22, 30, 40, 50, 60}));
    EXPECT_EQ(PickupMinuteChoices(-1), PickupMinuteChoices(10));
    const QList<int> choices = PickupMinuteChoices(10);
    EXPECT_EQ(FirstChoiceFrom(choices, 22), 3);
    EXPECT_EQ(FirstChoiceFrom(choices, 61), -1);

    // The store's marvento contract with a pickup minimum 27 minutes ahead, qorvan's without.
    UseStore(
        {{"productPrepareTime", -1},
         {"deliveryAgencyStores",
          json::array(
              {{{"deliveryAgencyId", "marvento"}, {"storeId", 101}, {"mappingStatus", "DONE"}},
               {{"deliveryAgencyId", "qorvan"}, {"storeId", 101}, {"mappingStatus", "DONE"}}})}});
    TStore *store = CurrentUser()->CurrentStore();
    ASSERT_NE(store, nullptr);
    ASSERT_EQ(store->DeliveryAgencyStores().Count(), 2);
    store->DeliveryAgencyStores().GetItem(0)->DeliveryCondition().FromJson(
        {{"pickupMinimumAt", UnixMs(MinutesFromNow(27))}});
    EXPECT_EQ(DefaultPickupChoiceAfterLoading(choices, store), 4); // 30
    EXPECT_EQ(DefaultPickupChoiceAfterQuote(choices, store, QStringLiteral("marvento")), 4);
    EXPECT_EQ(DefaultPickupChoiceAfterQuote(choices, store, QStringLiteral("qorvan")), 0);
    // No such agency: the store's prepare time, -1 here, picks the first choice.
    EXPECT_EQ(DefaultPickupChoiceAfterQuote(choices, store, QStringLiteral("sennit")), 0);
    EXPECT_EQ(DefaultPickupChoiceAfterLoading(choices, nullptr), 0); // 10 without a store

    UseStore({{"productPrepareTime", 20}});
    EXPECT_EQ(DefaultPickupChoiceAfterLoading(choices, CurrentUser()->CurrentStore()), 2);
    EXPECT_EQ(DefaultPickupChoiceAfterQuote(choices, CurrentUser()->CurrentStore(),
                                            QStringLiteral("qorvan")),
              2);

    EXPECT_EQ(UnixMs(PickupWishAtOf(QStringLiteral("25분"), Now())), UnixMs(MinutesFromNow(25)));
    EXPECT_EQ(UnixMs(PickupWishAtOf(QString(), Now())), UnixMs(MinutesFromNow(5)));
}

TEST_F(SheetRules, WhenAQuoteMayBeAskedForAndHowItsAnswersRead)
{
    struct TCase
    {
        const char *Name;
        TQuoteConditions Conditions;
        bool Allowed;
    };
    const TDateTime later = MinutesFromNow(20);
    const QList<TCase> cases{
        {"paid by card", {true, true, later, Now(), 12000, TPaymentType::pytCard}, true},
        {"nothing to pay needs no method",
         {true, true, later, Now(), 0, TPaymentType::pytNone},
         true},
        {"an amount without a method",
         {true, true, later, Now(), 12000, TPaymentType::pytNone},
         false},
        {"no address", {true, false, later, Now(), 0, TPaymentType::pytNone}, false},
        {"a pickup time gone by",
         {true, true, MinutesFromNow(-1), Now(), 0, TPaymentType::pytNone},
         false},
        {"an invalid pickup box", {false, true, later, Now(), 0, TPaymentType::pytNone}, false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(QuoteAllowed(c.Conditions), c.Allowed);
    }

    struct TRefusal
    {
        const char *Name;
        QList<TGqlError> Errors;
        QString Text;
    };
    const auto error = [](const char *ACategory, const char *ACode, const char *AMessage) {
        return TGqlError::Create(QString::fromLatin1(ACategory), QString::fromLatin1(ACode),
                                 QString::fromLatin1(AMessage), {});
    };
    const QList<TRefusal> refusals{
        {"no rider could be assigned",
         {error("", "NOT_FOUND_RESOURCE", "fail assign delivery: none")},
         T("messages.deliveryFailed.ALLOCATION_FAILED")},
        {"another missing resource",
         {error("", "NOT_FOUND_RESOURCE", "no store")},
         T("messages.deliveryFailed.NOT_FOUND_RESOURCE")},
        {"the quote's reason",
         {error("DELIVERY_NOT_POSSIBLE", "TOO_LONG_DELIVERY_DISTANCE", "")},
         T("messages.deliveryPossible.TOO_LONG_DELIVERY_DISTANCE")},
        {"a stopped service",
         {error("SERVICE_UNAVAILABLE", "EXTERNAL_SERVICE_UNAVAILABLE", "")},
         T("messages.deliveryPossible.EXTERNAL_SERVICE_UNAVAILABLE")},
        {"maintenance",
         {error("", "MAINTENANCE_TIME", "")},
         T("messages.deliveryPossible.MAINTENANCE_TIME")},
        {"a refusal without a code",
         {error("DELIVERY_NOT_POSSIBLE", "", "")},
         T("messages.deliveryPossible.UNKNOWN_SERVER_ERROR")},
        {"the category before a later maintenance code",
         {error("", "MAINTENANCE_TIME", ""), error("SERVICE_UNAVAILABLE", "CLOSE_AGENCY", "")},
         T("messages.deliveryPossible.CLOSE_AGENCY")},
        {"a code without a text",
         {error("", "A_REASON_OF_TOMORROW", "")},
         T("messages.deliveryPossible.ETC")},
        {"a code that is not a key part",
         {error("", "ETC.x", "")},
         T("messages.deliveryPossible.ETC")},
        {"no error at all", {}, T("messages.deliveryPossible.ETC")},
    };
    for (const TRefusal &r : refusals) {
        SCOPED_TRACE(r.Name);
        TGqlErrors errors;
        for (const TGqlError &e : r.Errors)
            errors.AddError(e.Category, e.Code, e.Message, e.Content);
        EXPECT_EQ(QuoteRefusalText(errors), r.Text);
        EXPECT_FALSE(QuoteRefusalText(errors).isEmpty());
    }

    const TQuotePickupText soon = QuotePickupText(false, MinutesFromNow(14.5), Now());
    EXPECT_EQ(soon.Time, QStringLiteral("15분 후"));
    EXPECT_EQ(soon.Description, T("text.Orders.Commons.DescPrepareProductUntilPickupExpectedAt"));
    EXPECT_EQ(QuotePickupText(false, MinutesFromNow(-3), Now()).Time, QStringLiteral("3분"));
    const TQuotePickupText reserved = QuotePickupText(true, At(2026, 3, 14, 18, 40), Now());
    EXPECT_EQ(reserved.Time, QStringLiteral("2026-03-14 18:40"));
    EXPECT_EQ(reserved.Description,
              T("text.Orders.Commons.descCanBeDifferentActualDropExpectedAt"));
}

} // namespace
