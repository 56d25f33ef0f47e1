// The menu editors as the store sees them: the product editor with its options and with a hint,
// the option editor, the option selection popup scrolled over many options, the discard question
// and the options table, in both style sets on a small and a large monitor, saved as
// stores_products_editors_shot_*.png in the build folder to be looked at (under Xvfb with
// QT_QPA_PLATFORM=xcb for the window system's fonts).

#include "support/OrderWindowTestSupport.h"

#include "EventWaits.h"
#include "StandInSessions.h"
#include "TestServer.h"
#include "UFendixButtons.h"
#include "UFendixEdits.h"
#include "UFendixScaling.h"
#include "UFrameEditStoreProduct.h"
#include "UFrameEditStoreProductOption.h"
#include "UFrameShowStoreProductOptions.h"
#include "UFrameStoreProductOptionsAreas.h"
#include "UFrmSelectStoreProductOptions.h"
#include "UFrmStoreProductQuestions.h"
#include "UFrmToastMessage.h"

#include <QApplication>

#include <gtest/gtest.h>

using namespace order_window_test;

namespace {

class StoreProductEditorShots : public OrderWindowTest,
                                public ::testing::WithParamInterface<const char *>
{
protected:
    void SetUp() override
    {
        StyleName = QString::fromLatin1(GetParam());
        OrderWindowTest::SetUp();
        Clock.reset();
        ASSERT_TRUE(Session.Start());
    }
    void TearDown() override
    {
        TStandInSession::WaitForIdle();
        TFrmToastMessage::FreeToast();
        TFendixFormBase::SetMainForm(nullptr);
        Host.reset();
        OrderWindowTest::TearDown();
    }
    void Shoot(const QString &AName, QWidget *AWidget)
    {
        // Every shown box keeps its title and text at least 12 design pixels in from its border
        // (the windows scale up, never down).
        EXPECT_EQ(EditTextsNearTheBorder(AWidget, 12), std::vector<std::string>{})
            << AName.toStdString();
        ShootWindow(QStringLiteral("stores_products_editors"), AName,
                    QString::fromLatin1(GetParam()), AWidget);
    }
    template <class T> void ShootPopup(const QString &AName, std::function<void(T *)> AThen)
    {
        WhenReady<T>([](T *APopup) { return !APopup->IsTransitionRunning(); },
                     [this, AName, AThen](T *APopup) {
                         if (AThen)
                             AThen(APopup);
                         Shoot(AName, APopup);
                         APopup->SetModalResult(ModalResults::mrCancel);
                     });
    }

    TStandInSession Session;
    std::unique_ptr<TFrameHost> Host;
};

TEST_P(StoreProductEditorShots, TheEditorsAndThePopupOnASmallAndALargeMonitor)
{
    // Long names and more options than the popup shows at once.
    json menu = Session.Server().Control("menu");
    for (int i = 1; i <= 12; ++i)
        menu["options"].push_back({{"storeProductOptionId", 200 + i},
                                   {"storeId", 101},
                                   {"name", i == 1 ? "순살 변경 (뼈 없는 닭다리살 100%, 국내산)"
                                                   : "추가 옵션 " + std::to_string(i)},
                                   {"price", 500 * i}});
    menu["products"][0]["options"] = json::array({21, 22, 23, 201, 202, 203, 204, 205});
    Session.Server().Control(
        "menu.replace",
        {{"groups", menu["groups"]}, {"options", menu["options"]}, {"products", menu["products"]}});
    Host = MakeFrameHost(1024, 728);
    TFendixFormBase::SetMainForm(Host.get());
    auto *table = TFendixFormBase::CreateForm<TFrameShowStoreProductOptions>(Host.get());
    auto *editor = TFendixFormBase::CreateForm<TFrameEditStoreProduct>(Host.get());
    auto *optionEditor = TFendixFormBase::CreateForm<TFrameEditStoreProductOption>(Host.get());
    Host->show();
    for (const QString &size : {QStringLiteral("small"), QStringLiteral("large")}) {
        const int w = Host->width();
        const int h = Host->height();
        const int left = ScaledPixels(Host.get(), 560);
        table->setGeometry(0, 0, left, h);
        editor->setGeometry(left, 0, w - left, h);
        optionEditor->setGeometry(left, 0, w - left, h);

        // The product editor on a product with eight options (two pages of them).
        optionEditor->hide();
        table->hide();
        editor->RefreshProduct(11, 2);
        ASSERT_TRUE(ProcessEventsUntil([&] { return !editor->DataUpdating(); }, 20000));
        QApplication::processEvents();
        Shoot(QStringLiteral("product_") + size, Host.get());

        // A name taken by another product, after the save's check.
        TypeInto(editor->NameEdit(), QStringLiteral("후라이드치킨"));
        LeaveBox(editor->NameEdit());
        ClickOn(editor->ConfirmButton());
        ASSERT_TRUE(ProcessEventsUntil([&] { return !editor->DataUpdating(); }, 20000));
        Shoot(QStringLiteral("product_hint_") + size, Host.get());

        // The selection popup, scrolled half-way.
        ShootPopup<TFrmSelectStoreProductOptions>(QStringLiteral("select_") + size,
                                                  [](TFrmSelectStoreProductOptions *APopup) {
                                                      APopup->ScrollTo(APopup->ScrollRange() / 2);
                                                  });
        ClickOn(editor->ModifyOptionsFrame()->SelectButton());
        ASSERT_TRUE(
            ProcessEventsUntil([&] { return !editor->ModifyOptionsFrame()->Reading(); }, 20000));
        TStandInSession::WaitForIdle();
        QApplication::processEvents();

        // The question before the typed name is dropped.
        ShootPopup<TFrmConfirmDiscardChanges>(QStringLiteral("discard_") + size, nullptr);
        EXPECT_FALSE(editor->ConfirmDiscard());

        // A new product: no group, no options yet (the typed name let go first).
        WhenShown<TFrmConfirmDiscardChanges>(
            [](TFrmConfirmDiscardChanges *APopup) { ClickOn(APopup->ConfirmButton()); });
        editor->RefreshProduct(0, 0);
        ASSERT_TRUE(ProcessEventsUntil([&] { return !editor->DataUpdating(); }, 20000));
        Shoot(QStringLiteral("product_new_") + size, Host.get());
        editor->hide();

        // The options table with the option editor beside it.
        table->show();
        table->RefreshOptions(21, QString(), -1);
        ASSERT_TRUE(ProcessEventsUntil([&] { return !table->DataUpdating(); }, 20000));
        optionEditor->RefreshOption(21);
        ASSERT_TRUE(ProcessEventsUntil([&] { return !optionEditor->DataUpdating(); }, 20000));
        QApplication::processEvents();
        Shoot(QStringLiteral("option_") + size, Host.get());
        optionEditor->hide();
        optionEditor->RefreshOption(0);
        Shoot(QStringLiteral("option_new_") + size, Host.get());

        ChangeScale(Host.get(), 3, 2);
    }
    delete optionEditor;
    delete editor;
    delete table;
}

INSTANTIATE_TEST_SUITE_P(Sets, StoreProductEditorShots, StyleSets(), StyleSetName);

} // namespace
