// The help popups: their decisions (shape, version line, QR texts, which addresses open), the
// QR codes read back from the windows' pictures with a real reader (zbarimg), the chat link the
// server issues, the promotion banner that never holds the popup up, and the pictures of every
// popup in both style sets on a small and a large monitor.

#include "EventWaits.h"
#include "PoolWaits.h"
#include "StandInSessions.h"
#include "WindowTests.h"

#include "UAppSettings.h"
#include "UDataAccess.CurlClients.h"
#include "UDataAccess.Endpoints.h"
#include "UFendixButtons.h"
#include "UFendixFormBases.h"
#include "UFendixGlyphButtons.h"
#include "UFendixImages.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFrmCustomerService.h"
#include "UFrmQRCode.h"
#include "UFrmShowContactQrCode.h"
#include "UFrmWexoStore.h"
#include "UHandOvers.h"
#include "UHelpdeskPresentations.h"
#include "UQrCodes.h"
#include "UUsers.h"
#include "UWebAddresses.h"

#include <QObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// What a phone would read in APicture: zbarimg's text of the one QR code in it (empty: none).
QString ReadQrCode(const QImage &APicture)
{
    // The folder removes itself and the picture when the function returns.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("code.png"));
    if (!APicture.save(path))
        return {};
    QProcess reader;
    // The raw option prints the code's text without its type in front, so the output can be
    // compared with an address directly.
    reader.start(QStringLiteral("zbarimg"),
                 {QStringLiteral("--quiet"), QStringLiteral("--raw"), path});
    // Also false when zbarimg cannot be started, so an empty result may mean that the reader is
    // not installed.
    if (!reader.waitForFinished(30000))
        return {};
    // The reader ends its output with a line break, which is not part of the code.
    return QString::fromUtf8(reader.readAllStandardOutput()).trimmed();
}

// The two telephone lines read side by side: their numbers, and the lines under them, stand
// level (within a pixel of rasterising).
void ExpectTelephoneLinesLevel(QWidget *APopup)
{
    // One picture serves both pairs, so the positions compared come from the same rendering.
    const QImage image = APopup->grab().toImage();
    for (const auto &[left, right] : {std::pair{"lblNumber01", "lblNumber02"},
                                      std::pair{"lblOperatingHours01", "lblOperatingHours02"}}) {
        const auto *first = APopup->findChild<QWidget *>(QLatin1String(left));
        const auto *second = APopup->findChild<QWidget *>(QLatin1String(right));
        // A failed ASSERT leaves this helper only; the calling test goes on with its next step.
        ASSERT_NE(first, nullptr) << left;
        ASSERT_NE(second, nullptr) << right;
        const QRect firstInk = InkIn(image, RectIn(APopup, first), 200);
        const QRect secondInk = InkIn(image, RectIn(APopup, second), 200);
        // Two lines without ink would have equal tops and pass, so each must first be shown to
        // have some.
        ASSERT_FALSE(firstInk.isNull()) << left;
        ASSERT_FALSE(secondInk.isNull()) << right;
        EXPECT_LE(std::abs(firstInk.top() - secondInk.top()), 1) << left << " " << right;
    }
}

TEST(ContactCentreShape, ARoadShopHasNoBusinessLineAndIsTwentyPixelsLower)
{
    const TContactCentreShape store = ContactCentreShape(false);
    const TContactCentreShape road = ContactCentreShape(true);
    EXPECT_TRUE(store.ShowsBusinessLine);
    EXPECT_FALSE(road.ShowsBusinessLine);
    // Only the differences are pinned here (80 - 60 and 549 - 529), so both shapes may change
    // together without breaking the test.
    EXPECT_EQ(store.NumberPanelHeight - road.NumberPanelHeight, 20);
    EXPECT_EQ(store.PopupHeight - road.PopupHeight, 20);
}

TEST(SupportVersionText, ProductionShowsNeitherTargetNorQcVersion)
{
    // The two calls differ only in the target, so the difference in the texts comes from the
    // target alone.
    EXPECT_EQ(SupportVersionText(QStringLiteral("버전"), QStringLiteral("production"),
                                 QStringLiteral("1.4.2"), QStringLiteral("QC-7")),
              QStringLiteral("버전 1.4.2"));
    EXPECT_EQ(SupportVersionText(QStringLiteral("버전"), QStringLiteral("qc"),
                                 QStringLiteral("1.4.2"), QStringLiteral("QC-7")),
              QStringLiteral("버전 qc 1.4.2-QC-7"));
}

TEST(QrFormPresentation, OnlyTheManualOffersItsPageOnThePc)
{
    // One row for each kind; the manual's row also covers the path that leaves the switch in
    // QrFormPresentation.
    const struct
    {
        TQRFormType Type;
        const char *TitleKey;
        bool ShowsLink;
        int Height;
    } cases[] = {
        {TQRFormType::qrManual, "text.Commons.CustomerService.TitleQR", true, 448},
        {TQRFormType::qrKakao, "text.Commons.CustomerService.TitleKakao", false, 380},
        {TQRFormType::qrAirTable, "text.Commons.CustomerService.TitleAirTable", false, 380},
    };
    for (const auto &c : cases) {
        const TQrFormPresentation shown = QrFormPresentation(c.Type);
        // Compares the characters, since equal literals in two source files need not share an
        // address.
        EXPECT_STREQ(shown.TitleKey, c.TitleKey);
        EXPECT_EQ(shown.ShowsLink, c.ShowsLink) << c.TitleKey;
        EXPECT_EQ(shown.PopupHeight, c.Height) << c.TitleKey;
    }
}

TEST(RemoteSupportAddress, OnlyAnHttpsAddressWithAHostIsOpened)
{
    // Each refused row fails in its own way: plain http, a foreign scheme, a missing host, nothing
    // at all. The row with spaces around it passes because the address is trimmed before the
    // strict parse.
    const struct
    {
        const char *Configured;
        bool Opens;
    } cases[] = {
        {"https://remote.example.com/start", true},
        {" https://remote.example.com/ ", true},
        {"http://remote.example.com/start", false},
        {"javascript:alert(1)", false},
        {"https:///nohost", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(!RemoteSupportAddress(QString::fromLatin1(c.Configured)).isEmpty(), c.Opens)
            << c.Configured;
}

TEST(QrCodeRect, ScalesByTheShorterSideFromTheTopLeft)
{
    // Wider than high: by the height.
    EXPECT_EQ(QrCodeRect(QSizeF(300, 100), QSize(25, 25)), QRectF(0, 0, 100, 100));
    // Higher than wide: by the width, truncated.
    EXPECT_EQ(QrCodeRect(QSizeF(101, 300), QSize(29, 29)), QRectF(0, 0, 101, 101));
    // An empty code must give an empty rectangle rather than a division by its zero width.
    EXPECT_TRUE(QrCodeRect(QSizeF(100, 100), QSize()).isEmpty());
}

// ---- Windows -------------------------------------------------------------------------------

class THelpOwner final : public TFendixFormAnalytic
{
public:
    THelpOwner()
    {
        // The size comes first, because the background panel takes its geometry from rect() below.
        resize(900, 700);
        auto *back = new TFendixPanel(this);
        back->SetStyleId(QStringLiteral("panels-background"));
        back->setGeometry(rect());
    }
};

class HelpdeskWindows : public ::testing::Test
{
protected:
    HelpdeskWindows()
    {
        TFendixFormBase::SetMainForm(&Owner);
        Owner.show();
        FPrevious = InstallWebOpener([this](const QUrl &AUrl) {
            Opened.push_back(AUrl.toString());
            return true;
        });
    }
    ~HelpdeskWindows() override
    {
        // The installed opener captures this fixture, so the previous one must be back before the
        // fixture ends. The main form is cleared here too, while Owner still exists, because
        // members are destroyed only after this body.
        InstallWebOpener(FPrevious);
        TFendixFormBase::SetMainForm(nullptr);
    }
    // Declared before Owner, so the kit is there when the window is built and still there when it
    // is destroyed.
    TWindowKit Kit;
    THelpOwner Owner;
    std::vector<QString> Opened;

private:
    TWebOpener FPrevious;
};

// The manual's QR code, read back from the popup's picture, is the configured manual address;
// its button opens that address; a road shop's contact popup leads there too.
TEST_F(HelpdeskWindows, TheManualQrCodeReadsAsTheConfiguredAddress)
{
    const QString manual = AppSettings().Default().SupportManualUrl();
    QString read;
    bool linkShown = false;
    // The handler is registered before Execute, which returns only once the popup has ended; the
    // steps inside run while it is open.
    WhenShown<TFrmCustomerService>([&](TFrmCustomerService *APopup) {
        EXPECT_FALSE(APopup->BusinessLine()->isVisible());
        // Nested for the same reason: the QR popup's handler must be waiting before the click on
        // ManualPanel opens that popup. It closes the QR popup itself, after which the contact
        // popup can be closed.
        WhenShown<TFrmQRCode>([&](TFrmQRCode *AQr) {
            Kit.Clock.Step(100);
            // Read before the clicks, while the QR popup is still on the screen.
            read = ReadQrCode(RenderOf(AQr));
            linkShown = AQr->LinkButton()->isVisible();
            ClickOn(AQr->LinkButton());
            ClickOn(AQr->CloseButton());
        });
        ClickOn(APopup->ManualPanel());
        ClickOn(APopup->CloseImage());
    });
    EXPECT_EQ(TFrmCustomerService::Execute(&Owner, true, 101), ModalResults::mrOk);
    EXPECT_EQ(read, manual);
    EXPECT_TRUE(linkShown);
    // Comparing the whole list also shows that the link was opened once and that nothing else was.
    EXPECT_EQ(Opened, std::vector<QString>{manual});
}

// The remote-support site opens over https only; the video guide opens; without a store the chat
// is not offered (its address is issued for a store's user).
TEST_F(HelpdeskWindows, RemoteSupportOpensOnlyOverHttpsAndTheChatNeedsAStore)
{
    TDefaultAppSetting &settings = AppSettings().Default();
    // The setting belongs to the application, not to the fixture, so it is put back at the end for
    // the tests that follow.
    const QString saved = settings.SupportRemoteUrl();
    for (const QString &configured : {QStringLiteral("http://remote.example.com/"),
                                      QStringLiteral("https://remote.example.com/")}) {
        // Opened lives as long as the fixture, so the first round's addresses must not reach the
        // second round's comparison.
        Opened.clear();
        settings.WriteString(QStringLiteral("general.support-remote-url"), configured);
        // Starts as the opposite of what is expected, so a popup that never appeared fails the
        // test.
        bool chatShown = true;
        WhenShown<TFrmCustomerService>([&](TFrmCustomerService *APopup) {
            chatShown = APopup->ChatPanel()->isVisible();
            ClickOn(APopup->RemoteSupportPanel());
            ClickOn(APopup->VideoPanel());
            ClickOn(APopup->CloseImage());
        });
        // Store 0 stands for no store, which must hide the chat panel.
        TFrmCustomerService::Execute(&Owner, false, 0);
        EXPECT_FALSE(chatShown);
        const bool https = configured.startsWith(QLatin1String("https"));
        std::vector<QString> expected;
        // The expected list follows the order of the clicks. Over http it holds only the video
        // address, over https the remote site and then the video.
        if (https)
            expected.push_back(configured);
        expected.push_back(settings.SupportVideoUrl());
        EXPECT_EQ(Opened, expected) << configured.toStdString();
    }
    settings.WriteString(QStringLiteral("general.support-remote-url"), saved);
}

class HelpdeskOnTheStandIn : public HelpdeskWindows
{
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test's body, so no test runs against a
    // server that did not start.
    void SetUp() override { ASSERT_TRUE(Session.Start()); }
    TStandInSession Session;
};

// The chat's QR code carries the address the server issued: a ticket the stand-in knows, and
// neither the user's nor the store's names or phones. Its button opens that address.
TEST_F(HelpdeskOnTheStandIn, TheChatQrCodeCarriesTheServersTicketAndNoPersonalData)
{
    QString read;
    QString link;
    // Waits on the popup's reading state, not on a fixed time. IsReading is also false before the
    // first show event, so the condition means something only for a popup already shown.
    WhenReady<TFrmShowContactQrCode>(
        [](TFrmShowContactQrCode *APopup) { return !APopup->IsReading(); },
        [&](TFrmShowContactQrCode *APopup) {
            Kit.Clock.Step(100);
            // The link is taken here because the popup is gone once Execute has returned.
            link = APopup->ChatLink();
            read = ReadQrCode(RenderOf(APopup));
            ClickOn(APopup->ConnectButton());
            ClickOn(APopup->CloseButton());
        });
    EXPECT_EQ(TFrmShowContactQrCode::Execute(&Owner, nullptr, TStandInSession::kStoreId),
              ModalResults::mrOk);
    // Must come before the comparison: if the read had failed, link and read would both be empty
    // and would agree.
    ASSERT_FALSE(link.isEmpty());
    EXPECT_EQ(read, link);
    EXPECT_TRUE(link.startsWith(Session.Server().BaseUrl()
                                + QStringLiteral("/static/pages/channel-talk/index.html?ticket=")))
        << link.toStdString();
    const TUser *user = CurrentUser();
    // Empty values are passed over, since every string contains the empty one and the check would
    // fail for no reason.
    for (const QString &personal :
         {user->GetLoginId(), user->GetName(), user->GetPhone(), QStringLiteral("storeName")})
        EXPECT_FALSE(!personal.isEmpty() && link.contains(personal)) << personal.toStdString();
    EXPECT_EQ(Opened, std::vector<QString>{link});
    // One request for the whole life of the popup, as the FStarted guard in showEvent promises.
    EXPECT_EQ(Session.Variables("contactChatLink").size(), 1u);
}

// A chat address that cannot be had leaves the box white and the button off, and says so.
TEST_F(HelpdeskOnTheStandIn, WithoutAChatAddressTheBoxStaysWhiteAndTheButtonOff)
{
    // Arms five failures for this operation, so a repeated request would meet the error as well
    // and could not turn the test into a success.
    Session.Server().Control("fail",
                             {{"operationName", "contactChatLink"}, {"status", 500}, {"count", 5}});
    bool enabled = true;
    // Starts as a mark no empty reading can be confused with, so the final check proves that the
    // picture was really examined.
    QString read = QStringLiteral("?");
    WhenReady<TFrmShowContactQrCode>(
        [](TFrmShowContactQrCode *APopup) { return !APopup->IsReading(); },
        [&](TFrmShowContactQrCode *APopup) {
            enabled = APopup->ConnectButton()->isEnabled();
            read = ReadQrCode(RenderOf(APopup));
            // Clicked although it is off: the empty Opened list at the end shows that the click
            // had no effect.
            ClickOn(APopup->ConnectButton());
            ClickOn(APopup->CloseButton());
        });
    TFrmShowContactQrCode::Execute(&Owner, nullptr, TStandInSession::kStoreId);
    EXPECT_FALSE(enabled);
    EXPECT_TRUE(read.isEmpty());
    EXPECT_TRUE(Opened.empty());
}

class PromotionOnTheStandIn : public HelpdeskOnTheStandIn
{
protected:
    void SetUp() override
    {
        HelpdeskOnTheStandIn::SetUp();
        // Must happen before a popup opens, because BannerAddress reads the endpoint when the
        // download starts.
        OverrideServerEndpoint(QStringLiteral("host-cloudfront"),
                               Session.Server().BaseUrl() + QStringLiteral("/static"));
    }
    // Runs after each test, so the address of a server that has ended does not stay in the
    // override.
    void TearDown() override { OverrideServerEndpoint(QStringLiteral("host-cloudfront"), {}); }
};

// While the banner is held on the way the popup shows its placeholder and answers (the site's
// button, the close); a banner that arrives takes the placeholder's place.
TEST_F(PromotionOnTheStandIn, ThePlaceholderShowsAtOnceAndTheBannerNeverHoldsThePopupUp)
{
    // The server keeps the banner's reply back until it is told to release it, so the loading
    // state lasts as long as the test needs.
    Session.Server().Control("delay",
                             {{"path", "/static/banners/wexo-banner.png"}, {"hold", true}});
    // Both flags start as the opposite of the expected values, so a handler that never ran cannot
    // pass.
    bool placeholderShown = false;
    bool bannerShown = true;
    QString siteRead;
    WhenShown<TFrmWexoStore>([&](TFrmWexoStore *APopup) {
        // Only when the server reports the request as held is the download known to be on its way;
        // looking earlier could test a popup that had not asked yet.
        ASSERT_TRUE(ProcessEventsUntil(
            [&] { return Session.Server().Control("held")["held"].get<int>() == 1; }, 20000));
        placeholderShown = APopup->Placeholder()->isVisible();
        bannerShown = APopup->Banner()->isVisible();
        siteRead = ReadQrCode(RenderOf(APopup));
        ClickOn(APopup->LinkButton());
        ClickOn(APopup->CloseImage());
    });
    EXPECT_EQ(TFrmWexoStore::Execute(&Owner), ModalResults::mrCancel);
    // Released only after Execute has returned, which shows that the popup could be used and
    // closed with its banner still outstanding.
    Session.Server().Control("release");
    EXPECT_TRUE(placeholderShown);
    EXPECT_FALSE(bannerShown);
    const QString site = AppSettings().Default().StoreProgramSiteUrl();
    EXPECT_EQ(siteRead, site);
    EXPECT_EQ(Opened, std::vector<QString>{site});

    // Not held: the banner comes.
    bool arrived = false;
    // The loading state ends on a failure too, so the handler looks at which of the two widgets is
    // visible to tell success.
    WhenReady<TFrmWexoStore>([](TFrmWexoStore *APopup) { return !APopup->IsBannerLoading(); },
                             [&](TFrmWexoStore *APopup) {
                                 arrived = APopup->Banner()->isVisible()
                                           && !APopup->Placeholder()->isVisible();
                                 ClickOn(APopup->CloseImage());
                             });
    TFrmWexoStore::Execute(&Owner);
    EXPECT_TRUE(arrived);
}

// The banner's download as it answers: the picture, or a null image.
QImage BannerFrom(const QString &AAddress)
{
    // The optional keeps "no answer yet" apart from "answered with a null image"; both end as a
    // null image in the return value, but only the first fails the wait below.
    std::optional<QImage> banner;
    TFrmWexoStore::DownloadBannerAsync(AAddress, TLifetimeToken(),
                                       [&](const QImage &ABanner) { banner = ABanner; });
    // The callback writes to a local variable, so the function has to wait here for the answer.
    // The 20 seconds are well above the download's own limit of 8.
    EXPECT_TRUE(ProcessEventsUntil([&] { return banner.has_value(); }, 20000))
        << AAddress.toStdString();
    return banner.value_or(QImage());
}

// An unreachable banner host: the placeholder stays, nothing is logged as shown.
TEST(PromotionBanner, AnUnreachableOrPlainHttpHostGivesNoPicture)
{
    // The two addresses fail in different places: the https one passes the scheme check and fails
    // in the transfer, the http one is refused before any request is made.
    EXPECT_TRUE(BannerFrom(QStringLiteral("https://127.0.0.1:1/b.png")).isNull());
    EXPECT_TRUE(BannerFrom(QStringLiteral("http://127.0.0.1:1/b.png")).isNull());
}

// Banners their host holds wait on the transfer thread: other work on the hand-over pool (a
// board read's reply, say) still runs while as many as the pool has workers are held.
TEST_F(PromotionOnTheStandIn, BannersHeldByTheirHostLeaveThePoolToOtherWork)
{
    // Holds exactly as many replies as the pool has workers. If a waiting download took up a
    // worker, none would be left for other work.
    Session.Server().Control(
        "delay",
        {{"path", "/static/banners/wexo-banner.png"}, {"hold", true}, {"count", kHandOverThreads}});
    std::vector<QImage> banners;
    // The callbacks arrive on the GUI thread, the test's own, while events are processed, so the
    // vector needs no lock.
    for (int i = 0; i < kHandOverThreads; ++i)
        TFrmWexoStore::DownloadBannerAsync(
            TFrmWexoStore::BannerAddress(), TLifetimeToken(),
            [&](const QImage &ABanner) { banners.push_back(ABanner); });
    // All the downloads must be stuck at the server before the pool is tried; with fewer, a free
    // worker could hide a blocked one.
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return Session.Server().Control("held")["held"].get<int>() == kHandOverThreads; },
        20000));

    EXPECT_TRUE(PoolWorkAnswers([&] { return !banners.empty(); }));
    // Confirms that the pool answered while the banners were still held, not because they had
    // already come through.
    EXPECT_TRUE(banners.empty());

    Session.Server().Control("release");
    ASSERT_TRUE(ProcessEventsUntil([&] { return int(banners.size()) == kHandOverThreads; }, 20000));
    // After the release each download must bring a real picture, so the long wait has cost none of
    // them its result.
    for (const QImage &banner : banners)
        EXPECT_FALSE(banner.isNull());
}

// A banner whose receiver (the popup) went before the host answered reaches no one.
TEST_F(PromotionOnTheStandIn, ABannerWhoseReceiverWentIsDropped)
{
    Session.Server().Control("delay",
                             {{"path", "/static/banners/wexo-banner.png"}, {"hold", true}});
    // A bare QObject takes the popup's part here: the download knows its receiver only through the
    // lifetime token.
    auto receiver = std::make_unique<QObject>();
    int answers = 0;
    TFrmWexoStore::DownloadBannerAsync(TFrmWexoStore::BannerAddress(),
                                       TLifetimeToken::Of(receiver.get()),
                                       [&](const QImage &) { ++answers; });
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return Session.Server().Control("held")["held"].get<int>() == 1; }, 20000));
    // The order matters: the receiver goes while the reply is held, and only then is the reply let
    // through, so it finds the lifetime already ended.
    receiver.reset();
    Session.Server().Control("release");
    // Waits until neither a transfer nor pool work is left. Checking the count sooner would pass
    // merely because the answer had not arrived yet.
    ASSERT_TRUE(ProcessEventsUntil(
        [] { return TCurlClient::TransfersInFlight() == 0 && HandOverPool().Pending() == 0; },
        20000));
    EXPECT_EQ(answers, 0);
}

// ---- Pictures ------------------------------------------------------------------------------

class HelpdeskShots : public ::testing::TestWithParam<std::tuple<const char *, const char *>>
{
protected:
    // The first parameter picks the kit's style set, the second the size. The large run rescales
    // the owner before any popup is opened.
    HelpdeskShots() : Kit(QString::fromLatin1(std::get<0>(GetParam())))
    {
        TFendixFormBase::SetMainForm(&Owner);
        Owner.show();
        if (Size() == "large")
            ChangeScale(&Owner, 3, 2);
    }
    ~HelpdeskShots() override
    {
        OverrideServerEndpoint(QStringLiteral("host-cloudfront"), {});
        TFendixFormBase::SetMainForm(nullptr);
    }
    void SetUp() override
    {
        ASSERT_TRUE(Session.Start());
        OverrideServerEndpoint(QStringLiteral("host-cloudfront"),
                               Session.Server().BaseUrl() + QStringLiteral("/static"));
    }
    static std::string Size() { return std::get<1>(GetParam()); }
    // Adds the size to the picture's name, so that "manual_qr" becomes "manual_qr_large" and the
    // two sizes do not overwrite each other.
    QString Name(const char *AWhat) const
    {
        return QString::fromLatin1(AWhat) + QLatin1Char('_') + QString::fromStdString(Size());
    }
    // Declared first and so destroyed last: the server outlives the kit and the windows that talk
    // to it.
    TStandInSession Session;
    TWindowKit Kit;
    THelpOwner Owner;
};

TEST_P(HelpdeskShots, EveryPopupInBothStyleSetsOnASmallAndALargeMonitor)
{
    // The one way pictures are taken in this test; it steps the kit's clock first, so each popup
    // is shot at the same point after its opening steps.
    const auto shoot = [&](const char *AName, QWidget *AWindow) {
        Kit.Clock.Step(100);
        ShootWindow(QStringLiteral("helpdesk"), Name(AName), Kit.Set(), AWindow);
    };
    for (const bool roadShop : {false, true}) {
        WhenShown<TFrmCustomerService>([&](TFrmCustomerService *APopup) {
            shoot(roadShop ? "contact_centre_road_shop" : "contact_centre", APopup);
            // The manual and chat popups are shot from the ordinary store only, and the level
            // check needs both telephone lines, while a road shop has no business line.
            if (!roadShop) {
                ExpectTelephoneLinesLevel(APopup);
                // Each inner handler is registered just before the click that opens its popup, and
                // closes that popup itself. The manual's popup is thus done before the chat's
                // handler is set up.
                WhenShown<TFrmQRCode>([&](TFrmQRCode *AQr) {
                    shoot("manual_qr", AQr);
                    ClickOn(AQr->CloseButton());
                });
                ClickOn(APopup->ManualPanel());
                // The chat is shot only after its address has been read; sooner, the picture would
                // show a white box and the waiting text.
                WhenReady<TFrmShowContactQrCode>(
                    [](TFrmShowContactQrCode *AChat) { return !AChat->IsReading(); },
                    [&](TFrmShowContactQrCode *AChat) {
                        shoot("chat_qr", AChat);
                        ClickOn(AChat->CloseButton());
                    });
                ClickOn(APopup->ChatPanel());
            }
            ClickOn(APopup->CloseImage());
        });
        TFrmCustomerService::Execute(&Owner, roadShop, TStandInSession::kStoreId);
    }
    // Waits for the end of the download, so the picture does not depend on how fast the banner
    // comes.
    WhenReady<TFrmWexoStore>([](TFrmWexoStore *APopup) { return !APopup->IsBannerLoading(); },
                             [&](TFrmWexoStore *APopup) {
                                 shoot("promotion", APopup);
                                 ClickOn(APopup->CloseImage());
                             });
    TFrmWexoStore::Execute(&Owner);
}

// Crosses each style set with both sizes, so a new style set gets its pictures without a change
// here.
INSTANTIATE_TEST_SUITE_P(Sets, HelpdeskShots,
                         ::testing::Combine(StyleSets(), ::testing::Values("small", "large")),
                         [](const auto &AInfo) {
                             // Joins set and size into the test's name. GoogleTest wants these
                             // names unique and made of letters, digits and underscores, which a
                             // new style set's name has to respect.
                             return std::string(std::get<0>(AInfo.param)) + "_"
                                    + std::string(std::get<1>(AInfo.param));
                         });

} // namespace
