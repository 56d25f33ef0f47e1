/*
 * Runs a small frameless window that stands in for the main window: a logo with condition badges,
 * or a wider form with four order counters, and a short stack of message windows beside it.
 * RefreshWidget is the hub: it picks the form, shows or hides the window, sets its stacking,
 * restyles it, fills the visible frame and has the messages placed anew. SyncDeliveryCondition
 * just stores its data for the next refresh, while order counts go straight to the detail frame's
 * labels. Mouse events on the frames and their children pass through TFrmWidget's event filter,
 * which tells a click from a drag. ActivateWidget must come before RefreshWidget has any effect,
 * and the app settings hold the type, style and place that the parts share.
 */
#include "UFrmWidget.h"

#include "UActionMessages.h"
#include "UAppSettings.h"
#include "UDeliveryConditions.h"
#include "UFendixBevels.h"
#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScreens.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "UNotificationWindows.h"
#include "UOrderLists.h"
#include "UWindowMessageQueue.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>

#include <algorithm>

namespace {

// Screen pixels (the widget is not scaled).
constexpr int kLogoWidth = 80;
constexpr int kLogoHeight = 32;
constexpr int kLogoTop = 12;
// The normal form uses this as the step between badges and draws each 2 pixels lower than it; the
// detail form draws them at the full height.
constexpr int kBadgeHeight = 22;
constexpr int kBadgeWidth = 108;
constexpr int kBadgeInset = 8;
constexpr int kDetailRowHeight = 44;
constexpr int kDetailBadgeGap = 6;
constexpr int kCounterCaptionTop = 56;
constexpr int kCounterCaptionHeight = 20;
constexpr int kCounterHeight = 40;
constexpr int kMessageAccentWidth = 4;
constexpr int kMessageIconSize = 20;
constexpr int kMessageCloseWidth = 48;
constexpr int kMessageIconLeft = 12;
constexpr int kMessageTextGap = 8;

const QColor kLogoBlue(0x2f, 0x6b, 0xff);
const QColor kLogoInk(0x1b, 0x1d, 0x22);
const QColor kMessageGreen(0x1d, 0xb3, 0x6b);
const QColor kMessageRed(0xff, 0x45, 0x45);

QPointer<TFrmWidget> &WidgetWindow()
{
    // The QPointer turns null by itself when the widget is deleted, so Instance() then gives null
    // and FrmWidget() makes a new one.
    static QPointer<TFrmWidget> window;
    return window;
}

// The name and style id are read as Latin-1, so Korean text can't go through here; it is set with
// SetText afterwards. The parent owns the label.
TFendixLabel *MakeLabel(QWidget *AParent, const char *AName, const char *AStyle,
                        TAlignment AAlignment = TAlignment::taCenter)
{
    auto *label = new TFendixLabel(AParent);
    label->setObjectName(QString::fromLatin1(AName));
    label->SetStyleId(QString::fromLatin1(AStyle));
    label->SetAlignment(AAlignment);
    label->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    label->SetEllipsis(true);
    return label;
}

TFendixPanel *MakePanel(QWidget *AParent, const char *AName, const char *AStyle)
{
    auto *panel = new TFendixPanel(AParent);
    panel->setObjectName(QString::fromLatin1(AName));
    panel->SetStyleId(QString::fromLatin1(AStyle));
    return panel;
}

// An exact, case-sensitive match: a style of any other name gets the dark-ink logo.
bool IsDarkStyle(const QString &AStyleName)
{
    return AStyleName == QStringLiteral("dark");
}

QString StoppedText(const QString &AKey)
{
    return LocaleText(AKey);
}

} // namespace

// ---- Pictures --------------------------------------------------------------------------------

void PaintWidgetLogo(QPainter &APainter, const QRectF &ARect, bool AOnDark, const QString &AName)
{
    // The mark (a rounded square with a "D" that turns into a forward arrow) and the word, fitted
    // into ARect at the design's 80 x 32.
    const double scale = std::min(ARect.width() / kLogoWidth, ARect.height() / kLogoHeight);
    // An empty rectangle ends here, before save(), so no painter state is left to restore.
    // Otherwise the smaller ratio wins: 160 x 48 gives min(2, 1.5) = 1.5, a logo of 120 x 48 in
    // the middle.
    if (scale <= 0)
        return;
    APainter.save();
    APainter.setRenderHint(QPainter::Antialiasing, true);
    // From here on the coordinates are design units of the 80 x 32 logo, whatever the size of
    // ARect.
    APainter.translate(ARect.center().x() - kLogoWidth * scale / 2,
                       ARect.center().y() - kLogoHeight * scale / 2);
    APainter.scale(scale, scale);
    APainter.setPen(Qt::NoPen);
    APainter.setBrush(kLogoBlue);
    APainter.drawRoundedRect(QRectF(0, 4, 24, 24), 6, 6);
    QPainterPath mark;
    mark.moveTo(7, 9);
    mark.lineTo(12, 9);
    mark.cubicTo(18.5, 9, 19.5, 23, 12, 23);
    mark.lineTo(7, 23);
    mark.closeSubpath();
    APainter.setBrush(Qt::white);
    APainter.drawPath(mark);
    APainter.setBrush(kLogoBlue);
    // Painted in the square's blue over the white shape, so it reads as the opening of the letter.
    APainter.drawRect(QRectF(10, 12, 3, 8));
    // The name as large as fits beside the mark (fonts differ between machines), measured once
    // for each name: a paint measures no text.
    const QRectF wordBox(28, 4, 52, 24);
    // One name and one font are kept for all callers. The size is in design units, so a different
    // ARect needs no new measuring; two names painted in turn would be measured again at each
    // change.
    static QString measured;
    static QFont font;
    if (measured != AName) {
        font = QFont(QStringLiteral("Noto Sans CJK KR"));
        font.setBold(true);
        // Tries 13 down to 8 pixels and stops at the first size whose text fits the 52 units of
        // wordBox. When none fits, the font stays at 8.
        for (int size = 13; size >= 8; --size) {
            font.setPixelSize(size);
            if (QFontMetricsF(font).horizontalAdvance(AName) <= wordBox.width())
                break;
        }
        measured = AName;
    }
    APainter.setFont(font);
    APainter.setPen(AOnDark ? Qt::white : kLogoInk);
    APainter.drawText(wordBox, Qt::AlignVCenter | Qt::AlignLeft, AName);
    APainter.restore();
}

// The logo as a child widget. The name is read once, at construction; the colour of the word
// follows SetOnDark.
class TWidgetLogo final : public QWidget
{
public:
    // The program's name as its other windows give it (the locale table's), read by a screen
    // reader too.
    explicit TWidgetLogo(QWidget *AParent)
        : QWidget(AParent), FName(LocaleText(QStringLiteral("applicationName")))
    {
        setObjectName(QStringLiteral("imgLogo"));
        setAccessibleName(FName);
    }
    void SetOnDark(bool AOnDark)
    {
        // MatchLogoToStyle calls this at each refresh of a frame's contents, so an unchanged style
        // must not cost a repaint.
        if (FOnDark == AOnDark)
            return;
        FOnDark = AOnDark;
        update();
    }
    [[nodiscard]] bool OnDark() const { return FOnDark; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        PaintWidgetLogo(painter, QRectF(rect()), FOnDark, FName);
    }

private:
    QString FName;
    bool FOnDark = false;
};

// The message's icon: a tick on green, "!" on red.
class TWidgetMessageIcon final : public QWidget
{
public:
    explicit TWidgetMessageIcon(QWidget *AParent) : QWidget(AParent)
    {
        setObjectName(QStringLiteral("imgIcon"));
    }
    void SetGreen(bool AGreen)
    {
        FGreen = AGreen;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        // One pixel is kept free all round so that the smoothed edge of the circle isn't cut off
        // by the widget's bounds.
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        painter.setPen(Qt::NoPen);
        painter.setBrush(FGreen ? kMessageGreen : kMessageRed);
        painter.drawEllipse(box);
        // The figures below count in eighteenths of the circle: an icon of 20 pixels leaves a box
        // of 18, so s is 1.0 and the units are pixels.
        const double s = box.width() / 18.0;
        painter.translate(box.topLeft());
        QPen pen(Qt::white, 2.0 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        if (FGreen) {
            QPainterPath tick;
            tick.moveTo(5 * s, 9.5 * s);
            tick.lineTo(8 * s, 12.5 * s);
            tick.lineTo(13 * s, 6 * s);
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(tick);
        } else {
            painter.drawLine(QPointF(9 * s, 4.5 * s), QPointF(9 * s, 10.5 * s));
            // A single point, drawn with the round-capped pen 2 units wide, shows as the dot of
            // the exclamation mark.
            painter.drawPoint(QPointF(9 * s, 13.5 * s));
        }
    }

private:
    bool FGreen = true;
};

// ---- Both forms ------------------------------------------------------------------------------

TWidgetFrame::TWidgetFrame(TFrmWidget *AOwnerForm, const char *AName)
    : QWidget(AOwnerForm), FOwnerForm(AOwnerForm)
{
    setObjectName(QString::fromLatin1(AName));
    // The constructors of both derived frames put their badges and labels into this panel, so it
    // has to be made here, in the base.
    panelMain = MakePanel(this, "panelMain", "panels-widget-main");
    imgLogo = new TWidgetLogo(panelMain);
}

QWidget *TWidgetFrame::Logo() const
{
    // The conversion to QWidget needs the definition of TWidgetLogo, which stands in this source
    // file.
    return imgLogo;
}

void TWidgetFrame::resizeEvent(QResizeEvent *AEvent)
{
    QWidget::resizeEvent(AEvent);
    LayOut();
}

void TWidgetFrame::MatchLogoToStyle()
{
    // Reads the style name of the form, which RefreshWidget updates before it refreshes the
    // contents; the other way round the logo would lag one refresh behind.
    imgLogo->SetOnDark(IsDarkStyle(FOwnerForm->StyleName()));
}

// ---- The normal form -------------------------------------------------------------------------

TFrameWidgetNormal::TFrameWidgetNormal(TFrmWidget *AOwnerForm)
    : TWidgetFrame(AOwnerForm, "FrameWidgetNormal")
{
    // Caption and value are two labels that LayOut puts on the same rectangle, one aligned left
    // and the other right, so the badge needs no column widths.
    panelDelay = MakePanel(panelMain, "panelDelay", "panels-widget-badge-red");
    lblDelayCaption = MakeLabel(panelDelay, "lblDelayCaption", "labels-widget-badge-red",
                                TAlignment::taLeftJustify);
    lblDelayCaption->SetText(QStringLiteral("배달지연"));
    lblDelayMinutes = MakeLabel(panelDelay, "lblDelayMinutes", "labels-widget-badge-red",
                                TAlignment::taRightJustify);
    panelExtraCharge = MakePanel(panelMain, "panelExtraCharge", "panels-widget-badge-orange");
    lblExtraChargeCaption = MakeLabel(panelExtraCharge, "lblExtraChargeCaption",
                                      "labels-widget-badge-orange", TAlignment::taLeftJustify);
    lblExtraChargeCaption->SetText(QStringLiteral("할증"));
    lblExtraChargeApplying = MakeLabel(panelExtraCharge, "lblExtraChargeApplying",
                                       "labels-widget-badge-orange", TAlignment::taRightJustify);
    lblExtraChargeApplying->SetTextLocaleId(QStringLiteral("text.Commons.Applying"));
    panelStop = MakePanel(panelMain, "panelStop", "panels-widget-badge-red");
    lblStop = MakeLabel(panelStop, "lblStop", "labels-widget-badge-red");
    // Hidden explicitly: a child that was not would appear together with the frame. LayOut also
    // reads this state to tell which badges to place.
    panelDelay->hide();
    panelExtraCharge->hide();
    panelStop->hide();
}

void TFrameWidgetNormal::RefreshContents(const TDeliveryCondition &ACondition)
{
    MatchLogoToStyle();
    const TWidgetConditionBadges badges = ConditionBadges(ACondition);
    // The three badges are independent here: a delay, an extra charge and a stop can all show at
    // once. The text of a badge that hides is left as it was.
    panelDelay->setVisible(badges.DelayMinutes > 0);
    if (badges.DelayMinutes > 0)
        lblDelayMinutes->SetText(FormatLocaleTexts(LocaleText(QStringLiteral("formats.minutes")),
                                                   {QString::number(badges.DelayMinutes)}));
    panelExtraCharge->setVisible(badges.ExtraCharge);
    lblExtraChargeApplying->SetText(LocaleText(QStringLiteral("text.Commons.Applying")));
    panelStop->setVisible(!badges.StopKey.isEmpty());
    if (!badges.StopKey.isEmpty())
        lblStop->SetText(StoppedText(badges.StopKey));
    // Showing or hiding a badge doesn't resize the frame, so no resize event would bring the new
    // layout.
    LayOut();
}

void TFrameWidgetNormal::LayOut()
{
    panelMain->setGeometry(rect());
    // The order of the braces below is the order of the badges from top to bottom.
    std::vector<TFendixPanel *> shown;
    // isHidden() tells the badge's own state. isVisible() would also be false while the whole
    // frame is hidden, and a layout made then would drop the badges.
    for (TFendixPanel *badge : {panelDelay, panelExtraCharge, panelStop})
        if (!badge->isHidden())
            shown.push_back(badge);
    const int logoLeft = (width() - kLogoWidth) / 2;
    if (shown.empty()) {
        // Without badges the logo stands in the middle of the widget.
        imgLogo->setGeometry(logoLeft, (height() - kLogoHeight) / 2, kLogoWidth, kLogoHeight);
        return;
    }
    imgLogo->setGeometry(logoLeft, kLogoTop, kLogoWidth, kLogoHeight);
    const int badgeArea = static_cast<int>(shown.size()) * kBadgeHeight;
    // With a widget 110 high and two badges, 110 - 44 - 44 = 22 is left over, so the margin is 11,
    // the badges start at 55 and 77, and 11 remains beneath the last row.
    const int leftOver = height() - (kLogoTop + kLogoHeight) - badgeArea;
    // When the badges don't fit, the margin stops at 0: they start right under the logo, at 44,
    // and run past the bottom edge instead of over the logo.
    const int topMargin = std::max(0, leftOver / 2);
    int top = kLogoTop + kLogoHeight + topMargin;
    const int badgeLeft = (width() - kBadgeWidth) / 2;
    for (TFendixPanel *badge : shown) {
        // Rows are 22 apart and badges 20 high, which leaves a gap of 2 pixels between neighbours.
        badge->setGeometry(badgeLeft, top, kBadgeWidth, kBadgeHeight - 2);
        top += kBadgeHeight;
    }
    // In the badge's own coordinates: 108 less 8 on each side leaves 92 for caption and value
    // together.
    const QRect inner(kBadgeInset, 0, kBadgeWidth - 2 * kBadgeInset, kBadgeHeight - 2);
    lblDelayCaption->setGeometry(inner);
    lblDelayMinutes->setGeometry(inner);
    lblExtraChargeCaption->setGeometry(inner);
    lblExtraChargeApplying->setGeometry(inner);
    // Its text is centred and stands alone, so it gets the full width without the insets.
    lblStop->setGeometry(0, 0, kBadgeWidth, kBadgeHeight - 2);
}

// ---- The detail form -------------------------------------------------------------------------

TFrameWidgetDetail::TFrameWidgetDetail(TFrmWidget *AOwnerForm)
    : TWidgetFrame(AOwnerForm, "FrameWidgetDetail")
{
    // One badge serves both a stop and a delay in this form; RefreshContents decides which of the
    // two it tells.
    panelCondition = MakePanel(panelMain, "panelCondition", "panels-widget-badge-red");
    lblCondition = MakeLabel(panelCondition, "lblCondition", "labels-widget-badge-red");
    panelExtraCharge = MakePanel(panelMain, "panelExtraCharge", "panels-widget-badge-orange");
    lblExtraCharge = MakeLabel(panelExtraCharge, "lblExtraCharge", "labels-widget-badge-orange");
    lblExtraCharge->SetTextLocaleId(QStringLiteral("text.Commons.ApplyingExtraCharge"));
    bvlCounters = new TFendixBevel(panelMain);
    bvlCounters->setObjectName(QStringLiteral("bvlCounters"));
    bvlCounters->SetStyleId(QStringLiteral("bevels-widget-main"));
    // The order of these keys has to match the order of the array in RefreshCounts, since caption
    // and number are paired by index alone.
    static const char *const kCaptionKeys[4] = {
        "text.Orders.Commons.statuses.waitingReceipt", "text.Orders.Commons.statuses.receipted",
        "text.Orders.Commons.statuses.allocated", "text.Orders.Commons.statuses.pickupFinished"};
    for (int i = 0; i < 4; ++i) {
        FCaptions[i] = MakeLabel(panelMain, "lblCaption", "labels-captions-medium-grey");
        // Replaces the name given by MakeLabel, so that the four captions, and the four counts
        // below, can be told apart by object name.
        FCaptions[i]->setObjectName(QStringLiteral("lblCaption%1").arg(i));
        FCaptions[i]->SetTextLocaleId(QString::fromLatin1(kCaptionKeys[i]));
        FCounts[i] = MakeLabel(panelMain, "lblCount", "labels-h2");
        FCounts[i]->setObjectName(QStringLiteral("lblCount%1").arg(i));
        // Stands until the first RefreshCounts.
        FCounts[i]->SetText(QStringLiteral("0"));
    }
    panelCondition->hide();
    panelExtraCharge->hide();
}

void TFrameWidgetDetail::RefreshContents(const TDeliveryCondition &ACondition)
{
    MatchLogoToStyle();
    const TWidgetConditionBadges badges = ConditionBadges(ACondition);
    QString condition;
    // A stop wins over a delay: with a stop key and 15 delay minutes, just the stop text shows.
    // With neither, the text stays empty and the badge is hidden.
    if (!badges.StopKey.isEmpty())
        condition = StoppedText(badges.StopKey);
    else if (badges.DelayMinutes > 0)
        condition = FormatLocaleTexts(LocaleText(QStringLiteral("formats.delayed")),
                                      {QString::number(badges.DelayMinutes)});
    lblCondition->SetText(condition);
    panelCondition->setVisible(!condition.isEmpty());
    lblExtraCharge->SetText(LocaleText(QStringLiteral("text.Commons.ApplyingExtraCharge")));
    panelExtraCharge->setVisible(badges.ExtraCharge);
    // Has to follow the texts and the visibility above: the width of a badge is measured from its
    // label's text.
    LayOut();
}

void TFrameWidgetDetail::RefreshCounts(const TWidgetOrderCounts &ACounts)
{
    // In the order of the caption keys given in the constructor.
    const int counts[4] = {ACounts.WaitingReceipt, ACounts.Receipted, ACounts.Allocated,
                           ACounts.PickedUp};
    for (int i = 0; i < 4; ++i)
        FCounts[i]->SetText(QString::number(counts[i]));
}

void TFrameWidgetDetail::LayOut()
{
    panelMain->setGeometry(rect());
    // The logo stands at x = 8 + 4 = 12 and y = (44 - 32) / 2 + 2 = 8.
    imgLogo->setGeometry(kBadgeInset + 4, (kDetailRowHeight - kLogoHeight) / 2 + 2, kLogoWidth,
                         kLogoHeight);
    // The badges stand at the right of the top row, the condition first, each as wide as its
    // text.
    const int badgeTop = (kDetailRowHeight - kBadgeHeight) / 2 + 2;
    int right = width() - kBadgeInset - 4;
    // Puts one badge against the current right edge, then moves that edge left for the next. In a
    // widget 300 wide the edge is 288; a text of 60 makes a badge of 76 at x = 212, and the next
    // one ends at 288 - 76 - 6 = 206.
    const auto place = [&](TFendixPanel *APanel, TFendixLabel *ALabel) {
        const int textWidth = ALabel->fontMetrics().horizontalAdvance(ALabel->Text());
        const int badgeWidth = textWidth + 2 * kBadgeInset;
        APanel->setGeometry(right - badgeWidth, badgeTop, badgeWidth, kBadgeHeight);
        ALabel->setGeometry(0, 0, badgeWidth, kBadgeHeight);
        right -= badgeWidth + kDetailBadgeGap;
    };
    // Placed from the right inwards, so the extra charge goes first and the condition ends up left
    // of it. A condition on its own takes the right edge.
    if (!panelExtraCharge->isHidden())
        place(panelExtraCharge, lblExtraCharge);
    if (!panelCondition->isHidden())
        place(panelCondition, lblCondition);
    bvlCounters->setGeometry(kBadgeInset, kDetailRowHeight + 4, width() - 2 * kBadgeInset, 1);
    // Whole pixels: a width of 302 gives columns of 75 and leaves 2 pixels unused at the right.
    const int column = width() / 4;
    for (int i = 0; i < 4; ++i) {
        FCaptions[i]->setGeometry(i * column, kCounterCaptionTop, column, kCounterCaptionHeight);
        FCounts[i]->setGeometry(i * column, kCounterCaptionTop + kCounterCaptionHeight, column,
                                kCounterHeight);
    }
}

// ---- One message -----------------------------------------------------------------------------

TFrmWidgetAlarmMessage::TFrmWidgetAlarmMessage()
    : TFendixWidgetForm(nullptr, 1.0, QStringLiteral("default")), tmrClose([this] {
          // Running out of time reports the same way as the close button, so the owner takes the
          // message out of its list in one place.
          if (OnAlarmMessageClosed)
              OnAlarmMessageClosed(this);
      })
{
    setObjectName(QStringLiteral("FrmWidgetAlarmMessage"));
    SetUpNotificationWindow(this);
    resize(WidgetLayout::kMessageWidth, WidgetLayout::kMessageHeight);
    panelMain = MakePanel(this, "panelMain", "panel-widget-message-green");
    panelMain->setGeometry(rect());
    bvlAccent = new TFendixBevel(panelMain);
    bvlAccent->setObjectName(QStringLiteral("bvlAccent"));
    bvlAccent->SetStyleId(QStringLiteral("bevels-widget-alarm-green"));
    bvlAccent->SetBorderWidth(kMessageAccentWidth);
    bvlAccent->setGeometry(0, 0, kMessageAccentWidth, height());
    imgIcon = new TWidgetMessageIcon(panelMain);
    imgIcon->setGeometry(kMessageIconLeft, (height() - kMessageIconSize) / 2, kMessageIconSize,
                         kMessageIconSize);
    // Clicks on the icon fall through to panelMain and count as clicks on the message.
    imgIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    lblMessage =
        MakeLabel(panelMain, "lblMessage", "labels-body2-medium-black", TAlignment::taLeftJustify);
    // A message longer than the line ("배달대행사 이용이 중지되었습니다.") takes a second one:
    // the store reads it whole.
    lblMessage->SetMultiLine(true);
    // 12 + 20 + 8 = 40. The text runs from there to 4 pixels before the close button.
    const int textLeft = kMessageIconLeft + kMessageIconSize + kMessageTextGap;
    lblMessage->setGeometry(textLeft, 0, width() - kMessageCloseWidth - textLeft - 4, height());
    btnClose = new TFendixButton(panelMain);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->SetStyleId(QStringLiteral("buttons-noborder-widget-green"));
    btnClose->SetTextLocaleId(QStringLiteral("text.Commons.Close"));
    btnClose->SetText(QStringLiteral("닫기"));
    btnClose->setFocusPolicy(Qt::NoFocus);
    btnClose->setGeometry(width() - kMessageCloseWidth, 0, kMessageCloseWidth, height());
    connect(btnClose, &TFendixControl::Clicked, this, [this] {
        // The owner clears both callbacks when it closes a message, which may still exist for a
        // moment until its deferred deletion; it then reports nothing more.
        if (OnAlarmMessageClosed)
            OnAlarmMessageClosed(this);
    });
    // Shared by the panel and the label, because the label covers much of the panel and has a
    // Clicked signal of its own.
    const auto clicked = [this] {
        if (OnAlarmMessageClick)
            OnAlarmMessageClick(this);
    };
    connect(panelMain, &TFendixControl::Clicked, this, clicked);
    connect(lblMessage, &TFendixLabel::Clicked, this, clicked);
}

TFrmWidgetAlarmMessage::~TFrmWidgetAlarmMessage() = default;

// Sets colour, icon and text from the message type and starts the close timer. It is called again
// for a message already on screen whenever the messages are rearranged.
void TFrmWidgetAlarmMessage::Fill(const TMessage &AMessage)
{
    FMessage = AMessage;
    const bool green = IsGreenWidgetMessage(AMessage.MessageType);
    const QString colour = green ? QStringLiteral("green") : QStringLiteral("red");
    // The colour word completes the style id, as in "panel-widget-message-red", so each of the
    // three ids needs a green and a red style.
    panelMain->SetStyleId(QStringLiteral("panel-widget-message-") + colour);
    btnClose->SetStyleId(QStringLiteral("buttons-noborder-widget-") + colour);
    bvlAccent->SetStyleId(QStringLiteral("bevels-widget-alarm-") + colour);
    // Before the form is initialised just the style ids are set; later the three controls whose
    // ids changed have the form's style applied to them again.
    if (IsFormInitialized())
        for (QWidget *control :
             {static_cast<QWidget *>(panelMain), static_cast<QWidget *>(btnClose),
              static_cast<QWidget *>(bvlAccent)})
            ApplyStyle(control, FormStyleSetName());
    imgIcon->SetGreen(green);
    lblMessage->SetText(LocaleText(WidgetMessageKey(AMessage.MessageType)));
    tmrClose.Start(WidgetLayout::kMessageCloseMs);
}

// ---- The messages beside the widget ----------------------------------------------------------

TWidgetAlarmMessages::TWidgetAlarmMessages(TFrmWidget *AMainForm, int ALeft, int ATop)
    : FMainForm(AMainForm)
{
    TScreenInfo screen;
    // The right edge of the work area in desktop coordinates: a second monitor at x = 1920 and
    // 1920 wide gives 3840. It is 0 when no screen is found for the widget.
    const int screenWidth = KitScreens().ScreenOf(AMainForm, screen)
                                ? screen.WorkArea.x() + screen.WorkArea.width()
                                : 0;
    FSides = InitialMessageSides(ALeft, ATop, AMainForm->width(), screenWidth);
}

TWidgetAlarmMessages::~TWidgetAlarmMessages()
{
    // The messages' callbacks hold a pointer to this object, so they have to be cut before it
    // goes.
    ClearAllMessages();
}

bool TWidgetAlarmMessages::Contains(const QWidget *AWindow) const
{
    // Compares pointers without looking into AWindow, so a window of any kind may be asked about;
    // null gives false.
    return AWindow != nullptr && std::find(FList.begin(), FList.end(), AWindow) != FList.end();
}

void TWidgetAlarmMessages::AddAlarmMessage(TWidgetMessageType AMessageType,
                                           TMessageId AActionMessage, double AOrderId)
{
    // Made without a parent: this list is what keeps track of the window and has to see to its
    // deletion.
    auto *message = TFendixFormBase::CreateForm<TFrmWidgetAlarmMessage>();
    message->OnAlarmMessageClick = [this](TFrmWidgetAlarmMessage *AMessage) { Clicked(AMessage); };
    message->OnAlarmMessageClosed = [this](TFrmWidgetAlarmMessage *AMessage) { Closed(AMessage); };
    // The fields of TMessage come in another order than the parameters here: order id, action,
    // type.
    message->Fill({AOrderId, AActionMessage, AMessageType});
    // Newest first. RearrangeMessages relies on this order, and so does the removal of the oldest
    // below.
    FList.insert(FList.begin(), message);
    // Each call adds one message and drops at most one, so a single test keeps the list within
    // kMaxMessages.
    if (static_cast<int>(FList.size()) > WidgetLayout::kMaxMessages) {
        TFrmWidgetAlarmMessage *oldest = FList.back();
        FList.pop_back();
        oldest->hide();
        oldest->deleteLater();
    }
    RearrangeMessages();
}

void TWidgetAlarmMessages::ClearAllMessages()
{
    std::vector<TFrmWidgetAlarmMessage *> list;
    // The member list is emptied before a window is touched, so whatever hiding them sets off
    // finds no messages left in it.
    list.swap(FList);
    for (TFrmWidgetAlarmMessage *message : list) {
        message->OnAlarmMessageClick = nullptr;
        message->OnAlarmMessageClosed = nullptr;
        message->hide();
        // Deferred, because this also runs from a message's own click handler by way of Clicked;
        // deleting it at once would pull the object away beneath its own call.
        message->deleteLater();
    }
}

void TWidgetAlarmMessages::RearrangeMessages()
{
    if (FList.empty())
        return;
    // Out of sight while the main window is in front, or while the widget stands beneath a window
    // of the program: kept until it stands above again.
    if (FMainForm->IsMainFormForeground() || !FMainForm->isVisible() || !FMainForm->StandsAbove()) {
        // They stay in FList and their close timers are left alone here, so a message may still
        // run out while it is hidden.
        for (TFrmWidgetAlarmMessage *message : FList)
            message->hide();
        return;
    }
    TScreenInfo screen;
    if (!KitScreens().ScreenOf(FMainForm, screen))
        return;
    const std::vector<QPoint> places =
        PlaceWidgetMessages(AppSettings().Default().WidgetType(), FMainForm->geometry(),
                            screen.WorkArea, Count(), FSides);
    // The places run from the oldest; the list from the newest.
    for (int i = 0; i < Count(); ++i) {
        // With three messages, i = 0 takes FList[2], the oldest, and i = 2 takes FList[0], the
        // newest.
        TFrmWidgetAlarmMessage *message = FList[static_cast<std::size_t>(Count() - 1 - i)];
        message->move(places[static_cast<std::size_t>(i)]);
        // Filled again with its own data: the text is read from the locale table as it is now, and
        // the close timer is started once more, so a message's time doesn't simply count from its
        // arrival.
        message->Fill(message->Message());
        message->show();
    }
}

void TWidgetAlarmMessages::Clicked(TFrmWidgetAlarmMessage *AMessage)
{
    // A copy, not a reference: the messages sent below may close this window, and AMessage isn't
    // used after this line.
    const TFrmWidgetAlarmMessage::TMessage what = AMessage->Message();
    // An action that matches none of the three opens no page; the main window is still brought
    // forward below.
    if (what.ActionMessage == UmShowManageStores::Id) {
        UmShowManageStores show;
        show.MainContentIdentifier = 1;
        WindowMessages::Send(show);
    } else if (what.ActionMessage == UmShowCurrentOrderMenu::Id) {
        WindowMessages::Send(UmShowCurrentOrderMenu());
        WindowMessages::Send(UmRefreshOrders());
    } else if (what.ActionMessage == UmShowCurrentOrderDetail::Id) {
        SendOrderAction(what.ActionMessage, what.OrderId);
    }
    // The window comes forward on the page the message opened.
    UmActivateMainWindow activate;
    activate.PageChosen = true;
    WindowMessages::Send(activate);
    // The message may have gone meanwhile (the main window in front closes them all).
    ClearAllMessages();
}

void TWidgetAlarmMessages::Closed(TFrmWidgetAlarmMessage *AMessage)
{
    // A message no longer in the list may still report before its deferred deletion, such as the
    // oldest one dropped by AddAlarmMessage, whose callbacks stay set. It is ignored here.
    const auto found = std::find(FList.begin(), FList.end(), AMessage);
    if (found == FList.end())
        return;
    FList.erase(found);
    AMessage->OnAlarmMessageClick = nullptr;
    AMessage->OnAlarmMessageClosed = nullptr;
    AMessage->hide();
    // Called from the message's own timer or button, so the deletion has to wait for the event
    // loop.
    AMessage->deleteLater();
    // Closes the gap that the message left among the others.
    RearrangeMessages();
    // Raised just while it is meant to stand above; otherwise closing a message would lift the
    // widget over the program's own windows.
    if (FMainForm->StandsAbove())
        FMainForm->raise();
}

// ---- The widget ------------------------------------------------------------------------------

TFrmWidget::TFrmWidget()
    : TFendixWidgetForm(nullptr, 1.0, AppSettings().Default().WidgetStyleName()),
      FDeliveryConditions(std::make_unique<TDeliveryCondition>())
{
    setObjectName(QStringLiteral("FrmWidget"));
    setWindowTitle(LocaleText(QStringLiteral("applicationName")));
    // Above the other windows, without a frame, never activated: it stands in for the main
    // window without taking the keyboard from the program the store is using.
    SetUpNotificationWindow(this);
    FCurrentWidgetType = AppSettings().Default().WidgetType();
    resize(WidgetLayout::FormSize(FCurrentWidgetType));
    // The style the form was constructed with. RefreshWidget compares the setting with it to
    // notice a change.
    FAppliedStyle = StyleName();
    FFrameNormal = new TFrameWidgetNormal(this);
    FFrameDetail = new TFrameWidgetDetail(this);
    // Both start hidden; RefreshWidget shows the one that fits the current type.
    FFrameNormal->hide();
    FFrameDetail->hide();
    WatchMouse(FFrameNormal);
    WatchMouse(FFrameDetail);
    // moveEvent uses FAlarmMessages without a test for null, so it has to exist before the widget
    // gets its first move event.
    FAlarmMessages = std::make_unique<TWidgetAlarmMessages>(
        this, AppSettings().Default().WidgetLeft(), AppSettings().Default().WidgetTop());
    connect(&TDisplayWatcher::Instance(), &TDisplayWatcher::DisplayChanged, this, [this] {
        // A hidden widget needs nothing now: ShowWidget restores its place against the monitors
        // present at that time.
        if (isVisible()) {
            PullOntoMonitor();
            // Asked for directly: a widget that stayed where it was gets no move event, though the
            // work area around it may have changed.
            FAlarmMessages->RearrangeMessages();
        }
    });
    // A window of the program came in front (also a popup or a dialog, which the main window is
    // not told of, and after the window system let the program go for a moment): the widget no
    // longer stands above it.
    FollowFocus(QGuiApplication::focusWindow());
    // The signal tells of changes alone, hence the direct call before it for a window that already
    // has the focus.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &TFrmWidget::FollowFocus);
}

namespace {

// The notification windows (the widget, its messages, toasts) never take the focus where the
// window system keeps to their flags; where it does not, they change nothing.
bool IsNotificationWindow(const QWindow *AWindow)
{
    return AWindow != nullptr && AWindow->flags().testFlag(Qt::WindowDoesNotAcceptFocus);
}

} // namespace

void TFrmWidget::FollowFocus(QWindow *AWindow)
{
    // Focus on the widget or one of its messages says nothing about the program's real windows, so
    // the last known answer is kept.
    if (IsNotificationWindow(AWindow))
        return;
    // Null means that no window of this program has the focus. The widget isn't raised for that
    // here; RefreshWidget does it when it is next called.
    FProgramInFront = AWindow != nullptr;
    if (FProgramInFront)
        StandBeneathProgram();
}

bool TFrmWidget::ProgramInFront() const
{
    // Asked of the window system now: a window that went with the focus leaves none focused
    // without a word.
    const QWindow *focus = QGuiApplication::focusWindow();
    if (focus == nullptr)
        return false;
    // If a notification window holds the focus, the state FollowFocus last recorded decides: a
    // widget focused straight after a dialog still counts as the program in front.
    return IsNotificationWindow(focus) ? FProgramInFront : true;
}

TFrmWidget::~TFrmWidget()
{
    // The message windows have no Qt parent, so they wouldn't be freed as children of the widget;
    // resetting the list clears them.
    FAlarmMessages.reset();
}

TFrmWidget *TFrmWidget::Instance()
{
    return WidgetWindow().data();
}

void TFrmWidget::FreeWidget()
{
    delete WidgetWindow().data();
}

// Makes the widget on the first call. The reference ends with FreeWidget, after which the next
// call makes a new widget, not yet activated.
TFrmWidget &FrmWidget()
{
    QPointer<TFrmWidget> &window = WidgetWindow();
    if (!window)
        window = TFendixFormBase::CreateForm<TFrmWidget>();
    return *window;
}

void TFrmWidget::WatchMouse(QWidget *AFrame)
{
    AFrame->installEventFilter(this);
    // Finds the children at all depths, so a press on the logo, a badge or a number reaches
    // eventFilter too. Children added later would not be watched, which is why the frames are
    // complete before this is called.
    for (QWidget *child : AFrame->findChildren<QWidget *>())
        child->installEventFilter(this);
}

void TFrmWidget::ActivateWidget()
{
    // Shows nothing by itself; it lets the next RefreshWidget through.
    FActivated = true;
}

void TFrmWidget::DeactivateWidget()
{
    // Cleared first, so that a refresh arriving from here on returns early and can't bring the
    // widget back.
    FActivated = false;
    ClearAlarmMessages();
    HideWidget();
}

void TFrmWidget::RefreshWidget(bool AIsShowMainApplication)
{
    TDefaultAppSetting &settings = AppSettings().Default();
    // Leaves the widget just as it stands, shown or hidden; taking it away is the work of
    // DeactivateWidget.
    if (!settings.UseWidget() || !FActivated)
        return;
    // Kept for AddWidgetMessage, which refreshes with the same answer.
    FIsMainFormForeground = AIsShowMainApplication;
    // Shown now, it stands where a new window stands: above them all.
    const bool shownNow = !isVisible();
    // With the main window in front the widget stays just when the setting asks for it, and then
    // in the small form whatever type is chosen. Messages are dropped in both cases.
    if (AIsShowMainApplication) {
        if (settings.AlwaysWidget()) {
            FCurrentWidgetType = TWidgetType::wtNormal;
            ShowWidget();
        } else {
            HideWidget();
        }
        ClearAlarmMessages();
    } else {
        FCurrentWidgetType = settings.WidgetType();
        ShowWidget();
    }
    if (!isVisible())
        return;
    // Decided before the messages are placed at the end, since they hide unless the widget stands
    // above. shownNow was taken before ShowWidget, which would have made it false.
    KeepAbove(!AIsShowMainApplication && !ProgramInFront(), shownNow);
    const QString style = settings.WidgetStyleName();
    const bool normal = FCurrentWidgetType == TWidgetType::wtNormal;
    QWidget *shown = normal ? static_cast<QWidget *>(FFrameNormal) : FFrameDetail;
    QWidget *other = normal ? static_cast<QWidget *>(FFrameDetail) : FFrameNormal;
    other->hide();
    // Before PlaceAtSaved, which fits the window onto a monitor by its current size; the two forms
    // differ in size.
    resize(WidgetLayout::FormSize(FCurrentWidgetType));
    PlaceAtSaved();
    shown->setGeometry(rect());
    shown->show();
    if (style != FAppliedStyle) {
        // The style the settings page chose since: the frames take its colours.
        FAppliedStyle = style;
        // Both frames are restyled, the hidden one too, so that a later change of form needs no
        // styling. It has to come before RefreshContents, where the logo takes its colour from the
        // style name.
        SetStyleName(style);
        ApplyStyle(FFrameNormal, style);
        ApplyStyle(FFrameDetail, style);
    }
    // Just the visible frame is filled; the other gets the stored condition when a refresh shows
    // it.
    if (normal)
        FFrameNormal->RefreshContents(*FDeliveryConditions);
    else
        FFrameDetail->RefreshContents(*FDeliveryConditions);
    FAlarmMessages->RearrangeMessages();
}

void TFrmWidget::RefreshOrders(const TOrderList *AOrders)
{
    if (AOrders == nullptr)
        return;
    RefreshOrderCounts(CountWidgetOrders(*AOrders));
}

void TFrmWidget::RefreshOrderCounts(const TWidgetOrderCounts &ACounts)
{
    FOrderCounts = ACounts;
    // Written to the detail frame even while it is hidden, so its numbers are current when it
    // appears.
    FFrameDetail->RefreshCounts(FOrderCounts);
}

void TFrmWidget::SyncDeliveryCondition(const TDeliveryCondition *ADeliveryCondition)
{
    if (ADeliveryCondition == nullptr)
        return;
    // Copied into the widget's own object, so the caller's may go afterwards. The badges change
    // with the next RefreshWidget, not here.
    FDeliveryConditions->FromModel(*ADeliveryCondition, TAssignOp::aoCopy);
}

void TFrmWidget::AddWidgetMessage(const TAddWidgetParams &AParams)
{
    // A message that comes while the widget is hidden is dropped, not kept for later.
    if (!isVisible())
        return;
    const TMessageId action = WidgetMessageAction(AParams.MessageType);
    // A type without an action gets no message window, but the widget is refreshed all the same.
    if (action != 0)
        FAlarmMessages->AddAlarmMessage(AParams.MessageType, action, AParams.OrderId);
    RefreshWidget(FIsMainFormForeground);
}

bool TFrmWidget::HasFocusedAlarm(const QWidget *AWindow) const
{
    return FAlarmMessages->Contains(AWindow);
}

void TFrmWidget::ShowWidget()
{
    if (isVisible())
        return;
    // The saved place is checked against the window's size, so the size has to be right first, and
    // both are set before the window appears.
    resize(WidgetLayout::FormSize(FCurrentWidgetType));
    PlaceAtSaved();
    show();
}

void TFrmWidget::KeepAbove(bool AAbove, bool AShownNow)
{
    // In front of the other programs while it stands in for the program; while a window of the
    // program is in front (the small form always shown, or a message arriving meanwhile)
    // beneath every window, so that where they overlap the program's buttons, boxes and lists
    // take the clicks. The widget itself goes down: a window raised over it would stand above
    // the popups open over it too where no window manager keeps them together.
    if (QWindow *window = windowHandle();
        window != nullptr && window->flags().testFlag(Qt::WindowStaysOnTopHint) != AAbove)
        window->setFlag(Qt::WindowStaysOnTopHint, AAbove);
    // An unchanged order is left alone, so repeated refreshes don't restack windows. A window just
    // shown is the exception: with the main window in front, FStandsAbove is already false after
    // HideWidget, yet the new window appears on top and still has to be lowered.
    if (FStandsAbove == AAbove && !AShownNow)
        return;
    FStandsAbove = AAbove;
    if (AAbove)
        raise();
    else
        lower();
}

void TFrmWidget::PlaceAtSaved()
{
    // Not while the store drags it: the drag's end saves the place it was dropped at.
    if (FPressed)
        return;
    TDefaultAppSetting &settings = AppSettings().Default();
    std::vector<QRect> areas;
    const IFendixScreens &screens = KitScreens();
    for (int i = 0; i < screens.Count(); ++i)
        areas.push_back(screens.Screen(i).WorkArea);
    // Without any screen the area list and this rectangle are both empty.
    const QRect primary = screens.Count() > 0 ? screens.Primary().WorkArea : QRect();
    const QPoint place = RestoredWidgetPlace(QPoint(settings.WidgetLeft(), settings.WidgetTop()),
                                             size(), areas, primary);
    // An unneeded move would bring a move event and have all messages placed again.
    if (place != pos())
        move(place);
}

void TFrmWidget::StandBeneathProgram()
{
    // Already beneath, or hidden: nothing to do. This runs at each focus change within the
    // program.
    if (!isVisible() || !FStandsAbove)
        return;
    KeepAbove(false, false);
    // The widget no longer stands above, so this call hides the messages and keeps them in the
    // list.
    FAlarmMessages->RearrangeMessages();
}

void TFrmWidget::HideWidget()
{
    hide();
    // Makes the next KeepAbove start from "beneath", whatever the order was before the widget was
    // hidden.
    FStandsAbove = false;
}

void TFrmWidget::ClearAlarmMessages()
{
    FAlarmMessages->ClearAllMessages();
}

void TFrmWidget::moveEvent(QMoveEvent *AEvent)
{
    TFendixWidgetForm::moveEvent(AEvent);
    // While dragged the messages follow at the drag's end.
    if (!FPressed)
        FAlarmMessages->RearrangeMessages();
}

bool TFrmWidget::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    switch (AEvent->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(AEvent);
        if (mouse->button() == Qt::LeftButton) {
            // While this is set, PlaceAtSaved does nothing and moveEvent leaves the messages where
            // they are, so a refresh in mid-drag can't pull the widget from the mouse.
            FPressed = true;
            FDragged = false;
            FPressGlobal = mouse->globalPosition().toPoint();
            FPressPlace = pos();
        }
        break;
    }
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(AEvent);
        // Counted from the press in global coordinates, as local ones shift with the moving
        // window: widget at (450, 280), pressed at (500, 300), mouse now at (520, 310) gives (470,
        // 290).
        if (FPressed && (mouse->buttons() & Qt::LeftButton)) {
            // The widget follows the mouse: the same on every window system, and it needs no
            // window manager.
            const QPoint place = FPressPlace + (mouse->globalPosition().toPoint() - FPressGlobal);
            if (place != pos()) {
                // There is no minimum distance: a move of one pixel already makes it a drag.
                FDragged = true;
                move(place);
            }
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(AEvent);
        if (mouse->button() != Qt::LeftButton || !FPressed)
            break;
        // Cleared before either handler runs: with it still set, moveEvent would skip the messages
        // and PlaceAtSaved would refuse to place the widget.
        FPressed = false;
        // A drag back to where it began is a click too.
        if (FDragged && pos() != FPressPlace)
            DragEnded();
        else
            WidgetClicked();
        // The release ends here, while presses and moves go on to the base class and the widget
        // beneath the mouse.
        return true;
    }
    default:
        break;
    }
    return TFendixWidgetForm::eventFilter(AWatched, AEvent);
}

void TFrmWidget::WidgetClicked()
{
    ClearAlarmMessages();
    // The place is stored before the main window is called, since a refresh that follows puts the
    // widget at the stored place. Unlike DragEnded, this doesn't write the settings file.
    AppSettings().Default().SetWidgetTop(y());
    AppSettings().Default().SetWidgetLeft(x());
    // Sent without setting PageChosen, unlike a click on a message, which has opened a page first.
    WindowMessages::Send(UmActivateMainWindow());
}

void TFrmWidget::DragEnded()
{
    // Pulled back before saving, so that the stored place is the corrected one and not a point off
    // the monitor.
    PullOntoMonitor();
    // Written at once: the place survives even an end of the program without its own close.
    TDefaultAppSetting &settings = AppSettings().Default();
    settings.SetWidgetTop(y());
    settings.SetWidgetLeft(x());
    settings.SaveSettingFile();
    // The moves during the drag left the messages behind, and if the widget needed no pulling
    // back, no further move event comes to place them.
    FAlarmMessages->RearrangeMessages();
}

void TFrmWidget::PullOntoMonitor()
{
    TScreenInfo screen;
    // With no known screen, or an empty work area, the widget stays where it is.
    if (!KitScreens().ScreenOf(this, screen) || screen.WorkArea.isEmpty())
        return;
    const QPoint place = PullOntoWorkArea(geometry(), screen.WorkArea);
    if (place != pos())
        move(place);
}
