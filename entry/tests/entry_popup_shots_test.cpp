#include "support/EntryTestSupport.h"

#include "StandInSessions.h"
#include "UFendixButtons.h"
#include "UFendixEdits.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFrameCreateOrder.h"
#include "UFrameCreateOrdersMain.h"
#include "UFrmComplexPayment.h"
#include "UFrmDiscardOrderChanges.h"
#include "UFrmReservationDelivery.h"
#include "UFrmShowCidCallOrders.h"
#include "UOrderLists.h"
#include "UOrders.h"
#include "UStoreCustomerAddresses.h"
#include "USystemTimes.h"
#include "UTypes.Messages.h"

#include <gtest/gtest.h>

#include <utility>

// The create-orders page with three sheets and the popups of order entry (reservation, complex
// payment, discard, the call list with a known and a new caller), in both style sets on a small
// and a large monitor, saved as entry_shot_*.png in the build folder to be looked at (under Xvfb
// with QT_QPA_PLATFORM=xcb for the window system's fonts).

using namespace entry_test;

namespace {

class EntryShots : public OrderWindowTest, public ::testing::WithParamInterface<const char *>
{
protected:
    void SetUp() override
    {
        StyleName = QString::fromLatin1(GetParam());
        OrderWindowTest::SetUp();
        UseStore({{"isTaxFreePayPriceApplied", true}, {"storeType", "BRISDECK"}});
    }
    void TearDown() override
    {
        TFendixFormBase::SetMainForm(nullptr);
        Host.reset();
        OrderWindowTest::TearDown();
    }

    void Shoot(const QString &AName, QWidget *AWidget)
    {
        ShootWindow(QStringLiteral("entry"), AName, QString::fromLatin1(GetParam()), AWidget);
    }

    // Shoots the popup of type T once it has settled (and, with AThen, once more as AThen leaves
    // it, under AName_then), then closes it.
    template <class T>
    void ShootPopup(const QString &AName, std::function<void()> ARun,
                    std::function<void(T *)> AThen = nullptr)
    {
        EXPECT_TRUE(ShootModalPopup<T>(QStringLiteral("entry"), AName,
                                       QString::fromLatin1(GetParam()), ARun, std::move(AThen)))
            << AName.toStdString();
    }

    std::unique_ptr<TFrameHost> Host;
    TQuoteDouble Quotes;
};

TEST_P(EntryShots, TheCreateOrdersPageWithThreeSheets)
{
    for (const QSize size : {QSize(824, 726), QSize(1280, 900)}) {
        Host = MakeFrameHost(size.width(), size.height());
        TFendixFormBase::SetMainForm(Host.get());
        Host->show();
        TOrderList sheets;
        TOrderList board;
        for (const json &sheet : {SheetJson({{"serveType", "PACKING"},
                                             {"ordererPhone", "01048213377"},
                                             {"createdAt", UnixMs(MinutesFromNow(-75))}}),
                                  SheetJson({{"isReservation", true},
                                             {"dropWishAt", UnixMs(MinutesFromNow(180))},
                                             {"dropRoadAddress", "서울특별시 강남구 테헤란로 152"},
                                             {"dropJibunAddress", "서울특별시 강남구 역삼동 737"},
                                             {"dropAddressDetail", "12층 1201호"},
                                             {"createdAt", UnixMs(MinutesFromNow(-12))}}),
                                  SheetJson({{"ordererPhone", "01011112222"},
                                             {"dropRoadAddress", "서울특별시 강남구 논현로 508"},
                                             {"dropJibunAddress", "서울특별시 강남구 역삼동 648-1"},
                                             {"dropAddressDetail", "역삼빌딩 301호"},
                                             {"actualPayPrice", 23500},
                                             {"totalPayPrice", 23500},
                                             {"paymentCardPrice", 23500},
                                             {"createdAt", UnixMs(Now())}})})
            sheets.AddItem(MakeOrder(sheet).release());
        TFrameCreateOrdersMain *page = TFrameCreateOrdersMain::Attach(Host->Back, &sheets, &board);
        page->setGeometry(Host->rect());
        page->Editor()->SetQuoteReader(Quotes.Reader());
        TMainWindowDouble main;
        main.On<UmShowCreateOrders>([page](UmShowCreateOrders &AMsg) {
            page->RefreshContents(dynamic_cast<TOrder *>(AMsg.Order), AMsg.MoveToSelectedPage);
        });
        page->RefreshContents(sheets.GetItem(2), true);
        for (int i = 0; i < Quotes.Count(); ++i)
            Quotes.Answer(i, QuoteJson());
        Shoot(QStringLiteral("page_three_sheets_%1").arg(size.width()), Host.get());
        // A busy afternoon: three more sheets, the last one chosen on the row's second page.
        for (const char *phone : {"01055550001", "0312345678", "01699998888"})
            sheets.AddItem(MakeOrder(SheetJson({{"ordererPhone", phone}, {"serveType", "PACKING"}}))
                               .release());
        page->RefreshContents(sheets.GetItem(5), true);
        for (int i = 0; i < Quotes.Count(); ++i)
            Quotes.Answer(i, QuoteJson());
        Shoot(QStringLiteral("page_six_sheets_%1").arg(size.width()), Host.get());
        delete page;
        Host.reset();
        Quotes.Requests.clear();
    }
}

TEST_P(EntryShots, ThePopupsOnASmallAndALargeMonitor)
{
    TStandInSession session;
    ASSERT_TRUE(session.Start());
    Host = MakeFrameHost(1024, 728);
    TFendixFormBase::SetMainForm(Host.get());
    Host->show();
    int listWidth = 0;
    for (const QString &size : {QStringLiteral("small"), QStringLiteral("large")}) {
        Clock->Set(At(2026, 3, 14, 12, 37));
        SystemTime()->SetTimeSpan(0); // the stand-in's replies moved it to the server's day
        const auto sheet = MakeOrder(SheetJson());
        // Then: a time too soon, refused.
        ShootPopup<TFrmReservationDelivery>(
            QStringLiteral("reservation_") + size,
            [&] { TFrmReservationDelivery::Execute(nullptr, *sheet); },
            [](TFrmReservationDelivery *APopup) {
                APopup->HourEdit()->SetText(QStringLiteral("13"));
                ClickOn(APopup->SelectButton());
            });
        const auto split =
            MakeOrder(SheetJson({{"actualPayPrice", 20900},
                                 {"totalPayPrice", 23000},
                                 {"prepaidPrice", 5000},
                                 {"paymentCardPrice", 10000},
                                 {"paymentCashPrice", 5900},
                                 {"taxFreePayPrice", 600},
                                 {"orderProducts", json::array({{{"name", "양념치킨"},
                                                                 {"type", "FOOD"},
                                                                 {"unitPrice", 20000},
                                                                 {"quantity", 1},
                                                                 {"totalPrice", 20000}},
                                                                {{"name", "배달팁"},
                                                                 {"type", "DELIVERY_TIP"},
                                                                 {"unitPrice", 3000},
                                                                 {"quantity", 1},
                                                                 {"totalPrice", 3000}}})}}));
        // Then: a card part that leaves the split short of the amount.
        ShootPopup<TFrmComplexPaymnet>(
            QStringLiteral("complex_payment_") + size,
            [&] { TFrmComplexPaymnet::Execute(nullptr, *split); },
            [](TFrmComplexPaymnet *APopup) {
                TypeInto(APopup->CashEdit(), QStringLiteral("30000"));
            });
        // Amounts of seven digits and more are shown whole, beyond the digits the boxes take
        // when typed into.
        const auto large = MakeOrder(SheetJson({{"actualPayPrice", 12345670},
                                                {"totalPayPrice", 12345670},
                                                {"paymentCardPrice", 10000000},
                                                {"paymentCashPrice", 2345670}}));
        ShootPopup<TFrmComplexPaymnet>(QStringLiteral("complex_payment_millions_") + size,
                                       [&] { TFrmComplexPaymnet::Execute(nullptr, *large); });
        ShootPopup<TFrmDiscardOrderChanges>(QStringLiteral("discard_") + size,
                                            [] { TFrmDiscardOrderChanges::Execute(nullptr); });

        // The call list: a caller the store knows and a new one.
        TStoreCustomerAddresses calls;
        TFrmShowCidCallOrders::Execute(Host.get(), nullptr, QStringLiteral("01011112222"), calls);
        TFrmShowCidCallOrders::Execute(Host.get(), nullptr, QStringLiteral("0212345678"), calls);
        TFrmShowCidCallOrders *list = TFrmShowCidCallOrders::CidCallOrdersForm();
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(ProcessEventsUntil(
            [list] { return !list->Loading() && !list->IsTransitionRunning(); }, 10000));
        // Kept from the small monitor, the list takes the larger scale when shown again.
        if (listWidth == 0)
            listWidth = list->width();
        else
            EXPECT_EQ(list->width(), listWidth * 3 / 2);
        Shoot(QStringLiteral("call_list_") + size, list);
        // A busy line: three more calls, one whose lookup failed; the list scrolls.
        session.Server().Control(
            "refuse", {{"operation", "storeCustomerAddress"}, {"code", "INTERNAL_SERVER_ERROR"}});
        for (const char *phone : {"01699998888", "01011112222", "15881234"})
            TFrmShowCidCallOrders::Execute(Host.get(), nullptr, QString::fromLatin1(phone), calls);
        ASSERT_TRUE(ProcessEventsUntil([list] { return !list->Loading(); }, 10000));
        Shoot(QStringLiteral("call_list_busy_") + size, list);
        list->HideList();
        ChangeScale(Host.get(), 3, 2);
    }
    // The list lives with its main window.
    Host.reset();
    EXPECT_EQ(TFrmShowCidCallOrders::CidCallOrdersForm(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Sets, EntryShots, StyleSets(), StyleSetName);

} // namespace
