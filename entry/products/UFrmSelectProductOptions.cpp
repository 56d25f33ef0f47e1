/*
 * Carries a tick from a row to the option popup and closes the popup on cancel or confirm. A row
 * passes each new tick through ApplyCheck into the working copy, shows it, then emits
 * OptionSelectionChanged. The popup answers by asking SelectionChanged whether confirm may be
 * pressed, and Confirm calls TakeSelection before it sets the modal result. Row frames come from a
 * pool that makes them through FMakeRow and fills them through LoadRow, so a row holds no state
 * that must survive scrolling. Every show and resize arranges the pool again with a fresh option
 * count.
 */
#include "UFrmSelectProductOptions.h"

#include "UFendixButtons.h"
#include "UFendixCheckBoxes.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixPooledRows.h"
#include "UFendixScaling.h"
#include "UFendixScrollBoxes.h"
#include "UFrameParts.h"
#include "UStoreProductOptions.h"

#include <utility>

namespace {

// Design sizes at 96 DPI.
constexpr int kOptionsWidth = 420;
constexpr int kOptionsHeight = 560;
constexpr int kOptionsTitleHeight = 64;
constexpr int kOptionsSide = 20;
constexpr int kOptionsButtonsHeight = 88;
constexpr int kOptionsButtonHeight = 52;
constexpr int kOptionsButtonGap = 8;
constexpr int kOptionsScrollWidth = 8;
constexpr int kOptionRowTop = 4; // the first row's top, and the room under the last
constexpr int kOptionRowPitch = 52;
constexpr int kOptionRowGap = 4; // between a row's frame and the next row
constexpr int kOptionRowCheck = 24;

} // namespace

// ---- A row ------------------------------------------------------------------------------------

TFrameSelectProductOptionItem::TFrameSelectProductOptionItem(QWidget *AParent)
    : TFrameProductOptionRow(AParent)
{
    using FrameParts::Make;
    chkSelected = Make<TFendixCheckBox>(Panel(), "checkboxes", "chkSelected");
    // SetLead puts the box ahead of the name, so the name label already serves as its caption.
    chkSelected->SetShowText(false); // the box alone, centred in its place
    SetLead(chkSelected, kOptionRowCheck);
    // The box's own change is not taken while the row sets it.
    connect(chkSelected, &TFendixCheckBox::Changed, this, [this] {
        if (!FShowing)
            SetChecked(chkSelected->Checked());
    });
    // The labels and the panel turn the current tick over, while the box has already changed by
    // the time it reports, so its new state is passed on as it is.
    for (TFendixLabel *label : {NameLabel(), PriceLabel()})
        connect(label, &TFendixLabel::Clicked, this, [this] { SetChecked(!GetChecked()); });
    connect(Panel(), &TFendixPanel::Clicked, this, [this] { SetChecked(!GetChecked()); });
}

void TFrameSelectProductOptionItem::ShowOption(const TStoreProductOption *AOption, bool AChecked)
{
    // The pointer is kept for later ticks, so the option must outlive the row or be replaced by
    // another ShowOption first. With nullptr the texts shown before stay, and SetChecked does
    // nothing from then on.
    FOption = AOption;
    if (FOption == nullptr)
        return;
    ShowNameAndPrice(*FOption);
    // ShowChecked rather than SetChecked: loading a row while scrolling must not write to the
    // working copy or emit the signal.
    ShowChecked(AChecked);
}

bool TFrameSelectProductOptionItem::GetChecked() const
{
    return chkSelected->Checked();
}

void TFrameSelectProductOptionItem::SetChecked(bool AValue)
{
    // The value is not compared with the present tick, so ApplyCheck can be called with a state
    // the working copy already has and must cope with that.
    if (FOption == nullptr)
        return;
    // The working copy changes before the signal goes out, because the popup's slot compares that
    // copy with the original at once. Emitted earlier, the confirm button would lag one tick
    // behind.
    ApplyCheck(AValue);
    ShowChecked(AValue);
    emit OptionSelectionChanged();
}

void TFrameSelectProductOptionItem::ShowChecked(bool AChecked)
{
    // Without the flag, setting the box here could come back through its Changed signal into
    // SetChecked and apply the same tick a second time.
    FShowing = true;
    chkSelected->SetChecked(AChecked);
    FShowing = false;
    const QString style = AChecked ? QStringLiteral("panels-store-product-item-focused")
                                   : QStringLiteral("panels-store-product-item");
    // Rows are loaded again and again while the list scrolls, so the style is applied only when
    // the tick really changes the panel's look.
    if (Panel()->StyleId() != style) {
        Panel()->SetStyleId(style);
        ApplyStyle(Panel(), {});
    }
}

// ---- The popup --------------------------------------------------------------------------------

TFrmSelectProductOptions::TFrmSelectProductOptions(const TCreateArgs &AArgs, int AGlideMs,
                                                   TOptionCounter AOptionCount, TRowMaker AMakeRow)
    : TFendixPopupForm(AArgs), FOptionCount(std::move(AOptionCount)), FMakeRow(AMakeRow)
{
    using FrameParts::Make;
    // Qt holds back the resize event of a widget that is not visible yet. That matters here, since
    // resizeEvent uses FRows and the panels, which are made further down.
    resize(kOptionsWidth, kOptionsHeight);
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
    // The rows are made and loaded from Arrange, which runs from the first resize or show on,
    // when the derived popup is complete.
    FRows = new TFendixPooledRows(
        sbOptions, sbVert,
        [this](QWidget *ABox) -> QWidget * {
            // Runs once for each new frame, not for each option, so a reused row keeps this single
            // connection whatever option it shows.
            TFrameSelectProductOptionItem *row = FMakeRow(ABox);
            connect(row, &TFrameSelectProductOptionItem::OptionSelectionChanged, this,
                    [this] { UpdateConfirm(); });
            return row;
        },
        [this](QWidget *ARow, int AIndex, bool) {
            // The cast holds because the frames in this pool come only from FMakeRow, which
            // returns this type.
            LoadRow(static_cast<TFrameSelectProductOptionItem *>(ARow), AIndex);
        });
    FRows->SetGlideStep(static_cast<unsigned>(AGlideMs));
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
}

TFrmSelectProductOptions::~TFrmSelectProductOptions() = default;

int TFrmSelectProductOptions::MadeRowCount() const
{
    return static_cast<int>(FRows->Rows().size());
}

QList<QWidget *> TFrmSelectProductOptions::ShownRowWidgets() const
{
    return FRows->ShownRows();
}

int TFrmSelectProductOptions::ScrollPosition() const
{
    return FRows->ScrollPosition();
}

int TFrmSelectProductOptions::ScrollRange() const
{
    return FRows->ScrollRange();
}

void TFrmSelectProductOptions::ScrollTo(int APosition)
{
    FRows->ScrollTo(APosition);
}

void TFrmSelectProductOptions::UpdateConfirm()
{
    btnConfirm->setEnabled(SelectionChanged());
}

void TFrmSelectProductOptions::Confirm()
{
    // The button is refreshed only by ticks and shows, so the selection is compared once more:
    // TakeSelection may count on a real difference.
    if (!SelectionChanged())
        return;
    // The original is written before the modal result is set, so whoever reads mrOk finds the
    // chosen options already in place.
    TakeSelection();
    SetModalResult(ModalResults::mrOk);
}

void TFrmSelectProductOptions::showEvent(QShowEvent *AEvent)
{
    TFendixPopupForm::showEvent(AEvent);
    // Every show starts at the top with the rows loaded afresh.
    FRows->ScrollTo(0);
    FRows->Arrange(FOptionCount());
    // Sets the button's state for this show; later changes arrive through the rows' signals.
    UpdateConfirm();
}

void TFrmSelectProductOptions::resizeEvent(QResizeEvent *AEvent)
{
    TFendixPopupForm::resizeEvent(AEvent);
    // The list box and row pitch must have their new sizes before Arrange works out which rows
    // fit.
    LayOut();
    FRows->Arrange(FOptionCount());
}

void TFrmSelectProductOptions::LayOut()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int w = width();
    const int side = px(kOptionsSide);
    panelMain->setGeometry(rect());
    panelTitle->setGeometry(0, 0, w, px(kOptionsTitleHeight));
    lblTitle->setGeometry(side, 0, qMax(0, w - 2 * side), px(kOptionsTitleHeight));
    const int top = px(kOptionsTitleHeight);
    const int buttons = px(kOptionsButtonsHeight);
    // At 96 DPI and the design height the box gets 560 - 64 - 88 = 408. A window shorter than
    // title and buttons gives 0 instead of a negative height.
    const int box = qMax(0, height() - top - buttons);
    sbOptions->setGeometry(side, top, qMax(0, w - 2 * side), box);
    sbVert->setGeometry(w - side - px(kOptionsScrollWidth), top, px(kOptionsScrollWidth), box);
    // The bar lies over the right edge of the list box, which is its sibling: at the design width
    // the box spans 20 to 400 and the bar 392 to 400. Raising it keeps the rows from covering it.
    sbVert->raise();
    FRows->SetGeometry(px(kOptionRowTop), px(kOptionRowPitch), px(kOptionRowGap));
    // Keeps the rows clear of the bar: 8 for the bar and 4 of air, 12 in all at 96 DPI.
    FRows->SetRightMargin(px(kOptionsScrollWidth) + px(4));
    // At the design width each button gets (420 - 40 - 8) / 2 = 186, so cancel runs from 20 to 206
    // and confirm from 214 to 400.
    const int half = (w - 2 * side - px(kOptionsButtonGap)) / 2;
    // Centres the buttons in their band: 560 - 88 + (88 - 52) / 2 = 490 at the design size.
    const int buttonTop = height() - buttons + (buttons - px(kOptionsButtonHeight)) / 2;
    btnCancel->setGeometry(side, buttonTop, half, px(kOptionsButtonHeight));
    btnConfirm->setGeometry(side + half + px(kOptionsButtonGap), buttonTop, half,
                            px(kOptionsButtonHeight));
}
