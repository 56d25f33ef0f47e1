#pragma once

// The store's ingredient-origin text, which customer receipts print under "원산지 정보": shown,
// added, edited (at most 200 characters) and deleted on the server, and printed on the origin
// test receipt. Printing needs printing on and a printer of customer receipts; without them the
// reminder popup leads to the printer settings instead. Leaving an edit with changes asks first.
// GUI thread only.

#include "UFendixFormBases.h"
#include "UFrameStoreListPages.h"

class TFendixButton;
class TFendixLabel;
class TFendixMemoEdit;
class TFendixPanel;
class TReceiptPrinterHelper;

class TFrameManageStoreIngredientOrigins final : public TFrameStoreListPage
{
    Q_OBJECT
public:
    explicit TFrameManageStoreIngredientOrigins(QWidget *AParent);

    void RefreshStore(TStore *AStore) override;
    // Asked before the page leaves the tab: true when nothing typed would be lost, or staff
    // chose to drop it.
    [[nodiscard]] bool ConfirmDiscard();
    [[nodiscard]] bool CanRemoveFrame() override { return ConfirmDiscard(); }

    void actAddOriginsExecute();
    void actModifyExecute();
    void actDiscardExecute();
    void actSaveExecute();
    void actDeleteOriginsExecute();
    void actTestPrintExecute();

    // Where the test receipt prints (the program's printers unless a test gives its own).
    void SetPrinterHelper(TReceiptPrinterHelper *AHelper) { FPrinterHelper = AHelper; }

    [[nodiscard]] bool IsEditing() const { return FEditing; }
    [[nodiscard]] bool IsUpdating() const { return FUpdating; }
    [[nodiscard]] bool IsPrinting() const { return FPrinting; }
    [[nodiscard]] TFendixMemoEdit *OriginsEdit() const { return memoOrigins; }
    [[nodiscard]] TFendixLabel *CountLabel() const { return lblCount; }
    [[nodiscard]] TFendixPanel *AddPanel() const { return panelAddOrigins; }
    [[nodiscard]] TFendixPanel *EditPanel() const { return panelEditOrigins; }
    [[nodiscard]] TFendixButton *AddButton() const { return btnAddOrigins; }
    [[nodiscard]] TFendixButton *SaveButton() const { return btnSave; }
    [[nodiscard]] TFendixButton *CancelButton() const { return btnCancel; }
    [[nodiscard]] TFendixButton *TestPrintButton() const { return btnTestPrint; }
    [[nodiscard]] TFendixButton *ModifyButton() const { return btnModify; }
    [[nodiscard]] TFendixButton *DeleteButton() const { return btnDeleteOrigins; }

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void ShowStore(bool AEditing);
    void UpdateActions();
    void TextChanged();
    void Save(bool ADeleting);
    // Printing is on and a printer prints customer receipts; else the reminder popup.
    bool CheckPrinter();
    void LayOut();

    TStore *FStore = nullptr;
    bool FEditing = false;
    bool FUpdating = false;
    bool FPrinting = false;
    TReceiptPrinterHelper *FPrinterHelper = nullptr;
    TFendixPanel *panelMain;
    TFendixLabel *lblDesc;
    TFendixPanel *panelIngredientList;
    TFendixLabel *lblTitleIngredientList;
    TFendixLabel *lblDescIngredientList;
    TFendixPanel *panelAddOrigins;
    TFendixButton *btnAddOrigins;
    TFendixPanel *panelEditOrigins;
    TFendixLabel *lblMemoTitle;
    TFendixMemoEdit *memoOrigins;
    TFendixLabel *lblCount;
    TFendixPanel *panelEditing;
    TFendixButton *btnSave;
    TFendixButton *btnCancel;
    TFendixPanel *panelNonEditing;
    TFendixButton *btnTestPrint;
    TFendixButton *btnModify;
    TFendixButton *btnDeleteOrigins;
};

// Origins print only on customer receipts: the reminder to switch such a printer on. "확인"
// closes with mrCancel, "지금 설정하기" with mrOk. GUI thread only.
class TFrmSetPrintIngredient final : public TFendixPopupForm
{
    Q_OBJECT
public:
    explicit TFrmSetPrintIngredient(const TCreateArgs &AArgs);

    // True when staff chose to set a printer up now.
    static bool Execute();

    [[nodiscard]] TFendixButton *ConfirmButton() const { return btnConfirm; }
    [[nodiscard]] TFendixButton *SetNowButton() const { return btnSetNow; }

private:
    TFendixButton *btnConfirm;
    TFendixButton *btnSetNow;
};
