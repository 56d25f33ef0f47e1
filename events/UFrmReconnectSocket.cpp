/*
 * Keeps the user informed while the live-event connection is down and drives the attempts to
 * restore it. The reconnection object holds the schedule and the state of each try; this popup
 * supplies the clock ticks, through a wait timer whose callback is CheckDue. CheckDue gives up an
 * overdue try, begins a due one, redraws the status and arms the timer again. The result of a try
 * comes back by signal to TryEnded, which either closes the popup with mrOk or schedules the next
 * try. Without a reconnection object the popup only shows its fixed texts and button.
 */
#include "UFrmReconnectSocket.h"

#include "UDataAccess.SocketIOClients.h"
#include "UFendixActivityIndicators.h"
#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixPopupParts.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "USocketReconnections.h"
#include "UTimeTextHelpers.h"

#include <QCloseEvent>
#include <QKeyEvent>

#include <algorithm>

namespace {

// The design size at 96 DPI; the popup base scales it with the program's forms.
constexpr int kReconnectWidth = 360;
constexpr int kReconnectHeight = 264;
constexpr int kReconnectSide = 16;
constexpr int kReconnectTitleTop = 28;
constexpr int kReconnectTitleHeight = 28;
constexpr int kReconnectDescTop = 60;
constexpr int kReconnectDescHeight = 40;
constexpr int kReconnectPictureTop = 104;
constexpr int kReconnectPictureSide = 36;
constexpr int kReconnectStatusTop = 146;
constexpr int kReconnectStatusHeight = 40;
constexpr int kReconnectButtonHeight = 56;
constexpr int kReconnectButtonsBottom = 16;
constexpr int kReconnectPictureSpeedMs = 150;
// The status line counts seconds.
constexpr qint64 kReconnectStatusRefreshMs = 1000;

} // namespace

// Returns two lines: how long the connection has been lost, then what happens now. A running try
// takes precedence over a token renewal, and the countdown appears only when neither is under way.
QString ReconnectStatusText(const TReconnectStatus &AStatus)
{
    const QString lost =
        FormatLocaleTexts(LocaleText(QStringLiteral("text.Commons.OrdersNotArrivingFor")),
                          {MinutesSecondsText(std::max<qint64>(0, AStatus.LostForMs))});
    QString now;
    if (AStatus.Trying)
        now = LocaleText(QStringLiteral("text.Commons.ReconnectingNow"));
    else if (AStatus.TokenRenewing)
        now = LocaleText(QStringLiteral("text.Commons.ReconnectWaitingToken"));
    else
        // Whole seconds, rounded up: "in 0 seconds" never shows before the try starts.
        now = FormatLocaleTexts(
            LocaleText(QStringLiteral("text.Commons.ReconnectNextTry")),
            {QString::number((std::max<qint64>(0, AStatus.NextTryInMs) + 999) / 1000)});
    return lost + QLatin1Char('\n') + now;
}

TFrmReconnectSocket::TFrmReconnectSocket(const TCreateArgs &AArgs)
    : TFendixPopupForm(AArgs), tmrWaitRetry([this] { CheckDue(); })
{
    setObjectName(QStringLiteral("FrmReconnectSocket"));
    setWindowTitle(QStringLiteral("서버 연결"));
    panelMain = AddPopupPanel(this, kReconnectWidth, kReconnectHeight);
    const int inner = kReconnectWidth - 2 * kReconnectSide;
    lblTitle =
        AddPopupLabel(panelMain, "lblTitle", QStringLiteral("labels-subtitle1"),
                      QStringLiteral("text.Commons.TitleDisconnectedToServer"),
                      QRect(kReconnectSide, kReconnectTitleTop, inner, kReconnectTitleHeight),
                      TAlignment::taCenter, false, this);
    lblDesc = AddPopupLabel(panelMain, "lblDesc", QStringLiteral("labels-captions-regular-black"),
                            QStringLiteral("text.Commons.DescDisconnectedToServer"),
                            QRect(kReconnectSide, kReconnectDescTop, inner, kReconnectDescHeight),
                            TAlignment::taCenter, true, this);
    imgConnecting = new TFendixActivityIndicator(panelMain);
    imgConnecting->setObjectName(QStringLiteral("imgConnecting"));
    imgConnecting->SetStyleId(QStringLiteral("bevels-activity"));
    imgConnecting->SetSpeedMs(kReconnectPictureSpeedMs);
    imgConnecting->setGeometry((kReconnectWidth - kReconnectPictureSide) / 2, kReconnectPictureTop,
                               kReconnectPictureSide, kReconnectPictureSide);
    // Made without a locale key because RenewStatus writes its text at run time.
    lblStatus = AddPopupLabel(
        panelMain, "lblStatus", QStringLiteral("labels-captions-medium-red"), QString(),
        QRect(kReconnectSide, kReconnectStatusTop, inner, kReconnectStatusHeight),
        TAlignment::taCenter, true, this);
    btnRestart = AddPopupButton(
        panelMain, "btnRestart", QStringLiteral("buttons-depressed-large-primary"),
        QStringLiteral("text.Commons.CloseApplication"),
        QRect(kReconnectSide, kReconnectHeight - kReconnectButtonsBottom - kReconnectButtonHeight,
              inner, kReconnectButtonHeight));
    // At any time, also during a wait or a try.
    connect(btnRestart, &TFendixControl::Clicked, this,
            [this] { SetModalResult(ModalResults::mrRestartApplication); });

    if (!AArgs.Objects.isEmpty())
        FSocket = qobject_cast<TSocketIoClient *>(AArgs.Objects.value(0));
    // A list with fewer than two objects yields null here, which showEvent and CheckDue test
    // before they use it.
    FReconnection = qobject_cast<TSocketReconnection *>(AArgs.Objects.value(1));
    if (FReconnection) {
        connect(FReconnection, &TSocketReconnection::TryEnded, this,
                [this](bool AConnected) { TryEnded(AConnected); });
        // Checks at once when the renewal ends, instead of leaving the popup on the old status
        // until the next tick.
        connect(FReconnection, &TSocketReconnection::TokenRenewalEnded, this,
                [this] { CheckDue(); });
        // Connected again, by its own try or another way.
        connect(FReconnection, &TSocketReconnection::Restored, this, [this] { TryEnded(true); });
    }
}

TModalResult TFrmReconnectSocket::Execute(QWidget *AParentForm, TSocketIoClient *ASocket,
                                          TSocketReconnection *AReconnection)
{
    // The object order is the one the constructor reads: the socket at 0, the reconnection at 1.
    return TFendixPopupForm::ExecuteOnce<TFrmReconnectSocket>(AParentForm, nullptr, {},
                                                              {ASocket, AReconnection});
}

void TFrmReconnectSocket::showEvent(QShowEvent *AEvent)
{
    TFendixPopupForm::showEvent(AEvent);
    // Visibility is tested again after the base handler, so no try is scheduled for a popup that
    // is no longer showing.
    if (!FReconnection || !isVisible())
        return;
    // The first wait of this outage (a try may already be running when the popup comes back).
    if (!FReconnection->IsTrying() && FReconnection->FailedTries() == 0)
        FReconnection->ScheduleTry();
    CheckDue();
}

void TFrmReconnectSocket::CheckDue()
{
    if (!FReconnection || !isVisible())
        return;
    // The overdue test comes first, so a stuck try is ended before a new one is considered. This
    // path returns without arming the timer: the new schedule, status and timer are left to
    // TryEnded.
    if (FReconnection->IsTryOverdue()) {
        FReconnection->TryFailed(QStringLiteral("the connection took too long"));
        return;
    }
    if (FReconnection->IsTryDue()) {
        FReconnection->BeginTry();
        // A try that could not start has ended already (TryEnded).
        if (!isVisible())
            return;
    }
    RenewStatus();
    ArmTimer();
}

void TFrmReconnectSocket::TryEnded(bool AConnected)
{
    // Reached from both TryEnded and Restored; the timer stops before the result is set, so no
    // further tick starts a try on a restored connection.
    if (AConnected) {
        tmrWaitRetry.Stop();
        SetModalResult(ModalResults::mrOk);
        return;
    }
    // Scheduling comes first because both the status text and the timer read the next try's time.
    FReconnection->ScheduleTry();
    RenewStatus();
    ArmTimer();
}

// Waits one second at most. A next try 400 ms away gives a wait of 400, one 3500 ms away gives
// 1000, and one already past gives 0. While a try runs or a token is renewed the wait is the full
// second, so an overdue try is noticed at the first tick after its limit.
void TFrmReconnectSocket::ArmTimer()
{
    const qint64 now = FReconnection->NowMs();
    qint64 next = now + kReconnectStatusRefreshMs;
    // A due try has started in CheckDue: a wait for it only while one can start.
    if (FReconnection->IsReconnecting() && !FReconnection->IsTrying()
        && !FReconnection->IsTokenRenewing())
        next = std::min(next, FReconnection->NextTryAtMs());
    tmrWaitRetry.Start(std::clamp<qint64>(next - now, 0, kReconnectStatusRefreshMs));
}

void TFrmReconnectSocket::RenewStatus()
{
    TReconnectStatus status;
    status.LostForMs = FReconnection->LostForMs();
    status.Trying = FReconnection->IsTrying();
    status.TokenRenewing = FReconnection->IsTokenRenewing();
    // Can be negative once the moment has passed; ReconnectStatusText clamps it.
    status.NextTryInMs = FReconnection->NextTryAtMs() - FReconnection->NowMs();
    lblStatus->SetText(ReconnectStatusText(status));
}

void TFrmReconnectSocket::keyPressEvent(QKeyEvent *AEvent)
{
    // Esc leaves the popup trying: closing it would leave nobody to reconnect.
    if (AEvent->key() == Qt::Key_Escape) {
        AEvent->accept();
        return;
    }
    TFendixPopupForm::keyPressEvent(AEvent);
}

void TFrmReconnectSocket::closeEvent(QCloseEvent *AEvent)
{
    // A press on the dimmed area (mrCancel) or Esc (mrAbort) leaves it trying; its own results
    // and a close by the program end it.
    const TModalResult result = ModalResult();
    if (result == ModalResults::mrCancel || result == ModalResults::mrAbort) {
        // Ignoring the event keeps the window open, and the timer is left running so that the
        // tries go on.
        AEvent->ignore();
        return;
    }
    // Stopped only once the close is going ahead, so no tick reaches a popup that has ended.
    tmrWaitRetry.Stop();
    TFendixPopupForm::closeEvent(AEvent);
}
