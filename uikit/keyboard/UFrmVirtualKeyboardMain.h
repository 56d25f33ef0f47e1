#pragma once

#include "UAnimatedValues.h"
#include "UComponentTypes.h"
#include "UFendixFormBases.h"
#include "UFendixScreens.h"
#include "UFrameKeyboardBase.h"
#include "UHangulComposer.h"

#include <QPointer>
#include <QRect>

#include <functional>

class TFendixImage;
class TFendixPanel;
class TFrameKeyboardAddress;
class TFrameKeyboardGeneral;
class TFrameKeyboardNumeric;

// The on-screen keyboard: a borderless strip at the bottom of the work area that slides up
// while fading in, lifts the form holding the edit out of its way, and turns touches on its
// keys into text for that edit, which keeps the keyboard focus throughout. It can shrink to a
// handle and comes back when the handle is touched.
//
// It stays inside the program: the window never takes the focus or activation, receives only
// the presses made on it (no system-wide mouse hook), and sends keys (QKeyEvent) and
// compositions (QInputMethodEvent) to its target control alone; Hangul is composed here
// (THangulComposer), the system's input method is never switched. The target and its container
// are guarded: one destroyed during a slide is never touched again.
//
// One window per process (VirtualKeyboard()). GUI thread only.
class TFrmVirtualKeyboardMain final : public TFendixFormBase, public IFendixVirtualKeyboard
{
    Q_OBJECT
public:
    // Run once when the keyboard has come up; set AHandled to keep the focus where it is.
    using TVirtualKeyboardActivatedEvent =
        std::function<void(QObject *ASender, QWidget *ATargetControl, bool &AHandled)>;
    using TOnTransition = std::function<void(TFrmVirtualKeyboardMain *ASender)>;

    static constexpr int kDesignWidth = 1024;
    static constexpr int kDesignHeight = 226;
    static constexpr int kHandleHeight = 72;
    static constexpr int kTransitionMs = 180;
    static constexpr int kShownAlpha = 245;

    explicit TFrmVirtualKeyboardMain(QWidget *AParent = nullptr);
    ~TFrmVirtualKeyboardMain() override;

    // IFendixVirtualKeyboard
    [[nodiscard]] bool IsActive() const override { return FActivated; }
    [[nodiscard]] QWidget *TargetControl() const override { return FTargetControl; }
    [[nodiscard]] bool IsShrunk() const override { return FShrinked; }
    void ActivateKeyboard(TKeyboardType AType, QWidget *AControl, QWidget *AContainer) override;
    void DeactivateKeyboard() override;

    void ActivateKeyboard(TKeyboardType AKeyboardType, QWidget *ATargetControl,
                          QWidget *ATargetContainer,
                          const TVirtualKeyboardActivatedEvent &AOnVirtualKeyboardActivated);
    void ShrinkKeyboard();

    [[nodiscard]] TKeyboardType KeyboardType() const { return FKeyboardType; }
    void SetKeyboardType(TKeyboardType V);
    void SetActivated(bool V);
    void SetShrinked(bool V);
    [[nodiscard]] QWidget *TargetContainer() const { return FTargetContainer; }

    // Window rectangle and alpha at the start and end of the running (or last) slide.
    void DoTransition(int ABeforeAlphaBlend, int AAfterAlphaBlend, const QRect &ABeforeRect,
                      const QRect &AAfterRect, int ADurationMs,
                      const TOnTransition &AOnAfterTransition);
    [[nodiscard]] bool IsTransitionRunning() const { return FTransition.IsRunning(); }
    [[nodiscard]] QRect AfterRect() const { return FAfterRect; }
    [[nodiscard]] int AfterAlphaBlend() const { return FAfterAlphaBlend; }
    [[nodiscard]] int AlphaBlend() const { return FAlphaBlend; }
    // The full keyboard's rectangle when it was last brought up.
    [[nodiscard]] QRect KeyboardRect() const { return FKeyboardRect; }
    [[nodiscard]] QRect ContainerRect() const { return FContainerRect; }
    [[nodiscard]] QRect DestContainerRect() const { return FDestContainerRect; }
    [[nodiscard]] bool DoTransitionTargetContainer() const { return FDoTransitionTargetContainer; }

    [[nodiscard]] TFrameKeyboardGeneral *FrameGeneral() const { return FFrameKeyboardGeneral; }
    [[nodiscard]] TFrameKeyboardNumeric *FrameNumeric() const { return FFrameKeyboardNumeric; }
    [[nodiscard]] TFrameKeyboardAddress *FrameAddress() const { return FFrameKeyboardAddress; }
    [[nodiscard]] TFendixImage *ImgShow() const { return FImgShow; }
    // The pad shown now, or nullptr.
    [[nodiscard]] TFrameKeyboardBase *VisibleFrame() const;

    // A press or release at a screen point on this window (its own mouse events call these).
    void HandlePointer(TKeyAction AAction, const QPoint &AGlobalPoint);

protected:
    void PlaceAfterRescale(const QRect &APrevGeometry) override;
    void mousePressEvent(QMouseEvent *AEvent) override;
    void mouseReleaseEvent(QMouseEvent *AEvent) override;
    void mouseDoubleClickEvent(QMouseEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    [[nodiscard]] double Scale() const;
    [[nodiscard]] int ScaledWidth() const;
    [[nodiscard]] int ScaledHeight() const;
    [[nodiscard]] int ScaledHandleHeight() const;
    [[nodiscard]] int WorkAreaBottom() const;
    [[nodiscard]] int ResidentLeft() const;
    // The container's rectangle: screen coordinates for a window, its parent's otherwise.
    [[nodiscard]] static QRect ContainerGeometry(const QWidget *AContainer);
    // While a modal window runs, the keyboard window belongs to the window it types into.
    void BelongToTargetWindow();
    // Tells the container it goes back (its deactivation event) and aims its slide from where
    // it is now to its place before the keyboard came.
    void SendContainerBack();
    void SetContainerTopLeft(const QPoint &ATopLeft);
    void TransitionStep();
    void TransitionEnded();
    void MoveContainer(double ADelta);
    void HideFrames();
    void LayoutChildren();
    void FocusTarget();

    // Typing into the target.
    void TypeHit(const TKeyboardHit &AHit);
    void SendKey(QWidget *AEditor, int AKey, bool AShift, const QString &AText);
    void SendComposition(QWidget *AEditor, const QString &ACommit, const QString &APreedit);
    // Ends a running composition in the target (nothing when none runs).
    void CommitComposition();

    TFendixPanel *FPanelMain;
    TFendixImage *FImgShow;
    TFrameKeyboardGeneral *FFrameKeyboardGeneral;
    TFrameKeyboardNumeric *FFrameKeyboardNumeric;
    TFrameKeyboardAddress *FFrameKeyboardAddress;

    TKeyboardType FKeyboardType = TKeyboardType::ktDefault;
    bool FActivated = false;
    bool FShrinked = false;
    QPointer<QWidget> FTargetControl;
    QPointer<QWidget> FTargetContainer;
    bool FHasMonitor = false;
    TScreenInfo FMonitor;
    int FBeforeAlphaBlend = 0;
    int FAfterAlphaBlend = 0;
    int FAlphaBlend = 0;
    QRect FBeforeRect;
    QRect FAfterRect;
    QRect FKeyboardRect;
    TOnTransition FOnAfterTransition;
    int FPrevWidth = 0;
    QRect FContainerRect;
    QRect FDestContainerRect;
    bool FDoTransitionTargetContainer = false;
    bool FDoTransitionIn = false;
    // The keyboard has moved the container away from FContainerRect and not yet back.
    bool FContainerLifted = false;
    TAnimatedValue FTransition; // linear 0 -> 1; eased in and out when applied
    THangulComposer FComposer;
    QPointer<QWidget> FComposingEditor; // the editor holding the running composition
    bool FHandlePressed = false;
};

// The one keyboard window of the process, made on first use and freed when the application
// ends.
[[nodiscard]] TFrmVirtualKeyboardMain &VirtualKeyboard();
// Installs the keyboard for the form bases (entering an edit may then bring it up). The window
// itself is made the first time it is needed.
void InstallVirtualKeyboard();
// Whether the keyboard window has been made.
[[nodiscard]] bool HasVirtualKeyboardWindow();
// Rescales the keyboard window, when it exists, by ATargetScale / APrevScale (the program moved
// to another monitor or changed its size); standing, it keeps its place at the bottom of the
// work area.
void RearrangeVirtualKeyboardScale(double APrevScale, double ATargetScale);
