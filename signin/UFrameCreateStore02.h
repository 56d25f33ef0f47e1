#pragma once

// The confirmation of the store to link to, partly masked (the owner's name and mobile number,
// the street address): the user ticks that the data is the store's and starts; the link is made
// and the user signs in again so that the new store user is part of the user's data, which
// ends the wizard with OK. GUI thread only.

#include "USignInPages.h"

class TDefaultAppSetting;
class TFendixButton;
class TFendixCheckBox;
class TFendixLabel;
class TFendixPanel;
class TStore;

class TFrameCreateStore02 final : public TSignInPage
{
    Q_OBJECT
public:
    TFrameCreateStore02(TDefaultAppSetting &ASettings, QWidget *AParent = nullptr);

    // Shows AStore (not owned; nullptr: nothing) and makes this page's back reaction the
    // wizard's.
    void Initialize(TStore *AStore);
    // What the start button does: links the user to the store.
    void Start();

    [[nodiscard]] TStore *Store() const { return FStore; }
    [[nodiscard]] bool Updating() const { return FUpdating; }

    TFendixLabel *lblTitle = nullptr;
    TFendixPanel *panelInfo = nullptr;
    TFendixLabel *lblInfoTitle = nullptr;
    TFendixLabel *lblBizNum = nullptr;
    QWidget *panelAddress = nullptr; // the two address lines; draws nothing itself
    TFendixLabel *lblMainAddress = nullptr;
    TFendixLabel *lblSubAddressType = nullptr;
    TFendixLabel *lblSubAddress = nullptr;
    TFendixLabel *lblStoreNum = nullptr;
    TFendixLabel *lblName = nullptr;
    TFendixLabel *lblPhoneNum = nullptr;
    TFendixCheckBox *cbConfirm = nullptr;
    TFendixButton *btnStart = nullptr;

protected:
    void BackClicked(bool &ACanMove) override;

private:
    void LayoutInfo();
    void UpdateActions();

    TDefaultAppSetting &FSettings;
    TStore *FStore = nullptr;
    bool FUpdating = false;
    // The store this page linked the user to (0: none yet).
    int FLinkedStoreId = 0;
    QList<TFendixLabel *> FCaptions; // beside the values, in their order
};
