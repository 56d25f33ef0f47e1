#include "support/EntryTestSupport.h"

#include "TestCaseNames.h"
#include "UConvertUtils.h"
#include "ULoggers.Secrets.h"
#include "UNewOrderSheetPresentations.h"
#include "UOrderCreationRules.h"
#include "UOrderLists.h"
#include "UOrders.h"
#include "UTypes.Model.h"

#include <gtest/gtest.h>

#include <cmath>

// The create-orders page's decisions as tables: the tab row's paging at several scales, a tab's
// elapsed time, badge and address line, which sheets the left menu counts and which are kept in
// the cache, and the creation's routes and refusals.

using namespace entry_test;

namespace {

using SheetsPageRules = OrderWindowTest;

// The row at a scale, rounded as the kit scales design pixels.
TNewOrderRowGeometry RowAt(double AScale, int ARowWidth = 772)
{
    const auto px = [AScale](int ADesign) {
        return static_cast<int>(std::lround(ADesign * AScale));
    };
    return {px(ARowWidth), px(30), px(70), px(168), px(8), px(16)};
}

} // namespace

TEST_F(SheetsPageRules, TheTabRowPagesAtEveryScale)
{
    struct TCase
    {
        const char *Name;
        TNewOrderRowGeometry Row;
        int Sheets;
        int First, Other, Pages;
    };
    const TCase cases[] = {
        {"Design100Empty", RowAt(1.0), 0, 3, 4, 0},
        {"Design100Three", RowAt(1.0), 3, 3, 4, 1},
        {"Design100Four", RowAt(1.0), 4, 3, 4, 2},
        {"Design100Seven", RowAt(1.0), 7, 3, 4, 2},
        {"Design100Eight", RowAt(1.0), 8, 3, 4, 3},
        {"Scale125Four", RowAt(1.25), 4, 3, 4, 2},
        {"Scale150Eight", RowAt(1.5), 8, 3, 4, 3},
        // A wider row (a wider window) holds more tabs a page.
        {"WideRowNine", RowAt(1.0, 1130), 9, 5, 6, 2},
        // A row narrower than one tab still pages one tab at a time.
        {"NarrowRow", RowAt(1.0, 150), 3, 1, 1, 3},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const TNewOrderPaging paging(c.Row, c.Sheets);
        EXPECT_EQ(paging.FirstPageTabs(), c.First);
        EXPECT_EQ(paging.OtherPageTabs(), c.Other);
        EXPECT_EQ(paging.PageCount(), c.Pages);
        // Every tab of a page lies inside the row on its page (a row too narrow for one tab
        // shows its one tab cut), one after another; the first tab of a later page starts where
        // the add button stands on the first.
        const int firstTab = c.Row.AddLeft + c.Row.AddWidth + c.Row.AddGap;
        for (int i = 0; i < c.Sheets; ++i) {
            const int page = paging.PageOf(i);
            const int left = paging.TabLeft(i, page);
            EXPECT_GE(left, page == 0 ? firstTab : c.Row.AddLeft) << i;
            EXPECT_LE(left + c.Row.TabWidth, std::max(c.Row.RowWidth, firstTab + c.Row.TabWidth))
                << i;
            if (i > 0 && paging.PageOf(i - 1) == page) {
                EXPECT_EQ(left, paging.TabLeft(i - 1, page) + c.Row.TabWidth + c.Row.Gap) << i;
            } else if (page > 0) {
                EXPECT_EQ(left, c.Row.AddLeft) << i;
            }
        }
        EXPECT_EQ(paging.ClampPage(99), std::max(0, c.Pages - 1));
        EXPECT_EQ(paging.ClampPage(-1), 0);
    }
}

TEST_F(SheetsPageRules, ATabsTimeBadgeAndAddress)
{
    const TDateTime now = Now();
    const auto minutesAgo = [now](double AMinutes) { return now - AMinutes / (24 * 60); };
    struct TTimeCase
    {
        double MinutesAgo;
        QString Text;
    };
    const QString minutes = T("formats.minute-before");
    const QString hours = T("formats.hour-before");
    for (const TTimeCase &c :
         {TTimeCase{0, T("text.Commons.JustBefore")}, TTimeCase{0.99, T("text.Commons.JustBefore")},
          TTimeCase{59, QString(minutes).replace(QStringLiteral("%d"), QStringLiteral("59"))},
          TTimeCase{59.99, QString(minutes).replace(QStringLiteral("%d"), QStringLiteral("59"))},
          TTimeCase{60, QString(hours).replace(QStringLiteral("%d"), QStringLiteral("1"))},
          TTimeCase{61, QString(hours).replace(QStringLiteral("%d"), QStringLiteral("1"))},
          TTimeCase{125, QString(hours).replace(QStringLiteral("%d"), QStringLiteral("2"))}})
        EXPECT_EQ(NewOrderElapsedText(minutesAgo(c.MinutesAgo), now), c.Text) << c.MinutesAgo;

    struct TSheetCase
    {
        const char *Name;
        json Sheet;
        QString Badge;
        QString BadgeStyle;
        QString Address;
        QString AddressStyle;
    };
    const TSheetCase cases[] = {
        {"Empty",
         json::object(),
         {},
         {},
         T("text.Orders.CreateOrders.NewOrderSheet"),
         QStringLiteral("labels-captions-medium-grey")},
        {"PackingWithAPhone",
         {{"serveType", "PACKING"}, {"ordererPhone", "01012345678"}},
         T("text.Orders.Commons.Packing"),
         QStringLiteral("panels-packing-indicator"),
         QStringLiteral("010-1234-5678"),
         QStringLiteral("labels-captions-medium-black")},
        {"ReservedWithAnAddress",
         {{"isReservation", true},
          {"dropWishAt", UnixMs(MinutesFromNow(120))},
          {"dropRoadAddress", "서울특별시 강남구 테헤란로 152"},
          {"dropJibunAddress", "서울특별시 강남구 역삼동 737"},
          {"dropAddressDetail", "12층"}},
         T("text.Orders.Commons.Reservation"),
         QStringLiteral("panels-reservation-indicator"),
         QStringLiteral("테헤란로 152 12층"),
         QStringLiteral("labels-captions-medium-black")},
        // A reorder wins over the reservation's badge.
        {"ReorderReserved",
         {{"isReservation", true},
          {"reorderRelation", {{"parentOrderId", 5011}, {"reorderType", "OVERLOAD"}}}},
         T("text.Orders.Commons.reorder"),
         QStringLiteral("panels-hall-indicator"),
         T("text.Orders.CreateOrders.NewOrderSheet"),
         QStringLiteral("labels-captions-medium-grey")},
        // A delivery sheet's phone alone is no address line.
        {"DeliveryWithAPhoneOnly",
         {{"ordererPhone", "01012345678"}},
         {},
         {},
         T("text.Orders.CreateOrders.NewOrderSheet"),
         QStringLiteral("labels-captions-medium-grey")},
    };
    for (const TSheetCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const auto sheet = MakeOrder(SheetJson(c.Sheet));
        const TNewOrderBadge badge = NewOrderBadge(*sheet);
        EXPECT_EQ(badge.Text, c.Badge);
        EXPECT_EQ(badge.StyleId, c.BadgeStyle);
        const TNewOrderAddressLine line = NewOrderAddressLine(*sheet, TAddressType::atRoad);
        EXPECT_EQ(line.Text, c.Address);
        EXPECT_EQ(line.StyleId, c.AddressStyle);
    }
}

TEST_F(SheetsPageRules, WhichSheetsCountAndWhichAreCached)
{
    struct TCase
    {
        const char *Name;
        json Sheet;
        bool Counts; // alone in the list
        bool Cached;
    };
    const TCase cases[] = {
        {"Untouched", json::object(), false, false},
        {"OnlyLines",
         {{"orderProducts", json::array({{{"name", "치킨"}, {"totalPrice", 18000}}})}},
         false,
         false},
        {"APhone", {{"ordererPhone", "01012345678"}}, true, true},
        {"AnAmount", {{"actualPayPrice", 12000}}, true, false},
        {"ADetail", {{"dropAddressDetail", "12층"}}, true, true},
        {"ContactFree", {{"isUntact", true}}, false, true},
        {"Reserved", {{"isReservation", true}}, false, true},
        {"PackingUntouched", {{"serveType", "PACKING"}}, false, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TOrderList list;
        list.AddItem(MakeOrder(SheetJson(c.Sheet)).release());
        EXPECT_EQ(SheetsBeingWritten(list), c.Counts ? 1 : 0);
        EXPECT_EQ(SheetWorthCaching(*list.First()), c.Cached);
        // Two sheets count as two, whatever is on them.
        list.AddItem(MakeOrder(SheetJson()).release());
        EXPECT_EQ(SheetsBeingWritten(list), 2);
    }
}

TEST_F(SheetsPageRules, CreationRoutesAndRefusals)
{
    EXPECT_EQ(CreationRoute(false, TOrdersReorderType::ortNone), TCreationRoute::crDeliveryOrder);
    EXPECT_EQ(CreationRoute(false, TOrdersReorderType::ortEtc), TCreationRoute::crDeliveryReorder);
    EXPECT_EQ(CreationRoute(true, TOrdersReorderType::ortNone), TCreationRoute::crPackingOrder);
    EXPECT_EQ(CreationRoute(true, TOrdersReorderType::ortOverload),
              TCreationRoute::crPackingReorder);
    EXPECT_TRUE(CreationNeedsPreCheck(TCreationRoute::crDeliveryReorder,
                                      TDeliveriesDeliveryType::ddtAgency));
    EXPECT_FALSE(
        CreationNeedsPreCheck(TCreationRoute::crDeliveryOrder, TDeliveriesDeliveryType::ddtSelf));
    EXPECT_FALSE(
        CreationNeedsPreCheck(TCreationRoute::crPackingOrder, TDeliveriesDeliveryType::ddtAgency));

    // The limit counts only when set, and only once passed.
    const TDateTime limit = Now();
    EXPECT_FALSE(ReorderLimitPassed(0, Now()));
    EXPECT_FALSE(ReorderLimitPassed(limit, limit));
    EXPECT_TRUE(ReorderLimitPassed(limit, limit + 1.0 / kMSecsPerDay));

    struct TCase
    {
        const char *Name;
        const char *Code;
        bool Packing;
        bool CannotReorder;
        const char *Toast;
    };
    const TCase cases[] = {
        {"Masked", "NOT_ALLOW_ORDER_MASKED", false, true, ""},
        {"MaskedPacking", "NOT_ALLOW_ORDER_MASKED", true, true, ""},
        {"InvalidAddress", "INVALID_ADDRESS", false, false,
         "messages.deliveryRejected.INVALID_ADDRESS"},
        {"InvalidAddressPacking", "INVALID_ADDRESS", true, false, "errors.orders.cannot-create"},
        {"Other", "INTERNAL_SERVER_ERROR", false, false, "errors.orders.cannot-create"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TGqlErrors errors;
        errors.AddError({}, QLatin1String(c.Code), {}, {});
        const TCreationRefusal refusal = CreationRefusal(errors, c.Packing);
        EXPECT_EQ(refusal.CannotReorder, c.CannotReorder);
        EXPECT_EQ(refusal.ToastKey, QLatin1String(c.Toast));
    }
    TGqlErrors extraCharge;
    extraCharge.AddError(QStringLiteral("DELIVERY_NOT_POSSIBLE"),
                         QStringLiteral("EXTRA_CHARGE_NOT_ACCEPTED"), {}, {});
    EXPECT_TRUE(CreationPreCheckStops(extraCharge));
    TGqlErrors other;
    other.AddError(QStringLiteral("DELIVERY_NOT_POSSIBLE"),
                   QStringLiteral("OUT_OF_DELIVERY_POSSIBLE_AREA"), {}, {});
    EXPECT_FALSE(CreationPreCheckStops(other));
}

TEST_F(SheetsPageRules, AReorderMayBeMadeThreeHoursAfterTheLastEndingStatus)
{
    const std::int64_t hour = 3600 * 1000;
    const std::int64_t at = 1773400000000; // a moment in 2026
    const auto status = [](const char *AStatus, std::int64_t AChangedAt) {
        return json{{"orderStatusId", AChangedAt % 1000 + 1},
                    {"orderId", 7801},
                    {"status", AStatus},
                    {"changedAt", AChangedAt}};
    };
    struct TCase
    {
        const char *Name;
        const char *Status;
        json Statuses;
        std::int64_t Limit; // 0: none
    };
    const TCase cases[] = {
        {"Finished", "FINISHED",
         json::array({status("ACCEPTED", at - hour), status("FINISHED", at)}), at + 3 * hour},
        {"TheLaterOfTwoFinishes", "FINISHED",
         json::array({status("FINISHED", at + hour), status("FINISHED", at)}), at + 4 * hour},
        {"Canceled", "CANCELED", json::array({status("CANCELED", at)}), at + 3 * hour},
        {"CanceledAfterAFinish", "CANCELED",
         json::array({status("FINISHED", at - hour), status("CANCELED", at)}), at + 3 * hour},
        {"FinishedWithoutItsStatusLine", "FINISHED", json::array({status("ACCEPTED", at)}), 0},
        {"StillRunning", "ACCEPTED", json::array({status("FINISHED", at)}), 0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const auto parent = MakeOrder(
            SheetJson({{"orderId", 7801}, {"status", c.Status}, {"orderStatuses", c.Statuses}}));
        const TDateTime limit = ReorderLimitOf(*parent);
        if (c.Limit == 0)
            EXPECT_EQ(limit, 0);
        else
            EXPECT_EQ(TConvertUtil::DateTimeToUnix(limit), c.Limit);
    }
}

TEST_F(SheetsPageRules, TheCallerIdLogLineHoldsNoAddressOrPhone)
{
    const auto created =
        MakeOrder(SheetJson({{"orderId", 6001},
                             {"ordererPhone", "01011112222"},
                             {"dropRoadAddress", "서울특별시 강남구 논현로 508"},
                             {"dropJibunAddress", "서울특별시 강남구 역삼동 648-1"},
                             {"dropAddressDetail", "302호"}}));
    const json data = CidOrderLogData(*created, QStringLiteral("서울특별시 강남구 논현로 508"),
                                      QStringLiteral("서울특별시 강남구 역삼동 648-1"),
                                      QStringLiteral("301호"), TDeliveriesDeliveryType::ddtAgency);
    // What a logger receives: the entry after the log's scrubber.
    json logged = data;
    QString message;
    TLogSecrets::ScrubEntry(message, logged);
    const std::string text = logged.dump();
    for (const char *detail : {"01011112222", "1111", "논현로", "역삼동", "301호", "302호"})
        EXPECT_EQ(text.find(detail), std::string::npos) << detail;
    // The data itself holds no address.
    for (const char *detail : {"논현로", "역삼동", "301호", "302호"})
        EXPECT_EQ(data.dump().find(detail), std::string::npos) << detail;
    EXPECT_EQ(logged["cidOrder"]["orderId"], 6001);
    EXPECT_EQ(logged["cidOrder"]["ordererPhone"], "010-****-2222");
    EXPECT_EQ(data["cidOrder"]["deliveryType"], "AGENCY");
    // The detail changed: the store did not keep the caller's address as it was.
    EXPECT_FALSE(data["cidOrder"]["keptCallerAddress"].get<bool>());
    EXPECT_TRUE(data["user"].contains("userId"));
    EXPECT_EQ(data["user"].size(), 3u);
}
