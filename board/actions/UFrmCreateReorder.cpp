/*
 * Asks for the kind of a reorder and, for some kinds, a written reason, then sends both with the
 * parent order as a window message. AskAndSendReorder runs the popup, which fills the caller's
 * parameters through FParams when Confirm accepts the input. The choice box opens a separate list
 * of radio buttons; a click there puts the kind's caption into the box, and from then on the kind
 * is read back from that caption. The reason field and the confirm button follow that text.
 */
#include "UFrmCreateReorder.h"

#include "UCommonOrderActionsUIHandler.h"
#include "UDeliveryPictures.h"
#include "UEnumWire.h"
#include "UFendixButtons.h"
#include "UFendixDropDownControlBoxes.h"
#include "UFendixLabels.h"
#include "UFendixMemoEdits.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFrameParts.h"
#include "ULifetimes.h"
#include "ULocales.h"
#include "UOrders.h"
#include "UTypes.Messages.h"
#include "UWindowMessageQueue.h"

#include <QShowEvent>

#include <memory>

namespace {

// Design sizes at 96 DPI. The list: three buttons a row under its line of description.
constexpr int kListPadding = 16;
constexpr int kListTitleHeight = 40;
constexpr int kListButtonHeight = 36;
constexpr int kListGap = 8;
constexpr int kListColumns = 3;
// Rounded up, so that a part-filled last row counts: seven kinds would give (7 + 3 - 1) / 3 = 3
// rows.
constexpr int kListRows =
    (static_cast<int>(kReorderTypes.size()) + kListColumns - 1) / kListColumns;
// The popup's middle: the choice box, the reason with its counter and the error line.
constexpr int kMiddleSide = 24;
constexpr int kMiddleTop = 24;
constexpr int kBoxHeight = 56;
constexpr int kListDrop = 8;
constexpr int kMemoTop = 16;
constexpr int kMemoHeight = 96;
constexpr int kCountHeight = 20;
// At 96 DPI this is 24 + 56 + 16 + 96 + 20 = 212; LayOutMiddle steps through the same sizes, so a
// new line of widgets must go into both.
constexpr int kMiddleHeight = kMiddleTop + kBoxHeight + kMemoTop + kMemoHeight + kCountHeight;
constexpr int kReorderRadioGroup = 1;

// Taken by the index of the kind in kReorderTypes, so both must keep the same order and there must
// be a name for each kind.
const char *const kTypeButtonNames[] = {
    "btnOverload",        "btnMissoutProduct",  "btnClaimProduct", "btnMistakeStore",
    "btnMistakeCusomter", "btnMistakeDelivery", "btnEtc"};

QString TypeKey(TOrdersReorderType AType)
{
    return QStringLiteral("text.Orders.Commons.reorderTypes.") + EnumToWire(AType);
}

} // namespace

QString ReorderTypeCaption(TOrdersReorderType AType)
{
    if (AType == TOrdersReorderType::ortNone)
        return {};
    return LocaleText(TypeKey(AType));
}

TOrdersReorderType ReorderTypeOfCaption(const QString &AText)
{
    // The reverse of ReorderTypeCaption, done by comparing texts. Captions must differ from one
    // another, since the first match wins, and the empty check keeps an empty box from matching a
    // kind whose text is missing.
    for (const TOrdersReorderType type : kReorderTypes)
        if (!AText.isEmpty() && AText == ReorderTypeCaption(type))
            return type;
    return TOrdersReorderType::ortNone;
}

bool ReorderReasonRequired(TOrdersReorderType AType)
{
    // For these kinds the reason field is enabled and Confirm insists on a text; for the others
    // the field is emptied and disabled.
    switch (AType) {
    case TOrdersReorderType::ortMistakeStore:
    case TOrdersReorderType::ortMistakeCustomer:
    case TOrdersReorderType::ortMistakeDelivery:
    case TOrdersReorderType::ortEtc:
        return true;
    default:
        return false;
    }
}

QString ReorderReasonCountText(const QString &AReason)
{
    // size() counts UTF-16 units, so a character outside the basic plane, such as many emoji, adds
    // two.
    return QStringLiteral("%1/%2").arg(AReason.size()).arg(kReorderReasonMaxLength);
}

// ---- The list of kinds

TFrameSelectReorderType::TFrameSelectReorderType(QWidget *AParent) : TFendixFormBase(AParent)
{
    using FrameParts::Make;
    panelMinute = Make<TFendixPanel>(this, "panels-outlined", "panelMinute");
    lblSelectMinuteTitle =
        FrameParts::Label(panelMinute, "labels-captions-medium-black", "lblSelectMinuteTitle",
                          "text.Orders.CurrentOrders.descSelectAdditionType");
    lblSelectMinuteTitle->SetMultiLine(true);
    lblSelectMinuteTitle->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    for (std::size_t i = 0; i < kReorderTypes.size(); ++i) {
        auto *button =
            Make<TFendixButton>(panelMinute, "buttons-tab-dropdown", kTypeButtonNames[i]);
        button->SetButtonType(TFendixButtonType::fbtRadio);
        button->SetRadioGroup(kReorderRadioGroup);
        button->SetTextLocaleId(TypeKey(kReorderTypes[i]));
        const TOrdersReorderType type = kReorderTypes[i];
        connect(button, &TFendixButton::Clicked, this,
                [this, type] { emit ReoderTypeSelected(type); });
        FButtons[i] = button;
    }
    // Two paddings, three buttons of 96 and two gaps give 32 + 288 + 16 = 336; ShowTypeList later
    // replaces this with the width of the choice box.
    resize(kListPadding * 2 + 3 * 96 + 2 * kListGap, DesignHeight());
}

TFrameSelectReorderType *TFrameSelectReorderType::Attach(QWidget *AParent)
{
    auto *list = CreateForm<TFrameSelectReorderType>(AParent);
    list->hide();
    return list;
}

int TFrameSelectReorderType::DesignHeight()
{
    // Each row brings the gap above it: three rows give 32 + 40 + 3 * 44 = 204. The result is
    // unscaled; ShowTypeList turns it into pixels.
    return 2 * kListPadding + kListTitleHeight + kListRows * (kListGap + kListButtonHeight);
}

TOrdersReorderType TFrameSelectReorderType::SelectedType() const
{
    for (std::size_t i = 0; i < kReorderTypes.size(); ++i)
        if (FButtons[i]->Checked())
            return kReorderTypes[i];
    return TOrdersReorderType::ortNone;
}

void TFrameSelectReorderType::SetSelectedType(TOrdersReorderType AType)
{
    // All are cleared first, so that a kind without a button, for which Button returns null,
    // leaves nothing checked.
    for (std::size_t i = 0; i < kReorderTypes.size(); ++i)
        FButtons[i]->SetChecked(false);
    if (TFendixButton *button = Button(AType))
        button->SetChecked(true);
}

TFendixButton *TFrameSelectReorderType::Button(TOrdersReorderType AType) const
{
    for (std::size_t i = 0; i < kReorderTypes.size(); ++i)
        if (kReorderTypes[i] == AType)
            return FButtons[i];
    return nullptr;
}

void TFrameSelectReorderType::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    LayOut();
}

void TFrameSelectReorderType::LayOut()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    panelMinute->setGeometry(rect());
    const int pad = px(kListPadding);
    const int inner = qMax(0, width() - 2 * pad);
    lblSelectMinuteTitle->setGeometry(pad, pad, inner, px(kListTitleHeight));
    const int gap = px(kListGap);
    // At 96 DPI a width of 336 leaves 304 inside and (304 - 16) / 3 = 96 for a button. qMax keeps
    // a very narrow list from giving negative widths.
    const int bw = qMax(0, (inner - gap * (kListColumns - 1)) / kListColumns);
    const int bh = px(kListButtonHeight);
    for (std::size_t i = 0; i < FButtons.size(); ++i) {
        // Filled row by row: with buttons 96 wide, index 4 is row 1, column 1, at x = 16 + 104 =
        // 120 and y = 16 + 40 + 8 + 44 = 108.
        const int row = static_cast<int>(i) / kListColumns;
        const int column = static_cast<int>(i) % kListColumns;
        FButtons[i]->setGeometry(pad + column * (bw + gap),
                                 pad + px(kListTitleHeight) + gap + row * (bh + gap), bw, bh);
    }
}

// ---- The popup

TFrmCreateReorder::TFrmCreateReorder(const TCreateArgs &AArgs, TReorderParams *AParams)
    : TOrderQuestionPopup(AArgs, "text.Orders.Commons.titleRequestReorder", "text.Commons.Cancel",
                          "text.Orders.Commons.titleCreateReorder"),
      FParams(AParams)
{
    using FrameParts::Make;
    AddDescription("lblDesc01", "text.Orders.Common.descRequestReorder01");
    AddDescription("lblDesc02", "text.Orders.Common.descRequestReorder02");
    ConfirmButton()->setObjectName(QStringLiteral("btnPrimary"));
    CancelButton()->setObjectName(QStringLiteral("btnSecondary"));

    dropReorderType =
        Make<TFendixDropDownItemBox>(MiddleArea(), "dropdownboxes-large", "dropReorderType");
    // The box opens the list of kinds, not a list of its own.
    dropReorderType->SetDropDownBehavior(TEditButtonBehavior::ebbCustom);
    dropReorderType->SetTitleLabelPosition(TEditTitleLabelPosition::etlpIn);
    dropReorderType->SetTitleLocaleId(QStringLiteral("text.Orders.Commons.titleSelectReorderType"));
    dropReorderType->SetPlaceholderLocaleId(
        QStringLiteral("text.Orders.Commons.placeholderSelectReorderType"));
    dropReorderType->SetShowHintLabel(false);
    dropReorderType->SetImageCollection(FoldPictures());
    dropReorderType->SetImageIndex(0);
    dropReorderType->SetImageIndexOpened(1);
    dropReorderType->SetImageMargins(QMargins(0, 0, 12, 0));

    memoReorderReason = Make<TFendixMemoEdit>(MiddleArea(), "edits-memo", "memoReorderReason");
    memoReorderReason->SetShowHintLabel(false);
    memoReorderReason->SetMaxLength(kReorderReasonMaxLength);
    memoReorderReason->SetImeMode(TImeMode::imOpen);
    lblCount = FrameParts::Label(MiddleArea(), "labels-captions-regular-grey", "lblCount", nullptr,
                                 "0/40");
    lblCount->SetAlignment(TAlignment::taRightJustify);
    panelError = Make<TFendixPanel>(MiddleArea(), "panel-noborder", "panelError");
    lblError = FrameParts::Label(panelError, "labels-captions-regular-red", "lblError",
                                 "text.Orders.Commons.mustInputDetailReasonBetween1and40");

    // Over the popup's middle, under the choice box while open.
    FFrameReorderType = TFrameSelectReorderType::Attach(this);
    connect(FFrameReorderType, &TFrameSelectReorderType::ReoderTypeSelected, this,
            &TFrmCreateReorder::TypeChosen);
    connect(dropReorderType, &TFendixDropDownItemBox::DropDownOpened, this,
            [this] { ShowTypeList(true); });
    connect(dropReorderType, &TFendixDropDownItemBox::DropDownClosed, this,
            [this] { ShowTypeList(false); });
    connect(memoReorderReason, &TFendixMemoEdit::Changed, this, &TFrmCreateReorder::ReasonChanged);

    connect(this, &TFendixPopupForm::TransitionInFinished, this,
            &TFrmCreateReorder::OpenTypeListFirst);
    dropReorderType->SetText(QString());
    memoReorderReason->SetText(QString());
    memoReorderReason->setEnabled(false);
    panelError->hide();
    // Comes last, since LayOutMiddle needs the widgets made above, the hidden list included.
    SetMiddleHeight(kMiddleHeight);
}

TModalResult TFrmCreateReorder::Execute(TFendixFormAnalytic *ACaller, TReorderParams &AParams)
{
    // The popup writes through this pointer, so AParams must live until ExecuteMade returns.
    TReorderParams *params = &AParams;
    return ExecuteMade(ParentForm(), ACaller, {},
                       [params](const TCreateArgs &AArgs) -> TFendixPopupForm * {
                           return new TFrmCreateReorder(AArgs, params);
                       });
}

bool TFrmCreateReorder::AskAndSendReorder(TFendixFormAnalytic *ACaller, const TOrder &AOrder,
                                          const std::function<bool()> &AStillAllowed)
{
    // The order as the store pressed on it: while the question is open the page may read its
    // order again, which empties or replaces the record AOrder refers to.
    const std::shared_ptr<TOrder> parent = OrderWorkingCopy(AOrder);
    TReorderParams params;
    if (Execute(ACaller, params) != ModalResults::mrOk)
        return false;
    // The order may have changed while the question was open, so permission is asked again after
    // the answer; an empty function means no such check.
    if (AStillAllowed && !AStillAllowed())
        return false;
    UmCreateReorder reorder;
    // Just the TReorderParams part is assigned; the order pointer is added apart and is valid
    // until parent goes at the end of this function.
    static_cast<TReorderParams &>(reorder) = params;
    reorder.ParentOrderInstance = parent.get();
    WindowMessages::Send(reorder);
    return true;
}

void TFrmCreateReorder::showEvent(QShowEvent *AEvent)
{
    // The caller's parameters are emptied at each show, so a cancelled popup leaves no earlier
    // choice in them.
    if (FParams != nullptr)
        *FParams = TReorderParams();
    TOrderQuestionPopup::showEvent(AEvent);
}

void TFrmCreateReorder::OpenTypeListFirst()
{
    // The choice comes first: the list opens once the popup has come in (and taken its focus).
    if (dropReorderType->isEnabled() && dropReorderType->isVisible()) {
        dropReorderType->setFocus();
        dropReorderType->SetOpened(true);
    }
}

TOrdersReorderType TFrmCreateReorder::SelectedType() const
{
    return ReorderTypeOfCaption(dropReorderType->Text());
}

void TFrmCreateReorder::ShowTypeList(bool AShow)
{
    if (!AShow) {
        FFrameReorderType->hide();
        return;
    }
    // Mapped to the popup, not to the middle, because the list is the popup's own child and can
    // reach below the middle: at 96 DPI with three rows it ends 24 + 56 + 8 + 204 = 292 under the
    // middle's top, past its height of 212.
    const int left = dropReorderType->mapTo(this, QPoint(0, 0)).x();
    const int top = dropReorderType->mapTo(this, QPoint(0, dropReorderType->height())).y();
    FFrameReorderType->setGeometry(left, top + ScaledPixels(this, kListDrop),
                                   dropReorderType->width(),
                                   ScaledPixels(this, TFrameSelectReorderType::DesignHeight()));
    FFrameReorderType->SetSelectedType(SelectedType());
    FFrameReorderType->show();
    FFrameReorderType->raise();
}

void TFrmCreateReorder::TypeChosen(TOrdersReorderType AType)
{
    // Closing the box can run handlers that end the popup, so the token is asked before a member
    // is used again.
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    dropReorderType->SetOpened(false);
    if (!alive.IsAlive())
        return;
    FFrameReorderType->hide();
    // Must come before TypeTextChanged, which reads the kind from this text.
    dropReorderType->SetText(ReorderTypeCaption(AType));
    TypeTextChanged();
}

void TFrmCreateReorder::TypeTextChanged()
{
    panelError->hide();
    const bool reason = ReorderReasonRequired(SelectedType());
    // Going from a kind with a reason to one without drops the typed text, so Confirm does not
    // pass on a reason that belongs to the earlier kind.
    if (!reason)
        memoReorderReason->SetText(QString());
    memoReorderReason->setEnabled(reason);
    UpdateActions();
}

void TFrmCreateReorder::ReasonChanged()
{
    panelError->hide();
    lblCount->SetText(ReorderReasonCountText(memoReorderReason->Text()));
}

void TFrmCreateReorder::UpdateActions()
{
    TOrderQuestionPopup::UpdateActions();
    // A missing reason does not disable the button; Confirm reports it with the error line
    // instead.
    ConfirmButton()->setEnabled(!DataUpdating() && !dropReorderType->Text().isEmpty());
}

void TFrmCreateReorder::Confirm()
{
    const TOrdersReorderType type = SelectedType();
    if (type == TOrdersReorderType::ortNone)
        return;
    const QString reason = memoReorderReason->Text();
    // The popup stays open, and the error line goes away at the next change of reason or kind.
    if (ReorderReasonRequired(type) && reason.isEmpty()) {
        panelError->show();
        return;
    }
    if (FParams == nullptr)
        return;
    FParams->ReorderType = type;
    FParams->ReorderReason = reason;
    SetModalResult(ModalResults::mrOk);
}

void TFrmCreateReorder::LayOutMiddle()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int side = px(kMiddleSide);
    const int inner = qMax(0, MiddleArea()->width() - 2 * side);
    int y = px(kMiddleTop);
    dropReorderType->setGeometry(side, y, inner, px(kBoxHeight));
    y += px(kBoxHeight) + px(kMemoTop);
    memoReorderReason->setGeometry(side, y, inner, px(kMemoHeight));
    y += px(kMemoHeight);
    panelError->setGeometry(side, y, inner * 3 / 4, px(kCountHeight));
    lblError->setGeometry(panelError->rect());
    // The remainder, not a quarter, so that rounding leaves no gap: 101 pixels split into 75 and
    // 26.
    lblCount->setGeometry(side + inner * 3 / 4, y, inner - inner * 3 / 4, px(kCountHeight));
    // An open list takes its place from the choice box, which may just have moved.
    if (!FFrameReorderType->isHidden())
        ShowTypeList(true);
}
