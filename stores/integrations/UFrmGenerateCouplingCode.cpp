/*
 * Asks the server for a coupling code and shows it in a modal popup, one character to a label,
 * with a countdown below. The static entry requests a code first and opens the popup only when
 * that succeeds; the popup then requests a code of its own when first shown, and that is the one
 * displayed. Each answer fills the labels, sets the time left and starts a one-second tick, which
 * marks the code as run out at zero. One flag blocks copying, closing and further requests while
 * an answer is awaited; another turns the copy button into the request button.
 */
#include "UFrmGenerateCouplingCode.h"

#include "UDueTimers.h"
#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFrmToastMessage.h"
#include "UIntegrationControls.h"
#include "UIntegrationRules.h"
#include "ULifetimes.h"
#include "UOrderAgencyStores.h"
#include "UStores.h"
#include "USystemTimes.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScopeGuard>

using namespace Integrations;

namespace {

// Design sizes.
constexpr int kCodeWidth = 440;
constexpr int kCodeHeight = 420;
constexpr int kCodeSide = 24;
constexpr int kDigitWidth = 48;
constexpr int kDigitGap = 8;
constexpr int kTickMs = 1000;
// The countdown before the first code: ten minutes.
constexpr qint64 kDesignCountdownMs = 10 * 60 * 1000;

QString CountdownPrefix()
{
    return TextOf(QStringLiteral("text.Stores.StoreAgencies.Angelsoft.ExpiredAt"),
                  QStringLiteral("남은 시간 : "));
}

// A code is asked for, or its popup shown: a second press (a double click on "연결하기") would
// ask for a second code and open a second popup over the first. GUI thread only.
bool gCouplingCodeUnderWay = false;

} // namespace

// The platform's id is the first entry of AArgs.Data, where Open puts it. AStore and
// AOrderAgencyStore are borrowed as bare pointers, so both must outlive the popup; Open holds them
// in shared pointers for its whole run. No request is sent from here, that waits for showEvent.
TFrmGenerateCouplingCode::TFrmGenerateCouplingCode(const TCreateArgs &AArgs, TStore *AStore,
                                                   TOrderAgencyStore *AOrderAgencyStore)
    : TFendixPopupForm(AArgs), FOrderAgencyId(AArgs.Data.value(0).toString()), FStore(AStore),
      FOrderAgencyStore(AOrderAgencyStore),
      tmrExpriedAt(std::make_unique<TDueTimer>([this] { Tick(); }))
{
    setObjectName(QStringLiteral("FrmGenerateCouplingCode"));
    resize(kCodeWidth, kCodeHeight);
    panelMain = MakeControl<TFendixPanel>(this, QStringLiteral("panels-background"),
                                          QRect(0, 0, kCodeWidth, kCodeHeight));
    EnableDragBy(panelMain);
    const int width = kCodeWidth - 2 * kCodeSide;
    lblTitle = MakeLabel(
        panelMain, "lblTitle", QStringLiteral("labels-h2"),
        QStringLiteral("text.Stores.StoreAgencies.Common.TitleGenerateCouplingCode"),
        QRect(kCodeSide, 28, width, 30), TAlignment::taCenter, QStringLiteral("연결 번호 확인"));
    EnableDragBy(lblTitle);
    panelIntegrationNumber = MakeControl<TFendixPanel>(
        panelMain, QStringLiteral("panels-reservation-indicator"), QRect(kCodeSide, 76, width, 92));
    panelIntegrationNumber->setObjectName(QStringLiteral("panelIntegrationNumber"));
    EnableDragBy(panelIntegrationNumber);
    // Centres the row of boxes: 392 of inner width less 6 * 48 for the boxes and 5 * 8 for the
    // gaps leaves 64, so the first box starts at 32 and the last ends at 360, again 32 from the
    // edge.
    const int digitsLeft = (width - kCodeLength * kDigitWidth - (kCodeLength - 1) * kDigitGap) / 2;
    for (int i = 0; i < kCodeLength; ++i) {
        const QByteArray name = "lblNum0" + QByteArray::number(i + 1);
        TFendixLabel *digit =
            MakeLabel(panelIntegrationNumber, name.constData(), QStringLiteral("labels-h0"), {},
                      QRect(digitsLeft + i * (kDigitWidth + kDigitGap), 22, kDigitWidth, 48),
                      TAlignment::taCenter);
        EnableDragBy(digit);
        FDigits.append(digit);
    }
    // Below the code's panel, on the popup's ground, where its colour reads in both states.
    lblExpiredAt =
        MakeLabel(panelMain, "lblExpiredAt", QStringLiteral("labels-captions-medium-primary"), {},
                  QRect(kCodeSide, 176, width, 24), TAlignment::taCenter,
                  QStringLiteral("남은 시간 : 09:59"));
    // The three descriptions are made without text; showEvent fills them by platform. At 40 high
    // each, starting at 208, they end at 328, which leaves 20 above the buttons at 348.
    const auto desc = [&](const char *AName, int ATop) {
        TFendixLabel *label =
            MakeLabel(panelMain, AName, QStringLiteral("labels-body2-medium-grey"), {},
                      QRect(kCodeSide, ATop, width, 40), TAlignment::taCenter);
        label->SetMultiLine(true);
        EnableDragBy(label);
        return label;
    };
    lblDesc01 = desc("lblDesc01", 208);
    lblDesc02 = desc("lblDesc02", 248);
    lblDesc03 = desc("lblDesc03", 288);
    const int half = (width - 8) / 2;
    const int top = kCodeHeight - 24 - 48;
    btnClose = MakeButton(panelMain, "btnClose", QStringLiteral("buttons-outlined-large-primary"),
                          QStringLiteral("text.Commons.Close"), QRect(kCodeSide, top, half, 48),
                          QStringLiteral("닫기"));
    btnCopy = MakeButton(panelMain, "btnCopy", QStringLiteral("buttons-depressed-large-primary"),
                         QStringLiteral("text.Commons.Copy"),
                         QRect(kCodeSide + half + 8, top, half, 48), QStringLiteral("복사하기"));
    connect(btnClose, &TFendixControl::Clicked, this, [this] {
        if (!FUpdating)
            SetModalResult(ModalResults::mrCancel);
    });
    // FValid decides what a press does: copy the code, or ask for a new one. ShowState sets the
    // caption from the same flag, so a change to this choice has to be made there as well.
    connect(btnCopy, &TFendixControl::Clicked, this, [this] {
        if (FUpdating)
            return;
        if (!FValid) {
            Regenerate();
            return;
        }
        // The clipboard is written only here, on the user's click.
        QGuiApplication::clipboard()->setText(ShownCode());
        ShowToast(TextOf(QStringLiteral("text.Stores.StoreAgencies.Angelsoft.ToastCopy")), false);
    });
}

// Defined here and not in the header, because the unique_ptr needs the complete TDueTimer to
// destroy it and the header only declares that class.
TFrmGenerateCouplingCode::~TFrmGenerateCouplingCode() = default;

TModalResult TFrmGenerateCouplingCode::Open(TFendixFormAnalytic *ACaller, TStore *AStore,
                                            const QString &AOrderAgencyId)
{
    if (!AStore || gCouplingCodeUnderWay)
        return ModalResults::mrNone;
    // Raised before the request goes out and lowered by both callbacks. A path that left it raised
    // would make every later call return mrNone at once.
    gCouplingCodeUnderWay = true;
    // The record lives for the request and the popup's run; a late answer finds it still.
    auto record = std::make_shared<TOrderAgencyStore>();
    // The caller's store may be replaced before the answer comes (staff open another platform's
    // page): the popup works on a copy that lives as long as it does.
    auto store = std::make_shared<TStore>();
    store->FromModel(*AStore, TAssignOp::aoCopy);
    auto result = std::make_shared<TModalResult>(ModalResults::mrNone);
    auto done = std::make_shared<bool>(false);
    const int storeId = AStore->GetStoreId();
    const TLifetimeToken alive = ACaller ? TLifetimeToken::Of(ACaller) : TLifetimeToken();
    QPointer<TFendixFormAnalytic> caller = ACaller;
    record->GenerateCouplingCodeAsync(
        storeId, AOrderAgencyId,
        [record, store, result, done, caller, AOrderAgencyId, alive](TObject *) {
            *done = true;
            // Lowers the flag on both ways out: the early return when the caller is gone, and the
            // end of the popup's run. Lowering it before ExecuteMade would let a second press open
            // another popup over this one.
            const auto ended = qScopeGuard([] { gCouplingCodeUnderWay = false; });
            if (caller.isNull() || !alive.IsAlive())
                return;
            *result = ExecuteMade(MainForm(), caller, {AOrderAgencyId},
                                  [store, record](const TCreateArgs &AArgs) -> TFendixPopupForm * {
                                      return new TFrmGenerateCouplingCode(AArgs, store.get(),
                                                                          record.get());
                                  });
        },
        [record, done](TObject *, int, const TGqlErrors &, const QString &) {
            *done = true;
            gCouplingCodeUnderWay = false;
            ShowToast(TextOf(QStringLiteral(
                          "text.Stores.StoreAgencies.Commons.ErrorGenerateCouplingCode")),
                      true);
        });
    return *result;
}

// Joins the labels' texts, so the clipboard gets exactly what is on screen; a blank box adds
// nothing.
QString TFrmGenerateCouplingCode::ShownCode() const
{
    QString code;
    for (const TFendixLabel *digit : FDigits)
        code += digit->Text();
    return code;
}

// Any index other than 0 and 1 gives the third label, so the result is never null.
TFendixLabel *TFrmGenerateCouplingCode::DescLabel(int AIndex) const
{
    switch (AIndex) {
    case 0:
        return lblDesc01;
    case 1:
        return lblDesc02;
    default:
        return lblDesc03;
    }
}

void TFrmGenerateCouplingCode::showEvent(QShowEvent *AEvent)
{
    TFendixPopupForm::showEvent(AEvent);
    // A window can receive more than one show event. Without this check each of them would replace
    // the displayed code by a newly requested one.
    if (FStarted)
        return;
    FStarted = true;
    QStringList keys;
    if (FOrderAgencyId == kHalvoV2)
        keys = {QStringLiteral("text.Stores.StoreAgencies.Commons.DescHalvoV2-01"),
                QStringLiteral("text.Stores.StoreAgencies.Commons.DescHalvoV2-02"),
                QStringLiteral("text.Stores.StoreAgencies.Commons.DescHalvoV2-03")};
    else if (FOrderAgencyId == kAngelsoft)
        keys = {QStringLiteral("text.Stores.StoreAgencies.Commons.DescAngelsoft01"),
                QStringLiteral("text.Stores.StoreAgencies.Commons.DescAngelsoft02"),
                QStringLiteral("text.Stores.StoreAgencies.Commons.DescAngelsoft03")};
    // Runs over the keys and not over the labels: for a platform that matches neither branch the
    // list is empty and the descriptions stay blank.
    for (int i = 0; i < keys.size(); ++i)
        DescLabel(i)->SetText(TextOf(keys[i]));
    for (TFendixLabel *digit : FDigits)
        digit->SetText({});
    // Only a resting value: the timer does not run until the answer sets FExpiredAt and calls
    // Tick.
    ShowCountdown(kDesignCountdownMs);
    FUpdating = false;
    Regenerate();
}

// Stops the timer before asking, so that the old countdown cannot reach zero and mark the state
// invalid while the new code is on its way. Both callbacks test the lifetime token before they
// touch a member, since the answer may come after the popup is destroyed.
void TFrmGenerateCouplingCode::Regenerate()
{
    if (FUpdating || !FStore || !FOrderAgencyStore)
        return;
    FUpdating = true;
    tmrExpriedAt->Stop();
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    FOrderAgencyStore->GenerateCouplingCodeAsync(
        FStore->GetStoreId(), FOrderAgencyId,
        [this, alive](TObject *) {
            if (!alive.IsAlive())
                return;
            FUpdating = false;
            const QString code = FOrderAgencyStore->CouplingCode();
            // Goes through all six labels whatever the code's length: a shorter code blanks the
            // rest, so nothing of the previous one remains, and characters past the sixth are
            // dropped.
            for (int i = 0; i < kCodeLength; ++i)
                FDigits[i]->SetText(i < code.size() ? QString(code[i]) : QString());
            // FExpiredAt holds the milliseconds left, not a point in time. ShowState(true) has to
            // come before Tick: with nothing left, Tick marks the code as run out at once, and the
            // reverse order would undo that.
            FExpiredAt = CouplingRemainingMs(FOrderAgencyStore->ExpiredTime(), SystemNow());
            ShowState(true);
            Tick();
        },
        [this, alive](TObject *, int, const TGqlErrors &, const QString &) {
            if (!alive.IsAlive())
                return;
            FUpdating = false;
            ShowState(false);
            ShowToast(TextOf(QStringLiteral(
                          "text.Stores.StoreAgencies.Commons.ErrorGenerateCouplingCode")),
                      true);
        });
}

// Shows the time left, takes one second off and starts the timer for the next step. From 2500 it
// shows 2500, 1500 and 500; the fourth call finds -500, shows zero and marks the code as run out.
void TFrmGenerateCouplingCode::Tick()
{
    if (FExpiredAt > 0) {
        ShowCountdown(FExpiredAt);
        FExpiredAt -= kTickMs;
        tmrExpriedAt->Start(kTickMs);
        return;
    }
    tmrExpriedAt->Stop();
    ShowCountdown(0);
    ShowState(false);
}

void TFrmGenerateCouplingCode::ShowCountdown(qint64 AMs)
{
    lblExpiredAt->SetText(CountdownPrefix() + CountdownText(AMs));
}

// FValid is changed only here, so the styles and the caption cannot drift from it. The digits keep
// their text when the code is no longer valid and are merely greyed, until the next answer
// replaces them.
void TFrmGenerateCouplingCode::ShowState(bool AValid)
{
    FValid = AValid;
    Restyle(lblExpiredAt, AValid ? QStringLiteral("labels-captions-medium-primary")
                                 : QStringLiteral("labels-captions-medium-red"));
    for (TFendixLabel *digit : FDigits)
        Restyle(digit, AValid ? QStringLiteral("labels-h0") : QStringLiteral("labels-h0-grey"));
    Restyle(panelIntegrationNumber, AValid ? QStringLiteral("panels-reservation-indicator")
                                           : QStringLiteral("panels-rounded"));
    btnCopy->SetText(AValid
                         ? TextOf(QStringLiteral("text.Commons.Copy"), QStringLiteral("복사하기"))
                         : TextOf(QStringLiteral("text.Stores.StoreAgencies.Commons.Regenerate"),
                                  QStringLiteral("재발급하기")));
}

// The close button tests FUpdating itself; this covers closes that arrive as a window event
// instead.
void TFrmGenerateCouplingCode::closeEvent(QCloseEvent *AEvent)
{
    if (FUpdating) {
        AEvent->ignore();
        return;
    }
    TFendixPopupForm::closeEvent(AEvent);
}
