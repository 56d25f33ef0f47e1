#pragma once

// Finding the store to link to: the user agrees that the store data registered by delivery
// agencies and brands is read, types the store's business number and telephone number, and
// chooses the store among those found (one row each, two to a line); the confirmation page
// follows. GUI thread only.

#include "USignInPages.h"

#include <QList>

#include <memory>

class TFendixButton;
class TFendixEdit;
class TFendixLabel;
class TFendixPanel;
class TFendixRadio;
class TStore;
class TStoreList;
class TFrameSelectStore;

// One found store: its name (ended stores say so) and a radio button; a click on the row
// toggles it.
class TFrameStoreChecker final : public TFendixFormBase
{
    Q_OBJECT
public:
    TFrameStoreChecker(QWidget *AParent, TFrameSelectStore *AParentForm, TStore *AStore);

    [[nodiscard]] TStore *Store() const { return FStore; }
    [[nodiscard]] bool Checked() const;
    void SetChecked(bool AChecked);
    // Unchecks the row because another one was chosen (the choice stays the other row's).
    void UncheckForOther();

    TFendixPanel *panelStore = nullptr;
    TFendixLabel *lblStoreName = nullptr;
    TFendixRadio *radioSelected = nullptr;

protected:
    void mousePressEvent(QMouseEvent *AEvent) override;

private:
    void CheckedChanged();

    TFrameSelectStore *FParentForm;
    TStore *FStore;
    bool FStateSetting = false;
};

// The chooser of the found stores.
class TFrameSelectStore final : public TFendixFormBase
{
    Q_OBJECT
public:
    explicit TFrameSelectStore(QWidget *AParent);

    // One row per store of AStores (not owned), none chosen.
    void RefreshStores(TStoreList *AStores);
    void ClearStorePanels();
    void UncheckOtherStores(TFrameStoreChecker *AExcept);
    [[nodiscard]] TStore *Selected() const { return FSelected; }
    void SetSelected(TStore *AStore);
    [[nodiscard]] const QList<TFrameStoreChecker *> &Rows() const { return FPanels; }

    // Runs when the choice changes.
    std::function<void()> OnSelectionChanged;

    TFendixLabel *lblTitle = nullptr;
    TFendixPanel *sbStoreList = nullptr;

private:
    TStoreList *FStores = nullptr;
    QList<TFrameStoreChecker *> FPanels;
    TStore *FSelected = nullptr;
};

// No store was found: check the data, or call the contact centre.
class TFrameNotFoundStore final : public TFendixFormBase
{
    Q_OBJECT
public:
    explicit TFrameNotFoundStore(QWidget *AParent);
    // A new frame in AParent (scaled and styled with it).
    static TFrameNotFoundStore *Attach(QWidget *AParent);
};

// Asks whether the store data registered by agencies and brands may be read. OK: agreed.
class TFrmConfirmReadExternalStoreInfo final : public TFendixPopupForm
{
    Q_OBJECT
public:
    explicit TFrmConfirmReadExternalStoreInfo(const TCreateArgs &AArgs);
    static bool Execute(QWidget *AOwner);

    TFendixButton *btnConfirm = nullptr;
    TFendixButton *btnClose = nullptr;
};

class TFrameCreateStore01 final : public TSignInPage
{
    Q_OBJECT
public:
    explicit TFrameCreateStore01(QWidget *AParent = nullptr);
    ~TFrameCreateStore01() override;

    // Checks the boxes and moves to the confirmation page with the chosen store.
    void NextStep();
    // Searches when both boxes hold valid numbers.
    void Search();

    [[nodiscard]] bool Loading() const { return FLoading; }
    [[nodiscard]] bool Agreed() const { return FAgreeToReadMarventoStoreInfo; }
    [[nodiscard]] TStoreList &Stores() { return *FStores; }

    TFendixLabel *lblTitle = nullptr;
    TFendixLabel *lblSubTitle01 = nullptr;
    TFendixLabel *lblSubTitle02 = nullptr;
    TFendixEdit *edtBizNum = nullptr;
    TFendixEdit *edtStorePhone = nullptr;
    TFendixButton *btnNext = nullptr;
    TFrameSelectStore *FStoresForm = nullptr;
    TFrameNotFoundStore *FFrameNotFound = nullptr;

protected:
    void BackClicked(bool &ACanMove) override;
    void showEvent(QShowEvent *AEvent) override;

private:
    void PageShown();
    void ConfirmAgreeReadMarventoStoreInfo();
    void ShowSubtitle(bool ATwoLines);
    void BoxLeft(TFendixEdit *ABox);
    void UpdateActions();

    std::unique_ptr<TStore> FStore;
    std::unique_ptr<TStoreList> FStores;
    TFendixPanel *FPanel = nullptr;
    bool FLoading = false;
    bool FAgreeToReadMarventoStoreInfo = false;
    bool FFoundStores = false;
};
