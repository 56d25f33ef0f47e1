#include "support/ActionTestSupport.h"

#include "EventWaits.h"
#include "UFendixLabels.h"
#include "UFendixScrollBoxes.h"
#include "UFrmOrderHistory.h"
#include "UOrderHistories.h"
#include "UOrderHistoryPresentations.h"
#include "UPopupListScrolls.h"

#include <gtest/gtest.h>

// The change-history popup: what each kind of change shows, by a table over entries as the
// server sends them (snapshots inside strings), and the popup on the stand-in's history of a
// store order (texts with quotes, backslashes, line breaks and emoji kept, an entry that shows
// nothing taking no room), with pictures in both style sets at two sizes.

using namespace action_test;

namespace {

// An entry as the server sends it: the snapshots as JSON texts inside strings.
std::unique_ptr<TOrderHistory> Entry(const char *AEvent, const char *AEditor, const json &ABefore,
                                     const json &AAfter, const json &AMore = json::object())
{
    // Both snapshots are dumped to text first, so FromJson has to parse JSON inside JSON. The
    // creation time is fixed at 09:05 on 14 March, which is why the table can expect one time text
    // for all its cases.
    json entry = With({{"orderId", 5003},
                       {"eventName", AEvent},
                       {"editorType", AEditor},
                       {"editorName", "코르반"},
                       {"orderAgencyId", "marvento"},
                       {"deliveryAgencyId", "qorvan"},
                       {"createdAt", UnixMs(At(2026, 3, 14, 9, 5))},
                       {"before", ABefore.dump()},
                       {"after", AAfter.dump()}},
                      AMore);
    auto history = std::make_unique<TOrderHistory>();
    // EXPECT rather than ASSERT, because an ASSERT cannot be used in a function that returns a
    // value. After a failed parse the entry is printed and the object is still returned, so
    // callers can dereference the result without a null check.
    EXPECT_TRUE(history->FromJson(entry)) << entry.dump();
    return history;
}

// Looks up a row's label by the last part of its key, so the expected rows follow the text table
// instead of repeating its wording.
QString Sub(const char *AKey)
{
    return T((std::string("text.Orders.Commons.orderHistorySubTitle.") + AKey).c_str());
}

using OrderHistoryRows = OrderWindowTest;

TEST_F(OrderHistoryRows, EachKindOfChangeShowsItsRows)
{
    struct TCase
    {
        const char *Name;
        // The unique_ptr makes a case move-only. The table is therefore filled by push_back of
        // temporaries; a vector's initializer list would have to copy them.
        std::unique_ptr<TOrderHistory> History;
        // Handed to BuildOrderHistoryBlock separately from the entry, whose own orderAgencyId
        // stays "marvento" even in the case that passes "self" here.
        QString OrderAgencyId;
        // What the title key carries after the event name; empty when the plain key is expected.
        QString TitleSuffix;
        // Expected pairs of before and after text, in display order. An empty list means that the
        // change shows no row at all.
        std::vector<std::pair<QString, QString>> Rows;
    };
    const std::int64_t at0905 = UnixMs(At(2026, 3, 14, 9, 5));
    const std::int64_t at1230 = UnixMs(At(2026, 3, 14, 12, 30));
    std::vector<TCase> cases;
    // A null before value still gives a row: its left side is empty and only the new time stands
    // on the right.
    cases.push_back({"a pickup time set for the first time",
                     Entry("CHANGE_PICKUP_WISH_AT", "STORE_USER", {{"pickupWishAt", nullptr}},
                           {{"pickupWishAt", at1230}}),
                     "marvento",
                     "",
                     {{"", QStringLiteral("14일 12:30")}}});
    cases.push_back({"an expected pickup moved by the delivery agency",
                     Entry("CHANGE_PICKUP_EXPECTED_AT", "DEV_USER_DELIVERY_AGENCY",
                           {{"pickupExpectedAt", at0905}}, {{"pickupExpectedAt", at1230}}),
                     "marvento",
                     "_FOR_DELIVERYAGENCY",
                     {{QStringLiteral("14일 09:05"), QStringLiteral("14일 12:30")}}});
    // A zero amount is written out as 0원 and not left blank, and 1000 gets its thousands
    // separator.
    cases.push_back({"the agency changed only the cup deposit",
                     Entry("CHANGE_PAYMENT_INFO", "DEV_USER_DELIVERY_AGENCY",
                           {{"taxFreePayPrice", 0}}, {{"taxFreePayPrice", 1000}}),
                     "marvento",
                     "_FOR_DELIVERYAGENCY",
                     {{QStringLiteral("보증금 0원"), QStringLiteral("보증금 1,000원")}}});
    // The same event as the case above, but by a store user and with only prepaidPrice changed: no
    // rows, and the title has no agency suffix.
    cases.push_back({"a store user's prepaid change shows nothing",
                     Entry("CHANGE_PAYMENT_INFO", "STORE_USER", {{"prepaidPrice", 0}},
                           {{"prepaidPrice", 5000}}),
                     "marvento",
                     "",
                     {}});
    // Cash and card share one row, and each side names both amounts. Moving 20000 from cash to
    // card therefore reads as one change, not as two rows.
    cases.push_back(
        {"cash and card moved by the agency",
         Entry("CHANGE_PAYMENT_INFO", "DEV_USER_DELIVERY_AGENCY",
               {{"paymentCashPrice", 20000}, {"paymentCardPrice", 0}},
               {{"paymentCashPrice", 0}, {"paymentCardPrice", 20000}}),
         "marvento",
         "_FOR_DELIVERYAGENCY",
         {{QStringLiteral("현금 20,000원, 카드 0원"), QStringLiteral("현금 0원, 카드 20,000원")}}});
    // Charges are paired by type, and a type missing on one side counts as zero: WEATHER goes from
    // 500 to 0 and AREA from 0 to 300. The total's change from 500 to 300 gets no row of its own.
    // One charge is sent as the text "300" and must be read like a number. The editor is the
    // delivery agency, yet this event's title takes no suffix.
    cases.push_back(
        {"one extra charge removed and another added",
         Entry("CHANGE_CHARGE_INFO", "DEV_USER_DELIVERY_AGENCY",
               {{"totalExtraCharge", 500},
                {"extraCharges", {{{"type", "WEATHER"}, {"charge", 500}}}}},
               {{"totalExtraCharge", 300},
                {"extraCharges", {{{"type", "AREA"}, {"charge", "300"}}}}}),
         "marvento",
         "",
         {{T("messages.extraCharges.WEATHER") + QStringLiteral(": 500원"), QStringLiteral("0원")},
          {T("messages.extraCharges.AREA") + QStringLiteral(": 0원"), QStringLiteral("300원")}}});
    // The fee is shown as sent, with VAT neither added nor taken off: 3500 with VAT of 350 stays
    // 3,500원, and the VAT has its own row.
    cases.push_back({"a fee with VAT",
                     Entry("CHANGE_CHARGE_INFO", "ADMIN_USER",
                           {{"totalDeliveryPrice", 3500}, {"VATPrice", 350}},
                           {{"totalDeliveryPrice", 4000}, {"VATPrice", 400}}),
                     "marvento",
                     "",
                     {{Sub("totalDeliveryPriceWithoutVat") + QStringLiteral("3,500원"),
                       QStringLiteral("4,000원")},
                      {Sub("vatPrice") + QStringLiteral("350원"), QStringLiteral("400원")}}});
    // Only the memo that differs gives a row; the store memo is the same in both snapshots and is
    // left out.
    cases.push_back({"a store order's orderer memo changed, its store memo not",
                     Entry("CHANGE_MEMO_INFO", "STORE_USER",
                           {{"ordererOrderMemo", "벨 누르기"}, {"storeOrderMemo", "단골"}},
                           {{"ordererOrderMemo", "문 앞"}, {"storeOrderMemo", "단골"}}),
                     "self",
                     "",
                     {{QStringLiteral("벨 누르기"), QStringLiteral("문 앞")}}});
    // With one number changed, the title says whose it is through its suffix, and the row carries
    // no label. The next case is the counterpart: two changed numbers give two labelled rows under
    // the plain title.
    cases.push_back({"only the receiver's phone changed",
                     Entry("CHANGE_PHONE_INFO", "STORE_USER",
                           {{"ordererPhone", "01011112222"}, {"receiverPhone", "01033334444"}},
                           {{"ordererPhone", "01011112222"}, {"receiverPhone", "01055556666"}}),
                     "marvento",
                     "_FOR_RECEIVER",
                     {{QStringLiteral("010-3333-4444"), QStringLiteral("010-5555-6666")}}});
    cases.push_back(
        {"both phones changed to different numbers",
         Entry("CHANGE_PHONE_INFO", "STORE_USER",
               {{"ordererPhone", "01011112222"}, {"receiverPhone", "01033334444"}},
               {{"ordererPhone", "01077778888"}, {"receiverPhone", "01055556666"}}),
         "marvento",
         "",
         {{Sub("ordererPhone") + QStringLiteral("010-1111-2222"), QStringLiteral("010-7777-8888")},
          {Sub("receiverPhone") + QStringLiteral("010-3333-4444"),
           QStringLiteral("010-5555-6666")}}});
    // Equal amounts give no row, but the block's title and time are still built and are checked
    // like the others.
    cases.push_back({"the order amount unchanged",
                     Entry("CHANGE_PRODUCT_INFO", "STORE_USER", {{"actualPayPrice", 18000}},
                           {{"actualPayPrice", 18000}}),
                     "marvento",
                     "",
                     {}});
    for (const TCase &c : cases) {
        const TOrderHistoryBlockView view =
            BuildOrderHistoryBlock(*c.History, c.OrderAgencyId, TAddressType::atRoad);
        EXPECT_EQ(view.TimeText, QStringLiteral("03월 14일 09:05")) << c.Name;
        EXPECT_EQ(view.TitleKey, QStringLiteral("text.Orders.Commons.orderHistoryTitle.")
                                     + EnumToWire(c.History->GetEventName()) + c.TitleSuffix)
            << c.Name;
        // Must be an ASSERT: the loop below indexes view.Rows by the expected count and would run
        // past its end if rows were missing. A mismatch ends the whole test, so later cases do not
        // run.
        ASSERT_EQ(view.Rows.size(), c.Rows.size()) << c.Name;
        for (std::size_t i = 0; i < c.Rows.size(); ++i) {
            EXPECT_EQ(view.Rows[i].Before, c.Rows[i].first) << c.Name << " row " << i;
            EXPECT_EQ(view.Rows[i].After, c.Rows[i].second) << c.Name << " row " << i;
        }
    }
}

TEST_F(OrderHistoryRows, TheAddressRowAddsTheBuildingAndTheDetailOnce)
{
    const auto history = Entry("CHANGE_DROP_INFO", "STORE_USER",
                               {{"dropRoadAddress", "서울특별시 강남구 테헤란로 152"},
                                {"dropJibunAddress", "서울특별시 강남구 역삼동 737"},
                                {"buildingName", "강남파이낸스센터"},
                                {"dropAddressDetail", "12층"}},
                               {{"dropRoadAddress", "서울특별시 강남구 학동로 401 금하빌딩"},
                                {"dropJibunAddress", "서울특별시 강남구 논현동 1"},
                                {"buildingName", "금하빌딩"},
                                {"dropAddressDetail", ""}});
    const TOrderHistoryBlockView road =
        BuildOrderHistoryBlock(*history, QStringLiteral("marvento"), TAddressType::atRoad);
    ASSERT_EQ(road.Rows.size(), 1u);
    // The city and district are dropped from the front, then the building and the detail are
    // added, each after a space.
    EXPECT_EQ(road.Rows[0].Before, QStringLiteral("테헤란로 152 강남파이낸스센터 12층"));
    // The new address names its building already; it has no detail.
    EXPECT_EQ(road.Rows[0].After, QStringLiteral("학동로 401 금하빌딩 "));
    EXPECT_FALSE(road.Rows[0].UseEllipsis);
    // The same entry with the other address type takes the text from dropJibunAddress; the
    // building and the detail are added in the same way.
    const TOrderHistoryBlockView lot =
        BuildOrderHistoryBlock(*history, QStringLiteral("marvento"), TAddressType::atJibun);
    EXPECT_EQ(lot.Rows[0].Before, QStringLiteral("역삼동 737 강남파이낸스센터 12층"));
}

TEST_F(OrderHistoryRows, TheEditorLineNamesWhoChangedTheOrder)
{
    const json none = json::object();
    const json memo = {{"ordererOrderMemo", "a"}};
    // The entry is a temporary that is destroyed when the lambda returns, while the view is read
    // afterwards, so the view has to hold its own texts.
    const auto text = [&](const char *AEditor) {
        return BuildOrderHistoryBlock(*Entry("CHANGE_MEMO_INFO", AEditor, none, memo),
                                      QStringLiteral("marvento"), TAddressType::atRoad);
    };
    // Each entry carries the same editorName. It is shown for a store user, while an administrator
    // and the system get a fixed word in its place.
    EXPECT_EQ(text("STORE_USER").EditorText, QStringLiteral("코르반 님이 변경"));
    EXPECT_EQ(text("ADMIN_USER").EditorText, QStringLiteral("관리자 님이 변경"));
    EXPECT_EQ(text("INTERNAL_SYSTEM").EditorText, QStringLiteral("시스템 님이 변경"));
    const TOrderHistoryBlockView agency = text("DEV_USER_DELIVERY_AGENCY");
    EXPECT_TRUE(agency.ShowAgency);
    EXPECT_TRUE(agency.DeliveryLogo);
    EXPECT_EQ(agency.AgencyName, QStringLiteral("코르반"));
    EXPECT_EQ(agency.EditorText, QStringLiteral("코르반 변경"));
    EXPECT_FALSE(text("STORE_USER").ShowAgency);
}

// ---- The popup on the stand-in

class OrderHistoryPopup : public OrderActionTest
{
protected:
    // Runs the event loop until the read has ended, for at most ten seconds. Failure sets the flag
    // too, so a refused read does not wait for the timeout; the caller notices it by the number of
    // entries.
    void ReadHistories()
    {
        bool done = false;
        Histories.ReadOrderHistoriesAsync(
            101, 5003, [&](TObject *) { done = true; },
            [&](TObject *, int, const TGqlErrors &, const QString &) { done = true; });
        ASSERT_TRUE(ProcessEventsUntil([&] { return done; }, 10000));
    }
    TOrderHistoryList Histories;
};

TEST_F(OrderHistoryPopup, TheStoreOrdersHistoryShowsItsTextsWholeAndSkipsEmptyEntries)
{
    ReadHistories();
    ASSERT_EQ(Histories.Count(), 3);
    // Proves that the callback ran. Without it, a popup that closed by itself with mrOk would pass
    // with none of the checks made.
    bool shown = false;
    // Waits for the opening transition to end, because heights and positions are compared below.
    WhenReady<TFrmOrderHistory>(
        [](TFrmOrderHistory *APopup) { return !APopup->IsTransitionRunning(); },
        [&](TFrmOrderHistory *APopup) {
            shown = true;
            const QList<TFrameOrderHistory *> &blocks = APopup->Blocks();
            ASSERT_EQ(blocks.size(), 3);
            // Newest first: the charge change, the entry without snapshots, the memo.
            // The fee changed; the extra charges came without their total, which did not change.
            EXPECT_EQ(blocks[0]->Rows().size(), 1);
            EXPECT_EQ(blocks[1]->height(), 0);
            EXPECT_TRUE(blocks[1]->isHidden());
            ASSERT_EQ(blocks[2]->Rows().size(), 1);
            // The text has been through two layers of JSON strings, the snapshot's and the
            // entry's. One unescaping too few or too many would change the quotes, the backslash
            // or the line break.
            EXPECT_EQ(blocks[2]->Rows()[0]->AfterLabel()->Text(),
                      QString::fromUtf8("문 앞 \"조용히\" 두고 C:\\벨 금지\n두 번째 줄 \u00e9 "
                                        "\xF0\x9F\x8D\x97"));
            EXPECT_EQ(blocks[2]->Rows()[0]->BeforeLabel()->Text(), QStringLiteral("단골"));
            // The editor's name here already ends in 님, and the line adds its own, so the doubled
            // syllable is expected.
            EXPECT_EQ(blocks[2]->EditorLabel()->Text(), QStringLiteral("사장님 님이 변경"));
            // No gap where the empty entry lies.
            const int gap = blocks[2]->y() - (blocks[0]->y() + blocks[0]->height());
            // One spacing of 4 scaled pixels between the first and third blocks. Had the hidden
            // block kept a spacing of its own, the distance would be 8.
            EXPECT_EQ(gap, ScaledPixels(APopup, 4));
            // This press ends Execute below and gives it its mrOk.
            ClickOn(APopup->findChild<TFendixButton *>(QStringLiteral("btnClose")));
        });
    EXPECT_EQ(TFrmOrderHistory::Execute(nullptr, Histories, QStringLiteral("self")),
              ModalResults::mrOk);
    EXPECT_TRUE(shown);
}

TEST_F(OrderHistoryPopup, AnEmptyHistoryClosesAtOnce)
{
    TOrderHistoryList empty;
    // No WhenReady is registered, so nothing here would close a popup that did open; Execute has
    // to return by itself.
    EXPECT_EQ(TFrmOrderHistory::Execute(nullptr, empty, QStringLiteral("self")),
              ModalResults::mrOk);
    EXPECT_EQ(VisibleTopLevel<TFrmOrderHistory>(), nullptr);
}

class OrderHistoryShots : public OrderHistoryPopup,
                          public ::testing::WithParamInterface<const char *>
{
protected:
    void SetUp() override
    {
        // Set before the base SetUp, so that the set-up already runs with the style under test.
        StyleName = QString::fromLatin1(GetParam());
        OrderHistoryPopup::SetUp();
    }
    // Opens the popup, takes one picture and closes it again. The size goes into the picture's
    // name, so the two calls in one test do not share a name.
    void Shoot(const QString &ASize)
    {
        WhenReady<TFrmOrderHistory>(
            [](TFrmOrderHistory *APopup) { return !APopup->IsTransitionRunning(); },
            [&](TFrmOrderHistory *APopup) {
                ShootWindow(QStringLiteral("detail"), QStringLiteral("history_") + ASize,
                            QString::fromLatin1(GetParam()), APopup);
                // Closes the popup from code; these tests take pictures and do not check the
                // result.
                APopup->SetModalResult(ModalResults::mrOk);
            });
        TFrmOrderHistory::Execute(nullptr, Histories, QStringLiteral("self"));
    }
};

TEST_P(OrderHistoryShots, TheHistoryOnASmallAndALargeWindow)
{
    ReadHistories();
    Shoot(QStringLiteral("small"));
    // The scale grows by 3/2 between the two pictures, while no popup is open; the history read
    // once serves both.
    ChangeScale(MainForm.get(), 3, 2);
    Shoot(QStringLiteral("large"));
}

// Runs the test once for each style set, giving two pictures per set.
INSTANTIATE_TEST_SUITE_P(Sets, OrderHistoryShots, StyleSets(), StyleSetName);

} // namespace
