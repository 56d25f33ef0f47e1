// The main window's own popups: the notice of orders the server completed by itself (its box,
// its two buttons, the closes it refuses), the addresses an advertisement may open, and the
// pictures of every popup in both style sets.

#include "ManualDueClock.h"
#include "NotificationTests.h"

#include "UAdvertisementHandler.h"
#include "UFendixButtons.h"
#include "UFendixCheckBoxes.h"
#include "UFendixImages.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFrameFailCreateHalvoOrder.h"
#include "UFrmAdvertisement.h"
#include "UFrmBlockInternalServerError.h"
#include "UFrmChangeStoreProgram.h"
#include "UFrmFailRefreshStore.h"
#include "UFrmLogOutUserByRefreshTokenExpired.h"
#include "UFrmOrderFinishedAutoCompleted.h"
#include "UFrmRefreshAgenciesInfo.h"
#include "UFrmResynchronizeInformation.h"
#include "UFrmShowHalvoDisconnected.h"
#include "UWebAddresses.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

using TAutoCompletedNotice = TFrmOrderFinishedAutoCompleted;

// The form the notice opens over (its dimming covers it).
class TNoticeOwner final : public TFendixFormAnalytic
{
public:
    TNoticeOwner()
    {
        resize(640, 400);
        auto *back = new TFendixPanel(this);
        back->SetStyleId(QStringLiteral("panels-background"));
        back->setGeometry(rect());
    }
};

// What staff do with the notice, and the answer it gives.
struct TNoticeCase
{
    const char *Name;
    std::function<void(TAutoCompletedNotice &)> Act;
    bool Confirmed;
};
void PrintTo(const TNoticeCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class AutoCompletedNoticeTest : public ::testing::TestWithParam<TNoticeCase>
{
protected:
    AutoCompletedNoticeTest() { Owner.show(); }
    TWindowKit Kit;
    TRecordedSounds Sounds;
    TNoticeOwner Owner;
};

TEST_P(AutoCompletedNoticeTest, OnlyItsButtonsEndItAndConfirmWaitsForTheBox)
{
    int shown = 0;
    bool confirmEnabledAtFirst = true;
    bool stillOpen = false;
    WhenShown<TAutoCompletedNotice>([&](TAutoCompletedNotice *ANotice) {
        ++shown;
        EXPECT_EQ(ANotice->Title()->Text(), Kit.Text("text.Orders.Commons.orderFinishedTitle"));
        confirmEnabledAtFirst = ANotice->ConfirmButton()->isEnabled();
        // Esc and a close from outside are refused.
        PressKey(ANotice, Qt::Key_Escape);
        ANotice->close();
        stillOpen = ANotice->isVisible();
        GetParam().Act(*ANotice);
    });
    EXPECT_EQ(TAutoCompletedNotice::Execute(&Owner), GetParam().Confirmed);
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(confirmEnabledAtFirst);
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(Sounds.Played.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AutoCompletedNoticeTest,
    ::testing::Values(TNoticeCase{"Close",
                                  [](TAutoCompletedNotice &A) { ClickOn(A.CloseButton()); }, false},
                      TNoticeCase{"TickAndConfirm",
                                  [](TAutoCompletedNotice &A) {
                                      ClickOn(A.DoNotShowBox());
                                      EXPECT_TRUE(A.ConfirmButton()->isEnabled());
                                      ClickOn(A.ConfirmButton());
                                  },
                                  true},
                      TNoticeCase{"TickUntickThenConfirmThenClose",
                                  [](TAutoCompletedNotice &A) {
                                      ClickOn(A.DoNotShowBox());
                                      ClickOn(A.DoNotShowBox());
                                      EXPECT_FALSE(A.ConfirmButton()->isEnabled());
                                      ClickOn(A.ConfirmButton()); // disabled: nothing
                                      EXPECT_TRUE(A.isVisible());
                                      ClickOn(A.CloseButton());
                                  },
                                  false}),
    [](const ::testing::TestParamInfo<TNoticeCase> &AInfo) {
        return std::string(AInfo.param.Name);
    });

class AutoCompletedNoticeShots : public ::testing::TestWithParam<const char *>
{
protected:
    AutoCompletedNoticeShots() : Kit(QString::fromLatin1(GetParam()))
    {
        TFendixFormBase::SetMainForm(&Owner);
        Owner.show();
    }
    ~AutoCompletedNoticeShots() override { TFendixFormBase::SetMainForm(nullptr); }
    TWindowKit Kit;
    TRecordedSounds Sounds;
    TNoticeOwner Owner;
};

// As it opens, and with the box ticked; on a small monitor, then on a large one (the owner, the
// program's main form, half as large again).
TEST_P(AutoCompletedNoticeShots, BothStyleSetsOnASmallAndALargeMonitor)
{
    for (const QString &size : {QStringLiteral("small"), QStringLiteral("large")}) {
        SCOPED_TRACE(size.toStdString());
        if (size == QLatin1String("large"))
            ChangeScale(&Owner, 3, 2);
        WhenShown<TAutoCompletedNotice>([&](TAutoCompletedNotice *ANotice) {
            Kit.Clock.Step(100);
            ShootWindow(QStringLiteral("board"), QStringLiteral("auto_completed_") + size,
                        Kit.Set(), ANotice);
            // The three parts of the first line stand side by side, centred.
            const auto *first = ANotice->findChild<QWidget *>(QStringLiteral("lblSubTitle01"));
            const auto *third = ANotice->findChild<QWidget *>(QStringLiteral("lblSubTitle03"));
            ASSERT_NE(first, nullptr);
            ASSERT_NE(third, nullptr);
            const int leftRoom = first->x();
            const int rightRoom = first->parentWidget()->width() - third->geometry().right() - 1;
            EXPECT_LE(std::abs(leftRoom - rightRoom), 2);
            ClickOn(ANotice->DoNotShowBox());
            Kit.Clock.Step(100, 20); // the tick's ripple has faded
            ShootWindow(QStringLiteral("board"), QStringLiteral("auto_completed_ticked_") + size,
                        Kit.Set(), ANotice);
            ClickOn(ANotice->ConfirmButton());
        });
        EXPECT_TRUE(TAutoCompletedNotice::Execute(&Owner));
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, AutoCompletedNoticeShots, StyleSets(), StyleSetName);

// Only an absolute http or https address with a host reaches the browser: an advertisement's
// address comes from outside and must not start a program or open a file.
TEST(WebAddresses, OnlyHttpAndHttpsWithAHostAreOpened)
{
    std::vector<QString> opened;
    const TWebOpener previous = InstallWebOpener([&opened](const QUrl &AUrl) {
        opened.push_back(AUrl.toString());
        return true;
    });
    const struct
    {
        const char *Address;
        bool Opens;
    } cases[] = {
        {"https://example.com/landing?id=3", true},
        {"http://example.com", true},
        {"HTTPS://EXAMPLE.COM/a", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com/x", false},
        {"/usr/bin/xterm", false},
        {"https:///nohost", false},
        {"", false},
        {"smb://host/share", false},
    };
    for (const auto &c : cases) {
        opened.clear();
        EXPECT_EQ(OpenWebAddress(QString::fromUtf8(c.Address)), c.Opens) << c.Address;
        EXPECT_EQ(opened.size(), c.Opens ? 1U : 0U) << c.Address;
    }
    InstallWebOpener(previous);
}

// Every other popup of the main window as it opens, in both style sets; each is ended the way
// staff end it.
struct TPopupShot
{
    const char *Name;
    // Runs the popup over AOwner; AShoot is called once it shows, then the popup is ended.
    std::function<void(QWidget *AOwner, const std::function<void(QWidget *)> &AShoot)> Run;
};

void PrintTo(const TPopupShot &AShot, std::ostream *AOut)
{
    *AOut << AShot.Name;
}

template <class T, class TEnd>
void ShootThenEnd(const std::function<void(QWidget *)> &AShoot, TEnd AEnd)
{
    WhenShown<T>([AShoot, AEnd](T *APopup) {
        AShoot(APopup);
        AEnd(APopup);
    });
}

// Presses the retry popup's reconnect and shoots it while the retry waits for the server; then
// the retry fails (AAnswer, the retry's answer) and the popup is closed.
template <class T>
void ShootWhileRetrying(const std::function<void(QWidget *)> &AShoot,
                        std::function<void(bool)> &AAnswer)
{
    WhenShown<T>([AShoot, &AAnswer](T *APopup) {
        ClickOn(APopup->ReconnectButton());
        AShoot(APopup);
        AAnswer(false);
        ClickOn(APopup->CloseApplicationButton());
    });
}

const TPopupShot kPopupShots[] = {
    {"session_expired",
     [](QWidget *AOwner, const auto &AShoot) {
         ShootThenEnd<TFrmLogOutUserByRefreshTokenExpired>(
             AShoot, [](auto *APopup) { ClickOn(APopup->Button()); });
         EXPECT_EQ(TFrmLogOutUserByRefreshTokenExpired::ExecuteWith(AOwner), ModalResults::mrOk);
     }},
    {"server_error",
     [](QWidget *AOwner, const auto &AShoot) {
         ShootThenEnd<TFrmBlockInternalServerError>(
             AShoot, [](auto *APopup) { ClickOn(APopup->Button()); });
         EXPECT_EQ(TFrmBlockInternalServerError::ExecuteWith(AOwner), ModalResults::mrOk);
     }},
    {"store_refresh_failed",
     [](QWidget *AOwner, const auto &AShoot) {
         ShootThenEnd<TFrmFailRefreshStore>(
             AShoot, [](auto *APopup) { ClickOn(APopup->CloseApplicationButton()); });
         EXPECT_FALSE(TFrmFailRefreshStore::Execute(AOwner, 101, {}));
     }},
    // While its retry waits for the server: both buttons off.
    {"store_refresh_retrying",
     [](QWidget *AOwner, const auto &AShoot) {
         std::function<void(bool)> answer;
         ShootWhileRetrying<TFrmFailRefreshStore>(AShoot, answer);
         EXPECT_FALSE(TFrmFailRefreshStore::Execute(
             AOwner, 101,
             [&answer](int, std::function<void(bool)> ADone) { answer = std::move(ADone); }));
     }},
    {"agencies_failed",
     [](QWidget *, const auto &AShoot) {
         ShootThenEnd<TFrmRefreshAgenciesInfo>(
             AShoot, [](auto *APopup) { ClickOn(APopup->CloseApplicationButton()); });
         EXPECT_FALSE(TFrmRefreshAgenciesInfo::Execute({}));
     }},
    {"agencies_retrying",
     [](QWidget *, const auto &AShoot) {
         std::function<void(bool)> answer;
         ShootWhileRetrying<TFrmRefreshAgenciesInfo>(AShoot, answer);
         EXPECT_FALSE(TFrmRefreshAgenciesInfo::Execute(
             [&answer](std::function<void(bool)> ADone) { answer = std::move(ADone); }));
     }},
    {"store_program",
     [](QWidget *AOwner, const auto &AShoot) {
         ShootThenEnd<TFrmChangeStoreProgram>(
             AShoot, [](auto *APopup) { ClickOn(APopup->ConfirmButton()); });
         EXPECT_TRUE(TFrmChangeStoreProgram::Execute(AOwner));
     }},
    {"advertisement",
     [](QWidget *AOwner, const auto &AShoot) {
         ShootThenEnd<TFrmAdvertisement>(
             AShoot, [](auto *APopup) { ClickOn(APopup->DoNotShowTodayButton()); });
         TAdvertisement advertisement;
         EXPECT_TRUE(TFrmAdvertisement::Execute(AOwner, advertisement));
     }},
    {"relay_not_installed",
     [](QWidget *AOwner, const auto &AShoot) {
         ShootThenEnd<TFrmShowHalvoDisconnected>(AShoot, [](auto *APopup) {
             // The platform's small logo is never blown up past its largest picture (96
             // pixels): it stays sharp on every scale.
             const QRectF logo = APopup->LogoImage()->DestinationRect();
             EXPECT_GT(logo.width(), 0);
             EXPECT_LE(logo.width(), 96);
             EXPECT_LE(logo.height(), 96);
             ClickOn(APopup->StopButton());
         });
         EXPECT_EQ(TFrmShowHalvoDisconnected::Execute(
                       AOwner, THalvoConnectionResult::bcrAppNotInstalled, "15441234"),
                   ModalResults::mrStopIntegration);
     }},
    {"relay_not_running",
     [](QWidget *AOwner, const auto &AShoot) {
         ShootThenEnd<TFrmShowHalvoDisconnected>(AShoot, [](auto *APopup) {
             // A press on the dimmed area and Esc leave it open: staff must choose.
             ClickDimming(APopup);
             PressKey(APopup, Qt::Key_Escape);
             EXPECT_TRUE(APopup->isVisible());
             ClickOn(APopup->ConfirmButton());
         });
         EXPECT_EQ(TFrmShowHalvoDisconnected::Execute(
                       AOwner, THalvoConnectionResult::bcrInitializeFailed, "0215447777"),
                   ModalResults::mrOk);
     }},
    {"relay_order_failed",
     [](QWidget *, const auto &AShoot) {
         ShootThenEnd<TFrameFailCreateHalvoOrder>(
             AShoot, [](auto *APopup) { ClickOn(APopup->CancelButton()); });
         EXPECT_FALSE(TFrameFailCreateHalvoOrder::Execute());
     }},
    {"resynchronizing",
     [](QWidget *AOwner, const auto &AShoot) {
         TManualDueClock clock;
         ShootThenEnd<TFrmResynchronizeInformation>(AShoot, [&clock](auto *APopup) {
             // The steps run by themselves, one pause each, and close it.
             for (int i = 0; i < 10 && APopup->isVisible(); ++i)
                 clock.Advance(TResynchronizeSteps::kMinPauseMs
                               + TResynchronizeSteps::kPauseSpreadMs);
         });
         EXPECT_EQ(TFrmResynchronizeInformation::ExecuteWith(AOwner), ModalResults::mrOk);
     }},
};

// The owner is the program's main form: on a large monitor ("large", half as large again) the
// popups take its scale.
class MainWindowPopupShots
    : public ::testing::TestWithParam<std::tuple<TPopupShot, const char *, const char *>>
{
protected:
    MainWindowPopupShots() : Kit(QString::fromLatin1(std::get<1>(GetParam())))
    {
        TFendixFormBase::SetMainForm(&Owner);
        Owner.show();
        if (Size() == "large")
            ChangeScale(&Owner, 3, 2);
    }
    ~MainWindowPopupShots() override { TFendixFormBase::SetMainForm(nullptr); }
    static std::string Size() { return std::get<2>(GetParam()); }
    TWindowKit Kit;
    TRecordedSounds Sounds;
    TNoticeOwner Owner;
};

TEST_P(MainWindowPopupShots, BothStyleSetsOnASmallAndALargeMonitor)
{
    const TPopupShot &popup = std::get<0>(GetParam());
    int shots = 0;
    QSize shown;
    popup.Run(&Owner, [&](QWidget *AWindow) {
        Kit.Clock.Step(100);
        shown = AWindow->size();
        ShootWindow(QStringLiteral("board"),
                    QString::fromLatin1(popup.Name) + QLatin1Char('_')
                        + QString::fromStdString(Size()),
                    Kit.Set(), AWindow);
        ++shots;
    });
    EXPECT_EQ(shots, 1);
    EXPECT_TRUE(Sounds.Played.empty());
    // Each size its own: the large popup is half as large again.
    static std::map<std::string, QSize> small;
    const std::string key = std::string(popup.Name) + std::get<1>(GetParam());
    if (Size() == "small") {
        small[key] = shown;
    } else if (small.contains(key)) {
        EXPECT_NEAR(shown.width(), small[key].width() * 3 / 2, 2) << popup.Name;
    }
}

INSTANTIATE_TEST_SUITE_P(Popups, MainWindowPopupShots,
                         ::testing::Combine(::testing::ValuesIn(kPopupShots), StyleSets(),
                                            ::testing::Values("small", "large")),
                         [](const auto &AInfo) {
                             return std::string(std::get<0>(AInfo.param).Name) + "_"
                                    + std::string(std::get<1>(AInfo.param)) + "_"
                                    + std::string(std::get<2>(AInfo.param));
                         });

} // namespace
