#pragma once

// The window test kit: what every test of a kit control, a window or a page uses to show it as
// the store's staff would see it and to drive it as they would. A new window adds tests, not
// helpers: what two window tests need goes here.
//
// - The kit on a test host (TScopedTestHost; TWindowKit adds the shipped style sets and the
//   Korean texts) or on the program's own host (TScopedProgramKitHost), forms at their design
//   size (TDesignSizeScreens), animations on a hand-stepped clock (TManualAnimationClock).
// - Pictures: SaveShot and ShootWindow write <folder>_shot_<name>_<set>.png into the build
//   folder to be looked at; StyleSets() and StyleSetName run a test in both shipped style sets.
// - Modal runs, which block the test's own code: WhenShown runs a step on a window once it
//   shows (WhenReady once it is also ready); ClickInPopup opens a popup and clicks in it once it
//   settled (PopupSettled), ShootModalPopup takes its picture then; TWindowWatch looks at the
//   windows every few milliseconds while it lives.
// - Real input: ClickOn, ClickWindowAt, PressKey, and ClickIntoBox, TypeInto and LeaveBox for edit
//   boxes.
// - A road through several windows, each step waiting for what the one before led to:
//   TUiScript.
// - Sounds: WindowSounds.h (a recording sink). The signed-in main window on the stand-in:
//   MainWindowTests.h.
//
// GUI thread only.

#include "EventWaits.h"

#include "UAnimationDriver.h"
#include "UComponentTypes.h"
#include "UFendixKitHost.h"
#include "UFendixScreens.h"

#include <QApplication>
#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QScrollArea>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

class QWindow;
class TFendixPopupForm;
class TFendixScrollBar;
class TFendixTabHeader;

// ---- The kit's host and screens --------------------------------------------------------------

// A host the tests fill in: resources, locale texts and settings by hand; log entries recorded.
class TTestKitHost final : public IFendixKitHost
{
public:
    struct TEntry
    {
        TKitLogLevel Level;
        QString Code;
        QString Message;
        nlohmann::ordered_json Data;
    };

    QString FStyleName = QStringLiteral("default");
    QHash<QString, QString> FResources;
    QHash<QString, QString> FLocale;
    QList<TEntry> FLog;
    double FScreenScale = 1.0;
    int FMonitorIndex = -1;
    bool FLowPerformance = false;
    bool FUseVirtualKeyboard = false;
    bool FSendPatternData = false;
    QDateTime FNow = QDateTime(QDate(2026, 3, 1), QTime(12, 0));

    [[nodiscard]] QString StyleName() const override { return FStyleName; }
    [[nodiscard]] QStringList ResourceNames() const override { return FResources.keys(); }
    [[nodiscard]] QString LoadResourceText(const QString &AName) const override
    {
        return FResources.value(AName);
    }
    [[nodiscard]] QString LocaleText(const QString &AKey) const override
    {
        return FLocale.value(AKey);
    }
    void Log(TKitLogLevel ALevel, const QString &ACode, const QString &AMessage,
             const nlohmann::ordered_json &AData) override
    {
        FLog.append(TEntry{ALevel, ACode, AMessage, AData});
    }
    [[nodiscard]] double ScreenScale() const override { return FScreenScale; }
    [[nodiscard]] int MonitorIndex() const override { return FMonitorIndex; }
    [[nodiscard]] bool LowPerformanceMode() const override { return FLowPerformance; }
    [[nodiscard]] bool UseVirtualKeyboard() const override { return FUseVirtualKeyboard; }
    [[nodiscard]] bool SendPatternData() const override { return FSendPatternData; }
    [[nodiscard]] QDateTime Now() const override { return FNow; }
};

// Installs a test host for the lifetime of the object and frees the style registry around it.
class TScopedTestHost
{
public:
    TScopedTestHost();
    ~TScopedTestHost();
    TScopedTestHost(const TScopedTestHost &) = delete;
    TScopedTestHost &operator=(const TScopedTestHost &) = delete;
    TTestKitHost Host;

private:
    IFendixKitHost *FPrevious;
};

// The program's own kit host (its enciphered resources and locale tables) for the lifetime of
// the object, on the style set AStyleName answers; the previous host comes back afterwards. The
// style registry is freed around it, as TScopedTestHost does.
class TScopedProgramKitHost
{
public:
    explicit TScopedProgramKitHost(std::function<QString()> AStyleName);
    ~TScopedProgramKitHost();
    TScopedProgramKitHost(const TScopedProgramKitHost &) = delete;
    TScopedProgramKitHost &operator=(const TScopedProgramKitHost &) = delete;

private:
    IFendixKitHost *FPrevious;
};

// The text colour a label of the style AStyleId has in the current style set.
[[nodiscard]] QColor StyleTextColor(const char *AStyleId);

// Screens the tests choose.
class TTestScreens final : public IFendixScreens
{
public:
    QList<TScreenInfo> FScreens{TScreenInfo{QRect(0, 0, 1920, 1080), 96}};
    int FPrimary = 0;

    bool ScreenOf(const QWidget *, TScreenInfo &AInfo) const override
    {
        if (FScreens.isEmpty())
            return false;
        AInfo = FScreens[FPrimary];
        return true;
    }
    int Count() const override { return static_cast<int>(FScreens.size()); }
    TScreenInfo Screen(int AIndex) const override { return FScreens[AIndex]; }
    TScreenInfo Primary() const override { return FScreens[FPrimary]; }
};

// Forms at their design size for the object's lifetime: one 1024 x 728 monitor at 96 DPI and
// no main form yet.
class TDesignSizeScreens
{
public:
    TDesignSizeScreens();
    ~TDesignSizeScreens();
    TDesignSizeScreens(const TDesignSizeScreens &) = delete;
    TDesignSizeScreens &operator=(const TDesignSizeScreens &) = delete;
    TTestScreens Screens;

private:
    IFendixScreens *FPrevious;
};

// One monitor of AWorkArea at 96 DPI for the object's lifetime; the previous screens come back
// afterwards. The main form stays as it is (a main window shown on that monitor).
class TScopedScreen
{
public:
    explicit TScopedScreen(const QRect &AWorkArea);
    ~TScopedScreen();
    TScopedScreen(const TScopedScreen &) = delete;
    TScopedScreen &operator=(const TScopedScreen &) = delete;
    TTestScreens Screens;

private:
    IFendixScreens *FPrevious;
};

// The animation driver on a hand-stepped clock, its timer off, for the object's lifetime. It
// starts at 1000 ms, or later than the last such clock stopped by more than the kit's settle time
// (TPressSettle), which judges on it.
class TManualAnimationClock
{
public:
    TManualAnimationClock();
    ~TManualAnimationClock();
    TManualAnimationClock(const TManualAnimationClock &) = delete;
    TManualAnimationClock &operator=(const TManualAnimationClock &) = delete;
    // ATimes steps of AMs milliseconds, each one a tick of the driver.
    void Step(int AMs, int ATimes = 1);
    TAnimationDriver &Driver = TAnimationDriver::Instance();
    qint64 NowMs = 1000;
    // The hand-stepped clock the driver runs on now, or null.
    [[nodiscard]] static TManualAnimationClock *Current();
};

// The program's settings file and data folder in a temporary home for the rest of the run (the
// user's own are never touched); the first call sets it, later ones do nothing.
void UseTemporaryHome();

// The text of a shipped style source ("default" or "dark").
[[nodiscard]] QString ShippedStyleText(const QString &ASetName);
// Loads both shipped sets into the host's resources under their resource names.
void AddShippedStyles(TTestKitHost &AHost);
// Puts every text of the shipped Korean locale table into the host's locale texts.
void AddShippedKoreanTexts(TTestKitHost &AHost);

// The kit as a window shows it: a test host with both shipped style sets and the Korean texts
// on the style set ASet, forms at their design size, animations on a hand-stepped clock.
class TWindowKit
{
public:
    explicit TWindowKit(const QString &ASet = QStringLiteral("default"));
    // The Korean text of a locale key.
    [[nodiscard]] QString Text(const char *AKey) const;
    [[nodiscard]] QString Set() const { return Scope.Host.FStyleName; }

    TScopedTestHost Scope;
    TDesignSizeScreens Screens;
    TManualAnimationClock Clock;
};

// ---- Pictures --------------------------------------------------------------------------------

// The shipped style sets, for INSTANTIATE_TEST_SUITE_P(Sets, Suite, StyleSets(), StyleSetName).
[[nodiscard]] inline auto StyleSets()
{
    return ::testing::Values("default", "dark");
}
[[nodiscard]] std::string StyleSetName(const ::testing::TestParamInfo<const char *> &AInfo);

// Saves AImage as <AFolder>_shot_<AName>_<ASet>.png in the build folder (DALVENOR_BINARY_DIR)
// to be looked at; a picture that is empty or cannot be written fails the test. Run the test
// under Xvfb with QT_QPA_PLATFORM=xcb for the real window system's fonts.
void SaveShot(const QString &AFolder, const QString &AName, const QString &ASet,
              const QImage &AImage);
// AWidget as it shows now (its children included), saved by SaveShot; returns the picture.
QImage ShootWindow(const QString &AFolder, const QString &AName, const QString &ASet,
                   QWidget *AWidget);
// AWidget and its children drawn on ABackground.
[[nodiscard]] QImage RenderOf(QWidget *AWidget, const QColor &ABackground = Qt::white);
// What the window system shows of the top-level window AWindow now (or of a widget inside one),
// not what it would draw: on a real display (xcb) the screen's pixels over its rectangle, what
// stands above it included; elsewhere the picture its window holds. The paints waiting and what the
// window system sent first (exposures) are handled before. A window that leaves an old picture up
// shows it here, where RenderOf and ShootWindow draw it afresh.
[[nodiscard]] QImage ScreenPictureOf(QWidget *AWindow);
// AWidget's rectangle in the coordinates of AIn, one of its ancestors.
[[nodiscard]] QRect RectIn(const QWidget *AIn, const QWidget *AWidget);
// The edit boxes shown in AWindow whose text, or whose title inside the box, starts nearer than
// AInsetPx to the box's left border, or whose text ends nearer than that to its right border (to
// the inner button of a box with one): their names (a box without one: its title). Nothing when
// every box keeps its text in.
[[nodiscard]] std::vector<std::string> EditTextsNearTheBorder(const QWidget *AWindow, int AInsetPx);
// The shown labels of AWindow whose rectangles cut into one another (a hint under a box running
// into the title of the box below): "first text / second text" for each such pair (a label
// without a text: its name). Nothing when every shown label keeps clear of the others.
[[nodiscard]] std::vector<std::string> OverlappingTexts(const QWidget *AWindow);
// The shown labels of AWindow whose text does not show whole, as "text (name)": wider than the
// label on one line (cut, or ended with "…"), more lines than its height holds, or, at the
// corners of the text, cut at a side by a parent or covered by a box, a button or a list box (a
// hint under a box). Lines of a list scrolled partly out of view are left out. Nothing when
// every shown text shows whole.
[[nodiscard]] std::vector<std::string> CutTexts(const QWidget *AWindow);
// AHeader shows its active tab: a point along its middle hits that tab, also when the header is
// too narrow for all its tabs and shows them a page at a time.
[[nodiscard]] bool ShowsActiveTab(const TFendixTabHeader &AHeader);
// AWidget shows whole in its window AWindow: a click 2 pixels inside each of its corners reaches
// it or one of its children (no sibling covers it, no scrolling box or parent cuts it).
[[nodiscard]] bool StandsWhole(const QWidget *AWindow, const QWidget *AWidget);
// The part of AWidget that shows inside its ancestors (each of them cuts it) up to AIn, in the
// coordinates of AIn; empty when nothing of it shows.
[[nodiscard]] QRect ShownRectIn(const QWidget *AIn, const QWidget *AWidget);
// Each visible line of ABox (its widget's direct children) can be scrolled into ABox's view and
// then stands whole in AWindow; a line higher than the whole view shows its top.
void ExpectEveryLineScrollsWhole(const QWidget *AWindow, QScrollArea *ABox);
// The pixels of AColor inside ARect of AImage: exactly that colour, or within ATolerance per
// channel (thin antialiased shapes).
[[nodiscard]] int CountColor(const QImage &AImage, const QRect &ARect, const QColor &AColor,
                             int ATolerance = 0);
// The smallest rectangle around the ink inside AArea of AImage: the pixels whose red, green and
// blue differ from the colour at AArea's top-left corner by more than AThreshold in sum. Null
// when AArea holds no ink.
[[nodiscard]] QRect InkIn(const QImage &AImage, const QRect &AArea, int AThreshold = 120);
// ABar shows in AWindow as the kit's bar in the style set ASet ("default" or "dark"): styled, its
// track (the column one pixel in from its left edge, away from the thumb) in the set's scroll
// bar back colour, a dark one in the dark set, never the platform's light bar.
void ExpectKitScrollBar(QWidget *AWindow, const TFendixScrollBar *ABar, const QString &ASet);
// AClose, a close cross shown in AWindow, stands on ABackground: beside its strokes (the middle
// of each edge of its square and the square's inner corners) AWindow shows ABackground, and its
// strokes show.
void ExpectCloseCrossOnBackground(QWidget *AWindow, const QWidget *AClose,
                                  const QColor &ABackground);

// ---- Modal runs ------------------------------------------------------------------------------

// The first visible top-level window of type T, or null.
template <class T> T *VisibleTopLevel()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *found = dynamic_cast<T *>(widget); found && found->isVisible())
            return found;
    return nullptr;
}

// Calls ATry at the event loop's next turn and then every few milliseconds, whichever loop runs
// (a modal run's too), until it answers true, ATimeoutMs passed or the test that asked ended.
void PollUntil(std::function<bool()> ATry, int ATimeoutMs);

// Runs AStep once on the first visible top-level window of type T, as soon as one shows: inside
// the modal run that shows it, which blocks the test's own code. Nothing runs when no such
// window shows within ATimeoutMs (the test's own checks tell).
template <class T> void WhenShown(std::function<void(T *)> AStep, int ATimeoutMs = 60000)
{
    PollUntil(
        [AStep = std::move(AStep)] {
            T *window = VisibleTopLevel<T>();
            if (!window)
                return false;
            AStep(window);
            return true;
        },
        ATimeoutMs);
}

// The same once the window is also ready for the step (AReady answers true for it: a quote read,
// a list filled), inside the modal run that shows it.
template <class T>
void WhenReady(std::function<bool(T *)> AReady, std::function<void(T *)> AStep,
               int ATimeoutMs = 60000)
{
    PollUntil(
        [AReady = std::move(AReady), AStep = std::move(AStep)] {
            T *window = VisibleTopLevel<T>();
            if (!window || !AReady(window))
                return false;
            AStep(window);
            return true;
        },
        ATimeoutMs);
}

// A popup stands ready for a click: its opening move is over and, for one that reads what it
// shows (one with a DataUpdating()), the read is done.
template <class T> [[nodiscard]] bool PopupSettled(T *APopup)
{
    if constexpr (requires { APopup->DataUpdating(); }) {
        if (APopup->DataUpdating())
            return false;
    }
    return !APopup->IsTransitionRunning();
}

// Opens a popup of type T by AOpen (a widget clicked, or a step that opens it) and, inside the
// modal run that shows it, once it is ready (settled, or as AReady answers), clicks the widget
// APick answers for it (APick may look at the popup or act on it first); whether the popup came
// while AOpen ran.
template <class T, class TOpen>
bool ClickInPopup(TOpen &&AOpen, std::function<QWidget *(T *)> APick,
                  std::function<bool(T *)> AReady = PopupSettled<T>)
{
    auto came = std::make_shared<bool>(false);
    WhenReady<T>(std::move(AReady), [came, APick = std::move(APick)](T *APopup) {
        *came = true;
        ClickOn(APick(APopup));
    });
    if constexpr (std::is_invocable_v<TOpen>)
        AOpen();
    else
        ClickOn(AOpen);
    return *came;
}

// Opens a popup of type T by ARun and, inside the modal run that shows it, once it settled, saves
// its picture as ShootWindow does under AName, and with AThen once more under AName_then after
// AThen acted on it; then cancels it. Whether the popup came.
template <class T>
bool ShootModalPopup(const QString &AFolder, const QString &AName, const QString &ASet,
                     const std::function<void()> &ARun, std::function<void(T *)> AThen = nullptr)
{
    auto came = std::make_shared<bool>(false);
    WhenReady<T>(PopupSettled<T>, [=](T *APopup) {
        *came = true;
        ShootWindow(AFolder, AName, ASet, APopup);
        if (AThen) {
            AThen(APopup);
            ShootWindow(AFolder, AName + QStringLiteral("_then"), ASet, APopup);
        }
        APopup->SetModalResult(ModalResults::mrCancel);
    });
    ARun();
    return *came;
}

// Calls AOnTick every few milliseconds while the object lives, in whichever event loop runs:
// for a test that watches what a modal run shows over time and acts on it.
class TWindowWatch
{
public:
    explicit TWindowWatch(std::function<void()> AOnTick);

private:
    QTimer FTimer;
};

// ---- Real input ------------------------------------------------------------------------------

// A left click on AWidget at APos (its centre when not given), delivered as the window system
// would.
void ClickOn(QWidget *AWidget, QPoint APos = QPoint());
// A left click on AWidget as a person makes it: what the press posts (the form's close of its
// drop-down lists and pop-outs) arrives before the release, which ClickOn delivers at once.
void ClickAsPressAndRelease(QWidget *AWidget, QPoint APos = QPoint());
// Staff press what they see once it stood a moment (TPressSettle): when what shows at the screen
// point AGlobal came just now, a hand-stepped kit clock is moved on, the program's clock waited
// for. The presses through a window below do so first; a test of a press made as something comes
// sends its own (QTest through the window, or TDoublePress's second).
void LetSettle(QPoint AGlobal);
// A left click at APos of a window (a popup's dimmed area, a window without a widget under the
// point).
void ClickWindowAt(QWindow *AWindow, QPoint APos);
class TFendixTableView;
// A left click on row ARow of ATable (a quarter of its width in), through its window as staff
// make it; a failure of the test when the table shows no such row.
void ClickTableRow(TFendixTableView *ATable, int ARow);
// A press on APopup's dimming as staff make one, once the popup has stood past its first moments
// (a press then belongs to the one that opened it).
void ClickDimming(TFendixPopupForm *APopup);
// The window a window system gives a press at the screen point AGlobal: of the shown windows
// holding it, one kept above the others first, then the later made; none when none holds it.
[[nodiscard]] QWindow *WindowOnTopAt(QPoint AGlobal);
// A left press, or release, at the screen point AGlobal in AWindow (WindowOnTopAt for a press as
// staff make it; the release goes to the window that had the press, as the window system's grab
// sends it).
void PressWindowAt(QWindow *AWindow, QPoint AGlobal);
void ReleaseWindowAt(QWindow *AWindow, QPoint AGlobal);
// The same press made at once, as something comes or goes at AGlobal: the place is not let
// settle first (LetSettle), so that the kit's judge sees it as staff's press in that moment.
void PressWindowAtOnce(QWindow *AWindow, QPoint AGlobal);
// A fast double press with the left button at the screen point AGlobal, as staff make one: two
// clicks 70 ms apart on the window system's clock, the second a double click of the first. The
// test runs what the first click leads to in between (a page that replaced the one pressed, a
// popup that closed). Each click goes to the window on top at the point then, its release where
// its press went. The place is let settle before the first.
class TDoublePress final
{
public:
    static constexpr ulong kApartMs = 70;
    explicit TDoublePress(QPoint AGlobal);
    void First();
    void Second();
    // The screen point it presses.
    [[nodiscard]] QPoint At() const { return FAt; }

private:
    void Click(ulong AAt) const;
    QPoint FAt;
    ulong FStamp = 0;
};
// A left-button drag on AWidget as the window system delivers it: a press at AFrom (in
// AWidget's coordinates as they are before the press), ASteps moves evenly to ATo, the button
// held, then the release at ATo (points fixed on the screen, also when the drag moves the window).
void DragOn(QWidget *AWidget, QPoint AFrom, QPoint ATo, int ASteps);
// ANotches turns of the mouse wheel (positive: away from the user, up; negative: down) with the
// pointer on AWidget at APos (its centre when not given), as the window system delivers them:
// to the widget under the point in AWidget's window, what it leaves going on to its parents.
void TurnWheelOn(QWidget *AWidget, int ANotches, QPoint APos = QPoint());
// A key press and release on AWidget, or on a window as the window system delivers it.
void PressKey(QWidget *AWidget, Qt::Key AKey, Qt::KeyboardModifiers AModifiers = Qt::NoModifier);
void PressKey(QWindow *AWindow, Qt::Key AKey, Qt::KeyboardModifiers AModifiers = Qt::NoModifier);

class TFendixEdit;
class TFendixMemoEdit;

// Types AText into ABox as keys (its old text replaced), its window made the active one first;
// a Korean syllable arrives as a key with its text, as a composed one does.
void TypeInto(TFendixEdit *ABox, const QString &AText);
// The same for a memo edit, one key for each character as a reader counts them (an emoji with
// its joiners arrives whole, as a composed one does).
void TypeInto(TFendixMemoEdit *AMemo, const QString &AText);
// A left click into ABox's text at APos (its centre when not given), its window made the active
// one first: the focus comes in by the click, as it does for staff.
void ClickIntoBox(TFendixEdit *ABox, QPoint APos = QPoint());
// Moves the focus out of ABox (to its window), as a click on an empty spot does.
void LeaveBox(TFendixEdit *ABox);

// ---- Roads through several windows -----------------------------------------------------------

// A script of steps through windows that open one another (a login, a wizard, their popups):
// each step waits until its condition holds, then acts. Steps run inside whichever modal run is
// going on, so a click that opens the next modal window may wait there while the next steps
// drive that window. A step that never becomes ready within the script's time, or a modal
// window still running that long after the last step, fails the test, and every modal run is
// asked to end: a broken road never hangs the test.
class TUiScript final
{
public:
    explicit TUiScript(int ATimeoutMs = 60000) : FTimeoutMs(ATimeoutMs) {}
    ~TUiScript();
    TUiScript(const TUiScript &) = delete;
    TUiScript &operator=(const TUiScript &) = delete;

    TUiScript &Then(const QString &AName, std::function<bool()> AReady, std::function<void()> AAct);
    // A step whose condition is "a window of class T is shown"; AAct gets it.
    template <class T> TUiScript &OnWindow(const QString &AName, std::function<void(T *)> AAct)
    {
        return Then(
            AName, [] { return VisibleTopLevel<T>() != nullptr; },
            [AAct] {
                if (T *window = VisibleTopLevel<T>())
                    AAct(window);
            });
    }
    // The same once the window is also ready for the step (AReady answers true for it: a list
    // filled, a read done).
    template <class T>
    TUiScript &OnWindow(const QString &AName, std::function<bool(T *)> AReady,
                        std::function<void(T *)> AAct)
    {
        return Then(
            AName,
            [AReady] {
                T *window = VisibleTopLevel<T>();
                return window != nullptr && AReady(window);
            },
            [AAct] {
                if (T *window = VisibleTopLevel<T>())
                    AAct(window);
            });
    }
    // Starts looking at the steps, from whichever event loop runs next.
    void Start();
    [[nodiscard]] bool Finished() const { return FNext >= FSteps.size(); }
    // The name of the step that never became ready, or empty.
    [[nodiscard]] QString Stuck() const { return FStuck; }
    // Runs the event loop until the script finished or failed; true when it finished.
    bool RunToEnd();

private:
    struct TStep
    {
        QString Name;
        std::function<bool()> Ready;
        std::function<void()> Act;
    };
    void Poll();
    void HandOverPolling();
    void Abandon();

    QList<TStep> FSteps;
    qsizetype FNext = 0;
    int FTimeoutMs;
    qint64 FStepStartedMs = 0;
    QString FStuck;
    QTimer *FTimer = nullptr;
};
