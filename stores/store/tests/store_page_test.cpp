// The store tab, its edit popup, the adding of a store and the withdrawal chain, in the signed-in
// main window on the stand-in: the notices and masks as a table, the store edited with only its
// changed fields sent (addresses as a table), a store added by search, page and link and entered
// after a new sign-in with the refresh credential, the withdrawal from the agency choice to its
// result, five wrong codes locking the verification across reopening, one request for many
// clicks, and the banks' maintenance window at both steps that check it.

#include "MainWindowTests.h"

#include "EventWaits.h"
#include "ManualDueClock.h"
#include "WindowTests.h"

#include "UClientSyncMessages.h"
#include "UConvertUtils.h"
#include "UDeliveryAgencyStores.h"
#include "UFendixButtons.h"
#include "UFendixDropDownControlBoxes.h"
#include "UFendixEdits.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixRadio.h"
#include "UFendixScreens.h"
#include "UFrameManageStoreSubPages.h"
#include "UFrameManageStores.h"
#include "UFrameShowStore.h"
#include "UFrmAddStore.h"
#include "UFrmEditStore.h"
#include "UFrmMain.h"
#include "UFrmPhoneAuthentication.h"
#include "UFrmPopupMessage.h"
#include "UFrmRequestWithdraw.h"
#include "ULocales.h"
#include "UManageStoreRules.h"
#include "USheetWindows.h"
#include "UStoreRules.h"
#include "UStoreUsers.h"
#include "UStores.h"
#include "USystemTimes.h"
#include "UUsers.h"
#include "UWindowMessageQueue.h"
#include "UWithdrawChain.h"
#include "UWithdrawPopups.h"
#include "UWithdrawRules.h"

#include <QDateTime>
#include <QObject>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using json = nlohmann::ordered_json;
using ManageStores::TStoreTab;

const QString kSmsCode = QStringLiteral("482915");

// ---- The decisions ---------------------------------------------------------------------------

TEST(StoreRulesNotice, TheNoticeFollowsTheStoreThenTheLink)
{
    using StoreRules::TApprovalNotice;
    // One row pairs a store status and a link status with the notice and the edit permission
    // expected for them. Both functions take the same pair, so one table checks that they agree:
    // in these rows editing is allowed exactly where the notice is anNone.
    struct TCase
    {
        TStoresStatus Store;
        TStoreUsersStatus Link;
        TApprovalNotice Notice;
        bool Edit;
    };
    // The row with both still ssCreated and susCreated fixes the precedence: the store's wait is
    // told, not the link's. A rejection on either side gives the same anRejected, so an approved
    // store with a rejected link reads like a rejected store.
    const TCase cases[] = {
        {TStoresStatus::ssApproved, TStoreUsersStatus::susApproved, TApprovalNotice::anNone, true},
        {TStoresStatus::ssApproved, TStoreUsersStatus::susCreated, TApprovalNotice::anLinkWaiting,
         false},
        {TStoresStatus::ssApproved, TStoreUsersStatus::susRejected, TApprovalNotice::anRejected,
         false},
        {TStoresStatus::ssCreated, TStoreUsersStatus::susApproved, TApprovalNotice::anStoreWaiting,
         false},
        {TStoresStatus::ssCreated, TStoreUsersStatus::susCreated, TApprovalNotice::anStoreWaiting,
         false},
        {TStoresStatus::ssRejected, TStoreUsersStatus::susApproved, TApprovalNotice::anRejected,
         false},
        {TStoresStatus::ssEnd, TStoreUsersStatus::susApproved, TApprovalNotice::anEnded, false},
    };
    for (const TCase &c : cases) {
        // The rows have no names, so the two status numbers are printed to tell which pair failed.
        EXPECT_EQ(StoreRules::ApprovalNoticeOf(c.Store, c.Link), c.Notice)
            << static_cast<int>(c.Store) << "/" << static_cast<int>(c.Link);
        EXPECT_EQ(StoreRules::CanEditStore(c.Store, c.Link), c.Edit);
    }
}

TEST(StoreRulesShown, AWaitingStoreIsMaskedAndAnApprovedOneShownInFull)
{
    // The store gets both addresses and a detail, so the two calls below can show that the address
    // type picks the line and that the mask decides whether the detail follows it.
    TStore store;
    store.SetRoadAddress(QStringLiteral("서울특별시 강남구 테헤란로 123"));
    store.SetJibunAddress(QStringLiteral("서울특별시 강남구 역삼동 123-4"));
    store.SetDetailAddress(QStringLiteral("2층"));
    store.SetOwnerName(QStringLiteral("김달베"));
    store.SetOwnerPhone(QStringLiteral("01012345678"));
    store.SetProductPrepareTime(20);
    const StoreRules::TShownStore masked =
        StoreRules::ShownStore(store, TAddressType::atRoad, true);
    // The detail "2층" is gone and " ***" stands in its place; the road address itself stays
    // readable.
    EXPECT_EQ(masked.Address, QStringLiteral("서울특별시 강남구 테헤란로 123 ***"));
    // The stars follow the length of the name: three characters give the first one and two stars.
    EXPECT_EQ(masked.OwnerName, QStringLiteral("김**"));
    // The phone is stored as bare digits. 01012345678 is grouped as 010-1234-5678, then the first
    // two groups turn into stars and the last four digits stay.
    EXPECT_EQ(masked.OwnerPhone, QStringLiteral("***-****-5678"));
    const StoreRules::TShownStore full =
        StoreRules::ShownStore(store, TAddressType::atJibun, false);
    EXPECT_EQ(full.Address, QStringLiteral("서울특별시 강남구 역삼동 123-4 2층"));
    EXPECT_EQ(full.OwnerName, QStringLiteral("김달베"));
    EXPECT_EQ(full.OwnerPhone, QStringLiteral("010-1234-5678"));
    // Owner data can be missing. Both values must then read "-" with and without the mask, so that
    // a masked empty name does not come out as a blank or as stars that suggest a name.
    store.SetOwnerName({});
    store.SetOwnerPhone({});
    for (bool mask : {true, false}) {
        const StoreRules::TShownStore empty =
            StoreRules::ShownStore(store, TAddressType::atRoad, mask);
        EXPECT_EQ(empty.OwnerName, QStringLiteral("-"));
        EXPECT_EQ(empty.OwnerPhone, QStringLiteral("-"));
    }
    EXPECT_EQ(StoreRules::PrepareTimeOfText(QStringLiteral("15분")), 15);
    EXPECT_EQ(StoreRules::PrepareTimeOfText(QStringLiteral("분")), 10);
    // Nine stores at four to a page fill two pages and leave one store over, so the count is
    // rounded up to 3.
    EXPECT_EQ(StoreRules::PageCount(9), 3);
    // The page index counts from 0 and the text from 1: index 2 of three pages is the last one and
    // reads "3 - 3".
    EXPECT_EQ(StoreRules::PagingText(2, 3), QStringLiteral("3 - 3"));
}

// ---- In the main window ----------------------------------------------------------------------

// The address-services page as the edit popup sees it: answers the given location.
class TChosenAddress final : public ISheetWindows
{
public:
    // Filled by the test before the popup opens. AddressServices returns it whatever location the
    // popup passes in, so the popup gets the same address however often it asks.
    TMapLocation Answer;
    // The edit popup is tested through AddressServices alone. The other sheets are overridden
    // because the interface asks for them; they answer 0 or false, or do nothing, and leave their
    // arguments as they were.
    int SimpleAddressSearch(QWidget *, TFendixFormAnalytic *, bool, TAddressSimpleSearch &) override
    {
        return 0;
    }
    TMapLocation AddressServices(QWidget *, TFendixFormAnalytic *, const TCoordinate &, int,
                                 bool) override
    {
        return Answer;
    }
    bool EditReservation(QWidget *, TFendixFormAnalytic *, TOrder &) override { return false; }
    bool EditComplexPayment(QWidget *, TFendixFormAnalytic *, TOrder &) override { return false; }
    void ShowMap(QWidget *, TFendixFormAnalytic *, const TOrder &) override {}
    bool ModifyPrice(QWidget *, TFendixFormAnalytic *, TOrder &, const TComplexSplit &) override
    {
        return false;
    }
    bool DiscardOrderChanges(TFendixFormAnalytic *) override { return false; }
    void CreateOrder(QWidget *, TOrder &, TSheetCreation) override {}
};

// Fixture for the tests that need the signed-in main window. Verification locks outlive the popup
// that caused them, so they are cleared before and after a test; otherwise five wrong codes in one
// test would stop the SMS step of the next one in the same process.
class StorePage : public TMainWindowTest
{
protected:
    void SetUp() override
    {
        TMainWindowTest::SetUp();
        Withdraw::ClearVerificationLocks();
    }
    void TearDown() override
    {
        // Cleared before the base class takes the window's surroundings down, the reverse of the
        // order in SetUp.
        Withdraw::ClearVerificationLocks();
        TMainWindowTest::TearDown();
    }

    // Opens the store tab through the same window message the program uses, and returns its frame.
    // Null means that the message was not answered with 1, that the manage-stores page does not
    // exist or that the tab holds no such frame, so callers assert on the result before using it.
    static TFrameShowStore *OpenStoreTab(TFrmMain &AMain)
    {
        UmShowManageStores open;
        open.MainContentIdentifier = 0;
        if (WindowMessages::Send(open) != 1 || AMain.ManageStoresPage() == nullptr)
            return nullptr;
        return AMain.ManageStoresPage()
            ->SubPage(TStoreTab::stStore)
            ->findChild<TFrameShowStore *>();
    }
    // The stand-in's clock and the program's at AHour:AMinute:ASecond of a Korean day.
    void PinClock(int AHour, int AMinute, int ASecond)
    {
        // The time is given in Seoul and converted with toLocalTime for the program's clock, so
        // both clocks name the same instant whatever zone the machine runs in: 12:00 in Seoul is
        // 03:00 UTC. The date is fixed too, which puts 00:30 on the same calendar day as 12:00,
        // not on the next.
        const QDateTime at(QDate(2026, 12, 15), QTime(AHour, AMinute, ASecond),
                           QTimeZone("Asia/Seoul"));
        Server->Control("clock", {{"timestamp", at.toMSecsSinceEpoch()}});
        // A plain assignment would build the new scoped clock before destroying the old one.
        // Resetting first keeps the two lifetimes apart, which matters because some tests pin the
        // clock more than once.
        FClock.reset();
        FClock = std::make_unique<TScopedLocalClock>(QDateTimeToDateTime(at.toLocalTime()));
        SystemTime()->SetTimeSpan(0);
    }
    // The demo store's paused contract with the maker's agency pays out and reports the balance.
    void UsePayingMarvento()
    {
        // The bank window is given twice because two steps read it: the owner's copy before the
        // code and the account's copy at the request. Tests build on these numbers: the fee of 250
        // turns 10,000 into 9,750 paid out, and the daily limit of 100,000 is the edge of the
        // limit test.
        Server->Control("withdrawalAccount", {{"storeId", kBoardStoreId},
                                              {"deliveryAgencyId", "marvento"},
                                              {"replyWithoutDeposit", false},
                                              {"info",
                                               {{"withdrawalFee", 250},
                                                {"guaranteeAmount", 30000},
                                                {"bankMaintenanceStartTime", "23:30:00"},
                                                {"bankMaintenanceEndTime", "00:30:00"},
                                                {"dailyRemainingLimitAmount", 100000},
                                                {"monthlyRemainingLimitAmount", 1000000},
                                                {"countRemainingLimitAmount", 3}}},
                                              {"owner",
                                               {{"bankMaintenanceStartTime", "23:30:00"},
                                                {"bankMaintenanceEndTime", "00:30:00"}}}});
    }
    // Picks the maker's agency in the agency popup once it shows.
    static void ChooseMarvento()
    {
        // This arms a callback and returns at once; the clicks happen when the popup shows. It
        // therefore has to run before the click that opens the popup, because that click may not
        // return until the popup is closed.
        WhenShown<TFrmSelectDeliveryAgencyForWithdraw>([](TFrmSelectDeliveryAgencyForWithdraw *A) {
            for (TFrameSelectDeliveryAgencyForWithdrawItem *item : A->Items())
                if (item->DeliveryAgencyId() == Withdraw::kMarvento)
                    ClickOn(item);
            ClickOn(A->SelectButton());
        });
    }
    // Sends the code in the SMS popup and waits until the code box shows.
    static bool SendCode(TFrmPhoneAuthentication *APopup)
    {
        // The click starts a server call, so the box does not have to be there yet. The wait asks
        // for both the end of the update and a visible box; after 20 seconds without them the
        // method returns false, which callers turn into a failed assertion.
        ClickOn(APopup->btnPhoneAuthentication);
        return ProcessEventsUntil(
            [&] { return !APopup->Updating() && APopup->edtAuthenticationNum->isVisible(); },
            20000);
    }

    // Empty until PinClock is called. It is a member so that the pinned time lasts beyond
    // PinClock, through the rest of the test, and ends with the fixture.
    std::unique_ptr<TScopedLocalClock> FClock;
};

TEST_F(StorePage, TheApprovedDemoStoreShowsInFullWithItsThreeButtons)
{
    SignIn();
    TFrmMain main;
    ShowDemoWindow(main);
    TFrameShowStore *page = OpenStoreTab(main);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->isVisible());
    EXPECT_EQ(page->Notice(), StoreRules::TApprovalNotice::anNone);
    // isHidden looks at the panel's own state. A check for not being visible would also pass if
    // merely a parent were hidden, and would prove less.
    EXPECT_TRUE(page->panelStoreApproveInfo->isHidden());
    EXPECT_EQ(page->lblBizNum->Text(), QStringLiteral("123-45-67890"));
    EXPECT_EQ(page->lblOwnerName->Text(), QStringLiteral("김달베"));
    EXPECT_EQ(page->lblStoreProductPrepareTime->Text(), QStringLiteral("20분"));
    EXPECT_TRUE(page->btnChangeStoreInfo->isVisible());
    // Paused at the maker's agency, done at its sister brand: the withdrawal is offered.
    EXPECT_TRUE(page->btnRequestWithdrawal->isVisible());
    EXPECT_TRUE(page->btnLogOut->isVisible());
    // No open/close switch for the store anywhere on the page.
    EXPECT_EQ(LogCount(QStringLiteral("STORE_NOT_BUILT")), 0);
}

// One way of choosing an address in the edit popup, with the texts the address page answers and
// whether address fields are expected in the update.
struct TAddressCase
{
    const char *Name;
    // Null and empty mean different things here. With nullptr the address panel is not clicked at
    // all; with "" an address is chosen that has no road address, and that emptiness has to reach
    // the server.
    const char *Road; // chosen; nullptr: no address chosen
    const char *Jibun;
    bool SendsAddress;
};

class StoreEdit : public StorePage, public ::testing::WithParamInterface<TAddressCase>
{
};

TEST_P(StoreEdit, OnlyTheChangedFieldsAreSentAndTheOtherPCsAreTold)
{
    const TAddressCase &c = GetParam();
    SignIn();
    TFrmMain main;
    ShowDemoWindow(main);
    TFrameShowStore *page = OpenStoreTab(main);
    ASSERT_NE(page, nullptr);
    TChosenAddress address;
    if (c.Road != nullptr) {
        address.Answer.RoadAddress = QString::fromUtf8(c.Road);
        address.Answer.JibunAddress = QString::fromUtf8(c.Jibun);
        // The main address is the road address when there is one and the jibun address otherwise,
        // so in the JibunOnly case it holds the Jeongja-dong address while RoadAddress stays
        // empty.
        address.Answer.MainAddress = address.Answer.RoadAddress.isEmpty()
                                         ? address.Answer.JibunAddress
                                         : address.Answer.RoadAddress;
        address.Answer.Coordinate = TCoordinate{37.5012345, 127.0398765};
    }
    ISheetWindows *previous = InstallSheetWindows(&address);
    // Set at the end of the popup's callback. Without it a popup that never opened would skip the
    // expectations inside the callback and the test would not notice.
    bool edited = false;
    WhenShown<TFrmEditStore>([&](TFrmEditStore *APopup) {
        // The business number and the store's phone stay as registered.
        EXPECT_FALSE(APopup->edtBusinessNumber->isEnabled());
        EXPECT_FALSE(APopup->edtPhone->isEnabled());
        // The owner's name is changed in all three cases, so there is one changed field to send
        // even where no address is chosen.
        TypeInto(APopup->edtOwnerName, QStringLiteral("박사장"));
        if (c.Road != nullptr)
            ClickOn(APopup->panelStoreAddress);
        ClickOn(APopup->btnConfirm);
        edited = true;
    });
    // The popup is modal and runs inside this click. Its callback therefore has to be registered
    // beforehand, and edited can be checked as soon as the click returns.
    ClickOn(page->btnChangeStoreInfo);
    ASSERT_TRUE(edited);
    InstallSheetWindows(previous);
    // The popup may close before the mutation has reached the server, so the request is awaited.
    // The size is compared with exactly 1, so a second update sent before the check would not pass
    // as one.
    ASSERT_TRUE(ProcessEventsUntil([&] { return Variables("updateStore").size() == 1; }, 20000))
        << DumpLogs();
    const json sent = Variables("updateStore")[0];
    EXPECT_EQ(sent["conditions"]["storeId"], kBoardStoreId);
    // With no address chosen this single key is all that may be sent. With an address three more
    // keys join it, which makes four; the address types that did not change and other untouched
    // fields would raise the count and fail the test.
    json expected = {{"ownerName", "박사장"}};
    if (c.SendsAddress) {
        expected["jibunAddress"] = c.Jibun;
        // A new address without a road address leaves none behind.
        expected["roadAddress"] = c.Road;
        expected["location"] = {{"latitude", "37.5012345"}, {"longitude", "127.0398765"}};
    }
    // A mutable copy, because operator[] adds a null for a missing key and the comparison below
    // then fails with a readable message; on a const json a missing key is undefined behaviour.
    // The size is compared before the loop, while no such null can have been added.
    json data = sent["data"];
    // The location is compared as text: no locale's decimal comma may creep in.
    EXPECT_EQ(data.size(), expected.size()) << data.dump();
    for (const auto &[key, value] : expected.items())
        EXPECT_EQ(data[key], value) << key << " in " << data.dump();
    // The message is compared as whole text, so the order of its keys and the absence of further
    // fields are checked along with the event name and the store.
    ASSERT_TRUE(ProcessEventsUntil(
        [&] {
            for (const std::string &text : SyncData())
                if (text == "{\"eventName\":\"STORE_UPDATE_SUCCEED\",\"storeId\":101}")
                    return true;
            return false;
        },
        20000))
        << DumpLogs();
    // The store is read again and shows the new owner.
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return page->lblOwnerName->Text() == QStringLiteral("박사장"); }, 20000))
        << DumpLogs();
    EXPECT_FALSE(main.IsTerminating());
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, StoreEdit,
    ::testing::Values(TAddressCase{"NoAddressChosen", nullptr, nullptr, false},
                      TAddressCase{"RoadAndJibun", "서울특별시 서초구 강남대로 1",
                                   "서울특별시 서초구 서초동 1-1", true},
                      TAddressCase{"JibunOnly", "", "경기도 성남시 분당구 정자동 178-1", true}),
    [](const ::testing::TestParamInfo<TAddressCase> &AInfo) { return AInfo.param.Name; });

TEST_F(StorePage, EmptiedBoxesShowTheirHintsClearOfTheBoxesBelowAndSendNothing)
{
    SignIn();
    TFrmMain main;
    ShowDemoWindow(main);
    TFrameShowStore *page = OpenStoreTab(main);
    ASSERT_NE(page, nullptr);
    bool checked = false;
    WhenShown<TFrmEditStore>([&](TFrmEditStore *APopup) {
        // Each box is entered, emptied and left, as a user would do it, so that the handling on
        // leaving the box runs as well as the check on confirm.
        for (TFendixEdit *box : {APopup->edtName, APopup->edtOwnerName, APopup->edtOwnerPhone}) {
            ClickIntoBox(box);
            box->SetText(QString());
            LeaveBox(box);
        }
        ClickOn(APopup->btnConfirm);
        // Gives a wrongly accepted confirm time to close the popup or send its request before the
        // checks below look for either.
        ProcessEventsFor(100);
        for (TFendixEdit *box : {APopup->edtName, APopup->edtOwnerName, APopup->edtOwnerPhone})
            EXPECT_TRUE(box->HintLabelControl()->isVisible()) << box->objectName().toStdString();
        // With three hints showing at once the layout is at its fullest, so a hint that runs into
        // the box below it would show up here.
        EXPECT_EQ(OverlappingTexts(APopup), std::vector<std::string>{});
        EXPECT_TRUE(APopup->isVisible());
        checked = true;
        // The refused confirm leaves the popup open, and the click that opened it returns after it
        // closes, so the callback has to cancel it.
        APopup->SetModalResult(ModalResults::mrCancel);
    });
    ClickOn(page->btnChangeStoreInfo);
    ASSERT_TRUE(checked);
    // That nothing was sent can be claimed only after a pause: a request on its way needs this
    // time to reach the server's record.
    ProcessEventsFor(100);
    EXPECT_TRUE(Variables("updateStore").empty());
}

TEST_F(StorePage, AChangeToldWhileTheConnectionIsBeingMadeReachesTheOtherPCsOnceJoined)
{
    Server->Control("demo.seed", {{"count", 12}});
    SignIn();
    TFrmMain main;
    // The window is shown by hand, so that the test's own event loop below is already watching
    // when the store is entered.
    main.resize(1366, 900);
    main.show();
    // Told in the very turn the store is entered: its connection has only been started then.
    bool toldBeforeJoined = false;
    // The condition does work on purpose. It polls until the current store is the demo store,
    // sends the message in that same turn and returns true, so the sending happens once and with
    // no event processing between the store's entry and the message.
    ASSERT_TRUE(ProcessEventsUntil([&] {
        if (CurrentUser()->CurrentStoreId() != kBoardStoreId)
            return false;
        // Read before the message is sent, since it records the state the message was told in.
        toldBeforeJoined = !main.AllNamespacesJoined();
        TClientSyncData sync;
        sync.StoreId = kBoardStoreId;
        SendClientSyncMessage(TClientSyncEvent::cseStoreUpdateSucceed, sync);
        return true;
    }));
    // Guards the premise. If the connection had already been joined, the message would go straight
    // out and the rest would pass without testing the waiting.
    ASSERT_TRUE(toldBeforeJoined);
    ASSERT_TRUE(
        WaitForRooms(kBoardStoreId, {"ORDER_INFO", "STORE_INFO", "NOTICE", "CLIENT_MESSAGE"}));
    ASSERT_TRUE(ProcessEventsUntil(
        [&] {
            for (const std::string &text : SyncData())
                if (text == "{\"eventName\":\"STORE_UPDATE_SUCCEED\",\"storeId\":101}")
                    return true;
            return false;
        },
        20000))
        << DumpLogs();
    // Sent after the joins: the server kept the connection.
    EXPECT_EQ(LogCount(QStringLiteral("SOCKETIO_DISCONNECTED")), 0) << DumpLogs();
    // Exactly one message: it must not be lost while the connection is being made, nor go out once
    // at the telling and again after the joins.
    EXPECT_EQ(SyncData().size(), 1U);
}

TEST_F(StorePage, AStoreIsFoundPagedLinkedAndEnteredAfterANewSignInWithTheRefreshCredential)
{
    // Nine stores share a business number and phone; the user already works at the second.
    json stores = Server->Control("data")["stores"];
    // The lists are read, extended and seeded back whole, so the demo store and its link stay in
    // place beside the new ones.
    json links = Server->Control("data")["storeUsers"];
    for (int i = 0; i < 9; ++i) {
        json store = stores[0];
        // The ids run from 201 to 209 and the names from 1호점 to 9호점. At four to a page the second
        // row of the first page is store 202, the one already linked, and the second row of the
        // next page is store 206, named 6호점.
        store["storeId"] = 201 + i;
        store["name"] = "함께 분식 " + std::to_string(i + 1) + "호점";
        store["businessNumber"] = "2208512345";
        store["phone"] = "0312223333";
        stores.push_back(store);
    }
    links.push_back({{"userId", 1},
                     {"storeId", 202},
                     {"status", "APPROVED"},
                     {"createdAt", 1704067200000},
                     {"updatedAt", 1704067200000}});
    Server->Control("seed", {{"stores", stores}, {"storeUsers", links}});
    Server->Control("approveLinks", {{"approve", true}});
    SignIn();
    TFrmMain main;
    ShowDemoWindow(main);
    ASSERT_NE(OpenStoreTab(main), nullptr);
    TFrameManageStores *manage = main.ManageStoresPage();
    // The baseline for the check at the end. How many renewals the sign-in itself needs does not
    // matter; the new sign-in has to add at least one.
    const int renewals = Server->Control("stats")["renewals"].get<int>();

    // The script holds one step per popup in the order they are expected, and it is started before
    // the drop-down is touched, because choosing the entry opens the first popup at once or soon
    // after.
    TUiScript script;
    script
        .OnWindow<TFrmAddStore01>(QStringLiteral("search"),
                                  [](TFrmAddStore01 *A) {
                                      // Nothing is typed yet, so the search must not be offered;
                                      // it takes both the business number and the phone to click
                                      // through below.
                                      EXPECT_FALSE(A->btnNext->isEnabled());
                                      TypeInto(A->edtBusinessNumber, QStringLiteral("2208512345"));
                                      TypeInto(A->edtStoreNumber, QStringLiteral("0312223333"));
                                      ClickOn(A->btnNext);
                                  })
        .OnWindow<TFrmAddStore02>(QStringLiteral("pages"), [](TFrmAddStore02 *A) {
            EXPECT_EQ(A->PageCount(), 3);
            EXPECT_TRUE(A->PagingShown());
            EXPECT_EQ(A->PagingText(), QStringLiteral("1 - 3"));
            // The linked store is listed greyed, without a radio.
            EXPECT_FALSE(A->Items()[1]->Selectable());
            EXPECT_FALSE(A->Items()[1]->Radio()->isVisible());
            EXPECT_FALSE(A->btnConfirm->isEnabled());
            // A click on the greyed row has to do nothing. If it chose the store, the button would
            // become enabled and the user could ask for a link that already exists.
            ClickOn(A->Items()[1]);
            EXPECT_FALSE(A->btnConfirm->isEnabled());
            // Items are the rows of the page on show, not the whole list: after this click
            // Items()[1] stands for the sixth store instead of the second.
            ClickOn(A->btnNext);
            EXPECT_EQ(A->PagingText(), QStringLiteral("2 - 3"));
            ClickOn(A->Items()[1]); // store 206
            EXPECT_TRUE(A->btnConfirm->isEnabled());
            EXPECT_EQ(A->SelectedStoreText(), QStringLiteral("함께 분식 6호점"));
            // The chosen store's line shows whole, clear of the paging and the buttons.
            EXPECT_EQ(CutTexts(A), std::vector<std::string>{});
            ClickOn(A->btnNext);
            EXPECT_EQ(A->PagingText(), QStringLiteral("3 - 3"));
            // The last page holds the ninth store alone. Its row is shown and the unused row after
            // it is hidden, so no store of the page before can be seen or clicked there.
            EXPECT_TRUE(A->Items()[0]->isVisible());
            EXPECT_FALSE(A->Items()[1]->isVisible());
            ClickOn(A->btnPrev);
            // Back on its page the chosen store is still checked.
            EXPECT_TRUE(A->Items()[1]->Radio()->Checked());
            ClickOn(A->btnConfirm);
        });
    script.Start();
    // Adding a store is the last entry of the drop-down, after the user's stores, so its index
    // follows from the count. Selecting it starts the flow instead of switching to a store.
    const int addIndex = manage->StoreDropDown()->Items().Count() - 1;
    manage->StoreDropDown()->SetSelectedIndex(addIndex);
    ASSERT_TRUE(script.RunToEnd()) << script.Stuck().toStdString();
    // The current store can be null while the user is signed in anew, so the pointer is tested
    // before its id. Waiting for SwitchRunning to end as well keeps the checks below from reading
    // a half-finished switch.
    ASSERT_TRUE(ProcessEventsUntil(
        [&] {
            return !manage->SwitchRunning() && CurrentUser()->CurrentStore() != nullptr
                   && CurrentUser()->CurrentStore()->GetStoreId() == 206;
        },
        30000))
        << DumpLogs();
    // Linked on the server; the links read again with a renewed token, no password sent.
    const std::vector<json> linked = Variables("createStoreUser");
    ASSERT_EQ(linked.size(), 1u);
    EXPECT_EQ(linked[0]["storeId"], 206);
    // Compared as greater than, not as one more, because the sign-in and the reading of the links
    // may renew more than once.
    EXPECT_GT(Server->Control("stats")["renewals"].get<int>(), renewals);
    EXPECT_TRUE(CurrentUser()->StoreUserList().Exists(206));
    // The drop-down was left on the add entry when the flow began, so it has to move to the new
    // store by itself.
    EXPECT_EQ(manage->SelectedStoreId(), 206);
    EXPECT_FALSE(main.IsTerminating());
}

// Each step of adding a store waits on its server call (its buttons, and closing, refused
// meanwhile) and stays open when the call fails, with the warning; a search that finds nothing
// says so under the boxes.
TEST_F(StorePage, AnAddStoreStepWaitsOnItsCallAndStaysOpenWhenItFails)
{
    SignIn();
    TFrmMain main;
    ShowDemoWindow(main);
    // Both add-store popups get this one object through their arguments. The first would fill its
    // StoreList from the search; as the search here finds nothing, the test fills the list by hand
    // before it opens the second.
    TAddStore flow;
    WhenShown<TFrmAddStore01>([&](TFrmAddStore01 *A) {
        TypeInto(A->edtBusinessNumber, QStringLiteral("2208512345"));
        TypeInto(A->edtStoreNumber, QStringLiteral("0312223333"));
        Server->Control("delay",
                        {{"operationName", "storesByBusinessNumberAndPhone"}, {"hold", true}});
        ClickOn(A->btnNext);
        EXPECT_TRUE(A->Updating());
        EXPECT_FALSE(A->btnNext->isEnabled());
        EXPECT_FALSE(A->btnCancel->isEnabled());
        A->close();
        EXPECT_TRUE(A->isVisible());
        // The release follows once the server reports the call as held, so that there is a call to
        // let go.
        ASSERT_TRUE(ProcessEventsUntil(
            [&] { return Server->Control("held")["held"].get<int>() == 1; }, 20000));
        Server->Control("release");
        ASSERT_TRUE(ProcessEventsUntil([&] { return !A->Updating(); }, 20000));
        // The search succeeded but found no store, so the text stands in the popup under the
        // boxes. A failed call is told differently, by the toast checked further down.
        EXPECT_EQ(A->ErrorText(),
                  LocaleText(QStringLiteral("text.Stores.Commons.emptyStoreSearchResult")));
        EXPECT_TRUE(A->btnCancel->isEnabled());

        Server->Control("fail",
                        {{"operationName", "storesByBusinessNumberAndPhone"}, {"status", 500}});
        // The boxes still hold the same numbers. That the click sends a second search shows that
        // an empty result leaves the popup ready to be used again.
        ClickOn(A->btnNext);
        ASSERT_TRUE(ProcessEventsUntil([&] { return !A->Updating(); }, 20000));
        EXPECT_EQ(ShownToast(),
                  LocaleText(QStringLiteral("text.Stores.Commons.ErrorCannotLoadStoreInfo")));
        EXPECT_TRUE(A->isVisible());
        EXPECT_TRUE(A->btnNext->isEnabled());
        // Cancelling ends the modal run, and Execute below returns false for it.
        ClickOn(A->btnCancel);
    });
    EXPECT_FALSE(TFendixPopupForm::Execute<TFrmAddStore01>(&main, nullptr, {}, {&flow}));

    // A store the server does not know: the link is refused.
    ASSERT_TRUE(flow.StoreList->FromJson(json::array({{{"storeId", 999},
                                                       {"name", "없는 가게"},
                                                       {"status", "APPROVED"},
                                                       {"roadAddress", "서울특별시 중구 1"}}})));
    WhenShown<TFrmAddStore02>([&](TFrmAddStore02 *A) {
        // The list has a single store, so its row can be chosen without paging and the popup takes
        // its lower, one-page form.
        ClickOn(A->Items()[0]);
        ASSERT_TRUE(A->btnConfirm->isEnabled());
        // In the lower popup of one page too.
        EXPECT_EQ(A->SelectedStoreText(), QStringLiteral("없는 가게"));
        EXPECT_EQ(CutTexts(A), std::vector<std::string>{});
        ClickOn(A->btnConfirm);
        ASSERT_TRUE(ProcessEventsUntil([&] { return !A->Updating(); }, 20000));
        EXPECT_EQ(ShownToast(), LocaleText(QStringLiteral("errors.stores.create-error")));
        EXPECT_TRUE(A->isVisible());
        EXPECT_TRUE(A->btnConfirm->isEnabled());
        EXPECT_TRUE(A->btnCancel->isEnabled());
        ClickOn(A->btnCancel);
    });
    EXPECT_FALSE(TFendixPopupForm::Execute<TFrmAddStore02>(&main, nullptr, {}, {&flow}));
    // One request did go out, so the refusal came from the server and was not decided in the
    // popup.
    EXPECT_EQ(Variables("createStoreUser").size(), 1u);
}

TEST_F(StorePage, AWithdrawalRunsFromTheAgencyChoiceThroughTheCodeAndAmountToItsResult)
{
    UsePayingMarvento();
    // Noon lies well outside the bank window of 23:30 to 00:30, so neither of the steps that check
    // it can stop the withdrawal.
    PinClock(12, 0, 0);
    SignIn();
    TFrmMain main;
    ShowDemoWindow(main);
    TFrameShowStore *page = OpenStoreTab(main);
    ASSERT_NE(page, nullptr);
    QStringList offered;
    QStringList result;
    TUiScript script;
    script
        .OnWindow<TFrmSelectDeliveryAgencyForWithdraw>(
            QStringLiteral("agency"),
            [&](TFrmSelectDeliveryAgencyForWithdraw *A) {
                // The ids are collected here and compared after the script has run, when a failure
                // can be reported without the popup standing open.
                for (TFrameSelectDeliveryAgencyForWithdrawItem *item : A->Items())
                    offered.append(item->DeliveryAgencyId());
                EXPECT_FALSE(A->SelectButton()->isEnabled());
                for (TFrameSelectDeliveryAgencyForWithdrawItem *item : A->Items())
                    if (item->DeliveryAgencyId() == Withdraw::kMarvento)
                        ClickOn(item);
                ClickOn(A->SelectButton());
            })
        .OnWindow<TFrmPhoneAuthentication>(QStringLiteral("code"),
                                           [&](TFrmPhoneAuthentication *A) {
                                               EXPECT_EQ(A->lblPhoneNum->Text(),
                                                         QStringLiteral("010-1234-5678"));
                                               ASSERT_TRUE(SendCode(A));
                                               TypeInto(A->edtAuthenticationNum, kSmsCode);
                                               ClickOn(A->btnCompleteAuthentication);
                                           })
        .OnWindow<TFrmRequestWithdraw>(QStringLiteral("amount"),
                                       [&](TFrmRequestWithdraw *A) {
                                           EXPECT_TRUE(A->GuaranteeShown());
                                           EXPECT_FALSE(A->lblBankAccountInfo->Text().isEmpty());
                                           // This amount is refused while it is being typed: the
                                           // button goes off and an error shows without a click.
                                           // An amount over a remaining limit is different; it is
                                           // refused at the click.
                                           TypeInto(A->edtWithdrawMoney, QStringLiteral("2299"));
                                           EXPECT_FALSE(A->btnWithdraw->isEnabled());
                                           EXPECT_FALSE(A->MoneyErrorText().isEmpty());
                                           TypeInto(A->edtWithdrawMoney, QStringLiteral("10000"));
                                           // What arrives on the account is the amount less the
                                           // fee: 10,000 - 250 = 9,750.
                                           EXPECT_EQ(A->lblDepositAmount->Text(),
                                                     QStringLiteral("9,750원"));
                                           ClickOn(A->btnWithdraw);
                                       })
        .OnWindow<TFrmResultWithdraw>(QStringLiteral("result"), [&](TFrmResultWithdraw *A) {
            // The values are copied before the click, because the button closes the popup they are
            // read from.
            result = A->Values();
            ClickOn(A->Button());
        });
    script.Start();
    ClickOn(page->btnRequestWithdrawal);
    ASSERT_TRUE(script.RunToEnd()) << script.Stuck().toStdString() << DumpLogs();
    // The script ends with the last click, but the chain still has to finish on its side. The
    // page's button is checked below and depends on that.
    ASSERT_TRUE(ProcessEventsUntil([&] { return !page->WithdrawalRunning(); }, 20000));
    // Each agency a withdrawal can be asked at once; the sister brand of the rider agency not.
    offered.sort();
    // The list is sorted first, so the test fixes which agencies are offered and not the order
    // they are shown in.
    EXPECT_EQ(offered, (QStringList{QStringLiteral("marvento"), QStringLiteral("qorvan")}));
    const std::vector<json> requests = Variables("requestDeliveryAgencyWithdrawal");
    ASSERT_EQ(requests.size(), 1u);
    // The request carries the full 10,000; the fee is not taken off before sending.
    EXPECT_EQ(requests[0]["conditions"]["withdrawalAmount"], 10000);
    // An assertion, because the lines below index up to 4 and would read past the end of a shorter
    // list.
    ASSERT_EQ(result.size(), 5);
    EXPECT_EQ(result[1], QStringLiteral("10,000원"));
    EXPECT_EQ(result[2], QStringLiteral("-250원"));
    EXPECT_EQ(result[3], QStringLiteral("9,750원"));
    EXPECT_EQ(result[4], QStringLiteral("190,000원"));
    // The code and the account number never reach the log.
    const QString logged = Logs->Logger().AllText();
    EXPECT_FALSE(logged.contains(kSmsCode));
    EXPECT_FALSE(logged.contains(QStringLiteral("1002-***-4567")));
    EXPECT_TRUE(page->btnRequestWithdrawal->isEnabled());
}

// The withdrawal's side roads, each ending in what staff are told: the agency that pays out by
// telephone gets its guide; the maker's agency chosen where the store has no link it can
// withdraw from gets the maker's guide; an owner without a registered account is told to
// register one; a key that expired between the code and the amount is said so.
struct TWithdrawSideRoad
{
    const char *Name;
    // The stand-in and the store the chain starts with, before it starts.
    std::function<void(TStore &AStore)> Prepare;
    // The id of the agency clicked in the choice popup. The road then depends on this agency and
    // on what Prepare and Unregistered have changed.
    const char *Agency;
    // The SMS code and the amount are asked (the stand-in's clock then passes the key's life).
    bool ReachesTheAmount;
    // What ends it: the guide of an agency, or a message of a title key.
    const char *GuideAgency;
    // Each row sets either this key or GuideAgency and leaves the other null. The test tells the
    // two endings apart by GuideAgency alone, and reads this key when that one is null.
    const char *TitleKey;
    // The owner has no withdrawal account registered at the agency.
    bool Unregistered = false;
};

class WithdrawSideRoads : public StorePage, public ::testing::WithParamInterface<TWithdrawSideRoad>
{
};

TEST_P(WithdrawSideRoads, EndInWhatStaffAreTold)
{
    const TWithdrawSideRoad &road = GetParam();
    UsePayingMarvento();
    PinClock(12, 0, 0);
    SignIn();
    TFrmMain main;
    ShowDemoWindow(main);
    ASSERT_NE(CurrentUser()->CurrentStore(), nullptr);
    TStore store;
    // The chain gets a copy, so that a row's Prepare can change the agency links without changing
    // the store of the signed-in user.
    store.FromModel(*CurrentUser()->CurrentStore(), TAssignOp::aoCopy);
    // A row without preparation gives {}, an empty std::function. Calling that would throw
    // std::bad_function_call, hence the test before the call.
    if (road.Prepare)
        road.Prepare(store);
    if (road.Unregistered)
        Server->Control("withdrawalAccount",
                        {{"storeId", kBoardStoreId},
                         {"deliveryAgencyId", "marvento"},
                         {"owner", {{"isRegisteredWithdrawalAccount", false}}}});
    QString guide;
    QString title;
    TUiScript script;
    script.OnWindow<TFrmSelectDeliveryAgencyForWithdraw>(
        QStringLiteral("agency"), [&](TFrmSelectDeliveryAgencyForWithdraw *A) {
            for (TFrameSelectDeliveryAgencyForWithdrawItem *item : A->Items())
                if (item->DeliveryAgencyId() == QLatin1String(road.Agency))
                    ClickOn(item);
            ClickOn(A->SelectButton());
        });
    // Only the road of the expired key goes through the code and the amount. On the others the
    // ending follows the agency choice directly, and the script expects just these two popups.
    if (road.ReachesTheAmount)
        script
            .OnWindow<TFrmPhoneAuthentication>(QStringLiteral("code"),
                                               [&](TFrmPhoneAuthentication *A) {
                                                   ASSERT_TRUE(SendCode(A));
                                                   TypeInto(A->edtAuthenticationNum, kSmsCode);
                                                   ClickOn(A->btnCompleteAuthentication);
                                               })
            .OnWindow<TFrmRequestWithdraw>(QStringLiteral("amount"), [&](TFrmRequestWithdraw *A) {
                // The key was issued at 12:00:00; it lives five minutes on the stand-in.
                PinClock(12, 5, 1);
                // The key dates from 12:00:00 and the clock now stands at 12:05:01, which is 301
                // seconds later and one second past its 300. The amount itself is in order, so the
                // expiry is what ends the request.
                TypeInto(A->edtWithdrawMoney, QStringLiteral("10000"));
                ClickOn(A->btnWithdraw);
            });
    // The ending is the last step of the script, a guide or a message, and what it shows is kept
    // for the comparison after the chain has ended.
    if (road.GuideAgency != nullptr)
        script.OnWindow<TFrmWithdrawGuide>(QStringLiteral("guide"), [&](TFrmWithdrawGuide *A) {
            guide = A->DeliveryAgencyId();
            ClickOn(A->Button());
        });
    else
        script.OnWindow<TFrmPopupMessage>(QStringLiteral("message"), [&](TFrmPopupMessage *A) {
            title = A->Title()->Text();
            A->SetModalResult(ModalResults::mrOk);
        });
    script.Start();
    bool ended = false;
    QObject owner;
    // The chain is started directly and not with the page's button, because the page would use the
    // user's own store instead of the prepared copy.
    TWithdrawChain::Start(&owner, &main, nullptr, store, [&ended] { ended = true; });
    ASSERT_TRUE(script.RunToEnd()) << script.Stuck().toStdString() << DumpLogs();
    // The callback writes to a local variable, so the test waits for it here, before the variable
    // goes out of scope.
    ASSERT_TRUE(ProcessEventsUntil([&] { return ended; }, 20000));
    if (road.GuideAgency != nullptr)
        EXPECT_EQ(guide, QLatin1String(road.GuideAgency));
    else
        EXPECT_EQ(title, LocaleText(QLatin1String(road.TitleKey)));
}

// The third row gives Unregistered as true; the others leave it at its default of false. The
// second row is the one that changes the store.
const TWithdrawSideRoad kWithdrawSideRoads[] = {
    {"TheTelephoneAgencyGetsItsGuide", {}, "qorvan", false, "qorvan", nullptr},
    {"NoLinkToWithdrawFromGetsTheMakersGuide",
     [](TStore &AStore) {
         // The store keeps its link to the agency, but the link now says that another store is
         // mapped to it. Staff can still choose the agency and then get its guide instead of the
         // SMS step.
         for (TDeliveryAgencyStore *link : AStore.DeliveryAgencyStores())
             if (link->GetDeliveryAgencyId() == Withdraw::kMarvento)
                 link->SetMappingStatus(TAgencyMappingStatus::amsAnotherFendixStoreMapped);
     },
     "marvento", false, "marvento", nullptr},
    {"AnUnregisteredAccountIsToldToRegisterOne",
     {},
     "marvento",
     false,
     nullptr,
     "text.Withdraw.TitleNecessityBankAccount",
     true},
    {"AnExpiredKeyIsSaidSo", {}, "marvento", true, nullptr, "text.Withdraw.TitleAccountKeyExpired"},
};

// The row's name becomes part of the test's name. GoogleTest accepts letters, digits and
// underscores there and needs the names to be unique.
INSTANTIATE_TEST_SUITE_P(Roads, WithdrawSideRoads, ::testing::ValuesIn(kWithdrawSideRoads),
                         [](const auto &AInfo) { return std::string(AInfo.param.Name); });

TEST_F(StorePage, FiveWrongCodesLockTheVerificationAcrossReopeningUntilThreeMinutesPassed)
{
    UsePayingMarvento();
    PinClock(12, 0, 0);
    SignIn();
    TFrmMain main;
    ShowDemoWindow(main);
    TFrameShowStore *page = OpenStoreTab(main);
    ASSERT_NE(page, nullptr);
    // From here the countdown and the lock move with Advance alone, starting from the present
    // monotonic time. Three minutes pass without waiting, and slow server calls do not shift the
    // expected texts.
    TManualDueClock clock(MonotonicNowMs());
    int failed = 0;
    QString stopText;
    TUiScript script;
    // The first step's condition is true at once, so it runs as soon as the script starts and arms
    // the agency choice for the popup that the button opens later.
    script
        .Then(
            QStringLiteral("agency"), [] { return true; }, [] { ChooseMarvento(); })
        .OnWindow<TFrmPhoneAuthentication>(
            QStringLiteral("codes"),
            [&](TFrmPhoneAuthentication *A) {
                ASSERT_TRUE(SendCode(A));
                // The countdown from the send, on the program's clock.
                clock.Advance(1000);
                EXPECT_EQ(A->lblExpiredAt->Text(), QStringLiteral("02:59"));
                clock.Advance(53500);
                // In total 54.5 seconds have gone, so 125.5 of the 180 are left. The countdown
                // drops the half second and reads 02:05.
                EXPECT_EQ(A->lblExpiredAt->Text(), QStringLiteral("02:05"));
                // The codes are 100000, 100001 and so on, a new one for each try, because a code
                // that was just refused cannot be sent a second time.
                for (int i = 0; i < Withdraw::kMaxFailedChecks; ++i) {
                    TypeInto(A->edtAuthenticationNum, QStringLiteral("10000") + QString::number(i));
                    ClickOn(A->btnCompleteAuthentication);
                    ASSERT_TRUE(ProcessEventsUntil([&] { return !A->Updating(); }, 20000));
                    ++failed;
                    // After the fifth failure the verification is stopped and the next popup takes
                    // over, so the state of this one is checked for the first four tries alone.
                    if (i + 1 < Withdraw::kMaxFailedChecks) {
                        // The same wrong code cannot be sent again.
                        EXPECT_FALSE(A->btnCompleteAuthentication->isEnabled());
                        EXPECT_FALSE(A->ErrorText().isEmpty());
                    }
                }
            })
        .OnWindow<TFrmStopPhoneAuthentication>(QStringLiteral("stop"),
                                               [&](TFrmStopPhoneAuthentication *A) {
                                                   stopText = A->Description()->Text();
                                                   ClickOn(A->Button());
                                               });
    script.Start();
    ClickOn(page->btnRequestWithdrawal);
    ASSERT_TRUE(script.RunToEnd()) << script.Stuck().toStdString() << DumpLogs();
    ASSERT_TRUE(ProcessEventsUntil([&] { return !page->WithdrawalRunning(); }, 20000));
    EXPECT_EQ(failed, 5);
    EXPECT_TRUE(stopText.contains(QStringLiteral("3분")));
    // The agency keeps its own lock.
    EXPECT_TRUE(Server
                    ->Control("smsFailures", {{"storeId", kBoardStoreId},
                                              {"deliveryAgencyId", "marvento"}})["locked"]
                    .get<bool>());

    // Reopened 50 seconds later: 2:10 left reads 3 minutes, and no SMS popup opens.
    clock.Advance(50000);
    // Opens the withdrawal once more and tells whether the expected popup came: the stop notice
    // while the lock holds, the SMS popup once it is over. The other popup would leave the script
    // without its step and fail RunToEnd.
    const auto reopen = [&](bool AExpectStop) {
        bool stopped = false;
        bool verifying = false;
        TUiScript again;
        again.Then(
            QStringLiteral("agency"), [] { return true; }, [] { ChooseMarvento(); });
        if (AExpectStop)
            again.OnWindow<TFrmStopPhoneAuthentication>(QStringLiteral("stop"),
                                                        [&](TFrmStopPhoneAuthentication *A) {
                                                            stopped = true;
                                                            stopText = A->Description()->Text();
                                                            ClickOn(A->Button());
                                                        });
        else
            again.OnWindow<TFrmPhoneAuthentication>(QStringLiteral("code"),
                                                    [&](TFrmPhoneAuthentication *A) {
                                                        verifying = true;
                                                        // Closed without sending a code, so the count of
                                                        // verifications at the end stays at the five wrong
                                                        // ones.
                                                        ClickOn(A->btnClose);
                                                    });
        again.Start();
        ClickOn(page->btnRequestWithdrawal);
        EXPECT_TRUE(again.RunToEnd()) << again.Stuck().toStdString();
        EXPECT_TRUE(ProcessEventsUntil([&] { return !page->WithdrawalRunning(); }, 20000));
        return AExpectStop ? stopped : verifying;
    };
    EXPECT_TRUE(reopen(true));
    EXPECT_TRUE(stopText.contains(QStringLiteral("3분"))) << stopText.toStdString();
    // Now 50 + 70 = 120 seconds have passed since the lock and 60 are left, which reads as one
    // minute.
    clock.Advance(70000);
    EXPECT_TRUE(reopen(true));
    EXPECT_TRUE(stopText.contains(QStringLiteral("1분"))) << stopText.toStdString();
    // Exactly 180 seconds since the lock: at that point it no longer holds, and the SMS popup
    // opens again.
    clock.Advance(60000);
    EXPECT_TRUE(reopen(false));
    // Reopening during the lock sent no further code to the agency.
    EXPECT_EQ(Variables("verifyDeliveryAgencySmsCode").size(), 5u);
}

// A verified account of the demo store at the maker's agency, read as the SMS step leaves it.
class WithdrawAmount : public StorePage
{
protected:
    // Walks the three server calls the SMS step makes, without its popup: ask for the SMS, check
    // the code, read the account. Each needs what the one before left in the account, so a failure
    // or a 20-second wait without an answer stops the row and gives false.
    bool Verify(TDeliveryAgencyStoreWithdrawalAccount &AAccount)
    {
        bool done = false;
        bool ok = true;
        // Turns one asynchronous step into a waiting one. done is shared by the steps and must be
        // reset for each, or the second would count as finished at once; ok is not reset, so an
        // error stays an error.
        const auto next = [&](std::function<void(TOnQueryCompletedRef, TOnQueryErrorRef)> AStep) {
            done = false;
            AStep([&](TObject *) { done = true; },
                  [&](TObject *, int, const TGqlErrors &, const QString &) {
                      ok = false;
                      done = true;
                  });
            return ProcessEventsUntil([&] { return done; }, 20000) && ok;
        };
        // A reference into the caller's account. The keys the calls store in it are still there
        // when the account is handed to the amount popup.
        TDeliveryAgencyStoreWithdrawalAccountOwner &owner = AAccount.WithdrawalAccountOwner();
        const QString agency = Withdraw::kMarvento;
        // The && runs the steps strictly from left to right, and a key is read inside its own
        // step. The SMS key is thus fetched after the first call has answered, and the account key
        // after the code was accepted.
        return next([&](auto C, auto E) {
                   owner.RequestDeliveryAgencySmsVerificationAsync(agency, kBoardStoreId, C, E);
               })
               && next([&](auto C, auto E) {
                      owner.VerifyDeliveryAgencySmsCodeAsync(
                          agency, kBoardStoreId, owner.VerificationSmskey(), kSmsCode, C, E);
                  })
               && next([&](auto C, auto E) {
                      AAccount.DeliveryAgencyWithdrawalAccountInfoAsync(
                          agency, kBoardStoreId, owner.WithdrawalAccountKey(), C, E);
                  });
    }
};

TEST_F(WithdrawAmount, ManyClicksWhileTheRequestRunsSendOneRequest)
{
    UsePayingMarvento();
    PinClock(12, 0, 0);
    SignIn();
    TFrmMain main;
    ShowDemoWindow(main);
    TDeliveryAgencyStoreWithdrawalAccount account;
    ASSERT_TRUE(Verify(account));
    // Set after Verify, just before the popup opens. The held answer keeps the request running
    // while the test tries to send it again.
    Server->Control("delay",
                    {{"operationName", "requestDeliveryAgencyWithdrawal"}, {"hold", true}});
    TModalResult answer = ModalResults::mrNone;
    WhenShown<TFrmRequestWithdraw>([&](TFrmRequestWithdraw *A) {
        TypeInto(A->edtWithdrawMoney, QStringLiteral("5000"));
        ClickOn(A->btnWithdraw);
        // Read straight after the click, with no events processed between: the popup has to mark
        // the request as running within the click itself, or a second click could slip in.
        ASSERT_TRUE(A->RequestRunning());
        EXPECT_FALSE(A->btnWithdraw->isEnabled());
        // These calls go past the disabled button. They show that RequestWithdraw itself refuses a
        // second run, which the Return key below needs as well.
        A->RequestWithdraw();
        A->RequestWithdraw();
        PressKey(A->edtWithdrawMoney->InnerEdit(), Qt::Key_Return);
        // Closing is refused until the agency answered.
        A->close();
        EXPECT_TRUE(A->isVisible());
        ASSERT_TRUE(ProcessEventsUntil(
            [&] { return Server->Control("held")["held"].get<int>() == 1; }, 20000));
        // The answer lets the popup close by itself, which ends Execute below with mrOk.
        Server->Control("release");
    });
    answer =
        TFrmRequestWithdraw::Execute(&main, nullptr, Withdraw::kMarvento, kBoardStoreId, account);
    EXPECT_EQ(answer, ModalResults::mrOk);
    EXPECT_EQ(Variables("requestDeliveryAgencyWithdrawal").size(), 1u);
    // The popup writes the amount into the account it was given, so the caller can read it there
    // after the popup has closed.
    EXPECT_EQ(account.WithdrawalAmount(), 5000);
}

TEST_F(WithdrawAmount, AnAmountOverARemainingLimitIsRefusedHereAndTheAgencysRefusalStands)
{
    UsePayingMarvento();
    PinClock(12, 0, 0);
    SignIn();
    TFrmMain main;
    ShowDemoWindow(main);
    TDeliveryAgencyStoreWithdrawalAccount account;
    ASSERT_TRUE(Verify(account));
    QString refusedHere;
    QString refusedThere;
    WhenShown<TFrmRequestWithdraw>([&](TFrmRequestWithdraw *A) {
        // Over the daily remainder of 100,000: refused without asking the agency.
        TypeInto(A->edtWithdrawMoney, QStringLiteral("100001"));
        // 100,001 is one over the daily 100,000, while the monthly limit of 1,000,000 is far off,
        // so the daily one decides. The error is read right after the click, without waiting for
        // any answer.
        ClickOn(A->btnWithdraw);
        refusedHere = A->ErrorText();
        // The agency lowers what can be withdrawn meanwhile: its refusal is shown.
        Server->Control("withdrawalAccount", {{"storeId", kBoardStoreId},
                                              {"deliveryAgencyId", "marvento"},
                                              {"info", {{"withdrawalPossibleAmount", 3000}}}});
        // Exactly 100,000 is still within the daily limit, so the program lets it through. The
        // agency now allows 3,000 and refuses, and its reason replaces the program's own text.
        TypeInto(A->edtWithdrawMoney, QStringLiteral("100000"));
        ClickOn(A->btnWithdraw);
        ASSERT_TRUE(ProcessEventsUntil([&] { return !A->RequestRunning(); }, 20000));
        refusedThere = A->ErrorText();
        // A refusal leaves the popup open for another amount, so it is closed by hand, and Execute
        // answers mrCancel.
        ClickOn(A->btnClose);
    });
    EXPECT_EQ(
        TFrmRequestWithdraw::Execute(&main, nullptr, Withdraw::kMarvento, kBoardStoreId, account),
        ModalResults::mrCancel);
    EXPECT_EQ(refusedHere,
              LocaleText(QStringLiteral("text.Withdraw.ErrorOverWithdrawPossibleMoney")));
    EXPECT_EQ(refusedThere, LocaleText(QStringLiteral(
                                "errors.WithdrawError.EXCEEDED_WITHDRAWAL_POSSIBLE_AMOUNT")));
    // Of the two clicks just the second reached the server, which proves that the first refusal
    // was made here.
    EXPECT_EQ(Variables("requestDeliveryAgencyWithdrawal").size(), 1u);
}

// One moment of the Korean day and whether it lies in the bank window.
struct TMaintenanceCase
{
    const char *Name;
    int Hour;
    int Minute;
    int Second;
    bool Maintenance;
};

class WithdrawMaintenance : public WithdrawAmount,
                            public ::testing::WithParamInterface<TMaintenanceCase>
{
};

// The owner's window (23:30 to 00:30) checked before the code, and the account's at the request.
TEST_P(WithdrawMaintenance, BothStepsKeepTheSameWindowEdgesIncluded)
{
    const TMaintenanceCase &c = GetParam();
    UsePayingMarvento();
    // Sign-in runs at noon for all cases, and the clock moves to the case's time afterwards, so
    // the cases differ in nothing but the withdrawal itself.
    PinClock(12, 0, 0);
    SignIn();
    TFrmMain main;
    ShowDemoWindow(main);
    // The stand-in leaves the window to the program here: its clock only dates the keys.
    PinClock(c.Hour, c.Minute, c.Second);
    // Verify does not go through the chain, which would stop at the owner's window before the
    // code. That is how the amount popup can be reached inside the window and its own check
    // tested.
    TDeliveryAgencyStoreWithdrawalAccount account;
    ASSERT_TRUE(Verify(account));
    // The amount popup at the request.
    WhenShown<TFrmRequestWithdraw>([&](TFrmRequestWithdraw *A) {
        TypeInto(A->edtWithdrawMoney, QStringLiteral("5000"));
        ClickOn(A->btnWithdraw);
    });
    // Inside the window the popup closes with its own result, mrBankMaintenance, so the caller can
    // tell the banks' pause from a cancelled request. Outside it the request goes through.
    EXPECT_EQ(
        TFrmRequestWithdraw::Execute(&main, nullptr, Withdraw::kMarvento, kBoardStoreId, account),
        c.Maintenance ? Withdraw::mrBankMaintenance : ModalResults::mrOk);
    // The chain before the code.
    TFrameShowStore *page = OpenStoreTab(main);
    ASSERT_NE(page, nullptr);
    bool maintenance = false;
    bool verifying = false;
    TUiScript script;
    script.Then(
        QStringLiteral("agency"), [] { return true; }, [] { ChooseMarvento(); });
    // The expected popup is the script's last step. In the window the chain shows the notice in
    // place of the SMS popup, so the wrong one would leave the script stuck.
    if (c.Maintenance)
        script.OnWindow<TFrmBankInspectionTime>(
            QStringLiteral("maintenance"), [&](TFrmBankInspectionTime *A) {
                // The notice has to name the window as hours and minutes, though the agency sends
                // it with seconds.
                maintenance = A->Description()->Text().contains(QStringLiteral("23:30 ~ 00:30"));
                ClickOn(A->Button());
            });
    else
        script.OnWindow<TFrmPhoneAuthentication>(QStringLiteral("code"),
                                                 [&](TFrmPhoneAuthentication *A) {
                                                     verifying = true;
                                                     ClickOn(A->btnClose);
                                                 });
    script.Start();
    ClickOn(page->btnRequestWithdrawal);
    ASSERT_TRUE(script.RunToEnd()) << script.Stuck().toStdString() << DumpLogs();
    EXPECT_EQ(maintenance, c.Maintenance);
    EXPECT_EQ(verifying, !c.Maintenance);
}

// The window crosses midnight, so its end is a smaller time of day than its start and a plain
// check between the two would never match. Both edges belong to it: 23:30:00 and 00:30:00 are
// inside, one second earlier or later is outside, and 00:00:00 checks the far side of midnight.
INSTANTIATE_TEST_SUITE_P(Edges, WithdrawMaintenance,
                         ::testing::Values(TMaintenanceCase{"Before", 23, 29, 59, false},
                                           TMaintenanceCase{"AtTheStart", 23, 30, 0, true},
                                           TMaintenanceCase{"AfterMidnight", 0, 0, 0, true},
                                           TMaintenanceCase{"AtTheEnd", 0, 30, 0, true},
                                           TMaintenanceCase{"After", 0, 30, 1, false}),
                         [](const ::testing::TestParamInfo<TMaintenanceCase> &AInfo) {
                             return AInfo.param.Name;
                         });

} // namespace
