/*
 * Asks the store to confirm cancelling a delivery, in a plain form and in one that also demands a
 * ticked consent box. Both build on TDeliveryQuestionPopup, which copies the records and runs the
 * cancel, and both settle their fee line in showEvent, just before the base handles the event. In
 * the consent form the box drives the confirm button: each change runs UpdateActions, and Confirm
 * passes on to CancelByStore only while the box is ticked.
 */
#include "UFrmCancelDelivery.h"

#include "UDeliveries.h"
#include "UDeliveryChangeRules.h"
#include "UFendixButtons.h"
#include "UFendixCheckBoxes.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFrameParts.h"
#include "UOrders.h"

#include <optional>

namespace {

// Design sizes at 96 DPI.
constexpr int kConsentHeight = 48;

} // namespace

// ---- The plain confirmation

TFrmCancelDelivery::TFrmCancelDelivery(const TCreateArgs &AArgs, const TOrder *AOrder,
                                       const TDelivery *ADelivery)
    : TDeliveryQuestionPopup(AArgs, AOrder, ADelivery,
                             "text.Orders.DeliveryPopups.TitleCancelDelivery",
                             "text.Commons.Cancel", "text.Commons.Confirm")
{
    lblDesc01 = AddDescription("lblDesc01", "text.Orders.DeliveryPopups.DescCancelDelivery");
    lblDescCancelFee = AddDescription("lblDescCancelFee", "text.Orders.DeliveryPopups.CancelFee",
                                      "labels-captions-regular-red");
}

TModalResult TFrmCancelDelivery::Execute(const TOrder &AOrder, const TDelivery &ADelivery)
{
    // The lambda carries only the addresses of the caller's records; the popup's base constructor
    // copies both, so the popup does not depend on them afterwards.
    const TOrder *order = &AOrder;
    const TDelivery *delivery = &ADelivery;
    return ExecuteMade(ParentForm(), nullptr, {},
                       [order, delivery](const TCreateArgs &AArgs) -> TFendixPopupForm * {
                           return new TFrmCancelDelivery(AArgs, order, delivery);
                       });
}

// The fee line needs a held delivery as well as a fitting status: for a store that is no road
// shop, dsAccepted shows it and dsCreated hides it.
void TFrmCancelDelivery::showEvent(QShowEvent *AEvent)
{
    // Without a current store the line keeps its design visibility.
    if (const std::optional<bool> roadShop = CurrentStoreIsRoadShop())
        lblDescCancelFee->setVisible(FDelivery
                                     && ShowsCancelFeeLine(*roadShop, FDelivery->GetStatus()));
    TDeliveryQuestionPopup::showEvent(AEvent);
}

// ---- The confirmation with the consent box

TFrmCancelDeliveryForForDelivery::TFrmCancelDeliveryForForDelivery(const TCreateArgs &AArgs,
                                                                   const TOrder *AOrder,
                                                                   const TDelivery *ADelivery)
    : TDeliveryQuestionPopup(AArgs, AOrder, ADelivery,
                             "text.Orders.DeliveryPopups.TitleCancelDeliveryForDelivery",
                             "text.Commons.Close", "text.Orders.CurrentOrders.CancelDelivery")
{
    // Replaces the object names of the base's two buttons, so a search by name in this form has to
    // use these.
    CancelButton()->setObjectName(QStringLiteral("btnClose"));
    ConfirmButton()->setObjectName(QStringLiteral("btnCancelDelivery"));
    AddDescription("lblDesc01", "text.Orders.DeliveryPopups.DescCancelDeliveryForDelivery01");
    AddDescription("lblDesc02", "text.Orders.DeliveryPopups.DescCancelDeliveryForDelivery02",
                   "labels-captions-regular-grey");
    lblAlert = AddDescription("lblAlert", "text.Orders.DeliveryPopups.CancelFee",
                              "labels-captions-regular-red");
    chkConfirm = FrameParts::CheckBox(MiddleArea(), "chkConfirm",
                                      "text.Orders.DeliveryPopups.ConsentCancelDelivery",
                                      "[필수] 내용을 이해했습니다.");
    connect(chkConfirm, &TFendixCheckBox::Changed, this, [this] { UpdateActions(); });
    // Follows the making of the box because LayOutMiddle uses chkConfirm without a null test.
    SetMiddleHeight(kConsentHeight);
}

TModalResult TFrmCancelDeliveryForForDelivery::Execute(const TOrder &AOrder,
                                                       const TDelivery &ADelivery)
{
    const TOrder *order = &AOrder;
    const TDelivery *delivery = &ADelivery;
    return ExecuteMade(ParentForm(), nullptr, {},
                       [order, delivery](const TCreateArgs &AArgs) -> TFendixPopupForm * {
                           return new TFrmCancelDeliveryForForDelivery(AArgs, order, delivery);
                       });
}

void TFrmCancelDeliveryForForDelivery::Confirm()
{
    // Tests the box itself instead of relying on the disabled button, so consent is required
    // however Confirm is reached.
    if (chkConfirm->Checked())
        CancelByStore();
}

void TFrmCancelDeliveryForForDelivery::UpdateActions()
{
    // The base has to run first, since it decides whether the button may be enabled at all; the
    // line below can only narrow that. The null test covers a call made before the constructor has
    // created the box.
    TDeliveryQuestionPopup::UpdateActions();
    ConfirmButton()->setEnabled(ConfirmButton()->isEnabled() && chkConfirm != nullptr
                                && chkConfirm->Checked());
}

// In a row 300 wide and 48 high, a box of 180 x 20 lands at (60, 14).
void TFrmCancelDeliveryForForDelivery::LayOutMiddle()
{
    // The box, as large as its caption, in the middle of its row.
    chkConfirm->move((MiddleArea()->width() - chkConfirm->width()) / 2,
                     (MiddleArea()->height() - chkConfirm->height()) / 2);
}

void TFrmCancelDeliveryForForDelivery::showEvent(QShowEvent *AEvent)
{
    // Unlike the plain form, this one ignores the delivery's status: any store that is no road
    // shop sees the fee line. Without a current store its visibility is left unchanged.
    if (const std::optional<bool> roadShop = CurrentStoreIsRoadShop())
        lblAlert->setVisible(!*roadShop);
    TDeliveryQuestionPopup::showEvent(AEvent);
}
