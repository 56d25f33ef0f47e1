/*
 * Lists a store's options in a paged table with a title, an add button and a pager. RefreshOptions
 * empties the view and starts an asynchronous read; its answer is filtered by keyword into
 * FFilteredList, and ShowPage cuts one page of that into FPageList and FPageObjects for the table.
 * These lists hold bare pointers to options in FOptions, so they are emptied before it is. Row
 * clicks and the add button both end in EditOption, which keeps the id of the marked option.
 * FDataUpdating holds off input while a read runs, and FReadSerial drops answers that a later read
 * has overtaken.
 */
#include "UFrameShowStoreProductOptions.h"

#include "UEntryPictures.h"
#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFendixPaginations.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFendixTableViews.h"
#include "UFrameNoResult.h"
#include "UFrameNotificationParts.h"
#include "UFrameParts.h"
#include "ULifetimes.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "UProductPages.h"
#include "UProductTableParts.h"
#include "UStoreProductEditorParts.h"
#include "UStoreProductOptions.h"

#include <QFontMetrics>

namespace {

// Design sizes.
constexpr int kOptionsSide = 24;
constexpr int kOptionsTitleTop = 20;
constexpr int kOptionsTitleHeight = 32;
constexpr int kOptionsTitleMaxWidth = 230;
constexpr int kOptionsAddWidth = 96;
constexpr int kOptionsAddHeight = 32;
// Used for the skeleton as well, so its placeholder rows are as high as the real ones.
constexpr int kOptionsRowHeight = 44;
constexpr int kOptionsPagesHeight = 52;
constexpr int kOptionsPerPage = 10;

} // namespace

TFrameShowStoreProductOptions::TFrameShowStoreProductOptions(QWidget *AParent)
    : TFendixFormBase(AParent), FOptions(std::make_unique<TStoreProductOptionList>())
{
    using FrameParts::Make;
    setObjectName(QStringLiteral("FrameShowStoreProductOptions"));
    panelMain = Make<TFendixPanel>(this, "panels-background", "panelMain");
    lblTitle = FrameParts::Label(panelMain, "labels-subtitle1", "lblTitle");
    lblTitle->SetEllipsis(true);
    btnAddOption = Make<TFendixButton>(panelMain, "buttons-outlined-small-primary", "btnAddOption");
    btnAddOption->SetTextLocaleId(QStringLiteral("text.Stores.StoreProducts.Options.AddOption"));
    btnAddOption->SetText(QStringLiteral("옵션 추가"));
    tblOptions =
        ProductTableParts::MakeTable(panelMain, "tblOptions", kOptionsRowHeight,
                                     {{"margin-left", nullptr, 16, TAlignment::taLeftJustify},
                                      {"name", "text.Stores.StoreProducts.Options.TitleOptionName",
                                       302, TAlignment::taLeftJustify},
                                      {"gap", nullptr, 8, TAlignment::taLeftJustify},
                                      {"price", "text.Stores.StoreProducts.Products.ProductPrice",
                                       74, TAlignment::taRightJustify},
                                      {"margin-right", nullptr, 16, TAlignment::taLeftJustify}});
    // The row of the option in the editor stands out.
    tblOptions->SetUseShowRowFocus(true);
    // The cast relies on ShowPage filling the table with TStoreProductOption pointers only. The
    // margin and gap columns match neither field name, so their cells stay as the table prepared
    // them.
    tblOptions->OnGetTableCellValue = [](QWidget *, void *AObject, const QString &AField,
                                         TTableFieldType, int, int, TTableCellValue &AValue) {
        const auto *option = static_cast<const TStoreProductOption *>(AObject);
        if (option == nullptr)
            return;
        if (AField == QLatin1String("name")) {
            AValue.Value = option->GetName();
        } else if (AField == QLatin1String("price")) {
            AValue.Value = CurrencyText(option->GetPrice());
            AValue.Alignment = TAlignment::taRightJustify;
        }
    };
    connect(tblOptions, &TFendixTableView::TableCellClick, this,
            [this](void *, int ARow, int, const QString &) { RowClicked(ARow); });
    panelPages = Make<TFendixPanel>(panelMain, "panels-empty", "panelPages");
    pgOptions = new TFendixPagination(panelPages);
    pgOptions->setObjectName(QStringLiteral("pgOptions"));
    pgOptions->SetStyleIdPagingButton(QStringLiteral("buttons-pagination-paging"));
    pgOptions->SetStyleIdPagePanel(QStringLiteral("buttons-pagination-paging"));
    pgOptions->SetStyleIdPageNumber(QStringLiteral("buttons-pagination"));
    pgOptions->SetButtonWidth(32);
    pgOptions->SetButtonMargin(6);
    pgOptions->SetContentAlignment(TAlignment::taCenter);
    pgOptions->SetImageCollection(EntryPictures());
    pgOptions->SetImageIndexPrev(EntryPicture::kPrevious);
    pgOptions->SetImageIndexPrevDisabled(EntryPicture::kPreviousDisabled);
    pgOptions->SetImageIndexNext(EntryPicture::kNext);
    pgOptions->SetImageIndexNextDisabled(EntryPicture::kNextDisabled);
    // ShowPage sets FPageIndex before it calls SetPageIndex, so a signal raised by that call
    // compares equal here and does not lead back into ShowPage.
    connect(pgOptions, &TFendixPagination::PageIndexChanged, this, [this](int APage) {
        if (APage != FPageIndex && !FDataUpdating)
            ShowPage(APage);
    });
    connect(btnAddOption, &TFendixButton::Clicked, this, [this] {
        if (!FDataUpdating)
            EditOption(0);
    });
    // Skeleton, no-result frame and table share the same area under the title, so all start hidden
    // and the state of the read decides which of them shows.
    FFrameSkeleton = CreateForm<TFrameSkeletonRows>(panelMain, kOptionsRowHeight);
    FFrameSkeleton->hide();
    FFrameNoResult = CreateForm<TFrameNoResult>(panelMain);
    FFrameNoResult->hide();
    tblOptions->hide();
    panelPages->hide();
}

TFrameShowStoreProductOptions::~TFrameShowStoreProductOptions()
{
    // The table is a child widget, which the QWidget base destroys only after this class's
    // members, FOptions among them, are gone. It lets go of its row pointers first.
    tblOptions->ClearObjects();
}

void TFrameShowStoreProductOptions::ClearContents()
{
    tblOptions->hide();
    panelPages->hide();
    FFrameNoResult->hide();
    // The table and the three lists point at options that FOptions holds, so they let go before
    // ClearList. FSelectedOptionId is not reset here.
    tblOptions->ClearObjects();
    FFilteredList.clear();
    FPageList.clear();
    FPageObjects.clear();
    FOptions->ClearList();
    FKeyword.clear();
    lblTitle->SetText({});
    FPageCount = 0;
    // With a page count of 0, ShowPage turns down every index until a read has filled the list
    // again; -1 says that no page is shown.
    FPageIndex = -1;
}

void TFrameShowStoreProductOptions::ShowSkeleton()
{
    FFrameSkeleton->show();
    // The skeleton covers the same rectangle as its sibling views, so it has to be on top to be
    // seen.
    FFrameSkeleton->raise();
}

void TFrameShowStoreProductOptions::HideSkeleton()
{
    FFrameSkeleton->hide();
}

void TFrameShowStoreProductOptions::SetDataUpdating(bool AValue)
{
    // The signal reports real changes only: a refresh started while another one runs does not
    // announce true twice. The flag is set before the signal, so a slot asking DataUpdating() gets
    // the new value.
    if (AValue == FDataUpdating)
        return;
    FDataUpdating = AValue;
    btnAddOption->setEnabled(!AValue);
    tblOptions->setEnabled(!AValue);
    emit DataUpdatingChanged(AValue);
}

void TFrameShowStoreProductOptions::RefreshOptions(int ASelectedOptionId, const QString &AKeyword,
                                                   int APageIndex)
{
    // This also empties FKeyword, so the new keyword can be stored only afterwards.
    ClearContents();
    FSelectedOptionId = ASelectedOptionId;
    FKeyword = AKeyword;
    ShowSkeleton();
    SetDataUpdating(true);
    // If a second refresh starts while the first is pending, FReadSerial goes from 1 to 2. The
    // answer that carries 1 is then dropped, and the skeleton and busy state stay until the second
    // answer comes.
    const quint64 serial = ++FReadSerial;
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    FOptions->ReadStoreProductOptionsAsync(
        StoreProductEditorParts::CurrentStoreId(), {},
        [this, alive, serial, APageIndex](TObject *) {
            // The lifetime test has to come first, since reading FReadSerial already touches this
            // object.
            if (!alive.IsAlive() || serial != FReadSerial)
                return;
            // An empty keyword keeps every option. Otherwise the match is case-sensitive and may
            // sit anywhere in the name: "ice" finds "Rice" but not "Ice".
            for (TStoreProductOption *option : *FOptions)
                if (FKeyword.isEmpty() || option->GetName().contains(FKeyword, Qt::CaseSensitive))
                    FFilteredList.append(option);
            HideSkeleton();
            SetDataUpdating(false);
            const int count = static_cast<int>(FFilteredList.size());
            lblTitle->SetText(
                FKeyword.isEmpty()
                    ? FormatLocaleTexts(LocaleText(QStringLiteral("formats.all-option-count")),
                                        {QString::number(count)})
                    : FormatLocaleTexts(LocaleText(QStringLiteral(
                                            "text.Stores.StoreProducts.Commons.SearchResult")),
                                        {FKeyword, QString::number(count)}));
            // The title is as wide as its text, so a new text needs a new layout, also on the
            // paths below that return before ShowPage.
            LayOut();
            // The unfiltered count decides here. A keyword without a match in a store that does
            // have options goes on to the no-result frame instead.
            if (FOptions->Count() == 0) {
                // Nothing to list: the editor opens on a new option at once.
                EditOption(0);
                return;
            }
            if (count == 0) {
                FFrameNoResult->RefreshResult(FKeyword);
                FFrameNoResult->show();
                return;
            }
            FPageCount = ProductPages::PageCount(count, kOptionsPerPage);
            int selectedRow = -1;
            // The search stops at the first match and is skipped when no option is selected;
            // selectedRow then stays -1. The row counts within the filtered list, so index 23 lies
            // on zero-based page 2.
            for (int i = 0; i < count && FSelectedOptionId > 0 && selectedRow < 0; ++i)
                if (FFilteredList[i]->GetStoreProductOptionId() == FSelectedOptionId)
                    selectedRow = i;
            ShowPage(ProductPages::PageToShow(APageIndex, count, selectedRow, kOptionsPerPage));
        },
        [this, alive, serial](TObject *, int, const TGqlErrors &, const QString &) {
            if (!alive.IsAlive() || serial != FReadSerial)
                return;
            // A failed read ends in an empty view and a toast: neither the table nor the no-result
            // frame is shown.
            ClearContents();
            StoreProductEditorParts::Toast(QStringLiteral("errors.store-option.read-error"),
                                           TToastType::totWarning);
            HideSkeleton();
            SetDataUpdating(false);
        });
}

void TFrameShowStoreProductOptions::ShowPage(int APageIndex)
{
    if (APageIndex < 0 || APageIndex >= FPageCount)
        return;
    FPageIndex = APageIndex;
    FPageList.clear();
    FPageObjects.clear();
    // For page 2 of 23 options, first is 20 and last is min(23, 30) = 23, which gives three rows.
    // A selected option at index 21 is focused as row 1; when it lies on another page, focused
    // stays -1 and no row is marked.
    const int first = APageIndex * kOptionsPerPage;
    const int last = qMin(static_cast<int>(FFilteredList.size()), first + kOptionsPerPage);
    int focused = -1;
    for (int i = first; i < last; ++i) {
        if (FFilteredList[i]->GetStoreProductOptionId() == FSelectedOptionId)
            focused = i - first;
        FPageList.append(FFilteredList[i]);
        FPageObjects.append(FFilteredList[i]);
    }
    // Setting the rows and the focus opens no editor: only a click does.
    FSettingRows = true;
    tblOptions->SetObjects(&FPageObjects);
    tblOptions->SetFocusedIndex(focused);
    FSettingRows = false;
    tblOptions->show();
    pgOptions->SetPageCount(FPageCount);
    pgOptions->SetPageIndex(FPageIndex);
    panelPages->setVisible(FPageCount > 1);
    LayOut();
    tblOptions->Repaint();
}

void TFrameShowStoreProductOptions::RowClicked(int ARow)
{
    // The range test guards the lookup below, as ARow counts from the top of the shown page and
    // not of the filtered list.
    if (FDataUpdating || FSettingRows || ARow < 0 || ARow >= FPageList.size())
        return;
    EditOption(FPageList[ARow]->GetStoreProductOptionId());
}

void TFrameShowStoreProductOptions::EditOption(int AOptionId)
{
    // rows[i] is the id of the option in table row i of the shown page.
    QList<int> rows;
    for (const TStoreProductOption *option : FPageList)
        rows.append(option->GetStoreProductOptionId());
    // Without an OnEditOption handler the request counts as accepted. The returned id replaces
    // FSelectedOptionId, so later ShowPage calls mark that option.
    FSelectedOptionId = StoreProductEditorParts::EditFromTable(
        tblOptions, rows, AOptionId, FSelectedOptionId,
        [this](int AId) { return !OnEditOption || OnEditOption(AId); });
}

void TFrameShowStoreProductOptions::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    LayOut();
}

void TFrameShowStoreProductOptions::LayOut()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    panelMain->setGeometry(rect());
    const int side = px(kOptionsSide);
    const int inner = qMax(0, width() - 2 * side);
    // The width is that of the text, capped at 230 design pixels; a longer title is cut with an
    // ellipsis.
    const int titleWidth =
        qMin(px(kOptionsTitleMaxWidth), FrameParts::TextWidth(lblTitle, lblTitle->Text()));
    lblTitle->setGeometry(side, px(kOptionsTitleTop), titleWidth, px(kOptionsTitleHeight));
    btnAddOption->setGeometry(side + inner - px(kOptionsAddWidth),
                              px(kOptionsTitleTop)
                                  + (px(kOptionsTitleHeight) - px(kOptionsAddHeight)) / 2,
                              px(kOptionsAddWidth), px(kOptionsAddHeight));
    const int top = px(kOptionsTitleTop) + px(kOptionsTitleHeight) + px(8);
    const int pages = px(kOptionsPagesHeight);
    // With unscaled sizes, top is 20 + 32 + 8 = 60, so a height of 600 leaves 600 - 60 - 52 = 488
    // for the body. The lower bound keeps a very small frame from giving a negative height.
    const int body = qMax(0, height() - top - pages);
    tblOptions->setGeometry(side, top, inner, body);
    tblOptions->UpdateCells();
    FFrameSkeleton->setGeometry(side, top, inner, body);
    FFrameNoResult->setGeometry(side, top, inner, qMin(body, px(120)));
    panelPages->setGeometry(side, top + body, inner, pages);
    // Centres the 36-pixel pager in its 52-pixel panel, 8 pixels from the top when unscaled.
    pgOptions->setGeometry(0, (pages - px(36)) / 2, inner, px(36));
}
