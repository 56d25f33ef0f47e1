// Pictures of the integrations tab, its frames and popups, in both style sets, at the main
// window's smallest and a large size, to be looked at.

#include "MainWindowTests.h"
#include "StoreTestLinks.h"

#include "EventWaits.h"
#include "WindowTests.h"

#include "UFendixButtons.h"
#include "UFendixCheckBoxes.h"
#include "UFendixEdits.h"
#include "UFendixLinkLabels.h"
#include "UFendixScreens.h"
#include "UFendixScrollBoxes.h"
#include "UFrameManageHalvoDllOrderAgencyStores.h"
#include "UFrameManageHalvoV2.h"
#include "UFrameManageStoreIntegrations.h"
#include "UFrameManageStoreIntegrationsTab.h"
#include "UFrameManageStores.h"
#include "UFrmGenerateCouplingCode.h"
#include "UFrmIntegrationForms.h"
#include "UFrmMain.h"
#include "UFrmYogiyoIntegration.h"
#include "UManageStoreRules.h"
#include "UUsers.h"
#include "UWindowMessageQueue.h"

#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

// The parameter is one shot, a window size together with a style set, so the whole walk through
// the pages runs once for each.
class IntegrationShots : public TMainWindowTest,
                         public ::testing::WithParamInterface<TMainWindowShot>
{
};

// One window is led through the tab's states in a row, and each state starts from where the one
// before left the page. The popups run modally inside the click that opens them, so their steps
// are laid down in a script and started before that click.
TEST_P(IntegrationShots, ThePagesFramesAndPopups)
{
    const TMainWindowShot &shot = GetParam();
    LinkBrisdeckStore(*Server);
    {
        // The window belongs to the inner block, so it is gone before the test body ends.
        const std::unique_ptr<TFrmMain> shown = ShowShotWindow(shot);
        TFrmMain &main = *shown;
        UmChangeCurrentStore change;
        // The message inherits the store parameters, and the cast assigns that base part alone.
        static_cast<TCurrentStoreParams &>(change) = StoreReentryParams(104);
        WindowMessages::Send(change);
        // The switch to store 104 finishes later than the Send, and the tab must not be opened for
        // the store before it.
        ASSERT_TRUE(ProcessEventsUntil([] { return CurrentUser()->CurrentStoreId() == 104; }));
        UmShowManageStores open;
        open.MainContentIdentifier = 1;
        ASSERT_EQ(WindowMessages::Send(open), 1);
        auto *tab = dynamic_cast<TFrameManageStoreIntegrationsTab *>(
            main.ManageStoresPage()->SubPage(ManageStores::TStoreTab::stIntegrations));
        TFrameManageStoreIntegrations *page = tab->Page();
        // The rows come with the server's answer; a picture taken earlier would show an empty
        // list.
        ASSERT_TRUE(ProcessEventsUntil([&] { return !page->VisibleItems().isEmpty(); }));
        const QString size = QLatin1String(shot.Size);
        const QString set = QString::fromLatin1(shot.Set);
        // AOver: a pop-out stands over the window's lower texts on purpose.
        const auto shoot = [&](const char *AName, QWidget *AWidget, bool AOver = false) {
            // A short run of the event loop lets pending layout and painting finish, so that the
            // checks and the picture see the final state.
            ProcessEventsFor(50);
            // Every shown box keeps its title and text at least 12 design pixels in from its
            // border (the windows scale up, never down).
            EXPECT_EQ(EditTextsNearTheBorder(AWidget, 12), std::vector<std::string>{}) << AName;
            // Every text shows whole (the platforms' sentences name the program in full).
            if (!AOver)
                EXPECT_EQ(CutTexts(AWidget), std::vector<std::string>{}) << AName;
            // The size becomes part of the picture's name, as in list_minimum, and the style set
            // is handed over separately, so shots do not overwrite each other.
            ShootWindow(QStringLiteral("integrations"), QLatin1String(AName) + u'_' + size, set,
                        AWidget);
        };
        shoot("list", &main);
        // On the smallest window the rows scroll by the kit's bar in the set's colours (the
        // platform's light bar showed in the dark set).
        if (size == QLatin1String("minimum"))
            ExpectKitScrollBar(&main, page->ListBar(), set);
        // The scroll box's own bar stays hidden at both sizes, also where the rows do not need to
        // scroll.
        EXPECT_FALSE(page->ListBox()->verticalScrollBar()->isVisible());

        // The generic frame, its forms and the question.
        page->ShowOrderAgencyIntegration(QStringLiteral("nhnpayco"));
        TFrameManageOrderAgencyStores *frame = page->GenericFrame();
        // Visible rows alone could be left from an earlier read, so the end of the reading is
        // awaited too.
        ASSERT_TRUE(ProcessEventsUntil(
            [&] { return !frame->Reading() && !frame->VisibleItems().isEmpty(); }));
        shoot("generic", &main);
        // Filled in the script's first step and typed again in a later one, so it has to outlive
        // both lambdas.
        QString ownNumber;
        TUiScript forms;
        forms
            .OnWindow<TFrmInputIntegrationForm01>(
                QStringLiteral("form 1"),
                [&](TFrmInputIntegrationForm01 *AForm) {
                    // The picture comes before the typing, so it shows the form as it opens, with
                    // the store's own data in it.
                    shoot("form01", AForm);
                    ownNumber = AForm->NumberBox()->Text();
                    // The changed name differs from the store's, which is what brings up the
                    // question on confirming.
                    TypeInto(AForm->NameBox(), QStringLiteral("김달베님"));
                    // A number the platform does not know.
                    TypeInto(AForm->NumberBox(), QStringLiteral("1112233333"));
                    ClickOn(AForm->ConfirmButton());
                })
            .OnWindow<TFrmConfirmIntegration>(QStringLiteral("question"),
                                              [&](TFrmConfirmIntegration *AQuestion) {
                                                  shoot("confirm", AQuestion);
                                                  ClickOn(AQuestion->ContinueButton());
                                              })
            .Then(
                QStringLiteral("no store found"),
                [] {
                    // While the question is open the form lies beneath it, so the step waits for
                    // the question to go, for the error line to show and for the search to end.
                    // Acting earlier would type into a form that is still updating.
                    auto *form = VisibleTopLevel<TFrmInputIntegrationForm01>();
                    return VisibleTopLevel<TFrmConfirmIntegration>() == nullptr && form
                           && form->ErrorLabel()->isVisible() && !form->Updating();
                },
                [&] {
                    auto *form = VisibleTopLevel<TFrmInputIntegrationForm01>();
                    // The line stands clear of the number box above it and the buttons.
                    EXPECT_EQ(CutTexts(form), std::vector<std::string>{});
                    shoot("form01_none", form);
                    // The right number goes back in, but the name stays the changed one, so the
                    // question comes a second time.
                    TypeInto(form->NumberBox(), ownNumber);
                    ClickOn(form->ConfirmButton());
                })
            .OnWindow<TFrmConfirmIntegration>(
                QStringLiteral("question again"),
                [&](TFrmConfirmIntegration *AQuestion) { ClickOn(AQuestion->ContinueButton()); })
            .OnWindow<TFrmInputIntegrationForm02>(QStringLiteral("form 2"),
                                                  [&](TFrmInputIntegrationForm02 *AForm) {
                                                      // The third store of the first page is not linked
                                                      // yet, which is why confirming leads on to the form
                                                      // for the owner's mobile.
                                                      ClickOn(AForm->Items()[2]);
                                                      shoot("form02", AForm);
                                                      ClickOn(AForm->ConfirmButton());
                                                  })
            .OnWindow<TFrmInputIntegrationForm03>(
                QStringLiteral("form 3"), [&](TFrmInputIntegrationForm03 *AForm) {
                    TypeInto(AForm->MiddleBox(), QStringLiteral("1234"));
                    shoot("form03", AForm);
                    // Cancelled on purpose after the picture: no link is requested, and the
                    // platform's page stays as it was for the next part.
                    ClickOn(AForm->CancelButton());
                });
        forms.Start();
        ClickOn(frame->AddButton());
        // RunToEnd is false when a step's window or condition does not come about, and Stuck then
        // names that step.
        ASSERT_TRUE(forms.RunToEnd()) << forms.Stuck().toStdString();

        // The Yogiyo popups.
        ClickOn(frame->BackButton());
        // Back reads the list again, and the next page is opened after that read is done.
        ASSERT_TRUE(ProcessEventsUntil([&] { return !page->Reading(); }));
        page->ShowOrderAgencyIntegration(QStringLiteral("yogiyo_delivery"));
        // The page is the same generic frame as before, now for another platform. It may have no
        // link rows here, so its add button is the sign that it is ready.
        ASSERT_TRUE(ProcessEventsUntil(
            [&] { return !frame->Reading() && frame->AddButton()->isVisible(); }));
        shoot("yogiyo_frame", &main);
        TUiScript yogiyo;
        yogiyo
            .OnWindow<TFrmInputYogiyoStoreInfo>(
                QStringLiteral("input"),
                [&](TFrmInputYogiyoStoreInfo *AForm) {
                    // Without the agreement the Next button used further on stays disabled.
                    ClickOn(AForm->AgreeBox());
                    shoot("yogiyo_input", AForm);
                    // The area code's button is part of its
                    // box: outlined as the box is, in both
                    // sets (no light frame in the dark one).
                    EXPECT_EQ(AForm->AreaButton()->ColorsBorder().Normal().name().toStdString(),
                              AForm->AreaBox()->ColorsBorder().Normal().name().toStdString());
                    // The area picker and the tooltip are opened together for one picture. They
                    // cover texts below them, which is why this shot leaves out the check for cut
                    // texts.
                    ClickOn(AForm->AreaButton());
                    ClickOn(AForm->TooltipButton());
                    shoot("yogiyo_area", AForm, true);
                    // The picker is shut again before the link to the terms is clicked.
                    ClickOn(AForm->AreaButton());
                    ClickOn(AForm->EulaLink());
                })
            .OnWindow<TFrmShowYogiyoEula>(QStringLiteral("terms"),
                                          [&](TFrmShowYogiyoEula *ATerms) {
                                              shoot("yogiyo_terms", ATerms);
                                              ClickOn(ATerms->CloseButton());
                                          })
            .Then(
                QStringLiteral("next"),
                [] { return VisibleTopLevel<TFrmShowYogiyoEula>() == nullptr; },
                [] { ClickOn(VisibleTopLevel<TFrmInputYogiyoStoreInfo>()->NextButton()); })
            .OnWindow<TFrmMapYogiyoStores>(QStringLiteral("map"), [&](TFrmMapYogiyoStores *AMap) {
                shoot("yogiyo_map", AMap);
                // Closed without linking, so the server's links stay unchanged.
                ClickOn(AMap->CloseButton());
            });
        yogiyo.Start();
        ClickOn(frame->AddButton());
        ASSERT_TRUE(yogiyo.RunToEnd()) << yogiyo.Stuck().toStdString();

        // The coupling-code page and popup.
        ClickOn(frame->BackButton());
        ASSERT_TRUE(ProcessEventsUntil([&] { return !page->Reading(); }));
        page->ShowOrderAgencyIntegration(QStringLiteral("halvo_v2"));
        shoot("halvo_v2", &main);
        TUiScript coupling;
        coupling.Then(
            QStringLiteral("code"),
            [] {
                // The popup can show before its code is there, and a picture then would lack the
                // digits.
                auto *popup = VisibleTopLevel<TFrmGenerateCouplingCode>();
                return popup && popup->IsValid();
            },
            [&] {
                auto *popup = VisibleTopLevel<TFrmGenerateCouplingCode>();
                shoot("coupling", popup);
                ClickOn(popup->CloseButton());
            });
        // The script is started before the click, because the click does not return while the
        // popup runs.
        coupling.Start();
        ClickOn(page->HalvoV2Frame()->ConnectButton());
        ASSERT_TRUE(coupling.RunToEnd()) << coupling.Stuck().toStdString();

        // The relay platform's page, switched off.
        page->ShowOrderAgencyIntegration(QStringLiteral("halvo_delivery"));
        shoot("relay", &main);
    }
}

// MainWindowShots supplies the parameters, and MainWindowShotName turns each into a readable test
// name.
INSTANTIATE_TEST_SUITE_P(Sizes, IntegrationShots, MainWindowShots(), MainWindowShotName);

} // namespace
