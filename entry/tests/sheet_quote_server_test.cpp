#include "support/EntryTestSupport.h"

#include "EventWaits.h"
#include "StandInSessions.h"
#include "TestServer.h"
#include "UDataAccess.CurlClients.h"
#include "UDataAccess.Endpoints.h"
#include "UDataAccess.GraphQLModules.h"
#include "UDeliveryQuoteSchedulers.h"
#include "UFendixButtons.h"
#include "UFendixCheckBoxes.h"
#include "UFendixDropDownControls.h"
#include "UFendixEdits.h"
#include "UFendixLabels.h"
#include "UFendixMemoEdits.h"
#include "UFendixPanels.h"
#include "UFrameCreateOrder.h"
#include "UFrameDeliveryAgencyInfo.h"
#include "UOrders.h"
#include "UUsers.h"

#include <QTest>

#include <gtest/gtest.h>

// The sheet against the stand-in, offscreen with real key events: the quote a typed address and
// amount bring, each refusal's text, a slow answer overtaken by a newer state, the number of
// requests typing sends, and the store's predefined memos.

using namespace entry_test;

namespace {

class SheetServer : public SheetTest
{
protected:
    void SetUp() override
    {
        SheetTest::SetUp();
        // The stand-in's clock: every reply sets the server-synchronised clock from it.
        Clock.reset();
        UseServerQuotes = true;
        ASSERT_TRUE(Session.Start());
    }

    void TearDown() override
    {
        TStandInSession::WaitForIdle();
        SheetTest::TearDown();
    }

    // The quote requests the stand-in received since the test began.
    [[nodiscard]] int QuoteRequests()
    {
        return static_cast<int>(Session.Variables("deliveryPossible").size());
    }

    // Waits until no quote runs or waits to go out.
    bool WaitForQuotes()
    {
        return ProcessEventsUntil([this] {
            return !Editor->Quotes().Running() && !Editor->Quotes().Waiting()
                   && GraphQLModule().RunningThreadCount() == 0;
        });
    }

    TStandInSession Session;
    TTestServer *Server = &Session.Server();
};

const json kSheetAddress = {{"dropRoadAddress", "서울특별시 강남구 테헤란로 152"},
                            {"dropJibunAddress", "서울특별시 강남구 역삼동 737"}};

TEST_F(SheetServer, ATypedAddressAndAmountBringTheQuoteAndEnableTheAgencyButton)
{
    Open(SheetJson({{"ordererPhone", "01012345678"}}));
    EXPECT_EQ(QuoteRequests(), 0); // no address: nothing to quote
    Windows.Location = RoadLocation();
    ClickOn(Editor->AddressPanel());
    ASSERT_TRUE(Editor->DetailAddress()->InnerEdit()->hasFocus());
    // Typing the detail while the address's quote runs, then the amount without a payment.
    TypeKeys(Editor->DetailAddress()->InnerEdit(), QStringLiteral("12층 1201호"));
    ASSERT_TRUE(WaitForQuotes());
    Type(Editor->ProductPrice(), QStringLiteral("18000"));
    Leave();
    ASSERT_TRUE(WaitForQuotes());
    EXPECT_FALSE(Editor->Primary()->isEnabled()); // an amount without a payment: no quote
    ClickOn(Editor->Card());
    ASSERT_TRUE(ProcessEventsUntil([this] { return Editor->Primary()->isEnabled(); }));
    EXPECT_FALSE(Editor->AgencyBox()->isHidden());
    EXPECT_EQ(Editor->AgencyBox()->AgencyName(), T("agencies.deliveryAgencies.qorvan"));
    EXPECT_EQ(Sheet->CurrentDelivery().GetTotalDeliveryPrice(), 4000);
    // The address, the detail typed (nine keys) and the card: three requests in all.
    EXPECT_EQ(QuoteRequests(), 3);
    EXPECT_EQ(Editor->Quotes().SentCount(), 3);
    const std::string last =
        Server->Control("gqlVariables", {{"operationName", "deliveryPossible"}}).back();
    EXPECT_NE(last.find("\"dropAddressDetail\":\"12층 1201호\""), std::string::npos) << last;
    EXPECT_NE(last.find("\"actualPayPrice\":18000"), std::string::npos) << last;
    EXPECT_NE(last.find("\"paymentCardPrice\":18000"), std::string::npos) << last;
}

TEST_F(SheetServer, ARefusedQuoteShowsItsText)
{
    struct TCase
    {
        const char *Detail;
        QString Text;
    };
    const QList<TCase> cases{
        {"배달 불가 지역", T("messages.deliveryPossible.OUT_OF_DELIVERY_POSSIBLE_AREA")},
        {"너무 먼 곳", T("messages.deliveryPossible.TOO_LONG_DELIVERY_DISTANCE")},
        {"배차 실패", T("messages.deliveryFailed.ALLOCATION_FAILED")},
        {"연동 없음", T("messages.deliveryFailed.NOT_FOUND_RESOURCE")},
        {"대행사 중단", T("messages.deliveryPossible.EXTERNAL_SERVICE_UNAVAILABLE")},
        {"점검 시간", T("messages.deliveryPossible.MAINTENANCE_TIME")},
        {"사유 없음", T("messages.deliveryPossible.UNKNOWN_SERVER_ERROR")},
        {"새 사유", T("messages.deliveryPossible.ETC")},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Detail);
        // Nothing to pay: the quote goes out as the sheet is loaded.
        Open(SheetJson(With(kSheetAddress, {{"ordererPhone", "01012345678"},
                                            {"dropAddressDetail", c.Detail},
                                            {"actualPayPrice", 0}})));
        ASSERT_TRUE(WaitForQuotes());
        EXPECT_FALSE(Editor->CannotDelivery()->isHidden());
        EXPECT_EQ(Editor->CannotDeliveryText()->Text(), c.Text);
        EXPECT_FALSE(c.Text.isEmpty());
        EXPECT_FALSE(Editor->Primary()->isEnabled());
    }
}

TEST_F(SheetServer, ASlowAnswerOvertakenByANewerStateIsDropped)
{
    // The first quote, for a refused detail, is held at the stand-in until the detail has been
    // changed: its answer comes after the newer state, however slowly the typing goes.
    Server->Control("delay", {{"hold", true}, {"count", 1}, {"operationName", "deliveryPossible"}});
    Open(SheetJson(With(kSheetAddress, {{"ordererPhone", "01012345678"},
                                        {"dropAddressDetail", "배달 불가 지역"},
                                        {"actualPayPrice", 0}})));
    ASSERT_TRUE(Editor->Quotes().Running());
    // The detail is changed meanwhile: the refusal for the old detail must never show.
    Enter(Editor->DetailAddress());
    Editor->DetailAddress()->SelectAll();
    TypeKeys(Editor->DetailAddress()->InnerEdit(), QStringLiteral("정문 앞"));
    ASSERT_TRUE(ProcessEventsUntil([this] { return Server->Control("held")["held"] == 1; }));
    Server->Control("release");
    bool refusalShown = false;
    ASSERT_TRUE(ProcessEventsUntil([&] {
        refusalShown = refusalShown || !Editor->CannotDelivery()->isHidden();
        return !Editor->AgencyBox()->isHidden();
    }));
    EXPECT_FALSE(refusalShown);
    ASSERT_TRUE(WaitForQuotes());
    EXPECT_TRUE(Editor->CannotDelivery()->isHidden());
    EXPECT_TRUE(Editor->CanRequestDelivery());
    EXPECT_EQ(QuoteRequests(), 2);
}

TEST_F(SheetServer, APredefinedMemoIsAppendedAndMayAskForContactFree)
{
    struct TCase
    {
        const char *Name;
        json Payment;
        bool Untact;
    };
    const QList<TCase> cases{
        {"prepaid takes the memo's contact-free", {{"prepaidPrice", 12000}}, true},
        {"card does not", {{"paymentCardPrice", 12000}}, false},
        {"a packing sheet has no delivery",
         {{"prepaidPrice", 12000}, {"serveType", "PACKING"}},
         false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Open(SheetJson(
            With(With(kSheetAddress, c.Payment), {{"ordererPhone", "01012345678"},
                                                  {"dropAddressDetail", "12층"},
                                                  {"actualPayPrice", 12000},
                                                  {"totalPayPrice", 12000},
                                                  {"storeOrderMemo", "수저 빼 주세요"}})));
        Editor->RefreshStoreOrderMemos();
        ASSERT_TRUE(ProcessEventsUntil([this] { return Editor->Memo()->Items().Count() == 3; }));
        EXPECT_EQ(Editor->Memo()->Items().Items(0)->Text(),
                  QStringLiteral("문 앞에 놓아 주세요 [비대면]"));
        Editor->Memo()->SelectDropDownItem(0);
        EXPECT_EQ(Editor->Memo()->Text(), QStringLiteral("수저 빼 주세요 // 문 앞에 놓아 주세요"));
        EXPECT_EQ(Sheet->GetStoreOrderMemo(), Editor->Memo()->Text());
        EXPECT_EQ(Editor->Untact()->Checked(), c.Untact);
        EXPECT_EQ(Sheet->GetIsUntact(), c.Untact);
        ASSERT_TRUE(WaitForQuotes());
    }
}

} // namespace
