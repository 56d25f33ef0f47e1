#pragma once

#include "UFendixFormBases.h"
#include "UNotificationWindows.h"

#include <QString>

class TFendixLabel;
class TFendixPanel;

enum class TToastType { totInfo, totWarning };

// The one short-notice window of the program: a full-width strip that rises out of the bottom
// edge of a form, shows one line of text for a while and sinks back. Callers only call
// ShowToast and keep no reference; a new toast replaces the shown one at once (toasts are not
// queued). The window stays above the others, is never activated and never takes the focus.
// In low-performance mode it appears and vanishes without sliding.
//
// There is at most one toast window in the process; it keeps the durations and opacity of the
// call that created it (the program always passes 2000 ms, 150 ms and 255; tests pass short
// ones) and is freed when closed (the next ShowToast makes a new one) or by FreeToast at the
// end of the program. It rises and sinks through the notification windows' one slide
// (TNotificationSlide). GUI thread only.
class TFrmToastMessage final : public TFendixFormBase
{
    Q_OBJECT
public:
    static constexpr int kDefaultShowDurationMs = 2000;
    static constexpr int kDefaultTransitionDurationMs = 150;
    static constexpr quint8 kDefaultMaxAlpha = 255;

    // Made by ShowToast only (public for the form base's creation sequence).
    TFrmToastMessage(int AShowDuration, int ATransitionDuration, quint8 AMaxAlpha);

    // Docks the toast to AParentForm's window (the main form when null; nothing without one).
    static void ShowToast(QWidget *AParentForm, const QString &AMessage, TToastType AType,
                          int AShowDuration = kDefaultShowDurationMs,
                          int ATransitionDuration = kDefaultTransitionDurationMs,
                          quint8 AMaxAlpha = kDefaultMaxAlpha);
    // Starts the slide-out of a shown toast now (a click on its text does the same).
    static void HideToast();
    // Frees the toast window (the program's end; tests between cases).
    static void FreeToast();
    // The toast window, or nullptr.
    [[nodiscard]] static TFrmToastMessage *Instance();

    using TPhase = TNotificationSlide::TPhase;

    [[nodiscard]] TPhase Phase() const { return FSlide.Phase(); }
    [[nodiscard]] QString Message() const { return FMessage; }
    [[nodiscard]] TToastType ToastType() const { return FToastType; }
    [[nodiscard]] int ToastHeight() const { return FHeight; }
    [[nodiscard]] int ShowDuration() const { return FSlide.ShowMs(); }
    [[nodiscard]] int TransitionDuration() const { return FSlide.TransitionMs(); }
    [[nodiscard]] TFendixPanel *Panel() const { return panelToast; }
    [[nodiscard]] TFendixLabel *Label() const { return lblDesc; }

protected:
    void showEvent(QShowEvent *AEvent) override;
    void hideEvent(QHideEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void PlaceAt(int ATop);

    TFendixPanel *panelToast;
    TFendixLabel *lblDesc;
    TNotificationSlide FSlide;

    QString FMessage;
    TToastType FToastType = TToastType::totInfo;
    int FHeight = 0;
};
