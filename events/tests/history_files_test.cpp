/*
 * Checks the history cache that keeps status and alarm entries as JSON files in a folder per store
 * and kind, each file named by the digest of its text. Creating an entry adds it to the handler's
 * list and writes its file; loading rebuilds the list from the folder, fills in defaults for
 * absent members and refuses files that are malformed or do not match their name. Many tests write
 * with one handler and read with another, so that what is compared has really been through the
 * disk. The clock is pinned and moved by hand, and the log is read back to tell a silent default
 * from a refusal. Later tests cover merging, sorting, the purge by file time and the separation of
 * stores.
 */
#include "UConstants.h"
#include "UConvertUtils.h"
#include "UHistoryHandlers.h"
#include "support/HistoryTestSupport.h"

#include "TestCaseNames.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace history_test {
namespace {

// Also the name of the store's folder: tests that spell a path out write it as "7".
constexpr int kStore = 7;
constexpr int kOtherStore = 8;
// Half a millisecond in days: times read back from Unix milliseconds.
constexpr double kHalfMs = 0.5 / 86400000.0;
// The UTF-8 byte order mark. Created files begin with it, but the digest in their name is taken
// over the text after it.
const QByteArray kBom("\xEF\xBB\xBF");

QString U8(const char *AUtf8)
{
    // The literals hold Korean text in UTF-8, so a Latin-1 conversion would garble them.
    return QString::fromUtf8(AUtf8);
}

// One status entry with every member set, and the text its file must hold.
THistoryHandlerBase::TEntry CreateFullStatus(TOrderStatusHistoryHandler &AHandler, int AStore)
{
    // The order id, 20261213001, is above 4294967295 and so does not fit in 32 bits. The delivery
    // id of 0 is passed on purpose: it must still be written, as "0".
    return AHandler.CreateStatusHistory(AStore, 20261213001, 0, U8("ORDER_AGENCY_1"),
                                        U8("DELIVERY_AGENCY_2"), TDeliveriesStatus::dsAllocated,
                                        U8("배차 완료"), U8("기사님이 배정되었습니다 (3분)"),
                                        U8("서울 강남구 테헤란로 1"), U8("서울 강남구 역삼동 1"),
                                        U8("역삼빌딩"), U8("101호"), 1118481);
}

// The order of the members is part of the expectation, since the digest, and with it the file
// name, changes with the text. Ids and colour are written as quoted text and created-at as a bare
// number, the pinned time in Unix milliseconds.
const char *const kFullStatusText =
    R"j({"created-at":1797121800123,"orderId":"20261213001","deliveryId":"0",)j"
    R"j("orderAgencyId":"ORDER_AGENCY_1","deliveryAgencyId":"DELIVERY_AGENCY_2",)j"
    R"j("deliveryStatus":"ALLOCATED","title":"배차 완료","text":"기사님이 배정되었습니다 (3분)",)j"
    R"j("roadAddress":"서울 강남구 테헤란로 1","jibunAddress":"서울 강남구 역삼동 1",)j"
    R"j("buildingName":"역삼빌딩","detailAddress":"101호","color":"1118481"})j";

using HistoryFiles = HistoryTest;

TEST_F(HistoryFiles, AlarmFileIsTheMarkAndTheCompactTextNamedByItsDigest)
{
    TAlarmHistoryHandler handler(Temps.path());
    handler.CreateAlarmHistory(kStore, U8("ALARMID_HALVO_APP_CONNECTED"), U8("앱 연결 끊김"),
                               U8("\"PC\" app is not connected"), TAlarmType::atWarning, 1234,
                               U8("7"));

    // Written by hand: the digest is taken with every byte above 127 read as '?'.
    const QString name =
        QStringLiteral("2d3ecb38d751043bdcd8d059e85156eb51981a847c6f00ffc512c7a224515414.json");
    // Unlike the ids of a status entry, action-message is a bare number here, while identifier is
    // quoted even when it holds digits. The quotes inside the text come out escaped.
    const QByteArray expected =
        kBom
        + QByteArray(R"({"alarm-id":"ALARMID_HALVO_APP_CONNECTED","created-at":1797121800123,)"
                     R"("alarm-type":"warning","title":"앱 연결 끊김",)"
                     R"("text":"\"PC\" app is not connected","action-message":1234,)"
                     R"("identifier":"7"})");
    const QString folder = Temps.filePath(QStringLiteral("7/alarm"));
    EXPECT_EQ(handler.StoreFolder(kStore), folder);
    ASSERT_EQ(FileNames(folder), QStringList{name});
    EXPECT_EQ(ReadBytes(QDir(folder).filePath(name)), expected);
    // A successful write leaves no log entry.
    EXPECT_TRUE(NewLogEntries().empty());
}

TEST_F(HistoryFiles, StatusRoundTripKeepsEveryMemberInItsOrder)
{
    TOrderStatusHistoryHandler writer(Temps.path());
    const auto written = CreateFullStatus(writer, kStore);
    const QString folder = Temps.filePath(QStringLiteral("7/status"));
    // The digest is computed from the text without the mark, although the file compared below
    // begins with it.
    const QString name = DigestFileName(kFullStatusText);
    ASSERT_EQ(FileNames(folder), QStringList{name});
    EXPECT_EQ(ReadBytes(QDir(folder).filePath(name)), kBom + QByteArray(kFullStatusText));
    // The hash kept in the entry is the file name without its extension, which is how other tests
    // find an entry's file.
    EXPECT_EQ(written->HashValue() + QStringLiteral(".json"), name);
    EXPECT_EQ(writer.Count(), 1);

    // A second handler starts with an empty list, so what it returns can come from the file alone.
    TOrderStatusHistoryHandler reader(Temps.path());
    reader.LoadHistories(kStore);
    ASSERT_EQ(reader.Count(), 1);
    const auto entry = reader.GetStatusHistory(0);
    ASSERT_TRUE(entry);
    // Times are doubles counted in days, and the file keeps whole milliseconds; the way there and
    // back may differ in the last bits, hence a tolerance of half a millisecond.
    EXPECT_NEAR(entry->CreatedAt(), PinnedNow(), kHalfMs);
    EXPECT_EQ(entry->OrderId(), 20261213001.0);
    EXPECT_EQ(entry->DeliveryId(), 0.0);
    EXPECT_EQ(entry->OrderAgencyId(), U8("ORDER_AGENCY_1"));
    EXPECT_EQ(entry->DeliveryAgencyId(), U8("DELIVERY_AGENCY_2"));
    EXPECT_EQ(entry->DeliveryStatus(), TDeliveriesStatus::dsAllocated);
    EXPECT_EQ(entry->Title(), U8("배차 완료"));
    EXPECT_EQ(entry->Text(), U8("기사님이 배정되었습니다 (3분)"));
    EXPECT_EQ(entry->RoadAddress(), U8("서울 강남구 테헤란로 1"));
    EXPECT_EQ(entry->JibunAddress(), U8("서울 강남구 역삼동 1"));
    EXPECT_EQ(entry->BuildingName(), U8("역삼빌딩"));
    EXPECT_EQ(entry->DetailAddress(), U8("101호"));
    EXPECT_EQ(entry->TitleColor(), 1118481);
    // Loading must give the entry the same hash as creating it did, or the entry could no longer
    // be matched to its file.
    EXPECT_EQ(entry->HashValue(), written->HashValue());
    EXPECT_TRUE(NewLogEntries().empty());
}

// Ids of sixteen digits (any whole number a double holds exactly) come back as they were: a
// shorter number text would make them another order's and delivery's.
TEST_F(HistoryFiles, IdsOfSixteenDigitsComeBackAsTheyWere)
{
    // This is 2 to the power of 53. Printed with fifteen significant digits it would come back as
    // 9007199254740990.
    constexpr double kOrderId = 9007199254740992.0;
    // With fifteen digits this would be rounded to 1234567890123460.
    constexpr double kDeliveryId = 1234567890123457.0;
    TOrderStatusHistoryHandler writer(Temps.path());
    (void)writer.CreateStatusHistory(kStore, kOrderId, kDeliveryId, {}, {},
                                     TDeliveriesStatus::dsAllocated, U8("배차 완료"), {}, {}, {},
                                     {}, {}, 0);
    TOrderStatusHistoryHandler reader(Temps.path());
    reader.LoadHistories(kStore);
    ASSERT_EQ(reader.Count(), 1);
    const auto entry = reader.GetStatusHistory(0);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->OrderId(), kOrderId);
    EXPECT_EQ(entry->DeliveryId(), kDeliveryId);
}

TEST_F(HistoryFiles, AlarmRoundTripKeepsBothKindsAndTheWholeActionMessageRange)
{
    struct TCase
    {
        TAlarmType Type;
        quint32 ActionMessage;
        const char *Identifier;
    };
    // The second action message is the largest 32-bit unsigned value, which would turn negative if
    // it passed through a signed 32-bit integer. The identifiers cover empty, plain and Korean
    // text.
    const TCase cases[] = {{TAlarmType::atInfo, 0, ""},
                           {TAlarmType::atWarning, 4294967295U, "store:7"},
                           {TAlarmType::atInfo, 0x0400 + 201, "알림"}};
    TAlarmHistoryHandler writer(Temps.path());
    for (const TCase &c : cases) {
        // Each entry gets a time of its own, one second after the last, so that sorting can
        // restore the order of the cases.
        Clock->AdvanceSeconds(1);
        writer.CreateAlarmHistory(kStore, U8("ALARMID_NEW_NOTICE"), U8("새 공지"), U8("본문"),
                                  c.Type, c.ActionMessage, U8(c.Identifier));
    }
    TAlarmHistoryHandler reader(Temps.path());
    reader.LoadHistories(kStore);
    // Files are named by digest, so the order they are found in says nothing about when they were
    // written; the comparison by index below needs this sort.
    reader.Sort(true);
    ASSERT_EQ(reader.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto entry = reader.GetAlarmHistory(i);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->AlarmId(), U8("ALARMID_NEW_NOTICE"));
        EXPECT_EQ(entry->AlarmType(), cases[i].Type);
        EXPECT_EQ(entry->ActionMessage(), cases[i].ActionMessage);
        EXPECT_EQ(entry->Identifier(), U8(cases[i].Identifier));
        EXPECT_EQ(entry->Title(), U8("새 공지"));
        EXPECT_EQ(entry->Text(), U8("본문"));
        // PinnedNow is the starting time and does not follow the clock, so case 0 was created one
        // second after it and case 2 three seconds after it.
        EXPECT_NEAR(entry->CreatedAt(), PinnedNow() + (i + 1) / 86400.0, kHalfMs);
    }
}

TEST_F(HistoryFiles, TheSameAlarmTwiceInOneMillisecondIsOneFileAndTwoEntries)
{
    TAlarmHistoryHandler handler(Temps.path());
    // The clock stands still between the two calls, so both entries have the same text, the same
    // digest and therefore the same file name.
    for (int i = 0; i < 2; ++i)
        handler.CreateAlarmHistory(kStore, U8("ALARMID_DEPOSIT"), U8("t"), U8("x"),
                                   TAlarmType::atInfo, 1, U8("id"));
    EXPECT_EQ(handler.Count(), 2);
    EXPECT_EQ(FileNames(handler.StoreFolder(kStore)).size(), 1);
    // Loading replaces the list: the two entries in memory give way to the one on disk, leaving 1
    // and not 3.
    handler.LoadHistories(kStore);
    EXPECT_EQ(handler.Count(), 1);
}

TEST_F(HistoryFiles, AFailedWriteIsLoggedAndTheEntryStaysInMemory)
{
    // A file where the store's folder should be: the folder cannot be made.
    WriteBytes(Temps.filePath(QStringLiteral("7")), "in the way");
    // The constructor has nothing to report yet; the failure comes when the first entry is
    // written, because "7" is a file and cannot hold the "status" folder.
    TOrderStatusHistoryHandler handler(Temps.path());
    CreateFullStatus(handler, kStore);

    EXPECT_EQ(handler.Count(), 1);
    const auto logs = NewLogEntries();
    ASSERT_EQ(logs.size(), 1U);
    EXPECT_EQ(logs[0].Level, TLogLevel::llWarn);
    EXPECT_EQ(logs[0].Code, QStringLiteral("LOCAL_HISTORY_CACHE_SAVE_FAILED"));
    // The start of the message is compared and the rest left open, as the file name and the reason
    // for the failure follow.
    EXPECT_TRUE(logs[0].Message.startsWith(QStringLiteral("Failed to create history cache file(")
                                           + handler.StoreFolder(kStore) + QLatin1Char('/')))
        << logs[0].Message.toStdString();
    EXPECT_TRUE(logs[0].Data.contains(QStringLiteral("\"exception\"")));
    EXPECT_TRUE(logs[0].Data.contains(QStringLiteral("\"systemInfo\"")));
}

// ---------------------------------------------------------------------------------------------
// Files that load, with what is missing or unknown read as the defaults.

enum class TKind { Status, Alarm };

// Lets one parameterised test body run for both kinds of entry through the common base class.
std::unique_ptr<THistoryHandlerBase> MakeHandler(TKind AKind, const QString &ATemps)
{
    if (AKind == TKind::Status)
        return std::make_unique<TOrderStatusHistoryHandler>(ATemps);
    return std::make_unique<TAlarmHistoryHandler>(ATemps);
}

struct TLoadCase
{
    const char *Name;
    TKind Kind;
    // The file's exact content, with the byte order mark where the case wants one.
    QByteArray Bytes;
    // Called once the handler is known to hold exactly one entry, so it may use entry 0 without
    // testing it.
    std::function<void(const THistoryHandlerBase &)> Check;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of a dump of its bytes.
void PrintTo(const TLoadCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

std::shared_ptr<const TStatusHistory> StatusAt(const THistoryHandlerBase &AHandler)
{
    // The cast is unchecked: the handler must have been made for TKind::Status, so a case's Kind
    // and its Check have to agree.
    return static_cast<const TOrderStatusHistoryHandler &>(AHandler).GetStatusHistory(0);
}

std::shared_ptr<const TAlarmHistory> AlarmAt(const THistoryHandlerBase &AHandler)
{
    // The same condition holds here with TKind::Alarm.
    return static_cast<const TAlarmHistoryHandler &>(AHandler).GetAlarmHistory(0);
}

// Joins the history fixture with a parameter, so that each case runs as a test with its own
// fixture object.
class HistoryLoads : public HistoryTest, public ::testing::WithParamInterface<TLoadCase>
{
};

TEST_P(HistoryLoads, LoadsWithDefaultsForWhatIsMissingOrUnknown)
{
    const TLoadCase &c = GetParam();
    const std::unique_ptr<THistoryHandlerBase> handler = MakeHandler(c.Kind, Temps.path());
    // The name must be the digest of the text without the mark, while the file gets the bytes as
    // given; hashing the mark too would make the file look altered and have it refused.
    QByteArray text = c.Bytes;
    if (text.startsWith(kBom))
        text.remove(0, kBom.size());
    WriteBytes(QDir(handler->StoreFolder(kStore)).filePath(DigestFileName(text)), c.Bytes);

    handler->LoadHistories(kStore);
    ASSERT_EQ(handler->Count(), 1);
    c.Check(*handler);
    // A default taken for an absent or unknown member is not a fault, so it must not be logged.
    EXPECT_TRUE(NewLogEntries().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryLoads,
    ::testing::Values(
        TLoadCase{"status without created-at has time 0", TKind::Status,
                  kBom + R"({"orderId":"5","title":"t"})",
                  [](const THistoryHandlerBase &AHandler) {
                      const auto entry = StatusAt(AHandler);
                      EXPECT_EQ(entry->CreatedAt(), 0.0);
                      // The order id is quoted in the file and read as a number.
                      EXPECT_EQ(entry->OrderId(), 5.0);
                      EXPECT_EQ(entry->DeliveryId(), 0.0);
                      EXPECT_TRUE(entry->RoadAddress().isEmpty());
                  }},
        TLoadCase{"null created-at has time 0", TKind::Alarm,
                  kBom + R"({"alarm-id":"A","created-at":null})",
                  [](const THistoryHandlerBase &AHandler) {
                      // A null counts as absent, unlike text in the same place, which is among the
                      // refused cases further down.
                      EXPECT_EQ(AlarmAt(AHandler)->CreatedAt(), 0.0);
                  }},
        TLoadCase{"unknown delivery status reads as none", TKind::Status,
                  kBom + R"({"created-at":1,"deliveryStatus":"allocated"})",
                  [](const THistoryHandlerBase &AHandler) {
                      // Matching is case-sensitive: the file format has "ALLOCATED", so
                      // "allocated" is an unknown value.
                      EXPECT_EQ(StatusAt(AHandler)->DeliveryStatus(), TDeliveriesStatus::dsNone);
                  }},
        TLoadCase{"last delivery status", TKind::Status,
                  kBom + R"({"deliveryStatus":"FAILED","deliveryId":"12.5","color":"-16777201"})",
                  [](const THistoryHandlerBase &AHandler) {
                      const auto entry = StatusAt(AHandler);
                      EXPECT_EQ(entry->DeliveryStatus(), TDeliveriesStatus::dsFailed);
                      // Ids are doubles, and a fraction in the text is kept and not refused.
                      EXPECT_EQ(entry->DeliveryId(), 12.5);
                      // Colours are signed, so a negative number is valid, in contrast to an
                      // action message.
                      EXPECT_EQ(entry->TitleColor(), -16777201);
                  }},
        TLoadCase{"unknown alarm type warns", TKind::Alarm, kBom + R"({"alarm-type":"INFO"})",
                  [](const THistoryHandlerBase &AHandler) {
                      // "INFO" differs from the known "info" in case alone, and an unknown type
                      // falls back to the warning.
                      EXPECT_EQ(AlarmAt(AHandler)->AlarmType(), TAlarmType::atWarning);
                  }},
        TLoadCase{"missing alarm type warns", TKind::Alarm, kBom + R"({"title":"t"})",
                  [](const THistoryHandlerBase &AHandler) {
                      EXPECT_EQ(AlarmAt(AHandler)->AlarmType(), TAlarmType::atWarning);
                      EXPECT_EQ(AlarmAt(AHandler)->ActionMessage(), 0U);
                  }},
        TLoadCase{"info alarm type", TKind::Alarm,
                  kBom + R"({"alarm-type":"info","action-message":1025.0})",
                  [](const THistoryHandlerBase &AHandler) {
                      EXPECT_EQ(AlarmAt(AHandler)->AlarmType(), TAlarmType::atInfo);
                      // A number written with a decimal point is accepted as long as its value is
                      // whole.
                      EXPECT_EQ(AlarmAt(AHandler)->ActionMessage(), 1025U);
                  }},
        TLoadCase{"no byte order mark", TKind::Alarm, R"({"alarm-id":"A"})",
                  [](const THistoryHandlerBase &AHandler) {
                      // Handlers write the mark but do not insist on it when reading.
                      EXPECT_EQ(AlarmAt(AHandler)->AlarmId(), QStringLiteral("A"));
                  }},
        TLoadCase{"spaced text named by its compact print", TKind::Alarm,
                  kBom + "{ \"alarm-id\" : \"A\",\n  \"created-at\" : 1797121800123 }\n",
                  [](const THistoryHandlerBase &AHandler) {
                      // The digest is taken over the compact print of the JSON, so spaces and line
                      // breaks in the file do not make it look altered.
                      EXPECT_NEAR(AlarmAt(AHandler)->CreatedAt(), PinnedNow(), kHalfMs);
                  }}),
    NamedCase<TLoadCase>);

// ---------------------------------------------------------------------------------------------
// Files that are refused: logged by name, never quoted, left where they are.

struct TRejectCase
{
    const char *Name;
    TKind Kind;
    // Many cases include the word SECRET, which the test then looks for in the log to show that
    // refused content is not quoted.
    QByteArray Bytes;
    // Empty: the digest of the bytes' compact print.
    QString FileName;
};

// Keeps failure output to the case's name; one of the cases is larger than the size limit and
// would flood it.
void PrintTo(const TRejectCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class HistoryRejects : public HistoryTest, public ::testing::WithParamInterface<TRejectCase>
{
};

TEST_P(HistoryRejects, IsSkippedLoggedAndLeftAlone)
{
    const TRejectCase &c = GetParam();
    const std::unique_ptr<THistoryHandlerBase> handler = MakeHandler(c.Kind, Temps.path());
    // Without a given name the file gets the digest that matches its content, so the refusal must
    // come from the content itself. A given name serves the cases where the name is the fault or
    // the text is not valid JSON.
    const QString name = c.FileName.isEmpty() ? DigestFileName(c.Bytes) : c.FileName;
    const QString path = QDir(handler->StoreFolder(kStore)).filePath(name);
    WriteBytes(path, c.Bytes);

    handler->LoadHistories(kStore);
    EXPECT_EQ(handler->Count(), 0);
    // Refusing a file must neither delete nor rewrite it.
    EXPECT_EQ(ReadBytes(path), c.Bytes);
    const auto logs = NewLogEntries();
    // Exactly one entry per refused file, so neither silence nor repeated reports would pass.
    ASSERT_EQ(logs.size(), 1U);
    EXPECT_EQ(logs[0].Level, TLogLevel::llWarn);
    EXPECT_EQ(logs[0].Code, QStringLiteral("LOCAL_HISTORY_CACHE_LOAD_FAILED"));
    // The message gives the handler's name and the bare file name, which is enough to find the
    // file without showing what is in it.
    EXPECT_TRUE(logs[0].Message.startsWith(
        QStringLiteral("Failed to read %1 history cache file(%2) : ").arg(handler->Name(), name)))
        << logs[0].Message.toStdString();
    EXPECT_FALSE(logs[0].Message.contains(QStringLiteral("SECRET")));
    EXPECT_FALSE(logs[0].Data.contains(QStringLiteral("SECRET")));
}

// Stored below under the digest of a different text, so name and content disagree as they do after
// an edit.
const QByteArray kEditedAlarm = R"({"alarm-id":"A","text":"SECRET changed by hand"})";

// The upper-case name changes the 64 hex digits and leaves ".json" alone, so case is the single
// difference. The oversized title fills the limit by itself and the JSON around it goes beyond.
// 4294967296 is one more than the largest 32-bit value, next to 4294967295, which the round trip
// accepts. In the UTF-8 case, C3 opens a two-byte character but 28 cannot continue one. The cases
// "not JSON" and "invalid UTF-8" carry fixed names because their bytes have no compact print to
// take a digest of.
INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryRejects,
    ::testing::Values(
        TRejectCase{"content edited by hand", TKind::Alarm, kEditedAlarm,
                    DigestFileName(R"({"alarm-id":"A","text":"SECRET as written"})")},
        TRejectCase{"digest in upper case", TKind::Alarm, R"({"alarm-id":"A","text":"SECRET"})",
                    DigestFileName(R"({"alarm-id":"A","text":"SECRET"})").left(64).toUpper()
                        + QStringLiteral(".json")},
        TRejectCase{"not JSON", TKind::Status, R"({"roadAddress":"SECRET)",
                    QStringLiteral("0000.json")},
        TRejectCase{"JSON array", TKind::Status, R"(["SECRET"])", {}},
        TRejectCase{
            "nested too deep", TKind::Alarm, R"({"a":{"b":{"c":{"d":{"e":"SECRET"}}}}})", {}},
        TRejectCase{"larger than the limit",
                    TKind::Alarm,
                    R"({"title":"SECRET)" + QByteArray(kMaxHistoryFileBytes, 'x') + R"("})",
                    {}},
        TRejectCase{"title is a number", TKind::Status, R"({"title":5,"text":"SECRET"})", {}},
        TRejectCase{"created-at is text", TKind::Alarm, R"({"created-at":"SECRET"})", {}},
        TRejectCase{"created-at beyond any date", TKind::Status, R"({"created-at":1e300})", {}},
        TRejectCase{"order id is no number", TKind::Status, R"({"orderId":"SECRET"})", {}},
        TRejectCase{"colour is no whole number", TKind::Status, R"({"color":"1.5"})", {}},
        TRejectCase{"negative action message", TKind::Alarm, R"({"action-message":-1})", {}},
        TRejectCase{
            "action message above 32 bits", TKind::Alarm, R"({"action-message":4294967296})", {}},
        TRejectCase{"invalid UTF-8", TKind::Alarm, "{\"title\":\"SECRET\xC3\x28\"}",
                    QStringLiteral("1111.json")}),
    NamedCase<TRejectCase>);

// ---------------------------------------------------------------------------------------------

TEST_F(HistoryFiles, MergedListSortsByTimeBothWays)
{
    TOrderStatusHistoryHandler status(Temps.path());
    TAlarmHistoryHandler alarm(Temps.path());
    status.CreateStatusHistory(kStore, 1, 0, {}, {}, TDeliveriesStatus::dsNone, U8("first"), {}, {},
                               {}, {}, {}, 0);
    // The clock goes forward 60 seconds for "third" and then back 30 for "second", so the order of
    // creation differs from the order in time.
    Clock->AdvanceSeconds(60);
    alarm.CreateAlarmHistory(kStore, U8("A"), U8("third"), {}, TAlarmType::atInfo, 0, {});
    Clock->AdvanceSeconds(-30);
    status.CreateStatusHistory(kStore, 2, 0, {}, {}, TDeliveriesStatus::dsNone, U8("second"), {},
                               {}, {}, {}, {}, 0);
    // An entry without a time goes first when ascending.
    WriteBytes(QDir(alarm.StoreFolder(kStore)).filePath(DigestFileName(R"({"title":"zero"})")),
               R"({"title":"zero"})");
    // Replaces the alarm list with what the folder holds: "third", written above, and "zero",
    // placed there by hand.
    alarm.LoadHistories(kStore);

    // Given a name and no folder, this handler serves as a list to merge into.
    THistoryHandlerBase global(QStringLiteral("global"));
    global.Merge(status);
    global.Merge(alarm);
    ASSERT_EQ(global.Count(), 4);
    // Merged in order: the status entries, then the alarms.
    EXPECT_TRUE(std::dynamic_pointer_cast<const TStatusHistory>(global.GetHistory(0)));
    EXPECT_TRUE(std::dynamic_pointer_cast<const TStatusHistory>(global.GetHistory(1)));
    // The immutable entries are shared, not copied.
    EXPECT_EQ(global.GetHistory(0), status.GetHistory(0));
    // Index 3 is the second alarm, after the two status entries. Comparing the pointers shows that
    // both lists hold the same object.
    EXPECT_EQ(global.GetHistory(3), alarm.GetHistory(1));

    // Reads the title through the concrete type, as the two kinds are told apart by a dynamic
    // cast; whatever is not a status entry is taken to be an alarm.
    const auto titles = [&global] {
        QStringList out;
        for (const auto &entry : global.Histories()) {
            if (const auto s = std::dynamic_pointer_cast<const TStatusHistory>(entry))
                out << s->Title();
            else
                out << std::dynamic_pointer_cast<const TAlarmHistory>(entry)->Title();
        }
        return out;
    };
    global.Sort(true);
    // The times are 0 for "zero", then the pinned time plus 0, 30 and 60 seconds.
    EXPECT_EQ(titles(), (QStringList{U8("zero"), U8("first"), U8("second"), U8("third")}));
    global.Sort(false);
    EXPECT_EQ(titles(), (QStringList{U8("third"), U8("second"), U8("first"), U8("zero")}));

    // The merged list holds its entries: clearing the sources leaves them.
    status.ClearHistories();
    alarm.ClearHistories();
    EXPECT_EQ(global.Count(), 4);
    // An index outside the list gives a null pointer, and the same holds for a list that has been
    // cleared.
    EXPECT_FALSE(global.GetHistory(-1));
    EXPECT_FALSE(global.GetHistory(4));
    EXPECT_FALSE(status.GetStatusHistory(0));
    // Clearing keeps the files.
    EXPECT_EQ(FileNames(status.StoreFolder(kStore)).size(), 2);
}

// ---------------------------------------------------------------------------------------------
// The purge: by the file's creation time, limited at the first midnight seven days back.

TEST_F(HistoryFiles, PurgeLimitIsTheFirstMidnightSevenDaysBack)
{
    // Seven days before 13 December 15:00 is 6 December 15:00, and the first midnight from there
    // on is 7 December. Exactly at midnight the result is itself a midnight, 6 December, while one
    // millisecond later it moves on to the 7th. The last row crosses a month: 22 February 23:59:59
    // leads to 23 February.
    const struct
    {
        TDateTime Now;
        TDateTime Limit;
    } cases[] = {
        {EncodeDateTime(2026, 12, 13, 15, 0, 0), EncodeDateTime(2026, 12, 7)},
        {EncodeDateTime(2026, 12, 13, 0, 0, 0, 1), EncodeDateTime(2026, 12, 7)},
        {EncodeDateTime(2026, 12, 13), EncodeDateTime(2026, 12, 6)},
        {EncodeDateTime(2026, 3, 1, 23, 59, 59), EncodeDateTime(2026, 2, 23)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HistoryPurgeLimit(c.Now), c.Limit) << c.Now;
}

// File times read from the modification time, which a test can set.
TDateTime ModifiedTime(const QFileInfo &AFile)
{
    return QDateTimeToDateTime(AFile.lastModified());
}

TEST_F(HistoryFiles, LoadingPurgesByFileTimeAtTheSevenDayBoundary)
{
    // Creation times cannot be set by a test, so the handlers are given the modification time as
    // the age of a file.
    THistoryHandlers handlers(Temps.path(), ModifiedTime);
    Clock->Set(EncodeDateTime(2026, 12, 13, 15, 0, 0));
    const TDateTime limit = EncodeDateTime(2026, 12, 7);
    constexpr double kSecond = 1.0 / 86400;

    // This entry is dated 13 December, well inside the limit, but its file is made older below.
    // The next one is the reverse: an entry from 1 November in a file dated at the limit. Together
    // they show that the file's time decides and not the entry's.
    const auto oldFileNewEntry = handlers.StatusHandler().CreateStatusHistory(
        kStore, 1, 0, {}, {}, TDeliveriesStatus::dsNone, U8("purged"), {}, {}, {}, {}, {}, 0);
    Clock->Set(EncodeDateTime(2026, 11, 1));
    const auto newFileOldEntry = handlers.StatusHandler().CreateStatusHistory(
        kStore, 2, 0, {}, {}, TDeliveriesStatus::dsNone, U8("kept"), {}, {}, {}, {}, {}, 0);
    const auto oldAlarm = handlers.AlarmHandler().CreateAlarmHistory(kStore, U8("A"), U8("purged"),
                                                                     {}, TAlarmType::atInfo, 0, {});
    // The program's handlers write on their own thread: the files are there once it is idle.
    handlers.FlushFiles();
    const QString statusFolder = handlers.StatusHandler().StoreFolder(kStore);
    const QString alarmFolder = handlers.AlarmHandler().StoreFolder(kStore);
    const auto pathOf = [](const QString &AFolder, const THistoryHandlerBase::TEntry &AEntry) {
        return QDir(AFolder).filePath(AEntry->HashValue() + QStringLiteral(".json"));
    };
    // One second before the limit goes and exactly at the limit stays, so the comparison is
    // strictly "before".
    SetModified(pathOf(statusFolder, oldFileNewEntry), limit - kSecond);
    SetModified(pathOf(statusFolder, newFileOldEntry), limit);
    SetModified(pathOf(alarmFolder, oldAlarm), limit - kSecond);
    // Only history files go, whatever their age.
    WriteBytes(QDir(statusFolder).filePath(QStringLiteral("notes.txt")), "x");
    SetModified(QDir(statusFolder).filePath(QStringLiteral("notes.txt")), limit - 30);

    // The purge reckons from the clock, which still stands at 1 November; from there the limit
    // would be 25 October and no file would be old enough to go.
    Clock->Set(EncodeDateTime(2026, 12, 13, 15, 0, 0));
    THistoryHandlerBase global(QStringLiteral("global"));
    // One call purges the store's old files, loads both kinds and fills the merged list, so the
    // checks below cover the folders, the handlers and the list.
    handlers.LoadStoreHistories(kStore, global);

    // The purged file is gone and the text file remains, though it is thirty days older than the
    // limit.
    EXPECT_EQ(FileNames(statusFolder),
              (QStringList{newFileOldEntry->HashValue() + QStringLiteral(".json"),
                           QStringLiteral("notes.txt")}));
    EXPECT_TRUE(FileNames(alarmFolder).isEmpty());
    ASSERT_EQ(global.Count(), 1);
    // The entry's own date in November did not keep it out of the list.
    EXPECT_EQ(global.GetHistory(0)->HashValue(), newFileOldEntry->HashValue());
    EXPECT_EQ(handlers.StatusHandler().Count(), 1);
    EXPECT_EQ(handlers.AlarmHandler().Count(), 0);
}

TEST_F(HistoryFiles, ByDefaultAFileIsAsOldAsItsCreation)
{
    // The PC's own file times: a file just made is younger than any limit in the past.
    TAlarmHistoryHandler handler(Temps.path());
    handler.CreateAlarmHistory(kStore, U8("A"), U8("t"), {}, TAlarmType::atInfo, 0, {});
    // The real time is needed here, not the pinned one, because the file system stamps new files
    // by its own clock.
    const TDateTime realNow = QDateTimeToDateTime(QDateTime::currentDateTime());
    handler.RemoveHistoriesBefore(kStore, realNow - 1);
    EXPECT_EQ(FileNames(handler.StoreFolder(kStore)).size(), 1);
    // With a limit one day ahead the same file counts as old, so it was its age that kept it above
    // and not a purge that does nothing.
    handler.RemoveHistoriesBefore(kStore, realNow + 1);
    EXPECT_TRUE(FileNames(handler.StoreFolder(kStore)).isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Store folders: each store's files stay its own; only folders named with digits are stores.

class HistoryStores : public HistoryTest
{
protected:
    void SetUp() override
    {
        // The override hides the base version, so the shared set-up has to be called explicitly,
        // and before anything here uses it.
        HistoryTest::SetUp();
        Handler = std::make_unique<TOrderStatusHistoryHandler>(Temps.path(), ModifiedTime);
        for (int store : {kStore, kOtherStore}) {
            // The order id is the store's number, which lets a test tell whose entry it has
            // loaded.
            Handler->CreateStatusHistory(store, store, 0, {}, {}, TDeliveriesStatus::dsNone,
                                         U8("t"), {}, {}, {}, {}, {}, 0);
            // The entry just created is the last in the list, and its hash gives the file to age.
            // Thirty days before the pinned time is older than the limits these tests purge with.
            SetModified(QDir(Handler->StoreFolder(store))
                            .filePath(Handler->GetHistory(Handler->Count() - 1)->HashValue()
                                      + QStringLiteral(".json")),
                        PinnedNow() - 30);
        }
        // Not store folders: letters, and a link to a folder elsewhere.
        NotAStore = Temps.filePath(QStringLiteral("abc/status/old.json"));
        WriteBytes(NotAStore, "{}");
        // Aged like the real history files, so if this one survives a purge it is because of its
        // folder and not its date.
        SetModified(NotAStore, PinnedNow() - 30);
        ASSERT_TRUE(Elsewhere.isValid());
        Linked = QDir(Elsewhere.path()).filePath(QStringLiteral("status/old.json"));
        WriteBytes(Linked, "{}");
        SetModified(Linked, PinnedNow() - 30);
        // The link is named "9", which would pass as a store number; it must be passed over
        // because it is a link, or a purge would delete files outside the history folder.
        ASSERT_TRUE(QFile::link(Elsewhere.path(), Temps.filePath(QStringLiteral("9"))));
    }

    [[nodiscard]] int FileCount(int AStore) const
    {
        // Looks at the disk and not at the handler's list, as the purge tests are about files.
        return static_cast<int>(FileNames(Handler->StoreFolder(AStore)).size());
    }

    std::unique_ptr<TOrderStatusHistoryHandler> Handler;
    // A separate temporary folder outside Temps, serving as the link's target.
    QTemporaryDir Elsewhere;
    QString NotAStore;
    QString Linked;
};

TEST_F(HistoryStores, EachStoreLoadsItsOwnFolderOnly)
{
    TOrderStatusHistoryHandler reader(Temps.path());
    reader.LoadHistories(kOtherStore);
    ASSERT_EQ(reader.Count(), 1);
    EXPECT_EQ(reader.GetStatusHistory(0)->OrderId(), double(kOtherStore));
    // A store without a folder loads as an empty list, and the entry of the store loaded before
    // does not linger.
    reader.LoadHistories(42);
    EXPECT_EQ(reader.Count(), 0);
    // An alarm handler reads its own folder of the same store.
    TAlarmHistoryHandler alarms(Temps.path());
    alarms.LoadHistories(kStore);
    // Store 7 has a status file but no alarm file, so reading the wrong folder would show up here.
    EXPECT_EQ(alarms.Count(), 0);
}

TEST_F(HistoryStores, PurgingOneStoreLeavesTheOthers)
{
    Handler->RemoveHistoriesBefore(kStore, PinnedNow());
    EXPECT_EQ(FileCount(kStore), 0);
    // The other store's file is just as old, so the store number alone protects it.
    EXPECT_EQ(FileCount(kOtherStore), 1);
}

TEST_F(HistoryStores, PurgingEveryStoreSkipsFoldersThatAreNoStores)
{
    // The overload without a store number goes through the store folders itself and has to choose
    // which ones count.
    Handler->RemoveHistoriesBefore(PinnedNow());
    EXPECT_EQ(FileCount(kStore), 0);
    EXPECT_EQ(FileCount(kOtherStore), 0);
    EXPECT_TRUE(QFile::exists(NotAStore));
    // Checked at its real location, so a deletion made through the link would be noticed.
    EXPECT_TRUE(QFile::exists(Linked));
}

TEST_F(HistoryStores, RemovingAllOfOneStoreEmptiesItsFolderAndTheList)
{
    // Neither a history file nor directly in the folder: removing all clears whatever is there,
    // while the purge by age leaves other files alone.
    WriteBytes(QDir(Handler->StoreFolder(kStore)).filePath(QStringLiteral("sub/x.txt")), "x");
    Handler->RemoveAllHistories(kStore);
    // The list held an entry of each store, and it is emptied as a whole although the files of one
    // store alone are removed.
    EXPECT_EQ(Handler->Count(), 0);
    EXPECT_TRUE(QDir(Handler->StoreFolder(kStore)).exists());
    // Hidden entries are asked for as well, so nothing left behind can escape the check.
    EXPECT_TRUE(QDir(Handler->StoreFolder(kStore))
                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                    .isEmpty());
    EXPECT_EQ(FileCount(kOtherStore), 1);
}

TEST_F(HistoryStores, RemovingAllOfEveryStoreSkipsFoldersThatAreNoStores)
{
    Handler->RemoveAllHistories();
    EXPECT_EQ(FileCount(kStore), 0);
    EXPECT_EQ(FileCount(kOtherStore), 0);
    // The content goes but the store's folder itself is kept.
    EXPECT_TRUE(QDir(Handler->StoreFolder(kOtherStore)).exists());
    EXPECT_TRUE(QFile::exists(NotAStore));
    EXPECT_TRUE(QFile::exists(Linked));
}

TEST_F(HistoryFiles, TheProgramsHandlersKeepTheirFilesInTheDataFolder)
{
    // Asks the program-wide handlers for their paths and creates no entry, so the test adds
    // nothing to the data folder.
    const QString temps = QDir(ProgramDataPath()).filePath(QStringLiteral("Temps"));
    EXPECT_EQ(HistoryHandlers().StatusHandler().StoreFolder(kStore),
              temps + QStringLiteral("/7/status"));
    EXPECT_EQ(HistoryHandlers().AlarmHandler().StoreFolder(kStore),
              temps + QStringLiteral("/7/alarm"));
}

} // namespace
} // namespace history_test
