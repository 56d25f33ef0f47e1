#include "support/EntryTestSupport.h"

#include "UFrmFindAddressServices.h"
#include "UWebAddresses.h"

#include "EventWaits.h"

#include "UDeliveryQuoteSchedulers.h"
#include "UFendixButtons.h"
#include "UFendixCheckBoxes.h"
#include "UFendixDropDownControlBoxes.h"
#include "UFendixDropDownControls.h"
#include "UFendixEdits.h"
#include "UFendixImages.h"
#include "UFendixLabels.h"
#include "UFendixLinkLabels.h"
#include "UFendixMemoEdits.h"
#include "UFendixPanels.h"
#include "UFendixScrollBoxes.h"
#include "UFrameCreateOrder.h"
#include "UFrameCreateOrdersMain.h"
#include "UFrameDeliveryAgencyInfo.h"
#include "UFrameDeliveryCharges.h"
#include "UFrameNewOrderItem.h"
#include "UFrameNewOrderList.h"
#include "UTypes.Messages.h"
#include "WindowTests.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

// The sheet's editor with real keys and clicks, offscreen: what each edit writes into the sheet
// and saves, the payment and cup rules as the store meets them, the options, the validation at
// the create buttons, and the quote's answers as they arrive (the server stood in for by a
// double that answers when told).

using namespace entry_test;

namespace {

const json kAddress = {{"dropRoadAddress", "서울특별시 강남구 테헤란로 152"},
                       {"dropJibunAddress", "서울특별시 강남구 역삼동 737"},
                       {"dropAddressDetail", "12층"}};

class SheetEditor : public SheetTest
{
};

TEST_F(SheetEditor, ThePhoneTakesDigitsOnlyAndIsGroupedWhenLeft)
{
    Open(SheetJson());
    EXPECT_TRUE(Editor->CustomerPhone()->InnerEdit()->hasFocus()); // the first editor to fill
    Type(Editor->CustomerPhone(), QStringLiteral("010"));
    QApplication::clipboard()->setText(QStringLiteral("-1234 5678"));
    QTest::keyClick(Editor->CustomerPhone()->InnerEdit(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Sheet->GetOrdererPhone(), QStringLiteral("01012345678"));
    MainWindow->ClearArrivals();
    Leave();
    EXPECT_EQ(Editor->CustomerPhone()->Text(), QStringLiteral("010-1234-5678"));
    EXPECT_EQ(Sheet->GetOrdererPhone(), QStringLiteral("01012345678"));
    EXPECT_EQ(Saves(), 1);
    EXPECT_EQ(MainWindow->Count(UmRefreshNewOrderList::Id), 1);

    // A Seoul number of nine digits.
    Editor->CustomerPhone()->SetText({});
    Type(Editor->CustomerPhone(), QStringLiteral("021234567"));
    Leave();
    EXPECT_EQ(Editor->CustomerPhone()->Text(), QStringLiteral("02-123-4567"));
}

TEST_F(SheetEditor, ANewAmountNeedsANewPaymentAndIsShownAsCurrencyWhenLeft)
{
    Open(SheetJson(With(kAddress, {{"ordererPhone", "01012345678"},
                                   {"actualPayPrice", 12000},
                                   {"totalPayPrice", 12000},
                                   {"paymentCardPrice", 12000}})));
    ASSERT_TRUE(Editor->Card()->Checked());
    EXPECT_EQ(Editor->ProductPrice()->Text(), QStringLiteral("12000")); // entered: bare digits
    Editor->ProductPrice()->SelectAll();
    QTest::keyClicks(Editor->ProductPrice()->InnerEdit(), QStringLiteral("15000"));
    EXPECT_FALSE(Editor->Card()->Checked());
    EXPECT_EQ(Sheet->GetActualPayPrice(), 15000);
    EXPECT_EQ(Sheet->GetPaymentCardPrice(), 0);
    EXPECT_EQ(Editor->TotalPayPrice()->Text(), QStringLiteral("15,000원"));
    EXPECT_FALSE(Editor->Primary()->isEnabled());
    EXPECT_FALSE(Editor->Secondary()->isEnabled());
    MainWindow->ClearArrivals();
    Leave();
    EXPECT_EQ(Editor->ProductPrice()->Text(), QStringLiteral("15,000원"));
    EXPECT_EQ(Saves(), 1);
    ClickOn(Editor->Cash());
    EXPECT_TRUE(Editor->Cash()->Checked());
    EXPECT_EQ(Sheet->GetPaymentCashPrice(), 15000);
    EXPECT_TRUE(Editor->Secondary()->isEnabled());
    // Eight digits never reach the editor.
    Enter(Editor->ProductPrice());
    Editor->ProductPrice()->SelectAll();
    QTest::keyClicks(Editor->ProductPrice()->InnerEdit(), QStringLiteral("123456789"));
    EXPECT_EQ(Editor->ProductPrice()->Text(), QStringLiteral("1234567"));
}

TEST_F(SheetEditor, TheCupCounterStaysWithinTheAmount)
{
    UseStore({{"isTaxFreePayPriceApplied", true}});
    Open(SheetJson(With(kAddress, {{"ordererPhone", "01012345678"}})));
    ASSERT_FALSE(Editor->TaxFreePanel()->isHidden());
    Type(Editor->ProductPrice(), QStringLiteral("900"));
    for (int i = 0; i < 3; ++i)
        ClickOn(Editor->CupPlus());
    EXPECT_EQ(Editor->CupCount()->Text(), QStringLiteral("3"));
    EXPECT_EQ(Sheet->GetTaxFreePayPrice(), 900);
    ClickOn(Editor->CupPlus());
    EXPECT_EQ(Editor->CupCount()->Text(), QStringLiteral("3"));
    EXPECT_EQ(Toast(), QStringLiteral("컵 보증금 1,200원은 메뉴 금액보다 클 수 없습니다."));
    ClickOn(Editor->CupMinus());
    EXPECT_EQ(Sheet->GetTaxFreePayPrice(), 600);
    // The deposit is part of the amount: the cups never change what is paid.
    EXPECT_EQ(Sheet->GetActualPayPrice(), 900);
    // An amount lowered below the deposit is told on leaving and refused at creation.
    Enter(Editor->ProductPrice());
    Editor->ProductPrice()->SelectAll();
    QTest::keyClicks(Editor->ProductPrice()->InnerEdit(), QStringLiteral("500"));
    Leave();
    EXPECT_EQ(Toast(), QStringLiteral("컵 보증금 600원이 메뉴 금액보다 큽니다."));
    ClickOn(Editor->Cash());
    ClickOn(Editor->Secondary());
    EXPECT_EQ(Toast(), QStringLiteral("컵 보증금 600원이 메뉴 금액보다 큽니다."));
    EXPECT_TRUE(Windows.Creations.isEmpty());
}

TEST_F(SheetEditor, PackingClearsTheAddressAndNeedsNoQuote)
{
    UseStore({{"storeType", "BRISDECK"}});
    Open(SheetJson(With(kAddress, {{"ordererPhone", "01012345678"}})));
    ASSERT_FALSE(Editor->Packing()->isHidden());
    EXPECT_FALSE(Editor->MainAddress()->Text().isEmpty());
    EXPECT_TRUE(Editor->Untact()->isEnabled());
    EXPECT_TRUE(Editor->Reservation()->isEnabled());
    ClickOn(Editor->Packing());
    EXPECT_FALSE(Editor->Untact()->isEnabled()) << "no delivery, no contact-free delivery";
    EXPECT_FALSE(Editor->Reservation()->isEnabled()) << "no delivery to reserve";
    Windows.ReservationOk = true;
    Windows.ReservationAt = MinutesFromNow(180);
    ClickOn(Editor->Reservation());
    EXPECT_FALSE(Sheet->GetIsReservation());
    EXPECT_EQ(Sheet->GetServeType(), TOrdersServeType::ostPacking);
    EXPECT_TRUE(Sheet->GetDropRoadAddress().isEmpty());
    EXPECT_TRUE(Sheet->GetDropAddressDetail().isEmpty());
    EXPECT_TRUE(Editor->MainAddress()->Text().isEmpty());
    EXPECT_TRUE(Editor->DetailAddress()->Text().isEmpty());
    EXPECT_FALSE(Editor->DetailAddress()->isEnabled());
    EXPECT_EQ(Editor->Primary()->Text(), T("text.Orders.Commons.ReceiptOrder"));
    EXPECT_TRUE(Editor->Secondary()->isHidden());
    Type(Editor->ProductPrice(), QStringLiteral("8000"));
    EXPECT_TRUE(Editor->Primary()->isEnabled());
    ClickOn(Editor->Primary());
    ASSERT_EQ(Windows.Creations.size(), 1);
    EXPECT_EQ(Windows.Creations[0], TSheetCreation::scPacking);
    EXPECT_EQ(Sheet->GetPrepaidPrice(), 8000);

    // A packing sheet kept contact-free or reserved may only clear it; the reservation's time is
    // not edited there.
    Open(SheetJson({{"ordererPhone", "01012345678"},
                    {"serveType", "PACKING"},
                    {"isUntact", true},
                    {"isReservation", true},
                    {"dropWishAt", UnixMs(MinutesFromNow(180))}}));
    ASSERT_TRUE(Editor->Untact()->isEnabled());
    ClickOn(Editor->Untact());
    EXPECT_FALSE(Sheet->GetIsUntact());
    EXPECT_FALSE(Editor->Untact()->isEnabled());
    ASSERT_TRUE(Editor->EditReservation()->isVisible());
    EXPECT_FALSE(Editor->EditReservation()->isEnabled());
    ASSERT_TRUE(Editor->Reservation()->isEnabled());
    ClickOn(Editor->Reservation());
    EXPECT_FALSE(Sheet->GetIsReservation());
    EXPECT_FALSE(Editor->Reservation()->isEnabled());
    EXPECT_EQ(Windows.Calls.count(QStringLiteral("reservation")), 0) << "no reservation popup";
}

TEST_F(SheetEditor, ContactFreeGoesWithPrepaidOnly)
{
    Open(SheetJson(With(kAddress, {{"ordererPhone", "01012345678"},
                                   {"actualPayPrice", 12000},
                                   {"totalPayPrice", 12000},
                                   {"prepaidPrice", 12000},
                                   {"isUntact", true}})));
    ASSERT_TRUE(Editor->Untact()->Checked());
    ClickOn(Editor->PrePaid());
    EXPECT_TRUE(Editor->Untact()->Checked());
    ClickOn(Editor->Cash());
    EXPECT_FALSE(Editor->Untact()->Checked());
    EXPECT_FALSE(Sheet->GetIsUntact());
    // Contact-free checked again with cash: refused at creation.
    ClickOn(Editor->Untact());
    ASSERT_TRUE(Sheet->GetIsUntact());
    ClickOn(Editor->Secondary());
    EXPECT_EQ(Toast(), T("text.Orders.Commons.ErrorUntactOrderCreate"));
    EXPECT_TRUE(Windows.Creations.isEmpty());
    ClickOn(Editor->PrePaid());
    ClickOn(Editor->Secondary());
    ASSERT_EQ(Windows.Creations.size(), 1);
    EXPECT_EQ(Windows.Creations[0], TSheetCreation::scSelfDelivery);
}

TEST_F(SheetEditor, AReservationIsTakenFromItsPopupAndRefusedWhenTooSoon)
{
    Open(SheetJson(With(kAddress, {{"ordererPhone", "01012345678"},
                                   {"actualPayPrice", 12000},
                                   {"totalPayPrice", 12000},
                                   {"paymentCardPrice", 12000}})));
    // Cancelled popup: the box unchecks again.
    ClickOn(Editor->Reservation());
    EXPECT_FALSE(Editor->Reservation()->Checked());
    EXPECT_FALSE(Sheet->GetIsReservation());
    // A drop time 89 minutes ahead: taken, shown, the pickup 20 minutes before it.
    Windows.ReservationOk = true;
    Windows.ReservationAt = MinutesFromNow(89);
    ClickOn(Editor->Reservation());
    EXPECT_TRUE(Sheet->GetIsReservation());
    EXPECT_EQ(Editor->DropWishAt()->Text(), QStringLiteral(": 2026-03-14 13:29"));
    EXPECT_EQ(UnixMs(Sheet->GetPickupWishAt()), UnixMs(MinutesFromNow(69)));
    EXPECT_FALSE(Editor->PickupWishAt()->isEnabled());
    ClickOn(Editor->Secondary());
    EXPECT_EQ(Toast(), QStringLiteral("예약 배달은 2026-03-14 13:30 이후로만 받을 수 있습니다."));
    EXPECT_TRUE(Windows.Creations.isEmpty());
}

TEST_F(SheetEditor, AReorderWaitsForItsConfirmation)
{
    UseStore({{"storeType", "BRISDECK"}});
    Open(SheetJson(
        With(kAddress,
             {{"ordererPhone", "01012345678"},
              {"actualPayPrice", 0},
              {"reorderRelation", {{"parentOrderId", 77}, {"reorderType", "MISSOUT_PRODUCT"}}}})));
    EXPECT_FALSE(Editor->ReorderBadge()->isHidden());
    // The reason reads in the badge's own text colour, white on its blue.
    const auto *reason = Editor->ReorderBadge()->findChild<TFendixLabel *>();
    ASSERT_NE(reason, nullptr);
    EXPECT_EQ(reason->CurrentTextColor(), StyleTextColor("panels-reservation-indicator"));
    EXPECT_NE(reason->CurrentTextColor(), StyleTextColor("labels-captions-medium-primary"));
    EXPECT_FALSE(Editor->Confirm()->isHidden());
    // The confirmation reads whole: no button stands over it.
    EXPECT_FALSE(Editor->Confirm()->geometry().intersects(Editor->Secondary()->geometry()))
        << Editor->width();
    EXPECT_FALSE(Editor->Confirm()->geometry().intersects(Editor->Primary()->geometry()));
    EXPECT_FALSE(Editor->Packing()->isEnabled());
    Type(Editor->ProductPrice(), QStringLiteral("0"));
    EXPECT_FALSE(Editor->Secondary()->isEnabled());
    ClickOn(Editor->Confirm());
    EXPECT_TRUE(Editor->Secondary()->isEnabled());
}

TEST_F(SheetEditor, TheAddressComesFromTheAddressSearch)
{
    Open(SheetJson({{"ordererPhone", "01012345678"}, {"actualPayPrice", 0}}));
    Type(Editor->ProductPrice(), QStringLiteral("0"));
    // Nothing chosen: nothing changes, no quote.
    ClickOn(Editor->AddressPanel());
    ASSERT_EQ(Windows.Calls, QStringList{QStringLiteral("services")});
    EXPECT_EQ(Windows.AllowSwitch, QList<bool>{false}); // no marvento contract: no switch
    EXPECT_TRUE(Editor->MainAddress()->Text().isEmpty());
    EXPECT_EQ(Quotes.Count(), 0);
    // A chosen location fills the sheet's address, shows it and asks for a quote at once.
    Windows.Location = RoadLocation();
    ClickOn(Editor->AddressPanel());
    EXPECT_EQ(Sheet->GetDropRoadAddress(), RoadLocation().RoadAddress);
    EXPECT_EQ(Sheet->GetOrderDropAddress().GetMainBuildingNumber(), QStringLiteral("152"));
    EXPECT_EQ(Sheet->AddressSearchType(), TAddressSearchType::astVexaSearch);
    EXPECT_FALSE(Editor->MainAddress()->Text().isEmpty());
    EXPECT_EQ(Editor->MainAddressBadge()->Text(), T("text.Settings.SettingsGeneral.RoadAddress"));
    EXPECT_EQ(Editor->SubAddressBadge()->Text(), T("text.Settings.SettingsGeneral.JibunAddress"));
    EXPECT_EQ(Quotes.Count(), 1);
    EXPECT_TRUE(Editor->DetailAddress()->InnerEdit()->hasFocus());
}

// A sheet with lines (back from the products picker, or a reorder) names their number on the
// menu button as soon as it is shown, and a paid one asks for its quote at once.
TEST_F(SheetEditor, ASheetWithLinesNamesThemOnTheMenuButtonAndAsksItsQuote)
{
    const json line = {{"name", "후라이드치킨"},
                       {"type", "FOOD"},
                       {"unitPrice", 9000},
                       {"quantity", 1},
                       {"totalPrice", 9000}};
    Open(SheetJson(With(kAddress, {{"ordererPhone", "01012345678"},
                                   {"orderProducts", json::array({line, line})},
                                   {"actualPayPrice", 18000},
                                   {"totalPayPrice", 18000},
                                   {"paymentCardPrice", 18000}})));
    EXPECT_EQ(Editor->ShowMenu()->Text(), QStringLiteral("메뉴 2개"));
    EXPECT_TRUE(Editor->Card()->Checked());
    ProcessEventsFor(5);
    ASSERT_EQ(Quotes.Count(), 1);
    Quotes.Answer(0, QuoteJson());
    EXPECT_FALSE(Editor->ChargeBox()->isHidden());
    EXPECT_TRUE(Editor->Primary()->isEnabled());
}

TEST_F(SheetEditor, OnlyTheNewestQuoteIsShownAndItEnablesTheAgencyButton)
{
    Open(SheetJson(With(kAddress, {{"ordererPhone", "01012345678"},
                                   {"actualPayPrice", 12000},
                                   {"totalPayPrice", 12000},
                                   {"paymentCardPrice", 12000}})));
    ProcessEventsFor(5);
    ASSERT_EQ(Quotes.Count(), 1); // asked for on loading
    EXPECT_FALSE(Editor->Primary()->isEnabled());
    // The detail changes while the first request runs: the second waits for the first answer.
    Type(Editor->DetailAddress(), QStringLiteral("호"));
    ProcessEventsFor(5);
    EXPECT_EQ(Quotes.Count(), 1);
    Quotes.Answer(0, QuoteJson());
    EXPECT_TRUE(Editor->AgencyBox()->isHidden()); // the answer for the old detail is dropped
    EXPECT_FALSE(Editor->Primary()->isEnabled());
    ASSERT_EQ(Quotes.Count(), 2);
    EXPECT_EQ(Quotes.Requests[1].Copy->GetDropAddressDetail(), QStringLiteral("12층호"));
    Quotes.Answer(1, QuoteJson());
    EXPECT_FALSE(Editor->AgencyBox()->isHidden());
    EXPECT_EQ(Editor->AgencyBox()->AgencyName(), T("agencies.deliveryAgencies.qorvan"));
    EXPECT_FALSE(Editor->ChargeBox()->isHidden());
    EXPECT_EQ(Editor->ChargeBox()->TotalText(), QStringLiteral("4,000원"));
    EXPECT_EQ(Editor->PickupMinimumAt()->Text(), QStringLiteral("15분 후"));
    EXPECT_EQ(Sheet->CurrentDelivery().GetDeliveryAgencyId(), QStringLiteral("qorvan"));
    EXPECT_TRUE(Editor->Primary()->isEnabled());
    ClickOn(Editor->Primary());
    ASSERT_EQ(Windows.Creations.size(), 1);
    EXPECT_EQ(Windows.Creations[0], TSheetCreation::scAgencyDelivery);
}

TEST_F(SheetEditor, ARefusedQuoteShowsWhyAndKeepsTheAgencyButtonOff)
{
    Open(SheetJson(With(kAddress, {{"ordererPhone", "01012345678"},
                                   {"actualPayPrice", 12000},
                                   {"totalPayPrice", 12000},
                                   {"paymentCardPrice", 12000}})));
    ProcessEventsFor(5);
    ASSERT_EQ(Quotes.Count(), 1);
    Quotes.Refuse(0, QStringLiteral("DELIVERY_NOT_POSSIBLE"),
                  QStringLiteral("TOO_LONG_DELIVERY_DISTANCE"));
    EXPECT_FALSE(Editor->CannotDelivery()->isHidden());
    EXPECT_EQ(Editor->CannotDeliveryText()->Text(),
              T("messages.deliveryPossible.TOO_LONG_DELIVERY_DISTANCE"));
    EXPECT_TRUE(Editor->ChargeBox()->isHidden());
    EXPECT_FALSE(Editor->Primary()->isEnabled());
    EXPECT_TRUE(Editor->Secondary()->isEnabled());
}

TEST_F(SheetEditor, AnAnswerForAFreedSheetOrAGoneEditorChangesNothing)
{
    Open(SheetJson(With(kAddress, {{"ordererPhone", "01012345678"}, {"actualPayPrice", 0}})));
    ProcessEventsFor(5);
    ASSERT_EQ(Quotes.Count(), 1);
    // The main window frees the sheet: the editor forgets it and writes nothing more.
    Editor->NullifyOrder(Sheet.get());
    Sheet.reset();
    Quotes.Answer(0, QuoteJson());
    EXPECT_TRUE(Editor->AgencyBox()->isHidden());
    Type(Editor->CustomerPhone(), QStringLiteral("1"));
    Leave();
    // The editor goes while a request runs: its answer reaches nobody.
    Open(SheetJson(With(kAddress, {{"ordererPhone", "01012345678"}, {"actualPayPrice", 0}})));
    ProcessEventsFor(5);
    ASSERT_EQ(Quotes.Count(), 2);
    Host.reset();
    Quotes.Answer(1, QuoteJson());
    EXPECT_TRUE(Sheet->CurrentDelivery().GetDeliveryAgencyId().isEmpty());
}

TEST_F(SheetEditor, AnAnswerForAnEarlierPaymentIsDroppedThoughTheComparedFieldsMatch)
{
    Open(SheetJson(With(kAddress, {{"ordererPhone", "01012345678"},
                                   {"actualPayPrice", 12000},
                                   {"totalPayPrice", 12000},
                                   {"paymentCardPrice", 12000}})));
    ASSERT_EQ(Quotes.Count(), 1); // for the card
    // Cash instead: phone, address, amount and pickup time stay the same.
    ClickOn(Editor->Cash());
    Quotes.Answer(0, With(QuoteJson(), {{"totalDeliveryPrice", 9999}}));
    EXPECT_TRUE(Editor->AgencyBox()->isHidden());
    EXPECT_FALSE(Editor->Primary()->isEnabled());
    ASSERT_EQ(Quotes.Count(), 2);
    EXPECT_EQ(Quotes.Requests[1].Copy->GetPaymentCashPrice(), 12000);
    Quotes.Answer(1, QuoteJson());
    EXPECT_EQ(Sheet->CurrentDelivery().GetTotalDeliveryPrice(), 4000);
    EXPECT_TRUE(Editor->Primary()->isEnabled());
}

TEST_F(SheetEditor, ChangingThePhoneWhileAQuoteRunsAsksAgainInsteadOfLeavingTheButtonOff)
{
    // No detail yet: the detail editor has the focus, and leaving it asks for nothing.
    Open(SheetJson(With(kAddress, {{"ordererPhone", "0101234567"},
                                   {"dropAddressDetail", ""},
                                   {"actualPayPrice", 12000},
                                   {"totalPayPrice", 12000},
                                   {"paymentCardPrice", 12000}})));
    ASSERT_EQ(Quotes.Count(), 1);
    Type(Editor->CustomerPhone(), QStringLiteral("8"));
    ProcessEventsFor(5);
    Quotes.Answer(0, QuoteJson()); // for the former number: dropped
    EXPECT_TRUE(Editor->AgencyBox()->isHidden());
    ASSERT_EQ(Quotes.Count(), 2);
    EXPECT_EQ(Quotes.Requests[1].Copy->GetOrdererPhone(), QStringLiteral("01012345678"));
    Quotes.Answer(1, QuoteJson());
    EXPECT_FALSE(Editor->AgencyBox()->isHidden());
    EXPECT_TRUE(Editor->CanRequestDelivery());
}

TEST_F(SheetEditor, PickupMinutesChosenByHandStandWhenTheNextQuoteArrives)
{
    struct TCase
    {
        const char *Name;
        bool RefuseFirst; // the loading's quote is refused before the choice, else it still runs
    };
    const TCase cases[] = {{"DuringTheLoadingsQuote", false}, {"AfterARefusedQuote", true}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Open(SheetJson(With(kAddress, {{"ordererPhone", "01012345678"},
                                       {"actualPayPrice", 12000},
                                       {"totalPayPrice", 12000},
                                       {"paymentCardPrice", 12000}})));
        // The loading's quote wishes for the default minutes.
        TFendixDropDownItemBox *box = Editor->PickupWishAt();
        ASSERT_EQ(box->SelectedIndex(), 0); // the default after loading: 10 minutes
        if (c.RefuseFirst) {
            SettleQuotes(true);
            ASSERT_FALSE(Editor->CannotDelivery()->isHidden());
        }
        // The store opens the box and picks 30 minutes.
        ClickOn(box);
        ASSERT_TRUE(box->DropDownPanel()->isVisible());
        TFendixDropDownItemsContainer *rows = box->DropDownPanel()->ItemsContainer();
        const QPoint row(20, qRound(rows->RowRect(4).center().y()));
        QTest::mousePress(rows, Qt::LeftButton, {}, row);
        QCoreApplication::sendPostedEvents();
        QTest::mouseRelease(rows, Qt::LeftButton, {}, row);
        ASSERT_EQ(box->SelectedIndex(), 4);
        SettleQuotes(false);
        EXPECT_TRUE(Editor->CanRequestDelivery());
        EXPECT_FALSE(Editor->AgencyBox()->isHidden());
        EXPECT_EQ(box->SelectedIndex(), 4);
        EXPECT_EQ(UnixMs(Sheet->GetPickupWishAt()), UnixMs(MinutesFromNow(30)));
        // A new address wishes for the default again.
        Windows.Location = RoadLocation();
        ClickOn(Editor->AddressPanel());
        SettleQuotes(false);
        EXPECT_EQ(box->SelectedIndex(), 0);
    }
}

TEST_F(SheetEditor, TheAgencyButtonTakesItsPressWhileTheAmountHasTheFocus)
{
    struct TCase
    {
        const char *Name;
        const char *Typed; // into the amount before the press
        int Quotes;        // asked for in all: the loading's, and one for a new amount
    };
    const TCase cases[] = {{"AmountAsLoaded", "", 1}, {"AmountTypedAndQuoted", "5", 2}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const int first = Quotes.Count();
        Open(SheetJson(With(kAddress, {{"ordererPhone", "01012345678"},
                                       {"actualPayPrice", 12000},
                                       {"totalPayPrice", 12000},
                                       {"paymentCardPrice", 12000}})));
        QLineEdit *amount = Editor->ProductPrice()->InnerEdit();
        ASSERT_TRUE(amount->hasFocus());
        SettleQuotes(false);
        if (*c.Typed != '\0') {
            TypeKeys(amount, QString::fromLatin1(c.Typed));
            ClickOn(Editor->Card()); // a new amount needs its payment again
            amount->setFocus(Qt::MouseFocusReason);
            SettleQuotes(false);
        }
        ASSERT_TRUE(amount->hasFocus());
        ASSERT_TRUE(Editor->Primary()->isEnabled());
        const std::size_t before = Windows.Creations.size();
        ClickOn(Editor->Primary());
        EXPECT_FALSE(amount->hasFocus());
        ASSERT_EQ(Windows.Creations.size(), before + 1);
        EXPECT_EQ(Windows.Creations.back(), TSheetCreation::scAgencyDelivery);
        EXPECT_EQ(Quotes.Count() - first, c.Quotes);
    }
}

TEST_F(SheetEditor, TheProgramsWindowsAnswerTheSheetsButtons)
{
    InstallSheetWindows(nullptr); // the program's windows
    QList<QUrl> opened;
    const TWebOpener previousOpener = InstallWebOpener([&opened](const QUrl &AUrl) {
        opened.append(AUrl);
        return true;
    });
    // No web view in this test program: the address-services page cannot be shown.
    const TAddressServicesViewFactory previousView = InstallAddressServicesView({});
    Open(SheetJson(With(kAddress, {{"ordererPhone", "01098765432"},
                                   {"actualPayPrice", 12000},
                                   {"totalPayPrice", 12000},
                                   {"paymentCardPrice", 12000},
                                   {"storeOrderMemo", "초인종 누르지 마세요"}})));
    // The map opens in the browser at the store and the drop location.
    ClickOn(Editor->MapButton());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.first().toString().contains(QStringLiteral("to_lat=")))
        << opened.first().toString().toStdString();
    ClickOn(Editor->AddressPanel());
    EXPECT_EQ(LogCount(QStringLiteral("ADDRESS_SERVICES_NOT_AVAILABLE")), 1);
    EXPECT_EQ(LogCount(QStringLiteral("ORDER_SHEET_WINDOW_NOT_BUILT")), 0);
    const QString log = LogText();
    for (const char *detail : {"01098765432", "테헤란로", "역삼동", "12층", "초인종"})
        EXPECT_FALSE(log.contains(QString::fromUtf8(detail))) << detail;
    // Nothing was chosen: the address stays.
    EXPECT_EQ(Sheet->GetDropRoadAddress(),
              QString::fromStdString(kAddress["dropRoadAddress"].get<std::string>()));
    InstallAddressServicesView(previousView);
    InstallWebOpener(previousOpener);
    InstallSheetWindows(&Windows);
}

TEST_F(SheetEditor, ABrowserThatDoesNotOpenIsToldOnScreen)
{
    InstallSheetWindows(nullptr); // the program's windows
    int tries = 0;
    const TWebOpener previousOpener = InstallWebOpener([&tries](const QUrl &) {
        ++tries;
        return false;
    });
    Open(SheetJson(kAddress));
    ClickOn(Editor->MapButton());
    EXPECT_EQ(tries, 1);
    EXPECT_EQ(LogCount(QStringLiteral("WEB_ADDRESS_NOT_OPENED")), 1);
    EXPECT_EQ(Toast(), T("errors.common.WEB_ADDRESS_NOT_OPENED"));
    EXPECT_TRUE(Toast().contains(QStringLiteral("브라우저")));
    InstallWebOpener(previousOpener);
    InstallSheetWindows(&Windows);
}

TEST_F(SheetEditor, ASheetKeptWithAnAmountTooLongForTheEditorLoadsAndAsksForItAgain)
{
    // Eight digits, as no editor takes them (a sheet kept from elsewhere).
    Open(SheetJson(With(kAddress, {{"ordererPhone", "01012345678"},
                                   {"actualPayPrice", 12345678},
                                   {"totalPayPrice", 12345678},
                                   {"paymentCardPrice", 12345678}})));
    EXPECT_EQ(Sheet->GetActualPayPrice(), 0);
    EXPECT_EQ(Sheet->GetPaymentCardPrice(), 0);
    EXPECT_EQ(Editor->DefferedPrice()->Text(), T("text.Orders.CreateOrders.ErrorCalcPrice"));
    EXPECT_FALSE(Editor->Card()->Checked());
    EXPECT_FALSE(Editor->Secondary()->isEnabled());
    EXPECT_TRUE(Editor->ProductPrice()->Text().isEmpty()); // to be typed anew
}

TEST_F(SheetEditor, AnAmountTooLongForTheEditorNeverCreatesAnOrderOfZero)
{
    // The amount is not entered at loading (the phone takes the focus), so it stays as it was
    // kept while the store fills the rest of the sheet.
    struct TCase
    {
        const char *Name;
        json More;
    };
    const TCase cases[] = {
        {"Delivery", json::object()},
        {"Packing", {{"serveType", "PACKING"}}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Windows.Creations.clear();
        Open(SheetJson(With(With(kAddress, {{"actualPayPrice", 12345678},
                                            {"totalPayPrice", 12345678},
                                            {"paymentCardPrice", 12345678}}),
                            c.More)));
        ASSERT_TRUE(Editor->CustomerPhone()->InnerEdit()->hasFocus());
        Type(Editor->CustomerPhone(), QStringLiteral("01012345678"));
        Leave();
        for (TFendixButton *button : {Editor->Primary(), Editor->Secondary()}) {
            EXPECT_FALSE(button->isEnabled());
            ClickOn(button);
        }
        EXPECT_TRUE(Windows.Creations.isEmpty());
        EXPECT_EQ(Sheet->GetPaymentCardPrice(), 0);
    }
}

TEST_F(SheetEditor, WhatIsBeingTypedStaysWithItsSheetWhenAnotherSheetIsShown)
{
    // A press on another sheet's tab takes no focus: the box typed in still has it when the
    // editor loads the other sheet.
    struct TCase
    {
        const char *Name;
        json Sheet;
        std::function<void(TFrameCreateOrder *)> Type;
        std::function<QString(const TOrder &)> Field;
        QString Expected;
    };
    const json ready = With(kAddress, {{"ordererPhone", "01012345678"},
                                       {"actualPayPrice", 12000},
                                       {"totalPayPrice", 12000},
                                       {"paymentCardPrice", 12000}});
    const QList<TCase> cases{
        {"Memo", ready,
         [](TFrameCreateOrder *AEditor) {
             TypeInto(AEditor->Memo(), QStringLiteral("문 앞에 두세요"));
         },
         [](const TOrder &ASheet) { return ASheet.GetStoreOrderMemo(); },
         QStringLiteral("문 앞에 두세요")},
        {"Phone", json::object(),
         [](TFrameCreateOrder *AEditor) {
             TypeInto(AEditor->CustomerPhone(), QStringLiteral("01098765432"));
         },
         [](const TOrder &ASheet) { return ASheet.GetOrdererPhone(); },
         QStringLiteral("01098765432")},
        {"Amount", ready,
         [](TFrameCreateOrder *AEditor) {
             TypeInto(AEditor->ProductPrice(), QStringLiteral("15000"));
         },
         [](const TOrder &ASheet) { return QString::number(ASheet.GetActualPayPrice()); },
         QStringLiteral("15000")},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Open(SheetJson(c.Sheet));
        TOrder *typedOn = Sheet.get();
        c.Type(Editor);
        // What the cache was given of the sheet typed on, after the typing.
        QString cached;
        MainWindow->On<UmSaveNewOrders>([&](UmSaveNewOrders &AMsg) {
            if (AMsg.Order == typedOn)
                cached = c.Field(*typedOn);
        });
        const auto other = MakeOrder(SheetJson());
        other->AcceptChanges();
        Editor->RefreshOrder(&Board, other.get(), true, TOrderModifyType::omtNormal);
        EXPECT_EQ(c.Field(*typedOn), c.Expected);
        EXPECT_EQ(cached, c.Expected);
        Open(SheetJson()); // the editor lets go of the other sheet before it goes
        MainWindow->On<UmSaveNewOrders>([](UmSaveNewOrders &) {});
    }
}

TEST_F(SheetEditor, TheAddButtonKeepsASheetOnWhichOnlyAMemoWasTyped)
{
    TOrderList sheets;
    auto *first = MakeOrder(SheetJson()).release();
    first->AcceptChanges();
    sheets.AddItem(first);
    Host = MakeFrameHost(824, 700);
    TFendixFormBase::SetMainForm(Host.get());
    TFrameCreateOrdersMain *page = TFrameCreateOrdersMain::Attach(Host.get(), &sheets, &Board);
    page->setGeometry(Host->rect());
    page->Editor()->SetQuoteReader(Quotes.Reader());
    MainWindow->On<UmShowCreateOrders>([page](UmShowCreateOrders &AMsg) {
        page->RefreshContents(dynamic_cast<TOrder *>(AMsg.Order), AMsg.MoveToSelectedPage);
    });
    Host->show();
    QApplication::setActiveWindow(Host.get());
    page->RefreshContents(first, true);
    TypeInto(page->Editor()->Memo(), QStringLiteral("문 앞에 두세요"));
    ClickOn(page->Tabs()->AddButton());
    ASSERT_EQ(sheets.Count(), 2);
    EXPECT_EQ(sheets.First(), first);
    EXPECT_EQ(first->GetStoreOrderMemo(), QStringLiteral("문 앞에 두세요"));
    EXPECT_EQ(Toast(), T("text.Orders.CreateOrders.OrderDataSaved"));
    // An untouched sheet still gives way to the new one.
    ClickOn(page->Tabs()->AddButton());
    EXPECT_EQ(sheets.Count(), 2);
    Host.reset();
}

// The left menu counts the sheets: closing a tab on the page (where the main window only shows
// the page again) has it count them anew, after the sheet has gone.
TEST_F(SheetEditor, ClosingASheetsTabHasTheLeftMenuCountTheSheetsLeft)
{
    TOrderList sheets;
    for (int i = 0; i < 2; ++i) {
        auto *sheet = MakeOrder(SheetJson()).release();
        sheet->AcceptChanges();
        sheets.AddItem(sheet);
    }
    TOrder *second = sheets.GetItem(1);
    Host = MakeFrameHost(824, 700);
    TFendixFormBase::SetMainForm(Host.get());
    TFrameCreateOrdersMain *page = TFrameCreateOrdersMain::Attach(Host.get(), &sheets, &Board);
    page->setGeometry(Host->rect());
    page->Editor()->SetQuoteReader(Quotes.Reader());
    MainWindow->On<UmShowCreateOrders>([page](UmShowCreateOrders &AMsg) {
        page->RefreshContents(dynamic_cast<TOrder *>(AMsg.Order), AMsg.MoveToSelectedPage);
    });
    // The main window with the page on top: the sheet goes, the page shows again.
    MainWindow->On<UmRemoveNewOrder>([&sheets, page](UmRemoveNewOrder &AMsg) {
        sheets.DeleteItem(dynamic_cast<TOrder *>(AMsg.Order));
        sheets.AcceptChanges();
        page->RefreshContents(sheets.First(), false);
    });
    QList<int> counted;
    MainWindow->On<UmRefreshLeftMenu>(
        [&sheets, &counted](UmRefreshLeftMenu &) { counted.append(sheets.Count()); });
    Host->show();
    QApplication::setActiveWindow(Host.get());
    page->RefreshContents(sheets.First(), true);
    counted.clear();
    ASSERT_EQ(page->Tabs()->Items()[1]->Order(), second);
    ClickOn(page->Tabs()->Items()[1]->CloseImage());
    ASSERT_EQ(sheets.Count(), 1);
    EXPECT_EQ(counted, QList<int>{1});
    Host.reset();
}

TEST_F(SheetEditor, SevenDigitAmountsShowWholeAsCurrency)
{
    Open(SheetJson(With(kAddress, {{"ordererPhone", "01012345678"},
                                   {"actualPayPrice", 1234567},
                                   {"totalPayPrice", 1234567},
                                   {"paymentCardPrice", 1234567}})));
    EXPECT_EQ(Editor->ProductPrice()->Text(), QStringLiteral("1234567")); // entered
    Leave();
    EXPECT_EQ(Editor->ProductPrice()->Text(), QStringLiteral("1,234,567원"));
    EXPECT_EQ(Sheet->GetActualPayPrice(), 1234567);
    EXPECT_EQ(Sheet->GetPaymentCardPrice(), 1234567);
    Enter(Editor->ProductPrice());
    EXPECT_EQ(Editor->ProductPrice()->Text(), QStringLiteral("1234567"));
    EXPECT_TRUE(Editor->Card()->Checked());
}

TEST_F(SheetEditor, ASplitPaymentShowsEachOfItsPartsChecked)
{
    Open(SheetJson(With(kAddress, {{"ordererPhone", "01012345678"},
                                   {"actualPayPrice", 20000},
                                   {"totalPayPrice", 20000},
                                   {"prepaidPrice", 5000},
                                   {"paymentCardPrice", 10000},
                                   {"paymentCashPrice", 5000}})));
    EXPECT_TRUE(Editor->PrePaid()->Checked());
    EXPECT_TRUE(Editor->Card()->Checked());
    EXPECT_TRUE(Editor->Cash()->Checked());
    // A new split from the complex payment popup shows its own parts only.
    Windows.ComplexOk = true;
    Windows.ComplexCard = 12000;
    Windows.ComplexCash = 8000;
    Windows.ComplexPrepaid = 0;
    ClickOn(Editor->SplitPayment());
    EXPECT_TRUE(Editor->Card()->Checked());
    EXPECT_TRUE(Editor->Cash()->Checked());
    EXPECT_FALSE(Editor->PrePaid()->Checked());
    // A single method again: only its button.
    ClickOn(Editor->Cash());
    EXPECT_TRUE(Editor->Cash()->Checked());
    EXPECT_FALSE(Editor->Card()->Checked());
    EXPECT_FALSE(Editor->PrePaid()->Checked());
    EXPECT_EQ(Sheet->GetPaymentCashPrice(), 20000);
}

TEST_F(SheetEditor, ThePhoneAndDetailBoxesKeepTheirTextInFromTheBorder)
{
    Open(SheetJson(With(kAddress, {{"ordererPhone", "01012345678"}})));
    // As far in as the memo box beside them keeps its own, not against the border.
    const int memoInset = Editor->Memo()->LabelSpacing();
    for (TFendixEdit *box : {Editor->CustomerPhone(), Editor->DetailAddress()}) {
        SCOPED_TRACE(box->objectName().toStdString());
        EXPECT_GE(box->InnerEdit()->x(), memoInset);
        EXPECT_GT(box->InnerEdit()->width(), 0);
    }
}

TEST_F(SheetEditor, ASheetLoadedOnAScrolledEditorShowsTheBoxThatTakesTheFocus)
{
    // A short page (a small window under alarms): the columns scroll.
    Open(SheetJson(With(kAddress, {{"ordererPhone", "01012345678"}})), 824, 320);
    QScrollBar *bar = Editor->Columns()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    // The next sheet, a new one: its phone box takes the focus and must be in sight.
    auto next = MakeOrder(SheetJson());
    next->AcceptChanges();
    Editor->RefreshOrder(&Board, next.get(), true, TOrderModifyType::omtNormal);
    TFendixEdit *phone = Editor->CustomerPhone();
    ASSERT_TRUE(phone->InnerEdit()->hasFocus());
    const QWidget *viewport = Editor->Columns()->viewport();
    const QRect shown(phone->mapTo(viewport, QPoint(0, 0)), phone->size());
    EXPECT_TRUE(viewport->rect().contains(shown)) << shown.y() << " in " << viewport->height();
    Editor->RefreshOrder(&Board, Sheet.get(), true, TOrderModifyType::omtNormal);
}

} // namespace
