#pragma once

// The store tab of the store-management page: the current store's registration data, a notice
// while the store or the user's link to it waits for approval, was rejected or has ended (the
// owner's details and the address are masked then), and the buttons to edit the store, to
// withdraw the deposit at the maker's agency and to log out. The store's open/close switch is
// not offered here. GUI thread only.

#include "UFendixFormBases.h"
#include "UStoreRules.h"

class TFendixButton;
class TFendixLabel;
class TFendixPanel;
class TStore;
class TStoreUser;

class TFrameShowStore final : public TFendixContentFrame
{
    Q_OBJECT
public:
    explicit TFrameShowStore(QWidget *AParent);

    // Makes the page on AParent, filling it.
    static TFrameShowStore *Attach(QWidget *AParent);

    // Shows AStore (the current store); without a store or the user's link to it the page
    // stays empty.
    void RefreshStore(TStore *AStore);
    void ClearEditors();

    // What the buttons do.
    void ChangeStoreInfo();
    void RequestWithdrawal();
    void LogOut();

    [[nodiscard]] StoreRules::TApprovalNotice Notice() const { return FNotice; }
    [[nodiscard]] bool WithdrawalRunning() const { return FWithdrawalRunning; }

    TFendixPanel *panelStoreApproveInfo;
    QWidget *imgNonApprovedLogo;
    QWidget *imgAlert;
    TFendixLabel *lblApproveDesc;
    TFendixLabel *lblNonApprovedDesc01;
    TFendixLabel *lblNonApprovedDesc02;
    TFendixLabel *lblBizNum;
    TFendixLabel *lblStoreAddress;
    TFendixLabel *lblStorePhone;
    TFendixLabel *lblOwnerName;
    TFendixLabel *lblOwnerPhone;
    TFendixLabel *lblStoreProductPrepareTime;
    TFendixLabel *lblDepositGuideText;
    TFendixButton *btnChangeStoreInfo;
    TFendixButton *btnRequestWithdrawal;
    TFendixButton *btnLogOut;

signals:
    // The store was edited (or its popup closed): the main window reads it again.
    void StoreSwitchAsked(int AStoreId);

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void ShowNotice();
    void LayOut();

    TStore *FStore = nullptr;
    TStoreUser *FStoreUser = nullptr;
    StoreRules::TApprovalNotice FNotice = StoreRules::TApprovalNotice::anNone;
    bool FWithdrawalRunning = false;
    QList<TFendixLabel *> FTitles;
};
