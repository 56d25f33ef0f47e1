/*
 * Shows the store's history entries, status changes and alarms, as a scrolling list that reuses a
 * small pool of row frames. RefreshContents starts a load, and LoadCompleted takes its entries,
 * lays out the rows and draws them, or shows the no-result message. LayoutRows has to come before
 * DrawAt, which depends on its pool size and row positions. A click goes through RowClicked, which
 * switches the tab, sends an alarm's message or reads the order first; OrderRead then picks the
 * page to open. A load number drops answers that a newer load has overtaken, and a flag keeps a
 * second click from acting while an order is being read.
 */
#include "UFrameShowStatusHistories.h"

#include "UActionMessages.h"
#include "UAgencyLogoCollections.h"
#include "UAppSettings.h"
#include "UDeliveryAgencies.h"
#include "UFendixImages.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFendixScrollBoxes.h"
#include "UFrameNotificationParts.h"
#include "UFrmToastMessage.h"
#include "UHistoryHandlers.h"
#include "ULocales.h"
#include "ULoggers.h"
#include "UNoticePictures.h"
#include "UOrderAgencies.h"
#include "UOrders.h"
#include "USystemTimes.h"
#include "UUsers.h"
#include "UWindowMessageQueue.h"

#include <QFontMetrics>
#include <QResizeEvent>
#include <QWheelEvent>

#include <algorithm>

namespace {

// Design pixels of a row.
constexpr int kHistoryTimeWidthPx = 100;
// The right-hand strip that the row's arrow is centred in; texts end where it begins, also on rows
// that show no arrow.
constexpr int kHistoryArrowColumnPx = 70;
constexpr int kHistoryRowSidePx = 24;
constexpr int kHistoryLineHeightPx = 24;
constexpr int kHistoryTopLineTopPx = 14;
// The top line ends at 14 + 24 = 38, so 6 are left between the two lines.
constexpr int kHistoryBottomLineTopPx = 44;
constexpr int kHistoryGapPx = 8;
constexpr int kHistoryLogoPx = 18;
constexpr int kHistoryStepArrowPx = 12;
constexpr int kHistoryScrollBarWidthPx = 10;

// In the order a delivery goes through them. RefreshContents reads the key at each step label's
// index, so there must be at least as many keys as labels made in the row's constructor.
const char *const kHistoryStepKeys[] = {"text.Orders.Commons.statuses.receipted",
                                        "text.Orders.Commons.statuses.allocated",
                                        "text.Orders.Commons.statuses.pickupFinished",
                                        "text.Orders.CompletedOrders.CompletedCountText"};

// Uses the label's current font, so a style has to be set before its text is measured.
int HistoryTextWidth(const TFendixLabel *ALabel)
{
    return QFontMetrics(ALabel->font()).horizontalAdvance(ALabel->Text()) + 2;
}

// Does nothing for an empty style id or one the label already has, which saves applying styles
// again while rows are reused during scrolling.
void SetHistoryLabelStyle(TFendixFormBase *AForm, TFendixLabel *ALabel, const QString &AStyleId)
{
    if (AStyleId.isEmpty() || ALabel->StyleId() == AStyleId)
        return;
    ALabel->SetStyleId(AStyleId);
    AForm->ApplyStyle(ALabel, {});
}

} // namespace

// ---- One row ----------------------------------------------------------------------------------

TFrameStatusHistoryItem::TFrameStatusHistoryItem(QWidget *AParent)
    : TVirtualListRow(AParent, "panels-background")
{
    const auto label = [this](const char *AName, const char *AStyle) {
        return RowLabel(panelItem, AName, AStyle);
    };
    lblTime = label("lblTime", "labels-captions-regular-grey");
    lblTitle = label("lblTitle", "labels-body2-medium-black");
    lblText = label("lblText", "labels-captions-regular-black");
    lblText->SetEllipsis(true);
    // Four step labels with three arrows between them. LayoutLines relies on there being one arrow
    // fewer than steps.
    for (int i = 0; i < 4; ++i) {
        FSteps.push_back(label("lblStep", "labels-captions-regular-grey"));
        if (i < 3) {
            auto *arrow = new TFendixImage(panelItem);
            arrow->SetImageCollection(NoticePictures::Collection());
            arrow->SetImageIndex(NoticePictures::kRowArrow);
            FStepArrows.push_back(arrow);
        }
    }
    lblAddress = label("lblAddress", "labels-captions-regular-black");
    lblAddress->SetEllipsis(true);
    imgAgency = new TFendixImage(panelItem);
    imgAgency->SetImageDrawingType(TImageDrawingType::idtFitAspect);
    lblAgency = label("lblAgency", "labels-captions-regular-grey");
    imgArrow = new TFendixImage(panelItem);
    imgArrow->SetImageCollection(NoticePictures::Collection());
    imgArrow->SetImageIndex(NoticePictures::kRowArrow);
    bevelBottom = new TFendixPanel(panelItem);
    bevelBottom->SetStyleId(QStringLiteral("panels-outlined-grey"));
}

// Fills a reused frame, so whatever the last entry left behind is cleared before anything is set.
// A status entry shows either its progress steps or its text on the top line and its address
// below; an alarm shows its own text below. An entry of another kind shows only its time.
void TFrameStatusHistoryItem::RefreshContents(const std::shared_ptr<const THistoryBase> &AHistory,
                                              TDateTime ANow)
{
    // DrawAt compares this pointer with the list's entry to see whether the frame is still up to
    // date, and a click passes it on.
    FHistory = AHistory;
    for (TFendixLabel *text : {lblTime, lblTitle, lblText, lblAddress, lblAgency})
        text->SetText(QString());
    FBlackSteps = 0;
    FArrowShown = false;
    imgAgency->SetImageIndex(-1);
    imgAgency->hide();
    lblAgency->hide();
    // Without an entry the row is laid out blank, so that no old text or arrow stays on it.
    if (!AHistory) {
        LayoutLines();
        return;
    }
    lblTime->SetText(HistoryTimeText(AHistory->CreatedAt(), ANow));
    QString agencyName;
    TFendixImageCollection *logos = nullptr;
    int logo = -1;
    // An id that is not found leaves the name empty, and the row then shows no agency at all.
    const auto useDeliveryAgency = [&](const QString &AAgencyId) {
        if (const TDeliveryAgency *agency = DeliveryAgencies().GetDeliveryAgency(AAgencyId)) {
            agencyName = agency->AgencyName();
            logos = DeliveryAgencyLogoCollection();
            logo = agency->ImageIndex();
        }
    };
    if (const auto *status = dynamic_cast<const TStatusHistory *>(AHistory.get())) {
        SetHistoryLabelStyle(this, lblTitle, HistoryTitleStyle(status->TitleColor()));
        lblTitle->SetText(status->Title());
        // The number of steps the delivery has reached. Zero means that there is no progress to
        // show, and the entry's text stands in that place instead.
        FBlackSteps = HistoryProgressSteps(status->DeliveryStatus());
        if (FBlackSteps == 0)
            lblText->SetText(status->Text());
        TDefaultAppSetting &settings = AppSettings().Default();
        // The address follows the user's setting for the main address type, and whether it is
        // masked depends on the entry's age at the time of drawing.
        lblAddress->SetText(HistoryAddressText(status->RoadAddress(), status->JibunAddress(),
                                               status->BuildingName(), status->DetailAddress(),
                                               settings.MainAddressType(),
                                               IsHistoryAddressMasked(status->CreatedAt(), ANow)));
        FArrowShown = true;
        // The order agency goes first. The delivery agency is used only when there is no order
        // agency id, not when that id cannot be found.
        if (!status->OrderAgencyId().isEmpty()) {
            if (const TOrderAgency *agency =
                    OrderAgencies().GetOrderAgency(status->OrderAgencyId())) {
                agencyName = agency->AgencyName();
                logos = OrderAgencyLogoCollection();
                logo = agency->ImageIndex();
            }
        } else if (!status->DeliveryAgencyId().isEmpty()) {
            useDeliveryAgency(status->DeliveryAgencyId());
        }
    } else if (const auto *alarm = dynamic_cast<const TAlarmHistory *>(AHistory.get())) {
        SetHistoryLabelStyle(this, lblTitle,
                             alarm->AlarmType() == TAlarmType::atInfo
                                 ? QStringLiteral("labels-body2-medium-green")
                                 : QStringLiteral("labels-body2-medium-red"));
        lblTitle->SetText(alarm->Title());
        // An alarm's text stands on the bottom line.
        lblAddress->SetText(alarm->Text());
        // Only with these two messages is the identifier looked up as a delivery agency's id.
        if (!alarm->Identifier().isEmpty()
            && (alarm->ActionMessage() == UmShowDeliveryAgency::Id
                || alarm->ActionMessage() == UmRefreshDeliveryAgencyInfo::Id))
            useDeliveryAgency(alarm->Identifier());
    }
    if (!agencyName.isEmpty()) {
        lblAgency->SetText(agencyName);
        lblAgency->show();
        // An agency without a logo index shows its name alone, and LayoutLines then keeps no room
        // for a picture.
        if (logos && logo >= 0) {
            imgAgency->SetImageCollection(logos);
            imgAgency->SetImageIndex(logo);
            imgAgency->show();
        }
    }
    for (std::size_t i = 0; i < FSteps.size(); ++i) {
        // Without progress the step texts are emptied, and LayoutLines hides the labels.
        FSteps[i]->SetText(FBlackSteps > 0 ? LocaleText(QLatin1String(kHistoryStepKeys[i]))
                                           : QString());
        // The first step is always black; the others as far as the delivery has come.
        const bool black = static_cast<int>(i) == 0 || static_cast<int>(i) < FBlackSteps;
        // With two steps reached, indexes 0 and 1 are black and 2 and 3 grey. The style is set
        // before the layout because the two styles can differ in width.
        SetHistoryLabelStyle(this, FSteps[i],
                             black ? QStringLiteral("labels-captions-medium-black")
                                   : QStringLiteral("labels-captions-regular-grey"));
    }
    LayoutLines();
}

// Places the time in its own column and the other texts between that column and the arrow's. At
// scale 1 they start at 24 + 100 = 124 and must end at the width less 70. It works from the
// labels, the step count and the arrow flag that RefreshContents has set, so a resize can run it
// again.
void TFrameStatusHistoryItem::LayoutLines()
{
    const auto px = [this](int AValue) { return ScaledPixels(this, AValue); };
    const int w = width();
    const int line = px(kHistoryLineHeightPx);
    const int left = px(kHistoryRowSidePx + kHistoryTimeWidthPx);
    const int right = w - px(kHistoryArrowColumnPx);
    const int topLine = px(kHistoryTopLineTopPx);
    const int bottomLine = px(kHistoryBottomLineTopPx);
    lblTime->setGeometry(px(kHistoryRowSidePx), topLine, px(kHistoryTimeWidthPx), line);
    // A long title is cut at the arrow column; the text after it then gets no width.
    const int titleWidth = std::min(HistoryTextWidth(lblTitle), std::max(0, right - left));
    lblTitle->setGeometry(left, topLine, titleWidth, line);
    int x = left + titleWidth + px(kHistoryGapPx);
    const bool progress = FBlackSteps > 0;
    // The text and the steps start at the same place after the title, so only one of them is shown
    // at a time.
    lblText->setVisible(!progress);
    lblText->setGeometry(x, topLine, std::max(0, right - x), line);
    for (std::size_t i = 0; i < FSteps.size(); ++i) {
        TFendixLabel *step = FSteps[i];
        step->setVisible(progress);
        const int stepWidth = HistoryTextWidth(step);
        step->setGeometry(x, topLine, stepWidth, line);
        // At scale 1 a step 40 wide is followed by its arrow at 42 and by the next step at 56.
        x += stepWidth + px(2);
        if (i < FStepArrows.size()) {
            FStepArrows[i]->setVisible(progress);
            FStepArrows[i]->setGeometry(x, topLine + (line - px(kHistoryStepArrowPx)) / 2,
                                        px(kHistoryStepArrowPx), px(kHistoryStepArrowPx));
            x += px(kHistoryStepArrowPx + 2);
        }
    }
    // The agency stands right after the address; the address gives way when both do not fit.
    int agencyWidth = 0;
    // The hidden flag is the label's own, so this also works for a row that is filled before it is
    // shown. The logo adds its 18 and a gap of 4.
    if (!lblAgency->isHidden())
        agencyWidth =
            HistoryTextWidth(lblAgency) + (imgAgency->isHidden() ? 0 : px(kHistoryLogoPx + 4));
    const int room = std::max(0, right - left);
    // At scale 1 and width 600 the room is 530 - 124 = 406. An agency name of 80 with a logo needs
    // 102, so the address gets at most 406 - 102 - 8 = 296. The logo then starts at 428 and the
    // name at 450, ending exactly at 530.
    const int addressWidth =
        std::min(HistoryTextWidth(lblAddress),
                 std::max(0, room - (agencyWidth > 0 ? agencyWidth + px(kHistoryGapPx) : 0)));
    lblAddress->setGeometry(left, bottomLine, addressWidth, line);
    x = left + addressWidth + px(kHistoryGapPx);
    if (!imgAgency->isHidden()) {
        imgAgency->setGeometry(x, bottomLine + (line - px(kHistoryLogoPx)) / 2, px(kHistoryLogoPx),
                               px(kHistoryLogoPx));
        x += px(kHistoryLogoPx + 4);
    }
    lblAgency->setGeometry(x, bottomLine,
                           std::max(0, std::min(HistoryTextWidth(lblAgency), right - x)), line);
    imgArrow->setVisible(FArrowShown);
    const int arrow = px(NoticePictures::kSmallIconPx);
    imgArrow->setGeometry(right + (px(kHistoryArrowColumnPx) - arrow) / 2, (height() - arrow) / 2,
                          arrow, arrow);
    // At least one pixel high, so that the line does not vanish when scaling rounds it down to
    // zero.
    bevelBottom->setGeometry(px(kHistoryRowSidePx), height() - std::max(1, px(1)),
                             std::max(0, w - 2 * px(kHistoryRowSidePx)), std::max(1, px(1)));
}

// ---- The list ---------------------------------------------------------------------------------

TFrameShowStatusHistories::TFrameShowStatusHistories(QWidget *AParent)
    : TVirtualListFrame(AParent, "sbHistories", "panels-background"),
      FHistories(std::make_shared<THistoryHandlerBase>(QStringLiteral("global"))),
      FOrder(std::make_unique<TOrder>())
{
    setObjectName(QStringLiteral("FrameShowStatusHistories"));
    FFrameSkeletonStatusHistory =
        CreateForm<TFrameSkeletonRows>(this, TFrameStatusHistoryItem::kRowHeightPx);
    FFrameNoResult = CreateForm<TFrameShowError>(this);
    FFrameNoResult->setObjectName(QStringLiteral("FrameNoHistories"));
    // Both stay hidden until a load starts or ends without entries.
    FFrameSkeletonStatusHistory->hide();
    FFrameNoResult->hide();
}

TFrameShowStatusHistories::~TFrameShowStatusHistories() = default;

QWidget *TFrameShowStatusHistories::Skeleton() const
{
    return FFrameSkeletonStatusHistory;
}

int TFrameShowStatusHistories::HistoryCount() const
{
    return static_cast<int>(FEntries.size());
}

// Covers the list with the skeleton and starts a load. It may be called again while a load is
// running; the earlier answer is then ignored.
void TFrameShowStatusHistories::RefreshContents()
{
    for (TFrameStatusHistoryItem *frame : FFrameList)
        frame->hide();
    sbVert->hide();
    FFrameNoResult->hide();
    FFrameSkeletonStatusHistory->setGeometry(rect());
    FFrameSkeletonStatusHistory->show();
    FFrameSkeletonStatusHistory->raise();
    FLoading = true;
    // Each load fills a list of its own; only the newest load's list is taken.
    const quint64 load = ++FLoadSerial;
    auto into = std::make_shared<THistoryHandlerBase>(QStringLiteral("global"));
    HistoryHandlers().LoadStoreHistoriesAsync(
        CurrentUser()->CurrentStoreId(), into, TLifetimeToken::Of(this),
        [this, load, into] {
            if (load != FLoadSerial)
                return;
            // The new list takes the old one's place only once it is complete.
            FHistories = into;
            LoadCompleted(load);
        },
        [this, load](const TWorkError &AError) {
            if (load != FLoadSerial)
                return;
            LoggerHandler().Warn(QStringLiteral("HISTORIES_NOT_LOADED"), AError.Message);
            // A failed load goes on with an empty list, so the skeleton is taken away and the
            // no-result message is shown; the reason goes to the log.
            FHistories = std::make_shared<THistoryHandlerBase>(QStringLiteral("global"));
            LoadCompleted(load);
        });
}

void TFrameShowStatusHistories::LoadCompleted(quint64 ALoad)
{
    Q_UNUSED(ALoad);
    FLoading = false;
    FFrameSkeletonStatusHistory->hide();
    // The rows are counted, drawn and clicked from these entries, so they are replaced before the
    // layout below.
    FEntries = FHistories->Histories();
    if (FEntries.empty()) {
        for (TFrameStatusHistoryItem *frame : FFrameList)
            frame->hide();
        FFrameNoResult->setGeometry(rect());
        FFrameNoResult->ShowMessage(NoticePictures::kNothingYet,
                                    QStringLiteral("text.Notices.OrderHistories.NoResult"));
        return;
    }
    LayoutRows();
    // A new list starts at the top, and the full draw fills the frames even where an old entry
    // stood in the same place.
    sbVert->setValue(0);
    DrawAt(0, true);
}

void TFrameShowStatusHistories::LayoutRows()
{
    const int rowHeight = ScaledPixels(this, TFrameStatusHistoryItem::kRowHeightPx);
    const int barWidth = ScaledPixels(this, kHistoryScrollBarWidthPx);
    sbRows->setGeometry(0, 0, std::max(0, width() - barWidth), height());
    FRows.Layout(static_cast<int>(FEntries.size()), rowHeight);
    const int boxHeight = sbRows->height();
    // Enough frames for the rows that fit the box. The pool only grows, and DrawAt uses this
    // number rather than the pool's size.
    FMaxFrameCount = FRows.PoolSize(boxHeight);
    while (static_cast<int>(FFrameList.size()) < FMaxFrameCount) {
        auto *frame = CreateForm<TFrameStatusHistoryItem>(sbRows);
        // The entry is asked for at the time of the click, since scrolling gives the frame other
        // entries.
        connect(frame, &TFrameStatusHistoryItem::Clicked, this,
                [this, frame] { RowClicked(frame->History()); });
        FFrameList.push_back(frame);
    }
    // The frames get their size here because DrawAt only moves them.
    for (TFrameStatusHistoryItem *frame : FFrameList)
        frame->resize(sbRows->width(), rowHeight);
    PlaceBar(barWidth);
}

// Draws the rows that are in view at a scroll position. A frame is filled again only if it has
// moved, is hidden, holds another entry or a full refresh is asked for.
void TFrameShowStatusHistories::DrawAt(int APosition, bool AFullRefresh)
{
    FPosition = APosition;
    // Counts the frames filled in this pass; it is reset even when there is nothing to draw.
    FLastRefills = 0;
    const int count = FRows.Count();
    if (count == 0 || FMaxFrameCount == 0)
        return;
    const int first = FirstToDraw(APosition, FFrameList);
    const TDateTime now = SystemNow();
    for (int row = first; row < std::min(count, first + FMaxFrameCount); ++row) {
        // With 6 frames, row 6 takes frame 0 and row 7 frame 1. Rows that stay in view so keep
        // their frames when the first row changes.
        TFrameStatusHistoryItem *frame = FFrameList[static_cast<std::size_t>(row % FMaxFrameCount)];
        const int top = FRows.Top(row) - APosition;
        // A frame already in place keeps what it shows.
        if (AFullRefresh || frame->y() != top || frame->History() != FEntries[row]
            || frame->isHidden()) {
            frame->move(0, top);
            frame->RefreshContents(FEntries[static_cast<std::size_t>(row)], now);
            frame->show();
            ++FLastRefills;
        }
    }
    sbRows->update();
}

TFrameStatusHistoryItem *TFrameShowStatusHistories::FrameOfRow(int ARow) const
{
    if (ARow < 0 || ARow >= static_cast<int>(FEntries.size()))
        return nullptr;
    // The place is checked as well as the entry, so a frame that still stands at an earlier scroll
    // position does not count.
    for (TFrameStatusHistoryItem *frame : FFrameList)
        if (!frame->isHidden() && frame->History() == FEntries[static_cast<std::size_t>(ARow)]
            && frame->y() == FRows.Top(ARow) - FPosition)
            return frame;
    return nullptr;
}

void TFrameShowStatusHistories::ClickRow(int ARow)
{
    if (ARow < 0 || ARow >= static_cast<int>(FEntries.size()))
        return;
    RowClicked(FEntries[static_cast<std::size_t>(ARow)]);
}

void TFrameShowStatusHistories::RowClicked(const std::shared_ptr<const THistoryBase> &AHistory)
{
    // Clicks are ignored until the order being read has answered; otherwise a second read would
    // replace FOrder under the first.
    if (!AHistory || FReadingOrder)
        return;
    const THistoryClick click = HistoryClickOf(*AHistory);
    const auto *alarm = dynamic_cast<const TAlarmHistory *>(AHistory.get());
    switch (click.Action) {
    case THistoryClickAction::hcaNone:
        return;
    case THistoryClickAction::hcaReadOrder: {
        // OrderRead clears this on success and on failure alike.
        FReadingOrder = true;
        const double orderId = click.OrderId;
        // A fresh order for each read, so that OrderRead never decides on values left from an
        // earlier one.
        FOrder = std::make_unique<TOrder>();
        FOrder->SetOrderId(orderId);
        FOrder->ReadOrderAsync(
            QStringLiteral("order.gql"), CurrentUser()->CurrentStoreId(), orderId, false,
            [this, orderId](TObject *) { OrderRead(orderId, true); },
            [this, orderId](TObject *, int, const TGqlErrors &, const QString &) {
                OrderRead(orderId, false);
            });
        return;
    }
    // The window stays open here; only the tab changes.
    case THistoryClickAction::hcaSwitchTab:
        if (OnSwitchTab)
            OnSwitchTab(click.Tab);
        return;
    case THistoryClickAction::hcaSendAndClose:
        // The window closes before the message goes out. If it refuses, nothing is sent.
        if (OnCloseWindow && !OnCloseWindow())
            return;
        if (alarm)
            SendAlarmAction(click.Message, alarm->Identifier(), 0, false);
        return;
    case THistoryClickAction::hcaSendAndStay:
        // Only an alarm has an identifier to send; for other entries this does nothing.
        if (alarm)
            SendAlarmAction(click.Message, alarm->Identifier(), 0, false);
        return;
    }
}

// Ends the read that RowClicked started and opens the order's page, by the status the server gave
// and not by the one in the history entry, which may be out of date.
void TFrameShowStatusHistories::OrderRead(double AOrderId, bool ASucceeded)
{
    // Cleared before any of the returns below, so the rows take clicks again whatever the outcome.
    FReadingOrder = false;
    QWidget *window = this->window();
    if (!ASucceeded) {
        TFrmToastMessage::ShowToast(window, LocaleText(QStringLiteral("errors.orders.read-error")),
                                    TToastType::totWarning);
        // The answer is not needed: no page is opened after a failed read.
        if (OnCloseWindow)
            OnCloseWindow();
        return;
    }
    switch (HistoryOrderOpenOf(FOrder->GetStatus(), FOrder->IsInvalidStatusOrder())) {
    case THistoryOrderOpen::hooCompletedDetail: {
        // The page is opened only after the window has agreed to close; without a close callback
        // it is opened straight away.
        if (OnCloseWindow && !OnCloseWindow())
            return;
        UmShowCompletedOrderDetail message;
        message.OrderId = AOrderId;
        WindowMessages::Send(message);
        return;
    }
    // The order has no page to open, so the user gets a warning and the window stays as it is.
    case THistoryOrderOpen::hooTooOld:
        TFrmToastMessage::ShowToast(
            window, LocaleText(QStringLiteral("text.Notices.Commons.errorInvalidOrder")),
            TToastType::totWarning);
        return;
    case THistoryOrderOpen::hooCurrentDetail: {
        if (OnCloseWindow && !OnCloseWindow())
            return;
        UmShowCurrentOrderDetail message;
        message.OrderId = AOrderId;
        message.IsShowRiderMessage = false;
        WindowMessages::Send(message);
        return;
    }
    }
}

void TFrameShowStatusHistories::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    FFrameSkeletonStatusHistory->setGeometry(rect());
    FFrameNoResult->setGeometry(rect());
    if (!FEntries.empty()) {
        LayoutRows();
        // With a content of 1200 and a box of 500, position 900 is brought back to 700; content
        // shorter than the box gives 0. The full refresh is there because the test in DrawAt does
        // not look at a frame's size.
        DrawAt(std::min(FPosition, std::max(0, FRows.ContentHeight() - sbRows->height())), true);
    } else {
        sbRows->setGeometry(rect());
    }
}
