#pragma once

// The withdrawal of a store's deposit, from the store page's withdraw button to the result:
// the agency (chosen when the store works with several), the owner's registration and the
// banks' maintenance window, the program's lock after five wrong SMS codes, the SMS
// verification, the amount and the result, one popup at a time over the main window. The chain
// works on an account record of its own, read afresh for each run; the lock outlives it (see
// Withdraw::LockVerification). GUI thread only.

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QWidget;
class TDeliveryAgencyStoreWithdrawalAccount;
class TFendixFormAnalytic;
class TStore;

class TWithdrawChain final : public QObject
{
    Q_OBJECT
public:
    // Starts the chain for AStore; AOnEnded runs once when it has ended, whichever way. The
    // chain lives on AOwner (a page): gone with it, it ends without a word.
    static TWithdrawChain *Start(QObject *AOwner, QWidget *AParentForm,
                                 TFendixFormAnalytic *ACaller, const TStore &AStore,
                                 std::function<void()> AOnEnded);
    ~TWithdrawChain() override;

    [[nodiscard]] QString DeliveryAgencyId() const { return FDeliveryAgencyId; }

private:
    TWithdrawChain(QObject *AOwner, QWidget *AParentForm, TFendixFormAnalytic *ACaller,
                   std::function<void()> AOnEnded);
    void Run(const TStore &AStore);
    void OwnerRead();
    void Verify();
    void End();

    QWidget *FParentForm;
    TFendixFormAnalytic *FCaller;
    std::function<void()> FOnEnded;
    QString FDeliveryAgencyId;
    int FStoreId = 0;
    std::unique_ptr<TDeliveryAgencyStoreWithdrawalAccount> FAccount;
};
