/*
 * Walks a withdrawal through its popups in a fixed order and stops at the first step that cannot
 * go on. Run settles the agency and asks for the owner's record, OwnerRead checks registration,
 * maintenance window and lock, and Verify runs the SMS and amount popups and shows the outcome.
 * One account record, owned by the chain, is handed from step to step: the owner's data, then the
 * withdrawal account, then the requested amount. The paths that finish the run go through End,
 * which reports to the caller and disposes of the chain.
 */
#include "UWithdrawChain.h"

#include "UDeliveryAgencyStoreWithdrawalAccounts.h"
#include "UDeliveryAgencyStores.h"
#include "UFendixFormBases.h"
#include "UFrmPhoneAuthentication.h"
#include "UFrmPopupMessage.h"
#include "UFrmRequestWithdraw.h"
#include "UGuiThreadCalls.h"
#include "ULifetimes.h"
#include "ULocales.h"
#include "UStores.h"
#include "USystemTimes.h"
#include "UWithdrawPopups.h"
#include "UWithdrawRules.h"

#include <utility>

TWithdrawChain::TWithdrawChain(QObject *AOwner, QWidget *AParentForm, TFendixFormAnalytic *ACaller,
                               std::function<void()> AOnEnded)
    : QObject(AOwner), FParentForm(AParentForm), FCaller(ACaller), FOnEnded(std::move(AOnEnded)),
      FAccount(std::make_unique<TDeliveryAgencyStoreWithdrawalAccount>())
{
}

TWithdrawChain::~TWithdrawChain() = default;

TWithdrawChain *TWithdrawChain::Start(QObject *AOwner, QWidget *AParentForm,
                                      TFendixFormAnalytic *ACaller, const TStore &AStore,
                                      std::function<void()> AOnEnded)
{
    auto *chain = new TWithdrawChain(AOwner, AParentForm, ACaller, std::move(AOnEnded));
    chain->Run(AStore);
    return chain;
}

void TWithdrawChain::End()
{
    // The callback is moved to a local and the member cleared, so it cannot run twice and stays
    // valid whatever happens to the chain during the call. End is called from the chain's own
    // methods, hence deleteLater instead of a direct delete.
    std::function<void()> ended = std::move(FOnEnded);
    FOnEnded = nullptr;
    deleteLater();
    if (ended)
        ended();
}

void TWithdrawChain::Run(const TStore &AStore)
{
    using namespace Withdraw;
    FStoreId = AStore.GetStoreId();
    const TDeliveryAgencyStoreList &stores = AStore.DeliveryAgencyStores();
    // Read before any popup runs: the store's records may be read again meanwhile.
    const bool marventoStore = stores.GetDeliveryAgencyForWithdraw(kMarvento) != nullptr;
    // A single agency needs no choice. With several, the popup's modal result is turned back into
    // an agency id.
    if (stores.Count() == 1) {
        FDeliveryAgencyId = stores.Items(0)->GetDeliveryAgencyId();
    } else if (stores.Count() > 1) {
        FDeliveryAgencyId = AgencyOfResult(TFrmSelectDeliveryAgencyForWithdraw::Execute(
            FParentForm, FCaller, WithdrawAgencies(stores)));
    }
    if (FDeliveryAgencyId == kQorvan) {
        TFrmWithdrawGuide::Execute(FParentForm, FCaller, kQorvan);
        End();
        return;
    }
    // One agency goes on to the online withdrawal. Any other id, or none, ends the run without a
    // popup.
    if (FDeliveryAgencyId != kMarvento) {
        End();
        return;
    }
    if (!marventoStore) {
        TFrmWithdrawGuide::Execute(FParentForm, FCaller, kMarvento);
        End();
        return;
    }
    // The chain may be gone with its page when the reply comes, so both callbacks ask this token
    // before using this.
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    FAccount->WithdrawalAccountOwner().DeliveryAgencyStoreOwnerPhoneAsync(
        FDeliveryAgencyId, FStoreId,
        [this, alive](TObject *) {
            // The popups run once the reply's delivery has returned.
            if (alive.IsAlive())
                CallLater(this, [this] { OwnerRead(); });
        },
        [this, alive](TObject *, int, const TGqlErrors &AErrors, const QString &) {
            if (!alive.IsAlive())
                return;
            // Taken out of the errors now, because the reference may no longer be valid when the
            // postponed call runs. The owner's record was not read, so the inspection popup gets
            // no account and shows its general text.
            const bool maintenance = AErrors.HasCode(QStringLiteral("BANK_MAINTENANCE_TIME"));
            CallLater(this, [this, maintenance] {
                if (maintenance)
                    TFrmBankInspectionTime::Execute(FParentForm, FCaller, nullptr);
                else
                    TFrmWithdrawGuide::Execute(FParentForm, FCaller, FDeliveryAgencyId);
                End();
            });
        });
}

void TWithdrawChain::OwnerRead()
{
    using namespace Withdraw;
    const TDeliveryAgencyStoreWithdrawalAccountOwner &owner = FAccount->WithdrawalAccountOwner();
    if (!owner.GetIsRegisteredWithdrawalAccount()) {
        TFrmPopupMessage::ShowPopup(
            FParentForm, FCaller,
            LocaleText(QStringLiteral("text.Withdraw.TitleNecessityBankAccount")),
            LocaleText(QStringLiteral("text.Withdraw.SubTitleNecessityBankAccount")),
            {ModalResults::mrClose}, ModalResults::mrClose, TPopupMsgType::pmtInfo);
        End();
        return;
    }
    // The owner's window is the one known before the account is read.
    FAccount->SetBankMaintenance(owner.BankMaintenance());
    // The window was copied into the account just above, so the inspection popup can show its
    // hours, and the amount popup can test it again later.
    if (IsBankMaintenance(SecondOfDay(SystemNow()), owner.BankMaintenance().Start,
                          owner.BankMaintenance().End)) {
        TFrmBankInspectionTime::Execute(FParentForm, FCaller, FAccount.get());
        End();
        return;
    }
    // A lock left by an earlier run is still counting down. It is checked before Verify, so no
    // code can be requested during it.
    if (const qint64 locked = VerificationLockRemainingMs(FStoreId, FDeliveryAgencyId);
        locked > 0) {
        TFrmStopPhoneAuthentication::Execute(FParentForm, FCaller, locked);
        End();
        return;
    }
    Verify();
}

void TWithdrawChain::Verify()
{
    using namespace Withdraw;
    const TModalResult verified = TFrmPhoneAuthentication::Execute(
        FParentForm, FCaller, FDeliveryAgencyId, FStoreId, *FAccount);
    if (verified == mrVerificationLocked) {
        // The lock must be set first, since the remaining time shown in the popup is read from it.
        LockVerification(FStoreId, FDeliveryAgencyId);
        TFrmStopPhoneAuthentication::Execute(
            FParentForm, FCaller, VerificationLockRemainingMs(FStoreId, FDeliveryAgencyId));
        End();
        return;
    }
    // Closing the verification ends the run without a further popup.
    if (verified != ModalResults::mrOk) {
        End();
        return;
    }
    switch (TFrmRequestWithdraw::Execute(FParentForm, FCaller, FDeliveryAgencyId, FStoreId,
                                         *FAccount)) {
    case ModalResults::mrOk:
        // Reads the amount that the request popup stored in this same account.
        TFrmResultWithdraw::Execute(FParentForm, FCaller, *FAccount);
        break;
    case mrBankMaintenance:
        TFrmBankInspectionTime::Execute(FParentForm, FCaller, FAccount.get());
        break;
    case mrAccountKeyExpired:
        TFrmPopupMessage::ShowPopup(
            FParentForm, FCaller,
            LocaleText(QStringLiteral("text.Withdraw.TitleAccountKeyExpired")),
            LocaleText(QStringLiteral("text.Withdraw.DescAccountKeyExpired")),
            TPopupMsgType::pmtInfo);
        break;
    default:
        break;
    }
    // Reached after the last popup has closed, so the caller's callback does not run while one is
    // still open.
    End();
}
