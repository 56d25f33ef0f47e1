/*
 * Lets the user choose the day and time at which an order should be delivered, and writes them
 * into the order. The first showEvent calls Start, which fills the calendar and the two time
 * editors from the order or the current time. The chosen values are kept only in those controls:
 * DayChosen, Step and EditorLeft adjust them, and RefreshChosen shows the result as text. Select
 * reads them back, has CheckReservation judge them, and either shows the error and stays open or
 * sets the order and closes with mrOk.
 */
#include "UFrmReservationDelivery.h"

#include "UConvertUtils.h"
#include "UEntryPictures.h"
#include "UFendixButtons.h"
#include "UFendixCalendars.h"
#include "UFendixEdits.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFendixScreens.h"
#include "UFrameParts.h"
#include "UOrders.h"
#include "UReservationRules.h"
#include "USystemTimes.h"

#include <QDateTime>
#include <QEvent>
#include <QLineEdit>

namespace {

// Design sizes at 96 DPI.
constexpr int kReserveWidth = 424;
constexpr int kReserveSide = 24;
constexpr int kReserveTitleTop = 28;
constexpr int kReserveTitleHeight = 28;
constexpr int kReserveDescHeight = 20;
constexpr int kReserveGap = 12;
constexpr int kReserveMonthHeight = 36;
constexpr int kReserveArrow = 32;
constexpr int kReserveCalendarHeight = 264;
// The calendar's cells: the week-day band and six rows of days take 13 margins and 7 day heights.
constexpr int kReserveDayHeight = 26;
constexpr int kReserveDayMargin = 6;
// 13 * 6 + 7 * 26 = 260, which leaves 4 of the 264; a larger day height or margin that no longer
// fits stops the build here.
static_assert(13 * kReserveDayMargin + 7 * kReserveDayHeight <= kReserveCalendarHeight);
constexpr int kReserveTimeHeight = 56;
constexpr int kReserveTimeBoxWidth = 108;
constexpr int kReserveStepWidth = 28;
constexpr int kReserveChosenHeight = 24;
constexpr int kReserveErrorHeight = 24;
constexpr int kReserveButtonsHeight = 72;
constexpr int kReserveButtonHeight = 56;
constexpr int kReserveButtonGap = 8;
constexpr int kReserveButtonSide = 16;

// Adds up the rows that LayOut places from top to bottom, 652 with the present values. LayOut puts
// the buttons at the bottom edge and the rest from the top, so a row added there needs its height
// added here, or the two will overlap.
int ReserveDesignHeight()
{
    return kReserveTitleTop + kReserveTitleHeight + kReserveDescHeight + 2 * kReserveGap
           + kReserveDescHeight + kReserveMonthHeight + kReserveCalendarHeight + kReserveGap
           + kReserveDescHeight + kReserveTimeHeight + kReserveGap + kReserveChosenHeight
           + kReserveErrorHeight + kReserveGap + kReserveButtonsHeight;
}

// Makes the month arrows as well as the up and down buttons of the time boxes; they differ only in
// name and picture.
TFendixButton *StepButton(QWidget *AParent, const char *AName, int APicture)
{
    auto *button = FrameParts::Make<TFendixButton>(AParent, "buttons-noborder", AName);
    button->SetImageCollection(EntryPictures());
    button->SetImageIndex(APicture);
    button->SetImageAlignment(TImageAlignment::iaCenter);
    return button;
}

// Limits typing to two digits but not to a valid time, so 99 can still be entered. The range is
// dealt with later, by EditorLeft when the editor is left and by qBound in the preview.
TFendixEdit *TimeEdit(QWidget *AParent, const char *AName)
{
    auto *edit = FrameParts::Make<TFendixEdit>(AParent, "edits-minute", AName);
    edit->SetShowTitleLabel(false);
    edit->SetShowHintLabel(false);
    edit->SetNumbersOnly(true);
    edit->SetMaxLength(2);
    edit->SetTextAlignment(TAlignment::taCenter);
    edit->SetKeyboardType(TKeyboardType::ktNumeric);
    return edit;
}

} // namespace

// Only builds and connects; the date and time are filled in by Start at the first show. AOrder is
// kept as a pointer and may be null, which Start and Select both test for.
TFrmReservationDelivery::TFrmReservationDelivery(const TCreateArgs &AArgs, TOrder *AOrder)
    : TFendixPopupForm(AArgs), FOrder(AOrder)
{
    using FrameParts::Make;
    resize(kReserveWidth, ReserveDesignHeight());
    panelMain = Make<TFendixPanel>(this, "panels-background", "panelMain");
    lblTitle = FrameParts::Label(panelMain, "labels-subtitle1", "lblTitle",
                                 "text.Orders.Commons.ReservationDelivery", "예약배달");
    lblTitle->SetAlignment(TAlignment::taCenter);
    lblDesc03 = FrameParts::Label(panelMain, "labels-captions-regular-grey", "lblDesc03",
                                  "text.Orders.Commons.DescReservationDelivery03",
                                  "배달완료를 희망하는 날짜와 시간을 설정합니다.");
    lblDesc03->SetAlignment(TAlignment::taCenter);

    panelCalendar = Make<TFendixPanel>(panelMain, "panels-background", "panelCalendar");
    lblDesc01 = FrameParts::Label(panelCalendar, "labels-captions-regular-grey", "lblDesc01",
                                  "text.Orders.Commons.DescReservationDelivery01",
                                  "현재 기준으로 한달까지 가능합니다.");
    lblMonth = FrameParts::Label(panelCalendar, "labels-body1-medium-black", "lblMonth");
    lblMonth->SetAlignment(TAlignment::taCenter);
    lblMonth->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    btnPrevMonth = StepButton(panelCalendar, "btnPrevMonth", EntryPicture::kPrevious);
    btnNextMonth = StepButton(panelCalendar, "btnNextMonth", EntryPicture::kNext);
    calendar = Make<TFendixCalendar>(panelCalendar, "calendars", "calendar");
    // Divided as double: 376 / 7 is about 53.7, while whole pixels would give 53 and leave the
    // seven columns 5 short of the calendar's width.
    calendar->SetDayWidth(double(kReserveWidth - 2 * kReserveSide) / 7);
    calendar->SetDayHeight(kReserveDayHeight);
    calendar->SetDayVerticalMargin(kReserveDayMargin);
    // Past days are barred by the calendar itself. Later days can be picked freely here, and
    // DayChosen then moves a day outside the permitted span back into it.
    calendar->SetCanSelectPast(false);
    calendar->SetCanSelectFuture(true);

    panelTime = Make<TFendixPanel>(panelMain, "panels-background", "panelTime");
    lblDesc02 = FrameParts::Label(panelTime, "labels-captions-regular-grey", "lblDesc02",
                                  "text.Orders.Commons.DescReservationDelivery02",
                                  "10분 단위로 설정 할 수 있습니다.");
    panelHour = Make<TFendixPanel>(panelTime, "panels-store-product-item", "panelHour");
    edtHour = TimeEdit(panelHour, "edtHour");
    btnHourUp = StepButton(panelHour, "btnHourUp", EntryPicture::kUp);
    btnHourDown = StepButton(panelHour, "btnHourDown", EntryPicture::kDown);
    lblColon = FrameParts::Label(panelTime, "labels-body1-medium-black", "lblColon", nullptr, ":");
    lblColon->SetAlignment(TAlignment::taCenter);
    lblColon->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    panelMinute = Make<TFendixPanel>(panelTime, "panels-store-product-item", "panelMinute");
    edtMinute = TimeEdit(panelMinute, "edtMinute");
    btnMinuteUp = StepButton(panelMinute, "btnMinuteUp", EntryPicture::kUp);
    btnMinuteDown = StepButton(panelMinute, "btnMinuteDown", EntryPicture::kDown);

    lblReservationDateTime =
        FrameParts::Label(panelMain, "labels-body2-medium-primary", "lblReservationDateTime");
    lblReservationDateTime->SetAlignment(TAlignment::taCenter);
    panelError = Make<TFendixPanel>(panelMain, "panel-noborder", "panelError");
    lblError = FrameParts::Label(panelError, "labels-captions-regular-red", "lblError");
    lblError->SetAlignment(TAlignment::taCenter);
    lblError->SetEllipsis(true);
    panelError->hide();

    btnCancel = Make<TFendixButton>(panelMain, "buttons-outlined-large-primary", "btnCancel");
    btnCancel->SetTextLocaleId(QStringLiteral("text.Commons.Close"));
    btnCancel->SetText(QStringLiteral("닫기"));
    btnNext = Make<TFendixButton>(panelMain, "buttons-depressed-large-primary", "btnNext");
    btnNext->SetTextLocaleId(QStringLiteral("text.Orders.CreateOrders.SelectFinish"));
    btnNext->SetText(QStringLiteral("선택 완료"));

    connect(calendar, &TFendixCalendar::SelectedDateChanged, this, [this] { DayChosen(); });
    // The heading follows the calendar's own signal, so the arrow buttons only change the month
    // and need not refresh the label themselves.
    connect(calendar, &TFendixCalendar::MonthChanged, this, [this] { RefreshMonth(); });
    connect(btnPrevMonth, &TFendixButton::Clicked, this, [this] { calendar->DecreaseMonth(); });
    connect(btnNextMonth, &TFendixButton::Clicked, this, [this] { calendar->IncreaseMonth(); });
    connect(btnHourUp, &TFendixButton::Clicked, this, [this] { Step(edtHour, true); });
    connect(btnHourDown, &TFendixButton::Clicked, this, [this] { Step(edtHour, false); });
    connect(btnMinuteUp, &TFendixButton::Clicked, this, [this] { Step(edtMinute, true); });
    connect(btnMinuteDown, &TFendixButton::Clicked, this, [this] { Step(edtMinute, false); });
    for (TFendixEdit *edit : {edtHour, edtMinute}) {
        connect(edit, &TFendixEdit::Changed, this, [this] { RefreshChosen(); });
        // The keyboard focus sits in the inner line edit and not in the TFendixEdit around it, so
        // that is where eventFilter has to watch.
        edit->InnerEdit()->installEventFilter(this);
    }
    connect(btnNext, &TFendixButton::Clicked, this, [this] { Select(); });
    connect(btnCancel, &TFendixButton::Clicked, this,
            [this] { SetModalResult(ModalResults::mrCancel); });
    for (QWidget *handle : {static_cast<QWidget *>(panelMain), static_cast<QWidget *>(lblTitle),
                            static_cast<QWidget *>(lblDesc03)})
        EnableDragBy(handle);
    // Standing at the top of its screen already, it is not lifted for the on-screen keyboard,
    // which would push it off the screen: the keyboard comes up and the popup stays.
    OnActivatingVirtualKeyboard = [this](QObject *, QWidget *, const QRect &, bool &ADoTransition,
                                         bool &AHandled) {
        TScreenInfo monitor;
        // Both flags stay untouched when the screen is not found or the popup stands lower than
        // the top of the work area, so the usual handling goes on. With a work area starting at 0,
        // a popup at 120 takes this way out and one at 0 does not.
        if (!KitScreens().ScreenOf(this, monitor) || frameGeometry().top() > monitor.WorkArea.top())
            return;
        ADoTransition = true;
        AHandled = true;
    };
}

bool TFrmReservationDelivery::Execute(TFendixFormAnalytic *ACaller, TOrder &AOrder)
{
    TOrder *order = &AOrder;
    // Closing in any way other than Select's mrOk gives false. The popup works on the caller's own
    // order through the pointer, so the order must outlive this call.
    return ExecuteMade(MainForm(), ACaller, {},
                       [order](const TCreateArgs &AArgs) -> TFendixPopupForm * {
                           return new TFrmReservationDelivery(AArgs, order);
                       })
           == ModalResults::mrOk;
}

// Show events can come more than once, and a second Start would overwrite what the user has
// chosen. FStarted is set before Start runs, because DayChosen and RefreshChosen, which Start sets
// off, do nothing while it is false.
void TFrmReservationDelivery::showEvent(QShowEvent *AEvent)
{
    TFendixPopupForm::showEvent(AEvent);
    if (!FStarted) {
        FStarted = true;
        Start();
    }
}

void TFrmReservationDelivery::Start()
{
    // The time is read once, so the start time and the calendar's today cannot fall on different
    // sides of midnight.
    const TDateTime now = SystemNow();
    // Without an order it passes false and 0, as for an order that has no reservation yet.
    const TDateTime start =
        ReservationStartAt(FOrder != nullptr && FOrder->GetIsReservation(),
                           FOrder != nullptr ? FOrder->GetDropWishAt() : 0, now);
    const QDateTime at = DateTimeToQDateTime(start);
    // Today is set before a day is selected, so the calendar has its reference for past days by
    // then.
    calendar->SetToday(DateTimeToQDateTime(now).date());
    calendar->SelectDate(at.date(), at.date());
    edtHour->SetText(ReservationTwoDigits(at.time().hour()));
    edtMinute->SetText(ReservationTwoDigits(at.time().minute()));
    // Both are called outright because the signals that normally lead to them need not come, for
    // instance when the starting month is the one already shown.
    RefreshMonth();
    RefreshChosen();
}

// ReservationDayWithin returns the day itself when it is permitted, otherwise another one, which
// is then selected. That selection calls this method again, and the inner call refreshes the text.
// The recursion ends only because a day it has returned is left unchanged the next time.
void TFrmReservationDelivery::DayChosen()
{
    if (!FStarted)
        return;
    const QDate within = ReservationDayWithin(calendar->FromDate(), SystemNow());
    if (within != calendar->FromDate()) {
        calendar->SelectDate(within, within);
        return; // the selection's change comes back here
    }
    RefreshChosen();
}

// Steps from what the editor holds now, including a number just typed and not yet tidied. SetText
// raises Changed, which refreshes the preview, so no direct call is needed.
void TFrmReservationDelivery::Step(TFendixEdit *AEdit, bool AUp)
{
    const int value = ReservationEditorValue(AEdit->Text());
    const int next =
        AEdit == edtHour ? ReservationHourStep(value, AUp) : ReservationMinuteStep(value, AUp);
    AEdit->SetText(ReservationTwoDigits(next));
    // Moving the focus here also runs eventFilter: this box gets its highlight, and if the other
    // editor had the focus, its text is tidied as it loses it.
    AEdit->InnerEdit()->setFocus(Qt::OtherFocusReason);
    AEdit->SetSelStart(0);
}

void TFrmReservationDelivery::EditorLeft(TFendixEdit *AEdit)
{
    const QString text = AEdit == edtHour ? ReservationHourText(AEdit->Text())
                                          : ReservationMinuteText(AEdit->Text());
    // Text that is already right is not set again. A new text would raise Changed, and
    // RefreshChosen would then hide an error that Select has just shown.
    if (text != AEdit->Text())
        AEdit->SetText(text);
}

// Marks the box of the editor that has the focus and tidies the text when the focus goes, which
// also happens when the whole window is deactivated. The event is passed on to the base class in
// each case, so the editor still handles it itself.
bool TFrmReservationDelivery::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AEvent->type() == QEvent::FocusIn || AEvent->type() == QEvent::FocusOut) {
        const bool in = AEvent->type() == QEvent::FocusIn;
        if (AWatched == edtHour->InnerEdit()) {
            SetPanelFocused(panelHour, in);
            if (!in)
                EditorLeft(edtHour);
        } else if (AWatched == edtMinute->InnerEdit()) {
            SetPanelFocused(panelMinute, in);
            if (!in)
                EditorLeft(edtMinute);
        }
    }
    return TFendixPopupForm::eventFilter(AWatched, AEvent);
}

void TFrmReservationDelivery::SetPanelFocused(TFendixPanel *APanel, bool AFocused)
{
    const QString style = AFocused ? QStringLiteral("panels-store-product-item-focused")
                                   : QStringLiteral("panels-store-product-item");
    // Skips the restyling when the box already has the wanted look; otherwise the new id has to be
    // set before ApplyStyle runs.
    if (APanel->StyleId() == style)
        return;
    APanel->SetStyleId(style);
    ApplyStyle(APanel, {});
}

void TFrmReservationDelivery::RefreshChosen()
{
    if (!FStarted)
        return;
    // Bounds the numbers for the preview only, since this also runs in the middle of typing: 30
    // hours reads as 23 and 75 minutes as 59, while the editors keep what was typed.
    lblReservationDateTime->SetText(ReservationChosenText(
        calendar->FromDate(), qBound(0, ReservationEditorValue(edtHour->Text()), 23),
        qBound(0, ReservationEditorValue(edtMinute->Text()), 59)));
    // An error belongs to the values it was shown for, so a change of day or time clears it.
    panelError->hide();
}

void TFrmReservationDelivery::RefreshMonth()
{
    lblMonth->SetText(ReservationMonthText(calendar->Year(), calendar->Month()));
}

// Both editors are tidied before the check, since the popup can be confirmed while one still has
// the focus. This must also come before the error is shown, because a text changed by EditorLeft
// hides the error panel again through RefreshChosen.
void TFrmReservationDelivery::Select()
{
    // What is typed counts as it will show once the editor is left.
    EditorLeft(edtHour);
    EditorLeft(edtMinute);
    // Uses the time of this press and not that of opening, so a time that has gone by while the
    // popup stood open is judged as of now.
    const TReservationCheck check =
        CheckReservation(calendar->FromDate(), ReservationEditorValue(edtHour->Text()),
                         ReservationEditorValue(edtMinute->Text()), SystemNow());
    if (!check.Ok) {
        lblError->SetText(check.ErrorText);
        panelError->show();
        return;
    }
    // The order gets the moment the check worked out, not one put together again from the
    // controls. Without an order nothing is written, yet the popup still closes with mrOk.
    if (FOrder != nullptr) {
        FOrder->SetIsReservation(true);
        FOrder->SetDropWishAt(check.DropWishAt);
    }
    SetModalResult(ModalResults::mrOk);
}

// LayOut is called from here alone, so a change that moves controls without changing the popup's
// size has to call it as well.
void TFrmReservationDelivery::resizeEvent(QResizeEvent *AEvent)
{
    TFendixPopupForm::resizeEvent(AEvent);
    LayOut();
}

// Sizes are scaled one by one with px and then added, and each row starts where the one before it
// ended. Controls within a panel are placed relative to that panel, so their positions begin at 0
// again.
void TFrmReservationDelivery::LayOut()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int w = width();
    const int side = px(kReserveSide);
    const int inner = w - 2 * side;
    panelMain->setGeometry(rect());
    int y = px(kReserveTitleTop);
    lblTitle->setGeometry(side, y, inner, px(kReserveTitleHeight));
    y += px(kReserveTitleHeight);
    lblDesc03->setGeometry(side, y, inner, px(kReserveDescHeight));
    y += px(kReserveDescHeight) + px(kReserveGap);

    const int calendarPanel =
        px(kReserveDescHeight) + px(kReserveMonthHeight) + px(kReserveCalendarHeight);
    panelCalendar->setGeometry(side, y, inner, calendarPanel);
    lblDesc01->setGeometry(0, 0, inner, px(kReserveDescHeight));
    const int arrow = px(kReserveArrow);
    const int monthTop = px(kReserveDescHeight);
    btnPrevMonth->setGeometry(0, monthTop, arrow, px(kReserveMonthHeight));
    btnNextMonth->setGeometry(inner - arrow, monthTop, arrow, px(kReserveMonthHeight));
    lblMonth->setGeometry(arrow, monthTop, qMax(0, inner - 2 * arrow), px(kReserveMonthHeight));
    calendar->setGeometry(0, monthTop + px(kReserveMonthHeight), inner, px(kReserveCalendarHeight));
    y += calendarPanel + px(kReserveGap);

    const int timePanel = px(kReserveDescHeight) + px(kReserveTimeHeight);
    panelTime->setGeometry(side, y, inner, timePanel);
    lblDesc02->setGeometry(0, 0, inner, px(kReserveDescHeight));
    const int box = px(kReserveTimeBoxWidth);
    const int colon = px(24);
    // Centres the two boxes with the colon between them: (376 - 2 * 108 - 24) / 2 = 68 at 96 DPI.
    const int boxesLeft = (inner - 2 * box - colon) / 2;
    const int boxTop = px(kReserveDescHeight);
    const int boxHeight = px(kReserveTimeHeight);
    const int step = px(kReserveStepWidth);
    // Lays out either box alike. In a box of 108 by 56 the editor runs from 4 to 76, and the two
    // step buttons stand one above the other from 78, each 26 high with 2 left free at the outer
    // edge.
    const auto layBox = [&](TFendixPanel *APanel, TFendixEdit *AEdit, TFendixButton *AUp,
                            TFendixButton *ADown, int ALeft) {
        APanel->setGeometry(ALeft, boxTop, box, boxHeight);
        AEdit->setGeometry(px(4), px(4), box - step - px(8), boxHeight - px(8));
        AUp->setGeometry(box - step - px(2), px(2), step, boxHeight / 2 - px(2));
        ADown->setGeometry(box - step - px(2), boxHeight / 2, step, boxHeight / 2 - px(2));
    };
    layBox(panelHour, edtHour, btnHourUp, btnHourDown, boxesLeft);
    lblColon->setGeometry(boxesLeft + box, boxTop, colon, boxHeight);
    layBox(panelMinute, edtMinute, btnMinuteUp, btnMinuteDown, boxesLeft + box + colon);
    y += timePanel + px(kReserveGap);

    lblReservationDateTime->setGeometry(side, y, inner, px(kReserveChosenHeight));
    y += px(kReserveChosenHeight);
    // The error row has its place even while it is hidden, so showing an error moves nothing else.
    panelError->setGeometry(side, y, inner, px(kReserveErrorHeight));
    lblError->setGeometry(0, 0, inner, px(kReserveErrorHeight));

    const int buttons = px(kReserveButtonsHeight);
    const int buttonSide = px(kReserveButtonSide);
    // Each button gets (424 - 32 - 8) / 2 = 192, so the right one starts at 216 and ends at 408,
    // 16 from the edge.
    const int half = (w - 2 * buttonSide - px(kReserveButtonGap)) / 2;
    // Measured from the bottom: 652 - 72 = 580. The error row above ends at 556, and the 56 high
    // buttons leave 16 below them.
    const int buttonTop = height() - buttons;
    btnCancel->setGeometry(buttonSide, buttonTop, half, px(kReserveButtonHeight));
    btnNext->setGeometry(buttonSide + half + px(kReserveButtonGap), buttonTop, half,
                         px(kReserveButtonHeight));
}
