#include "support/ActionTestSupport.h"

#include "UFendixButtons.h"
#include "UFendixCheckBoxes.h"
#include "UFendixLabels.h"
#include "UFendixScaling.h"
#include "UFrameHandleDeliveryPossibleMain.h"
#include "UFrmAcceptOrder.h"
#include "UFrmCancelOrder.h"
#include "UFrmCannotReorder.h"
#include "UFrmHideOrder.h"
#include "UFrmRejectOrder.h"
#include "UFrmRequestDelivery.h"
#include "UOrders.h"

#include <gtest/gtest.h>

// The order action popups as the store sees them: the accept popup with a quote, with a refused
// quote and while its quote is read, and the reject, cancel and hide popups, in both style sets
// at the design size and half as large again, saved as actions_shot_*.png in the build folder to
// be looked at (under Xvfb with QT_QPA_PLATFORM=xcb for the window system's fonts).

using namespace action_test;

namespace {

json ShotOrder(const json &AMore = json::object())
{
    return With({{"orderId", 7501},
                 {"orderAgencyId", "marvento"},
                 {"orderAgencyOrderId", "B2K7-0311"},
                 {"orderType", "FOR_ORDER"},
                 {"status", "CREATED"},
                 {"serveType", "DELIVERY"},
                 {"createdAt", UnixMs(MinutesFromNow(-1))},
                 {"dropRoadAddress", "서울특별시 강남구 테헤란로 152"},
                 {"dropJibunAddress", "서울특별시 강남구 역삼동 737"},
                 {"dropAddressDetail", "12층 1201호"},
                 {"totalPayPrice", 23500},
                 {"actualPayPrice", 23500},
                 {"prepaidPrice", 23500}},
                AMore);
}

class ActionShots : public OrderActionTest, public ::testing::WithParamInterface<const char *>
{
protected:
    void SetUp() override
    {
        StyleName = QString::fromLatin1(GetParam());
        OrderActionTest::SetUp();
    }

    // Shoots the popup of type T once AReady answers true, and closes it once it is no longer
    // busy (a busy popup refuses to close).
    template <class T, class TRun>
    void Shoot(const QString &AName, std::function<bool(T *)> AReady, TRun ARun,
               std::function<void(T *)> ACheck = {})
    {
        bool shot = false;
        // A popup that ended without its steps leaves them waiting: they must not act on the
        // next popup (nor reach this call's ended locals).
        const auto thisShot = std::make_shared<bool>(true);
        WhenReady<T>([thisShot, AReady = std::move(AReady)](
                         T *APopup) { return *thisShot && AReady(APopup); },
                     [&](T *APopup) {
                         if (ACheck)
                             ACheck(APopup);
                         ShootWindow(QStringLiteral("actions"), AName,
                                     QString::fromLatin1(GetParam()), APopup);
                         // The screen under the popup as staff see it: the window behind it
                         // dimmed, on any desktop.
                         if (QWidget *back = APopup->BackForm(); back && back->isVisible())
                             SaveShot(QStringLiteral("actions"), AName + QStringLiteral("_screen"),
                                      QString::fromLatin1(GetParam()), ScreenPictureOf(back));
                         shot = true;
                         // A read held for the picture goes on now.
                         Session.Server().Control("release");
                     });
        WhenReady<T>([&, thisShot](T *APopup) { return *thisShot && shot && PopupSettled(APopup); },
                     [](T *APopup) { APopup->SetModalResult(ModalResults::mrCancel); });
        ARun();
        *thisShot = false;
        EXPECT_TRUE(shot) << AName.toStdString();
        TStandInSession::WaitForIdle();
    }

    void ShootAll(const QString &ASize)
    {
        const auto order = MakeOrder(ShotOrder());
        const auto refused = MakeOrder(ShotOrder({{"dropAddressDetail", "배차 실패"}}));
        const auto accept = [](TOrder &AOrder) {
            return [&AOrder] { EXPECT_FALSE(TFrmAcceptOrder::Execute(nullptr, AOrder)); };
        };
        const std::function<bool(TFrmAcceptOrder *)> quoted = PopupSettled<TFrmAcceptOrder>;
        Shoot<TFrmAcceptOrder>(QStringLiteral("accept_possible_") + ASize, quoted, accept(*order));
        Shoot<TFrmAcceptOrder>(QStringLiteral("accept_refused_") + ASize, quoted, accept(*refused));
        // The quote is held at the stand-in until the picture of the popup asking for it has
        // been taken.
        Session.Server().Control("delay", {{"operationName", "deliveryPossible"}, {"hold", true}});
        Shoot<TFrmAcceptOrder>(
            QStringLiteral("accept_busy_") + ASize,
            [](TFrmAcceptOrder *APopup) {
                return APopup->DataUpdating() && !APopup->IsTransitionRunning();
            },
            accept(*order));

        Shoot<TFrmRejectOrder>(QStringLiteral("reject_") + ASize, PopupSettled<TFrmRejectOrder>,
                               [&] { TFrmRejectOrder::Execute(nullptr, *order); });
        const auto withRider =
            MakeOrder(ShotOrder({{"status", "ACCEPTED"},
                                 {"deliveries", json::array({{{"deliveryId", 8501},
                                                              {"status", "ALLOCATED"},
                                                              {"deliveryAgencyId", "qorvan"}}})}}));
        Shoot<TFrmCancelOrder>(QStringLiteral("cancel_") + ASize, PopupSettled<TFrmCancelOrder>,
                               [&] { TFrmCancelOrder::Execute(nullptr, *withRider); });
        Shoot<TFrmHideOrder>(QStringLiteral("hide_") + ASize, PopupSettled<TFrmHideOrder>,
                             [&] { TFrmHideOrder::Execute(nullptr, *withRider); });

        // The request popup: a platform order's first request, and a self delivery again.
        const auto accepted = MakeOrder(ShotOrder({{"status", "ACCEPTED"}}));
        const std::function<bool(TFrmRequestDelivery *)> requestReady =
            [](TFrmRequestDelivery *APopup) {
                return PopupSettled(APopup) && APopup->DeliveryPossibleBox()->DeliveryPossible();
            };
        Shoot<TFrmRequestDelivery>(QStringLiteral("request_") + ASize, requestReady, [&] {
            TFrmRequestDelivery::Execute(nullptr, *accepted, accepted->CurrentDelivery());
        });
        const auto selfAgain = MakeOrder(ShotOrder(
            {{"status", "ACCEPTED"},
             {"orderType", "STORE_ORDER"},
             {"deliveries",
              json::array(
                  {{{"deliveryId", 8502}, {"status", "CANCELED"}, {"deliveryType", "SELF"}}})}}));
        // Its contactless check (a prepaid order of the store's own) leaves the pickup time room
        // for its whole text.
        const std::function<void(TFrmRequestDelivery *)> pickupReadable =
            [](TFrmRequestDelivery *APopup) {
                const auto *time = APopup->findChild<TFendixLabel *>("lblPickupMinimumAt");
                const auto *untact = APopup->findChild<TFendixCheckBox *>("chkIsUntact");
                ASSERT_NE(time, nullptr);
                ASSERT_NE(untact, nullptr);
                EXPECT_TRUE(untact->isVisible());
                EXPECT_GE(time->width(),
                          QFontMetrics(time->font()).horizontalAdvance(time->Text()));
                EXPECT_FALSE(untact->geometry().intersects(time->geometry()));
            };
        Shoot<TFrmRequestDelivery>(
            QStringLiteral("request_self_") + ASize, requestReady,
            [&] {
                TFrmRequestDelivery::Execute(nullptr, *selfAgain, selfAgain->CurrentDelivery());
            },
            pickupReadable);
        EXPECT_TRUE(ClickInPopup<TFrmCannotReorder>(
            [] { TFrmCannotReorder::Execute(); },
            [&](TFrmCannotReorder *APopup) {
                ShootWindow(QStringLiteral("actions"), QStringLiteral("cannot_reorder_") + ASize,
                            QString::fromLatin1(GetParam()), APopup);
                return APopup->ConfirmButton();
            }));
    }
};

TEST_P(ActionShots, EveryPopupOnASmallAndALargeMonitor)
{
    ShootAll(QStringLiteral("small"));
    // The main window on a large monitor: the popups take its scale.
    ChangeScale(MainForm.get(), 3, 2);
    ShootAll(QStringLiteral("large"));
}

INSTANTIATE_TEST_SUITE_P(Sets, ActionShots, StyleSets(), StyleSetName);

} // namespace
