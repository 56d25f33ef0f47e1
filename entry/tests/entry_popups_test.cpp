#include "support/EntryTestSupport.h"

#include "StandInSessions.h"
#include "UComplexPaymentRules.h"
#include "UConvertUtils.h"
#include "UFendixButtons.h"
#include "UFendixCalendars.h"
#include "UFendixEdits.h"
#include "UFendixKitProgramHost.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFendixScreens.h"
#include "UFrmComplexPayment.h"
#include "UFrmDiscardOrderChanges.h"
#include "UFrmReservationDelivery.h"
#include "UFrmShowCidCallOrders.h"
#include "UFrmToastMessage.h"
#include "UFrmVirtualKeyboardMain.h"
#include "ULocaleFormats.h"
#include "UOrders.h"
#include "UReservationRules.h"
#include "UStoreCustomerAddresses.h"

#include <QDateTime>
#include <QLineEdit>
#include <QScopeGuard>

#include <gtest/gtest.h>

// The sheet's popups: the reservation window (where it starts, the editors' steps and typed
// values, the 90-minute and one-month window, whole ten minutes, the calendar's 31 days) and the
// complex payment split (each editor's change, the errors, the deposit, what a confirmation
// writes with its pseudo line), each also driven with real keys and clicks; the discard question.

using namespace entry_test;

namespace {

using EntryPopups = OrderWindowTest;

// The popup's own window on the main form, for keys and clicks.
class EntryPopupsShown : public OrderWindowTest
{
protected:
    // The base fixture is set up first and torn down last, so the host frame lives entirely within
    // its lifetime. The frame must be registered as main form before the popups run.
    void SetUp() override
    {
        OrderWindowTest::SetUp();
        Host = MakeFrameHost(1024, 728);
        TFendixFormBase::SetMainForm(Host.get());
        Host->show();
    }
    // The order matters: the toast goes first, then the main form registration is cleared while
    // the frame still exists, so that it never points at a destroyed window.
    void TearDown() override
    {
        TFrmToastMessage::FreeToast();
        TFendixFormBase::SetMainForm(nullptr);
        Host.reset();
        OrderWindowTest::TearDown();
    }
    static QString Toast()
    {
        const TFrmToastMessage *toast = TFrmToastMessage::Instance();
        return toast != nullptr ? toast->Message() : QString();
    }
    // Owned here, while SetMainForm is given only the raw pointer. A test that resets the frame
    // itself clears the registration first.
    std::unique_ptr<TFrameHost> Host;
};

// The start is now plus 90 minutes, moved on to the next whole ten with the seconds kept: 12:37:20
// gives 14:07:20 and then 14:10:20. The step is strict: 12:40 gives 14:10, already a whole ten,
// and still moves to 14:20. An existing reservation comes back unchanged, its 59 seconds included.
TEST_F(EntryPopups, TheReservationStartsAtTheFirstWholeTenMinutesPastNinety)
{
    struct TCase
    {
        const char *Name;
        TDateTime Now;
        bool Reserved;
        TDateTime Expected;
    };
    const TCase cases[] = {
        {"At1237", At(2026, 3, 14, 12, 37, 20), false, At(2026, 3, 14, 14, 10, 20)},
        {"At2355NextDay", At(2026, 3, 14, 23, 55), false, At(2026, 3, 15, 1, 30)},
        {"OnATen", At(2026, 3, 14, 12, 40), false, At(2026, 3, 14, 14, 20)},
        {"ReservedKeepsItsTime", At(2026, 3, 14, 12, 0), true, At(2026, 3, 20, 18, 30, 59)},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Expected doubles as the stored time of a reserved order; an order without a reservation
        // passes 0.
        const TDateTime start = ReservationStartAt(c.Reserved, c.Reserved ? c.Expected : 0, c.Now);
        // Times are fractions of a day held as floating point, so they are compared as
        // milliseconds rather than as raw values.
        EXPECT_EQ(UnixMs(start), UnixMs(c.Expected));
    }
    // A day beyond 31 days is brought back to that day; the 31st day stays.
    const TDateTime now = At(2026, 3, 14, 12, 0);
    // The limit is the same day of the next month: from 14 March that is 14 April, 31 days on. 23
    // April is 40 days ahead and is pulled back to it.
    EXPECT_EQ(ReservationDayWithin(QDate(2026, 4, 23), now), QDate(2026, 4, 14));
    EXPECT_EQ(ReservationDayWithin(QDate(2026, 4, 14), now), QDate(2026, 4, 14));
    EXPECT_EQ(ReservationDayWithin(QDate(2026, 3, 20), now), QDate(2026, 3, 20));
}

// Steps go to the neighbouring whole ten in the direction pressed, so 35 goes up to 40 and 37 down
// to 30, a full ten only when starting from one. Both editors wrap at their ends, and since the
// step functions see only their own number, passing 23 or 50 carries nothing into the day or the
// hour.
TEST_F(EntryPopups, TheTimeEditorsStepAndCorrectWhatIsTyped)
{
    struct TStep
    {
        int From;
        bool Up;
        int To;
    };
    for (const TStep &s :
         {TStep{35, true, 40}, TStep{50, true, 0}, TStep{40, true, 50}, TStep{5, false, 0},
          TStep{0, false, 50}, TStep{30, false, 20}, TStep{37, false, 30}})
        EXPECT_EQ(ReservationMinuteStep(s.From, s.Up), s.To) << s.From << " " << s.Up;
    for (const TStep &s : {TStep{23, true, 0}, TStep{0, false, 23}, TStep{9, true, 10}})
        EXPECT_EQ(ReservationHourStep(s.From, s.Up), s.To) << s.From << " " << s.Up;
    // Too large a value is cut to the editor's highest choice and an empty one becomes 00. A
    // minute such as 45 is left as typed, not rounded; refusing it is the job of CheckReservation.
    EXPECT_EQ(ReservationMinuteText(QStringLiteral("75")), QStringLiteral("50"));
    EXPECT_EQ(ReservationMinuteText(QString()), QStringLiteral("00"));
    EXPECT_EQ(ReservationMinuteText(QStringLiteral("45")), QStringLiteral("45"));
    EXPECT_EQ(ReservationHourText(QStringLiteral("30")), QStringLiteral("23"));
    EXPECT_EQ(ReservationHourText(QString()), QStringLiteral("00"));
}

TEST_F(EntryPopups, AReservationMustBeNinetyMinutesToAMonthAheadAtWholeTens)
{
    const TDateTime now = At(2026, 3, 14, 12, 0);
    // The earliest moment is 12:00 plus 90 minutes.
    const QString earliestError =
        QStringLiteral("예약 배달은 2026-03-14 13:30 이후로만 받을 수 있습니다.");
    const QString latestError =
        QStringLiteral("예약 배달은 2026-04-14 12:00 까지만 받을 수 있습니다.");
    struct TCase
    {
        const char *Name;
        QDate Day;
        int Hour, Minute;
        bool Ok;
        QString Error;
    };
    // The window is checked before the whole ten: 13:29 breaks both rules and gets the error for
    // being too early. 12:45 on the next day lies inside the window, so only its minute can refuse
    // it.
    const TCase cases[] = {
        {"EightyNineMinutes", QDate(2026, 3, 14), 13, 29, false, earliestError},
        {"NinetyMinutes", QDate(2026, 3, 14), 13, 30, true, {}},
        {"AHundredMinutes", QDate(2026, 3, 14), 13, 40, true, {}},
        {"InThePast", QDate(2026, 3, 14), 9, 0, false, earliestError},
        // The limit the error names may itself be chosen.
        {"AMonthAhead", QDate(2026, 4, 14), 12, 0, true, {}},
        {"PastAMonth", QDate(2026, 4, 14), 12, 10, false, latestError},
        {"NotAWholeTen", QDate(2026, 3, 15), 12, 45, false,
         T("text.Orders.Commons.ErrorSet10Minute")},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const TReservationCheck check = CheckReservation(c.Day, c.Hour, c.Minute, now);
        EXPECT_EQ(check.Ok, c.Ok);
        // The patterns' literal words stay as they are, around the moment they name.
        EXPECT_EQ(check.ErrorText, c.Error);
        // DropWishAt is looked at only for an accepted moment. It carries 59 seconds, so a choice
        // of 13:30 is stored as 13:30:59.
        if (c.Ok) {
            EXPECT_EQ(UnixMs(check.DropWishAt),
                      UnixMs(At(c.Day.year(), c.Day.month(), c.Day.day(), c.Hour, c.Minute, 59)));
        }
    }
}

TEST_F(EntryPopupsShown, TheReservationPopupWritesOnlyAChosenAllowedMoment)
{
    // Fixes the popup's starting values: 90 minutes after 12:37:20, moved to the next whole ten,
    // shows as 14:10.
    Clock->Set(At(2026, 3, 14, 12, 37, 20));
    const auto sheet = MakeOrder(SheetJson());
    bool checked = false;
    // Armed before Execute, which does not return until this handler has closed the popup.
    WhenShown<TFrmReservationDelivery>([&](TFrmReservationDelivery *APopup) {
        EXPECT_EQ(APopup->HourEdit()->Text(), QStringLiteral("14"));
        EXPECT_EQ(APopup->MinuteEdit()->Text(), QStringLiteral("10"));
        EXPECT_EQ(APopup->Calendar()->FromDate(), QDate(2026, 3, 14));
        EXPECT_EQ(APopup->MonthLabel()->Text(), QStringLiteral("2026년 3월"));
        // The label shows 00 seconds, although the moment written to the order ends in 59.
        EXPECT_EQ(APopup->ChosenLabel()->Text(), QStringLiteral("2026-03-14 14:10:00"));
        // Minute 45 typed: refused for its minute, the popup stays.
        APopup->MinuteEdit()->InnerEdit()->setFocus(Qt::MouseFocusReason);
        APopup->MinuteEdit()->SetText(QStringLiteral("45"));
        ClickOn(APopup->SelectButton());
        EXPECT_TRUE(APopup->isVisible());
        EXPECT_TRUE(APopup->ErrorPanel()->isVisible());
        EXPECT_EQ(APopup->ErrorLabel()->Text(), T("text.Orders.Commons.ErrorSet10Minute"));
        // Up moves to the next whole ten; the error goes with the change.
        ClickOn(APopup->MinuteUp());
        EXPECT_EQ(APopup->MinuteEdit()->Text(), QStringLiteral("50"));
        EXPECT_FALSE(APopup->ErrorPanel()->isVisible());
        // The next month's arrow turns the calendar; a day 40 days ahead comes back to 31.
        ClickOn(APopup->NextMonthButton());
        EXPECT_EQ(APopup->MonthLabel()->Text(), QStringLiteral("2026년 4월"));
        APopup->Calendar()->SelectDate(QDate(2026, 4, 23), QDate(2026, 4, 23));
        EXPECT_EQ(APopup->Calendar()->FromDate(), QDate(2026, 4, 14));
        // Only the day changes here. The editors still hold 14 and 50, which is why the order ends
        // up with 16 March 14:50:59.
        APopup->Calendar()->SelectDate(QDate(2026, 3, 16), QDate(2026, 3, 16));
        // Set before the click, since the click ends the popup. The flag shows that the handler
        // really ran.
        checked = true;
        ClickOn(APopup->SelectButton());
    });
    ASSERT_TRUE(TFrmReservationDelivery::Execute(nullptr, *sheet));
    EXPECT_TRUE(checked);
    EXPECT_TRUE(sheet->GetIsReservation());
    EXPECT_EQ(UnixMs(sheet->GetDropWishAt()), UnixMs(At(2026, 3, 16, 14, 50, 59)));

    // Closed: the order stays as it was.
    WhenShown<TFrmReservationDelivery>(
        [](TFrmReservationDelivery *APopup) { ClickOn(APopup->CloseButton()); });
    // A fresh order is needed: the first one is a reservation by now and could not show that
    // closing writes nothing.
    const auto other = MakeOrder(SheetJson());
    EXPECT_FALSE(TFrmReservationDelivery::Execute(nullptr, *other));
    EXPECT_FALSE(other->GetIsReservation());
}

// With the on-screen keyboard on, a reservation popup standing at the top of its screen stays
// where it stands when the keyboard comes up for its hour editor: lifted, it would leave the
// screen.
TEST_F(EntryPopupsShown, TheReservationPopupAtTheTopOfTheScreenStaysForTheKeyboard)
{
    // The readers are handed over as one set, so the style name has to be supplied again beside
    // the keyboard switch.
    TFendixKitProgramHost::TSettingReaders readers;
    readers.StyleName = [this] { return StyleName; };
    readers.UseVirtualKeyboard = [] { return true; };
    ProgramKitHost().SetSettingReaders(std::move(readers));
    // Remembered before the program's own keyboard takes its place, so that the guard below can
    // put it back.
    IFendixVirtualKeyboard *previous = KitVirtualKeyboard();
    InstallVirtualKeyboard();
    // Runs on an early return from a failed ASSERT too. The keyboard is deactivated before the
    // previous one is installed in its stead.
    const auto restore = qScopeGuard([previous] {
        VirtualKeyboard().DeactivateKeyboard();
        InstallKitVirtualKeyboard(previous);
    });
    Clock->Set(At(2026, 3, 14, 12, 37, 20));
    const auto sheet = MakeOrder(SheetJson());
    bool checked = false;
    // Waits for the popup to settle, not just to appear, because the test moves it and then
    // compares positions.
    WhenReady<TFrmReservationDelivery>(
        PopupSettled<TFrmReservationDelivery>, [&](TFrmReservationDelivery *APopup) {
            // A failed ASSERT returns from this lambda only. Without the guard the popup would
            // stay open and Execute would keep waiting.
            const auto close = qScopeGuard([APopup] { ClickOn(APopup->CloseButton()); });
            TScreenInfo monitor;
            ASSERT_TRUE(KitScreens().ScreenOf(APopup, monitor));
            APopup->move(APopup->x(), monitor.WorkArea.top());
            // Read back after the move, so the comparison uses where the window really stands and
            // not the point that was asked for.
            const QPoint at = APopup->pos();
            // The keyboard comes up for the hour editor as it does when the editor is entered.
            TFrmVirtualKeyboardMain &keyboard = VirtualKeyboard();
            keyboard.ActivateKeyboard(TKeyboardType::ktNumeric, APopup->HourEdit(), APopup);
            // The position is judged only once the keyboard is up and its transition has ended;
            // checked earlier, a lift could still be to come.
            ASSERT_TRUE(ProcessEventsUntil(
                [&] { return keyboard.IsActive() && !keyboard.IsTransitionRunning(); }));
            // The keyboard's own way would lift it for the editor near its top, off the screen.
            EXPECT_EQ(APopup->pos(), at);
            // Reached only when the ASSERTs above held, so a handler cut short is reported by the
            // check after Execute.
            checked = true;
        });
    EXPECT_FALSE(TFrmReservationDelivery::Execute(nullptr, *sheet));
    EXPECT_TRUE(checked);
}

// Changing the prepaid part sets card and cash to 0. Changing card or cash keeps the prepaid part
// and gives the other one the rest, never less than 0: of 20,000 with 5,000 prepaid, a card part
// of 10,000 leaves 5,000 for cash. The remainder is the amount minus the three parts.
TEST_F(EntryPopups, EachSplitEditorTakesItsPartAndTheOtherTheRest)
{
    struct TCase
    {
        const char *Name;
        TComplexSplit Before;
        TComplexEditor Editor;
        std::int64_t Value;
        TComplexContext Context;
        TComplexSplit After;
        // Not the same as a remainder of 0: a split that adds up may still be refused for the way
        // it divides the deposit.
        bool Valid;
        std::int64_t Remainder;
        QString Error;
    };
    const TComplexContext plain{20000, 0, false};
    // An amount of 800 that includes a deposit of 600. Card 300 and cash 500 add up, but neither
    // covers the 600, so the split is refused; card 700 covers it and cash 100 is fine.
    const TComplexContext cups{800, 600, true};
    // The mismatch error names the whole amount to be reached, 20,000, and not the 15,000 still
    // open or the 5,000 too much.
    const TCase cases[] = {
        {"PrepaidFirst",
         {},
         TComplexEditor::ceePrepaid,
         5000,
         plain,
         {5000, 0, 0},
         false,
         15000,
         T("text.Orders.CreateOrders.errorNotMatchComplexPayment02").replace("%s", "20,000")},
        {"CardFillsCash",
         {5000, 0, 0},
         TComplexEditor::ceeCard,
         10000,
         plain,
         {5000, 10000, 5000},
         true,
         0,
         {}},
        {"CashBeyondTheAmount",
         {},
         TComplexEditor::ceeCash,
         25000,
         plain,
         {0, 0, 25000},
         false,
         -5000,
         T("text.Orders.CreateOrders.errorNotMatchComplexPayment02").replace("%s", "20,000")},
        {"ANewPrepaidClearsTheDeferred",
         {5000, 10000, 5000},
         TComplexEditor::ceePrepaid,
         8000,
         plain,
         {8000, 0, 0},
         false,
         12000,
         T("text.Orders.CreateOrders.errorNotMatchComplexPayment02").replace("%s", "20,000")},
        {"TheDepositSplitInTwo",
         {},
         TComplexEditor::ceeCard,
         300,
         cups,
         {0, 300, 500},
         false,
         0,
         T("text.Orders.CreateOrders.errorNotAllowDividePaymentType").replace("%s", "600")},
        {"TheDepositInOnePiece",
         {},
         TComplexEditor::ceeCard,
         700,
         cups,
         {0, 700, 100},
         true,
         0,
         {}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const TComplexSplitChange change =
            ChangeComplexSplit(c.Editor, c.Value, c.Before, c.Context);
        EXPECT_EQ(change.Split.Prepaid, c.After.Prepaid);
        EXPECT_EQ(change.Split.Card, c.After.Card);
        EXPECT_EQ(change.Split.Cash, c.After.Cash);
        EXPECT_EQ(change.Valid, c.Valid);
        EXPECT_EQ(change.Remainder, c.Remainder);
        EXPECT_EQ(change.ErrorText, c.Error);
    }
    // The sign is turned for display: 15,000 still to be assigned reads as -15,000, while an
    // amount exceeded by 5,000 reads as 0. Too much is therefore told by the error and not by this
    // text.
    EXPECT_EQ(ComplexRemainderText(15000), QStringLiteral("-15,000"));
    EXPECT_EQ(ComplexRemainderText(0), QStringLiteral("0"));
    EXPECT_EQ(ComplexRemainderText(-5000), QStringLiteral("0"));
    // The deposit is never paid ahead alone.
    EXPECT_FALSE(ComplexConfirmRefusal({800, 0, 0}, cups).isEmpty());
    // An empty text means the confirmation may go ahead. The same fully prepaid split passes
    // without a deposit, and the same amount passes with one when paid by card.
    EXPECT_TRUE(ComplexConfirmRefusal({800, 0, 0}, plain).isEmpty());
    EXPECT_TRUE(ComplexConfirmRefusal({0, 800, 0}, cups).isEmpty());
}

// The pseudo line is the amount paid minus the real lines, when that is above 0: 20,000 over a
// 15,000 menu turns a line of 3,000 into 5,000. At or below the real lines it is removed, unless
// the order has no other line; then it stays, or is added, with 0.
TEST_F(EntryPopups, AConfirmedSplitWritesItsAmountsAndItsPseudoLine)
{
    const json menu = {{"name", "치킨"},
                       {"type", "FOOD"},
                       {"unitPrice", 15000},
                       {"quantity", 1},
                       {"totalPrice", 15000}};
    // Builds the pseudo line an earlier change would have left, under the same name that
    // ApplyComplexPayment is given below.
    const auto pseudo = [](std::int64_t APrice) {
        return json{{"name", "메뉴 금액"},
                    {"type", "TEMPORARY"},
                    {"unitPrice", APrice},
                    {"quantity", 1},
                    {"totalPrice", APrice}};
    };
    struct TCase
    {
        const char *Name;
        json Lines;
        std::int64_t Total;
        std::int64_t Actual;
        int LinesAfter;
        std::int64_t PseudoAfter; // -1: none
        // The sum of the lines after the change. A discount to 12,000 therefore leaves 15,000
        // here, and only the actual price drops.
        std::int64_t TotalAfter;
    };
    const TCase cases[] = {
        {"ADiscountAddsNoLine", json::array({menu}), 15000, 12000, 1, -1, 15000},
        {"MoreThanTheLines", json::array({menu}), 15000, 17000, 2, 2000, 17000},
        {"APseudoLineGrows", json::array({menu, pseudo(3000)}), 18000, 20000, 2, 5000, 20000},
        {"APseudoLineBelowTheLinesGoes", json::array({menu, pseudo(3000)}), 18000, 14000, 1, -1,
         15000},
        {"APseudoLineShrinks", json::array({menu, pseudo(3000)}), 18000, 16000, 2, 1000, 16000},
        {"TheOnlyPseudoLineKeepsZero", json::array({pseudo(5000)}), 5000, 0, 1, 0, 0},
        {"NothingAtAll", json::array(), 0, 0, 1, 0, 0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const auto order = MakeOrder(SheetJson(
            {{"orderProducts", c.Lines}, {"totalPayPrice", c.Total}, {"actualPayPrice", c.Total}}));
        // The card takes what 1,000 prepaid leaves, held at 0 so that an amount of 0 does not give
        // -1,000. In those rows the parts exceed the amount and are still written as given: the
        // split has to be validated before this call.
        ApplyComplexPayment(*order, {1000, c.Actual - 1000 > 0 ? c.Actual - 1000 : 0, 0}, c.Actual,
                            QStringLiteral("메뉴 금액"));
        EXPECT_EQ(order->GetActualPayPrice(), c.Actual);
        EXPECT_EQ(order->GetPrepaidPrice(), 1000);
        EXPECT_EQ(order->OrderProducts().Count(), c.LinesAfter);
        const TOrderProduct *line = order->OrderProducts().PsuedoProduct();
        // A missing line reads as -1, to keep it apart from a pseudo line that is present with a
        // price of 0.
        EXPECT_EQ(line != nullptr ? line->GetTotalPrice() : -1, c.PseudoAfter);
        EXPECT_EQ(order->GetTotalPayPrice(), c.TotalAfter);
    }
}

TEST_F(EntryPopupsShown, TheComplexPaymentPopupSplitsWhatIsTyped)
{
    // Paid wholly by card, so the popup opens on a split with remainder 0. That makes the disabled
    // confirm button depend on nothing having been changed yet.
    const auto sheet = MakeOrder(SheetJson(
        {{"actualPayPrice", 20000}, {"totalPayPrice", 20000}, {"paymentCardPrice", 20000}}));
    bool typed = false;
    WhenShown<TFrmComplexPaymnet>([&](TFrmComplexPaymnet *APopup) {
        // Nothing to confirm before a change, even with a split that adds up.
        EXPECT_FALSE(APopup->ConfirmButton()->isEnabled());
        EXPECT_EQ(APopup->RemainderLabel()->Text(), QStringLiteral("0"));
        TypeInto(APopup->PrepaidEdit(), QStringLiteral("5000"));
        EXPECT_EQ(APopup->CardEdit()->Text(), CurrencyText(0));
        EXPECT_EQ(APopup->RemainderLabel()->Text(), QStringLiteral("-15,000"));
        EXPECT_TRUE(APopup->ErrorPanel()->isVisible());
        EXPECT_FALSE(APopup->ConfirmButton()->isEnabled());
        TypeInto(APopup->CardEdit(), QStringLiteral("10000"));
        EXPECT_EQ(APopup->CashEdit()->Text(), CurrencyText(5000));
        EXPECT_EQ(APopup->RemainderLabel()->Text(), QStringLiteral("0"));
        EXPECT_FALSE(APopup->ErrorPanel()->isVisible());
        // Checked before the click, as a disabled button would not take it; typed then stays false
        // if this fails.
        ASSERT_TRUE(APopup->ConfirmButton()->isEnabled());
        typed = true;
        ClickOn(APopup->ConfirmButton());
    });
    ASSERT_TRUE(TFrmComplexPaymnet::Execute(nullptr, *sheet));
    EXPECT_TRUE(typed);
    EXPECT_EQ(sheet->GetPrepaidPrice(), 5000);
    EXPECT_EQ(sheet->GetPaymentCardPrice(), 10000);
    EXPECT_EQ(sheet->GetPaymentCashPrice(), 5000);
    EXPECT_EQ(sheet->GetActualPayPrice(), 20000);

    // Cancel leaves the order untouched, whatever was typed.
    WhenShown<TFrmComplexPaymnet>([](TFrmComplexPaymnet *APopup) {
        TypeInto(APopup->PayPriceEdit(), QStringLiteral("12000"));
        ClickOn(APopup->CancelButton());
    });
    EXPECT_FALSE(TFrmComplexPaymnet::Execute(nullptr, *sheet));
    // The same order is used again on purpose: the values confirmed in the first round are the
    // ones a cancel must leave standing.
    EXPECT_EQ(sheet->GetActualPayPrice(), 20000);
    EXPECT_EQ(sheet->GetPrepaidPrice(), 5000);
}

// A digit lost while the separators are put in would change the amount: 1,234,567 takes nine
// characters for its seven digits.
TEST_F(EntryPopupsShown, TheComplexPaymentPopupKeepsLargeAmountsWhole)
{
    // Amounts whose currency text is longer than the digits an editor takes.
    struct TCase
    {
        const char *Name;
        std::int64_t Actual;
        std::int64_t Prepaid; // typed
        std::int64_t Card;    // typed
        std::int64_t Cash;    // filled in
    };
    // In each row the three parts add up to the actual amount, so the confirm button can be
    // pressed and the cash part is known without being typed.
    const TCase cases[] = {
        {"SixDigits", 300000, 100000, 150000, 50000},
        {"SevenDigits", 1234567, 234567, 500000, 500000},
        {"AMillion", 1000000, 0, 400000, 600000},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const auto sheet = MakeOrder(SheetJson({{"actualPayPrice", c.Actual},
                                                {"totalPayPrice", c.Actual},
                                                {"paymentCardPrice", c.Actual}}));
        WhenShown<TFrmComplexPaymnet>([&](TFrmComplexPaymnet *APopup) {
            EXPECT_EQ(APopup->PayPriceEdit()->Text(), CurrencyText(c.Actual));
            EXPECT_EQ(APopup->CardEdit()->Text(), CurrencyText(c.Actual));
            // Prepaid goes first because a change to it clears the card and cash parts; typed the
            // other way round, the card amount would be lost.
            TypeInto(APopup->PrepaidEdit(), QString::number(c.Prepaid));
            TypeInto(APopup->CardEdit(), QString::number(c.Card));
            // The card editor was the last one typed into, so it is left before its text is
            // compared with the currency form.
            LeaveBox(APopup->CardEdit());
            EXPECT_EQ(APopup->CardEdit()->Text(), CurrencyText(c.Card));
            EXPECT_EQ(APopup->CashEdit()->Text(), CurrencyText(c.Cash));
            ClickOn(APopup->ConfirmButton());
        });
        ASSERT_TRUE(TFrmComplexPaymnet::Execute(nullptr, *sheet));
        EXPECT_EQ(sheet->GetActualPayPrice(), c.Actual);
        EXPECT_EQ(sheet->GetPrepaidPrice(), c.Prepaid);
        EXPECT_EQ(sheet->GetPaymentCardPrice(), c.Card);
        EXPECT_EQ(sheet->GetPaymentCashPrice(), c.Cash);
    }
}

// Both answers are driven, since a form that returned the same value for either button would pass
// a check of one alone.
TEST_F(EntryPopupsShown, TheDiscardQuestionAnswersBothWays)
{
    WhenShown<TFrmDiscardOrderChanges>(
        [](TFrmDiscardOrderChanges *APopup) { ClickOn(APopup->ConfirmButton()); });
    EXPECT_TRUE(TFrmDiscardOrderChanges::Execute(nullptr));
    WhenShown<TFrmDiscardOrderChanges>(
        [](TFrmDiscardOrderChanges *APopup) { ClickOn(APopup->CancelButton()); });
    EXPECT_FALSE(TFrmDiscardOrderChanges::Execute(nullptr));
}

// The call list open while its window changes (the program's scale, or the window's size on
// another monitor) stands where a list shown afresh over that window stands: fitted to the
// window's height and centred on it.
TEST_F(EntryPopupsShown, AnOpenCallListIsFittedToItsWindowAgainWhenRescaled)
{
    TStandInSession session;
    ASSERT_TRUE(session.Start());
    struct TCase
    {
        const char *Name;
        QSize WindowAfter;
        // 1.0 means the scale stays and only the window's size changes.
        double ListScale; // the list's rescale, from 1
    };
    // The first case grows both sides by the scale, 1024 x 1.25 = 1280 and 728 x 1.25 = 910. The
    // second only lowers the window, from 728 to 500, so the list has to be refitted without a
    // scale change to prompt it.
    const TCase cases[] = {
        {"the window and the list rescaled", QSize(1280, 910), 1.25},
        {"the window made lower, the scale kept", QSize(1024, 500), 1.0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Host = MakeFrameHost(1024, 728);
        TFendixFormBase::SetMainForm(Host.get());
        Host->move(40, 30);
        Host->show();
        TStoreCustomerAddresses calls;
        // Opens the list and waits until its lookup and its transition are over, so the geometry
        // read afterwards is final. It returns a value, and gtest's ASSERT macros work only in
        // functions returning void; hence the EXPECTs here and the ASSERT_NE at the callers.
        const auto shown = [&] {
            TFrmShowCidCallOrders::Execute(Host.get(), nullptr, QStringLiteral("01011112222"),
                                           calls);
            TFrmShowCidCallOrders *list = TFrmShowCidCallOrders::CidCallOrdersForm();
            EXPECT_NE(list, nullptr);
            if (list != nullptr)
                EXPECT_TRUE(ProcessEventsUntil(
                    [list] { return !list->Loading() && !list->IsTransitionRunning(); }, 10000));
            return list;
        };
        TFrmShowCidCallOrders *list = shown();
        ASSERT_NE(list, nullptr);
        if (c.ListScale != 1.0)
            ChangeScale(Host.get(), KitRound(c.ListScale * 100), 100);
        Host->resize(c.WindowAfter);
        // Called for a factor of 1.0 as well: this is the step that has to fit the list to the new
        // window height.
        list->RearrangeScale(1.0, c.ListScale);
        // Taken before the list is hidden. The list opened afresh over the same window then serves
        // as the reference, so no expected position has to be written down here.
        const QRect rescaled = list->geometry();
        list->HideList();
        list = shown();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(rescaled, list->geometry());
        // The window's inner area in screen coordinates, to match the list's geometry; the window
        // itself was moved to 40, 30.
        const QRect window(Host->mapToGlobal(QPoint(0, 0)), Host->size());
        EXPECT_LE(list->height(), window.height());
        // One pixel of slack, because QRect::center works in whole pixels and odd and even widths
        // round differently.
        EXPECT_NEAR(list->geometry().center().x(), window.center().x(), 1);
        list->HideList();
        // Cleared before the frame is destroyed, as in TearDown, which then finds nothing left to
        // release.
        TFendixFormBase::SetMainForm(nullptr);
        Host.reset();
    }
}

// Calls dropped while their lookup still runs (the close button, or the store left) never answer:
// the next call's list can still be turned into sheets once its own lookup has ended.
TEST_F(EntryPopupsShown, CallsDroppedDuringTheirLookupNoLongerHoldTheActions)
{
    TStandInSession session;
    ASSERT_TRUE(session.Start());
    // Shared by both cases, so each one has to leave it empty: the wait for a count of 1 further
    // down relies on that.
    TStoreCustomerAddresses calls;
    struct TCase
    {
        const char *Name;
        bool CloseButton; // else the list is cleared from outside, as leaving the store does
    };
    const TCase cases[] = {{"the close button", true}, {"the calls cleared", false}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Holds two answers, one for each of the two calls shown next, so that both lookups are
        // still running when the calls are dropped.
        session.Server().Control(
            "delay", {{"operationName", "storeCustomerAddress"}, {"hold", true}, {"count", 2}});
        TFrmShowCidCallOrders::Execute(Host.get(), nullptr, QStringLiteral("01011112222"), calls);
        TFrmShowCidCallOrders::Execute(Host.get(), nullptr, QStringLiteral("0212345678"), calls);
        TFrmShowCidCallOrders *list = TFrmShowCidCallOrders::CidCallOrdersForm();
        ASSERT_NE(list, nullptr);
        // Waits until the server itself reports both requests as held. Dropped any earlier, a call
        // might not have sent its lookup yet and the case would prove nothing.
        ASSERT_TRUE(ProcessEventsUntil(
            [&session] { return session.Server().Control("held")["held"] == 2; }, 10000));
        EXPECT_TRUE(list->Loading());
        EXPECT_FALSE(list->WriteNowButton()->isEnabled());
        if (c.CloseButton)
            ClickOn(list->CloseButton());
        else
            calls.ClearList();
        // The list is already empty while the answers are still held back.
        EXPECT_EQ(calls.Count(), 0);
        // Lets the late answers come in for calls that are gone, and waits for them to be dealt
        // with before the next call starts its own lookup.
        session.Server().Control("release");
        ASSERT_TRUE(TStandInSession::WaitForIdle());

        TFrmShowCidCallOrders::Execute(Host.get(), nullptr, QStringLiteral("0311234567"), calls);
        // Fetched again instead of reusing the pointer from before the calls were dropped.
        list = TFrmShowCidCallOrders::CidCallOrdersForm();
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(TStandInSession::WaitForIdle());
        // A count of 1 also shows that the late answers brought neither dropped call back.
        ASSERT_TRUE(
            ProcessEventsUntil([&] { return calls.Count() == 1 && !list->Loading(); }, 10000));
        // If the dropped lookups were still counted as running, both buttons would stay disabled
        // here, although this call's own lookup has ended.
        EXPECT_TRUE(list->WriteNowButton()->isEnabled());
        EXPECT_TRUE(list->DoLaterButton()->isEnabled());
        list->HideList();
        calls.ClearList();
    }
}

} // namespace
