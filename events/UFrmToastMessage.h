#pragma once

#include "UAnimatedValues.h"
#include "UFendixFormBases.h"

#include <QPointer>
#include <QString>
#include <QTimer>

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
// end of the program. The slides run on the kit's animation driver. GUI thread only.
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

    enum class TPhase { Hidden, SlidingIn, Shown, SlidingOut };

    [[nodiscard]] TPhase Phase() const { return FPhase; }
    [[nodiscard]] QString Message() const { return FMessage; }
    [[nodiscard]] TToastType ToastType() const { return FToastType; }
    [[nodiscard]] int ToastHeight() const { return FHeight; }
    [[nodiscard]] int ShowDuration() const { return FShowDuration; }
    [[nodiscard]] int TransitionDuration() const { return FTransitionDuration; }
    [[nodiscard]] TFendixPanel *Panel() const { return panelToast; }
    [[nodiscard]] TFendixLabel *Label() const { return lblDesc; }

protected:
    void showEvent(QShowEvent *AEvent) override;
    void hideEvent(QHideEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void StopAll();
    void StartSlide(TPhase APhase);
    void SlideStep();
    void SlideEnded();
    void ShowEnded();
    void ApplyOpacity(int AAlpha);
    void PlaceAt(int ATop);
    [[nodiscard]] int ParentBottom() const { return FParentTop + FParentHeight; }
    [[nodiscard]] static bool LowPerformance();

    TFendixPanel *panelToast;
    TFendixLabel *lblDesc;
    QTimer tmrShow;
    TAnimatedValue FSlide; // FDelta: 0 .. FTransitionDuration over the slide

    QString FMessage;
    TToastType FToastType = TToastType::totInfo;
    quint8 FMaxAlpha;
    int FTransitionDuration;
    int FShowDuration;
    int FParentLeft = 0;
    int FParentTop = 0;
    int FParentWidth = 0;
    int FParentHeight = 0;
    int FHeight = 0;
    TPhase FPhase = TPhase::Hidden;
};
