/*
 * Shows a store's deposit history with a delivery agency as a paged table under a set of filters,
 * next to the total of the transactions in the same period. A filter handler updates its own
 * field, then calls RefreshContents for the rows and RefreshTotalDeposit for the sum. The two
 * reads run apart, and each has a serial number that lets a reply be dropped once a newer request
 * exists. FHistories holds the rows and the table's callbacks look them up there by index, while
 * FRows hands the table its row objects. FFilling marks selections made by code, so that the
 * boxes' signals start no read. Construction reads nothing: the skeleton stays up until
 * RefreshContents has been called and its reply shown.
 */
#include "UFrameContentDepositHistories.h"

#include "UAgencyLogoCollections.h"
#include "UConvertUtils.h"
#include "UDeliveryAgencies.h"
#include "UDeliveryAgencyDepositHistories.h"
#include "UDeliveryAgencyDepositTotals.h"
#include "UDeliveryAgencyStores.h"
#include "UDepositHistoryRules.h"
#include "UDueTimers.h"
#include "UEnumWire.h"
#include "UFendixButtons.h"
#include "UFendixDropDownControlBoxes.h"
#include "UFendixKitHost.h"
#include "UFendixLabels.h"
#include "UFendixPaginations.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFendixScrollBoxes.h"
#include "UFendixTableViews.h"
#include "UFrameParts.h"
#include "UFrmSelectDate.h"
#include "UFrmToastMessage.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "USalesPageParts.h"
#include "USalesPictures.h"
#include "UStores.h"
#include "USystemTimes.h"
#include "UTypes.Messages.h"
#include "UUsers.h"
#include "UWindowMessageQueue.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace CompletedOrders;
using namespace DepositHistories;

namespace {

// Design sizes at 96 DPI.
constexpr int kDepSide = 24;
constexpr int kDepRowHeight = 40;
constexpr int kDepButtonWidth = 76;
constexpr int kDepGap = 8;
constexpr int kDepTableRow = 44;
constexpr int kDepHeader = 40;
constexpr int kDepPagesHeight = 40;
constexpr int kDepBottomMargin = 16;
constexpr int kDepScrollBarWidth = 8;
// The refresh line ("- 2026-12-16 04:05 기준").
constexpr int kDepRefreshWidth = 170;
constexpr int kDepGroup = 63;

const QColor kDepBlue(0, 114, 255);
const QColor kDepRed(255, 82, 82);

// Rounds to a whole number, halves away from zero, before grouping: 1234.5 is shown as 1235 and
// -1234.5 as -1235.
QString Amount(double AValue)
{
    return GroupedDigits(std::llround(AValue));
}

} // namespace

TFrameContentDepositHistories::TFrameContentDepositHistories(QWidget *AParent)
    : TFendixContentFrame(AParent), FHistories(std::make_unique<TDeliveryAgencyDepositHistory>()),
      FDeliveryAgencyStore(std::make_unique<TDeliveryAgencyStore>()),
      tmrReadTotalDeposit(std::make_unique<TDueTimer>([this] { ReadTotal(); }))
{
    setObjectName(QStringLiteral("FrameContentDepositHistories"));
    // The order matters: BuildTable puts the table on panelMain, which BuildControls makes, and
    // InitializeFilters sets selections on the boxes.
    BuildControls();
    BuildTable();
    InitializeFilters();
    panelSkeleton->show();
    tableHistories->hide();
}

TFrameContentDepositHistories::~TFrameContentDepositHistories()
{
    // A read may still be running. Its reply finds the frame gone and does nothing, so PageRead
    // can no longer take the wait cursor down.
    FWaitCursor.Set(false);
    // The table was given the address of FRows, whose entries point into FHistories. Members are
    // destroyed before QWidget deletes its child widgets, so the table has to let go of the rows
    // while they still exist.
    tableHistories->ClearObjects();
}

TFrameContentDepositHistories *TFrameContentDepositHistories::Attach(QWidget *AParent)
{
    auto *page = CreateForm<TFrameContentDepositHistories>(AParent);
    page->show();
    return page;
}

void TFrameContentDepositHistories::BuildControls()
{
    using FrameParts::Make;
    // A page lower than its filters and the rows' least room scrolls them; the page buttons
    // stay at its bottom, and the bar stands in the right margin.
    const SalesPageParts::TScrollingContent scrolling =
        SalesPageParts::ScrollingContent(this, "panelMain");
    sbContent = scrolling.Box;
    panelMain = scrolling.Content;
    sbVert = scrolling.Bar;
    // A child of the frame rather than of panelMain, so scrolling the content does not move it.
    panelFoot = Make<TFendixPanel>(this, "panels-background", "panelFoot");
    panelFilters = Make<TFendixPanel>(panelMain, "panels-background", "panelFilters");
    FPeriodButtons = std::make_unique<SalesPageParts::TPeriodButtons>(
        panelFilters, kDepGroup,
        std::array<SalesPageParts::TPeriodButtons::TCaption, 4>{
            {{nullptr, "당일"}, {nullptr, "1주일"}, {nullptr, "1개월"}, {nullptr, "직접설정"}}});
    lblSelectDate =
        FrameParts::Label(panelFilters, "labels-captions-regular-grey", "lblSelectDate");
    lblSelectDate->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    lblSelectDate->SetEllipsis(true);
    // Where the row is narrow the period breaks after its "~" rather than lose its end.
    lblSelectDate->SetMultiLine(true);
    // The order of the items is fixed by the code below: index 1 is the settlement basis, both in
    // the box's handler and in SetStandardTime.
    dropStandardTime = SalesPageParts::ChoiceBox(panelFilters, "dropStandardTime",
                                                 {"운영(00시) 기준", "정산(07시) 기준"});
    dropCategories =
        Make<TFendixDropDownSelectBox>(panelFilters, "dropdownboxes", "dropCategories");
    dropCategories->SetShowHintLabel(false);
    dropCategories->SetShowTitleLabel(false);
    // The texts are kept because CategoriesBoxText builds the closed box's caption from them.
    // Their order gives the indices that FCategorySelection holds.
    FCategoryTexts = CategoryItemTexts();
    for (const QString &text : FCategoryTexts)
        dropCategories->Items().Add()->SetText(text);
    // The caption comes from FCategorySelection and replaces the box's own text, so it follows the
    // selection rules even where a click in the list was turned into another selection.
    dropCategories->OnCustomizeText = [this](QObject *, QString &AText, bool &AHandled) {
        AText = CategoriesBoxText();
        AHandled = true;
    };
    // Index 1 means oldest first, which is the ascending order in SetSortAscending.
    dropSort = SalesPageParts::ChoiceBox(panelFilters, "dropSort", {"최신 순", "오래된 순"});
    dropDeliveryAgencyStores =
        Make<TFendixDropDownItemBox>(panelFilters, "dropdownboxes", "dropDeliveryAgencyStores");
    dropDeliveryAgencyStores->SetShowHintLabel(false);
    dropDeliveryAgencyStores->SetShowTitleLabel(false);
    dropDeliveryAgencyStores->SetImageCollectionItems(DeliveryAgencyLogoCollection());

    panelTotalDeposit =
        Make<TFendixPanel>(panelMain, "panels-rounded-light-grey", "panelTotalDeposit");
    lblTitleTotal = FrameParts::Label(panelTotalDeposit, "labels-captions-regular-grey",
                                      "lblTitleTotal", "text.marvomoneyHistories.titleTotal");
    lblTitleTotal->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    lblTotalDeposit =
        FrameParts::Label(panelTotalDeposit, "labels-captions-medium-primary", "lblTotalDeposit");
    lblTotalDeposit->SetAlignment(TAlignment::taRightJustify);
    lblTotalDeposit->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    // The dots, the sum and the failure panel share the same room in the box. RefreshTotalDeposit
    // and ReadTotal switch between them, hiding the other two whenever one is shown.
    lblLoadingTotal = FrameParts::Label(panelTotalDeposit, "labels-captions-regular-grey",
                                        "lblLoadingTotal", nullptr, "···");
    lblLoadingTotal->SetAlignment(TAlignment::taRightJustify);
    lblLoadingTotal->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    panelFailTotal = Make<TFendixPanel>(panelTotalDeposit, "panel-noborder", "panelFailTotal");
    lblFailTotal = FrameParts::Label(panelFailTotal, "labels-captions-regular-red", "lblFailTotal",
                                     "text.marvomoneyHistories.failLoadTotalMarvomoney");
    lblFailTotal->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    btnRetryTotal =
        Make<TFendixButton>(panelFailTotal, "buttons-outlined-small-normal", "btnRetryTotal");
    btnRetryTotal->SetTextLocaleId(QStringLiteral("text.Commons.TryAgain"));
    panelFailTotal->hide();

    panelSkeleton = Make<TFendixPanel>(panelMain, "panels-background", "panelSkeleton");
    // As many placeholder rows as a page can hold, since the number of rows is not known before
    // the reply.
    SalesPageParts::AddSkeletonRows(panelSkeleton, kPageSize);
    panelNoResult = Make<TFendixPanel>(panelMain, "panels-background", "panelNoResult");
    auto *noResult = FrameParts::Label(panelNoResult, "labels-body1-regular-grey", "lblNoResult",
                                       "text.marvomoneyHistories.noResult");
    noResult->SetAlignment(TAlignment::taCenter);
    noResult->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    panelNoResult->hide();
    panelError = Make<TFendixPanel>(panelMain, "panels-background", "panelError");
    auto *error = FrameParts::Label(panelError, "labels-body1-regular-grey", "lblError",
                                    "text.marvomoneyHistories.errorRead");
    error->SetAlignment(TAlignment::taCenter);
    error->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    panelError->hide();
    pageHistories = Make<TFendixPagination>(panelFoot, "", "pageHistories");
    SalesPictures::DressPagination(pageHistories);
    pageHistories->hide();
    lblRefreshTime = FrameParts::Label(panelFoot, "labels-captions-regular-grey", "lblRefreshTime");
    lblRefreshTime->SetAlignment(TAlignment::taRightJustify);

    for (TPeriodButton kind : {TPeriodButton::pbToday, TPeriodButton::pbOneWeek,
                               TPeriodButton::pbOneMonth, TPeriodButton::pbSelectDate})
        connect(FPeriodButtons->Button(kind), &TFendixButton::Clicked, this,
                [this, kind] { PressPeriodButton(kind); });
    // The guard keeps a selection set by code, as in InitializeFilters, from coming back as a
    // user's choice and starting reads.
    connect(dropStandardTime, &TFendixDropDownItemBox::DropDownItemSelected, this,
            [this](int AIndex, TDropDownCollectionItem *) {
                if (!FFilling)
                    SetStandardTime(AIndex == 1 ? TStandardTime::stSettlement
                                                : TStandardTime::stOperation);
            });
    connect(dropSort, &TFendixDropDownItemBox::DropDownItemSelected, this,
            [this](int AIndex, TDropDownCollectionItem *) {
                if (!FFilling)
                    SetSortAscending(AIndex == 1);
            });
    connect(dropDeliveryAgencyStores, &TFendixDropDownItemBox::DropDownItemSelected, this,
            [this](int AIndex, TDropDownCollectionItem *) {
                if (!FFilling)
                    ChooseAgencyItem(AIndex);
            });
    // Ticking and unticking go the same way: ChooseCategory works out the new selection from the
    // index and the selection held here, not from the box's state.
    connect(dropCategories, &TFendixDropDownSelectBox::DropDownItemSelected, this,
            [this](int AIndex, TDropDownCollectionItem *) {
                if (!FFilling)
                    ChooseCategory(AIndex);
            });
    connect(dropCategories, &TFendixDropDownSelectBox::DropDownItemUnselected, this,
            [this](int AIndex, TDropDownCollectionItem *) {
                if (!FFilling)
                    ChooseCategory(AIndex);
            });
    // The reads wait for the list to close, so ticking several categories in a row costs one read
    // of the rows and one of the sum.
    connect(dropCategories, &TFendixDropDownSelectBox::DropDownClosed, this,
            [this] { CloseCategories(); });
    connect(btnRetryTotal, &TFendixButton::Clicked, this, [this] { RefreshTotalDeposit(); });
    // Turning a page reads the rows alone: the sum covers the whole period and is the same on
    // every page.
    connect(pageHistories, &TFendixPagination::PageIndexChanged, this,
            [this](int AIndex) { RefreshContents(AIndex); });
}

void TFrameContentDepositHistories::BuildTable()
{
    // The field names are the keys that the callbacks below compare with, so a column renamed here
    // must be renamed there too. The two margin columns hold no data and just keep space at the
    // edges.
    tableHistories = SalesPageParts::ListTable(
        panelMain, "tableHistories", kDepTableRow,
        {{"margin-left", nullptr, "", 8, TAlignment::taLeftJustify},
         {"historyDate", "text.marvomoneyHistories.columnHistoryDate", "", 96,
          TAlignment::taCenter},
         {"category", "text.marvomoneyHistories.columnCategories", "", 110, TAlignment::taCenter},
         {"type", "text.marvomoneyHistories.columnCategoryDetails", "", 130, TAlignment::taCenter},
         {"memo", "text.marvomoneyHistories.columnMemo", "", 260, TAlignment::taLeftJustify},
         {"transactionDeposit", "text.marvomoneyHistories.columnTransactionMarvomoney", "", 140,
          TAlignment::taRightJustify},
         {"balanceDeposit", "text.marvomoneyHistories.columnBalanceMarvomoney", "", 140,
          TAlignment::taRightJustify},
         {"margin-right", nullptr, "", 16, TAlignment::taLeftJustify}});
    tableHistories->OnGetTableCellValue = [this](QWidget *, void *, const QString &AField,
                                                 TTableFieldType, int ARow, int,
                                                 TTableCellValue &AValue) {
        const auto &rows = FHistories->listInfo();
        // The index is checked against the list as it is now, which may differ from the rows last
        // handed over in FRows. An index outside it leaves the cell's value untouched.
        if (ARow < 0 || ARow >= rows.Count())
            return;
        const TDeliveryAgencyDepositHistoryDetail *row = rows.GetItem(ARow);
        AValue.TextColor = SalesPageParts::TextBlack();
        if (AField == QLatin1String("category")) {
            // The enum's wire name is the last part of the locale key, so a new category needs a
            // text under this prefix. The type column below works alike with its own prefix.
            AValue.Value = LocaleText(QStringLiteral("text.marvomoneyHistories.fendixCategories.")
                                      + EnumToWire(row->GetCategory()));
            AValue.Alignment = TAlignment::taCenter;
        } else if (AField == QLatin1String("type")) {
            AValue.Value = LocaleText(QStringLiteral("text.marvomoneyHistories.lirkCategories.")
                                      + EnumToWire(row->GetDeliveryAgencyDepositType()));
            AValue.Alignment = TAlignment::taCenter;
        } else if (AField == QLatin1String("memo")) {
            // A row that belongs to a delivery shows the delivery's number, blue and underlined
            // like a link, in place of its memo. ClickMemo answers the click.
            if (row->GetDeliveryId() > 0) {
                AValue.Value = FormatLocaleTexts(
                    LocaleText(QStringLiteral("text.marvomoneyHistories.deliveryId")),
                    {QString::number(static_cast<qint64>(row->GetDeliveryId()))});
                AValue.TextColor = kDepBlue;
                AValue.FontStyles = TFontStyles() | TFontStyle::fsUnderline;
            } else {
                AValue.Value = row->GetMemo();
            }
        } else if (AField == QLatin1String("balanceDeposit")) {
            AValue.Value = CurrencyText(std::llround(row->GetBalanceAmount()));
            AValue.Alignment = TAlignment::taRightJustify;
        }
    };
    // These two cells need more than one text and colour: the date stands in two lines, and the
    // amount is coloured apart from its unit. Other cells return with AHandled untouched and are
    // left to the table.
    tableHistories->OnCustomDrawCell = [this](QWidget *, void *, const QString &AField,
                                              TTableFieldType, int ARow, int, QPainter &APainter,
                                              const QRectF &ACell, bool &AHandled) {
        if (AField != QLatin1String("historyDate") && AField != QLatin1String("transactionDeposit"))
            return;
        if (ARow < 0 || ARow >= FHistories->listInfo().Count())
            return;
        AHandled = true;
        DrawCell(ARow, AField, APainter, ACell);
    };
    connect(tableHistories, &TFendixTableView::TableCellClick, this,
            [this](void *, int ARow, int, const QString &AField) {
                if (AField == QLatin1String("memo"))
                    ClickMemo(ARow);
            });
}

// The caller has already checked ARow against the list, so the row is fetched here without another
// check.
void TFrameContentDepositHistories::DrawCell(int ARow, const QString &AField, QPainter &APainter,
                                             const QRectF &ACell)
{
    const TDeliveryAgencyDepositHistoryDetail *row = FHistories->listInfo().GetItem(ARow);
    const double scale = ScaleFactorOf(tableHistories);
    // The painter is the table's own: saving and restoring it keeps this font and pen from leaking
    // into the cells drawn next.
    APainter.save();
    QFont font(QStringLiteral("Noto Sans CJK KR"));
    // QFont refuses a pixel size of zero or less, hence the lower bound of 1. At a scale of 1.25
    // the size is 16, rounded from 16.25.
    font.setPixelSize(std::max(1, qRound(13 * scale)));
    APainter.setFont(font);
    const QFontMetricsF metrics(font);
    if (AField == QLatin1String("historyDate")) {
        const double line = metrics.height();
        // The upper line ends at the cell's middle and the lower one starts there, so the pair is
        // centred. In a cell 44 high with lines of 18, the date takes 4 to 22 and the time 22 to
        // 40.
        const QRectF upper(ACell.left(), ACell.center().y() - line, ACell.width(), line);
        APainter.setPen(SalesPageParts::TextGrey());
        APainter.drawText(upper, Qt::AlignCenter,
                          FormatDateTimeWith(QStringLiteral("MM-dd"), row->GetCreatedAt(),
                                             QLatin1Char('-'), QLatin1Char(':')));
        APainter.setPen(SalesPageParts::TextBlack());
        APainter.drawText(upper.translated(0, line), Qt::AlignCenter,
                          FormatDateTimeWith(QStringLiteral("HH:nn:ss"), row->GetCreatedAt(),
                                             QLatin1Char('-'), QLatin1Char(':')));
    } else {
        const double amount = row->GetTransactionAmount();
        const QString unit = LocaleText(QStringLiteral("text.marvomoneyHistories.marvomoneyUnit"));
        const double unitWidth = metrics.horizontalAdvance(unit);
        APainter.setPen(SalesPageParts::TextBlack());
        // The unit is drawn at the right edge first. The amount's rectangle is then shortened by
        // the unit's width, so the number ends where the unit begins whatever its length. Zero
        // counts as positive and is blue.
        APainter.drawText(ACell, Qt::AlignRight | Qt::AlignVCenter, unit);
        APainter.setPen(amount < 0 ? kDepRed : kDepBlue);
        APainter.drawText(ACell.adjusted(0, 0, -unitWidth, 0), Qt::AlignRight | Qt::AlignVCenter,
                          Amount(amount));
    }
    APainter.restore();
}

TFendixButton *TFrameContentDepositHistories::PeriodButton(TPeriodButton AButton) const
{
    return FPeriodButtons->Button(AButton);
}

void TFrameContentDepositHistories::InitializeFilters()
{
    FFilling = true;
    FPeriodButtons->Choose(TPeriodButton::pbToday);
    dropStandardTime->SetSelectedIndex(0);
    FStandartTime = TStandardTime::stOperation;
    // Zero means that no period is set yet. RefreshContents replaces it with the default period
    // before the first read.
    FFromDate = 0;
    FToDate = 0;
    FCategorySelection = {0};
    ShowCategorySelection();
    FAscend = false;
    dropSort->SetSelectedIndex(0);
    FFilling = false;
    const TStore *store = CurrentUser()->CurrentStore();
    // Cleared first so that no earlier agency stays chosen when there is no store or no default
    // agency.
    FDeliveryAgencyStore->Clear();
    if (store != nullptr)
        if (const TDeliveryAgencyStore *agency = DefaultAgencyStore(store->DeliveryAgencyStores()))
            FDeliveryAgencyStore->FromModel(*agency, TAssignOp::aoCopy);
    // Has to follow the choice of the agency above, because the box selects the item whose id
    // matches FDeliveryAgencyStore.
    RefreshDropDownDeliveryAgency();
    FPageIndex = 0;
}

void TFrameContentDepositHistories::ShowCategorySelection()
{
    // The former value is put back rather than false: InitializeFilters calls this with FFilling
    // already set and still has boxes to fill afterwards.
    const bool filling = FFilling;
    FFilling = true;
    dropCategories->SetSelectedIndices(FCategorySelection);
    // The caption is computed by OnCustomizeText from FCategorySelection, so the box is repainted
    // to show the new one.
    dropCategories->update();
    FFilling = filling;
}

QString TFrameContentDepositHistories::CategoriesBoxText() const
{
    return CategoriesText(FCategorySelection, FCategoryTexts);
}

TDepositCategories TFrameContentDepositHistories::Categories() const
{
    return CategoriesOf(FCategorySelection);
}

// The rules may change more than the clicked item, so the result is written back to the box and
// replaces what the click itself ticked.
void TFrameContentDepositHistories::ChooseCategory(int AIndex)
{
    FCategorySelection = SelectionAfterChoosing(FCategorySelection, AIndex);
    ShowCategorySelection();
}

void TFrameContentDepositHistories::CloseCategories()
{
    FCategorySelection = SelectionAfterClosing(FCategorySelection);
    ShowCategorySelection();
    // A negative index keeps the current page. If the new categories have fewer pages, PageRead
    // moves to the last one.
    RefreshContents(-1);
    RefreshTotalDeposit();
}

void TFrameContentDepositHistories::RefreshDropDownDeliveryAgency()
{
    TStore *store = CurrentUser()->CurrentStore();
    const bool filling = FFilling;
    FFilling = true;
    dropDeliveryAgencyStores->Items().Clear();
    if (store != nullptr) {
        TDeliveryAgencyStoreList &list = store->DeliveryAgencyStores();
        // The list is held by reference, so this sorts the store's own list and not a copy.
        list.SortDeliveryAgency();
        int selected = -1;
        for (TDeliveryAgencyStore *agencyStore : list) {
            if (!IsListedAgencyStore(*agencyStore))
                continue;
            TDropDownCollectionItem *item = dropDeliveryAgencyStores->Items().Add();
            const TDeliveryAgency *agency =
                DeliveryAgencies().GetDeliveryAgency(agencyStore->GetDeliveryAgencyId());
            // The name the program shows for the agency everywhere (the catalogue's own name is
            // the server's, which may be another language's).
            QString name = agency != nullptr ? agency->AgencyName() : QString();
            if (name.isEmpty() && agency != nullptr)
                name = agency->GetDeliveryAgencyName();
            item->SetText(!name.isEmpty() ? name : agencyStore->GetDeliveryAgencyId());
            item->SetImageIndex(agency != nullptr ? agency->ImageIndex() : -1);
            // Agencies that are not listed are skipped, so an item's index does not match the
            // position in the store's list. ChooseAgencyItem finds the agency by this id instead.
            item->SetData(agencyStore->GetDeliveryAgencyId());
            if (agencyStore->GetDeliveryAgencyId() == FDeliveryAgencyStore->GetDeliveryAgencyId())
                selected = item->Index();
        }
        // The agency held so far is not among the items, so the first one takes its place.
        // FFilling is set here, so ChooseAgencyItem takes over the agency without starting a read.
        if (selected < 0 && dropDeliveryAgencyStores->Items().Count() > 0) {
            selected = 0;
            ChooseAgencyItem(0);
        }
        dropDeliveryAgencyStores->SetSelectedIndex(selected);
    }
    // With one item or none there is nothing to choose between.
    dropDeliveryAgencyStores->setEnabled(dropDeliveryAgencyStores->Items().Count() > 1);
    FFilling = filling;
}

void TFrameContentDepositHistories::ChooseAgencyItem(int AIndex)
{
    TStore *store = CurrentUser()->CurrentStore();
    if (store == nullptr || AIndex < 0 || AIndex >= dropDeliveryAgencyStores->Items().Count())
        return;
    const QString agency = dropDeliveryAgencyStores->Items().Items(AIndex)->Data().toString();
    // The agency goes into the frame's own record, which AgencyId reads for both requests. If the
    // id is not found in the store's list, the former agency stays.
    if (const TDeliveryAgencyStore *chosen =
            store->DeliveryAgencyStores().GetDeliveryAgencyStore(agency))
        FDeliveryAgencyStore->FromModel(*chosen, TAssignOp::aoCopy);
    if (FFilling)
        return;
    RefreshContents(0);
    RefreshTotalDeposit();
}

QString TFrameContentDepositHistories::AgencyId() const
{
    return FDeliveryAgencyStore->GetDeliveryAgencyId();
}

void TFrameContentDepositHistories::RecomputePeriod()
{
    // The bounds depend on the chosen button, the standard time and the clock, so this must run
    // after a change of the button or the basis. Turning pages does not call it: the pages of one
    // list keep the same bounds.
    const TPeriod period = FPeriodButtons->Period(FStandartTime, SystemNow());
    FFromDate = period.From;
    FToDate = period.To;
}

void TFrameContentDepositHistories::PressPeriodButton(TPeriodButton AButton)
{
    if (AButton == TPeriodButton::pbSelectDate) {
        const TDateTime now = SystemNow();
        TDateTime from = std::floor(FFromDate == 0 ? now : FFromDate);
        // Dates count days, with the time of day as the fraction. An end that falls on midnight
        // closes the day before, so a tiny step back is taken first: 46000.0 gives day 45999. An
        // end later than now is brought back to today.
        TDateTime to = FToDate == 0 ? std::floor(now) : std::floor(FToDate - 1e-9);
        if (to > now)
            to = std::floor(now);
        // When no range comes back, the method leaves before Choose, so the button, the period and
        // the list stay as they were.
        if (!FPeriodButtons->AskRange(this, from, to, DepositHistories::kSelectDateLimitDays))
            return;
    }
    FPeriodButtons->Choose(AButton);
    RecomputePeriod();
    RefreshContents(0);
    RefreshTotalDeposit();
}

// The end comes first here but second in ChooseRange; both have the same type, so the compiler
// would not notice a swap. This sets the period without reading anything: the caller has to call
// RefreshContents and RefreshTotalDeposit.
void TFrameContentDepositHistories::ChangeSearchPeriod(TDateTime AToDate, TDateTime AFromDate)
{
    FPeriodButtons->ChooseRange(AFromDate, AToDate);
    RecomputePeriod();
}

void TFrameContentDepositHistories::SetStandardTime(TStandardTime ABasis)
{
    FStandartTime = ABasis;
    const int index = ABasis == TStandardTime::stSettlement ? 1 : 0;
    // When the choice came from the box itself it already shows this index. When code calls the
    // method, the box is brought into line under FFilling, so its signal does not call back in
    // here.
    if (dropStandardTime->SelectedIndex() != index) {
        FFilling = true;
        dropStandardTime->SetSelectedIndex(index);
        FFilling = false;
    }
    RecomputePeriod();
    // Another basis gives another period and so another list, which is why it starts again at the
    // first page.
    RefreshContents(0);
    RefreshTotalDeposit();
}

void TFrameContentDepositHistories::SetSortAscending(bool AAscend)
{
    FAscend = AAscend;
    if (dropSort->SelectedIndex() != (AAscend ? 1 : 0)) {
        FFilling = true;
        dropSort->SetSelectedIndex(AAscend ? 1 : 0);
        FFilling = false;
    }
    RefreshContents(-1);
    RefreshTotalDeposit();
}

// Gives the time of the call. PageRead uses it when a reply arrives, a failed one included.
QString TFrameContentDepositHistories::RefreshLine() const
{
    return QStringLiteral("- ")
           + FormatLocaleTexts(LocaleText(QStringLiteral("text.marvomoneyHistories.refreshTime")),
                               {FormatDateTimeWith(QStringLiteral("yyyy-MM-dd HH:nn"), SystemNow(),
                                                   QLatin1Char('-'), QLatin1Char(':'))});
}

// Starts a read of the rows. APageIndex counts from 0, and a negative value keeps the current
// page. The skeleton replaces the table until PageRead handles the reply; without a current store
// nothing is read and the skeleton stays.
void TFrameContentDepositHistories::RefreshContents(int APageIndex)
{
    panelSkeleton->show();
    tableHistories->hide();
    panelNoResult->hide();
    panelError->hide();
    const TStore *store = CurrentUser()->CurrentStore();
    if (store == nullptr)
        return;
    // Filled here and not in ReadTotal, which uses the same two dates. This is why the filter
    // handlers call RefreshContents before RefreshTotalDeposit.
    if (FFromDate == 0 || FToDate == 0) {
        const TPeriod period = DefaultPeriod(SystemNow());
        FFromDate = period.From;
        FToDate = period.To;
    }
    lblSelectDate->SetText(PeriodText(FFromDate, FToDate));
    if (APageIndex >= 0)
        FPageIndex = APageIndex;
    ++FReadsStarted;
    // Taken before the check for an agency, so a reply still on its way is dropped even when this
    // call ends with the error panel.
    const std::uint64_t read = ++FReadSerial;
    if (DefaultAgencyStore(store->DeliveryAgencyStores()) == nullptr) {
        panelSkeleton->hide();
        tableHistories->show();
        panelError->show();
        // Counted as shown although nothing was asked, since FReadsStarted has already gone up for
        // this call.
        ++FPagesShown;
        LayOut();
        TFrmToastMessage::ShowToast(
            nullptr,
            LocaleText(
                QStringLiteral("text.marvomoneyHistories.toastErrorNotFoundDeliveryAgencyStore")),
            TToastType::totWarning);
        return;
    }
    FWaitCursor.Set(true);
    LayOut();
    // The reply can come after the frame has been destroyed. The callbacks hold this token and ask
    // it before they touch any member.
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    // The request counts pages from 1, so FPageIndex 0 asks for page 1.
    FHistories->DeliveryAgencyDepositHistoryAsync(
        AgencyId(), store->GetStoreId(), FPageIndex + 1, kPageSize, FFromDate, FToDate,
        Categories(), FAscend ? TSortType::stAscend : TSortType::stDescend,
        [this, alive, read](TObject *) {
            if (alive.IsAlive())
                PageRead(read, true);
        },
        [this, alive, read](TObject *, int, const TGqlErrors &, const QString &) {
            if (alive.IsAlive())
                PageRead(read, false);
        });
}

void TFrameContentDepositHistories::PageRead(std::uint64_t ARead, bool AOk)
{
    // A newer read is under way. Its own reply will put the wait cursor and the skeleton away, so
    // both stay as they are.
    if (ARead != FReadSerial)
        return;
    // A filter changed on a later page may have fewer pages: the page kept is then empty, and
    // its last page is read instead.
    if (const int pages = FHistories->GetTotalPageCount();
        AOk && pages > 0 && FPageIndex >= pages && FHistories->listInfo().Count() == 0) {
        RefreshContents(pages - 1);
        return;
    }
    FWaitCursor.Set(false);
    lblRefreshTime->SetText(RefreshLine());
    panelSkeleton->hide();
    tableHistories->show();
    // Rebuilt after a failure as well: whatever rows FHistories still holds are shown again under
    // the toast.
    FRows.clear();
    for (int i = 0; i < FHistories->listInfo().Count(); ++i)
        FRows.append(FHistories->listInfo().GetItem(i));
    tableHistories->SetObjects(&FRows);
    tableHistories->Repaint();
    if (AOk) {
        const int pages = FHistories->GetTotalPageCount();
        {
            // Showing the page read is no request for another.
            const QSignalBlocker quiet(pageHistories);
            // At least one page is set even for an empty list, and the index is held within the
            // pages; the buttons themselves are hidden unless there are two pages or more.
            pageHistories->SetPageCount(std::max(1, pages));
            pageHistories->SetPageIndex(std::min(FPageIndex, std::max(0, pages - 1)));
        }
        pageHistories->setVisible(pages > 1);
        panelNoResult->setVisible(FHistories->GetTotalCount() == 0);
    } else {
        // The error panel covers the place of the rows, so it appears only when there are none.
        // With rows present the toast alone tells of the failure.
        panelError->setVisible(FRows.isEmpty());
        TFrmToastMessage::ShowToast(
            nullptr, LocaleText(QStringLiteral("text.marvomoneyHistories.toastErrorRefresh")),
            TToastType::totWarning);
    }
    ++FPagesShown;
    // Comes last because LayOut works from FRows and from which panels are visible, and both have
    // just changed.
    LayOut();
}

// Shows the dots at once and leaves the request to the timer. ReadTotal then uses the filters as
// they are when it runs, not as they were at this call.
void TFrameContentDepositHistories::RefreshTotalDeposit()
{
    lblLoadingTotal->show();
    lblTotalDeposit->hide();
    panelFailTotal->hide();
    // A reply still on its way belongs to filters that changed: it is not shown.
    ++FTotalSerial;
    tmrReadTotalDeposit->Start(kTotalDelayMs);
}

void TFrameContentDepositHistories::ReadTotal()
{
    const TStore *store = CurrentUser()->CurrentStore();
    if (store == nullptr)
        return;
    // Raised again for this request. The callbacks compare their copy with the member, and a later
    // RefreshTotalDeposit makes them differ.
    const std::uint64_t read = ++FTotalSerial;
    // Without a linked agency there is no balance to ask for: the box says it has no sum, as the
    // list shows its error.
    if (DefaultAgencyStore(store->DeliveryAgencyStores()) == nullptr) {
        lblLoadingTotal->hide();
        lblTotalDeposit->hide();
        panelFailTotal->show();
        return;
    }
    ++FTotalReadsStarted;
    // Each read fills a record of its own: a late answer never overwrites the newer one.
    auto total = std::make_shared<TDeliveryAgencyDepositTotal>();
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    total->DeliveryAgencyDepositTotalTransactionAsync(
        AgencyId(), store->GetStoreId(), FFromDate, FToDate, Categories(),
        [this, alive, read, total](TObject *) {
            if (!alive.IsAlive())
                return;
            // Late replies are counted here too, while FTotalsShown counts just those that changed
            // the box.
            ++FTotalAnswers;
            if (read != FTotalSerial)
                return;
            const double sum = total->GetDepositTotalTransaction();
            lblTotalDeposit->SetText(Amount(sum));
            // The style follows the sign of each sum, so it must be set both ways: a positive sum
            // after a negative one has to lose the red. Zero takes the normal style.
            lblTotalDeposit->SetStyleId(sum < 0 ? QStringLiteral("labels-captions-medium-red")
                                                : QStringLiteral("labels-captions-medium-primary"));
            ApplyStyle(lblTotalDeposit, QString());
            lblLoadingTotal->hide();
            panelFailTotal->hide();
            lblTotalDeposit->show();
            ++FTotalsShown;
        },
        [this, alive, read, total](TObject *, int, const TGqlErrors &, const QString &) {
            if (!alive.IsAlive())
                return;
            ++FTotalAnswers;
            if (read != FTotalSerial)
                return;
            lblLoadingTotal->hide();
            lblTotalDeposit->hide();
            panelFailTotal->show();
            ++FTotalsShown;
        });
}

void TFrameContentDepositHistories::ClickMemo(int ARow)
{
    if (ARow < 0 || ARow >= FHistories->listInfo().Count())
        return;
    const TDeliveryAgencyDepositHistoryDetail *row = FHistories->listInfo().GetItem(ARow);
    // Rows without a delivery show a plain memo and do not react. The order id is checked as well
    // because it is what the message carries.
    if (row->GetDeliveryId() <= 0 || row->GetOrderId() <= 0)
        return;
    UmShowCompletedOrderById show;
    show.OrderId = row->GetOrderId();
    WindowMessages::Send(show);
}

void TFrameContentDepositHistories::resizeEvent(QResizeEvent *AEvent)
{
    TFendixContentFrame::resizeEvent(AEvent);
    LayOut();
}

// Places the controls by hand from the frame's size, the display scale, the number of rows and the
// panels now visible. It must run again when one of these changes, as resizeEvent, RefreshContents
// and PageRead do.
void TFrameContentDepositHistories::LayOut()
{
    const double scale = ScaleFactorOf(this);
    const auto s = [scale](int AValue) { return qRound(AValue * scale); };
    const int inner = width() - 2 * s(kDepSide);
    panelFilters->setGeometry(s(kDepSide), s(16), inner, s(2 * kDepRowHeight + kDepGap));
    int x = 0;
    // The buttons are 4 lower than the row and start 2 down, which centres them. The returned x is
    // where they end, and the period text takes the room from there to the standard time box.
    x = FPeriodButtons->LayOut(x, s(2), s(kDepButtonWidth), s(kDepRowHeight - 4), s(kDepGap));
    const int standardWidth = s(168);
    lblSelectDate->setGeometry(x + s(kDepGap), 0,
                               std::max(0, inner - standardWidth - x - s(2 * kDepGap)),
                               s(kDepRowHeight));
    dropStandardTime->setGeometry(inner - standardWidth, 0, standardWidth, s(kDepRowHeight));
    // The second row: the three filter boxes from the left, the total at the right. Where the
    // page is too narrow for both (a window that is not maximised on a full HD monitor), the
    // boxes narrow alike rather than run under the total.
    const int second = s(kDepRowHeight + kDepGap);
    const int totalWidth = s(300);
    const int boxesRoom = std::max(0, inner - totalWidth - s(kDepGap));
    int boxLeft = 0;
    for (const auto &[box, natural] : {std::pair<QWidget *, int>{dropCategories, s(200)},
                                       {dropSort, s(128)},
                                       {dropDeliveryAgencyStores, s(168)}}) {
        // The divisor is the width of the three boxes with their two gaps, 512 at 100%. A page 700
        // wide leaves boxesRoom 344, so the 200 box becomes 134. With more room than 512 the
        // natural width is the limit.
        const int width = std::min(natural, natural * boxesRoom / s(200 + 128 + 168 + 2 * kDepGap));
        box->setGeometry(boxLeft, second, width, s(kDepRowHeight));
        boxLeft += width + s(kDepGap);
    }
    // A child of panelMain, while the boxes belong to panelFilters. The filters' own offsets are
    // therefore added to bring it level with the second row.
    panelTotalDeposit->setGeometry(s(kDepSide) + inner - totalWidth, s(16) + second, totalWidth,
                                   s(kDepRowHeight));
    lblTitleTotal->setGeometry(s(12), 0, s(120), s(kDepRowHeight));
    lblTotalDeposit->setGeometry(s(120), 0, totalWidth - s(132), s(kDepRowHeight));
    lblLoadingTotal->setGeometry(s(120), 0, totalWidth - s(132), s(kDepRowHeight));
    // At 100% the panel is 216 wide: the text takes 0 to 132 and the retry button 136 to 212, so
    // the two do not overlap.
    panelFailTotal->setGeometry(s(80), 0, totalWidth - s(84), s(kDepRowHeight));
    lblFailTotal->setGeometry(0, 0, totalWidth - s(84) - s(84), s(kDepRowHeight));
    btnRetryTotal->setGeometry(totalWidth - s(84) - s(80), s(6), s(76), s(kDepRowHeight - 12));

    // The table is as tall as its header and rows. When the page is too low for them (a full HD
    // monitor with the notices open), the page buttons stay at the page's bottom and the rows
    // scroll within the room left above them; a page too low even for the rows' least room
    // scrolls the filters and the rows above the page buttons.
    const int listTop = s(16) + s(2 * kDepRowHeight + kDepGap) + s(16);
    const int footHeight = s(8 + kDepPagesHeight + kDepBottomMargin);
    // At 100% listTop is 120 and footHeight 64. A page 500 high leaves 316 for the table, so ten
    // rows, needing 484, scroll inside it. A page 200 high would leave 16, and the least room of
    // 128, the header and two rows, is used instead.
    const int room = std::max(height() - listTop - footHeight, s(kDepHeader) + 2 * s(kDepTableRow));
    // An empty list still counts as one row, so the table never shrinks to its bare header.
    const int rowsHeight = s(kDepHeader) + s(kDepTableRow) * std::max(1, int(FRows.size())) + s(4);
    tableHistories->SetAutoHeight(rowsHeight <= room);
    const int tableHeight = std::min(rowsHeight, room);
    tableHistories->setGeometry(s(kDepSide), listTop, inner, tableHeight);
    panelSkeleton->setGeometry(s(kDepSide), listTop, inner,
                               std::min(s(kDepTableRow) * kPageSize, room));
    SalesPageParts::LayOutSkeletonRows(panelSkeleton, inner, s(kDepTableRow), s(10));
    // The two message panels start below the header, so the column titles stay readable above
    // them. They are raised because they lie over the table.
    const int emptyTop = listTop + s(kDepHeader);
    for (TFendixPanel *panel : {panelNoResult, panelError}) {
        panel->setGeometry(s(kDepSide), emptyTop, inner, s(200));
        if (auto *label = panel->findChild<TFendixLabel *>())
            label->setGeometry(0, 0, inner, s(200));
        panel->raise();
    }
    const bool empty = panelNoResult->isVisible() || panelError->isVisible();
    // The lowest edge of what is shown: the message panel or the table, or the skeleton while it
    // is up and reaches further down.
    const int bottom =
        std::max(empty ? emptyTop + s(200) : listTop + tableHeight,
                 listTop + (panelSkeleton->isVisible() ? panelSkeleton->height() : 0));
    // The page buttons under the rows, or at the page's bottom when what stands above them
    // scrolls.
    const bool scrolls = bottom + footHeight > height();
    const int view = scrolls ? std::max(0, height() - footHeight) : height();
    sbContent->setGeometry(0, 0, width(), view);
    panelMain->resize(width(), scrolls ? bottom : view);
    PlaceScrollBar(sbVert, sbContent, s(kDepSide), s(kDepScrollBarWidth));
    panelFoot->setGeometry(0, scrolls ? view : bottom, width(), footHeight);
    panelFoot->raise();
    // The refresh line at the right, the page buttons right-aligned just left of it: they have
    // the whole rest of the row, so that nine numbers and both arrows always fit.
    const int refreshWidth = std::min(inner, s(kDepRefreshWidth));
    lblRefreshTime->setGeometry(s(kDepSide) + inner - refreshWidth, s(8), refreshWidth, s(24));
    pageHistories->setGeometry(s(kDepSide), s(8), std::max(0, inner - refreshWidth - s(kDepGap)),
                               s(kDepPagesHeight));
}
