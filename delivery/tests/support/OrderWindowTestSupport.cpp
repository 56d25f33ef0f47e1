/*
 * Sets the stage for an order window test: agencies, a current store, a pinned clock and a view of
 * the log that starts with the running test. SetUp loads the shared objects and pins the clock
 * last; TearDown lets the clock go again. The catalogue, the user and the logger outlive a single
 * test, so SetUp fills the first two afresh and for the log only remembers how far it had grown.
 * The JSON helpers build the orders and status entries a test feeds to its windows.
 */
#include "OrderWindowTestSupport.h"

#include "UAgenciesDataHandlers.h"
#include "UConvertUtils.h"
#include "UDeliveryAgencies.h"
#include "UFendixFormBases.h"
#include "UFendixPanels.h"
#include "ULocales.h"
#include "UStores.h"
#include "UUsers.h"

#include <QWidget>

namespace order_window_test {

TDateTime At(int AYear, int AMonth, int ADay, int AHour, int AMinute, int ASecond)
{
    return EncodeDateTime(AYear, AMonth, ADay, AHour, AMinute, ASecond);
}

std::int64_t UnixMs(TDateTime ADateTime)
{
    return TConvertUtil::DateTimeToUnix(ADateTime);
}

TDateTime Now()
{
    return At(2026, 3, 14, 12, 0);
}

TDateTime MinutesFromNow(double AMinutes)
{
    // A TDateTime counts days, so 30 minutes become 1800 / 86400, about 0.0208 of a day. A
    // negative value gives an earlier time.
    return Now() + AMinutes * 60.0 / kSecsPerDay;
}

QString T(const char *AKey)
{
    return LocaleText(QLatin1String(AKey));
}

json With(json ABase, const json &AMore)
{
    // The merge is shallow: a member found in both is replaced whole, so giving only a latitude in
    // "location" loses the longitude of the default. ABase is a copy, so the caller's object stays
    // as it was.
    for (auto it = AMore.begin(); it != AMore.end(); ++it)
        ABase[it.key()] = it.value();
    return ABase;
}

std::unique_ptr<TOrder> MakeOrder(const json &AJson)
{
    auto order = std::make_unique<TOrder>();
    // A failed read marks the test as failed but does not end it; the order is returned either
    // way.
    EXPECT_TRUE(order->FromJson(AJson)) << AJson.dump();
    return order;
}

json StatusEntry(double ADeliveryId, const char *AStatus, TDateTime ATime)
{
    return {{"deliveryId", ADeliveryId},
            {"status", AStatus},
            {"createdAt", UnixMs(ATime)},
            {"changedAt", UnixMs(ATime)}};
}

void UseDeliveryAgencies()
{
    DeliveryAgencies().FromJson(json::array(
        {{{"deliveryAgencyId", "marvento"}, {"deliveryAgencyName", "marvento"}, {"createdAt", 0}},
         {{"deliveryAgencyId", "qorvan"}, {"deliveryAgencyName", "qorvan"}, {"createdAt", 0}}}));
    // The local agency table adds "unknown", the display names and the logos, as at start-up.
    if (!AgenciesDataHandler().Initialized())
        AgenciesDataHandler().InitializeHandler();
    AgenciesDataHandler().InitializeAgencies(&DeliveryAgencies());
}

void UseStore(const json &AStore)
{
    const json store = With({{"storeId", 101},
                             {"status", "APPROVED"},
                             {"name", "달베노 치킨 본점"},
                             {"productPrepareTime", 10},
                             {"storeType", "NONE"},
                             {"isTaxFreePayPriceApplied", false},
                             {"location", {{"latitude", "37.498095"}, {"longitude", "127.02761"}}},
                             {"updatedAt", 0}},
                            AStore);
    const json users =
        json::array({{{"userId", 1}, {"storeId", 101}, {"status", "APPROVED"}, {"store", store}}});
    // ASSERT_TRUE leaves only this function. After a failed read the calling test goes on, without
    // a new current store.
    ASSERT_TRUE(
        CurrentUser()->StoreUserList().FromJsonString(QString::fromStdString(users.dump())));
    CurrentUser()->SetCurrentStore(CurrentUser()->StoreUserList().GetStore(101));
}

TCapturingLogger &Logs()
{
    // Made on first use and kept until the process ends, so entries of earlier tests stay in it;
    // readers therefore start at FLogStart.
    static TScopedCapturingLogger logs;
    return logs.Logger();
}

TFrameHost::TFrameHost()
{
    Back = new TFendixPanel(this);
    Back->SetStyleId(QStringLiteral("panels-background"));
}

void TFrameHost::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    Back->setGeometry(rect());
    // Keeps the background beneath the frames that share this window as their parent.
    Back->lower();
}

std::unique_ptr<TFrameHost> MakeFrameHost(int AWidth, int AHeight)
{
    std::unique_ptr<TFrameHost> host(TFendixFormBase::CreateForm<TFrameHost>());
    host->resize(AWidth, AHeight);
    return host;
}

void OrderWindowTest::SetUp()
{
    UseTemporaryHome();
    // Taken before the setup steps below, so whatever they log counts as logged in this test.
    FLogStart = Logs().Entries().size();
    TFendixFormBase::SetMainForm(nullptr);
    UseDeliveryAgencies();
    UseStore(json::object());
    SystemTime()->SetTimeSpan(0);
    Clock = std::make_unique<TScopedLocalClock>(Now());
}

void OrderWindowTest::TearDown()
{
    Clock.reset();
    TFendixFormBase::SetMainForm(nullptr);
}

int OrderWindowTest::LogCount(const QString &ACode) const
{
    const std::vector<TCapturingLogger::TEntry> entries = Logs().Entries();
    int count = 0;
    for (std::size_t i = FLogStart; i < entries.size(); ++i)
        count += entries[i].Code == ACode ? 1 : 0;
    return count;
}

QString OrderWindowTest::LogText() const
{
    const std::vector<TCapturingLogger::TEntry> entries = Logs().Entries();
    QString text;
    for (std::size_t i = FLogStart; i < entries.size(); ++i)
        text += entries[i].Code + QLatin1Char(' ') + entries[i].Message + QLatin1Char(' ')
                + entries[i].Data + QLatin1Char('\n');
    return text;
}

} // namespace order_window_test
