/*
 * Shows one caller-ID call in a frame that sets its own height. RefreshContents has CidCallLines
 * turn the address record into texts and flags, and shows one of three blocks: the error, the
 * first-call note or the address. LayOut then stacks the parts downwards and resizes the frame to
 * where they end. It reads the texts and the hidden flags just set, so it must run last. The frame
 * does not lay itself out on a resize, so a new width needs another RefreshContents.
 */
#include "UFrameShowCidCallOrderItem.h"

#include "UAppSettings.h"
#include "UCidCallRules.h"
#include "UEntryPictures.h"
#include "UFendixImages.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFrameParts.h"
#include "UStoreCustomerAddresses.h"

#include <QFontMetrics>

namespace {

// Design sizes at 96 DPI.
constexpr int kCallPad = 16;
constexpr int kCallPhoneHeight = 28;
constexpr int kCallPhoneIcon = 24;
constexpr int kCallLineHeight = 22;
constexpr int kCallBadgeWidthPad = 12;
constexpr int kCallBadgeHeight = 20;
constexpr int kCallGap = 6;
constexpr int kCallLineGap = 4; // between the two address lines

} // namespace

TFrameShowCidCallOrderItem::TFrameShowCidCallOrderItem(QWidget *AParent) : TFendixFormBase(AParent)
{
    using FrameParts::Make;
    panelMain = Make<TFendixPanel>(this, "panels-outlined", "panelMain");
    imgPhone = Make<TFendixImage>(panelMain, nullptr, "imgPhone");
    imgPhone->SetImageCollection(EntryPictures());
    imgPhone->SetImageIndex(EntryPicture::kPhone);
    lblPhoneNumber = FrameParts::Label(panelMain, "labels-body1-medium-black", "lblPhoneNumber");
    lblPhoneNumber->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    lblIsFirstCall =
        FrameParts::Label(panelMain, "labels-captions-medium-primary", "lblIsFirstCall",
                          "text.Orders.CreateOrders.FirstCallCustomer", "첫 주문 고객");
    panelAddress = Make<TFendixPanel>(panelMain, "panels", "panelAddress");
    panelMainAddressType =
        Make<TFendixPanel>(panelAddress, "panels-rounded-text-grey", "panelMainAddressType");
    lblMainAddress = FrameParts::Label(panelAddress, "labels-body2-medium-black", "lblMainAddress");
    // With wrapping and top alignment the first text line stays level with the badge, however many
    // lines follow.
    lblMainAddress->SetMultiLine(true);
    lblMainAddress->SetVerticalAlignment(TVerticalAlignment::tlTop);
    panelSubAddressType =
        Make<TFendixPanel>(panelAddress, "panels-rounded-text-grey", "panelSubAddressType");
    lblSubAddress =
        FrameParts::Label(panelAddress, "labels-captions-regular-grey", "lblSubAddress");
    lblSubAddress->SetEllipsis(true);
    panelError = Make<TFendixPanel>(panelMain, "panels", "panelError");
    lblError = FrameParts::Label(panelError, "labels-captions-regular-red", "lblError",
                                 "text.Orders.CreateOrders.LoadCustomerAddressFailed",
                                 "일시적인 문제로 주소를 불러올 수 없습니다.");
    lblError->SetMultiLine(true);
}

TFrameShowCidCallOrderItem *TFrameShowCidCallOrderItem::Attach(QWidget *AParent)
{
    auto *item = CreateForm<TFrameShowCidCallOrderItem>(AParent);
    item->show();
    return item;
}

void TFrameShowCidCallOrderItem::RefreshContents(const TStoreCustomerAddress &AAddress, int AWidth)
{
    const TCidCallLines lines = CidCallLines(AAddress, AppSettings().Default().MainAddressType());
    lblPhoneNumber->SetText(lines.Phone);
    // A failed lookup wins over the other two: with both flags set only the error shows, since the
    // record then tells nothing sure about the caller.
    panelError->setVisible(lines.Failed);
    lblIsFirstCall->setVisible(!lines.Failed && lines.FirstCall);
    panelAddress->setVisible(!lines.Failed && !lines.FirstCall);
    lblMainAddress->SetText(lines.Main);
    panelMainAddressType->SetText(lines.MainBadge);
    panelMainAddressType->setVisible(!lines.MainBadge.isEmpty());
    lblSubAddress->SetText(lines.Sub);
    panelSubAddressType->SetText(lines.SubBadge);
    lblSubAddress->setVisible(!lines.Sub.isEmpty());
    // Follows the text of the second line, not that of the badge, so a badge never stands without
    // its address. LayOut relies on this and asks only whether lblSubAddress is hidden.
    panelSubAddressType->setVisible(!lines.Sub.isEmpty());
    LayOut(AWidth);
}

// Uses isHidden(), the part's own flag, because isVisible() would be false for every part while
// the frame or a parent is not shown yet. At design scale and 360 wide, the inner width is 328,
// the number starts at 16 + 24 + 8 = 48, and the block below it starts at 16 + 28 + 6 = 50.
void TFrameShowCidCallOrderItem::LayOut(int AWidth)
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int pad = px(kCallPad);
    const int inner = qMax(0, AWidth - 2 * pad);
    int y = pad;
    const int icon = px(kCallPhoneIcon);
    imgPhone->setGeometry(pad, y + (px(kCallPhoneHeight) - icon) / 2, icon, icon);
    lblPhoneNumber->setGeometry(pad + icon + px(8), y, qMax(0, inner - icon - px(8)),
                                px(kCallPhoneHeight));
    y += px(kCallPhoneHeight) + px(kCallGap);
    const int line = px(kCallLineHeight);
    // Room for a message of two lines: the frame becomes 50 + 44 + 16 = 110 high.
    if (!panelError->isHidden()) {
        panelError->setGeometry(pad, y, inner, 2 * line);
        lblError->setGeometry(0, 0, inner, 2 * line);
        y += 2 * line;
    } else if (!lblIsFirstCall->isHidden()) {
        lblIsFirstCall->setGeometry(pad, y, inner, line);
        y += line;
    } else {
        // The main line wraps to as many lines as its text needs after its badge.
        const int badgeWidth =
            panelMainAddressType->isHidden()
                ? 0
                : FrameParts::TextWidth(panelMainAddressType, panelMainAddressType->Text())
                      + px(kCallBadgeWidthPad);
        const int textLeft = badgeWidth > 0 ? badgeWidth + px(kCallGap) : 0;
        // Kept at 1 or more, so that the text is still measured against a real width in a very
        // narrow frame.
        const int textWidth = qMax(1, inner - textLeft);
        const QFontMetrics metrics(lblMainAddress->font());
        // The rectangle is far taller than the text can be, so only the width limits it and the
        // height returned is that of the wrapped text.
        const int needed = metrics
                               .boundingRect(QRect(0, 0, textWidth, 100000), Qt::TextWordWrap,
                                             lblMainAddress->Text())
                               .height();
        const int lineCount = WrappedLineCount(needed, metrics.height(), metrics.lineSpacing());
        // Counts from the top of panelAddress, not of the frame, as the parts placed with it are
        // children of that panel.
        int a = 0;
        panelMainAddressType->setGeometry(0, a + (line - px(kCallBadgeHeight)) / 2, badgeWidth,
                                          px(kCallBadgeHeight));
        // Each wrapped line is given the design line height, not the font's own spacing, so that
        // the frame grows in whole steps of 22.
        lblMainAddress->setGeometry(textLeft, a, textWidth, lineCount * line);
        a += lineCount * line;
        if (!lblSubAddress->isHidden()) {
            a += px(kCallLineGap);
            const int subBadge =
                FrameParts::TextWidth(panelSubAddressType, panelSubAddressType->Text())
                + px(kCallBadgeWidthPad);
            panelSubAddressType->setGeometry(0, a + (line - px(kCallBadgeHeight)) / 2, subBadge,
                                             px(kCallBadgeHeight));
            lblSubAddress->setGeometry(subBadge + px(kCallGap), a,
                                       qMax(0, inner - subBadge - px(kCallGap)), line);
            a += line;
        }
        panelAddress->setGeometry(pad, y, inner, a);
        y += a;
    }
    y += pad;
    // One main line alone gives 50 + 22 + 16 = 88. A second address line adds 4 + 22, making 114,
    // and a main text wrapped onto two lines makes that 136.
    resize(AWidth, y);
    panelMain->setGeometry(0, 0, AWidth, y);
}
