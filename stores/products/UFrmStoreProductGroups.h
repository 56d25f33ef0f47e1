#pragma once

// The two popups of the store's product groups. TFrmEditStoreProductGroup adds a group (opened
// by the products page's add-group button) or renames one (the rename button beside a group's
// title): on confirm it reads the store's groups again and refuses an empty name or one another
// group already has, then saves. TFrmDeleteStoreProductGroup deletes a group, with its products
// unless the box is unticked. While a save runs the buttons are off and the popup stays; a
// reply after the popup went is dropped. Both close with mrOk once the server saved. GUI thread
// only.

#include "UFendixFormBases.h"
#include "UTypes.Windows.h"

#include <memory>

class TFendixButton;
class TFendixCheckBox;
class TFendixEdit;
class TFendixLabel;
class TFendixPanel;
class TStoreProductGroup;
class TStoreProductGroupList;

class TFrmEditStoreProductGroup final : public TFendixPopupForm
{
    Q_OBJECT
public:
    // Data: [edit type (0 add, 1 rename)]; AGroup: the group to create (blank) or rename, kept
    // by the opener beyond the popup's run.
    TFrmEditStoreProductGroup(const TCreateArgs &AArgs, TStoreProductGroup *AGroup);
    ~TFrmEditStoreProductGroup() override;

    // True when the group was saved (a new group then holds its id).
    static bool Execute(QWidget *AParentForm, TFendixFormAnalytic *ACaller, TEditType AEditType,
                        TStoreProductGroup &AGroup);

    [[nodiscard]] bool Updating() const { return FUpdating; }
    [[nodiscard]] TFendixLabel *Title() const { return lblTitle; }
    [[nodiscard]] TFendixLabel *Description() const { return lblDesc; }
    [[nodiscard]] TFendixEdit *NameEdit() const { return edtGroupName; }
    [[nodiscard]] TFendixButton *ConfirmButton() const { return btnConfirm; }
    [[nodiscard]] TFendixButton *CancelButton() const { return btnCancel; }

    void actUpdateExecute();

protected:
    void showEvent(QShowEvent *AEvent) override;
    void closeEvent(QCloseEvent *AEvent) override;

private:
    void SetUpdating(bool AValue);
    void Failed(const char *AKey);

    TEditType FEditType = TEditType::edtCreate;
    TStoreProductGroup *FGroup;
    std::unique_ptr<TStoreProductGroupList> FGroups;
    bool FUpdating = false;
    QString FProblemKey;
    TFendixPanel *panelMain;
    TFendixLabel *lblTitle;
    TFendixLabel *lblDesc;
    TFendixEdit *edtGroupName;
    TFendixButton *btnCancel;
    TFendixButton *btnConfirm;
};

class TFrmDeleteStoreProductGroup final : public TFendixPopupForm
{
    Q_OBJECT
public:
    TFrmDeleteStoreProductGroup(const TCreateArgs &AArgs, TStoreProductGroup *AGroup);

    // True when the group was deleted.
    static bool Execute(QWidget *AParentForm, TFendixFormAnalytic *ACaller,
                        TStoreProductGroup &AGroup);

    [[nodiscard]] bool Updating() const { return FUpdating; }
    [[nodiscard]] TFendixLabel *Title() const { return lblTitle; }
    [[nodiscard]] TFendixLabel *Description() const { return lblDesc; }
    [[nodiscard]] TFendixCheckBox *DeleteMenuAlsoBox() const { return chkDeleteMenuAlso; }
    [[nodiscard]] TFendixButton *DeleteButton() const { return btnDelete; }
    [[nodiscard]] TFendixButton *CancelButton() const { return btnCancel; }

    void actDeleteExecute();

protected:
    void closeEvent(QCloseEvent *AEvent) override;

private:
    void SetUpdating(bool AValue);

    TStoreProductGroup *FGroup;
    bool FUpdating = false;
    TFendixPanel *panelMain;
    TFendixLabel *lblTitle;
    TFendixLabel *lblDesc;
    TFendixCheckBox *chkDeleteMenuAlso;
    TFendixButton *btnCancel;
    TFendixButton *btnDelete;
};
