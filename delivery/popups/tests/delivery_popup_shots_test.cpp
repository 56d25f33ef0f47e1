#include "support/DeliveryPopupTestSupport.h"

#include "StandInSessions.h"
#include "UDeliveries.h"
#include "UDeliveryAgencies.h"
#include "UFendixScaling.h"
#include "UFrameHandleDeliveryPossibleMain.h"
#include "UFrmCancelDelivery.h"
#include "UFrmChangeDelivery.h"
#include "UFrmChangeToSelfDelivery.h"
#include "UFrmResolveDelivery.h"
#include "UFrmShowExtraCharge.h"
#include "UOrders.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The delivery popups as the store sees them: the two change popups, the two cancel
// confirmations, the extra-charge question and the resolve guide in three cases, in both style
// sets at the design size and half as large again, saved as delivery_popups_shot_*.png in the
// build folder to be looked at (under Xvfb with QT_QPA_PLATFORM=xcb for the window system's
// fonts). Each picture also checks that no text is cut.

using namespace delivery_popup_test;

namespace {

json ShotEnded(const char *AType, const char *AChannel, const char *AStatus, const char *ACancel)
{
    return PopupOrder(json::array({PopupDelivery(kPopupDeliveryId, AStatus, "AGENCY",
                                                 {{"cancelType", ACancel}})}),
                      {{"orderType", AType}, {"orderAgencyId", AChannel}});
}

// Every label of APopup is as wide as its text needs, unless it wraps.
void ExpectWholeTexts(QWidget *APopup)
{
    for (const TFendixLabel *label : APopup->findChildren<TFendixLabel *>()) {
        if (!label->isVisible() || label->MultiLine() || label->Text().isEmpty())
            continue;
        EXPECT_GE(label->width() + 1, QFontMetrics(label->font()).horizontalAdvance(label->Text()))
            << label->objectName().toStdString() << ": " << label->Text().toStdString();
    }
}

class DeliveryPopupShots : public DeliveryPopupTest,
                           public ::testing::WithParamInterface<const char *>
{
protected:
    void SetUp() override
    {
        StyleName = QString::fromLatin1(GetParam());
        DeliveryPopupTest::SetUp();
        if (TDeliveryAgency *qorvan =
                DeliveryAgencies().GetDeliveryAgency(QStringLiteral("qorvan")))
            qorvan->SetDeliveryAgencyPhone(QStringLiteral("15880003"));
    }

    // Shoots the popup of type T once AReady answers true, then closes it.
    template <class T>
    void Shoot(const QString &AName, std::function<bool(T *)> AReady,
               const std::function<void()> &ARun)
    {
        bool shot = false;
        const auto thisShot = std::make_shared<bool>(true);
        WhenReady<T>([thisShot, AReady = std::move(AReady)](
                         T *APopup) { return *thisShot && PopupReady(APopup) && AReady(APopup); },
                     [&](T *APopup) {
                         ExpectWholeTexts(APopup);
                         ShootWindow(QStringLiteral("delivery_popups"), AName,
                                     QString::fromLatin1(GetParam()), APopup);
                         shot = true;
                         Close(APopup);
                     });
        ARun();
        *thisShot = false;
        EXPECT_TRUE(shot) << AName.toStdString();
        TStandInSession::WaitForIdle();
    }

    template <class T> static void Close(T *APopup)
    {
        if constexpr (std::is_same_v<T, TFrmShowExtraCharge>)
            ClickOn(APopup->RejectButton());
        else
            APopup->SetModalResult(ModalResults::mrCancel);
    }

    // The questions, for a store its agency charges cancellation fees (their warnings show).
    void ShootQuestions(const QString &ASize)
    {
        const auto any = [](auto *) { return true; };
        const auto underWay =
            MakeOrder(PopupOrder(json::array({PopupDelivery(kPopupDeliveryId, "ALLOCATED")})));
        Shoot<TFrmChangeToSelfDelivery>(
            QStringLiteral("to_self_") + ASize,
            std::function<bool(TFrmChangeToSelfDelivery *)>(any),
            [&] { TFrmChangeToSelfDelivery::Execute(*underWay, underWay->CurrentDelivery()); });
        Shoot<TFrmCancelDelivery>(
            QStringLiteral("cancel_") + ASize, std::function<bool(TFrmCancelDelivery *)>(any),
            [&] { TFrmCancelDelivery::Execute(*underWay, underWay->CurrentDelivery()); });
        Shoot<TFrmCancelDeliveryForForDelivery>(
            QStringLiteral("cancel_consent_") + ASize,
            std::function<bool(TFrmCancelDeliveryForForDelivery *)>(any), [&] {
                TFrmCancelDeliveryForForDelivery::Execute(*underWay, underWay->CurrentDelivery());
            });
    }

    // The popups that read the signed-in store's data from the stand-in.
    void ShootAll(const QString &ASize)
    {
        const auto any = [](auto *) { return true; };
        const auto own = SeedAndRead(json::array({PopupOrder(json::array(
                                         {PopupDelivery(kPopupDeliveryId, "ALLOCATED", "SELF")}))}),
                                     kPopupOrderId);
        ASSERT_TRUE(own);
        Shoot<TFrmChangeDelivery>(
            QStringLiteral("to_agency_") + ASize,
            std::function<bool(TFrmChangeDelivery *)>([](TFrmChangeDelivery *APopup) {
                return APopup->DeliveryPossibleBox()->DeliveryPossible();
            }),
            [&] { TFrmChangeDelivery::Execute(nullptr, *own, own->CurrentDelivery()); });
        const auto charged = MakeOrder(PopupOrder(json::array(
            {PopupDelivery(kPopupDeliveryId, "ACCEPTED", "AGENCY", {{"totalExtraCharge", 500}})})));
        Shoot<TFrmShowExtraCharge>(QStringLiteral("extra_charge_") + ASize,
                                   std::function<bool(TFrmShowExtraCharge *)>(any),
                                   [&] { TFrmShowExtraCharge::Execute(nullptr, *charged); });

        // The guide: a wrong address on a platform order, a customer who changed the mind, and
        // the deposit read again.
        const struct
        {
            const char *Name;
            json Order;
        } guides[] = {
            {"resolve_address_",
             ShotEnded("FOR_ORDER", "yogiyo_delivery", "REJECTED", "INVALID_ADDRESS")},
            {"resolve_customer_",
             ShotEnded("STORE_ORDER", "self", "FAILED", "CHANGE_CUSTOMER_MIND")},
            {"resolve_deposit_",
             ShotEnded("STORE_ORDER", "self", "CANCELED", "INSUFFICIENT_DEPOSIT")},
        };
        for (const auto &guide : guides) {
            const auto order = SeedAndRead(json::array({guide.Order}), kPopupOrderId);
            ASSERT_TRUE(order);
            Shoot<TFrmResolveDelivery>(
                QLatin1String(guide.Name) + ASize,
                std::function<bool(TFrmResolveDelivery *)>([](TFrmResolveDelivery *APopup) {
                    return !APopup->ReasonDescription()->Text().isEmpty()
                           && APopup->ReasonDescription()->Text()
                                  != T("text.Orders.CurrentOrders.LoadingStoreDeposit");
                }),
                [&] { TFrmResolveDelivery::Execute(*order, order->CurrentDelivery()); });
        }
    }
};

TEST_P(DeliveryPopupShots, EveryPopupOnASmallAndALargeMonitor)
{
    ShootAll(QStringLiteral("small"));
    // The main window on a large monitor: the popups take its scale.
    ChangeScale(MainForm.get(), 3, 2);
    ShootAll(QStringLiteral("large"));
    UseStore({{"manageOrderAgencyId", "qorvan"}});
    ShootQuestions(QStringLiteral("large"));
    ChangeScale(MainForm.get(), 2, 3);
    ShootQuestions(QStringLiteral("small"));
}

INSTANTIATE_TEST_SUITE_P(Sets, DeliveryPopupShots, StyleSets(), StyleSetName);

} // namespace
