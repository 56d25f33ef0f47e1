#pragma once

// The store's registration data edited in a popup: name, address (chosen on the
// address-services page) with its detail, owner name and phone, and the preparation time; the
// business number and the store's phone are shown only. The popup edits a copy of the store
// and sends only what changed; after the update the store's other PCs hear of it
// ("STORE_UPDATE_SUCCEED"). mrOk after an update, mrCancel otherwise; it cannot be closed
// while the update runs. GUI thread only.

#include "UFendixFormBases.h"
#include "UTypes.Base.h"

#include <memory>

class QCloseEvent;
class TFendixButton;
class TFendixDropDownItemBox;
class TFendixEdit;
class TFendixLabel;
class TFendixPanel;
class TStore;

class TFrmEditStore final : public TFendixPopupForm
{
    Q_OBJECT
public:
    // The address page's search range around the store, in metres.
    static constexpr int kAddressRangeMetres = 20000;

    explicit TFrmEditStore(const TCreateArgs &AArgs);
    ~TFrmEditStore() override;

    // Opens the popup on a copy of AStore; true when the store was updated.
    static bool Execute(QWidget *AParentForm, TFendixFormAnalytic *ACaller, const TStore &AStore);

    void RefreshEditors(const TStore &AStore);
    void ClearEditors();
    // What the address panel, the confirm and the cancel buttons do.
    void ChooseAddress();
    void Confirm();

    [[nodiscard]] bool Updating() const { return FUpdating; }
    [[nodiscard]] const TStore &EditedStore() const { return *FStore; }

    TFendixEdit *edtName;
    TFendixEdit *edtBusinessNumber;
    TFendixPanel *panelStoreAddress;
    TFendixLabel *lblStoreAddress;
    TFendixEdit *edtDetailAddress;
    TFendixEdit *edtPhone;
    TFendixEdit *edtOwnerName;
    TFendixEdit *edtOwnerPhone;
    TFendixDropDownItemBox *dropProductPrepareTime;
    TFendixButton *btnCancel;
    TFendixButton *btnConfirm;

protected:
    void showEvent(QShowEvent *AEvent) override;
    void closeEvent(QCloseEvent *AEvent) override;

private:
    bool ValidateAll();

    std::unique_ptr<TStore> FStore;
    // The address chosen on the address page, written into the copy on confirm.
    bool FAddressChosen = false;
    QString FRoadAddress;
    QString FJibunAddress;
    TCoordinate FLocation;
    bool FUpdating = false;
    bool FShownOnce = false;
};
