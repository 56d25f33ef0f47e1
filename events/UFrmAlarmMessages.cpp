#include "UFrmAlarmMessages.h"

#include "UActionMessages.h"
#include "UAppSettings.h"
#include "UConvertUtils.h"
#include "UEventSounds.h"
#include "UFendixBevels.h"
#include "UFendixButtons.h"
#include "UFendixKitHost.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UHistoryHandlers.h"
#include "UNotificationIcons.h"
#include "UNotificationPresentations.h"
#include "UPressSettles.h"
#include "UUsers.h"

#include <QApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPainter>

#include <algorithm>
#include <cmath>

// The alarm's icon: information or warning, drawn.
class TAlarmIcon final : public QWidget
{
public:
    explicit TAlarmIcon(QWidget *AParent) : QWidget(AParent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void SetAlarmType(TAlarmType AType)
    {
        FType = AType;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        PaintAlarmIcon(painter, rect(), FType);
    }

private:
    TAlarmType FType = TAlarmType::atInfo;
};

namespace {

// Design pixels at 96 DPI.
constexpr int kAlarmContentWidth = AlarmLayout::kWidth - TFrmAlarmMessage::kCloseWidth;
// The title row; the text's row below takes the rest of the height, room for two lines.
constexpr int kAlarmRowHeight = 29;
constexpr int kAlarmInset = 12;
constexpr int kAlarmIconSize = 16;
constexpr int kAlarmIconGap = 8;
constexpr int kAlarmTitleGap = 8;
constexpr int kAlarmTitleEndGap = 17;
constexpr int kAlarmTimeGap = 8;
constexpr int kMinuteMs = 60000;

TFendixLabel *MakeAlarmLabel(QWidget *AParent, const char *AName, const QString &AStyle)
{
    auto *label = new TFendixLabel(AParent);
    label->setObjectName(QString::fromLatin1(AName));
    label->SetStyleId(AStyle);
    label->SetEllipsis(true);
    return label;
}

int RoundPx(double AValue)
{
    return static_cast<int>(std::nearbyint(AValue));
}

} // namespace

// ---- One alarm -------------------------------------------------------------------------------

TFrmAlarmMessage::TFrmAlarmMessage(QWidget *AParentForm, const TAlarmParams &AParams)
    : TFendixFormBase(AParentForm), FAlarmId(AParams.AlarmId),
      FActionMessage(AParams.ActionMessage), FIdentifier(AParams.Identifier),
      FDeliveryId(AParams.DeliveryId), FCreatedAt(AParams.CreatedAt),
      tmrMinute([this] { MinutePassed(); }), FPresses(this)
{
    setObjectName(QStringLiteral("FrmAlarmMessage"));
    MarkAsNotice(this);
    setAttribute(Qt::WA_NoMousePropagation);
    resize(AlarmLayout::kWidth, AlarmLayout::kHeight);
    panelMain = new TFendixPanel(this);
    panelMain->setObjectName(QStringLiteral("panelMain"));
    panelMain->SetStyleId(QStringLiteral("panels-alarm"));
    panelMain->setGeometry(0, 0, AlarmLayout::kWidth, AlarmLayout::kHeight);

    imgNotify = new TAlarmIcon(panelMain);
    imgNotify->setObjectName(QStringLiteral("imgNotify"));
    lblTitle = MakeAlarmLabel(panelMain, "lblTitle", QStringLiteral("labels-body2-medium-black"));
    lblAddress =
        MakeAlarmLabel(panelMain, "lblAddress", QStringLiteral("labels-captions-regular-grey"));
    lblAddress->SetAlignment(TAlignment::taRightJustify);
    bvlRows = new TFendixBevel(panelMain);
    bvlRows->setObjectName(QStringLiteral("bvlRows"));
    bvlRows->SetStyleId(QStringLiteral("bevels-grey"));
    bvlRows->SetAlign(TAlign::alTop);
    lblDesc = MakeAlarmLabel(panelMain, "lblDesc", QStringLiteral("labels-captions-regular-black"));
    // The text is what the alarm says: it wraps onto a second line rather than being cut.
    lblDesc->SetMultiLine(true);
    lblDesc->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    lblTime = MakeAlarmLabel(panelMain, "lblTime", QStringLiteral("labels-captions-regular-grey"));
    lblTime->SetAlignment(TAlignment::taRightJustify);

    btnClose = new TFendixButton(panelMain);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->SetStyleId(QStringLiteral("buttons-alarm-grey"));
    btnClose->SetTextLocaleId(QStringLiteral("text.Commons.Close"));
    btnClose->SetText(QStringLiteral("닫기"));
    btnClose->setFocusPolicy(Qt::NoFocus);
    connect(btnClose, &TFendixControl::Clicked, this, [this] { CloseAlarm(false); });

    // A click on the body (either row, the icon or a label) opens what the alarm is about.
    connect(panelMain, &TFendixControl::Clicked, this, [this] { CloseAlarm(true); });
    for (TFendixLabel *label : {lblTitle, lblAddress, lblDesc, lblTime})
        connect(label, &TFendixLabel::Clicked, this, [this] { CloseAlarm(true); });

    SetTexts(AParams);
    LayOutRows();
    FSlideIn.OnStep = [this] { SlideInStep(); };
    FMove.OnStep = [this] { MoveStep(AlarmLayout::Ease(FMove.Value())); };
    FSlideIn.OnFinished = [this] { SetOpacity(1.0); };
}

TFrmAlarmMessage::~TFrmAlarmMessage()
{
    FSlideIn.Cancel();
    FMove.Cancel();
}

TFrmAlarmMessage *TFrmAlarmMessage::MakeAlarmForm(QWidget *AParentForm, const TAlarmParams &AParams)
{
    auto *alarm = CreateForm<TFrmAlarmMessage>(AParentForm, AParams);
    alarm->hide();
    return alarm;
}

double TFrmAlarmMessage::Scale() const
{
    return ScaleFactorOf(this);
}

void TFrmAlarmMessage::SetTexts(const TAlarmParams &AParams)
{
    FAlarmType = AParams.AlarmType;
    imgNotify->SetAlarmType(FAlarmType);
    lblTitle->SetText(AParams.Title);
    lblAddress->SetText(AParams.Address);
    lblDesc->SetText(AParams.Text);
}

void TFrmAlarmMessage::Update(const TAlarmParams &AParams)
{
    SetTexts(AParams);
    if (FAlarmId == kRiderMessageAlarmId) {
        FCreatedAt = AParams.CreatedAt;
        FIdentifier = AParams.Identifier;
    }
    LayOutRows();
}

void TFrmAlarmMessage::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    LayOutRows();
}

void TFrmAlarmMessage::LayOutRows()
{
    const double scale = Scale();
    const auto px = [scale](int ADesign) { return RoundPx(ADesign * scale); };
    panelMain->setGeometry(rect());
    const int contentWidth = width() - px(kCloseWidth);
    const int rowHeight = px(kAlarmRowHeight);
    btnClose->setGeometry(contentWidth, 0, width() - contentWidth, height());
    const int inset = px(kAlarmInset);
    const int icon = px(kAlarmIconSize);
    imgNotify->setGeometry(inset, (rowHeight - icon) / 2, icon, icon);
    const int titleLeft = inset + icon + px(kAlarmIconGap);
    const int rowEnd = contentWidth - inset;
    // With an address the title keeps its natural width and the address the rest; without one
    // the title fills the row.
    if (!lblAddress->Text().isEmpty()) {
        const int natural = lblTitle->fontMetrics().horizontalAdvance(lblTitle->Text()) + 2;
        const int titleWidth = std::min(natural, std::max(0, rowEnd - titleLeft));
        lblTitle->setGeometry(titleLeft, 0, titleWidth, rowHeight);
        const int addressLeft = titleLeft + titleWidth + px(kAlarmTitleGap);
        lblAddress->setGeometry(addressLeft, 0, std::max(0, rowEnd - addressLeft), rowHeight);
        lblAddress->show();
    } else {
        lblTitle->setGeometry(
            titleLeft, 0, std::max(0, contentWidth - px(kAlarmTitleEndGap) - titleLeft), rowHeight);
        lblAddress->hide();
    }
    bvlRows->setGeometry(inset, rowHeight, contentWidth - 2 * inset, 1);
    const int bottomTop = rowHeight + 1;
    const int bottomHeight = height() - bottomTop;
    // The time as wide as it reads now ("just now", minutes, hours or the time of day); the
    // text takes the rest of the row.
    const int timeWidth = lblTime->TextAdvance() + px(2);
    lblTime->setGeometry(rowEnd - timeWidth, bottomTop, timeWidth, bottomHeight);
    lblDesc->setGeometry(inset, bottomTop,
                         std::max(0, rowEnd - timeWidth - inset - px(kAlarmTimeGap)), bottomHeight);
}

void TFrmAlarmMessage::SetOpacity(double AOpacity)
{
    SetNoticeOpacity(this, FOpacity, AOpacity);
}

void TFrmAlarmMessage::StartTime()
{
    if (FAlarmId == kRiderMessageAlarmId) {
        lblTime->SetText(DateTimeToQDateTime(FCreatedAt).toString(QStringLiteral("HH:mm")));
        tmrMinute.Stop();
    } else {
        lblTime->SetText(AlarmTimeText(0));
        if (!tmrMinute.IsActive())
            tmrMinute.Start(kMinuteMs);
    }
    LayOutRows();
}

void TFrmAlarmMessage::AppearAlarm(int ATop)
{
    StartTime();
    // The slide runs from just outside the parent's right edge to the column's place.
    const int parentWidth = parentWidget() ? parentWidget()->width() : width();
    const QPoint target(AlarmLayout::Position(0, parentWidth, Scale()).x(), ATop);
    // It may come where staff are about to press: their press goes beneath for a moment.
    FPresses.SettleFor(TPressSettle::kPressSettleMs);
    show();
    RaiseNotice(this);
    if (KitHost().LowPerformanceMode()) {
        PlaceAt(target.x(), target.y());
        return;
    }
    FMove.Cancel();
    FPrev = QPoint(parentWidth, ATop);
    FTarget = target;
    move(FPrev);
    SetOpacity(0.0);
    FSlideIn.Start(0, AlarmLayout::kSlideMs, AlarmLayout::kSlideMs);
}

void TFrmAlarmMessage::SlideInStep()
{
    const double e = AlarmLayout::Ease(FSlideIn.Value());
    SetOpacity(RoundPx(255 * e) / 255.0);
    MoveStep(e);
}

void TFrmAlarmMessage::MoveAlarm(int ALeft, int ATop)
{
    if (KitHost().LowPerformanceMode()) {
        PlaceAt(ALeft, ATop);
        return;
    }
    FTarget = QPoint(ALeft, ATop);
    // A slide-in that a newer alarm interrupts ends here; the move goes on from where it is.
    if (FSlideIn.IsRunning()) {
        FSlideIn.Cancel();
        SetOpacity(1.0);
    }
    FPrev = pos();
    if (FPrev == FTarget) {
        FMove.Cancel();
        return;
    }
    FMove.Start(0, AlarmLayout::kSlideMs, AlarmLayout::kSlideMs);
}

void TFrmAlarmMessage::PlaceAt(int ALeft, int ATop)
{
    FTarget = QPoint(ALeft, ATop);
    FSlideIn.Cancel();
    FMove.Cancel();
    SetOpacity(1.0);
    move(FTarget);
}

void TFrmAlarmMessage::MoveStep(double AProgress)
{
    move(RoundPx(FPrev.x() + (FTarget.x() - FPrev.x()) * AProgress),
         RoundPx(FPrev.y() + (FTarget.y() - FPrev.y()) * AProgress));
}

void TFrmAlarmMessage::MinutePassed()
{
    ++FMinutes;
    lblTime->SetText(AlarmTimeText(FMinutes));
    LayOutRows();
    tmrMinute.Start(kMinuteMs);
}

void TFrmAlarmMessage::CloseAlarm(bool AWithAction)
{
    if (FClosing)
        return;
    FClosing = true;
    tmrMinute.Stop();
    FSlideIn.Cancel();
    FMove.Cancel();
    hide();
    if (OnAlarmClosed)
        OnAlarmClosed(this);
    // What the action needs, taken before the window goes: it is freed after the click that
    // closed it has returned, and the action's handler may run a modal loop meanwhile.
    const TMessageId action = FActionMessage;
    const QString identifier = FIdentifier;
    const double deliveryId = FDeliveryId;
    const bool rider = FAlarmId == kRiderMessageAlarmId;
    deleteLater();
    if (AWithAction)
        SendAlarmAction(action, identifier, deliveryId, rider);
}

// ---- The counter -------------------------------------------------------------------------------

TFrmAdditionalAlarmMessages::TFrmAdditionalAlarmMessages(QWidget *AMain) : TFrmWaitingCount(AMain)
{
    setObjectName(QStringLiteral("FrmAdditionalAlarmMessages"));
}

TFrmAdditionalAlarmMessages *TFrmAdditionalAlarmMessages::Instance()
{
    return OneWindow<TFrmAdditionalAlarmMessages>(false);
}

void TFrmAdditionalAlarmMessages::Refresh(int ACnt)
{
    OneWindow<TFrmAdditionalAlarmMessages>(true)->SetCount(ACnt);
}

void TFrmAdditionalAlarmMessages::MoveFrame(int ALeft, int ATop)
{
    OneWindow<TFrmAdditionalAlarmMessages>(true)->ShowAt(ALeft, ATop);
}

void TFrmAdditionalAlarmMessages::HideFrame()
{
    if (TFrmAdditionalAlarmMessages *counter = Instance())
        counter->hide();
}

void TFrmAdditionalAlarmMessages::FreeFrame()
{
    delete Instance();
}

// ---- The stack ---------------------------------------------------------------------------------

TAlarmMessages::TAlarmMessages(QWidget *AMainForm, std::function<int()> ACurrentStoreId)
    : FMainForm(AMainForm), FCurrentStoreId(std::move(ACurrentStoreId))
{
    if (!FCurrentStoreId)
        FCurrentStoreId = [] { return CurrentUser()->CurrentStoreId(); };
    // The column follows the main window's right edge, the counter its place on the screen;
    // staff's presses and the focus anywhere in the main window fold the column. The
    // application's filter sees the main window's own events too.
    qApp->installEventFilter(this);
}

TAlarmMessages::~TAlarmMessages()
{
    ClearAlarm();
    // The counter was made for this window (its scale and style set): it goes with it, so that
    // the next main window makes its own.
    TFrmAdditionalAlarmMessages::FreeFrame();
}

double TAlarmMessages::Scale() const
{
    return FMainForm ? EffectiveScaleFactor(FMainForm) : 1.0;
}

void TAlarmMessages::SetColumnRoom(std::function<int()> ATop, std::function<int()> ARoom)
{
    FColumnTop = std::move(ATop);
    FColumnRoom = std::move(ARoom);
}

int TAlarmMessages::ColumnTop() const
{
    return FColumnTop ? FColumnTop() : 0;
}

int TAlarmMessages::VisibleCount() const
{
    if (FFolded)
        return 0;
    int room = FColumnRoom ? FColumnRoom() : (FMainForm ? FMainForm->height() : 0);
    return AlarmLayout::VisibleCount(Count(), room, Scale());
}

void TAlarmMessages::ReportColumnHeight()
{
    const int height = AlarmLayout::ColumnHeight(Count(), VisibleCount(), Scale());
    if (height == FReportedHeight)
        return;
    FReportedHeight = height;
    if (OnColumnHeightChanged)
        OnColumnHeightChanged(height);
}

bool TAlarmMessages::CoversTyping(const QWidget *AWidget) const
{
    // A box that takes typed text (the window itself, a button or a list holding the focus is
    // not covered by a column over part of it).
    if (!AWidget || AWidget == FMainForm || AWidget->window() != FMainForm || IsAlarm(AWidget)
        || !AWidget->testAttribute(Qt::WA_InputMethodEnabled))
        return false;
    return QRect(AWidget->mapTo(FMainForm, QPoint(0, 0)), AWidget->size()).intersects(ColumnRect());
}

bool TAlarmMessages::IsAlarm(const QObject *AObject) const
{
    for (const QObject *at = AObject; at != nullptr; at = at->parent())
        if (const auto *alarm = qobject_cast<const TFrmAlarmMessage *>(at))
            return std::find(FList.begin(), FList.end(), alarm) != FList.end();
    return false;
}

QRect TAlarmMessages::ColumnRect() const
{
    const int visible = FFolded ? 0 : VisibleCount();
    if (!FMainForm || visible == 0)
        return {};
    const double scale = Scale();
    const QPoint top = AlarmLayout::Position(0, FMainForm->width(), scale, ColumnTop());
    return {top, QSize(AlarmLayout::Scaled(AlarmLayout::kWidth, scale),
                       AlarmLayout::ColumnHeight(Count(), visible, scale)
                           - AlarmLayout::Scaled(AlarmLayout::kTop, scale))};
}

bool TAlarmMessages::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    const QEvent::Type type = AEvent->type();
    if ((type == QEvent::MouseButtonPress || type == QEvent::Wheel || type == QEvent::FocusIn)
        && !FFolded && !FList.empty() && FMainForm && AWatched->isWidgetType()) {
        const auto *widget = static_cast<const QWidget *>(AWatched);
        // A press or the wheel: staff work on the page (a press on the place of an alarm that
        // just went reaches no widget: see NoticeLeaves). The focus: only into a box the column
        // covers.
        if (type != QEvent::FocusIn ? widget->window() == FMainForm && !IsAlarm(widget)
                                    : CoversTyping(widget))
            Fold();
    }
    if (AWatched == FMainForm && !FList.empty()) {
        // A new size places the column at once: a slide from where the alarms stood would
        // leave them past the new right edge, cut, while it runs.
        if (AEvent->type() == QEvent::Resize)
            RearrangeAlarms(0, Scale(), true);
        else if (AEvent->type() == QEvent::Move)
            PlaceCounter(Scale());
    }
    return QObject::eventFilter(AWatched, AEvent);
}

TFrmAlarmMessage *TAlarmMessages::FindAlarm(const QString &AAlarmId,
                                            const QString &AIdentifier) const
{
    for (TFrmAlarmMessage *alarm : FList)
        if (alarm->AlarmId() == AAlarmId && alarm->Identifier() == AIdentifier)
            return alarm;
    return nullptr;
}

TFrmAlarmMessage *TAlarmMessages::FindRiderAlarm(double ADeliveryId,
                                                 const QString &AIdentifier) const
{
    for (TFrmAlarmMessage *alarm : FList)
        if (alarm->AlarmId() == kRiderMessageAlarmId
            && (ADeliveryId > 0 ? alarm->DeliveryId() == ADeliveryId
                                : alarm->Identifier() == AIdentifier))
            return alarm;
    return nullptr;
}

void TAlarmMessages::Take(TFrmAlarmMessage *AAlarm)
{
    std::erase(FList, AAlarm);
}

void TAlarmMessages::AddAlarm(const TAlarmParams &AParams)
{
    if (!FMainForm)
        return;
    const bool rider = AParams.AlarmId == kRiderMessageAlarmId;
    TFrmAlarmMessage *found = nullptr;
    if (rider) {
        // A rider who writes again about the same delivery updates that alarm: alarms that
        // never close by themselves would otherwise pile up.
        found = FindRiderAlarm(AParams.DeliveryId, AParams.Identifier);
    } else {
        HistoryHandlers().AlarmHandler().CreateAlarmHistory(
            FCurrentStoreId(), AParams.AlarmId, AParams.Title, AParams.Text, AParams.AlarmType,
            AParams.ActionMessage, AParams.Identifier);
        found = FindAlarm(AParams.AlarmId, AParams.Identifier);
    }
    TFrmAlarmMessage *alarm = nullptr;
    if (found) {
        Take(found);
        if (AParams.Toggle && !rider) {
            found->OnAlarmClosed = nullptr;
            found->CloseAlarm(false);
        } else {
            found->Update(AParams);
            alarm = found;
        }
    } else {
        alarm = TFrmAlarmMessage::MakeAlarmForm(FMainForm, AParams);
    }
    if (alarm) {
        FList.insert(FList.begin(), alarm);
        alarm->OnAlarmClosed = [this](TFrmAlarmMessage *AClosed) { AlarmClosed(AClosed); };
        if (const std::optional<TSoundEffectType> sound =
                AlarmSound(AParams.SoundType, AppSettings().Default()))
            PlayEventSound(*sound);
    }
    // A flood folds into the counter; past the bound the oldest go without their action.
    while (static_cast<int>(FList.size()) > kMaxAlarms) {
        TFrmAlarmMessage *oldest = FList.back();
        FList.pop_back();
        oldest->OnAlarmClosed = nullptr;
        oldest->CloseAlarm(false);
    }
    if (FList.empty()) {
        FFolded = false;
        TFrmAdditionalAlarmMessages::HideFrame();
        ReportColumnHeight();
        ReportFold();
        return;
    }
    const double scale = Scale();
    if (alarm) {
        // Folded away by staff, the column stays folded: the title bar's button counts the new
        // one. Unfolded, it arrives folded where the column would cover the control being typed
        // into.
        if (FFolded) {
            alarm->hide();
            alarm->StartTime();
            ReportFold();
            return;
        }
        if (CoversTyping(QApplication::focusWidget())) {
            alarm->hide();
            alarm->StartTime();
            Fold();
            return;
        }
        alarm->AppearAlarm(AlarmLayout::Position(0, FMainForm->width(), scale, ColumnTop()).y());
        RearrangeAlarms(1, scale);
    } else {
        RearrangeAlarms(0, scale);
    }
}

void TAlarmMessages::Fold()
{
    if (FFolded || FList.empty())
        return;
    FFolded = true;
    for (TFrmAlarmMessage *alarm : FList)
        alarm->hide();
    TFrmAdditionalAlarmMessages::HideFrame();
    ReportColumnHeight();
    ReportFold();
}

void TAlarmMessages::Unfold()
{
    if (!FFolded)
        return;
    FFolded = false;
    RearrangeAlarms(0, Scale(), true);
    ReportFold();
}

void TAlarmMessages::ReportFold()
{
    if (OnFoldChanged)
        OnFoldChanged(FFolded && !FList.empty(), Count());
}

void TAlarmMessages::RemoveAlarm(const QString &AAlarmId, const QString &AIdentifier)
{
    TFrmAlarmMessage *alarm = FindAlarm(AAlarmId, AIdentifier);
    if (!alarm)
        return;
    const auto index =
        static_cast<int>(std::find(FList.begin(), FList.end(), alarm) - FList.begin());
    if (alarm->isVisible() && FMainForm)
        NoticeLeaves(FMainForm, alarm->geometry());
    Take(alarm);
    alarm->OnAlarmClosed = nullptr;
    alarm->CloseAlarm(false);
    RearrangeAlarms(index, Scale());
}

void TAlarmMessages::ClearAlarm()
{
    while (!FList.empty()) {
        TFrmAlarmMessage *alarm = FList.back();
        FList.pop_back();
        alarm->OnAlarmClosed = nullptr;
        alarm->CloseAlarm(false);
    }
    FFolded = false;
    TFrmAdditionalAlarmMessages::HideFrame();
    ReportColumnHeight();
    ReportFold();
}

void TAlarmMessages::AlarmClosed(TFrmAlarmMessage *AAlarm)
{
    const auto found = std::find(FList.begin(), FList.end(), AAlarm);
    if (found == FList.end())
        return;
    const auto index = static_cast<int>(found - FList.begin());
    FList.erase(found);
    RearrangeAlarms(index, Scale());
}

void TAlarmMessages::RearrangeAlarms(int AIndexAfter, double AScale, bool AAtOnce)
{
    if (!FMainForm)
        return;
    if (FFolded) {
        // Folded: all stay hidden; the main window shows how many.
        for (TFrmAlarmMessage *alarm : FList)
            alarm->hide();
        TFrmAdditionalAlarmMessages::HideFrame();
        ReportColumnHeight();
        ReportFold();
        return;
    }
    const int width = FMainForm->width();
    const int top = ColumnTop();
    const int visible = VisibleCount();
    for (int i = 0; i < static_cast<int>(FList.size()); ++i) {
        TFrmAlarmMessage *alarm = FList[i];
        // Those above AIndexAfter stay where they are, unless the room now hides them.
        if (i < AIndexAfter && i < visible)
            continue;
        if (i < visible) {
            const QPoint target = AlarmLayout::Position(i, width, AScale, top);
            if (!alarm->isVisible()) {
                alarm->show();
                RaiseNotice(alarm);
            }
            if (AAtOnce)
                alarm->PlaceAt(target.x(), target.y());
            else
                alarm->MoveAlarm(target.x(), target.y());
        } else {
            alarm->hide();
        }
    }
    PlaceCounter(AScale);
    ReportColumnHeight();
}

void TAlarmMessages::PlaceCounter(double AScale)
{
    const int visible = VisibleCount();
    const int hidden = static_cast<int>(FList.size()) - visible;
    // Folded, the title bar's button counts them all.
    if (hidden <= 0 || FFolded || !FMainForm) {
        TFrmAdditionalAlarmMessages::HideFrame();
        return;
    }
    TFrmAdditionalAlarmMessages::Refresh(hidden);
    const QPoint right =
        AlarmLayout::CounterPosition(FMainForm->width(), AScale, 0, ColumnTop(), visible);
    const QPoint screen = FMainForm->mapToGlobal(right);
    TFrmAdditionalAlarmMessages::MoveFrame(screen.x(), screen.y());
}
