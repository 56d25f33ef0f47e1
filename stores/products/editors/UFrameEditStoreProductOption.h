#pragma once

// The option editor: the right-hand panel of the store products page's options view in which
// one option (a name and a price added to a menu item) is created, changed or deleted. It works
// on an owned working copy and asks before unsaved changes are dropped (ConfirmDiscard). Server
// calls run through the model's asynchronous operations; meanwhile the editor is busy and a
// second press sends nothing. Made once by the content area with
// TFendixFormBase::CreateForm<TFrameEditStoreProductOption>(parent). GUI thread only.

#include "UFendixFormBases.h"
#include "UStoreProductEditorParts.h"
#include "UTypes.Windows.h"

#include <memory>

class TFendixButton;
class TFendixEdit;
class TFendixLabel;
class TFendixPanel;
class TStoreProductOption;

class TFrameEditStoreProductOption final : public TFendixFormBase
{
    Q_OBJECT
public:
    explicit TFrameEditStoreProductOption(QWidget *AParent = nullptr);
    ~TFrameEditStoreProductOption() override;

    // Reads the option (AOptionId not 0) or starts a new one, fills the form and shows the editor.
    void RefreshOption(int AOptionId);
    // True when the editor may be left (no unsaved changes, or the user confirmed dropping them).
    [[nodiscard]] bool ConfirmDiscard();
    void SetDataUpdating(bool AValue);
    [[nodiscard]] bool DataUpdating() const { return FDataUpdating; }

    [[nodiscard]] TEditType EditType() const { return FEditType; }
    [[nodiscard]] int OptionId() const { return FOptionId; }
    [[nodiscard]] const TStoreProductOption &Option() const { return *FOption; }
    [[nodiscard]] bool HasChanges() const;
    [[nodiscard]] bool CanSave() const;

    [[nodiscard]] TFendixLabel *TitleLabel() const { return lblTitle; }
    [[nodiscard]] TFendixEdit *NameEdit() const { return edtName; }
    [[nodiscard]] TFendixEdit *PriceEdit() const { return edtPrice; }
    [[nodiscard]] TFendixButton *DeleteButton() const { return btnDeleteProduct; }
    [[nodiscard]] TFendixButton *ConfirmButton() const { return btnConfirm; }

signals:
    void DataUpdatingChanged(bool AValue);

protected:
    void resizeEvent(QResizeEvent *AEvent) override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void FillForm();
    void UpdateActions();
    void Save();
    void Delete();
    void ClearOption();
    void LayOut();

    std::unique_ptr<TStoreProductOption> FOption;
    int FOptionId = 0;
    TEditType FEditType = TEditType::edtCreate;
    bool FDataUpdating = false;
    bool FSaving = false;
    bool FFilling = false;
    quint64 FReadSerial = 0;

    StoreProductEditorParts::TEditorColumn FColumn;
    TFendixLabel *lblTitle;
    TFendixEdit *edtName;
    TFendixEdit *edtPrice;
    TFendixButton *btnDeleteProduct;
    TFendixButton *btnConfirm;
};
