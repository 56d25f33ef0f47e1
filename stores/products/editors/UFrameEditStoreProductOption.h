#pragma once

// The option editor: the right-hand panel of the store products page's options view in which
// one option (a name and a price added to a menu item) is created, changed or deleted. It works
// on an owned working copy and asks before unsaved changes are dropped (ConfirmDiscard). Server
// calls run through the model's asynchronous operations; meanwhile the editor is busy and a
// second press sends nothing. Made once by the content area with
// TFendixFormBase::CreateForm<TFrameEditStoreProductOption>(parent). GUI thread only.

#include "UStoreRecordEditors.h"

#include <memory>

class TStoreProductOption;

class TFrameEditStoreProductOption final : public TStoreRecordEditor
{
    Q_OBJECT
public:
    explicit TFrameEditStoreProductOption(QWidget *AParent = nullptr);
    ~TFrameEditStoreProductOption() override;

    // Reads the option (AOptionId not 0) or starts a new one, fills the form and shows the editor.
    void RefreshOption(int AOptionId);
    // True when the editor may be left (no unsaved changes, or the user confirmed dropping them).
    [[nodiscard]] bool ConfirmDiscard();

    [[nodiscard]] int OptionId() const { return FOptionId; }
    [[nodiscard]] const TStoreProductOption &Option() const { return *FOption; }
    [[nodiscard]] bool HasChanges() const override;
    [[nodiscard]] bool CanSave() const override;

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void FillForm();
    void UpdateActions() override;
    void Save() override;
    void Delete() override;
    void ClearRecord() override;
    void LayOut() override;

    std::unique_ptr<TStoreProductOption> FOption;
    int FOptionId = 0;
};
