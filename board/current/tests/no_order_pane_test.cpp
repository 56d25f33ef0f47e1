// The empty board pane: its hint rules as one table (which hints, in which order, where each
// leads), and, against the stand-in, the pane's reads for them made once and reused for a while
// on the monotonic clock, a link's click sending its message.

#include "EventWaits.h"
#include "MainWindowDouble.h"
#include "StandInSessions.h"
#include "WindowTests.h"

#include "UAdvertisementHandler.h"
#include "UFendixImages.h"
#include "UFendixLinkLabels.h"
#include "UFrameNoOrder.h"
#include "UHandOvers.h"
#include "UMonotonicClocks.h"
#include "UNoOrderHints.h"
#include "UStores.h"
#include "UTypes.Messages.h"
#include "UUsers.h"
#include "UWebAddresses.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Goes = TNoOrderHintTarget;

} // namespace

// Sits outside the unnamed namespace because gtest finds a printer by argument-dependent lookup,
// beside the type it prints. A failed comparison of hint lists then reads as key, target number
// and argument instead of raw bytes.
void PrintTo(const TNoOrderHint &AHint, std::ostream *AOut)
{
    *AOut << AHint.TextKey.toStdString() << " -> " << static_cast<int>(AHint.Target) << " "
          << AHint.Argument.toStdString();
}

namespace {

// Fills the hint by position, so the order here has to follow the fields of TNoOrderHint: text
// key, target, argument. The Latin-1 conversion is enough because the keys and arguments used in
// this table are plain ASCII.
TNoOrderHint Hint(const char *AKey, Goes ATarget, const char *AArgument = "")
{
    return {QLatin1String(AKey), ATarget, QLatin1String(AArgument)};
}

const TNoOrderHint kSurtax =
    Hint("text.Orders.CurrentOrders.questionDownloadSurtax", Goes::nhtSurtaxDownload);
// Serves as the expected hint for two rules: a low deposit with the own agency, and the first
// contract in general. Both give the same key, target and argument when the first agency is
// "marvento", so the rows tell the two rules apart by the hint's place in the list.
const TNoOrderHint kOwnDeposit =
    Hint("text.Orders.CurrentOrders.QuestionEnoughCash", Goes::nhtDeliveryAgency, "marvento");
const TNoOrderHint kSales =
    Hint("text.Orders.CurrentOrders.QuestionWanderingTodayIncome", Goes::nhtCompletedOrders);
const TNoOrderHint kAddProducts =
    Hint("text.Orders.CurrentOrders.QuestionAddStoreProduct", Goes::nhtStoreProducts);
const TNoOrderHint kOrigin =
    Hint("text.Orders.Commons.NoOrderTextForCountryOfOrigin", Goes::nhtCountryOfOrigin, "3");
// Has the same target as kAddProducts and differs from it in the text key, so a comparison by
// target alone would take one for the other.
const TNoOrderHint kUpdated =
    Hint("text.Orders.CurrentOrders.QuestionAnyUpdatedStoreProduct", Goes::nhtStoreProducts);

// The base every row starts from. Twelve products and a known country of origin keep the two hints
// about missing data away, and the fields not set here keep their defaults, which leaves kUpdated
// as the single hint.
TNoOrderHintFacts QuietStore()
{
    TNoOrderHintFacts facts;
    facts.ProductCount = 12;
    facts.HasCountryOfOrigin = true;
    return facts;
}

// Each row changes a few facts of the quiet store and names the full list expected. As lists are
// compared whole, a row checks which rules apply, their order, and that a third hint which would
// also apply is dropped.
TEST(NoOrderHints, TheRulesInTheirOrderFillAtMostTwoLinks)
{
    struct TCase
    {
        const char *Name;
        // Changes the facts in place. A std::function is needed because the rows mix lambdas with
        // and without captures, each of its own type.
        std::function<void(TNoOrderHintFacts &)> Facts;
        QList<TNoOrderHint> Hints;
    };
    // Sets the three facts of an own contract together, as a store with that contract also has a
    // first agency. A row that needs another first agency sets FirstAgencyId by itself and leaves
    // the contract flag alone.
    const auto ownContract = [](TNoOrderHintFacts &F, int ADeposit) {
        F.HasOwnAgencyContract = true;
        F.OwnAgencyDeposit = ADeposit;
        F.FirstAgencyId = QStringLiteral("marvento");
    };
    const TCase cases[] = {
        {"a quiet store without contracts", [](TNoOrderHintFacts &) {}, {kUpdated}},
        {"the VAT period and a low own deposit",
         [&](TNoOrderHintFacts &F) {
             // Three rules would apply: the open VAT period, 5000 being below 10,000, and nine
             // finished orders. The first two take both places, so the sales hint is left out.
             ownContract(F, 5000);
             F.SurtaxPeriodOpen = true;
             F.FinishedOrdersLastDay = 9;
         },
         {kSurtax, kOwnDeposit}},
        {"the VAT period without the own contract",
         [](TNoOrderHintFacts &F) { F.SurtaxPeriodOpen = true; },
         {kUpdated}},
        {"a setting of 0 compares with 10,000",
         [&](TNoOrderHintFacts &F) { ownContract(F, 9999); },
         {kOwnDeposit, kUpdated}},
        {"10,000 is not low: today's sales come before the deposit",
         [&](TNoOrderHintFacts &F) {
             // Exactly 10000 is not below the limit, so the low deposit rule stays silent. The VAT
             // and sales hints fill the list, and the general hint for the first contract, which
             // ranks after sales, finds no place.
             ownContract(F, 10000);
             F.SurtaxPeriodOpen = true;
             F.FinishedOrdersLastDay = 5;
         },
         {kSurtax, kSales}},
        {"the alarm setting decides",
         [&](TNoOrderHintFacts &F) {
             ownContract(F, 25000);
             F.AlarmAmountSetting = 30000;
         },
         {kOwnDeposit, kUpdated}},
        {"five finished orders today",
         [](TNoOrderHintFacts &F) { F.FinishedOrdersLastDay = 5; },
         {kSales, kUpdated}},
        {"four are not enough",
         [](TNoOrderHintFacts &F) { F.FinishedOrdersLastDay = 4; },
         {kUpdated}},
        {"no products and no origin",
         [](TNoOrderHintFacts &F) {
             // Zero is a known count and asks for products to be added, whereas the row after this
             // one clears the count, which means unknown and gives no such hint. The two missing
             // facts fill both places, so kUpdated does not appear.
             F.ProductCount = 0;
             F.HasCountryOfOrigin = false;
         },
         {kAddProducts, kOrigin}},
        {"products not read yet are no reason to add some",
         [](TNoOrderHintFacts &F) { F.ProductCount.reset(); },
         {kUpdated}},
        {"another agency's contract points at the first one",
         [](TNoOrderHintFacts &F) { F.FirstAgencyId = QStringLiteral("qorvan"); },
         {Hint("text.Orders.CurrentOrders.QuestionEnoughCash", Goes::nhtDeliveryAgency, "qorvan"),
          kUpdated}},
        {"the own deposit hint is not repeated for the first contract",
         [&](TNoOrderHintFacts &F) {
             // The low deposit and the first contract would both produce the same hint. It is
             // listed once, which leaves the second place to kUpdated.
             ownContract(F, 100);
             F.FinishedOrdersLastDay = 0;
         },
         {kOwnDeposit, kUpdated}},
        {"a healthy own deposit still points at the first contract",
         [&](TNoOrderHintFacts &F) { ownContract(F, 50000); },
         {kOwnDeposit, kUpdated}},
    };
    for (const TCase &c : cases) {
        // Built anew for each row, so that no fact set by one row reaches the next.
        TNoOrderHintFacts facts = QuietStore();
        c.Facts(facts);
        EXPECT_EQ(BuildNoOrderHints(facts), c.Hints) << c.Name;
    }
}

// Shows a real pane against a started session, with a monotonic clock moved by hand and a main
// window double that counts messages. The pane is declared last because it uses the members above
// it.
class NoOrderPane : public ::testing::Test
{
protected:
    explicit NoOrderPane(const QString &ASet = QStringLiteral("default")) : Kit(ASet) {}
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with a null
        // Pane.
        ASSERT_TRUE(Session.Start());
        Pane = std::make_unique<TFrameNoOrder>(nullptr);
        Pane->resize(900, 640);
        Pane->show();
    }
    void TearDown() override
    {
        // The pane goes first and the wait follows, while the session, clock and window double are
        // still alive for whatever the pane left running.
        Pane.reset();
        TStandInSession::WaitForIdle();
    }
    // Counts the product requests the session has recorded. Comparing this with HintReads shows
    // whether the pane's own counter agrees with what was really sent.
    int ProductReads() { return static_cast<int>(Session.Variables("storeProducts").size()); }

    TWindowKit Kit;
    TStandInSession Session;
    TScopedMonotonicClock Monotonic;
    TMainWindowDouble Main;
    std::unique_ptr<TFrameNoOrder> Pane;
};

// The advertisement guide of the board's slot: one static advertisement with one picture.
nlohmann::ordered_json BoardAdvertisementGuide(int AAdId, const QString &AImage,
                                               const QString &ALanding)
{
    // The nesting makes one slot with one advertisement holding one item. The slot id comes from
    // the pane's own constant so that the lookup by that id finds it, and the wide span from start
    // to end keeps the advertisement current.
    return nlohmann::ordered_json::array({{{"slotId", TFrameNoOrder::kAdvertisementSlotId},
                                           {"slotName", "board"},
                                           {"width", 400},
                                           {"heigth", 300},
                                           {"period", 0},
                                           {"ads",
                                            {{{"adId", AAdId},
                                              {"adName", "board"},
                                              {"type", "STATIC"},
                                              {"startAt", 1704067200000},
                                              {"endAt", 4102444800000},
                                              {"items",
                                               {{{"name", "board"},
                                                 {"imageUrl", AImage.toStdString()},
                                                 {"landingUrl", ALanding.toStdString()}}}}}}}}});
}

TEST_F(NoOrderPane, ReadsOnceForAWhileAndALinkSendsItsMessage)
{
    Pane->RefreshControls();
    // The reads finish through the event loop, so the test has to run it; the last argument limits
    // the wait.
    ASSERT_TRUE(ProcessEventsUntil([&] { return !Pane->IsReading(); }, 20000));
    EXPECT_EQ(Pane->HintReads(), 1);
    // Kept as a baseline instead of an expected number, because the test cares only whether later
    // refreshes add requests.
    const int reads = ProductReads();
    ASSERT_FALSE(Pane->Hints().isEmpty());
    ASSERT_TRUE(Pane->Link(0)->isVisible());

    // Shown again and again within the while: no new read.
    for (int i = 0; i < 3; ++i) {
        // Three steps of 60 seconds make 180 seconds in total, which still has to lie within the
        // reuse time for the checks below to hold.
        Monotonic.AdvanceMs(60 * 1000);
        Pane->RefreshControls();
    }
    EXPECT_FALSE(Pane->IsReading());
    EXPECT_EQ(Pane->HintReads(), 1);
    EXPECT_EQ(ProductReads(), reads);

    // One full reuse time on top of the 180 seconds already passed puts the first read out of
    // date, so this refresh has to read again.
    Monotonic.AdvanceMs(TFrameNoOrder::kHintReadReuseMs);
    Pane->RefreshControls();
    ASSERT_TRUE(ProcessEventsUntil([&] { return !Pane->IsReading(); }, 20000));
    EXPECT_EQ(Pane->HintReads(), 2);
    EXPECT_GT(ProductReads(), reads);

    // The last link is the updated-products hint: it asks for the products page.
    const int last = static_cast<int>(Pane->Hints().size()) - 1;
    EXPECT_EQ(Pane->Hints()[last].Target, TNoOrderHintTarget::nhtStoreProducts);
    ClickOn(Pane->Link(last));
    EXPECT_EQ(Main.Count(UmShowStoreProducts::Id), 1);
}

// The store is switched while the hints' reads for the store before run: what they bring says
// nothing of the new store; the hints are built from the new store's own reads.
TEST_F(NoOrderPane, AStoreSwitchedDuringTheReadsGetsHintsFromItsOwnReads)
{
    // Nothing runs the event loop between this refresh and the next, so the first reads are still
    // under way when the store changes.
    Pane->RefreshControls();
    ASSERT_TRUE(Pane->IsReading());
    TStore other;
    other.SetStoreId(102);
    CurrentUser()->SetCurrentStore(&other);
    ASSERT_EQ(CurrentUser()->CurrentStoreId(), 102);
    // The board shows the pane again for the new store while the first reads still run.
    Pane->RefreshControls();
    ASSERT_TRUE(ProcessEventsUntil([&] { return !Pane->IsReading(); }, 20000));
    std::vector<int> readStores;
    for (const nlohmann::ordered_json &variables : Session.Variables("storeProducts"))
        readStores.push_back(variables["where"]["storeId"].get<int>());
    // One request for each store, in this order, shows that the second refresh was neither
    // answered from the reuse time nor swallowed by the read already running.
    EXPECT_EQ(readStores, (std::vector<int>{TStandInSession::kStoreId, 102}));
    EXPECT_EQ(Pane->HintReads(), 2);
}

// The board's advertisement (slot 9100): its picture comes from the guide's https address and
// a click opens its https landing page; a plain-http picture or page is neither loaded nor
// opened; no advertisement hides the picture.
TEST_F(NoOrderPane, TheAdvertisementPictureLoadsAndOpensOnlyOverHttps)
{
    std::vector<QString> opened;
    // Records the address a click would open, so that the test can check it without starting a
    // browser.
    const TWebOpener previous = InstallWebOpener([&opened](const QUrl &AUrl) {
        opened.push_back(AUrl.toString());
        return true;
    });
    const QString picture =
        Session.Server().BaseUrl() + QStringLiteral("/static/ads/images/left.png");
    const struct
    {
        const char *Name;
        QString Image;
        QString Landing;
        bool Loads;
        bool Opens;
    } cases[] = {
        {"https", picture, QStringLiteral("https://example.invalid/board"), true, true},
        {"plain http picture", QStringLiteral("http://127.0.0.1:1/left.png"),
         QStringLiteral("https://example.invalid/board"), false, true},
        {"plain http page", picture, QStringLiteral("http://example.invalid/board"), true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // The count below belongs to one case, so addresses from the case before must go.
        opened.clear();
        const nlohmann::ordered_json guide = BoardAdvertisementGuide(3, c.Image, c.Landing);
        ASSERT_TRUE(AdvertisementSlots().ReadGuideReply(200, QString::fromStdString(guide.dump())));
        const TAdvertisementSlot *slot =
            AdvertisementSlots().GetAdvertisementSlot(TFrameNoOrder::kAdvertisementSlotId);
        ASSERT_NE(slot, nullptr);
        Pane->RefreshAdvertisement(slot->AdvertisementList().GetCurrentAdvertisement());
        // The control is visible even where the picture may not load. In the second case it stays
        // empty and a click still opens the https page, since the two addresses are judged
        // separately.
        ASSERT_TRUE(Pane->AdvertisementImage()->isVisible());
        if (c.Loads) {
            EXPECT_TRUE(ProcessEventsUntil(
                [&] { return !Pane->AdvertisementImage()->ImageFile().isEmpty(); }, 20000));
        }
        // For a picture that must not load there is no event to wait for. Waiting for the pool to
        // empty gives an unwanted fetch the time to show itself before the file is checked.
        ProcessEventsUntil([] { return HandOverPool().Pending() == 0; }, 20000);
        EXPECT_EQ(!Pane->AdvertisementImage()->ImageFile().isEmpty(), c.Loads);
        ClickOn(Pane->AdvertisementImage());
        EXPECT_EQ(opened.size(), c.Opens ? 1u : 0u);
        Pane->RefreshAdvertisement(nullptr);
        EXPECT_FALSE(Pane->AdvertisementImage()->isVisible());
    }
    InstallWebOpener(previous);
}

// The board's advertisement changes while the picture of the one before is still being
// fetched: the picture shown is the current advertisement's, never the late one of the one
// before (under the current one's landing page).
TEST_F(NoOrderPane, ALatePictureOfTheAdvertisementBeforeIsNotShown)
{
    // An ASSERT returns from the function it stands in, here the lambda, which therefore has to
    // return void.
    const auto show = [&](int AAdId, const QString &AImage) {
        const nlohmann::ordered_json guide =
            BoardAdvertisementGuide(AAdId, AImage, QStringLiteral("https://example.invalid/board"));
        ASSERT_TRUE(AdvertisementSlots().ReadGuideReply(200, QString::fromStdString(guide.dump())));
        const TAdvertisementSlot *slot =
            AdvertisementSlots().GetAdvertisementSlot(TFrameNoOrder::kAdvertisementSlotId);
        ASSERT_NE(slot, nullptr);
        Pane->RefreshAdvertisement(slot->AdvertisementList().GetCurrentAdvertisement());
    };
    // The first one's picture is fetched; the second one's address is not fetched at all.
    show(3, Session.Server().BaseUrl() + QStringLiteral("/static/ads/images/left.png"));
    // Follows at once, without running events in between, so the first picture cannot have been
    // handed to the pane yet.
    show(4, QStringLiteral("http://127.0.0.1:1/left.png"));
    ASSERT_TRUE(ProcessEventsUntil([] { return HandOverPool().Pending() == 0; }, 20000));
    // One more pass delivers events that the last finished hand-over may have posted.
    QCoreApplication::processEvents();
    EXPECT_TRUE(Pane->AdvertisementImage()->isVisible());
    // The second address is never fetched, so a file here could only be the first advertisement's.
    EXPECT_TRUE(Pane->AdvertisementImage()->ImageFile().isEmpty());
}

// ---- Pictures

class NoOrderPaneShots : public NoOrderPane, public ::testing::WithParamInterface<const char *>
{
protected:
    // gtest sets the parameter before it constructs the fixture, so GetParam may be used here to
    // choose the style set for the kit.
    NoOrderPaneShots() : NoOrderPane(QString::fromLatin1(GetParam())) {}
};

TEST_P(NoOrderPaneShots, TheWaitingPaneWithItsHintsOnASmallAndALargeWindow)
{
    Pane->RefreshControls();
    ASSERT_TRUE(ProcessEventsUntil([&] { return !Pane->IsReading(); }, 20000));
    ShootWindow(QStringLiteral("board_current"), QStringLiteral("no_order_small"), Kit.Set(),
                Pane.get());
    // Scaling comes before the resize so that the second picture has exactly the size given next,
    // whatever scaling does to the window's bounds.
    ChangeScale(Pane.get(), 3, 2);
    Pane->resize(1500, 960);
    ShootWindow(QStringLiteral("board_current"), QStringLiteral("no_order_large"), Kit.Set(),
                Pane.get());
}

INSTANTIATE_TEST_SUITE_P(Sets, NoOrderPaneShots, StyleSets(), StyleSetName);

} // namespace
