/*
 * Raises a strip at the foot of the main window for one delivery status event at a time, with a
 * badge counting the events that wait. A queue hands an event to ShowStatus, which records it,
 * fills the strip and starts the slide. The slide calls back into PlaceAt to move the strip, into
 * Leaving when it begins to sink and into Finish at the end. Finish hides the strip and tells the
 * queue to go on, while Discard hides it without doing so. Strip and badge are single windows
 * reached through static methods, and the strip does not own the queue it points to.
 */
#include "UFrmStatusMessage.h"

#include "UActionMessages.h"
#include "UAgencyLogoCollections.h"
#include "UAppSettings.h"
#include "UDeliveryAgencies.h"
#include "UEventSounds.h"
#include "UFendixBevels.h"
#include "UFendixButtons.h"
#include "UFendixImages.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UHistoryHandlers.h"
#include "UNotificationIcons.h"
#include "UOrderAgencies.h"
#include "UPressSettles.h"
#include "UUsers.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QHideEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <utility>

// A progress arrow between two steps: a chevron in the text colour of its style, the lit or
// unlit step labels' (the kit restyles it with them).
class TStatusProgressArrow final : public TFendixLabel
{
public:
    explicit TStatusProgressArrow(QWidget *AParent) : TFendixLabel(AParent)
    {
        // The arrow is only a picture: a press on it goes to what lies beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void SetLit(bool ALit)
    {
        // The colour comes from the style, so after this call the form's style has to be applied
        // again; RefreshForm does that for all steps and arrows together.
        FLit = ALit;
        SetStyleId(ALit ? QStringLiteral("labels-body2-medium-white")
                        : QStringLiteral("labels-body2-medium-grey"));
    }
    [[nodiscard]] bool IsLit() const { return FLit; }

protected:
    // Replaces the label's own painting entirely; only its current text colour is used.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        PaintProgressArrow(painter, rect(), CurrentTextColor());
    }

private:
    bool FLit = false;
};

namespace {

// Design pixels at 96 DPI.
constexpr int kCloseWidth = 80;
constexpr int kTopRowHeight = 42;
// One pixel goes to the vertical line between the content and the close button.
constexpr int kContentWidth = TFrmStatusMessage::kWidth - kCloseWidth - 1;
// One pixel below the top row belongs to the horizontal line, so the bottom row starts at 43.
constexpr int kBottomTop = kTopRowHeight + 1;
constexpr int kBottomHeight = TFrmStatusMessage::kHeight - kBottomTop;
constexpr int kSideMargin = 24;
constexpr int kAddressRightMargin = 8;
constexpr int kLogoLeft = 456;
constexpr int kLogoSize = 20;
constexpr int kAgencyNameLeft = 482;
constexpr int kCornerRadius = 4;
constexpr int kArrowWidth = 20;
constexpr int kLeastStepGap = 4;
constexpr int kBadgeGap = 4;

const QString kLitStep = QStringLiteral("labels-body2-medium-white");
const QString kUnlitStep = QStringLiteral("labels-body2-medium-grey");

// The strip is a child of the main window and goes with it; the QPointer then turns null by
// itself, so nobody is left with a dangling pointer.
QPointer<TFrmStatusMessage> &StatusWindow()
{
    static QPointer<TFrmStatusMessage> window;
    return window;
}

TFendixLabel *MakeLabel(QWidget *AParent, const char *AName, const QString &AStyle)
{
    auto *label = new TFendixLabel(AParent);
    label->setObjectName(QString::fromLatin1(AName));
    label->SetStyleId(AStyle);
    return label;
}

// The style is applied by the top-level window that holds the control; if that is not one of the
// kit's forms, nothing happens.
void ApplyFormStyle(QWidget *AControl)
{
    if (auto *form = qobject_cast<TFendixFormBase *>(AControl->window()))
        form->ApplyStyle(AControl, QString());
}

// A TColor (blue, green, red from the high byte down) as its decimal integer.
int ColorNumber(const QColor &AColor)
{
    // Red 255, green 128 and blue 0 give 255 + 128 * 256 = 33023. The alpha value is dropped.
    return AColor.red() | (AColor.green() << 8) | (AColor.blue() << 16);
}

} // namespace

void RecordStatusHistory(const TDeliveryStatusModalQueueEvent &AEvent)
{
    // The two message parts are joined without a blank between them. ShowStatus comes here once
    // for an event, either directly when nothing is shown or through Show.
    HistoryHandlers().StatusHandler().CreateStatusHistory(
        CurrentUser()->CurrentStoreId(), AEvent.OrderId, AEvent.DeliveryId, AEvent.OrderAgencyId,
        AEvent.DeliveryAgencyId, AEvent.DeliveryStatus, AEvent.Title,
        AEvent.Message + AEvent.AfterMessage, AEvent.RoadAddress, AEvent.JibunAddress,
        AEvent.BuildingName, AEvent.DetailAddress, ColorNumber(AEvent.TitleColor));
}

// ---- The middle frames ---------------------------------------------------------------------

TFrameStatusMessageByDeliveryStatus::TFrameStatusMessageByDeliveryStatus(QWidget *AParent)
    : QWidget(AParent)
{
    setObjectName(QStringLiteral("FrameStatusMessageByDeliveryStatus"));
    // The steps do not exist yet. Qt holds the resize event of a widget that is not shown back
    // until it is, so resizeEvent does not reach LayOut too early.
    resize(kWidth, kHeight);
    panelStatus = new TFendixPanel(this);
    panelStatus->setObjectName(QStringLiteral("panelStatus"));
    panelStatus->SetStyleId(QStringLiteral("panels-status"));
    panelStatus->setGeometry(0, 0, kWidth, kHeight);
    // The attribute covers the labels and arrows inside as well. Presses reach the plain frame,
    // which ignores them, and so travel up to panelTop, whose click opens the order.
    panelStatus->setAttribute(Qt::WA_TransparentForMouseEvents);
    const char *names[] = {"lblStatus01", "lblStatus02", "lblStatus03", "lblStatus04"};
    const char *keys[] = {
        "text.Orders.Commons.Accepted", "text.Orders.CurrentOrders.DeliveryStatusAllocated",
        "text.Orders.CurrentOrders.Pickup", "text.Orders.CompletedOrders.CompletedCountText"};
    const char *arrowNames[] = {"arrow01", "arrow02", "arrow03"};
    for (int i = 0; i < 4; ++i) {
        FSteps[i] = MakeLabel(panelStatus, names[i], kUnlitStep);
        FSteps[i]->SetTextLocaleId(QString::fromLatin1(keys[i]));
        FSteps[i]->SetAlignment(TAlignment::taCenter);
        if (i < 3) {
            FArrows[i] = new TStatusProgressArrow(panelStatus);
            FArrows[i]->setObjectName(QString::fromLatin1(arrowNames[i]));
            FArrows[i]->SetLit(false);
        }
    }
    LayOut();
}

void TFrameStatusMessageByDeliveryStatus::LayOut()
{
    // Each step as wide as its text, and one gap between every step and arrow: the space the
    // texts and arrows leave in the frame, shared out evenly (a step's words differ in length,
    // so cells of one width would leave uneven gaps and crowd the longest). Texts and fonts
    // change with the style and the locale: laid out again after each restyle.
    panelStatus->setGeometry(rect());
    const int arrow = ScaledPixels(this, kArrowWidth);
    int widths[4];
    int texts = 0;
    for (int i = 0; i < 4; ++i) {
        // The text's advance width plus two spare pixels.
        widths[i] = QFontMetrics(FSteps[i]->font()).horizontalAdvance(FSteps[i]->Text()) + 2;
        texts += widths[i];
    }
    // Four steps and three arrows have six gaps between them. With a width of 400, texts of 200 in
    // all and arrows of 20, each gap is (400 - 200 - 60) / 6 = 23. When the texts are too long the
    // division can even go negative; the least gap then holds, and the row runs past the right
    // edge.
    const int gap = std::max(ScaledPixels(this, kLeastStepGap), (width() - texts - 3 * arrow) / 6);
    int x = 0;
    for (int i = 0; i < 4; ++i) {
        FSteps[i]->setGeometry(x, 0, widths[i], height());
        x += widths[i] + gap;
        if (i < 3) {
            FArrows[i]->setGeometry(x, 0, arrow, height());
            x += arrow + gap;
        }
    }
}

// The index runs from 0 to 2 and is not checked.
QWidget *TFrameStatusMessageByDeliveryStatus::Arrow(int AIndex) const
{
    return FArrows[AIndex];
}

void TFrameStatusMessageByDeliveryStatus::resizeEvent(QResizeEvent *AEvent)
{
    QWidget::resizeEvent(AEvent);
    LayOut();
}

bool TFrameStatusMessageByDeliveryStatus::IsArrowLit(int AIndex) const
{
    return FArrows[AIndex]->IsLit();
}

void TFrameStatusMessageByDeliveryStatus::RefreshForm(TDeliveriesStatus ADeliveryStatus)
{
    const std::optional<int> lit = LitProgressSteps(ADeliveryStatus);
    // A status without a place in the progress leaves the steps as they were.
    if (!lit)
        return;
    for (int i = 0; i < 4; ++i)
        FSteps[i]->SetStyleId(i < *lit ? kLitStep : kUnlitStep);
    // An arrow is lit when the step after it is. With two lit steps, steps 0 and 1 and arrow 0
    // light up, while arrows 1 and 2 stay grey.
    for (int i = 0; i < 3; ++i)
        FArrows[i]->SetLit(i + 1 < *lit);
    // The styles have to be applied before the layout, because LayOut measures each text in the
    // font the label has by then.
    ApplyFormStyle(this);
    LayOut();
    update();
}

TFrameStatusMessageByBeforeAfter::TFrameStatusMessageByBeforeAfter(QWidget *AParent)
    : QWidget(AParent)
{
    setObjectName(QStringLiteral("FrameStatusMessageByBeforeAfter"));
    resize(kWidth, kHeight);
    // Presses on the two texts fall through to panelTop, which opens the order.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    lblBeforeMessage =
        MakeLabel(this, "lblBeforeMessage", QStringLiteral("labels-captions-regular-grey"));
    lblAfterMessage =
        MakeLabel(this, "lblAfterMessage", QStringLiteral("labels-captions-regular-white"));
    for (TFendixLabel *label : {lblBeforeMessage, lblAfterMessage}) {
        label->SetAutoSize(true);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

void TFrameStatusMessageByBeforeAfter::RefreshForm(const QString &ABeforeMessage,
                                                   const QString &AAfterMessage)
{
    // LayOut may have cut the second label for an earlier, longer text. Both go back to their
    // natural size first, or the new text would be measured at the old width.
    for (TFendixLabel *label : {lblBeforeMessage, lblAfterMessage}) {
        label->SetEllipsis(false);
        label->SetAutoSize(true);
    }
    lblBeforeMessage->SetText(ABeforeMessage);
    lblAfterMessage->SetText(AAfterMessage);
    LayOut();
}

void TFrameStatusMessageByBeforeAfter::LayOut()
{
    // Side by side, centred in the frame's height; the gap is the width of a blank. A text
    // longer than the room left ends in an ellipsis: an amount cut in the middle would read as
    // another amount.
    const int gap = ScaledPixels(this, 6);
    lblBeforeMessage->move(0, (height() - lblBeforeMessage->height()) / 2);
    lblAfterMessage->move(lblBeforeMessage->width() + gap,
                          (height() - lblAfterMessage->height()) / 2);
    // With a first text of 120 and a gap of 6 in a frame of 300, the second text has 174.
    const int room = std::max(0, width() - lblAfterMessage->x());
    // Three cases: a text that fits keeps its natural size; one that is too long is cut to the
    // room, at the height it had; one no longer sized by its text follows the room when the frame
    // changes its width.
    if (lblAfterMessage->AutoSize() && lblAfterMessage->width() > room) {
        const int labelHeight = lblAfterMessage->height();
        lblAfterMessage->SetEllipsis(true);
        lblAfterMessage->resize(room, labelHeight);
    } else if (!lblAfterMessage->AutoSize()) {
        lblAfterMessage->resize(room, lblAfterMessage->height());
    }
}

void TFrameStatusMessageByBeforeAfter::resizeEvent(QResizeEvent *AEvent)
{
    QWidget::resizeEvent(AEvent);
    LayOut();
}

// ---- The "+n" badge ------------------------------------------------------------------------

TFrmAdditionalStatusMessage *TFrmAdditionalStatusMessage::Instance()
{
    // Only looks the badge up and never makes it, so callers have to expect null.
    return OneWindow<TFrmAdditionalStatusMessage>(false);
}

void TFrmAdditionalStatusMessage::Refresh(int ACnt)
{
    // No window may be created any more once the application is closing down.
    if (!QCoreApplication::closingDown())
        OneWindow<TFrmAdditionalStatusMessage>(true)->SetCount(ACnt);
}

void TFrmAdditionalStatusMessage::MoveFrame(int ALeft, int ATop)
{
    if (QCoreApplication::closingDown())
        return;
    TFrmAdditionalStatusMessage *badge = OneWindow<TFrmAdditionalStatusMessage>(true);
    // MoveBadge passes the popup's right edge and its top in screen coordinates. Taking off the
    // badge's own height and the gap puts its bottom edge 4 pixels above the popup.
    badge->ShowAt(ALeft, ATop - badge->height() - kBadgeGap);
}

// QRect::right() is the last pixel inside the rectangle, hence the + 1. A badge at 100 with a
// width of 30 ends at 130; rescaled to a width of 45 it moves to 85 and still ends at 130.
void TFrmAdditionalStatusMessage::PlaceAfterRescale(const QRect &APrevGeometry)
{
    // Its bottom right corner stays against the popup's top right, whichever of the two is
    // rescaled first: the popup places the badge at the size it has then.
    if (isVisible())
        move(APrevGeometry.right() + 1 - width(), APrevGeometry.bottom() + 1 - height());
}

void TFrmAdditionalStatusMessage::HideFrame()
{
    if (TFrmAdditionalStatusMessage *badge = Instance())
        badge->hide();
}

void TFrmAdditionalStatusMessage::FreeFrame()
{
    // Deleting null does nothing, so this may be called when no badge was ever made.
    delete Instance();
}

// ---- The popup -----------------------------------------------------------------------------

TFrmStatusMessage::TFrmStatusMessage(QWidget *AMain)
    : TFendixFormBase(AMain), FSlide(
                                  this, [this](int ATop) { PlaceAt(ATop); }, [this] { Finish(); }),
      FPresses(this)
{
    setObjectName(QStringLiteral("FrmStatusMessage"));
    MarkAsNotice(this);
    FSlide.SetTimes(kTransitionDurationMs, kShowDurationMs);
    // The slide calls this as the strip begins to sink, before Finish.
    FSlide.OnLeaving = [this] { Leaving(); };
    // The strip comes up while the user may be typing, so neither it nor its button may take the
    // keyboard focus.
    setFocusPolicy(Qt::NoFocus);
    // Presses nobody handles end at the strip and do not travel on to the main window it stands
    // in.
    setAttribute(Qt::WA_NoMousePropagation);
    resize(kWidth, kHeight);

    panelMain = new TFendixPanel(this);
    panelMain->setObjectName(QStringLiteral("panelMain"));
    panelMain->SetStyleId(QStringLiteral("panels-status"));
    panelMain->setGeometry(0, 0, kWidth, kHeight);

    panelTop = new TFendixPanel(panelMain);
    panelTop->setObjectName(QStringLiteral("panelTop"));
    panelTop->SetStyleId(QStringLiteral("panels-status"));
    panelTop->setGeometry(0, 0, kContentWidth, kTopRowHeight);
    lblTitle = MakeLabel(panelTop, "lblTitle", QStringLiteral("labels-body2-medium-green"));
    // LayOutTopRow places the rest of the row by the width the title gives itself.
    lblTitle->SetAutoSize(true);
    lblMessage = MakeLabel(panelTop, "lblMessage", QStringLiteral("labels-body2-medium-white"));
    lblMessage->SetEllipsis(true);
    FFrameStatusMessageByDeliveryStatus = new TFrameStatusMessageByDeliveryStatus(panelTop);
    FFrameStatusMessageByBeforeAfter = new TFrameStatusMessageByBeforeAfter(panelTop);
    FFrameStatusMessageByDeliveryStatus->hide();
    FFrameStatusMessageByBeforeAfter->hide();

    bvlHorizontal = new TFendixBevel(panelMain);
    bvlHorizontal->setObjectName(QStringLiteral("bvlHorizontal"));
    bvlHorizontal->SetStyleId(QStringLiteral("bevels-dark-grey"));
    bvlHorizontal->SetAlign(TAlign::alTop);
    bvlHorizontal->setGeometry(0, kTopRowHeight, kContentWidth, 1);

    panelBottom = new TFendixPanel(panelMain);
    panelBottom->setObjectName(QStringLiteral("panelBottom"));
    panelBottom->SetStyleId(QStringLiteral("panels-status"));
    panelBottom->setGeometry(0, kBottomTop, kContentWidth, kBottomHeight);
    lblBottomMsg =
        MakeLabel(panelBottom, "lblBottomMsg", QStringLiteral("labels-captions-regular-white"));
    lblBottomMsg->SetEllipsis(true);
    // 456 - 24 - 8 = 424 wide, so a long address ends in an ellipsis 8 pixels before the logo.
    lblBottomMsg->setGeometry(kSideMargin, 0, kLogoLeft - kSideMargin - kAddressRightMargin,
                              kBottomHeight);
    imgAgencyLogo = new TFendixImage(panelBottom);
    imgAgencyLogo->setObjectName(QStringLiteral("imgAgencyLogo"));
    imgAgencyLogo->SetImageDrawingType(TImageDrawingType::idtFitAspect);
    imgAgencyLogo->setGeometry(kLogoLeft, (kBottomHeight - kLogoSize) / 2, kLogoSize, kLogoSize);
    lblAgencyName =
        MakeLabel(panelBottom, "lblAgencyName", QStringLiteral("labels-captions-regular-white"));
    lblAgencyName->SetEllipsis(true);
    lblAgencyName->setGeometry(kAgencyNameLeft, 0, kContentWidth - kAgencyNameLeft - kSideMargin,
                               kBottomHeight);

    bvlVertical = new TFendixBevel(panelMain);
    bvlVertical->setObjectName(QStringLiteral("bvlVertical"));
    bvlVertical->SetStyleId(QStringLiteral("bevels-dark-grey"));
    bvlVertical->SetAlign(TAlign::alLeft);
    bvlVertical->setGeometry(kContentWidth, 0, 1, kHeight);

    btnClose = new TFendixButton(panelMain);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->SetStyleId(QStringLiteral("buttons-status"));
    btnClose->SetTextLocaleId(QStringLiteral("text.Commons.Close"));
    btnClose->SetText(QStringLiteral("닫기"));
    btnClose->setFocusPolicy(Qt::NoFocus);
    btnClose->setGeometry(kWidth - kCloseWidth, 0, kCloseWidth, kHeight);
    // The close button dismisses without opening the order, so it is not connected to Clicked
    // below.
    connect(btnClose, &TFendixControl::Clicked, this, [] { HideStatus(); });

    // A click anywhere on the content opens the order.
    for (TFendixPanel *panel : {panelMain, panelTop, panelBottom})
        connect(panel, &TFendixControl::Clicked, this, &TFrmStatusMessage::Clicked);
    // Labels and the logo report their own clicks and are connected one by one. The two middle
    // frames need no connection, because their presses reach panelTop.
    for (TFendixLabel *label : {lblTitle, lblMessage, lblBottomMsg, lblAgencyName})
        connect(label, &TFendixLabel::Clicked, this, &TFrmStatusMessage::Clicked);
    connect(imgAgencyLogo, &TFendixImage::Clicked, this, &TFrmStatusMessage::Clicked);
}

TFrmStatusMessage::~TFrmStatusMessage()
{
    // The slide's callbacks use this object, so it has to stand still before the members go.
    FSlide.Stop();
}

namespace {

TFrmStatusMessage::TFootKeptFree &FootKeptFree()
{
    // Made at the first use and empty until SetFootKeptFree is called; DockToMain tests for that.
    static TFrmStatusMessage::TFootKeptFree keptFree;
    return keptFree;
}

} // namespace

void TFrmStatusMessage::SetFootKeptFree(TFootKeptFree AFootKeptFree)
{
    // Takes effect the next time the strip is docked; FollowPage does that for a strip already
    // showing.
    FootKeptFree() = std::move(AFootKeptFree);
}

TFrmStatusMessage *TFrmStatusMessage::Instance()
{
    return StatusWindow().data();
}

void TFrmStatusMessage::PlaySound(TSoundEffectType ASoundType)
{
    // No value means that the settings want no sound for this event.
    if (const std::optional<TSoundEffectType> sound =
            StatusPopupSound(ASoundType, AppSettings().Default()))
        PlayEventSound(*sound);
}

// Entry point for the queue. An event that cannot be shown is still recorded and heard, and then
// taken off the queue at once; otherwise the queue would wait for a Finish that never comes.
void TFrmStatusMessage::ShowStatus(TDeliveryStatusModalQueueHandler &AQueue,
                                   const TDeliveryStatusModalQueueEvent &AEvent, int AAfterQueueCnt)
{
    TFendixFormBase *main = TFendixFormBase::MainForm();
    // Switched off, or nothing to dock to: the entry and the sound stay, the next one follows.
    if (!AppSettings().Default().EnableOrderDeliveryAlarm() || !main
        || QCoreApplication::closingDown()) {
        RecordStatusHistory(AEvent);
        PlaySound(AEvent.SoundType);
        AQueue.Dequeue();
        return;
    }
    QPointer<TFrmStatusMessage> &window = StatusWindow();
    // The strip belongs to the main window it stands in: a new main window makes its own.
    if (window && window->parentWidget() != main)
        delete window.data();
    if (!window)
        window = CreateForm<TFrmStatusMessage>(main);
    // Borrowed: a queue that goes away first has to call ForgetQueue.
    window->FQueue = &AQueue;
    window->Show(AEvent, AAfterQueueCnt);
}

// Works out the resting place anew: centred across the main window, raised by the gap, its own
// height and the strip to keep free. With a gap of 16, a height of 80 and 40 kept free, the rise
// would be 136. Needed before each showing and after any change of size or page, since the slide
// and RestRect build on these values.
int TFrmStatusMessage::DockToMain(const QWidget *AMain)
{
    FSlide.DockTo(AMain);
    // Centred on the main window and its gap above the bottom edge, or above the buttons there.
    FLeft = (AMain->width() - width()) / 2;
    const int left = AMain->mapToGlobal(QPoint(FLeft, 0)).x();
    // The callback gets the left and right edges in screen coordinates, so it can answer for just
    // what lies beneath the strip; a negative answer counts as 0.
    const int keptFree = FootKeptFree() ? std::max(0, FootKeptFree()(left, left + width())) : 0;
    FSlide.SetRise(ScaledPixels(panelMain, kFinalGap) + height() + keptFree);
    // The mask has the size of the strip and has to be made again whenever that changes.
    SetRoundedMask(this, ScaledPixels(panelMain, kCornerRadius));
    return FLeft;
}

void TFrmStatusMessage::Show(const TDeliveryStatusModalQueueEvent &AEvent, int AAfterQueueCnt)
{
    const int left = DockToMain(TFendixFormBase::MainForm());
    FAfterQueueCnt = AAfterQueueCnt;
    if (FAfterQueueCnt > 0)
        TFrmAdditionalStatusMessage::Refresh(FAfterQueueCnt);
    RecordStatusHistory(AEvent);

    FSlide.Stop();
    // Hiding a visible strip runs hideEvent, which clears the order number and the texts, so
    // FillContent has to come after it.
    hide();
    move(left, y());
    // Put at its starting place while still hidden, so that it does not flash up where the last
    // one stood.
    PlaceAt(FSlide.StartTop());
    FillContent(AEvent);
    FPresses.SettleFor(TPressSettle::kPressSettleMs);
    show();
    RaiseNotice(this);
    FSlide.Start();
    // Without slides the popup stands where it ends: its badge goes there at once.
    if (TNotificationSlide::LowPerformance() && FAfterQueueCnt > 0)
        MoveBadge();
}

void TFrmStatusMessage::FillContent(const TDeliveryStatusModalQueueEvent &AEvent)
{
    // Hidden while the contents change, so that the new event appears in one piece.
    panelMain->hide();
    lblTitle->SetText(AEvent.Title);
    lblTitle->ColorsText().SetNormal(AEvent.TitleColor);
    lblTitle->update();
    FActionMessage = AEvent.ActionMessage;
    FKind = TDeliveryStatusMessageType::dsmNone;
    lblBottomMsg->SetText(StatusAddressLine(AppSettings().Default().MainAddressType(),
                                            AEvent.RoadAddress, AEvent.JibunAddress,
                                            AEvent.BuildingName, AEvent.DetailAddress));
    lblMessage->hide();
    FFrameStatusMessageByDeliveryStatus->hide();
    FFrameStatusMessageByBeforeAfter->hide();
    imgAgencyLogo->hide();
    lblAgencyName->hide();
    // An event without an order shows only its title and address line and makes no sound here.
    // FOrderId then keeps the 0 that hideEvent left, so a click just closes the strip.
    if (AEvent.OrderId > 0) {
        FKind = AEvent.DsmType;
        switch (AEvent.DsmType) {
        case TDeliveryStatusMessageType::dsmDeliveryStatus:
            FFrameStatusMessageByDeliveryStatus->RefreshForm(AEvent.DeliveryStatus);
            FFrameStatusMessageByDeliveryStatus->show();
            break;
        case TDeliveryStatusMessageType::dsmMessage:
            lblMessage->SetText(AEvent.Message);
            lblMessage->show();
            break;
        case TDeliveryStatusMessageType::dsmBeforeAfter:
            FFrameStatusMessageByBeforeAfter->show();
            FFrameStatusMessageByBeforeAfter->RefreshForm(AEvent.Message, AEvent.AfterMessage);
            break;
        case TDeliveryStatusMessageType::dsmNone:
            break;
        }
        FOrderId = AEvent.OrderId;
        QString name;
        int imageIndex = -1;
        TFendixImageCollection *logos = nullptr;
        // The order agency goes first; the delivery agency is looked up only when there is no
        // order agency number at all. A number that is not found leaves logos null, and both logo
        // and name stay hidden.
        if (!AEvent.OrderAgencyId.isEmpty()) {
            if (const TOrderAgency *agency = OrderAgencies().GetOrderAgency(AEvent.OrderAgencyId)) {
                name = agency->AgencyName();
                imageIndex = agency->ImageIndex();
                logos = OrderAgencyLogoCollection();
            }
        } else if (!AEvent.DeliveryAgencyId.isEmpty()) {
            if (const TDeliveryAgency *agency =
                    DeliveryAgencies().GetDeliveryAgency(AEvent.DeliveryAgencyId)) {
                name = agency->AgencyName();
                imageIndex = agency->ImageIndex();
                logos = DeliveryAgencyLogoCollection();
            }
        }
        if (logos) {
            imgAgencyLogo->SetImageCollection(logos);
            imgAgencyLogo->SetImageIndex(imageIndex);
            lblAgencyName->SetText(name);
            imgAgencyLogo->show();
            lblAgencyName->show();
        }
        PlaySound(AEvent.SoundType);
    }
    // Comes after the texts, because the title's new width decides where the message begins.
    LayOutTopRow();
    panelMain->show();
}

void TFrmStatusMessage::LayOutTopRow()
{
    // The title at its natural width with its margins; the message or a middle frame takes the
    // rest of the row.
    const int margin = ScaledPixels(panelMain, kSideMargin);
    const int rowHeight = panelTop->height();
    lblTitle->move(margin, (rowHeight - lblTitle->height()) / 2);
    // At 96 DPI a title 100 wide starts at 24 and ends at 124, so the rest of the row begins at
    // 148 and stops 24 before the panel's right edge.
    const int restLeft = lblTitle->x() + lblTitle->width() + margin;
    const int restWidth = std::max(0, panelTop->width() - restLeft - margin);
    lblMessage->setGeometry(restLeft, 0, restWidth, rowHeight);
    // Only moved: this frame keeps its own width and spreads its steps within it.
    FFrameStatusMessageByDeliveryStatus->move(
        restLeft, (rowHeight - FFrameStatusMessageByDeliveryStatus->height()) / 2);
    // The changes take the rest of the row, up to the close button; a longer text ends in an
    // ellipsis there.
    FFrameStatusMessageByBeforeAfter->setGeometry(
        restLeft, (rowHeight - FFrameStatusMessageByBeforeAfter->height()) / 2, restWidth,
        FFrameStatusMessageByBeforeAfter->height());
}

void TFrmStatusMessage::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    LayOutTopRow();
}

void TFrmStatusMessage::hideEvent(QHideEvent *AEvent)
{
    TFendixFormBase::hideEvent(AEvent);
    // Hidden with the main window (minimised), it shows again as it was.
    if (AEvent->spontaneous())
        return;
    // With the number gone, a late click can no longer open the order of the last event.
    FOrderId = 0;
    lblTitle->SetText(QString());
    lblMessage->SetText(QString());
    lblBottomMsg->SetText(QString());
    lblMessage->hide();
    FFrameStatusMessageByDeliveryStatus->hide();
    FFrameStatusMessageByBeforeAfter->hide();
}

// Starts the way out and mostly returns at once: the strip sinks first and Finish follows from the
// slide. Without slides both callbacks are called by hand, in the order the slide would use.
void TFrmStatusMessage::HideStatus()
{
    TFrmStatusMessage *popup = Instance();
    if (!popup || !popup->isVisible())
        return;
    if (TNotificationSlide::LowPerformance()) {
        popup->FSlide.Stop();
        popup->Leaving();
        popup->Finish();
        return;
    }
    // Already on its way down; a second request must not start the slide anew.
    if (popup->Phase() == TPhase::SlidingOut)
        return;
    popup->FSlide.SlideOut();
}

void TFrmStatusMessage::Leaving()
{
    QWidget *main = parentWidget();
    if (main == nullptr)
        return;
    // Where it stood shown: a press aimed at it may come a moment after it began to sink.
    const int top = main->mapFromGlobal(QPoint(0, FSlide.FormBottom() - FSlide.Rise())).y();
    // Remembered for Finish, which reports the same place again once the strip is gone. It is the
    // resting place, not where the strip is at this moment.
    FLeftPlace = QRect(QPoint(FLeft, top), size());
    NoticeLeaves(main, FLeftPlace);
    FPresses.LetThrough();
}

void TFrmStatusMessage::SetOpacity(double AOpacity)
{
    SetNoticeOpacity(this, FOpacity, AOpacity);
}

// The hiding has to be complete before the queue goes on, since Dequeue may show the next event in
// this same strip.
void TFrmStatusMessage::Finish()
{
    FSlide.SetHidden();
    FPresses.LetThrough();
    hide();
    // Its place was left while it sank: a press there now was aimed at it too.
    NoticeLeaves(parentWidget(), FLeftPlace);
    TFrmAdditionalStatusMessage::HideFrame();
    // Kept as the last step: the next ShowStatus may delete this strip when the main window has
    // changed, so no member may be used after it. The pointer is null once the queue has called
    // ForgetQueue.
    if (TDeliveryStatusModalQueueHandler *queue = FQueue)
        queue->Dequeue();
}

// Ends the showing at once, without a slide and without Dequeue, so the queue is not moved on from
// here.
void TFrmStatusMessage::Discard()
{
    TFrmStatusMessage *popup = Instance();
    if (!popup)
        return;
    popup->FSlide.SetHidden();
    popup->FPresses.LetThrough();
    popup->hide();
    TFrmAdditionalStatusMessage::HideFrame();
}

void TFrmStatusMessage::RefreshAdditionalCnt(int ACnt)
{
    TFrmStatusMessage *popup = Instance();
    if (!popup || !popup->isVisible())
        return;
    // Stored as well as shown, because PlaceAt takes the badge along only while this count is
    // above 0.
    popup->FAfterQueueCnt = ACnt;
    if (ACnt > 0) {
        TFrmAdditionalStatusMessage::Refresh(ACnt);
        popup->MoveBadge();
    }
}

void TFrmStatusMessage::MoveBadge()
{
    const QRect onScreen = ScreenRect();
    // x plus width is the edge just past the last pixel, as MoveFrame expects it.
    TFrmAdditionalStatusMessage::MoveFrame(onScreen.x() + onScreen.width(), onScreen.y());
}

// Where the strip stands when fully risen, in the main window's coordinates, whatever the slide is
// doing now; without a parent the top stays a screen position.
QRect TFrmStatusMessage::RestRect() const
{
    const int top = FSlide.FormBottom() - FSlide.Rise();
    const QWidget *main = parentWidget();
    return {FLeft, main ? main->mapFromGlobal(QPoint(0, top)).y() : top, width(), height()};
}

void TFrmStatusMessage::PlaceAt(int ATop)
{
    // The slide counts on the screen; the strip stands in the main window. As much of it shows
    // as has risen above the window's bottom edge, as opaque as it has risen.
    const QWidget *main = parentWidget();
    const int top = main ? main->mapFromGlobal(QPoint(0, ATop)).y() : ATop;
    move(FLeft, top);
    // With a rise of 120, a strip 30 pixels above the bottom edge gets an opacity of 0.25. A rise
    // of 0 counts as fully shown, which avoids dividing by zero, and the clamp catches steps
    // beyond either end.
    const int risen = FSlide.FormBottom() - ATop;
    const double alpha =
        FSlide.Rise() > 0 ? std::clamp(double(risen) / FSlide.Rise(), 0.0, 1.0) : 1.0;
    // Without slides there are no steps in between, so the strip is simply opaque.
    SetOpacity(TNotificationSlide::LowPerformance() ? 1.0 : alpha);
    if (FAfterQueueCnt > 0)
        MoveBadge();
}

void TFrmStatusMessage::Clicked()
{
    // The popup may go while the order opens (the main window's handler runs here).
    const QPointer<TFrmStatusMessage> alive(this);
    if (FOrderId > 0)
        SendOrderAction(FActionMessage, FOrderId);
    // If the strip was deleted while the order opened, there is nothing left to hide, and a newer
    // strip must not be closed in its place.
    if (alive)
        HideStatus();
}

// Strip and badge are rescaled only if they exist; neither is made here.
void TFrmStatusMessage::RearrangeScales(double APrevScale, double ATargetScale)
{
    // The badge first: the popup, placed again, puts the badge above it at the badge's new size.
    if (TFrmAdditionalStatusMessage *badge = TFrmAdditionalStatusMessage::Instance())
        badge->RearrangeScale(APrevScale, ATargetScale);
    if (TFrmStatusMessage *popup = Instance())
        popup->RearrangeScale(APrevScale, ATargetScale);
}

void TFrmStatusMessage::PlaceAfterRescale(const QRect &APrevGeometry)
{
    Q_UNUSED(APrevGeometry);
    // A hidden popup is placed by its next showing.
    const QWidget *main = TFendixFormBase::MainForm();
    if (!isVisible() || !main)
        return;
    // Both the width and the rise depend on the scale, so the strip is docked again before its top
    // is worked out.
    const int left = DockToMain(main);
    // Shown, it stands at its rise; sliding, its next step lifts it by its new rise.
    const int top =
        FSlide.Phase() == TPhase::Shown ? FSlide.FormBottom() - FSlide.Rise() : ScreenRect().y();
    move(left, y());
    PlaceAt(top);
}

void TFrmStatusMessage::FollowPage()
{
    TFrmStatusMessage *popup = Instance();
    if (popup == nullptr || !popup->isVisible())
        return;
    // The same steps as after a rescale, with the scale unchanged: docking again asks anew how
    // much is to be kept free at the foot. The rectangle passed is not used there.
    popup->PlaceAfterRescale(popup->geometry());
}

void TFrmStatusMessage::ForgetQueue(const TDeliveryStatusModalQueueHandler *AQueue)
{
    // Compared first, so that one queue's end does not cut the strip off from another queue.
    if (TFrmStatusMessage *popup = Instance(); popup && popup->FQueue == AQueue)
        popup->FQueue = nullptr;
}

void TFrmStatusMessage::FreeStatus()
{
    // The QPointer turns null with the deletion, so a later ShowStatus can make a new strip.
    delete StatusWindow().data();
    TFrmAdditionalStatusMessage::FreeFrame();
}
