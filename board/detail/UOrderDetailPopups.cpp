/*
 * Builds and runs two modal popups over an order: one with its memos, one with its product lines
 * in a scrolling list. Each Execute passes ExecuteMade a factory, the constructor copies the order
 * and creates the widgets without placing them, and showEvent sets contents and geometry before
 * the base class handles the event. The memo popup takes its height from its wrapped text, so its
 * layout must follow its texts. The product popup keeps its height and gives the list the room
 * between title and close button, so its layout must come before its rows.
 */
#include "UOrderDetailPopups.h"

#include "UDeliveryPictures.h"
#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFendixScrollBoxes.h"
#include "UFrameOrderOrderInfo.h"
#include "UFrameParts.h"
#include "UOrderProducts.h"
#include "UOrders.h"
#include "UPopupListScrolls.h"
#include "UStores.h"
#include "UUsers.h"

#include <QFontMetrics>

#include <algorithm>
#include <vector>

namespace {

// Design sizes at 96 DPI.
constexpr int kPopupWidth = 400;
constexpr int kPopupSide = 24;
constexpr int kPopupTitleHeight = 64;
constexpr int kCloseHeight = 56;
// Also the space between the list and the button in the product popup, so a change here moves
// both.
constexpr int kCloseBottom = 16;
constexpr int kMemoTitleHeight = 24;
constexpr int kMemoLineHeight = 20;
// Added below each shown memo panel, so it also parts the last panel from the close button.
constexpr int kMemoGap = 16;
constexpr int kLinesHeight = 560;
constexpr int kLinesRowTop = 8;
constexpr int kLinesRowSide = 16;
constexpr int kLinesScrollWidth = 8;

// Leaves Clicked unconnected, because the popups close with different results: mrCancel for the
// memos, mrOk for the product lines.
TFendixButton *CloseButton(QWidget *AParent)
{
    auto *button =
        FrameParts::Make<TFendixButton>(AParent, "buttons-outlined-large-primary", "btnClose");
    button->SetTextLocaleId(QStringLiteral("text.Commons.Close"));
    return button;
}

} // namespace

// ---- Memos

TFrmShowMemo::TFrmShowMemo(const TCreateArgs &AArgs, const TOrder *AOrder)
    : TFendixPopupForm(AArgs), FOrder(std::make_unique<TOrder>())
{
    // A null order leaves the new TOrder made above in place, so Fill can read FOrder without a
    // null check.
    if (AOrder != nullptr)
        FOrder->FromModel(*AOrder, TAssignOp::aoCopy);
    using FrameParts::Make;
    // The 300 is a starting height; LayOut replaces it with the height measured from the memos.
    resize(kPopupWidth, 300);
    panelMain = Make<TFendixPanel>(this, "panels-background", "panelMain");
    lblTitle = FrameParts::Label(panelMain, "labels-subtitle1", "lblTitle",
                                 "text.Orders.Commons.TitleMemo");
    lblTitle->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    // The labels are children of the panel, so LayOut positions them relative to it; the two
    // reference parameters store them in the members.
    const auto memoPanel = [this](const char *APanel, const char *ATitle, const char *AMemo,
                                  TFendixLabel *&ATitleOut, TFendixLabel *&AMemoOut) {
        auto *panel = Make<TFendixPanel>(panelMain, "panels-rounded-light-grey", APanel);
        ATitleOut = FrameParts::Label(panel, "labels-captions-medium-black", ATitle);
        AMemoOut = FrameParts::Label(panel, "labels-captions-regular-black", AMemo);
        AMemoOut->SetMultiLine(true);
        AMemoOut->SetVerticalAlignment(TVerticalAlignment::tlTop);
        return panel;
    };
    panelDefaultMemo = memoPanel("panelDefaultMemo", "lblTitleDefaultMemo", "lblDefaultMemo",
                                 lblTitleDefaultMemo, lblDefaultMemo);
    panelStoreOrderMemo = memoPanel("panelStoreOrderMemo", "lblTitleStoreOrderMemo",
                                    "lblStoreOrderMemo", lblTitleStoreOrderMemo, lblStoreOrderMemo);
    btnClose = CloseButton(panelMain);
    connect(btnClose, &TFendixButton::Clicked, this,
            [this] { SetModalResult(ModalResults::mrCancel); });
    for (QWidget *handle : {static_cast<QWidget *>(panelMain), static_cast<QWidget *>(lblTitle)})
        EnableDragBy(handle);
}

// Defined here because the header merely declares TOrder, and unique_ptr needs the full type to
// delete it.
TFrmShowMemo::~TFrmShowMemo() = default;

TModalResult TFrmShowMemo::Execute(TFendixFormAnalytic *ACaller, const TOrder *AOrder)
{
    if (AOrder == nullptr)
        return ModalResults::mrCancel;
    return ExecuteMade(MainForm(), ACaller, {},
                       [AOrder](const TCreateArgs &AArgs) -> TFendixPopupForm * {
                           return new TFrmShowMemo(AArgs, AOrder);
                       });
}

void TFrmShowMemo::showEvent(QShowEvent *AEvent)
{
    Fill();
    TFendixPopupForm::showEvent(AEvent);
}

// Puts a sole memo in the first panel, whichever side wrote it. With an empty orderer memo and the
// store memo "No onions", ordererFirst is false: the first panel shows the store's title and text
// and the second is hidden. With both empty, ordererFirst is true and the first panel stays, blank
// under the customer title.
void TFrmShowMemo::Fill()
{
    const QString orderer = FOrder->GetOrdererOrderMemo();
    const QString store = FOrder->GetStoreOrderMemo();
    const QString customerKey = QStringLiteral("text.Orders.CreateOrders.CustomerRequest");
    const QString storeKey = QStringLiteral("text.Orders.CreateOrders.StoreRequest");
    panelDefaultMemo->show();
    panelStoreOrderMemo->setVisible(!orderer.isEmpty() && !store.isEmpty());
    const bool ordererFirst = !orderer.isEmpty() || store.isEmpty();
    lblTitleDefaultMemo->SetText(LocaleText(ordererFirst ? customerKey : storeKey));
    lblDefaultMemo->SetText(ordererFirst ? orderer : store);
    lblTitleStoreOrderMemo->SetText(LocaleText(storeKey));
    lblStoreOrderMemo->SetText(store);
    // Needs the texts and the panels' visibility set above, as it measures the one and skips by
    // the other.
    LayOut();
}

void TFrmShowMemo::LayOut()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int w = width();
    const int side = px(kPopupSide);
    const int inner = w - 2 * side;
    const int pad = px(12);
    lblTitle->setGeometry(side, 0, inner, px(kPopupTitleHeight));
    int y = px(kPopupTitleHeight);
    for (auto [panel, title, memo] :
         {std::tuple{panelDefaultMemo, lblTitleDefaultMemo, lblDefaultMemo},
          std::tuple{panelStoreOrderMemo, lblTitleStoreOrderMemo, lblStoreOrderMemo}}) {
        // isHidden reads the panel's own hide flag, so the answer does not depend on the popup
        // being on screen yet.
        if (panel->isHidden())
            continue;
        const int textWidth = inner - 2 * pad;
        // Lines: the memo's one-line width over the room, rounded up, and its own line breaks.
        const QRect bounds =
            QFontMetrics(memo->font())
                .boundingRect(QRect(0, 0, qMax(1, textWidth), 100000),
                              Qt::TextWordWrap | Qt::TextWrapAnywhere, memo->Text());
        const int line = px(kMemoLineHeight);
        // Example: a text 41 pixels high with a line spacing of 16 gives (41 + 15) / 16 = 3 lines.
        // An empty memo still counts as one line, and the inner qMax keeps the divisor above zero.
        const int lines = qMax(1, (bounds.height() + QFontMetrics(memo->font()).lineSpacing() - 1)
                                      / qMax(1, QFontMetrics(memo->font()).lineSpacing()));
        // At 96 DPI three lines make 12 + 24 + 60 + 12 = 108, so a panel at 64 puts the next one
        // at 64 + 108 + 16 = 188.
        const int height = pad + px(kMemoTitleHeight) + lines * line + pad;
        panel->setGeometry(side, y, inner, height);
        title->setGeometry(pad, pad, textWidth, px(kMemoTitleHeight));
        memo->setGeometry(pad, pad + px(kMemoTitleHeight), textWidth, lines * line);
        y += height + px(kMemoGap);
    }
    btnClose->setGeometry(side, y, inner, px(kCloseHeight));
    const int height = y + px(kCloseHeight) + px(kCloseBottom);
    panelMain->setGeometry(0, 0, w, height);
    // Skipped when the height already fits, so the popup is then not moved. Its x is kept in
    // either case, and during a running transition just the size changes.
    if (this->height() != height) {
        resize(w, height);
        // Centred on the main window's height.
        if (QWidget *main = MainForm(); main != nullptr && !IsTransitionRunning())
            move(x(), main->mapToGlobal(QPoint(0, 0)).y() + (main->height() - height) / 2);
    }
}

// ---- Lines

TFrmShowOrderProducts::TFrmShowOrderProducts(const TCreateArgs &AArgs, const TOrder &AOrder)
    : TFendixPopupForm(AArgs), FOrder(std::make_unique<TOrder>())
{
    FOrder->FromModel(AOrder, TAssignOp::aoCopy);
    using FrameParts::Make;
    // Qt holds back the resize event of a widget that is not visible until it is about to be
    // shown, so LayOut does not run before the widgets below exist.
    resize(kPopupWidth, kLinesHeight);
    panelMain = Make<TFendixPanel>(this, "panels-background", "panelMain");
    lblTitle = FrameParts::Label(panelMain, "labels-subtitle1", "lblTitle",
                                 "text.Orders.Commons.TitleSelectedMenus");
    lblTitle->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    sbOrderProducts = Make<TFendixPanel>(panelMain, "panels-background", "sbOrderProducts");
    // A child of panelMain like the list, so LayOut can use the list's y for it directly.
    sbVert = MakeScrollBar(panelMain);
    FScroll = new TPopupListScroll(sbOrderProducts, sbVert);
    FScroll->EnableDragScroll();
    btnClose = CloseButton(panelMain);
    connect(btnClose, &TFendixButton::Clicked, this,
            [this] { SetModalResult(ModalResults::mrOk); });
    for (QWidget *handle : {static_cast<QWidget *>(panelMain), static_cast<QWidget *>(lblTitle)})
        EnableDragBy(handle);
}

TFrmShowOrderProducts::~TFrmShowOrderProducts() = default;

TModalResult TFrmShowOrderProducts::Execute(TFendixFormAnalytic *ACaller, const TOrder &AOrder)
{
    const TOrder *order = &AOrder;
    return ExecuteMade(MainForm(), ACaller, {},
                       [order](const TCreateArgs &AArgs) -> TFendixPopupForm * {
                           return new TFrmShowOrderProducts(AArgs, *order);
                       });
}

// FRows may hold rows from an earlier Fill, which are hidden rather than deleted when not needed;
// these are left out.
QList<TFrameOrderOrderProductItem *> TFrmShowOrderProducts::ShownRows() const
{
    QList<TFrameOrderOrderProductItem *> shown;
    for (TFrameOrderOrderProductItem *row : FRows)
        if (!row->isHidden())
            shown.append(row);
    return shown;
}

void TFrmShowOrderProducts::showEvent(QShowEvent *AEvent)
{
    // Fill takes the row width from the list panel, which has its proper width only after LayOut.
    LayOut();
    Fill();
    TFendixPopupForm::showEvent(AEvent);
}

void TFrmShowOrderProducts::Fill()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    FScroll->Reset();
    const int width = qMax(0, sbOrderProducts->width() - 2 * px(kLinesRowSide));
    int y = px(kLinesRowTop);
    int used = 0;
    // The lines in the order info section's order: by their line id.
    std::vector<const TOrderProduct *> lines;
    for (const TOrderProduct *product : FOrder->OrderProducts())
        if (product->GetProductType() != TOrderProductsType::optDeliveryTip)
            lines.push_back(product);
    // Stable, so lines with the same id keep the sequence they have in the order.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const TOrderProduct *A, const TOrderProduct *B) {
                         return A->GetOrderProductId() < B->GetOrderProductId();
                     });
    for (const TOrderProduct *product : lines) {
        // Makes a row only when the pool has run out and registers it for the wheel once, at that
        // point; a reused row is registered already.
        if (used == FRows.size()) {
            TFrameOrderOrderProductItem *row = TFrameOrderOrderProductItem::Attach(sbOrderProducts);
            FScroll->WatchWheel(row);
            FRows.append(row);
        }
        TFrameOrderOrderProductItem *row = FRows[used++];
        // The row has its final width before its contents are refreshed, and ContentHeight is read
        // after both.
        row->resize(width, row->height());
        row->RefreshContents(*product);
        row->setGeometry(px(kLinesRowSide), y, width, row->ContentHeight());
        row->show();
        // With rows 60 and 80 high at 96 DPI, y goes from 8 to 76 and then to 164.
        y += row->ContentHeight() + px(kLinesRowTop);
    }
    for (qsizetype i = used; i < FRows.size(); ++i)
        FRows[i]->hide();
    // Includes the space after the last row, so an order without lines gives 8 at 96 DPI. Kept in
    // a member because LayOut passes it on again after a resize.
    FContentHeight = y;
    FScroll->SetContentHeight(FContentHeight);
}

void TFrmShowOrderProducts::resizeEvent(QResizeEvent *AEvent)
{
    TFendixPopupForm::resizeEvent(AEvent);
    LayOut();
}

void TFrmShowOrderProducts::LayOut()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int w = width();
    const int side = px(kPopupSide);
    panelMain->setGeometry(rect());
    lblTitle->setGeometry(side, 0, w - 2 * side, px(kPopupTitleHeight));
    // Measured up from the bottom: at 560 high and 96 DPI the button starts at 488 and the list
    // gets 488 - 16 - 64 = 408. A popup too low for that gives the list a height of 0.
    const int closeTop = height() - px(kCloseBottom) - px(kCloseHeight);
    sbOrderProducts->setGeometry(0, px(kPopupTitleHeight), w,
                                 qMax(0, closeTop - px(kCloseBottom) - px(kPopupTitleHeight)));
    sbVert->setGeometry(w - px(kLinesScrollWidth) - px(4), sbOrderProducts->y(),
                        px(kLinesScrollWidth), sbOrderProducts->height());
    btnClose->setGeometry(side, closeTop, w - 2 * side, px(kCloseHeight));
    FScroll->SetContentHeight(FContentHeight);
}
