/*
 * Shows what an import from an order platform would change in the store's menu, and runs that
 * import once it is confirmed. The content frame leads: RefreshContents reads products and options
 * into fresh lists, gives both to the review, which counts them by state, and gives one of them to
 * the paged table. The table keeps plain pointers into those lists, so it has to be cleared before
 * they go. A serial number drops the answers of overtaken reads, and two flags, one for any
 * running work and one for the synchronisation, keep the confirm button blocked. The left menu
 * only sends a message with the chosen index.
 */
#include "UFrameOrderAgencyStoreProducts.h"

#include "UEntryPictures.h"
#include "UFendixButtons.h"
#include "UFendixImages.h"
#include "UFendixLabels.h"
#include "UFendixPaginations.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFendixTableViews.h"
#include "UFrameManageStoreIntegrations.h"
#include "UFrameNotificationParts.h"
#include "UFrameParts.h"
#include "UFrmToastMessage.h"
#include "ULifetimes.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "UOrderAgencies.h"
#include "UOrderAgencyStoreProducts.h"
#include "UProductTableParts.h"
#include "UStoreProductPages.h"
#include "UStoreProductPictures.h"
#include "UTypes.Messages.h"
#include "UWindowMessageQueue.h"

namespace {

// Design sizes at 96 DPI.
constexpr int kImportMenuSide = 12;
constexpr int kImportMenuTitleTop = 16;
constexpr int kImportMenuTitleHeight = 24;
constexpr int kImportMenuButtonTop = 52;
constexpr int kImportMenuButtonHeight = 44;
constexpr int kImportMenuButtonMargin = 8;
constexpr int kImportSide = 16;
constexpr int kImportTitleTop = 16;
constexpr int kImportTitleHeight = 32;
constexpr int kImportRowHeight = 44;
constexpr int kImportPagesHeight = 48;
constexpr int kImportReviewWidth = 380;
constexpr int kImportReviewGap = 16;
constexpr int kImportReviewTop = 40;
constexpr int kImportReviewLine = 28;
constexpr int kImportStateHeight = 52;
constexpr int kImportConfirmHeight = 52;
constexpr int kImportStatePicture = 20;

// The text colour of unchanged entries (grey on either style set's back).
const QColor kImportSameText(102, 102, 102);

// Without a default case, a status not listed here gets the unchanged picture as well.
int StatePicture(TOrderAgencyStoreProductStatus AStatus)
{
    switch (AStatus) {
    case TOrderAgencyStoreProductStatus::oaspsAdd:
        return StoreProductPicture::kAdded;
    case TOrderAgencyStoreProductStatus::oaspsChange:
        return StoreProductPicture::kChanged;
    case TOrderAgencyStoreProductStatus::oaspsRemove:
        return StoreProductPicture::kRemoved;
    case TOrderAgencyStoreProductStatus::oaspsSame:
        break;
    }
    return StoreProductPicture::kUnchanged;
}

// The name the program shows for the platform everywhere (OrderAgencyDisplayName), else its id.
QString AgencyDisplayName(const QString &AOrderAgencyId)
{
    const TOrderAgency *agency = OrderAgencies().GetOrderAgency(AOrderAgencyId);
    const QString name = agency != nullptr ? OrderAgencyDisplayName(*agency) : QString();
    return name.isEmpty() ? AOrderAgencyId : name;
}

// Index 0 stands for the menus and 1 for the options, as the two buttons of the left menu send
// them. A failed synchronisation sends 0 too.
void SelectImportGroup(int AIndex)
{
    UmSelectOrderAgencyProductGroup message;
    message.Index = AIndex;
    WindowMessages::Send(message);
}

} // namespace

namespace OrderAgencyImport {

// Products and options are counted together, so two added products and three added options are
// five additions in the review.
TImportSummary Summarize(const TOrderAgencyStoreProductList &AProducts,
                         const TOrderAgencyStoreProductOptionList &AOptions)
{
    TImportSummary summary;
    summary.Added = AProducts.AddedCount() + AOptions.AddedCount();
    summary.Removed = AProducts.DeletedCount() + AOptions.DeletedCount();
    summary.Changed = AProducts.ModifiedCount() + AOptions.ModifiedCount();
    summary.Same = AProducts.NoChangesCount() + AOptions.NoChangesCount();
    return summary;
}

} // namespace OrderAgencyImport

// ---- The left menu and the title bar ----------------------------------------------------------

TFrameLeftMenuOrderAgencyProducts::TFrameLeftMenuOrderAgencyProducts(QWidget *AParent)
    : TFendixContentFrame(AParent)
{
    using FrameParts::Make;
    setObjectName(QStringLiteral("FrameLeftMenuOrderAgencyProducts"));
    panelBack = Make<TFendixPanel>(this, "panels-background", "panelBack");
    lblTitle = FrameParts::Label(this, "labels-body1-medium-black", "lblTitle",
                                 "text.Stores.StoreProducts.Commons.Group", "그룹");
    btnAll = Make<TFendixButton>(this, "buttons-tab-sidetab", "btnAll");
    btnAll->SetButtonType(TFendixButtonType::fbtRadio);
    btnAll->SetTextLocaleId(QStringLiteral("text.Stores.StoreProducts.Commons.AllMenus"));
    btnAll->SetText(QStringLiteral("전체 메뉴"));
    // Matches index 0, the group the page starts on.
    btnAll->SetChecked(true);
    btnOptions = Make<TFendixButton>(this, "buttons-tab-sidetab", "btnOptions");
    btnOptions->SetButtonType(TFendixButtonType::fbtRadio);
    btnOptions->SetTextLocaleId(QStringLiteral("text.Stores.StoreProducts.Commons.Option"));
    btnOptions->SetText(QStringLiteral("옵션"));
    connect(btnAll, &TFendixControl::Clicked, this, [] { SelectImportGroup(0); });
    connect(btnOptions, &TFendixControl::Clicked, this, [] { SelectImportGroup(1); });
}

TFrameLeftMenuOrderAgencyProducts *TFrameLeftMenuOrderAgencyProducts::Attach(QWidget *AParent)
{
    return CreateForm<TFrameLeftMenuOrderAgencyProducts>(AParent);
}

// Sets both buttons, so exactly one is marked afterwards even when the change did not come from a
// click on them.
void TFrameLeftMenuOrderAgencyProducts::SelectGroup(bool AShowProduct)
{
    btnAll->SetChecked(AShowProduct);
    btnOptions->SetChecked(!AShowProduct);
}

void TFrameLeftMenuOrderAgencyProducts::resizeEvent(QResizeEvent *AEvent)
{
    TFendixContentFrame::resizeEvent(AEvent);
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int side = px(kImportMenuSide);
    const int inner = qMax(0, width() - 2 * side);
    panelBack->setGeometry(rect());
    lblTitle->setGeometry(side, px(kImportMenuTitleTop), inner, px(kImportMenuTitleHeight));
    btnAll->setGeometry(side, px(kImportMenuButtonTop), inner, px(kImportMenuButtonHeight));
    // The second button starts at 52 + 44 + 8 = 104 design pixels. The parts are scaled one by
    // one, as the first button's edges are, so rounding cannot shift the gap between them.
    btnOptions->setGeometry(
        side, px(kImportMenuButtonTop) + px(kImportMenuButtonHeight) + px(kImportMenuButtonMargin),
        inner, px(kImportMenuButtonHeight));
}

TFrameTitleBarOrderAgencyProducts::TFrameTitleBarOrderAgencyProducts(QWidget *AParent)
    : TFendixContentFrame(AParent)
{
    setObjectName(QStringLiteral("FrameTitleBarOrderAgencyProducts"));
    panelBack = FrameParts::Make<TFendixPanel>(this, "panels-background", "panelBack");
    lblTitle = FrameParts::Label(this, "labels-subtitle1", "lblTitle",
                                 "text.Commons.BringOrderAgencyProduct", "메뉴 불러오기");
    lblTitle->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    // The back panel covers the frame: a press on it or on the title moves the main window.
    EnableDragBy(panelBack);
    EnableDragBy(lblTitle);
}

TFrameTitleBarOrderAgencyProducts *TFrameTitleBarOrderAgencyProducts::Attach(QWidget *AParent)
{
    return CreateForm<TFrameTitleBarOrderAgencyProducts>(AParent);
}

void TFrameTitleBarOrderAgencyProducts::resizeEvent(QResizeEvent *AEvent)
{
    TFendixContentFrame::resizeEvent(AEvent);
    panelBack->setGeometry(rect());
    lblTitle->setGeometry(ScaledPixels(this, 8), 0, width(), height());
}

// ---- The entries table ------------------------------------------------------------------------

TFrameShowOrderAgencyStoreProducts::TFrameShowOrderAgencyStoreProducts(QWidget *AParent)
    : TFendixFormBase(AParent)
{
    using FrameParts::Make;
    setObjectName(QStringLiteral("FrameShowOrderAgencyStoreProducts"));
    lblTitle = FrameParts::Label(this, "labels-subtitle1", "lblTitle");
    lblTitle->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    // The field names here are the ones the cell callback below compares with, so a renamed column
    // has to change in both places. The columns "gap" and "margin-right" get no value and only
    // keep space.
    tableProducts = ProductTableParts::MakeTable(
        this, kImportRowHeight,
        {{"status", nullptr, 48, TAlignment::taCenter},
         {"name", "text.Stores.StoreProducts.Products.ProductName", 270, TAlignment::taLeftJustify},
         {"gap", nullptr, 8, TAlignment::taLeftJustify},
         {"price", "text.Stores.StoreProducts.Products.ProductPrice", 74,
          TAlignment::taRightJustify},
         {"margin-right", nullptr, 16, TAlignment::taLeftJustify}});
    // The state column draws the entry's tag.
    tableProducts->Columns()
        .GetItemByFieldName(QStringLiteral("status"))
        ->SetImageCollection(StoreProductPictures());
    // Called for single cells, with the row's object as an untyped pointer. The cast holds because
    // ShowPage fills the rows with TOrderAgencyMenuEntry pointers; a pointer to another type in
    // FList would be misread here.
    tableProducts->OnGetTableCellValue = [](QWidget *, void *AObject, const QString &AField,
                                            TTableFieldType, int, int, TTableCellValue &AValue) {
        const auto *entry = static_cast<const TOrderAgencyMenuEntry *>(AObject);
        if (entry == nullptr)
            return;
        const TOrderAgencyStoreProductStatus status = entry->GetStatus();
        // Unchanged entries are grey; the others keep the table's text colour of the style set.
        if (status == TOrderAgencyStoreProductStatus::oaspsSame)
            AValue.TextColor = kImportSameText;
        if (AField == QLatin1String("status")) {
            // Unchanged entries get no picture in the table; the review is where their picture
            // appears.
            if (status != TOrderAgencyStoreProductStatus::oaspsSame)
                AValue.ImageIndex = StatePicture(status);
            AValue.Alignment = TAlignment::taCenter;
        } else if (AField == QLatin1String("name")) {
            AValue.Value = entry->GetName();
        } else if (AField == QLatin1String("price")) {
            AValue.Value = CurrencyText(entry->GetPrice());
            AValue.Alignment = TAlignment::taRightJustify;
        }
    };
    panelPages = Make<TFendixPanel>(this, "panels-empty", "panelPages");
    pageProduct = ProductTableParts::MakePagination(panelPages);
    // ShowPage stores FPageIndex before it sets the pagination's index, so a change reported back
    // for that same page is ignored here instead of showing the page again.
    connect(pageProduct, &TFendixPagination::PageIndexChanged, this, [this](int APage) {
        if (APage != FPageIndex)
            ShowPage(APage);
    });
    FFrameSkeleton = CreateForm<TFrameSkeletonRows>(this, kImportRowHeight);
    FFrameSkeleton->hide();
    tableProducts->hide();
    panelPages->hide();
}

// Members such as FList are destroyed before the base class deletes the child widgets, so the
// table lets go of its rows while the list still exists.
TFrameShowOrderAgencyStoreProducts::~TFrameShowOrderAgencyStoreProducts()
{
    tableProducts->ClearObjects();
}

QWidget *TFrameShowOrderAgencyStoreProducts::Skeleton() const
{
    return FFrameSkeleton;
}

// The skeleton covers the same rectangle as the table, so it has to be raised to be seen.
void TFrameShowOrderAgencyStoreProducts::ShowSkeleton()
{
    FFrameSkeleton->show();
    FFrameSkeleton->raise();
}

void TFrameShowOrderAgencyStoreProducts::HideSkeleton()
{
    FFrameSkeleton->hide();
}

// Forgets the entries without deleting them, as they belong to the caller's lists. The table lets
// go first, because its rows come from FList, which is emptied after that.
void TFrameShowOrderAgencyStoreProducts::ClearProductItems()
{
    tableProducts->ClearObjects();
    tableProducts->hide();
    panelPages->hide();
    FList.clear();
    // Without items ShowPage returns at once, so a page change arriving after the clearing does
    // nothing.
    FItems = nullptr;
    FPageCount = 0;
    // No page is shown now, and -1 differs from every real page, so the pagination's handler will
    // not take page 0 for the current one.
    FPageIndex = -1;
    lblTitle->SetText({});
}

// Keeps the pointer AItems and copies nothing: the list and its entries must stay alive and
// unchanged until the next call or ClearProductItems. A null list leaves the table cleared and
// hidden.
void TFrameShowOrderAgencyStoreProducts::RefreshProducts(
    const QList<const TOrderAgencyMenuEntry *> *AItems, int AActiveCount, bool AShowProduct,
    int APageIndex)
{
    ClearProductItems();
    FItems = AItems;
    FShowProduct = AShowProduct;
    if (FItems == nullptr)
        return;
    // Two separate counts: the active one is only for the title, while the pages follow the number
    // of items. With 30 items of which 26 are active, the title says 26 and the pages cover all
    // 30.
    FTotalCount = AActiveCount;
    FItemCount = static_cast<int>(FItems->size());
    FPageCount = StoreProductPages::PageCount(FItemCount);
    // A count below one gives the plain name of the group, without a number.
    if (FShowProduct)
        lblTitle->SetText(
            FTotalCount < 1
                ? LocaleText(QStringLiteral("text.Stores.StoreProducts.Commons.AllMenus"))
                : FormatLocaleTexts(LocaleText(QStringLiteral("formats.all-product-count")),
                                    {QString::number(FTotalCount)}));
    else
        lblTitle->SetText(
            FTotalCount < 1
                ? LocaleText(QStringLiteral("text.Stores.StoreProducts.Commons.Option"))
                : FormatLocaleTexts(LocaleText(QStringLiteral("formats.all-option-count")),
                                    {QString::number(FTotalCount)}));
    tableProducts->show();
    // An empty list shows the table without rows. The page bar stays hidden and FPageIndex stays
    // at -1.
    if (FPageCount == 0) {
        LayOut();
        return;
    }
    ShowPage(StoreProductPages::PageToShow(qMax(0, APageIndex), FItemCount, -1));
}

// Shows one page of FItems; an index outside 0 to FPageCount - 1 is ignored and the shown page
// stays.
void TFrameShowOrderAgencyStoreProducts::ShowPage(int APageIndex)
{
    if (FItems == nullptr || APageIndex < 0 || APageIndex >= FPageCount)
        return;
    FPageIndex = APageIndex;
    FList.clear();
    // If a page had 10 rows, page 2 of 25 entries would run from 20 up to, but not including, 25:
    // the smaller bound keeps the last page from reading past the list.
    const int first = APageIndex * StoreProductPages::kRowsPerPage;
    const int last = qMin(FItemCount, first + StoreProductPages::kRowsPerPage);
    // The table takes untyped, non-const pointers, so the const is cast away here. The cell
    // callback and PageEntries turn them back into const entries and change nothing.
    for (int i = first; i < last; ++i)
        FList.append(const_cast<TOrderAgencyMenuEntry *>(FItems->at(i)));
    tableProducts->SetObjects(&FList);
    // A focused row number belongs to the page before and would mark an unrelated entry on this
    // one.
    tableProducts->SetFocusedIndex(-1);
    // The count goes first, so that the index set next falls within the new number of pages.
    pageProduct->SetPageCount(FPageCount);
    pageProduct->SetPageIndex(FPageIndex);
    panelPages->setVisible(FPageCount > 1);
    LayOut();
    tableProducts->Repaint();
}

// Reads back what the table shows, in row order. The cast is valid because ShowPage put in
// pointers of exactly this type.
QList<const TOrderAgencyMenuEntry *> TFrameShowOrderAgencyStoreProducts::PageEntries() const
{
    QList<const TOrderAgencyMenuEntry *> page;
    for (void *object : FList)
        page.append(static_cast<const TOrderAgencyMenuEntry *>(object));
    return page;
}

void TFrameShowOrderAgencyStoreProducts::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    LayOut();
}

// Title on top, page bar at the bottom, and the table takes what is left. The table starts at 16 +
// 32 + 12 = 60 design pixels.
void TFrameShowOrderAgencyStoreProducts::LayOut()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int side = px(kImportSide);
    const int inner = qMax(0, width() - 2 * side);
    lblTitle->setGeometry(side, px(kImportTitleTop), inner, px(kImportTitleHeight));
    const int top = px(kImportTitleTop) + px(kImportTitleHeight) + px(12);
    const int pages = px(kImportPagesHeight);
    // Room for the page bar is kept even while it is hidden, so the table has the same height with
    // one page as with several. In a very low frame the body shrinks to zero and not below.
    const int body = qMax(0, height() - top - pages);
    tableProducts->setGeometry(side, top, inner, body);
    tableProducts->UpdateCells();
    FFrameSkeleton->setGeometry(side, top, inner, body);
    panelPages->setGeometry(side, top + body, inner, pages);
    // The 36 pixel pagination is centred in the 48 pixel bar, which leaves 6 above and below at 96
    // DPI.
    pageProduct->setGeometry(0, (pages - px(36)) / 2, inner, px(36));
}

// ---- The review -------------------------------------------------------------------------------

TFrameOrderAgencyStoreProductStateItem::TFrameOrderAgencyStoreProductStateItem(QWidget *AParent)
    : TFendixFormBase(AParent)
{
    setObjectName(QStringLiteral("FrameOrderAgencyStoreProductStateItem"));
    imgState = new TFendixImage(this);
    imgState->setObjectName(QStringLiteral("imgState"));
    imgState->SetImageCollection(StoreProductPictures());
    lblText = FrameParts::Label(this, "labels-body1-regular-black", "lblText");
    lblText->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    lblCount = FrameParts::Label(this, "labels-body2-medium-black", "lblCount");
    lblCount->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    lblCount->SetAlignment(TAlignment::taRightJustify);
    panelBevel = FrameParts::Make<TFendixPanel>(this, "panels-empty-grey", "panelBevel");
}

void TFrameOrderAgencyStoreProductStateItem::RefreshState(TOrderAgencyStoreProductStatus AStatus,
                                                          int ACount)
{
    FStatus = AStatus;
    // Indexed by the status value, so the order must be that of the enum: added, removed, changed,
    // unchanged. A new status needs its text here, since the index is not checked.
    static constexpr const char *kTexts[] = {"text.Stores.StoreProducts.Commons.MenuWillAdd",
                                             "text.Stores.StoreProducts.Commons.MenuWillDelete",
                                             "text.Stores.StoreProducts.Commons.MenuWillChange",
                                             "text.Stores.StoreProducts.Commons.MenuNoChanges"};
    imgState->SetImageIndex(StatePicture(AStatus));
    lblText->SetText(LocaleText(QLatin1String(kTexts[static_cast<int>(AStatus)])));
    lblCount->SetText(FormatLocaleTexts(LocaleText(QStringLiteral("formats.quantity")),
                                        {QString::number(ACount)}));
}

void TFrameOrderAgencyStoreProductStateItem::SetBevelVisible(bool AValue)
{
    panelBevel->setVisible(AValue);
}

// Looks at the line's own flag, so the answer does not depend on whether the row itself is shown.
bool TFrameOrderAgencyStoreProductStateItem::BevelVisible() const
{
    return !panelBevel->isHidden();
}

void TFrameOrderAgencyStoreProductStateItem::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int picture = px(kImportStatePicture);
    imgState->setGeometry(0, (height() - picture) / 2, picture, picture);
    // The count has a fixed width at the right and the text gets the rest. In a row 332 pixels
    // wide at 96 DPI that leaves 332 - 20 - 12 - 64 = 236 for the text.
    const int countWidth = px(64);
    lblText->setGeometry(picture + px(12), 0, qMax(0, width() - picture - px(12) - countWidth),
                         height());
    lblCount->setGeometry(width() - countWidth, 0, countWidth, height());
    // The dividing line is one device pixel at any scale and lies on the row's lower edge.
    panelBevel->setGeometry(0, height() - 1, width(), 1);
}

// Builds three panels that cover the same area: the review itself, the loading text and the error
// with its retry button. The Show and Hide methods decide which of them is seen.
TFrameEditOrderAgencyStoreProducts::TFrameEditOrderAgencyStoreProducts(QWidget *AParent)
    : TFendixFormBase(AParent)
{
    using FrameParts::Make;
    setObjectName(QStringLiteral("FrameEditOrderAgencyStoreProducts"));
    panelContent = Make<TFendixPanel>(this, "panels-empty", "panelContent");
    lblTitle01 = FrameParts::Label(panelContent, "labels-subtitle1", "lblTitle01");
    lblCount = FrameParts::Label(panelContent, "labels-subtitle-primary", "lblCount");
    lblTitle02 = FrameParts::Label(panelContent, "labels-subtitle1", "lblTitle02",
                                   "text.Stores.StoreProducts.Commons.LoadMenuTitle02", "입니다.");
    lblTitle03 = FrameParts::Label(panelContent, "labels-captions-regular-grey", "lblTitle03");
    lblTitle03->SetAlignment(TAlignment::taCenter);
    lblQuestion = FrameParts::Label(panelContent, "labels-body1-medium-black", "lblQuestion",
                                    "text.Stores.StoreProducts.Commons.LoadMenuQuestion",
                                    "메뉴를 변경하시겠어요?");
    lblQuestion->SetAlignment(TAlignment::taCenter);
    // A row's index is its status value, and RefreshProducts counts on the same order. The rows
    // are made once and reused; a row stays hidden until its count is above zero.
    for (std::size_t i = 0; i < FFrameList.size(); ++i) {
        FFrameList[i] = CreateForm<TFrameOrderAgencyStoreProductStateItem>(panelContent);
        FFrameList[i]->RefreshState(static_cast<TOrderAgencyStoreProductStatus>(i), 0);
        FFrameList[i]->hide();
    }
    btnConfirm = Make<TFendixButton>(panelContent, "buttons-depressed-large-primary", "btnConfirm");
    btnConfirm->SetTextLocaleId(QStringLiteral("text.Stores.StoreProducts.Commons.ChangeMenus"));
    btnConfirm->SetText(QStringLiteral("메뉴, 옵션 변경하기"));
    btnConfirm->setEnabled(false);
    // Tests the same two conditions that enable the button, so the signal does not depend on the
    // button's look alone.
    connect(btnConfirm, &TFendixControl::Clicked, this, [this] {
        if (!FDataProcessing && FHasChanges)
            emit ConfirmClicked();
    });
    panelLoading = Make<TFendixPanel>(this, "panels-empty", "panelLoading");
    lblLoading = FrameParts::Label(panelLoading, "labels-body1-medium-black", "lblLoading",
                                   "text.Stores.StoreProducts.Commons.LoadingMenu",
                                   "메뉴를 불러오고 있어요.");
    lblLoading->SetAlignment(TAlignment::taCenter);
    panelLoading->hide();
    panelError = Make<TFendixPanel>(this, "panels-empty", "panelError");
    lblError =
        FrameParts::Label(panelError, "labels-body1-medium-black", "lblError",
                          "text.Stores.StoreProducts.Commons.ErrorLoadingOrderAgencyStoreProducts",
                          "메뉴 불러오기를 실패하였습니다. ");
    lblError->SetAlignment(TAlignment::taCenter);
    btnRetry = Make<TFendixButton>(panelError, "buttons-outlined-medium-primary", "btnRetry");
    btnRetry->SetTextLocaleId(QStringLiteral("text.Commons.TryAgain"));
    btnRetry->SetText(QStringLiteral("다시 시도"));
    // Retrying reads nothing here: it asks for the import page again by message.
    connect(btnRetry, &TFendixControl::Clicked, this,
            [] { WindowMessages::Send(UmShowOrderAgencyProducts()); });
    panelError->hide();
}

QWidget *TFrameEditOrderAgencyStoreProducts::LoadingFrame() const
{
    return panelLoading;
}

QWidget *TFrameEditOrderAgencyStoreProducts::ErrorFrame() const
{
    return panelError;
}

// With FHasChanges false the confirm button goes off until RefreshProducts has counted a new
// answer. The second title part is a fixed text and stays.
void TFrameEditOrderAgencyStoreProducts::ClearProducts()
{
    FHasChanges = false;
    for (TFrameOrderAgencyStoreProductStateItem *item : FFrameList)
        item->hide();
    lblTitle01->SetText({});
    lblCount->SetText({});
    lblTitle03->SetText({});
    UpdateConfirm();
}

// Hides the review as well, and HideLoading does not bring it back: only RefreshProducts shows it
// again, so old counts do not reappear between two reads.
void TFrameEditOrderAgencyStoreProducts::ShowLoading()
{
    panelContent->hide();
    panelLoading->show();
    panelLoading->raise();
}

void TFrameEditOrderAgencyStoreProducts::HideLoading()
{
    panelLoading->hide();
}

// The review stays hidden behind the error until a later read succeeds. HideError removes the
// error panel alone.
void TFrameEditOrderAgencyStoreProducts::ShowError()
{
    panelContent->hide();
    panelError->show();
    panelError->raise();
}

void TFrameEditOrderAgencyStoreProducts::HideError()
{
    panelError->hide();
}

void TFrameEditOrderAgencyStoreProducts::SetDataProcessing(bool AValue)
{
    FDataProcessing = AValue;
    UpdateConfirm();
}

// The button depends on two values that change at different moments, so whoever changes either of
// them calls this: clearing, refreshing and the processing flag.
void TFrameEditOrderAgencyStoreProducts::UpdateConfirm()
{
    btnConfirm->setEnabled(!FDataProcessing && FHasChanges);
}

// Shows the review for an answered read. If either list is null, no state row appears and the
// confirmation stays blocked.
void TFrameEditOrderAgencyStoreProducts::RefreshProducts(
    const QString &AOrderAgencyId, const QString &AOrderAgencyStoreId,
    const TOrderAgencyStoreProductOptionList *AOptions,
    const TOrderAgencyStoreProductList *AProducts)
{
    Q_UNUSED(AOrderAgencyStoreId);
    HideLoading();
    panelContent->show();
    FHasChanges = false;
    for (TFrameOrderAgencyStoreProductStateItem *item : FFrameList)
        item->hide();
    if (AOptions != nullptr && AProducts != nullptr) {
        const OrderAgencyImport::TImportSummary summary =
            OrderAgencyImport::Summarize(*AProducts, *AOptions);
        FHasChanges = summary.HasChanges();
        const QString name = AgencyDisplayName(AOrderAgencyId);
        lblTitle01->SetText(FormatLocaleTexts(
            LocaleText(QStringLiteral("text.Stores.StoreProducts.Commons.LoadMenuTitle01")),
            {name}));
        lblCount->SetText(FormatLocaleTexts(LocaleText(QStringLiteral("formats.quantity")),
                                            {QString::number(summary.Kept())}));
        lblTitle03->SetText(FormatLocaleTexts(
            LocaleText(QStringLiteral("text.Stores.StoreProducts.Commons.LoadMenuTitle03")),
            {name}));
        // In the order of the status values, as the loop uses one index for the row, the status
        // and the count. Swapping two entries would put counts beside the wrong texts.
        const int counts[] = {summary.Added, summary.Removed, summary.Changed, summary.Same};
        TFrameOrderAgencyStoreProductStateItem *last = nullptr;
        for (std::size_t i = 0; i < FFrameList.size(); ++i) {
            FFrameList[i]->RefreshState(static_cast<TOrderAgencyStoreProductStatus>(i), counts[i]);
            // States with no entries are left out. Counts of 3, 0, 1 and 40 show the added,
            // changed and unchanged rows, and the line under the unchanged one is then removed
            // because it is the last.
            if (counts[i] > 0) {
                FFrameList[i]->SetBevelVisible(true);
                FFrameList[i]->show();
                last = FFrameList[i];
            }
        }
        if (last != nullptr)
            last->SetBevelVisible(false);
    }
    // While a read is being answered the processing flag is still set, so the button stays off
    // here and comes on when the content frame clears that flag.
    UpdateConfirm();
    // New texts change the widths of the title parts, and shown or hidden rows change the stack,
    // so the places are worked out again without waiting for a resize.
    LayOut();
}

void TFrameEditOrderAgencyStoreProducts::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    LayOut();
}

void TFrameEditOrderAgencyStoreProducts::LayOut()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    panelContent->setGeometry(rect());
    panelLoading->setGeometry(rect());
    panelError->setGeometry(rect());
    const int side = px(24);
    const int inner = qMax(0, width() - 2 * side);
    const int line = px(kImportReviewLine);
    // The first line's three parts are centred as a group.
    const int w1 = FrameParts::TextWidth(lblTitle01);
    const int w2 = FrameParts::TextWidth(lblCount);
    const int w3 = FrameParts::TextWidth(lblTitle02);
    // Parts 100, 40 and 60 wide in a frame of 380 start at (380 - 200) / 2 = 90, 190 and 230. If
    // they are wider than the frame, they start at the left edge.
    const int left = qMax(0, (width() - w1 - w2 - w3) / 2);
    int y = px(kImportReviewTop);
    lblTitle01->setGeometry(left, y, w1, line);
    lblCount->setGeometry(left + w1, y, w2, line);
    lblTitle02->setGeometry(left + w1 + w2, y, w3, line);
    y += line;
    lblTitle03->setGeometry(side, y, inner, line);
    y += line + px(24);
    // A hidden row gets a place but does not move y on, so the shown rows close up. At 96 DPI the
    // first is at 40 + 28 + 28 + 24 = 120 and each shown one takes 52. The row's own flag is asked
    // because the whole panel may be hidden at this time.
    for (TFrameOrderAgencyStoreProductStateItem *item : FFrameList) {
        item->setGeometry(side, y, inner, px(kImportStateHeight));
        if (!item->isHidden())
            y += px(kImportStateHeight);
    }
    // The button and the question above it are placed from the bottom edge upwards, independent of
    // how many rows are shown.
    const int confirmTop = height() - px(24) - px(kImportConfirmHeight);
    lblQuestion->setGeometry(side, confirmTop - px(12) - line, inner, line);
    btnConfirm->setGeometry(side, confirmTop, inner, px(kImportConfirmHeight));
    // The loading text ends at half the height. The error text ends 24 design pixels higher, to
    // leave a gap above the retry button, which starts at half the height.
    lblLoading->setGeometry(0, height() / 2 - line, width(), line);
    lblError->setGeometry(0, height() / 2 - line - px(24), width(), line);
    btnRetry->setGeometry((width() - px(120)) / 2, height() / 2, px(120), px(40));
}

// ---- The content area -------------------------------------------------------------------------

TFrameContentOrderAgencyStoreProducts::TFrameContentOrderAgencyStoreProducts(
    QWidget *AParent, std::uintptr_t AOwnerHandle)
    : TFendixContentFrame(AParent), FOwnerHandle(AOwnerHandle),
      FOrderAgencyProducts(std::make_shared<TOrderAgencyStoreProductList>()),
      FOrderAgencyOptions(std::make_shared<TOrderAgencyStoreProductOptionList>())
{
    // The table and the review are built here but filled by RefreshContents. The review does not
    // synchronise anything itself; its confirm signal is answered by this frame, which knows the
    // ids.
    setObjectName(QStringLiteral("FrameContentOrderAgencyStoreProducts"));
    panelBack = FrameParts::Make<TFendixPanel>(this, "panels-background", "panelBack");
    panelContent = FrameParts::Make<TFendixPanel>(this, "panels-background", "panelContent");
    panelEdit = FrameParts::Make<TFendixPanel>(this, "panels-background", "panelEdit");
    FFrameShow = CreateForm<TFrameShowOrderAgencyStoreProducts>(panelContent);
    FFrameEdit = CreateForm<TFrameEditOrderAgencyStoreProducts>(panelEdit);
    connect(FFrameEdit, &TFrameEditOrderAgencyStoreProducts::ConfirmClicked, this,
            [this] { ConfirmOrderAgencyStoreProduct(); });
}

// The table was given the address of FShownItems and pointers into the product lists. These
// members are destroyed before the child widgets, so the table has to forget them first.
TFrameContentOrderAgencyStoreProducts::~TFrameContentOrderAgencyStoreProducts()
{
    FFrameShow->ClearProductItems();
}

TFrameContentOrderAgencyStoreProducts *
TFrameContentOrderAgencyStoreProducts::Attach(QWidget *AParent, std::uintptr_t AOwnerHandle)
{
    return CreateForm<TFrameContentOrderAgencyStoreProducts>(AParent, AOwnerHandle);
}

// Keeps the flag for the check in ConfirmOrderAgencyStoreProduct and passes it on, so that the
// review's button follows it.
void TFrameContentOrderAgencyStoreProducts::SetDataProcessing(bool AValue)
{
    FDataProcessing = AValue;
    FFrameEdit->SetDataProcessing(AValue);
}

// Reads the platform's menu for one of its stores. AShowProduct picks whether the table lists
// products or options; the review counts both in either case.
void TFrameContentOrderAgencyStoreProducts::RefreshContents(const QString &AOrderAgencyId,
                                                            const QString &AOrderAgencyStoreId,
                                                            bool AShowProduct, int AStoreId)
{
    // Comes before the lists are emptied further down, because the table's rows point into them.
    FFrameShow->ClearProductItems();
    FFrameEdit->ClearProducts();
    FFrameEdit->HideError();
    FFrameShow->ShowSkeleton();
    FFrameEdit->ShowLoading();
    FOrderAgencyId = AOrderAgencyId;
    FOrderAgencyStoreId = AOrderAgencyStoreId;
    FStoreId = AStoreId;
    if (FOrderAgencyId.isEmpty() || FOrderAgencyStoreId.isEmpty())
        return;
    // Each read takes the next number and its callbacks compare it, so of several reads only the
    // latest one fills the page.
    const quint64 serial = ++FReadSerial;
    // Blocks the confirmation until this read has answered, as the counts on which it would be
    // based are gone.
    SetDataProcessing(true);
    // Emptied before the two lists, since its elements point to their entries.
    FShownItems.clear();
    FOrderAgencyProducts->ClearList();
    FOrderAgencyOptions->ClearList();
    // The read fills lists of its own: one overtaken by a later read that answers late never
    // replaces the entries the table and the review show.
    auto products = std::make_shared<TOrderAgencyStoreProductList>();
    // The read gets plain pointers only. The success callback holds both shared pointers, which
    // keeps the lists alive until the answer even if this frame is gone.
    auto options = std::make_shared<TOrderAgencyStoreProductOptionList>();
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    TOrderAgencyStoreProductQueryInterface::ReadOrderAgencyStoreProductsAsync(
        FOrderAgencyId, FOrderAgencyStoreId, FStoreId, products.get(), options.get(),
        [this, alive, serial, AShowProduct, products, options](TObject *) {
            // Has to be the first check, because the counter and the serial below are members of
            // the frame.
            if (!alive.IsAlive())
                return;
            // Counted before the serial is compared, so overtaken reads are included, and failed
            // ones are counted in the other callback.
            ++FMenuReadsAnswered;
            if (serial != FReadSerial)
                return;
            // The old lists may go here without harm to the table: it was cleared when this read
            // began, and only the answer with the current serial fills it again.
            FOrderAgencyProducts = products;
            FOrderAgencyOptions = options;
            FFrameEdit->HideLoading();
            FFrameEdit->RefreshProducts(FOrderAgencyId, FOrderAgencyStoreId,
                                        FOrderAgencyOptions.get(), FOrderAgencyProducts.get());
            FFrameShow->HideSkeleton();
            FShownItems.clear();
            // The active count follows the same choice as the entries, so the title of the table
            // speaks of products or of options, not of their sum.
            int active = 0;
            if (AShowProduct) {
                for (const TOrderAgencyStoreProduct *entry : *FOrderAgencyProducts)
                    FShownItems.append(entry);
                active = FOrderAgencyProducts->ActiveCount();
            } else {
                for (const TOrderAgencyStoreProductOption *entry : *FOrderAgencyOptions)
                    FShownItems.append(entry);
                active = FOrderAgencyOptions->ActiveCount();
            }
            // Passed by address and kept by the table, which is why FShownItems is a member and is
            // changed only after the table has been cleared.
            FFrameShow->RefreshProducts(&FShownItems, active, AShowProduct, 0);
            // Not simply false: a synchronisation started before this read may still be running,
            // and the confirmation must stay blocked until it has answered as well.
            SetDataProcessing(FSynchronizing);
        },
        [this, alive, serial, products](TObject *, int, const TGqlErrors &, const QString &) {
            if (!alive.IsAlive())
                return;
            ++FMenuReadsAnswered;
            if (serial != FReadSerial)
                return;
            // As after a successful read, a synchronisation still running keeps the confirmation
            // blocked.
            SetDataProcessing(FSynchronizing);
            TFrmToastMessage::ShowToast(
                nullptr, LocaleText(QStringLiteral("errors.store-product.read-error")),
                TToastType::totWarning);
            FFrameShow->HideSkeleton();
            FFrameEdit->HideLoading();
            // Leaves no half-filled table beside the error: title, rows and page bar all go, and
            // the review shows its retry button.
            FFrameShow->ClearProductItems();
            FFrameEdit->ShowError();
        });
}

void TFrameContentOrderAgencyStoreProducts::ConfirmOrderAgencyStoreProduct()
{
    // Sent once: a press while a read or the synchronisation runs sends nothing.
    if (FDataProcessing || FSynchronizing || FOrderAgencyId.isEmpty()
        || FOrderAgencyStoreId.isEmpty())
        return;
    // Kept apart from FDataProcessing, which a read started meanwhile sets and resets on its own.
    // This flag lasts until the synchronisation itself has answered.
    FSynchronizing = true;
    SetDataProcessing(true);
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    // Only the ids are sent, not the entries the page shows, so the lists may be replaced while
    // this runs.
    TOrderAgencyStoreProductQueryInterface::SynchronizeOrderAgencyStoreProductsAsync(
        FOrderAgencyId, FOrderAgencyStoreId, FStoreId,
        [this, alive](TObject *) {
            if (!alive.IsAlive())
                return;
            // There is no serial to compare here: the result counts even when a newer read has
            // begun since the press.
            FSynchronizing = false;
            SetDataProcessing(false);
            TFrmToastMessage::ShowToast(
                nullptr,
                LocaleText(QStringLiteral("text.Stores.StoreProducts.Products.UpdateProduct")),
                TToastType::totInfo);
            // Back from the import page, not from the page staff went to while it waited.
            if (!isHidden())
                WindowMessages::Send(UmGoBack());
            // Sent whether or not the page is still shown, because the store's products have
            // changed in both cases. It follows the step back, with group 0 and no selected
            // product.
            UmRefreshStoreProductGroups refresh;
            refresh.GroupId = 0;
            refresh.SelectedProductId = 0;
            WindowMessages::Send(refresh);
        },
        [this, alive](TObject *, int, const TGqlErrors &, const QString &) {
            if (!alive.IsAlive())
                return;
            FSynchronizing = false;
            SetDataProcessing(false);
            TFrmToastMessage::ShowToast(
                nullptr, LocaleText(QStringLiteral("errors.store-product.batch-update-error")),
                TToastType::totWarning);
            // Stays on the import page and chooses the menus again, with the same message as a
            // click on the first button of the left menu.
            SelectImportGroup(0);
        });
}

void TFrameContentOrderAgencyStoreProducts::resizeEvent(QResizeEvent *AEvent)
{
    TFendixContentFrame::resizeEvent(AEvent);
    LayOut();
}

// The review stands at the right with up to 380 design pixels but no more than half the width. At
// 96 DPI a width of 1000 gives it 380 and the table 1000 - 380 - 16 = 604; a width of 600 gives
// 300 and 284.
void TFrameContentOrderAgencyStoreProducts::LayOut()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int editWidth = qMin(px(kImportReviewWidth), width() / 2);
    const int tableWidth = qMax(0, width() - editWidth - px(kImportReviewGap));
    panelBack->setGeometry(rect());
    panelContent->setGeometry(0, 0, tableWidth, height());
    FFrameShow->setGeometry(0, 0, tableWidth, height());
    panelEdit->setGeometry(width() - editWidth, 0, editWidth, height());
    // Relative to panelEdit, its parent, so it starts at zero although the panel itself stands at
    // the right.
    FFrameEdit->setGeometry(0, 0, editWidth, height());
}
