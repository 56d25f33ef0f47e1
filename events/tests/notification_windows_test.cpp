// The status popups and the alarm stack on the hand-moved clocks: the popup's five seconds, the
// queue's order and its "+n" badge, the history entry and the sound of each popup, the bound of a
// flood; the alarms' merge, toggle, rider-message merge, counter and click actions.

#include "EventWaits.h"
#include "MainWindowDouble.h"
#include "ManualDueClock.h"
#include "NotificationTests.h"
#include "TestCaseNames.h"
#include "WindowTests.h"

#include "UAppSettings.h"
#include "UDeliveryStatusModalQueues.h"
#include "UFendixButtons.h"
#include "UFendixDropDownControlBoxes.h"
#include "UFendixDropDownControls.h"
#include "UFendixLabels.h"
#include "UFendixPaint.h"
#include "UFrmAlarmMessages.h"
#include "UFrmStatusMessage.h"
#include "UFrmToastMessage.h"
#include "UHistoryHandlers.h"
#include "UPressSettles.h"
#include "UTypes.Messages.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

constexpr int kWindowsStoreId = 101;

TDeliveryStatusModalQueueEvent PopupFor(double AOrderId, TSoundEffectType ASound)
{
    TDeliveryStatusModalQueueEvent event;
    event.ActionMessage = UmShowCurrentOrderDetail::Id;
    event.OrderId = AOrderId;
    event.Title = QStringLiteral("배차 완료");
    event.Message = QStringLiteral("주문 %1").arg(AOrderId);
    event.TitleColor = kStatusGreen;
    event.SoundType = ASound;
    return event;
}

TAlarmParams AlarmOf(const char *AId, const char *AIdentifier, const char *ATitle,
                     bool AToggle = false)
{
    TAlarmParams alarm;
    alarm.AlarmId = QString::fromLatin1(AId);
    alarm.Identifier = QString::fromLatin1(AIdentifier);
    alarm.AlarmType = TAlarmType::atInfo;
    alarm.Title = QString::fromUtf8(ATitle);
    alarm.Text = QStringLiteral("내용");
    alarm.ActionMessage = UmShowDeliveryAgency::Id;
    alarm.SoundType = TSoundEffectType::sftAlarm;
    alarm.Toggle = AToggle;
    return alarm;
}

class NotificationWindows : public ::testing::Test
{
protected:
    NotificationWindows()
    {
        UseTemporaryHome();
        AppSettings().Default().SetEnableOrderDeliveryAlarm(true);
        Main.move(40, 40);
        Main.show();
    }
    ~NotificationWindows() override
    {
        TFrmStatusMessage::FreeStatus();
        TFrmAdditionalAlarmMessages::FreeFrame();
        TFrmToastMessage::FreeToast();
    }

    // The popup on screen slides up, stays its five seconds and slides away.
    void LetThePopupGo()
    {
        Kit.Clock.Step(20, 20);
        Due.Advance(TFrmStatusMessage::kShowDurationMs);
        Kit.Clock.Step(20, 20);
    }

    TWindowKit Kit;
    TManualDueClock Due;
    TRecordedSounds Sounds;
    TMainWindowDouble Receiver;
    TKitMainForm Main;
};

// First in, first out: each popup shows for its five seconds with the number still waiting in
// its badge, sounds once and leaves its history entry when it shows.
TEST_F(NotificationWindows, StatusPopupsShowInTurnWithTheirBadgeSoundAndHistory)
{
    TDeliveryStatusModalQueueHandler queue;
    const int historyBefore = HistoryHandlers().StatusHandler().Count();
    queue.Enqueue(PopupFor(1, TSoundEffectType::sftDeliveryAllocated));
    queue.Enqueue(PopupFor(2, TSoundEffectType::sftDeliveryPickupFinished));
    queue.Enqueue(PopupFor(3, TSoundEffectType::sftDeliveryDropFinished));

    TFrmStatusMessage *popup = TFrmStatusMessage::Instance();
    ASSERT_NE(popup, nullptr);
    Kit.Clock.Step(20, 20);
    EXPECT_EQ(popup->Phase(), TFrmStatusMessage::TPhase::Shown);
    EXPECT_EQ(popup->OrderId(), 1);
    EXPECT_EQ(popup->AfterQueueCnt(), 2);
    ASSERT_NE(TFrmAdditionalStatusMessage::Instance(), nullptr);
    EXPECT_TRUE(TFrmAdditionalStatusMessage::Instance()->isVisible());
    EXPECT_TRUE(
        TFrmAdditionalStatusMessage::Instance()->CountLabel()->Text().contains(QLatin1Char('2')));
    EXPECT_EQ(HistoryHandlers().StatusHandler().Count(), historyBefore + 1);

    // Not yet gone a moment before its five seconds.
    Due.Advance(TFrmStatusMessage::kShowDurationMs - 100);
    Kit.Clock.Step(20, 20);
    EXPECT_EQ(popup->OrderId(), 1);
    Due.Advance(100);
    Kit.Clock.Step(20, 20);
    EXPECT_EQ(TFrmStatusMessage::Instance()->OrderId(), 2);
    EXPECT_EQ(TFrmStatusMessage::Instance()->AfterQueueCnt(), 1);

    LetThePopupGo();
    EXPECT_EQ(TFrmStatusMessage::Instance()->OrderId(), 3);
    LetThePopupGo();
    EXPECT_EQ(queue.Count(), 0);
    EXPECT_EQ(HistoryHandlers().StatusHandler().Count(), historyBefore + 3);
    const std::vector<TSoundEffectType> expected = {TSoundEffectType::sftDeliveryAllocated,
                                                    TSoundEffectType::sftDeliveryPickupFinished,
                                                    TSoundEffectType::sftDeliveryDropFinished};
    EXPECT_EQ(Sounds.Played, expected);
}

// A click on the popup opens its order through the main window and lets the next one show.
TEST_F(NotificationWindows, AClickOnAStatusPopupOpensItsOrder)
{
    std::vector<double> opened;
    Receiver.On<UmShowCurrentOrderDetail>(
        [&](UmShowCurrentOrderDetail &AMsg) { opened.push_back(AMsg.OrderId); });
    TDeliveryStatusModalQueueHandler queue;
    queue.Enqueue(PopupFor(41, TSoundEffectType::sftStatusInfo));
    queue.Enqueue(PopupFor(42, TSoundEffectType::sftStatusInfo));
    Kit.Clock.Step(20, 20);
    ClickOn(TFrmStatusMessage::Instance()->Message());
    Kit.Clock.Step(20, 20);
    ProcessEventsUntil([&] { return !opened.empty(); });
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.front(), 41);
    EXPECT_EQ(TFrmStatusMessage::Instance()->OrderId(), 42);
}

// The notices that rise at the main window's foot: the status popup and the toast.
enum class TFootNotice { StatusPopup, Toast };

// A status popup or a toast that comes while staff press never turns their press into its own:
// a press begun before it came completes on the button it began on, a press in its first moments
// where it now stands goes to the button beneath, and only once it has stood a moment is a press
// on it its own (the status popup opens its order, the toast goes). As it goes, by itself or
// closed, a press where it stood was aimed at it and does nothing, also just after it went; a
// moment later the button beneath takes presses again. The presses go to the window on top at the
// screen point, as a window system sends them.
enum class TGoing {
    Stands,
    SinksByItself, // its time ended: it sinks
    SinksClosed,   // staff sent it away (the popup's close button, a click on the toast): it sinks
    JustWent,      // it went by itself a moment ago
    WentAWhileAgo, // it went by itself the settle time ago
};

struct TPressCase
{
    const char *Name;
    bool PressBeforeItComes;
    int SettledMs; // how long it has stood when the press comes (or it begins to go)
    TGoing Going;
    bool ButtonClicked;
    bool ItsOwn; // the press was the notice's: the popup opened its order, the toast went
};

class FootNoticePresses : public NotificationWindows,
                          public ::testing::WithParamInterface<std::tuple<TFootNotice, TPressCase>>
{
};

TEST_P(FootNoticePresses, APressGoesWhereItWasAimed)
{
    const bool toast = std::get<0>(GetParam()) == TFootNotice::Toast;
    const TPressCase &c = std::get<1>(GetParam());
    std::vector<double> opened;
    Receiver.On<UmShowCurrentOrderDetail>(
        [&](UmShowCurrentOrderDetail &AMsg) { opened.push_back(AMsg.OrderId); });
    // A button of the page where the notice comes to stand: centred, above the bottom edge (the
    // toast stands lower than the popup).
    auto *button = new TFendixButton(Main.Back);
    button->SetText(QStringLiteral("카드"));
    button->setGeometry(Main.width() / 2 - 60, Main.height() - (toast ? 44 : 70), 120, 40);
    button->show();
    int clicks = 0;
    QObject::connect(button, &TFendixControl::Clicked, button, [&clicks] { ++clicks; });
    const QPoint at = button->mapToGlobal(button->rect().center());

    TDeliveryStatusModalQueueHandler queue;
    QWindow *pressed = nullptr;
    if (c.PressBeforeItComes) {
        pressed = WindowOnTopAt(at);
        ASSERT_NE(pressed, nullptr);
        PressWindowAt(pressed, at);
    }
    if (toast)
        TFrmToastMessage::ShowToast(&Main, QStringLiteral("주문 정보를 저장했습니다."),
                                    TToastType::totInfo);
    else
        queue.Enqueue(PopupFor(61, TSoundEffectType::sftOrderCreated));
    Kit.Clock.Step(20, 20);
    TFrmStatusMessage *popup = TFrmStatusMessage::Instance();
    TFrmToastMessage *shownToast = TFrmToastMessage::Instance();
    QWidget *notice = toast ? static_cast<QWidget *>(shownToast) : popup;
    ASSERT_NE(notice, nullptr);
    const auto phase = [&] { return toast ? shownToast->Phase() : popup->Phase(); };
    ASSERT_EQ(phase(), TNotificationSlide::TPhase::Shown);
    // It stands over the button.
    ASSERT_TRUE(QRect(notice->mapToGlobal(QPoint(0, 0)), notice->size()).contains(at));
    Due.Advance(c.SettledMs);
    const int stayMs =
        toast ? TFrmToastMessage::kDefaultShowDurationMs : TFrmStatusMessage::kShowDurationMs;
    const auto staysEnd = [&] { Due.Advance(stayMs - c.SettledMs); };
    switch (c.Going) {
    case TGoing::Stands:
        break;
    case TGoing::SinksByItself:
        staysEnd();
        Kit.Clock.Step(20, 3);
        ASSERT_EQ(phase(), TNotificationSlide::TPhase::SlidingOut);
        break;
    case TGoing::SinksClosed:
        ClickOn(toast ? static_cast<QWidget *>(shownToast->Label()) : popup->CloseButton());
        Kit.Clock.Step(20, 3);
        ASSERT_EQ(phase(), TNotificationSlide::TPhase::SlidingOut);
        break;
    case TGoing::JustWent:
    case TGoing::WentAWhileAgo:
        staysEnd();
        Kit.Clock.Step(20, 20);
        ASSERT_FALSE(notice->isVisible());
        if (c.Going == TGoing::WentAWhileAgo)
            Kit.Clock.Step(TPressSettle::kPressSettleMs);
        break;
    }
    if (!pressed) {
        pressed = WindowOnTopAt(at);
        ASSERT_NE(pressed, nullptr);
        PressWindowAtOnce(pressed, at);
    }
    ReleaseWindowAt(pressed, at);
    ProcessEventsFor(20);
    EXPECT_EQ(clicks, c.ButtonClicked ? 1 : 0);
    if (toast) {
        if (c.Going == TGoing::Stands)
            EXPECT_EQ(phase() == TNotificationSlide::TPhase::SlidingOut, c.ItsOwn);
    } else {
        EXPECT_EQ(opened, c.ItsOwn ? std::vector<double>{61} : std::vector<double>{});
    }
    delete button;
}

constexpr int kStood = TPressSettle::kPressSettleMs;

const TPressCase kPressCases[] = {
    {"BegunBeforeItCame", true, 0, TGoing::Stands, true, false},
    {"AsItCame", false, 0, TGoing::Stands, true, false},
    {"AMomentAfterItCame", false, kStood - 10, TGoing::Stands, true, false},
    {"OnceItHasStood", false, kStood, TGoing::Stands, false, true},
    {"AsItSinksByItself", false, kStood, TGoing::SinksByItself, false, false},
    {"AsItSinksClosed", false, kStood, TGoing::SinksClosed, false, false},
    {"JustAfterItWent", false, kStood, TGoing::JustWent, false, false},
    {"AMomentAfterItWent", false, kStood, TGoing::WentAWhileAgo, true, false},
};

INSTANTIATE_TEST_SUITE_P(
    Presses, FootNoticePresses,
    ::testing::Combine(::testing::Values(TFootNotice::StatusPopup, TFootNotice::Toast),
                       ::testing::ValuesIn(kPressCases)),
    [](const ::testing::TestParamInfo<std::tuple<TFootNotice, TPressCase>> &AInfo) {
        return std::string(std::get<0>(AInfo.param) == TFootNotice::Toast ? "Toast" : "StatusPopup")
               + std::get<1>(AInfo.param).Name;
    });

// What comes by itself stands beneath a drop-down list open in the main window: the list shows
// whole over a status popup, an alarm and a toast that came while it was open, and once the notice
// has stood a moment a press where the list shows is the list's (it chooses the row staff see
// there), not the notice's. So it is as the notice goes by itself: the place it leaves takes no
// press, but the list's rows over it stood above it and are staff's to press at once.
enum class TListNotice {
    StatusPopup, // near the bottom edge
    Alarm,       // in the top-right corner
    Toast,       // along the bottom edge
};

struct TListCase
{
    const char *Name;
    TListNotice Notice;
    bool Goes; // the notice goes by itself just before the press
};

class NoticesOverAnOpenList : public NotificationWindows,
                              public ::testing::WithParamInterface<TListCase>
{
};

TEST_P(NoticesOverAnOpenList, TheListStandsAboveTheNotice)
{
    const TListNotice kind = GetParam().Notice;
    std::vector<double> opened;
    Receiver.On<UmShowCurrentOrderDetail>(
        [&](UmShowCurrentOrderDetail &AMsg) { opened.push_back(AMsg.OrderId); });
    Receiver.On<UmShowDeliveryAgency>([&](UmShowDeliveryAgency &) { opened.push_back(-1); });
    // A box whose list opens downwards over the place where the notice comes.
    auto *box = new TFendixDropDownItemBox(Main.Back);
    box->setGeometry(kind == TListNotice::Alarm
                         ? QRect(Main.width() - 300, 0, 240, 30)
                         : QRect(Main.width() / 2 - 120,
                                 Main.height() - (kind == TListNotice::Toast ? 160 : 200), 240,
                                 44));
    for (const char *text : {"30분", "40분", "50분"})
        box->Items().Add(QString::fromUtf8(text));
    box->show();
    ClickOn(box);
    TFendixDropDownItemsPanel *list = box->DropDownPanel();
    ASSERT_TRUE(list->isVisible());
    ASSERT_EQ(list->parentWidget(), &Main);

    TDeliveryStatusModalQueueHandler queue;
    TAlarmMessages alarms(&Main, [] { return kWindowsStoreId; });
    QWidget *notice = nullptr;
    switch (kind) {
    case TListNotice::StatusPopup:
        queue.Enqueue(PopupFor(81, TSoundEffectType::sftOrderCreated));
        notice = TFrmStatusMessage::Instance();
        break;
    case TListNotice::Alarm:
        alarms.AddAlarm(AlarmOf("ALARMID_DELIVERY_AGENCY_OPENED", "1", "열림"));
        notice = alarms.Alarm(0);
        break;
    case TListNotice::Toast:
        TFrmToastMessage::ShowToast(&Main, QStringLiteral("배달대행사 연결이 끊어졌습니다."),
                                    TToastType::totWarning);
        notice = TFrmToastMessage::Instance();
        break;
    }
    Kit.Clock.Step(20, 30);
    // Stood past its first moments, it takes the presses on it.
    Due.Advance(TPressSettle::kPressSettleMs);
    ASSERT_TRUE(notice->isVisible());
    ASSERT_TRUE(list->isVisible());
    const QRect noticeRect(Main.mapFromGlobal(notice->mapToGlobal(QPoint(0, 0))), notice->size());
    const QRect over = RectIn(&Main, list).intersected(noticeRect);
    ASSERT_FALSE(over.isEmpty()) << "the notice stands clear of the list";
    for (const QPoint at : {over.topLeft(), over.center(), over.bottomRight()}) {
        const QWidget *found = Main.childAt(at);
        EXPECT_TRUE(found == list || list->isAncestorOf(found))
            << "at " << at.x() << "," << at.y() << ": "
            << (found ? found->metaObject()->className() : "nothing");
    }
    // A press there chooses the row shown there.
    TFendixDropDownItemsContainer *rows = list->ItemsContainer();
    const int row = rows->RowAt(rows->mapFrom(&Main, over.center()));
    ASSERT_GE(row, 0);
    if (GetParam().Goes) {
        switch (kind) {
        case TListNotice::StatusPopup:
            Due.Advance(TFrmStatusMessage::kShowDurationMs);
            break;
        case TListNotice::Alarm:
            alarms.RemoveAlarm(QStringLiteral("ALARMID_DELIVERY_AGENCY_OPENED"),
                               QStringLiteral("1"));
            break;
        case TListNotice::Toast:
            Due.Advance(TFrmToastMessage::kDefaultShowDurationMs);
            break;
        }
        Kit.Clock.Step(20, 3);
        ASSERT_TRUE(list->isVisible());
    }
    const QPoint at = Main.mapToGlobal(over.center());
    QWindow *pressed = WindowOnTopAt(at);
    ASSERT_EQ(pressed, Main.windowHandle());
    PressWindowAtOnce(pressed, at);
    ReleaseWindowAt(pressed, at);
    ProcessEventsFor(20);
    EXPECT_EQ(box->SelectedIndex(), row);
    EXPECT_EQ(opened, std::vector<double>{});
    delete box;
}

const TListCase kListCases[] = {{"StatusPopup", TListNotice::StatusPopup, false},
                                {"Alarm", TListNotice::Alarm, false},
                                {"Toast", TListNotice::Toast, false},
                                {"StatusPopupGoing", TListNotice::StatusPopup, true},
                                {"AlarmGoing", TListNotice::Alarm, true},
                                {"ToastGoing", TListNotice::Toast, true}};

INSTANTIATE_TEST_SUITE_P(Notices, NoticesOverAnOpenList, ::testing::ValuesIn(kListCases),
                         NamedCase<TListCase>);

// A popup of the program over most of the main window, its button at its foot near the window's
// bottom edge, where a toast rises.
class TTallPopup final : public TFendixPopupForm
{
public:
    static constexpr int kWidth = 420;
    static constexpr int kHeight = 600;

    explicit TTallPopup(const TCreateArgs &AArgs) : TFendixPopupForm(AArgs)
    {
        resize(kWidth, kHeight);
        auto *back = new TFendixPanel(this);
        back->SetStyleId(QStringLiteral("panels-background"));
        back->setGeometry(rect());
        Ok = new TFendixButton(back);
        Ok->SetText(QStringLiteral("확인"));
        Ok->setGeometry(16, kHeight - 16 - 56, kWidth - 32, 56);
        connect(Ok, &TFendixControl::Clicked, this, [this] { SetModalResult(ModalResults::mrOk); });
    }
    TFendixButton *Ok;
};

// A toast that comes while a popup of the program is open, about the page beneath or the popup's
// own (docked to the popup), never covers the popup: it stands in the popup's dimming at the main
// window's bottom edge, above the dimmed page and beneath the popup, its text whole in the part
// the popup leaves free; a press on the popup's button at the foot is the button's. When the popup
// closes, the toast stays where it stands, in the main window.
class ToastsWithAPopupOpen : public NotificationWindows, public ::testing::WithParamInterface<bool>
{
};

TEST_P(ToastsWithAPopupOpen, StandBeneathThePopupWhereTheyRead)
{
    const bool dockedToThePopup = GetParam();
    const QString text = QStringLiteral("면세 금액보다 적은 금액은 입력할 수 없습니다.");
    bool stepRan = false;
    const auto step = [&](TTallPopup *APopup) {
        stepRan = true;
        // Its opening move ends.
        Kit.Clock.Step(20, 10);
        TFrmToastMessage::ShowToast(dockedToThePopup ? static_cast<QWidget *>(APopup) : nullptr,
                                    text, TToastType::totWarning);
        Kit.Clock.Step(20, 20);
        Due.Advance(TPressSettle::kPressSettleMs);
        TFrmToastMessage *toast = TFrmToastMessage::Instance();
        ASSERT_NE(toast, nullptr);
        ASSERT_EQ(toast->Phase(), TFrmToastMessage::TPhase::Shown);
        const QRect shown(toast->mapToGlobal(QPoint(0, 0)), toast->size());
        EXPECT_EQ(shown.bottom(), Main.geometry().bottom());
        ASSERT_TRUE(shown.intersects(APopup->geometry())) << "the popup leaves the toast free";

        // The popup's button is the popup's, whole.
        const QPoint button = APopup->Ok->mapToGlobal(APopup->Ok->rect().center());
        EXPECT_EQ(WindowOnTopAt(button), APopup->windowHandle());
        // The toast's text stands beside the popup, above the dimming, and reads whole.
        const TFendixLabel *label = toast->Label();
        const QRect textRect(label->mapToGlobal(QPoint(0, 0)), label->size());
        EXPECT_FALSE(textRect.intersects(APopup->geometry()));
        EXPECT_LE(label->TextAdvance(), label->width());
        QWindow *under = WindowOnTopAt(textRect.center());
        ASSERT_NE(under, nullptr);
        EXPECT_NE(under, Main.windowHandle()) << "the toast is dimmed with the page";
        EXPECT_NE(under, APopup->windowHandle());

        PressWindowAt(WindowOnTopAt(button), button);
        ReleaseWindowAt(WindowOnTopAt(button), button);
    };
    WhenShown<TTallPopup>([&](TTallPopup *APopup) {
        step(APopup);
        // A failed step leaves no popup running.
        if (APopup->ModalResult() == ModalResults::mrNone)
            APopup->SetModalResult(ModalResults::mrAbort);
    });
    const TModalResult result = TFendixPopupForm::ExecuteWith<TTallPopup>(&Main, nullptr);
    ASSERT_TRUE(stepRan);
    EXPECT_EQ(result, ModalResults::mrOk);
    TFrmToastMessage *toast = TFrmToastMessage::Instance();
    ASSERT_NE(toast, nullptr);
    EXPECT_TRUE(toast->isVisible());
    EXPECT_EQ(toast->window(), &Main);
    EXPECT_EQ(toast->Phase(), TFrmToastMessage::TPhase::Shown);
    EXPECT_EQ(toast->Label()->Text(), text);
    EXPECT_EQ(toast->Label()->geometry(), toast->rect()); // centred on the whole strip again
}

INSTANTIATE_TEST_SUITE_P(Docked, ToastsWithAPopupOpen, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &AInfo) {
                             return std::string(AInfo.param ? "ToThePopup" : "ToTheMainWindow");
                         });

// A strip that goes beneath a popup's dimming: a press on the dimming where it stood, as it goes
// and a moment after, was aimed at the strip and closes no popup; once that moment has passed, a
// press there closes the popup as any press on the dimming does.
TEST_F(NotificationWindows, APressOnTheDimmingWhereAStripWentClosesNoPopup)
{
    TDeliveryStatusModalQueueHandler queue;
    queue.Enqueue(PopupFor(71, TSoundEffectType::sftOrderCreated));
    Kit.Clock.Step(20, 20);
    TFrmStatusMessage *strip = TFrmStatusMessage::Instance();
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(strip->isVisible());
    bool stepRan = false;
    bool closedAtOnce = true;
    WhenShown<TTallPopup>([&](TTallPopup *APopup) {
        stepRan = true;
        // The popup's opening ends, and its dimming has stood a moment.
        Kit.Clock.Step(20, 10);
        Kit.Clock.Step(TPressSettle::kPressSettleMs);
        const QRect place = strip->ScreenRect();
        const QPoint at(place.left() + 20, place.center().y());
        // Its time ends: it sinks and goes.
        Due.Advance(TFrmStatusMessage::kShowDurationMs);
        Kit.Clock.Step(20, 20);
        QWindow *pressed = WindowOnTopAt(at);
        if (strip->isVisible() || APopup->geometry().contains(at) || pressed == nullptr
            || pressed != APopup->BackForm()->windowHandle()) {
            ADD_FAILURE() << "the strip did not go, or its place shows no dimming";
            APopup->SetModalResult(ModalResults::mrAbort);
            return;
        }
        PressWindowAtOnce(pressed, at);
        ReleaseWindowAt(pressed, at);
        closedAtOnce = APopup->ModalResult() != ModalResults::mrNone;
        if (APopup->ModalResult() == ModalResults::mrNone)
            ClickWindowAt(pressed, pressed->mapFromGlobal(at));
        // A failed check leaves no popup running.
        if (APopup->ModalResult() == ModalResults::mrNone)
            APopup->SetModalResult(ModalResults::mrAbort);
    });
    const TModalResult result = TFendixPopupForm::ExecuteWith<TTallPopup>(&Main, nullptr);
    ASSERT_TRUE(stepRan);
    EXPECT_FALSE(closedAtOnce);
    EXPECT_EQ(result, ModalResults::mrCancel);
}

// The popup stands in the main window, wherever the window stands on the screen: centred on it
// and inside it, never at the screen's edge.
TEST_F(NotificationWindows, TheStatusPopupStandsInsideTheMainWindow)
{
    TDeliveryStatusModalQueueHandler queue;
    for (const QPoint place : {QPoint(40, 40), QPoint(300, 120)}) {
        Main.move(place);
        queue.Enqueue(PopupFor(71, TSoundEffectType::sftOrderCreated));
        Kit.Clock.Step(20, 20);
        TFrmStatusMessage *popup = TFrmStatusMessage::Instance();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->parentWidget(), &Main);
        const QRect main(Main.mapToGlobal(QPoint(0, 0)), Main.size());
        EXPECT_TRUE(main.contains(popup->ScreenRect()));
        EXPECT_LE(std::abs(popup->ScreenRect().center().x() - main.center().x()), 1);
        LetThePopupGo();
    }
}

// The status strip's "닫기" always shows and takes presses beside a toast: a toast that comes
// while the strip stands rises above the strip and reads whole; a strip that comes while a toast
// stands stands above it. On the screen as the program draws it (SaveShot, xcb under Xvfb for the
// real window system).
TEST_F(NotificationWindows, AToastNeverCoversTheStripsClose)
{
    for (const bool toastFirst : {false, true}) {
        SCOPED_TRACE(toastFirst ? "the toast first" : "the strip first");
        TDeliveryStatusModalQueueHandler queue;
        const auto toast = [this] {
            TFrmToastMessage::ShowToast(&Main, QStringLiteral("주문을 접수했습니다."),
                                        TToastType::totInfo);
        };
        if (toastFirst)
            toast();
        else
            queue.Enqueue(PopupFor(81, TSoundEffectType::sftOrderCreated));
        Kit.Clock.Step(20, 20);
        if (toastFirst)
            queue.Enqueue(PopupFor(81, TSoundEffectType::sftOrderCreated));
        else
            toast();
        Kit.Clock.Step(20, 20);
        TFrmStatusMessage *strip = TFrmStatusMessage::Instance();
        TFrmToastMessage *shown = TFrmToastMessage::Instance();
        ASSERT_NE(strip, nullptr);
        ASSERT_NE(shown, nullptr);
        ASSERT_EQ(strip->Phase(), TFrmStatusMessage::TPhase::Shown);
        ASSERT_EQ(shown->Phase(), TFrmToastMessage::TPhase::Shown);
        // Both stood their first moments: their presses are their own.
        Due.Advance(TPressSettle::kPressSettleMs);
        SaveShot(QStringLiteral("events"),
                 toastFirst ? QStringLiteral("toast_then_strip")
                            : QStringLiteral("strip_then_toast"),
                 Kit.Set(), ScreenPictureOf(&Main));
        EXPECT_TRUE(StandsWhole(&Main, strip->CloseButton()));
        if (!toastFirst) {
            EXPECT_FALSE(shown->geometry().intersects(strip->geometry()));
            EXPECT_TRUE(StandsWhole(&Main, shown->Label()));
        }
        // A press on its close sends the strip away.
        TFendixButton *close = strip->CloseButton();
        ClickWindowAt(Main.windowHandle(), close->mapTo(&Main, close->rect().center()));
        EXPECT_EQ(strip->Phase(), TFrmStatusMessage::TPhase::SlidingOut);
        LetThePopupGo();
        TFrmToastMessage::FreeToast();
    }
}

// The main window minimised while a status popup shows and shown again (staff back at the
// counter): the popup stands as it was, with its texts and its order, and a click on it opens that
// order.
TEST_F(NotificationWindows, AStatusPopupStandsAsItWasWhenTheWindowComesBackFromTheTaskbar)
{
    std::vector<double> opened;
    Receiver.On<UmShowCurrentOrderDetail>(
        [&](UmShowCurrentOrderDetail &AMsg) { opened.push_back(AMsg.OrderId); });
    TDeliveryStatusModalQueueHandler queue;
    queue.Enqueue(PopupFor(91, TSoundEffectType::sftOrderCreated));
    Kit.Clock.Step(20, 20);
    TFrmStatusMessage *popup = TFrmStatusMessage::Instance();
    ASSERT_NE(popup, nullptr);
    Main.showMinimized();
    QApplication::processEvents();
    Main.showNormal();
    QApplication::processEvents();
    ASSERT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->OrderId(), 91);
    EXPECT_EQ(popup->Title()->Text(), QStringLiteral("배차 완료"));
    EXPECT_EQ(popup->Message()->Text(), QStringLiteral("주문 91"));
    EXPECT_TRUE(popup->Message()->isVisible());
    Due.Advance(TPressSettle::kPressSettleMs);
    ClickOn(popup->Message());
    EXPECT_EQ(opened, std::vector<double>{91});
}

// A flood of events folds into the badge: the queue never holds more than its bound, and every
// popup folded away unseen still leaves its history entry.
TEST_F(NotificationWindows, AFloodOfStatusPopupsIsBounded)
{
    TDeliveryStatusModalQueueHandler queue;
    const int historyBefore = HistoryHandlers().StatusHandler().Count();
    for (int i = 1; i <= 300; ++i)
        queue.Enqueue(PopupFor(i, TSoundEffectType::sftStatusInfo));
    EXPECT_LE(queue.Count(), TDeliveryStatusModalQueueHandler::kMaxWaiting + 1);
    EXPECT_EQ(queue.FoldedCount() + queue.Count(), 300);
    // The head is the first event; the ones kept are the newest.
    EXPECT_EQ(queue.Items().front().OrderId, 1);
    EXPECT_EQ(queue.Items().back().OrderId, 300);
    EXPECT_EQ(HistoryHandlers().StatusHandler().Count(), historyBefore + 1 + queue.FoldedCount());
    EXPECT_EQ(Sounds.Played.size(), 1u);
}

// Five alarms show, the counter tells how many more wait; an alarm of the same kind about the
// same thing replaces the open one (on top again), a toggle closes it; a rider's new message
// about the same delivery updates its alarm.
TEST_F(NotificationWindows, AlarmsMergeToggleAndCountTheHiddenOnes)
{
    TAlarmMessages alarms(&Main, [] { return kWindowsStoreId; });
    for (int i = 0; i < 7; ++i)
        alarms.AddAlarm(AlarmOf("ALARMID_DELIVERY_AGENCY_OPENED",
                                QString::number(i).toLatin1().constData(), "열림"));
    Kit.Clock.Step(20, 30);
    EXPECT_EQ(alarms.Count(), 7);
    int visible = 0;
    for (int i = 0; i < alarms.Count(); ++i)
        visible += alarms.Alarm(i)->isVisible() ? 1 : 0;
    EXPECT_EQ(visible, 5);
    ASSERT_NE(TFrmAdditionalAlarmMessages::Instance(), nullptr);
    EXPECT_TRUE(TFrmAdditionalAlarmMessages::Instance()->isVisible());
    EXPECT_TRUE(
        TFrmAdditionalAlarmMessages::Instance()->CountLabel()->Text().contains(QLatin1Char('2')));

    // The same kind about agency "2" again: merged, on top, with the newer title.
    alarms.AddAlarm(AlarmOf("ALARMID_DELIVERY_AGENCY_OPENED", "2", "다시 열림"));
    EXPECT_EQ(alarms.Count(), 7);
    EXPECT_EQ(alarms.Alarm(0)->Identifier(), QStringLiteral("2"));
    EXPECT_EQ(alarms.Alarm(0)->Title()->Text(), QStringLiteral("다시 열림"));

    // A toggle of it closes it.
    alarms.AddAlarm(AlarmOf("ALARMID_DELIVERY_AGENCY_OPENED", "2", "", true));
    EXPECT_EQ(alarms.Count(), 6);
    EXPECT_EQ(
        alarms.FindAlarm(QStringLiteral("ALARMID_DELIVERY_AGENCY_OPENED"), QStringLiteral("2")),
        nullptr);

    // Rider messages: one alarm per delivery, never written to the history.
    const int historyBefore = HistoryHandlers().AlarmHandler().Count();
    for (int i = 0; i < 3; ++i) {
        TAlarmParams rider = AlarmOf("ALARMID_RECEIVED_RIDER_MESSAGE", "6042", "기사 메시지");
        rider.DeliveryId = 77;
        rider.Text = QStringLiteral("메시지 %1").arg(i);
        alarms.AddAlarm(rider);
    }
    EXPECT_EQ(alarms.Count(), 7);
    EXPECT_EQ(alarms.Alarm(0)->Desc()->Text(), QStringLiteral("메시지 2"));
    EXPECT_EQ(HistoryHandlers().AlarmHandler().Count(), historyBefore);
    alarms.ClearAlarm();
}

// The column stands under the top it is given and takes no more height than its room: fewer
// alarms show in a short room (the counter tells the rest), and the main window hears every
// change of the height it keeps free.
TEST_F(NotificationWindows, TheAlarmColumnKeepsToItsRoomAndTellsItsHeight)
{
    TAlarmMessages alarms(&Main, [] { return kWindowsStoreId; });
    int room = 1000;
    std::vector<int> heights;
    alarms.SetColumnRoom([] { return 56; }, [&room] { return room; });
    alarms.OnColumnHeightChanged = [&heights](int AHeight) { heights.push_back(AHeight); };
    alarms.AddAlarm(AlarmOf("ALARMID_DELIVERY_AGENCY_OPENED", "0", "열림"));
    Kit.Clock.Step(20, 30);
    EXPECT_EQ(alarms.Alarm(0)->y(), 56 + 12);
    EXPECT_EQ(heights, std::vector<int>{12 + 76});
    for (int i = 1; i < 7; ++i)
        alarms.AddAlarm(AlarmOf("ALARMID_DELIVERY_AGENCY_OPENED",
                                QString::number(i).toLatin1().constData(), "열림"));
    Kit.Clock.Step(20, 30);
    EXPECT_EQ(alarms.VisibleCount(), 5);
    // Five alarms and the counter under them.
    EXPECT_EQ(heights.back(), 12 + 5 * 76 + 22 + 4);
    const auto shown = [&alarms] {
        int count = 0;
        for (int i = 0; i < alarms.Count(); ++i)
            count += alarms.Alarm(i)->isVisible() ? 1 : 0;
        return count;
    };
    // A shorter room: two alarms and the counter of the other five.
    room = 250;
    alarms.RearrangeAlarms(0, alarms.Scale());
    Kit.Clock.Step(20, 30);
    EXPECT_EQ(shown(), 2);
    EXPECT_EQ(heights.back(), 12 + 2 * 76 + 22 + 4);
    ASSERT_NE(TFrmAdditionalAlarmMessages::Instance(), nullptr);
    EXPECT_TRUE(
        TFrmAdditionalAlarmMessages::Instance()->CountLabel()->Text().contains(QLatin1Char('5')));
    // No room at all still shows the newest.
    room = 0;
    alarms.RearrangeAlarms(0, alarms.Scale());
    EXPECT_EQ(shown(), 1);
    alarms.ClearAlarm();
    EXPECT_EQ(heights.back(), 0);
}

// The column gets out of staff's way: a press on the main window outside the alarms folds it
// (told with the count), a new alarm unfolds it, and one that comes while the control being
// typed into lies under the column arrives folded. A press in an alarm's first moments goes to
// what lies beneath it.
TEST_F(NotificationWindows, TheAlarmColumnFoldsOutOfTheWayOfStaffsWork)
{
    TAlarmMessages alarms(&Main, [] { return kWindowsStoreId; });
    std::vector<std::pair<bool, int>> told;
    alarms.OnFoldChanged = [&told](bool AFolded, int ACount) {
        told.emplace_back(AFolded, ACount);
    };
    alarms.AddAlarm(AlarmOf("ALARMID_DELIVERY_AGENCY_OPENED", "0", "열림"));
    alarms.AddAlarm(AlarmOf("ALARMID_DELIVERY_AGENCY_OPENED", "1", "열림"));
    Kit.Clock.Step(20, 30);
    ASSERT_FALSE(alarms.IsFolded());
    // A box of the page under the column, and one clear of it.
    auto *under = new QLineEdit(Main.Back);
    under->setGeometry(alarms.Alarm(1)->geometry().adjusted(20, 20, -20, -20));
    auto *clear = new QLineEdit(Main.Back);
    clear->setGeometry(20, Main.height() - 60, 200, 30);
    under->show();
    clear->show();

    // A press under the newest alarm as it comes goes to the box beneath, and folds the column.
    alarms.AddAlarm(AlarmOf("ALARMID_DELIVERY_AGENCY_OPENED", "2", "열림"));
    Kit.Clock.Step(20, 30);
    ASSERT_TRUE(alarms.Alarm(0)->isVisible());
    EXPECT_FALSE(alarms.Alarm(0)->TakesPresses());
    const QPoint at = alarms.Alarm(0)->mapToGlobal(alarms.Alarm(0)->rect().center());
    QWindow *window = WindowOnTopAt(at);
    ASSERT_EQ(window, Main.windowHandle());
    ClickWindowAt(window, window->mapFromGlobal(at));
    EXPECT_TRUE(alarms.IsFolded());
    EXPECT_EQ(alarms.Count(), 3);
    for (int i = 0; i < alarms.Count(); ++i)
        EXPECT_FALSE(alarms.Alarm(i)->isVisible());
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back(), std::make_pair(true, 3));

    // Folded away, the column stays folded when a new alarm comes: only the count tells of it.
    clear->setFocus();
    alarms.AddAlarm(AlarmOf("ALARMID_DELIVERY_AGENCY_OPENED", "3", "열림"));
    Kit.Clock.Step(20, 30);
    EXPECT_TRUE(alarms.IsFolded());
    EXPECT_EQ(told.back(), std::make_pair(true, 4));
    for (int i = 0; i < alarms.Count(); ++i)
        EXPECT_FALSE(alarms.Alarm(i)->isVisible());
    // Unfolded by staff, all four show, the one that came folded with its time.
    alarms.Unfold();
    Kit.Clock.Step(20, 30);
    EXPECT_EQ(told.back(), std::make_pair(false, 4));
    for (int i = 0; i < alarms.Count(); ++i)
        EXPECT_TRUE(alarms.Alarm(i)->isVisible());
    EXPECT_FALSE(alarms.Alarm(0)->Time()->Text().isEmpty());
    // Once it has stood a moment, an alarm takes its own presses.
    Due.Advance(TPressSettle::kPressSettleMs);
    EXPECT_TRUE(alarms.Alarm(0)->TakesPresses());

    // The focus into the box under the column folds it; a new alarm then arrives folded.
    under->setFocus();
    EXPECT_TRUE(alarms.IsFolded());
    alarms.AddAlarm(AlarmOf("ALARMID_DELIVERY_AGENCY_OPENED", "4", "열림"));
    Kit.Clock.Step(20, 30);
    EXPECT_TRUE(alarms.IsFolded());
    EXPECT_EQ(told.back(), std::make_pair(true, 5));
    for (int i = 0; i < alarms.Count(); ++i)
        EXPECT_FALSE(alarms.Alarm(i)->isVisible());
    alarms.Unfold();
    EXPECT_EQ(alarms.VisibleCount(), 5);
    alarms.ClearAlarm();
    EXPECT_EQ(told.back(), std::make_pair(false, 0));
    delete under;
    delete clear;
}

// Nothing of the alarms stands outside the main window: folded, the counter stays hidden when
// the window moves; minimised, no window of theirs is left on the desktop.
TEST_F(NotificationWindows, NothingOfTheAlarmsStandsOutsideTheMainWindow)
{
    TAlarmMessages alarms(&Main, [] { return kWindowsStoreId; });
    for (int i = 0; i < 7; ++i)
        alarms.AddAlarm(AlarmOf("ALARMID_DELIVERY_AGENCY_OPENED",
                                QString::number(i).toLatin1().constData(), "열림"));
    Kit.Clock.Step(20, 30);
    TFrmAdditionalAlarmMessages *counter = TFrmAdditionalAlarmMessages::Instance();
    ASSERT_NE(counter, nullptr);
    ASSERT_TRUE(counter->isVisible());
    EXPECT_TRUE(Main.rect().contains(RectIn(&Main, counter)));
    const auto shownOutside = [this] {
        std::vector<std::string> windows;
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window != &Main && window->isVisible())
                windows.push_back(window->metaObject()->className());
        return windows;
    };

    alarms.Fold();
    // Once the window system's answer came, what it queued (the move's and the state's
    // handlers) runs as well.
    const QPoint moved = Main.pos() + QPoint(30, 20);
    Main.move(moved);
    ASSERT_TRUE(ProcessEventsUntil([this, moved] { return Main.pos() == moved; }));
    ASSERT_TRUE(GuiThreadAnswers());
    EXPECT_FALSE(counter->isVisible());
    alarms.Unfold();
    EXPECT_TRUE(counter->isVisible());

    Main.showMinimized();
    ASSERT_TRUE(ProcessEventsUntil([this] { return Main.isMinimized(); }));
    ASSERT_TRUE(GuiThreadAnswers());
    EXPECT_EQ(shownOutside(), std::vector<std::string>{});
    alarms.AddAlarm(AlarmOf("ALARMID_DELIVERY_AGENCY_OPENED", "7", "열림"));
    Kit.Clock.Step(20, 30);
    EXPECT_EQ(shownOutside(), std::vector<std::string>{});
    Main.showNormal();
    alarms.ClearAlarm();
}

// A click on an alarm's body closes it and sends its action through the message queue; its
// close button closes it without.
TEST_F(NotificationWindows, AnAlarmsClickSendsItsAction)
{
    std::vector<QString> agencies;
    Receiver.On<UmShowDeliveryAgency>(
        [&](UmShowDeliveryAgency &AMsg) { agencies.push_back(AMsg.AgencyId); });
    TAlarmMessages alarms(&Main, [] { return kWindowsStoreId; });
    alarms.AddAlarm(AlarmOf("ALARMID_DELIVERY_AGENCY_CLOSED", "qorvan", "닫힘"));
    alarms.AddAlarm(AlarmOf("ALARMID_DELIVERY_AGENCY_CLOSED", "sennit", "닫힘"));
    Kit.Clock.Step(20, 30);
    ASSERT_EQ(alarms.Count(), 2);
    ClickOn(alarms.Alarm(1)->Body());
    ProcessEventsUntil([&] { return !agencies.empty(); });
    ASSERT_EQ(agencies.size(), 1u);
    EXPECT_EQ(agencies.front(), QStringLiteral("qorvan"));
    EXPECT_EQ(alarms.Count(), 1);

    ClickOn(alarms.Alarm(0)->CloseButton());
    Kit.Clock.Step(20, 30);
    EXPECT_EQ(alarms.Count(), 0);
    EXPECT_EQ(agencies.size(), 1u);
}

// An alarm that goes by itself (its event removed it) leaves its place taking no press for a
// moment: a press aimed at it lands on nothing, not on the alarm that slid up into its place; a
// moment later that alarm takes presses there.
TEST_F(NotificationWindows, APressOnAnAlarmThatWentByItselfReachesNoOtherAlarm)
{
    std::vector<QString> agencies;
    Receiver.On<UmShowDeliveryAgency>(
        [&](UmShowDeliveryAgency &AMsg) { agencies.push_back(AMsg.AgencyId); });
    TAlarmMessages alarms(&Main, [] { return kWindowsStoreId; });
    alarms.AddAlarm(AlarmOf("ALARMID_DELIVERY_AGENCY_CLOSED", "qorvan", "닫힘"));
    alarms.AddAlarm(AlarmOf("ALARMID_DELIVERY_AGENCY_CLOSED", "sennit", "닫힘"));
    Kit.Clock.Step(20, 30);
    Due.Advance(TPressSettle::kPressSettleMs);
    ASSERT_EQ(alarms.Count(), 2);
    // Where staff aim: the newest alarm's body.
    const QPoint at = alarms.Alarm(0)->Body()->mapToGlobal(QPoint(20, 20));
    alarms.RemoveAlarm(QStringLiteral("ALARMID_DELIVERY_AGENCY_CLOSED"), QStringLiteral("sennit"));
    Kit.Clock.Step(20, 30);
    ASSERT_EQ(alarms.Count(), 1);
    ASSERT_TRUE(
        QRect(alarms.Alarm(0)->mapToGlobal(QPoint(0, 0)), alarms.Alarm(0)->size()).contains(at))
        << "the older alarm did not slide up into the place";
    const auto press = [&at] {
        QWindow *pressed = WindowOnTopAt(at);
        ASSERT_NE(pressed, nullptr);
        PressWindowAtOnce(pressed, at);
        ReleaseWindowAt(pressed, at);
        ProcessEventsFor(20);
    };
    press();
    EXPECT_EQ(agencies, std::vector<QString>{});
    EXPECT_EQ(alarms.Count(), 1);
    EXPECT_FALSE(alarms.IsFolded());

    Kit.Clock.Step(TPressSettle::kPressSettleMs);
    press();
    ProcessEventsUntil([&] { return !agencies.empty(); }, 5000);
    EXPECT_EQ(agencies, std::vector<QString>{QStringLiteral("qorvan")});
}

// What an alarm says stands whole in its text box, wrapped onto a second line where one is not
// enough, beside its time, for the longest texts the program raises; at the window's scale and
// at a counter screen's smaller one.
TEST_F(NotificationWindows, AnAlarmsTextStandsWholeInItsBox)
{
    TAlarmMessages alarms(&Main, [] { return kWindowsStoreId; });
    const QString texts[] = {
        QStringLiteral("마르벤토 주문(6088)을 수락하지 않아 자동으로 거절되었습니다."),
        QStringLiteral("읽지 않은 공지사항이 20개 있습니다."),
        QStringLiteral("새 공지사항이 올라왔습니다. 눌러서 확인하세요."),
        QStringLiteral("[김기사...] 가게 앞에 도착했습니다. 포장 준비되었나요?"),
    };
    int identifier = 0;
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        TAlarmParams alarm =
            AlarmOf("ALARMID_EXISTS_NEW_NOTICES",
                    QString::number(identifier++).toLatin1().constData(), "새 공지사항");
        alarm.Text = text;
        alarms.AddAlarm(alarm);
        Kit.Clock.Step(20, 30);
        const TFrmAlarmMessage *shown = alarms.Alarm(0);
        const TFendixLabel *desc = shown->Desc();
        const TFendixLabel *time = shown->Time();
        // A line label draws its text on one line; a multi-line one wraps it.
        const QSizeF needed =
            MeasureText(desc->font(), text, desc->MultiLine() ? desc->width() : 0);
        EXPECT_LE(needed.width(), desc->width());
        EXPECT_LE(needed.height(), desc->height());
        // Its time beside it, whole, inside the card.
        EXPECT_LE(desc->geometry().right(), time->geometry().left());
        EXPECT_GE(time->width(), QFontMetrics(time->font()).horizontalAdvance(time->Text()));
        EXPECT_LE(time->geometry().right(), shown->CloseButton()->x());
        EXPECT_LE(desc->geometry().bottom(), shown->height());
    }
    alarms.ClearAlarm();
}

// The rider's progress line: each step shows its whole text, with one gap between every step
// and arrow, inside its frame, at the window's scale and at twice it.
TEST_F(NotificationWindows, TheProgressStepsStandEvenlySpaced)
{
    TDeliveryStatusModalQueueHandler queue;
    TDeliveryStatusModalQueueEvent event = PopupFor(8, TSoundEffectType::sftDeliveryAllocated);
    event.DsmType = TDeliveryStatusMessageType::dsmDeliveryStatus;
    event.DeliveryStatus = TDeliveriesStatus::dsAllocated;
    queue.Enqueue(event);
    event.DeliveryStatus = TDeliveriesStatus::dsDropFinished;
    queue.Enqueue(event);
    Kit.Clock.Step(20, 20);
    TFrmStatusMessage *popup = TFrmStatusMessage::Instance();
    ASSERT_NE(popup, nullptr);
    TFrameStatusMessageByDeliveryStatus *frame = popup->ProgressFrame();
    ASSERT_TRUE(frame->isVisible());
    const auto evenlySpaced = [frame](const char *AWhen) {
        SCOPED_TRACE(AWhen);
        // Left to right: step, arrow, step, arrow, step, arrow, step; a step's text stands
        // centred in its label.
        std::vector<QRect> places;
        for (int i = 0; i < 4; ++i) {
            const TFendixLabel *step = frame->Step(i);
            EXPECT_FALSE(step->Text().isEmpty());
            const int text = QFontMetrics(step->font()).horizontalAdvance(step->Text());
            EXPECT_GE(step->width(), text) << step->Text().toStdString();
            places.emplace_back(step->x() + (step->width() - text) / 2, step->y(), text,
                                step->height());
            if (i < 3)
                places.push_back(frame->Arrow(i)->geometry());
        }
        std::vector<int> gaps;
        for (std::size_t i = 1; i < places.size(); ++i)
            gaps.push_back(places[i].left() - places[i - 1].right() - 1);
        EXPECT_GT(gaps.front(), 0);
        // Even to a pixel: the text's centring within its label rounds.
        for (const int gap : gaps)
            EXPECT_NEAR(gap, gaps.front(), 1);
        EXPECT_LE(places.back().right(), frame->width() - 1);
    };
    evenlySpaced("shown");
    // The program moves to a monitor of twice the scale; the next popup shows there.
    TFrmStatusMessage::RearrangeScales(1.0, 2.0);
    LetThePopupGo();
    ASSERT_TRUE(frame->isVisible());
    ASSERT_TRUE(frame->IsArrowLit(2));
    EXPECT_GE(frame->height(), 2 * TFrameStatusMessageByDeliveryStatus::kHeight - 1);
    evenlySpaced("at twice the scale");
}

// A popup rescaled while it shows (the program's size changes, or it moves to a monitor of another
// scale) stands where a popup shown afresh at the new scale stands: centred on the main window,
// its rise above the bottom edge and the room kept free there worked out at its new size, its
// corners rounded at its new size, its badge above its right edge. Also when the rescale comes
// in the middle of its slide, and when each window rescales itself with the popup before its
// badge (a change of the display reaches them in that order).
TEST_F(NotificationWindows, ARescaledStatusPopupStandsWhereAFreshOneStands)
{
    struct TCase
    {
        const char *Name;
        int SlidMs; // of the slide in before the rescale; past its end: it stands shown
        int FootKeptFree;
        bool LowPerformance;
        bool PopupBeforeBadge;
    };
    const TCase cases[] = {
        {"shown", 200, 0, false, false},
        {"shown, over buttons at the foot", 200, 30, false, false},
        {"half way up", 60, 30, false, false},
        {"without slides", 0, 30, true, false},
        {"shown, the popup rescaled before its badge", 200, 0, false, true},
        {"without slides, the popup rescaled before its badge", 0, 30, true, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Kit.Scope.Host.FLowPerformance = c.LowPerformance;
        TFrmStatusMessage::SetFootKeptFree([&c](int, int) { return c.FootKeptFree; });
        TDeliveryStatusModalQueueHandler queue;
        queue.Enqueue(PopupFor(1, TSoundEffectType::sftStatusInfo));
        queue.Enqueue(PopupFor(2, TSoundEffectType::sftStatusInfo));
        queue.Enqueue(PopupFor(3, TSoundEffectType::sftStatusInfo));
        if (c.SlidMs > 0)
            Kit.Clock.Step(c.SlidMs);
        TFrmStatusMessage *popup = TFrmStatusMessage::Instance();
        ASSERT_NE(popup, nullptr);
        const QRect before = popup->ScreenRect();
        if (c.PopupBeforeBadge) {
            ASSERT_NE(TFrmAdditionalStatusMessage::Instance(), nullptr);
            popup->RearrangeScale(1.0, 1.25);
            TFrmAdditionalStatusMessage::Instance()->RearrangeScale(1.0, 1.25);
        } else {
            TFrmStatusMessage::RearrangeScales(1.0, 1.25);
        }
        ASSERT_GT(popup->width(), before.width());
        Kit.Clock.Step(20, 20);
        ASSERT_EQ(popup->Phase(), TFrmStatusMessage::TPhase::Shown);
        ASSERT_EQ(popup->OrderId(), 1);
        const QRect rescaled = popup->ScreenRect();
        const QRect rescaledMask = popup->mask().boundingRect();
        ASSERT_NE(TFrmAdditionalStatusMessage::Instance(), nullptr);
        const QRect rescaledBadge = TFrmAdditionalStatusMessage::Instance()->geometry();

        LetThePopupGo();
        ASSERT_EQ(popup->OrderId(), 2);
        EXPECT_EQ(rescaled, popup->ScreenRect());
        EXPECT_EQ(rescaledMask, popup->mask().boundingRect());
        EXPECT_EQ(rescaledMask, popup->rect());
        EXPECT_EQ(rescaledBadge, TFrmAdditionalStatusMessage::Instance()->geometry());
        // Centred on the main window, its bottom above the main window's by the gap and the room
        // kept free.
        EXPECT_EQ(rescaled.left(),
                  Main.mapToGlobal(QPoint(0, 0)).x() + (Main.width() - rescaled.width()) / 2);
        const int gap = qRound(TFrmStatusMessage::kFinalGap * 1.25);
        EXPECT_NEAR(Main.frameGeometry().bottom() - rescaled.bottom(), gap + c.FootKeptFree, 1);

        TFrmStatusMessage::FreeStatus();
    }
    TFrmStatusMessage::SetFootKeptFree({});
    Kit.Scope.Host.FLowPerformance = false;
}

// A payment change longer than the strip ends in an ellipsis inside it, never cut in the middle
// of an amount.
TEST_F(NotificationWindows, ALongPaymentChangeEndsInAnEllipsis)
{
    TDeliveryStatusModalQueueHandler queue;
    TDeliveryStatusModalQueueEvent event = PopupFor(7, TSoundEffectType::sftOrderPaymentUpdate);
    event.DsmType = TDeliveryStatusMessageType::dsmBeforeAfter;
    event.Message = QStringLiteral("카드 18,000원");
    event.AfterMessage =
        QStringLiteral("‣ 복합결제(선결제 5,000원, 카드 8,000원, 현금 5,000원, 포인트 1,000원)");
    queue.Enqueue(event);
    Kit.Clock.Step(20, 20);
    TFrameStatusMessageByBeforeAfter *frame = TFrmStatusMessage::Instance()->BeforeAfterFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->isVisible());
    EXPECT_LE(frame->After()->x() + frame->After()->width(), frame->width());
    // The frame ends where its row does (the close button is beside it).
    EXPECT_LE(frame->mapTo(frame->window(), QPoint(frame->width(), 0)).x(),
              frame->parentWidget()
                  ->mapTo(frame->window(), QPoint(frame->parentWidget()->width(), 0))
                  .x());
    EXPECT_TRUE(frame->After()->Ellipsis());

    // A short one is whole.
    event.AfterMessage = QStringLiteral("‣ 현금 18,000원");
    queue.Enqueue(event);
    LetThePopupGo();
    EXPECT_FALSE(frame->After()->Ellipsis());
}

} // namespace
