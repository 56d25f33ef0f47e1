#pragma once

#include "UFendixFormBases.h"
#include "UNotificationWindows.h"

#include <QPointer>
#include <QRect>
#include <QString>

class QGraphicsOpacityEffect;
class TFendixLabel;
class TFendixPanel;

enum class TToastType { totInfo, totWarning };

// The one short notice of the program: a full-width strip that rises out of the bottom edge of a
// form, shows one line of text for a while and sinks back. Callers only call ShowToast and keep
// no reference; a new toast replaces the shown one at once (toasts are not queued). It is never
// focused. In low-performance mode it appears and vanishes without sliding.
//
// It may arrive while staff work, so it stands inside the program's windows as the other notices
// do, never above them: a child of the form's window (it goes with the window when that is
// minimised, and another program's window over the window covers it), above the page and beneath
// the drop-down lists open there. While a popup of the program is open over the form, or the form
// is a popup itself, it stands in that popup's dimming at the bottom edge of the window the popup
// dims: above the dimmed page, where it reads, and beneath the popup, whose controls it never
// covers; its text keeps to the part of its strip the popup leaves free. When that popup goes,
// the toast stays where it stands, in the window beneath. Where the status strip stands at the
// foot of the window (TFrmStatusMessage), a toast that comes rises above it, and stands beneath
// it: the strip's close button always shows and takes presses. For its first
// TPressSettle::kPressSettleMs a press on it goes to what lies beneath (it was aimed there); once
// it stood, a press on it is its own (a click on its text sends it away). As it goes, a press on
// the place where it stood does nothing, while it sinks and for TPressSettle::kPressSettleMs after:
// it was aimed at the toast, not at what its going uncovers (the kit's judge, TPressSettle). For
// a form that is not shown, nothing is shown; one whose window is hidden (not minimised) goes with
// it and does not come back when the window shows again.
//
// There is at most one toast in the process; it keeps the durations and opacity of the call that
// made it (the program always passes 2000 ms, 150 ms and 255; tests pass short ones) and is freed
// when closed or with its window (the next ShowToast makes a new one), or by FreeToast at the end
// of the program. It rises and sinks through the notices' one slide (TNotificationSlide).
// GUI thread only.
class TFrmToastMessage final : public TFendixFormBase
{
    Q_OBJECT
public:
    static constexpr int kDefaultShowDurationMs = 2000;
    static constexpr int kDefaultTransitionDurationMs = 150;
    static constexpr quint8 kDefaultMaxAlpha = 255;

    // Made by ShowToast only (public for the form base's creation sequence), in AHost.
    TFrmToastMessage(QWidget *AHost, int AShowDuration, int ATransitionDuration, quint8 AMaxAlpha);
    ~TFrmToastMessage() override;

    // Docks the toast to AParentForm's window (the main form when null; nothing without one).
    static void ShowToast(QWidget *AParentForm, const QString &AMessage, TToastType AType,
                          int AShowDuration = kDefaultShowDurationMs,
                          int ATransitionDuration = kDefaultTransitionDurationMs,
                          quint8 AMaxAlpha = kDefaultMaxAlpha);
    // Starts the slide-out of a shown toast now (a click on its text does the same).
    static void HideToast();
    // Frees the toast window (the program's end; tests between cases).
    static void FreeToast();
    // The toast, or nullptr.
    [[nodiscard]] static TFrmToastMessage *Instance();

    using TPhase = TNotificationSlide::TPhase;

    [[nodiscard]] TPhase Phase() const { return FSlide.Phase(); }
    [[nodiscard]] QString Message() const { return FMessage; }
    [[nodiscard]] TToastType ToastType() const { return FToastType; }
    [[nodiscard]] int ToastHeight() const { return FHeight; }
    [[nodiscard]] int ShowDuration() const { return FSlide.ShowMs(); }
    [[nodiscard]] int TransitionDuration() const { return FSlide.TransitionMs(); }
    // Presses on it are its own (else they go to what lies beneath).
    [[nodiscard]] bool TakesPresses() const { return FPresses.Taken(); }
    [[nodiscard]] TFendixPanel *Panel() const { return panelToast; }
    [[nodiscard]] TFendixLabel *Label() const { return lblDesc; }

protected:
    void showEvent(QShowEvent *AEvent) override;
    void hideEvent(QHideEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;
    // The popup over the dimming it stands in goes: see LeaveDimming.
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    // Moves into AHost (a window or a dimming over it) where it stands, and watches a dimming it
    // stands in.
    void StandIn(QWidget *AHost);
    // The popup whose dimming it stands in goes: it stands on, where it is, in the window beneath.
    void LeaveDimming();
    // The status strip standing in its host stands above it: the strip's close always shows.
    void StandBeneathTheStrip();
    // ATop: in its host, as the slide counts.
    void PlaceAt(int ATop);
    void LayOutText();
    // It starts to go: a press on the place where it stands does nothing, and it takes none.
    void Leaving();
    void Finish();

    TFendixPanel *panelToast;
    TFendixLabel *lblDesc;
    TNotificationSlide FSlide;
    TNoticePresses FPresses;
    QRect FLeftPlace;           // where it stood shown as it went, in its host
    QPointer<QWidget> FWatched; // the popup over the dimming it stands in
    QGraphicsOpacityEffect *FOpacity = nullptr;
    bool FMoving = false; // between two hosts: shown and hidden on, not anew

    QString FMessage;
    TToastType FToastType = TToastType::totInfo;
    int FHeight = 0;
};

// Where in a toast of AToast's size (its own coordinates) its text reads whole when ACovered,
// the part a popup covers, is hidden: the whole toast when nothing is covered; else the free rows
// above or below the popup, the taller, when they hold a line of ATextHeight; else the wider free
// side beside it.
[[nodiscard]] QRect ToastTextRect(const QSize &AToast, const QRect &ACovered, int ATextHeight);
