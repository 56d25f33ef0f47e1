/*
 * Covers the advertisement guide from its reply text to the current advertisement and its image,
 * and the reminders kept in a local file. A guide enters the slot list either directly through
 * ReadGuideReply or by a fetch from the test server; slots lead to advertisements, and those to
 * their items. Images are looked up in the loaded guide, so the tests fetch it first, and their
 * callbacks run while the main thread processes events. Tests whose outcome depends on the date
 * set a local clock for their own duration.
 */
#include "PoolWaits.h"
#include "RecordsTestSupport.h"
#include "UAdvertisementHandler.h"
#include "UAdvertisementReminders.h"
#include "UConvertUtils.h"
#include "UDataAccess.CurlClients.h"
#include "UHandOvers.h"
#include "USystemTimes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace records_test;

namespace {

// A guide of one slot whose advertisements run from AStart to AEnd (Unix ms each).
json OneSlotGuide(std::initializer_list<std::pair<std::int64_t, std::int64_t>> APeriods)
{
    json ads = json::array();
    // Ids count from 1 in the order of the periods, so a test can name an advertisement by its
    // position: the third pair becomes adId 3.
    int id = 1;
    for (const auto &[start, end] : APeriods)
        ads.push_back({{"adId", id++},
                       {"type", "STATIC"},
                       {"startAt", start},
                       {"endAt", end},
                       {"items", json::array()}});
    return json::array({json{{"slotId", 9000}, {"period", 1}, {"ads", ads}}});
}

class AdvertisementsTest : public RecordsServerTest
{
protected:
    void SetUp() override
    {
        RecordsServerTest::SetUp();
        // Counts the guides that were accepted. A refused reply ends the fetch but does not run
        // this handler.
        Slots.SetOnAfterReadAdvertisement([this](TObject *) { ++Reads; });
    }

    // Fetches the guide and waits until the fetch ended (read or refused).
    void Fetch()
    {
        // The count is taken before the call, so the wait ends with this fetch and not with an
        // earlier one. It rises for refused replies too, which Reads would not show.
        const int before = Slots.FetchesEnded();
        Slots.GetAdvertisementGuide();
        ASSERT_TRUE(ProcessEventsUntil([&] { return Slots.FetchesEnded() > before; }))
            << Server->Control("requests").dump() << " logs: " << LogTextSince(0).toStdString();
    }

    TAdvertisementSlotList Slots;
    int Reads = 0;
};

TEST(Advertisement, IsCurrentOnlyStrictlyBetweenStartAndEnd)
{
    SystemTime()->SetTimeSpan(0);
    const TDateTime now = EncodeDateTime(2026, 12, 13, 9, 0, 0);
    TScopedLocalClock clock(now);
    const std::int64_t nowMs = TConvertUtil::DateTimeToUnix(now);
    const std::int64_t day = 86400000;

    TAdvertisementSlotList guide;
    ASSERT_TRUE(
        guide.ReadGuideReply(200, QString::fromStdString(OneSlotGuide({{nowMs, nowMs + day},
                                                                       {nowMs - day, nowMs},
                                                                       {nowMs - day, nowMs + day},
                                                                       {nowMs - day, nowMs + day}})
                                                             .dump())));
    // Advertisement 1 starts exactly now and 2 ends exactly now, and neither is current. Both 3
    // and 4 run from yesterday to tomorrow, and the first of them in the list is chosen.
    const TAdvertisementList &ads = guide.GetAdvertisementSlot(9000)->AdvertisementList();
    ASSERT_EQ(ads.Count(), 4);
    EXPECT_FALSE(ads[0]->IsCurrent(now));
    EXPECT_FALSE(ads[1]->IsCurrent(now));
    ASSERT_NE(ads.GetCurrentAdvertisement(), nullptr);
    EXPECT_EQ(ads.GetCurrentAdvertisement()->GetAdId(), 3);
    EXPECT_TRUE(ads.IsAdPeriod());
    // Date values count in days, so this is two days later, past the end of the longest period,
    // which was one day ahead.
    clock.Set(now + 2);
    EXPECT_EQ(ads.GetCurrentAdvertisement(), nullptr);
    EXPECT_FALSE(ads.IsAdPeriod());
}

TEST(Advertisement, ReadsTypesAndMissingAdvertisementLists)
{
    TAdvertisementSlotList guide;
    ASSERT_TRUE(guide.ReadGuideReply(200, QStringLiteral(R"([
        {"slotId": 1, "ads": [{"adId": 5, "type": "STATIC"}, {"adId": 6, "type": "BANNER", "items": null}]},
        {"slotId": 2, "ads": null}, {"slotId": 3}])")));
    // An unknown type such as "BANNER" is read as adtNone and the advertisement is kept. A null or
    // missing list of advertisements gives an empty one, and the reply as a whole is still
    // accepted.
    EXPECT_EQ(guide.GetAdvertisementSlot(1)->AdvertisementList().GetAdvertisement(5)->GetAdType(),
              TAdType::adtStatic);
    EXPECT_EQ(guide.GetAdvertisementSlot(1)->AdvertisementList().GetAdvertisement(6)->GetAdType(),
              TAdType::adtNone);
    EXPECT_TRUE(guide.GetAdvertisementSlot(2)->AdvertisementList().IsEmpty());
    EXPECT_TRUE(guide.GetAdvertisementSlot(3)->AdvertisementList().IsEmpty());
    EXPECT_FALSE(guide.HasSlotId(4));
    EXPECT_EQ(guide.GetAdvertisementSlot(1)->AdvertisementList().GetAdvertisement(7), nullptr);
}

TEST(Advertisement, OnlyHttpsLandingUrlsAreHandedOut)
{
    TAdvertisementItem item;
    item.FromJson(json::parse(R"({"landingUrl": "https://example.invalid/a?b=1"})"));
    EXPECT_EQ(item.GetLandingUrl(), QStringLiteral("https://example.invalid/a?b=1"));
    // Other schemes, an empty text and https without a host are all refused. The item is reused,
    // so the URL accepted before must not survive either.
    for (const char *url : {"http://example.invalid/a", "file:///etc/passwd", "javascript:alert(1)",
                            "", "https://"}) {
        item.FromJson(json{{"landingUrl", url}});
        EXPECT_TRUE(item.GetLandingUrl().isEmpty()) << url;
    }
}

TEST_F(AdvertisementsTest, TheGuideIsFetchedAndItsImagesDownloaded)
{
    SystemTime()->SetTimeSpan(0);
    // Which advertisement of the slot is current depends on the date, so the clock is fixed before
    // the guide is used.
    TScopedLocalClock clock(EncodeDateTime(2026, 12, 13, 9, 0, 0));
    Fetch();
    ASSERT_EQ(Reads, 1);
    ASSERT_EQ(Slots.Count(), 3);
    const TAdvertisementSlot *left = Slots.GetAdvertisementSlot(9000);
    ASSERT_NE(left, nullptr);
    const TAdvertisement *current = left->AdvertisementList().GetCurrentAdvertisement();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->GetAdId(), 2);
    EXPECT_EQ(current->adItemList().First()->GetLandingUrl(),
              QStringLiteral("https://example.invalid/landing"));
    EXPECT_EQ(Slots.GetAdvertisementSlot(9200)->GetPeriod(), 3);
    const auto request =
        Server->Control("requests", {{"path", "/static/ads/ad-guide.json"}}).back();
    EXPECT_EQ(request["method"], "GET");
    EXPECT_EQ(request["headers"]["charset"], "utf-8");

    // The download runs away from the main thread; its image (or nothing) comes back here.
    const auto getImage = [this](int ASlotId, int AAdId, QByteArray &AImage) {
        // Makes the asynchronous call look like a plain one: it processes events until the
        // callback has run, then leaves the image in the caller's variable.
        bool done = false;
        Slots.GetImageAsync(ASlotId, AAdId, TLifetimeToken(), [&](QByteArray AReceived) {
            AImage = std::move(AReceived);
            done = true;
        });
        ASSERT_TRUE(ProcessEventsUntil([&] { return done; }));
    };
    QByteArray image;
    getImage(9000, 2, image);
    // The downloaded bytes are compared with the picture in the server's fixture directory, so a
    // truncated or altered image would show.
    QFile fixture(TTestServer::SourceDir()
                  + QStringLiteral("/testserver/fixtures/records/images/left.png"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    EXPECT_EQ(image, fixture.readAll());
    EXPECT_TRUE(image.startsWith("\x89PNG"));

    // Plain http, an oversized image and missing records give an empty stream.
    image = "stale";
    // The text put in beforehand shows that the callback really delivers an empty image and does
    // not leave the variable as it was.
    getImage(9100, 3, image);
    EXPECT_TRUE(image.isEmpty());
    getImage(9100, 4, image);
    EXPECT_TRUE(image.isEmpty());
    getImage(9200, 1, image);
    EXPECT_TRUE(image.isEmpty());
    getImage(1234, 1, image);
    EXPECT_TRUE(image.isEmpty());
}

TEST_F(AdvertisementsTest, AFailedFetchKeepsTheSlotsLoadedBefore)
{
    Fetch();
    ASSERT_EQ(Slots.Count(), 3);
    // Kept to check later that the slot is still the same object, not one rebuilt with equal
    // contents.
    TAdvertisementSlot *before = Slots.GetAdvertisementSlot(9000);

    // The body is a valid empty guide, so had any of these replies been accepted, the three slots
    // would be gone. A redirect counts as a failure like the others.
    for (const int status : {404, 500, 302}) {
        Server->Control(
            "fail", {{"path", "/static/ads/ad-guide.json"}, {"status", status}, {"body", "[]"}});
        Fetch();
        EXPECT_EQ(Slots.Count(), 3) << status;
    }
    Server->Control("fail", {{"path", "/static/ads/ad-guide.json"},
                             {"status", 200},
                             {"body", R"([{"slotId": 1}, 5])"}});
    // The first record of this reply is fine and the second is a number. The whole reply is
    // refused; slot 1 is not taken over.
    Fetch();
    EXPECT_EQ(Slots.Count(), 3);
    EXPECT_EQ(Slots.GetAdvertisementSlot(9000), before);
    EXPECT_EQ(Reads, 1);

    // A transfer that never got a reply: a negative status and an error message in place of the
    // guide.
    EXPECT_FALSE(Slots.ReadGuideReply(-1, QStringLiteral("Couldn't connect to server")));
    EXPECT_EQ(Slots.Count(), 3);

    // A new guide replaces everything.
    Server->Control("adGuide", {{"guide", OneSlotGuide({{0, 1}})}});
    Fetch();
    // The second accepted guide. Its only advertisement ended long ago, which matters for choosing
    // the current one but not for loading.
    EXPECT_EQ(Reads, 2);
    EXPECT_EQ(Slots.Count(), 1);
}

TEST_F(AdvertisementsTest, ImagesHeldByTheirServerLeaveThePoolToOtherWork)
{
    SystemTime()->SetTimeSpan(0);
    TScopedLocalClock clock(EncodeDateTime(2026, 12, 13, 9, 0, 0));
    Fetch();
    // The picture host answers nothing until it is released: as many downloads as the pool has
    // workers wait for it.
    Server->Control(
        "delay",
        {{"path", "/static/ads/images/left.png"}, {"hold", true}, {"count", kHandOverThreads}});
    std::vector<QByteArray> images;
    for (int i = 0; i < kHandOverThreads; ++i)
        Slots.GetImageAsync(9000, 2, TLifetimeToken(),
                            [&](QByteArray AImage) { images.push_back(std::move(AImage)); });
    // Waits until the server holds every one of the requests, so that all the downloads are under
    // way when the pool is tried.
    ASSERT_TRUE(
        ProcessEventsUntil([&] { return Server->Control("held")["held"] == kHandOverThreads; }));

    // Other work (a board read's reply, say) still runs while the pictures are held.
    EXPECT_TRUE(PoolWorkAnswers([&] { return !images.empty(); }));
    // If a picture had already arrived, a worker could have become free through it, and the check
    // before would prove nothing.
    EXPECT_TRUE(images.empty());

    Server->Control("release");
    // Each held download must still complete after the release; none may be lost.
    ASSERT_TRUE(ProcessEventsUntil([&] { return int(images.size()) == kHandOverThreads; }));
    for (const QByteArray &image : images)
        EXPECT_TRUE(image.startsWith("\x89PNG"));
}

TEST_F(AdvertisementsTest, AnImageWhoseReceiverWentIsDropped)
{
    SystemTime()->SetTimeSpan(0);
    TScopedLocalClock clock(EncodeDateTime(2026, 12, 13, 9, 0, 0));
    Fetch();
    Server->Control("delay", {{"path", "/static/ads/images/left.png"}, {"hold", true}});
    // Held by a pointer so that the test can destroy the receiver while the download is still
    // running.
    auto receiver = std::make_unique<QObject>();
    int answers = 0;
    Slots.GetImageAsync(9000, 2, TLifetimeToken::Of(receiver.get()),
                        [&](QByteArray) { ++answers; });
    // The receiver may go only once the request has reached the server; otherwise the test would
    // not cover a transfer in progress.
    ASSERT_TRUE(ProcessEventsUntil([&] { return Server->Control("held")["held"] == 1; }));
    receiver.reset();
    Server->Control("release");
    // A count of 0 would also be seen if the answer were merely late. The test therefore waits
    // until no transfer is running and the pool has nothing pending.
    ASSERT_TRUE(ProcessEventsUntil(
        [] { return TCurlClient::TransfersInFlight() == 0 && HandOverPool().Pending() == 0; }));
    EXPECT_EQ(answers, 0);
}

TEST(AdvertisementReminders, SaveAndReadBackToTheMillisecond)
{
    UsePrivateAppData();
    TAdvertisementReminders reminders;
    auto popup = std::make_unique<TAdvertisementReminder>();
    popup->AdvertisementId = kAdvertisementIdPopupAdvertisement;
    popup->LoginId = QStringLiteral("store01");
    // The 123 milliseconds are there to show that the file does not round to seconds. The
    // comparison below goes through Unix milliseconds, the unit in which such a loss would be
    // visible.
    popup->RemindAt = EncodeDateTime(2026, 12, 16, 7, 0, 0, 123);
    reminders.Add(std::move(popup));
    auto consent = std::make_unique<TAdvertisementReminder>();
    consent->AdvertisementId = kAdvertisementIdAgreeAdvertisementConsent;
    consent->LoginId = QStringLiteral("store02");
    consent->RemindAt = EncodeDateTime(2026, 12, 20);
    reminders.Add(std::move(consent));
    reminders.SaveToLocal();

    TAdvertisementReminders read;
    read.ReadFromLocal();
    ASSERT_EQ(read.Count(), 2);
    EXPECT_EQ(read.Items(0)->LoginId, QStringLiteral("store01"));
    EXPECT_EQ(TConvertUtil::DateTimeToUnix(read.Items(0)->RemindAt),
              TConvertUtil::DateTimeToUnix(EncodeDateTime(2026, 12, 16, 7, 0, 0, 123)));
    EXPECT_EQ(read.Items(1)->AdvertisementId, kAdvertisementIdAgreeAdvertisementConsent);
    // store01 has a reminder, but for the popup, and the consent reminder belongs to store02. Both
    // id and login must match, and without a match the time is 0.
    EXPECT_EQ(
        read.GetRemindAt(kAdvertisementIdAgreeAdvertisementConsent, QStringLiteral("store01")), 0);
    EXPECT_EQ(read.GetReminders(QStringLiteral("store02"))->Count(), 1);
    // Remove takes the pointer that GetReminder returned from the same list.
    EXPECT_TRUE(read.Remove(
        read.GetReminder(kAdvertisementIdPopupAdvertisement, QStringLiteral("store01"))));
    EXPECT_EQ(read.Count(), 1);

    QFile file(TAdvertisementReminders::FilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The text starts directly with the brace, so this file has no byte order mark, and it is
    // indented by four spaces.
    EXPECT_TRUE(text.startsWith("{\n    \"advertisementReminders\": [")) << text.toStdString();
    // Windows does not let an open file be removed, and the file is removed next.
    file.close();

    // A file deleted while the program runs leaves no reminders behind in the list read before.
    ASSERT_TRUE(QFile::remove(TAdvertisementReminders::FilePath()));
    read.ReadFromLocal();
    EXPECT_EQ(read.Count(), 0);
}

TEST(AdvertisementReminders, ReadsOnlyWhatHasTheRightKinds)
{
    TAdvertisementReminders reminders;
    reminders.FromJson(json::parse(R"({"advertisementReminders": [
        {"advertisementId": "A", "loginId": "u"},
        {"advertisementId": "B", "loginId": "u", "remindAt": "1700000000000"},
        {"advertisementId": 5, "loginId": "u", "remindAt": 1700000000000},
        "not a reminder"]})"));
    // Only the entry that is no object is dropped. In the others a value of the wrong kind, such
    // as the time given as text, falls back to 0 or an empty text.
    ASSERT_EQ(reminders.Count(), 3);
    EXPECT_EQ(reminders.Items(0)->RemindAt, 0);
    EXPECT_EQ(reminders.Items(1)->RemindAt, 0);
    EXPECT_TRUE(reminders.Items(2)->AdvertisementId.isEmpty());
    // Each field is judged by itself: the numeric id was refused, yet the time of the same entry
    // was read.
    EXPECT_NE(reminders.Items(2)->RemindAt, 0);

    // A file that does not parse leaves the list empty.
    {
        // The directory may not exist yet if this test runs on its own, and opening a file does
        // not create it.
        QDir().mkpath(QFileInfo(TAdvertisementReminders::FilePath()).absolutePath());
        QFile file(TAdvertisementReminders::FilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("{broken");
    }
    reminders.ReadFromLocal();
    // The three reminders read above were still in the list, so the failed parse cleared them.
    EXPECT_EQ(reminders.Count(), 0);
}

} // namespace
