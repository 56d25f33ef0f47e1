#pragma once

// The date-range popup of the completed-orders and balance-history pages: a month calendar on
// the server clock's today, a range picked in two clicks, and Apply, which accepts a range of at
// most 30 days that starts no earlier than the limit allows (else the reason shows under the
// calendar and the popup stays). Cancel gives back the dates it was opened with. GUI thread
// only.

#include "UFendixFormBases.h"
#include "UTypes.Base.h"

class TFendixButton;
class TFendixCalendar;
class TFendixLabel;
class TFendixPanel;

class TFrmSelectDate final : public TFendixPopupForm
{
    Q_OBJECT
public:
    // Data: [fromDate, toDate (inclusive), limit in days].
    explicit TFrmSelectDate(const TCreateArgs &AArgs);

    // True when applied; AFromDate and AToDate are written back in every case (unchanged after
    // a cancel). AToDate is the last day of the range.
    static bool Execute(QWidget *AParentForm, TFendixFormAnalytic *ACaller, int ADurationMs,
                        quint8 AAlphaBlend, const QColor &ABackColor, int ALimitDate,
                        TDateTime &AToDate, TDateTime &AFromDate);

    [[nodiscard]] TFendixCalendar *Calendar() const { return calendar; }
    [[nodiscard]] TFendixButton *ApplyButton() const { return btnApply; }
    [[nodiscard]] TFendixButton *CancelButton() const { return btnCancel; }
    [[nodiscard]] TFendixPanel *ErrorPanel() const { return panelError; }
    [[nodiscard]] TFendixLabel *ErrorLabel() const { return lblError; }
    [[nodiscard]] TFendixLabel *MonthLabel() const { return lblMonth; }
    [[nodiscard]] TDateTime FromDate() const { return FFromDate; }
    [[nodiscard]] TDateTime ToDate() const { return FToDate; }

    void actApplyExecute();

protected:
    void showEvent(QShowEvent *AEvent) override;

private:
    void RefreshMonth();

    TFendixPanel *panelMain;
    TFendixLabel *lblMonth;
    TFendixButton *btnPrevMonth;
    TFendixButton *btnNextMonth;
    TFendixCalendar *calendar;
    TFendixPanel *panelError;
    TFendixLabel *lblError;
    TFendixButton *btnCancel;
    TFendixButton *btnApply;
    TDateTime FOpenedFrom = 0;
    TDateTime FOpenedTo = 0;
    TDateTime FFromDate = 0;
    TDateTime FToDate = 0;
    int FLimitDays = 0;
    bool FStarted = false;
};
