#pragma once

// The base of the store menu's two record editors (the product editor and the option editor): the
// column with its title, the name and price boxes and the delete and confirm buttons, the busy
// state while a server call runs, and how an editor shows a record and lets it go after a save or
// a delete. Each editor makes its own boxes between the price box and the buttons, and says what
// its record is. GUI thread only.

#include "UFendixFormBases.h"
#include "UStoreProductEditorParts.h"
#include "UTypes.Windows.h"

class TFendixButton;
class TFendixEdit;
class TFendixLabel;

class TStoreRecordEditor : public TFendixFormBase
{
    Q_OBJECT
public:
    // Busy while a server call of the editor runs; a change is announced (DataUpdatingChanged).
    void SetDataUpdating(bool AValue);
    [[nodiscard]] bool DataUpdating() const { return FDataUpdating; }
    [[nodiscard]] TEditType EditType() const { return FEditType; }
    // The working copy has unsaved changes.
    [[nodiscard]] virtual bool HasChanges() const = 0;
    // The save action may run now.
    [[nodiscard]] virtual bool CanSave() const = 0;

    [[nodiscard]] TFendixLabel *TitleLabel() const { return lblTitle; }
    [[nodiscard]] TFendixEdit *NameEdit() const { return edtName; }
    [[nodiscard]] TFendixEdit *PriceEdit() const { return edtPrice; }
    [[nodiscard]] TFendixButton *DeleteButton() const { return btnDeleteProduct; }
    [[nodiscard]] TFendixButton *ConfirmButton() const { return btnConfirm; }

signals:
    void DataUpdatingChanged(bool AValue);

protected:
    // The column on the editor AParent with its title, the name box (titled by ANameKey,
    // ANameTitle by design) and the price box (APriceKey); the editor's object name AName.
    TStoreRecordEditor(QWidget *AParent, const char *AName, const char *ANameKey,
                       const char *ANameTitle, const char *APriceKey);
    ~TStoreRecordEditor() override;

    // Makes the delete and confirm buttons under the column and wires them to Delete and Save
    // (after the editor's own boxes: the order is the focus order).
    void BuildButtons();
    // Shows the filled form: the title and buttons of a new record (ANewTitleKey) or of the record
    // named AName, the editor laid out, the name box focused where it shows.
    void ShowForm(const QString &ANewTitleKey, const QString &AName);
    // A save or a delete ended well: the record and the form are let go (nothing typed into it
    // afterwards is saved as a new record); the editor stays busy until its caller says.
    void LetGo();
    // A save or a delete failed: the editor is not busy any more and the toast of AKey says so.
    void ServerCallFailed(const QString &AKey);

    void resizeEvent(QResizeEvent *AEvent) override;

    // The busy state changed (before UpdateActions runs).
    virtual void BusyChanged(bool AValue);
    virtual void UpdateActions() = 0;
    virtual void Save() = 0;
    virtual void Delete() = 0;
    // Empties the working copy and the form.
    virtual void ClearRecord() = 0;
    virtual void LayOut() = 0;

    TEditType FEditType = TEditType::edtCreate;
    bool FDataUpdating = false;
    // A save or a delete waits for the server: the editor may not be left meanwhile.
    bool FSaving = false;
    bool FFilling = false;
    // Which opening the answers belong to: a newer opening drops the older one's.
    quint64 FReadSerial = 0;

    StoreProductEditorParts::TEditorColumn FColumn;
    TFendixLabel *lblTitle = nullptr;
    TFendixEdit *edtName = nullptr;
    TFendixEdit *edtPrice = nullptr;
    TFendixButton *btnDeleteProduct = nullptr;
    TFendixButton *btnConfirm = nullptr;
};
