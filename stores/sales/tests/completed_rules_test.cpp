#include "support/OrderWindowTestSupport.h"

#include "UCompletedOrderRules.h"
#include "UExcelDownloads.h"
#include "UFinishedOrderStats.h"
#include "UOrderStatusesCount.h"
#include "UOrders.h"

#include <gtest/gtest.h>

// What the completed-orders and sales pages decide without their widgets: the periods on both
// bases around seven o'clock, the date-range popup's edges, the tabs' counts and pages, the
// table's cells, the sales rows, and which Excel announcements the main window takes.

using namespace order_window_test;
using namespace CompletedOrders;

namespace {

struct TPeriodCase
{
    const char *Name;
    TPeriodButton Button;
    TStandardTime Basis;
    TDateTime Now;
    TDateTime From;
    TDateTime To;
};

class CompletedPeriods : public ::testing::TestWithParam<TPeriodCase>
{
};

TEST_P(CompletedPeriods, FollowTheBasisAndTheButton)
{
    const TPeriodCase &c = GetParam();
    const TPeriod period = PeriodOf(c.Button, c.Basis, c.Now);
    EXPECT_DOUBLE_EQ(period.From, c.From);
    EXPECT_DOUBLE_EQ(period.To, c.To);
}

const TDateTime k0659 = At(2026, 3, 14, 6, 59);
const TDateTime k0700 = At(2026, 3, 14, 7, 0);

INSTANTIATE_TEST_SUITE_P(
    Cases, CompletedPeriods,
    ::testing::Values(
        TPeriodCase{"OperationTodayAt0659", TPeriodButton::pbToday, TStandardTime::stOperation,
                    k0659, At(2026, 3, 14, 0, 0), At(2026, 3, 15, 0, 0)},
        TPeriodCase{"SettlementTodayAt0659", TPeriodButton::pbToday, TStandardTime::stSettlement,
                    k0659, At(2026, 3, 13, 7, 0), At(2026, 3, 14, 7, 0)},
        TPeriodCase{"SettlementTodayAt0700", TPeriodButton::pbToday, TStandardTime::stSettlement,
                    k0700, At(2026, 3, 14, 7, 0), At(2026, 3, 15, 7, 0)},
        TPeriodCase{"SettlementWeekAt0659", TPeriodButton::pbOneWeek, TStandardTime::stSettlement,
                    k0659, At(2026, 3, 7, 7, 0), At(2026, 3, 14, 7, 0)},
        TPeriodCase{"SettlementMonthAt0700", TPeriodButton::pbOneMonth, TStandardTime::stSettlement,
                    k0700, At(2026, 2, 12, 7, 0), At(2026, 3, 15, 7, 0)},
        TPeriodCase{"OperationWeekAt0700", TPeriodButton::pbOneWeek, TStandardTime::stOperation,
                    k0700, At(2026, 3, 8, 0, 0), At(2026, 3, 15, 0, 0)},
        TPeriodCase{"OperationMonthAt0659", TPeriodButton::pbOneMonth, TStandardTime::stOperation,
                    k0659, At(2026, 2, 12, 0, 0), At(2026, 3, 15, 0, 0)}),
    [](const ::testing::TestParamInfo<TPeriodCase> &AInfo) { return AInfo.param.Name; });

TEST(CompletedPeriodCustom, CutsToMidnightOrMovesToSeven)
{
    const TPeriod chosen{At(2026, 3, 1, 15, 20), At(2026, 3, 5, 0, 0)};
    const TPeriod operation =
        PeriodOf(TPeriodButton::pbSelectDate, TStandardTime::stOperation, k0700, chosen);
    EXPECT_DOUBLE_EQ(operation.From, At(2026, 3, 1, 0, 0));
    EXPECT_DOUBLE_EQ(operation.To, At(2026, 3, 5, 0, 0));
    const TPeriod settlement =
        PeriodOf(TPeriodButton::pbSelectDate, TStandardTime::stSettlement, k0700, chosen);
    EXPECT_DOUBLE_EQ(settlement.From, At(2026, 3, 1, 7, 0));
    EXPECT_DOUBLE_EQ(settlement.To, At(2026, 3, 5, 7, 0));
}

// ---- The date-range popup's edges --------------------------------------------------------------

struct TRangeCase
{
    const char *Name;
    int StartDaysBack;
    int SpanDays; // end minus start
    TSelectDateCheck Expected;
};

class SelectDateEdges : public ::testing::TestWithParam<TRangeCase>
{
};

TEST_P(SelectDateEdges, AcceptThirtyDaysWithinTheLimit)
{
    const TRangeCase &c = GetParam();
    const TDateTime today = At(2026, 3, 14, 12, 0);
    const TDateTime from = At(2026, 3, 14, 0, 0) - c.StartDaysBack;
    EXPECT_EQ(CheckSelectDate(from, from + c.SpanDays, today, kSelectDateLimitDays), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SelectDateEdges,
    ::testing::Values(TRangeCase{"Span29", 40, 29, TSelectDateCheck::sdcAccepted},
                      TRangeCase{"Span30", 40, 30, TSelectDateCheck::sdcAccepted},
                      TRangeCase{"Span31", 40, 31, TSelectDateCheck::sdcTooLong},
                      TRangeCase{"OneDayToday", 0, 0, TSelectDateCheck::sdcAccepted},
                      TRangeCase{"Back179", 179, 3, TSelectDateCheck::sdcAccepted},
                      TRangeCase{"Back180", 180, 3, TSelectDateCheck::sdcTooEarly},
                      TRangeCase{"Back181", 181, 3, TSelectDateCheck::sdcTooEarly}),
    [](const ::testing::TestParamInfo<TRangeCase> &AInfo) { return AInfo.param.Name; });

class CompletedTexts : public OrderWindowTest
{
};

TEST_F(CompletedTexts, TooEarlyTextKeepsItsWordsOutOfTheDatePattern)
{
    // The Korean patterns quote their words: no letter of them is read as a date part.
    const TDateTime today = At(2026, 9, 20, 12, 0);
    const QString sameYear =
        SelectDateErrorText(TSelectDateCheck::sdcTooEarly, At(2026, 3, 1, 0, 0), today, 180);
    EXPECT_TRUE(sameYear.startsWith(QStringLiteral("180"))) << sameYear.toStdString();
    EXPECT_TRUE(sameYear.contains(QStringLiteral("3월 25일부터"))) << sameYear.toStdString();
    EXPECT_FALSE(sameYear.contains(QLatin1Char('\''))) << sameYear.toStdString();
    const QString otherYear = SelectDateErrorText(
        TSelectDateCheck::sdcTooEarly, At(2025, 12, 1, 0, 0), At(2026, 3, 14, 12, 0), 180);
    EXPECT_TRUE(otherYear.contains(QStringLiteral("2025년 9월 16일부터")))
        << otherYear.toStdString();
    EXPECT_EQ(SelectDateErrorText(TSelectDateCheck::sdcTooLong, 0, today, 180),
              T("text.Orders.CompletedOrders.TooLongPeriod"));
    EXPECT_EQ(PeriodText(At(2026, 3, 14, 0, 0), At(2026, 3, 15, 0, 0)),
              QStringLiteral("2026-03-14 00:00 ~ 2026-03-15 00:00"));
}

TEST_F(CompletedTexts, TabsCountTheirStatusesAndPages)
{
    TOrderStatusesCountList counts;
    ASSERT_TRUE(counts.FromJson(json::array(
        {{{"status", "FINISHED"}, {"count", 23}}, {{"status", "CANCELED"}, {"count", 4}}})));
    EXPECT_EQ(PageCountOf(CountOf(TStatusPage::spAll, counts)), 3);
    EXPECT_EQ(PageCountOf(CountOf(TStatusPage::spCanceled, counts)), 1);
    EXPECT_EQ(PageCountOf(0), 0);
    EXPECT_EQ(PageCountOf(10), 1);
    EXPECT_EQ(PageCountOf(11), 2);
    EXPECT_EQ(TabCaption(TStatusPage::spFinished, counts), QStringLiteral("완료 23"));
    EXPECT_EQ(TabCaption(TStatusPage::spCanceled, counts), QStringLiteral("취소 4"));
    EXPECT_EQ(TabCaption(TStatusPage::spAll, counts), QStringLiteral("전체 27"));
    TOrderStatusesCountList none;
    EXPECT_EQ(TabCaption(TStatusPage::spCanceled, none), QStringLiteral("취소"));
}

json DeliveryOrder(const char *AStatus, std::int64_t AOrderPrice, const json &ADeliveries)
{
    return {{"orderId", 7001},
            {"orderAgencyId", "marvento"},
            {"orderType", "FOR_ORDER"},
            {"status", AStatus},
            {"serveType", "DELIVERY"},
            {"createdAt", UnixMs(MinutesFromNow(-60))},
            {"totalPayPrice", AOrderPrice},
            {"actualPayPrice", AOrderPrice},
            {"paymentCardPrice", AOrderPrice},
            {"deliveries", ADeliveries}};
}

json Delivery(double AId, const char *AStatus, std::int64_t APaid, std::int64_t AFee,
              double AParent = 0)
{
    json delivery = {{"deliveryId", AId},          {"deliveryAgencyId", "qorvan"},
                     {"deliveryType", "AGENCY"},   {"status", AStatus},
                     {"paymentCardPrice", APaid},  {"actualPayPrice", APaid},
                     {"totalDeliveryPrice", AFee}, {"parentDeliveryId", AParent}};
    if (AParent > 0)
        delivery["additionType"] = "OVERLOAD";
    return delivery;
}

TEST_F(CompletedTexts, CellsShowWhatTheRidersTookAndCanceledOrdersShowDashes)
{
    const auto finished = MakeOrder(DeliveryOrder(
        "FINISHED", 23000, json::array({Delivery(8001, "DROP_FINISHED", 20000, 4000)})));
    EXPECT_EQ(PayPriceText(*finished), QStringLiteral("* 20,000원"));
    EXPECT_EQ(DeliveryChargeText(*finished), QStringLiteral("4,000원"));
    // A finished row keeps the table's own colour, light or dark.
    EXPECT_FALSE(RowBackColor(*finished, false).isValid());
    EXPECT_FALSE(RowBackColor(*finished, true).isValid());

    const auto same = MakeOrder(DeliveryOrder(
        "FINISHED", 20000, json::array({Delivery(8001, "DROP_FINISHED", 20000, 4000)})));
    EXPECT_EQ(PayPriceText(*same), QStringLiteral("20,000원"));

    const auto two =
        MakeOrder(DeliveryOrder("FINISHED", 20000,
                                json::array({Delivery(8001, "DROP_FINISHED", 20000, 4000),
                                             Delivery(8002, "DROP_FINISHED", 0, 3500, 8001)})));
    EXPECT_EQ(DeliveryChargeText(*two), QStringLiteral("7,500원"));
    EXPECT_TRUE(BadgesOf(*two).contains(T("text.Orders.Commons.additionDelivery")));

    const auto canceled = MakeOrder(
        DeliveryOrder("CANCELED", 20000, json::array({Delivery(8001, "CANCELED", 0, 0)})));
    EXPECT_EQ(PayPriceText(*canceled), QStringLiteral("-"));
    EXPECT_EQ(DeliveryChargeText(*canceled), QStringLiteral("-"));
    EXPECT_EQ(RowBackColor(*canceled, false), QColor(255, 235, 235));
    EXPECT_LT(RowBackColor(*canceled, true).lightness(), 80) << "a dark red on the dark set";
    EXPECT_EQ(BadgesOf(*canceled).value(0), T("text.Commons.Cancel"));

    json hallJson = DeliveryOrder("FINISHED", 15000, json::array());
    hallJson["serveType"] = "HALL";
    hallJson["orderAgencyDailyOrderId"] = "12";
    hallJson["orderChannel"] = "BAEMIN";
    const auto hall = MakeOrder(hallJson);
    EXPECT_EQ(PayPriceText(*hall), QStringLiteral("15,000원"));
    EXPECT_EQ(DeliveryChargeText(*hall), QStringLiteral("-"));
    EXPECT_EQ(WaitingNumberText(*hall), QStringLiteral("[대기번호 12번]"));
    EXPECT_EQ(ChannelAgencyIdOf(*hall), QStringLiteral("baemin"));
    EXPECT_EQ(ChannelAgencyIdOf(*same), QStringLiteral("marvento"));
}

// The address column names the order's address once in each kind: the setting's kind first with
// the detail, the other kind in the brackets after it, none when both kinds read the same.
TEST_F(CompletedTexts, TheAddressColumnShowsTheOtherKindOfAddressInItsBrackets)
{
    struct TCase
    {
        const char *Name;
        const char *Road;
        const char *Jibun;
        const char *Detail;
        const char *Daily;
        TAddressType MainType;
        TAddressType SubType;
        const char *Main;
        const char *Sub;
    };
    const TCase cases[] = {
        {"road first", "서울특별시 강남구 테헤란로 200", "서울특별시 강남구 역삼동 750", "6층",
         "D500", TAddressType::atRoad, TAddressType::atJibun, "[대기번호 D500번] 테헤란로 200 6층",
         "역삼동 750"},
        {"lot first", "서울특별시 강남구 테헤란로 200", "서울특별시 강남구 역삼동 750", "6층", "",
         TAddressType::atJibun, TAddressType::atRoad, "역삼동 750 6층", "테헤란로 200"},
        {"no detail", "서울특별시 강남구 테헤란로 200", "서울특별시 강남구 역삼동 750", "", "",
         TAddressType::atRoad, TAddressType::atJibun, "테헤란로 200", "역삼동 750"},
        {"one form only", "서울특별시 강남구 테헤란로 200", "", "6층", "", TAddressType::atRoad,
         TAddressType::atJibun, "테헤란로 200 6층", ""},
        {"one form only, lot first", "서울특별시 강남구 테헤란로 200", "", "6층", "",
         TAddressType::atJibun, TAddressType::atRoad, "테헤란로 200 6층", ""},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        json order = DeliveryOrder("FINISHED", 15000, json::array());
        order["dropRoadAddress"] = c.Road;
        order["dropJibunAddress"] = c.Jibun;
        order["dropAddressDetail"] = c.Detail;
        order["orderAgencyDailyOrderId"] = c.Daily;
        const TAddressCell cell = AddressCellOf(*MakeOrder(order), c.MainType, c.SubType);
        EXPECT_EQ(cell.Main.toStdString(), c.Main);
        EXPECT_EQ(cell.Sub.toStdString(), c.Sub);
    }
}

// An order whose first delivery ended without a ride and was asked again: the charge column
// shows what the delivery that went took, wherever the ended one stands in the list.
TEST_F(CompletedTexts, TheChargeOfOneDeliveryIsTheOneThatWent)
{
    struct TCase
    {
        const char *Name;
        json Deliveries;
        const char *Charge;
    };
    const TCase cases[] = {
        {"canceled first",
         json::array(
             {Delivery(8101, "CANCELED", 0, 3000), Delivery(8102, "DROP_FINISHED", 20000, 4000)}),
         "4,000원"},
        {"canceled last",
         json::array(
             {Delivery(8101, "DROP_FINISHED", 20000, 4000), Delivery(8102, "CANCELED", 0, 3000)}),
         "4,000원"},
        {"failed first",
         json::array(
             {Delivery(8101, "FAILED", 0, 2500), Delivery(8102, "DROP_FINISHED", 20000, 3500)}),
         "3,500원"},
        {"only ended ones", json::array({Delivery(8101, "CANCELED", 0, 3000)}), "0원"},
    };
    for (const TCase &c : cases) {
        const auto order = MakeOrder(DeliveryOrder("FINISHED", 20000, c.Deliveries));
        EXPECT_EQ(DeliveryChargeText(*order), QString::fromUtf8(c.Charge)) << c.Name;
    }
}

TEST_F(CompletedTexts, SalesRowsFoldDistanceIntoTheBasicFeeAndSumTheRest)
{
    TFinishedOrderStat stat;
    ASSERT_TRUE(stat.FromJson(
        json{{"deliveryOrder", {{"countOrder", 10}}},
             {"deliveryPriceInfo",
              {{"countDeliveryPrice", 12},
               {"sumDeliveryPrice", 36000},
               {"countExtraCharge", 5},
               {"sumExtraCharge", 4500},
               {"extraCharges",
                json::array({{{"chargeType", "DISTANCE"}, {"count", 2}, {"charge", 2000}},
                             {{"chargeType", "PROMOTION"}, {"count", 2}, {"charge", 1000}},
                             {{"chargeType", "PEAK_TIME"}, {"count", 1}, {"charge", 500}},
                             {{"chargeType", "WEATHER"}, {"count", 0}, {"charge", 1000}}})}}}}));
    const std::vector<SalesDetail::TRow> rows = SalesDetail::DeliveryRows(stat.DeliveryPriceInfo());
    const auto row = [&rows](const char *APanel) {
        for (const SalesDetail::TRow &r : rows)
            if (QLatin1String(r.Panel) == QLatin1String(APanel))
                return r;
        return SalesDetail::TRow{};
    };
    EXPECT_EQ(row("panelDeliveryPrice").Amount, 38000);
    EXPECT_EQ(row("panelSummaryExtraCharges").Count, 3);
    EXPECT_EQ(row("panelSummaryExtraCharges").Amount, 2500);
    EXPECT_TRUE(row("panelEtc").Visible);
    EXPECT_EQ(row("panelEtc").Count, 3);
    EXPECT_EQ(row("panelEtc").Amount, 1500);
    EXPECT_TRUE(row("panelWeather").Visible);
    EXPECT_FALSE(row("panelArea").Visible);

    TOrderSalesInfo hall;
    hall.SetValue(TOrderSalesInfo::kCountOrder, 2);
    hall.SetValue(TOrderSalesInfo::kSumPrepaidPrice, 9000);
    hall.SetValue(TOrderSalesInfo::kSumPostpaidPrice, 1000);
    int shown = 0;
    for (const SalesDetail::TRow &r :
         SalesDetail::OrderRows(TOrdersServeType::ostHall, hall, false))
        shown += r.Visible ? 1 : 0;
    EXPECT_EQ(shown, 2); // prepaid and total; no tax-free row without the setting or a count
    for (const SalesDetail::TRow &r : SalesDetail::OrderRows(TOrdersServeType::ostHall, hall, true))
        if (QLatin1String(r.Panel) == QLatin1String("panelTotal")) {
            EXPECT_EQ(r.Amount, 10000);
        }
}

} // namespace

// ---- The Excel download's announcement
// -----------------------------------------------------------

namespace {

struct TAnnouncementCase
{
    const char *Name;
    const char *Url;
    const char *FileName;
    qint64 AfterMs;
    TExcelDownloads::TCheck Expected;
};

class ExcelAnnouncements : public ::testing::TestWithParam<TAnnouncementCase>
{
};

TEST_P(ExcelAnnouncements, TakeOnlyTheAwaitedFileFromTheOwnHostsOverHttps)
{
    const TAnnouncementCase &c = GetParam();
    TExcelDownloads downloads;
    TDownloadExcelParams asked;
    asked.DownloadFileName = QStringLiteral("orders-101.xlsx");
    asked.RequestedHandle = 7;
    downloads.Set(asked, 1000);
    TDownloadExcelParams announced;
    announced.URL = QString::fromUtf8(c.Url);
    announced.DownloadFileName = QString::fromUtf8(c.FileName);
    EXPECT_EQ(downloads.Check(announced, 1000 + c.AfterMs, {QStringLiteral("127.0.0.1")}),
              c.Expected);
}

using C = TExcelDownloads::TCheck;
INSTANTIATE_TEST_SUITE_P(
    Cases, ExcelAnnouncements,
    ::testing::Values(
        TAnnouncementCase{"Awaited", "https://127.0.0.1:8443/downloads/orders-101.xlsx",
                          "orders-101.xlsx", 0, C::ecAccepted},
        TAnnouncementCase{"AtFiveMinutes", "https://127.0.0.1/d/orders-101.xlsx", "orders-101.xlsx",
                          300000, C::ecAccepted},
        TAnnouncementCase{"Expired", "https://127.0.0.1/d/orders-101.xlsx", "orders-101.xlsx",
                          300001, C::ecExpired},
        TAnnouncementCase{"PlainHttp", "http://127.0.0.1/d/orders-101.xlsx", "orders-101.xlsx", 0,
                          C::ecNotHttps},
        TAnnouncementCase{"FileScheme", "file:///etc/passwd", "orders-101.xlsx", 0, C::ecNotHttps},
        TAnnouncementCase{"OtherHost", "https://files.example.invalid/orders-101.xlsx",
                          "orders-101.xlsx", 0, C::ecOtherHost},
        TAnnouncementCase{"HostInUserPart", "https://127.0.0.1@evil.invalid/orders-101.xlsx",
                          "orders-101.xlsx", 0, C::ecNotHttps},
        TAnnouncementCase{"OtherName", "https://127.0.0.1/d/orders-102.xlsx", "orders-102.xlsx", 0,
                          C::ecOtherFile}),
    [](const ::testing::TestParamInfo<TAnnouncementCase> &AInfo) { return AInfo.param.Name; });

// Announcements that come while the request's reply is still awaited: kept, and the named
// file's taken once the reply is read, under the same checks.
struct TEarlyCase
{
    const char *Name;
    std::vector<std::pair<const char *, const char *>> Announced; // URL, file name
    bool AnotherRequestNamed; // the reply read is another control's
    const char *TakenUrl;     // "" when none is taken
};

class EarlyExcelAnnouncements : public ::testing::TestWithParam<TEarlyCase>
{
};

TEST_P(EarlyExcelAnnouncements, AreTakenOnceTheReplyNamesTheFile)
{
    const TEarlyCase &c = GetParam();
    const QStringList hosts{QStringLiteral("127.0.0.1")};
    TExcelDownloads downloads;
    TDownloadExcelParams asked;
    asked.RequestedHandle = 7;
    downloads.Set(asked, 1000);
    EXPECT_TRUE(downloads.AwaitsFileName());
    for (const auto &[url, name] : c.Announced) {
        TDownloadExcelParams announced;
        announced.URL = QString::fromUtf8(url);
        announced.DownloadFileName = QString::fromUtf8(name);
        downloads.KeepEarly(announced);
    }
    asked.DownloadFileName = QStringLiteral("orders-101.xlsx");
    asked.RequestedHandle = c.AnotherRequestNamed ? 8 : 7;
    downloads.Set(asked, 2000);
    EXPECT_FALSE(downloads.AwaitsFileName());
    const std::optional<TDownloadExcelParams> taken = downloads.TakeEarly(2000, hosts);
    EXPECT_EQ(taken ? taken->URL : QString(), QString::fromUtf8(c.TakenUrl));
    EXPECT_EQ(downloads.EarlyCount(), 0u);
    EXPECT_FALSE(downloads.TakeEarly(2000, hosts).has_value()) << "taken once";
}

constexpr const char *kAwaitedUrl = "https://127.0.0.1/d/orders-101.xlsx";

INSTANTIATE_TEST_SUITE_P(
    Cases, EarlyExcelAnnouncements,
    ::testing::Values(
        TEarlyCase{"Awaited", {{kAwaitedUrl, "orders-101.xlsx"}}, false, kAwaitedUrl},
        TEarlyCase{"AmongOtherPcsFiles",
                   {{"https://127.0.0.1/d/orders-102.xlsx", "orders-102.xlsx"},
                    {kAwaitedUrl, "orders-101.xlsx"},
                    {"https://127.0.0.1/d/orders-103.xlsx", "orders-103.xlsx"}},
                   false,
                   kAwaitedUrl},
        TEarlyCase{"OnlyAnotherFile",
                   {{"https://127.0.0.1/d/orders-102.xlsx", "orders-102.xlsx"}},
                   false,
                   ""},
        // A hostile announcement of the file is taken to be refused (and told) when nothing
        // better came; a sound one after it wins.
        TEarlyCase{"PlainHttpAlone",
                   {{"http://127.0.0.1/d/orders-101.xlsx", "orders-101.xlsx"}},
                   false,
                   "http://127.0.0.1/d/orders-101.xlsx"},
        TEarlyCase{"SoundAfterHostile",
                   {{"https://files.example.invalid/orders-101.xlsx", "orders-101.xlsx"},
                    {kAwaitedUrl, "orders-101.xlsx"}},
                   false,
                   kAwaitedUrl},
        TEarlyCase{"AnotherRequestNamed", {{kAwaitedUrl, "orders-101.xlsx"}}, true, ""}),
    [](const ::testing::TestParamInfo<TEarlyCase> &AInfo) { return AInfo.param.Name; });

TEST(EarlyExcelAnnouncementsKept, OnlyWhileAReplyIsAwaitedAndAtMostSixteen)
{
    TExcelDownloads downloads;
    TDownloadExcelParams announced;
    announced.URL = QString::fromUtf8(kAwaitedUrl);
    announced.DownloadFileName = QStringLiteral("orders-101.xlsx");
    // No request sent: nothing is kept.
    downloads.KeepEarly(announced);
    EXPECT_EQ(downloads.EarlyCount(), 0u);
    // The file named: an announcement is checked at once, not kept.
    TDownloadExcelParams asked;
    asked.RequestedHandle = 7;
    asked.DownloadFileName = QStringLiteral("orders-101.xlsx");
    downloads.Set(asked, 0);
    downloads.KeepEarly(announced);
    EXPECT_EQ(downloads.EarlyCount(), 0u);
    // Awaited: kept up to the limit, the oldest first out.
    asked.DownloadFileName.clear();
    downloads.Set(asked, 0);
    downloads.KeepEarly(announced);
    TDownloadExcelParams other = announced;
    other.DownloadFileName = QStringLiteral("orders-102.xlsx");
    for (std::size_t i = 0; i < TExcelDownloads::kMaxEarly; ++i)
        downloads.KeepEarly(other);
    EXPECT_EQ(downloads.EarlyCount(), TExcelDownloads::kMaxEarly);
    asked.DownloadFileName = QStringLiteral("orders-101.xlsx");
    downloads.Set(asked, 0);
    EXPECT_FALSE(downloads.TakeEarly(0, {QStringLiteral("127.0.0.1")}).has_value())
        << "the oldest, the awaited file's, went first";
    // A stop drops what was kept.
    asked.DownloadFileName.clear();
    downloads.Set(asked, 0);
    downloads.KeepEarly(announced);
    downloads.Clear();
    EXPECT_EQ(downloads.EarlyCount(), 0u);
}

TEST(ExcelSaveNames, ArePlainNamesEndingInXlsx)
{
    EXPECT_EQ(TExcelDownloads::SaveName(QStringLiteral("orders-101.xlsx")),
              QStringLiteral("orders-101.xlsx"));
    EXPECT_EQ(TExcelDownloads::SaveName(QStringLiteral("../../evil.xlsx")),
              QStringLiteral("evil.xlsx"));
    EXPECT_EQ(TExcelDownloads::SaveName(QStringLiteral("..\\\\windows\\\\run.exe")),
              QStringLiteral("run.exe.xlsx"));
    EXPECT_EQ(TExcelDownloads::SaveName(QStringLiteral("a:b*c?.XLSX")), QStringLiteral("abc.XLSX"));
    EXPECT_EQ(TExcelDownloads::SaveName(QStringLiteral("..")), QStringLiteral("orders.xlsx"));
    EXPECT_TRUE(TExcelDownloads::IsWorkbookPath(QStringLiteral("/tmp/a.xlsx")));
    EXPECT_FALSE(TExcelDownloads::IsWorkbookPath(QStringLiteral("/tmp/a.xlsx.exe")));
    TExcelDownloads downloads;
    TDownloadExcelParams any;
    any.DownloadFileName = QStringLiteral("orders-101.xlsx");
    any.URL = QStringLiteral("https://127.0.0.1/d/orders-101.xlsx");
    EXPECT_EQ(downloads.Check(any, 0, {QStringLiteral("127.0.0.1")}), C::ecNothingPending);
    downloads.Set(any, 0);
    downloads.Clear();
    EXPECT_EQ(downloads.Check(any, 0, {QStringLiteral("127.0.0.1")}), C::ecNothingPending);
}

} // namespace
