/*
 * Spreads three refresh messages over time behind a popup that closes itself. TResynchronizeSteps
 * holds the steps, the index of the next one and its due time; the popup drives it with a timer.
 * Showing the popup starts the first pause, each timer call goes through CheckDue to RunDue, and
 * the timer is armed again until RunDue answers true. FResynchronized then opens the way for
 * closeEvent, which refuses until that moment.
 */
#include "UFrmResynchronizeInformation.h"

#include "UFendixActivityIndicators.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixPopupParts.h"
#include "ULoggers.h"
#include "UMonotonicClocks.h"
#include "UTypes.Messages.h"
#include "UWindowMessageQueue.h"

#include <QCloseEvent>
#include <QRandomGenerator>

#include <algorithm>

namespace {

// The design size at 96 DPI; the popup base scales it with the program's forms.
constexpr int kResyncWidth = 300;
constexpr int kResyncHeight = 160;
constexpr int kResyncSide = 16;
constexpr int kResyncPictureTop = 36;
constexpr int kResyncPictureSide = 40;
constexpr int kResyncTitleTop = 96;
constexpr int kResyncTitleHeight = 28;
constexpr int kResyncPictureSpeedMs = 150;

// The order counts: the steps run from first to last, so the orders are asked for before the
// detail page and the left menu.
std::vector<TResynchronizeSteps::TStep> MainWindowSteps()
{
    return {[] {
                UmRefreshOrders orders;
                orders.OrderId = 0;
                orders.ForceRefresh = false;
                WindowMessages::Send(orders);
            },
            [] {
                UmRefreshCurrentOrderDetail detail;
                detail.OrderId = 0;
                WindowMessages::Send(detail);
            },
            [] {
                UmRefreshLeftMenu menu;
                menu.RefreshDeliveryCondition = true;
                menu.RefreshStoreDeposit = true;
                WindowMessages::Send(menu);
            }};
}

} // namespace

TResynchronizeSteps::TResynchronizeSteps(std::vector<TStep> ASteps, TRandom ARandom)
    : FSteps(std::move(ASteps)), FRandom(std::move(ARandom))
{
    if (!FRandom)
        FRandom = [](int ABound) {
            // A bound of zero or less gives 0 without asking the generator, whose range would be
            // empty.
            return ABound > 0 ? static_cast<int>(QRandomGenerator::global()->bounded(ABound)) : 0;
        };
}

void TResynchronizeSteps::Start()
{
    FNext = 0;
    Pause();
}

void TResynchronizeSteps::Pause()
{
    // The clamp holds an injected source to its range: 0 gives a pause of 500 ms, 1499 gives 1999
    // ms, and a stray 1500 counts as 1499.
    FDueAtMs =
        MonotonicNowMs() + kMinPauseMs + std::clamp(FRandom(kPauseSpreadMs), 0, kPauseSpreadMs - 1);
}

bool TResynchronizeSteps::RunDue()
{
    // An empty list is done at once, and calls after the last step run nothing more.
    if (IsDone())
        return true;
    if (MonotonicNowMs() < FDueAtMs)
        return false;
    // Counted before it runs, so a step that throws is not tried again.
    const std::size_t step = FNext++;
    try {
        FSteps[step]();
    } catch (const std::exception &AError) {
        LoggerHandler().Error(
            QStringLiteral("RESYNCHRONIZE_STEP_FAILED"),
            QStringLiteral("step %1: %2").arg(step + 1).arg(QString::fromUtf8(AError.what())));
    }
    if (IsDone())
        return true;
    // Measured from the end of the step, so a slow step does not shorten the pause after it.
    Pause();
    return false;
}

TFrmResynchronizeInformation::TFrmResynchronizeInformation(const TCreateArgs &AArgs)
    : TFendixPopupForm(AArgs), tmrStep([this] { CheckDue(); }), FSteps(MainWindowSteps())
{
    setObjectName(QStringLiteral("FrmResynchronizeInformation"));
    setWindowTitle(QStringLiteral("다시 맞추는 중"));
    panelMain = AddPopupPanel(this, kResyncWidth, kResyncHeight);
    imgLoading = new TFendixActivityIndicator(panelMain);
    imgLoading->setObjectName(QStringLiteral("imgLoading"));
    imgLoading->SetStyleId(QStringLiteral("bevels-activity"));
    imgLoading->SetSpeedMs(kResyncPictureSpeedMs);
    imgLoading->setGeometry((kResyncWidth - kResyncPictureSide) / 2, kResyncPictureTop,
                            kResyncPictureSide, kResyncPictureSide);
    lblTitle = AddPopupLabel(
        panelMain, "lblTitle", QStringLiteral("labels-subtitle1"),
        QStringLiteral("text.Commons.titleResynchronizing"),
        QRect(kResyncSide, kResyncTitleTop, kResyncWidth - 2 * kResyncSide, kResyncTitleHeight),
        TAlignment::taCenter, false, this);
}

TModalResult TFrmResynchronizeInformation::ExecuteWith(QWidget *AParentForm)
{
    return TFendixPopupForm::ExecuteOnce<TFrmResynchronizeInformation>(AParentForm, nullptr);
}

void TFrmResynchronizeInformation::showEvent(QShowEvent *AEvent)
{
    TFendixPopupForm::showEvent(AEvent);
    // Showing the popup again after a step has run must not call Start, which would set the index
    // back to 0 and send the messages again.
    if (!isVisible() || FResynchronized || FSteps.StepsRun() > 0)
        return;
    FSteps.Start();
    Arm();
}

void TFrmResynchronizeInformation::CheckDue()
{
    if (FResynchronized)
        return;
    if (FSteps.RunDue()) {
        // Must come before SetModalResult, since closeEvent ignores a close while this is false.
        FResynchronized = true;
        tmrStep.Stop();
        SetModalResult(ModalResults::mrOk);
        return;
    }
    Arm();
}

void TFrmResynchronizeInformation::Arm()
{
    // Only the remaining wait is passed. If the timer comes early, RunDue answers false and
    // CheckDue arms it for the rest.
    tmrStep.Start(FSteps.DueAtMs() - MonotonicNowMs());
}

void TFrmResynchronizeInformation::closeEvent(QCloseEvent *AEvent)
{
    // Only its own end closes it: the reads it asked for are under way.
    if (!FResynchronized) {
        AEvent->ignore();
        return;
    }
    TFendixPopupForm::closeEvent(AEvent);
}
