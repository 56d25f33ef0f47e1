/*
 * Builds a fixed-size popup around a month calendar and turns the range picked there into two day
 * values. Execute packs the caller's dates and limit into the popup's data, the constructor
 * unpacks them, and the first showEvent puts them on the calendar. Apply runs the range through
 * CheckSelectDate: a refusal fills the error panel, while an accepted range goes into FFromDate
 * and FToDate and ends the popup. Until then those two fields hold the opened dates, so Execute
 * can copy them back to the caller however the popup ends.
 */
#include "UFrmSelectDate.h"

#include "UCompletedOrderRules.h"
#include "UConvertUtils.h"
#include "UFendixButtons.h"
#include "UFendixCalendars.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFrameParts.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "USystemTimes.h"

#include <QDateTime>

#include <cmath>

namespace {

// Design sizes at 96 DPI.
constexpr int kSelectDateWidth = 400;
constexpr int kSelectDateSide = 24;
constexpr int kSelectDateMonthTop = 24;
constexpr int kSelectDateMonthHeight = 36;
constexpr int kSelectDateArrow = 36;
constexpr int kSelectDateCalendarTop = 72;
constexpr int kSelectDateCalendarHeight = 264;
constexpr int kSelectDateDayHeight = 26;
constexpr int kSelectDateDayMargin = 6;
constexpr int kSelectDateErrorHeight = 40;
constexpr int kSelectDateButtonHeight = 56;
constexpr int kSelectDateButtonGap = 8;
constexpr int kSelectDateBottom = 16;
// The positions add up from the calendar down: 72 + 264 + 4 puts the error at 340, 340 + 40 + 4
// the buttons at 384, and 384 + 56 + 16 makes the popup 456 high. Changing one height moves
// everything below it.
constexpr int kSelectDateErrorTop = kSelectDateCalendarTop + kSelectDateCalendarHeight + 4;
constexpr int kSelectDateButtonsTop = kSelectDateErrorTop + kSelectDateErrorHeight + 4;
constexpr int kSelectDateHeight =
    kSelectDateButtonsTop + kSelectDateButtonHeight + kSelectDateBottom;

// Drops the time of day, since the calendar works in whole days.
QDate DayOf(TDateTime AValue)
{
    return DateTimeToQDateTime(AValue).date();
}

// The reverse of DayOf for a day picked in the calendar. ADay must be valid, which actApplyExecute
// checks first.
TDateTime ValueOf(const QDate &ADay)
{
    return EncodeDateTime(ADay.year(), ADay.month(), ADay.day());
}

} // namespace

TFrmSelectDate::TFrmSelectDate(const TCreateArgs &AArgs) : TFendixPopupForm(AArgs)
{
    using FrameParts::Make;
    setObjectName(QStringLiteral("FrmSelectDate"));
    setWindowTitle(QStringLiteral("날자 선택 팝업"));
    resize(kSelectDateWidth, kSelectDateHeight);
    panelMain = Make<TFendixPanel>(this, "panels-background", "panelMain");
    panelMain->setGeometry(0, 0, kSelectDateWidth, kSelectDateHeight);
    lblMonth = FrameParts::Label(panelMain, "labels-body1-medium-black", "lblMonth");
    lblMonth->SetAlignment(TAlignment::taCenter);
    lblMonth->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    lblMonth->setGeometry(kSelectDateSide + kSelectDateArrow, kSelectDateMonthTop,
                          kSelectDateWidth - 2 * (kSelectDateSide + kSelectDateArrow),
                          kSelectDateMonthHeight);
    btnPrevMonth = Make<TFendixButton>(panelMain, "buttons-noborder-regular", "btnPrevMonth");
    btnPrevMonth->SetText(QStringLiteral("\u2039"));
    btnPrevMonth->setGeometry(kSelectDateSide, kSelectDateMonthTop, kSelectDateArrow,
                              kSelectDateMonthHeight);
    btnNextMonth = Make<TFendixButton>(panelMain, "buttons-noborder-regular", "btnNextMonth");
    btnNextMonth->SetText(QStringLiteral("\u203a"));
    btnNextMonth->setGeometry(kSelectDateWidth - kSelectDateSide - kSelectDateArrow,
                              kSelectDateMonthTop, kSelectDateArrow, kSelectDateMonthHeight);
    calendar = Make<TFendixCalendar>(panelMain, "calendars", "calendar");
    calendar->SetUseToDate(true);
    calendar->SetCanSelectPast(true);
    calendar->SetCanSelectFuture(false);
    // The cast keeps the fraction: 352 / 7 is about 50.29, where integer division would give 50
    // and leave 2 pixels of the width unused.
    calendar->SetDayWidth(double(kSelectDateWidth - 2 * kSelectDateSide) / 7);
    calendar->SetDayHeight(kSelectDateDayHeight);
    calendar->SetDayVerticalMargin(kSelectDateDayMargin);
    calendar->setGeometry(kSelectDateSide, kSelectDateCalendarTop,
                          kSelectDateWidth - 2 * kSelectDateSide, kSelectDateCalendarHeight);
    // The error has its own 40 pixels even while hidden, so showing it moves nothing and the popup
    // needs no resize.
    panelError = Make<TFendixPanel>(panelMain, "panel-noborder", "panelError");
    panelError->setGeometry(kSelectDateSide, kSelectDateErrorTop,
                            kSelectDateWidth - 2 * kSelectDateSide, kSelectDateErrorHeight);
    lblError = FrameParts::Label(panelError, "labels-captions-regular-red", "lblError");
    lblError->SetAlignment(TAlignment::taCenter);
    lblError->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    lblError->SetMultiLine(true);
    lblError->setGeometry(0, 0, kSelectDateWidth - 2 * kSelectDateSide, kSelectDateErrorHeight);
    panelError->hide();
    // (400 - 48 - 8) / 2 = 172: Cancel spans 24 to 196 and Apply 204 to 376, which leaves the same
    // 24 at the right side.
    const int buttonWidth = (kSelectDateWidth - 2 * kSelectDateSide - kSelectDateButtonGap) / 2;
    btnCancel = Make<TFendixButton>(panelMain, "buttons-outlined-large-primary", "btnCancel");
    btnCancel->SetTextLocaleId(QStringLiteral("text.Commons.Cancel"));
    btnCancel->SetText(QStringLiteral("취소"));
    btnCancel->setGeometry(kSelectDateSide, kSelectDateButtonsTop, buttonWidth,
                           kSelectDateButtonHeight);
    btnApply = Make<TFendixButton>(panelMain, "buttons-depressed-large-primary", "btnApply");
    btnApply->SetTextLocaleId(QStringLiteral("text.Commons.Apply"));
    btnApply->SetText(QStringLiteral("적용"));
    btnApply->setGeometry(kSelectDateSide + buttonWidth + kSelectDateButtonGap,
                          kSelectDateButtonsTop, buttonWidth, kSelectDateButtonHeight);

    // The order must match the list Execute builds: from, to, limit. With fewer than three values
    // the dates and the limit stay 0.
    const QVariantList &data = Data();
    if (data.size() >= 3) {
        FOpenedFrom = data.at(0).toDouble();
        FOpenedTo = data.at(1).toDouble();
        FLimitDays = data.at(2).toInt();
    }
    // The result starts as the opened range, so an end without Apply reports no change.
    FFromDate = FOpenedFrom;
    FToDate = FOpenedTo;

    // The arrows only move the calendar; the label follows its signal, so it needs no update of
    // its own in their handlers.
    connect(calendar, &TFendixCalendar::MonthChanged, this, [this] { RefreshMonth(); });
    // A new pick makes the shown reason out of date, so it goes until the next Apply.
    connect(calendar, &TFendixCalendar::SelectedDateChanged, this, [this] { panelError->hide(); });
    connect(btnPrevMonth, &TFendixButton::Clicked, this, [this] { calendar->DecreaseMonth(); });
    connect(btnNextMonth, &TFendixButton::Clicked, this, [this] { calendar->IncreaseMonth(); });
    connect(btnApply, &TFendixButton::Clicked, this, [this] { actApplyExecute(); });
    connect(btnCancel, &TFendixButton::Clicked, this, [this] {
        FFromDate = FOpenedFrom;
        FToDate = FOpenedTo;
        SetModalResult(ModalResults::mrCancel);
    });
    EnableDragBy(panelMain);
}

// AToDate comes before AFromDate here, while the data list has them the other way round. Both have
// the same type, so swapped arguments still compile.
bool TFrmSelectDate::Execute(QWidget *AParentForm, TFendixFormAnalytic *ACaller, int ADurationMs,
                             quint8 AAlphaBlend, const QColor &ABackColor, int ALimitDate,
                             TDateTime &AToDate, TDateTime &AFromDate)
{
    // The popup's end writes into these locals by reference, so it has to come before ExecuteMade
    // returns. They start as the caller's dates, which therefore survive if no popup ever reports
    // an end.
    TDateTime from = AFromDate;
    TDateTime to = AToDate;
    const TModalResult result =
        ExecuteMade(AParentForm, ACaller, {AFromDate, AToDate, ALimitDate},
                    [&from, &to, ADurationMs, AAlphaBlend,
                     ABackColor](const TCreateArgs &AArgs) -> TFendixPopupForm * {
                        // The arguments handed in are const and the popup takes them at
                        // construction, so the caller's fade and colour values go into a copy
                        // beforehand.
                        TCreateArgs args = AArgs;
                        args.DurationMs = ADurationMs;
                        args.AlphaBlend = AAlphaBlend;
                        args.BackColor = ABackColor;
                        auto *popup = new TFrmSelectDate(args);
                        // The chosen range leaves with the popup's end, whatever the result.
                        QObject::connect(popup, &TFendixFormBase::ModalRunFinished, popup,
                                         [popup, &from, &to](TModalResult) {
                                             from = popup->FromDate();
                                             to = popup->ToDate();
                                         });
                        return popup;
                    });
    AFromDate = from;
    AToDate = to;
    return result == ModalResults::mrOk;
}

// Sets the calendar up on the first show only. A widget can be shown again, for instance after
// being hidden, and without FStarted that would put the opened range back over the one being
// picked.
void TFrmSelectDate::showEvent(QShowEvent *AEvent)
{
    TFendixPopupForm::showEvent(AEvent);
    if (FStarted)
        return;
    FStarted = true;
    panelError->hide();
    calendar->SetToday(DayOf(std::floor(SystemNow())));
    calendar->SelectDate(DayOf(FOpenedFrom), DayOf(FOpenedTo));
    // Called directly so that the label is filled even when selecting the range did not change the
    // month.
    RefreshMonth();
}

// The month goes in without a leading zero: March 2024 passes "2024" and "3".
void TFrmSelectDate::RefreshMonth()
{
    lblMonth->SetText(
        FormatLocaleTexts(LocaleText(QStringLiteral("formats.year-month")),
                          {QString::number(calendar->Year()), QString::number(calendar->Month())}));
}

// Reads the calendar, not the fields, and writes the fields only once the range is accepted; a
// refused range leaves them as they were.
void TFrmSelectDate::actApplyExecute()
{
    const QDate fromDay = calendar->FromDate();
    // After a single click there may be no end day yet; the range is then that one day, so picking
    // only the 5th applies the 5th to the 5th.
    const QDate toDay = calendar->ToDate().isValid() ? calendar->ToDate() : fromDay;
    // With no day picked, Apply does nothing and the popup stays open without a reason.
    if (!fromDay.isValid())
        return;
    const TDateTime from = ValueOf(fromDay);
    const TDateTime to = ValueOf(toDay);
    // Read anew at each Apply, so a popup left open past midnight is checked against the new day.
    // Unlike the value given to the calendar, it keeps its time of day.
    const TDateTime today = SystemNow();
    using namespace CompletedOrders;
    const TSelectDateCheck check = CheckSelectDate(from, to, today, FLimitDays);
    if (check != TSelectDateCheck::sdcAccepted) {
        lblError->SetText(SelectDateErrorText(check, from, today, FLimitDays));
        panelError->show();
        return;
    }
    FFromDate = from;
    FToDate = to;
    SetModalResult(ModalResults::mrOk);
}
