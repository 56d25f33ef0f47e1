// The readers of the outside services' REST replies and of the records' local files, fed what a
// broken proxy, a hostile server or a damaged disk may hand them: each refuses it cleanly (no
// crash, no unbounded work) and keeps what it held before.

#include "CapturingLogger.h"
#include "RecordsTestSupport.h"
#include "UAddressSimpleSearches.h"
#include "UAdvertisementHandler.h"
#include "UAdvertisementReminders.h"
#include "URecordOperations.h"
#include "UStoreMessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <string>

using namespace records_test;

namespace {

std::string Nested(int ADepth)
{
    return std::string(static_cast<std::size_t>(ADepth), '[')
           + std::string(static_cast<std::size_t>(ADepth), ']');
}

const std::string kAddressRecord =
    R"({"siDo": "서울특별시", "siGunGu": "강남구", "eupMyeonDong": "역삼동", "areaCode": "1168010100",
        "originSeq": 2, "roadAddress": "서울특별시 강남구 언주로 300", "addressType": "ADDRESS"})";
const std::string kGuide =
    R"([{"slotId": 9000, "period": 1, "ads": [{"adId": 1, "type": "STATIC", "items": []}]}])";
const std::string kMessages = R"([{"storeMessageId": 1, "storeMessage": "하나"}])";

enum class TReader { rdAddressSearch, rdAdvertisementGuide, rdRemindersFile, rdStoreMessagesFile };

struct THostileCase
{
    const char *Name;
    TReader Reader;
    int Status; // the HTTP status of a reply (files: unused)
    // The reply's body or the file's content, made when the case runs: some are many megabytes,
    // and the test framework copies every case's parameters while it registers them.
    std::string (*Body)();
    // Address search: the error callback's status. Files: a text the failure's log holds.
    int ErrorStatus = 0;
    const char *LogHolds = "";
};

class HostileReplyTest : public ::testing::TestWithParam<THostileCase>
{
protected:
    TScopedCapturingLogger Logs;
};

void WriteFile(const QString &APath, const std::string &AContent)
{
    QDir().mkpath(QFileInfo(APath).absolutePath());
    QFile file(APath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(AContent.data(), static_cast<qint64>(AContent.size())),
              static_cast<qint64>(AContent.size()));
}

TEST_P(HostileReplyTest, IsRefusedAndTheReadRecordsStay)
{
    const THostileCase &c = GetParam();
    const std::string content = c.Body();
    const QString body = QString::fromStdString(content);
    switch (c.Reader) {
    case TReader::rdAddressSearch: {
        TAddressSimpleSearchList list;
        ASSERT_TRUE(list.FromJsonString(QString::fromStdString("[" + kAddressRecord + "]")));
        bool completed = false;
        int errorStatus = -100;
        list.HandleDetailReply(
            c.Status, body, [&](TObject *, const QString &) { completed = true; },
            [&](TObject *, int AStatus, const QString &) { errorStatus = AStatus; });
        EXPECT_FALSE(completed);
        EXPECT_EQ(errorStatus, c.ErrorStatus);
        ASSERT_EQ(list.Count(), 1);
        EXPECT_EQ(list.First()->GetSiGunGu(), QStringLiteral("강남구"));
        break;
    }
    case TReader::rdAdvertisementGuide: {
        TAdvertisementSlotList guide;
        ASSERT_TRUE(guide.ReadGuideReply(200, QString::fromStdString(kGuide)));
        EXPECT_FALSE(guide.ReadGuideReply(c.Status, body));
        EXPECT_TRUE(guide.HasSlotId(9000));
        break;
    }
    case TReader::rdRemindersFile: {
        // An unreadable reminder file counts as no reminders.
        WriteFile(TAdvertisementReminders::FilePath(), content);
        TAdvertisementReminders reminders;
        reminders.ReadFromLocal();
        EXPECT_EQ(reminders.Count(), 0);
        break;
    }
    case TReader::rdStoreMessagesFile: {
        WriteFile(TStoreMessageList::FilePath(), kMessages);
        TStoreMessageList list;
        list.ReadStoreMessageList();
        ASSERT_EQ(list.Count(), 1);
        WriteFile(TStoreMessageList::FilePath(), content);
        list.ReadStoreMessageList();
        EXPECT_EQ(list.Count(), 1);
        EXPECT_EQ(Logs.Logger().Count(QStringLiteral("STOREMESSAGE_READ_FAILED")), 1);
        break;
    }
    }
    if (*c.LogHolds != '\0') {
        EXPECT_TRUE(Logs.Logger().AllText().contains(QString::fromUtf8(c.LogHolds)))
            << Logs.Logger().AllText().left(2000).toStdString();
    }
    // Nothing logged quotes a reply whole.
    for (const auto &entry : Logs.Logger().Entries())
        EXPECT_LT(entry.Message.size() + entry.Data.size(), 64 * 1024) << entry.Code.toStdString();
}

// The outside services' replies are read as the server's are: a number in a text field as it
// was written, and a slot id whose written number has a fraction refused with its guide, though
// its double is whole.
TEST(OutsideReplies, NumbersAreReadAsWritten)
{
    TAddressSimpleSearchList list;
    std::string record = kAddressRecord;
    record.replace(record.find(R"("강남구")"), std::string(R"("강남구")").size(), "1.50");
    record.replace(record.find(R"("1168010100")"), 12, "98765432109876543210");
    QString handedOn;
    list.HandleDetailReply(
        200, QString::fromStdString(R"({"data":[)" + record + "]}"),
        [&handedOn](TObject *, const QString &AData) { handedOn = AData; },
        [](TObject *, int, const QString &) {});
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.First()->GetSiGunGu(), QStringLiteral("1.50"));
    // The data handed on to the caller is the server's too, not a double printed again.
    EXPECT_TRUE(handedOn.contains(QStringLiteral(R"("siGunGu":1.50,)"))) << handedOn.toStdString();
    EXPECT_TRUE(handedOn.contains(QStringLiteral(R"("areaCode":98765432109876543210,)")))
        << handedOn.toStdString();

    TAdvertisementSlotList guide;
    ASSERT_TRUE(guide.ReadGuideReply(200, QString::fromStdString(kGuide)));
    std::string whole = kGuide;
    whole.replace(whole.find("9000"), 4, "9001.0");
    ASSERT_TRUE(guide.ReadGuideReply(200, QString::fromStdString(whole)));
    EXPECT_TRUE(guide.HasSlotId(9001));
    std::string fraction = kGuide;
    fraction.replace(fraction.find("9000"), 4, "9002.0000000000000001");
    EXPECT_FALSE(guide.ReadGuideReply(200, QString::fromStdString(fraction)));
    EXPECT_TRUE(guide.HasSlotId(9001));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileReplyTest,
    ::testing::Values(
        THostileCase{"AddressDataNestedAHundredThousandDeep", TReader::rdAddressSearch, 200,
                     [] { return R"({"data":)" + Nested(100000) + "}"; }, 0,
                     "nests deeper than 256 levels"},
        THostileCase{"AddressReplyWithoutDataNestedDeep", TReader::rdAddressSearch, 200,
                     [] { return R"({"rows":)" + Nested(100000) + "}"; }, 0,
                     "nests deeper than 256 levels"},
        THostileCase{"AddressDataInARedirect", TReader::rdAddressSearch, 302,
                     [] { return R"({"data":[)" + kAddressRecord + "]}"; }, 302},
        THostileCase{"AddressDataInANotModified", TReader::rdAddressSearch, 304,
                     [] { return std::string(R"({"data":[]})"); }, 304},
        THostileCase{"AddressDataInAnInformationalReply", TReader::rdAddressSearch, 101,
                     [] { return std::string(R"({"data":[]})"); }, 101},
        THostileCase{"GuideNestedAHundredThousandDeep", TReader::rdAdvertisementGuide, 200,
                     [] { return Nested(100000); }},
        THostileCase{"GuideWithADeepItemList", TReader::rdAdvertisementGuide, 200,
                     [] {
                         return R"([{"slotId": 1, "ads": [{"adId": 2, "items": )" + Nested(5000)
                                + "}]}]";
                     }},
        THostileCase{"GuideInARedirect", TReader::rdAdvertisementGuide, 301, [] { return kGuide; }},
        THostileCase{"RemindersNestedDeep", TReader::rdRemindersFile, 0,
                     [] { return R"({"advertisementReminders":)" + Nested(100000) + "}"; }},
        THostileCase{"RemindersLargerThanTheLimit", TReader::rdRemindersFile, 0,
                     [] {
                         return R"({"advertisementReminders":[],"pad":")"
                                + std::string(static_cast<std::size_t>(kMaxLocalFileBytes), 'x')
                                + "\"}";
                     }},
        THostileCase{"StoreMessagesNestedDeep", TReader::rdStoreMessagesFile, 0,
                     [] { return Nested(100000); }, 0, "nests deeper than 256 levels"},
        THostileCase{"StoreMessagesLargerThanTheLimit", TReader::rdStoreMessagesFile, 0,
                     [] {
                         return "[" + std::string(static_cast<std::size_t>(kMaxLocalFileBytes), ' ')
                                + "]";
                     },
                     0, "larger than 16 MB"}),
    [](const auto &AInfo) { return std::string(AInfo.param.Name); });

} // namespace
