#include "UFrmSelectOrderProductOptions.h"

#include "UFendixButtons.h"
#include "UFendixCheckBoxes.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixPooledRows.h"
#include "UFendixScaling.h"
#include "UFendixScrollBoxes.h"
#include "UFrameParts.h"
#include "ULocaleFormats.h"
#include "UOrderProducts.h"
#include "UStoreProductMappings.h"
#include "UStoreProductOptions.h"

namespace {

// Design sizes at 96 DPI.
constexpr int kChooserWidth = 420;
constexpr int kChooserHeight = 560;
constexpr int kChooserTitleHeight = 64;
constexpr int kChooserSide = 20;
constexpr int kChooserButtonsHeight = 88;
constexpr int kChooserButtonHeight = 52;
constexpr int kChooserButtonGap = 8;
constexpr int kChooserScrollWidth = 8;
constexpr int kRowTop = 4; // the first row's top, and the room under the last
constexpr int kRowPitch = 52;
constexpr int kRowGap = 4; // between a row's frame and the next row
constexpr int kRowCheck = 24;
constexpr int kGlideMs = 16;

// The chooser that is open; none most of the time.
bool GChooserOpen = false;

} // namespace

// ---- A row ------------------------------------------------------------------------------------

TFrameSelectOrderProductOptionItem::TFrameSelectOrderProductOptionItem(QWidget *AParent)
    : TFendixFormBase(AParent)
{
    using FrameParts::Make;
    panelMain = Make<TFendixPanel>(this, "panels-store-product-item", "panelMain");
    lblName = FrameParts::Label(panelMain, "labels-body2-medium-black", "lblName");
    lblName->SetEllipsis(true);
    lblPrice = FrameParts::Label(panelMain, "labels-body2-medium-grey", "lblPrice");
    lblPrice->SetAlignment(TAlignment::taRightJustify);
    chkSelected = Make<TFendixCheckBox>(panelMain, "checkboxes", "chkSelected");
    chkSelected->SetShowText(false); // the box alone, centred in its place
    connect(chkSelected, &TFendixCheckBox::Changed, this, [this] {
        if (!FShowing)
            ShowChecked(chkSelected->Checked());
    });
    for (TFendixLabel *label : {lblName, lblPrice})
        connect(label, &TFendixLabel::Clicked, this, [this] { Toggle(); });
    connect(panelMain, &TFendixPanel::Clicked, this, [this] { Toggle(); });
}

void TFrameSelectOrderProductOptionItem::RefreshOption(TOrderProduct *AProduct,
                                                       const TStoreProductOption *AOption)
{
    FProduct = AProduct;
    FOption = AOption;
    if (FProduct == nullptr || FOption == nullptr)
        return;
    lblName->SetText(FOption->GetName());
    lblPrice->SetText(CurrencyText(FOption->GetPrice()));
    const bool checked = FProduct->OrderProductOptions().ExistFromStoreProductOption(
        FOption->GetStoreProductOptionId());
    FShowing = true;
    chkSelected->SetChecked(checked);
    FShowing = false;
    const QString style = checked ? QStringLiteral("panels-store-product-item-focused")
                                  : QStringLiteral("panels-store-product-item");
    if (panelMain->StyleId() != style) {
        panelMain->SetStyleId(style);
        ApplyStyle(panelMain, {});
    }
}

bool TFrameSelectOrderProductOptionItem::Checked() const
{
    return chkSelected->Checked();
}

void TFrameSelectOrderProductOptionItem::Toggle()
{
    chkSelected->SetChecked(!chkSelected->Checked());
}

void TFrameSelectOrderProductOptionItem::ShowChecked(bool AChecked)
{
    if (FProduct == nullptr || FOption == nullptr)
        return;
    TOrderProductOptionList &options = FProduct->OrderProductOptions();
    const int optionId = FOption->GetStoreProductOptionId();
    if (AChecked && !options.ExistFromStoreProductOption(optionId))
        options.AddFromStoreProductOption(*FOption);
    else if (!AChecked)
        options.DeleteFromStoreProductOption(optionId);
    RefreshOption(FProduct, FOption);
    emit Toggled();
}

void TFrameSelectOrderProductOptionItem::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    LayOut();
}

void TFrameSelectOrderProductOptionItem::LayOut()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int w = width();
    const int h = height();
    panelMain->setGeometry(0, 0, w, h);
    const int pad = px(16);
    const int check = px(kRowCheck);
    chkSelected->setGeometry(pad, 0, check, h);
    const int priceWidth = px(96);
    lblPrice->setGeometry(w - pad - priceWidth, 0, priceWidth, h);
    const int nameLeft = pad + check + px(12);
    lblName->setGeometry(nameLeft, 0, qMax(0, w - nameLeft - priceWidth - pad - px(8)), h);
}

// ---- The chooser ------------------------------------------------------------------------------

TFrmSelectOrderProductOptions::TFrmSelectOrderProductOptions(
    const TCreateArgs &AArgs, const TStoreProductOptionMappingList &AOptions,
    TOrderProduct *AProduct)
    : TFendixPopupForm(AArgs), FProduct(std::make_unique<TOrderProduct>()), FOrgProduct(AProduct),
      FOptions(AOptions)
{
    using FrameParts::Make;
    FProduct->FromModel(*AProduct, TAssignOp::aoCopy);
    resize(kChooserWidth, kChooserHeight);
    panelMain = Make<TFendixPanel>(this, "panels-background", "panelMain");
    panelTitle = Make<TFendixPanel>(panelMain, "panels-background", "panelTitle");
    lblTitle = FrameParts::Label(panelTitle, "labels-subtitle1", "lblTitle",
                                 "text.Orders.CreateOrders.SelectOption", "옵션 선택");
    lblTitle->SetAlignment(TAlignment::taCenter);
    sbOptions = Make<TFendixPanel>(panelMain, "panels-background", "sbOptions");
    sbVert = new TFendixScrollBar(Qt::Vertical, panelMain);
    sbVert->setObjectName(QStringLiteral("sbVert"));
    sbVert->SetStyleId(QStringLiteral("scrollbars"));
    sbVert->hide();
    FRows = new TFendixPooledRows(
        sbOptions, sbVert,
        [this](QWidget *ABox) -> QWidget * {
            auto *row = CreateForm<TFrameSelectOrderProductOptionItem>(ABox);
            connect(row, &TFrameSelectOrderProductOptionItem::Toggled, this,
                    [this] { RowToggled(); });
            return row;
        },
        [this](QWidget *ARow, int AIndex, bool) {
            static_cast<TFrameSelectOrderProductOptionItem *>(ARow)->RefreshOption(
                FProduct.get(), &FOptions.GetItem(AIndex)->Option());
        });
    FRows->SetGlideInterval(kGlideMs);
    btnCancel = Make<TFendixButton>(panelMain, "buttons-outlined-large-primary", "btnCancel");
    btnCancel->SetTextLocaleId(QStringLiteral("text.Commons.Cancel"));
    btnCancel->SetText(QStringLiteral("취소"));
    btnConfirm = Make<TFendixButton>(panelMain, "buttons-depressed-large-primary", "btnConfirm");
    btnConfirm->SetTextLocaleId(QStringLiteral("text.Orders.CreateOrders.SelectFinish"));
    btnConfirm->SetText(QStringLiteral("선택 완료"));
    connect(btnConfirm, &TFendixButton::Clicked, this, [this] { Confirm(); });
    connect(btnCancel, &TFendixButton::Clicked, this,
            [this] { SetModalResult(ModalResults::mrCancel); });
    EnableDragBy(panelTitle);
    EnableDragBy(lblTitle);
    UpdateActions();
}

TFrmSelectOrderProductOptions::~TFrmSelectOrderProductOptions() = default;

bool TFrmSelectOrderProductOptions::Execute(TFendixFormAnalytic *ACaller,
                                            const TStoreProductOptionMappingList &AOptions,
                                            TOrderProduct &AProduct)
{
    if (GChooserOpen)
        return false;
    GChooserOpen = true;
    TOrderProduct *product = &AProduct;
    const TStoreProductOptionMappingList *options = &AOptions;
    TModalResult result = ModalResults::mrCancel;
    try {
        result = ExecuteMade(MainForm(), ACaller, {},
                             [product, options](const TCreateArgs &AArgs) -> TFendixPopupForm * {
                                 return new TFrmSelectOrderProductOptions(AArgs, *options, product);
                             });
    } catch (...) {
        GChooserOpen = false;
        throw;
    }
    GChooserOpen = false;
    return result == ModalResults::mrOk;
}

int TFrmSelectOrderProductOptions::MadeRowCount() const
{
    return static_cast<int>(FRows->Rows().size());
}

int TFrmSelectOrderProductOptions::ScrollPosition() const
{
    return FRows->ScrollPosition();
}

int TFrmSelectOrderProductOptions::ScrollRange() const
{
    return FRows->ScrollRange();
}

void TFrmSelectOrderProductOptions::ScrollTo(int APosition)
{
    FRows->ScrollTo(APosition);
}

void TFrmSelectOrderProductOptions::showEvent(QShowEvent *AEvent)
{
    TFendixPopupForm::showEvent(AEvent);
    FRows->Arrange(FOptions.Count());
}

QList<TFrameSelectOrderProductOptionItem *> TFrmSelectOrderProductOptions::ShownRows() const
{
    QList<TFrameSelectOrderProductOptionItem *> shown;
    for (QWidget *row : FRows->ShownRows())
        shown.append(static_cast<TFrameSelectOrderProductOptionItem *>(row));
    return shown;
}

void TFrmSelectOrderProductOptions::RowToggled()
{
    UpdateActions();
}

void TFrmSelectOrderProductOptions::UpdateActions()
{
    btnConfirm->setEnabled(
        !FProduct->OrderProductOptions().Equals(&FOrgProduct->OrderProductOptions()));
}

void TFrmSelectOrderProductOptions::Confirm()
{
    if (FProduct->OrderProductOptions().Equals(&FOrgProduct->OrderProductOptions()))
        return;
    FOrgProduct->OrderProductOptions().ClearList();
    FOrgProduct->FromModel(*FProduct, TAssignOp::aoCopy);
    FOrgProduct->SetTotalPrice(FOrgProduct->CalculateTotalPrice());
    SetModalResult(ModalResults::mrOk);
}

void TFrmSelectOrderProductOptions::resizeEvent(QResizeEvent *AEvent)
{
    TFendixPopupForm::resizeEvent(AEvent);
    LayOut();
    FRows->Arrange(FOptions.Count());
}

void TFrmSelectOrderProductOptions::LayOut()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int w = width();
    const int side = px(kChooserSide);
    panelMain->setGeometry(rect());
    panelTitle->setGeometry(0, 0, w, px(kChooserTitleHeight));
    lblTitle->setGeometry(side, 0, qMax(0, w - 2 * side), px(kChooserTitleHeight));
    const int top = px(kChooserTitleHeight);
    const int buttons = px(kChooserButtonsHeight);
    const int box = qMax(0, height() - top - buttons);
    sbOptions->setGeometry(side, top, qMax(0, w - 2 * side), box);
    sbVert->setGeometry(w - side - px(kChooserScrollWidth), top, px(kChooserScrollWidth), box);
    sbVert->raise();
    FRows->SetGeometry(px(kRowTop), px(kRowPitch), px(kRowGap));
    FRows->SetRightMargin(px(kChooserScrollWidth) + px(4));
    const int half = (w - 2 * side - px(kChooserButtonGap)) / 2;
    const int buttonTop = height() - buttons + (buttons - px(kChooserButtonHeight)) / 2;
    btnCancel->setGeometry(side, buttonTop, half, px(kChooserButtonHeight));
    btnConfirm->setGeometry(side + half + px(kChooserButtonGap), buttonTop, half,
                            px(kChooserButtonHeight));
}
