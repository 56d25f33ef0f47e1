/*
 * Opens and leaves pages through the shared frame stack, runs popups modally over them, and checks
 * what the test host logged about each view. A click is recorded in the session of the page it
 * fell on; when a next page or popup opens, the matching click is tagged with the new session's
 * id, and leaving the page logs its session as JSON. The sessions' times come from the host's
 * FNow, which the tests move by hand, and the match also reads the real mouse cursor, so both must
 * be set before the next page opens. Frame stack and global session outlive a test, so the fixture
 * empties them.
 */
#include "support/KitTestSupport.h"

#include "UFendixButtons.h"
#include "UFendixFormBases.h"
#include "UFrameStacks.h"
#include "UPageSessions.h"

#include <QApplication>
#include <QCursor>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A page with one button at a known place. The log names the page by its class, TPage, and not by
// the object name given here, while the button is logged by its object name.
class TPage final : public TFendixContentFrame
{
    Q_OBJECT
public:
    explicit TPage(const QString &AName)
    {
        setObjectName(AName);
        Button = new TFendixButton(this);
        Button->setObjectName(QStringLiteral("btnOpen"));
        // A click 5 pixels inside this button falls at 100 + 5 = 105 on both axes, the position
        // the tests expect in the hit map.
        Button->setGeometry(100, 100, 80, 30);
    }
    TFendixButton *Button;
};

// A popup is created inside Execute and gone after it, so a test reaches it through Last while it
// runs. Last holds one popup: the newest one made, or null once a popup is destroyed.
class TPopup final : public TFendixPopupForm
{
    Q_OBJECT
public:
    explicit TPopup(const TCreateArgs &AArgs) : TFendixPopupForm(AArgs)
    {
        resize(200, 100);
        Button = new TFendixButton(this);
        Button->setObjectName(QStringLiteral("btnInside"));
        Button->setGeometry(10, 10, 60, 30);
        Last = this;
    }
    ~TPopup() override { Last = nullptr; }
    TFendixButton *Button;
    static inline TPopup *Last = nullptr;
};

// The main window's areas with two pages; sessions on; the clock under the test's hand.
class PageSessions : public ::testing::Test
{
protected:
    // The host's switches are set before the first page opens. The stack gets Main as its window
    // and Content, which fills it, as the area for pages; its other areas stay null.
    PageSessions()
    {
        Scope.Host.FSendPatternData = true;
        Scope.Host.FLowPerformance = true; // popups show at once
        Main.resize(800, 600);
        Content = new QWidget(&Main);
        Content->setGeometry(0, 0, 800, 600);
        Stack.Initialize(&Main, nullptr, nullptr, Content, nullptr, nullptr, nullptr);
        Main.show();
    }
    // The stack is emptied while the pages still exist, since A and B are members and die after
    // this body. Initialising it with nulls then drops its pointers to Main and Content, which are
    // about to go as well.
    ~PageSessions() override
    {
        Stack.RemoveAllStacks();
        Stack.Initialize(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        GlobalSession().ClearCurrentSession();
    }
    // Clicks the control and leaves the real cursor on the clicked point. The next opening
    // compares the cursor with the recorded click, so a test that wants no match has to move the
    // cursor away afterwards.
    void ClickAt(TPage &APage, QWidget *AControl)
    {
        QTest::mouseClick(AControl, Qt::LeftButton, {}, QPoint(5, 5));
        QCursor::setPos(AControl->mapToGlobal(QPoint(5, 5)));
        Q_UNUSED(APage);
    }
    // Collects the sessionInfo of each closed session, oldest first. It reads the whole log since
    // the test began, so a second call returns the earlier sessions again along with the new ones.
    [[nodiscard]] QList<nlohmann::ordered_json> Logged() const
    {
        QList<nlohmann::ordered_json> result;
        for (const TTestKitHost::TEntry &entry : Scope.Host.FLog) {
            if (entry.Code != QStringLiteral("PAGE_SESSION_CLOSED"))
                continue;
            EXPECT_EQ(entry.Level, TKitLogLevel::Info);
            EXPECT_EQ(entry.Message, QStringLiteral("PAGE SESSION CLOSED"));
            result.append(entry.Data["sessionInfo"]);
        }
        return result;
    }

    // Declared first, so the host is in place before any widget is built and is still there when
    // the last one is destroyed.
    TScopedTestHost Scope;
    TDesignSizeScreens Screens;
    TFrameStack &Stack = FrameStack();
    QWidget Main;
    QWidget *Content;
    // Declared after Main, so the pages are destroyed before it. In the other order Main would
    // delete any page still parented under it, although the page is a member and not a heap
    // object.
    TPage A{QStringLiteral("pageA")};
    TPage B{QStringLiteral("pageB")};
};

TEST_F(PageSessions, ThePageLeftIsLoggedWithTheClickThatOpenedTheNext)
{
    Stack.StackFrame(nullptr, nullptr, &A);
    // Kept now, because the page gets a new id when it is shown again at the end of the test.
    const QString firstIdOfA = A.Session().SessionId();
    // Puts time between entry and exit: the click comes at 5 s and the exit at 7 s. With a clock
    // standing still both times would be equal and the exitTime check would fail.
    Scope.Host.FNow = Scope.Host.FNow.addSecs(5);
    ClickAt(A, A.Button);
    ASSERT_EQ(A.Session().HitMap().size(), 1u);
    EXPECT_EQ(A.Session().HitMap()[0].X, 105);
    EXPECT_EQ(A.Session().HitMap()[0].Y, 105);
    Scope.Host.FNow = Scope.Host.FNow.addSecs(2); // the next page opens 2 s after the click
    // Opening B does two things to A's session: it tags the click with B's new id and closes and
    // logs the session.
    Stack.StackFrame(nullptr, nullptr, &B);
    const QList<nlohmann::ordered_json> logged = Logged();
    ASSERT_EQ(logged.size(), 1);
    const nlohmann::ordered_json &a = logged[0];
    EXPECT_EQ(a["sessionId"], firstIdOfA.toStdString());
    EXPECT_EQ(a["name"], "TPage");
    EXPECT_GT(a["exitTime"].get<qint64>(), a["entryTime"].get<qint64>());
    ASSERT_EQ(a["hitMaps"].size(), 1u);
    EXPECT_EQ(a["hitMaps"][0]["controlName"], "btnOpen");
    EXPECT_EQ(a["hitMaps"][0]["className"], "TFendixButton");
    EXPECT_EQ(a["hitMaps"][0]["triggeringSessionId"], B.Session().SessionId().toStdString());
    // No picture of the screen ever travels.
    EXPECT_FALSE(a.contains("image"));
    EXPECT_TRUE(A.Session().HitMap().empty()); // cleared once sent
    // Coming back opens page A with a new id.
    EXPECT_TRUE(Stack.RemoveLastFrame());
    EXPECT_NE(A.Session().SessionId(), firstIdOfA);
}

struct TTriggerCase
{
    const char *Name;
    QPoint CursorFromClick;
    // Counted from the moment the next page opens, so -2 is a click two seconds before it and 0 a
    // click at that very moment.
    int SecondsAfterOpening; // negative: the click came before the page opened
    bool Tagged;
};

class PageSessionTriggers : public PageSessions, public ::testing::WithParamInterface<TTriggerCase>
{
};

// Adds the hit directly instead of clicking, which lets each case choose the click's time and the
// cursor's distance from it independently.
TEST_P(PageSessionTriggers, OnlyAClickNearTheCursorAndNotAfterTheOpeningIsTheTrigger)
{
    const TTriggerCase &c = GetParam();
    Stack.StackFrame(nullptr, nullptr, &A);
    // Ten seconds ahead, so that even the click at -2 s falls 8 s after page A was opened.
    const QDateTime opening = Scope.Host.FNow.addSecs(10);
    A.Session().AddHitInfo(105, 105, opening.addSecs(c.SecondsAfterOpening),
                           QStringLiteral("btnOpen"), QStringLiteral("TFendixButton"));
    QCursor::setPos(A.mapToGlobal(QPoint(105, 105) + c.CursorFromClick));
    // B opens at exactly this moment, which makes the case's seconds the true distance between
    // click and opening.
    Scope.Host.FNow = opening;
    Stack.StackFrame(nullptr, nullptr, &B);
    const nlohmann::ordered_json hit = Logged().at(0)["hitMaps"][0];
    EXPECT_EQ(hit.contains("triggeringSessionId"), c.Tagged);
}

// The distance is taken on each axis by itself: (9, -9) is nearly 13 pixels away in a straight
// line and still counts, while 11 on one axis does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageSessionTriggers,
    ::testing::Values(TTriggerCase{"on_the_spot", QPoint(0, 0), -2, true},
                      TTriggerCase{"nine_pixels_away", QPoint(9, -9), 0, true},
                      TTriggerCase{"eleven_pixels_away", QPoint(11, 0), 0, false},
                      TTriggerCase{"a_second_after_opening", QPoint(0, 0), 1, false}),
    NamedCase<TTriggerCase>);

// The clock stands still here, so both clicks have the same time and place and differ just in
// their order in the hit map. The last one gets the tag, and the first stays without.
TEST_F(PageSessions, TheLaterOfTwoClicksOnOneSpotIsTheTrigger)
{
    Stack.StackFrame(nullptr, nullptr, &A);
    ClickAt(A, A.Button);
    ClickAt(A, A.Button);
    Stack.StackFrame(nullptr, nullptr, &B);
    const nlohmann::ordered_json hits = Logged().at(0)["hitMaps"];
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_FALSE(hits[0].contains("triggeringSessionId"));
    EXPECT_TRUE(hits[1].contains("triggeringSessionId"));
}

TEST_F(PageSessions, APopupFromAPageTravelsInsideItAndIsNotLoggedByItself)
{
    Stack.StackFrame(nullptr, nullptr, &A);
    ClickAt(A, A.Button);
    QString popupId;
    // Armed before Execute, which does not return until the popup has a modal result; the checks
    // on the open popup have to run from inside that call.
    WhenShown<TPopup>([&](TPopup *) {
        ASSERT_NE(TPopup::Last, nullptr);
        // Copied out, because the popup and its session are gone by the time the log is read.
        popupId = TPopup::Last->Session().SessionId();
        EXPECT_EQ(GlobalSession().Current(), &TPopup::Last->Session());
        QTest::mouseClick(TPopup::Last->Button, Qt::LeftButton, {}, QPoint(3, 3));
        TPopup::Last->SetModalResult(ModalResults::mrOk);
    });
    // The second argument is the caller: it makes the popup's session a child of page A's. A null
    // caller, as in the next test, leaves the popup without a parent session.
    EXPECT_TRUE(TFendixPopupForm::Execute<TPopup>(&Main, &A));
    EXPECT_TRUE(Logged().isEmpty());
    EXPECT_EQ(GlobalSession().Current(), &A.Session());
    // The click on A was at (105, 105) and ClickAt left the cursor there. Moved 495 pixels away,
    // it no longer matches when B opens, so the click keeps the popup's id.
    QCursor::setPos(A.mapToGlobal(QPoint(600, 500))); // B opens from elsewhere
    Stack.StackFrame(nullptr, nullptr, &B);
    const QList<nlohmann::ordered_json> logged = Logged();
    ASSERT_EQ(logged.size(), 1);
    const nlohmann::ordered_json &a = logged[0];
    // The click on A opened the popup.
    EXPECT_EQ(a["hitMaps"][0]["triggeringSessionId"], popupId.toStdString());
    ASSERT_EQ(a["childSessions"].size(), 1u);
    const nlohmann::ordered_json &popup = a["childSessions"][0];
    EXPECT_EQ(popup["sessionId"], popupId.toStdString());
    EXPECT_EQ(popup["name"], "TPopup");
    // The parent is given by its class name, not by its session id.
    EXPECT_EQ(popup["parentSession"], "TPage");
    ASSERT_EQ(popup["hitMaps"].size(), 1u);
    EXPECT_EQ(popup["hitMaps"][0]["controlName"], "btnInside");
    EXPECT_FALSE(popup["hitMaps"][0].contains("triggeringSessionId"));
}

TEST_F(PageSessions, APopupWithoutACallerIsLoggedByItself)
{
    WhenShown<TPopup>([&](TPopup *) { TPopup::Last->SetModalResult(ModalResults::mrCancel); });
    EXPECT_FALSE(TFendixPopupForm::Execute<TPopup>(&Main, nullptr));
    const QList<nlohmann::ordered_json> logged = Logged();
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0]["name"], "TPopup");
    EXPECT_FALSE(logged[0].contains("parentSession"));
}

// The page that opened a popup is left while the popup is open (a back press, a menu change):
// the popup can no longer travel inside that page's session, which was sent already. It is
// logged by itself, and the page shown stays the current one: no session is sent twice.
TEST_F(PageSessions, APopupOfAPageLeftMeanwhileIsLoggedByItselfAndTheShownPageStaysCurrent)
{
    Stack.StackFrame(nullptr, nullptr, &A);
    Stack.StackFrame(nullptr, nullptr, &B);
    const QString idOfB = B.Session().SessionId();
    ASSERT_EQ(Logged().size(), 1); // A, left for B
    WhenShown<TPopup>([&](TPopup *) {
        // B is closed and logged here, while its popup still runs, and A opens again under a new
        // id.
        EXPECT_TRUE(Stack.RemoveLastFrame()); // back to A while B's popup is open
        TPopup::Last->SetModalResult(ModalResults::mrOk);
    });
    EXPECT_TRUE(TFendixPopupForm::Execute<TPopup>(&Main, &B));
    EXPECT_EQ(GlobalSession().Current(), &A.Session());
    TPage c(QStringLiteral("pageC"));
    Stack.StackFrame(nullptr, nullptr, &c);
    const QList<nlohmann::ordered_json> logged = Logged();
    QStringList ids;
    int popups = 0;
    for (const nlohmann::ordered_json &entry : logged) {
        ids.append(QString::fromStdString(entry["sessionId"].get<std::string>()));
        if (entry["name"] == "TPopup")
            ++popups;
    }
    // removeDuplicates returns how many entries it dropped, so 0 means that no session was sent
    // twice. It also thins the list, so the count after it shows just that B's id is present.
    EXPECT_EQ(ids.removeDuplicates(), 0) << ids.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(ids.count(idOfB), 1);
    EXPECT_EQ(popups, 1);
    // A, B, the popup and A's second view (left for C).
    EXPECT_EQ(logged.size(), 4);
}

TEST_F(PageSessions, NothingIsRecordedOrLoggedWithoutTheUsersAgreement)
{
    // Switched off before the first page opens, so neither page nor popup opens a session and
    // there is no current one.
    Scope.Host.FSendPatternData = false;
    Stack.StackFrame(nullptr, nullptr, &A);
    ClickAt(A, A.Button);
    Stack.StackFrame(nullptr, nullptr, &B);
    WhenShown<TPopup>([&](TPopup *) { TPopup::Last->SetModalResult(ModalResults::mrCancel); });
    (void)TFendixPopupForm::Execute<TPopup>(&Main, nullptr);
    EXPECT_TRUE(A.Session().HitMap().empty());
    EXPECT_FALSE(A.Session().Opened());
    EXPECT_EQ(GlobalSession().Current(), nullptr);
    EXPECT_TRUE(Logged().isEmpty());
}

TEST(PageSessionRecords, CloneCopiesEverythingButTheTriggerTags)
{
    TScopedTestHost scope;
    TPageSession parent;
    parent.OpenSession(nullptr);
    TPageSession session;
    session.OpenSession(&parent);
    session.AddHitInfo(1, 2, scope.Host.FNow, QStringLiteral("a"), QStringLiteral("B"));
    // Set by hand, so the empty tag in the copy shows that Clone left it out and not that there
    // was none.
    session.HitMap()[0].TriggeringSessionId = QStringLiteral("{X}");
    TPageSession child;
    child.OpenSession(&session);
    session.AddChildSession(child);
    // Finalised before cloning, so there is an exit time to copy and the child is already closed
    // when it is cloned.
    session.FinalizeSession();
    const std::unique_ptr<TPageSession> copy = session.Clone();
    EXPECT_EQ(copy->SessionId(), session.SessionId());
    EXPECT_EQ(copy->EntryTime(), session.EntryTime());
    EXPECT_EQ(copy->ExitTime(), session.ExitTime());
    ASSERT_EQ(copy->HitMap().size(), 1u);
    EXPECT_TRUE(copy->HitMap()[0].TriggeringSessionId.isEmpty());
    ASSERT_EQ(copy->ChildSessions().size(), 1u);
    EXPECT_EQ(copy->ChildSessions()[0]->SessionId(), child.SessionId());
    EXPECT_TRUE(copy->ChildSessions()[0]->Closed()); // finalised with its parent
}

} // namespace

#include "page_session_test.moc"
