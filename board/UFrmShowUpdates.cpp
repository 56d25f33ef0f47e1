#include "UFrmShowUpdates.h"

#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFrmShowMandatoryUpdates.h"
#include "UGuiThreadCalls.h"
#include "UTypes.Messages.h"
#include "UWindowMessageQueue.h"

#include <memory>

namespace {

// The design size at 96 DPI; the popup base scales it with the program's forms.
constexpr int kNoticeWidth = 360;
constexpr int kNoticeHeight = 224;
constexpr int kNoticeSide = 16;
constexpr int kNoticeTitleTop = 40;
constexpr int kNoticeButtonHeight = 56;
constexpr int kNoticeButtonsTop = kNoticeHeight - 16 - kNoticeButtonHeight;
constexpr int kNoticeDescBottom = kNoticeButtonsTop - 8;
constexpr int kNoticeButtonGap = 9;

// Shows one notice popup of type T over AOwner after the current message has its answer;
// a notice of that type already open is not shown twice.
template <class T> void ShowNoticeLater(QWidget *AOwner)
{
    static bool open = false;
    if (open)
        return;
    open = true;
    // Cleared when the call has run or was dropped with its owner.
    const std::shared_ptr<void> reopen(nullptr, [](void *) { open = false; });
    // The call is dropped with its owner.
    CallLater(AOwner, [AOwner, reopen] {
        TFendixPopupForm::ExecuteWith<T>(AOwner, nullptr, {}, {}, QColor(0, 0, 0), 153, 100);
    });
}

} // namespace

TUpdateNoticePopup::TUpdateNoticePopup(const TCreateArgs &AArgs, const QString &ATitleKey,
                                       const QString &ADescKey, bool AWithCancel)
    : TMessagePopupForm(AArgs, kNoticeWidth, kNoticeHeight, kNoticeTitleTop, kNoticeDescBottom)
{
    setWindowTitle(QStringLiteral("업데이트 알림"));
    lblTitle->SetTextLocaleId(ATitleKey);
    lblDesc->SetTextLocaleId(ADescKey);

    const int fullWidth = kNoticeWidth - 2 * kNoticeSide;
    int restartLeft = kNoticeSide;
    int restartWidth = fullWidth;
    if (AWithCancel) {
        restartWidth = (fullWidth - kNoticeButtonGap) / 2;
        restartLeft = kNoticeWidth - kNoticeSide - restartWidth;
        btnCancel = new TFendixButton(panelMain);
        btnCancel->setObjectName(QStringLiteral("btnCancel"));
        btnCancel->SetStyleId(QStringLiteral("buttons-outlined-large-primary"));
        btnCancel->SetTextLocaleId(QStringLiteral("text.Commons.Cancel"));
        btnCancel->setGeometry(kNoticeSide, kNoticeButtonsTop, restartWidth, kNoticeButtonHeight);
        btnCancel->SetModalResultUse(true);
        btnCancel->SetModalResult(ModalResults::mrCancel);
        connect(btnCancel, &TFendixControl::Clicked, this,
                [this] { SetModalResult(ModalResults::mrCancel); });
    }
    btnRestart = new TFendixButton(panelMain);
    btnRestart->setObjectName(QStringLiteral("btnRestart"));
    btnRestart->SetStyleId(QStringLiteral("buttons-depressed-large-primary"));
    btnRestart->SetTextLocaleId(QStringLiteral("text.Commons.RestartApplication"));
    btnRestart->setGeometry(restartLeft, kNoticeButtonsTop, restartWidth, kNoticeButtonHeight);
    btnRestart->SetModalResultUse(true);
    btnRestart->SetModalResult(ModalResults::mrOk);
    connect(btnRestart, &TFendixControl::Clicked, this, [this] {
        SetModalResult(ModalResults::mrOk);
        // Handled after the popup's run ended: the restart closes every window of the program.
        WindowMessages::Post(UmRestartApplication());
    });
}

TFrmShowUpdates::TFrmShowUpdates(const TCreateArgs &AArgs)
    : TUpdateNoticePopup(AArgs, QStringLiteral("text.Commons.UpdateExists"),
                         QStringLiteral("text.Commons.UpdateWillBeginRestart"), true)
{
}

void HandleUpdateNotices(TWindowMessageReceiver &AReceiver, QWidget *AOwner)
{
    AReceiver.On<UmShowUpdates>(
        [AOwner](UmShowUpdates &) { ShowNoticeLater<TFrmShowUpdates>(AOwner); });
    AReceiver.On<UmShowMandatoryUpdates>(
        [AOwner](UmShowMandatoryUpdates &) { ShowNoticeLater<TFrmShowMandatoryUpdates>(AOwner); });
}
