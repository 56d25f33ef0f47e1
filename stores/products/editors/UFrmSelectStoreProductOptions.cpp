#include "UFrmSelectStoreProductOptions.h"

#include "UFendixButtons.h"
#include "UFendixCheckBoxes.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixPooledRows.h"
#include "UFendixScaling.h"
#include "UFendixScrollBoxes.h"
#include "UFrameParts.h"
#include "ULocaleFormats.h"
#include "UStoreProductEditorRules.h"
#include "UStoreProductMappings.h"
#include "UStoreProductOptions.h"
#include "UStoreProducts.h"

namespace {

// Design sizes at 96 DPI.
constexpr int kSelectWidth = 420;
constexpr int kSelectHeight = 560;
constexpr int kSelectTitleHeight = 64;
constexpr int kSelectSide = 20;
constexpr int kSelectButtonsHeight = 88;
constexpr int kSelectButtonHeight = 52;
constexpr int kSelectButtonGap = 8;
constexpr int kSelectScrollWidth = 8;
constexpr int kSelectRowTop = 4;
constexpr int kSelectRowPitch = 52;
constexpr int kSelectRowGap = 4;
constexpr int kSelectRowCheck = 24;
constexpr int kSelectGlideMs = 10;

} // namespace

// ---- A row ------------------------------------------------------------------------------------

TFrameSelectStoreProductOptionItem::TFrameSelectStoreProductOptionItem(QWidget *AParent)
    : TFendixFormBase(AParent)
{
    using FrameParts::Make;
    panelMain = Make<TFendixPanel>(this, "panels-store-product-item", "panelMain");
    lblName = FrameParts::Label(panelMain, "labels-body2-medium-black", "lblName");
    lblName->SetEllipsis(true);
    lblPrice = FrameParts::Label(panelMain, "labels-body2-medium-grey", "lblPrice");
    lblPrice->SetAlignment(TAlignment::taRightJustify);
    chkSelected = Make<TFendixCheckBox>(panelMain, "checkboxes", "chkSelected");
    chkSelected->SetShowText(false);
    connect(chkSelected, &TFendixCheckBox::Changed, this, [this] {
        if (!FShowing)
            SetChecked(chkSelected->Checked());
    });
    for (TFendixLabel *label : {lblName, lblPrice})
        connect(label, &TFendixLabel::Clicked, this, [this] { SetChecked(!GetChecked()); });
    connect(panelMain, &TFendixPanel::Clicked, this, [this] { SetChecked(!GetChecked()); });
}

void TFrameSelectStoreProductOptionItem::RefreshOption(TStoreProduct *AProduct,
                                                       const TStoreProductOption *AOption)
{
    FProduct = AProduct;
    FOption = AOption;
    if (FProduct == nullptr || FOption == nullptr)
        return;
    lblName->SetText(FOption->GetName());
    lblPrice->SetText(CurrencyText(FOption->GetPrice()));
    ShowChecked(FProduct->OptionMappings().HasOption(FOption->GetStoreProductOptionId()));
}

bool TFrameSelectStoreProductOptionItem::GetChecked() const
{
    return chkSelected->Checked();
}

void TFrameSelectStoreProductOptionItem::SetChecked(bool AValue)
{
    if (FProduct == nullptr || FOption == nullptr)
        return;
    TStoreProductOptionMappingList &mappings = FProduct->OptionMappings();
    const int optionId = FOption->GetStoreProductOptionId();
    if (AValue && !mappings.HasOption(optionId))
        mappings.AddOption(FProduct->GetStoreProductId(), *FOption);
    else if (!AValue)
        mappings.DeleteOption(optionId);
    ShowChecked(AValue);
    emit OptionSelectionChanged();
}

void TFrameSelectStoreProductOptionItem::ShowChecked(bool AChecked)
{
    FShowing = true;
    chkSelected->SetChecked(AChecked);
    FShowing = false;
    const QString style = AChecked ? QStringLiteral("panels-store-product-item-focused")
                                   : QStringLiteral("panels-store-product-item");
    if (panelMain->StyleId() != style) {
        panelMain->SetStyleId(style);
        ApplyStyle(panelMain, {});
    }
}

void TFrameSelectStoreProductOptionItem::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int w = width();
    const int h = height();
    panelMain->setGeometry(0, 0, w, h);
    const int pad = px(16);
    const int check = px(kSelectRowCheck);
    chkSelected->setGeometry(pad, 0, check, h);
    const int priceWidth = px(96);
    lblPrice->setGeometry(w - pad - priceWidth, 0, priceWidth, h);
    const int nameLeft = pad + check + px(12);
    lblName->setGeometry(nameLeft, 0, qMax(0, w - nameLeft - priceWidth - pad - px(8)), h);
}

// ---- The popup --------------------------------------------------------------------------------

TFrmSelectStoreProductOptions::TFrmSelectStoreProductOptions(
    const TCreateArgs &AArgs, const TStoreProductOptionList &AOptions, TStoreProduct *AProduct)
    : TFendixPopupForm(AArgs), FProduct(std::make_unique<TStoreProduct>()), FOrgProduct(AProduct),
      FOptions(AOptions)
{
    using FrameParts::Make;
    setWindowTitle(QStringLiteral("옵션 선택 팝업"));
    FProduct->FromModel(*AProduct, TAssignOp::aoCopy);
    resize(kSelectWidth, kSelectHeight);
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
            auto *row = CreateForm<TFrameSelectStoreProductOptionItem>(ABox);
            connect(row, &TFrameSelectStoreProductOptionItem::OptionSelectionChanged, this,
                    [this] { OptionSelectionChanged(); });
            return row;
        },
        [this](QWidget *ARow, int AIndex, bool) {
            static_cast<TFrameSelectStoreProductOptionItem *>(ARow)->RefreshOption(
                FProduct.get(), FOptions.GetItem(AIndex));
        });
    FRows->SetGlideInterval(kSelectGlideMs);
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
    OptionSelectionChanged();
}

TFrmSelectStoreProductOptions::~TFrmSelectStoreProductOptions() = default;

bool TFrmSelectStoreProductOptions::Execute(QWidget *AParentForm, TFendixFormAnalytic *ACaller,
                                            const TStoreProductOptionList &AOptions,
                                            TStoreProduct &AProduct)
{
    TStoreProduct *product = &AProduct;
    const TStoreProductOptionList *options = &AOptions;
    return ExecuteMade(AParentForm, ACaller, {},
                       [product, options](const TCreateArgs &AArgs) -> TFendixPopupForm * {
                           return new TFrmSelectStoreProductOptions(AArgs, *options, product);
                       })
           == ModalResults::mrOk;
}

int TFrmSelectStoreProductOptions::MadeRowCount() const
{
    return static_cast<int>(FRows->Rows().size());
}

QList<TFrameSelectStoreProductOptionItem *> TFrmSelectStoreProductOptions::ShownRows() const
{
    QList<TFrameSelectStoreProductOptionItem *> shown;
    for (QWidget *row : FRows->ShownRows())
        shown.append(static_cast<TFrameSelectStoreProductOptionItem *>(row));
    return shown;
}

int TFrmSelectStoreProductOptions::ScrollPosition() const
{
    return FRows->ScrollPosition();
}

int TFrmSelectStoreProductOptions::ScrollRange() const
{
    return FRows->ScrollRange();
}

void TFrmSelectStoreProductOptions::ScrollTo(int APosition)
{
    FRows->ScrollTo(APosition);
}

void TFrmSelectStoreProductOptions::showEvent(QShowEvent *AEvent)
{
    TFendixPopupForm::showEvent(AEvent);
    FRows->ScrollTo(0);
    FRows->Arrange(FOptions.Count());
    OptionSelectionChanged();
}

void TFrmSelectStoreProductOptions::OptionSelectionChanged()
{
    btnConfirm->setEnabled(StoreProductEditors::SelectionChanged(FProduct->OptionMappings(),
                                                                 FOrgProduct->OptionMappings()));
}

void TFrmSelectStoreProductOptions::Confirm()
{
    if (!StoreProductEditors::SelectionChanged(FProduct->OptionMappings(),
                                               FOrgProduct->OptionMappings()))
        return;
    // The product takes the working copy's links over: those it had and no longer has are
    // flagged deleted, the new ones added, so the save sends the complete set.
    TStoreProductOptionMappingList &links = FOrgProduct->OptionMappings();
    const QList<int> chosen = StoreProductEditors::MappedOptionIds(FProduct->OptionMappings());
    for (int id : StoreProductEditors::MappedOptionIds(links))
        if (!chosen.contains(id))
            links.DeleteOption(id);
    for (const TStoreProductOptionMapping *mapping : FProduct->OptionMappings())
        if (!links.HasOption(mapping->Option().GetStoreProductOptionId()))
            links.AddOption(FOrgProduct->GetStoreProductId(), mapping->Option());
    SetModalResult(ModalResults::mrOk);
}

void TFrmSelectStoreProductOptions::resizeEvent(QResizeEvent *AEvent)
{
    TFendixPopupForm::resizeEvent(AEvent);
    LayOut();
    FRows->Arrange(FOptions.Count());
}

void TFrmSelectStoreProductOptions::LayOut()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int w = width();
    const int side = px(kSelectSide);
    panelMain->setGeometry(rect());
    panelTitle->setGeometry(0, 0, w, px(kSelectTitleHeight));
    lblTitle->setGeometry(side, 0, qMax(0, w - 2 * side), px(kSelectTitleHeight));
    const int top = px(kSelectTitleHeight);
    const int buttons = px(kSelectButtonsHeight);
    const int box = qMax(0, height() - top - buttons);
    sbOptions->setGeometry(side, top, qMax(0, w - 2 * side), box);
    sbVert->setGeometry(w - side - px(kSelectScrollWidth), top, px(kSelectScrollWidth), box);
    sbVert->raise();
    FRows->SetGeometry(px(kSelectRowTop), px(kSelectRowPitch), px(kSelectRowGap));
    FRows->SetRightMargin(px(kSelectScrollWidth) + px(4));
    const int half = (w - 2 * side - px(kSelectButtonGap)) / 2;
    const int buttonTop = height() - buttons + (buttons - px(kSelectButtonHeight)) / 2;
    btnCancel->setGeometry(side, buttonTop, half, px(kSelectButtonHeight));
    btnConfirm->setGeometry(side + half + px(kSelectButtonGap), buttonTop, half,
                            px(kSelectButtonHeight));
}
