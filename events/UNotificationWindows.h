#pragma once

#include "UFendixFormBases.h"

#include <QPointer>

class TFendixLabel;
class TFendixPanel;

// A notification window (status popup, toast, widget, their badges and messages): above the
// other windows, without a frame, never activated and never focused.
void SetUpNotificationWindow(QWidget *AWindow);
// Clips AWindow to its rectangle with corners of ARadius pixels (its height / 2: a pill).
void SetRoundedMask(QWidget *AWindow, double ARadius);

// A red pill that counts the notifications waiting behind the ones shown ("+n"): the alarm
// stack's counter under its fifth alarm and the status popup's badge above it. A notification
// window at kAlpha opacity; each kind is one window for the process, made on first use
// (OneWindow) and kept until freed. GUI thread only.
class TFrmWaitingCount : public TFendixFormBase
{
    Q_OBJECT
public:
    static constexpr int kWidth = 88;
    static constexpr int kHeight = 22;
    static constexpr int kAlpha = 211;

    [[nodiscard]] TFendixLabel *CountLabel() const { return lblCnt; }
    void SetCount(int ACnt);
    // Shows the pill with its right edge at ARight and its top at ATop, screen coordinates.
    void ShowAt(int ARight, int ATop);

protected:
    TFrmWaitingCount();
    void resizeEvent(QResizeEvent *AEvent) override;

    // The one window of kind T: made when AMake and there is none.
    template <class T> [[nodiscard]] static T *OneWindow(bool AMake)
    {
        static QPointer<T> window;
        if (!window && AMake)
            window = CreateForm<T>();
        return window.data();
    }

private:
    TFendixPanel *panelMain;
    TFendixLabel *lblCnt;
};
