/*
 * Rolls the banner notices of one store through a strip in the title bar, one line at a time, and
 * shows a line with a retry button when reading them fails. RefreshInfo starts a read; its answer
 * either hands a new list to StartInfoTimer or shows the failure line. From there a timer, a roll
 * and EndRoll follow each other in a loop, or a timer alone changes the text in low-performance
 * mode. Two line frames take turns: the top one stands, the lower one comes in during a roll.
 * FShowingIdx ties the loop to the clicks, which send the notice it points at as a window message.
 * The width the strip asks for is worked out again after each read.
 */
#include "UFrameTitleBarBannerNotices.h"

#include "UAnimatedValues.h"
#include "UConvertUtils.h"
#include "UFendixButtons.h"
#include "UFendixImages.h"
#include "UFendixKitHost.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFrameParts.h"
#include "ULocales.h"
#include "UNoticePictures.h"
#include "UNoticePresentations.h"
#include "UNotices.h"
#include "UTypes.Messages.h"
#include "UWindowMessageQueue.h"

#include <QResizeEvent>
#include <QScopeGuard>

#include <algorithm>

namespace {

// Design pixels.
constexpr int kBannerInsetPx = 10;
// The free room at the right end of a notice line, and at the left end of the failure line.
constexpr int kBannerItemSidePx = 12;
constexpr int kBannerBadgeWidthPx = 48;
constexpr int kBannerBadgeHeightPx = 22;
constexpr int kBannerItemGapPx = 8;
constexpr int kBannerRetryWidthPx = 88;
constexpr int kBannerRetryHeightPx = 28;

// Two-digit year first: 7 March 2024 reads 24.03.07. Drawing and measuring both take the text from
// here, so the measured width fits what is shown.
QString BannerDateText(const TNotice &ANotice)
{
    return DateTimeToQDateTime(ANotice.GetCreatedAt()).toString(QStringLiteral("yy.MM.dd"));
}

} // namespace

// ---- One line ---------------------------------------------------------------------------------

TFrameBannerNoticesItem::TFrameBannerNoticesItem(QWidget *AParent) : TFendixFormBase(AParent)
{
    panelItem = new TFendixPanel(this);
    panelItem->setObjectName(QStringLiteral("panelItem"));
    panelItem->SetStyleId(QStringLiteral("panel-banner-notice"));
    panelType = new TFendixPanel(panelItem);
    panelType->SetStyleId(QStringLiteral("panels-rounded-white"));
    lblType = new TFendixLabel(panelType);
    lblType->setObjectName(QStringLiteral("lblType"));
    lblType->SetStyleId(QStringLiteral("labels-captions-medium-primary"));
    lblType->SetAlignment(TAlignment::taCenter);
    imgIcon = new TFendixImage(panelItem);
    imgIcon->setObjectName(QStringLiteral("imgIcon"));
    imgIcon->SetImageCollection(NoticePictures::Collection());
    imgIcon->SetImageIndex(NoticePictures::kBannerMark);
    lblTitle = new TFendixLabel(panelItem);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->SetStyleId(QStringLiteral("labels-captions-regular-black"));
    lblTitle->SetEllipsis(true);
    lblDate = new TFendixLabel(panelItem);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    lblDate->SetStyleId(QStringLiteral("labels-captions-regular-grey"));
    lblDate->SetAlignment(TAlignment::taRightJustify);
    // The child controls cover the whole line, so each one passes its click on as the line's
    // single signal. A control added later needs the same connection, or a press on it does
    // nothing for the strip.
    for (TFendixControl *control : {panelItem, panelType})
        connect(control, &TFendixControl::Clicked, this, &TFrameBannerNoticesItem::Clicked);
    for (TFendixLabel *label : {lblType, lblTitle, lblDate})
        connect(label, &TFendixLabel::Clicked, this, &TFrameBannerNoticesItem::Clicked);
    connect(imgIcon, &TFendixImage::Clicked, this, &TFrameBannerNoticesItem::Clicked);
}

// Copies what it shows into the labels and stores no pointer to the notice, so the list may be
// replaced afterwards. Null empties the texts and leaves the layout as it was. The texts must be
// set before LayoutLine, which measures the labels.
void TFrameBannerNoticesItem::RefreshItem(const TNotice *ANotice)
{
    if (!ANotice) {
        lblType->SetText(QString());
        lblTitle->SetText(QString());
        lblDate->SetText(QString());
        return;
    }
    lblType->SetText(LocaleText(BannerBadgeKey(ANotice->GetNoticeType())));
    lblTitle->SetText(ANotice->GetTitle());
    lblDate->SetText(BannerDateText(*ANotice));
    LayoutLine();
}

// The width at which title and date both read whole. It measures ANotice with the labels' fonts,
// not with the texts they show, so one line can measure every notice of a list. The terms mirror
// the test in LayoutLine; change both together, or the date disappears at the very width asked
// for.
int TFrameBannerNoticesItem::WholeWidth(const TNotice &ANotice) const
{
    const auto px = [this](int AValue) { return ScaledPixels(this, AValue); };
    return TitleLeft() + FrameParts::TextWidth(lblTitle, ANotice.GetTitle()) + px(kBannerItemGapPx)
           + FrameParts::TextWidth(lblDate, BannerDateText(ANotice)) + px(kBannerItemSidePx);
}

// Badge and gap are scaled as one sum, exactly as LayoutLine places the icon. Scaling them apart
// could round differently and shift the title by a pixel against the icon.
int TFrameBannerNoticesItem::TitleLeft() const
{
    const auto px = [this](int AValue) { return ScaledPixels(this, AValue); };
    return px(kBannerBadgeWidthPx + kBannerItemGapPx) + px(NoticePictures::kSmallIconPx)
           + px(kBannerItemGapPx);
}

void TFrameBannerNoticesItem::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    LayoutLine();
}

void TFrameBannerNoticesItem::LayoutLine()
{
    const int w = width();
    const int h = height();
    const auto px = [this](int AValue) { return ScaledPixels(this, AValue); };
    panelItem->setGeometry(0, 0, w, h);
    // The line starts at the strip's left edge: the room beside it keeps it apart.
    panelType->setGeometry(0, (h - px(kBannerBadgeHeightPx)) / 2, px(kBannerBadgeWidthPx),
                           px(kBannerBadgeHeightPx));
    lblType->setGeometry(0, 0, panelType->width(), panelType->height());
    const int icon = px(NoticePictures::kSmallIconPx);
    imgIcon->setGeometry(px(kBannerBadgeWidthPx + kBannerItemGapPx), (h - icon) / 2, icon, icon);
    const int left = TitleLeft();
    const int right = w - px(kBannerItemSidePx);
    // The date as wide as its text, the title taking the rest; the date yields its room to a
    // title that would not read whole beside it.
    const int dateWidth = FrameParts::TextWidth(lblDate);
    // With left 80, right 388, a date 50 wide and a gap of 8, a title of 200 needs 338: the date
    // stands at 338 and the title gets 250. A title of 260 would need 398, so the date is hidden
    // and the title gets all 308, with an ellipsis only if that is still too little.
    const bool dateShown =
        !lblDate->Text().isEmpty()
        && left + FrameParts::TextWidth(lblTitle) + px(kBannerItemGapPx) + dateWidth <= right;
    lblDate->setVisible(dateShown);
    lblDate->setGeometry(right - dateWidth, 0, dateWidth, h);
    const int titleRight = dateShown ? right - dateWidth - px(kBannerItemGapPx) : right;
    // A strip narrower than its badge and icon would give a negative width; the title then gets
    // none.
    lblTitle->setGeometry(left, 0, std::max(0, titleRight - left), h);
}

// ---- The failure line -------------------------------------------------------------------------

TFrameReadFailBannerNotice::TFrameReadFailBannerNotice(QWidget *AParent) : TFendixFormBase(AParent)
{
    auto *back = new TFendixPanel(this);
    // resizeEvent finds this panel by its object name, as no member holds it. Rename it in both
    // places, or the panel and everything on it keeps its first size.
    back->setObjectName(QStringLiteral("panelFail"));
    back->SetStyleId(QStringLiteral("panels-background"));
    imgError = new TFendixImage(back);
    imgError->SetImageCollection(NoticePictures::Collection());
    imgError->SetImageIndex(NoticePictures::kErrorMark);
    lblText = new TFendixLabel(back);
    lblText->setObjectName(QStringLiteral("lblReadFail"));
    lblText->SetStyleId(QStringLiteral("labels-captions-regular-black"));
    lblText->SetTextLocaleId(QStringLiteral("text.Commons.ReadFailBannerNotice"));
    lblText->SetText(LocaleText(QStringLiteral("text.Commons.ReadFailBannerNotice")));
    lblText->SetEllipsis(true);
    btnTryAgain = new TFendixButton(back);
    btnTryAgain->setObjectName(QStringLiteral("btnTryAgain"));
    btnTryAgain->SetStyleId(QStringLiteral("buttons-outlined-small-primary"));
    btnTryAgain->SetTextLocaleId(QStringLiteral("text.Commons.TryAgain"));
    btnTryAgain->SetText(LocaleText(QStringLiteral("text.Commons.TryAgain")));
    // The main window reads the notices again (RefreshInfo).
    connect(btnTryAgain, &TFendixButton::Clicked, this,
            [] { WindowMessages::Send(UmRefreshBannerNotices()); });
}

// The counterpart of resizeEvent: at this width the text gets exactly its own width between the
// icon and the button. A change to the spacing in one belongs in the other too.
int TFrameReadFailBannerNotice::WholeWidth() const
{
    const auto px = [this](int AValue) { return ScaledPixels(this, AValue); };
    return px(kBannerItemSidePx + kBannerItemGapPx) + px(NoticePictures::kSmallIconPx)
           + FrameParts::TextWidth(lblText) + px(kBannerItemGapPx) + px(kBannerRetryWidthPx);
}

void TFrameReadFailBannerNotice::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    const auto px = [this](int AValue) { return ScaledPixels(this, AValue); };
    const int h = height();
    if (auto *back = findChild<TFendixPanel *>(QStringLiteral("panelFail")))
        back->setGeometry(0, 0, width(), h);
    const int icon = px(NoticePictures::kSmallIconPx);
    imgError->setGeometry(px(kBannerItemSidePx), (h - icon) / 2, icon, icon);
    const int buttonLeft = width() - px(kBannerRetryWidthPx);
    btnTryAgain->setGeometry(buttonLeft, (h - px(kBannerRetryHeightPx)) / 2,
                             px(kBannerRetryWidthPx), px(kBannerRetryHeightPx));
    const int textLeft = px(kBannerItemSidePx + kBannerItemGapPx) + icon;
    // The text takes what the icon and the button leave, down to nothing; the button keeps its
    // full width at the right edge.
    lblText->setGeometry(textLeft, 0, std::max(0, buttonLeft - px(kBannerItemGapPx) - textLeft), h);
}

// ---- The strip --------------------------------------------------------------------------------

struct TFrameTitleBarBannerNotices::TRoll
{
    // The elapsed time of the roll, 0 to kBannerRollMs, on the kit's animation driver.
    TAnimatedValue Elapsed;
};

TFrameTitleBarBannerNotices::TFrameTitleBarBannerNotices(QWidget *AParent)
    : TFendixContentFrame(AParent), FBannerNoticeList(std::make_unique<TNoticeList>()),
      tmrShowInfo([this] { ShowInfoDue(); }), tmrLowPerformance([this] { LowPerformanceDue(); }),
      FRoll(std::make_unique<TRoll>())
{
    setObjectName(QStringLiteral("FrameTitleBarBannerNotices"));
    panelMain = new TFendixPanel(this);
    panelMain->setObjectName(QStringLiteral("panelMain"));
    panelMain->SetStyleId(QStringLiteral("panels-background"));
    panelBannerNotice = new TFendixPanel(panelMain);
    panelBannerNotice->setObjectName(QStringLiteral("panelBannerNotice"));
    panelBannerNotice->SetStyleId(QStringLiteral("panel-banner-notice"));
    panelBannerNoticeItem = new TFendixPanel(panelBannerNotice);
    panelBannerNoticeItem->setObjectName(QStringLiteral("panelBannerNoticeItem"));
    panelBannerNoticeItem->SetStyleId(QStringLiteral("panel-banner-notice"));
    FFrameInfoTop = CreateForm<TFrameBannerNoticesItem>(panelBannerNoticeItem);
    FFrameInfoDown = CreateForm<TFrameBannerNoticesItem>(panelBannerNoticeItem);
    FFrameReadFailBannerNotice = CreateForm<TFrameReadFailBannerNotice>(panelMain);
    for (TFrameBannerNoticesItem *item : {FFrameInfoTop, FFrameInfoDown})
        connect(item, &TFrameBannerNoticesItem::Clicked, this,
                &TFrameTitleBarBannerNotices::StripClicked);
    connect(panelBannerNotice, &TFendixControl::Clicked, this,
            &TFrameTitleBarBannerNotices::StripClicked);
    // The strip's own panel is part of the title bar: a press there moves the main window.
    EnableDragBy(panelMain);
    // EndRoll is reached in two ways: from here when the animation runs its full time, or from
    // RollStep when the incoming line is in place earlier.
    FRoll->Elapsed.OnStep = [this] { RollStep(); };
    FRoll->Elapsed.OnFinished = [this] { EndRoll(); };
    // Hidden explicitly, so that showing the strip does not reveal them. Each appears only once a
    // read has answered.
    panelBannerNotice->hide();
    FFrameInfoTop->hide();
    FFrameInfoDown->hide();
    FFrameReadFailBannerNotice->hide();
}

// The timers and the roll call back into this object, so they stop before the list and the frames
// they use are destroyed.
TFrameTitleBarBannerNotices::~TFrameTitleBarBannerNotices()
{
    StopTimers();
}

// The strip takes the parent's rectangle once, here; this sets up nothing to follow later size
// changes. Without a parent it keeps its own geometry. No notices are read until RefreshInfo is
// called.
TFrameTitleBarBannerNotices *TFrameTitleBarBannerNotices::Attach(QWidget *AParent)
{
    auto *strip = CreateForm<TFrameTitleBarBannerNotices>(AParent);
    if (AParent)
        strip->setGeometry(AParent->rect());
    strip->show();
    return strip;
}

bool TFrameTitleBarBannerNotices::IsRolling() const
{
    return FRoll->Elapsed.IsRunning();
}

bool TFrameTitleBarBannerNotices::IsBannerShown() const
{
    // isHidden tells whether this panel itself was hidden, whatever its parents are. isVisible
    // would also be false while the window is not on screen, and the answer would then be wrong.
    return !panelBannerNotice->isHidden();
}

bool TFrameTitleBarBannerNotices::IsFailureShown() const
{
    return !FFrameReadFailBannerNotice->isHidden();
}

QSize TFrameTitleBarBannerNotices::sizeHint() const
{
    return {FWantedWidth, TFendixContentFrame::sizeHint().height()};
}

// The widths are sums of scaled pixels and measured text, so a new scale makes the stored one
// stale.
void TFrameTitleBarBannerNotices::TextsRescaled()
{
    WorkOutWantedWidth();
}

void TFrameTitleBarBannerNotices::WorkOutWantedWidth()
{
    // While a read runs, the notices read last keep their room: the title bar stays as it is
    // until the read ends.
    int wanted = 0;
    if (IsFailureShown()) {
        wanted = FFrameReadFailBannerNotice->WholeWidth();
    } else {
        // The widest notice decides, so the title bar does not shift with each change of line:
        // widths of 300, 420 and 350 ask for 420 throughout. An empty list asks for 0.
        for (const TNotice *notice : *FBannerNoticeList)
            wanted = std::max(wanted, FFrameInfoTop->WholeWidth(*notice));
    }
    if (wanted == FWantedWidth)
        return;
    // Stored before updateGeometry, because the layout answers that call by asking sizeHint, which
    // returns this value. An unchanged width returns above and spares the title bar a new layout.
    FWantedWidth = wanted;
    updateGeometry();
}

// Cancelling a roll leaves both lines wherever they were. Whoever shows the strip again must call
// PlaceItems, as StartInfoTimer does.
void TFrameTitleBarBannerNotices::StopTimers()
{
    tmrShowInfo.Stop();
    tmrLowPerformance.Stop();
    FRoll->Elapsed.Cancel();
}

void TFrameTitleBarBannerNotices::RefreshInfo(int AStoreId)
{
    // The old list stays in place during the read, so its timers and roll must stop first;
    // otherwise they would go on turning lines in the hidden panel.
    StopTimers();
    FFrameReadFailBannerNotice->hide();
    panelBannerNotice->hide();
    FReading = true;
    // A list of its own for each read: the record of an earlier read still running goes, and
    // with it its answer (a record's answer reaches it only while it exists), as does the
    // answer of a strip that has gone.
    FReadingList = std::make_unique<TNoticeList>();
    FReadingList->ReadBannerNoticesAsync(
        AStoreId,
        [this](TObject *) {
            FReading = false;
            // Moving the pointer keeps the answering record itself alive and destroys only the
            // list shown before. The lines hold no pointers into that one, and StartInfoTimer sets
            // the index back before anything uses it.
            FBannerNoticeList = std::move(FReadingList);
            StartInfoTimer();
        },
        [this](TObject *, int, const TGqlErrors &, const QString &) {
            // The failed list stays until the next read (it is the record answering now).
            FReading = false;
            // Dropping the older notices leaves nothing for a click or a later width to refer to.
            // The banner panel is already hidden since RefreshInfo.
            FBannerNoticeList->ClearList();
            FFrameReadFailBannerNotice->setGeometry(panelMain->rect());
            FFrameReadFailBannerNotice->show();
            FFrameReadFailBannerNotice->raise();
            // Must come after the failure line is shown: IsFailureShown decides whether its width
            // or that of the notices counts.
            WorkOutWantedWidth();
        });
}

// Begins the loop again at the first notice of the current list. The width is worked out by a
// guard as the method ends, so the early returns for no notice and for a single one are covered as
// well.
void TFrameTitleBarBannerNotices::StartInfoTimer()
{
    StopTimers();
    FShowingIdx = 0;
    // The room the strip wants follows its notices.
    const auto wantedRoom = qScopeGuard([this] { WorkOutWantedWidth(); });
    if (FBannerNoticeList->Count() == 0) {
        panelBannerNotice->hide();
        return;
    }
    panelBannerNotice->show();
    FFrameInfoTop->RefreshItem(FBannerNoticeList->Items(0));
    // Only a filling for the hidden line; ShowInfoDue gives it the next notice before it is seen.
    FFrameInfoDown->RefreshItem(FBannerNoticeList->Items(0));
    FFrameInfoTop->show();
    FFrameInfoDown->hide();
    PlaceItems();
    // A single notice simply stands, with no timer running.
    if (FBannerNoticeList->Count() < 2)
        return;
    // The mode is looked up only here. Each of the two loops restarts its own timer, so a change
    // of mode takes effect at the next read, not in the middle of a loop.
    if (KitHost().LowPerformanceMode())
        tmrLowPerformance.Start(kShowMs);
    else
        tmrShowInfo.Start(kShowMs);
}

// The resting position: the top line fills the area and the other lies directly below it, clipped
// by the panel. In an area 28 high they stand at 0 and 28.
void TFrameTitleBarBannerNotices::PlaceItems()
{
    const QRect area = panelBannerNoticeItem->rect();
    FFrameInfoTop->setGeometry(0, 0, area.width(), area.height());
    FFrameInfoDown->setGeometry(0, area.height(), area.width(), area.height());
}

void TFrameTitleBarBannerNotices::ShowInfoDue()
{
    const int count = FBannerNoticeList->Count();
    if (count < 2)
        return;
    FFrameInfoTop->RefreshItem(FBannerNoticeList->Items(FShowingIdx));
    // The index moves on before the roll starts, wrapping at the end: with three notices 0, 1, 2,
    // 0. During the roll it already means the incoming notice, and that is the one a click opens.
    FShowingIdx = (FShowingIdx + 1) % count;
    // Puts the lower line under the area before it is shown, so it enters from below rather than
    // from where it was last left.
    PlaceItems();
    FFrameInfoDown->RefreshItem(FBannerNoticeList->Items(FShowingIdx));
    FFrameInfoDown->show();
    StartRoll();
}

void TFrameTitleBarBannerNotices::StartRoll()
{
    // The end value equals the duration, so the animated value can be passed to BannerRollTops as
    // elapsed time.
    FRoll->Elapsed.Start(0, kBannerRollMs, kBannerRollMs);
}

void TFrameTitleBarBannerNotices::RollStep()
{
    // The height stays the same for the whole roll, as resizeEvent leaves the lines alone until it
    // ends.
    const int h = FFrameInfoTop->height();
    const TBannerRollTops tops = BannerRollTops(FRoll->Elapsed.Value(), h);
    FFrameInfoTop->move(0, tops.Leaving);
    FFrameInfoDown->move(0, tops.Incoming);
    // As soon as the new line stands in place the roll is over (a low line gets there early).
    if (tops.Incoming == 0 && FRoll->Elapsed.IsRunning()) {
        // Cancelled before EndRoll, so that no further step moves the lines out of the resting
        // position EndRoll gives them.
        FRoll->Elapsed.Cancel();
        EndRoll();
    }
}

void TFrameTitleBarBannerNotices::EndRoll()
{
    // The incoming line now shows the notice; the top line takes it over, back in place.
    FFrameInfoTop->RefreshItem(FBannerNoticeList->Items(FShowingIdx));
    PlaceItems();
    FFrameInfoDown->hide();
    // The wait starts when the roll has ended, so each notice stands still for the full kShowMs
    // however long the roll took.
    tmrShowInfo.Start(kShowMs);
}

// The loop without movement: the top line changes its text in place, the lower one stays hidden,
// and the timer is started again for the next notice.
void TFrameTitleBarBannerNotices::LowPerformanceDue()
{
    const int count = FBannerNoticeList->Count();
    if (count < 2)
        return;
    FShowingIdx = (FShowingIdx + 1) % count;
    FFrameInfoTop->RefreshItem(FBannerNoticeList->Items(FShowingIdx));
    tmrLowPerformance.Start(kShowMs);
}

void TFrameTitleBarBannerNotices::StripClicked()
{
    // During a read the previous list still has entries, but its panel is hidden; the second test
    // keeps a click from opening one of them.
    if (FBannerNoticeList->Count() == 0 || !IsBannerShown())
        return;
    const TNotice *shown = FBannerNoticeList->Items(FShowingIdx);
    if (shown)
        ShowNotice(shown->GetNoticeId());
}

// Looks the id up in the current list and does nothing if it is not there. The message is filled
// from that entry, and the first match counts.
void TFrameTitleBarBannerNotices::ShowNotice(int ANoticeId)
{
    const TNotice *found = nullptr;
    for (const TNotice *notice : *FBannerNoticeList) {
        if (notice->GetNoticeId() == ANoticeId) {
            found = notice;
            break;
        }
    }
    if (!found)
        return;
    UmShowNotice message;
    message.NoticeId = found->GetNoticeId();
    message.NoticeType = found->GetNoticeType();
    message.Title = found->GetTitle();
    message.CreatedAt = found->GetCreatedAt();
    message.PublisherType = found->GetPublisherType();
    message.PublisherName = found->GetPublisherName();
    message.IsBannerNotice = true;
    message.TabIndex = 0;
    WindowMessages::Send(message);
}

void TFrameTitleBarBannerNotices::resizeEvent(QResizeEvent *AEvent)
{
    TFendixContentFrame::resizeEvent(AEvent);
    panelMain->setGeometry(rect());
    const int inset = ScaledPixels(this, kBannerInsetPx);
    // The inset is taken off above and below: at normal scale a strip 48 high leaves 28, and one
    // under 20 leaves 0 instead of a negative height. The failure line below uses the full height.
    panelBannerNotice->setGeometry(0, inset, width(), std::max(0, height() - 2 * inset));
    panelBannerNoticeItem->setGeometry(panelBannerNotice->rect());
    FFrameReadFailBannerNotice->setGeometry(panelMain->rect());
    // Placing the lines in the middle of a roll would throw them back to its start. EndRoll calls
    // PlaceItems anyway and so takes up the new size.
    if (!IsRolling())
        PlaceItems();
}
