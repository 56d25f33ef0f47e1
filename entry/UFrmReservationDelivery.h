#pragma once

// The reservation popup of an order sheet: the day on a calendar (today up to a month ahead) and
// the hour and minute in two small editors with their steps; the chosen moment shows under them.
// Only the select button writes into the order (reserved, its wished drop time with 59 seconds),
// and only when the moment is at least 90 minutes and at most a calendar month ahead, at whole
// ten minutes; otherwise the error line says why and the popup stays. Made, run and freed by
// each Execute. GUI thread only.

#include "UFendixFormBases.h"

#include <QDate>

class TFendixButton;
class TFendixCalendar;
class TFendixEdit;
class TFendixLabel;
class TFendixPanel;
class TOrder;

class TFrmReservationDelivery final : public TFendixPopupForm
{
    Q_OBJECT
public:
    TFrmReservationDelivery(const TCreateArgs &AArgs, TOrder *AOrder);

    // Opens it over the main window for AOrder; true when the store chose a moment (written into
    // AOrder).
    static bool Execute(TFendixFormAnalytic *ACaller, TOrder &AOrder);

    [[nodiscard]] TFendixCalendar *Calendar() const { return calendar; }
    [[nodiscard]] TFendixEdit *HourEdit() const { return edtHour; }
    [[nodiscard]] TFendixEdit *MinuteEdit() const { return edtMinute; }
    [[nodiscard]] TFendixButton *HourUp() const { return btnHourUp; }
    [[nodiscard]] TFendixButton *HourDown() const { return btnHourDown; }
    [[nodiscard]] TFendixButton *MinuteUp() const { return btnMinuteUp; }
    [[nodiscard]] TFendixButton *MinuteDown() const { return btnMinuteDown; }
    [[nodiscard]] TFendixButton *PrevMonthButton() const { return btnPrevMonth; }
    [[nodiscard]] TFendixButton *NextMonthButton() const { return btnNextMonth; }
    [[nodiscard]] TFendixLabel *MonthLabel() const { return lblMonth; }
    [[nodiscard]] TFendixLabel *ChosenLabel() const { return lblReservationDateTime; }
    [[nodiscard]] TFendixPanel *ErrorPanel() const { return panelError; }
    [[nodiscard]] TFendixLabel *ErrorLabel() const { return lblError; }
    [[nodiscard]] TFendixButton *SelectButton() const { return btnNext; }
    [[nodiscard]] TFendixButton *CloseButton() const { return btnCancel; }

protected:
    void showEvent(QShowEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void Start();
    void DayChosen();
    void Step(TFendixEdit *AEdit, bool AUp);
    void EditorLeft(TFendixEdit *AEdit);
    void RefreshChosen();
    void RefreshMonth();
    void Select();
    void SetPanelFocused(TFendixPanel *APanel, bool AFocused);
    void LayOut();

    TOrder *FOrder;
    bool FStarted = false;

    TFendixPanel *panelMain;
    TFendixLabel *lblTitle;
    TFendixLabel *lblDesc03;
    TFendixPanel *panelCalendar;
    TFendixLabel *lblDesc01;
    TFendixLabel *lblMonth;
    TFendixButton *btnPrevMonth;
    TFendixButton *btnNextMonth;
    TFendixCalendar *calendar;
    TFendixPanel *panelTime;
    TFendixLabel *lblDesc02;
    TFendixPanel *panelHour;
    TFendixEdit *edtHour;
    TFendixButton *btnHourUp;
    TFendixButton *btnHourDown;
    TFendixLabel *lblColon;
    TFendixPanel *panelMinute;
    TFendixEdit *edtMinute;
    TFendixButton *btnMinuteUp;
    TFendixButton *btnMinuteDown;
    TFendixLabel *lblReservationDateTime;
    TFendixPanel *panelError;
    TFendixLabel *lblError;
    TFendixButton *btnNext;
    TFendixButton *btnCancel;
};
