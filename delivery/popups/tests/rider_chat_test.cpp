#include "support/ActionTestSupport.h"

#include "EventWaits.h"
#include "UFendixButtons.h"
#include "UFendixEditInputs.h"
#include "UFendixLabels.h"
#include "UFendixMemoEdits.h"
#include "UFrmShowRiderMessage.h"
#include "UOrders.h"
#include "URiderMessagePresentations.h"
#include "UStoreMessages.h"
#include "USystemTimes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

// The rider chat: where its separators stand (whole dates, riders), what the input lets through,
// when it is locked, which ready-made messages it offers; and the window against the stand-in:
// the conversation read, a message sent (the request, the sync message with its Base64 text), a
// message arriving while it is open, and the one move of the local ready-made messages to the
// server.

using namespace action_test;

namespace {

// The two ids differ, so a request or event that mixes up order and delivery fails a comparison.
// The tests add 1 to either of them to get an id that belongs to someone else.
constexpr double kChatOrderId = 7501;
constexpr double kChatDeliveryId = 8501;

// Kind is not set here, so an entry keeps the default of its type, and Shape() tells the
// separators from the messages by that field. The rider name is decoded from UTF-8, as it is
// written in Korean in the cases.
TRiderChatEntry Message(TDeliveryMessageSender ASender, const char *ARider, TDateTime AAt,
                        const QString &AText = QStringLiteral("네"))
{
    TRiderChatEntry entry;
    entry.Sender = ASender;
    entry.RiderName = QString::fromUtf8(ARider);
    entry.Text = AText;
    entry.CreatedAt = AAt;
    return entry;
}

TRiderChatEntry Rider(const char *AName, TDateTime AAt)
{
    return Message(TDeliveryMessageSender::dmsRider, AName, AAt);
}

TRiderChatEntry Store(TDateTime AAt)
{
    return Message(TDeliveryMessageSender::dmsStore, "", AAt);
}

// The chat as letters: "D<caption>" a day, "C" a rider change, "R<name>" a rider's message,
// "S" the store's.
std::vector<std::string> Shape(const TRiderChat &AChat)
{
    std::vector<std::string> shape;
    // A day gives its caption and a rider's message the name, so a wrong date or sender shows in
    // the comparison. A rider change gives only "C": the name in that separator is not checked. A
    // kind without a case here would add nothing.
    for (const TRiderChatEntry &entry : AChat) {
        switch (entry.Kind) {
        case TRiderChatEntryKind::rckDay:
            shape.push_back("D" + entry.Text.toStdString());
            break;
        case TRiderChatEntryKind::rckRiderChange:
            shape.push_back("C");
            break;
        case TRiderChatEntryKind::rckMessage:
            shape.push_back(entry.Sender == TDeliveryMessageSender::dmsRider
                                ? "R" + entry.RiderName.toStdString()
                                : std::string("S"));
            break;
        }
    }
    return shape;
}

using RiderChatRules = order_window_test::OrderWindowTest;

TEST_F(RiderChatRules, DaySeparatorsCompareWholeDatesAndRiderChangesStandBeforeTheNewRider)
{
    // Now: 2026-03-14 12:00.
    const std::string today = "D" + T("text.Commons.Today").toStdString();
    struct TCase
    {
        const char *Name;
        std::vector<TRiderChatEntry> Messages;
        std::vector<std::string> Expected;
    };
    // The first two cases share the day number 14, so a comparison of day numbers alone would lose
    // a separator; the New Year case needs one although its messages are two minutes apart. The
    // second case passes the newer message first and expects the older one first, so the builder
    // has to sort. Captions carry no year: 14 March 2025 reads "3월 14일", and only the day of Now()
    // reads as today.
    const TCase cases[] = {
        {"AMonthApartOnTheSameDayOfTheMonth",
         {Rider("김", At(2026, 2, 14, 22, 0)), Store(At(2026, 3, 14, 9, 0))},
         {"D2월 14일", "R김", today, "S"}},
        {"AYearApartOnTheSameDate",
         {Store(At(2026, 3, 14, 8, 0)), Store(At(2025, 3, 14, 8, 0))},
         {"D3월 14일", "S", today, "S"}},
        {"OverTheNewYear",
         {Rider("김", At(2025, 12, 31, 23, 59)), Rider("김", At(2026, 1, 1, 0, 1))},
         {"D12월 31일", "R김", "D1월 1일", "R김"}},
        {"AnotherRiderTakesOver",
         {Rider("김", At(2026, 3, 14, 10, 0)), Store(At(2026, 3, 14, 10, 1)),
          Rider("박", At(2026, 3, 14, 10, 2)), Rider("박", At(2026, 3, 14, 10, 3))},
         {today, "R김", "S", "C", "R박", "R박"}},
        {"TheStoresMessagesChangeNoRider",
         {Rider("김", At(2026, 3, 14, 10, 0)), Store(At(2026, 3, 14, 10, 1)),
          Rider("김", At(2026, 3, 14, 10, 2))},
         {today, "R김", "S", "R김"}},
        {"ARiderChangingOnANewDayStandsAfterTheDay",
         {Rider("김", At(2026, 3, 13, 23, 0)), Rider("박", At(2026, 3, 14, 7, 0))},
         {"D3월 13일", "R김", today, "C", "R박"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const TRiderChat chat = BuildRiderChat(c.Messages, Now());
        EXPECT_EQ(Shape(chat), c.Expected);
        // Oldest first, the rider change a millisecond before its message.
        for (std::size_t i = 1; i < chat.size(); ++i)
            EXPECT_LE(chat[i - 1].CreatedAt, chat[i].CreatedAt) << i;
    }
}

// Appending must give the same shape as building the whole chat would, but it works on a chat that
// already has separators. It therefore has to find the last day and the last rider in the existing
// entries, or find none in an empty chat.
TEST_F(RiderChatRules, AnAddedMessageBringsTheSeparatorsItNeeds)
{
    const std::string today = "D" + T("text.Commons.Today").toStdString();
    struct TCase
    {
        const char *Name;
        std::vector<TRiderChatEntry> Before;
        TRiderChatEntry Added;
        std::vector<std::string> Expected;
    };
    const TCase cases[] = {
        {"TheFirstMessageOfAnEmptyChat", {}, Store(At(2026, 3, 14, 11, 0)), {today, "S"}},
        {"TheSameDay",
         {Rider("김", At(2026, 3, 14, 10, 0))},
         Store(At(2026, 3, 14, 11, 0)),
         {today, "R김", "S"}},
        {"TheSameDayOfLastMonth",
         {Rider("김", At(2026, 2, 14, 10, 0))},
         Store(At(2026, 3, 14, 11, 0)),
         {"D2월 14일", "R김", today, "S"}},
        {"ANewRiderOnANewDay",
         {Rider("김", At(2026, 3, 13, 10, 0))},
         Rider("박", At(2026, 3, 14, 9, 0)),
         {"D3월 13일", "R김", today, "C", "R박"}},
        {"AnotherPCsMessageIsNoRiderChange",
         {Rider("김", At(2026, 3, 14, 10, 0))},
         Store(At(2026, 3, 14, 10, 5)),
         {today, "R김", "S"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TRiderChat chat = BuildRiderChat(c.Before, Now());
        // Taken before the append, because the returned number counts the separators too. For a
        // new rider on a new day the chat grows from 2 entries to 5, so the result is 3: the day,
        // the rider change and the message. The first message of an empty chat gives 2.
        const std::size_t before = chat.size();
        const int added = AppendRiderChatMessage(chat, c.Added, Now());
        EXPECT_EQ(Shape(chat), c.Expected);
        EXPECT_EQ(static_cast<std::size_t>(added), chat.size() - before);
    }
}

// A character here is what a reader sees as one, not a UTF-16 unit. The limit is 250 of them, and
// text over it is cut from the end in whole characters.
TEST_F(RiderChatRules, TheInputCountsCharactersAndItsLimitNeverSplitsAnEmoji)
{
    // Three emoji joined by two zero-width joiners: five code points and eight UTF-16 units that
    // must count as one character. A cut inside it would leave half a surrogate pair or a loose
    // joiner.
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
    const QString thumb = QStringLiteral("\U0001F44D\U0001F3FD"); // with a skin tone
    struct TCase
    {
        const char *Name;
        QString Typed;
        QString Kept;
        int Length;
        bool AtLimit;
    };
    // One character short of the limit, so whatever follows first is character 250. With the
    // family emoji the text has 257 UTF-16 units and is still kept whole; with the thumb and then
    // the family it has 251 characters, and the family goes.
    const QString korean249 = QString(249, QChar(0xAC00));
    const TCase cases[] = {
        {"Empty", QString(), QString(), 0, false},
        {"ShortKorean", QStringLiteral("문 앞에 놓아 주세요"),
         QStringLiteral("문 앞에 놓아 주세요"), 11, false},
        {"ExactlyTheLimit", QString(250, QChar(0xAC00)), QString(250, QChar(0xAC00)), 250, true},
        {"PastedTooLong", QString(260, QChar(0xAC00)), QString(250, QChar(0xAC00)), 250, true},
        {"AnEmojiIsOneCharacter", korean249 + family, korean249 + family, 250, true},
        {"AnEmojiPastTheLimitGoesWhole", korean249 + thumb + family, korean249 + thumb, 250, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const TRiderMessageInput input = CheckRiderMessageInput(c.Typed);
        EXPECT_EQ(input.Text, c.Kept);
        EXPECT_EQ(input.Length, c.Length);
        // Being cut and being at the limit are separate facts: exactly 250 characters are at the
        // limit but not cut, while 260 are both.
        EXPECT_EQ(input.Cut, c.Kept != c.Typed);
        EXPECT_EQ(input.AtLimit, c.AtLimit);
        // The counter shows the length after the cut, so a paste of 260 characters reads 250/250
        // and never more than the limit.
        EXPECT_EQ(input.Counter, QStringLiteral("%1/250").arg(c.Length));
    }
}

TEST_F(RiderChatRules, TheInputLocksForAnEndedDelivery)
{
    using DS = TDeliveriesStatus;
    struct TCase
    {
        const char *Name;
        DS Status;
        TDateTime DroppedAt;
        const char *Key;
    };
    // The three finished drops differ only in their time. 23:00 of the day before is just 13 hours
    // before Now() and already gives the finished key, while 08:00 of the same day does not, so
    // the calendar day decides and not the hours passed. The drop on 14 February guards against
    // comparing day numbers alone. Deliveries in the other states pass 0 as the drop time.
    const TCase cases[] = {
        {"UnderWay", DS::dsPickupFinished, 0, ""},
        {"AllocationCancelled", DS::dsAllocationCanceled, 0,
         "text.Messages.PlaceHolderAllocateCanceled"},
        {"Cancelled", DS::dsCanceled, 0, "text.Messages.PlaceHolderDeliveryCanceled"},
        {"DroppedYesterdayLate", DS::dsDropFinished, At(2026, 3, 13, 23, 0),
         "text.Messages.PlaceHolderDropFinished"},
        {"DroppedTheSameDayOfLastMonth", DS::dsDropFinished, At(2026, 2, 14, 8, 0),
         "text.Messages.PlaceHolderDropFinished"},
        {"DroppedThisMorning", DS::dsDropFinished, At(2026, 3, 14, 8, 0), ""},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(RiderChatLockKey(c.Status, c.DroppedAt, Now()), QLatin1String(c.Key));
    }
}

TEST_F(RiderChatRules, TheReadyMadeMessagesComeFromTheServerElseFromTheLocalFile)
{
    const QStringList three = {QStringLiteral("가"), QStringLiteral("나"), QStringLiteral("다")};
    const QStringList four = three + QStringList{QStringLiteral("라")};
    // Four texts in the first list are trimmed to three, as the window has three places for them.
    // With three there, the second list is ignored. Two in the first list are too few, and the
    // second list of three then replaces them entirely instead of filling up the missing place.
    EXPECT_EQ(PredefinedRiderMessageTexts(four, {}), three);
    EXPECT_EQ(PredefinedRiderMessageTexts(three, {QStringLiteral("x")}), three);
    EXPECT_EQ(PredefinedRiderMessageTexts({QStringLiteral("a"), QStringLiteral("b")}, three),
              three);
    // A second list of four is not trimmed the way the first one is: with nothing in the first
    // list the result is empty.
    EXPECT_TRUE(PredefinedRiderMessageTexts({}, four).isEmpty());
}

// ---- The window against the stand-in

json ChatOrder(const json &AMessages, const char *AStatus = "PICKUP_FINISHED")
{
    // The address fields are what the window's address label is made of. The tests expect "테헤란로
    // 152 12층 1201호 (역삼동 737)": road and detail first, the older lot address in brackets, city and
    // district left out of both. A change here needs the same change in that expectation.
    return {{"orderId", kChatOrderId},
            {"orderAgencyId", "self"},
            {"orderType", "STORE_ORDER"},
            {"status", "ACCEPTED"},
            {"serveType", "DELIVERY"},
            {"createdAt", -30},
            {"dropRoadAddress", "서울특별시 강남구 테헤란로 152"},
            {"dropJibunAddress", "서울특별시 강남구 역삼동 737"},
            {"dropAddressDetail", "12층 1201호"},
            {"totalPayPrice", 18000},
            {"actualPayPrice", 18000},
            {"deliveries", json::array({{{"deliveryId", kChatDeliveryId},
                                         {"status", AStatus},
                                         {"deliveryType", "AGENCY"},
                                         {"deliveryAgencyId", "qorvan"},
                                         {"driverName", "김라이더"},
                                         {"createdAt", -25},
                                         {"deliveryMessages", AMessages}}})}};
}

// The time is converted to Unix milliseconds. Live events in the window tests pass their TDateTime
// directly, so the same moment reaches the window in two forms.
json ChatMessage(const char *ASender, const char *ARider, TDateTime AAt, const QString &AText)
{
    return {{"sender", ASender},
            {"riderName", ARider},
            {"message", AText.toStdString()},
            {"createdAt", UnixMs(AAt)}};
}

// Long enough to need several lines in a balloon. It has to stay the last message of
// ConversationOverAMonth(), since the picture test measures the balloon of the last entry.
const QString kLongKorean = QStringLiteral(
    "안녕하세요, 가게입니다. 건물 정문은 밤 열 시 이후에 닫혀 있어서 옆쪽 주차장 입구로 들어오신 "
    "뒤 엘리베이터를 타고 12층으로 올라와 주세요. 도착하시면 벨 대신 문을 두 번 두드려 주시고, "
    "음료는 흔들리지 않게 꼭 세워서 전해 주시면 고맙겠습니다.");

json ConversationOverAMonth()
{
    // Four messages on two days from two riders, which the window turns into seven entries: two
    // day separators, one rider change and the messages. All of today's messages lie before 12:00,
    // the fixed time of the tests, and live events are dated after 11:50 so that they follow at
    // the end. Other tests rely on the count of four and on the third message.
    return json::array({ChatMessage("RIDER", "박라이더", At(2026, 2, 14, 21, 40),
                                    QStringLiteral("지난번 배달 확인했습니다")),
                        ChatMessage("STORE", "", At(2026, 3, 14, 11, 40),
                                    QStringLiteral("포장이 조금 늦어집니다")),
                        ChatMessage("RIDER", "김라이더", At(2026, 3, 14, 11, 42),
                                    QStringLiteral("네, 기다리겠습니다")),
                        ChatMessage("STORE", "", At(2026, 3, 14, 11, 50), kLongKorean)});
}

// The local file of ready-made messages as an older version left it: three messages, the last
// one AThird.
bool WriteLocalMessages(const char *AThird)
{
    // The path comes from the same function the program uses, so the test and the window meet at
    // one file. Its directory may not exist yet, and opening a file for writing does not create
    // it.
    const QString path = TStoreMessageList::FilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const json messages =
        json::array({{{"storeMessageId", 1}, {"storeMessage", "도착하면 전화 주세요"}},
                     {{"storeMessageId", 2}, {"storeMessage", "벨 누르지 말아 주세요"}},
                     {{"storeMessageId", 3}, {"storeMessage", AThird}}});
    // The QFile is closed by its destructor on return, so the content is on its way to disk before
    // the test opens the window.
    return file.write(QByteArray::fromStdString(messages.dump())) > 0;
}

// The ready-made messages the program ships, as its first start writes them.
bool WriteShippedMessages()
{
    const QString path = TStoreMessageList::FilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    const QByteArray shipped = TStoreMessageList::DefaultContent().toUtf8();
    // The order of the checks matters: with no default content the function fails before opening,
    // and no empty file is left behind for the window to find.
    return !shipped.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(shipped) > 0;
}

// Three things end independently: the read of the conversation, the read of the ready-made
// messages and the opening animation. Loading() is also false after a failed read, so a test that
// is about a failure has to ask for ErrorShown() as well.
bool ChatReady(TFrmShowRiderMessage *AChat)
{
    return !AChat->Loading() && AChat->PredefinedRead() && !AChat->IsTransitionRunning();
}

class RiderChatWindow : public OrderActionTest
{
protected:
    void SetUp() override
    {
        OrderActionTest::SetUp();
        // No local ready-made messages unless a test writes them.
        QFile::remove(TStoreMessageList::FilePath());
        // The file and the list in memory can each hold messages, so removing the file alone could
        // let those of an earlier test show up in the next one.
        StoreMessages().ClearList();
    }
};

TEST_F(RiderChatWindow, ShowsTheConversationAndSendsWithTheSyncMessage)
{
    const auto order =
        SeedAndRead(json::array({ChatOrder(ConversationOverAMonth())}), kChatOrderId);
    ASSERT_TRUE(order);
    // A message of three lines of 76 Base64 characters and more.
    const QString text =
        QStringLiteral("문 앞에 두고 벨 눌러 주세요.\n") + QString(60, QChar(0xAC00));
    std::vector<std::string> shape;
    bool sent = false;
    // The lambda has to be registered before Execute(), which blocks in the modal window. It runs
    // inside that call, while the locals it captures by reference are still alive, and its click
    // on Close is what lets Execute() return.
    WhenReady<TFrmShowRiderMessage>(ChatReady, [&](TFrmShowRiderMessage *AChat) {
        shape = Shape(AChat->Chat());
        EXPECT_FALSE(AChat->InputLocked());
        EXPECT_EQ(AChat->AddressLabel()->Text(),
                  QStringLiteral("테헤란로 152 12층 1201호 (역삼동 737)"));
        AChat->Input()->SetText(text);
        // The line break counts as one character too: 18 characters in the first line with its
        // break and 60 in the second give 78/250.
        EXPECT_EQ(AChat->CounterLabel()->Text(), QStringLiteral("%1/250").arg(GraphemeCount(text)));
        ClickOn(AChat->SendButton());
        ASSERT_TRUE(ProcessEventsUntil([&] { return !AChat->Sending(); }, 10000));
        // The input is emptied only by a send that went through, so empty text serves as the sign
        // of success here. The shape was stored before the send and so does not hold the new
        // message.
        sent = AChat->Input()->Text().isEmpty();
        const TRiderChatEntry &last = AChat->Chat().back();
        EXPECT_EQ(last.Sender, TDeliveryMessageSender::dmsStore);
        EXPECT_EQ(last.Text, text);
        ClickOn(AChat->CloseButton());
    });
    EXPECT_EQ(TFrmShowRiderMessage::Execute(*order, kChatDeliveryId), ModalResults::mrClose);
    const std::string today = "D" + T("text.Commons.Today").toStdString();
    EXPECT_EQ(shape, (std::vector<std::string>{"D2월 14일", "R박라이더", today, "S", "C",
                                               "R김라이더", "S"}));
    EXPECT_TRUE(sent);
    // The window may be closed while calls are still under way. Waiting first means that a second
    // request or sync message, sent by mistake, would be counted as well.
    TStandInSession::WaitForIdle();

    const auto requests = Session.Variables("sendDeliveryMessage");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["data"]["message"], text.toStdString());
    EXPECT_EQ(requests[0]["conditions"]["deliveryId"].get<double>(), kChatDeliveryId);
    // The sync message carries the text as Base64 in lines of 76 characters.
    ASSERT_EQ(SyncMessages.size(), 1u);
    const json sync = json::parse(SyncMessages[0].toStdString());
    EXPECT_EQ(sync["eventName"], "SEND_RIDER_MESSAGE_SUCCEED");
    EXPECT_EQ(sync["orderId"].get<double>(), kChatOrderId);
    EXPECT_EQ(sync["deliveryId"].get<double>(), kChatDeliveryId);
    const std::string base64 = sync["message"];
    // The text has 220 bytes in UTF-8, which makes 296 Base64 characters: three full lines of 76
    // and one of 68. The first line break therefore stands at index 76.
    EXPECT_EQ(base64.substr(76, 2), "\r\n");
    // Qt's decoder skips characters outside the Base64 alphabet by default, so the line breaks
    // need not be removed first.
    EXPECT_EQ(QString::fromUtf8(QByteArray::fromBase64(QByteArray::fromStdString(base64))), text);
    EXPECT_GT(sync["createdAt"].get<double>(), 0);
    // Nothing of what was written reached the log.
    EXPECT_FALSE(LogText().contains(QStringLiteral("벨 눌러")));
    EXPECT_FALSE(LogText().contains(QStringLiteral("기다리겠습니다")));
}

TEST_F(RiderChatWindow, ASendTheServerRefusesIsToldAndKeepsTheText)
{
    const auto order =
        SeedAndRead(json::array({ChatOrder(ConversationOverAMonth())}), kChatOrderId);
    ASSERT_TRUE(order);
    const QString text = QStringLiteral("5분 뒤에 나와 주세요");
    // Refused as the server's own answer first, then as an error; the third send goes through.
    Session.Server().Control(
        "refuse", {{"operation", "sendDeliveryMessage"}, {"reason", "DELIVERY_MESSAGE_NOT_SENT"}});
    // The refusals are used up in the order they were set, one per send, so this one meets the
    // second click. Both kinds must look the same to the user: the same toast, the text kept and
    // no new entry in the chat.
    Session.Server().Control(
        "refuse", {{"operation", "sendDeliveryMessage"}, {"code", "INTERNAL_SERVER_ERROR"}});
    std::vector<QString> toasts;
    std::vector<QString> kept;
    std::vector<std::size_t> sizes;
    std::size_t before = 0;
    WhenReady<TFrmShowRiderMessage>(ChatReady, [&](TFrmShowRiderMessage *AChat) {
        before = AChat->Chat().size();
        AChat->Input()->SetText(text);
        // The text is set once, before the loop. The second and third sends work with what the
        // failed ones left in the input, so a refusal that cleared it would break the rest of the
        // run.
        for (int i = 0; i < 3; ++i) {
            ClickOn(AChat->SendButton());
            ASSERT_TRUE(ProcessEventsUntil([&] { return !AChat->Sending(); }, 10000));
            toasts.push_back(Toast());
            kept.push_back(AChat->Input()->Text());
            sizes.push_back(AChat->Chat().size());
        }
        ClickOn(AChat->CloseButton());
    });
    TFrmShowRiderMessage::Execute(*order, kChatDeliveryId);
    const QString failed = T("text.Messages.FailSendDeliveryMessage");
    ASSERT_EQ(toasts.size(), 3u);
    EXPECT_EQ(toasts[0], failed);
    EXPECT_EQ(toasts[1], failed);
    EXPECT_EQ(kept, (std::vector<QString>{text, text, QString()}));
    EXPECT_EQ(sizes[0], before);
    EXPECT_EQ(sizes[1], before);
    // Only growth is asked for, not an exact number, because an appended message may bring
    // separators with it.
    EXPECT_GT(sizes[2], before);
    TStandInSession::WaitForIdle();
    // Only the message that went through is told to the store's other PCs.
    EXPECT_EQ(SyncMessages.size(), 1u);
}

// An event is a list read by position: order, delivery, sender, rider name, text, time. As the
// expected shape shows, sender 1 stands for the store and 2 for a rider.
TEST_F(RiderChatWindow, TakesTheMessagesOfItsDeliveryThatArriveWhileOpen)
{
    const auto order =
        SeedAndRead(json::array({ChatOrder(ConversationOverAMonth())}), kChatOrderId);
    ASSERT_TRUE(order);
    std::vector<std::string> shape;
    WhenReady<TFrmShowRiderMessage>(ChatReady, [&](TFrmShowRiderMessage *AChat) {
        const int before = static_cast<int>(AChat->Chat().size());
        // Another order's or delivery's message is not this chat's.
        AChat->RefreshOrderPopup({kChatOrderId + 1, kChatDeliveryId, 2, QStringLiteral("김라이더"),
                                  QStringLiteral("x"), At(2026, 3, 14, 11, 55)},
                                 {});
        // Each of the two foreign events has just one wrong id, so a window that compared only the
        // order or only the delivery would let one of them in.
        AChat->RefreshOrderPopup({kChatOrderId, kChatDeliveryId + 1, 2, QStringLiteral("김라이더"),
                                  QStringLiteral("x"), At(2026, 3, 14, 11, 55)},
                                 {});
        EXPECT_EQ(static_cast<int>(AChat->Chat().size()), before);
        // Another PC of the store, then a new rider.
        AChat->RefreshOrderPopup({kChatOrderId, kChatDeliveryId, 1, QString(),
                                  QStringLiteral("다른 PC에서"), At(2026, 3, 14, 11, 56)},
                                 {});
        AChat->RefreshOrderPopup({kChatOrderId, kChatDeliveryId, 2, QStringLiteral("이라이더"),
                                  QStringLiteral("제가 대신 갑니다"), At(2026, 3, 14, 11, 58)},
                                 {});
        shape = Shape(AChat->Chat());
        // The view follows to the end.
        const TFrameRiderMessageList *list = AChat->MessageList();
        // The end of the list is its content height less the height of the view. Content shorter
        // than the view would make that negative, and the position is then 0.
        EXPECT_EQ(list->Position(), qMax(0, list->ContentHeight() - list->height()));
        ClickOn(AChat->CloseButton());
    });
    TFrmShowRiderMessage::Execute(*order, kChatDeliveryId);
    // Stops the test if there are fewer than four entries, as stepping back four from the end
    // would then leave the vector. The four are the long store message already read, the one from
    // the other PC, the rider change and the new rider's message.
    ASSERT_GE(shape.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(shape.end() - 4, shape.end()),
              (std::vector<std::string>{"S", "S", "C", "R이라이더"}));
}

TEST_F(RiderChatWindow, AMessageArrivingAroundTheReadShowsExactlyOnce)
{
    // The live event and the read of the conversation race: the event may come while the read
    // runs (its answer may or may not hold the message) or after an answer that held it.
    const TDateTime readAt = At(2026, 3, 14, 11, 42);
    // Text, time and rider are those of the third message in ConversationOverAMonth(), so event
    // and answer describe one and the same message. If it changes there, it has to change here, or
    // the event counts as a new one.
    const QString readText = QStringLiteral("네, 기다리겠습니다");
    const TDateTime newAt = At(2026, 3, 14, 11, 58);
    const QString newText = QStringLiteral("제가 대신 갑니다");
    struct TCase
    {
        const char *Name;
        bool WhileReading;
        TDateTime At;
        QString Text;
        const char *Rider;
    };
    const TCase cases[] = {
        {"NewWhileReading", true, newAt, newText, "이라이더"},
        {"AlreadyReadWhileReading", true, readAt, readText, "김라이더"},
        {"AlreadyReadAfterTheRead", false, readAt, readText, "김라이더"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const auto order =
            SeedAndRead(json::array({ChatOrder(ConversationOverAMonth())}), kChatOrderId);
        ASSERT_TRUE(order);
        if (c.WhileReading)
            Session.Server().Control("delay",
                                     {{"operationName", "deliveryMessages"}, {"hold", true}});
        const QVariantList live{
            kChatOrderId, kChatDeliveryId, 2, QString::fromUtf8(c.Rider), c.Text, c.At};
        int shown = -1;
        int total = -1;
        // WhenShown and not WhenReady: while the server holds back the answer the window keeps
        // loading, so waiting for ChatReady would never reach the line that releases it.
        WhenShown<TFrmShowRiderMessage>([&](TFrmShowRiderMessage *AChat) {
            if (c.WhileReading) {
                // Waiting until the server reports one held answer proves that the read is really
                // under way when the event comes. The release follows the event, so the answer is
                // always the later of the two.
                ASSERT_TRUE(ProcessEventsUntil(
                    [&] { return Session.Server().Control("held")["held"] == 1; }, 10000));
                AChat->RefreshOrderPopup(live, {});
                Session.Server().Control("release");
            }
            ASSERT_TRUE(ProcessEventsUntil([&] { return ChatReady(AChat); }, 10000));
            if (!c.WhileReading)
                AChat->RefreshOrderPopup(live, {});
            shown = 0;
            total = 0;
            for (const TRiderChatEntry &entry : AChat->Chat()) {
                // Separators are skipped, so the total counts messages only and does not depend on
                // how many days and riders there are.
                if (entry.IsInfo())
                    continue;
                ++total;
                if (entry.Text == c.Text)
                    ++shown;
            }
            ClickOn(AChat->CloseButton());
        });
        TFrmShowRiderMessage::Execute(*order, kChatDeliveryId);
        // Drops the hold, so that it cannot delay the read in the next case or test.
        Session.Server().Control("clearFaults");
        EXPECT_EQ(shown, 1);
        // The answer holds four messages. Only the new one adds a fifth, and it must survive an
        // answer that does not know it. The starting values of -1 make both checks fail if the
        // lambda never ran.
        EXPECT_EQ(total, c.Text == newText ? 5 : 4);
    }
}

// Counts the paint events a widget receives.
class TPaintCount : public QObject
{
public:
    int Count = 0;

protected:
    // The event is only counted and passed on. Returning true for it would keep the widget from
    // painting at all.
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        if (AEvent->type() == QEvent::Paint)
            ++Count;
        return QObject::eventFilter(AWatched, AEvent);
    }
};

TEST_F(RiderChatWindow, AMessageInAChatShorterThanTheViewIsPaintedAtOnce)
{
    const auto order = SeedAndRead(json::array({ChatOrder(json::array())}), kChatOrderId);
    ASSERT_TRUE(order);
    std::vector<bool> painted;
    std::vector<int> positions;
    WhenReady<TFrmShowRiderMessage>(ChatReady, [&](TFrmShowRiderMessage *AChat) {
        TFrameRiderMessageList *list = AChat->MessageList();
        EXPECT_TRUE(AChat->Chat().empty());
        TPaintCount paints;
        list->installEventFilter(&paints);
        // The first message of an empty chat, then a second one: neither scrolls the view.
        for (const char *text : {"첫 메시지", "두 번째"}) {
            // Paints still pending from opening the window or from the previous message are worked
            // off before the counter is reset, so that a later count above zero comes from the new
            // message.
            QCoreApplication::processEvents();
            paints.Count = 0;
            AChat->RefreshOrderPopup({kChatOrderId, kChatDeliveryId, 1, QString(),
                                      QString::fromUtf8(text), At(2026, 3, 14, 11, 56)},
                                     {});
            painted.push_back(ProcessEventsUntil([&] { return paints.Count > 0; }));
            // A position that stays 0 shows that no scrolling happened which could have caused the
            // paint: the list has to ask for it when a message is added.
            positions.push_back(list->Position());
        }
        list->removeEventFilter(&paints);
        ClickOn(AChat->CloseButton());
    });
    TFrmShowRiderMessage::Execute(*order, kChatDeliveryId);
    EXPECT_EQ(painted, (std::vector<bool>{true, true}));
    EXPECT_EQ(positions, (std::vector<int>{0, 0}));
}

TEST_F(RiderChatWindow, TheLocalReadyMadeMessagesMoveToTheServerOnce)
{
    ASSERT_TRUE(WriteLocalMessages("문 앞에 두세요"));
    const auto order = SeedAndRead(json::array({ChatOrder(json::array())}), kChatOrderId);
    ASSERT_TRUE(order);
    // The first run finds the local file and an empty list on the server; the second finds no file
    // any more and must still show the same three texts in the same order.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        QStringList shown;
        WhenReady<TFrmShowRiderMessage>(ChatReady, [&](TFrmShowRiderMessage *AChat) {
            for (int i = 0; i < 3; ++i)
                shown.append(AChat->SimpleMessage(i)->Text());
            // A click adds the ready-made text to what is written, and what is typed then
            // follows it.
            ClickOn(AChat->SimpleMessage(2));
            // An exact match, so the second run also shows that text left unsent at the first
            // closing does not come back.
            EXPECT_EQ(AChat->Input()->Text(), QStringLiteral("문 앞에 두세요"));
            // The key goes to the inner memo, which receives the typing. The mark has to land at
            // the end, so inserting a ready-made text must leave the cursor behind it.
            QTest::keyClicks(AChat->Input()->InnerMemo(), QStringLiteral("!"));
            EXPECT_EQ(AChat->Input()->Text(), QStringLiteral("문 앞에 두세요!"));
            ClickOn(AChat->CloseButton());
        });
        TFrmShowRiderMessage::Execute(*order, kChatDeliveryId);
        EXPECT_EQ(shown, (QStringList{QStringLiteral("도착하면 전화 주세요"),
                                      QStringLiteral("벨 누르지 말아 주세요"),
                                      QStringLiteral("문 앞에 두세요")}));
        // The request list of the session covers both runs, so the count must be 1 after each of
        // them. Waiting for idle lets a late second request be seen.
        TStandInSession::WaitForIdle();
        // Moved once: the second opening finds them on the server.
        EXPECT_EQ(Session.Variables("createStoreDefaultPredefinedRiderMessages").size(), 1u);
        EXPECT_FALSE(QFile::exists(TStoreMessageList::FilePath()));
    }
}

TEST_F(RiderChatWindow, AReadFailureOffersFiveRetries)
{
    const auto order = SeedAndRead(json::array({ChatOrder(json::array())}), kChatOrderId);
    ASSERT_TRUE(order);
    // Six refusals cover the read at opening and the five retries. With one fewer, the last retry
    // would succeed and the error would be gone at the end.
    Session.Server().Control(
        "refuse",
        {{"operation", "deliveryMessages"}, {"code", "INTERNAL_SERVER_ERROR"}, {"count", 6}});
    std::vector<bool> retryShown;
    WhenReady<TFrmShowRiderMessage>(
        [](TFrmShowRiderMessage *AChat) { return ChatReady(AChat) && AChat->ErrorShown(); },
        [&](TFrmShowRiderMessage *AChat) {
            // The sixth turn only records that the button is gone and leaves the loop, which gives
            // five times true and one false. If the button stayed, the last value would be true
            // and the comparison below would fail.
            for (int i = 0; i < 6; ++i) {
                retryShown.push_back(AChat->RetryButton()->isVisible());
                if (!AChat->RetryButton()->isVisible())
                    break;
                ClickOn(AChat->RetryButton());
                ASSERT_TRUE(ProcessEventsUntil([&] { return !AChat->Loading(); }, 10000));
            }
            EXPECT_TRUE(AChat->ErrorShown());
            EXPECT_FALSE(AChat->SendButton()->isEnabled());
            ClickOn(AChat->CloseButton());
        });
    TFrmShowRiderMessage::Execute(*order, kChatDeliveryId);
    EXPECT_EQ(retryShown, (std::vector<bool>{true, true, true, true, true, false}));
}

TEST_F(RiderChatWindow, ADeliveryDroppedYesterdayOpensLocked)
{
    json dropped = ChatOrder(json::array(), "DROP_FINISHED");
    // The state of the delivery does not say when it was dropped; this entry supplies the time.
    // 23:00 on the day before is the same moment as in the table of lock cases, here followed
    // through to the disabled input, its placeholder and the send button.
    dropped["deliveries"][0]["deliveryStatuses"] =
        json::array({StatusEntry(kChatDeliveryId, "DROP_FINISHED", At(2026, 3, 13, 23, 0))});
    const auto order = SeedAndRead(json::array({dropped}), kChatOrderId);
    ASSERT_TRUE(order);
    WhenReady<TFrmShowRiderMessage>(ChatReady, [&](TFrmShowRiderMessage *AChat) {
        EXPECT_TRUE(AChat->InputLocked());
        EXPECT_FALSE(AChat->Input()->isEnabled());
        EXPECT_EQ(AChat->Input()->Placeholder(), T("text.Messages.PlaceHolderDropFinished"));
        EXPECT_FALSE(AChat->SendButton()->isEnabled());
        ClickOn(AChat->CloseButton());
    });
    TFrmShowRiderMessage::Execute(*order, kChatDeliveryId);
}

// ---- Pictures

class RiderChatShots : public RiderChatWindow, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(RiderChatShots, TheConversationWithItsSeparatorsAndALongMessage)
{
    // Set before the window opens, since the style name also goes to ShootWindow() with the
    // picture. The test runs once for each style set.
    StyleName = QString::fromLatin1(GetParam());
    // What staff see first: the messages the program ships.
    ASSERT_TRUE(WriteShippedMessages());
    const auto order =
        SeedAndRead(json::array({ChatOrder(ConversationOverAMonth())}), kChatOrderId);
    ASSERT_TRUE(order);
    bool shot = false;
    WhenReady<TFrmShowRiderMessage>(ChatReady, [&](TFrmShowRiderMessage *AChat) {
        // Some text in the input, so the picture shows it filled and the counter above zero, at
        // 7/250.
        AChat->Input()->SetText(QStringLiteral("곧 내려갈게요"));
        const QImage picture = ShootWindow(QStringLiteral("delivery_popups"),
                                           QStringLiteral("rider_chat"), StyleName, AChat);
        shot = !picture.isNull();
        // Every text shows whole: the ready-made messages, the guide, the counter.
        EXPECT_EQ(CutTexts(AChat), std::vector<std::string>{});
        // The long message's balloon keeps inside the chat and wraps.
        const TFrameRiderMessageList *list = AChat->MessageList();
        const int last = static_cast<int>(AChat->Chat().size()) - 1;
        const QRect balloon = list->BalloonRect(last);
        // The width check alone would pass a text cut down to one line, so the height is checked
        // too: more than 60 pixels.
        EXPECT_LE(balloon.right(), list->width());
        EXPECT_GT(balloon.height(), 3 * 20);
        ClickOn(AChat->CloseButton());
    });
    TFrmShowRiderMessage::Execute(*order, kChatDeliveryId);
    // Set only in the lambda, so this also fails when the window never became ready and no picture
    // was taken.
    EXPECT_TRUE(shot);
}

INSTANTIATE_TEST_SUITE_P(Sets, RiderChatShots, StyleSets(), StyleSetName);

} // namespace
