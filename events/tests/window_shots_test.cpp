/*
 * Drives toasts, modal popups, status popups and the alarm stack through fixed sample data and
 * saves a picture of each, once per style set. A test shows a window, steps the hand-driven
 * animation clock, then passes the window to ShootWindow with the set name, so both sets give
 * pictures that can be compared by name. The status and alarm tests also advance a second manual
 * clock for time that is due. The results are meant for the eye: the one assertion in these bodies
 * is the null check on the status popup. Windows reached through static Instance() calls are
 * shared state, so they are freed explicitly.
 */
#include "ManualDueClock.h"
#include "NotificationTests.h"

#include "UDeliveryStatusModalQueues.h"
#include "UFrmAlarmMessages.h"
#include "UFrmStatusMessage.h"

#include "UFendixPanels.h"
#include "UFrmPopupMessage.h"
#include "UFrmToastMessage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

// The notification windows in both shipped style sets with the Korean texts, saved in the build
// folder as events_shot_<name>_<set>.png to be looked at (run under Xvfb with
// QT_QPA_PLATFORM=xcb for the real window system's fonts).

namespace {

// A plain parent for the toasts and popups, so that they are drawn over a styled background.
class TBackForm final : public TFendixFormAnalytic
{
public:
    TBackForm()
    {
        resize(640, 360);
        Back = new TFendixPanel(this);
        Back->SetStyleId(QStringLiteral("panels-background"));
        // There is no layout: the panel takes the 640 x 360 rectangle set just above, so resize
        // has to come first, and a later resize of the form would not carry the panel along.
        Back->setGeometry(rect());
    }
    TFendixPanel *Back;
};

// The parameter is the style set's name. It selects the kit's styles and also ends up in the
// picture names.
class WindowShots : public ::testing::TestWithParam<const char *>
{
protected:
    // The destructor body runs before the members are destroyed, so the toast goes while Kit and
    // its clock still exist, even when a test has ended early.
    ~WindowShots() override { TFrmToastMessage::FreeToast(); }
    TWindowKit Kit{QString::fromLatin1(GetParam())};
    // An alias into Kit, which must stay declared above it because members are initialised in
    // declaration order.
    TManualAnimationClock &Clock = Kit.Clock;
    TRecordedSounds Sounds;
};

TEST_P(WindowShots, Toasts)
{
    TBackForm parent;
    parent.show();
    const QString set = QString::fromLatin1(GetParam());
    TFrmToastMessage::ShowToast(&parent, QStringLiteral("주문 상태를 변경했습니다."),
                                TToastType::totInfo, 60000, 150, 255);
    Clock.Step(10, 15);
    ShootWindow(QStringLiteral("events"), QStringLiteral("toast_info"), set,
                TFrmToastMessage::Instance());
    // Follows without freeing the first toast, and leaves the remaining arguments at their
    // defaults. Instance() is asked again afterwards rather than kept from the first shot.
    TFrmToastMessage::ShowToast(
        &parent, QStringLiteral("서버에 연결하지 못했습니다. 잠시 후 다시 시도해 주세요."),
        TToastType::totWarning);
    Clock.Step(10, 15);
    ShootWindow(QStringLiteral("events"), QStringLiteral("toast_warning"), set,
                TFrmToastMessage::Instance());
}

TEST_P(WindowShots, PopupMessages)
{
    using namespace ModalResults;
    TBackForm parent;
    parent.show();
    const QString set = QString::fromLatin1(GetParam());
    struct TShot
    {
        QString Name;
        QString Title;
        QString Desc;
        QList<TModalResult> Buttons;
        TModalResult Main;
        TPopupMsgType Type;
    };
    const QList<TShot> shots{
        {QStringLiteral("popup_confirm"),
         QStringLiteral("프로그램 종료"),
         QStringLiteral("프로그램을 종료할까요?\n진행 중인 주문은 다음 실행 때 다시 불러옵니다."),
         {mrCancel, mrOk},
         mrOk,
         TPopupMsgType::pmtInfo},
        {QStringLiteral("popup_error"),
         QStringLiteral("주문을 불러오지 못했습니다"),
         QStringLiteral("네트워크 연결을 확인한 뒤 다시 시도해 주세요."),
         {mrOk},
         mrOk,
         TPopupMsgType::pmtError},
        {QStringLiteral("popup_stop_integration"),
         QStringLiteral("연동 중지"),
         QStringLiteral("배달대행사 연동을 중지할까요?"),
         {mrCancel, mrStopIntegration},
         mrStopIntegration,
         TPopupMsgType::pmtInfo},
    };
    for (const TShot &shot : shots) {
        // Registered before ShowPopup so that the callback is in place when the popup appears. It
        // captures the loop's shot by reference, so it has to run within the same iteration.
        WhenShown<TFrmPopupMessage>([&](TFrmPopupMessage *APopup) {
            Clock.Step(100);
            ShootWindow(QStringLiteral("events"), shot.Name, set, APopup);
            // Ends the popup with mrOk in every case, even for popup_stop_integration, whose
            // buttons are mrCancel and mrStopIntegration; the test reads no result.
            APopup->SetModalResult(mrOk);
        });
        TFrmPopupMessage::ShowPopup(&parent, &parent, shot.Title, shot.Desc, shot.Buttons,
                                    shot.Main, shot.Type);
    }
}

// Fills the fields that are the same for every status shot and takes the rest as arguments.
// Callers pass {} for a text their kind does not use, which becomes an empty QString.
TDeliveryStatusModalQueueEvent ShotEvent(TDeliveryStatusMessageType AKind,
                                         TDeliveriesStatus AStatus, const QString &ATitle,
                                         const QString &AMessage, const QString &AAfter,
                                         const QColor &AColor)
{
    TDeliveryStatusModalQueueEvent event;
    event.DsmType = AKind;
    event.ActionMessage = UmShowCurrentOrderDetail::Id;
    event.OrderId = 6042;
    event.DeliveryId = 77;
    event.DeliveryAgencyId = QStringLiteral("qorvan");
    event.DeliveryStatus = AStatus;
    event.Title = ATitle;
    event.Message = AMessage;
    event.AfterMessage = AAfter;
    event.RoadAddress = QStringLiteral("서울특별시 강남구 테헤란로 123");
    event.JibunAddress = QStringLiteral("서울특별시 강남구 역삼동 712");
    event.BuildingName = QStringLiteral("달베노빌딩");
    event.DetailAddress = QStringLiteral("3층 301호");
    event.TitleColor = AColor;
    event.SoundType = TSoundEffectType::sftStatusInfo;
    return event;
}

// The status popup in its three kinds, with the "+n" badge of the popups waiting behind it.
TEST_P(WindowShots, StatusPopups)
{
    UseTemporaryHome();
    TManualDueClock due;
    TKitMainForm main;
    main.move(40, 40);
    main.show();
    const QString set = QString::fromLatin1(GetParam());
    // All three events are queued before the first shot, so that later ones are still waiting
    // behind the first popup.
    TDeliveryStatusModalQueueHandler queue;
    queue.Enqueue(ShotEvent(TDeliveryStatusMessageType::dsmMessage, TDeliveriesStatus::dsNone,
                            Kit.Text("text.Orders.Commons.ReceiptOrder"),
                            Kit.Text("text.Orders.Commons.DescReceiptOrder"), {}, kStatusGreen));
    queue.Enqueue(ShotEvent(TDeliveryStatusMessageType::dsmDeliveryStatus,
                            TDeliveriesStatus::dsPickupFinished,
                            Kit.Text("text.Orders.Commons.Pickuped"), {}, {}, kStatusGreen));
    queue.Enqueue(ShotEvent(
        TDeliveryStatusMessageType::dsmBeforeAfter, TDeliveriesStatus::dsNone,
        Kit.Text("text.Commons.ChangePayment"), QStringLiteral("카드 18,000원"),
        QStringLiteral("‣ 복합결제(선결제 5,000원, 카드 8,000원, 현금 5,000원)"), kStatusGreen));
    // The names are matched to the events by position only, so this list must keep the order of
    // the Enqueue calls above.
    for (const char *name : {"status_text", "status_progress", "status_before_after"}) {
        Clock.Step(10, 15);
        TFrmStatusMessage *popup = TFrmStatusMessage::Instance();
        ASSERT_NE(popup, nullptr);
        QImage shot = ShootWindow(QStringLiteral("events"), QString::fromLatin1(name), set, popup);
        // The badge may be absent or exist but be hidden, hence both checks. Its picture takes the
        // popup's name, as in status_text_badge.
        if (TFrmAdditionalStatusMessage *badge = TFrmAdditionalStatusMessage::Instance();
            badge && badge->isVisible())
            ShootWindow(QStringLiteral("events"), QStringLiteral("%1_badge").arg(name), set, badge);
        // Lets the current popup's full display time pass, then steps the animations, so that the
        // next round finds the next queued event on screen.
        due.Advance(TFrmStatusMessage::kShowDurationMs);
        Clock.Step(10, 15);
    }
    TFrmStatusMessage::FreeStatus();
}

// The alarm stack: five alarms in the top-right corner of the main window and the counter of
// the two hidden below them.
TEST_P(WindowShots, AlarmStack)
{
    UseTemporaryHome();
    TManualDueClock due;
    TKitMainForm main;
    main.show();
    const QString set = QString::fromLatin1(GetParam());
    {
        TAlarmMessages alarms(&main, [] { return 101; });
        const char *titles[] = {"코르반 배달 중단",         "센닛 배달 15분 지연",
                                "영수증 프린터 연결 안 됨", "코르반 예치금 입금",
                                "새 버전이 나왔습니다",     "기사 메시지",
                                "코르반 할증 적용"};
        const char *texts[] = {"지금은 코르반에 배달을 요청할 수 없습니다.",
                               "배달이 15분 늦어집니다.",
                               "프린터 전원과 케이블을 확인해 주세요.",
                               "코르반 예치금에 50,000원이 들어왔습니다.",
                               "새 버전을 설치하려면 프로그램을 다시 시작해 주세요.",
                               "[김라이더] 건물 입구에 도착했습니다. 나와 주세요.",
                               "기상 할증 (500원), 심야 할증 (10%)"};
        // The bound must match the length of both arrays. Seven alarms with five on show leave two
        // for the counter.
        for (int i = 0; i < 7; ++i) {
            TAlarmParams alarm;
            // Index 5 is the rider message, with its own id and an address; the others get
            // distinct ids, ALARM_0 to ALARM_4 and ALARM_6.
            alarm.AlarmId = i == 5 ? kRiderMessageAlarmId : QStringLiteral("ALARM_%1").arg(i);
            // Even indexes become warnings and odd ones infos, so both looks appear in the stack.
            alarm.AlarmType = i % 2 ? TAlarmType::atInfo : TAlarmType::atWarning;
            // The arrays hold plain char literals with Korean text, so they need UTF-8 decoding;
            // fromLatin1 would garble them.
            alarm.Title = QString::fromUtf8(titles[i]);
            alarm.Text = QString::fromUtf8(texts[i]);
            alarm.Address = i == 5 ? QStringLiteral("테헤란로 123 3층") : QString();
            alarm.DeliveryId = 77;
            alarm.Identifier = QStringLiteral("6042");
            alarm.CreatedAt = 46083.5;
            alarms.AddAlarm(alarm);
            Clock.Step(10, 31);
        }
        // Three minutes in milliseconds, passed after the last alarm is added and before all three
        // shots.
        due.Advance(3 * 60000);
        // Shoots the whole main window, because the stack is to be seen in its corner; the counter
        // and a single alarm follow on their own.
        ShootWindow(QStringLiteral("events"), QStringLiteral("alarm_stack"), set, &main);
        ShootWindow(QStringLiteral("events"), QStringLiteral("alarm_counter"), set,
                    TFrmAdditionalAlarmMessages::Instance());
        ShootWindow(QStringLiteral("events"), QStringLiteral("alarm_one"), set, alarms.Alarm(1));
    }
    TFrmAdditionalAlarmMessages::FreeFrame();
}

// Runs each TEST_P above once for every value from StyleSets(), with StyleSetName supplying the
// readable suffix of the test name.
INSTANTIATE_TEST_SUITE_P(Sets, WindowShots, StyleSets(), StyleSetName);

} // namespace
