#pragma once

// The store's order memos (the ready-made customer requests the order sheet offers): a list
// with a "비대면" badge on contactless ones, "수정" and "삭제" on each, at most ten added here
// ("추가 가능 개수 초과" from the tenth on), and a reorder mode with up and down moves that are
// sent once, as the whole order, by "변경 저장" ("취소" puts the server's order back). Each change
// goes to the server at once and the list is read again after it. A failed read shows the
// store-management page's retry frame. GUI thread only.

#include "UFendixFormBases.h"
#include "UFrameStoreListPages.h"

#include <cstdint>
#include <memory>
#include <vector>

class TFendixButton;
class TFendixCheckBox;
class TFendixImage;
class TFendixLabel;
class TFendixMemoEdit;
class TFendixPanel;
class TFendixScrollBox;
class TPredefinedOrderMemo;
class TPredefinedOrderMemoList;

// A memo's row: the "비대면" badge for a contactless memo, "수정" and "삭제", or in the reorder
// mode the moves up and down.
class TFrameStoreOrderMemoItem final : public TStoreListRow
{
    Q_OBJECT
public:
    explicit TFrameStoreOrderMemoItem(QWidget *AParent);

    // AMemo null: a hidden row.
    void RefreshContents(TPredefinedOrderMemo *AMemo, bool AChangingOrder, bool AIsFirstMemo,
                         bool AIsLastMemo);
    [[nodiscard]] TPredefinedOrderMemo *Memo() const { return FMemo; }
    [[nodiscard]] TFendixPanel *UntactBadge() const { return panelUntact; }
    [[nodiscard]] TFendixButton *DeleteButton() const { return btnDelete; }
    [[nodiscard]] TFendixButton *UpButton() const { return btnPrev; }
    [[nodiscard]] TFendixButton *DownButton() const { return btnNext; }

protected:
    void LayOut() override;

private:
    TPredefinedOrderMemo *FMemo = nullptr;
    bool FChangingOrder = false;
    TFendixPanel *panelUntact;
    TFendixLabel *lblUntact;
    TFendixButton *btnDelete;
    TFendixButton *btnPrev;
    TFendixButton *btnNext;
};

class TFrameManageStoreOrderMemos final : public TFrameStoreListPage
{
    Q_OBJECT
public:
    explicit TFrameManageStoreOrderMemos(QWidget *AParent);
    ~TFrameManageStoreOrderMemos() override;

    void RefreshStore(TStore *AStore) override;
    // Reads the current store's memos and shows them (leaving the reorder mode).
    void RefreshContents();
    // A move in the reorder mode: AMemo one place up or down.
    void ChangeSort(TPredefinedOrderMemo *AMemo, bool AUp);

    void ChangeOrderClicked();
    void CancelOrderClicked();
    void SaveChangesClicked();
    void AddClicked();

    [[nodiscard]] const TPredefinedOrderMemoList &Memos() const { return *FMemos; }
    [[nodiscard]] bool IsChangingOrder() const { return FChangingOrder; }
    [[nodiscard]] std::vector<TFrameStoreOrderMemoItem *> Rows() const;
    [[nodiscard]] TFendixButton *ChangeOrderButton() const { return btnChangeOrder; }
    [[nodiscard]] TFendixButton *AddButton() const { return btnAddStoreOrderMemo; }
    [[nodiscard]] TFendixButton *MaximumReachedButton() const { return btnMaximumCountReached; }
    [[nodiscard]] TFendixButton *CancelOrderButton() const { return btnCancelOrder; }
    [[nodiscard]] TFendixButton *SaveChangesButton() const { return btnSaveChanges; }
    [[nodiscard]] TFendixLabel *NotFoundLabel() const { return lblNotFound; }
    [[nodiscard]] bool IsSaving() const { return FSaving; }

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void ShowMemos();
    void SortMemos();
    void Modify(TPredefinedOrderMemo *AMemo);
    void Delete(TPredefinedOrderMemo *AMemo);
    void LayOut();

    std::shared_ptr<TPredefinedOrderMemoList> FMemos;
    bool FChangingOrder = false;
    bool FSaving = false;
    // The read begun last: only its answer is shown.
    std::uint64_t FReadSerial = 0;
    TStoreListRows<TFrameStoreOrderMemoItem> FFrameList;
    TFendixPanel *panelMain;
    TFendixLabel *lblDesc;
    TFendixPanel *panelActions1;
    TFendixButton *btnChangeOrder;
    TFendixButton *btnAddStoreOrderMemo;
    TFendixButton *btnMaximumCountReached;
    TFendixPanel *panelActions2;
    TFendixButton *btnCancelOrder;
    TFendixButton *btnSaveChanges;
    TFendixScrollBox *boxMemos;
    TFendixPanel *panelMemos;
    TFendixLabel *lblNotFound;
};

// Adds a memo (AMemo null) or rewords one: the text (at most 40 characters, wrapped over the
// box's lines, the counter red with the warning at 40), "비대면 배달 요청" with its explanation,
// saved on the server at once. Saved: mrOk; a failed save keeps it open. GUI thread only.
class TFrmEditStoreOrderMemo final : public TFrmStoreListTextPopup
{
    Q_OBJECT
public:
    TFrmEditStoreOrderMemo(const TCreateArgs &AArgs, const TPredefinedOrderMemo *AMemo);
    ~TFrmEditStoreOrderMemo() override;

    static bool Execute(const TPredefinedOrderMemo *AMemo);

    [[nodiscard]] TFendixMemoEdit *Edit() const { return memoStoreOrderMemo; }
    [[nodiscard]] TFendixCheckBox *UntactBox() const { return chkForUntact; }
    [[nodiscard]] TFendixImage *InfoImage() const { return imgInfo; }
    [[nodiscard]] TFendixPanel *ToolTip() const { return panelToolTip; }

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;
    [[nodiscard]] QWidget *TypingTarget() const override;
    void TextChanged() override;
    void ConfirmClicked() override;

private:
    // Its own copy, shared with a save under way (the record must outlive its request).
    std::shared_ptr<TPredefinedOrderMemo> FMemo;
    bool FAdding = true;
    TFendixMemoEdit *memoStoreOrderMemo;
    TFendixCheckBox *chkForUntact;
    TFendixImage *imgInfo;
    TFendixPanel *panelToolTip;
};
