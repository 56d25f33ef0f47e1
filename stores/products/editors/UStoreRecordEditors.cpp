/*
 * Runs the parts of a record editor's life that do not depend on the kind of record. The
 * constructor makes the title, name and price, the derived editor adds its boxes, and BuildButtons
 * must follow before ShowForm, which uses the buttons. A click leads to the derived Save or
 * Delete; a good end goes through LetGo, a failed one through ServerCallFailed.
 */
#include "UStoreRecordEditors.h"

#include "UFendixButtons.h"
#include "UFendixEdits.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFrameParts.h"

TStoreRecordEditor::TStoreRecordEditor(QWidget *AParent, const char *AName, const char *ANameKey,
                                       const char *ANameTitle, const char *APriceKey)
    : TFendixFormBase(AParent), FColumn(this)
{
    using namespace StoreProductEditorParts;
    setObjectName(QString::fromLatin1(AName));
    TFendixPanel *panelFields = FColumn.Fields();
    lblTitle = FrameParts::Label(panelFields, "labels-subtitle1", "lblTitle");
    lblTitle->SetEllipsis(true);
    edtName = EditBox(panelFields, "edtName", ANameKey, ANameTitle);
    edtPrice = PriceBox(panelFields, "edtPrice", APriceKey, "금액");
    // PriceFocusChanged works on the focus events of the inner edit, so the filter sits there and
    // not on the outer box.
    edtPrice->InnerEdit()->installEventFilter(this);
}

TStoreRecordEditor::~TStoreRecordEditor() = default;

void TStoreRecordEditor::BuildButtons()
{
    using FrameParts::Make;
    btnDeleteProduct =
        Make<TFendixButton>(FColumn.Main(), "buttons-outlined-large-primary", "btnDeleteProduct");
    btnDeleteProduct->SetTextLocaleId(QStringLiteral("text.Commons.Delete"));
    btnDeleteProduct->SetText(QStringLiteral("삭제"));
    btnConfirm =
        Make<TFendixButton>(FColumn.Main(), "buttons-depressed-large-primary", "btnConfirm");
    connect(btnConfirm, &TFendixButton::Clicked, this, [this] { Save(); });
    connect(btnDeleteProduct, &TFendixButton::Clicked, this, [this] { Delete(); });
}

void TStoreRecordEditor::SetDataUpdating(bool AValue)
{
    // A repeated value stops here, so listeners hear real changes only.
    if (AValue == FDataUpdating)
        return;
    FDataUpdating = AValue;
    BusyChanged(AValue);
    UpdateActions();
    // Emitted last, so a listener finds the new state stored and the actions already updated.
    emit DataUpdatingChanged(AValue);
}

void TStoreRecordEditor::BusyChanged(bool AValue)
{
    Q_UNUSED(AValue);
}

void TStoreRecordEditor::ShowForm(const QString &ANewTitleKey, const QString &AName)
{
    // Comes before LayOut because it decides whether the delete button is hidden.
    StoreProductEditorParts::TEditorColumn::ShowEditType(FEditType == TEditType::edtCreate,
                                                         ANewTitleKey, AName, lblTitle,
                                                         btnDeleteProduct, btnConfirm);
    show();
    LayOut();
    // isVisible is also false while a parent is hidden; focus is then left alone.
    if (edtName->isVisible())
        edtName->InnerEdit()->setFocus(Qt::OtherFocusReason);
    UpdateActions();
}

void TStoreRecordEditor::LetGo()
{
    // FDataUpdating is not touched here, so the editor remains busy after its record is gone.
    ClearRecord();
    hide();
    FSaving = false;
}

void TStoreRecordEditor::ServerCallFailed(const QString &AKey)
{
    // Cleared first, because SetDataUpdating runs UpdateActions and emits its signal, and both
    // should find the save already over.
    FSaving = false;
    SetDataUpdating(false);
    StoreProductEditorParts::Toast(AKey, TToastType::totWarning);
}

void TStoreRecordEditor::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    LayOut();
}
