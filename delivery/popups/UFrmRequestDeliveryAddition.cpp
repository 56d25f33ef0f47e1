/*
 * Asks for an extra rider from private copies of an order and its delivery. Choosing a reason
 * type, typing a reason and changes in the box's busy state all lead to UpdateActions, which works
 * out from FSelectedType, DataUpdating and the box's answer what may be clicked. Request checks
 * the input, marks the popup busy and starts an asynchronous call. Its callbacks go to
 * RequestSucceeded or RequestFailed, which send a sync message, clear the busy state and may set
 * the modal result. The first show fills the contents through RefreshOrderPopup, which does
 * nothing without held copies.
 */
#include "UFrmRequestDeliveryAddition.h"

#include "UClientSyncMessages.h"
#include "UCommonOrderActionsUIHandler.h"
#include "UDeliveries.h"
#include "UDeliveryPictures.h"
#include "UDeliveryPossibleRules.h"
#include "UEnumWire.h"
#include "UFendixButtons.h"
#include "UFendixCheckBoxes.h"
#include "UFendixDropDownControlBoxes.h"
#include "UFendixEditInputs.h"
#include "UFendixEdits.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFrameHandleDeliveryPossibleMain.h"
#include "UFrameParts.h"
#include "ULifetimes.h"
#include "ULocales.h"
#include "UOrderActionMessages.h"
#include "UOrderReceiptPrints.h"
#include "UOrders.h"
#include "USystemTimes.h"
#include "UUsers.h"

#include <QShowEvent>

namespace {

// Design sizes at 96 DPI. The list of types: four buttons in two rows of two.
constexpr int kTypeListPadding = 16;
constexpr int kTypeListTitleHeight = 24;
constexpr int kTypeListButtonHeight = 36;
constexpr int kTypeListGap = 8;
constexpr int kTypeListColumns = 2;
constexpr int kTypeListDrop = 4;
constexpr int kAdditionRadioGroup = 2;
// The area above the box: the type, the reason, the error line.
constexpr int kUpperSide = 16;
constexpr int kUpperBoxHeight = 56;
constexpr int kUpperGap = 8;
constexpr int kUpperErrorHeight = 24;
// 8 + 56 + 8 + 56 + 8 + 24 = 160. RefreshOrderPopup adds 46 for a reservation, which makes 206;
// LayOutUpper must place the controls by the same sums.
constexpr int kUpperHeight =
    kUpperGap + kUpperBoxHeight + kUpperGap + kUpperBoxHeight + kUpperGap + kUpperErrorHeight;
// The reservation's row, under the reason, only for a reservation.
constexpr int kUpperOptionHeight = 46; // the check box sizes itself to 45

// Names, texts and kAdditionTypes are read with one index in the list's constructor, so the three
// must keep the same order. Moving an entry in one alone would put a caption on a button that
// emits another type.
const char *const kTypeButtonNames[] = {"btnOverload", "btnMissoutProduct", "btnClaimProduct",
                                        "btnEtc"};
const char *const kTypeButtonTexts[] = {"부피 초과", "상품 누락", "상품 문제", "기타"};

// The two category tests add what isSpace does not count, such as the zero-width space U+200B,
// which is a format character.
bool IsBlankOrControl(QChar AChar)
{
    return AChar.isSpace() || AChar.category() == QChar::Other_Control
           || AChar.category() == QChar::Other_Format;
}

} // namespace

// Two indexes close in from the ends and the part between them is kept, blanks inside it included:
// "  a b " has size 6, begin stops at 2 and end at 5, which gives "a b".
QString CleanAdditionReason(const QString &AText)
{
    qsizetype begin = 0;
    qsizetype end = AText.size();
    while (begin < end && IsBlankOrControl(AText.at(begin)))
        ++begin;
    // Stopping at begin keeps the length from going below zero: a text of nothing but blanks has
    // begin equal to end by now and comes out empty.
    while (end > begin && IsBlankOrControl(AText.at(end - 1)))
        --end;
    return AText.mid(begin, end - begin);
}

// AReason matters for datEtc alone; the other types pass whatever it holds. The text is not
// trimmed here, so it has to go through CleanAdditionReason first, as Request does.
bool AdditionReasonAccepted(TDeliveriesAdditionType AType, const QString &AReason)
{
    if (AType == TDeliveriesAdditionType::datNone)
        return false;
    if (AType != TDeliveriesAdditionType::datEtc)
        return true;
    // AReason.size() would count UTF-16 units and so take a character outside the basic plane,
    // such as an emoji, as two.
    const int length = GraphemeCount(AReason);
    return length >= 1 && length <= kAdditionReasonMaxLength;
}

// The locale key is a fixed prefix plus the type's wire name, so a further type needs its own text
// under shortTypes. Returning early keeps datNone from being looked up at all.
QString AdditionTypeCaption(TDeliveriesAdditionType AType)
{
    if (AType == TDeliveriesAdditionType::datNone)
        return {};
    return LocaleText(QStringLiteral("text.Orders.Commons.additionTypes.shortTypes.")
                      + EnumToWire(AType));
}

// ---- The list of types

TFrameSelectAdditionType::TFrameSelectAdditionType(QWidget *AParent) : TFendixFormBase(AParent)
{
    using FrameParts::Make;
    panelMinute = Make<TFendixPanel>(this, "panels-outlined", "panelMinute");
    lblSelectMinuteTitle =
        FrameParts::Label(panelMinute, "labels-captions-medium-black", "lblSelectMinuteTitle",
                          nullptr, "요청 사유를 선택해주세요.");
    for (std::size_t i = 0; i < kAdditionTypes.size(); ++i) {
        auto *button =
            Make<TFendixButton>(panelMinute, "buttons-tab-dropdown", kTypeButtonNames[i]);
        button->SetButtonType(TFendixButtonType::fbtRadio);
        button->SetRadioGroup(kAdditionRadioGroup);
        button->SetText(QString::fromUtf8(kTypeButtonTexts[i]));
        // Copied into the lambda by value, because the loop's index is gone by the time a button
        // is clicked.
        const TDeliveriesAdditionType type = kAdditionTypes[i];
        connect(button, &TFendixButton::Clicked, this,
                [this, type] { emit AdditionTypeSelected(type); });
        FButtons[i] = button;
    }
    resize(320, DesignHeight());
}

// Hidden at once, since Qt would otherwise show a child widget together with its parent;
// ShowTypeList brings it up when the choice box opens.
TFrameSelectAdditionType *TFrameSelectAdditionType::Attach(QWidget *AParent)
{
    auto *list = CreateForm<TFrameSelectAdditionType>(AParent);
    list->hide();
    return list;
}

// Four types in two columns are two rows: 2 * 16 + 24 + 2 * (8 + 36) = 144. The division drops a
// remainder, so the number of types has to stay a multiple of kTypeListColumns.
int TFrameSelectAdditionType::DesignHeight()
{
    const int rows = static_cast<int>(kAdditionTypes.size()) / kTypeListColumns;
    return 2 * kTypeListPadding + kTypeListTitleHeight
           + rows * (kTypeListGap + kTypeListButtonHeight);
}

TDeliveriesAdditionType TFrameSelectAdditionType::SelectedType() const
{
    for (std::size_t i = 0; i < kAdditionTypes.size(); ++i)
        if (FButtons[i]->Checked())
            return kAdditionTypes[i];
    return TDeliveriesAdditionType::datNone;
}

// All buttons are unchecked first and then one is checked. datNone has no button, so it leaves the
// list with nothing checked.
void TFrameSelectAdditionType::SetSelectedType(TDeliveriesAdditionType AType)
{
    for (TFendixButton *button : FButtons)
        button->SetChecked(false);
    if (TFendixButton *button = Button(AType))
        button->SetChecked(true);
}

// Null for a type that is not in kAdditionTypes, datNone among them; SetSelectedType counts on
// that.
TFendixButton *TFrameSelectAdditionType::Button(TDeliveriesAdditionType AType) const
{
    for (std::size_t i = 0; i < kAdditionTypes.size(); ++i)
        if (kAdditionTypes[i] == AType)
            return FButtons[i];
    return nullptr;
}

void TFrameSelectAdditionType::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    panelMinute->setGeometry(rect());
    const int pad = px(kTypeListPadding);
    const int inner = qMax(0, width() - 2 * pad);
    lblSelectMinuteTitle->setGeometry(pad, pad, inner, px(kTypeListTitleHeight));
    const int gap = px(kTypeListGap);
    // At the design width of 320 the inner width is 288 and a button gets (288 - 8) / 2 = 140.
    const int bw = qMax(0, (inner - gap * (kTypeListColumns - 1)) / kTypeListColumns);
    const int bh = px(kTypeListButtonHeight);
    // The index runs along the rows: button 3 is in row 1, column 1, at x = 16 + 148 = 164 and y =
    // 16 + 24 + 8 + 44 = 92. It ends at 128, which leaves the lower padding of 16 in the height of
    // 144.
    for (std::size_t i = 0; i < FButtons.size(); ++i) {
        const int row = static_cast<int>(i) / kTypeListColumns;
        const int column = static_cast<int>(i) % kTypeListColumns;
        FButtons[i]->setGeometry(pad + column * (bw + gap),
                                 pad + px(kTypeListTitleHeight) + gap + row * (bh + gap), bw, bh);
    }
}

// ---- The popup

TFrmRequestDeliveryAddition::TFrmRequestDeliveryAddition(const TCreateArgs &AArgs,
                                                         const TOrder *AOrder,
                                                         const TDelivery *ADelivery)
    : TDeliveryPossiblePopup(AArgs, "btnSecondary", "btnPrimary"), btnPrimary(FPrimaryButton),
      btnSecondary(FSecondaryButton)
{
    // Both records are copied or neither is. Later code tests FOrder alone and then uses FDelivery
    // too, so this pairing must hold.
    if (AOrder != nullptr && ADelivery != nullptr) {
        FOrder = std::make_unique<TOrder>();
        FOrder->FromModel(*AOrder, TAssignOp::aoCopy);
        FDelivery = std::make_unique<TDelivery>();
        FDelivery->FromModel(*ADelivery, TAssignOp::aoCopy);
    }
    using FrameParts::Make;
    lblTitle->SetText(QStringLiteral("추가 배달 요청"));
    lblDesc->SetText(QStringLiteral("라이더 픽업 예상 시간에 맞춰 상품을 준비해주세요."));
    btnSecondary->SetText(QStringLiteral("취소"));
    btnPrimary->SetTextLocaleId(QStringLiteral("text.Orders.CurrentOrders.RequestDelivery"));
    btnPrimary->SetText(QStringLiteral("배달 요청"));
    FFrameDeliveryPossible->SetDeliveryAddition(true);

    dropAdditionType =
        Make<TFendixDropDownItemBox>(UpperArea(), "dropdownboxes-large", "dropAdditionType");
    // The list is a frame of this popup instead of the choice box's own, so the box merely reports
    // opening and closing and ShowTypeList does the rest.
    dropAdditionType->SetDropDownBehavior(TEditButtonBehavior::ebbCustom);
    dropAdditionType->SetTitleLabelPosition(TEditTitleLabelPosition::etlpIn);
    dropAdditionType->SetTitleLocaleId(
        QStringLiteral("text.Orders.CurrentOrders.titleSelectAdditionType"));
    dropAdditionType->SetPlaceholderLocaleId(
        QStringLiteral("text.Orders.CurrentOrders.placeholderSelectAdditionType"));
    dropAdditionType->SetShowHintLabel(false);
    dropAdditionType->SetImageCollection(FoldPictures());
    dropAdditionType->SetImageIndex(0);
    dropAdditionType->SetImageIndexOpened(1);
    dropAdditionType->SetImageMargins(QMargins(0, 0, 12, 0));
    dropAdditionType->SetText(QString());

    edtAdditionReason = FrameParts::Edit(UpperArea(), "edtAdditionReason");
    edtAdditionReason->SetShowHintLabel(false);
    edtAdditionReason->SetTitleLocaleId(
        QStringLiteral("text.Orders.CurrentOrders.titleAdditionReason"));
    edtAdditionReason->SetPlaceholderLocaleId(
        QStringLiteral("text.Orders.CurrentOrders.placeholderAdditionReason"));
    edtAdditionReason->SetImeMode(TImeMode::imOpen);
    // Stays off until ChooseType is given datEtc, the one type that takes a written reason.
    edtAdditionReason->setEnabled(false);

    chkIsReservation = FrameParts::CheckBox(UpperArea(), "chkIsReservation", nullptr, "예약배달");
    chkIsReservation->hide();

    panelAdditionError = Make<TFendixPanel>(UpperArea(), "panel-noborder", "panelAdditionError");
    lblAdditionError =
        FrameParts::Label(panelAdditionError, "labels-captions-regular-red", "lblAdditionError");
    panelAdditionError->hide();

    FFrameAdditionType = TFrameSelectAdditionType::Attach(this);
    connect(FFrameAdditionType, &TFrameSelectAdditionType::AdditionTypeSelected, this,
            &TFrmRequestDeliveryAddition::ChooseType);
    connect(dropAdditionType, &TFendixDropDownItemBox::DropDownOpened, this,
            [this] { ShowTypeList(true); });
    connect(dropAdditionType, &TFendixDropDownItemBox::DropDownClosed, this,
            [this] { ShowTypeList(false); });
    // Typing takes the old complaint away; the new text is judged at the next Request, not at each
    // key.
    connect(edtAdditionReason, &TFendixEdit::Changed, this, [this] {
        panelAdditionError->hide();
        UpdateActions();
    });
    // The signal's argument is ignored because UpdateBusy reads the box's state itself and joins
    // it with FRequestRunning.
    connect(FFrameDeliveryPossible, &TFrameHandleDeliveryPossibleMain::DataUpdatingChanged, this,
            [this](bool) { UpdateBusy(); });
    connect(btnPrimary, &TFendixButton::Clicked, this, &TFrmRequestDeliveryAddition::Request);
    // The cancel and close buttons share one handler, which leaves the result unset while the
    // popup is busy, even if a click gets through.
    for (TFendixButton *cancel : {btnSecondary, btnClose})
        connect(cancel, &TFendixButton::Clicked, this, [this] {
            if (!DataUpdating())
                SetModalResult(ModalResults::mrCancel);
        });
    connect(this, &TFendixPopupForm::TransitionInFinished, this, [this] {
        // The reason comes first: its list opens once the popup has come in.
        if (dropAdditionType->isEnabled() && dropAdditionType->isVisible()
            && FSelectedType == TDeliveriesAdditionType::datNone) {
            dropAdditionType->setFocus();
            dropAdditionType->SetOpened(true);
        }
    });
    SetUpperHeight(kUpperHeight);
    // Comes last because it uses the buttons, the type box, the reason edit and the
    // delivery-possible box, which must all exist.
    UpdateActions();
}

TFrmRequestDeliveryAddition::~TFrmRequestDeliveryAddition()
{
    // The box forgets the copies before they go.
    FFrameDeliveryPossible->ClearContents();
}

// The lambda carries plain addresses, so both records must live until the constructor has taken
// its copies.
TModalResult TFrmRequestDeliveryAddition::Execute(const TOrder &AOrder, const TDelivery &ADelivery)
{
    const TOrder *order = &AOrder;
    const TDelivery *delivery = &ADelivery;
    return ExecuteMade(ParentForm(), nullptr, {},
                       [order, delivery](const TCreateArgs &AArgs) -> TFendixPopupForm * {
                           return new TFrmRequestDeliveryAddition(AArgs, order, delivery);
                       });
}

void TFrmRequestDeliveryAddition::showEvent(QShowEvent *AEvent)
{
    TOrderPopupForm::showEvent(AEvent);
    if (FStarted)
        return;
    // Set before the fill, so a show event that arrives during it returns early and later shows
    // leave the contents as they are.
    FStarted = true;
    RefreshOrderPopup({}, {});
}

// The first show passes empty lists, so the popup then shows what the constructor copied; a later
// call may bring newer records for the held order and delivery.
void TFrmRequestDeliveryAddition::RefreshOrderPopup(const QVariantList &AData,
                                                    const QList<TObject *> &AObjects)
{
    Q_UNUSED(AData);
    if (!FOrder)
        return;
    RefillHeldRecords(AObjects, *FOrder, FDelivery.get());
    panelAdditionError->hide();
    // A reservation's addition comes for the order's own time: the store sees which, and cannot
    // change it.
    const bool reservation = FOrder->GetIsReservation();
    chkIsReservation->setVisible(reservation);
    chkIsReservation->SetChecked(reservation);
    chkIsReservation->setEnabled(false);
    chkIsReservation->SetText(
        reservation ? LocaleText(QStringLiteral("text.Orders.Commons.ReservationDelivery"))
                          + QStringLiteral(" : ") + ReservationTimeText(FOrder->GetDropWishAt())
                    : QString());
    SetUpperHeight(kUpperHeight + (reservation ? kUpperOptionHeight : 0));
    // The box is given pointers to the held copies, not to the caller's records, which is why the
    // destructor has to clear it before they are freed.
    FFrameDeliveryPossible->RefreshContents(FOrder.get(), FDelivery.get());
    Rearrange();
}

// ---- The reason

void TFrmRequestDeliveryAddition::ShowTypeList(bool AShow)
{
    if (!AShow) {
        FFrameAdditionType->hide();
        return;
    }
    // The choice box sits inside the upper area while the list is a child of the popup, so the
    // corner is mapped into the popup's coordinates. The list goes 4 design pixels below it and
    // takes the same width.
    const int left = dropAdditionType->mapTo(this, QPoint(0, 0)).x();
    const int top = dropAdditionType->mapTo(this, QPoint(0, dropAdditionType->height())).y();
    FFrameAdditionType->setGeometry(left, top + ScaledPixels(this, kTypeListDrop),
                                    dropAdditionType->width(),
                                    ScaledPixels(this, TFrameSelectAdditionType::DesignHeight()));
    // FSelectedType is what counts and the radio buttons are set from it at each opening; with no
    // choice made yet, none is checked.
    FFrameAdditionType->SetSelectedType(FSelectedType);
    FFrameAdditionType->show();
    // Without this, sibling widgets higher in the stacking order would cover the list.
    FFrameAdditionType->raise();
}

void TFrmRequestDeliveryAddition::ChooseType(TDeliveriesAdditionType AType)
{
    // Closing the choice box can run handlers that end the popup, so the token is checked before a
    // member is touched again.
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    dropAdditionType->SetOpened(false);
    if (!alive.IsAlive())
        return;
    FFrameAdditionType->hide();
    FSelectedType = AType;
    dropAdditionType->SetText(AdditionTypeCaption(AType));
    panelAdditionError->hide();
    // Only "other" takes a written reason; another type forgets it.
    const bool reason = AType == TDeliveriesAdditionType::datEtc;
    if (!reason)
        edtAdditionReason->SetText(QString());
    edtAdditionReason->setEnabled(reason && !DataUpdating());
    // The request button needs a type other than datNone, so it can come on here, as long as the
    // popup is idle and the box says a delivery is possible.
    UpdateActions();
}

bool TFrmRequestDeliveryAddition::ErrorShown() const
{
    // isHidden tells whether the panel itself was hidden, so the answer holds even while the popup
    // as a whole is not on screen; isVisible would be false then.
    return !panelAdditionError->isHidden();
}

QString TFrmRequestDeliveryAddition::ErrorText() const
{
    return ErrorShown() ? lblAdditionError->Text() : QString();
}

// ---- The request

void TFrmRequestDeliveryAddition::Request()
{
    // Repeats the button's main conditions at the moment of the call; the DataUpdating test also
    // stops a second request while one runs.
    if (!FOrder || DataUpdating() || !FFrameDeliveryPossible->DeliveryPossible())
        return;
    panelAdditionError->hide();
    lblAdditionError->SetText(QString());
    const QString reason = CleanAdditionReason(edtAdditionReason->Text());
    const TDeliveriesAdditionType type = FSelectedType;
    // A refused reason ends here: nothing is sent and the popup does not become busy. With datEtc,
    // a text of blanks is cleaned to length 0 and lands here.
    if (!AdditionReasonAccepted(type, reason)) {
        lblAdditionError->SetText(
            LocaleText(QStringLiteral("text.Orders.CurrentOrders.invalidAdditionReason")));
        panelAdditionError->show();
        return;
    }
    // A reservation's rider comes when the order's does.
    const TDateTime pickupWishAt = FOrder->GetIsReservation()
                                       ? FOrder->GetPickupWishAt()
                                       : FFrameDeliveryPossible->GetSelectedPickupWishAt();
    // Written into the held copy, so the order that RequestSucceeded hands to the receipt print
    // carries the time that was asked for.
    FOrder->SetPickupWishAt(pickupWishAt);
    // The flag is up before the call starts, so whichever callback comes, however early, finds it
    // set and clears it.
    FRequestRunning = true;
    UpdateBusy();
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    // The reason goes along for datEtc and is empty for other types. Both callbacks test the token
    // before using this, since the popup may be gone when the answer comes.
    FDelivery->RequestDeliveryAdditionAsync(
        CurrentUser()->CurrentStoreId(), FOrder->GetOrderId(), pickupWishAt, type,
        type == TDeliveriesAdditionType::datEtc ? reason : QString(),
        [this, alive](TObject *) {
            if (alive.IsAlive())
                RequestSucceeded();
        },
        [this, alive](TObject *, int, const TGqlErrors &AErrors, const QString &AContent) {
            if (alive.IsAlive())
                RequestFailed(AContent, AErrors);
        });
}

void TFrmRequestDeliveryAddition::RequestSucceeded()
{
    TClientSyncData data;
    data.OrderId = FOrder->GetOrderId();
    data.DeliveryId = FDelivery->GetDeliveryId();
    SendClientSyncMessage(TClientSyncEvent::cseDeliveryRequestSucceed, data);
    RefreshStoreDeposit();
    // The flag is cleared before the result is set, because a busy popup is not meant to close.
    const auto finish = [this] {
        FRequestRunning = false;
        UpdateBusy();
        SetModalResult(ModalResults::mrOk);
    };
    // Other order types have no receipts to print here, so the popup ends at once. For
    // ootAcceptedOrder it stays busy until the print calls back.
    if (FOrder->GetOrderType() != TOrdersOrderType::ootAcceptedOrder) {
        finish();
        return;
    }
    // A printer problem never keeps the popup open: it ends once the print has ended.
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    // finish holds a bare this, so the token has to be checked before it is called.
    PrintOrderReceiptsInBackground(*FOrder, false, false, [alive, finish] {
        if (alive.IsAlive())
            finish();
    });
}

void TFrmRequestDeliveryAddition::RequestFailed(const QString &AContent, const TGqlErrors &AErrors)
{
    TClientSyncData data;
    data.OrderId = FOrder->GetOrderId();
    SendClientSyncMessage(TClientSyncEvent::cseDeliveryRequestFailed, data);
    // The popup still counts as busy while the handler runs. A result of 0 leaves it open with its
    // buttons back for another try; any other value becomes the popup's result.
    const TModalResult result = CommonOrderActionsUIHandler().HandleRequestDeliveryFailed(
        *FOrder, *FDelivery, AContent, AErrors, this);
    FRequestRunning = false;
    UpdateBusy();
    if (result != 0)
        SetModalResult(result);
}

// ---- State and layout

void TFrmRequestDeliveryAddition::UpdateBusy()
{
    // The box is disabled for a running request, but not for its own reading, which makes the
    // popup busy all the same through the next line.
    FFrameDeliveryPossible->setEnabled(!FRequestRunning);
    SetDataUpdating(FRequestRunning || FFrameDeliveryPossible->DataUpdating());
    // Must follow SetDataUpdating, since UpdateActions reads DataUpdating to decide what is
    // enabled.
    UpdateActions();
}

void TFrmRequestDeliveryAddition::UpdateActions()
{
    const bool idle = !DataUpdating();
    // The reason's length is not a condition here: with datEtc and an empty reason the button is
    // on, and Request answers the click with the error line.
    btnPrimary->setEnabled(FOrder != nullptr && idle && FFrameDeliveryPossible->DeliveryPossible()
                           && FSelectedType != TDeliveriesAdditionType::datNone);
    btnSecondary->setEnabled(idle);
    btnClose->setEnabled(idle);
    dropAdditionType->setEnabled(idle);
    edtAdditionReason->setEnabled(idle && FSelectedType == TDeliveriesAdditionType::datEtc);
}

// y runs downwards through the area: at 96 DPI the type box is at 8, the reason at 8 + 56 + 8 = 72
// and the next row at 136. The error line takes 136 to 160, or 182 to 206 when the reservation's
// row comes before it.
void TFrmRequestDeliveryAddition::LayOutUpper()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int side = px(kUpperSide);
    const int inner = qMax(0, UpperArea()->width() - 2 * side);
    int y = px(kUpperGap);
    dropAdditionType->setGeometry(side, y, inner, px(kUpperBoxHeight));
    y += px(kUpperBoxHeight) + px(kUpperGap);
    edtAdditionReason->setGeometry(side, y, inner, px(kUpperBoxHeight));
    y += px(kUpperBoxHeight) + px(kUpperGap);
    if (!chkIsReservation->isHidden()) {
        // The size has to be brought up to date before height() is used to centre the box in its
        // row.
        chkIsReservation->UpdateAutoSize();
        chkIsReservation->move(side, y + (px(kUpperOptionHeight) - chkIsReservation->height()) / 2);
        y += px(kUpperOptionHeight);
    }
    panelAdditionError->setGeometry(side, y, inner, px(kUpperErrorHeight));
    lblAdditionError->setGeometry(panelAdditionError->rect());
    // An open list lies in the popup's coordinates and does not move with the choice box, so it is
    // placed again once that box has its new geometry.
    if (!FFrameAdditionType->isHidden())
        ShowTypeList(true);
}
