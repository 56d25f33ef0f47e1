/*
 * Shows the conversation between the store and the rider of one delivery and sends the store's
 * messages. The first show fills the delivery block and starts two reads, one for the ready-made
 * texts and one for the conversation; the answers come back through callbacks that first check
 * that the popup still exists. FChat holds the conversation, and the list widget paints it through
 * a pointer, so a change to FChat must be followed by SetChat or EntriesAppended. Messages read,
 * sent or pushed in from outside meet in AppendMessage or MessagesRead. FLoading, FSending and
 * FLocked together decide what the user may do.
 */
#include "UFrmShowRiderMessage.h"

#include "UAppSettings.h"
#include "UClientSyncMessages.h"
#include "UConvertUtils.h"
#include "UDeliveries.h"
#include "UDeliveryMessages.h"
#include "UDeliveryPictures.h"
#include "UFendixButtons.h"
#include "UFendixEditInputs.h"
#include "UFendixLabels.h"
#include "UFendixLinkLabels.h"
#include "UFendixMemoEdits.h"
#include "UFendixPaint.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFendixScrollBoxes.h"
#include "UFendixTextBalloons.h"
#include "UFrameParts.h"
#include "UFrmToastMessage.h"
#include "ULifetimes.h"
#include "ULocales.h"
#include "UOrderActionMessages.h"
#include "UOrders.h"
#include "UStoreMessages.h"
#include "UStorePredefinedRiderMessages.h"
#include "USystemTimes.h"
#include "UTypes.Messages.h"
#include "UUsers.h"
#include "UWindowMessageQueue.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QWheelEvent>

#include <algorithm>

namespace {

// Design sizes at 96 DPI. The popup.
constexpr int kChatWidth = 720;
constexpr int kChatHeight = 700;
constexpr int kChatSide = 24;
constexpr int kChatTitleHeight = 60;
constexpr int kChatCloseSide = 24;
constexpr int kChatHeaderHeight = 64;
constexpr int kChatHeaderLine = 24;
constexpr int kChatBottomHeight = 212;
constexpr int kChatGuideHeight = 20;
constexpr int kChatSimpleTop = 36;
constexpr int kChatSimpleHeight = 52; // two lines
constexpr int kChatSimpleGap = 8;
constexpr int kChatInputTop = 100;
constexpr int kChatInputHeight = 88;
constexpr int kChatSendWidth = 88;
constexpr int kChatErrorLine = 24;
constexpr int kChatRetryWidth = 120;
constexpr int kChatRetryHeight = 36;
// Counts presses of the retry button, so a conversation is asked for at most six times in a row:
// the first read and five retries.
constexpr int kChatRetryLimit = 5;
// The conversation: a line's gap below it, the separators' width and height, the balloons.
constexpr int kLineGap = 8;
constexpr int kSeparatorWidth = 668;
constexpr int kSeparatorHeight = 20;
constexpr int kSeparatorTextGap = 12;
constexpr int kMessageSide = 24;
constexpr int kSenderHeight = 20;
constexpr int kBalloonBelowSender = 8;
constexpr int kBalloonMaxWidth = 420;
constexpr int kBalloonPaddingX = 14;
constexpr int kBalloonPaddingY = 10;
constexpr int kTimeGap = 8;
constexpr int kTimeHeight = 18;
constexpr int kScrollBarWidth = 8;
// A usual wheel notch reports an angle of 120, which gives 120 / 6 = 20 pixels.
constexpr int kWheelDivisor = 6;

// Suffixes of the object names, one for each of the three ready-made messages. The loops over the
// message panels run to 3 as well and must change together with this array.
const char *const kSimpleNames[] = {"01", "02", "03"};

QString TimeText(TDateTime AValue)
{
    // In this format "nn" stands for minutes; "mm" is the month, as in the receipt time of
    // ShowDelivery.
    return TConvertUtil::DateTimeToStr(AValue, QStringLiteral("hh:nn"), QLatin1Char('-'),
                                       QLatin1Char(':'));
}

QMargins BalloonPadding(const TFendixTextBalloon *ABalloon, int APaddingX, int APaddingY)
{
    // The style's own padding wins as soon as one side is not zero; the given values serve only
    // when all four are zero. LayOutFrom and paintEvent must both pass the same values, or the
    // text would be drawn into another box than the one it was measured for.
    const QMargins p = ABalloon->Padding();
    return p.isNull() ? QMargins(APaddingX, APaddingY, APaddingX, APaddingY) : p;
}

// A line of the drawn conversation, painted with a template control's fonts and colours.
void PaintBalloon(QPainter &APainter, const TFendixTextBalloon *ATemplate, const QRect &ARect,
                  const QString &AText, const QMargins &APadding)
{
    const QColor back = ATemplate->ColorsBack().Normal();
    const QColor border = ATemplate->ColorsBorder().Normal();
    const double radius = ATemplate->ScaledBorderRoundRadius();
    QPainterPath path;
    // Moving the outline in by half a pixel puts a one-pixel border on whole pixels inside ARect
    // instead of across its edge.
    path.addRoundedRect(QRectF(ARect).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    APainter.setRenderHint(QPainter::Antialiasing, true);
    APainter.fillPath(path, back);
    // A border with no width, no valid colour or the colour of the background is not drawn.
    if (ATemplate->BorderWidth() > 0 && border.isValid() && border != back) {
        APainter.setPen(QPen(border, ATemplate->BorderWidth()));
        APainter.drawPath(path);
    }
    APainter.setFont(ATemplate->GpFont());
    APainter.setPen(ATemplate->ColorsText().Normal());
    TTextBoxFormat format;
    // LayOutFrom measured the text against a maximum width, so it has to wrap here too.
    format.WordWrap = true;
    DrawTextInBox(APainter, QRectF(ARect).marginsRemoved(QMarginsF(APadding)), AText, format);
}

} // namespace

// ---- The drawn conversation

TFrameRiderMessageList::TFrameRiderMessageList(QWidget *AParent) : QWidget(AParent)
{
    setObjectName(QStringLiteral("sbRiderMessages"));
    using FrameParts::Make;
    // These four controls stay hidden. They carry the styles from which measuring and painting
    // take fonts, colours and padding; the messages themselves are painted on this widget and have
    // no controls of their own.
    FRiderBalloon = Make<TFendixTextBalloon>(this, "balloons-white-regular-black", "tbRider");
    FStoreBalloon = Make<TFendixTextBalloon>(this, "balloons-depressed-regular-black", "tbStore");
    FSenderLabel = FrameParts::Label(this, "labels-captions-medium-black", "lblSender");
    FTimeLabel = FrameParts::Label(this, "labels-captions-regular-grey", "lblSendAt");
    for (QWidget *part :
         {static_cast<QWidget *>(FRiderBalloon), static_cast<QWidget *>(FStoreBalloon),
          static_cast<QWidget *>(FSenderLabel), static_cast<QWidget *>(FTimeLabel)})
        part->hide();
    sbVert = MakeScrollBar(this);
    // Answers the user's moves of the bar. Positions set by the code itself are kept from coming
    // back here by the signal blockers in UpdateScrollBar and ScrollTo.
    connect(sbVert, &QScrollBar::valueChanged, this, [this](int AValue) {
        if (AValue != FPosition)
            ScrollTo(AValue);
    });
}

void TFrameRiderMessageList::SetChat(const TRiderChat *AChat)
{
    // Only the pointer is kept: the conversation must outlive this widget's use of it, and whoever
    // adds entries has to call EntriesAppended.
    FChat = AChat;
    FLines.clear();
    FTops.clear();
    FBottoms.clear();
    // Remembered so that resizeEvent can tell a change of width, which rewraps the texts, from a
    // change of height.
    FLaidOutWidth = width();
    LayOutFrom(0);
    FPosition = 0;
    // Asks for more than is possible on purpose; ScrollTo cuts it down to the last full view, so
    // the newest message shows.
    ScrollTo(ContentHeight());
    // A conversation shorter than the view does not scroll: it is painted again here.
    update();
}

void TFrameRiderMessageList::EntriesAppended(int AAdded)
{
    Q_UNUSED(AAdded);
    // The lines laid out so far tell where the new ones begin, so the count is not needed. This
    // holds as long as entries are only added at the end and earlier ones stay unchanged.
    LayOutFrom(static_cast<int>(FLines.size()));
    // Goes to the newest message even if the user had scrolled up. The repaint below is needed
    // because a conversation that fits the view stays at position 0, and ScrollTo then asks for
    // none.
    ScrollTo(ContentHeight());
    update();
}

int TFrameRiderMessageList::ContentHeight() const
{
    // The last bottom includes the gap below the last line, so the content ends with that gap.
    return FBottoms.empty() ? 0 : FBottoms.back();
}

int TFrameRiderMessageList::LineWidth() const
{
    // The bar takes its room at the right while it shows.
    return qMax(0, width() - (FScrollBarShown ? ScaledPixels(this, kScrollBarWidth) : 0));
}

void TFrameRiderMessageList::LayOutFrom(int AFirst)
{
    // Lays out the entries from AFirst to the end; the lines before it keep their places. FLines,
    // FTops and FBottoms always get the size of the conversation, and paintEvent relies on equal
    // indices in them. Without a conversation all three become empty.
    const int count = FChat != nullptr ? static_cast<int>(FChat->size()) : 0;
    FLines.resize(count);
    FTops.resize(count);
    FBottoms.resize(count);
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int width = LineWidth();
    const QFontMetrics timeMetrics(FTimeLabel->GpFont());
    // Tops and bottoms count from the start of the content, while the rectangles in a line count
    // from that line's own top.
    int y = AFirst > 0 ? FBottoms[AFirst - 1] : 0;
    for (int i = AFirst; i < count; ++i) {
        const TRiderChatEntry &entry = (*FChat)[i];
        TLine &line = FLines[i];
        line = TLine();
        FTops[i] = y;
        int height = 0;
        if (entry.IsInfo()) {
            height = px(kSeparatorHeight);
        } else {
            const bool rider = entry.Sender == TDeliveryMessageSender::dmsRider;
            const TFendixTextBalloon *look = rider ? FRiderBalloon : FStoreBalloon;
            const QMargins padding =
                BalloonPadding(look, px(kBalloonPaddingX), px(kBalloonPaddingY));
            // A balloon takes at most 420 or three quarters of the line, whichever is less. A line
            // of 400 gives 200 + 100 = 300, and padding of 14 on both sides leaves 272 for the
            // text. The lower bound of 1 keeps the width positive in a very narrow widget.
            const int maxText = qMax(1, qMin(px(kBalloonMaxWidth), width / 2 + width / 4)
                                            - padding.left() - padding.right());
            const QSize text = MeasureText(look->GpFont(), entry.Text, maxText).toSize();
            // toSize rounds the measured size and may round it down; the spare pixel keeps the
            // text from wrapping differently when it is painted.
            const QSize balloon(text.width() + padding.left() + padding.right() + 1,
                                text.height() + padding.top() + padding.bottom() + 1);
            line.TimeText = TimeText(entry.CreatedAt);
            const int timeWidth = timeMetrics.horizontalAdvance(line.TimeText) + 2;
            int top = 0;
            if (rider) {
                line.Sender = QRect(px(kMessageSide), 0, qMax(0, width - 2 * px(kMessageSide)),
                                    px(kSenderHeight));
                // The rider's name stands above the balloon, which therefore starts at 20 + 8 =
                // 28. The store's balloon has no name and starts at 0.
                top = px(kSenderHeight) + px(kBalloonBelowSender);
                line.Balloon = QRect(QPoint(px(kMessageSide), top), balloon);
                // QRect's right() and bottom() name the last pixel inside, hence the + 1. The time
                // stands beside the balloon with its lower edge level: a balloon from 28 with a
                // height of 41 ends at 69, so the time starts at 69 - 18 = 51.
                line.Time =
                    QRect(line.Balloon.right() + 1 + px(kTimeGap),
                          line.Balloon.bottom() + 1 - px(kTimeHeight), timeWidth, px(kTimeHeight));
            } else {
                // The store's side is mirrored: the balloon ends at the right margin and the time
                // stands to its left.
                line.Balloon =
                    QRect(QPoint(width - px(kMessageSide) - balloon.width(), 0), balloon);
                line.Time =
                    QRect(line.Balloon.left() - px(kTimeGap) - timeWidth,
                          line.Balloon.bottom() + 1 - px(kTimeHeight), timeWidth, px(kTimeHeight));
            }
            height = qMax(line.Balloon.bottom() + 1, line.Time.bottom() + 1);
        }
        // A separator at the top gives 20 + 8 = 28 as its bottom; a rider's line of height 69
        // after it starts at 28 and ends at 28 + 69 + 8 = 105.
        y += height + px(kLineGap);
        FBottoms[i] = y;
    }
    UpdateScrollBar();
}

void TFrameRiderMessageList::UpdateScrollBar()
{
    // Called at the end of each LayOutFrom and, when only the height changed, from resizeEvent.
    // FPosition may be out of range at this point, so the callers finish with ScrollTo.
    const int content = ContentHeight();
    const bool show = content > height();
    if (show != FScrollBarShown) {
        // The bar takes room from the lines: every line's place changes with it.
        FScrollBarShown = show;
        // The flag is set first because LineWidth reads it. LayOutFrom then calls this method
        // again, which finds the flag matching and sets up the bar: narrower lines wrap to the
        // same height or more, so content that overflowed without the bar still overflows with it.
        LayOutFrom(0);
        return;
    }
    const int barWidth = ScaledPixels(this, kScrollBarWidth);
    sbVert->setGeometry(width() - barWidth, 0, barWidth, height());
    sbVert->setVisible(show);
    const QSignalBlocker quiet(sbVert);
    // The bar gets the whole content height with the view as its page; the limit of content minus
    // view is kept by ScrollTo.
    sbVert->SetMax(show ? content : 0);
    sbVert->SetPageSize(height());
    sbVert->SetPosition(FPosition);
}

void TFrameRiderMessageList::ScrollTo(int APosition)
{
    // With content of 900 in a view of 400, a request for 900 becomes 500. Content that fits gives
    // the range 0 to 0.
    const int position = qBound(0, APosition, qMax(0, ContentHeight() - height()));
    if (position != FPosition) {
        FPosition = position;
        update();
    }
    // Done even when the position stays, because the user may have moved the bar past the limit
    // and it must come back to FPosition.
    const QSignalBlocker quiet(sbVert);
    sbVert->SetPosition(FPosition);
}

void TFrameRiderMessageList::WheelScroll(int AAngleDelta)
{
    if (!FScrollBarShown)
        return;
    // A positive angle means the wheel turned away from the user, which moves towards older
    // messages.
    ScrollTo(FPosition - AAngleDelta / kWheelDivisor);
}

QRect TFrameRiderMessageList::BalloonRect(int AIndex) const
{
    if (AIndex < 0 || AIndex >= static_cast<int>(FLines.size()))
        return {};
    // Given in content coordinates; the scroll position is not taken off. A separator has no
    // balloon and yields an empty rectangle, as does an index out of range.
    return FLines[AIndex].Balloon.translated(0, FTops[AIndex]);
}

void TFrameRiderMessageList::resizeEvent(QResizeEvent *AEvent)
{
    QWidget::resizeEvent(AEvent);
    // Worked out before the new layout, from the old content and old height: content 900, view 400
    // and position 500 count as being at the end. Such a view stays with the newest message;
    // otherwise the position is kept and only cut to the new range.
    const bool atEnd = FPosition >= ContentHeight() - AEvent->oldSize().height();
    if (width() != FLaidOutWidth) {
        FLaidOutWidth = width();
        LayOutFrom(0);
    } else {
        UpdateScrollBar();
    }
    ScrollTo(atEnd ? ContentHeight() : FPosition);
}

void TFrameRiderMessageList::wheelEvent(QWheelEvent *AEvent)
{
    WheelScroll(AEvent->angleDelta().y());
    // Accepted even when nothing scrolls, so the wheel does not pass on to the parent.
    AEvent->accept();
}

void TFrameRiderMessageList::paintEvent(QPaintEvent *AEvent)
{
    Q_UNUSED(AEvent);
    // Lines and entries are matched by index, so nothing is painted while FChat has grown or
    // shrunk and the layout has not followed yet.
    if (FChat == nullptr || FLines.size() != FChat->size())
        return;
    QPainter painter(this);
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int width = LineWidth();
    const QColor timeColor = FTimeLabel->ColorsText().Normal();
    // The first line in view, found among the sorted bottoms.
    const auto first = std::upper_bound(FBottoms.begin(), FBottoms.end(), FPosition);
    for (auto it = first; it != FBottoms.end(); ++it) {
        const int i = static_cast<int>(it - FBottoms.begin());
        const int top = FTops[i] - FPosition;
        if (top >= height())
            break;
        const TRiderChatEntry &entry = (*FChat)[i];
        const TLine &line = FLines[i];
        if (entry.IsInfo()) {
            // In a line of 688 the separator takes 668 from 10. A text 100 wide starts at 10 + 284
            // = 294, so the rules run from 10 to 282 and from 406 to 678.
            const int lineWidth = qMin(px(kSeparatorWidth), width);
            const int left = (width - lineWidth) / 2;
            const int textWidth =
                QFontMetrics(FTimeLabel->GpFont()).horizontalAdvance(entry.Text) + 2;
            const int textLeft = left + (lineWidth - textWidth) / 2;
            const int middle = top + px(kSeparatorHeight) / 2;
            // Without smoothing the horizontal one-pixel rules stay sharp. PaintBalloon turns it
            // on again for its rounded corners.
            painter.setRenderHint(QPainter::Antialiasing, false);
            QColor rule = timeColor;
            rule.setAlpha(90);
            painter.setPen(QPen(rule, 1));
            painter.drawLine(left, middle, textLeft - px(kSeparatorTextGap), middle);
            painter.drawLine(textLeft + textWidth + px(kSeparatorTextGap), middle, left + lineWidth,
                             middle);
            painter.setFont(FTimeLabel->GpFont());
            painter.setPen(timeColor);
            painter.drawText(QRect(textLeft, top, textWidth, px(kSeparatorHeight)), Qt::AlignCenter,
                             entry.Text);
            continue;
        }
        const bool rider = entry.Sender == TDeliveryMessageSender::dmsRider;
        if (rider) {
            painter.setFont(FSenderLabel->GpFont());
            painter.setPen(FSenderLabel->ColorsText().Normal());
            // A message that came without a rider's name gets the general word for a rider in the
            // current language.
            const QString name = entry.RiderName.isEmpty()
                                     ? LocaleText(QStringLiteral("text.Commons.Rider"))
                                     : entry.RiderName;
            painter.drawText(line.Sender.translated(0, top), Qt::AlignLeft | Qt::AlignVCenter,
                             name);
        }
        const TFendixTextBalloon *look = rider ? FRiderBalloon : FStoreBalloon;
        PaintBalloon(painter, look, line.Balloon.translated(0, top), entry.Text,
                     BalloonPadding(look, px(kBalloonPaddingX), px(kBalloonPaddingY)));
        painter.setFont(FTimeLabel->GpFont());
        painter.setPen(timeColor);
        painter.drawText(line.Time.translated(0, top), Qt::AlignLeft | Qt::AlignBottom,
                         line.TimeText);
    }
}

// ---- The popup

TFrmShowRiderMessage::TFrmShowRiderMessage(const TCreateArgs &AArgs, const TOrder *AOrder,
                                           double ADeliveryId)
    : TOrderPopupForm(AArgs), FDeliveryId(ADeliveryId)
{
    // A copy of its own, so that later changes to the caller's order do not reach the popup.
    // Without an order ShowDelivery shows nothing, Send refuses and RefreshOrderPopup ignores what
    // comes in.
    if (AOrder != nullptr) {
        FOrder = std::make_unique<TOrder>();
        FOrder->FromModel(*AOrder, TAssignOp::aoCopy);
    }
    using FrameParts::Label;
    using FrameParts::Make;
    resize(kChatWidth, kChatHeight);
    panelMain = Make<TFendixPanel>(this, "panels-background", "panelMain");
    lblTitle = Label(panelMain, "labels-subtitle1", "lblTitle", "text.Messages.RiderMessage",
                     "라이더 메시지");
    lblTitle->SetAlignment(TAlignment::taCenter);
    btnClose = Make<TFendixButton>(panelMain, "buttons-noborder", "btnClose");
    btnClose->SetImageCollection(NoticePictures());
    btnClose->SetImageIndex(2);
    btnClose->SetImageAlignment(TImageAlignment::iaCenter);
    EnableDragBy(panelMain);
    EnableDragBy(lblTitle);

    panelDeliveryInfo =
        Make<TFendixPanel>(panelMain, "panels-rounded-light-grey", "panelDeliveryInfo");
    lblTitleDeliveryReceiptAt =
        Label(panelDeliveryInfo, "labels-body2-medium-black", "lblTitleDeliveryReceiptAt",
              "text.Orders.Commons.RiderMessage.DeliveryReceiptAt", "접수 시각");
    lblDeliveryReceiptAt =
        Label(panelDeliveryInfo, "labels-captions-regular-black", "lblDeliveryReceiptAt");
    lblTitleDeliveryId = Label(panelDeliveryInfo, "labels-body2-medium-black", "lblTitleDeliveryId",
                               "text.Orders.Commons.RiderMessage.DeliveryId", "배달 번호");
    lblDeliveryId = Label(panelDeliveryInfo, "labels-captions-regular-black", "lblDeliveryId");
    panelAddress =
        Make<TFendixPanel>(panelDeliveryInfo, "panels-rounded-light-grey", "panelAddress");
    lblTitleDeliveryAddress =
        Label(panelAddress, "labels-body2-medium-black", "lblTitleDeliveryAddress",
              "text.Orders.Commons.RiderMessage.DeliveryAddress", "배달 주소");
    lblDeliveryAddress = Label(panelAddress, "labels-captions-regular-black", "lblDeliveryAddress");
    // Holds title and address as one text over two lines. LayOut shows either this label or
    // panelAddress, depending on whether the address fits on one line.
    taAddress = Label(panelDeliveryInfo, "labels-captions-regular-black", "taAddress");
    taAddress->SetMultiLine(true);
    taAddress->SetAlignment(TAlignment::taCenter);
    taAddress->hide();

    panelRiderMessage = Make<TFendixPanel>(panelMain, "panels-content-grey", "panelRiderMessage");
    sbRiderMessages = new TFrameRiderMessageList(panelRiderMessage);
    // Lies over the same area as the message list; MessagesRead and MessagesNotRead show one and
    // hide the other.
    panelError = Make<TFendixPanel>(panelRiderMessage, "panels-content-grey", "panelError");
    lblError01 = Label(panelError, "labels-body1-medium-black", "lblError01",
                       "text.Messages.ErrorReadMessage01");
    lblError01->SetAlignment(TAlignment::taCenter);
    lblError02 = Label(panelError, "labels-body1-regular-grey", "lblError02",
                       "text.Messages.ErrorReadMessage02");
    lblError02->SetAlignment(TAlignment::taCenter);
    btnRetry = Make<TFendixButton>(panelError, "buttons-outlined-medium-primary", "btnRetry");
    btnRetry->SetTextLocaleId(QStringLiteral("text.Commons.Refresh"));
    panelError->hide();

    panelBottom = Make<TFendixPanel>(panelMain, "panels-background", "panelBottom");
    lblGuideText = Label(panelBottom, "labels-captions-regular-grey", "lblGuideText",
                         "text.Orders.Commons.RiderMessage.DescPleaseWriteSendToRider");
    lblTextCount =
        Label(panelBottom, "labels-captions-regular-grey", "lblTextCount", nullptr, "0/250");
    lblTextCount->SetAlignment(TAlignment::taRightJustify);
    linkSplitPayment = Make<TFendixLinkLabel>(
        panelBottom, "labels-captions-medium-primary-underline", "linkSplitPayment");
    linkSplitPayment->SetTextLocaleId(
        QStringLiteral("text.Orders.Commons.RiderMessage.ModifyUsedPhrases"));
    for (int i = 0; i < 3; ++i) {
        panelSimpleMessage[i] = Make<TFendixPanel>(
            panelBottom, "panels-outlined",
            QByteArray("panelSimpleMessage").append(kSimpleNames[i]).constData());
        lblSimpleMessage[i] =
            Label(panelSimpleMessage[i], "labels-body2-medium-black",
                  QByteArray("lblSimpleMessage").append(kSimpleNames[i]).constData());
        lblSimpleMessage[i]->SetAlignment(TAlignment::taCenter);
        lblSimpleMessage[i]->SetVerticalAlignment(TVerticalAlignment::tlCenter);
        // A message wraps onto a second line (the shipped first one needs it); one longer still
        // ends in an ellipsis rather than being cut at both sides.
        lblSimpleMessage[i]->SetMultiLine(true);
        lblSimpleMessage[i]->SetEllipsis(true);
        // Both the label and the panel are watched, because the label leaves a margin of the panel
        // uncovered at its sides.
        lblSimpleMessage[i]->installEventFilter(this);
        panelSimpleMessage[i]->installEventFilter(this);
    }
    panelMessageInput = Make<TFendixPanel>(panelBottom, "panel-noborder", "panelMessageInput");
    memoRiderMessage = Make<TFendixMemoEdit>(panelMessageInput, "edits-memo", "memoRiderMessage");
    memoRiderMessage->SetShowHintLabel(false);
    memoRiderMessage->SetImeMode(TImeMode::imOpen);
    // The return key makes no line break here; the KeyPressed handler below sends the message
    // instead.
    memoRiderMessage->SetAllowReturn(false);
    memoRiderMessage->SetPlaceholderLocaleId(
        QStringLiteral("text.Orders.Commons.RiderMessage.PlaceHolderPleaseTextRiderMessage"));
    btnSend = Make<TFendixButton>(panelMessageInput, "buttons-depressed-large-primary", "btnSend");
    btnSend->SetTextLocaleId(QStringLiteral("text.Orders.Commons.RiderMessage.Send"));

    // Closing waits for a running read or send; UpdateActions also disables the button for that
    // time.
    connect(btnClose, &TFendixButton::Clicked, this, [this] {
        if (!DataUpdating())
            SetModalResult(ModalResults::mrClose);
    });
    connect(btnRetry, &TFendixButton::Clicked, this, [this] {
        if (FRetryCount >= kChatRetryLimit || FLoading)
            return;
        // Counted before the read, so when the fifth retry fails MessagesNotRead finds 5 and hides
        // the button. A successful read sets the count back to 0.
        ++FRetryCount;
        ReadRiderMessage();
    });
    connect(btnSend, &TFendixButton::Clicked, this, &TFrmShowRiderMessage::Send);
    connect(memoRiderMessage, &TFendixMemoEdit::Changed, this, &TFrmShowRiderMessage::InputChanged);
    connect(memoRiderMessage, &TFendixMemoEdit::KeyPressed, this, [this](int AKey) {
        if (AKey == Qt::Key_Return || AKey == Qt::Key_Enter)
            Send();
    });
    connect(linkSplitPayment, &TFendixLinkLabel::Clicked, this, [this] {
        if (DataUpdating())
            return;
        // Leaves the chat with mrOk, where the close button gives mrClose, and posts the request
        // for the store management.
        SetModalResult(ModalResults::mrOk);
        UmShowManageStores show;
        show.MainContentIdentifier = 5;
        WindowMessages::Post(show);
    });
    UpdateActions();
}

// Defined here because the unique_ptr to the order needs the complete TOrder to delete it.
TFrmShowRiderMessage::~TFrmShowRiderMessage() = default;

TModalResult TFrmShowRiderMessage::Execute(const TOrder &AOrder, double ADeliveryId)
{
    // Passed as a pointer to the constructor, which makes the copy; AOrder has to live until then.
    const TOrder *order = &AOrder;
    return ExecuteMade(ParentForm(), nullptr, {ADeliveryId},
                       [order, ADeliveryId](const TCreateArgs &AArgs) -> TFendixPopupForm * {
                           return new TFrmShowRiderMessage(AArgs, order, ADeliveryId);
                       });
}

TFendixLabel *TFrmShowRiderMessage::SimpleMessage(int AIndex) const
{
    return AIndex >= 0 && AIndex < 3 ? lblSimpleMessage[AIndex] : nullptr;
}

bool TFrmShowRiderMessage::ErrorShown() const
{
    // Asks for the panel's own hidden state. isVisible would also be false whenever the popup
    // itself is not on screen.
    return !panelError->isHidden();
}

void TFrmShowRiderMessage::showEvent(QShowEvent *AEvent)
{
    TOrderPopupForm::showEvent(AEvent);
    // A form can be shown more than once; the reads must start only the first time, or a second
    // show would clear what the user has written.
    if (FStarted)
        return;
    FStarted = true;
    ShowDelivery();
    ReadPredefinedMessages();
    memoRiderMessage->SetText(QString());
    ReadRiderMessage();
}

void TFrmShowRiderMessage::ShowDelivery()
{
    if (!FOrder)
        return;
    // A delivery missing from the order leaves the receipt time empty; the number still shows, as
    // it comes from FDeliveryId.
    const TDelivery *delivery = FOrder->Deliveries().GetDelivery(FDeliveryId);
    lblDeliveryReceiptAt->SetText(delivery != nullptr ? TConvertUtil::DateTimeToStr(
                                      delivery->GetCreatedAt(), QStringLiteral("yyyy-mm-dd hh:nn"),
                                      QLatin1Char('-'), QLatin1Char(':'))
                                                      : QString());
    // The id is a double. Without the fixed format 1234567 would appear as 1.23457e+06.
    lblDeliveryId->SetText(QString::number(FDeliveryId, 'f', 0));
    TDefaultAppSetting &settings = AppSettings().Default();
    // Builds the main address, then the detail, then the secondary form in brackets. Empty parts
    // are left out together with their space or brackets.
    QString address = FOrder->GetShortDropAddressMain(settings.MainAddressType()).trimmed();
    const QString detail = FOrder->GetDropAddressDetail().trimmed();
    if (!detail.isEmpty())
        address += QLatin1Char(' ') + detail;
    const QString sub = FOrder->GetShortDropAddressSub(settings.SubAddressType()).trimmed();
    if (!sub.isEmpty())
        address += QStringLiteral(" (") + sub + QLatin1Char(')');
    lblDeliveryAddress->SetText(address);
    taAddress->SetText(lblTitleDeliveryAddress->Text() + QStringLiteral("  ") + address);
    // The new texts have new widths, and only now can it be decided whether the address fits on
    // one line.
    LayOut();
}

// ---- Reading

void TFrmShowRiderMessage::ReadRiderMessage()
{
    if (FLoading)
        return;
    // Set before the request goes out, so that a second read is refused and RefreshOrderPopup
    // knows to keep incoming messages for the answer.
    FLoading = true;
    UpdateBusy();
    // The list lives until its answer, whenever the popup goes.
    auto messages = std::make_shared<TDeliveryMessageList>();
    // The callbacks hold a plain this, so they must ask the token before they touch the popup.
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    messages->ReadDeliveryMessagesAsync(
        CurrentUser()->CurrentStoreId(), FDeliveryId,
        [this, alive, messages](TObject *) {
            if (alive.IsAlive())
                MessagesRead(*messages);
        },
        [this, alive, messages](TObject *, int, const TGqlErrors &, const QString &) {
            if (alive.IsAlive())
                MessagesNotRead();
        });
}

void TFrmShowRiderMessage::MessagesRead(const TDeliveryMessageList &AMessages)
{
    // Hidden before UpdateBusy at the end, because the send button stays disabled while the error
    // panel shows.
    panelError->hide();
    FRetryCount = 0;
    sbRiderMessages->show();
    std::vector<TRiderChatEntry> read;
    read.reserve(static_cast<std::size_t>(AMessages.Count()));
    for (const TDeliveryMessage *message : AMessages) {
        TRiderChatEntry entry;
        entry.Sender = message->GetSender();
        entry.RiderName = message->GetRiderName();
        entry.Text = message->GetMsg();
        entry.CreatedAt = message->GetCreatedAt();
        read.push_back(std::move(entry));
    }
    // An empty answer leaves FChat as it is; the list then gets its conversation from
    // AppendMessage with the first message.
    if (!read.empty()) {
        FChat = BuildRiderChat(std::move(read), SystemNow());
        sbRiderMessages->SetChat(&FChat);
    }
    // These came in while the read was running. They are added after the answer has replaced
    // FChat, and AppendMessage drops those the answer already contains.
    const std::vector<TRiderChatEntry> arrived = std::move(FArrivedWhileLoading);
    // A moved-from vector is valid but its content is not specified, so it is emptied explicitly.
    FArrivedWhileLoading.clear();
    for (const TRiderChatEntry &entry : arrived)
        AppendMessage(entry);
    DecideLock();
    FLoading = false;
    UpdateBusy();
}

void TFrmShowRiderMessage::MessagesNotRead()
{
    sbRiderMessages->hide();
    panelError->show();
    // Messages kept in FArrivedWhileLoading are not dropped here; they wait for the next read that
    // succeeds.
    btnRetry->setVisible(FRetryCount < kChatRetryLimit);
    FLoading = false;
    UpdateBusy();
    LayOut();
}

void TFrmShowRiderMessage::DecideLock()
{
    // Works from the order copied when the popup was made. A delivery that is not found gives an
    // empty key, which means the chat stays open; any other key is also the locale key of the text
    // that tells why it is closed.
    const TDelivery *delivery = FOrder ? FOrder->Deliveries().GetDelivery(FDeliveryId) : nullptr;
    const QString key =
        delivery != nullptr
            ? RiderChatLockKey(delivery->GetStatus(), LastDropFinishedAt(*delivery), SystemNow())
            : QString();
    FLocked = !key.isEmpty();
    if (!FLocked)
        return;
    for (int i = 0; i < 3; ++i) {
        panelSimpleMessage[i]->SetStyleId(QStringLiteral("panels-store-product-item-disabled"));
        lblSimpleMessage[i]->SetStyleId(QStringLiteral("labels-body2-medium-white-grey"));
        ApplyStyle(panelSimpleMessage[i], {});
        ApplyStyle(lblSimpleMessage[i], {});
    }
    // The memo is emptied so that the placeholder with the reason can be seen.
    memoRiderMessage->SetText(QString());
    memoRiderMessage->SetPlaceholderLocaleId(key);
    memoRiderMessage->SetPlaceholder(LocaleText(key));
    memoRiderMessage->setEnabled(false);
    UpdateActions();
}

// ---- The ready-made messages

void TFrmShowRiderMessage::ReadPredefinedMessages()
{
    const int storeId = CurrentUser()->CurrentStoreId();
    auto list = std::make_shared<TStorePredefinedRiderMessages>();
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    // Used by all three outcomes, so the ready-made texts are filled in after an error too, with
    // whatever the list holds by then. The captured pointer keeps the list alive as long as a
    // callback exists.
    const auto fill = [this, alive, list] {
        if (!alive.IsAlive())
            return;
        QStringList server;
        for (const TStorePredefinedRiderMessage *message : *list)
            server.append(message->GetContent());
        FillPredefinedMessages(server);
    };
    TStorePredefinedRiderMessageHelper::MigrateLocalToServer(
        list.get(), storeId, [fill](TObject *) { fill(); },
        [fill](TObject *, int, const TGqlErrors &, const QString &) {
            ShowOrderToast(QStringLiteral("text.Stores.storePredefinedRiderMessages."
                                          "errorCannotReadPredefinedRiderMessages"),
                           TToastType::totWarning);
            fill();
        },
        [fill](TObject *, int, const TGqlErrors &, const QString &) {
            ShowOrderToast(QStringLiteral("text.Stores.storePredefinedRiderMessages."
                                          "errorCannotMigratePredefinedRiderMessages"),
                           TToastType::totWarning);
            fill();
        });
}

void TFrmShowRiderMessage::FillPredefinedMessages(const QStringList &AServer)
{
    TStoreMessageList &localList = StoreMessages();
    localList.ReadStoreMessageList();
    QStringList local;
    for (const TStoreMessage *message : localList)
        local.append(message->GetStoreMessage());
    // The choice between the server's texts and the local ones is made there. At most three
    // results are used, and with fewer the remaining labels keep the text they have.
    const QStringList texts = PredefinedRiderMessageTexts(AServer, local);
    for (int i = 0; i < texts.size() && i < 3; ++i)
        lblSimpleMessage[i]->SetText(texts[i]);
    FPredefinedRead = true;
}

bool TFrmShowRiderMessage::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AEvent->type() == QEvent::MouseButtonRelease && !FLocked && !DataUpdating()) {
        for (int i = 0; i < 3; ++i)
            if (AWatched == panelSimpleMessage[i] || AWatched == lblSimpleMessage[i]) {
                // The ready-made text joins what was written; the limit applies as typed.
                memoRiderMessage->SetText(memoRiderMessage->Text() + lblSimpleMessage[i]->Text());
                memoRiderMessage->setFocus();
                return true;
            }
    }
    return TOrderPopupForm::eventFilter(AWatched, AEvent);
}

// ---- Writing and sending

void TFrmShowRiderMessage::InputChanged()
{
    const TRiderMessageInput input = CheckRiderMessageInput(memoRiderMessage->Text());
    if (input.Cut) {
        // Setting the cut text changes the input again, which counts it.
        memoRiderMessage->SetText(input.Text);
        return;
    }
    const QString style = input.AtLimit ? QStringLiteral("labels-captions-regular-red")
                                        : QStringLiteral("labels-captions-regular-grey");
    // This runs at every change of the input, so the style is applied again only when the limit is
    // reached or left.
    if (lblTextCount->StyleId() != style) {
        lblTextCount->SetStyleId(style);
        ApplyStyle(lblTextCount, {});
    }
    lblTextCount->SetText(input.AtLimit
                              ? LocaleText(QStringLiteral("text.Messages.DescUnderChar250"))
                                    + QLatin1Char(' ') + input.Counter
                              : input.Counter);
    // The counter grows when the limit text is put before it, and the link and the guide text
    // beside it have to move.
    LayOut();
    UpdateActions();
}

void TFrmShowRiderMessage::Send()
{
    const QString text = memoRiderMessage->Text();
    // Checked here as well as in UpdateActions, since the return key calls this method without
    // going through the button. Text of blanks alone is refused, but other text is sent as
    // written, with its outer blanks.
    if (!FOrder || FSending || FLoading || FLocked || ErrorShown() || text.trimmed().isEmpty())
        return;
    FSending = true;
    UpdateBusy();
    // The message object is held by both callbacks, so it lives until the answer even if the popup
    // is gone.
    auto message = std::make_shared<TDeliveryMessage>();
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    // Copied for the success callback, which uses the ids before it knows whether the popup still
    // exists.
    const double orderId = FOrder->GetOrderId();
    const double deliveryId = FDeliveryId;
    message->SendDeliveryMessageAsync(
        CurrentUser()->CurrentStoreId(), deliveryId, text,
        [this, alive, message, orderId, deliveryId, text](TObject *) {
            // An answer without a time gets the current one. The same value goes into the sync
            // data and into the chat entry below.
            const TDateTime createdAt =
                message->GetCreatedAt() > 0 ? message->GetCreatedAt() : SystemNow();
            TClientSyncData data;
            data.OrderId = orderId;
            data.DeliveryId = deliveryId;
            data.RiderMessage = text;
            data.CreatedAt = createdAt;
            // Sent ahead of the check on the popup: the message has reached the server, and that
            // is announced even if the popup has gone meanwhile.
            SendClientSyncMessage(TClientSyncEvent::cseSendRiderMessageSucceed, data);
            if (!alive.IsAlive())
                return;
            memoRiderMessage->SetText(QString());
            TRiderChatEntry entry;
            entry.Sender = TDeliveryMessageSender::dmsStore;
            entry.Text = text;
            entry.CreatedAt = createdAt;
            AppendMessage(entry);
            // DecideLock disables the memo when the chat is closed, and a disabled field should
            // not be given the focus.
            if (memoRiderMessage->isEnabled())
                memoRiderMessage->setFocus();
            FSending = false;
            UpdateBusy();
        },
        [this, alive, message](TObject *, int, const TGqlErrors &, const QString &) {
            if (!alive.IsAlive())
                return;
            ShowOrderToast(QStringLiteral("text.Messages.FailSendDeliveryMessage"),
                           TToastType::totWarning);
            // The written text stays in the memo after a failure, so the store can send it again
            // without retyping.
            FSending = false;
            UpdateBusy();
        });
}

void TFrmShowRiderMessage::AppendMessage(const TRiderChatEntry &AEntry)
{
    // The same message can arrive by more than one way, for instance in the answer to a read and
    // through RefreshOrderPopup.
    if (RiderChatHasMessage(FChat, AEntry))
        return;
    // Has to be noted before the entry is added. The list may not know FChat until its first
    // message, so that one goes through SetChat and later ones only extend the layout.
    const bool wasEmpty = FChat.empty();
    const int added = AppendRiderChatMessage(FChat, AEntry, SystemNow());
    if (wasEmpty)
        sbRiderMessages->SetChat(&FChat);
    else
        sbRiderMessages->EntriesAppended(added);
}

void TFrmShowRiderMessage::RefreshOrderPopup(const QVariantList &AData,
                                             const QList<TObject *> &AObjects)
{
    Q_UNUSED(AObjects);
    // Expects six values: order id, delivery id, sender, rider name, text and time. Shorter data
    // and messages of another order or delivery are ignored.
    if (!FOrder || AData.size() < 6)
        return;
    if (AData.at(0).toDouble() != FOrder->GetOrderId() || AData.at(1).toDouble() != FDeliveryId)
        return;
    TRiderChatEntry entry;
    const int sender = AData.at(2).toInt();
    // Whatever is not the rider's value counts as the store.
    entry.Sender = sender == static_cast<int>(TDeliveryMessageSender::dmsRider)
                       ? TDeliveryMessageSender::dmsRider
                       : TDeliveryMessageSender::dmsStore;
    entry.RiderName = AData.at(3).toString();
    entry.Text = AData.at(4).toString();
    entry.CreatedAt = AData.at(5).toDouble();
    // During a read the message is kept and also shown at once. The answer may replace FChat and
    // lose it, so MessagesRead adds it again; if it is still there, the check in AppendMessage
    // drops the second copy.
    if (FLoading)
        FArrivedWhileLoading.push_back(entry);
    AppendMessage(entry);
}

// ---- State and layout

void TFrmShowRiderMessage::UpdateBusy()
{
    // Must follow each change of FLoading or FSending, because the form's updating state, the
    // buttons and the click handlers depend on it.
    SetDataUpdating(FLoading || FSending);
    UpdateActions();
}

void TFrmShowRiderMessage::UpdateActions()
{
    const bool idle = !FLoading && !FSending;
    // Needs the memo and the error panel to exist, which is why the constructor calls it last.
    btnSend->setEnabled(idle && !FLocked && !ErrorShown()
                        && !memoRiderMessage->Text().trimmed().isEmpty());
    btnClose->setEnabled(idle);
}

void TFrmShowRiderMessage::resizeEvent(QResizeEvent *AEvent)
{
    TOrderPopupForm::resizeEvent(AEvent);
    LayOut();
}

void TFrmShowRiderMessage::LayOut()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int w = width();
    const int side = px(kChatSide);
    const int inner = qMax(0, w - 2 * side);
    panelMain->setGeometry(rect());
    lblTitle->setGeometry(side, px(18), inner, px(kChatHeaderLine));
    btnClose->setGeometry(w - px(kChatSide / 2) - px(kChatCloseSide), px(kChatSide / 2),
                          px(kChatCloseSide), px(kChatCloseSide));

    // The delivery: its time and number on the first line, the address on the second (or the
    // two-line area when it does not fit), each centred.
    const int headerTop = px(kChatTitleHeight);
    panelDeliveryInfo->setGeometry(side, headerTop, inner, px(kChatHeaderHeight));
    const int gap = px(8);
    const int line = px(kChatHeaderLine);
    const int w1 = FrameParts::TextWidth(lblTitleDeliveryReceiptAt);
    const int w2 = FrameParts::TextWidth(lblDeliveryReceiptAt);
    const int w3 = FrameParts::TextWidth(lblTitleDeliveryId);
    const int w4 = FrameParts::TextWidth(lblDeliveryId);
    // One gap stands inside each pair and two between the pairs, four in all. With widths 60, 110,
    // 60 and 40 and an inner width of 672, x is (672 - 270 - 32) / 2 = 185.
    int x = qMax(0, (inner - (w1 + w2 + w3 + w4 + 4 * gap)) / 2);
    const int top1 = px(8);
    lblTitleDeliveryReceiptAt->setGeometry(x, top1, w1, line);
    x += w1 + gap;
    lblDeliveryReceiptAt->setGeometry(x, top1, w2, line);
    x += w2 + 2 * gap;
    lblTitleDeliveryId->setGeometry(x, top1, w3, line);
    x += w3 + gap;
    lblDeliveryId->setGeometry(x, top1, w4, line);
    const int wa = FrameParts::TextWidth(lblTitleDeliveryAddress);
    const int wb = FrameParts::TextWidth(lblDeliveryAddress);
    // One line offers 672 - 16 = 656. A title of 60 and an address of 600 need 668 with their gap,
    // so the two-line label is used.
    FAddressInArea = wa + gap + wb > inner - 2 * gap;
    panelAddress->setVisible(!FAddressInArea);
    taAddress->setVisible(FAddressInArea);
    if (FAddressInArea) {
        taAddress->setGeometry(gap, top1 + line, inner - 2 * gap,
                               px(kChatHeaderHeight) - top1 - line);
    } else {
        panelAddress->setGeometry(0, top1 + line, inner, line);
        const int left = (inner - (wa + gap + wb)) / 2;
        lblTitleDeliveryAddress->setGeometry(left, 0, wa, line);
        lblDeliveryAddress->setGeometry(left + wa + gap, 0, wb, line);
    }

    const int bottom = px(kChatBottomHeight);
    const int messagesTop = headerTop + px(kChatHeaderHeight) + px(12);
    // The messages get what is left between header and bottom: at design size they start at 60 +
    // 64 + 12 = 136 and are 700 - 212 - 136 = 352 high. A window too low for that gives 0, not a
    // negative height.
    panelRiderMessage->setGeometry(0, messagesTop, w, qMax(0, height() - bottom - messagesTop));
    sbRiderMessages->setGeometry(side / 2, 0, qMax(0, w - side), panelRiderMessage->height());
    panelError->setGeometry(panelRiderMessage->rect());
    // With a panel height of 352 this is (352 - 72 - 16 - 36) / 2 = 114, and the retry button
    // starts at 114 + 48 + 16 = 178.
    const int errorTop = qMax(
        0, (panelError->height() - 3 * px(kChatErrorLine) - px(16) - px(kChatRetryHeight)) / 2);
    lblError01->setGeometry(side, errorTop, inner, px(kChatErrorLine));
    lblError02->setGeometry(side, errorTop + px(kChatErrorLine), inner, px(kChatErrorLine));
    btnRetry->setGeometry((w - px(kChatRetryWidth)) / 2, errorTop + 2 * px(kChatErrorLine) + px(16),
                          px(kChatRetryWidth), px(kChatRetryHeight));

    panelBottom->setGeometry(0, height() - bottom, w, bottom);
    // Counter and link are placed from the right and the guide text takes the rest. With a counter
    // of 40 and a link of 120 the guide ends at 520, the link spans 528 to 648 and the counter 656
    // to 696.
    const int counterWidth = FrameParts::TextWidth(lblTextCount);
    const int linkWidth = FrameParts::TextWidth(linkSplitPayment, linkSplitPayment->Text());
    lblGuideText->setGeometry(side, px(8), qMax(0, inner - counterWidth - linkWidth - 2 * gap),
                              px(kChatGuideHeight));
    linkSplitPayment->setGeometry(side + inner - counterWidth - gap - linkWidth, px(8), linkWidth,
                                  px(kChatGuideHeight));
    lblTextCount->setGeometry(side + inner - counterWidth, px(8), counterWidth,
                              px(kChatGuideHeight));
    const int simpleGap = px(kChatSimpleGap);
    // Whole pixels only: (672 - 16) / 3 gives 218, so the panels start at 24, 250 and 476 and the
    // last ends at 694, two pixels short of the margin.
    const int simpleWidth = (inner - 2 * simpleGap) / 3;
    for (int i = 0; i < 3; ++i) {
        panelSimpleMessage[i]->setGeometry(side + i * (simpleWidth + simpleGap), px(kChatSimpleTop),
                                           simpleWidth, px(kChatSimpleHeight));
        lblSimpleMessage[i]->setGeometry(px(8), 0, qMax(0, simpleWidth - px(16)),
                                         px(kChatSimpleHeight));
    }
    panelMessageInput->setGeometry(side, px(kChatInputTop), inner, px(kChatInputHeight));
    // Leaves room for the send button and a gap: 672 - 88 - 8 = 576, with the button starting at
    // 584.
    memoRiderMessage->setGeometry(0, 0, qMax(0, inner - px(kChatSendWidth) - gap),
                                  px(kChatInputHeight));
    btnSend->setGeometry(inner - px(kChatSendWidth), 0, px(kChatSendWidth), px(kChatInputHeight));
}
