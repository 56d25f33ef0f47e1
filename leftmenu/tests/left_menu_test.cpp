#include "CapturingLogger.h"
#include "EventWaits.h"
#include "MainWindowDouble.h"
#include "StandInSessions.h"
#include "UAdvertisementHandler.h"
#include "UAppSettings.h"
#include "UDataAccess.Endpoints.h"
#include "UDeliveryAgencies.h"
#include "UDeliveryAgencyStores.h"
#include "UFendixButtons.h"
#include "UFendixFormBases.h"
#include "UFendixImages.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFendixTabControls.h"
#include "UFrameDeliveryAgencyStores.h"
#include "UFrameLeftMenu.h"
#include "UFrmShowDeliveryAgency.h"
#include "UFrmToastMessage.h"
#include "UFrmWidget.h"
#include "UHandOvers.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "UStoreUsers.h"
#include "UStores.h"
#include "UTypes.Messages.h"
#include "UUsers.h"
#include "UWebAddresses.h"
#include "WindowTests.h"

#include <QApplication>
#include <QScopeGuard>
#include <QUrl>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// The left menu on the stand-in's demo store: its reads fill the agency card, the deposit alarms
// reach the main window, the tabs ask the main window before they change, the buttons and the
// card send their messages, and the banner slot opens only web addresses.

namespace left_menu_test {

using json = nlohmann::ordered_json;

QString Text(const char *AKey)
{
    return LocaleText(QLatin1String(AKey));
}

TCapturingLogger &Logs()
{
    static TScopedCapturingLogger logs;
    return logs.Logger();
}

// A delivery condition the store's active agency ("sennit") answers with.
json SennitCondition(int ADelay)
{
    return {{"delayTime", ADelay},
            {"totalExtraCharge", 500},
            {"isDeliveryPossible", true},
            {"reason", nullptr},
            {"extraCharges",
             json::array({{{"dataType", "FIXED"}, {"type", "WEATHER"}, {"charge", 500}}})},
            {"hubDrivingStatus",
             {{"enabled", true}, {"data", {{"waitingCount", 4}, {"drivingCount", 9}}}}},
            {"error", nullptr}};
}

json SennitDeposit(int AAmount)
{
    return {{"deposit", AAmount},
            {"bank", "신한은행"},
            {"accountNumber", "110-123-456789"},
            {"depositor", "센닛"},
            {"error", nullptr}};
}

class LeftMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseTemporaryHome();
        (void)Logs();
        FLogStart = Logs().Entries().size();
        ASSERT_TRUE(Session.Start());
        ASSERT_TRUE(DeliveryAgencies().Initialize());
        Host = std::make_unique<TFendixFormBase>();
        Host->resize(200, 900);
        TFendixFormBase::SetMainForm(Host.get());
        Menu = TFrameLeftMenu::Attach(Host.get());
        Host->show();
        Main.On<UmAddAlarm>([this](UmAddAlarm &AMsg) { Added.push_back(AMsg); });
        Main.On<UmRemoveAlarm>([this](UmRemoveAlarm &AMsg) { Removed.push_back(AMsg); });
    }

    void TearDown() override
    {
        TStandInSession::WaitForIdle();
        TFrmToastMessage::FreeToast();
        TFendixFormBase::SetMainForm(nullptr);
        Host.reset();
    }

    void SetSennit(const json &ACondition, const json &ADeposit)
    {
        Session.Server().Control("agencyRows", {{"storeId", TStandInSession::kStoreId},
                                                {"deliveryAgencyId", "sennit"},
                                                {"condition", ACondition},
                                                {"deposit", ADeposit}});
    }

    // Refreshes as the main window does and waits until both reads are over.
    void RefreshAndWait(int AAcceptable = 0, int ACreating = 0)
    {
        Menu->RefreshMenu(AAcceptable, ACreating, true, true);
        ASSERT_TRUE(ProcessEventsUntil([this] { return !Menu->DataUpdating(); }, 10000));
    }

    [[nodiscard]] TFrameDeliveryAgencyStoreItem *ShownCard() const
    {
        const auto cards = Menu->AgencyCards()->ShownCards();
        return cards.size() == 1 ? cards.front() : nullptr;
    }

    [[nodiscard]] int LogCount(const QString &ACode) const
    {
        const auto entries = Logs().Entries();
        int count = 0;
        for (std::size_t i = FLogStart; i < entries.size(); ++i)
            count += entries[i].Code == ACode ? 1 : 0;
        return count;
    }

    // A click where the window system would put it: on whatever lies at AWidget's point.
    void ClickThrough(QWidget *AWidget, QPoint APos = QPoint(-1, -1))
    {
        const QPoint local = APos.x() < 0 ? AWidget->rect().center() : APos;
        ClickWindowAt(Host->windowHandle(), AWidget->mapTo(Host.get(), local));
    }

    void ClickTab(int AVisibleIndex)
    {
        TFendixTabHeader *tabs = Menu->TabHeader();
        ClickOn(tabs, tabs->SlotRect(AVisibleIndex).center().toPoint());
    }

    TDesignSizeScreens Screens;
    TScopedProgramKitHost ProgramHost{[] { return QStringLiteral("default"); }};
    TStandInSession Session;
    TMainWindowDouble Main;
    std::unique_ptr<TFendixFormBase> Host;
    TFrameLeftMenu *Menu = nullptr;
    std::vector<TAlarmParams> Added;
    std::vector<TAlarmParams> Removed;
    std::size_t FLogStart = 0;
};

// At any program size the agency card keeps its outline whole: its lines stay inside the card and
// the card inside the space the menu gives the agency list (a sum of rounded parts once ran past
// the rounded whole and hid the card's bottom line).
TEST_F(LeftMenuTest, TheAgencyCardKeepsItsOutlineAtEverySize)
{
    SetSennit(SennitCondition(15), SennitDeposit(45000));
    RefreshAndWait();
    Menu->RefreshMenu(7, 2, true, true);
    ASSERT_TRUE(ProcessEventsUntil([this] { return !Menu->DataUpdating(); }, 10000));
    ASSERT_NE(ShownCard(), nullptr);
    ASSERT_TRUE(ShownCard()->AccountLineVisible());
    const std::pair<int, int> sizes[] = {{4, 3},      {3, 2},  {5, 4}, {7, 5},
                                         {1080, 768}, {7, 10}, {9, 10}};
    for (const auto &[m, d] : sizes) {
        SCOPED_TRACE(std::to_string(m) + "/" + std::to_string(d));
        ChangeScale(Host.get(), m, d);
        const TFrameDeliveryAgencyStoreItem *card = ShownCard();
        const QWidget *list = Menu->AgencyCards();
        const int edge = ScaledPixels(card, 1);
        const QRect inside = card->rect().adjusted(0, edge, 0, -edge);
        for (const QWidget *child : card->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (!child->isVisibleTo(card) || child->geometry() == card->rect())
                continue;
            EXPECT_TRUE(inside.contains(child->geometry()))
                << child->objectName().toStdString() << " at " << child->geometry().bottom()
                << " in a card of " << card->height();
        }
        const QRect cardInList(card->mapTo(list, QPoint(0, 0)), card->size());
        EXPECT_LE(cardInList.bottom(), list->height() - 1) << "the card runs past its list";
        ChangeScale(Host.get(), d, m);
    }
}

TEST_F(LeftMenuTest, TheReadsFillTheActiveAgencysCardAndTheStoreButtonWaitsForThem)
{
    SetSennit(SennitCondition(15), SennitDeposit(45000));
    RefreshAndWait();
    const bool usedWidget = AppSettings().Default().UseWidget();
    AppSettings().Default().SetUseWidget(true);
    Menu->RefreshMenu(7, 2, true, true);
    // While the reads run the card shows its loading line and the store button waits.
    ASSERT_TRUE(Menu->DataUpdating());
    EXPECT_FALSE(Menu->StoreButton()->isEnabled());
    ASSERT_NE(ShownCard(), nullptr);
    EXPECT_TRUE(ShownCard()->IsLoading());
    EXPECT_FALSE(ShownCard()->RefreshButton()->isEnabled());
    ASSERT_TRUE(ProcessEventsUntil([this] { return !Menu->DataUpdating(); }, 10000));

    const TStore *store = CurrentUser()->CurrentStore();
    EXPECT_EQ(Menu->StoreButton()->Text(), store->GetName());
    EXPECT_TRUE(Menu->StoreButton()->isEnabled());
    EXPECT_EQ(Menu->AcceptableOrderCount(), 7);
    EXPECT_EQ(Menu->CreatingOrderCount(), 2);
    // "marvento" is only paused: the first active agency in the order is "sennit".
    TFrameDeliveryAgencyStoreItem *card = ShownCard();
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->IsLoading());
    EXPECT_TRUE(card->RefreshButton()->isEnabled());
    EXPECT_EQ(card->AgencyName(),
              DeliveryAgencies().GetDeliveryAgency(QStringLiteral("sennit"))->AgencyName());
    EXPECT_EQ(card->HubSection()->View().WaitingCount, 4);
    EXPECT_EQ(card->HubSection()->View().DrivingCount, 9);
    EXPECT_EQ(card->ConditionSection()->View().DelayText,
              FormatLocaleTexts(Text("formats.minutes"), {QStringLiteral("15")}));
    EXPECT_TRUE(card->ConditionSection()->View().ExtraChargesVisible);
    EXPECT_EQ(card->DepositSection()->DepositLabel()->Text(), CurrencyText(45000));
    // The floating widget shows the same condition.
    EXPECT_EQ(FrmWidget().DeliveryCondition().GetDelayTime(), 15);
    AppSettings().Default().SetUseWidget(usedWidget);
    EXPECT_EQ(card->DepositSection()->DepositLabel()->StyleId(),
              QStringLiteral("labels-body2-medium-black"));
    EXPECT_TRUE(card->AccountLineVisible());
    EXPECT_EQ(card->height(), ScaledPixels(card, card->DesignHeight()));

    // Both reads asked for the store's every agency.
    for (const char *operation : {"deliveryCondition", "storeDeposit"}) {
        const auto variables = Session.Variables(operation);
        ASSERT_FALSE(variables.empty()) << operation;
        EXPECT_EQ(variables.back().value("storeId", 0), TStandInSession::kStoreId);
        EXPECT_FALSE(variables.back().contains("deliveryAgencyId"));
    }
    // Enough deposit: both alarms are taken down at each read, none raised.
    EXPECT_TRUE(Added.empty());
    EXPECT_EQ(Removed.size(), 4u);
}

TEST_F(LeftMenuTest, AShortDepositRaisesItsAlarmOnceAndIsShownRed)
{
    SetSennit(SennitCondition(0), SennitDeposit(25000));
    RefreshAndWait();
    ASSERT_EQ(Added.size(), 1u);
    const TAlarmParams &alarm = Added.front();
    EXPECT_EQ(alarm.AlarmId,
              QStringLiteral("ALARMID_DELIVERY_AGENCY_INSUFFICIENT_DEPOSIT_UNDER_USER_SETTING"));
    EXPECT_EQ(alarm.AlarmType, TAlarmType::atWarning);
    EXPECT_EQ(alarm.ActionMessage, WindowMessageIds::UmShowDeliveryAgency);
    EXPECT_EQ(alarm.Identifier, QStringLiteral("sennit"));
    EXPECT_EQ(alarm.SoundType, TSoundEffectType::sftNotEnoughStoreDeposit);
    EXPECT_EQ(alarm.Title,
              FormatLocaleTexts(
                  Text("formats.not-enough-cash"),
                  {DeliveryAgencies().GetDeliveryAgency(QStringLiteral("sennit"))->AgencyName()}));
    EXPECT_EQ(alarm.Text, AmountText(QStringLiteral("formats.remain-cash-amount"), {25000}));
    ASSERT_NE(ShownCard(), nullptr);
    EXPECT_EQ(ShownCard()->DepositSection()->DepositLabel()->StyleId(),
              QStringLiteral("labels-body2-medium-red"));

    // The same deposit read again raises nothing more; below 10000 the fixed alarm comes.
    RefreshAndWait();
    EXPECT_EQ(Added.size(), 1u);
    SetSennit(SennitCondition(0), SennitDeposit(8000));
    RefreshAndWait();
    ASSERT_EQ(Added.size(), 2u);
    EXPECT_EQ(Added.back().AlarmId,
              QStringLiteral("ALARMID_DELIVERY_AGENCY_INSUFFICIENT_DEPOSIT_UNDER_10000"));
}

// Where every shown part of the lower area stands, relative to the column; hidden parts only by
// name (where they stood last is not seen).
struct TShownPart
{
    QString Name;
    QRect Place;
    bool operator==(const TShownPart &) const = default;
};

std::vector<TShownPart> ShownParts(const TFrameLeftMenu *AMenu)
{
    std::vector<TShownPart> parts;
    QWidget *lower = AMenu->LowerArea();
    parts.push_back(
        {QStringLiteral("lower area"), QRect(lower->mapTo(AMenu, QPoint()), lower->size())});
    for (QWidget *part : lower->findChildren<QWidget *>()) {
        const QString name =
            QString::fromLatin1(part->metaObject()->className()) + '/' + part->objectName();
        parts.push_back(part->isVisibleTo(AMenu)
                            ? TShownPart{name, QRect(part->mapTo(AMenu, QPoint()), part->size())}
                            : TShownPart{name + QStringLiteral(" (hidden)"), QRect()});
    }
    return parts;
}

void PrintTo(const TShownPart &APart, std::ostream *AOut)
{
    const QRect &r = APart.Place;
    *AOut << APart.Name.toStdString() << " at " << r.x() << ',' << r.y() << ' ' << r.width() << 'x'
          << r.height();
}

struct TCardData
{
    const char *Name;
    int Delay;
    bool Account; // the deposit comes with its account number
};

// The card filled again after its loading line, whatever it showed before, stands as a card
// filled once on a new menu, and everything below it moves with it.
TEST_F(LeftMenuTest, ACardFilledAgainAfterItsLoadingLineStandsAsANewOne)
{
    const auto deposit = [](const TCardData &AData) {
        json answer = SennitDeposit(45000);
        if (!AData.Account)
            answer["accountNumber"] = nullptr;
        return answer;
    };
    const TCardData kData[] = {{"delay, account", 15, true},
                               {"no delay, no account", 0, false},
                               {"delay, no account", 20, false}};
    for (const TCardData &before : kData) {
        for (const TCardData &after : kData) {
            SCOPED_TRACE(std::string(before.Name) + " -> " + after.Name);
            SetSennit(SennitCondition(before.Delay), deposit(before));
            RefreshAndWait();
            SetSennit(SennitCondition(after.Delay), deposit(after));
            Menu->RefreshMenu(0, 0, true, true);
            // The loading line in place of the sections, and the parts below it right under it.
            TFrameDeliveryAgencyStoreItem *card = ShownCard();
            ASSERT_NE(card, nullptr);
            ASSERT_TRUE(card->IsLoading());
            EXPECT_FALSE(card->HubSection()->isVisibleTo(card));
            EXPECT_FALSE(card->ConditionSection()->isVisibleTo(card));
            EXPECT_FALSE(card->DepositSection()->isVisibleTo(card));
            EXPECT_EQ(card->height(),
                      ScaledPixels(card, AgencyCardLoadingHeightPx(before.Account)));
            EXPECT_EQ(Menu->CustomerServiceButton()->y(),
                      Menu->AgencyCards()->geometry().bottom() + 1);
            ASSERT_TRUE(ProcessEventsUntil([this] { return !Menu->DataUpdating(); }, 10000));
            const std::vector<TShownPart> reused = ShownParts(Menu);
            EXPECT_EQ(Menu->CustomerServiceButton()->y(),
                      Menu->AgencyCards()->geometry().bottom() + 1);

            TFendixFormBase host;
            host.resize(Host->size());
            TFrameLeftMenu *fresh = TFrameLeftMenu::Attach(&host);
            host.show();
            fresh->RefreshMenu(0, 0, true, true);
            ASSERT_TRUE(ProcessEventsUntil([fresh] { return !fresh->DataUpdating(); }, 10000));
            EXPECT_EQ(reused, ShownParts(fresh));
        }
    }
}

TEST_F(LeftMenuTest, AFailedReadWarnsOnceItEndsAndFreesTheButtons)
{
    SetSennit(SennitCondition(5), SennitDeposit(45000));
    // The deposit read is lost on its way (a gateway's 502).
    Session.Server().Control(
        "fail", {{"status", 502}, {"operationName", "storeDeposit"}, {"body", "bad gateway"}});
    RefreshAndWait();
    EXPECT_EQ(LogCount(QStringLiteral("LEFTMENU_TOAST")), 1);
    const TFrmToastMessage *toast = TFrmToastMessage::Instance();
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->Message(), Text("errors.deliveries.read-error"));
    EXPECT_TRUE(Menu->StoreButton()->isEnabled());
    ASSERT_NE(ShownCard(), nullptr);
    EXPECT_FALSE(ShownCard()->IsLoading());
    EXPECT_TRUE(ShownCard()->RefreshButton()->isEnabled());
    // The condition read that succeeded is shown.
    EXPECT_TRUE(ShownCard()->ConditionSection()->View().DelayVisible);
}

TEST_F(LeftMenuTest, AnOutageOfBothReadsWarnsOnceARound)
{
    SetSennit(SennitCondition(5), SennitDeposit(45000));
    // Both reads answer with an error the condition keeps: the card is redrawn after each
    // failure and shows the error, yet the staff hear of the outage once.
    const auto failBoth = [this] {
        for (const char *operation : {"deliveryCondition", "storeDeposit"})
            Session.Server().Control(
                "fail", {{"status", 200},
                         {"operationName", operation},
                         {"contentType", "application/json"},
                         {"body", R"({"data":null,"errors":[{"message":"down","extensions":)"
                                  R"({"code":"INTERNAL_SERVER_ERROR"}}]})"}});
    };
    failBoth();
    RefreshAndWait();
    ASSERT_NE(ShownCard(), nullptr);
    EXPECT_TRUE(ShownCard()->ConditionSection()->View().DisableVisible);
    EXPECT_EQ(LogCount(QStringLiteral("LEFTMENU_TOAST")), 1);
    // The next round is a new try and says it again, once.
    failBoth();
    RefreshAndWait();
    EXPECT_EQ(LogCount(QStringLiteral("LEFTMENU_TOAST")), 2);
}

// What the store shown next holds of agencies, and how their reads end.
struct TAgencyRefreshCase
{
    const char *Name;
    bool OtherStore;        // another store entered after the demo store
    bool Contracts;         // the store shown next keeps its agency contracts
    const char *FailedRead; // the operation whose read fails (none: every read answers)
    bool Warned;            // "errors.deliveries.read-error" is said
};

std::ostream &operator<<(std::ostream &AStream, const TAgencyRefreshCase &ACase)
{
    return AStream << ACase.Name;
}

class LeftMenuAgencyRefreshTest : public LeftMenuTest,
                                  public ::testing::WithParamInterface<TAgencyRefreshCase>
{
};

// A store entered without any agency after one with agencies lost nothing: the menu shows no
// card and says nothing. The store shown losing its last agency, and a read that failed, are
// said.
TEST_P(LeftMenuAgencyRefreshTest, OnlyALossOrAFailedReadIsSaid)
{
    const TAgencyRefreshCase &c = GetParam();
    SetSennit(SennitCondition(0), SennitDeposit(45000));
    RefreshAndWait();
    ASSERT_NE(ShownCard(), nullptr);
    TStore *store = CurrentUser()->CurrentStore();
    ASSERT_NE(store, nullptr);
    TStore former;
    ASSERT_TRUE(former.FromModel(*store, TAssignOp::aoCopy));
    const auto restore =
        qScopeGuard([store, &former] { (void)store->FromModel(former, TAssignOp::aoCopy); });
    TStore next;
    ASSERT_TRUE(next.FromModel(*store, TAssignOp::aoCopy));
    if (c.OtherStore) {
        constexpr int kNextStoreId = 103;
        next.SetStoreId(kNextStoreId);
        for (TDeliveryAgencyStore *contract : next.DeliveryAgencyStores())
            contract->SetStoreId(kNextStoreId);
    }
    if (!c.Contracts)
        next.DeliveryAgencyStores().ClearList();
    ASSERT_TRUE(store->FromModel(next, TAssignOp::aoCopy));
    if (c.FailedRead != nullptr)
        Session.Server().Control(
            "fail", {{"status", 502}, {"operationName", c.FailedRead}, {"body", "bad gateway"}});
    TFrmToastMessage::FreeToast();
    const int toasts = LogCount(QStringLiteral("LEFTMENU_TOAST"));
    RefreshAndWait();

    EXPECT_EQ(LogCount(QStringLiteral("LEFTMENU_TOAST")) - toasts, c.Warned ? 1 : 0);
    const TFrmToastMessage *toast = TFrmToastMessage::Instance();
    const bool toastShown = toast != nullptr && toast->isVisible()
                            && toast->Message() == Text("errors.deliveries.read-error");
    EXPECT_EQ(toastShown, c.Warned);
    EXPECT_EQ(ShownCard() != nullptr, c.Contracts);
    EXPECT_TRUE(Menu->StoreButton()->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Stores, LeftMenuAgencyRefreshTest,
    ::testing::Values(
        TAgencyRefreshCase{"AnotherStoreWithoutAgency", true, false, nullptr, false},
        TAgencyRefreshCase{"TheStoreShownLosesItsAgencies", false, false, nullptr, true},
        TAgencyRefreshCase{"AFailedConditionRead", false, true, "deliveryCondition", true},
        TAgencyRefreshCase{"AFailedDepositRead", false, true, "storeDeposit", true}),
    [](const ::testing::TestParamInfo<TAgencyRefreshCase> &AInfo) {
        return std::string(AInfo.param.Name);
    });

TEST_F(LeftMenuTest, TabsAskTheMainWindowAndARefusalKeepsTheTabShown)
{
    int showCurrent = 0;
    int refreshes = 0;
    int completedIndex = 0;
    Main.On<UmShowCurrentOrderMenu>([&showCurrent](UmShowCurrentOrderMenu &) {
        ++showCurrent;
        return 1;
    });
    Main.On<UmRefreshOrders>([&refreshes](UmRefreshOrders &AMsg) {
        EXPECT_EQ(AMsg.OrderId, 0);
        ++refreshes;
    });
    Main.On<UmShowCompletedOrderMenu>([&completedIndex](UmShowCompletedOrderMenu &AMsg) {
        completedIndex = AMsg.Index;
        return 0;
    });
    Menu->RefreshMenu(0, 0, false, false);
    // An approved store with an active "qorvan" contract: all five tabs.
    for (int i = 0; i < kLeftMenuTabCount; ++i)
        EXPECT_TRUE(Menu->TabHeader()->Tabs().Items(i)->Visible()) << i;

    ClickTab(1);
    EXPECT_EQ(showCurrent, 1);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(Menu->TabHeader()->ActiveTabIndex(), 1);

    ClickTab(2);
    EXPECT_EQ(completedIndex, -1);
    EXPECT_EQ(Menu->TabHeader()->ActiveTabIndex(), 1);
    EXPECT_EQ(refreshes, 1);

    // Selecting from the main window sends nothing.
    Main.ClearArrivals();
    Menu->SelectMenu(TLeftMenuType::lmtSettings);
    EXPECT_EQ(Menu->TabHeader()->ActiveTabIndex(), 4);
    EXPECT_TRUE(Main.Arrivals().empty());

    // The page on top refuses to be left: the settings tab stays, and nothing is read again.
    Main.On<UmShowCurrentOrderMenu>([&showCurrent](UmShowCurrentOrderMenu &) {
        ++showCurrent;
        return 0;
    });
    ClickTab(1);
    EXPECT_EQ(showCurrent, 2);
    EXPECT_EQ(Menu->TabHeader()->ActiveTabIndex(), 4);
    EXPECT_EQ(refreshes, 1);
    Menu->SelectMenu(TLeftMenuType::lmtNone);
    EXPECT_EQ(Menu->TabHeader()->ActiveTabIndex(), -1);
}

TEST_F(LeftMenuTest, TheStoreButtonAndTheCardSendTheirMessages)
{
    SetSennit(SennitCondition(0), SennitDeposit(45000));
    RefreshAndWait();
    std::vector<TCurrentStoreParams> changes;
    std::vector<QString> agencies;
    Main.On<UmChangeCurrentStore>([&changes](UmChangeCurrentStore &AMsg) {
        changes.push_back(AMsg);
        return 1;
    });
    Main.On<UmShowDeliveryAgency>(
        [&agencies](UmShowDeliveryAgency &AMsg) { agencies.push_back(AMsg.AgencyId); });
    Main.ClearArrivals();

    ClickOn(Menu->StoreButton());
    ASSERT_EQ(Main.Arrivals().size(), 2u);
    EXPECT_EQ(Main.Arrivals()[0].Id, WindowMessageIds::UmShowManageStores);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].StoreId, TStandInSession::kStoreId);
    EXPECT_TRUE(changes[0].ShowNotices && changes[0].RejoinSocketRooms && changes[0].RefreshLeftMenu
                && changes[0].ReadAvailableDongs && changes[0].ReadSurtaxPeriods);
    EXPECT_FALSE(changes[0].RefreshOrders);

    TFrameDeliveryAgencyStoreItem *card = ShownCard();
    ASSERT_NE(card, nullptr);
    ClickOn(card->RefreshButton());
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_TRUE(changes[1].RefreshOrders && changes[1].RefreshLeftMenu);
    EXPECT_FALSE(changes[1].ShowNotices || changes[1].RejoinSocketRooms
                 || changes[1].ReadAvailableDongs || changes[1].ReadSurtaxPeriods);
    // A click anywhere else on the card, a section's text included, asks for the agency.
    ClickThrough(card, QPoint(card->width() / 3, card->height() / 2));
    ClickThrough(card->DepositSection()->DepositLabel());
    EXPECT_EQ(agencies, (std::vector<QString>{QStringLiteral("sennit"), QStringLiteral("sennit")}));

    // While a read runs the store button sends nothing.
    Menu->RefreshMenu(0, 0, true, true);
    Main.ClearArrivals();
    Menu->StoreButtonClicked();
    EXPECT_TRUE(Main.Arrivals().empty());
}

// Each agency popup that shows: its agency's name noted in AShown, then closed.
std::function<void()> CloseEachAgencyPopup(std::vector<QString> &AShown)
{
    return [&AShown] {
        auto *popup = VisibleTopLevel<TFrmShowDeliveryAgency>();
        if (popup == nullptr || popup->property("seen").toBool())
            return;
        popup->setProperty("seen", true);
        AShown.push_back(popup->View().AgencyName);
        ClickOn(popup->CloseButton());
    };
}

TEST_F(LeftMenuTest, AnAgencyWithoutContractOpensNothingAndLeavesLaterRequestsWorking)
{
    std::vector<QString> shown;
    TWindowWatch popups(CloseEachAgencyPopup(shown));
    Menu->ShowDeliveryAgency(QStringLiteral("nowhere"));
    EXPECT_FALSE(Menu->IsShowingDeliveryAgencyStore());
    EXPECT_TRUE(shown.empty());
    Menu->ShowDeliveryAgency(QStringLiteral("sennit"));
    Menu->ShowDeliveryAgency(QStringLiteral("qorvan"));
    EXPECT_EQ(shown.size(), 2U);
    // "marvento" is only paused at the demo store: no active contract.
    Menu->ShowDeliveryAgency(QStringLiteral("marvento"));
    EXPECT_EQ(shown.size(), 2U);
    EXPECT_FALSE(Menu->IsShowingDeliveryAgencyStore());
    EXPECT_EQ(LogCount(QStringLiteral("LEFTMENU_WINDOW_NOT_BUILT")), 0);
}

// "marvento"'s popup waits for the agency's call-centre phone. The store read again meanwhile
// (a store switch or a card's refresh copies new contract records in) must not leave the wait
// cursor up and the menu refusing every later popup.
TEST_F(LeftMenuTest, TheStoreReadAgainWhileTheHubPhoneIsReadStillOpensThePopup)
{
    TStore *store = CurrentUser()->CurrentStore();
    ASSERT_NE(store, nullptr);
    TDeliveryAgencyStore *marvento = nullptr;
    for (TDeliveryAgencyStore *contract : store->DeliveryAgencyStores())
        if (contract->GetDeliveryAgencyId() == QLatin1String("marvento"))
            marvento = contract;
    ASSERT_NE(marvento, nullptr);
    marvento->SetMappingStatus(TAgencyMappingStatus::amsDone);

    std::vector<QString> shown;
    TWindowWatch popups(CloseEachAgencyPopup(shown));
    const QString agencyName =
        DeliveryAgencies().FromDeliveryAgencyId(QStringLiteral("marvento"))->AgencyName();
    struct TCase
    {
        const char *Name;
        bool ReadAgain;
    };
    for (const TCase &c : {TCase{"the store unchanged", false},
                           TCase{"the store read again before the phone came", true}}) {
        shown.clear();
        Menu->ShowDeliveryAgency(QStringLiteral("marvento"));
        if (c.ReadAgain) {
            TStore fresh;
            ASSERT_TRUE(fresh.FromModel(*store, TAssignOp::aoCopy));
            ASSERT_TRUE(store->FromModel(fresh, TAssignOp::aoCopy));
        }
        EXPECT_TRUE(
            ProcessEventsUntil([this] { return !Menu->IsShowingDeliveryAgencyStore(); }, 10000))
            << c.Name;
        EXPECT_EQ(shown, std::vector<QString>{agencyName}) << c.Name;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << c.Name;
    }
}

// The current store is one record that a store switch copies the next store into: the agency
// reads still running for the former store must not fill the new store's card with the former
// store's balance and condition (nor raise its alarms from them).
TEST_F(LeftMenuTest, ReadsForTheFormerStoreNeverFillTheNextStoresCard)
{
    SetSennit(SennitCondition(0), SennitDeposit(45000));
    RefreshAndWait();
    TStore *store = CurrentUser()->CurrentStore();
    ASSERT_NE(store, nullptr);
    TStore former;
    ASSERT_TRUE(former.FromModel(*store, TAssignOp::aoCopy));
    TStore next;
    ASSERT_TRUE(next.FromModel(*store, TAssignOp::aoCopy));
    // Another store the signed-in user works for, with the same agencies.
    constexpr int kNextStoreId = 103;
    next.SetStoreId(kNextStoreId);
    for (TDeliveryAgencyStore *contract : next.DeliveryAgencyStores())
        contract->SetStoreId(kNextStoreId);

    // The former store's agency now answers otherwise; the switch comes before the answers.
    SetSennit(SennitCondition(25), SennitDeposit(5000));
    Added.clear();
    Menu->RefreshMenu(0, 0, true, true);
    ASSERT_TRUE(store->FromModel(next, TAssignOp::aoCopy));
    EXPECT_TRUE(ProcessEventsUntil([this] { return !Menu->DataUpdating(); }, 10000));

    const TDeliveryAgencyStore *sennit =
        store->DeliveryAgencyStores().GetDeliveryAgencyStore(QStringLiteral("sennit"));
    ASSERT_NE(sennit, nullptr);
    EXPECT_EQ(sennit->StoreDeposit().GetDeposit(), 45000);
    EXPECT_EQ(sennit->DeliveryCondition().GetDelayTime(), 0);
    EXPECT_TRUE(Added.empty());
    ASSERT_NE(ShownCard(), nullptr);
    EXPECT_EQ(ShownCard()->DepositSection()->View().Text, CurrencyText(45000));
    ASSERT_TRUE(store->FromModel(former, TAssignOp::aoCopy));
}

// How the former store's reads end after the switch.
struct TFormerStoreAnswer
{
    const char *Name;
    bool Fails;
};

std::ostream &operator<<(std::ostream &AStream, const TFormerStoreAnswer &AAnswer)
{
    return AStream << AAnswer.Name;
}

class LeftMenuFormerStoreTest : public LeftMenuTest,
                                public ::testing::WithParamInterface<TFormerStoreAnswer>
{
};

// The next store's balance has not been read yet: what the former store's late answers say is
// no reason to raise its alarms or to tell the staff its reads failed.
TEST_P(LeftMenuFormerStoreTest, ALateAnswerNeitherAlarmsNorWarnsForTheNextStore)
{
    const TFormerStoreAnswer &c = GetParam();
    SetSennit(SennitCondition(0), SennitDeposit(45000));
    RefreshAndWait();
    TStore *store = CurrentUser()->CurrentStore();
    ASSERT_NE(store, nullptr);
    TStore former;
    ASSERT_TRUE(former.FromModel(*store, TAssignOp::aoCopy));
    TStore next;
    ASSERT_TRUE(next.FromModel(*store, TAssignOp::aoCopy));
    constexpr int kNextStoreId = 103;
    next.SetStoreId(kNextStoreId);
    for (TDeliveryAgencyStore *contract : next.DeliveryAgencyStores()) {
        contract->SetStoreId(kNextStoreId);
        contract->StoreDeposit().Clear();
    }

    SetSennit(SennitCondition(25), SennitDeposit(5000));
    if (c.Fails) {
        for (const char *operation : {"deliveryCondition", "storeDeposit"})
            Session.Server().Control(
                "fail", {{"status", 502}, {"operationName", operation}, {"body", "bad gateway"}});
    }
    Added.clear();
    const int toasts = LogCount(QStringLiteral("LEFTMENU_TOAST"));
    Menu->RefreshMenu(0, 0, true, true);
    ASSERT_TRUE(store->FromModel(next, TAssignOp::aoCopy));
    EXPECT_TRUE(ProcessEventsUntil([this] { return !Menu->DataUpdating(); }, 10000));

    EXPECT_TRUE(Added.empty()) << (Added.empty() ? std::string() : Added[0].Text.toStdString());
    EXPECT_EQ(LogCount(QStringLiteral("LEFTMENU_TOAST")), toasts);
    const TDeliveryAgencyStore *sennit =
        store->DeliveryAgencyStores().GetDeliveryAgencyStore(QStringLiteral("sennit"));
    ASSERT_NE(sennit, nullptr);
    EXPECT_FALSE(sennit->StoreDeposit().AlarmedDefaultAmount());
    EXPECT_FALSE(sennit->StoreDeposit().AlarmedUserSettingAmount());
    EXPECT_TRUE(Menu->StoreButton()->isEnabled());
    ASSERT_TRUE(store->FromModel(former, TAssignOp::aoCopy));
}

INSTANTIATE_TEST_SUITE_P(Answers, LeftMenuFormerStoreTest,
                         ::testing::Values(TFormerStoreAnswer{"ShortBalance", false},
                                           TFormerStoreAnswer{"Failure", true}),
                         [](const ::testing::TestParamInfo<TFormerStoreAnswer> &AInfo) {
                             return std::string(AInfo.param.Name);
                         });

// "marvento"'s call-centre phone is read for the store shown when it was asked for; a switch to
// another store before the answer leaves that number out of the next store's records.
TEST_F(LeftMenuTest, AHubPhoneReadForTheFormerStoreNeverBecomesTheNextStoresNumber)
{
    TStore *store = CurrentUser()->CurrentStore();
    ASSERT_NE(store, nullptr);
    const auto marventoOf = [](const TStore &AStore) -> TDeliveryAgencyStore * {
        for (TDeliveryAgencyStore *contract : AStore.DeliveryAgencyStores())
            if (contract->GetDeliveryAgencyId() == QLatin1String("marvento"))
                return contract;
        return nullptr;
    };
    TDeliveryAgencyStore *marvento = marventoOf(*store);
    ASSERT_NE(marvento, nullptr);
    marvento->SetMappingStatus(TAgencyMappingStatus::amsDone);
    TStore former;
    ASSERT_TRUE(former.FromModel(*store, TAssignOp::aoCopy));
    TStore next;
    ASSERT_TRUE(next.FromModel(*store, TAssignOp::aoCopy));
    constexpr int kNextStoreId = 103;
    next.SetStoreId(kNextStoreId);
    for (TDeliveryAgencyStore *contract : next.DeliveryAgencyStores())
        contract->SetStoreId(kNextStoreId);
    // The former store's agency hub answers with its number.
    Session.Server().Control("fail", {{"status", 200},
                                      {"operationName", "deliveryAgencyCallCenterHubPhone"},
                                      {"contentType", "application/json"},
                                      {"body", R"({"data":{"deliveryAgencyCallCenterHubPhone":)"
                                               R"({"callCenterHubPhone":"16009999"}}})"}});

    std::vector<QString> shown;
    TWindowWatch popups(CloseEachAgencyPopup(shown));
    Menu->ShowDeliveryAgency(QStringLiteral("marvento"));
    ASSERT_TRUE(store->FromModel(next, TAssignOp::aoCopy));
    EXPECT_TRUE(
        ProcessEventsUntil([this] { return !Menu->IsShowingDeliveryAgencyStore(); }, 10000));
    EXPECT_EQ(Session.Variables("deliveryAgencyCallCenterHubPhone").size(), 1u);
    const TDeliveryAgencyStore *nextMarvento = marventoOf(*store);
    ASSERT_NE(nextMarvento, nullptr);
    EXPECT_EQ(
        nextMarvento->DeliveryAgencyCallCenterHubPhone().GetCallCenterHubPhone().toStdString(), "");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ASSERT_TRUE(store->FromModel(former, TAssignOp::aoCopy));
}

// While the popup is open the store may be read again (socket events keep coming), which frees
// the contract records the menu held: the popup keeps showing, and folding, what it opened with.
TEST_F(LeftMenuTest, ThePopupOutlivesTheContractItOpenedWith)
{
    SetSennit(SennitCondition(15), SennitDeposit(45000));
    RefreshAndWait();
    TStore *store = CurrentUser()->CurrentStore();
    ASSERT_NE(store, nullptr);
    bool checked = false;
    WhenShown<TFrmShowDeliveryAgency>([&](TFrmShowDeliveryAgency *APopup) {
        const auto close = qScopeGuard([APopup] { ClickOn(APopup->CloseButton()); });
        TStore fresh;
        ASSERT_TRUE(fresh.FromModel(*store, TAssignOp::aoCopy));
        // Another read of the agency rows: the menu's records now say something else.
        fresh.DeliveryAgencyStores()
            .GetDeliveryAgencyStore(QStringLiteral("sennit"))
            ->DeliveryCondition()
            .extraCharges()
            .ClearList();
        ASSERT_TRUE(store->FromModel(fresh, TAssignOp::aoCopy));
        TFrameDeliveryConditionsMain *conditions = APopup->Conditions();
        ClickOn(conditions->FoldButton());
        EXPECT_EQ(conditions->LineCount(), 1);
        EXPECT_EQ(APopup->DepositAmount()->Text(), QStringLiteral("45,000원"));
        checked = true;
    });
    Menu->ShowDeliveryAgency(QStringLiteral("sennit"));
    EXPECT_TRUE(checked);
}

// The agency popup shows what the menu read: the delay, the deposit with its account and the
// extra charges, which open and close; then a stopped agency with a deposit that failed to load.
class LeftMenuAgencyPopupTest : public LeftMenuTest,
                                public ::testing::WithParamInterface<const char *>
{
};

TEST_P(LeftMenuAgencyPopupTest, ThePopupShowsTheCardsAgencyStore)
{
    const QString set = QString::fromLatin1(GetParam());
    const TScopedProgramKitHost styled([set] { return set; });
    SetSennit(SennitCondition(15), SennitDeposit(45000));
    RefreshAndWait();
    bool checked = false;
    WhenShown<TFrmShowDeliveryAgency>([&](TFrmShowDeliveryAgency *APopup) {
        EXPECT_TRUE(APopup->DelayBadge()->isVisible());
        EXPECT_FALSE(APopup->StopBadge()->isVisible());
        EXPECT_TRUE(APopup->DepositInfo()->isVisible());
        EXPECT_FALSE(APopup->DepositError()->isVisible());
        EXPECT_EQ(APopup->DepositAmount()->Text(), QStringLiteral("45,000원"));
        EXPECT_TRUE(
            APopup->AccountLabel()->Text().endsWith(QStringLiteral("신한은행 110-123-456789")));
        TFrameDeliveryConditionsMain *conditions = APopup->Conditions();
        ASSERT_TRUE(conditions->isVisible());
        EXPECT_EQ(conditions->LineCount(), 0);
        const int folded = APopup->height();
        ShootWindow(QStringLiteral("leftmenu"), QStringLiteral("agency_folded"), set, APopup);
        ClickOn(conditions->FoldButton());
        EXPECT_EQ(conditions->LineCount(), 1);
        EXPECT_GT(APopup->height(), folded);
        const QImage open =
            ShootWindow(QStringLiteral("leftmenu"), QStringLiteral("agency_open"), set, APopup);
        // The fold arrow stands on the popup's ground: its button shows no face of its own.
        const QWidget *fold = conditions->FoldButton();
        const QPoint foldAt = fold->mapTo(APopup, QPoint(0, 0));
        EXPECT_EQ(open.pixelColor(foldAt + QPoint(2, 2)),
                  open.pixelColor(foldAt + QPoint(-2, fold->height() / 2)));
        // The arrow ends where the amounts of the lines under it end (within a pixel).
        const auto *amount = conditions->findChild<TFendixLabel *>(QStringLiteral("lblCharge"));
        ASSERT_NE(amount, nullptr);
        const QRect arrowInk = InkIn(open, RectIn(APopup, fold).adjusted(1, 1, -1, -1));
        const QRect amountInk = InkIn(open, RectIn(APopup, amount));
        ASSERT_FALSE(arrowInk.isNull());
        ASSERT_FALSE(amountInk.isNull());
        EXPECT_LE(std::abs(arrowInk.right() - amountInk.right()), 1);
        ClickOn(conditions->FoldButton());
        EXPECT_EQ(APopup->height(), folded);
        checked = true;
        ClickOn(APopup->CloseButton());
    });
    Menu->ShowDeliveryAgency(QStringLiteral("sennit"));
    EXPECT_TRUE(checked);

    json stopped = SennitCondition(0);
    stopped["isDeliveryPossible"] = false;
    stopped["reason"] = "NO_RIDER";
    stopped["extraCharges"] = json::array();
    json failed = SennitDeposit(0);
    failed["error"] = {{"errorCode", "INTERNAL_SERVER_ERROR"}, {"message", "실패"}};
    SetSennit(stopped, failed);
    RefreshAndWait();
    checked = false;
    WhenShown<TFrmShowDeliveryAgency>([&](TFrmShowDeliveryAgency *APopup) {
        EXPECT_TRUE(APopup->DepositError()->isVisible());
        EXPECT_FALSE(APopup->DepositInfo()->isVisible());
        EXPECT_FALSE(APopup->DelayBadge()->isVisible());
        EXPECT_FALSE(APopup->Conditions()->isVisible());
        ShootWindow(QStringLiteral("leftmenu"), QStringLiteral("agency_deposit_error"), set,
                    APopup);
        checked = true;
        ClickOn(APopup->CloseButton());
    });
    Menu->ShowDeliveryAgency(QStringLiteral("sennit"));
    EXPECT_TRUE(checked);

    failed["error"] = nullptr;
    SetSennit(stopped, failed);
    RefreshAndWait();
    checked = false;
    WhenShown<TFrmShowDeliveryAgency>([&](TFrmShowDeliveryAgency *APopup) {
        EXPECT_TRUE(APopup->StopBadge()->isVisible());
        EXPECT_TRUE(APopup->NotPossible()->isVisible());
        EXPECT_TRUE(APopup->DepositInfo()->isVisible());
        ShootWindow(QStringLiteral("leftmenu"), QStringLiteral("agency_stopped"), set, APopup);
        checked = true;
        ClickOn(APopup->CloseButton());
    });
    Menu->ShowDeliveryAgency(QStringLiteral("sennit"));
    EXPECT_TRUE(checked);
}

INSTANTIATE_TEST_SUITE_P(Sets, LeftMenuAgencyPopupTest, StyleSets(), StyleSetName);

struct TLandingCase
{
    const char *Name;
    const char *LandingUrl;
    bool Opens;
};

class LeftMenuAdvertisementTest : public LeftMenuTest,
                                  public ::testing::WithParamInterface<TLandingCase>
{
};

TEST_P(LeftMenuAdvertisementTest, TheSlotOpensOnlyWebAddresses)
{
    const TLandingCase &c = GetParam();
    std::vector<QUrl> opened;
    const TWebOpener previous = InstallWebOpener([&opened](const QUrl &AUrl) {
        opened.push_back(AUrl);
        return true;
    });
    TAdvertisement advertisement;
    ASSERT_TRUE(advertisement.FromJson(
        {{"adId", 77},
         {"adName", "left"},
         {"type", "STATIC"},
         {"startAt", 0},
         {"endAt", 4102444800000},
         {"items", json::array({{{"name", "left"},
                                 {"imageUrl", "https://127.0.0.1:1/none.png"},
                                 {"landingUrl", c.LandingUrl}}})}}));
    Menu->RefreshAdvertisement(&advertisement);
    EXPECT_TRUE(Menu->AdvertisementImage()->isVisibleTo(Host.get()));
    EXPECT_FALSE(Menu->BannerImage()->isVisibleTo(Host.get()));
    ClickOn(Menu->AdvertisementImage());
    if (c.Opens) {
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].toString(), QString::fromUtf8(c.LandingUrl));
        EXPECT_EQ(LogCount(QStringLiteral("ADVERTISEMENT_CLICKED")), 1);
    } else {
        EXPECT_TRUE(opened.empty());
    }
    // The browser gets the whole address; the log never keeps what rides in its query.
    EXPECT_FALSE(Logs().AllText().contains(QStringLiteral("s3cr3t")))
        << Logs().AllText().toStdString();
    // No advertisement: the store-programme banner comes back.
    Menu->RefreshAdvertisement(nullptr);
    EXPECT_FALSE(Menu->AdvertisementImage()->isVisibleTo(Host.get()));
    EXPECT_TRUE(Menu->BannerImage()->isVisibleTo(Host.get()));
    InstallWebOpener(previous);
}

TEST_F(LeftMenuTest, ALateAdvertisementPictureNeverReplacesTheNewerOne)
{
    OverrideServerEndpoint(QStringLiteral("host-cloudfront"),
                           Session.Server().BaseUrl() + QStringLiteral("/static"));
    TAdvertisementSlotList &guide = AdvertisementSlots();
    const int fetched = guide.FetchesEnded();
    guide.GetAdvertisementGuide();
    ASSERT_TRUE(ProcessEventsUntil([&] { return guide.FetchesEnded() > fetched; }));
    const TAdvertisementSlot *slot = guide.GetAdvertisementSlot(9000);
    ASSERT_NE(slot, nullptr);
    const TAdvertisement *older = slot->AdvertisementList().GetAdvertisement(1);
    const TAdvertisement *newer = slot->AdvertisementList().GetAdvertisement(2);
    ASSERT_TRUE(older != nullptr && newer != nullptr);
    // The older advertisement's picture is held on the stand-in, and then fails.
    const char *const path = "/static/ads/images/left.png";
    Session.Server().Control("delay", {{"path", path}, {"count", 1}, {"hold", true}});
    Session.Server().Control("fail", {{"path", path}, {"count", 1}, {"status", 503}});
    const auto asked = [this, path] {
        return Session.Server().Control("requests", {{"path", path}}).size();
    };
    Menu->RefreshAdvertisement(older);
    ASSERT_TRUE(ProcessEventsUntil([&] { return asked() == 1; }));
    Menu->RefreshAdvertisement(newer);
    ASSERT_TRUE(
        ProcessEventsUntil([&] { return !Menu->AdvertisementImage()->ImageBytes().isEmpty(); }));
    Session.Server().Control("release");
    ASSERT_TRUE(ProcessEventsUntil([] { return HandOverPool().Pending() == 0; }));
    EXPECT_FALSE(Menu->AdvertisementImage()->ImageBytes().isEmpty());
    EXPECT_EQ(Menu->AdvertisementLandingUrl(), QStringLiteral("https://example.invalid/landing"));
    // The other tests meet no guide.
    guide.ReadGuideReply(200, QStringLiteral("[]"));
    OverrideServerEndpoint(QStringLiteral("host-cloudfront"), QString());
}

// The slot's height comes from the server's guide: a sensible one gives the picture its height,
// none takes the usual one, and an absurd one never makes the picture taller than the column.
TEST_F(LeftMenuTest, TheAdvertisementTakesTheSlotsHeightWithinTheColumn)
{
    struct TCase
    {
        const char *Name;
        std::int64_t SlotHeight;
        int ExpectedDesignHeight; // 0: only bounded by the column
    };
    const TCase cases[] = {
        {"the guide's height", 150, 150},     {"no height", 0, 120},
        {"a negative height", -40, 120},      {"taller than any window", 100000, 0},
        {"the integer limit", 2147483647, 0},
    };
    TAdvertisementSlotList &guide = AdvertisementSlots();
    for (const TCase &c : cases) {
        const json reply = json::array(
            {{{"slotId", 9000},
              {"slotName", "left menu"},
              {"width", 200},
              {"heigth", c.SlotHeight},
              {"period", 0},
              {"ads", json::array({{{"adId", 5},
                                    {"adName", "left"},
                                    {"type", "STATIC"},
                                    {"startAt", 0},
                                    {"endAt", 4102444800000},
                                    {"items", json::array({{{"name", "left"},
                                                            {"imageUrl", ""},
                                                            {"landingUrl", ""}}})}}})}}});
        ASSERT_TRUE(guide.ReadGuideReply(200, QString::fromStdString(reply.dump()))) << c.Name;
        const TAdvertisementSlot *slot = guide.GetAdvertisementSlot(9000);
        ASSERT_NE(slot, nullptr) << c.Name;
        Menu->RefreshAdvertisement(slot->AdvertisementList().GetAdvertisement(5));
        const int shown = Menu->AdvertisementImage()->height();
        if (c.ExpectedDesignHeight > 0) {
            EXPECT_EQ(shown, ScaledPixels(Menu, c.ExpectedDesignHeight)) << c.Name;
        } else {
            EXPECT_GT(shown, 0) << c.Name;
            EXPECT_LE(shown, Host->height()) << c.Name;
        }
        // The menu's own parts keep their places above it.
        EXPECT_GE(Menu->LowerArea()->height(), shown) << c.Name;
        EXPECT_LT(Menu->LowerArea()->height(), 4 * Host->height()) << c.Name;
    }
    Menu->RefreshAdvertisement(nullptr);
    // The other tests meet no guide.
    guide.ReadGuideReply(200, QStringLiteral("[]"));
}

INSTANTIATE_TEST_SUITE_P(
    Landings, LeftMenuAdvertisementTest,
    ::testing::Values(TLandingCase{"Https", "https://example.invalid/landing", true},
                      TLandingCase{"WithQuery",
                                   "https://user:s3cr3t@example.invalid/landing?ref=s3cr3t#s3cr3t",
                                   true},
                      TLandingCase{"RefusedWithQuery", "file:///tmp/a?ref=s3cr3t", false},
                      TLandingCase{"PlainHttp", "http://example.invalid/landing", false},
                      TLandingCase{"File", "file:///etc/passwd", false},
                      TLandingCase{"Script", "javascript:alert(1)", false}),
    [](const auto &AInfo) { return std::string(AInfo.param.Name); });

} // namespace left_menu_test
namespace left_menu_test {

// Pictures of the menu on the demo store with its counts, its agency card and the banner, in
// both style sets, in a short column (the lower area keeps below the tabs) and a tall one:
// "leftmenu_shot_<height>_<set>.png" in the build folder, to be looked at (under Xvfb).
struct TMenuShot
{
    const char *Set;
    int Height;
};

class LeftMenuShotTest : public LeftMenuTest, public ::testing::WithParamInterface<TMenuShot>
{
};

TEST_P(LeftMenuShotTest, TheMenuKeepsItsTabsAndItsCardWhole)
{
    const TMenuShot &shot = GetParam();
    const TScopedProgramKitHost host([set = QString::fromLatin1(shot.Set)] { return set; });
    // A menu made on this style set.
    Host.reset();
    Host = std::make_unique<TFendixFormBase>();
    Host->resize(200, shot.Height);
    TFendixFormBase::SetMainForm(Host.get());
    Menu = TFrameLeftMenu::Attach(Host.get());
    Host->show();
    SetSennit(SennitCondition(15), SennitDeposit(25000));
    RefreshAndWait(14, 1);
    Menu->SelectMenu(TLeftMenuType::lmtCurrentOrder);
    ProcessEventsFor(50);

    // The lower area never covers a tab, and on a tall column it stands on the bottom edge.
    const int tabsBottom = Menu->TabHeader()->mapTo(Host.get(), QPoint(0, 0)).y()
                           + kLeftMenuTabCount * ScaledPixels(Menu, 64);
    const QRect lower(Menu->LowerArea()->mapTo(Host.get(), QPoint(0, 0)),
                      Menu->LowerArea()->size());
    EXPECT_GE(lower.top(), tabsBottom);
    EXPECT_GE(lower.bottom(), Host->height() - 1);
    if (lower.top() > tabsBottom) {
        EXPECT_EQ(lower.bottom(), Host->height() - 1);
    }
    ShootWindow(QStringLiteral("leftmenu"), QString::number(shot.Height),
                QString::fromLatin1(shot.Set), Host.get());
    // And with the card's loading line while the reads run again.
    Menu->RefreshMenu(14, 1, true, true);
    ASSERT_NE(ShownCard(), nullptr);
    ASSERT_TRUE(ShownCard()->IsLoading());
    ShootWindow(QStringLiteral("leftmenu"),
                QString::number(shot.Height) + QStringLiteral("_loading"),
                QString::fromLatin1(shot.Set), Host.get());
    ASSERT_TRUE(ProcessEventsUntil([this] { return !Menu->DataUpdating(); }, 10000));
}

INSTANTIATE_TEST_SUITE_P(Shots, LeftMenuShotTest,
                         ::testing::Values(TMenuShot{"default", 600}, TMenuShot{"dark", 600},
                                           TMenuShot{"default", 900}, TMenuShot{"dark", 900}),
                         [](const auto &AInfo) {
                             return std::string(AInfo.param.Set) + "_"
                                    + std::to_string(AInfo.param.Height);
                         });

} // namespace left_menu_test
