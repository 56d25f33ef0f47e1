#pragma once

// Adding a further store to the signed-in user, in two popups: the store's business number and
// phone find it on the server (step 1); the stores found are listed four to a page, the user
// picks one not linked yet and the link is made (step 2). Then the user's store links are read
// again with the refresh credential, in the background, and the new store's id is handed back
// for the switch to it. GUI thread only.

#include "UFendixFormBases.h"
#include "UTypes.Model.h"

#include <QObject>
#include <QRect>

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

// What both steps are: a popup of the flow (Objects: [the TAddStore]) with its title and
// subtitle and, at the bottom, "취소" and its main button. While a step's server call runs both
// buttons wait and the popup does not close; a failed call says so in a warning toast.
class TFrmAddStoreStep : public TFendixPopupForm
{
    Q_OBJECT
public:
    [[nodiscard]] bool Updating() const { return FUpdating; }

    // The popup's height and the design rectangles of the title and the subtitle's two lines.
    struct TLook
    {
        int Height = 0;
        QRect Title;
        QRect Subtitle;
        QString TitleKey;
        QString SubtitleKey;
    };

    TFendixButton *btnCancel = nullptr;

protected:
    TFrmAddStoreStep(const TCreateArgs &AArgs, const TLook &ALook);

    // The bottom row, made after the step's own controls (the order of the focus): "취소" and
    // the main button AMainName with the text of AMainKey, which it returns.
    TFendixButton *AddButtons(const char *AMainName, const QString &AMainKey);

    // The buttons' state (the base's part: "취소" while nothing runs).
    virtual void UpdateActions();
    // Runs AStart's server call with the buttons waiting: AOnDone after it worked, the warning
    // toast of AFailedKey after it failed.
    void Call(const std::function<void(TOnQueryCompletedRef, TOnQueryErrorRef)> &AStart,
              const std::function<void()> &AOnDone, const QString &AFailedKey);
    void closeEvent(QCloseEvent *AEvent) override;

    TFendixPanel *panelMain;
    TAddStore *FAddStore = nullptr;

private:
    bool FUpdating = false;
};

// Step 1: business number and phone. mrOk when stores were found.
class TFrmAddStore01 final : public TFrmAddStoreStep
{
    Q_OBJECT
public:
    explicit TFrmAddStore01(const TCreateArgs &AArgs);

    void Next();
    [[nodiscard]] QString ErrorText() const;

    TFendixEdit *edtBusinessNumber;
    TFendixEdit *edtStoreNumber;
    TFendixLabel *lblError;
    TFendixButton *btnNext;

protected:
    void UpdateActions() override;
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

// Step 2: the stores found, four to a page. mrOk once linked.
class TFrmAddStore02 final : public TFrmAddStoreStep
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

protected:
    void UpdateActions() override;

private:
    TFrmAddStore02(const TCreateArgs &AArgs, int APageCount);
    void StoreSelected(int AStoreId);

    QList<TFrameAddStoreItem *> FFrameList;
    int FPageCount = 0;
    int FCurrentPageIndex = 0;
};

// The whole flow from the store-management page's add entry: AOnDone gets the id of the store
// linked and found among the user's links after signing in again, or 0 (cancelled, or the new
// sign-in failed: a toast says so). Nothing runs after AContext is gone.
void RunAddStore(QWidget *AParentForm, TFendixFormAnalytic *ACaller, QObject *AContext,
                 std::function<void(int AStoreId)> AOnDone);
