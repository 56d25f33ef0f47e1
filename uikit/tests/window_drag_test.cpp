#include "support/KitTestSupport.h"

#include "UFendixFormBases.h"
#include "UFendixPanels.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QWindow>

#include <gtest/gtest.h>

#include <vector>

namespace window_drag_test {

// A borderless form with a strip that drags it and a body that does not.
class TDraggedForm final : public TFendixFormBase
{
public:
    TDraggedForm()
    {
        setWindowFlag(Qt::FramelessWindowHint);
        resize(300, 200);
        Strip = new TFendixPanel(this);
        Strip->setGeometry(0, 0, 300, 40);
        Body = new TFendixPanel(this);
        Body->setGeometry(0, 40, 300, 160);
        EnableDragBy(Strip);
    }
    TFendixPanel *Strip;
    TFendixPanel *Body;
};

// The offscreen platform has no window move of its own: the window follows the mouse there.
class WindowDrag : public ::testing::Test
{
protected:
    WindowDrag()
    {
        Form.move(100, 100);
        Form.show();
    }

    // One mouse event at the global point AAt, delivered to ATo as the window would.
    static void Mouse(QWidget *ATo, QEvent::Type AType, QPoint AAt, Qt::MouseButton AButton,
                      Qt::MouseButtons AHeld)
    {
        QMouseEvent event(AType, QPointF(ATo->mapFromGlobal(AAt)), QPointF(AAt), AButton, AHeld,
                          Qt::NoModifier);
        QApplication::sendEvent(ATo, &event);
    }
    static void Press(QWidget *ATo, QPoint AAt, Qt::MouseButton AButton = Qt::LeftButton)
    {
        Mouse(ATo, QEvent::MouseButtonPress, AAt, AButton, AButton);
    }
    static void Move(QWidget *ATo, QPoint AAt, Qt::MouseButtons AHeld = Qt::LeftButton)
    {
        Mouse(ATo, QEvent::MouseMove, AAt, Qt::NoButton, AHeld);
    }
    static void Release(QWidget *ATo, QPoint AAt, Qt::MouseButton AButton = Qt::LeftButton)
    {
        Mouse(ATo, QEvent::MouseButtonRelease, AAt, AButton, Qt::NoButton);
    }

    TScopedTestHost Scope;
    TDesignSizeScreens Screens;
    TDraggedForm Form;
};

TEST_F(WindowDrag, TheWindowFollowsALeftPressOnItsHandleUntilTheRelease)
{
    Press(Form.Strip, QPoint(110, 110));
    Move(Form.Strip, QPoint(160, 130));
    EXPECT_EQ(Form.pos(), QPoint(150, 120));
    Move(Form.Strip, QPoint(90, 105));
    EXPECT_EQ(Form.pos(), QPoint(80, 95));

    Release(Form.Strip, QPoint(90, 105));
    Move(Form.Strip, QPoint(300, 300));
    EXPECT_EQ(Form.pos(), QPoint(80, 95)) << "a move after the release must not drag";
}

TEST_F(WindowDrag, OtherWidgetsAndOtherButtonsMoveNothing)
{
    Press(Form.Body, QPoint(150, 200));
    Move(Form.Body, QPoint(250, 260));
    Release(Form.Body, QPoint(250, 260));
    EXPECT_EQ(Form.pos(), QPoint(100, 100));

    Press(Form.Strip, QPoint(110, 110), Qt::RightButton);
    Move(Form.Strip, QPoint(160, 130), Qt::RightButton);
    Release(Form.Strip, QPoint(160, 130), Qt::RightButton);
    EXPECT_EQ(Form.pos(), QPoint(100, 100));

    // A move with the left button held that began elsewhere is no drag either.
    Move(Form.Strip, QPoint(160, 130));
    EXPECT_EQ(Form.pos(), QPoint(100, 100));
}

// A window manager that moves the window takes the pointer until the button is released: asked
// once a click was already released, it keeps the window following the pointer until the next
// click. A click, also one that trembles by less than the drag distance, asks for no move; a
// held drag asks once, as its pointer leaves the drag distance, and the kit then moves nothing
// itself.
TEST_F(WindowDrag, AClickAsksTheWindowSystemForNoMoveAHeldDragOnce)
{
    std::vector<QWindow *> asked;
    const TWindowSystemMove platform = SetWindowSystemMove([&asked](QWindow *AWindow) {
        asked.push_back(AWindow);
        return true;
    });
    const auto restore = qScopeGuard([&platform] { SetWindowSystemMove(platform); });

    ClickOn(Form.Strip, QPoint(20, 20));
    DragOn(Form.Strip, QPoint(20, 20), QPoint(22, 21), 1);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(Form.pos(), QPoint(100, 100));

    DragOn(Form.Strip, QPoint(20, 20), QPoint(80, 50), 3);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.front(), Form.windowHandle());
    EXPECT_EQ(Form.pos(), QPoint(100, 100));
}

} // namespace window_drag_test
