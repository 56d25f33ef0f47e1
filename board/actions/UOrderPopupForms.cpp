/*
 * Holds the shared behaviour of the order popups and the two layouts built on it: a short question
 * with one or two buttons, and a taller popup around the delivery-possible box. The base keeps an
 * updating flag that blocks closing and drives the state of the buttons. Both layouts add up
 * design sizes, scale them to pixels and resize the form when the height differs; the resize event
 * then places the children. Code that changes a height must therefore go through the layout
 * methods instead of moving children itself.
 */
#include "UOrderPopupForms.h"

#include "UDeliveries.h"
#include "UDeliveryPictures.h"
#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFrameHandleDeliveryPossibleMain.h"
#include "UFrameParts.h"
#include "UOrders.h"
#include "UTypes.Model.h"

#include <QCloseEvent>

// Setting the same value again does nothing, so listeners get one signal for each real change. The
// flag is stored before UpdateActions because the buttons are enabled from it, and the signal
// comes last, when the buttons already match.
void TOrderPopupForm::SetDataUpdating(bool AValue)
{
    if (AValue == FDataUpdating)
        return;
    FDataUpdating = AValue;
    UpdateActions();
    emit DataUpdatingChanged(AValue);
}

QWidget *TOrderPopupForm::ParentForm()
{
    return TFendixFormBase::MainForm();
}

// ALayOut runs only when the height stays the same, since no resize event would come then to place
// the children. A changed height relies on the form's resizeEvent instead.
void TOrderPopupForm::FitHeight(int AHeight, const std::function<void()> &ALayOut)
{
    if (AHeight != height())
        resize(width(), AHeight);
    else if (ALayOut)
        ALayOut();
    QWidget *main = ParentForm();
    // While the slide runs the position is left alone; the delivery-possible popup calls this
    // again when its slide-in ends. Only the vertical place changes: with the main window's top at
    // 100, its height 900 and the popup's 300, y becomes 100 + 300 = 400. A popup taller than the
    // main window starts above its top.
    if (main != nullptr && isVisible() && !IsTransitionRunning()) {
        const int top = main->mapToGlobal(QPoint(0, 0)).y();
        move(x(), top + qRound((main->height() - AHeight) / 2.0));
    }
}

// Expects the order at index 0 and the delivery at index 1, and copies each into the record
// already held, so pointers to those records stay valid. A missing entry, another type or a
// different id leaves the held record as it was. The two are checked separately, so the delivery
// can be refreshed even when the order is not.
void TOrderPopupForm::RefillHeldRecords(const QList<TObject *> &AObjects, TOrder &AOrder,
                                        TDelivery *ADelivery)
{
    if (!AObjects.isEmpty())
        if (const auto *order = dynamic_cast<const TOrder *>(AObjects.at(0));
            order != nullptr && order->GetOrderId() == AOrder.GetOrderId())
            AOrder.FromModel(*order, TAssignOp::aoCopy);
    if (ADelivery != nullptr && AObjects.size() > 1)
        if (const auto *delivery = dynamic_cast<const TDelivery *>(AObjects.at(1));
            delivery != nullptr && delivery->GetDeliveryId() == ADelivery->GetDeliveryId())
            ADelivery->FromModel(*delivery, TAssignOp::aoCopy);
}

void TOrderPopupForm::closeEvent(QCloseEvent *AEvent)
{
    // Ignoring the event makes Qt keep the window open, so the popup outlives the request it is
    // waiting for.
    if (FDataUpdating) {
        AEvent->ignore();
        return;
    }
    TFendixPopupForm::closeEvent(AEvent);
}

// ---- The question popups

namespace {

// Design sizes at 96 DPI.
constexpr int kQuestionWidth = 360;
constexpr int kQuestionSide = 24;
constexpr int kQuestionTitleTop = 32;
constexpr int kQuestionTitleHeight = 28;
constexpr int kQuestionDescGap = 8;
constexpr int kQuestionDescHeight = 20;
constexpr int kQuestionButtonsGap = 24;
// The panel is 16 taller than the buttons, which sit at its top, and that rest forms the margin
// below them.
constexpr int kQuestionButtonsHeight = 72;
constexpr int kQuestionButtonHeight = 56;
constexpr int kQuestionButtonSide = 16;
constexpr int kQuestionButtonGap = 8;
constexpr int kQuestionCloseSide = 32;
constexpr int kQuestionCloseMargin = 8;

constexpr int kPossibleWidth = 360;
constexpr int kPossibleSide = 16;
constexpr int kPossibleTitleHeight = 112;
constexpr int kPossibleTitleTop = 24;
constexpr int kPossibleTitleLineHeight = 28;
constexpr int kPossibleDescTop = 60;
// The description ends at 60 + 44 = 104, which leaves 8 of the title area's 112 above whatever
// follows.
constexpr int kPossibleDescHeight = 44;
constexpr int kPossibleCloseSide = 32;
constexpr int kPossibleButtonsHeight = 72;
constexpr int kPossibleButtonHeight = 56;
constexpr int kPossibleButtonGap = 8;

} // namespace

TOrderQuestionPopup::TOrderQuestionPopup(const TCreateArgs &AArgs, const char *ATitleKey,
                                         const char *ACancelKey, const char *AConfirmKey)
    : TOrderPopupForm(AArgs)
{
    using FrameParts::Make;
    // A starting size in design units for a title and buttons alone: 32 + 28 + 24 + 72 = 156.
    // LayOut replaces the height with the scaled one once descriptions or a middle part count.
    resize(kQuestionWidth,
           kQuestionTitleTop + kQuestionTitleHeight + kQuestionButtonsGap + kQuestionButtonsHeight);
    panelMain = Make<TFendixPanel>(this, "panels-background", "panelMain");
    lblTitle = FrameParts::Label(panelMain, "labels-subtitle1", "lblTitle", ATitleKey);
    lblTitle->SetAlignment(TAlignment::taCenter);
    panelMiddle = Make<TFendixPanel>(panelMain, "panels-background", "panelMiddle");
    panelButtons = Make<TFendixPanel>(panelMain, "panels-background", "panelButtons");
    btnCancel = Make<TFendixButton>(panelButtons, "buttons-outlined-large-primary", "btnCancel");
    // Without a cancel key the button still exists, so other code needs no null check, but it is
    // hidden explicitly; LayOut tests that and gives the confirm button the full width.
    if (ACancelKey != nullptr)
        btnCancel->SetTextLocaleId(QLatin1String(ACancelKey));
    else
        btnCancel->hide();
    btnConfirm = Make<TFendixButton>(panelButtons, "buttons-depressed-large-primary", "btnConfirm");
    btnConfirm->SetTextLocaleId(QLatin1String(AConfirmKey));
    // The press checks the same conditions as UpdateActions, so a button whose enabled state has
    // not been refreshed yet still cannot act without an order or during an update.
    connect(btnCancel, &TFendixButton::Clicked, this, [this] {
        if (HasOrder() && !DataUpdating())
            CancelPressed();
    });
    connect(btnConfirm, &TFendixButton::Clicked, this, [this] {
        if (HasOrder() && !DataUpdating())
            Confirm();
    });
    for (QWidget *handle : {static_cast<QWidget *>(panelMain), static_cast<QWidget *>(lblTitle)})
        EnableDragBy(handle);
}

// Descriptions stack from top to bottom in the order they are added, and each counts as one line
// of 20 in the height, however long its text. Nothing is laid out here; the label gets its place
// at the next LayOut.
TFendixLabel *TOrderQuestionPopup::AddDescription(const char *AName, const char *AKey,
                                                  const char *AStyle)
{
    TFendixLabel *label = FrameParts::Label(panelMain, AStyle, AName, AKey);
    label->SetAlignment(TAlignment::taCenter);
    label->SetMultiLine(true);
    EnableDragBy(label);
    FDescriptions.append(label);
    return label;
}

void TOrderQuestionPopup::AddCloseCross()
{
    btnClose = FrameParts::Make<TFendixButton>(panelMain, "buttons-noborder", "btnClose");
    btnClose->SetImageCollection(NoticePictures());
    btnClose->SetImageIndex(2);
    btnClose->SetImageAlignment(TImageAlignment::iaCenter);
    // Unlike the other two buttons, the cross also works before an order is set; only a running
    // update blocks it.
    connect(btnClose, &TFendixButton::Clicked, this, [this] {
        if (!DataUpdating())
            SetModalResult(ModalResults::mrCancel);
    });
    LayOut();
}

void TOrderQuestionPopup::CancelPressed()
{
    SetModalResult(ModalResults::mrCancel);
}

// Takes design units, not pixels; the scaling happens in LayOut.
void TOrderQuestionPopup::SetMiddleHeight(int ADesignHeight)
{
    FMiddleHeight = ADesignHeight;
    LayOut();
}

void TOrderQuestionPopup::UpdateActions()
{
    const bool ready = HasOrder() && !DataUpdating();
    btnConfirm->setEnabled(ready);
    btnCancel->setEnabled(ready);
    // The cross exists only after AddCloseCross, so it is null in popups that never call it.
    if (btnClose != nullptr)
        btnClose->setEnabled(!DataUpdating());
}

// Must add up the same parts that LayOut steps through, or the buttons miss the bottom edge. One
// visible description and a middle of 100 give 60 + 28 + 100 + 24 + 72 = 284; hidden descriptions
// take no room.
int TOrderQuestionPopup::DesignHeight() const
{
    int height = kQuestionTitleTop + kQuestionTitleHeight;
    for (const TFendixLabel *label : FDescriptions)
        if (!label->isHidden())
            height += kQuestionDescGap + kQuestionDescHeight;
    return height + FMiddleHeight + kQuestionButtonsGap + kQuestionButtonsHeight;
}

void TOrderQuestionPopup::showEvent(QShowEvent *AEvent)
{
    // Labels may have been hidden or the order set since the last layout, so buttons and height
    // are brought up to date before the base class handles the show.
    UpdateActions();
    LayOut();
    TOrderPopupForm::showEvent(AEvent);
}

void TOrderQuestionPopup::resizeEvent(QResizeEvent *AEvent)
{
    TOrderPopupForm::resizeEvent(AEvent);
    LayOut();
}

void TOrderQuestionPopup::LayOut()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int height = px(DesignHeight());
    // The resize event calls LayOut again, this time with the right height, so the second pass
    // places the children and the recursion ends. For a form still hidden, Qt delivers that event
    // when it is shown.
    if (height != this->height()) {
        resize(width(), height); // lays out again
        return;
    }
    const int w = width();
    const int side = px(kQuestionSide);
    panelMain->setGeometry(rect());
    if (btnClose != nullptr)
        btnClose->setGeometry(w - px(kQuestionCloseMargin) - px(kQuestionCloseSide),
                              px(kQuestionCloseMargin), px(kQuestionCloseSide),
                              px(kQuestionCloseSide));
    int y = px(kQuestionTitleTop);
    lblTitle->setGeometry(side, y, w - 2 * side, px(kQuestionTitleHeight));
    y += px(kQuestionTitleHeight);
    for (TFendixLabel *label : FDescriptions) {
        if (label->isHidden())
            continue;
        y += px(kQuestionDescGap);
        label->setGeometry(side, y, w - 2 * side, px(kQuestionDescHeight));
        y += px(kQuestionDescHeight);
    }
    // The panel gets its size before LayOutMiddle runs, so that step can place its content by the
    // panel's measures.
    panelMiddle->setGeometry(0, y, w, px(FMiddleHeight));
    LayOutMiddle();
    y += px(FMiddleHeight) + px(kQuestionButtonsGap);
    panelButtons->setGeometry(0, y, w, px(kQuestionButtonsHeight));
    const int buttonSide = px(kQuestionButtonSide);
    if (btnCancel->isHidden()) {
        btnConfirm->setGeometry(buttonSide, 0, w - 2 * buttonSide, px(kQuestionButtonHeight));
        return;
    }
    // At a width of 360 and no scaling each button gets (360 - 32 - 8) / 2 = 160, placed at 16 and
    // 184. An odd rest leaves one pixel more at the right.
    const int half = (w - 2 * buttonSide - px(kQuestionButtonGap)) / 2;
    btnCancel->setGeometry(buttonSide, 0, half, px(kQuestionButtonHeight));
    btnConfirm->setGeometry(buttonSide + half + px(kQuestionButtonGap), 0, half,
                            px(kQuestionButtonHeight));
}

TDeliveryPossiblePopup::TDeliveryPossiblePopup(const TCreateArgs &AArgs, const char *ASecondaryName,
                                               const char *APrimaryName)
    : TOrderPopupForm(AArgs)
{
    using FrameParts::Make;
    resize(kPossibleWidth, kPossibleTitleHeight + kPossibleButtonsHeight);
    panelMain = Make<TFendixPanel>(this, "panels-background", "panelMain");
    panelTitle = Make<TFendixPanel>(panelMain, "panels-background", "panelTitle");
    lblTitle = FrameParts::Label(panelTitle, "labels-subtitle1", "lblTitle");
    lblTitle->SetAlignment(TAlignment::taCenter);
    lblDesc = FrameParts::Label(panelTitle, "labels-captions-regular-grey", "lblDesc");
    lblDesc->SetAlignment(TAlignment::taCenter);
    lblDesc->SetMultiLine(true);
    lblDesc->SetVerticalAlignment(TVerticalAlignment::tlTop);
    btnClose = Make<TFendixButton>(panelTitle, "buttons-noborder", "btnClose");
    btnClose->SetImageCollection(NoticePictures());
    btnClose->SetImageIndex(2);
    btnClose->SetImageAlignment(TImageAlignment::iaCenter);

    panelButtons = Make<TFendixPanel>(panelMain, "panels-background", "panelButtons");
    FSecondaryButton =
        Make<TFendixButton>(panelButtons, "buttons-outlined-large-primary", ASecondaryName);
    FPrimaryButton =
        Make<TFendixButton>(panelButtons, "buttons-depressed-large-primary", APrimaryName);

    // Stays hidden until SetUpperHeight is given a positive height. Its object name is
    // "panelEdits", which a lookup by name has to use instead of the field's name.
    panelUpper = Make<TFendixPanel>(panelMain, "panels-background", "panelEdits");
    panelUpper->hide();
    FFrameDeliveryPossible = TFrameHandleDeliveryPossibleMain::Attach(panelMain, this);
    // The box reports a change of its contents through this signal, and the popup answers by
    // taking the box's new height into its own.
    connect(FFrameDeliveryPossible, &TFrameHandleDeliveryPossibleMain::RearrangeContents, this,
            &TDeliveryPossiblePopup::Rearrange);
    for (QWidget *handle : {static_cast<QWidget *>(panelMain), static_cast<QWidget *>(lblTitle),
                            static_cast<QWidget *>(lblDesc)})
        EnableDragBy(handle);
    // The slide-in ends: the popup takes its place in the middle of the main window.
    connect(this, &TFendixPopupForm::TransitionInFinished, this,
            &TDeliveryPossiblePopup::Rearrange);
}

void TDeliveryPossiblePopup::Rearrange()
{
    UpdateActions();
    // The parts are scaled one by one, just as LayOut scales them, so rounding cannot make the box
    // a pixel too short. LayOut is passed along for the case where the total stays equal, such as
    // the upper part shrinking by as much as the box grows.
    FitHeight(ScaledPixels(this, kPossibleTitleHeight) + ScaledPixels(this, FUpperHeight)
                  + ScaledPixels(this, FFrameDeliveryPossible->DesignHeight())
                  + ScaledPixels(this, kPossibleButtonsHeight),
              [this] { LayOut(); });
}

void TDeliveryPossiblePopup::SetUpperHeight(int ADesignHeight)
{
    // A negative height counts as 0, which hides the part and closes its gap.
    FUpperHeight = qMax(0, ADesignHeight);
    panelUpper->setVisible(FUpperHeight > 0);
    Rearrange();
}

void TDeliveryPossiblePopup::resizeEvent(QResizeEvent *AEvent)
{
    TOrderPopupForm::resizeEvent(AEvent);
    LayOut();
}

void TDeliveryPossiblePopup::LayOut()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int w = width();
    const int side = px(kPossibleSide);
    panelMain->setGeometry(rect());
    panelTitle->setGeometry(0, 0, w, px(kPossibleTitleHeight));
    lblTitle->setGeometry(side, px(kPossibleTitleTop), w - 2 * side, px(kPossibleTitleLineHeight));
    lblDesc->setGeometry(side, px(kPossibleDescTop), w - 2 * side, px(kPossibleDescHeight));
    btnClose->setGeometry(w - px(kPossibleSide / 2) - px(kPossibleCloseSide), px(kPossibleSide / 2),
                          px(kPossibleCloseSide), px(kPossibleCloseSide));
    const int buttons = px(kPossibleButtonsHeight);
    const int upper = px(FUpperHeight);
    panelUpper->setGeometry(0, px(kPossibleTitleHeight), w, upper);
    if (upper > 0)
        LayOutUpper();
    const int boxTop = px(kPossibleTitleHeight) + upper;
    // The box takes what the title, upper part and buttons leave. At the constructor's height of
    // 112 + 72 = 184 nothing is left, and the lower bound of 0 keeps an upper part from making the
    // height negative.
    FFrameDeliveryPossible->setGeometry(0, boxTop, w, qMax(0, height() - boxTop - buttons));
    panelButtons->setGeometry(0, height() - buttons, w, buttons);
    const int half = (w - 2 * side - px(kPossibleButtonGap)) / 2;
    FSecondaryButton->setGeometry(side, 0, half, px(kPossibleButtonHeight));
    FPrimaryButton->setGeometry(side + half + px(kPossibleButtonGap), 0, half,
                                px(kPossibleButtonHeight));
}

bool HasOwnerHandle(const QVariantList &AData)
{
    // An empty list, a zero or a first value that Qt cannot convert to a number all mean that
    // there is no owner.
    return !AData.isEmpty() && AData.first().toULongLong() != 0;
}
