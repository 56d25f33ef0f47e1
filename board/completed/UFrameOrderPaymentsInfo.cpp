/*
 * Draws an order's paid total in two places: a section with a detail button, and a popup that adds
 * one row for each listed payment. Both make the same four sum labels with MakeSumLabels, fill
 * them with FillSum and place them with LayOutSum, so a change there shows in both. The section
 * only emits a signal when its button is pressed; whoever receives it opens the popup. The popup
 * holds its own copy of the order, and FillList turns that copy into rows, which are reused
 * between fills, then hands the content height to the scroll through LayOut.
 */
#include "UFrameOrderPaymentsInfo.h"

#include "UCompletedOrderPresentations.h"
#include "UDeliveryPictures.h"
#include "UFendixButtons.h"
#include "UFendixImages.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFendixScrollBoxes.h"
#include "UFrameParts.h"
#include "ULocales.h"
#include "UOrders.h"
#include "UPopupListScrolls.h"

#include <QResizeEvent>

namespace {

// Design sizes at 96 DPI.
constexpr int kPaymentsHeight = 64;
constexpr int kPaymentsSide = 16;
constexpr int kPaymentsButtonWidth = 88;
constexpr int kPaymentsButtonHeight = 32;
constexpr int kUnitWidth = 20;
constexpr int kLineHeight = 24;

constexpr int kPopupWidth = 400;
constexpr int kPopupHeight = 560;
constexpr int kTitleHeight = 64;
constexpr int kCloseSide = 32;
constexpr int kListTop = 54;
// Eight more than kListTop; FillList uses it when PaymentRowsSkipFirst is true.
constexpr int kListTopSkipped = 62;
constexpr int kRowSide = 24;
constexpr int kRowGap = 8;
constexpr int kScrollWidth = 8;

// A card row has two more lines than a balance row, the card and its approval number, and so needs
// the greater height.
constexpr int kCardRowHeight = 132;
constexpr int kRowHeight = 88;
constexpr int kRowPadding = 16;
constexpr int kRowIconSide = 20;
constexpr int kRowLineHeight = 20;

// The sum's four labels, as the section and the top of the popup show them.
struct TSumLabels
{
    TFendixLabel *Title;
    TFendixLabel *Kind;
    TFendixLabel *Total;
    TFendixLabel *Unit;
};

// Kind and Total get no locale key, because their texts depend on the order and come from FillSum.
// The labels are children of AParent; the struct only carries pointers to them.
TSumLabels MakeSumLabels(QWidget *AParent)
{
    TSumLabels labels{};
    labels.Title =
        FrameParts::Label(AParent, "labels-body2-medium-black", "lblTitleTotalPaymentPrice",
                          "text.Orders.CompletedOrders.titleTotalPaymentPrice");
    labels.Kind = FrameParts::Label(AParent, "labels-captions-regular-grey", "lblPaymentType");
    labels.Total =
        FrameParts::Label(AParent, "labels-body2-medium-primary", "lblTotalPaymentPrice");
    labels.Unit = FrameParts::Label(AParent, "labels-body2-medium-black", "lblCurrencyUnit",
                                    "text.Commons.currencyUnit");
    for (TFendixLabel *label : {labels.Kind, labels.Total, labels.Unit})
        label->SetAlignment(TAlignment::taRightJustify);
    for (TFendixLabel *label : {labels.Title, labels.Kind, labels.Total, labels.Unit})
        label->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    return labels;
}

void FillSum(const TSumLabels &ALabels, const TOrder &AOrder)
{
    const TPaymentSummaryView sum = BuildPaymentSummary(AOrder);
    if (!sum.KindKey.isEmpty())
        ALabels.Kind->SetText(LocaleText(sum.KindKey));
    ALabels.Total->SetText(sum.TotalText);
    const QString style = sum.MatchesDeferred ? QStringLiteral("labels-body2-medium-primary")
                                              : QStringLiteral("labels-body2-medium-red");
    // The style is changed only when it differs, so a repeated fill with the same result does no
    // style work. On a form already initialised the new style must also be applied by hand; before
    // that, setting the id is all that happens here.
    if (ALabels.Total->StyleId() != style) {
        ALabels.Total->SetStyleId(style);
        if (auto *form = qobject_cast<TFendixFormBase *>(ALabels.Total->window()))
            if (form->IsFormInitialized())
                form->ApplyStyle(ALabels.Total, {});
    }
}

// One line, right to left: unit, total, kind; the title at the left.
void LayOutSum(const TSumLabels &ALabels, QWidget *AOwner, int ALeft, int ATop, int AWidth,
               int AHeight)
{
    // AOwner serves only for scaling. The positions are in the coordinates of the labels' parent.
    const auto px = [AOwner](int ADesign) { return ScaledPixels(AOwner, ADesign); };
    const int unit = px(kUnitWidth);
    const int total = FrameParts::TextWidth(ALabels.Total) + px(4);
    const int kind = FrameParts::TextWidth(ALabels.Kind) + px(8);
    // x moves left from the right edge, and the title gets what remains. With left 16, width 224,
    // a total text of 50 and a kind text of 40, the unit stands at 220, the total at 166, the kind
    // at 118, and the title is 102 wide. The qMax keeps the title from a negative width when long
    // texts use up the line.
    int x = ALeft + AWidth - unit;
    ALabels.Unit->setGeometry(x, ATop, unit, AHeight);
    x -= total;
    ALabels.Total->setGeometry(x, ATop, total, AHeight);
    x -= kind;
    ALabels.Kind->setGeometry(x, ATop, kind, AHeight);
    ALabels.Title->setGeometry(ALeft, ATop, qMax(0, x - ALeft), AHeight);
}

} // namespace

// ---- The section

TFrameOrderPaymentsInfo::TFrameOrderPaymentsInfo(QWidget *AParent) : TFendixFormBase(AParent)
{
    using FrameParts::Make;
    panelPaymentsInfo = Make<TFendixPanel>(this, "panels-rounded-light-grey", "panelPaymentsInfo");
    const TSumLabels labels = MakeSumLabels(panelPaymentsInfo);
    lblTitleTotalPaymentPrice = labels.Title;
    lblPaymentType = labels.Kind;
    lblTotalPaymentPrice = labels.Total;
    lblCurrencyUnit = labels.Unit;
    btnShowPaymentsDetail = Make<TFendixButton>(panelPaymentsInfo, "buttons-outlined-small-normal",
                                                "btnShowPaymentsDetail");
    btnShowPaymentsDetail->SetTextLocaleId(QStringLiteral("text.Commons.ShowDetail"));
    // The signal carries no order; the receiver uses its own. Without an order set, a press does
    // nothing.
    connect(btnShowPaymentsDetail, &TFendixButton::Clicked, this, [this] {
        if (FOrder != nullptr)
            emit ShowPaymentsDetail();
    });
    resize(360, kPaymentsHeight);
}

TFrameOrderPaymentsInfo *TFrameOrderPaymentsInfo::Attach(QWidget *AParent)
{
    auto *frame = CreateForm<TFrameOrderPaymentsInfo>(AParent);
    frame->hide();
    return frame;
}

int TFrameOrderPaymentsInfo::DesignHeight()
{
    return kPaymentsHeight;
}

// Keeps the caller's pointer, not a copy. A null order hides the section, but a real one does not
// show it: the caller calls show() itself.
void TFrameOrderPaymentsInfo::RefreshContents(const TOrder *AOrder)
{
    FOrder = AOrder;
    if (AOrder == nullptr) {
        HideContents();
        return;
    }
    FillSum({lblTitleTotalPaymentPrice, lblPaymentType, lblTotalPaymentPrice, lblCurrencyUnit},
            *AOrder);
    LayOut();
}

void TFrameOrderPaymentsInfo::HideContents()
{
    hide();
    // Emptied so that an old total is not left in the label for the next show.
    lblTotalPaymentPrice->SetText(QString());
}

void TFrameOrderPaymentsInfo::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    LayOut();
}

// Three margins are taken off the sum's width: left edge, gap before the button and right edge. At
// 96 DPI and width 360, the button starts at 256 and the sum runs from 16 to 240.
void TFrameOrderPaymentsInfo::LayOut()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    panelPaymentsInfo->setGeometry(rect());
    const int side = px(kPaymentsSide);
    const int buttonWidth = px(kPaymentsButtonWidth);
    btnShowPaymentsDetail->setGeometry(width() - side - buttonWidth,
                                       (height() - px(kPaymentsButtonHeight)) / 2, buttonWidth,
                                       px(kPaymentsButtonHeight));
    LayOutSum({lblTitleTotalPaymentPrice, lblPaymentType, lblTotalPaymentPrice, lblCurrencyUnit},
              this, side, (height() - px(kLineHeight)) / 2,
              qMax(0, width() - 3 * side - buttonWidth), px(kLineHeight));
}

// ---- A row of the popup

TFrameShowPaymentItem::TFrameShowPaymentItem(QWidget *AParent) : TFendixFormBase(AParent)
{
    using FrameParts::Make;
    // This panel is not kept in a member; LayOut finds it again by the name panelMain, so the two
    // names must match.
    auto *panel = Make<TFendixPanel>(this, "panels-rounded-light-grey", "panelMain");
    panel->setGeometry(rect());
    lblCanceled = FrameParts::Label(this, "labels-captions-medium-black", "lblCanceled");
    lblCharge = FrameParts::Label(this, "labels-body2-medium-black", "lblCharge");
    lblCharge->SetAlignment(TAlignment::taRightJustify);
    lblApprovalAt = FrameParts::Label(this, "labels-captions-regular-grey", "lblApprovalAt");
    imgStatus = Make<TFendixImage>(this, "", "imgStatus");
    imgStatus->SetImageCollection(GraphStepPictures());
    // Makes one text line as a panel with a single label in it. LayOut relies on that: it takes
    // the first label it finds in the panel and stretches it over the whole line.
    const auto line = [this](const char *APanel, const char *ALabel, TFendixLabel *&AOut) {
        // The row's own ground: the lines show on the row's colour.
        auto *p = Make<TFendixPanel>(this, "panels-rounded-light-grey", APanel);
        AOut = FrameParts::Label(p, "labels-captions-regular-black", ALabel);
        AOut->SetVerticalAlignment(TVerticalAlignment::tlCenter);
        return p;
    };
    panelRiderInfo = line("panelRiderInfo", "lblRiderInfo", lblRiderInfo);
    panelCardInfo = line("panelCardInfo", "lblCardInfo", lblCardInfo);
    panelApprovalNumber = line("panelApprovalNumber", "lblApprovalNumber", lblApprovalNumber);
    resize(352, kRowHeight);
}

TFrameShowPaymentItem *TFrameShowPaymentItem::Attach(QWidget *AParent)
{
    auto *row = CreateForm<TFrameShowPaymentItem>(AParent);
    row->hide();
    return row;
}

// Sets every text, picture and visibility anew, because a row may have shown another payment
// before. The width is kept and only the height follows the payment's kind, so the caller must set
// the width first.
void TFrameShowPaymentItem::RefreshItem(const TPaymentRowView &ARow)
{
    FCard = ARow.Card;
    lblCharge->SetText(ARow.ChargeText);
    lblCanceled->SetText(ARow.KindText);
    imgStatus->SetImageIndex(ARow.Canceled ? 1 : 0);
    lblApprovalAt->SetText(ARow.TimeText);
    lblApprovalNumber->SetText(ARow.ApprovalNumber);
    lblCardInfo->SetText(ARow.CardText);
    lblRiderInfo->SetText(ARow.RiderPhone);
    panelCardInfo->setVisible(FCard);
    panelApprovalNumber->setVisible(FCard);
    resize(width(), ScaledPixels(this, FCard ? kCardRowHeight : kRowHeight));
    // Called directly because a reused row may already have the right height, and then no resize
    // event would place its lines.
    LayOut();
}

void TFrameShowPaymentItem::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    LayOut();
}

void TFrameShowPaymentItem::LayOut()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    if (auto *panel = findChild<TFendixPanel *>(QStringLiteral("panelMain")))
        panel->setGeometry(rect());
    const int pad = px(kRowPadding);
    const int line = px(kLineHeight);
    const int inner = qMax(0, width() - 2 * pad);
    const int icon = px(kRowIconSide);
    imgStatus->setGeometry(pad, pad + (line - icon) / 2, icon, icon);
    lblCanceled->setGeometry(pad + icon + px(6), pad, inner / 2, line);
    // The charge takes inner minus the first half, so an odd width loses no pixel: 321 splits into
    // 160 and 161.
    lblCharge->setGeometry(pad + inner / 2, pad, inner - inner / 2, line);
    const int small = px(kRowLineHeight);
    int y = pad + line;
    lblApprovalAt->setGeometry(pad, y, inner, small);
    y += small;
    // Hidden lines take no height, so the rider line moves up in a balance row. At 96 DPI the
    // lines start at 60: a card row ends its third at 120 of 132, a balance row its only one at 80
    // of 88.
    for (TFendixPanel *panel : {panelCardInfo, panelApprovalNumber, panelRiderInfo}) {
        // isHidden looks at the panel's own state. isVisible would be false for all the lines
        // here, since FillList refreshes a row while the row itself is still hidden.
        if (panel->isHidden())
            continue;
        panel->setGeometry(pad, y, inner, small);
        panel->findChild<TFendixLabel *>()->setGeometry(panel->rect());
        y += small;
    }
}

// ---- The popup

TFrmShowPayments::TFrmShowPayments(const TCreateArgs &AArgs, const TOrder &AOrder)
    : TFendixPopupForm(AArgs), FOrder(std::make_unique<TOrder>())
{
    using FrameParts::Make;
    // The popup works on its own copy, so its rows do not depend on what the caller does with the
    // order later.
    FOrder->FromModel(AOrder, TAssignOp::aoCopy);
    resize(kPopupWidth, kPopupHeight);
    panelMain = Make<TFendixPanel>(this, "panels-background", "panelMain");
    panelTitle = Make<TFendixPanel>(panelMain, "panels-background", "panelTitle");
    lblTitle = FrameParts::Label(panelTitle, "labels-subtitle1", "lblTitle",
                                 "text.Orders.CompletedOrders.titleShowPayments");
    lblTitle->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    btnClose = Make<TFendixButton>(panelTitle, "buttons-noborder", "btnClose");
    btnClose->SetImageCollection(NoticePictures());
    btnClose->SetImageIndex(2);
    btnClose->SetImageAlignment(TImageAlignment::iaCenter);
    sbPayments = Make<TFendixPanel>(panelMain, "panels-background", "sbPayments");
    // The sum is a child of the list's panel, beside the rows, and not of the fixed title.
    panelTotalPrice = Make<TFendixPanel>(sbPayments, "panel-noborder", "panelTotalPrice");
    const TSumLabels labels = MakeSumLabels(panelTotalPrice);
    lblTitleTotalPaymentPrice = labels.Title;
    lblPaymentType = labels.Kind;
    lblTotalPaymentPrice = labels.Total;
    lblCurrencyUnit = labels.Unit;
    sbVert = MakeScrollBar(panelMain);
    FScroll = new TPopupListScroll(sbPayments, sbVert);
    connect(btnClose, &TFendixButton::Clicked, this,
            [this] { SetModalResult(ModalResults::mrAbort); });
    for (QWidget *handle : {static_cast<QWidget *>(panelTitle), static_cast<QWidget *>(lblTitle)})
        EnableDragBy(handle);
}

// Defaulted here, where TOrder is a complete type, as the unique_ptr in FOrder needs in order to
// delete it.
TFrmShowPayments::~TFrmShowPayments() = default;

TModalResult TFrmShowPayments::Execute(TFendixFormAnalytic *ACaller, const TOrder &AOrder)
{
    // The maker holds only a pointer to the caller's order, which must live until the constructor
    // has copied it.
    const TOrder *order = &AOrder;
    return ExecuteMade(MainForm(), ACaller, {},
                       [order](const TCreateArgs &AArgs) -> TFendixPopupForm * {
                           return new TFrmShowPayments(AArgs, *order);
                       });
}

// Replaces the copy and fills the list again, so an open popup can follow a changed order.
void TFrmShowPayments::RefreshOrder(const TOrder &AOrder)
{
    FOrder->FromModel(AOrder, TAssignOp::aoCopy);
    FillList();
}

void TFrmShowPayments::showEvent(QShowEvent *AEvent)
{
    TFendixPopupForm::showEvent(AEvent);
    // The list is filled on show because the row width comes from sbPayments, which gets its size
    // in LayOut.
    FillList();
}

// FRows also holds spare rows from longer fills, so those hidden are left out.
QList<TFrameShowPaymentItem *> TFrmShowPayments::ShownRows() const
{
    QList<TFrameShowPaymentItem *> shown;
    for (TFrameShowPaymentItem *row : FRows)
        if (!row->isHidden())
            shown.append(row);
    return shown;
}

void TFrmShowPayments::FillList()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    FillSum({lblTitleTotalPaymentPrice, lblPaymentType, lblTotalPaymentPrice, lblCurrencyUnit},
            *FOrder);
    const std::vector<TPaymentRowView> rows = BuildPaymentRows(*FOrder);
    // Rows are added when too few exist and never removed. After five payments, a fill with two
    // leaves three spare rows hidden.
    while (FRows.size() < static_cast<qsizetype>(rows.size())) {
        TFrameShowPaymentItem *row = TFrameShowPaymentItem::Attach(sbPayments);
        FScroll->WatchWheel(row);
        FRows.append(row);
    }
    for (TFrameShowPaymentItem *row : FRows)
        row->hide();
    // The scroll is reset before anything is moved, because the positions below are those of an
    // unscrolled list.
    FScroll->Reset();
    panelTotalPrice->move(px(kRowSide), px(8));
    // The sum's panel runs from 8 to 46 at 96 DPI, so the first row follows after 8 pixels, or
    // after 16 when the newest payment is not listed.
    int y = px(PaymentRowsSkipFirst(*FOrder) ? kListTopSkipped : kListTop);
    const int width = qMax(0, sbPayments->width() - 2 * px(kRowSide));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        TFrameShowPaymentItem *row = FRows[static_cast<qsizetype>(i)];
        // Width first, then RefreshItem, which sets the final height, and only then the step down.
        // A card row at 54 is 132 high, so the next one starts at 194; if that is a balance row, y
        // ends at 290.
        row->resize(width, row->height());
        row->RefreshItem(rows[i]);
        row->move(px(kRowSide), y);
        row->show();
        y += row->height() + px(kRowGap);
    }
    // Includes the gap after the last row, which leaves a little room at the list's end. LayOut
    // passes it on, so it must be set before that call.
    FContentHeight = y;
    LayOut();
}

void TFrmShowPayments::resizeEvent(QResizeEvent *AEvent)
{
    TFendixPopupForm::resizeEvent(AEvent);
    LayOut();
}

// Runs on each resize and after each fill. It places the frame around the rows but not the rows
// themselves, whose width and position are set in FillList.
void TFrmShowPayments::LayOut()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int w = width();
    panelMain->setGeometry(rect());
    panelTitle->setGeometry(0, 0, w, px(kTitleHeight));
    lblTitle->setGeometry(px(kRowSide), 0, w - 2 * px(kRowSide), px(kTitleHeight));
    btnClose->setGeometry(w - px(kRowSide) - px(kCloseSide),
                          (px(kTitleHeight) - px(kCloseSide)) / 2, px(kCloseSide), px(kCloseSide));
    // The list gets all the height below the title: 560 - 64 = 496 at the popup's design size.
    sbPayments->setGeometry(0, px(kTitleHeight), w, qMax(0, height() - px(kTitleHeight)));
    // Resized before LayOutSum, which takes its width and height from this panel.
    panelTotalPrice->resize(w - 2 * px(kRowSide), px(38));
    LayOutSum({lblTitleTotalPaymentPrice, lblPaymentType, lblTotalPaymentPrice, lblCurrencyUnit},
              this, 0, 0, panelTotalPrice->width(), panelTotalPrice->height());
    sbVert->setGeometry(w - px(kScrollWidth), px(kTitleHeight), px(kScrollWidth),
                        sbPayments->height());
    // Comes last, when the list and the scroll bar already have their new sizes.
    FScroll->SetContentHeight(FContentHeight);
}
