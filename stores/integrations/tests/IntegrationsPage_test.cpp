// The integrations tab in the signed-in main window on the stand-in, on the Brisdeck store (104):
// its platform rows; the generic frame with its link rows, the three link forms (a paused link
// resumed, a new one requested) and a link paused; the Yogiyo link with its terms, area codes
// and mismatch question; the coupling code with its countdown on the due clock, the clipboard
// and the platform's answer closing it; and the main window's reaction to a changed link.

#include "MainWindowTests.h"
#include "ManualDueClock.h"
#include "StoreTestLinks.h"

#include "EventWaits.h"
#include "WindowTests.h"

#include "UFendixButtons.h"
#include "UFendixCheckBoxes.h"
#include "UFendixEdits.h"
#include "UFendixLabels.h"
#include "UFendixLinkLabels.h"
#include "UFendixPanels.h"
#include "UFendixRadio.h"
#include "UFendixScrollBoxes.h"
#include "UFrameManageHalvoV2.h"
#include "UFrameManageStoreIntegrations.h"
#include "UFrameManageStoreIntegrationsTab.h"
#include "UFrameManageStores.h"
#include "UFrameTryRefresh.h"
#include "UFrmAlarmMessages.h"
#include "UFrmGenerateCouplingCode.h"
#include "UFrmIntegrationForms.h"
#include "UFrmMain.h"
#include "UFrmPopupMessage.h"
#include "UFrmYogiyoIntegration.h"
#include "UIntegrationControls.h"
#include "UIntegrationRules.h"
#include "ULocales.h"
#include "UManageStoreRules.h"
#include "UOrderAgencyStores.h"
#include "UStores.h"
#include "UUsers.h"
#include "UWindowMessageQueue.h"

#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// The store's number; the server's room for its live events carries the same number as text.
constexpr int kBrisdeckStoreId = 104;

// The label shows its whole text on one line.
bool ShowsWholeText(const TFendixLabel *ALabel)
{
    // Measured with the label's current font, so a style that changes the font is taken into
    // account.
    return QFontMetrics(ALabel->font()).horizontalAdvance(ALabel->Text()) <= ALabel->width();
}

// The helpers bring the window to the open tab, find rows and links by what they show, and tell
// when a page has finished reading. Tests drive the real window and then look at two sides: what
// is on screen, and through Variables what the server was asked.
class IntegrationsPage : public TMainWindowTest
{
protected:
    // The program's own style set, so that a restyled control shows its colours.
    const TScopedProgramKitHost FHost{[] { return QStringLiteral("default"); }};
    // The demo window on the Brisdeck store with the integrations tab open.
    TFrameManageStoreIntegrations *OpenIntegrations(TFrmMain &AMain)
    {
        // The server is prepared before the window opens, so none of the window's reads can come
        // too early for it.
        LinkBrisdeckStore(*Server);
        ShowDemoWindow(AMain);
        UmChangeCurrentStore change;
        static_cast<TCurrentStoreParams &>(change) = StoreReentryParams(kBrisdeckStoreId);
        WindowMessages::Send(change);
        // The checks in this function are EXPECTs, because a gtest ASSERT needs a function that
        // returns void and this one returns the page.
        EXPECT_TRUE(ProcessEventsUntil(
            [] { return CurrentUser()->CurrentStoreId() == kBrisdeckStoreId; }, 20000));
        UmShowManageStores open;
        open.MainContentIdentifier = 1;
        EXPECT_EQ(WindowMessages::Send(open), 1);
        auto *tab = dynamic_cast<TFrameManageStoreIntegrationsTab *>(
            AMain.ManageStoresPage()->SubPage(ManageStores::TStoreTab::stIntegrations));
        EXPECT_NE(tab, nullptr);
        TFrameManageStoreIntegrations *page = tab->Page();
        // Both conditions are needed: before its first read starts the page may be idle with no
        // rows, and while it reads again it may still have old ones.
        EXPECT_TRUE(ProcessEventsUntil(
            [page] { return !page->Reading() && !page->VisibleItems().isEmpty(); }));
        return page;
    }
    // Gives nullptr when the platform has no visible row, which lets a test use it as a waiting
    // condition too. The pointer is good for the moment: a list read again may have other rows, so
    // tests look the row up each time.
    static TFrameOrderAgencyItem *Row(TFrameManageStoreIntegrations *APage, const char *AId)
    {
        for (TFrameOrderAgencyItem *item : APage->VisibleItems())
            if (item->OrderAgencyId() == QLatin1String(AId))
                return item;
        return nullptr;
    }
    // The live events of the Brisdeck store reach the window.
    static bool StoreRoomJoined()
    {
        // A client counts when it is in the STORE_INFO namespace and has room "104". A client that
        // has connected but not yet joined would miss the event, so a connection alone is not
        // enough.
        for (const auto &client : Server->Control("socketio.clients"))
            if (client.value("namespace", std::string()) == "STORE_INFO" && client.contains("rooms")
                && std::find(client["rooms"].begin(), client["rooms"].end(), "104")
                       != client["rooms"].end())
                return true;
        return false;
    }
    static bool FrameShown(TFrameManageOrderAgencyStores *AFrame)
    {
        // A frame is visible as soon as it is opened, while its links are still being read, so
        // visibility alone does not mean that its rows can be trusted.
        return AFrame->isVisible() && !AFrame->Reading();
    }
    // A second press on a button that asks for a coupling code, while the first press's code is
    // asked for, asks for no second code and opens no second popup: the codes asked are the first
    // press's and the one its popup asks as it shows.
    static void ExpectOneCouplingCodePerPress(TFendixButton *AButton)
    {
        // Up to two requests are held, which leaves room for one that a second press might wrongly
        // send.
        Server->Control("delay",
                        {{"operationName", "generateCouplingCode"}, {"hold", true}, {"count", 2}});
        // Counted before the first press, so requests from earlier in the test do not matter.
        const std::size_t asked = Variables("generateCouplingCode").size();
        int shown = 0;
        bool open = false;
        // Each popup, once its code is there, is closed with Esc (a second one must not hang the
        // test in its modal run).
        const TWindowWatch watch([&shown, &open] {
            auto *popup = VisibleTopLevel<TFrmGenerateCouplingCode>();
            if (popup == nullptr) {
                open = false;
                return;
            }
            // The watch looks again and again while one popup is open, so the flag counts openings
            // and not looks. The first look turns open from false to true and raises shown to 1;
            // later looks find it true and add nothing. When the popup is gone the flag drops, and
            // another popup would make it 2.
            if (!std::exchange(open, true))
                ++shown;
            // Esc is refused while a code is being asked for, so the key waits until the popup can
            // be closed.
            if (popup->IsValid() && !popup->Updating())
                PressKey(popup, Qt::Key_Escape);
        });
        ClickOn(AButton);
        // The second press comes once the server holds the first request, so it surely falls into
        // the time when an answer is still due.
        ASSERT_TRUE(ProcessEventsUntil([] { return Server->Control("held")["held"] == 1; }, 10000));
        ClickOn(AButton);
        Server->Control("release");
        // Before the popup appears there is no popup either, so the wait also asks that one was
        // shown. The modal run count at 0 means that the popup's loop has ended, not just its
        // window.
        ASSERT_TRUE(ProcessEventsUntil([&] {
            return shown > 0 && VisibleTopLevel<TFrmGenerateCouplingCode>() == nullptr
                   && TFendixFormBase::ModalRunCount() == 0;
        }));
        // One request from the press and one from its popup make two; a second press that got
        // through would raise this number or the count of popups below.
        EXPECT_EQ(Variables("generateCouplingCode").size(), asked + 2);
        EXPECT_EQ(shown, 1);
        Server->Control("release");
    }
    // The names in their order on screen, which lets a test compare a whole frame in one go and
    // count the links by the list's size.
    static QStringList LinkNames(TFrameManageOrderAgencyStores *AFrame)
    {
        QStringList names;
        for (TFrameOrderAgencyStoreItem *item : AFrame->VisibleItems())
            names.append(item->NameLabel()->Text());
        return names;
    }
};

TEST_F(IntegrationsPage, ThePlatformRowsComeInTheirOrderWithTheirStatus)
{
    TFrmMain main;
    TFrameManageStoreIntegrations *page = OpenIntegrations(main);
    QStringList ids;
    for (TFrameOrderAgencyItem *item : page->VisibleItems())
        ids.append(item->OrderAgencyId());
    // The full list is compared, so a missing, extra or misplaced row fails. angelsoft stands
    // after the fixed four, as the one further platform on this server.
    EXPECT_EQ(ids, (QStringList{"halvo_v2", "halvo_delivery", "yogiyo_delivery", "nhnpayco",
                                "angelsoft"}));
    // Only the platform store linked now counts: the paused Yogiyo link does not.
    EXPECT_EQ(Row(page, "nhnpayco")->StatusLabel()->Text(), QStringLiteral("연결됨"));
    EXPECT_EQ(Row(page, "yogiyo_delivery")->StatusLabel()->Text(), QStringLiteral("연결하기"));
    EXPECT_EQ(Row(page, "halvo_delivery")->StatusLabel()->Text(), QStringLiteral("연결하기"));
    // A link made reads green, none grey.
    EXPECT_NE(StyleTextColor("labels-captions-regular-green"),
              StyleTextColor("labels-captions-regular-grey"));
    // The check above makes sure the two style colours differ; were they equal, these comparisons
    // could not tell a linked row from an unlinked one.
    EXPECT_EQ(Row(page, "nhnpayco")->StatusLabel()->CurrentTextColor(),
              StyleTextColor("labels-captions-regular-green"));
    EXPECT_EQ(Row(page, "yogiyo_delivery")->StatusLabel()->CurrentTextColor(),
              StyleTextColor("labels-captions-regular-grey"));
    EXPECT_TRUE(Row(page, "halvo_delivery")
                    ->NameLabel()
                    ->Text()
                    .endsWith(QStringLiteral("(주문 프로그램 연동)")));
    // The coupling-code platform's row has two lines and is taller.
    EXPECT_FALSE(Row(page, "halvo_v2")->InfoLabel02()->Text().isEmpty());
    EXPECT_GT(Row(page, "halvo_v2")->height(), Row(page, "nhnpayco")->height());

    // A read that fails shows the page's retry frame.
    Server->Control("fail", {{"operationName", "orderAgencies"}, {"status", 503}});
    // The failure is set up first and the read asked for afterwards, so it is this read that meets
    // the 503.
    page->RefreshStore(CurrentUser()->CurrentStore());
    ASSERT_TRUE(ProcessEventsUntil([&] {
        return main.ManageStoresPage()->TryRefreshFrame()->isVisible();
    })) << DumpLogs();
}

// Staff coming back to the tab find the list at its top; back from a platform's page it stays
// where they left it.
TEST_F(IntegrationsPage, TheListOpensAtItsTopWhenStaffComeBackToTheTab)
{
    TFrmMain main;
    TFrameManageStoreIntegrations *page = OpenIntegrations(main);
    // A window low enough for the rows to scroll.
    main.resize(main.width(), main.minimumHeight());
    // The new height reaches the scroll bar's range with the next events, and the range is read
    // right after.
    ProcessEventsFor(50);
    QScrollBar *bar = page->ListBox()->verticalScrollBar();
    // Without anything to scroll the bar would stand at 0 whatever the page does, and the checks
    // below would prove nothing.
    ASSERT_GT(bar->maximum(), 0) << page->height() << " " << page->ListPanel()->height();
    bar->setValue(bar->maximum());
    // Read back from the bar, so the later comparison uses the position it really took.
    const int bottom = bar->value();
    page->ShowOrderAgencyIntegration(QStringLiteral("nhnpayco"));
    ASSERT_TRUE(ProcessEventsUntil([&] { return FrameShown(page->GenericFrame()); }));
    ClickOn(page->GenericFrame()->BackButton());
    ASSERT_TRUE(
        ProcessEventsUntil([&] { return !page->Reading() && !page->VisibleItems().isEmpty(); }));
    // Leaving the list for a platform's page and coming back reads it again, yet the position must
    // survive that.
    EXPECT_EQ(bar->value(), bottom);
    // Another tab, then this one again.
    for (const int tab : {0, 1}) {
        // Going to tab 0 and then to tab 1 leaves the integrations tab and opens it anew, which is
        // the case that has to start at the top.
        UmShowManageStores open;
        open.MainContentIdentifier = tab;
        ASSERT_EQ(WindowMessages::Send(open), 1);
    }
    ASSERT_TRUE(
        ProcessEventsUntil([&] { return !page->Reading() && !page->VisibleItems().isEmpty(); }));
    ProcessEventsFor(50);
    // The range is checked again, so a value of 0 means that the list went to its top and not that
    // it has stopped scrolling.
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), 0);
}

// A platform's page left while its store is read, then opened again, reads and shows its links:
// the read of the page left behind never answers.
TEST_F(IntegrationsPage, APlatformPageLeftWhileItReadsShowsItsLinksWhenOpenedAgain)
{
    TFrmMain main;
    TFrameManageStoreIntegrations *page = OpenIntegrations(main);
    TFrameManageOrderAgencyStores *frame = page->GenericFrame();
    Server->Control("delay", {{"operationName", "store"}, {"hold", true}});
    ClickOn(Row(page, "nhnpayco"));
    // The page is left once its read has reached the server; leaving earlier could mean that no
    // read was under way.
    ASSERT_TRUE(ProcessEventsUntil([&] { return Server->Control("held")["held"] == 1; }, 10000));
    ClickOn(frame->BackButton());
    ASSERT_TRUE(
        ProcessEventsUntil([&] { return !page->Reading() && !page->VisibleItems().isEmpty(); }));
    // The frame is the same object as before, so a leftover reading state from the first visit
    // would keep it from ever showing its links.
    ClickOn(Row(page, "nhnpayco"));
    EXPECT_TRUE(ProcessEventsUntil([&] { return FrameShown(frame); }, 10000));
    EXPECT_EQ(LinkNames(frame), QStringList{QStringLiteral("페이코 브리스덱 1호")});
    // Released after the checks: the links seen above cannot come from the held read, since it had
    // no answer until now.
    Server->Control("release");
}

// A coupling code that comes after staff left the platform's page for another one opens for the
// store it was asked for.
TEST_F(IntegrationsPage, ACouplingCodeAnsweredAfterItsPageWasLeftOpensForItsStore)
{
    TFrmMain main;
    TFrameManageStoreIntegrations *page = OpenIntegrations(main);
    TFrameManageOrderAgencyStores *frame = page->GenericFrame();
    ClickOn(Row(page, "angelsoft"));
    ASSERT_TRUE(ProcessEventsUntil([&] { return FrameShown(frame); }));
    // The answer to the button's request is kept back until another platform's page is open.
    Server->Control("delay", {{"operationName", "generateCouplingCode"}, {"hold", true}});
    ClickOn(frame->AddButton());
    ASSERT_TRUE(ProcessEventsUntil([&] { return Server->Control("held")["held"] == 1; }, 10000));
    ClickOn(frame->BackButton());
    ASSERT_TRUE(
        ProcessEventsUntil([&] { return !page->Reading() && !page->VisibleItems().isEmpty(); }));
    // Now the same generic frame serves nhnpayco. If the late answer took the platform from the
    // frame as it stands, the popup would ask for the wrong one.
    ClickOn(Row(page, "nhnpayco"));
    ASSERT_TRUE(ProcessEventsUntil([&] { return FrameShown(frame); }));

    // Taken before the answer is let go, so what comes beyond this count was sent after the page
    // had changed.
    const std::size_t asked = Variables("generateCouplingCode").size();
    TUiScript script;
    script.Then(
        QStringLiteral("the code of the store it was asked for"),
        [] {
            auto *popup = VisibleTopLevel<TFrmGenerateCouplingCode>();
            // The popup asks for a code of its own as it shows, so the step waits for a valid code
            // and for the end of updating. Esc would be refused before that.
            return popup && popup->IsValid() && !popup->Updating();
        },
        [&] {
            auto *popup = VisibleTopLevel<TFrmGenerateCouplingCode>();
            EXPECT_EQ(popup->ShownCode().size(), 6);
            PressKey(popup, Qt::Key_Escape);
        });
    script.Start();
    Server->Control("release");
    ASSERT_TRUE(script.RunToEnd()) << script.Stuck().toStdString() << DumpLogs();
    const auto sent = Variables("generateCouplingCode");
    // Without this check the loop below could run over nothing and pass.
    ASSERT_GT(sent.size(), asked);
    for (std::size_t i = asked; i < sent.size(); ++i) {
        // The store and the platform in each later request have to be those of the page that was
        // left, not of the one now shown.
        EXPECT_EQ(sent[i]["conditions"]["storeId"], kBrisdeckStoreId) << sent[i].dump();
        EXPECT_EQ(sent[i]["conditions"]["orderAgencyId"], "angelsoft") << sent[i].dump();
    }
}

TEST_F(IntegrationsPage, ASecondPressOnTheHalvoV2ConnectButtonAsksNoSecondCode)
{
    TFrmMain main;
    TFrameManageStoreIntegrations *page = OpenIntegrations(main);
    ClickOn(Row(page, "halvo_v2"));
    ASSERT_TRUE(page->HalvoV2Frame()->isVisible());
    // The button sits on the platform's own page here; the Angelsoft test below puts the generic
    // frame's add button through the same check.
    ExpectOneCouplingCodePerPress(page->HalvoV2Frame()->ConnectButton());
}

TEST_F(IntegrationsPage, ASecondPressOnTheAngelsoftAddButtonAsksNoSecondCode)
{
    TFrmMain main;
    TFrameManageStoreIntegrations *page = OpenIntegrations(main);
    TFrameManageOrderAgencyStores *frame = page->GenericFrame();
    ClickOn(Row(page, "angelsoft"));
    ASSERT_TRUE(ProcessEventsUntil([&] { return FrameShown(frame); }));
    ExpectOneCouplingCodePerPress(frame->AddButton());
}

// A second press on a link's "연동 해제" while its pause is sent asks nothing and sends nothing
// more.
TEST_F(IntegrationsPage, ASecondPressWhileALinkIsPausedAsksNothing)
{
    // The test needs a working Angelsoft link, since only a link row has the button to press. It
    // is seeded with status DONE before the window opens, so the first read already finds it.
    Server->Control("seed", {{"orderAgencyStores", nlohmann::ordered_json::array({{
                                                       {"orderAgencyId", "angelsoft"},
                                                       {"orderAgencyStoreId", "A-104"},
                                                       {"storeId", kBrisdeckStoreId},
                                                       {"orderAgencyStoreName", "엔젤 브리스덱"},
                                                       {"isOpened", true},
                                                       {"mappingStatus", "DONE"},
                                                       {"createdAt", 1706745600000},
                                                       {"updatedAt", 1706745600000},
                                                   }})}});
    TFrmMain main;
    TFrameManageStoreIntegrations *page = OpenIntegrations(main);
    TFrameManageOrderAgencyStores *frame = page->GenericFrame();
    ClickOn(Row(page, "angelsoft"));
    ASSERT_TRUE(ProcessEventsUntil([&] { return FrameShown(frame) && !LinkNames(frame).empty(); }));
    Server->Control("delay",
                    {{"operationName", "updateStoreMappingStatusToOrderAgency"}, {"hold", true}});
    // Set up before the press: the question runs modally inside the click, so it has to be
    // answered from outside the test's own flow. Button2 is the one that confirms.
    WhenShown<TFrmPopupMessage>([](TFrmPopupMessage *AQuestion) { ClickOn(AQuestion->Button2()); });
    // The same button is pressed twice, so it is kept here.
    TFendixButton *stop = frame->VisibleItems()[0]->StopButton();
    ClickOn(stop);
    // The first pause is now with the server and unanswered, which is the state the second press
    // is meant for.
    ASSERT_TRUE(ProcessEventsUntil([] { return Server->Control("held")["held"] == 1; }, 10000));
    // Any second question is counted and cancelled (it would hold the test in its modal run).
    int askedAgain = 0;
    // The watch starts after the first question has been answered, so each question it meets comes
    // from the second press.
    const TWindowWatch watch([&askedAgain] {
        if (auto *question = VisibleTopLevel<TFrmPopupMessage>()) {
            ++askedAgain;
            question->SetModalResult(ModalResults::mrCancel);
        }
    });
    ClickOn(stop);
    Server->Control("release");
    // The pause's answer: its toast.
    const QString paused =
        TextOf(QStringLiteral("text.Stores.StoreAgencies.Angelsoft.DisconnectAngelsoft"));
    // The toast marks the end of the first pause. Checking earlier could miss a question or a
    // request that was still to come.
    ASSERT_TRUE(ProcessEventsUntil([&] { return ShownToast() == paused; })) << DumpLogs();
    EXPECT_EQ(askedAgain, 0);
    // With no question and one request in all, the second press left no trace.
    EXPECT_EQ(Variables("updateStoreMappingStatusToOrderAgency").size(), 1u);
}

// A link confirmed for pausing is paused even when the platform's page was read again while the
// question was open (the platform told the store its link changed meanwhile).
TEST_F(IntegrationsPage, ALinkIsPausedAsAskedWhenThePageIsReadAgainDuringTheQuestion)
{
    // Builds one active link of the store, so the two below differ just in platform, id and name.
    const auto link = [](const char *APlatform, const char *AId, const char *AName) {
        return nlohmann::ordered_json{{"orderAgencyId", APlatform},
                                      {"orderAgencyStoreId", AId},
                                      {"storeId", kBrisdeckStoreId},
                                      {"orderAgencyStoreName", AName},
                                      {"isOpened", true},
                                      {"mappingStatus", "DONE"},
                                      {"createdAt", 1706745600000},
                                      {"updatedAt", 1706745600000}};
    };
    // The second platform's link is there to make a mix-up visible: were the pause sent for
    // another link, the ids checked at the end would differ.
    Server->Control(
        "seed", {{"orderAgencyStores",
                  nlohmann::ordered_json::array({link("nhnpayco", "P-401", "페이코 브리스덱 1호"),
                                                 link("angelsoft", "A-104", "엔젤 브리스덱")})}});
    TFrmMain main;
    TFrameManageStoreIntegrations *page = OpenIntegrations(main);
    TFrameManageOrderAgencyStores *frame = page->GenericFrame();
    ClickOn(Row(page, "angelsoft"));
    ASSERT_TRUE(ProcessEventsUntil([&] { return FrameShown(frame) && !LinkNames(frame).empty(); }));
    ASSERT_EQ(LinkNames(frame), QStringList{QStringLiteral("엔젤 브리스덱")});
    // Kept to be compared, not to be used: once the page reads again the frame has another store
    // object, and that change is how the script notices the new read.
    const TStore *shown = frame->Store();

    TUiScript script;
    script
        .Then(
            QStringLiteral("the question; the platform tells of a changed link"),
            [] { return VisibleTopLevel<TFrmPopupMessage>() != nullptr; },
            [] {
                // The page's read of the store waits until the question is answered.
                Server->Control("delay", {{"operationName", "store"}, {"hold", true}});
                // Sent from within the script while the question is open, so the event reaches the
                // page in the middle of the click that asked.
                UmAgencyMappingChanged changed;
                changed.OrderAgencyId = QStringLiteral("angelsoft");
                changed.MappingStatus = QStringLiteral("DONE");
                WindowMessages::Send(changed);
            })
        .Then(
            QStringLiteral("the page reading again; the pause confirmed"),
            [&] { return frame->Store() != shown && frame->Reading(); },
            [] { ClickOn(VisibleTopLevel<TFrmPopupMessage>()->Button2()); });
    script.Start();
    ClickOn(frame->VisibleItems()[0]->StopButton());
    ASSERT_TRUE(script.RunToEnd()) << script.Stuck().toStdString() << DumpLogs();
    // The store's read is let go once the question is closed, and the pause is then awaited at the
    // server.
    Server->Control("release");
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return !Variables("updateStoreMappingStatusToOrderAgency").empty(); }, 10000))
        << DumpLogs();
    const auto paused = Variables("updateStoreMappingStatusToOrderAgency");
    // Exactly one request, with the platform, link and store of the row whose button was pressed.
    ASSERT_EQ(paused.size(), 1u);
    EXPECT_EQ(paused[0]["conditions"]["orderAgencyId"], "angelsoft");
    EXPECT_EQ(paused[0]["conditions"]["orderAgencyStoreId"], "A-104");
    EXPECT_EQ(paused[0]["conditions"]["storeId"], kBrisdeckStoreId);
    EXPECT_EQ(paused[0]["data"]["mappingStatus"], "PAUSED");
}

// Only the newest read of the list decides what the page shows: an earlier one that fails late
// does not bring up the retry frame over the rows read since.
TEST_F(IntegrationsPage, AnEarlierListReadFailingLateLeavesTheRowsOfTheNewerRead)
{
    TFrmMain main;
    TFrameManageStoreIntegrations *page = OpenIntegrations(main);
    Server->Control("delay", {{"operationName", "orderAgencies"}, {"hold", true}});
    Server->Control("fail", {{"operationName", "orderAgencies"}, {"status", 503}});
    // A running count of answered reads, good and failed ones alike. The steps below compare
    // against it, because the late failure is meant to leave nothing on screen that could be
    // waited for.
    const int answered = page->ListReadsAnswered();
    page->RefreshStore(CurrentUser()->CurrentStore());
    // The first read has to be at the server and held before the second starts; otherwise it could
    // be the second that gets the delay and the failure.
    ASSERT_TRUE(ProcessEventsUntil([&] { return Server->Control("held")["held"] == 1; }, 10000));
    page->RefreshStore(CurrentUser()->CurrentStore());
    // One more answer while the first read is still held: it is the newer read's.
    ASSERT_TRUE(ProcessEventsUntil([&] { return page->ListReadsAnswered() == answered + 1; }));
    // The page counts as done with the newest read's answer, although an older one is still open.
    EXPECT_FALSE(page->Reading());
    const qsizetype rows = page->VisibleItems().size();
    EXPECT_EQ(rows, 5);
    Server->Control("release");
    // The second answer is the late failure. Waiting for the count makes sure that it arrived
    // before the page is checked for not having reacted.
    ASSERT_TRUE(ProcessEventsUntil([&] { return page->ListReadsAnswered() == answered + 2; }));
    EXPECT_FALSE(main.ManageStoresPage()->TryRefreshFrame()->isVisible());
    EXPECT_FALSE(page->Reading());
    // The same number of rows as before the failure, so it neither cleared the list nor added to
    // it.
    EXPECT_EQ(page->VisibleItems().size(), rows);
}

// 페이코 manages its stores' open state (isManageStoreOnOff), but no call of the server changes
// it: a link row offers no "영업중" switch that would only flip on screen while the platform store
// keeps taking orders.
TEST_F(IntegrationsPage, ALinkRowOffersNoOpenSwitchThatTheServerCannotFollow)
{
    TFrmMain main;
    TFrameManageStoreIntegrations *page = OpenIntegrations(main);
    ClickOn(Row(page, "nhnpayco"));
    TFrameManageOrderAgencyStores *frame = page->GenericFrame();
    ASSERT_TRUE(ProcessEventsUntil([&] { return FrameShown(frame); }));
    ASSERT_EQ(frame->VisibleItems().size(), 1);
    TFrameOrderAgencyStoreItem *row = frame->VisibleItems()[0];
    QStringList shown;
    // Direct children alone are looked at, so the inner parts of a button or label do not count. A
    // child that covers the whole row is left out as well, since it is no separate control.
    for (const QWidget *child : row->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child->isVisible() && child->geometry() != row->rect())
            shown.append(child->objectName());
    // The exact list of names fails for any further visible control, whatever it might be called.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("lblOrderAgencyStoreName"),
                                  QStringLiteral("btnStopIntegration")}));
    // The name ends before the button begins, so a long name cannot run beneath it.
    EXPECT_LT(row->NameLabel()->geometry().right(), row->StopButton()->x());
}

// Three links are handled in a row on one window: P-402 is resumed, P-403 requested and P-401
// paused. The counts build on each other, from one link to two, three and back to two, so a change
// to one part shifts the expectations of the next.
TEST_F(IntegrationsPage, APausedPlatformStoreIsResumedThroughTheThreeFormsAndALinkIsPaused)
{
    TFrmMain main;
    TFrameManageStoreIntegrations *page = OpenIntegrations(main);
    ClickOn(Row(page, "nhnpayco"));
    TFrameManageOrderAgencyStores *frame = page->GenericFrame();
    ASSERT_TRUE(ProcessEventsUntil([&] { return FrameShown(frame); }));
    EXPECT_EQ(LinkNames(frame), QStringList{QStringLiteral("페이코 브리스덱 1호")});
    // The button says add and not connect, because one link is there already.
    EXPECT_EQ(frame->AddButton()->Text(), QStringLiteral("추가하기"));

    bool asked = false;
    TUiScript script;
    script
        .OnWindow<TFrmInputIntegrationForm01>(
            QStringLiteral("step 1: another name asks first"),
            [&](TFrmInputIntegrationForm01 *AForm) {
                // The form opens with the store's own name and number filled in, the number with
                // its dashes.
                EXPECT_EQ(AForm->NameBox()->Text(), QStringLiteral("김달베"));
                EXPECT_EQ(AForm->NumberBox()->Text(), QStringLiteral("234-56-78901"));
                EXPECT_EQ(AForm->TitleLabel()->Text(), QStringLiteral("페이코 주문 상점 찾기"));
                TypeInto(AForm->NameBox(), QStringLiteral("김달베2"));
                ClickOn(AForm->ConfirmButton());
            })
        .OnWindow<TFrmConfirmIntegration>(QStringLiteral("the question, cancelled"),
                                          [&](TFrmConfirmIntegration *AQuestion) {
                                              asked = true;
                                              ClickOn(AQuestion->CancelButton());
                                          })
        .Then(
            QStringLiteral("step 1 again: the store's own data search at once"),
            [] { return VisibleTopLevel<TFrmConfirmIntegration>() == nullptr; },
            [&] {
                // The cancelled question must not have sent a search. The check stands here
                // because the right search follows at once and would hide it.
                EXPECT_TRUE(Variables("requestStoresFromOrderAgency").empty());
                auto *form = VisibleTopLevel<TFrmInputIntegrationForm01>();
                // With the store's own name back and the number untouched, the form searches
                // without a question.
                TypeInto(form->NameBox(), QStringLiteral("김달베"));
                ClickOn(form->ConfirmButton());
            })
        .OnWindow<TFrmInputIntegrationForm02>(
            QStringLiteral("step 2: six stores on two pages"),
            [&](TFrmInputIntegrationForm02 *AForm) {
                // Six stores at four a page: four on the first and two on the second.
                EXPECT_EQ(AForm->PageCount(), 2);
                EXPECT_TRUE(AForm->PagingPanel()->isVisible());
                EXPECT_EQ(AForm->PagingLabel()->Text(), QStringLiteral("1 - 2"));
                // Linked stores show their status and cannot be chosen: four can.
                EXPECT_EQ(AForm->SubTitleLabel()->Text(),
                          QStringLiteral("연결할 수 있는 상점이 4곳 있어요."));
                TFrameInputIntegrationFormItem *linked = AForm->Items()[0];
                EXPECT_FALSE(linked->Radio()->isVisible());
                EXPECT_EQ(linked->StatusLabel()->Text(), QStringLiteral("연결됨"));
                EXPECT_FALSE(AForm->ConfirmButton()->isEnabled());
                // A click on a linked store chooses nothing, so the selection stays empty and
                // confirming stays disabled.
                ClickOn(linked);
                EXPECT_TRUE(AForm->SelectedStoreId().isEmpty());
                // The paused one, then page 2 and back: still chosen.
                ClickOn(AForm->Items()[1]);
                // The selection is kept as the platform's store id and not as a place on the page,
                // which is what lets it survive the turning of pages.
                EXPECT_EQ(AForm->SelectedStoreId(), QStringLiteral("P-402"));
                ClickOn(AForm->NextButton());
                // CurrentPage counts from 0 while the label counts from 1, so 1 is the second
                // page.
                EXPECT_EQ(AForm->CurrentPage(), 1);
                // The second row of the second page is the sixth store.
                TFrameInputIntegrationFormItem *another = AForm->Items()[1];
                EXPECT_EQ(another->StatusLabel()->Text(), QStringLiteral("다른 상점에 연결됨"));
                EXPECT_EQ(another->StatusLabel()->CurrentTextColor(),
                          StyleTextColor("labels-captions-regular-grey"));
                // This status is the longest one, so it is checked both for showing whole and for
                // not running into the name.
                EXPECT_TRUE(ShowsWholeText(another->StatusLabel()));
                EXPECT_LE(another->NameLabel()->geometry().right(),
                          another->StatusLabel()->geometry().left());
                ClickOn(AForm->PrevButton());
                // Turning back fills the rows again, and the row of P-402 has to get its mark back
                // from the kept id.
                EXPECT_TRUE(AForm->Items()[1]->Radio()->Checked());
                EXPECT_TRUE(AForm->SelectionPanel()->isVisible());
                EXPECT_EQ(AForm->SelectionLabel()->Text(), QStringLiteral("페이코 브리스덱 2호"));
                ClickOn(AForm->ConfirmButton());
            })
        .OnWindow<TFrmInputIntegrationForm03>(
            QStringLiteral("step 3: the owner's mobile"), [&](TFrmInputIntegrationForm03 *AForm) {
                EXPECT_EQ(AForm->AreaBox()->Text(), QStringLiteral("010"));
                // The area part is given, but confirming waits until the two other boxes are
                // filled.
                EXPECT_FALSE(AForm->ConfirmButton()->isEnabled());
                TypeInto(AForm->MiddleBox(), QStringLiteral("1234"));
                TypeInto(AForm->TailBox(), QStringLiteral("5678"));
                ClickOn(AForm->ConfirmButton());
            });
    script.Start();
    ClickOn(frame->AddButton());
    ASSERT_TRUE(script.RunToEnd()) << script.Stuck().toStdString() << DumpLogs();
    EXPECT_TRUE(asked);
    const auto searched = Variables("requestStoresFromOrderAgency");
    // One search for the whole walk through the forms, so neither the cancelled try nor the
    // turning of pages asked the server.
    ASSERT_EQ(searched.size(), 1u);
    // The number goes out as bare digits, although the form shows it with dashes.
    EXPECT_EQ(searched[0]["conditions"]["businessNumber"], "2345678901");
    EXPECT_EQ(searched[0]["conditions"]["orderAgencyId"], "nhnpayco");
    // Resumed, not requested again.
    EXPECT_TRUE(Variables("requestOrderAgencyStoreMapping").empty());
    const auto resumed = Variables("updateStoreMappingStatusToOrderAgency");
    ASSERT_EQ(resumed.size(), 1u);
    EXPECT_EQ(resumed[0]["conditions"]["orderAgencyStoreId"], "P-402");
    EXPECT_EQ(resumed[0]["data"]["mappingStatus"], "DONE");
    // The frame reads its store again after the link, so the second name appears some time after
    // the form has closed.
    ASSERT_TRUE(
        ProcessEventsUntil([&] { return FrameShown(frame) && LinkNames(frame).size() == 2; }));
    EXPECT_EQ(ShownToast(), QStringLiteral("페이코 주문 상점을 연결했어요."));

    // A platform store not linked yet is requested with the owner's mobile.
    TUiScript request;
    request
        .OnWindow<TFrmInputIntegrationForm01>(
            QStringLiteral("step 1"),
            [](TFrmInputIntegrationForm01 *AForm) { ClickOn(AForm->ConfirmButton()); })
        .OnWindow<TFrmInputIntegrationForm02>(QStringLiteral("step 2"),
                                              [](TFrmInputIntegrationForm02 *AForm) {
                                                  // The third store, P-403, is free, and that sends it
                                                  // down the request path where the paused one was
                                                  // resumed.
                                                  ClickOn(AForm->Items()[2]);
                                                  ClickOn(AForm->ConfirmButton());
                                              })
        .OnWindow<TFrmInputIntegrationForm03>(
            QStringLiteral("step 3"), [](TFrmInputIntegrationForm03 *AForm) {
                TypeInto(AForm->MiddleBox(), QStringLiteral("9876"));
                TypeInto(AForm->TailBox(), QStringLiteral("5432"));
                ClickOn(AForm->ConfirmButton());
            });
    request.Start();
    ClickOn(frame->AddButton());
    ASSERT_TRUE(request.RunToEnd()) << request.Stuck().toStdString() << DumpLogs();
    const auto requested = Variables("requestOrderAgencyStoreMapping");
    ASSERT_EQ(requested.size(), 1u);
    EXPECT_EQ(requested[0]["data"]["orderAgencyStoreId"], "P-403");
    // The three boxes joined without dashes: 010, 9876 and 5432.
    EXPECT_EQ(requested[0]["data"]["ownerPhone"], "01098765432");
    ASSERT_TRUE(
        ProcessEventsUntil([&] { return FrameShown(frame) && LinkNames(frame).size() == 3; }));

    // Pausing a link: asked first, then the row goes.
    WhenShown<TFrmPopupMessage>([](TFrmPopupMessage *AQuestion) {
        EXPECT_EQ(AQuestion->Title()->Text(), QStringLiteral("페이코 주문 연동을 끊을까요?"));
        // Button2 confirms the pause; the question is awaited before the click below opens it.
        ClickOn(AQuestion->Button2());
    });
    ClickOn(frame->VisibleItems()[0]->StopButton());
    ASSERT_TRUE(ProcessEventsUntil([&] {
        return FrameShown(frame) && LinkNames(frame).size() == 2;
    })) << DumpLogs();
    const auto paused = Variables("updateStoreMappingStatusToOrderAgency");
    // The status call is shared by resuming and pausing, so the earlier resume of P-402 is entry 0
    // and this pause is entry 1.
    ASSERT_EQ(paused.size(), 2u);
    EXPECT_EQ(paused[1]["data"]["mappingStatus"], "PAUSED");
    EXPECT_EQ(paused[1]["conditions"]["orderAgencyStoreId"], "P-401");

    // Back: the list, read again.
    ClickOn(frame->BackButton());
    EXPECT_FALSE(frame->isVisible());
    // Row gives nullptr until the platform's row is there, so it serves as the second half of the
    // condition.
    EXPECT_TRUE(ProcessEventsUntil([&] { return !page->Reading() && Row(page, "nhnpayco"); }));
}

// Four stores fit one page of the shorter step 2: the chosen store's line stands under the fourth
// row, clear of every row and above the buttons.
TEST_F(IntegrationsPage, TheChosenStoreLineStandsClearOfTheRowsWhenTheStoresFitOnePage)
{
    TFrmMain main;
    TFrameManageStoreIntegrations *page = OpenIntegrations(main);
    TOrderAgencyStoreList found;
    // The form is fed from a list made here and not from a search, because the server's search
    // finds six stores and this layout needs exactly four.
    nlohmann::json stores = nlohmann::json::array();
    for (int i = 1; i <= 4; ++i)
        stores.push_back({{"orderAgencyId", "nhnpayco"},
                          {"orderAgencyStoreId", "P-90" + std::to_string(i)},
                          {"orderAgencyStoreName", "페이코 가게 " + std::to_string(i) + "호"},
                          {"mappingStatus", "NONE"}});
    // The list takes the same JSON fields that a platform store carries, and NONE makes all four
    // linkable.
    found.FromJson(stores);
    TOrderAgencyStore chosen;
    TUiScript script;
    script.OnWindow<TFrmInputIntegrationForm02>(
        QStringLiteral("the fourth store chosen"), [&](TFrmInputIntegrationForm02 *AForm) {
            ASSERT_EQ(AForm->Items().size(), 4);
            EXPECT_FALSE(AForm->PagingPanel()->isVisible());
            // The fourth row is the lowest one and so the nearest to the line that appears with
            // the choice.
            ClickOn(AForm->Items()[3]);
            ASSERT_TRUE(AForm->SelectionPanel()->isVisible());
            // The rows, the line and the buttons may have different parents, so their places are
            // compared in the form's own coordinates.
            const QRect line = RectIn(AForm, AForm->SelectionPanel());
            for (TFrameInputIntegrationFormItem *item : AForm->Items())
                EXPECT_FALSE(RectIn(AForm, item).intersects(line))
                    << item->NameLabel()->Text().toStdString();
            EXPECT_LT(line.bottom(), RectIn(AForm, AForm->CancelButton()).top());
            EXPECT_TRUE(StandsWhole(AForm, AForm->SelectionLabel()));
            ShootWindow(QStringLiteral("integrations"), QStringLiteral("form02_one_page"),
                        QStringLiteral("default"), AForm);
            ClickOn(AForm->ConfirmButton());
        });
    script.Start();
    // Execute returns when the form closes, so the script has to be running before it. A confirmed
    // form gives true and writes the choice into chosen.
    EXPECT_TRUE(TFrmInputIntegrationForm02::Execute(page->GenericFrame(), &found, &chosen));
    EXPECT_TRUE(script.RunToEnd()) << script.Stuck().toStdString();
    EXPECT_EQ(chosen.GetOrderAgencyStoreId(), QStringLiteral("P-904"));
}

// The form is sent forward three times: with a foreign area code it asks, with a middle part that
// is too short it shows an error, and with the store's own number it searches. Afterwards the
// server must have seen none of the first two.
TEST_F(IntegrationsPage, TheYogiyoLinkTakesTheTermsAndTheAreaCodeAndResumesItsPausedStore)
{
    TFrmMain main;
    TFrameManageStoreIntegrations *page = OpenIntegrations(main);
    ClickOn(Row(page, "yogiyo_delivery"));
    TFrameManageOrderAgencyStores *frame = page->GenericFrame();
    ASSERT_TRUE(ProcessEventsUntil([&] { return FrameShown(frame); }));
    // The paused link is no active link: the frame offers to connect.
    EXPECT_TRUE(LinkNames(frame).isEmpty());
    EXPECT_EQ(frame->AddButton()->Text(), QStringLiteral("연결하기"));

    bool termsShown = false;
    bool asked = false;
    TUiScript script;
    script
        .OnWindow<TFrmInputYogiyoStoreInfo>(
            QStringLiteral("the store's landline split, the agreement missing"),
            [&](TFrmInputYogiyoStoreInfo *AForm) {
                // The store's landline 0223456789 arrives split into 02, 2345 and 6789.
                EXPECT_EQ(AForm->AreaBox()->Text(), QStringLiteral("02"));
                EXPECT_EQ(AForm->MiddleBox()->Text(), QStringLiteral("2345"));
                EXPECT_EQ(AForm->TailBox()->Text(), QStringLiteral("6789"));
                EXPECT_EQ(AForm->NumberBox()->Text(), QStringLiteral("234-56-78901"));
                // Next stays disabled until the agreement is ticked, although all the other data
                // is already filled in.
                EXPECT_FALSE(AForm->NextButton()->isEnabled());
                ClickOn(AForm->EulaLink());
            })
        .OnWindow<TFrmShowYogiyoEula>(
            QStringLiteral("the terms"),
            [&](TFrmShowYogiyoEula *ATerms) {
                termsShown =
                    ATerms->TextLabel()->Text().startsWith(QStringLiteral("[자리표시 문서]"));
                // The terms name the program as it is named everywhere.
                EXPECT_TRUE(ATerms->TextLabel()->Text().contains(
                    LocaleText(QStringLiteral("applicationName")) + QStringLiteral(" 프로그램")));
                EXPECT_FALSE(ATerms->TextLabel()->Text().contains(QStringLiteral("달베노 ")));
                // The text scrolls by the kit's bar in the style set's colours, never by the
                // box's own platform bar (light in the dark set).
                EXPECT_FALSE(ATerms->ScrollBox()->verticalScrollBar()->isVisible());
                // The terms window may hold several bars of the kit, so the visible one is looked
                // for.
                TFendixScrollBar *shown = nullptr;
                for (TFendixScrollBar *bar : ATerms->findChildren<TFendixScrollBar *>())
                    if (bar->isVisible())
                        shown = bar;
                EXPECT_NE(shown, nullptr);
                if (shown != nullptr) {
                    EXPECT_TRUE(shown->IsStyled());
                    // Moving the kit's bar to its end must move the text as well. The box's hidden
                    // bar holds the real position, so the two values have to agree, and a value
                    // above 0 proves that the text is long enough to scroll.
                    shown->setValue(shown->maximum());
                    EXPECT_GT(ATerms->ScrollBox()->verticalScrollBar()->value(), 0);
                    EXPECT_EQ(ATerms->ScrollBox()->verticalScrollBar()->value(), shown->value());
                }
                ClickOn(ATerms->CloseButton());
            })
        .Then(
            QStringLiteral("another area code from the picker asks first"),
            [] { return VisibleTopLevel<TFrmShowYogiyoEula>() == nullptr; },
            [&] {
                auto *form = VisibleTopLevel<TFrmInputYogiyoStoreInfo>();
                ClickOn(form->AgreeBox());
                // Checked right after the tick, as the agreement was the one thing missing.
                EXPECT_TRUE(form->NextButton()->isEnabled());
                ClickOn(form->AreaButton());
                ASSERT_TRUE(form->AreaPicker()->isVisible());
                // It opens under the area code and ends where the fields end (a pixel of the
                // scaling's rounding aside), its codes inside it.
                const QRect picker = form->AreaPicker()->geometry();
                EXPECT_EQ(picker.left(), form->AreaBox()->geometry().left());
                EXPECT_GE(picker.top(), form->AreaBox()->geometry().bottom());
                EXPECT_NEAR(picker.right(), form->TailBox()->geometry().right(), 1);
                // Each code's button lies wholly inside the picker, so none is cut off at its
                // edge.
                for (const QString &code : Integrations::AreaCodes())
                    EXPECT_TRUE(form->AreaPicker()->rect().contains(
                        form->AreaPicker()->CodeButton(code)->geometry()))
                        << code.toStdString();
                // Choosing a code writes it into the box and shuts the picker in one go.
                ClickOn(form->AreaPicker()->CodeButton(QStringLiteral("031")));
                EXPECT_FALSE(form->AreaPicker()->isVisible());
                EXPECT_EQ(form->AreaBox()->Text(), QStringLiteral("031"));
                // The phone is now 031, 2345 and 6789, which is valid in form but not the store's
                // own, so a question comes and no error line.
                ClickOn(form->NextButton());
            })
        .OnWindow<TFrmConfirmIntegration>(QStringLiteral("the mismatch question"),
                                          [&](TFrmConfirmIntegration *AQuestion) {
                                              asked = true;
                                              ClickOn(AQuestion->CancelButton());
                                          })
        .Then(
            QStringLiteral("a short middle part, then the store's own number"),
            [] { return VisibleTopLevel<TFrmConfirmIntegration>() == nullptr; },
            [&] {
                auto *form = VisibleTopLevel<TFrmInputYogiyoStoreInfo>();
                // The cancelled question has sent no search.
                EXPECT_TRUE(Variables("requestYogiyoDeliveryStores").empty());
                ClickOn(form->AreaButton());
                ClickOn(form->AreaPicker()->CodeButton(QStringLiteral("02")));
                // Two digits are one short of the least a middle part may have, so the input check
                // stops here and no question comes up.
                TypeInto(form->MiddleBox(), QStringLiteral("23"));
                ClickOn(form->NextButton());
                EXPECT_TRUE(form->ErrorLabel()->isVisible());
                EXPECT_EQ(form->ErrorLabel()->Text(),
                          QStringLiteral("상점 유선 전화번호를 바르게 입력해 주세요."));
                TypeInto(form->MiddleBox(), QStringLiteral("2345"));
                // All the data is the store's own again, so the search starts without a question.
                ClickOn(form->NextButton());
            })
        .OnWindow<TFrmMapYogiyoStores>(
            QStringLiteral("the stores found: resume the store's own paused one"),
            [&](TFrmMapYogiyoStores *AMap) {
                const QList<TFrameYogiyoStoreItem *> items = AMap->VisibleItems();
                // The rows below are reached by index, so a shorter list has to stop the step
                // here.
                ASSERT_EQ(items.size(), 4);
                EXPECT_TRUE(items[0]->MapButton()->isVisible());  // paused, this store's
                EXPECT_TRUE(items[1]->MapButton()->isVisible());  // not linked
                EXPECT_FALSE(items[2]->MapButton()->isVisible()); // another store's
                EXPECT_EQ(items[2]->StatusLabel()->Text(), QStringLiteral("다른 상점에 연결됨"));
                EXPECT_TRUE(items[3]->MapButton()->isVisible()); // an "S" link
                // The first store's link is paused and belongs to this store, so the press resumes
                // it.
                ClickOn(items[0]->MapButton());
            })
        .Then(
            QStringLiteral("the list read again shows it linked"),
            [] {
                // The list is read again after the press. The button's disappearance shows that
                // the new data is in, and DataUpdating makes sure that the read is over before the
                // rows are used.
                auto *map = VisibleTopLevel<TFrmMapYogiyoStores>();
                return map && !map->DataUpdating()
                       && !map->VisibleItems()[0]->MapButton()->isVisible();
            },
            [&] {
                auto *map = VisibleTopLevel<TFrmMapYogiyoStores>();
                EXPECT_EQ(map->VisibleItems()[0]->StatusLabel()->Text(), QStringLiteral("연결됨"));
                EXPECT_EQ(map->VisibleItems()[0]->StatusLabel()->CurrentTextColor(),
                          StyleTextColor("labels-captions-regular-darkgreen"));
                ClickOn(map->CloseButton());
            });
    script.Start();
    ClickOn(frame->AddButton());
    ASSERT_TRUE(script.RunToEnd()) << script.Stuck().toStdString() << DumpLogs();
    EXPECT_TRUE(termsShown);
    EXPECT_TRUE(asked);
    const auto searched = Variables("requestYogiyoDeliveryStores");
    // One search comes from the Next button and one from reading the list again after the link.
    // Neither the foreign area code nor the short middle part is among them.
    ASSERT_EQ(searched.size(), 2u);
    EXPECT_EQ(searched[0]["storeInfoPayload"]["phone"], "0223456789");
    // This search sends the business number with its dashes, while the phone goes out as bare
    // digits.
    EXPECT_EQ(searched[0]["storeInfoPayload"]["businessNumber"], "234-56-78901");
    EXPECT_EQ(searched[0]["storeInfoPayload"]["ownerName"], "김달베");
    EXPECT_TRUE(Variables("requestOrderAgencyYogiyoDeliveryMapping").empty());
    const auto resumed = Variables("updateOrderAgencyYogiyoDeliveryMappingStatus");
    // The paused store was resumed with DONE, and the check above makes sure that no new link was
    // requested for it.
    ASSERT_EQ(resumed.size(), 1u);
    EXPECT_EQ(resumed[0]["orderAgencyStoreId"], "Y-104");
    EXPECT_EQ(resumed[0]["orderAgencyMappingStatus"], "DONE");
    // The frame shows the link now.
    ASSERT_TRUE(
        ProcessEventsUntil([&] { return FrameShown(frame) && LinkNames(frame).size() == 1; }));
}

// After a search that found nothing the area-code picker stays shut over the name and number
// boxes (only a click or a Tab into the area code opens it), and Esc on an open picker shuts
// the picker alone: the form and what was typed stay.
TEST_F(IntegrationsPage, TheYogiyoFormKeepsItsPickerShutAfterAFailedSearchAndEscShutsOnlyThePicker)
{
    TFrmMain main;
    TFrameManageStoreIntegrations *page = OpenIntegrations(main);
    ClickOn(Row(page, "yogiyo_delivery"));
    TFrameManageOrderAgencyStores *frame = page->GenericFrame();
    ASSERT_TRUE(ProcessEventsUntil([&] { return FrameShown(frame); }));
    TUiScript script;
    script
        .OnWindow<TFrmInputYogiyoStoreInfo>(QStringLiteral("an owner the platform does not know"),
                                            [&](TFrmInputYogiyoStoreInfo *AForm) {
                                                // The box opens with the store's owner in it, so it
                                                // is emptied before the unknown name is typed.
                                                AForm->OwnerBox()->SetText({});
                                                TypeInto(AForm->OwnerBox(),
                                                         QStringLiteral("없는사람"));
                                                ClickOn(AForm->AgreeBox());
                                                ClickOn(AForm->NextButton());
                                            })
        .Then(
            QStringLiteral("the search refused: the picker stays shut"),
            [] {
                auto *form = VisibleTopLevel<TFrmInputYogiyoStoreInfo>();
                // The end of updating and the error line together mean that the search came back
                // without a store.
                return form && !form->Updating() && form->ErrorLabel()->isVisible();
            },
            [&] {
                auto *form = VisibleTopLevel<TFrmInputYogiyoStoreInfo>();
                // Gives a picker that opens a moment later, through a change of focus, the time to
                // show itself.
                ProcessEventsFor(20);
                EXPECT_FALSE(form->AreaPicker()->isVisible());
                // The window taking its focus back lands on the area code: still shut.
                form->OwnerBox()->InnerEdit()->setFocus(Qt::MouseFocusReason);
                // The focus first goes to the owner's box, so that the area code really gains it.
                // The reason handed over is the one Qt uses when a window becomes active again,
                // and that one must not open the picker.
                form->AreaBox()->InnerEdit()->setFocus(Qt::ActiveWindowFocusReason);
                EXPECT_FALSE(form->AreaPicker()->isVisible());
                // A Tab into it opens it, Esc shuts it and nothing else.
                form->OwnerBox()->InnerEdit()->setFocus(Qt::MouseFocusReason);
                // The same move with the reason of the Tab key opens it, so it is the reason that
                // decides and not the focus itself.
                form->AreaBox()->InnerEdit()->setFocus(Qt::TabFocusReason);
                ASSERT_TRUE(form->AreaPicker()->isVisible());
                // The key goes to the edit that has the focus, as a real key press would.
                QTest::keyClick(form->AreaBox()->InnerEdit(), Qt::Key_Escape);
                ProcessEventsFor(20);
                EXPECT_FALSE(form->AreaPicker()->isVisible());
                // The picker takes this Esc for itself; were it passed on, the form would close
                // and the typed owner would be lost.
                EXPECT_TRUE(form->isVisible());
                EXPECT_EQ(form->OwnerBox()->Text(), QStringLiteral("없는사람"));
                // Without the picker Esc leaves the form, as on every popup.
                QTest::keyClick(form->AreaBox()->InnerEdit(), Qt::Key_Escape);
            });
    script.Start();
    ClickOn(frame->AddButton());
    ASSERT_TRUE(script.RunToEnd()) << script.Stuck().toStdString() << DumpLogs();
    // The second Esc closes the form, which ends its modal run and lets the click on the add
    // button return.
    EXPECT_TRUE(
        ProcessEventsUntil([] { return VisibleTopLevel<TFrmInputYogiyoStoreInfo>() == nullptr; }));
}

// The popup goes through its whole life: a code that runs out, a new one asked for in its place,
// the copy, and the closing by the server's event. The time is moved by hand for the countdown and
// given back to the real clock before the live event is needed.
TEST_F(IntegrationsPage, ACouplingCodeCountsDownIsCopiedOnlyOnTheClickAndClosesWhenTheLinkIsMade)
{
    TFrmMain main;
    TFrameManageStoreIntegrations *page = OpenIntegrations(main);
    ClickOn(Row(page, "halvo_v2"));
    TFrameManageHalvoV2 *halvo = page->HalvoV2Frame();
    ASSERT_TRUE(halvo->isVisible());
    EXPECT_TRUE(halvo->ConnectButton()->isVisible());
    EXPECT_FALSE(halvo->LinkedPanel()->isVisible());
    // A known text on the clipboard shows later whether a code was put there without a click.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // Three seconds of life let the first code run out within a few steps of the clock.
    Server->Control("couplingCode.life", {{"lifeMs", 3000}});

    // The countdown on the due clock; the live events' connection needs the real one back.
    std::optional<TManualDueClock> clock;
    // Held in an optional, so the script can end it in the middle of the test and not just when
    // the test ends.
    clock.emplace();
    QString firstCode;
    QString secondCode;
    QString copied;
    TUiScript script;
    script
        .Then(
            QStringLiteral("the first code with its countdown"),
            [] {
                auto *popup = VisibleTopLevel<TFrmGenerateCouplingCode>();
                return popup && popup->IsValid() && !popup->Updating();
            },
            [&] {
                auto *popup = VisibleTopLevel<TFrmGenerateCouplingCode>();
                firstCode = popup->ShownCode();
                EXPECT_EQ(firstCode.size(), 6);
                EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
                // Just the first digit of the seconds is fixed, since a moment may have passed
                // between the server's answer and the label.
                EXPECT_TRUE(
                    popup->CountdownLabel()->Text().startsWith(QStringLiteral("남은 시간 : 00:0")));
                const QString shown = popup->CountdownLabel()->Text();
                clock->Advance(1000);
                // One second on, the label has to show another time by itself, with nothing
                // clicked.
                EXPECT_NE(popup->CountdownLabel()->Text(), shown);
                // Closing is refused while a code is asked for: Esc changes nothing then.
                for (int i = 0; i < 4; ++i)
                    clock->Advance(1000);
                // One second and then four more make five, which is beyond the three seconds of
                // the code's life.
                EXPECT_FALSE(popup->IsValid());
                EXPECT_TRUE(popup->CountdownLabel()->Text().endsWith(QStringLiteral("00:00")));
                EXPECT_EQ(popup->CountdownLabel()->CurrentTextColor(),
                          StyleTextColor("labels-captions-medium-red"));
                EXPECT_EQ(popup->Digit(0)->CurrentTextColor(), StyleTextColor("labels-h0-grey"));
                // The one button has two duties: it copies while the code is valid and asks for a
                // new code once it has run out.
                EXPECT_EQ(popup->CopyButton()->Text(), QStringLiteral("재발급하기"));
                // The longer life is set before the press, so the new code gets it.
                Server->Control("couplingCode.life", {{"lifeMs", 600000}});
                ClickOn(popup->CopyButton());
                EXPECT_TRUE(popup->Updating());
                // The request has just been sent, so Esc has to leave the popup open; it would
                // otherwise close with an answer still due.
                PressKey(popup, Qt::Key_Escape);
                EXPECT_TRUE(popup->isVisible());
            })
        .Then(
            QStringLiteral("a new code; copied on the click"),
            [] {
                auto *popup = VisibleTopLevel<TFrmGenerateCouplingCode>();
                return popup && popup->IsValid() && !popup->Updating();
            },
            [&] {
                auto *popup = VisibleTopLevel<TFrmGenerateCouplingCode>();
                secondCode = popup->ShownCode();
                // A fresh ten-minute code: a whole 10:00 when the server's answer took under a
                // second, else a few seconds less.
                const QString left = popup->CountdownLabel()->Text();
                EXPECT_TRUE(left.contains(QStringLiteral("10:00"))
                            || left.contains(QStringLiteral("09:5")))
                    << left.toStdString();
                EXPECT_EQ(popup->CopyButton()->Text(), QStringLiteral("복사하기"));
                // The clipboard is read in the same step as the click, before anything else could
                // change it.
                ClickOn(popup->CopyButton());
                copied = QGuiApplication::clipboard()->text();
                clock.reset();
            })
        .Then(
            QStringLiteral("the platform's program takes the code"),
            [] { return StoreRoomJoined(); },
            [&] {
                // The server is told to take the code as the platform's program would, and linked
                // confirms that it knew it.
                EXPECT_EQ(Server->Control("couplingCode.use",
                                          {{"storeId", kBrisdeckStoreId},
                                           {"orderAgencyId", "halvo_v2"},
                                           {"code", secondCode.toStdString()}})["linked"],
                          true);
            })
        .Then(
            QStringLiteral("the server's event closed the popup"),
            [] { return VisibleTopLevel<TFrmGenerateCouplingCode>() == nullptr; }, [] {});
    script.Start();
    ClickOn(halvo->ConnectButton());
    // The last step waits for the popup to vanish without any key or click from the test, so the
    // event alone has closed it.
    ASSERT_TRUE(script.RunToEnd()) << script.Stuck().toStdString() << DumpLogs();
    EXPECT_EQ(copied, secondCode);
    // Asking again gives a new code and not the old one with a longer life.
    EXPECT_NE(firstCode, secondCode);
    // The link made: the alarm, the store read again, the page shows the linked store.
    EXPECT_NE(main.AlarmMessages().FindAlarm(QStringLiteral("HALVO_V2_STATUS_UPDATE"),
                                             QStringLiteral("1")),
              nullptr);
    // The page turns to the linked store after the store has been read again, which comes later
    // than the closing of the popup.
    ASSERT_TRUE(ProcessEventsUntil([&] { return halvo->LinkedPanel()->isVisible(); }))
        << DumpLogs();
    EXPECT_FALSE(halvo->ConnectButton()->isVisible());
    EXPECT_EQ(halvo->LinkedStoreLabel()->Text(), QStringLiteral("달베노 브리스덱"));
    // No code reaches the log.
    const std::string logs = DumpLogs();
    // Both codes are looked for, the one that ran out too.
    EXPECT_EQ(logs.find(firstCode.toStdString()), std::string::npos);
    EXPECT_EQ(logs.find(secondCode.toStdString()), std::string::npos);
    const auto asked = Variables("generateCouplingCode");
    // The button's request, the popup's own as it shows and the one for the new code make at least
    // three.
    ASSERT_GE(asked.size(), 3u);
    EXPECT_EQ(asked[0]["conditions"]["orderAgencyId"], "halvo_v2");
}

TEST_F(IntegrationsPage, AChangedLinkRefreshesTheStoreAndOnlyTheCouplingPlatformsRaiseAnAlarm)
{
    TFrmMain main;
    ShowDemoWindow(main);
    struct TCase
    {
        const char *Platform;
        const char *Status;
        const char *AlarmId;
        const char *Title;
    };
    // Two platforms have alarms of their own, and a null AlarmId stands for none. nhnpayco raises
    // none even with DONE, and angelsoft with an empty status raises none either, so the platform
    // and the status both count.
    const TCase cases[] = {
        {"halvo_v2", "PAUSED", "HALVO_V2_STATUS_UPDATE", "할보 연동이 멈췄어요"},
        {"angelsoft", "PAUSED", "ALARMID_ANGELSOFT_MAPPING_SUCCESS", "엔젤소프트와 연결되었어요"},
        {"nhnpayco", "DONE", nullptr, nullptr},
        {"angelsoft", "", nullptr, nullptr},
    };
    for (const TCase &c : cases) {
        // An alarm left from the case before would be taken for one of this case.
        main.AlarmMessages().ClearAlarm();
        // The count of storeUsers requests stands for reading the store, and it is taken before
        // the message so that the wait below sees new ones alone.
        const std::size_t reads = Variables("storeUsers").size();
        UmAgencyMappingChanged changed;
        changed.OrderAgencyId = QLatin1String(c.Platform);
        changed.MappingStatus = QLatin1String(c.Status);
        WindowMessages::Send(changed);
        // The store is read again in every case.
        EXPECT_TRUE(ProcessEventsUntil([&] { return Variables("storeUsers").size() > reads; }))
            << c.Platform;
        // Both alarms are looked for in each case, so one raised under the other platform's id is
        // noticed as well.
        for (const char *id : {"HALVO_V2_STATUS_UPDATE", "ALARMID_ANGELSOFT_MAPPING_SUCCESS"}) {
            TFrmAlarmMessage *alarm =
                main.AlarmMessages().FindAlarm(QLatin1String(id), QStringLiteral("1"));
            // The null check comes first, because a case without an alarm has no text to compare.
            const bool expected = c.AlarmId && QLatin1String(c.AlarmId) == QLatin1String(id);
            EXPECT_EQ(alarm != nullptr, expected) << c.Platform << ' ' << id;
            if (alarm && expected) {
                EXPECT_EQ(alarm->Title()->Text(), QString::fromUtf8(c.Title));
            }
        }
    }
    // Each message sent here found a receiver in the window, also in the cases that raise no
    // alarm.
    EXPECT_TRUE(UnhandledMessages().empty());
}

} // namespace
