/*
 * Draws a product line with its option rows and turns clicks into quantity changes or requests.
 * The quantity buttons write straight into the record they show; selecting and deleting only emit
 * signals, so the list itself is changed elsewhere. An option's change climbs from QuantityChanged
 * to the product line's Recalculate, which updates the total and emits Recalculated.
 * RefreshProduct has to run before a line reacts to anything, and it needs the frame's final
 * width, because the name's one or two lines are decided there. Both LayOut methods place the
 * controls from the right edge leftwards and leave the rest to the name.
 */
#include "UFrameOrderProductItem.h"

#include "UEntryPictures.h"
#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFrameParts.h"
#include "ULocaleFormats.h"
#include "UOrderAmounts.h"
#include "UOrderProductOptions.h"
#include "UOrderProducts.h"
#include "UOrderProductsPickerRules.h"

#include <QFontMetrics>
#include <QMouseEvent>

using namespace OrderProductsPicker;

namespace {

// Design sizes at 96 DPI.
constexpr int kLineHeight = 48;
constexpr int kLineTwoLinesHeight = 68;
constexpr int kLineSide = 12;
constexpr int kLineButton = 28;
constexpr int kLineQuantityWidth = 36;
constexpr int kLinePriceWidth = 84;
constexpr int kLineDeleteButton = 24;
constexpr int kLineNameGap = 24; // kept free left of the decrease button
constexpr int kOptionHeight = 36;
constexpr int kOptionsBottom = 8;

TFendixButton *SmallButton(QWidget *AParent, const char *AName, const QString &AText)
{
    auto *button = FrameParts::Make<TFendixButton>(AParent, "buttons-outlined-small-normal", AName);
    button->SetText(AText);
    return button;
}

TFendixButton *DeleteCross(QWidget *AParent, const char *AName)
{
    auto *button = FrameParts::Make<TFendixButton>(AParent, "buttons-noborder", AName);
    button->SetImageCollection(EntryPictures());
    button->SetImageIndex(EntryPicture::kTabClose);
    button->SetImageAlignment(TImageAlignment::iaCenter);
    return button;
}

QString QuantityText(int AQuantity)
{
    return AmountText(QStringLiteral("formats.quantity"), {AQuantity});
}

} // namespace

// ---- An option line ---------------------------------------------------------------------------

TFrameOrderProductOptionItem::TFrameOrderProductOptionItem(QWidget *AParent)
    : TFendixFormBase(AParent)
{
    lblName = FrameParts::Label(this, "labels-captions-regular-grey", "lblName");
    lblName->SetEllipsis(true);
    btnDecrease = SmallButton(this, "btnDecrease", QStringLiteral("−"));
    lblQuantity = FrameParts::Label(this, "labels-captions-regular-black", "lblQuantity");
    lblQuantity->SetAlignment(TAlignment::taCenter);
    btnIncrease = SmallButton(this, "btnIncrease", QStringLiteral("+"));
    lblPrice = FrameParts::Label(this, "labels-captions-regular-grey", "lblPrice");
    lblPrice->SetAlignment(TAlignment::taRightJustify);
    btnDelete = DeleteCross(this, "btnDelete");
    connect(btnDecrease, &TFendixControl::Clicked, this, [this] {
        if (FOption == nullptr)
            return;
        FOption->SetQuantity(DecreasedQuantity(FOption->GetQuantity()));
        ShowValues();
        emit QuantityChanged();
    });
    connect(btnIncrease, &TFendixControl::Clicked, this, [this] {
        if (FOption == nullptr)
            return;
        // Stepping up has a rule of its own for options, apart from the product's
        // IncreasedQuantity; stepping down shares DecreasedQuantity.
        FOption->SetQuantity(IncreasedOptionQuantity(FOption->GetQuantity()));
        ShowValues();
        emit QuantityChanged();
    });
    // The record is only named in the signal and stays shown until the receiver removes it and
    // refreshes the line.
    connect(btnDelete, &TFendixControl::Clicked, this, [this] {
        if (FOption != nullptr)
            emit DeleteAsked(FOption);
    });
    // The labels cover most of the row, so their own Clicked is passed on; mousePressEvent handles
    // presses on the frame itself.
    for (TFendixLabel *label : {lblName, lblQuantity, lblPrice})
        connect(label, &TFendixLabel::Clicked, this, [this] { emit Clicked(); });
}

// Keeps the bare pointer, so the record must outlive its use here. With null the old texts stay,
// but the buttons do nothing.
void TFrameOrderProductOptionItem::RefreshOption(TOrderProductOption *AOption)
{
    FOption = AOption;
    ShowValues();
}

void TFrameOrderProductOptionItem::ShowValues()
{
    if (FOption == nullptr)
        return;
    lblName->SetText(QStringLiteral("+ ") + FOption->GetName());
    lblQuantity->SetText(QuantityText(FOption->GetQuantity()));
    // The option's own quantity alone counts here, not the product's: unit price 500 at quantity 3
    // shows 1500.
    lblPrice->SetText(
        QStringLiteral("+ ")
        + CurrencyText(MultiplyAmounts(FOption->GetUnitPrice(), FOption->GetQuantity())));
}

void TFrameOrderProductOptionItem::mousePressEvent(QMouseEvent *AEvent)
{
    TFendixFormBase::mousePressEvent(AEvent);
    if (AEvent->button() == Qt::LeftButton)
        emit Clicked();
}

void TFrameOrderProductOptionItem::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    LayOut();
}

// x walks from the right edge to the left. At 96 DPI and width 400 the cross starts at 364, the
// price at 276, the increase button at 244, the quantity at 208 and the decrease button at 184;
// the name gets 184 - 12 - 16 = 156 px from 20 on, ending 8 px before the button.
void TFrameOrderProductOptionItem::LayOut()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int h = height();
    const int side = px(kLineSide);
    const int button = px(kLineButton) - px(4);
    const int cross = px(kLineDeleteButton);
    const int top = (h - button) / 2;
    int x = width() - side - cross;
    btnDelete->setGeometry(x, (h - cross) / 2, cross, cross);
    x -= px(4) + px(kLinePriceWidth);
    lblPrice->setGeometry(x, 0, px(kLinePriceWidth), h);
    x -= px(8) + button;
    btnIncrease->setGeometry(x, top, button, button);
    x -= px(kLineQuantityWidth);
    lblQuantity->setGeometry(x, 0, px(kLineQuantityWidth), h);
    x -= button;
    btnDecrease->setGeometry(x, top, button, button);
    lblName->setGeometry(side + px(8), 0, qMax(0, x - side - px(16)), h);
}

// ---- A product line ---------------------------------------------------------------------------

TFrameOrderProductItem::TFrameOrderProductItem(QWidget *AParent) : TFendixFormBase(AParent)
{
    using FrameParts::Make;
    panelMain = Make<TFendixPanel>(this, "panels-order-product-item", "panelMain");
    panelTop = Make<TFendixPanel>(panelMain, "panels-order-product-item-noborder", "panelTop");
    lblName = FrameParts::Label(panelTop, "labels-body2-medium-black", "lblName");
    btnDecrease = SmallButton(panelTop, "btnDecrease", QStringLiteral("−"));
    lblQuantity = FrameParts::Label(panelTop, "labels-body2-medium-black", "lblQuantity");
    lblQuantity->SetAlignment(TAlignment::taCenter);
    btnIncrease = SmallButton(panelTop, "btnIncrease", QStringLiteral("+"));
    lblTotalPrice = FrameParts::Label(panelTop, "labels-body2-medium-black", "lblTotalPrice");
    lblTotalPrice->SetAlignment(TAlignment::taRightJustify);
    btnDelete = DeleteCross(panelTop, "btnDelete");
    panelOptions =
        Make<TFendixPanel>(panelMain, "panels-order-product-item-noborder", "panelOptions");
    lblBasicPrice =
        FrameParts::Label(panelOptions, "labels-captions-regular-grey", "lblBasicPrice",
                          "text.Orders.CreateOrders.OrderProductBasicPrice", "기본 가격");
    lblBasicPriceValue =
        FrameParts::Label(panelOptions, "labels-captions-regular-grey", "lblBasicPriceValue");
    lblBasicPriceValue->SetAlignment(TAlignment::taRightJustify);
    // Hidden explicitly, because LayOut tests isHidden and skips the option area until
    // RefreshProduct shows it.
    panelOptions->hide();

    connect(btnDecrease, &TFendixControl::Clicked, this, [this] {
        if (FProduct == nullptr)
            return;
        FProduct->SetQuantity(DecreasedQuantity(FProduct->GetQuantity()));
        Recalculate();
    });
    connect(btnIncrease, &TFendixControl::Clicked, this, [this] {
        if (FProduct == nullptr)
            return;
        FProduct->SetQuantity(IncreasedQuantity(FProduct->GetQuantity()));
        Recalculate();
    });
    connect(btnDelete, &TFendixControl::Clicked, this, [this] {
        if (FProduct != nullptr && FIndex >= 0)
            emit DeleteOrderProduct(FIndex);
    });
    for (TFendixLabel *label :
         {lblName, lblQuantity, lblTotalPrice, lblBasicPrice, lblBasicPriceValue})
        connect(label, &TFendixLabel::Clicked, this, [this] { Select(); });
}

// Does nothing until RefreshProduct has given a product and an index of 0 or more.
void TFrameOrderProductItem::Select()
{
    if (FProduct != nullptr && FIndex >= 0)
        emit SelectOrderProduct(FIndex);
}

void TFrameOrderProductItem::mousePressEvent(QMouseEvent *AEvent)
{
    TFendixFormBase::mousePressEvent(AEvent);
    if (AEvent->button() == Qt::LeftButton)
        Select();
}

void TFrameOrderProductItem::RefreshProduct(int AIndex, TOrderProduct *AProduct, bool AIsDiffOption)
{
    // The index is a snapshot that later signals carry. When lines above are added or removed,
    // this line must be refreshed with its new index, or its requests point at another line.
    FIndex = AIndex;
    FProduct = AProduct;
    if (FProduct == nullptr)
        return;
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    lblName->SetText(FProduct->GetName());
    // The room left of the decrease button decides one line or two.
    const int nameRoom =
        qMax(1, width() - 2 * px(kLineSide) - 2 * px(kLineButton) - px(kLineQuantityWidth)
                    - px(kLinePriceWidth) - px(kLineDeleteButton) - px(kLineNameGap) - px(8));
    // The text must be set before it is measured. At 96 DPI and width 400 the room is 400 - 24 -
    // 56 - 36 - 84 - 24 - 24 - 8 = 144, so a 150 px name takes two lines. A later resize keeps
    // this choice; only another RefreshProduct decides it again.
    FTwoLines = FrameParts::TextWidth(lblName) > nameRoom;
    lblName->SetMultiLine(FTwoLines);
    lblName->SetEllipsis(true);
    lblName->SetVerticalAlignment(TVerticalAlignment::tlCenter);

    const TOrderProductOptionList &options = FProduct->OrderProductOptions();
    FShowOptions = AIsDiffOption && options.Count() > 0;
    int height = px(FTwoLines ? kLineTwoLinesHeight : kLineHeight);
    if (FShowOptions) {
        lblBasicPriceValue->SetText(CurrencyText(FProduct->GetUnitPrice()));
        for (int i = 0; i < options.Count(); ++i) {
            // Option rows are created on demand and reused by later refreshes. Connecting them
            // only at creation keeps one click from being handled several times.
            if (i >= FFrameList.size()) {
                auto *line = CreateForm<TFrameOrderProductOptionItem>(panelOptions);
                connect(line, &TFrameOrderProductOptionItem::QuantityChanged, this,
                        [this] { Recalculate(); });
                connect(line, &TFrameOrderProductOptionItem::DeleteAsked, this,
                        [this](TOrderProductOption *AOption) { DeleteOption(AOption); });
                connect(line, &TFrameOrderProductOptionItem::Clicked, this, [this] { Select(); });
                FFrameList.append(line);
            }
            FFrameList[i]->RefreshOption(options.GetItem(i));
            FFrameList[i]->show();
        }
        // The extra row is the basic price. With a one-line name and two options at 96 DPI: 48 + 3
        // * 36 + 8 = 164.
        height += (options.Count() + 1) * px(kOptionHeight) + px(kOptionsBottom);
    }
    // Rows left over from a product with more options are hidden, not deleted; when no options are
    // shown, the loop starts at 0 and hides them all.
    for (qsizetype i = FShowOptions ? options.Count() : 0; i < FFrameList.size(); ++i)
        FFrameList[i]->hide();
    // Visibility comes before LayOut, which leaves a hidden option area unplaced. LayOut is called
    // by hand because resize to an unchanged size sends no resize event, though the rows may
    // differ.
    panelOptions->setVisible(FShowOptions);
    resize(width(), height);
    LayOut();
    // This emits Recalculated on each refresh, so a slot on that signal must not call
    // RefreshProduct again, or the two would call each other without end.
    Recalculate();
}

void TFrameOrderProductItem::Recalculate()
{
    if (FProduct == nullptr)
        return;
    // The stored total is written only when it differs from the computed one; the labels and the
    // signal follow in either case.
    if (FProduct->GetTotalPrice() != FProduct->CalculateTotalPrice())
        FProduct->SetTotalPrice(FProduct->CalculateTotalPrice());
    lblQuantity->SetText(QuantityText(FProduct->GetQuantity()));
    lblTotalPrice->SetText(CurrencyText(FProduct->GetTotalPrice()));
    emit Recalculated();
}

void TFrameOrderProductItem::SetSelected(bool AValue)
{
    // An unchanged value is skipped only once the form is initialized; before that the styles are
    // set even for the same value.
    if (FSelected == AValue && IsFormInitialized())
        return;
    FSelected = AValue;
    panelMain->SetStyleId(AValue ? QStringLiteral("panels-order-product-item-focused")
                                 : QStringLiteral("panels-order-product-item"));
    // The inner panels take the variant without a border, so only panelMain draws the frame around
    // the line.
    const QString inner = AValue ? QStringLiteral("panels-order-product-item-focused-noborder")
                                 : QStringLiteral("panels-order-product-item-noborder");
    panelTop->SetStyleId(inner);
    panelOptions->SetStyleId(inner);
    ApplyStyle(panelMain, {});
    ApplyStyle(panelTop, {});
    ApplyStyle(panelOptions, {});
}

void TFrameOrderProductItem::DeleteOption(TOrderProductOption *AOption)
{
    if (FProduct != nullptr && FIndex >= 0 && AOption != nullptr)
        emit DeleteOrderProductOption(FIndex, AOption);
}

QList<TFrameOrderProductOptionItem *> TFrameOrderProductItem::ShownOptions() const
{
    QList<TFrameOrderProductOptionItem *> shown;
    if (!FShowOptions)
        return shown;
    // isHidden reports only an explicit hide, so the rows are listed correctly even while a parent
    // window is not shown yet.
    for (TFrameOrderProductOptionItem *line : FFrameList)
        if (!line->isHidden())
            shown.append(line);
    return shown;
}

void TFrameOrderProductItem::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    LayOut();
}

void TFrameOrderProductItem::LayOut()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int w = width();
    panelMain->setGeometry(0, 0, w, height());
    const int top = px(FTwoLines ? kLineTwoLinesHeight : kLineHeight);
    // The inner panels are inset by 1 px, unscaled, to leave panelMain's border visible; hence the
    // 2 px taken from width and height.
    panelTop->setGeometry(1, 1, qMax(0, w - 2), top - 2);
    const int h = top - 2;
    const int side = px(kLineSide);
    const int button = px(kLineButton);
    const int cross = px(kLineDeleteButton);
    int x = w - 2 - side - cross;
    btnDelete->setGeometry(x, (h - cross) / 2, cross, cross);
    x -= px(4) + px(kLinePriceWidth);
    lblTotalPrice->setGeometry(x, 0, px(kLinePriceWidth), h);
    x -= px(8) + button;
    btnIncrease->setGeometry(x, (h - button) / 2, button, button);
    x -= px(kLineQuantityWidth);
    lblQuantity->setGeometry(x, 0, px(kLineQuantityWidth), h);
    x -= button;
    btnDecrease->setGeometry(x, (h - button) / 2, button, button);
    // Two lines get a margin above and below: at 96 DPI the name is 66 - 16 = 50 px high, while a
    // single line uses the full 46.
    const int nameMargin = FTwoLines ? px(8) : 0;
    lblName->setGeometry(side, nameMargin, qMax(0, x - side - px(8)), h - 2 * nameMargin);
    if (panelOptions->isHidden())
        return;
    const int optionHeight = px(kOptionHeight);
    panelOptions->setGeometry(1, top, qMax(0, w - 2), qMax(0, height() - top - 1));
    lblBasicPrice->setGeometry(side + px(8), 0, w / 2, optionHeight);
    // Ends where the option prices end: at 96 DPI and width 400 that is 200 + 200 - 12 - 24 - 6 =
    // 358, and an option row 398 wide has its price end at 398 - 12 - 24 - 4 = 358.
    lblBasicPriceValue->setGeometry(w / 2, 0, qMax(0, w / 2 - side - cross - px(6)), optionHeight);
    // The first row belongs to the basic price, so options start at 36, then 72 at 96 DPI. Hidden
    // rows are skipped without advancing y and leave no hole.
    int y = optionHeight;
    for (TFrameOrderProductOptionItem *line : FFrameList) {
        if (line->isHidden())
            continue;
        line->setGeometry(0, y, qMax(0, w - 2), optionHeight);
        y += optionHeight;
    }
}
