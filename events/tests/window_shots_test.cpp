#include "NotificationTests.h"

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

class TBackForm final : public TFendixFormAnalytic
{
public:
    TBackForm()
    {
        resize(640, 360);
        Back = new TFendixPanel(this);
        Back->SetStyleId(QStringLiteral("panels-background"));
        Back->setGeometry(rect());
    }
    TFendixPanel *Back;
};

class WindowShots : public ::testing::TestWithParam<const char *>
{
protected:
    ~WindowShots() override { TFrmToastMessage::FreeToast(); }
    TWindowKit Kit{QString::fromLatin1(GetParam())};
    TManualAnimationClock &Clock = Kit.Clock;
    TRecordedSounds Sounds;
};

} // namespace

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
        WhenShown<TFrmPopupMessage>([&](TFrmPopupMessage *APopup) {
            Clock.Step(100);
            ShootWindow(QStringLiteral("events"), shot.Name, set, APopup);
            APopup->SetModalResult(mrOk);
        });
        TFrmPopupMessage::ShowPopup(&parent, &parent, shot.Title, shot.Desc, shot.Buttons,
                                    shot.Main, shot.Type);
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, WindowShots, StyleSets(), StyleSetName);
