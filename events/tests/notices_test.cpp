// The notices and the notification lists: the server's notice bodies made inert, the notice
// list paged by cursor on the stand-in, the banner strip's roll on the hand-moved clocks with its
// failure line, the history entries' masking and clicks, and the riders' messages with their
// unread deliveries.

#include "EventWaits.h"
#include "MainWindowDouble.h"
#include "ManualDueClock.h"
#include "NotificationTests.h"
#include "StandInSessions.h"

#include "UAppSettings.h"
#include "UConstants.h"
#include "UConvertUtils.h"
#include "UFendixButtons.h"
#include "UFendixGlyphButtons.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFendixTableViews.h"
#include "UFrameNotificationParts.h"
#include "UFrameShowNotices.h"
#include "UFrameShowRiderMessages.h"
#include "UFrameShowStatusHistories.h"
#include "UFrameTitleBarBannerNotices.h"
#include "UFrmShowNotifications.h"
#include "UFrmToastMessage.h"
#include "UHistoryHandlers.h"
#include "ULocales.h"
#include "UNoticePresentations.h"
#include "UNotices.h"
#include "UNotificationListPresentations.h"
#include "USystemUtils.h"
#include "UTypes.Messages.h"

#include <QDir>
#include <QScopeGuard>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using json = nlohmann::ordered_json;

// ---- Hostile bodies ---------------------------------------------------------------------------

struct THostileBody
{
    const char *Name;
    const char *Html;
    // What the store reads of it.
    const char *Shown;
    // What must not be left in the page, neither as markup nor as text.
    std::vector<const char *> Gone;
};

void PrintTo(const THostileBody &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class HostileNoticeBodies : public ::testing::TestWithParam<THostileBody>
{
protected:
    TWindowKit Kit;
    TKitMainForm Main;
};

// The detail page writes the server's HTML into a text browser; what a hostile body carries
// (a script, a frame, a remote picture, a script link, a style that loads) is neither run nor
// loaded, and the words around it are still read.
TEST_P(HostileNoticeBodies, AreShownAsInertTextAndLoadNothing)
{
    const THostileBody &c = GetParam();
    const QString html = QString::fromUtf8(c.Html);
    const QString safe = SafeNoticeHtml(html);
    for (const char *gone : c.Gone)
        EXPECT_FALSE(safe.contains(QString::fromUtf8(gone), Qt::CaseInsensitive))
            << safe.toStdString();

    auto *detail = TFendixFormBase::CreateForm<TFrameShowNoticeDetail>(&Main);
    detail->setGeometry(0, 0, 786, 650);
    detail->show();
    TNoticeDetailArgs args;
    args.NoticeId = 9;
    args.NoticeType = TNoticesType::ntGeneral;
    args.Title = QStringLiteral("점검 안내");
    args.ContentsHtml = html;
    detail->RefreshContent(args);
    ASSERT_TRUE(detail->IsContentShown());
    const QString text = detail->Browser()->toPlainText();
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.Shown))) << text.toStdString();
    for (const char *gone : c.Gone)
        EXPECT_FALSE(text.contains(QString::fromUtf8(gone), Qt::CaseInsensitive))
            << text.toStdString();
    EXPECT_FALSE(detail->Browser()->toHtml().contains(QStringLiteral("javascript:")));
    // Nothing was even asked for: the page holds no picture, style sheet or frame to load.
    EXPECT_EQ(detail->Browser()->RefusedLoads(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, HostileNoticeBodies,
    ::testing::Values(
        THostileBody{"Script",
                     "<p>영업시간 안내</p><script>alert('x');location='http://evil'</script>",
                     "영업시간 안내",
                     {"alert", "<script", "evil"}},
        THostileBody{"Iframe",
                     "<p>배달 지역 변경</p><iframe src=\"http://evil.example/\">프레임</iframe>",
                     "배달 지역 변경",
                     {"<iframe", "evil.example", "프레임"}},
        THostileBody{"RemoteImage",
                     "<p>새 메뉴</p><img src=\"https://tracker.example/p.png\" alt=\"메뉴 사진\">",
                     "메뉴 사진",
                     {"tracker.example", "<img"}},
        THostileBody{"ScriptLink",
                     "<p><a href=\"javascript:alert(1)\">자세히 보기</a></p>",
                     "자세히 보기",
                     {"javascript:", "alert"}},
        THostileBody{"EventAttribute",
                     "<p onclick=\"alert(1)\" onmouseover=\"steal()\">정산 일정</p>",
                     "정산 일정",
                     {"onclick", "onmouseover", "steal"}},
        THostileBody{"LoadingStyle",
                     "<p style=\"background:url(http://evil.example/bg.png)\">휴무일</p>"
                     "<style>body{background:url(http://evil.example/a.png)}</style>",
                     "휴무일",
                     {"evil.example", "url("}}),
    [](const ::testing::TestParamInfo<THostileBody> &AInfo) {
        return std::string(AInfo.param.Name);
    });

// ---- The notice list and the banner strip on the stand-in -------------------------------------

class NoticesOnStandIn : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Main.show();
        ASSERT_TRUE(Session.Start());
    }

    TWindowKit Kit;
    TManualDueClock Due;
    TMainWindowDouble Receiver;
    TKitMainForm Main;
    TStandInSession Session;
};

// Twenty notices: the first view shows the three banners and fifteen notices with the more
// button; the button reads the last five by the cursor and goes away. The newest notices are
// new to a user who never loaded any.
TEST_F(NoticesOnStandIn, TheListPagesByCursorToTheEnd)
{
    auto *frame = TFendixFormBase::CreateForm<TFrameShowNotices>(&Main);
    frame->setGeometry(0, 0, 786, 538);
    frame->show();
    frame->RefreshContents(true);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !frame->IsLoading(); }, 60000));
    EXPECT_EQ(frame->RowCount(), 3 + TFrameShowNotices::kPageSize);
    EXPECT_TRUE(frame->IsMoreShown());
    EXPECT_EQ(frame->RowNoticeId(3), 20); // after the banners, the newest
    EXPECT_TRUE(frame->IsRowNew(3));

    ClickOn(frame->MoreButton());
    ASSERT_TRUE(ProcessEventsUntil([&] { return !frame->IsLoading(); }, 60000));
    EXPECT_EQ(frame->RowCount(), 3 + 20);
    EXPECT_FALSE(frame->IsMoreShown());
    EXPECT_EQ(frame->RowNoticeId(frame->RowCount() - 1), 1);
    EXPECT_EQ(frame->HighestLoadedNoticeId(), 20);
    const std::vector<json> pages = Session.Variables("noticesUsingCursor");
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_FALSE(pages[0]["conditions"].contains("cursorId"));
    EXPECT_EQ(pages[1]["conditions"]["cursorId"], 6);
}

// The newest notice loaded is told at the close only when it is newer than the one the server
// already has for the user (who read further in another store's notices): an older one would make
// those notices new again.
TEST_F(NoticesOnStandIn, TheCloseNeverTellsAnOlderNoticeThanTheServerHas)
{
    struct TLastCase
    {
        int ServerHas; // 0: the user never loaded a notice
        std::vector<int> Sent;
    };
    const TLastCase cases[] = {{0, {20}}, {12, {20}}, {20, {}}, {35, {}}};
    for (const TLastCase &c : cases) {
        SCOPED_TRACE(c.ServerHas);
        if (c.ServerHas > 0) {
            QString content;
            ASSERT_TRUE(TNoticeList().UpdateUserLastNoticeId(c.ServerHas, content))
                << content.toStdString();
        }
        Session.Server().Control("requests", {{"clear", true}});
        WhenShown<TFrmShowNotifications>([&](TFrmShowNotifications *AWindow) {
            ProcessEventsUntil([&] { return !AWindow->NoticesFrame()->IsLoading(); }, 60000);
            EXPECT_EQ(AWindow->NoticesFrame()->HighestLoadedNoticeId(), 20);
            ClickOn(AWindow->CloseButton());
        });
        EXPECT_EQ(TFrmShowNotifications::Execute(&Main, nullptr, nullptr), ModalResults::mrOk);
        std::vector<int> sent;
        for (const json &variables : Session.Variables("updateUserLastNoticeId"))
            sent.push_back(variables["data"]["lastNoticeId"].get<int>());
        EXPECT_EQ(sent, c.Sent);
    }
}

// A row opened with a double press, as quick staff open one: the first press opens the notice's
// page over the list, and the second lands on the notice's text as it came, where it selects
// nothing (it was aimed at the row).
TEST_F(NoticesOnStandIn, ADoublePressOnARowOpensTheNoticeAndSelectsNothingInIt)
{
    std::vector<std::string> seen;
    Kit.Clock.Driver.SetJumpToEnd(true);
    WhenShown<TFrmShowNotifications>([&](TFrmShowNotifications *AWindow) {
        if (!ProcessEventsUntil(
                [AWindow] {
                    return !AWindow->NoticesFrame()->IsLoading()
                           && AWindow->NoticesFrame()->RowCount() > 0;
                },
                60000)) {
            seen.push_back("no notices");
            AWindow->SetModalResult(ModalResults::mrCancel);
            return;
        }
        // A row where the notice's text shows once it opens.
        TFendixTableView *table = AWindow->NoticesFrame()->Table();
        const QWidget *body = AWindow->DetailFrame()->Browser();
        const QRect text(body->mapToGlobal(QPoint(0, 0)), body->size());
        std::optional<QPoint> at;
        for (int y = 0; y < table->height() && !at; y += 4) {
            const QPoint point = table->mapToGlobal(QPoint(table->width() / 4, y));
            if (table->GetHitTestInfo(table->width() / 4, y).Region == THitRegion::hrtCell
                && text.contains(point))
                at = point;
        }
        if (!at) {
            seen.push_back("no row over the notice's text");
            AWindow->SetModalResult(ModalResults::mrCancel);
            return;
        }
        TDoublePress press(*at);
        press.First();
        if (!ProcessEventsUntil(
                [AWindow] {
                    return AWindow->IsDetailShown() && AWindow->DetailFrame()->IsContentShown()
                           && !AWindow->DetailFrame()->IsReading();
                },
                10000))
            seen.push_back("the notice did not open");
        press.Second();
        ProcessEventsFor(50);
        const QString selected = AWindow->DetailFrame()->Browser()->textCursor().selectedText();
        if (!selected.isEmpty())
            seen.push_back("selected: " + selected.toStdString());
        AWindow->SetModalResult(ModalResults::mrCancel);
    });
    TFrmShowNotifications::Execute(&Main, nullptr, nullptr);
    EXPECT_EQ(seen, std::vector<std::string>{});
}

// A failed first page shows the error with its retry; the retry reads page one again.
TEST_F(NoticesOnStandIn, AFailedPageShowsTheErrorAndItsRetryReadsAgain)
{
    Session.Server().Control("fail", {{"status", 500}, {"operationName", "noticesUsingCursor"}});
    auto *frame = TFendixFormBase::CreateForm<TFrameShowNotices>(&Main);
    frame->setGeometry(0, 0, 786, 538);
    frame->show();
    frame->RefreshContents(true);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !frame->IsLoading(); }, 60000));
    ASSERT_TRUE(frame->ErrorFrame()->isVisible());
    ASSERT_TRUE(frame->ErrorFrame()->RetryButton()->isVisible());
    ClickOn(frame->ErrorFrame()->RetryButton());
    ASSERT_TRUE(ProcessEventsUntil([&] { return !frame->IsLoading(); }, 60000));
    EXPECT_FALSE(frame->ErrorFrame()->isVisible());
    EXPECT_EQ(frame->RowCount(), 3 + TFrameShowNotices::kPageSize);
}

// The three banners of the store, ten seconds each: the next one rolls up from below (on the
// animation clock) and the strip comes round to the first; a click opens the one on screen.
TEST_F(NoticesOnStandIn, TheBannerRollsEveryTenSecondsAndOpensTheNoticeShown)
{
    std::vector<int> opened;
    Receiver.On<UmShowNotice>([&](UmShowNotice &AMsg) {
        EXPECT_TRUE(AMsg.IsBannerNotice);
        EXPECT_EQ(AMsg.TabIndex, 0);
        opened.push_back(AMsg.NoticeId);
    });
    TFrameTitleBarBannerNotices *strip = TFrameTitleBarBannerNotices::Attach(Main.Back);
    strip->setGeometry(0, 0, 420, 56);
    strip->RefreshInfo(TStandInSession::kStoreId);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !strip->IsReading(); }, 60000));
    ASSERT_EQ(strip->Notices().Count(), 3);
    ASSERT_TRUE(strip->IsBannerShown());
    const auto shownId = [&] { return strip->Notices().Items(strip->ShowingIdx())->GetNoticeId(); };
    const int first = shownId();
    std::vector<int> seen{first};
    for (int turn = 0; turn < 3; ++turn) {
        Due.Advance(TFrameTitleBarBannerNotices::kShowMs - 1);
        EXPECT_FALSE(strip->IsRolling());
        Due.Advance(1);
        EXPECT_TRUE(strip->IsRolling());
        Kit.Clock.Step(40, 10); // the roll ends by 320 ms
        EXPECT_FALSE(strip->IsRolling());
        EXPECT_EQ(strip->TopItem()->y(), 0);
        seen.push_back(shownId());
    }
    EXPECT_EQ(seen.front(), seen.back());
    EXPECT_NE(seen[0], seen[1]);
    EXPECT_NE(seen[1], seen[2]);
    EXPECT_EQ(strip->TopItem()->TitleLabel()->Text(),
              strip->Notices().Items(strip->ShowingIdx())->GetTitle());
    ClickOn(strip->TopItem()->TitleLabel());
    EXPECT_EQ(opened, std::vector<int>{first});
}

// A failed read: the failure line instead of the banner; its retry asks the main window to
// read again, and that read shows the banner.
TEST_F(NoticesOnStandIn, AFailedBannerReadShowsTheFailureLineAndItsRetry)
{
    TFrameTitleBarBannerNotices *strip = TFrameTitleBarBannerNotices::Attach(Main.Back);
    strip->setGeometry(0, 0, 420, 56);
    Receiver.On<UmRefreshBannerNotices>(
        [&](UmRefreshBannerNotices &) { strip->RefreshInfo(TStandInSession::kStoreId); });
    Session.Server().Control("fail", {{"status", 500}, {"operationName", "bannerNotices"}});
    strip->RefreshInfo(TStandInSession::kStoreId);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !strip->IsReading(); }, 60000));
    EXPECT_TRUE(strip->IsFailureShown());
    EXPECT_FALSE(strip->IsBannerShown());
    ClickOn(strip->FailureLine()->RetryButton());
    EXPECT_EQ(Receiver.Count(UmRefreshBannerNotices::Id), 1);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !strip->IsReading(); }, 60000));
    EXPECT_FALSE(strip->IsFailureShown());
    EXPECT_TRUE(strip->IsBannerShown());
}

// ---- The rider messages on the stand-in -------------------------------------------------------

// One row per delivery that carries messages, newest message first; the unread delivery has
// its mark, and a click takes it off the unread list and opens its order on the messages.
TEST_F(NoticesOnStandIn, RiderMessagesListEachDeliveryAndOpenTheUnreadOne)
{
    const auto delivery = [](double AId, int AMessageAt, const char *AText) {
        return json{
            {"deliveryId", AId},
            {"status", "ALLOCATED"},
            {"createdAt", -30},
            {"driverName", "김라이더"},
            {"deliveryMessages",
             json::array({{{"sender", "RIDER"}, {"message", AText}, {"createdAt", AMessageAt}}})}};
    };
    Session.SeedOrders(
        json::array({{{"orderId", 7001},
                      {"status", "ACCEPTED"},
                      {"createdAt", -40},
                      {"deliveries", json::array({delivery(8001, -20, "가게 앞입니다"),
                                                  delivery(8002, -5, "곧 도착합니다")})}},
                     {{"orderId", 7002}, {"status", "ACCEPTED"}, {"createdAt", -10}}}));
    std::vector<TNewRiderMessageParams> unreadChanges;
    Receiver.On<UmUpdateNewRiderMessages>(
        [&](UmUpdateNewRiderMessages &AMsg) { unreadChanges.push_back(AMsg); });
    std::vector<TRefreshOrderParams> opened;
    Receiver.On<UmShowCurrentOrderDetail>(
        [&](UmShowCurrentOrderDetail &AMsg) { opened.push_back(AMsg); });
    auto *frame = TFendixFormBase::CreateForm<TFrameShowRiderMessages>(&Main);
    frame->setGeometry(0, 0, 786, 538);
    frame->show();
    bool closed = false;
    frame->OnCloseWindow = [&] {
        closed = true;
        return true;
    };
    frame->RefreshContents({8001});
    ASSERT_TRUE(ProcessEventsUntil([&] { return !frame->IsReading(); }, 60000));
    const std::vector<TDeliveryMessageInfo> &rows = frame->Messages();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].DeliveryId, 8002);
    EXPECT_FALSE(rows[0].IsNew);
    EXPECT_EQ(rows[1].DeliveryId, 8001);
    EXPECT_TRUE(rows[1].IsNew);
    EXPECT_EQ(rows[1].RiderMessage, QStringLiteral("가게 앞입니다"));
    ASSERT_NE(frame->FrameOfRow(1), nullptr);
    EXPECT_TRUE(frame->FrameOfRow(1)->IsNewShown());
    EXPECT_FALSE(frame->FrameOfRow(0)->IsNewShown());

    frame->ClickRow(1);
    EXPECT_TRUE(closed);
    ASSERT_EQ(unreadChanges.size(), 1u);
    EXPECT_EQ(unreadChanges[0].DeliveryId, 8001);
    EXPECT_FALSE(unreadChanges[0].IsNew);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].OrderId, 7001);
    EXPECT_EQ(opened[0].DeliveryId, 8001);
    EXPECT_TRUE(opened[0].IsShowRiderMessage);
}

// A row never opens its order under a window that cannot close now (a list of it still loads):
// the click then does nothing, and the delivery stays unread.
TEST_F(NoticesOnStandIn, ARiderMessageRowOpensNothingWhileTheWindowCannotClose)
{
    Session.SeedOrders(json::array(
        {{{"orderId", 7001},
          {"status", "ACCEPTED"},
          {"createdAt", -40},
          {"deliveries",
           json::array({{{"deliveryId", 8001},
                         {"status", "ALLOCATED"},
                         {"createdAt", -30},
                         {"driverName", "김라이더"},
                         {"deliveryMessages", json::array({{{"sender", "RIDER"},
                                                            {"message", "가게 앞입니다"},
                                                            {"createdAt", -20}}})}}})}}}));
    auto *frame = TFendixFormBase::CreateForm<TFrameShowRiderMessages>(&Main);
    frame->setGeometry(0, 0, 786, 538);
    frame->show();
    bool canClose = false;
    frame->OnCloseWindow = [&] { return canClose; };
    frame->RefreshContents({8001});
    ASSERT_TRUE(ProcessEventsUntil([&] { return !frame->IsReading(); }, 60000));
    ASSERT_EQ(frame->Messages().size(), 1u);
    frame->ClickRow(0);
    EXPECT_EQ(Receiver.Count(UmShowCurrentOrderDetail::Id), 0);
    EXPECT_EQ(Receiver.Count(UmUpdateNewRiderMessages::Id), 0);
    canClose = true;
    frame->ClickRow(0);
    EXPECT_EQ(Receiver.Count(UmShowCurrentOrderDetail::Id), 1);
    EXPECT_EQ(Receiver.Count(UmUpdateNewRiderMessages::Id), 1);
}

// In the window: while its notices still load, a rider's row leaves both the window and the
// board as they are; once they have loaded, the row closes the window and opens the order.
TEST_F(NoticesOnStandIn, TheWindowOpensARidersOrderOnlyWhenItCloses)
{
    Session.SeedOrders(json::array(
        {{{"orderId", 7001},
          {"status", "ACCEPTED"},
          {"createdAt", -40},
          {"deliveries",
           json::array({{{"deliveryId", 8001},
                         {"status", "ALLOCATED"},
                         {"createdAt", -30},
                         {"driverName", "김라이더"},
                         {"deliveryMessages", json::array({{{"sender", "RIDER"},
                                                            {"message", "가게 앞입니다"},
                                                            {"createdAt", -20}}})}}})}}}));
    std::vector<double> unread{8001};
    Session.Server().Control("delay", {{"operationName", "noticesUsingCursor"}, {"hold", true}});
    bool stayed = false;
    WhenShown<TFrmShowNotifications>([&](TFrmShowNotifications *AWindow) {
        ASSERT_TRUE(ProcessEventsUntil(
            [&] { return Session.Server().Control("held").value("held", 0) >= 1; }, 10000));
        ASSERT_TRUE(AWindow->NoticesFrame()->IsLoading());
        AWindow->SetActiveTabIndex(TFrmShowNotifications::ttRiderMessages);
        ASSERT_TRUE(
            ProcessEventsUntil([&] { return !AWindow->RiderMessagesFrame()->IsReading(); }, 60000));
        AWindow->RiderMessagesFrame()->ClickRow(0);
        ProcessEventsFor(20);
        stayed = AWindow->isVisible() && Receiver.Count(UmShowCurrentOrderDetail::Id) == 0;
        Session.Server().Control("release");
        ASSERT_TRUE(
            ProcessEventsUntil([&] { return !AWindow->NoticesFrame()->IsLoading(); }, 60000));
        AWindow->RiderMessagesFrame()->ClickRow(0);
    });
    EXPECT_EQ(TFrmShowNotifications::Execute(&Main, nullptr, &unread), ModalResults::mrOk);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(Receiver.Count(UmShowCurrentOrderDetail::Id), 1);
}

// ---- The order notifications ------------------------------------------------------------------

// The order-notification list on the stand-in: the store's status popups and alarms, newest
// first; a click opens what the row is about and closes the window, a failed read of its order
// says so and closes it too, and a window that cannot close leaves the click without effect.
class OrderNotificationList : public NoticesOnStandIn
{
protected:
    void SetUp() override
    {
        NoticesOnStandIn::SetUp();
        // Only this test's entries: what earlier tests wrote for the store is gone.
        HistoryHandlers().FlushFiles();
        QDir(QDir(ProgramDataPath()).filePath(QStringLiteral("Temps/%1").arg(kStore)))
            .removeRecursively();
        TFrmToastMessage::FreeToast();
        Receiver.On<UmShowCurrentOrderDetail>(
            [this](UmShowCurrentOrderDetail &AMsg) { Current.push_back(AMsg.OrderId); });
        Receiver.On<UmShowCompletedOrderDetail>(
            [this](UmShowCompletedOrderDetail &AMsg) { Completed.push_back(AMsg.OrderId); });
        Receiver.On<UmShowManageStores>([this](UmShowManageStores &) { ++StorePages; });
    }
    void TearDown() override
    {
        TFrmToastMessage::FreeToast();
        NoticesOnStandIn::TearDown();
    }

    void AddStatus(double AOrderId, TDeliveriesStatus AStatus, const char *ATitle)
    {
        HistoryHandlers().StatusHandler().CreateStatusHistory(
            kStore, AOrderId, AOrderId + 1000, QString(), QString(), AStatus,
            QString::fromUtf8(ATitle), QStringLiteral("알림"),
            QStringLiteral("서울 강남구 테헤란로 123"), QString(), QString(),
            QStringLiteral("12층"), 7196481);
    }
    // The list, shown and loaded.
    TFrameShowStatusHistories *Open()
    {
        HistoryHandlers().FlushFiles();
        auto *frame = TFendixFormBase::CreateForm<TFrameShowStatusHistories>(&Main);
        frame->setGeometry(0, 0, 786, 538);
        frame->show();
        frame->OnCloseWindow = [this] {
            ++CloseAsks;
            return CanClose;
        };
        frame->RefreshContents();
        EXPECT_TRUE(ProcessEventsUntil([&] { return !frame->IsLoading(); }, 60000));
        return frame;
    }
    // Clicks row ARow and waits for its order's read, if it asks for one.
    void Click(TFrameShowStatusHistories *AFrame, int ARow)
    {
        const std::size_t before = Current.size() + Completed.size();
        const int asks = CloseAsks;
        AFrame->ClickRow(ARow);
        ProcessEventsUntil(
            [&] { return Current.size() + Completed.size() > before || CloseAsks > asks; }, 10000);
    }

    // The row whose title is ATitle, -1 when none shows it.
    static int RowOf(TFrameShowStatusHistories *AFrame, const char *ATitle)
    {
        for (int row = 0; row < AFrame->HistoryCount(); ++row)
            if (const TFrameStatusHistoryItem *item = AFrame->FrameOfRow(row);
                item != nullptr && item->TitleLabel()->Text() == QString::fromUtf8(ATitle))
                return row;
        ADD_FAILURE() << "no row " << ATitle;
        return -1;
    }

    static constexpr int kStore = TStandInSession::kStoreId;
    std::vector<double> Current;
    std::vector<double> Completed;
    int StorePages = 0;
    int CloseAsks = 0;
    bool CanClose = true;
};

TEST_F(OrderNotificationList, AnEmptyHistoryShowsItsNoResultLine)
{
    TFrameShowStatusHistories *frame = Open();
    EXPECT_EQ(frame->HistoryCount(), 0);
    EXPECT_TRUE(frame->NoResultFrame()->isVisible());
    EXPECT_FALSE(frame->Skeleton()->isVisible());
}

TEST_F(OrderNotificationList, ARowOpensItsOrderOrPageAndClosesTheWindow)
{
    Session.SeedOrders(
        json::array({{{"orderId", 7001}, {"status", "ACCEPTED"}, {"createdAt", -40}},
                     {{"orderId", 7002}, {"status", "CANCELED"}, {"createdAt", -50}}}));
    AddStatus(7002, TDeliveriesStatus::dsCanceled, "배달 취소");
    AddStatus(7001, TDeliveriesStatus::dsAllocated, "배차 완료");
    HistoryHandlers().AlarmHandler().CreateAlarmHistory(
        kStore, QStringLiteral("ALARMID_STORE"), QStringLiteral("상점 정보"),
        QStringLiteral("상점을 확인하세요."), TAlarmType::atInfo, UmShowManageStores::Id,
        QStringLiteral("3"));
    TFrameShowStatusHistories *frame = Open();
    ASSERT_EQ(frame->HistoryCount(), 3);
    EXPECT_FALSE(frame->NoResultFrame()->isVisible());
    Click(frame, RowOf(frame, "배차 완료"));
    EXPECT_EQ(Current, std::vector<double>{7001});
    EXPECT_EQ(CloseAsks, 1);
    Click(frame, RowOf(frame, "배달 취소"));
    EXPECT_EQ(Completed, std::vector<double>{7002});
    EXPECT_EQ(CloseAsks, 2);
    Click(frame, RowOf(frame, "상점 정보"));
    EXPECT_EQ(StorePages, 1);
    EXPECT_EQ(CloseAsks, 3);
}

TEST_F(OrderNotificationList, AnOrderThatCannotBeReadIsToldAndTheWindowCloses)
{
    Session.SeedOrders(json::array());
    AddStatus(7404, TDeliveriesStatus::dsAllocated, "배차 완료");
    TFrameShowStatusHistories *frame = Open();
    ASSERT_EQ(frame->HistoryCount(), 1);
    Session.Server().Control("fail", {{"status", 500}, {"operationName", "order"}});
    Click(frame, 0);
    EXPECT_TRUE(Current.empty());
    EXPECT_EQ(CloseAsks, 1);
    ASSERT_NE(TFrmToastMessage::Instance(), nullptr);
    EXPECT_EQ(TFrmToastMessage::Instance()->Message(),
              LocaleText(QStringLiteral("errors.orders.read-error")));
}

TEST_F(OrderNotificationList, AWindowThatCannotCloseKeepsTheClickWithoutEffect)
{
    Session.SeedOrders(
        json::array({{{"orderId", 7001}, {"status", "ACCEPTED"}, {"createdAt", -40}}}));
    AddStatus(7001, TDeliveriesStatus::dsAllocated, "배차 완료");
    HistoryHandlers().AlarmHandler().CreateAlarmHistory(
        kStore, QStringLiteral("ALARMID_STORE"), QStringLiteral("상점 정보"),
        QStringLiteral("상점을 확인하세요."), TAlarmType::atInfo, UmShowManageStores::Id,
        QStringLiteral("3"));
    CanClose = false;
    TFrameShowStatusHistories *frame = Open();
    ASSERT_EQ(frame->HistoryCount(), 2);
    Click(frame, RowOf(frame, "배차 완료"));
    EXPECT_TRUE(Current.empty());
    Click(frame, RowOf(frame, "상점 정보"));
    EXPECT_EQ(StorePages, 0);
    CanClose = true;
    Click(frame, RowOf(frame, "배차 완료"));
    EXPECT_EQ(Current, std::vector<double>{7001});
}

// ---- History entries --------------------------------------------------------------------------

constexpr TDateTime kHour = 1.0 / 24;

// An entry's address is masked once it is more than four hours old.
TEST(NotificationLists, AddressesAreMaskedOnlyAfterFourHours)
{
    const TDateTime now = 46000.5;
    struct TCase
    {
        double AgeHours;
        bool Masked;
    } cases[] = {{0, false}, {3.9, false}, {4.0, false}, {4.1, true}, {30, true}};
    for (const TCase &c : cases)
        EXPECT_EQ(IsHistoryAddressMasked(now - c.AgeHours * kHour, now), c.Masked) << c.AgeHours;
    EXPECT_NE(HistoryAddressText(QStringLiteral("서울 강남구 테헤란로 1"), QString(), QString(),
                                 QStringLiteral("101호"), TAddressType::atRoad, true),
              HistoryAddressText(QStringLiteral("서울 강남구 테헤란로 1"), QString(), QString(),
                                 QStringLiteral("101호"), TAddressType::atRoad, false));
}

// The time of a rider's message and of a history entry: the time alone today, the date with it
// on any other day; a time no calendar holds (the server's stamp as far as it goes) shows
// nothing.
TEST(NotificationLists, TimesShowTheirDayUnlessItIsToday)
{
    const TDateTime now = EncodeDateTime(2026, 3, 14, 12, 0, 0);
    const TDateTime yesterday = EncodeDateTime(2026, 3, 13, 21, 5, 0);
    // Today's rider time is the locale's short time: checked to hold no date.
    struct TCase
    {
        const char *Name;
        TDateTime At;
        bool RiderShowsTimeOnly;
        QString RiderText;
        QString HistoryText;
    } cases[] = {
        {"Today", now - kHour, true, QString(), QStringLiteral("11:00")},
        {"Yesterday", yesterday, false, QStringLiteral("2026-03-13 21:05"),
         QStringLiteral("03월 13일 21:05")},
        {"LastStampAhead", TConvertUtil::UnixToDateTime(std::numeric_limits<std::int64_t>::max()),
         false, QString(), QString()},
        {"LastStampBehind", TConvertUtil::UnixToDateTime(std::numeric_limits<std::int64_t>::min()),
         false, QString(), QString()},
    };
    for (const TCase &c : cases) {
        const QString rider = RiderMessageTimeText(c.At, now);
        if (c.RiderShowsTimeOnly) {
            EXPECT_FALSE(rider.isEmpty()) << c.Name;
            EXPECT_FALSE(rider.contains(QStringLiteral("2026"))) << c.Name;
        } else {
            EXPECT_EQ(rider, c.RiderText) << c.Name;
        }
        EXPECT_EQ(HistoryTimeText(c.At, now), c.HistoryText) << c.Name;
    }
}

struct TEntryClick
{
    const char *Name;
    json Entry;
    bool IsStatus;
    THistoryClickAction Action;
    TMessageId Message;
    int Tab;
};

void PrintTo(const TEntryClick &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class HistoryEntryClicks : public ::testing::TestWithParam<TEntryClick>
{
};

// What a click on each kind of entry opens.
TEST_P(HistoryEntryClicks, OpenTheirPage)
{
    const TEntryClick &c = GetParam();
    std::unique_ptr<THistoryBase> entry;
    if (c.IsStatus)
        entry = std::make_unique<TStatusHistory>(c.Entry);
    else
        entry = std::make_unique<TAlarmHistory>(c.Entry);
    const THistoryClick click = HistoryClickOf(*entry);
    EXPECT_EQ(click.Action, c.Action);
    if (c.Action == THistoryClickAction::hcaSendAndClose
        || c.Action == THistoryClickAction::hcaSendAndStay) {
        EXPECT_EQ(click.Message, c.Message);
    }
    if (c.Action == THistoryClickAction::hcaSwitchTab) {
        EXPECT_EQ(click.Tab, c.Tab);
    }
}

json Alarm(TMessageId AAction, const char *AIdentifier)
{
    return json{{"alarm-id", "A"},
                {"alarm-type", "info"},
                {"title", "t"},
                {"action-message", AAction},
                {"identifier", AIdentifier}};
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, HistoryEntryClicks,
    ::testing::Values(
        TEntryClick{"StatusOfAnOrder", json{{"orderId", "7001"}, {"deliveryStatus", "ALLOCATED"}},
                    true, THistoryClickAction::hcaReadOrder, 0, 0},
        TEntryClick{"StatusWithoutOrder", json{{"orderId", "0"}}, true,
                    THistoryClickAction::hcaNone, 0, 0},
        TEntryClick{"ManageStores", Alarm(UmShowManageStores::Id, "3"), false,
                    THistoryClickAction::hcaSendAndClose, UmShowManageStores::Id, 0},
        TEntryClick{"SettingsTab", Alarm(UmShowSettingsMenu::Id, "4"), false,
                    THistoryClickAction::hcaSendAndClose, UmShowSettingsMenu::Id, 0},
        TEntryClick{"OrderDetail", Alarm(UmShowCurrentOrderDetail::Id, "7001"), false,
                    THistoryClickAction::hcaSendAndClose, UmShowCurrentOrderDetail::Id, 0},
        TEntryClick{"OrderDetailWithoutId", Alarm(UmShowCurrentOrderDetail::Id, ""), false,
                    THistoryClickAction::hcaNone, 0, 0},
        TEntryClick{"Deposits", Alarm(UmShowStoreDepositMenu::Id, "46000.5"), false,
                    THistoryClickAction::hcaSendAndClose, UmShowStoreDepositMenu::Id, 0},
        TEntryClick{"NoticeTab", Alarm(UmShowNotice::Id, "2"), false,
                    THistoryClickAction::hcaSwitchTab, 0, 2},
        TEntryClick{"NoticeTabNotANumber", Alarm(UmShowNotice::Id, "x"), false,
                    THistoryClickAction::hcaSwitchTab, 0, 0},
        TEntryClick{"DeliveryAgency", Alarm(UmShowDeliveryAgency::Id, "marvento"), false,
                    THistoryClickAction::hcaSendAndStay, UmShowDeliveryAgency::Id, 0},
        TEntryClick{"NoAction", Alarm(0, "1"), false, THistoryClickAction::hcaNone, 0, 0}),
    [](const ::testing::TestParamInfo<TEntryClick> &AInfo) {
        return std::string(AInfo.param.Name);
    });

} // namespace

// ---- Pictures ---------------------------------------------------------------------------------

namespace {

// The notifications window's three tabs and a notice, the banner strip and its failure line,
// in both style sets, on a small monitor and on a large one (the main form half as large
// again), saved as events_shot_<name>_<set>.png to be looked at.
class NoticeShots : public ::testing::TestWithParam<const char *>
{
protected:
    void SetUp() override
    {
        UseTemporaryHome();
        ASSERT_TRUE(Session.Start());
    }

    TWindowKit Kit{QString::fromLatin1(GetParam())};
    TManualDueClock Due;
    TMainWindowDouble Receiver;
    TKitMainForm Main;
    TStandInSession Session;
};

TEST_P(NoticeShots, TheNotificationsWindowAndTheBanner)
{
    constexpr int kGreen = 7196481;
    constexpr int kRed = 5395199;
    HistoryHandlers().StatusHandler().CreateStatusHistory(
        TStandInSession::kStoreId, 7001, 8001, QString(), QString(),
        TDeliveriesStatus::dsPickupFinished, QStringLiteral("픽업 완료"),
        QStringLiteral("라이더가 음식을 가져갔습니다."), QStringLiteral("서울 강남구 테헤란로 123"),
        QStringLiteral("서울 강남구 역삼동 737"), QStringLiteral("강남파이낸스센터"),
        QStringLiteral("12층 1203호"), kGreen);
    HistoryHandlers().StatusHandler().CreateStatusHistory(
        TStandInSession::kStoreId, 7002, 8003, QString(), QString(), TDeliveriesStatus::dsCanceled,
        QStringLiteral("배달 취소"), QStringLiteral("고객 요청으로 배달이 취소되었습니다."),
        QStringLiteral("서울 서초구 반포대로 45"), QString(), QString(), QStringLiteral("3층"),
        kRed);
    HistoryHandlers().AlarmHandler().CreateAlarmHistory(
        TStandInSession::kStoreId, QStringLiteral("ALARMID_EXISTS_NEW_NOTICES"),
        QStringLiteral("새 공지사항"), QStringLiteral("새 공지사항이 올라왔습니다."),
        TAlarmType::atInfo, UmShowNotice::Id, QStringLiteral("0"));
    const auto delivery = [](double AId, int AMessageAt, const char *AText) {
        return json{
            {"deliveryId", AId},
            {"status", "PICKUP_FINISHED"},
            {"createdAt", -30},
            {"driverName", "김라이더"},
            {"deliveryMessages",
             json::array({{{"sender", "RIDER"}, {"message", AText}, {"createdAt", AMessageAt}}})}};
    };
    Session.SeedOrders(
        json::array({{{"orderId", 7001},
                      {"status", "ACCEPTED"},
                      {"createdAt", -40},
                      {"dropRoadAddress", "서울 강남구 테헤란로 123"},
                      {"dropDetailAddress", "12층 1203호"},
                      {"deliveries",
                       json::array({delivery(8001, -20, "가게 앞에 도착했습니다. 포장 부탁드려요"),
                                    delivery(8002, -5, "곧 도착합니다")})}}}));
    std::vector<double> unread{8001};
    const QString set = Kit.Set();
    for (const QString &size : {QStringLiteral("small"), QStringLiteral("large")}) {
        SCOPED_TRACE(size.toStdString());
        if (size == QLatin1String("large"))
            ChangeScale(&Main, 3, 2);
        Main.show();
        WhenShown<TFrmShowNotifications>([&](TFrmShowNotifications *AWindow) {
            // Whatever a step below finds, the window ends: once nothing reads, its close
            // button (the detail's when it shows).
            const auto end = qScopeGuard([&] {
                ProcessEventsUntil([&] { return !AWindow->NoticesFrame()->IsLoading(); }, 60000);
                ClickOn(AWindow->IsDetailShown() ? AWindow->DetailFrame()->CloseButton()
                                                 : static_cast<QWidget *>(AWindow->CloseButton()));
            });
            const auto shoot = [&](const char *AName) {
                Kit.Clock.Step(40, 10);
                ShootWindow(QStringLiteral("events"),
                            QStringLiteral("notifications_%1_%2").arg(QLatin1String(AName), size),
                            set, AWindow);
            };
            ASSERT_TRUE(
                ProcessEventsUntil([&] { return !AWindow->NoticesFrame()->IsLoading(); }, 60000));
            shoot("notices");
            AWindow->SetActiveTabIndex(TFrmShowNotifications::ttOrderNotifications);
            ASSERT_TRUE(
                ProcessEventsUntil([&] { return !AWindow->HistoriesFrame()->IsLoading(); }, 60000));
            shoot("orders");
            AWindow->SetActiveTabIndex(TFrmShowNotifications::ttRiderMessages);
            ASSERT_TRUE(ProcessEventsUntil(
                [&] { return !AWindow->RiderMessagesFrame()->IsReading(); }, 60000));
            shoot("riders");
            AWindow->SetActiveTabIndex(TFrmShowNotifications::ttNotices);
            ASSERT_TRUE(
                ProcessEventsUntil([&] { return !AWindow->NoticesFrame()->IsLoading(); }, 60000));
            AWindow->NoticesFrame()->OpenRow(4);
            ASSERT_TRUE(AWindow->IsDetailShown());
            ASSERT_TRUE(ProcessEventsUntil([&] { return AWindow->DetailFrame()->IsContentShown(); },
                                           10000));
            shoot("notice");
        });
        EXPECT_EQ(TFrmShowNotifications::Execute(&Main, nullptr, &unread), ModalResults::mrOk);
    }

    // The banner strip in a title bar's height, and its failure line.
    auto *bar = new TFendixPanel(&Main);
    bar->SetStyleId(QStringLiteral("panels-background"));
    bar->setGeometry(0, 0, 420, 56);
    bar->show();
    TFrameTitleBarBannerNotices *strip = TFrameTitleBarBannerNotices::Attach(bar);
    strip->RefreshInfo(TStandInSession::kStoreId);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !strip->IsReading(); }, 60000));
    Kit.Clock.Step(40, 10);
    const QImage banner =
        ShootWindow(QStringLiteral("events"), QStringLiteral("banner_notice"), set, bar);
    // The banner lies on the title bar's ground: beside its badge it shows no colour of its own.
    const auto *framed = strip->findChild<QWidget *>(QStringLiteral("panelBannerNotice"));
    ASSERT_NE(framed, nullptr);
    ASSERT_TRUE(framed->isVisible());
    const QWidget *badge = strip->TopItem()->TypeLabel()->parentWidget();
    EXPECT_EQ(banner.pixelColor(badge->mapTo(bar, QPoint(badge->width() + 2, badge->height() / 2))),
              banner.pixelColor(2, 2));
    Session.Server().Control("fail", {{"status", 500}, {"operationName", "bannerNotices"}});
    strip->RefreshInfo(TStandInSession::kStoreId);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !strip->IsReading(); }, 60000));
    ShootWindow(QStringLiteral("events"), QStringLiteral("banner_failed"), set, bar);
}

INSTANTIATE_TEST_SUITE_P(Sets, NoticeShots, StyleSets(), StyleSetName);

} // namespace
