/*
 * Shows the options linked to one product, either as an invitation with a register button or as
 * pages of reused rows. Both frames hand their product to ShowProduct and open the choice through
 * SelectOptions, which reads the store's options and then runs the popup on that product. FReading
 * allows one read at a time, while FProductSerial tells a late answer whether the product has
 * changed since. FProduct is borrowed and is not deleted here. After a confirmed choice the frames
 * do not redraw themselves but emit OptionsSelected.
 */
#include "UFrameStoreProductOptionsAreas.h"

#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFrameParts.h"
#include "UFrmSelectStoreProductOptions.h"
#include "UFrmToastMessage.h"
#include "ULifetimes.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "UProductPages.h"
#include "UStoreProductMappings.h"
#include "UStoreProductOptions.h"
#include "UStoreProducts.h"
#include "UStoreUsers.h"
#include "UStores.h"
#include "UTypes.Messages.h"
#include "UUsers.h"
#include "UWindowMessageQueue.h"

namespace {

// Design sizes.
constexpr int kAreaTitleHeight = 40;
constexpr int kAreaPageButtonsHeight = 40;
constexpr int kAreaRowHeight = 44;
// Row height plus the one-pixel gap between rows; it serves to count how many rows fit.
constexpr int kAreaRowPitch = 45;
constexpr int kAreaSelectWidth = 96;
constexpr int kAreaSelectHeight = 32;
constexpr int kAreaRegisterWidth = 140;
constexpr int kAreaRegisterHeight = 40;

// Gives 0 when the user has no current store.
int OptionsAreaStoreId()
{
    const TStore *store = CurrentUser()->CurrentStore();
    return store != nullptr ? store->GetStoreId() : 0;
}

} // namespace

// ---- What both forms share --------------------------------------------------------------------

TFrameStoreProductOptionsArea::TFrameStoreProductOptionsArea(QWidget *AParent)
    : TFendixFormBase(AParent), FOptions(std::make_unique<TStoreProductOptionList>())
{
}

// Defined here because unique_ptr needs the complete TStoreProductOptionList to delete it, and the
// header only declares that class.
TFrameStoreProductOptionsArea::~TFrameStoreProductOptionsArea() = default;

void TFrameStoreProductOptionsArea::SelectOptions()
{
    if (FReading || FProduct == nullptr)
        return;
    // Set before the signal, so that a slot asking Reading() gets the matching answer.
    FReading = true;
    emit ReadingChanged(true);
    // The serial is compared rather than the pointer. If the area goes from product A to B and
    // back to A during the read, the pointer is the same again, but the serial has risen by two
    // and the answer opens no popup.
    const quint64 product = FProductSerial;
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    FOptions->ReadStoreProductOptionsAsync(
        OptionsAreaStoreId(), {},
        [this, alive, product](TObject *) {
            if (!alive.IsAlive())
                return;
            // The busy state ends before the product is checked, otherwise an answer for a product
            // already left would keep the button dead for the next one.
            FReading = false;
            emit ReadingChanged(false);
            // The editor went on to another product: the choice is not offered for that one.
            if (FProduct == nullptr || product != FProductSerial)
                return;
            if (FOptions->Count() == 0) {
                // Options are made first, in the page's options view.
                UmRefreshStoreProductsLeftMenu toOptions;
                toOptions.GroupId = -1;
                WindowMessages::Send(toOptions);
                return;
            }
            // The frame may be destroyed while the popup is open, so its lifetime is tested again
            // before the signal is emitted.
            if (TFrmSelectStoreProductOptions::Execute(MainForm(), nullptr, *FOptions, *FProduct)
                && alive.IsAlive())
                emit OptionsSelected();
        },
        [this, alive](TObject *, int, const TGqlErrors &, const QString &) {
            if (!alive.IsAlive())
                return;
            // Clearing the flag lets the user press again after a failure. There is no serial test
            // on this path, so the toast appears whichever product is shown by now.
            FReading = false;
            emit ReadingChanged(false);
            TFrmToastMessage::ShowToast(
                nullptr, LocaleText(QStringLiteral("errors.store-product.read-error")),
                TToastType::totWarning);
        });
}

void TFrameStoreProductOptionsArea::ShowProduct(TStoreProduct *AProduct)
{
    // Only a change of pointer counts, null included. Refreshing the same product, as a resize
    // does, leaves a pending read valid.
    if (AProduct != FProduct)
        ++FProductSerial;
    FProduct = AProduct;
}

// ---- No options yet ---------------------------------------------------------------------------

TFrameAddStoreProductOptions::TFrameAddStoreProductOptions(QWidget *AParent)
    : TFrameStoreProductOptionsArea(AParent)
{
    using FrameParts::Make;
    setObjectName(QStringLiteral("FrameAddStoreProductOptions"));
    panelMain = Make<TFendixPanel>(this, "panels-background", "panelMain");
    lblDesc = FrameParts::Label(panelMain, "labels-body2-medium-grey", "lblDesc",
                                "text.Stores.StoreProducts.Options.EmptyProductOptions",
                                "옵션을 등록하여 메뉴를 더 쉽게 선택하세요.");
    lblDesc->SetAlignment(TAlignment::taCenter);
    lblDesc->SetMultiLine(true);
    btnRegister = Make<TFendixButton>(panelMain, "buttons-outlined-medium-primary", "btnRegister");
    btnRegister->SetTextLocaleId(
        QStringLiteral("text.Stores.StoreProducts.Options.RegisterOption"));
    btnRegister->SetText(QStringLiteral("옵션 등록"));
    connect(btnRegister, &TFendixButton::Clicked, this, [this] { SelectOptions(); });
}

void TFrameAddStoreProductOptions::RefreshProduct(TStoreProduct *AProduct)
{
    ShowProduct(AProduct);
}

void TFrameAddStoreProductOptions::resizeEvent(QResizeEvent *AEvent)
{
    TFrameStoreProductOptionsArea::resizeEvent(AEvent);
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    panelMain->setGeometry(rect());
    const int line = px(48);
    // Text, gap and button are centred as one block: unscaled, 48 + 8 + 40 = 96, so a height of
    // 300 puts its top at 102. In a frame lower than the block it starts at 0.
    const int block = line + px(8) + px(kAreaRegisterHeight);
    const int top = qMax(0, (height() - block) / 2);
    lblDesc->setGeometry(0, top, width(), line);
    const int w = px(kAreaRegisterWidth);
    btnRegister->setGeometry((width() - w) / 2, top + line + px(8), w, px(kAreaRegisterHeight));
}

// ---- The product's options --------------------------------------------------------------------

TFrameModifyStoreProductOptions::TFrameModifyStoreProductOptions(QWidget *AParent)
    : TFrameStoreProductOptionsArea(AParent)
{
    using FrameParts::Make;
    setObjectName(QStringLiteral("FrameModifyStoreProductOptions"));
    panelOptionTitle = Make<TFendixPanel>(this, "panels-background", "panelOptionTitle");
    lblTitle = FrameParts::Label(panelOptionTitle, "labels-body2-medium-black", "lblTitle");
    btnSelect =
        Make<TFendixButton>(panelOptionTitle, "buttons-outlined-small-primary", "btnSelect");
    btnSelect->SetTextLocaleId(QStringLiteral("text.Orders.CreateOrders.SelectOption"));
    btnSelect->SetText(QStringLiteral("옵션 선택"));
    panelOptions = Make<TFendixPanel>(this, "panels-background", "panelOptions");
    panelPageButtons = Make<TFendixPanel>(this, "panels-background", "panelPageButtons");
    btnPrev = Make<TFendixButton>(panelPageButtons, "buttons-outlined-small-primary", "btnPrev");
    btnPrev->SetText(QStringLiteral("<"));
    lblPage = FrameParts::Label(panelPageButtons, "labels-body2-medium-black", "lblPage");
    lblPage->SetAlignment(TAlignment::taCenter);
    btnNext = Make<TFendixButton>(panelPageButtons, "buttons-outlined-small-primary", "btnNext");
    btnNext->SetText(QStringLiteral(">"));
    panelPageButtons->hide();
    connect(btnSelect, &TFendixButton::Clicked, this, [this] { SelectOptions(); });
    connect(btnPrev, &TFendixButton::Clicked, this,
            [this] { RefreshOptions(FProduct, qMax(0, FCurrentPage - 1)); });
    // The next index needs no cap here, as RefreshOptions shows the last page for an index past
    // the end.
    connect(btnNext, &TFendixButton::Clicked, this,
            [this] { RefreshOptions(FProduct, FCurrentPage + 1); });
}

void TFrameModifyStoreProductOptions::RefreshOptions(TStoreProduct *AProduct, int APageIndex)
{
    ShowProduct(AProduct);
    if (FProduct == nullptr)
        return;
    // The layout must come first, because the height it gives panelOptions decides how many rows
    // make a page.
    LayOut();
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const TStoreProductOptionMappingList &mappings = FProduct->OptionMappings();
    const int count = mappings.Count();
    lblTitle->SetText(FormatLocaleTexts(LocaleText(QStringLiteral("formats.all-option-count")),
                                        {QString::number(count)}));
    // An unscaled panel height of 220 gives 220 / 45 = 4 rows. Both lower bounds matter for tiny
    // sizes: the inner one prevents a division by zero, the outer one keeps at least one row per
    // page.
    FOptionsPerPage = qMax(1, panelOptions->height() / qMax(1, px(kAreaRowPitch)));
    FPageCount = ProductPages::PageCount(count, FOptionsPerPage);
    FCurrentPage = ProductPages::PageToShow(APageIndex, count, -1, FOptionsPerPage);
    // With 10 options at 4 a page, page 2 starts at 8 and shows min(4, 2) = 2 rows.
    const int first = FCurrentPage * FOptionsPerPage;
    const int shown = qMin(FOptionsPerPage, count - first);
    for (int r = 0; r < shown; ++r) {
        // r rises by one from 0, so adding a single row whenever the pool is too short is enough
        // for the index below. Rows are kept for later refreshes.
        if (FFrameList.size() <= r)
            FFrameList.append(CreateForm<TFrameStoreProductOptionItem>(panelOptions));
        TFrameStoreProductOptionItem *row = FFrameList[r];
        row->RefreshOption(mappings.GetItem(first + r)->Option());
        // The added r leaves a gap of one pixel after each row, which is not scaled: with 44-pixel
        // rows, row 2 starts at 90.
        row->setGeometry(0, r * px(kAreaRowHeight) + r, panelOptions->width(), px(kAreaRowHeight));
        row->show();
    }
    // Pool rows left from a fuller page or another product would otherwise stay visible. With no
    // options at all, this hides the whole pool.
    for (qsizetype r = qMax(0, shown); r < FFrameList.size(); ++r)
        FFrameList[r]->hide();
    panelPageButtons->setVisible(FPageCount > 1);
    lblPage->SetText(QStringLiteral("%1 - %2").arg(FCurrentPage + 1).arg(FPageCount));
    btnPrev->setEnabled(FCurrentPage > 0);
    btnNext->setEnabled(FCurrentPage < FPageCount - 1);
}

void TFrameModifyStoreProductOptions::resizeEvent(QResizeEvent *AEvent)
{
    TFrameStoreProductOptionsArea::resizeEvent(AEvent);
    // A new height can change the number of rows per page, so the page is rebuilt, not just moved.
    // RefreshOptions does the layout itself.
    if (FProduct != nullptr)
        RefreshOptions(FProduct, FCurrentPage);
    else
        LayOut();
}

void TFrameModifyStoreProductOptions::LayOut()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int w = width();
    const int title = px(kAreaTitleHeight);
    const int pages = px(kAreaPageButtonsHeight);
    panelOptionTitle->setGeometry(0, 0, w, title);
    const int selectWidth = px(kAreaSelectWidth);
    lblTitle->setGeometry(0, 0, qMax(0, w - selectWidth - px(8)), title);
    btnSelect->setGeometry(w - selectWidth, (title - px(kAreaSelectHeight)) / 2, selectWidth,
                           px(kAreaSelectHeight));
    // The strip for the page buttons is set aside even while they are hidden, so the rows per page
    // do not depend on whether there is more than one page.
    panelOptions->setGeometry(0, title, w, qMax(0, height() - title - pages));
    panelPageButtons->setGeometry(0, height() - pages, w, pages);
    const int arrow = px(32);
    // The arrows are centred 60 design pixels to either side of the middle. Unscaled at a width of
    // 400, btnPrev covers 124 to 156, the label 160 to 240 and btnNext 244 to 276.
    btnPrev->setGeometry(w / 2 - px(60) - arrow / 2, (pages - arrow) / 2, arrow, arrow);
    lblPage->setGeometry(w / 2 - px(40), 0, px(80), pages);
    btnNext->setGeometry(w / 2 + px(60) - arrow / 2, (pages - arrow) / 2, arrow, arrow);
}
