/*
 * Shows riders' messages as a scrolling list in which a small pool of row frames is reused for
 * however many deliveries there are. RefreshContents starts a read of the store's orders; the
 * answer goes to ReadCompleted, which builds the entries, lays them out and draws them, or to
 * ReadFailed, which offers a retry. LayoutRows has to run before DrawAt, because it sets the pool
 * size and the row positions that DrawAt reads. A click on a row first asks the window to close
 * and then sends the window messages that update the unread mark and open the order.
 */
#include "UFrameShowRiderMessages.h"

#include "UAppSettings.h"
#include "UConvertUtils.h"
#include "UFendixImages.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFendixScrollBoxes.h"
#include "UFrameNotificationParts.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "ULoggers.h"
#include "UNoticePictures.h"
#include "UOrderLists.h"
#include "USystemTimes.h"
#include "UUsers.h"
#include "UWindowMessageQueue.h"

#include <QFontMetrics>
#include <QResizeEvent>
#include <QWheelEvent>

#include <algorithm>

namespace {

// Design pixels of a row.
constexpr int kRiderRowGapPx = 4;
constexpr int kRiderSidePx = 24;
constexpr int kRiderLineHeightPx = 24;
// Within a row of 92 the two lines take 16 to 40 and 52 to 76, which leaves 12 between them and 16
// below.
constexpr int kRiderTopLineTopPx = 16;
constexpr int kRiderBottomLineTopPx = 52;
constexpr int kRiderGapPx = 8;
constexpr int kRiderBadgePaddingPx = 8;
constexpr int kRiderArrowPx = 16;
constexpr int kRiderScrollBarWidthPx = 10;
// The list's room from the window's sides and the tabs above it.
constexpr int kRiderListSidePx = 24;
constexpr int kRiderListTopPx = 12;
// Kept free when a message is cut: 8 between the message and its time, and 8 between the time and
// the arrow.
constexpr int kRiderMessageRoomPx = 16;

// Measures with the label's current font, so the style must be applied first. An empty text still
// gives 2 pixels; a caller that wants no room for it has to test for that itself.
int RiderTextWidth(const TFendixLabel *ALabel)
{
    return QFontMetrics(ALabel->font()).horizontalAdvance(ALabel->Text()) + 2;
}

} // namespace

// ---- One row ----------------------------------------------------------------------------------

TFrameShowRiderMessageItem::TFrameShowRiderMessageItem(QWidget *AParent)
    : TVirtualListRow(AParent, "panels-order-list")
{
    lblDeliveryTime = RowLabel(panelItem, "lblDeliveryTime", "labels-captions-regular-grey");
    lblState = RowLabel(panelItem, "lblState", "labels-body2-medium-green");
    lblAddress = RowLabel(panelItem, "lblAddress", "labels-body2-medium-black");
    lblAddress->SetEllipsis(true);
    panelRider = new TFendixPanel(panelItem);
    panelRider->SetStyleId(QStringLiteral("panels-rounded-light-grey"));
    // The name is a child of the badge panel, so its geometry counts from the badge's corner, not
    // the row's.
    lblRider = RowLabel(panelRider, "lblRider", "labels-captions-medium-black");
    lblRider->SetAlignment(TAlignment::taCenter);
    imgNew = new TFendixImage(panelItem);
    imgNew->SetImageCollection(NoticePictures::Collection());
    imgNew->SetImageIndex(NoticePictures::kNewMessage);
    lblMessage = RowLabel(panelItem, "lblMessage", "labels-captions-regular-black");
    lblMessageTime = RowLabel(panelItem, "lblMessageTime", "labels-captions-regular-grey");
    imgArrow = new TFendixImage(panelItem);
    imgArrow->SetImageCollection(NoticePictures::Collection());
    imgArrow->SetImageIndex(NoticePictures::kRowArrow);
    // The badge and the pictures are controls of their own, so their clicks are passed on as
    // clicks on the row.
    connect(panelRider, &TFendixControl::Clicked, this, &TFrameShowRiderMessageItem::Clicked);
    connect(imgNew, &TFendixImage::Clicked, this, &TFrameShowRiderMessageItem::Clicked);
    connect(imgArrow, &TFendixImage::Clicked, this, &TFrameShowRiderMessageItem::Clicked);
}

bool TFrameShowRiderMessageItem::IsNewShown() const
{
    return FDeliveryMessageInfo.IsNew;
}

void TFrameShowRiderMessageItem::RefreshContents(const TDeliveryMessageInfo &AInfo, TDateTime ANow)
{
    // DrawAt and FrameOfRow compare this copy's delivery id with the list, and the click handler
    // reads it.
    FDeliveryMessageInfo = AInfo;
    lblDeliveryTime->SetText(TConvertUtil::DateTimeToStr(
        AInfo.DeliveryCreatedAt, LocaleText(QStringLiteral("formats.month-day-time")),
        QLatin1Char('-'), QLatin1Char(':')));
    const TRiderStateLook state = RiderStateLook(AInfo.DeliveryStatus);
    const QString stateStyle = state.Red ? QStringLiteral("labels-body2-medium-red")
                                         : QStringLiteral("labels-body2-medium-green");
    // The frame is reused for other deliveries, so the colour may have to change either way; the
    // style is applied again only when it differs.
    if (lblState->StyleId() != stateStyle) {
        lblState->SetStyleId(stateStyle);
        ApplyStyle(lblState, {});
    }
    lblState->SetText(state.Key.isEmpty() ? QString() : LocaleText(state.Key));
    lblAddress->SetText(RiderMessageAddress(AInfo, AppSettings().Default().MainAddressType()));
    lblRider->SetText(AInfo.RiderName);
    lblMessage->SetText(AInfo.RiderMessage);
    lblMessageTime->SetText(RiderMessageTimeText(AInfo.MessageSendAt, ANow));
    imgNew->setVisible(AInfo.IsNew);
    // Comes last because the layout measures the texts and looks at whether the new-message mark
    // is hidden.
    LayoutLines();
}

// Places both lines from left to right, each part starting where the one before it ended. It
// depends only on the labels' texts, styles and hidden flags, so it can run again after a resize
// without the delivery's data.
void TFrameShowRiderMessageItem::LayoutLines()
{
    const auto px = [this](int AValue) { return ScaledPixels(this, AValue); };
    const int w = width();
    const int line = px(kRiderLineHeightPx);
    const int top = px(kRiderTopLineTopPx);
    const int bottom = px(kRiderBottomLineTopPx);
    int x = px(kRiderSidePx);
    const int timeWidth = RiderTextWidth(lblDeliveryTime);
    lblDeliveryTime->setGeometry(x, top, timeWidth, line);
    x += timeWidth + px(kRiderGapPx);
    // Without a state the label gets no width and no gap, and the address moves up to the delivery
    // time.
    const int stateWidth = lblState->Text().isEmpty() ? 0 : RiderTextWidth(lblState);
    lblState->setGeometry(x, top, stateWidth, line);
    if (stateWidth > 0)
        x += stateWidth + px(kRiderGapPx);
    const int right = w - px(kRiderSidePx);
    // An address longer than the line ends with an ellipsis at the line's end.
    lblAddress->setGeometry(x, top, std::max(0, right - x), line);

    x = px(kRiderSidePx);
    const int badge = RiderTextWidth(lblRider) + 2 * px(kRiderBadgePaddingPx);
    panelRider->setGeometry(x, bottom, badge, line);
    lblRider->setGeometry(0, 0, badge, line);
    x += badge + px(kRiderGapPx);
    // isHidden tells the mark's own flag. isVisible would also be false while the row itself is
    // hidden, and DrawAt fills a row before it shows it.
    const int mark = imgNew->isHidden() ? 0 : px(NoticePictures::kSmallIconPx);
    imgNew->setGeometry(x, bottom + (line - mark) / 2, mark, mark);
    if (mark > 0)
        x += mark + px(4);
    const int arrowLeft = right - px(kRiderArrowPx);
    imgArrow->setGeometry(arrowLeft, (height() - px(kRiderArrowPx)) / 2, px(kRiderArrowPx),
                          px(kRiderArrowPx));
    const int timeLeftWidth = RiderTextWidth(lblMessageTime);
    const int natural = RiderTextWidth(lblMessage);
    // The message takes its natural width unless its time would run into the arrow; then it is
    // cut to the room the badge, the time, the arrow and a margin leave.
    int messageWidth = natural;
    // At scale 1 and width 600 the arrow starts at 560. With a badge of 60 and no mark, x is 92; a
    // message of 500 and a time of 50 would end at 650, so the message is cut to 560 - 16 - 50 -
    // 92 = 402. The time then runs from 502 to 552.
    if (x + natural + px(kRiderGapPx) + timeLeftWidth > arrowLeft)
        messageWidth = std::max(0, arrowLeft - px(kRiderMessageRoomPx) - timeLeftWidth - x);
    // Set both ways, since the frame may have shown a cut message before.
    lblMessage->SetEllipsis(messageWidth < natural);
    lblMessage->setGeometry(x, bottom, messageWidth, line);
    x += messageWidth + px(kRiderGapPx);
    lblMessageTime->setGeometry(x, bottom, timeLeftWidth, line);
}

// ---- The list ---------------------------------------------------------------------------------

TFrameShowRiderMessages::TFrameShowRiderMessages(QWidget *AParent)
    : TVirtualListFrame(AParent, "sbRiderMessages", "panels-content-grey"),
      FOrders(std::make_unique<TOrderList>())
{
    setObjectName(QStringLiteral("FrameShowRiderMessages"));
    FFrameSkeleton = CreateForm<TFrameSkeletonRows>(this, TFrameShowRiderMessageItem::kRowHeightPx);
    FFrameNoCountOrError = CreateForm<TFrameShowError>(this);
    FFrameNoCountOrError->setObjectName(QStringLiteral("FrameNoCountOrError"));
    FFrameSkeleton->hide();
    FFrameNoCountOrError->hide();
    sbRows->hide();
}

// Defined here, where TOrderList is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
TFrameShowRiderMessages::~TFrameShowRiderMessages() = default;

// The unread deliveries are kept in a member so that a retry, which calls DoRefreshContents
// directly, still has them.
void TFrameShowRiderMessages::RefreshContents(const std::vector<double> &ANewRiderMessages)
{
    FNewRiderMessages = ANewRiderMessages;
    DoRefreshContents();
}

void TFrameShowRiderMessages::DoRefreshContents()
{
    FReading = true;
    for (TFrameShowRiderMessageItem *frame : FFrameList)
        frame->hide();
    sbVert->hide();
    FFrameSkeleton->setGeometry(rect());
    FFrameSkeleton->show();
    // Raised so that the skeleton lies above the other children that cover the same area.
    FFrameSkeleton->raise();
    FFrameNoCountOrError->hide();
    sbRows->hide();
    // A list of its own for each read: an earlier read's answer, still coming, is dropped with
    // the list it was meant for.
    FOrders = std::make_unique<TOrderList>();
    FOrders->OrdersIncludeDeliveryMessageAsync(
        CurrentUser()->CurrentStoreId(), [this](TObject *) { ReadCompleted(); },
        [this](TObject *, int, const TGqlErrors &, const QString &) { ReadFailed(); });
}

void TFrameShowRiderMessages::ReadFailed()
{
    FFrameSkeleton->hide();
    FFrameNoCountOrError->setGeometry(rect());
    std::function<void()> retry;
    // The count goes up when a retry is taken, not when a read fails. After five retries the next
    // failure passes an empty function.
    if (FRetryCount < kMaxRetries)
        retry = [this] {
            ++FRetryCount;
            DoRefreshContents();
        };
    FFrameNoCountOrError->ShowMessage(NoticePictures::kReadFailed,
                                      QStringLiteral("text.Messages.TitleRiderMessageError"),
                                      std::move(retry));
    FReading = false;
}

void TFrameShowRiderMessages::ReadCompleted()
{
    FFrameSkeleton->hide();
    if (FOrders->Count() == 0) {
        // An empty list sends resizeEvent down its branch without rows.
        FDeliveryMessageList.clear();
        FFrameNoCountOrError->setGeometry(rect());
        FFrameNoCountOrError->ShowMessage(NoticePictures::kNoMessages,
                                          QStringLiteral("text.Messages.TitleRiderMessageNoCount"));
        FReading = false;
        return;
    }
    // An exception from building or drawing the rows is logged and goes no further, so the reading
    // flag below is still cleared.
    try {
        FDeliveryMessageList = BuildDeliveryMessageRows(*FOrders, FNewRiderMessages,
                                                        AppSettings().Default().MainAddressType());
        sbRows->show();
        LayoutRows();
        sbVert->setValue(0);
        // A full refresh is needed: the new entries can have the same delivery ids as the old ones
        // with other texts, and DrawAt compares only the ids.
        DrawAt(0, true);
    } catch (const std::exception &AError) {
        LoggerHandler().Warn(QStringLiteral("RIDER_MESSAGES_NOT_SHOWN"),
                             QString::fromUtf8(AError.what()));
    }
    FReading = false;
}

void TFrameShowRiderMessages::LayoutRows()
{
    const int rowHeight = ScaledPixels(this, TFrameShowRiderMessageItem::kRowHeightPx);
    const int gap = ScaledPixels(this, kRiderRowGapPx);
    const int barWidth = ScaledPixels(this, kRiderScrollBarWidthPx);
    const int side = ScaledPixels(this, kRiderListSidePx);
    const int top = ScaledPixels(this, kRiderListTopPx);
    // At scale 1 a frame 800 wide gives rows of 800 - 10 - 48 = 742.
    sbRows->setGeometry(side, top, std::max(0, width() - barWidth - 2 * side),
                        std::max(0, height() - top));
    FRows.Layout(static_cast<int>(FDeliveryMessageList.size()), rowHeight, gap);
    const int boxHeight = sbRows->height();
    FMaxFrameCount = FRows.PoolSize(boxHeight);
    // The pool only grows; frames made for a taller window are kept for later.
    while (static_cast<int>(FFrameList.size()) < FMaxFrameCount) {
        auto *frame = CreateForm<TFrameShowRiderMessageItem>(sbRows);
        // The entry is looked up at the time of the click, because the frame shows different
        // deliveries as the list scrolls.
        connect(frame, &TFrameShowRiderMessageItem::Clicked, this,
                [this, frame] { RowClicked(frame->Info()); });
        FFrameList.push_back(frame);
    }
    PlaceBar(barWidth);
}

void TFrameShowRiderMessages::DrawAt(int APosition, bool AFullRefresh)
{
    FPosition = APosition;
    const int count = FRows.Count();
    if (count == 0 || FMaxFrameCount == 0)
        return;
    const int first = FirstToDraw(APosition, FFrameList);
    // One time for the whole pass, so that all rows drawn in it are measured against the same
    // moment.
    const TDateTime now = SystemNow();
    const int width = sbRows->width();
    const int rowHeight = FRows.Bottom(0) - FRows.Top(0);
    // A row always uses the frame at its number modulo the pool size. With 7 frames, moving the
    // first row from 1 to 2 gives row 8 the frame that row 1 has left, and rows 2 to 7 keep
    // theirs.
    for (int row = first; row < std::min(count, first + FMaxFrameCount); ++row) {
        TFrameShowRiderMessageItem *frame =
            FFrameList[static_cast<std::size_t>(row % FMaxFrameCount)];
        const int top = FRows.Top(row) - APosition;
        const TDeliveryMessageInfo &info = FDeliveryMessageList[static_cast<std::size_t>(row)];
        if (AFullRefresh || frame->y() != top || frame->isHidden()
            || frame->Info().DeliveryId != info.DeliveryId) {
            frame->setGeometry(0, top, width, rowHeight);
            frame->RefreshContents(info, now);
            frame->show();
        }
    }
    sbRows->update();
}

// Gives null for a row outside the list and for one that no shown frame holds at the moment.
TFrameShowRiderMessageItem *TFrameShowRiderMessages::FrameOfRow(int ARow) const
{
    if (ARow < 0 || ARow >= static_cast<int>(FDeliveryMessageList.size()))
        return nullptr;
    const double id = FDeliveryMessageList[static_cast<std::size_t>(ARow)].DeliveryId;
    for (TFrameShowRiderMessageItem *frame : FFrameList)
        if (!frame->isHidden() && frame->Info().DeliveryId == id)
            return frame;
    return nullptr;
}

void TFrameShowRiderMessages::ClickRow(int ARow)
{
    if (ARow >= 0 && ARow < static_cast<int>(FDeliveryMessageList.size()))
        RowClicked(FDeliveryMessageList[static_cast<std::size_t>(ARow)]);
}

void TFrameShowRiderMessages::RowClicked(const TDeliveryMessageInfo &AInfo)
{
    // The argument may refer to an entry inside a row frame or the list, which the close callback
    // could change or free, so the messages are filled from a copy.
    const TDeliveryMessageInfo info = AInfo;
    if (OnCloseWindow && !OnCloseWindow())
        return;
    UmUpdateNewRiderMessages unread;
    unread.DeliveryId = info.DeliveryId;
    unread.IsNew = false;
    // The delivery is taken off the unread ones before its order is opened.
    WindowMessages::Send(unread);
    UmShowCurrentOrderDetail detail;
    detail.OrderId = info.OrderId;
    detail.DeliveryId = info.DeliveryId;
    detail.IsShowRiderMessage = true;
    WindowMessages::Send(detail);
}

void TFrameShowRiderMessages::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    FFrameSkeleton->setGeometry(rect());
    FFrameNoCountOrError->setGeometry(rect());
    if (!FDeliveryMessageList.empty()) {
        LayoutRows();
        // A taller window can leave the old position past the end: with a content of 960 and a box
        // of 400, position 600 becomes 560. The refresh is full because DrawAt does not notice a
        // changed width.
        DrawAt(std::min(FPosition, std::max(0, FRows.ContentHeight() - sbRows->height())), true);
    } else {
        sbRows->setGeometry(rect());
    }
}
