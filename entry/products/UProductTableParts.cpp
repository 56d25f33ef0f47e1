/*
 * Builds the table, pager, search box and group buttons that the product screens are put together
 * from, and joins them into two base frames. TFrameProductTable keeps the filtered products and
 * the page number, and its TProductTableArea copies one page of pointers into the rows the table
 * reads. TFrameProductGroupMenu keeps the groups, the selected id and the menu page, and its
 * TGroupButtons shows that page on reused buttons. The products belong to a list elsewhere, so the
 * table has to be cleared before they go.
 */
#include "UProductTableParts.h"

#include "UEntryPictures.h"
#include "UFendixButtons.h"
#include "UFendixEdits.h"
#include "UFendixLabels.h"
#include "UFendixPaginations.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFendixTableViews.h"
#include "UFrameNoResult.h"
#include "UFrameNotificationParts.h"
#include "UFrameParts.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "UStoreProductGroups.h"
#include "UStoreProducts.h"

#include <QEvent>
#include <QKeyEvent>

#include <utility>

namespace ProductTableParts {

TFendixTableView *MakeTable(QWidget *AParent, const char *AName, int ARowHeightPx,
                            std::initializer_list<TColumn> AColumns)
{
    // The parent given here owns the table, as with any Qt child widget, so callers hold a plain
    // pointer.
    auto *table = new TFendixTableView(AParent);
    table->setObjectName(QLatin1String(AName));
    table->SetStyleId(QStringLiteral("tables"));
    table->SetShowHeader(true);
    table->SetRowHeight(ARowHeightPx);
    table->SetAutoFitWidth(true);
    for (const TColumn &entry : AColumns) {
        TTableColumn *column = table->Columns().Add();
        column->SetFieldName(QLatin1String(entry.Field));
        column->SetWidth(entry.Width);
        column->SetMinWidth(1);
        column->SetAlignment(entry.Alignment);
        if (entry.HeaderKey != nullptr)
            column->SetTextLocaleId(QLatin1String(entry.HeaderKey));
        else
            column->SetText(QStringLiteral(" ")); // a margin: no caption (not its field's name)
    }
    return table;
}

TFendixTableView *MakeTable(QWidget *AParent, int ARowHeightPx,
                            std::initializer_list<TColumn> AColumns)
{
    return MakeTable(AParent, "tableProducts", ARowHeightPx, AColumns);
}

void ShowStoreProductCells(TFendixTableView *ATable)
{
    // The table hands its rows over as untyped pointers, so this may be set only on a table whose
    // rows are TStoreProduct objects. The field names must equal those given in the TColumn
    // entries; a cell of another field is left as the table prepared it.
    ATable->OnGetTableCellValue = [](QWidget *, void *AObject, const QString &AField,
                                     TTableFieldType, int, int, TTableCellValue &AValue) {
        const auto *product = static_cast<const TStoreProduct *>(AObject);
        if (product == nullptr)
            return;
        if (AField == QLatin1String("name")) {
            AValue.Value = product->GetName();
        } else if (AField == QLatin1String("optionCount")) {
            // The count is of the options attached to the product, read at the moment the cell is
            // asked for.
            AValue.Value = QString::number(product->OptionMappings().Count());
            AValue.Alignment = TAlignment::taCenter;
        } else if (AField == QLatin1String("price")) {
            AValue.Value = CurrencyText(product->GetPrice());
            AValue.Alignment = TAlignment::taRightJustify;
        }
    };
}

TFendixPagination *MakePagination(QWidget *AParent)
{
    auto *pager = new TFendixPagination(AParent);
    pager->setObjectName(QStringLiteral("pageProduct"));
    pager->SetStyleIdPagingButton(QStringLiteral("buttons-pagination-paging"));
    pager->SetStyleIdPagePanel(QStringLiteral("buttons-pagination-paging"));
    pager->SetStyleIdPageNumber(QStringLiteral("buttons-pagination"));
    pager->SetButtonWidth(32);
    pager->SetButtonMargin(6);
    pager->SetContentAlignment(TAlignment::taCenter);
    pager->SetImageCollection(EntryPictures());
    pager->SetImageIndexPrev(EntryPicture::kPrevious);
    pager->SetImageIndexPrevDisabled(EntryPicture::kPreviousDisabled);
    pager->SetImageIndexNext(EntryPicture::kNext);
    pager->SetImageIndexNextDisabled(EntryPicture::kNextDisabled);
    return pager;
}

} // namespace ProductTableParts

namespace ProductTableParts {

TProductTableArea::TProductTableArea(TFendixFormBase *AForm, int ARowHeightPx,
                                     std::initializer_list<TColumn> AColumns)
    : FForm(AForm)
{
    // The widgets are children of the form or of its page panel, and the area only points at them.
    // All start hidden, so the form shows nothing here until ShowPage, ShowNoResult or
    // ShowSkeleton is called.
    FTable = MakeTable(AForm, ARowHeightPx, AColumns);
    ShowStoreProductCells(FTable);
    FPagePanel = FrameParts::Make<TFendixPanel>(AForm, "panels-empty", "panelPages");
    FPager = MakePagination(FPagePanel);
    FSkeleton = TFendixFormBase::CreateForm<TFrameSkeletonRows>(AForm, ARowHeightPx);
    FSkeleton->hide();
    FNoResult = TFendixFormBase::CreateForm<TFrameNoResult>(AForm);
    FNoResult->hide();
    FTable->hide();
    FPagePanel->hide();
}

// Uses the table, so the area has to be destroyed while the form's child widgets still exist.
TProductTableArea::~TProductTableArea()
{
    // The table must not read the page's rows while it goes.
    FTable->ClearObjects();
}

void TProductTableArea::Clear()
{
    FTable->hide();
    FPagePanel->hide();
    FNoResult->hide();
    // The table was given the address of FRows, so it lets go of the rows before the list is
    // emptied. The skeleton is left as it is, since loading has its own calls.
    FTable->ClearObjects();
    FRows.clear();
}

void TProductTableArea::ShowPage(const QList<const TStoreProduct *> &AFound, int APageIndex,
                                 int ARowsPerPage, int APageCount, int ASelectedProductId)
{
    FRows.clear();
    // With 23 products at 10 a page, page 2 runs from 20 up to min(23, 30) = 23 and so has three
    // rows. A selected product at index 21 then gets the focus in row 1.
    const int first = APageIndex * ARowsPerPage;
    const int last = qMin(static_cast<int>(AFound.size()), first + ARowsPerPage);
    int focused = -1;
    for (int i = first; i < last; ++i) {
        // An id of 0 or less means no selection; focused then stays -1, as it does when the
        // selected product is on another page.
        if (ASelectedProductId > 0 && AFound[i]->GetStoreProductId() == ASelectedProductId)
            focused = i - first;
        // The row list holds plain void pointers, so const has to be cast away to store the
        // product. The readers in this code cast it back to const.
        FRows.append(const_cast<TStoreProduct *>(AFound[i]));
    }
    // Setting the rows focuses nothing by itself: only the selected product's row is focused.
    FTable->SetObjects(&FRows);
    FTable->SetFocusedIndex(focused);
    FTable->show();
    FNoResult->hide();
    // The count goes in before the index, so that the index lies within the pager's new range.
    FPager->SetPageCount(APageCount);
    FPager->SetPageIndex(APageIndex);
    // A single page needs no pager; LayOut still reserves the height it is given for the band.
    FPagePanel->setVisible(APageCount > 1);
}

void TProductTableArea::ShowNoResult(const QString &AKeyword)
{
    // Hides the table but leaves its rows in place, so Products still returns them; Clear is what
    // empties the list.
    FTable->hide();
    FPagePanel->hide();
    FNoResult->RefreshResult(AKeyword);
    FNoResult->show();
}

void TProductTableArea::ShowSkeleton()
{
    FSkeleton->show();
    // The skeleton has the same rectangle as the table, so it must be on top to cover it.
    FSkeleton->raise();
}

void TProductTableArea::HideSkeleton()
{
    FSkeleton->hide();
}

void TProductTableArea::LayOut(int ALeft, int ATop, int AWidth, int ABottom, int APagesPx)
{
    const auto px = [this](int ADesign) { return ScaledPixels(FForm, ADesign); };
    // ABottom is an edge, not a height: from top 60 to bottom 600 with 56 for the pages, the body
    // is 484 high and the page band starts at 544.
    const int body = qMax(0, ABottom - ATop - APagesPx);
    FTable->setGeometry(ALeft, ATop, AWidth, body);
    // Comes after the new geometry so that the cells are brought up to date for the new size.
    FTable->UpdateCells();
    FSkeleton->setGeometry(ALeft, ATop, AWidth, body);
    FNoResult->setGeometry(ALeft, ATop, AWidth, qMin(body, px(120)));
    FPagePanel->setGeometry(ALeft, ATop + body, AWidth, APagesPx);
    // The pager sits inside the page panel, so its position is relative to that panel: in a band
    // of 56 it starts at (56 - 36) / 2 = 10.
    FPager->setGeometry(0, (APagesPx - px(36)) / 2, AWidth, px(36));
}

const TStoreProduct *TProductTableArea::Product(int ARow) const
{
    // A row outside the page gives nullptr, so callers test the result before using it.
    if (ARow < 0 || ARow >= FRows.size())
        return nullptr;
    return static_cast<const TStoreProduct *>(FRows[ARow]);
}

QList<const TStoreProduct *> TProductTableArea::Products() const
{
    QList<const TStoreProduct *> page;
    page.reserve(FRows.size());
    for (void *object : FRows)
        page.append(static_cast<const TStoreProduct *>(object));
    return page;
}

TKeywordBox::TKeywordBox(TFendixFormBase *AFrame, std::function<void(const QString &)> AOnSearch)
    : QObject(AFrame), FFrame(AFrame),
      FEdit(FrameParts::Edit(AFrame, "edtKeyword", "edits-search")), FOnSearch(std::move(AOnSearch))
{
    FEdit->SetShowTitleLabel(false);
    FEdit->SetShowHintLabel(false);
    FEdit->SetKeyboardType(TKeyboardType::ktKorean);
    FEdit->SetPlaceholder(LocaleText(QStringLiteral("text.Orders.CreateOrders.SearchByMenuName")));
    // The inner edit is the widget that gets the keys and the focus, so the filter goes there and
    // not on the outer box.
    FEdit->InnerEdit()->installEventFilter(this);
}

void TKeywordBox::Shown(const QString &AKeyword)
{
    // Remembers the keyword the list now stands for. A search is started only when the text
    // differs from it, so the owner has to call this after each search; otherwise leaving the box
    // again would repeat it.
    FShown = AKeyword;
    if (FEdit->Text() != AKeyword)
        FEdit->SetText(AKeyword);
}

bool TKeywordBox::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AWatched == FEdit->InnerEdit()) {
        if (AEvent->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(AEvent)->key();
            // Taken here: passed on, the form's Enter would move the focus to its next edit,
            // which is this box again.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Enter does not search by itself. Moving the focus to the frame makes the edit
                // lose it, and the FocusOut branch below runs the search, so Enter and a click
                // elsewhere share one path.
                FFrame->setFocus(Qt::OtherFocusReason);
                return true;
            }
        } else if (AEvent->type() == QEvent::FocusOut) {
            // Spaces around the keyword are dropped before the comparison, so typing only a blank
            // after the shown keyword starts no new search.
            const QString keyword = FEdit->Text().trimmed();
            if (keyword != FShown)
                FOnSearch(keyword);
        }
    }
    // FocusOut is passed on even after a search, because the edit still has to do its own work on
    // losing the focus.
    return QObject::eventFilter(AWatched, AEvent);
}

TFendixButton *MakePageArrow(QWidget *AParent, const char *AName, int AImage, int AImageDisabled)
{
    auto *button = FrameParts::Make<TFendixButton>(AParent, "buttons-noborder", AName);
    button->SetImageCollection(EntryPictures());
    button->SetImageIndex(AImage);
    button->SetImageIndexDisabled(AImageDisabled);
    button->SetImageAlignment(TImageAlignment::iaCenter);
    return button;
}

TGroupButtons::TGroupButtons(TFendixFormBase *AForm, QWidget *APanel,
                             std::function<void(int)> AOnClicked)
    : FForm(AForm), FPanel(APanel), FOnClicked(std::move(AOnClicked))
{
}

void TGroupButtons::Show(const TStoreProductGroupList &AGroups, int AFirst, int ACount,
                         int ASelectedGroupId, bool AEnabled)
{
    // With 11 groups, a first of 7 and room for 7, the bound gives min(4, 7) = 4 buttons. A first
    // past the end gives a negative difference, which becomes 0, and the loop below then hides
    // every button.
    const int shown = qBound(0, AGroups.Count() - AFirst, ACount);
    for (int i = 0; i < shown; ++i) {
        // Buttons are made only when a page needs more than there are so far, and are kept for
        // later pages.
        if (i >= FButtons.size()) {
            auto *button =
                FrameParts::Make<TFendixButton>(FPanel, "buttons-tab-sidetab", "btnGroup");
            button->SetButtonType(TFendixButtonType::fbtRadio);
            FForm->ApplyStyle(button, {});
            // Connected once, when the button is made. The id is read from the property at the
            // click and not captured, because the same button stands for another group after the
            // page turns.
            QObject::connect(button, &TFendixControl::Clicked, FForm,
                             [this, button] { FOnClicked(button->property("groupId").toInt()); });
            FButtons.append(button);
        }
        const TStoreProductGroup *group = AGroups.GetItem(AFirst + i);
        TFendixButton *button = FButtons[i];
        button->SetText(group->GetName());
        button->setProperty("groupId", group->GetStoreProductGroupId());
        button->SetChecked(group->GetStoreProductGroupId() == ASelectedGroupId);
        button->setEnabled(AEnabled);
        button->show();
    }
    // Buttons left over from a fuller page are hidden, not deleted, so the shown ones are always
    // the first in the list.
    for (qsizetype i = shown; i < FButtons.size(); ++i)
        FButtons[i]->hide();
}

void TGroupButtons::SetEnabled(bool AValue)
{
    // Reaches the hidden buttons too, though Show sets the state again on those it brings back.
    for (TFendixButton *button : FButtons)
        button->setEnabled(AValue);
}

void TGroupButtons::LayOut(int AWidthPx, int AHeightPx, int APitchPx)
{
    int y = 0;
    for (TFendixButton *button : FButtons) {
        button->setGeometry(0, y, AWidthPx, AHeightPx);
        // Asks isHidden and not isVisible: a button inside a panel that is itself still hidden is
        // not visible, yet it must take up its place. With a pitch of 56 the shown buttons land at
        // 0, 56 and 112.
        if (!button->isHidden())
            y += APitchPx;
    }
}

QList<TFendixButton *> TGroupButtons::Shown() const
{
    QList<TFendixButton *> shown;
    for (TFendixButton *button : FButtons)
        if (!button->isHidden())
            shown.append(button);
    return shown;
}

int GroupPageIndex(const TStoreProductGroupList &AGroups, int AGroupId, int APerPage)
{
    // Id 0 stands for all groups and has no button of its own here, so it leads to the first page,
    // as does an id that is not in the list.
    if (AGroupId <= 0 || APerPage <= 0)
        return 0;
    // The page follows from the position in the list: the group at index 9 with 7 a page is on
    // page 9 / 7 = 1.
    for (int i = 0; i < AGroups.Count(); ++i)
        if (AGroups.GetItem(i)->GetStoreProductGroupId() == AGroupId)
            return i / APerPage;
    return 0;
}

} // namespace ProductTableParts

// ---- The products table frame -------------------------------------------------------------------

TFrameProductTable::TFrameProductTable(QWidget *AParent, const char *AName, int ARowHeightPx,
                                       int ARowsPerPage,
                                       std::initializer_list<ProductTableParts::TColumn> AColumns)
    : TFendixFormBase(AParent), FProducts(std::make_unique<TStoreProductList>()),
      FRowsPerPage(ARowsPerPage)
{
    setObjectName(QLatin1String(AName));
    lblTitle = FrameParts::Label(this, "labels-subtitle1", "lblTitle");
    lblTitle->SetEllipsis(true);
    FArea = std::make_unique<ProductTableParts::TProductTableArea>(this, ARowHeightPx, AColumns);
    connect(FArea->Table(), &TFendixTableView::TableCellClick, this,
            [this](void *, int ARow, int, const QString &) { ClickRow(ARow); });
    connect(FArea->Pager(), &TFendixPagination::PageIndexChanged, this, [this](int APage) {
        // A report of the page already shown is dropped, and so is a turn while the frame is busy;
        // the page then stays as it is.
        if (APage != FPageIndex && !Busy())
            ShowPage(APage);
    });
}

// The area is a member, so it is destroyed before the QWidget base deletes the child widgets, and
// its destructor still finds the table. It needs the destructor here, where the member types are
// complete.
TFrameProductTable::~TFrameProductTable() = default;

TFendixTableView *TFrameProductTable::Table() const
{
    return FArea->Table();
}

TFendixPagination *TFrameProductTable::Pagination() const
{
    return FArea->Pager();
}

TFendixPanel *TFrameProductTable::PagePanel() const
{
    return FArea->PagePanel();
}

TFrameNoResult *TFrameProductTable::NoResult() const
{
    return FArea->NoResult();
}

QWidget *TFrameProductTable::Skeleton() const
{
    return FArea->Skeleton();
}

QList<const TStoreProduct *> TFrameProductTable::PageProducts() const
{
    return FArea->Products();
}

void TFrameProductTable::ClearTable()
{
    // The table lets go of its rows first, then the filtered pointers are dropped. Call this
    // before the products themselves are replaced.
    FArea->Clear();
    FFilteredList.clear();
    // With a count of 0, ShowPage refuses any index until a new result sets FPageCount again; the
    // index -1 says that no page is shown.
    FPageCount = 0;
    FPageIndex = -1;
}

void TFrameProductTable::ShowPage(int APageIndex)
{
    if (APageIndex < 0 || APageIndex >= FPageCount)
        return;
    // Set before the pager gets its index: should the pager report that change, the handler in the
    // constructor sees an equal index and does not call ShowPage again.
    FPageIndex = APageIndex;
    FArea->ShowPage(FFilteredList, FPageIndex, FRowsPerPage, FPageCount, FSelectedProductId);
    LayOut();
    FArea->Table()->Repaint();
}

void TFrameProductTable::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    LayOut();
}

// ---- The left menu ------------------------------------------------------------------------------

TFrameProductGroupMenu::TFrameProductGroupMenu(QWidget *AParent, const TNames &ANames)
    : TFendixContentFrame(AParent), FGroups(std::make_unique<TStoreProductGroupList>())
{
    using FrameParts::Make;
    setObjectName(QLatin1String(ANames.Frame));
    panelBack = Make<TFendixPanel>(this, "panels-background", ANames.Back);
    lblTitle = FrameParts::Label(this, "labels-body1-medium-black", "lblTitle",
                                 "text.Stores.StoreProducts.Commons.Group", "그룹");
    btnAll = Make<TFendixButton>(this, "buttons-tab-sidetab", "btnAll");
    btnAll->SetButtonType(TFendixButtonType::fbtRadio);
    btnAll->SetText(QStringLiteral("전체 메뉴"));
    btnAll->SetChecked(true);
    panelGroups = Make<TFendixPanel>(this, "panels-empty", ANames.Groups);
    panelPages = Make<TFendixPanel>(this, "panels-empty", ANames.Pages);
    btnPrev = ProductTableParts::MakePageArrow(panelPages, "btnPrev", EntryPicture::kPrevious,
                                               EntryPicture::kPreviousDisabled);
    btnNext = ProductTableParts::MakePageArrow(panelPages, "btnNext", EntryPicture::kNext,
                                               EntryPicture::kNextDisabled);
    // A group button sends its group's id and btnAll sends 0, so both kinds of click go through
    // SendLeftMenu.
    FGroupButtons = std::make_unique<ProductTableParts::TGroupButtons>(
        this, panelGroups, [this](int AGroupId) { SendLeftMenu(AGroupId); });
    // Both panels stay hidden until DrawGroups, when the groups and the number of pages are known.
    panelGroups->hide();
    panelPages->hide();
    connect(btnAll, &TFendixControl::Clicked, this, [this] { SendLeftMenu(0); });
}

TFrameProductGroupMenu::~TFrameProductGroupMenu() = default;

QList<TFendixButton *> TFrameProductGroupMenu::ShownGroupButtons() const
{
    return FGroupButtons->Shown();
}

int TFrameProductGroupMenu::MadeButtonCount() const
{
    return FGroupButtons->MadeCount();
}

void TFrameProductGroupMenu::MovePage(int APageIndex, bool AMoveToCurrentGroupPage)
{
    // FGroupsPerPage and FPageCount have to be up to date before this call. The flag wins over
    // APageIndex; with a negative index and no flag the present page is kept.
    if (AMoveToCurrentGroupPage)
        FPageIndex = ProductTableParts::GroupPageIndex(*FGroups, FSelectedGroupId, FGroupsPerPage);
    else if (APageIndex >= 0)
        FPageIndex = qMin(APageIndex, qMax(0, FPageCount - 1));
    // Also catches a kept page that no longer exists: on page 4 when only 3 pages are left, the
    // menu falls back to page 2. Without pages the index is 0.
    FPageIndex = qBound(0, FPageIndex, qMax(0, FPageCount - 1));
}

void TFrameProductGroupMenu::DrawGroups(bool AEnabled)
{
    panelPages->setVisible(FPageCount > 1);
    btnPrev->setEnabled(FPageIndex > 0);
    // On the last of 3 pages, 2 + 1 < 3 fails and the arrow is disabled.
    btnNext->setEnabled(FPageIndex + 1 < FPageCount);
    btnAll->SetChecked(FSelectedGroupId == 0);
    // Page 1 with 7 groups a page starts at group index 7. AEnabled reaches the group buttons
    // only; btnAll and the arrows do not follow it.
    FGroupButtons->Show(*FGroups, FPageIndex * FGroupsPerPage, FGroupsPerPage, FSelectedGroupId,
                        AEnabled);
    panelGroups->show();
}

void TFrameProductGroupMenu::SetGroupButtonsEnabled(bool AValue)
{
    FGroupButtons->SetEnabled(AValue);
}

void TFrameProductGroupMenu::LayOutGroups(int AWidthPx, int AHeightPx, int APitchPx)
{
    FGroupButtons->LayOut(AWidthPx, AHeightPx, APitchPx);
}

void TFrameProductGroupMenu::resizeEvent(QResizeEvent *AEvent)
{
    TFendixContentFrame::resizeEvent(AEvent);
    LayOut();
}
