#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRegion>

#include <optional>
#include <vector>

class QMouseEvent;
class QWidget;
class QWindow;

// A press acts on what staff aimed at: what stood under the pointer a moment before the press
// went down. What came into a place just now was not aimed at: for kPressSettleMs after it came,
// a press going down there acts on nothing. Neither the press, its double click, the moves while
// it is held nor its release reach a widget of the program; the press after it counts as any
// other. What comes, the windows say (Came):
// - a page that replaced another (its content), a popup that came (it and its dimming), the cards
//   a list filled with other orders where it stands: nothing of it was there to aim at;
// - where the press that closed or replaced a page or popup went down (CameUnderLastPress): what
//   shows there now came under that press, and its double press lands there. A press elsewhere,
//   aimed at what stood there all along, counts at once.
// The judge sits on the application and sees each press the window system gives a window of the
// program, before the window hands it to a widget.
//
// A press that only chooses where the typing goes acts on no order: a press on a text input that
// takes typing (a line edit, a text edit, the kit's edit and memo boxes with their titles, or a
// part a window drew as the box: PressFocuses) counts at once, wherever and whenever it comes,
// unless it is the second of a double press (that one went where its first went) or a notice went
// from there just now (Went: it was aimed at the notice). And the keys typed after a press set
// aside never go into another box than the one pressed: the box that held the typing lets the
// focus go, and they go nowhere until staff press again.
//
// What a still pointer stands over follows it too: where a window's content moved under it by
// itself (PointerStandsStill), the window hears the pointer again where it stands, so that the
// hover look leaves the control that moved away and goes to the one that came (the pressed look
// ends with the release as it does when the pointer leaves).
//
// Times on the kit's clock (the animation driver's; tests move it by hand). One judge, made on
// first use and kept for the program's life. GUI thread only.
class TPressSettle final : public QObject
{
    Q_OBJECT
public:
    static constexpr int kPressSettleMs = 750;

    // AWidget's place on the screen (its rectangle, shown or not) came just now in its window.
    static void Came(const QWidget *AWidget);
    // The screen region AGlobal came just now in the window of AIn (in any window when null).
    // Another window standing over it (the on-screen keyboard) stood there before.
    static void Came(const QRegion &AGlobal, const QWidget *AIn);
    // A notice that stood over AGlobal in the window of AIn, and took the presses there, went
    // just now: a press there a moment later was aimed at it, and acts on nothing of what shows
    // now, not even on a text box (the keys typed next were not meant for one).
    static void Went(const QRegion &AGlobal, const QWidget *AIn);
    // What stood where the last press went down went away (the press closed or replaced its
    // page or popup): what shows there now came under it, in whichever window. Its double press,
    // a finger's too, lands within the double press's reach of that point.
    static void CameUnderLastPress();
    // Whether a press at the screen point AGlobal now is aimed at what shows there, whichever
    // window takes it.
    [[nodiscard]] static bool IsSettledAt(const QPoint &AGlobal);
    // What AWidget's window shows moved under the pointer (a list that moved its cards; Came
    // says so itself): when the pointer stands over that window, the window hears it again
    // where it stands, once the events waiting now are handled.
    static void PointerStandsStill(const QWidget *AWidget);
    // Makes the judge (the kit's host does at start), so that it knows where the pointer stands
    // before the first change.
    static void Install();
    // APart (the title of a text box, a panel drawn as the box around its input) puts the focus
    // into the text input AInput when pressed and does nothing more: a press on it chooses where
    // the typing goes, as one on the input does. It holds while both live.
    static void PressFocuses(QWidget *APart, QWidget *AInput);

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    TPressSettle();
    [[nodiscard]] static TPressSettle &Instance();
    void DropSettled(qint64 ANowMs);
    static void Note(const QRegion &AGlobal, const QWidget *AIn, bool AWent);
    // The text input that a press on AWidget (the widget a press lands on) only puts the focus
    // into, or null when the press may do more: AWidget is an input that takes typing (or its
    // view), or a part that PressFocuses names for one, enabled, and no one hears the clicks of
    // the kit's box around it.
    [[nodiscard]] static QWidget *InputFocusedOnlyBy(QWidget *AWidget);
    // Whether a press at AGlobal that AWindow takes now is aimed at what shows there.
    [[nodiscard]] bool IsSettledIn(const QPoint &AGlobal, const QWindow *AWindow);
    // Whether a notice went from AGlobal in AWindow just now (Went).
    [[nodiscard]] bool NoticeWentFrom(const QPoint &AGlobal, const QWindow *AWindow) const;
    // Whether a press doubles the last press from the window system (the window system makes a
    // double click of it): the same button, close in time and place.
    [[nodiscard]] bool DoublesLastPress(const QMouseEvent &AEvent) const;
    void ResendPointer();

    struct TCame
    {
        QRegion Where;
        // The window it came in; none (a window not made yet, or none named): any.
        QPointer<QWindow> Window;
        bool AnyWindow = true;
        qint64 AtMs = 0;
        // A notice went from there (Went).
        bool Went = false;
    };
    std::vector<TCame> FCame;
    // The buttons whose press acted on nothing: their double click, moves and release follow it.
    Qt::MouseButtons FSwallowed;
    // Where the window system last saw the pointer over a window of the program.
    QPointer<QWindow> FPointerWindow;
    QPoint FPointerAt;
    // Where the last press from the window system went down, its button and its time stamp (the
    // window system's clock).
    std::optional<QPoint> FLastPressAt;
    Qt::MouseButton FLastPressButton = Qt::NoButton;
    quint64 FLastPressStamp = 0;
    QPointer<QWindow> FResendTo;
};
