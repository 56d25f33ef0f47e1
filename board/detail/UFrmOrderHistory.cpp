/*
 * Builds the order history popup from nested parts: the popup makes one block per history entry, a
 * block makes one row per changed value, and a row measures its two texts. Widths go down and
 * heights come back up: each row sizes itself, a block adds its rows to a fixed frame, and the
 * popup stacks the blocks and hands the sum to the scroll helper. The list panel therefore needs
 * its width before the blocks are filled, which is why a show runs LayOut before FillBlocks.
 * Blocks are made on the first show and keep that width; later shows only stack them again.
 */
#include "UFrmOrderHistory.h"

#include "UAgencyLogoCollections.h"
#include "UAppSettings.Default.h"
#include "UAppSettings.h"
#include "UDeliveryPictures.h"
#include "UFendixButtons.h"
#include "UFendixImages.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFendixScrollBoxes.h"
#include "UFrameParts.h"
#include "ULocales.h"
#include "UOrderHistories.h"
#include "UOrderHistoryPresentations.h"
#include "UPopupListScrolls.h"

#include <QFontMetrics>

namespace {

// Design sizes at 96 DPI.
constexpr int kHistoryWidth = 400;
constexpr int kHistoryHeight = 560;
constexpr int kHistoryTitleHeight = 64;
constexpr int kHistorySide = 24;
constexpr int kHistoryCloseSide = 32;
constexpr int kHistoryScrollWidth = 8;
constexpr int kHistoryBlockGap = 4;
// A block: the time and the title above the rows, the editor line under them.
constexpr int kBlockFixedHeight = 87;
// The fixed height above is the sum of the parts placed in RefreshContents: 10 + 18 + 24 + 4 above
// the rows and 22 + 9 under them make 87. Changing one of these without the sum makes the editor
// line overlap the rows or drift away from them.
constexpr int kBlockPadding = 10;
constexpr int kBlockBottomPadding = 9;
constexpr int kBlockContentGap = 4;
constexpr int kBlockTimeHeight = 18;
constexpr int kBlockTitleHeight = 24;
constexpr int kBlockBottomHeight = 22;
constexpr int kBlockLogoSide = 20;
constexpr int kRowLineHeight = 20;
constexpr int kRowIndent = 4;
constexpr int kRowArrowGap = 4;

// The lines AText needs in AWidth pixels of ALabel's font (at least one).
int LinesFor(const TFendixLabel *ALabel, const QString &AText, int AWidth)
{
    // An empty text still keeps one line of height, and without a width there is nothing to wrap
    // into.
    if (AWidth <= 0 || AText.isEmpty())
        return 1;
    // The height of 100000 is only a bound that no text should reach. Wrapping anywhere lets a
    // long word without spaces break, so the count holds for AWidth.
    const QRect bounds = QFontMetrics(ALabel->font())
                             .boundingRect(QRect(0, 0, AWidth, 100000),
                                           Qt::TextWordWrap | Qt::TextWrapAnywhere, AText);
    const int line = QFontMetrics(ALabel->font()).lineSpacing();
    // Rounds up to whole lines: a height of 33 with a spacing of 16 gives (33 + 15) / 16 = 3. The
    // inner qMax keeps a spacing of zero from dividing.
    return qMax(1, (bounds.height() + line - 1) / qMax(1, line));
}

} // namespace

// ---- A row

TFrameOrderHistoryItem::TFrameOrderHistoryItem(QWidget *AParent) : TFendixFormBase(AParent)
{
    lblBefore = FrameParts::Label(this, "labels-captions-regular-grey", "lblBefore");
    imgNext = FrameParts::Label(this, "labels-captions-regular-grey", "imgNext");
    // The arrow is text in a label, so it takes its look from the same style as the before text.
    imgNext->SetText(QStringLiteral("→"));
    imgNext->SetAlignment(TAlignment::taCenter);
    lblAfter = FrameParts::Label(this, "labels-captions-medium-black", "lblAfter");
    // Keeps the arrow level with the first line of an after text that wraps.
    for (TFendixLabel *label : {lblBefore, imgNext, lblAfter})
        label->SetVerticalAlignment(TVerticalAlignment::tlTop);
    resize(320, kRowLineHeight);
}

TFrameOrderHistoryItem *TFrameOrderHistoryItem::Attach(QWidget *AParent)
{
    auto *row = CreateForm<TFrameOrderHistoryItem>(AParent);
    row->show();
    return row;
}

void TFrameOrderHistoryItem::RefreshItem(const TOrderHistoryRowView &ARow, int AWidth)
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int line = px(kRowLineHeight);
    const int arrow = line;
    const int gap = px(kRowArrowGap);
    lblBefore->SetText(ARow.Before);
    lblAfter->SetText(ARow.After);
    // Both widths are measured for the text on its natural lines, before either label may be
    // narrowed; the choice of layout rests on them.
    const int beforeWidth = FrameParts::TextWidth(lblBefore);
    const int afterWidth = FrameParts::TextWidth(lblAfter);
    // Undoes what the stacked layout of an earlier call may have switched on.
    for (TFendixLabel *label : {lblBefore, lblAfter}) {
        label->SetMultiLine(false);
        label->SetEllipsis(false);
    }
    // One line while both fit (and neither breaks its line).
    const bool breaks =
        ARow.Before.contains(QLatin1Char('\n')) || ARow.After.contains(QLatin1Char('\n'));
    // At 96 DPI texts of 100 and 150 pixels need 100 + 4 + 20 + 4 + 150 = 278 and stay on one line
    // in 324; two texts of 160 need 348 and are stacked.
    if (!breaks && beforeWidth + gap + arrow + gap + afterWidth <= AWidth) {
        lblBefore->setGeometry(0, 0, beforeWidth, line);
        imgNext->setGeometry(beforeWidth + gap, 0, arrow, line);
        lblAfter->setGeometry(beforeWidth + 2 * gap + arrow, 0, afterWidth, line);
        resize(AWidth, line);
        return;
    }
    // The before text on top, the arrow and the after text under it; each as wide as its room.
    const auto lay = [&](TFendixLabel *ALabel, int ALeft, int ATop, int ANatural) {
        // The room runs from the label's left to the row's right edge and is at least one pixel,
        // so the line count has a width to work with.
        const int room = qMax(1, AWidth - ALeft);
        int lines = 1;
        // A text that is narrow enough but has its own line break must be counted too, or its
        // second line would be cut off.
        if (ANatural > room || ALabel->Text().contains(QLatin1Char('\n'))) {
            lines = LinesFor(ALabel, ALabel->Text(), room);
            if (ARow.UseEllipsis && lines > 2)
                lines = 2;
            ALabel->SetMultiLine(true);
            ALabel->SetEllipsis(ARow.UseEllipsis);
        }
        // A wrapped label gets the whole room, the same width its lines were counted for; a single
        // line takes only its own width.
        ALabel->setGeometry(ALeft, ATop, lines > 1 ? room : qMin(ANatural, room), lines * line);
        return lines * line;
    };
    int top = 0;
    // Without a before text top stays 0, so the arrow and the after text move up to the first
    // line. With a before text of two lines at 20 pixels they start at 40, and an after text of
    // one line makes the row 60 high.
    if (!ARow.Before.isEmpty())
        top = lay(lblBefore, px(kRowIndent), 0, beforeWidth);
    else
        lblBefore->setGeometry(px(kRowIndent), 0, 0, 0);
    imgNext->setGeometry(px(kRowIndent), top, arrow, line);
    // The after text starts behind the arrow, at 4 + 20 + 4 = 28 at 96 DPI, so its wrapped lines
    // stand under each other and not under the arrow.
    const int afterHeight = lay(lblAfter, px(kRowIndent) + arrow + gap, top, afterWidth);
    resize(AWidth, top + afterHeight);
}

// ---- A block

TFrameOrderHistory::TFrameOrderHistory(QWidget *AParent) : TFendixFormBase(AParent)
{
    using FrameParts::Make;
    panelMain = Make<TFendixPanel>(this, "panels-rounded-light-grey", "panelMain");
    lblStatusTime = FrameParts::Label(panelMain, "labels-captions-regular-grey", "lblStatusTime");
    lblTitle = FrameParts::Label(panelMain, "labels-body2-medium-black", "lblTitle");
    lblTitle->SetEllipsis(true);
    // On the block's own ground.
    panelContent = Make<TFendixPanel>(panelMain, "panels-rounded-light-grey", "panelContent");
    panelBottom = Make<TFendixPanel>(panelMain, "panels-rounded-light-grey", "panelBottom");
    imgAgencyLogo = Make<TFendixImage>(panelBottom, "", "imgAgencyLogo");
    lblAgencyName = FrameParts::Label(panelBottom, "labels-captions-medium-black", "lblAgencyName");
    lblEditor = FrameParts::Label(panelBottom, "labels-captions-regular-grey", "lblEditor");
    for (TFendixLabel *label : {lblAgencyName, lblEditor})
        label->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    // The height of 0 is the same as that of a block without rows, so an unfilled block takes no
    // room in the list.
    resize(352, 0);
}

TFrameOrderHistory *TFrameOrderHistory::Attach(QWidget *AParent)
{
    auto *block = CreateForm<TFrameOrderHistory>(AParent);
    // Hidden until FillBlocks has filled and placed it, so it does not flash at the list's top
    // left corner.
    block->hide();
    return block;
}

// Works from the inside out: the rows come first because their summed height decides the block's
// height, and the parts under them are placed from the block's bottom edge.
void TFrameOrderHistory::RefreshContents(const TOrderHistory &AEntry, const QString &AOrderAgencyId,
                                         int AWidth)
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const TOrderHistoryBlockView view =
        BuildOrderHistoryBlock(AEntry, AOrderAgencyId, AppSettings().Default().MainAddressType());
    lblStatusTime->SetText(view.TimeText);
    lblTitle->SetText(LocaleText(view.TitleKey));
    const int pad = px(kBlockPadding);
    const int inner = qMax(0, AWidth - 2 * pad);
    // Rows are only added: a block is filled once.
    int y = 0;
    // RefreshItem has to run before the height is read, since it sets it. Rows of 20 and 60 pixels
    // leave y at 80 and make a block of 87 + 80 = 167 at 96 DPI.
    for (const TOrderHistoryRowView &row : view.Rows) {
        TFrameOrderHistoryItem *item = TFrameOrderHistoryItem::Attach(panelContent);
        item->RefreshItem(row, inner);
        item->move(0, y);
        y += item->height();
        FRows.append(item);
    }
    // The height of 0 is the sign by which FillBlocks leaves the block out, so the labels below
    // need no places.
    if (FRows.isEmpty()) {
        resize(AWidth, 0);
        return;
    }
    const int contentHeight = y;
    resize(AWidth, px(kBlockFixedHeight) + contentHeight);
    panelMain->setGeometry(rect());
    lblStatusTime->setGeometry(pad, pad, inner, px(kBlockTimeHeight));
    lblTitle->setGeometry(pad, pad + px(kBlockTimeHeight), inner, px(kBlockTitleHeight));
    panelContent->setGeometry(
        pad, pad + px(kBlockTimeHeight) + px(kBlockTitleHeight) + px(kBlockContentGap), inner,
        contentHeight);
    panelBottom->setGeometry(pad, height() - px(kBlockBottomPadding) - px(kBlockBottomHeight),
                             inner, px(kBlockBottomHeight));

    // An agency without a logo index still shows its name; the logo needs both.
    imgAgencyLogo->setVisible(view.ShowAgency && view.LogoIndex >= 0);
    lblAgencyName->setVisible(view.ShowAgency);
    int x = 0;
    const int logo = px(kBlockLogoSide);
    // Asks isHidden and not isVisible: the block itself is still hidden while it is filled, so
    // isVisible would be false for its children whatever was set above.
    if (!imgAgencyLogo->isHidden()) {
        // LogoIndex counts within one of two collections, so the collection has to be chosen
        // together with it.
        imgAgencyLogo->SetImageCollection(view.DeliveryLogo ? DeliveryAgencyLogoCollection()
                                                            : OrderAgencyLogoCollection());
        imgAgencyLogo->SetImageIndex(view.LogoIndex);
        imgAgencyLogo->setGeometry(0, (px(kBlockBottomHeight) - logo) / 2, logo, logo);
        x += logo + px(6);
    }
    // x moves on past each part that is shown: a logo of 20 and a gap of 6 put the name at 26, and
    // a name of 60 puts the editor at 92. Without an agency the editor starts at 0.
    if (view.ShowAgency) {
        lblAgencyName->SetText(view.AgencyName);
        const int w = FrameParts::TextWidth(lblAgencyName);
        lblAgencyName->setGeometry(x, 0, w, px(kBlockBottomHeight));
        x += w + px(6);
    }
    lblEditor->SetText(view.EditorText);
    // The editor takes what is left of the line, down to nothing when the agency's name fills it.
    lblEditor->setGeometry(x, 0, qMax(0, inner - x), px(kBlockBottomHeight));
}

// ---- The popup

TFrmOrderHistory::TFrmOrderHistory(const TCreateArgs &AArgs, const TOrderHistoryList &AHistories,
                                   const QString &AOrderAgencyId)
    : TFendixPopupForm(AArgs), FHistories(AHistories), FOrderAgencyId(AOrderAgencyId)
{
    using FrameParts::Make;
    // Qt holds the resize event of a widget that is not yet shown back until the show, so LayOut
    // does not run here before the panels exist.
    resize(kHistoryWidth, kHistoryHeight);
    panelMain = Make<TFendixPanel>(this, "panels-background", "panelMain");
    panelTitle = Make<TFendixPanel>(panelMain, "panels-background", "panelTitle");
    lblTitle = FrameParts::Label(panelTitle, "labels-subtitle1", "lblTitle",
                                 "text.Orders.Commons.OrderHistory");
    lblTitle->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    btnClose = Make<TFendixButton>(panelTitle, "buttons-noborder", "btnClose");
    btnClose->SetImageCollection(NoticePictures());
    btnClose->SetImageIndex(2);
    btnClose->SetImageAlignment(TImageAlignment::iaCenter);
    sbOrderHistory = Make<TFendixPanel>(panelMain, "panels-background", "sbOrderHistory");
    sbVert = MakeScrollBar(panelMain);
    FScroll = new TPopupListScroll(sbOrderHistory, sbVert);
    // The button gives the same mrOk as Execute does for an empty history, so the result does not
    // tell the opener whether anything was shown.
    connect(btnClose, &TFendixButton::Clicked, this,
            [this] { SetModalResult(ModalResults::mrOk); });
    for (QWidget *handle : {static_cast<QWidget *>(panelMain), static_cast<QWidget *>(panelTitle),
                            static_cast<QWidget *>(lblTitle)})
        EnableDragBy(handle);
}

TModalResult TFrmOrderHistory::Execute(TFendixFormAnalytic *ACaller,
                                       const TOrderHistoryList &AHistories,
                                       const QString &AOrderAgencyId)
{
    // Nothing to show: closed at once, as OK.
    if (AHistories.Count() == 0)
        return ModalResults::mrOk;
    // The lambda takes a pointer so that the popup's reference binds to the opener's own list and
    // not to a copy inside the lambda. The list must outlive the popup.
    const TOrderHistoryList *histories = &AHistories;
    return ExecuteMade(MainForm(), ACaller, {},
                       [histories, AOrderAgencyId](const TCreateArgs &AArgs) -> TFendixPopupForm * {
                           return new TFrmOrderHistory(AArgs, *histories, AOrderAgencyId);
                       });
}

void TFrmOrderHistory::showEvent(QShowEvent *AEvent)
{
    TFendixPopupForm::showEvent(AEvent);
    LayOut();
    FillBlocks();
}

void TFrmOrderHistory::FillBlocks()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    FScroll->Reset();
    // Blocks are filled once (their rows are only added): made and filled on the first show.
    if (FBlocks.isEmpty()) {
        // At 96 DPI 400 - 8 - 2 * 24 = 344 pixels, of which a block leaves 324 to its rows after
        // its own padding.
        const int width = sbOrderHistory->width() - px(kHistoryScrollWidth) - 2 * px(kHistorySide);
        // Blocks follow the order of the list; nothing is sorted here. GetItem's result is used
        // without a check, so each index below Count must give an entry.
        for (int i = 0; i < FHistories.Count(); ++i) {
            TFrameOrderHistory *block = TFrameOrderHistory::Attach(sbOrderHistory);
            FScroll->WatchWheel(block);
            block->RefreshContents(*FHistories.GetItem(i), FOrderAgencyId, qMax(0, width));
            FBlocks.append(block);
        }
    }
    int y = 0;
    for (TFrameOrderHistory *block : FBlocks) {
        // A block without rows takes no room.
        if (block->height() == 0) {
            block->hide();
            continue;
        }
        // y is above 0 only once a block has been placed, so skipped blocks add no gap. Heights of
        // 127, 0 and 147 put the last block at 131 and end at 278.
        if (y > 0)
            y += px(kHistoryBlockGap);
        block->move(px(kHistorySide), y);
        block->show();
        y += block->height();
    }
    // Kept because LayOut hands the same height to the scroll helper again after a resize.
    FContentHeight = y;
    FScroll->SetContentHeight(FContentHeight);
}

void TFrmOrderHistory::resizeEvent(QResizeEvent *AEvent)
{
    TFendixPopupForm::resizeEvent(AEvent);
    LayOut();
}

void TFrmOrderHistory::LayOut()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int w = width();
    panelMain->setGeometry(rect());
    panelTitle->setGeometry(0, 0, w, px(kHistoryTitleHeight));
    lblTitle->setGeometry(px(kHistorySide), 0, w - 2 * px(kHistorySide), px(kHistoryTitleHeight));
    btnClose->setGeometry(w - px(kHistorySide) - px(kHistoryCloseSide),
                          (px(kHistoryTitleHeight) - px(kHistoryCloseSide)) / 2,
                          px(kHistoryCloseSide), px(kHistoryCloseSide));
    // The side margin also serves as the margin under the list: 560 - 64 - 24 = 472 at 96 DPI.
    const int listHeight = qMax(0, height() - px(kHistoryTitleHeight) - px(kHistorySide));
    sbOrderHistory->setGeometry(0, px(kHistoryTitleHeight), w, listHeight);
    sbVert->setGeometry(w - px(kHistoryScrollWidth) - px(4), px(kHistoryTitleHeight),
                        px(kHistoryScrollWidth), listHeight);
    // The list's visible height may just have changed, so the helper is told the content height
    // again. Before the first fill it is 0.
    FScroll->SetContentHeight(FContentHeight);
}
