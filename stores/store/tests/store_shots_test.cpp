// Pictures of the store tab and its popups, in both style sets, on the smallest and a large main
// window: the store page (approved, and waiting for approval), the edit popup, the two add-store
// popups, and the withdrawal's popups (agency choice, SMS verification, amount, result,
// maintenance, lock, guide).

#include "MainWindowTests.h"

#include "EventWaits.h"
#include "WindowTests.h"

#include "UDeliveryAgencyStoreWithdrawalAccounts.h"
#include "UFendixButtons.h"
#include "UFendixEdits.h"
#include "UFendixScreens.h"
#include "UFrameManageStoreSubPages.h"
#include "UFrameManageStores.h"
#include "UFrameShowStore.h"
#include "UFrmAddStore.h"
#include "UFrmEditStore.h"
#include "UFrmMain.h"
#include "UFrmPhoneAuthentication.h"
#include "UFrmRequestWithdraw.h"
#include "UManageStoreRules.h"
#include "UStoreUsers.h"
#include "UStores.h"
#include "UUsers.h"
#include "UWindowMessageQueue.h"
#include "UWithdrawPopups.h"
#include "UWithdrawRules.h"

#include <gtest/gtest.h>

namespace {

using json = nlohmann::ordered_json;

// Opens one main window per size and style set and saves pictures of the store page and the popups
// over it. ShootPopup does the popup work: it registers a handler for the popup type, runs the
// opener, and the handler prepares, checks, pictures and cancels the popup, so the opener returns
// before the next one starts. The test walks the page through its store states first, then opens
// the popups with that page and locally built data, which must outlive each call.
class StoreShots : public TMainWindowTest, public ::testing::WithParamInterface<TMainWindowShot>
{
protected:
    // Runs AOpen, which shows a popup of type T; the popup is pictured (after AReady) and closed.
    template <class T>
    void ShootPopup(const QString &AName, const std::function<void()> &AOpen,
                    const std::function<void(T *)> &AReady = {})
    {
        const TMainWindowShot &shot = GetParam();
        bool shot_taken = false;
        // The handler has to be registered before AOpen runs, because the popup is worked on and
        // closed while AOpen is still inside its call.
        WhenShown<T>([&](T *APopup) {
            // AReady is empty by default, and calling an empty std::function throws.
            if (AReady)
                AReady(APopup);
            // Lets what AReady typed or clicked reach the layout and the screen before texts are
            // measured and the picture is taken.
            ProcessEventsFor(250);
            // Every shown box keeps its title and text at least 12 design pixels in from its
            // border (the windows scale up, never down).
            EXPECT_EQ(EditTextsNearTheBorder(APopup, 12), std::vector<std::string>{})
                << AName.toStdString();
            // The size goes into the name and the set is passed beside it, so runs with other
            // parameters get pictures of their own.
            ShootWindow(QStringLiteral("stores"),
                        AName + QLatin1Char('_') + QLatin1String(shot.Size),
                        QString::fromLatin1(shot.Set), APopup);
            // The screen under the popup as staff see it: the page behind it dimmed, on any
            // desktop.
            if (QWidget *back = APopup->BackForm(); back && back->isVisible())
                SaveShot(QStringLiteral("stores"),
                         AName + QStringLiteral("_screen_") + QLatin1String(shot.Size),
                         QString::fromLatin1(shot.Set), ScreenPictureOf(back));
            shot_taken = true;
            // Ends the popup as a cancel, so AOpen returns and no step of a flow is confirmed.
            APopup->SetModalResult(ModalResults::mrCancel);
        });
        AOpen();
        // Catches an opener that never showed its popup, which would otherwise pass without a
        // picture. It is an expectation, not an assertion, so the remaining popups are still
        // pictured.
        EXPECT_TRUE(shot_taken) << AName.toStdString();
    }
};

TEST_P(StoreShots, TheStorePageAndItsPopups)
{
    const TMainWindowShot &shot = GetParam();
    {
        const std::unique_ptr<TFrmMain> shown = ShowShotWindow(shot);
        TFrmMain &main = *shown;
        UmShowManageStores open;
        // Index 0 asks for the store tab, whose sub page is searched below.
        open.MainContentIdentifier = 0;
        ASSERT_EQ(WindowMessages::Send(open), 1);
        TFrameManageStores *manage = main.ManageStoresPage();
        auto *page =
            manage->SubPage(ManageStores::TStoreTab::stStore)->findChild<TFrameShowStore *>();
        ASSERT_NE(page, nullptr);
        ProcessEventsFor(100);
        const QString size = QLatin1String(shot.Size);
        const QString set = QString::fromLatin1(shot.Set);
        ShootWindow(QStringLiteral("stores"), QStringLiteral("store_page_") + size, set, &main);

        // A store whose link waits: masked values and the notice.
        TStore waiting;
        // The status is changed on a copy, so the signed-in user's own store stays as it is for
        // the steps after.
        waiting.FromModel(*CurrentUser()->CurrentStore(), TAssignOp::aoCopy);
        waiting.SetStatus(TStoresStatus::ssCreated);
        page->RefreshStore(&waiting);
        ProcessEventsFor(100);
        ShootWindow(QStringLiteral("stores"), QStringLiteral("store_page_waiting_") + size, set,
                    &main);
        EXPECT_EQ(CutTexts(page), std::vector<std::string>{}) << "waiting";
        waiting.SetStatus(TStoresStatus::ssEnd);
        page->RefreshStore(&waiting);
        ProcessEventsFor(100);
        ShootWindow(QStringLiteral("stores"), QStringLiteral("store_page_ended_") + size, set,
                    &main);
        // The notice's one long line takes the second line's room too.
        EXPECT_EQ(CutTexts(page), std::vector<std::string>{}) << "ended";
        // Puts the real current store back on the page before the popups open over it; the edit
        // popup is given the same store.
        page->RefreshStore(CurrentUser()->CurrentStore());

        ShootPopup<TFrmEditStore>(QStringLiteral("store_edit"), [&] {
            TFrmEditStore::Execute(&main, page, *CurrentUser()->CurrentStore());
        });
        // Both add-store popups get a pointer to this one flow. The first is cancelled, so the
        // list the second one shows is filled by hand below.
        TAddStore flow;
        ShootPopup<TFrmAddStore01>(
            QStringLiteral("store_add1"),
            [&] { TFendixPopupForm::Execute<TFrmAddStore01>(&main, page, {}, {&flow}); },
            [](TFrmAddStore01 *A) {
                TypeInto(A->edtBusinessNumber, QStringLiteral("1234567890"));
                TypeInto(A->edtStoreNumber, QStringLiteral("0212345678"));
            });
        json list = json::array();
        // Gives the ids 300, 101, 302, 303, 304 and 305; the fourth store (i == 3, id 303) is the
        // ended one among approved ones.
        for (int i = 0; i < 6; ++i)
            list.push_back(
                {{"storeId", i == 1 ? 101 : 300 + i},
                 {"name", "달베노 치킨 " + std::to_string(i + 1) + "호점"},
                 {"status", i == 3 ? "END" : "APPROVED"},
                 {"roadAddress", "서울특별시 강남구 테헤란로 " + std::to_string(100 + i)},
                 {"jibunAddress", "서울특별시 강남구 역삼동 " + std::to_string(10 + i)}});
        ASSERT_TRUE(flow.StoreList->FromJson(list));
        // The popup starts with the first store chosen, and the click on item 2 then moves the
        // choice to the third.
        flow.SelectedStoreId = 300;
        ShootPopup<TFrmAddStore02>(
            QStringLiteral("store_add2"),
            [&] { TFendixPopupForm::Execute<TFrmAddStore02>(&main, page, {}, {&flow}); },
            [](TFrmAddStore02 *A) { ClickOn(A->Items()[2]); });

        ShootPopup<TFrmSelectDeliveryAgencyForWithdraw>(
            QStringLiteral("withdraw_agency"),
            [&] {
                TFrmSelectDeliveryAgencyForWithdraw::Execute(
                    &main, page, {Withdraw::kMarvento, Withdraw::kQorvan});
            },
            [](TFrmSelectDeliveryAgencyForWithdraw *A) { ClickOn(A->Items()[0]); });
        TDeliveryAgencyStoreWithdrawalAccount account;
        // The figures fit together: 200000 deposit less 30000 guarantee leaves the 170000 that can
        // be withdrawn. The daily limit of 100000 is lower still, and the maintenance time runs
        // past midnight.
        json info = {
            {"deposit", 200000},
            {"withdrawalPossibleAmount", 170000},
            {"withdrawalFee", 250},
            {"guaranteeAmount", 30000},
            {"bankMaintenanceStartTime", "23:30:00"},
            {"bankMaintenanceEndTime", "00:30:00"},
            {"dailyRemainingLimitAmount", 100000},
            {"monthlyRemainingLimitAmount", 1000000},
            {"countRemainingLimitAmount", 3},
            {"withdrawalAccount",
             {{"bank", "우리은행"}, {"accountNumber", "1002-***-4567"}, {"depositor", "김*베"}}}};
        ASSERT_TRUE(account.FromJson(info));
        account.WithdrawalAccountOwner().SetDeliveryAgencyOwnerPhone(QStringLiteral("01012345678"));
        // The result popup receives only the account, and the amount typed in the amount popup is
        // cancelled with it, so the amount is set here, within all the limits above.
        account.SetWithdrawalAmount(10000);
        ShootPopup<TFrmPhoneAuthentication>(QStringLiteral("withdraw_sms"), [&] {
            TFrmPhoneAuthentication::Execute(&main, page, Withdraw::kMarvento, 101, account);
        });
        ShootPopup<TFrmRequestWithdraw>(
            QStringLiteral("withdraw_amount"),
            [&] { TFrmRequestWithdraw::Execute(&main, page, Withdraw::kMarvento, 101, account); },
            [](TFrmRequestWithdraw *A) { TypeInto(A->edtWithdrawMoney, QStringLiteral("10000")); });
        ShootPopup<TFrmResultWithdraw>(QStringLiteral("withdraw_result"),
                                       [&] { TFrmResultWithdraw::Execute(&main, page, account); });
        ShootPopup<TFrmBankInspectionTime>(QStringLiteral("withdraw_maintenance"), [&] {
            TFrmBankInspectionTime::Execute(&main, page, &account);
        });
        ShootPopup<TFrmStopPhoneAuthentication>(QStringLiteral("withdraw_stop"), [&] {
            TFrmStopPhoneAuthentication::Execute(&main, page, 130000);
        });
        ShootPopup<TFrmWithdrawGuide>(QStringLiteral("withdraw_guide"), [&] {
            TFrmWithdrawGuide::Execute(&main, page, Withdraw::kQorvan);
        });
    }
}

// Runs the test once for each shot in MainWindowShots; without it the TEST_P has no parameters to
// run with.
INSTANTIATE_TEST_SUITE_P(Sizes, StoreShots, MainWindowShots(), MainWindowShotName);

} // namespace
