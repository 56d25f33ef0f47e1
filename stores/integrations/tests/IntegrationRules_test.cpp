// The integrations tab's decisions without widgets: the rows' order and status, the add button,
// the link forms' checks and error lines, the Yogiyo rules, the coupling code's countdown and the
// relay page's checks.

#include "TestCaseNames.h"

#include "UHalvoDllServices.h"
#include "UIntegrationRules.h"
#include "UTypes.Base.h"

#include <gtest/gtest.h>

namespace {

using namespace Integrations;
using S = TAgencyMappingStatus;
using H = THalvoDllConnectionStatus;

TEST(IntegrationRules, TheFourFixedPlatformsComeFirstThenLinkedThenTheOtherMappableOnes)
{
    // The results below show how an entry's two flags work: the first lets a platform into the
    // list beyond the fixed four, the second moves it ahead of the others. marvento (false, false)
    // and pos (false, true) get no row, so a link alone is not enough. beta stands here twice and
    // yogiyo_delivery is also one of the fixed four, which covers both ways a row could appear
    // double.
    const QList<TPlatformEntry> server{
        {QStringLiteral("marvento"), false, false},
        {QStringLiteral("alpha"), true, false},
        {QStringLiteral("yogiyo_delivery"), true, true},
        {QStringLiteral("beta"), true, true},
        {QStringLiteral("pos"), false, true},
        {QStringLiteral("gamma"), true, false},
        {QStringLiteral("beta"), true, true},
    };
    // After the fixed four comes beta (true, true), then alpha and gamma (true, false) in the
    // order the server sent them. yogiyo_delivery keeps its fixed third place although the server
    // marks it linked.
    EXPECT_EQ(RowOrder(server), (QStringList{"halvo_v2", "halvo_delivery", "yogiyo_delivery",
                                             "nhnpayco", "beta", "alpha", "gamma"}));
    // Without a server list only the four fixed ones.
    EXPECT_EQ(RowOrder({}).size(), 4);
}

TEST(IntegrationRules, ARowsStatusFollowsItsLinkAndForTheRelayTheSwitchAndTheConnection)
{
    struct TCase
    {
        const char *Id;
        bool Linked;
        bool UseHalvo;
        H Connection;
        TRowStatus Status;
    };
    // nhnpayco follows its link alone: the switch and the connection are set against it in both
    // rows and change nothing. halvo_delivery needs the link and the switch together, and the
    // connection decides after that. A linked, switched-on relay without a connection gets
    // rsDefault, which is neither of the two plain link states.
    const TCase cases[] = {
        {"nhnpayco", true, false, H::bcsNotConnected, TRowStatus::rsIntegrated},
        {"nhnpayco", false, true, H::bcsConnected, TRowStatus::rsNotIntegrated},
        {"halvo_delivery", true, false, H::bcsConnected, TRowStatus::rsNotIntegrated},
        {"halvo_delivery", false, true, H::bcsConnected, TRowStatus::rsNotIntegrated},
        {"halvo_delivery", true, true, H::bcsTryConnecting, TRowStatus::rsConnecting},
        {"halvo_delivery", true, true, H::bcsConnected, TRowStatus::rsIntegrated},
        {"halvo_delivery", true, true, H::bcsNotConnected, TRowStatus::rsDefault},
    };
    // All cases share one EXPECT line, so the inputs are streamed out to tell which row failed.
    for (const TCase &c : cases)
        EXPECT_EQ(RowStatus(QLatin1String(c.Id), c.Linked, c.UseHalvo, c.Connection), c.Status)
            << c.Id << ' ' << c.Linked << c.UseHalvo << static_cast<int>(c.Connection);
}

TEST(IntegrationRules, AngelsoftTakesOneLinkOnlyOtherMappablePlatformsTakeMore)
{
    // Angelsoft gets its connect button with both flags false, while pos, whose first flag is
    // false too, gets none. Angelsoft is therefore decided by its id and not by that flag.
    EXPECT_EQ(AddButtonOf(kAngelsoft, false, false), TAddButton::abConnect);
    EXPECT_EQ(AddButtonOf(kAngelsoft, true, true), TAddButton::abHidden);
    EXPECT_EQ(AddButtonOf(kNhnPayco, true, false), TAddButton::abConnect);
    // The second flag turns abConnect into abAdd here, where for Angelsoft it hides the button.
    EXPECT_EQ(AddButtonOf(kNhnPayco, true, true), TAddButton::abAdd);
    EXPECT_EQ(AddButtonOf(QStringLiteral("pos"), false, true), TAddButton::abHidden);
}

TEST(IntegrationRules, TheLinkFormsChecksPagesAndErrorLines)
{
    // Exactly the store's name and number search at once; anything else asks first.
    EXPECT_FALSE(NeedsBusinessConfirmation(QStringLiteral("김달베"), QStringLiteral("2345678901"),
                                           QStringLiteral("김달베"),
                                           QStringLiteral("234-56-78901")));
    // Only the trailing blank in the name differs, and that is enough to ask: names are compared
    // as typed. The dashes in the number above made no difference, so numbers are compared by
    // their digits.
    EXPECT_TRUE(NeedsBusinessConfirmation(QStringLiteral("김달베 "), QStringLiteral("2345678901"),
                                          QStringLiteral("김달베"), QStringLiteral("2345678901")));
    EXPECT_TRUE(NeedsBusinessConfirmation(QStringLiteral("김달베"), QStringLiteral("2345678902"),
                                          QStringLiteral("김달베"), QStringLiteral("2345678901")));
    EXPECT_EQ(BusinessNumberError({}), QStringLiteral("text.Stores.Commons.EmptyBizNumber"));
    // Nine digits, one short of the ten of a business number, give another key than an empty box
    // does.
    EXPECT_EQ(BusinessNumberError(QStringLiteral("234567890")),
              QStringLiteral("text.Users.StoreUsers.InvalidBusinessNumber"));
    EXPECT_TRUE(BusinessNumberError(QStringLiteral("2345678901")).isEmpty());

    struct TPage
    {
        int Count;
        int Requested;
        int Pages;
        int Page;
    };
    // Pages count from 0, and a request outside the range is moved to the nearest page. With four
    // stores a page, six stores make two pages, so request 7 becomes page 1 and request -1 becomes
    // page 0. No stores make no pages, yet the page is still 0 and not -1.
    for (const TPage &p : {TPage{6, 1, 2, 1}, TPage{6, 7, 2, 1}, TPage{6, -1, 2, 0},
                           TPage{4, 0, 1, 0}, TPage{0, 3, 0, 0}, TPage{11, 1, 3, 1}}) {
        // The case of eleven stores uses pages of five, giving 5 + 5 + 1 and so three pages; the
        // rest use pages of four.
        const TPaging paging = PageOf(p.Count, p.Count == 11 ? 5 : 4, p.Requested);
        EXPECT_EQ(paging.PageCount, p.Pages) << p.Count << ' ' << p.Requested;
        EXPECT_EQ(paging.Page, p.Page) << p.Count << ' ' << p.Requested;
    }
    EXPECT_TRUE(IsLinkable(S::amsNone));
    // A paused link can be taken up again, so it is linkable just like a store without a link.
    EXPECT_TRUE(IsLinkable(S::amsPaused));
    EXPECT_FALSE(IsLinkable(S::amsDone));
    EXPECT_FALSE(IsLinkable(S::amsAnotherFendixStoreMapped));

    // The more telling code wins over ETC even when ETC comes first in the list.
    EXPECT_EQ(LinkErrorLine({QStringLiteral("ETC"), QStringLiteral("STORE_ALREADY_MAPPED")}),
              QStringLiteral("text.Stores.StoreAgencies.errorAlreadyMapped"));
    EXPECT_EQ(LinkErrorLine({QStringLiteral("INCORRECT_DATA")}),
              QStringLiteral("text.Stores.StoreAgencies.errorRequestIntegrationStores"));
    EXPECT_EQ(LinkErrorLine({QStringLiteral("ETC")}),
              QStringLiteral("text.Stores.StoreAgencies.errorEtc"));
    // No value means that there is no line for this code, which differs from an empty line.
    EXPECT_FALSE(LinkErrorLine({QStringLiteral("NETWORK")}).has_value());
}

TEST(IntegrationRules, TheStoresLandlineSplitsIntoTheThreeBoxesAndAMobileNumberNever)
{
    struct TCase
    {
        const char *Phone;
        QStringList Parts;
    };
    // The last four digits are the tail, the area code is cut from the front and the middle takes
    // what is left, three or four digits: 021234567 becomes 02, 123 and 4567. The mobile prefixes
    // 010 and 016 and a number that is too short give three empty parts, never a partly filled
    // set. Dashes in the stored number are skipped.
    const TCase cases[] = {
        {"0223456789", {"02", "2345", "6789"}},
        {"0311234567", {"031", "123", "4567"}},
        {"021234567", {"02", "123", "4567"}},
        {"07012345678", {"070", "1234", "5678"}},
        {"01012345678", {"", "", ""}},
        {"0161234567", {"", "", ""}},
        {"12345", {"", "", ""}},
        {"02-2345-6789", {"02", "2345", "6789"}},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(SplitStorePhone(QLatin1String(c.Phone)), c.Parts) << c.Phone;
    EXPECT_EQ(AreaCodes().size(), 18);
    EXPECT_EQ(AreaCodes().front(), QStringLiteral("02"));
    EXPECT_EQ(AreaCodes().back(), QStringLiteral("070"));
}

TEST(IntegrationRules, TheYogiyoInputStopsAtTheFirstBrokenRule)
{
    struct TCase
    {
        const char *Area, *Middle, *Tail, *Owner, *Number, *Error;
    };
    // The phone is checked first, then the owner, then the business number. The second row breaks
    // all three rules and still reports the phone. The middle part may have three or four digits,
    // the tail needs four, and the business number needs ten digits besides its dashes, so
    // 234-56-7890 fails. An empty error means that the input passes.
    const TCase cases[] = {
        {"", "2345", "6789", "김달베", "234-56-78901",
         "text.Stores.StoreAgencies.InvalidPhoneNumber"},
        {"02", "23", "6789", "", "", "text.Stores.StoreAgencies.InvalidPhoneNumber"},
        {"02", "234", "678", "김달베", "234-56-78901",
         "text.Stores.StoreAgencies.InvalidPhoneNumber"},
        {"02", "234", "6789", "", "234-56-78901", "text.Stores.StoreAgencies.EmptyOwnerName"},
        {"02", "2345", "6789", "김달베", "234-56-7890",
         "text.Stores.StoreAgencies.InvalidBizNumber"},
        {"02", "2345", "6789", "김달베", "", "text.Stores.StoreAgencies.InvalidBizNumber"},
        {"02", "234", "6789", "김달베", "234-56-78901", ""},
    };
    // The owner's name is Korean, so the inputs are read as UTF-8; the error keys are plain ASCII
    // and can be compared as Latin-1.
    for (const TCase &c : cases)
        EXPECT_EQ(YogiyoInputError(QString::fromUtf8(c.Area), QString::fromUtf8(c.Middle),
                                   QString::fromUtf8(c.Tail), QString::fromUtf8(c.Owner),
                                   QString::fromUtf8(c.Number)),
                  QLatin1String(c.Error))
            << c.Area << '-' << c.Middle << '-' << c.Tail << ' ' << c.Number;
    // The same phone with another business number still asks.
    EXPECT_TRUE(
        YogiyoNeedsConfirmation(QStringLiteral("0223456789"), QStringLiteral("02-2345-6789"),
                                QStringLiteral("234-56-78902"), QStringLiteral("2345678901")));
    EXPECT_TRUE(YogiyoNeedsConfirmation(QStringLiteral("0312345678"), QStringLiteral("0223456789"),
                                        QStringLiteral("234-56-78901"),
                                        QStringLiteral("2345678901")));
    EXPECT_FALSE(YogiyoNeedsConfirmation(QStringLiteral("0223456789"), QStringLiteral("0223456789"),
                                         QStringLiteral("234-56-78901"),
                                         QStringLiteral("2345678901")));
}

TEST(IntegrationRules, AYogiyoStoreOffersConnectOrItsStatusAndConnectRequestsOrResumes)
{
    struct TCase
    {
        const char *Mapped;
        S Status;
        bool Button;
        const char *StatusKey;
        TYogiyoAction Action;
    };
    // The mapped id names the holder of the link: "fendix" and a store number, here 104 for the
    // asking store. "null" and "S-1" name no such store, so even amsDone still offers a new
    // request. A paused link is resumed by its own store alone; for fendix999 the button gives way
    // to the status line.
    const TCase cases[] = {
        {"null", S::amsNone, true, "", TYogiyoAction::yaRequest},
        {"S-1", S::amsDone, true, "", TYogiyoAction::yaRequest},
        {"S-1", S::amsPaused, true, "", TYogiyoAction::yaRequest},
        {"fendix104", S::amsPaused, true, "", TYogiyoAction::yaResume},
        {"fendix999", S::amsPaused, false,
         "text.Stores.StoreAgencies.Commons.integratedByAnotherStore", TYogiyoAction::yaNone},
        {"fendix104", S::amsDone, false, "text.Stores.StoreAgencies.Commons.integrated",
         TYogiyoAction::yaNone},
        {"fendix999", S::amsDone, false,
         "text.Stores.StoreAgencies.Commons.integratedByAnotherStore", TYogiyoAction::yaNone},
        {"fendix999", S::amsAnotherFendixStoreMapped, false, "", TYogiyoAction::yaNone},
    };
    for (const TCase &c : cases) {
        const TYogiyoItemView view = YogiyoItemView(QLatin1String(c.Mapped), c.Status, 104);
        EXPECT_EQ(view.ShowButton, c.Button) << c.Mapped << static_cast<int>(c.Status);
        EXPECT_EQ(view.StatusKey, QLatin1String(c.StatusKey)) << c.Mapped;
        // The button and the action must agree: each row with a button has an action other than
        // yaNone, and each row without one has yaNone.
        EXPECT_EQ(YogiyoActionOf(QLatin1String(c.Mapped), c.Status, 104), c.Action) << c.Mapped;
    }
    EXPECT_EQ(YogiyoItemView(QStringLiteral("fendix104"), S::amsDone, 104).StatusStyle,
              QStringLiteral("labels-captions-regular-darkgreen"));
}

TEST(IntegrationRules, TheCouplingCountdownDropsWholeHoursAndShowsMinutesAndSeconds)
{
    // A TDateTime counts days, so one millisecond is 1 / 86400000 of it.
    constexpr double kMs = 1.0 / 86400000.0;
    const TDateTime now = 46000.5;
    // A fraction of a day near 46000 cannot hold each millisecond exactly, so getting 599500 back
    // calls for rounding; cutting off could lose one.
    EXPECT_EQ(CouplingRemainingMs(now + 599500 * kMs, now), 599500);
    // 599500 ms are 599 whole seconds, which is 9 minutes and 59 seconds; the half second is
    // dropped, not rounded up.
    EXPECT_EQ(CountdownText(599500), QStringLiteral("09:59"));
    // 3661000 ms lose their whole hour and leave 61000, so a code valid for longer than an hour
    // shows just the part beyond it.
    EXPECT_EQ(CouplingRemainingMs(now + (3600000 + 61000) * kMs, now), 61000);
    EXPECT_LE(CouplingRemainingMs(now - 5000 * kMs, now), 0);
    EXPECT_EQ(CountdownText(0), QStringLiteral("00:00"));
    EXPECT_EQ(CountdownText(-20), QStringLiteral("00:00"));
    EXPECT_EQ(CountdownText(999), QStringLiteral("00:00"));
    EXPECT_EQ(CountdownText(60000), QStringLiteral("01:00"));
}

TEST(IntegrationRules, TheRelayChecksStopAtTheFirstThatFails)
{
    using C = TCheckState;
    struct TCase
    {
        bool Use, Installed, Running;
        H Connection;
        C I, R, K;
    };
    // A check that is not reached stays csPending, so at most one check per row is csBad. With the
    // switch off nothing is checked, even though all else is fine. The last check tells two states
    // apart: bcsNotConnected leaves it pending, while bcsTryConnecting counts as bad.
    const TCase cases[] = {
        {false, true, true, H::bcsConnected, C::csPending, C::csPending, C::csPending},
        {true, false, true, H::bcsConnected, C::csBad, C::csPending, C::csPending},
        {true, true, false, H::bcsConnected, C::csGood, C::csBad, C::csPending},
        {true, true, true, H::bcsNotConnected, C::csGood, C::csGood, C::csPending},
        {true, true, true, H::bcsTryConnecting, C::csGood, C::csGood, C::csBad},
        {true, true, true, H::bcsConnected, C::csGood, C::csGood, C::csGood},
    };
    for (const TCase &c : cases) {
        const TRelayChecks checks = RelayChecks(c.Use, c.Installed, c.Running, c.Connection);
        EXPECT_EQ(checks.Installed, c.I);
        EXPECT_EQ(checks.Running, c.R);
        EXPECT_EQ(checks.Connected, c.K);
    }
}

} // namespace
