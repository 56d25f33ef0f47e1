/*
 * Runs the choosing of an order's products from the current store's menu. A keyword or group
 * choice goes out as UmRefreshOrderProductsLeftMenu; the group menu's RefreshContents takes in the
 * new state and sends UmRefreshOrderProducts, whose group and keyword are what the content area's
 * RefreshContents needs to start the grid's read. The grid reads a whole group, then filters and
 * pages it locally, so the keyword never goes to the server. A clicked product reaches the editor
 * through a signal, and the id of that product is kept so that a later refresh can open its page
 * again.
 */
#include "UFrameOrderProductsPicker.h"

#include "UFendixButtons.h"
#include "UFendixEdits.h"
#include "UFendixLabels.h"
#include "UFendixPaginations.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFendixTableViews.h"
#include "UFrameEditOrderProducts.h"
#include "UFrameNoResult.h"
#include "UFrameNotificationParts.h"
#include "UFrameParts.h"
#include "UFrmToastMessage.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "UOrderProductsPickerRules.h"
#include "UProductTableParts.h"
#include "UStoreProductGroups.h"
#include "UStoreProducts.h"
#include "UStoreUsers.h"
#include "UStores.h"
#include "UTypes.Messages.h"
#include "UUsers.h"
#include "UWindowMessageQueue.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

using namespace OrderProductsPicker;

namespace {

// Design sizes at 96 DPI.
constexpr int kTitleSearchWidth = 320;
constexpr int kTitleSearchHeight = 40;
constexpr int kMenuSide = 12;
constexpr int kMenuTitleTop = 16;
constexpr int kMenuTitleHeight = 24;
// The title ends at 16 + 24 = 40, which leaves 12 above this button. The value is not derived, so
// a taller title needs it raised by hand.
constexpr int kMenuButtonTop = 52; // "all"'s top
constexpr int kMenuButtonHeight = 44;
constexpr int kMenuButtonMargin = 8;
constexpr int kMenuPagePanelHeight = 56;
constexpr int kMenuPageButton = 36;
constexpr int kGridSide = 16;
constexpr int kGridTitleTop = 16;
constexpr int kGridTitleHeight = 28;
constexpr int kGridRowHeight = 44;
constexpr int kGridPagesHeight = 48;
constexpr int kEditorWidth = 360;
constexpr int kEditorGap = 16;
constexpr int kEmptyTextHeight = 28;
constexpr int kEmptyButtonWidth = 200;
constexpr int kEmptyButtonHeight = 44;

// Store id 0 stands for "no current store"; both reads test for it and send no request. There must
// be a current user, as the pointer is used unchecked.
int CurrentStoreIdOrZero()
{
    const TStore *store = CurrentUser()->CurrentStore();
    return store != nullptr ? store->GetStoreId() : 0;
}

// AKey is a locale key, not the text to show. Both failed reads, of groups and of products, report
// through here.
void PickerWarning(const char *AKey)
{
    TFrmToastMessage::ShowToast(nullptr, LocaleText(QLatin1String(AKey)), TToastType::totWarning);
}

} // namespace

// ---- The title bar ----------------------------------------------------------------------------

TFrameTitleBarOrderProducts::TFrameTitleBarOrderProducts(QWidget *AParent,
                                                         std::uintptr_t AOwnerHandle)
    : TFendixContentFrame(AParent), FOwnerHandle(AOwnerHandle)
{
    setObjectName(QStringLiteral("FrameTitleBarOrderProducts"));
    // The bar does not know which group is selected, so it sends a negative id, which the menu's
    // RefreshContents takes as "leave FSelectedGroupId alone". An id of 0 here would throw the
    // user back to all groups on each search.
    FKeywordBox = new ProductTableParts::TKeywordBox(this, [](const QString &AKeyword) {
        UmRefreshOrderProductsLeftMenu message;
        message.GroupId = -2; // keep the selected group
        message.Keyword = AKeyword;
        WindowMessages::Send(message);
    });
    // A click on the bare bar takes the focus from the search edit, and leaving the edit is what
    // submits a changed keyword.
    setFocusPolicy(Qt::ClickFocus);
    EnableDragBy(this);
}

TFrameTitleBarOrderProducts *TFrameTitleBarOrderProducts::Attach(QWidget *AParent,
                                                                 std::uintptr_t AOwnerHandle)
{
    return CreateForm<TFrameTitleBarOrderProducts>(AParent, AOwnerHandle);
}

void TFrameTitleBarOrderProducts::RefreshContents(const QString &AKeyword)
{
    FKeywordBox->Shown(AKeyword);
}

TFendixEdit *TFrameTitleBarOrderProducts::KeywordEdit() const
{
    return FKeywordBox->Edit();
}

void TFrameTitleBarOrderProducts::resizeEvent(QResizeEvent *AEvent)
{
    TFendixContentFrame::resizeEvent(AEvent);
    const int h = ScaledPixels(this, kTitleSearchHeight);
    const int side = ScaledPixels(this, 8);
    // The edit shrinks with a narrow bar and never gets a negative width. At 96 DPI a bar 300 wide
    // gives 300 - 16 = 284 instead of 320, and a bar 10 wide gives 0.
    KeywordEdit()->setGeometry(side, qMax(0, (height() - h) / 2),
                               qBound(0, width() - 2 * side, ScaledPixels(this, kTitleSearchWidth)),
                               h);
}

// ---- The group menu ---------------------------------------------------------------------------

TFrameLeftMenuOrderProducts::TFrameLeftMenuOrderProducts(QWidget *AParent)
    : TFrameProductGroupMenu(
        AParent, {"FrameLeftMenuOrderProducts", "panelBackground", "panelGroups", "panelPages"})
{
    // A page turn only redraws the menu: the grid keeps what it shows.
    connect(btnPrev, &TFendixControl::Clicked, this, [this] {
        if (FPageIndex > 0) {
            --FPageIndex;
            Draw();
        }
    });
    connect(btnNext, &TFendixControl::Clicked, this, [this] {
        // Page indexes start at 0: with 3 pages the last one is 2, and 2 + 1 < 3 fails, so the
        // click does nothing there.
        if (FPageIndex + 1 < FPageCount) {
            ++FPageIndex;
            Draw();
        }
    });
}

TFrameLeftMenuOrderProducts::~TFrameLeftMenuOrderProducts() = default;

TFrameLeftMenuOrderProducts *TFrameLeftMenuOrderProducts::Attach(QWidget *AParent)
{
    return CreateForm<TFrameLeftMenuOrderProducts>(AParent);
}

// The read fills FGroups but draws nothing itself: the menu changes once the message sent on
// success comes back as a call of RefreshContents. A failed read only warns and leaves the
// selection as it was.
void TFrameLeftMenuOrderProducts::RefreshStoreProductGroups()
{
    const int storeId = CurrentStoreIdOrZero();
    if (storeId <= 0)
        return;
    FGroups->ReadStoreProductGroupsAsync(
        storeId,
        [](TObject *) {
            UmRefreshOrderProductsLeftMenu message;
            message.GroupId = 0;
            WindowMessages::Send(message);
        },
        [](TObject *, int, const TGqlErrors &, const QString &) {
            PickerWarning("errors.store-product-group.read-error");
        });
}

// Goes on to RefreshContents with group 0, no keyword and the first page, so it also sends the
// grid's message for all products.
void TFrameLeftMenuOrderProducts::ShowGroups(const TStoreProductGroupList &AGroups)
{
    FGroups->FromModel(AGroups, TAssignOp::aoCopy);
    RefreshContents(0, {}, 0, false);
}

// FKeyword goes along, so choosing another group keeps the search in force.
void TFrameLeftMenuOrderProducts::SendLeftMenu(int AGroupId)
{
    UmRefreshOrderProductsLeftMenu message;
    message.GroupId = AGroupId;
    message.Keyword = FKeyword;
    WindowMessages::Send(message);
}

// The order matters: page size, page count, keyword and selection are set first, the grid's
// message is built from them, and only then is the page chosen and drawn.
void TFrameLeftMenuOrderProducts::RefreshContents(int ASelectedGroupId, const QString &AKeyword,
                                                  int APageIndex, bool AMoveToCurrentGroupPage)
{
    panelGroups->hide();
    panelPages->hide();
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    // The number of groups on a page follows from the frame's present height, so it is worked out
    // anew on each refresh, ahead of the page count that takes it.
    FGroupsPerPage =
        OrderProductsPicker::GroupsPerPage(height(), px(kMenuPagePanelHeight), px(kMenuButtonTop),
                                           px(kMenuButtonHeight), px(kMenuButtonMargin));
    FPageCount = OrderProductsPicker::PageCount(FGroups->Count(), FGroupsPerPage);
    FKeyword = AKeyword;
    // The title bar's -2 fails this test and the old selection stands, while 0 passes, as it is
    // the real choice "all".
    if (ASelectedGroupId >= 0)
        FSelectedGroupId = ASelectedGroupId;

    // "All" is no record in FGroups, so its name comes from the locale. An id that is neither 0
    // nor found in FGroups sends no message: the grid keeps what it shows, though the menu is
    // still redrawn below.
    if (FSelectedGroupId == 0) {
        UmRefreshOrderProducts message;
        message.GroupId = 0;
        message.GroupName = LocaleText(QStringLiteral("text.Commons.All"));
        message.Keyword = FKeyword;
        WindowMessages::Send(message);
    } else if (const TStoreProductGroup *group = FGroups->GetStoreProductGroup(FSelectedGroupId)) {
        UmRefreshOrderProducts message;
        message.GroupId = group->GetStoreProductGroupId();
        message.GroupName = group->GetName();
        message.Keyword = FKeyword;
        WindowMessages::Send(message);
    }

    MovePage(APageIndex, AMoveToCurrentGroupPage);
    Draw();
}

// Group buttons are made as a page needs them, so drawing comes first and the layout then places
// them.
void TFrameLeftMenuOrderProducts::Draw()
{
    DrawGroups();
    LayOut();
}

void TFrameLeftMenuOrderProducts::LayOut()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int side = px(kMenuSide);
    const int inner = qMax(0, width() - 2 * side);
    panelBack->setGeometry(rect());
    lblTitle->setGeometry(side, px(kMenuTitleTop), inner, px(kMenuTitleHeight));
    btnAll->setGeometry(side, px(kMenuButtonTop), inner, px(kMenuButtonHeight));
    // One button and the gap after it, 44 + 8 = 52 at 96 DPI. The groups start one pitch below
    // "all", at 52 + 52 = 104, so a frame 720 high leaves them 720 - 104 - 56 = 560.
    const int pitch = px(kMenuButtonHeight) + px(kMenuButtonMargin);
    const int groupsTop = px(kMenuButtonTop) + pitch;
    const int pages = px(kMenuPagePanelHeight);
    panelGroups->setGeometry(side, groupsTop, inner, qMax(0, height() - groupsTop - pages));
    LayOutGroups(inner, px(kMenuButtonHeight), pitch);
    panelPages->setGeometry(side, height() - pages, inner, pages);
    const int arrow = px(kMenuPageButton);
    // The arrows stand 4 to each side of the middle. With an inner width of 216, previous runs
    // from 108 - 36 - 4 = 68 to 104 and next starts at 112.
    btnPrev->setGeometry(inner / 2 - arrow - px(4), (pages - arrow) / 2, arrow, arrow);
    btnNext->setGeometry(inner / 2 + px(4), (pages - arrow) / 2, arrow, arrow);
}

// ---- The product grid -------------------------------------------------------------------------

TFrameShowOrderProducts::TFrameShowOrderProducts(QWidget *AParent)
    : TFrameProductTable(
        AParent, "FrameShowOrderProducts", kGridRowHeight, kProductsPerPage,
        {{"margin-left", nullptr, 16, TAlignment::taLeftJustify},
         {"name", "text.Stores.StoreProducts.Products.ProductName", 220, TAlignment::taLeftJustify},
         {"optionCount", "text.Stores.StoreProducts.Commons.Option", 40, TAlignment::taCenter},
         {"price", "text.Stores.StoreProducts.Products.ProductPrice", 74,
          TAlignment::taRightJustify},
         {"margin-right", nullptr, 16, TAlignment::taLeftJustify}})
{
}

TFrameShowOrderProducts::~TFrameShowOrderProducts() = default;

// Forgets the clicked product too, so callers that want it back save the id first. FReadId and
// FLoading stay as they are: a read under way still fills the grid when it arrives.
void TFrameShowOrderProducts::ClearContents()
{
    ClearTable();
    FSelectedProductId = 0;
    lblTitle->SetText({});
}

void TFrameShowOrderProducts::RefreshProducts(int AGroupId, const QString &AGroupName,
                                              int APageIndex, const QString &AKeyword)
{
    // The product clicked before is found again after the read.
    const int selected = FSelectedProductId;
    ClearContents();
    FSelectedProductId = selected;
    FArea->ShowSkeleton();
    FGroupId = AGroupId;
    FGroupName = AGroupName;
    FKeyword = AKeyword;
    const int storeId = CurrentStoreIdOrZero();
    // No reply will come to take the skeleton away, so it is hidden here and the grid stays empty.
    if (storeId <= 0) {
        FArea->HideSkeleton();
        return;
    }
    FLoading = true;
    // Each read gets its own number, and a reply whose number is no longer the latest is dropped.
    // If read 5 starts while 4 is under way, the reply to 4 returns at once and leaves FLoading
    // true for 5.
    const int readId = ++FReadId;
    FProducts->ReadStoreProductsAsync(
        storeId, {}, 0, AGroupId, {QStringLiteral("storeProductId")}, {true},
        [this, readId, APageIndex](TObject *) {
            if (readId != FReadId)
                return;
            FLoading = false;
            // Only an empty read of all groups proves that the store has no products; an empty
            // single group goes on to Fill. The count is taken before the keyword filter, so a
            // search without a match does not end here either.
            if (FGroupId == 0 && FProducts->Count() == 0) {
                FArea->HideSkeleton();
                emit NoProducts();
                return;
            }
            Fill(APageIndex);
            FArea->HideSkeleton();
        },
        [this, readId](TObject *, int, const TGqlErrors &, const QString &) {
            if (readId != FReadId)
                return;
            // The failed read is over, so CanRemoveFrame may agree again. ClearContents also drops
            // the clicked product here, as nothing restores it.
            FLoading = false;
            ClearContents();
            FArea->HideSkeleton();
            PickerWarning("errors.store-product.read-error");
        });
}

void TFrameShowOrderProducts::ShowProducts(const TStoreProductList &AProducts, int AGroupId,
                                           const QString &AGroupName, const QString &AKeyword)
{
    ++FReadId; // a read under way is dropped
    FLoading = false;
    const int selected = FSelectedProductId;
    ClearContents();
    FSelectedProductId = selected;
    FArea->HideSkeleton();
    FGroupId = AGroupId;
    FGroupName = AGroupName;
    FKeyword = AKeyword;
    // An empty list goes to Fill and shows "no result"; unlike the read, this path does not emit
    // NoProducts. The -1 asks for the page of the product clicked before.
    FProducts->FromModel(AProducts, TAssignOp::aoCopy);
    Fill(-1);
}

// Rebuilds all that depends on FProducts and FKeyword, so both must be set before the call. The
// title and the page count use the filtered size, not the size of the read.
void TFrameShowOrderProducts::Fill(int APageIndex)
{
    FFilteredList = FilterProducts(*FProducts, FKeyword);
    lblTitle->SetText(
        GridTitle(FGroupId, FGroupName, FKeyword, static_cast<int>(FFilteredList.size())));
    FPageCount =
        OrderProductsPicker::PageCount(static_cast<int>(FFilteredList.size()), kProductsPerPage);
    FPageIndex = ProductPageIndex(FFilteredList, APageIndex, FSelectedProductId);
    // A negative index means that there is no page to show. The layout is still needed, as
    // ShowPage is skipped.
    if (FPageIndex < 0) {
        FArea->ShowNoResult(FKeyword);
        LayOut();
        return;
    }
    ShowPage(FPageIndex);
}

void TFrameShowOrderProducts::ClickRow(int ARow)
{
    const TStoreProduct *product = FArea->Product(ARow);
    // A row without a product behind it ignores the click.
    if (product == nullptr)
        return;
    // Kept for ProductPageIndex, which uses it to find the page again after the next read.
    FSelectedProductId = product->GetStoreProductId();
    FArea->Table()->SetFocusedIndex(ARow);
    // The slot runs within this call, as both frames live on the GUI thread, so the grid's record
    // is still there while the editor takes it.
    emit AddOrderProduct(*product);
}

// Not a mere question: when it agrees, the grid is already emptied and the clicked product
// forgotten. Call it only when the frame is really about to go.
bool TFrameShowOrderProducts::CanRemoveFrame()
{
    if (FLoading)
        return false;
    ClearContents();
    return true;
}

void TFrameShowOrderProducts::LayOut()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int side = px(kGridSide);
    const int inner = qMax(0, width() - 2 * side);
    lblTitle->setGeometry(side, px(kGridTitleTop), inner, px(kGridTitleHeight));
    // The table area starts below the title, at 16 + 28 + 8 = 52 at 96 DPI.
    FArea->LayOut(side, px(kGridTitleTop) + px(kGridTitleHeight) + px(8), inner, height(),
                  px(kGridPagesHeight));
}

// ---- The content area -------------------------------------------------------------------------

TFrameContentOrderProducts::TFrameContentOrderProducts(QWidget *AParent,
                                                       std::uintptr_t AOwnerHandle)
    : TFendixContentFrame(AParent), FOwnerHandle(AOwnerHandle)
{
    using FrameParts::Make;
    setObjectName(QStringLiteral("FrameContentOrderProducts"));
    // Made first, so under everything: the strip between the grid and the editor is the style
    // set's ground too, not whatever lies under the frame.
    panelBack = Make<TFendixPanel>(this, "panels-background", "panelBack");
    panelContent = Make<TFendixPanel>(this, "panels-background", "panelContent");
    panelEdit = Make<TFendixPanel>(this, "panels-background", "panelEdit");
    FFrameShowOrderProducts = CreateForm<TFrameShowOrderProducts>(panelContent);
    FFrameEditOrderProducts = CreateForm<TFrameEditOrderProducts>(panelEdit, this);
    // Made after panelContent, whose place it takes when the store has no products.
    panelNoProducts = Make<TFendixPanel>(this, "panels-background", "panelNoProducts");
    lblNoProducts =
        FrameParts::Label(panelNoProducts, "labels-body1-regular-grey", "lblNoProducts",
                          "text.Orders.CreateOrders.AddStoreProducts",
                          "등록된 메뉴가 없습니다. 매장 관리에서 메뉴를 등록해 주세요.");
    lblNoProducts->SetAlignment(TAlignment::taCenter);
    btnAddStoreProduct = Make<TFendixButton>(panelNoProducts, "buttons-depressed-medium-primary",
                                             "btnAddStoreProduct");
    btnAddStoreProduct->SetTextLocaleId(
        QStringLiteral("text.Orders.CreateOrders.AddStroreProduct"));
    btnAddStoreProduct->SetText(QStringLiteral("메뉴 등록하기"));
    // A child not hidden explicitly would appear together with its parent.
    panelNoProducts->hide();
    connect(btnAddStoreProduct, &TFendixControl::Clicked, this, [] {
        UmShowStoreProducts message;
        WindowMessages::Send(message);
    });
    connect(
        FFrameShowOrderProducts, &TFrameShowOrderProducts::AddOrderProduct, this,
        [this](const TStoreProduct &AProduct) { FFrameEditOrderProducts->AddProduct(AProduct); });
    connect(FFrameShowOrderProducts, &TFrameShowOrderProducts::NoProducts, this,
            [this] { ShowNoProducts(); });
}

TFrameContentOrderProducts *TFrameContentOrderProducts::Attach(QWidget *AParent,
                                                               std::uintptr_t AOwnerHandle)
{
    return CreateForm<TFrameContentOrderProducts>(AParent, AOwnerHandle);
}

// Empties the grid only; the lines already chosen in the editor stay.
void TFrameContentOrderProducts::ClearContents()
{
    FFrameShowOrderProducts->ClearContents();
}

// Undoes ShowNoProducts before the read, as the store may have products by now; if it has none,
// the grid's NoProducts signal brings the empty state back. The layout comes first so that the
// skeleton appears at its proper size.
void TFrameContentOrderProducts::RefreshContents(int AGroupId, const QString &AGroupName,
                                                 const QString &AKeyword)
{
    panelNoProducts->hide();
    panelContent->show();
    panelEdit->show();
    FFrameShowOrderProducts->show();
    FFrameEditOrderProducts->show();
    LayOut();
    FFrameShowOrderProducts->RefreshProducts(AGroupId, AGroupName, -1, AKeyword);
}

void TFrameContentOrderProducts::SetOrder(TOrder *AOrder, TEditType AEditType,
                                          TOrderModifyType AModifyType,
                                          const std::optional<TComplexSplit> &APaid)
{
    FFrameEditOrderProducts->SetOrder(AOrder, AEditType, AModifyType, APaid);
}

// Hides the grid's panel but not panelEdit, so the chosen lines stay in view beside the empty
// state.
void TFrameContentOrderProducts::ShowNoProducts()
{
    ClearContents();
    panelContent->hide();
    panelNoProducts->show();
    panelNoProducts->raise();
    LayOut();
}

bool TFrameContentOrderProducts::CanRemoveFrame()
{
    const TStore *store = CurrentUser()->CurrentStore();
    const TStoreUser *storeUser = CurrentUser()->CurrentStoreUser();
    // A rejected store or store user lets the frame go at once, without asking the editor about
    // its changes.
    if ((store != nullptr && store->GetStatus() == TStoresStatus::ssRejected)
        || (storeUser != nullptr && storeUser->GetStatus() == TStoreUsersStatus::susRejected))
        return true;
    // The editor must be asked first: the grid clears itself when it agrees, so with the order
    // turned round a refusal by the editor would leave the user in front of an empty grid.
    return FFrameEditOrderProducts->CanRemoveFrame() && FFrameShowOrderProducts->CanRemoveFrame();
}

void TFrameContentOrderProducts::resizeEvent(QResizeEvent *AEvent)
{
    TFendixContentFrame::resizeEvent(AEvent);
    LayOut();
}

void TFrameContentOrderProducts::LayOut()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    // The editor takes at most half the width. At 96 DPI a frame 1200 wide gives it 360 and the
    // grid 1200 - 360 - 16 = 824; a frame 600 wide gives 300 and 284.
    const int editWidth = qMin(px(kEditorWidth), width() / 2);
    const int gridWidth = qMax(0, width() - editWidth - px(kEditorGap));
    panelBack->setGeometry(rect());
    panelContent->setGeometry(0, 0, gridWidth, height());
    FFrameShowOrderProducts->setGeometry(0, 0, gridWidth, height());
    panelEdit->setGeometry(width() - editWidth, 0, editWidth, height());
    FFrameEditOrderProducts->setGeometry(0, 0, editWidth, height());
    panelNoProducts->setGeometry(0, 0, gridWidth, height());
    // Text and button stand around the middle: at a height of 800 the text starts at 400 - 28 - 8
    // = 364 and the button at 364 + 28 + 16 = 408.
    const int textTop = qMax(0, height() / 2 - px(kEmptyTextHeight) - px(8));
    lblNoProducts->setGeometry(0, textTop, gridWidth, px(kEmptyTextHeight));
    btnAddStoreProduct->setGeometry((gridWidth - px(kEmptyButtonWidth)) / 2,
                                    textTop + px(kEmptyTextHeight) + px(16), px(kEmptyButtonWidth),
                                    px(kEmptyButtonHeight));
}
