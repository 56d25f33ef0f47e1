// The store products page's left menu, title bar and content area (the products table lives in
// UFrameShowStoreProducts.cpp).

#include "UFrameStoreProducts.h"

#include "UFendixButtons.h"
#include "UFendixEdits.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFrameEditStoreProduct.h"
#include "UFrameEditStoreProductOption.h"
#include "UFrameParts.h"
#include "UFrameShowStoreProductOptions.h"
#include "UFrmStoreProductGroups.h"
#include "UFrmToastMessage.h"
#include "ULifetimes.h"
#include "ULocales.h"
#include "UProductTableParts.h"
#include "UStoreProductGroups.h"
#include "UStoreProductPages.h"
#include "UStoreProductPictures.h"
#include "UStoreUsers.h"
#include "UStores.h"
#include "UTypes.Messages.h"
#include "UUsers.h"
#include "UWindowMessageQueue.h"

#include <QEvent>

namespace {

// Design sizes at 96 DPI.
constexpr int kStoreMenuSide = 12;
constexpr int kStoreMenuTitleTop = 16;
constexpr int kStoreMenuTitleHeight = 24;
// At 96 DPI the two fixed buttons stand at 52 and 104 (each 44 high plus an 8 margin), so the
// groups start at 156. RefreshContents and LayOut both derive that figure from these constants.
constexpr int kStoreMenuButtonTop = 52; // "전체 메뉴"'s top
constexpr int kStoreMenuButtonHeight = 44;
constexpr int kStoreMenuButtonMargin = 8;
// This row is taken off the groups' room even when the groups fit on one page, so the page size
// does not depend on whether the arrows are needed.
constexpr int kStoreMenuPagesHeight = 44;
constexpr int kStoreMenuPageButton = 32;
constexpr int kStoreMenuAddHeight = 44;
constexpr int kStoreMenuBottom = 16;
constexpr int kStoreTitleSearchWidth = 320;
constexpr int kStoreTitleSearchHeight = 40;
constexpr int kStoreTitleImportWidth = 132;
constexpr int kStoreContentEditWidth = 380;
constexpr int kStoreContentGap = 16;

TStore *ProductsStore()
{
    // The result may be null when the user has no current store; the callers here test it before
    // use.
    return CurrentUser()->CurrentStore();
}

} // namespace

// ---- The left menu ----------------------------------------------------------------------------

TFrameLeftMenuStoreProducts::TFrameLeftMenuStoreProducts(QWidget *AParent)
    : TFrameProductGroupMenu(
        AParent, {"FrameLeftMenuStoreProducts", "panelBack", "panelMain", "panelPageButtons"})
{
    using FrameParts::Make;
    btnAll->SetTextLocaleId(QStringLiteral("text.Stores.StoreProducts.Commons.AllMenus"));
    // A radio button like the group buttons, but it stands for no group record: its selection is
    // the id -1.
    btnOptions = Make<TFendixButton>(this, "buttons-tab-sidetab", "btnOptions");
    btnOptions->SetButtonType(TFendixButtonType::fbtRadio);
    btnOptions->SetTextLocaleId(QStringLiteral("text.Stores.StoreProducts.Commons.Option"));
    btnOptions->SetText(QStringLiteral("옵션"));
    btnAddGroup = Make<TFendixButton>(this, "buttons-outlined-medium-primary", "btnAddGroup");
    btnAddGroup->SetTextLocaleId(QStringLiteral("text.Stores.Groups.TitleAddGroup"));
    btnAddGroup->SetText(QStringLiteral("그룹 추가"));
    btnAddGroup->SetImageCollection(StoreProductPictures());
    btnAddGroup->SetImageIndex(StoreProductPicture::kAdd);
    connect(btnOptions, &TFendixControl::Clicked, this, [this] { SendLeftMenu(-1); });
    // The -2 keeps the selected group while the page changes. Going through RefreshContents also
    // recomputes the page count for the present height and announces the selection again.
    connect(btnPrev, &TFendixControl::Clicked, this, [this] {
        if (!FDataUpdating && FPageIndex > 0)
            RefreshContents(-2, FSelectedProductId, FPageIndex - 1, false, FKeyword);
    });
    connect(btnNext, &TFendixControl::Clicked, this, [this] {
        // Page indexes start at 0: with 3 pages the last index is 2, and 2 + 1 < 3 fails, so a
        // click there does nothing.
        if (!FDataUpdating && FPageIndex + 1 < FPageCount)
            RefreshContents(-2, FSelectedProductId, FPageIndex + 1, false, FKeyword);
    });
    connect(btnAddGroup, &TFendixControl::Clicked, this, [this] { AddGroup(); });
}

TFrameLeftMenuStoreProducts::~TFrameLeftMenuStoreProducts() = default;

TFrameLeftMenuStoreProducts *TFrameLeftMenuStoreProducts::Attach(QWidget *AParent)
{
    return CreateForm<TFrameLeftMenuStoreProducts>(AParent);
}

// Stores the wanted selection, then reads the groups. It does not draw: the reply sends a message,
// and the menu changes when RefreshContents is called in answer to it.
void TFrameLeftMenuStoreProducts::RefreshStoreProductGroups(int ASelectedGroupId,
                                                            int ASelectedProductId,
                                                            const QString &AKeyword)
{
    // Values from -1 up are real choices (-1 the options, 0 all products, above 0 a group);
    // anything lower keeps the present selection. The three fields are set before the store test,
    // so they hold even when no read starts.
    FSelectedGroupId = ASelectedGroupId >= -1 ? ASelectedGroupId : FSelectedGroupId;
    FSelectedProductId = ASelectedProductId;
    FKeyword = AKeyword;
    const TStore *store = ProductsStore();
    if (store == nullptr)
        return;
    // Each read takes a new number, and both callbacks compare theirs with the field. If read 4
    // starts while read 3 is under way, the reply to 3 finds 4 and returns.
    const quint64 serial = ++FReadSerial;
    FReading = true;
    // The callbacks capture this, which may be destroyed before the reply comes. The token has to
    // be tested first, since reading FReadSerial already touches the frame.
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    FGroups->ReadStoreProductGroupsAsync(
        store->GetStoreId(),
        [this, alive, serial](TObject *) {
            if (!alive.IsAlive() || serial != FReadSerial)
                return;
            FReading = false;
            // The message is filled from the fields as they stand when the reply arrives, not from
            // the arguments of the call.
            UmRefreshStoreProductsLeftMenu message;
            message.GroupId = FSelectedGroupId;
            message.SelectedProductId = FSelectedProductId;
            message.Keyword = FKeyword;
            WindowMessages::Send(message);
        },
        [this, alive, serial](TObject *, int, const TGqlErrors &, const QString &) {
            // A failure of a superseded read shows no toast and leaves FReading alone, because
            // that flag then belongs to the newer read.
            if (!alive.IsAlive() || serial != FReadSerial)
                return;
            FReading = false;
            TFrmToastMessage::ShowToast(
                nullptr, LocaleText(QStringLiteral("errors.store-product-group.read-error")),
                TToastType::totWarning);
        });
}

void TFrameLeftMenuStoreProducts::ShowGroups(const TStoreProductGroupList &AGroups)
{
    ++FReadSerial; // a read under way is dropped
    FReading = false;
    FGroups->FromModel(AGroups, TAssignOp::aoCopy);
    // Starts from a neutral state: all products, no selected product, first page, empty keyword.
    RefreshContents(0, 0, 0, false, {});
}

TStoreProductGroup *TFrameLeftMenuStoreProducts::GetStoreProductGroup(int AGroupId) const
{
    return FGroups->GetStoreProductGroup(AGroupId);
}

// Asks for a group (-1: the options) without changing FSelectedGroupId. The field changes in
// RefreshContents, so if the request is turned down the old selection is still there to draw.
void TFrameLeftMenuStoreProducts::SendLeftMenu(int AGroupId)
{
    // A second click while the page waits sends nothing.
    if (FDataUpdating || FReading)
        return;
    UmRefreshStoreProductsLeftMenu message;
    message.GroupId = AGroupId;
    message.SelectedProductId = FSelectedProductId;
    message.Keyword = FKeyword;
    // A zero result means the change was not taken up. The clicked radio button may already look
    // checked, so Draw sets the buttons back from FSelectedGroupId.
    if (WindowMessages::Send(message) == 0)
        // The content area kept its editor: the old selection is drawn again, without asking
        // the content area a second time.
        Draw();
}

// Recomputes the paging, stores the selection, announces it to the content area and then draws the
// menu. The page count depends on the frame's height, so it is worked out afresh on each call.
void TFrameLeftMenuStoreProducts::RefreshContents(int ASelectedGroupId, int ASelectedProductId,
                                                  int APageIndex, bool AMoveToCurrentGroupPage,
                                                  const QString &AKeyword)
{
    panelGroups->hide();
    panelPages->hide();
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    // The same sum as in LayOut, built from the same separately scaled parts. If the two drift
    // apart, the number of groups on a page no longer matches the panel they are placed in.
    const int groupsTop =
        px(kStoreMenuButtonTop) + 2 * (px(kStoreMenuButtonHeight) + px(kStoreMenuButtonMargin));
    // For a height of 800 at 96 DPI: 800 - 156 - 44 - 44 - 16 leaves 540 pixels for group buttons,
    // the height LayOut gives panelGroups.
    const int room = height() - groupsTop - px(kStoreMenuPagesHeight) - px(kStoreMenuAddHeight)
                     - px(kStoreMenuBottom);
    FGroupsPerPage = StoreProductPages::GroupsPerPage(room, px(kStoreMenuButtonHeight),
                                                      px(kStoreMenuButtonMargin));
    FPageCount = StoreProductPages::PageCount(FGroups->Count(), FGroupsPerPage);
    FKeyword = AKeyword;
    FSelectedProductId = ASelectedProductId;
    // With -2 the field is left as it was, which the paging buttons and the search rely on.
    if (ASelectedGroupId >= -1)
        FSelectedGroupId = ASelectedGroupId;

    // Only a selection that exists is announced.
    if (FSelectedGroupId <= 0 || FGroups->GetStoreProductGroup(FSelectedGroupId) != nullptr) {
        // The ids 0 and -1 have no record in FGroups and pass without a lookup. A group id missing
        // from the list, such as one deleted since, sends nothing, so the content area is not
        // asked to show it.
        UmRefreshStoreProducts message;
        message.GroupId = FSelectedGroupId;
        message.SelectedProductId = FSelectedProductId;
        message.Keyword = FKeyword;
        WindowMessages::Send(message);
    }

    MovePage(APageIndex, AMoveToCurrentGroupPage);
    Draw();
}

void TFrameLeftMenuStoreProducts::Draw()
{
    btnOptions->SetChecked(FSelectedGroupId == -1);
    // The buttons are drawn enabled or disabled to match the busy state, so a redraw during a wait
    // does not switch them on again.
    DrawGroups(!FDataUpdating);
    LayOut();
}

void TFrameLeftMenuStoreProducts::SetDataUpdating(bool AValue)
{
    FDataUpdating = AValue;
    // The casts give the braced list one element type; the pointers are of a derived class and the
    // loop needs QWidget pointers.
    for (QWidget *control : {static_cast<QWidget *>(btnAll), static_cast<QWidget *>(btnOptions),
                             static_cast<QWidget *>(btnAddGroup), static_cast<QWidget *>(btnPrev),
                             static_cast<QWidget *>(btnNext)})
        control->setEnabled(!AValue);
    // The loop has just enabled both arrows, so they are set again by position: on page 0 of 3 the
    // previous arrow goes off and the next one stays on.
    if (!AValue) {
        btnPrev->setEnabled(FPageIndex > 0);
        btnNext->setEnabled(FPageIndex + 1 < FPageCount);
    }
    SetGroupButtonsEnabled(!AValue);
}

void TFrameLeftMenuStoreProducts::AddGroup()
{
    if (FDataUpdating || FReading)
        return;
    // The callback is optional; when it is unset the dialog opens without a question. It is asked
    // before the dialog, so a refusal comes before the user has typed a new group's data.
    if (OnCanLeaveContent && !OnCanLeaveContent())
        return;
    TStoreProductGroup group;
    // The dialog fills the local group, whose id is read below. A false result ends here with the
    // list and selection unchanged.
    if (!TFrmEditStoreProductGroup::Execute(MainForm(), nullptr, TEditType::edtCreate, group))
        return;
    // The new group becomes the selection.
    UmRefreshStoreProductGroups message;
    // The new group is not put into FGroups here; the message carries its id onward as the group
    // to select, with no product selected.
    message.GroupId = group.GetStoreProductGroupId();
    message.SelectedProductId = 0;
    WindowMessages::Send(message);
}

// Places the title and the two fixed buttons from the top, and the add button and page arrows from
// the bottom; the groups get what is left between them.
void TFrameLeftMenuStoreProducts::LayOut()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int side = px(kStoreMenuSide);
    const int inner = qMax(0, width() - 2 * side);
    // Both parts are scaled before they are added, as in RefreshContents, so rounding at other DPI
    // values gives the same pitch in both places.
    const int pitch = px(kStoreMenuButtonHeight) + px(kStoreMenuButtonMargin);
    panelBack->setGeometry(rect());
    lblTitle->setGeometry(side, px(kStoreMenuTitleTop), inner, px(kStoreMenuTitleHeight));
    btnAll->setGeometry(side, px(kStoreMenuButtonTop), inner, px(kStoreMenuButtonHeight));
    btnOptions->setGeometry(side, px(kStoreMenuButtonTop) + pitch, inner,
                            px(kStoreMenuButtonHeight));
    const int groupsTop = px(kStoreMenuButtonTop) + 2 * pitch;
    // For a height of 800 at 96 DPI, addTop is 740 and pagesTop 696, so panelGroups runs from 156
    // to 696.
    const int addTop = height() - px(kStoreMenuBottom) - px(kStoreMenuAddHeight);
    const int pagesTop = addTop - px(kStoreMenuPagesHeight);
    // In a very low window pagesTop can lie above groupsTop; the height is then held at 0 instead
    // of going negative.
    panelGroups->setGeometry(side, groupsTop, inner, qMax(0, pagesTop - groupsTop));
    LayOutGroups(inner, px(kStoreMenuButtonHeight), pitch);
    panelPages->setGeometry(side, pagesTop, inner, px(kStoreMenuPagesHeight));
    const int arrow = px(kStoreMenuPageButton);
    const int arrowTop = (px(kStoreMenuPagesHeight) - arrow) / 2;
    // The arrows are placed relative to panelPages, so the side margin is not added. With an inner
    // width of 216 they start at 72 and 112, each 32 wide, with 8 pixels between them.
    btnPrev->setGeometry(inner / 2 - arrow - px(4), arrowTop, arrow, arrow);
    btnNext->setGeometry(inner / 2 + px(4), arrowTop, arrow, arrow);
    btnAddGroup->setGeometry(side, addTop, inner, px(kStoreMenuAddHeight));
}

// ---- The title bar ----------------------------------------------------------------------------

TFrameTitleBarStoreProducts::TFrameTitleBarStoreProducts(QWidget *AParent,
                                                         std::uintptr_t AOwnerHandle)
    : TFendixContentFrame(AParent), FOwnerHandle(AOwnerHandle)
{
    setObjectName(QStringLiteral("FrameTitleBarStoreProducts"));
    panelBack = FrameParts::Make<TFendixPanel>(this, "panels-background", "panelBack");
    FKeywordBox = new ProductTableParts::TKeywordBox(this, [](const QString &AKeyword) {
        UmRefreshStoreProductsLeftMenu message;
        message.GroupId = -2; // keep the selection
        // Zero makes the content area start at the first page of the results instead of looking
        // for the page of a product the new keyword may have filtered out.
        message.SelectedProductId = 0;
        message.Keyword = AKeyword;
        WindowMessages::Send(message);
    });
    btnImport =
        FrameParts::Make<TFendixButton>(this, "buttons-outlined-medium-primary", "btnImport");
    btnImport->SetTextLocaleId(QStringLiteral("text.Commons.BringOrderAgencyProduct"));
    btnImport->SetText(QStringLiteral("메뉴 불러오기"));
    btnImport->hide();
    connect(btnImport, &TFendixControl::Clicked, this, [this] {
        if (!FDataUpdating)
            WindowMessages::Send(UmShowOrderAgencyProducts());
    });
    // Lets a click on the bar take the focus from the search box; leaving that box is what sends
    // the search.
    setFocusPolicy(Qt::ClickFocus);
    // The back panel covers the frame: a press on it moves the main window.
    EnableDragBy(panelBack);
}

TFrameTitleBarStoreProducts *TFrameTitleBarStoreProducts::Attach(QWidget *AParent,
                                                                 std::uintptr_t AOwnerHandle)
{
    return CreateForm<TFrameTitleBarStoreProducts>(AParent, AOwnerHandle);
}

void TFrameTitleBarStoreProducts::RefreshContents(const QString &AKeyword)
{
    btnImport->hide();
    FKeywordBox->Shown(AKeyword);
    const TStore *store = ProductsStore();
    // The store is tested first, so the later conditions are not evaluated on a null pointer.
    // Visibility must be settled before LayOut, which reads it to size the search box.
    btnImport->setVisible(store != nullptr && store->GetStoreType() == TStoreType::stBrisdeck
                          && store->OrderAgencyStores().Exists(QStringLiteral("imtsoft")));
    // The search box takes the room the button leaves.
    LayOut();
}

void TFrameTitleBarStoreProducts::SetDataUpdating(bool AValue)
{
    FDataUpdating = AValue;
    // The search box is not switched here; it stays enabled while the page waits.
    btnImport->setEnabled(!AValue);
}

TFendixEdit *TFrameTitleBarStoreProducts::KeywordEdit() const
{
    return FKeywordBox->Edit();
}

void TFrameTitleBarStoreProducts::resizeEvent(QResizeEvent *AEvent)
{
    TFendixContentFrame::resizeEvent(AEvent);
    LayOut();
}

void TFrameTitleBarStoreProducts::LayOut()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int h = px(kStoreTitleSearchHeight);
    const int top = qMax(0, (height() - h) / 2);
    panelBack->setGeometry(rect());
    const int importWidth = px(kStoreTitleImportWidth);
    // isHidden tells whether the button itself was hidden, whereas isVisible would also be false
    // while the whole bar is not yet on screen, and the box would then be sized as if there were
    // no button.
    const int importRoom = btnImport->isHidden() ? 0 : importWidth + px(16);
    // With the button shown at 96 DPI, a width of 600 leaves 436, capped at 320. A width of 400
    // leaves 236: the box ends at 244 and the button starts at 252.
    KeywordEdit()->setGeometry(
        px(8), top, qMax(0, qMin(width() - px(16) - importRoom, px(kStoreTitleSearchWidth))), h);
    btnImport->setGeometry(qMax(0, width() - importWidth - px(16)), top, importWidth, h);
}

// ---- The content area -------------------------------------------------------------------------

TFrameContentStoreProducts::TFrameContentStoreProducts(QWidget *AParent,
                                                       std::uintptr_t AOwnerHandle)
    : TFendixContentFrame(AParent), FOwnerHandle(AOwnerHandle)
{
    setObjectName(QStringLiteral("FrameContentStoreProducts"));
    // One back for the table, the gap and the editor.
    panelBack = FrameParts::Make<TFendixPanel>(this, "panels-background", "panelBack");
    panelContent = FrameParts::Make<TFendixPanel>(this, "panels-background", "panelContent");
    panelEdit = FrameParts::Make<TFendixPanel>(this, "panels-background", "panelEdit");
    // Both tables and both editors are created once, hidden, and reused; later calls hide, show
    // and refill them.
    FFrameShowStoreProducts = TFrameShowStoreProducts::Attach(panelContent);
    FFrameShowStoreProducts->hide();
    FFrameShowStoreProductOptions = CreateForm<TFrameShowStoreProductOptions>(panelContent);
    FFrameShowStoreProductOptions->hide();
    FFrameEditStoreProduct = CreateForm<TFrameEditStoreProduct>(panelEdit);
    FFrameEditStoreProduct->hide();
    FFrameEditStoreProductOption = CreateForm<TFrameEditStoreProductOption>(panelEdit);
    FFrameEditStoreProductOption->hide();
    panelEdit->hide();
    // One handler serves all four parts: when any of them reports a change, SetDataUpdating passes
    // it to the others and to the page's listeners.
    const auto busy = [this](bool AValue) { SetDataUpdating(AValue); };
    connect(FFrameShowStoreProducts, &TFrameShowStoreProducts::DataUpdatingChanged, this, busy);
    connect(FFrameShowStoreProductOptions, &TFrameShowStoreProductOptions::DataUpdatingChanged,
            this, busy);
    connect(FFrameEditStoreProduct, &TFrameEditStoreProduct::DataUpdatingChanged, this, busy);
    connect(FFrameEditStoreProductOption, &TFrameEditStoreProductOption::DataUpdatingChanged, this,
            busy);
    // A callback with a result, not a signal, because the table has to learn whether the editor
    // moved to the chosen row.
    FFrameShowStoreProducts->OnEditProduct = [this](int AGroupId, int AProductId) {
        return EditStoreProduct(AGroupId, AProductId);
    };
    FFrameShowStoreProductOptions->OnEditOption = [this](int AOptionId) {
        return EditStoreProductOption(AOptionId);
    };
}

TFrameContentStoreProducts *TFrameContentStoreProducts::Attach(QWidget *AParent,
                                                               std::uintptr_t AOwnerHandle)
{
    return CreateForm<TFrameContentStoreProducts>(AParent, AOwnerHandle);
}

// Empties the tables and hides the editors without asking about unsaved input; callers that must
// protect it call ConfirmDiscard first, as RefreshContents does.
void TFrameContentStoreProducts::ClearContents()
{
    FFrameShowStoreProducts->ClearContents();
    FFrameShowStoreProducts->hide();
    FFrameShowStoreProductOptions->ClearContents();
    FFrameShowStoreProductOptions->hide();
    FFrameEditStoreProduct->hide();
    FFrameEditStoreProductOption->hide();
    panelEdit->hide();
}

bool TFrameContentStoreProducts::ConfirmDiscard()
{
    // The product editor is asked first; a refusal stops there.
    return FFrameEditStoreProduct->ConfirmDiscard()
           && FFrameEditStoreProductOption->ConfirmDiscard();
}

void TFrameContentStoreProducts::RefreshContents(int AGroupId, const TStoreProductGroup *AGroup,
                                                 const QString &AKeyword, int ASelectedProductId)
{
    // The question comes before anything is cleared, so after a refusal the table and the editor
    // stand as they were.
    if (!ConfirmDiscard())
        return;
    ClearContents();
    // A selected row: its page; else the first.
    const int page = ASelectedProductId > 0 ? -1 : 0;
    LayOut();
    // The options are a separate table and take no group, so AGroup is not used on this path;
    // every other id goes to the products table.
    if (AGroupId == -1) {
        FFrameShowStoreProductOptions->show();
        FFrameShowStoreProductOptions->RefreshOptions(ASelectedProductId, AKeyword, page);
        return;
    }
    FFrameShowStoreProducts->show();
    FFrameShowStoreProducts->RefreshProducts(AGroupId, AGroup, page, AKeyword, ASelectedProductId);
}

void TFrameContentStoreProducts::SetDataUpdating(bool AValue)
{
    // Stops the echo: a part that reports back the value it has just been handed ends here. For
    // this to work the field is set before the parts are told.
    if (FDataUpdating == AValue)
        return;
    FDataUpdating = AValue;
    FFrameShowStoreProducts->SetDataUpdating(AValue);
    FFrameShowStoreProductOptions->SetDataUpdating(AValue);
    FFrameEditStoreProduct->SetDataUpdating(AValue);
    FFrameEditStoreProductOption->SetDataUpdating(AValue);
    emit DataUpdatingChanged(AValue);
}

// Tells whether the page may be left. The editors' methods below use it too, before they replace
// what is being edited.
bool TFrameContentStoreProducts::CanRemoveFrame()
{
    const TStore *store = ProductsStore();
    const TStoreUser *storeUser = CurrentUser()->CurrentStoreUser();
    // For a rejected store or store user the answer is yes without asking, so input in the editors
    // does not hold the page. A missing store or store user does not count as rejected and falls
    // through to the question.
    if ((store != nullptr && store->GetStatus() == TStoresStatus::ssRejected)
        || (storeUser != nullptr && storeUser->GetStatus() == TStoreUsersStatus::susRejected))
        return true;
    return ConfirmDiscard();
}

// Opens a product in the right-hand panel; returns false with nothing changed when the user keeps
// the present input. The id 0 skips the shortcut below, so asking for a new product goes through
// the question even when a new one is already open.
bool TFrameContentStoreProducts::EditStoreProduct(int AGroupId, int AProductId)
{
    // The product already in the editor: nothing to let go, nothing to open again.
    if (AProductId > 0 && EditorShown(FFrameEditStoreProduct)
        && FFrameEditStoreProduct->ProductId() == AProductId)
        return true;
    if (!CanRemoveFrame())
        return false;
    // Both editors fill the same rectangle, so the other one must not stay shown. Nothing in this
    // class shows an editor again; the panel is made visible and laid out before RefreshProduct is
    // called.
    FFrameEditStoreProduct->hide();
    FFrameEditStoreProductOption->hide();
    panelEdit->show();
    LayOut();
    FFrameEditStoreProduct->RefreshProduct(AProductId, AGroupId);
    return true;
}

bool TFrameContentStoreProducts::EditStoreProductOption(int AOptionId)
{
    // Same shortcut as for products: if option 5 is open and row 5 is chosen again, its input
    // stays and no question is asked.
    if (AOptionId > 0 && EditorShown(FFrameEditStoreProductOption)
        && FFrameEditStoreProductOption->OptionId() == AOptionId)
        return true;
    if (!CanRemoveFrame())
        return false;
    // The product editor is hidden as well, since it may be the one holding the panel.
    FFrameEditStoreProduct->hide();
    FFrameEditStoreProductOption->hide();
    panelEdit->show();
    LayOut();
    FFrameEditStoreProductOption->RefreshOption(AOptionId);
    return true;
}

bool TFrameContentStoreProducts::EditorShown(const QWidget *AEditor) const
{
    // Both flags count: hiding panelEdit does not mark its children as hidden. isHidden also gives
    // the right answer while the page itself is off screen.
    return !panelEdit->isHidden() && !AEditor->isHidden();
}

void TFrameContentStoreProducts::resizeEvent(QResizeEvent *AEvent)
{
    TFendixContentFrame::resizeEvent(AEvent);
    LayOut();
}

void TFrameContentStoreProducts::LayOut()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    // The editor takes at most half the width: 380 of 1200, but 350 of 700 at 96 DPI.
    const int editWidth = qMin(px(kStoreContentEditWidth), width() / 2);
    // The editor's room is kept free even while panelEdit is hidden, so the table does not change
    // width when an editor opens. At a width of 1200 the table gets 804 and the editor starts at
    // 820.
    const int tableWidth = qMax(0, width() - editWidth - px(kStoreContentGap));
    panelBack->setGeometry(rect());
    panelContent->setGeometry(0, 0, tableWidth, height());
    // Both tables get the same rectangle, the hidden one too, so whichever RefreshContents shows
    // already has its size.
    FFrameShowStoreProducts->setGeometry(0, 0, tableWidth, height());
    FFrameShowStoreProductOptions->setGeometry(0, 0, tableWidth, height());
    panelEdit->setGeometry(width() - editWidth, 0, editWidth, height());
    FFrameEditStoreProduct->setGeometry(0, 0, editWidth, height());
    FFrameEditStoreProductOption->setGeometry(0, 0, editWidth, height());
}
