#pragma once

// Adding a further store to the signed-in user, in two popups: the store's business number and
// phone find it on the server (step 1); the stores found are listed four to a page, the user
// picks one not linked yet and the link is made (step 2). Then the user's store links are read
// again with the refresh credential, in the background, and the new store's id is handed back
// for the switch to it. GUI thread only.

#include "UFendixFormBases.h"

#include <QObject>

#include <functional>
#include <memory>

class TFendixButton;
class TFendixEdit;
class TFendixLabel;
class TFendixPanel;
class TFendixRadio;
class TStoreList;

// What the two popups share; owned by the flow.
class TAddStore final : public QObject
{
public:
    TAddStore();
    ~TAddStore() override;

    int SelectedStoreId = 0;
    std::unique_ptr<TStoreList> StoreList;
};

// Step 1: business number and phone. Objects: [the TAddStore]. mrOk when stores were found.
class TFrmAddStore01 final : public TFendixPopupForm
{
    Q_OBJECT
public:
    explicit TFrmAddStore01(const TCreateArgs &AArgs);

    void Next();
    [[nodiscard]] bool Updating() const { return FUpdating; }
    [[nodiscard]] QString ErrorText() const;

    TFendixEdit *edtBusinessNumber;
    TFendixEdit *edtStoreNumber;
    TFendixLabel *lblError;
    TFendixButton *btnNext;
    TFendixButton *btnCancel;

protected:
    void closeEvent(QCloseEvent *AEvent) override;

private:
    void UpdateActions();

    TAddStore *FAddStore = nullptr;
    bool FUpdating = false;
};

// One store of step 2's list.
class TFrameAddStoreItem final : public QWidget
{
    Q_OBJECT
public:
    explicit TFrameAddStoreItem(QWidget *AParent);

    void RefreshItem(bool AEnabled, bool AChecked, const QString &AStoreName,
                     const QString &ARoadAddress, const QString &AJibunAddress, int AStoreId);
    [[nodiscard]] int StoreId() const { return FStoreId; }
    [[nodiscard]] bool Selectable() const { return FEnabled; }
    [[nodiscard]] QString StoreName() const;
    [[nodiscard]] TFendixRadio *Radio() const { return rdSelectStore; }

signals:
    void Selected(int AStoreId);

protected:
    void mousePressEvent(QMouseEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void ShowChecked();

    int FStoreId = 0;
    bool FEnabled = true;
    TFendixPanel *panelItem;
    TFendixLabel *lblStoreName;
    TFendixLabel *lblAddress;
    TFendixRadio *rdSelectStore;
};

// Step 2: the stores found, four to a page. Objects: [the TAddStore]. mrOk once linked.
class TFrmAddStore02 final : public TFendixPopupForm
{
    Q_OBJECT
public:
    explicit TFrmAddStore02(const TCreateArgs &AArgs);

    void RefreshItems(int APageIndex);
    void Confirm();

    [[nodiscard]] int PageCount() const { return FPageCount; }
    [[nodiscard]] int CurrentPageIndex() const { return FCurrentPageIndex; }
    [[nodiscard]] const QList<TFrameAddStoreItem *> &Items() const { return FFrameList; }
    [[nodiscard]] bool PagingShown() const;
    [[nodiscard]] QString PagingText() const;
    [[nodiscard]] QString SelectedStoreText() const;

    TFendixPanel *panelList;
    TFendixPanel *panelPaging;
    TFendixLabel *lblPaging;
    TFendixButton *btnPrev;
    TFendixButton *btnNext;
    TFendixPanel *panelSelectStore;
    TFendixLabel *lblSelectStoreName;
    TFendixButton *btnConfirm;
    TFendixButton *btnCancel;

protected:
    void closeEvent(QCloseEvent *AEvent) override;

private:
    void StoreSelected(int AStoreId);
    void UpdateActions();

    TAddStore *FAddStore = nullptr;
    QList<TFrameAddStoreItem *> FFrameList;
    int FPageCount = 0;
    int FCurrentPageIndex = 0;
    bool FUpdating = false;
};

// The whole flow from the store-management page's add entry: AOnDone gets the id of the store
// linked and found among the user's links after signing in again, or 0 (cancelled, or the new
// sign-in failed: a toast says so). Nothing runs after AContext is gone.
void RunAddStore(QWidget *AParentForm, TFendixFormAnalytic *ACaller, QObject *AContext,
                 std::function<void(int AStoreId)> AOnDone);
