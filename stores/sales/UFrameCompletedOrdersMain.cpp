/*
 * Shows a store's finished and canceled orders in pages of ten rows, with period, status, sorting,
 * payment and delivery filters above the table. The filter controls end in RefreshOrders, which
 * reads the rows; PagesRead then reads the counts into the same list, and CountsRead swaps that
 * list in and lets ShowPage fill the table. ReadStat fetches the period's sales totals alongside.
 * Serial numbers sort out the replies of overtaken reads, and lifetime tokens keep replies from
 * touching a destroyed page. The table works on plain pointers taken from FOrders, so rows and
 * list must change together.
 */
#include "UFrameCompletedOrdersMain.h"

#include "UAgencyLogoCollections.h"
#include "UAppSettings.h"
#include "UConvertUtils.h"
#include "UDueTimers.h"
#include "UFendixButtons.h"
#include "UFendixDropDownControlBoxes.h"
#include "UFendixLabels.h"
#include "UFendixPaginations.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFendixTableViews.h"
#include "UFinishedOrderStats.h"
#include "UFrameDownloadExcel.h"
#include "UFrameParts.h"
#include "UFrmSelectDate.h"
#include "UFrmToastMessage.h"
#include "ULocales.h"
#include "UOrderAgencies.h"
#include "UOrderLists.h"
#include "UOrders.h"
#include "USalesPageParts.h"
#include "USalesPictures.h"
#include "UStores.h"
#include "USystemTimes.h"
#include "UTypes.Messages.h"
#include "UUsers.h"
#include "UWindowMessageQueue.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

using namespace CompletedOrders;

namespace {

// Design sizes at 96 DPI.
constexpr int kSide = 24;
constexpr int kPeriodTop = 16;
constexpr int kRowHeight = 40;
constexpr int kPeriodButtonWidth = 76;
constexpr int kGap = 8;
constexpr int kPeriodTextHeight = 24; // the period text on a line of its own
constexpr int kTitleGap = 12;         // between the period and the title row
constexpr int kStatusButtonWidth = 96;
constexpr int kDropWidth = 128;
constexpr int kDropStandardWidth = 168;
constexpr int kTableRowHeight = 64;
constexpr int kHeaderHeight = 40;
constexpr int kBottomHeight = 48;
constexpr int kBadgeHeight = 20;
constexpr int kBadgeGap = 4;
// The period buttons and the status tabs need different group numbers; with a shared one, choosing
// a tab would uncheck the period button.
constexpr int kPeriodGroup = 61;
constexpr int kStatusGroup = 62;

struct TBadgeLook
{
    QColor Back;
    QColor Text;
};

// Picks a badge's colours by comparing its text with the current locale's texts, because BadgesOf
// hands over texts and no kinds. The first match wins, and a text that matches none of them gets
// the violet pair at the end. A badge with colours of its own needs a comparison here against the
// same text BadgesOf returns.
TBadgeLook BadgeLook(const QString &AText)
{
    if (AText == LocaleText(QStringLiteral("text.Commons.Cancel")))
        return {QColor(235, 87, 87), Qt::white};
    if (AText == LocaleText(QStringLiteral("text.Orders.Commons.Packing")))
        return {QColor(255, 152, 0), Qt::white};
    if (AText == LocaleText(QStringLiteral("text.Orders.Commons.Hall")))
        return {QColor(67, 160, 71), Qt::white};
    if (AText == LocaleText(QStringLiteral("text.Orders.Commons.Reservation")))
        return {QColor(30, 136, 229), Qt::white};
    if (AText == LocaleText(QStringLiteral("text.Orders.Commons.autoCompleted")))
        return {QColor(238, 238, 238), QColor(102, 102, 102)};
    return {QColor(237, 231, 246), QColor(94, 53, 177)};
}

} // namespace

// FOrders starts as an empty list, so OrderOfRow has something to count before the first read.
// BuildControls must run before BuildTable, which puts the table into panelContent.
TFrameCompletedOrdersMain::TFrameCompletedOrdersMain(QWidget *AParent, std::uintptr_t AOwnerHandle)
    : TFendixContentFrame(AParent), FOwnerHandle(AOwnerHandle),
      FOrders(std::make_shared<TOrderList>()), FStat(std::make_unique<TFinishedOrderStat>())
{
    setObjectName(QStringLiteral("FrameCompletedOrdersMain"));
    setWindowTitle(QStringLiteral("완료 주문 메인 프레임"));
    tmrSearch = std::make_unique<TDueTimer>([this] { RefreshOrders(0); });
    BuildControls();
    BuildTable();
}

// The table holds a pointer to FRows, whose entries point into FOrders, so it is emptied while
// both still exist. The wait cursor is released as well, because the page can go while a read is
// running, and its reply no longer reaches SetBusyLook.
TFrameCompletedOrdersMain::~TFrameCompletedOrdersMain()
{
    FWaitCursor.Set(false);
    tableOrders->ClearObjects();
}

TFrameCompletedOrdersMain *TFrameCompletedOrdersMain::Attach(QWidget *AParent,
                                                             std::uintptr_t AOwnerHandle)
{
    auto *page = CreateForm<TFrameCompletedOrdersMain>(AParent, AOwnerHandle);
    page->show();
    return page;
}

// Creates the controls without placing them; LayOut gives them their positions. The signals are
// connected at the end, after the start states are set, so building the page starts no read.
void TFrameCompletedOrdersMain::BuildControls()
{
    using FrameParts::Make;
    panelMain = Make<TFendixPanel>(this, "panels-background", "panelMain");

    panelPeriod = Make<TFendixPanel>(panelMain, "panels-background", "panelPeriod");
    lblTitleSelectDate =
        FrameParts::Label(panelPeriod, "labels-body2-medium-black", "lblTitleSelectDate",
                          "text.Orders.CompletedOrders.selectDate", "조회 기간");
    lblTitleSelectDate->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    FPeriodButtons = std::make_unique<SalesPageParts::TPeriodButtons>(
        panelPeriod, kPeriodGroup,
        std::array<SalesPageParts::TPeriodButtons::TCaption, 4>{
            {{"text.Orders.CompletedOrders.today", "오늘"},
             {"text.Orders.CompletedOrders.oneWeek", "1주일"},
             {"text.Orders.CompletedOrders.oneMonth", "1개월"},
             {"text.Orders.CompletedOrders.selfSetting", "직접설정"}}});
    lblSelectDate = FrameParts::Label(panelPeriod, "labels-captions-regular-grey", "lblSelectDate");
    lblSelectDate->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    dropStandardTime = SalesPageParts::ChoiceBox(panelPeriod, "dropStandardTime",
                                                 {"운영(00시) 기준", "정산(07시) 기준"});

    panelTitle = Make<TFendixPanel>(panelMain, "panels-background", "panelTitle");
    const auto statusButton = [this](const char *AName, const char *ADesign) {
        auto *button = Make<TFendixButton>(panelTitle, "buttons-tab-dropdown", AName);
        button->SetButtonType(TFendixButtonType::fbtRadio);
        button->SetRadioGroup(kStatusGroup);
        button->SetText(QString::fromUtf8(ADesign));
        return button;
    };
    btnTotal = statusButton("btnTotal", "전체");
    btnCompleted = statusButton("btnCompleted", "완료");
    btnCancel = statusButton("btnCancel", "취소");
    btnTotal->SetChecked(true);
    btnShowDetailIncome =
        Make<TFendixButton>(panelTitle, "buttons-outlined-small-primary", "btnShowDetailIncome");
    btnShowDetailIncome->SetTextLocaleId(
        QStringLiteral("text.Orders.CompletedOrders.TitleDetailIncome"));
    btnShowDetailIncome->SetText(QStringLiteral("매출 상세"));
    // The order of the items is part of the logic: RefreshOrders takes index 1 here as oldest
    // first, and passes the indexes of the next two boxes through PaymentTypeOfItem and
    // DeliveryTypeOfItem.
    dropSortType = SalesPageParts::ChoiceBox(panelTitle, "dropSortType", {"최신순", "오래된순"});
    dropPaymentType =
        SalesPageParts::ChoiceBox(panelTitle, "dropPaymentType",
                                  {"결제수단 전체", "선결제", "후불현금", "후불카드", "복합결제"});
    dropDeliveryType = SalesPageParts::ChoiceBox(panelTitle, "dropDeliveryType",
                                                 {"배달 전체", "배달대행사", "직접 배달"});
    FFrameDownloadExcel = TFrameDownloadExcel::Attach(panelTitle, this);

    panelContent = Make<TFendixPanel>(panelMain, "panels-background", "panelContent");
    panelSkeleton = Make<TFendixPanel>(panelMain, "panels-background", "panelSkeleton");
    panelSkeleton->setWindowTitle(QStringLiteral("완료 리스트 스켈레톤 프레임"));
    SalesPageParts::AddSkeletonRows(panelSkeleton, kItemCount);
    panelSkeleton->hide();
    panelNoResult = Make<TFendixPanel>(panelMain, "panels-background", "panelNoResult");
    lblNoResult = FrameParts::Label(panelNoResult, "labels-body1-regular-grey", "lblNoResult",
                                    "text.Orders.CompletedOrders.titleNoCompletedOrder",
                                    "완료된 주문이 없습니다");
    lblNoResult->SetAlignment(TAlignment::taCenter);
    lblNoResult->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    panelNoResult->hide();

    panelBottom = Make<TFendixPanel>(panelMain, "panels-background", "panelBottom");
    lblMaskingReason =
        FrameParts::Label(panelBottom, "labels-captions-regular-grey", "lblMaskingReason",
                          "text.Orders.CompletedOrders.MaskingReason");
    lblMaskingReason->SetEllipsis(true);
    lblWithVATDesc =
        FrameParts::Label(panelBottom, "labels-captions-regular-grey", "lblWithVATDesc",
                          "text.Orders.CompletedOrders.descPriceInfo");
    lblWithVATDesc->SetEllipsis(true);
    pageOrders = Make<TFendixPagination>(panelBottom, "", "pageOrders");
    SalesPictures::DressPagination(pageOrders);
    pageOrders->hide();

    // The tooltip is a child of panelMain and not of panelContent, so the table's box does not
    // clip it.
    panelTooltip = Make<TFendixPanel>(panelMain, "panels-tooltip", "panelTooltip");
    lblTooltip = FrameParts::Label(panelTooltip, "labels-captions-regular-white", "lblTooltip");
    lblTooltip->SetAlignment(TAlignment::taCenter);
    lblTooltip->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    panelTooltip->hide();

    for (TPeriodButton kind : {TPeriodButton::pbToday, TPeriodButton::pbOneWeek,
                               TPeriodButton::pbOneMonth, TPeriodButton::pbSelectDate})
        connect(FPeriodButtons->Button(kind), &TFendixButton::Clicked, this,
                [this, kind] { PressPeriodButton(kind); });
    const std::pair<TFendixButton *, TStatusPage> statuses[] = {
        {btnTotal, TStatusPage::spAll},
        {btnCompleted, TStatusPage::spFinished},
        {btnCancel, TStatusPage::spCanceled}};
    for (const auto &[button, page] : statuses)
        connect(button, &TFendixButton::Clicked, this,
                [this, page = page] { ChooseStatusPage(page); });
    connect(dropStandardTime, &TFendixDropDownItemBox::DropDownItemSelected, this,
            [this](int AIndex, TDropDownCollectionItem *) {
                SetStandardTime(AIndex == 1 ? TStandardTime::stSettlement
                                            : TStandardTime::stOperation);
            });
    for (TFendixDropDownItemBox *box : {dropSortType, dropPaymentType, dropDeliveryType})
        connect(box, &TFendixDropDownItemBox::DropDownItemSelected, this,
                [this](int, TDropDownCollectionItem *) { RefreshOrders(0); });
    connect(btnShowDetailIncome, &TFendixButton::Clicked, this, [this] { actShowIncomeExecute(); });
    connect(pageOrders, &TFendixPagination::PageIndexChanged, this,
            [this](int AIndex) { RefreshOrders(AIndex); });
}

// Sets up the columns and splits their contents between two callbacks. Plain texts and the channel
// logo come from OnGetTableCellValue; the order time, order information and payment kind go to
// DrawOrderCell, as they need two lines or mixed colours. Both find the order by row number when
// called, so they follow a new FOrders without being set again. The field names are the keys used
// in the callbacks and in ShowHeaderTooltip.
void TFrameCompletedOrdersMain::BuildTable()
{
    tableOrders = SalesPageParts::ListTable(
        panelContent, "tableOrders", kTableRowHeight,
        {{"spacer-left", nullptr, "", 8, TAlignment::taLeftJustify},
         {"orderedAt", nullptr, "주문 일시", 76, TAlignment::taCenter},
         {"spacer", nullptr, "", 12, TAlignment::taLeftJustify},
         {"dropAddress", nullptr, "주문 정보", 384, TAlignment::taLeftJustify},
         {"actualPayPrice", nullptr, "결제 금액", 80, TAlignment::taCenter},
         {"deliveryCharge", nullptr, "배달", 80, TAlignment::taCenter},
         {"paymentType", nullptr, "결제수단", 110, TAlignment::taCenter},
         {"orderAgencyId", nullptr, "채널", 46, TAlignment::taCenter},
         {"spacer-right", nullptr, "", 8, TAlignment::taLeftJustify}});
    TTableColumn *channel =
        tableOrders->Columns().GetItemByFieldName(QStringLiteral("orderAgencyId"));
    channel->SetImageCollection(OrderAgencyLogoCollection());
    channel->SetImageWidth(28);
    channel->SetImageHeight(28);
    channel->SetImageAlignment(TImageAlignment::iaCenter);

    tableOrders->OnGetTableCellValue = [this](QWidget *, void *, const QString &AField,
                                              TTableFieldType, int ARow, int,
                                              TTableCellValue &AValue) {
        const TOrder *order = OrderOfRow(ARow);
        if (order == nullptr)
            return;
        AValue.BackColor = RowBackColor(*order, SalesPageParts::IsDarkSet());
        if (AField == QLatin1String("actualPayPrice")) {
            AValue.Value = PayPriceText(*order);
            AValue.TextColor = SalesPageParts::TextBlack();
            AValue.Alignment = TAlignment::taCenter;
        } else if (AField == QLatin1String("deliveryCharge")) {
            AValue.Value = DeliveryChargeText(*order);
            AValue.TextColor = SalesPageParts::TextBlack();
            AValue.Alignment = TAlignment::taCenter;
        } else if (AField == QLatin1String("orderAgencyId")) {
            const TOrderAgency *agency = OrderAgencies().GetOrderAgency(ChannelAgencyIdOf(*order));
            AValue.ImageIndex = agency != nullptr ? agency->ImageIndex() : -1;
        }
    };
    tableOrders->OnCustomDrawCell = [this](QWidget *, void *, const QString &AField,
                                           TTableFieldType, int ARow, int, QPainter &APainter,
                                           const QRectF &ACell, bool &AHandled) {
        // AHandled is set only once an order is found for one of these three fields, so the other
        // cells keep the table's own drawing.
        if (AField != QLatin1String("orderedAt") && AField != QLatin1String("dropAddress")
            && AField != QLatin1String("paymentType"))
            return;
        const TOrder *order = OrderOfRow(ARow);
        if (order == nullptr)
            return;
        AHandled = true;
        DrawOrderCell(*order, AField, APainter, ACell);
    };
    connect(tableOrders, &TFendixTableView::TableCellClick, this,
            [this](void *, int ARow, int, const QString &) { OpenRow(ARow); });
    connect(tableOrders, &TFendixTableView::HeaderClick, this,
            [this](int, const QString &AField) { ShowHeaderTooltip(AField); });
}

const TOrder *TFrameCompletedOrdersMain::OrderOfRow(int ARow) const
{
    if (ARow < 0 || ARow >= FOrders->Count())
        return nullptr;
    return FOrders->GetItem(ARow);
}

// Paints one cell by hand, with its sizes multiplied by the table's scale. Font, pen and render
// hint change along the way, so save and restore enclose the whole body; a new early return in
// between would leave the painter changed for the cells drawn next.
void TFrameCompletedOrdersMain::DrawOrderCell(const TOrder &AOrder, const QString &AField,
                                              QPainter &APainter, const QRectF &ACell)
{
    const double scale = ScaleFactorOf(tableOrders);
    APainter.save();
    // The table filled the cell with its own row colour; a canceled order tints it.
    if (const QColor back = RowBackColor(AOrder, SalesPageParts::IsDarkSet()); back.isValid())
        APainter.fillRect(ACell, back);
    QFont font(QStringLiteral("Noto Sans CJK KR"));
    font.setPixelSize(std::max(1, qRound(13 * scale)));
    APainter.setFont(font);
    const QFontMetricsF metrics(font);
    const double line = metrics.height();
    if (AField == QLatin1String("orderedAt")) {
        const TDateTime at = AOrder.GetCreatedAt();
        APainter.setPen(SalesPageParts::TextBlack());
        // The upper line ends at the middle of the cell and the lower one is the same box moved
        // down by one line, so the pair is centred at any scale.
        const QRectF upper(ACell.left(), ACell.center().y() - line, ACell.width(), line);
        APainter.drawText(
            upper, Qt::AlignCenter,
            FormatDateTimeWith(QStringLiteral("MM-dd"), at, QLatin1Char('-'), QLatin1Char(':')));
        APainter.setPen(SalesPageParts::TextGrey());
        APainter.drawText(
            upper.translated(0, line), Qt::AlignCenter,
            FormatDateTimeWith(QStringLiteral("HH:nn"), at, QLatin1Char('-'), QLatin1Char(':')));
    } else if (AField == QLatin1String("paymentType")) {
        const TPaymentCell cell = PaymentCellOf(AOrder);
        APainter.setPen(SalesPageParts::TextBlack());
        if (cell.Sub.isEmpty()) {
            APainter.drawText(ACell, Qt::AlignCenter, cell.Main);
        } else {
            const QRectF upper(ACell.left(), ACell.center().y() - line, ACell.width(), line);
            APainter.drawText(upper, Qt::AlignCenter, cell.Main);
            QFont small = font;
            small.setPixelSize(std::max(1, qRound(11 * scale)));
            APainter.setFont(small);
            APainter.setPen(SalesPageParts::TextGrey());
            APainter.drawText(
                upper.translated(0, line), Qt::AlignCenter,
                QFontMetricsF(small).elidedText(cell.Sub, Qt::ElideRight, ACell.width()));
        }
    } else {
        // Badges first, then the address (or the waiting number of a hall or packing order).
        const QStringList badges = BadgesOf(AOrder);
        QFont badgeFont = font;
        badgeFont.setPixelSize(std::max(1, qRound(11 * scale)));
        const QFontMetricsF badgeMetrics(badgeFont);
        const double badgeHeight = kBadgeHeight * scale;
        // Badges and text share the middle of the cell with a gap of 4 between them. At scale 1 in
        // a row 64 high, the badges reach from 10 to 30 and the text starts at 34; without badges
        // the text is centred.
        const double textTop =
            badges.isEmpty() ? ACell.center().y() - line / 2 : ACell.center().y() + 2 * scale;
        double x = ACell.left();
        if (!badges.isEmpty()) {
            const double top = ACell.center().y() - badgeHeight - 2 * scale;
            APainter.setFont(badgeFont);
            APainter.setRenderHint(QPainter::Antialiasing, true);
            for (const QString &badge : badges) {
                const double width = badgeMetrics.horizontalAdvance(badge) + 12 * scale;
                const QRectF box(x, top, width, badgeHeight);
                const TBadgeLook look = BadgeLook(badge);
                QPainterPath path;
                path.addRoundedRect(box, 4 * scale, 4 * scale);
                APainter.fillPath(path, look.Back);
                APainter.setPen(look.Text);
                APainter.drawText(box, Qt::AlignCenter, badge);
                x += width + kBadgeGap * scale;
            }
            APainter.setFont(font);
        }
        const QRectF textRect(ACell.left(), textTop, ACell.width() - 4 * scale, line);
        const QString number = WaitingNumberText(AOrder);
        APainter.setPen(SalesPageParts::TextBlack());
        // Hall and packing rows show the waiting number in place of an address. For other orders
        // AddressCellOf already puts the number into the main text, so it is not drawn separately.
        if (AOrder.GetServeType() == TOrdersServeType::ostHall
            || AOrder.GetServeType() == TOrdersServeType::ostPacking) {
            APainter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                              number.isEmpty() ? QStringLiteral("-") : number);
        } else {
            const TAddressCell cell =
                AddressCellOf(AOrder, AppSettings().Default().MainAddressType(),
                              AppSettings().Default().SubAddressType());
            const QString &main = cell.Main;
            const QString shown = metrics.elidedText(main, Qt::ElideRight, textRect.width());
            APainter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, shown);
            const QString &sub = cell.Sub;
            // The sub address is drawn only behind an uncut main address. elidedText returns a
            // text that fits unchanged, so comparing the two strings tells whether it was
            // shortened. The sub text starts one blank after the main text and is cut to what is
            // left of the width.
            if (shown == main && !sub.isEmpty()) {
                const double used = metrics.horizontalAdvance(main + QLatin1Char(' '));
                APainter.setPen(SalesPageParts::TextGrey());
                APainter.drawText(
                    textRect.adjusted(used, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                    metrics.elidedText(QStringLiteral("(") + sub + QStringLiteral(")"),
                                       Qt::ElideRight, textRect.width() - used));
            }
        }
    }
    APainter.restore();
}

TFendixButton *TFrameCompletedOrdersMain::PeriodButton(TPeriodButton AButton) const
{
    return FPeriodButtons->Button(AButton);
}

TFendixButton *TFrameCompletedOrdersMain::StatusButton(TStatusPage APage) const
{
    switch (APage) {
    case TStatusPage::spFinished:
        return btnCompleted;
    case TStatusPage::spCanceled:
        return btnCancel;
    case TStatusPage::spAll:
        break;
    }
    return btnTotal;
}

TOrdersStatuses TFrameCompletedOrdersMain::GetOrderStatuses() const
{
    return StatusesOf(FActivePage);
}

// Combines the current tab with the counts of the list on display, so right after a change of tab
// it gives the new tab's count from the earlier read.
std::int64_t TFrameCompletedOrdersMain::CheckedCount() const
{
    return CountOf(FActivePage, FOrders->StatusesCountList());
}

// Marks the tab at once but leaves the read to tmrSearch, which asks for page 0, since a page
// number of the old tab means nothing in the new one. A RefreshOrders from elsewhere in the
// meantime stops the timer and already reads with the new FActivePage.
void TFrameCompletedOrdersMain::ChooseStatusPage(TStatusPage APage)
{
    FActivePage = APage;
    for (TStatusPage page : {TStatusPage::spAll, TStatusPage::spFinished, TStatusPage::spCanceled})
        StatusButton(page)->SetChecked(page == APage);
    // Quick changes of tab read once, after the last.
    tmrSearch->Start(300);
}

// Works out the period from the chosen button, the basis and the clock. It has to run after the
// button or the basis changes and before RefreshOrders, which takes FFromDate and FToDate as they
// stand. Turning pages does not come through here, so the pages of one list share the same period
// even when midnight passes.
void TFrameCompletedOrdersMain::RecomputePeriod()
{
    const TPeriod period = FPeriodButtons->Period(FStandartTime, SystemNow());
    FFromDate = period.From;
    FToDate = period.To;
}

// For the custom button AskRange must return true first; otherwise the period and the rows stay as
// they are. After that the order matters: Choose records the button, RecomputePeriod derives the
// period from it, and RefreshOrders reads with the result.
void TFrameCompletedOrdersMain::PressPeriodButton(TPeriodButton AButton)
{
    if (AButton == TPeriodButton::pbSelectDate) {
        const TPeriod shown =
            FFromDate == 0 ? DefaultPeriod(SystemNow()) : TPeriod{FFromDate, FToDate};
        // The period's end is exclusive while the popup takes the last day itself, so one day is
        // taken off and the time of day cut away: an end on the 11th at 00:00 or at 07:00 both
        // give the 10th.
        if (!FPeriodButtons->AskRange(this, std::floor(shown.From), std::floor(shown.To - 1),
                                      kSelectDateLimitDays))
            return;
    }
    FPeriodButtons->Choose(AButton);
    RecomputePeriod();
    RefreshOrders(0);
}

void TFrameCompletedOrdersMain::SetStandardTime(TStandardTime ABasis)
{
    FStandartTime = ABasis;
    const int index = ABasis == TStandardTime::stSettlement ? 1 : 0;
    if (dropStandardTime->SelectedIndex() != index) {
        // A signal from the box here would call SetStandardTime again and start a second read.
        const QSignalBlocker quiet(dropStandardTime);
        dropStandardTime->SetSelectedIndex(index);
    }
    RecomputePeriod();
    RefreshOrders(0);
}

// Switches between the skeleton rows and the page's contents. Turning the busy look on hides what
// belongs to the earlier result; turning it off removes only the skeleton and the wait cursor.
// What appears instead is up to ShowPage, CountsRead and ReadFailed, which know the page count and
// whether the totals are there.
void TFrameCompletedOrdersMain::SetBusyLook(bool ABusy)
{
    FBusy = ABusy;
    FWaitCursor.Set(ABusy);
    panelSkeleton->setVisible(ABusy);
    if (ABusy) {
        btnShowDetailIncome->hide();
        FFrameDownloadExcel->hide();
        panelContent->hide();
        panelNoResult->hide();
        pageOrders->hide();
        HideHeaderTooltip();
    }
    LayOut();
}

// Starts a read with the filters as they stand and returns at once; the result arrives through
// PagesRead and CountsRead, or through ReadFailed. A negative ASelectedPageIndex keeps the current
// page. Without a current store nothing is read and the display is left alone. The filter values
// are copied into fields because PagesRead needs them again for the counts.
void TFrameCompletedOrdersMain::RefreshOrders(int ASelectedPageIndex)
{
    // A tab change still waiting in the timer is covered by this read, which uses FActivePage. If
    // the timer ran on, it would repeat the read and jump back to page 0.
    tmrSearch->Stop();
    const TStore *store = CurrentUser()->CurrentStore();
    if (store == nullptr)
        return;
    SetBusyLook(true);
    if (FFromDate == 0 || FToDate == 0) {
        const TPeriod period = DefaultPeriod(SystemNow());
        FFromDate = period.From;
        FToDate = period.To;
    }
    lblSelectDate->SetText(PeriodText(FFromDate, FToDate));
    FAscend = dropSortType->SelectedIndex() == 1;
    FPaymentType = PaymentTypeOfItem(dropPaymentType->SelectedIndex());
    FDeliveryType = DeliveryTypeOfItem(dropDeliveryType->SelectedIndex());
    for (TStatusPage page : {TStatusPage::spAll, TStatusPage::spFinished, TStatusPage::spCanceled})
        StatusButton(page)->SetChecked(page == FActivePage);
    if (ASelectedPageIndex >= 0)
        FPageIndex = ASelectedPageIndex;

    // The number ties replies to their read. If read 5 is still open when read 6 starts, the reply
    // to 5 finds FReadSerial at 6 and is dropped, so a slow old reply cannot overwrite newer rows.
    const std::uint64_t read = ++FReadSerial;
    ++FReadsStarted;
    const int storeId = store->GetStoreId();
    // The page may be destroyed before the reply comes. The callbacks test this token before they
    // touch a member, counters included.
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    // A read that fails, or one overtaken by a later read, leaves the rows and counts shown.
    auto orders = std::make_shared<TOrderList>();
    // The offset counts rows, not pages: page index 2 skips 20 rows and asks for the next 10. The
    // success callback holds orders, which keeps the new list alive until its reply is handled.
    orders->ReadPaginationAsync(
        storeId, FFromDate, FToDate, QString(), GetOrderStatuses(), kItemCount,
        kItemCount * FPageIndex, FAscend, FPaymentType, FDeliveryType,
        [this, alive, read, orders](TObject *) {
            if (!alive.IsAlive())
                return;
            ++FPageReadsAnswered;
            PagesRead(read, orders);
        },
        [this, alive, read](TObject *, int, const TGqlErrors &, const QString &) {
            if (!alive.IsAlive())
                return;
            ++FPageReadsAnswered;
            ReadFailed(read, false);
        });
    ReadStat();
}

// Reads the sales totals of the period; tab, sorting, payment and delivery filters have no part in
// them. The button for the sales details stays hidden until the totals arrive. FStatSerial is
// counted apart from FReadSerial because this read runs beside that of the rows, and either may be
// answered first.
void TFrameCompletedOrdersMain::ReadStat()
{
    const TStore *store = CurrentUser()->CurrentStore();
    const std::uint64_t read = ++FStatSerial;
    FStatReady = false;
    btnShowDetailIncome->hide();
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    FStat->ReadFinishedOrderStatAsync(
        store->GetStoreId(), FFromDate, FToDate,
        [this, alive, read](TObject *) {
            if (!alive.IsAlive())
                return;
            ++FStatsRead;
            if (read != FStatSerial)
                return;
            FStatReady = true;
            // While the rows are still being read the button stays hidden. FStatReady is
            // remembered, and ShowPage or ReadFailed shows the button when that read ends.
            if (!FBusy) {
                btnShowDetailIncome->show();
                LayOut();
            }
        },
        [this, alive](TObject *, int, const TGqlErrors &, const QString &) {
            if (!alive.IsAlive())
                return;
            ++FStatsRead;
            TFrmToastMessage::ShowToast(nullptr,
                                        LocaleText(QStringLiteral("errors.orders.read-error")),
                                        TToastType::totWarning);
        });
}

// Second step of a read: the rows have arrived, now the counts are read into the same list.
// FOrders is not touched yet, so a failure here still leaves the earlier rows and counts together.
// The callback holds AOrders, because no member refers to the new list at this point.
void TFrameCompletedOrdersMain::PagesRead(std::uint64_t ARead,
                                          const std::shared_ptr<TOrderList> &AOrders)
{
    if (ARead != FReadSerial)
        return;
    const TStore *store = CurrentUser()->CurrentStore();
    if (store == nullptr)
        return;
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    AOrders->StatusesCountList().ReadOrderStatusesCountAsync(
        store->GetStoreId(), GetOrderStatuses(), FFromDate, FToDate, FDeliveryType, FPaymentType,
        [this, alive, ARead, AOrders](TObject *) {
            if (alive.IsAlive())
                CountsRead(ARead, AOrders);
        },
        [this, alive, ARead](TObject *, int, const TGqlErrors &, const QString &) {
            if (alive.IsAlive())
                ReadFailed(ARead, true);
        });
}

// Last step of a read, reached when both rows and counts are there. The serial is tested again
// because another read may have started while the counts were on their way. ShowPage must follow
// the assignment directly: until it refills FRows, the table's pointers still lead to orders of
// the replaced list.
void TFrameCompletedOrdersMain::CountsRead(std::uint64_t ARead,
                                           const std::shared_ptr<TOrderList> &AOrders)
{
    if (ARead != FReadSerial)
        return;
    FOrders = AOrders;
    ShowPage();
    SetBusyLook(false);
    panelContent->show();
    ++FPagesShown;
    LayOut();
}

// Ends a read whose rows or counts failed. The failure of an overtaken read is passed over in
// silence, since the busy look then belongs to the newer one. FOrders and FPageCount still hold
// the last complete result, so the table and the page buttons can be shown from them again.
void TFrameCompletedOrdersMain::ReadFailed(std::uint64_t ARead, bool ACountRead)
{
    if (ARead != FReadSerial)
        return;
    // The rows read before stay, with their pages; the busy look is always undone.
    SetBusyLook(false);
    pageOrders->setVisible(FPageCount > 1);
    btnShowDetailIncome->setVisible(FStatReady);
    panelContent->show();
    ++FPagesShown;
    LayOut();
    Q_UNUSED(ACountRead);
    TFrmToastMessage::ShowToast(nullptr, LocaleText(QStringLiteral("errors.orders.read-error")),
                                TToastType::totWarning);
}

void TFrameCompletedOrdersMain::ShowPage()
{
    const TOrderStatusesCountList &counts = FOrders->StatusesCountList();
    FPageCount = PageCountOf(CountOf(FActivePage, counts));
    {
        // Showing the page read is no request for another.
        const QSignalBlocker quiet(pageOrders);
        // The control gets at least one page and an index within its range: with 3 pages, index 5
        // becomes 2, and with no orders it gets 1 page and index 0. FPageIndex itself is left
        // unchanged.
        pageOrders->SetPageCount(std::max(1, FPageCount));
        pageOrders->SetPageIndex(std::min(FPageIndex, std::max(0, FPageCount - 1)));
    }
    pageOrders->setVisible(FPageCount > 1);
    btnCompleted->SetText(TabCaption(TStatusPage::spFinished, counts));
    btnCancel->SetText(TabCaption(TStatusPage::spCanceled, counts));
    btnTotal->SetText(TabCaption(TStatusPage::spAll, counts));
    // FRows is rebuilt from the new list before the table gets it again, so no pointer to an order
    // of the earlier list remains.
    FRows.clear();
    for (TOrder *order : *FOrders)
        FRows.append(order);
    tableOrders->SetObjects(&FRows);
    tableOrders->Repaint();
    panelNoResult->setVisible(FPageCount == 0);
    btnShowDetailIncome->setVisible(FStatReady);
    FFrameDownloadExcel->setVisible(FPageCount > 0);
    // The table took the height of the rows shown: the box and the notes below follow it.
    LayOut();
}

void TFrameCompletedOrdersMain::OpenRow(int AIndex)
{
    const TOrder *order = OrderOfRow(AIndex);
    if (order == nullptr)
        return;
    UmShowCompletedOrderDetail detail;
    detail.OrderId = order->GetOrderId();
    WindowMessages::Send(detail);
}

// ReadStat clears FStatReady when a new read begins, so the dates sent belong to the totals sent.
// Stat is lent as a plain pointer; the page keeps ownership, and a later read fills the same
// object.
void TFrameCompletedOrdersMain::actShowIncomeExecute()
{
    if (!FStatReady)
        return;
    UmShowDetailSales sales;
    sales.FromDate = FFromDate;
    sales.ToDate = FToDate;
    sales.Stat = FStat.get();
    WindowMessages::Send(sales);
}

// Places an explanation under the header of one of two columns. Other headers have no text, and a
// click on them closes an open tooltip, as does a second click on the header whose text is
// showing.
void TFrameCompletedOrdersMain::ShowHeaderTooltip(const QString &AFieldName)
{
    QString text;
    if (AFieldName == QLatin1String("deliveryCharge"))
        text = QStringLiteral("배달을 완료하여 배달대행사에 지급된 배달대행료의 총 합입니다.");
    else if (AFieldName == QLatin1String("actualPayPrice"))
        text = QStringLiteral("배달 이후 최종 결제 금액입니다.");
    if (text.isEmpty() || (panelTooltip->isVisible() && lblTooltip->Text() == text)) {
        HideHeaderTooltip();
        return;
    }
    lblTooltip->SetText(text);
    const double scale = ScaleFactorOf(this);
    const int width = qRound((QFontMetricsF(lblTooltip->font()).horizontalAdvance(text) + 24));
    const int height = qRound(36 * scale);
    int columnLeft = 0;
    // Adds up the current widths of the columns before the clicked one. With the widths from
    // BuildTable unscaled, "actualPayPrice" starts at 8 + 76 + 12 + 384 = 480 and has its centre
    // at 520.
    for (int i = 0; i < tableOrders->Columns().Count(); ++i) {
        const TTableColumn *column = tableOrders->Columns().Items(i);
        if (column->FieldName() == AFieldName)
            break;
        columnLeft += column->CurrWidth();
    }
    const TTableColumn *column = tableOrders->Columns().GetItemByFieldName(AFieldName);
    const int centre = panelContent->x() + tableOrders->x() + columnLeft + column->CurrWidth() / 2;
    // The tooltip is kept inside panelMain. The inner max holds the upper bound at 0 when the text
    // is wider than the page, because std::clamp requires bounds in order.
    const int left = std::clamp(centre - width / 2, 0, std::max(0, panelMain->width() - width));
    panelTooltip->setGeometry(left, panelContent->y() + qRound(kHeaderHeight * scale), width,
                              height);
    lblTooltip->setGeometry(0, 0, width, height);
    panelTooltip->show();
    panelTooltip->raise();
}

void TFrameCompletedOrdersMain::HideHeaderTooltip()
{
    panelTooltip->hide();
}

// Without this the tooltip would still be open when the page is shown again.
void TFrameCompletedOrdersMain::hideEvent(QHideEvent *AEvent)
{
    TFendixContentFrame::hideEvent(AEvent);
    HideHeaderTooltip();
}

void TFrameCompletedOrdersMain::resizeEvent(QResizeEvent *AEvent)
{
    TFendixContentFrame::resizeEvent(AEvent);
    LayOut();
}

// Places the page from top to bottom: period row, title row, table or skeleton, then the notes and
// page buttons. The heights of the two upper rows depend on whether their contents fit on one
// line, so what stands below is computed from them. The visibility of panelNoResult and pageOrders
// also enters the sizes, so LayOut has to run again after either is shown or hidden.
void TFrameCompletedOrdersMain::LayOut()
{
    const double scale = ScaleFactorOf(this);
    const auto s = [scale](int AValue) { return qRound(AValue * scale); };
    const int width = this->width();
    panelMain->setGeometry(rect());
    const int inner = width - 2 * s(kSide);

    int x = 0;
    const int titleWidth =
        qRound(
            QFontMetricsF(lblTitleSelectDate->font()).horizontalAdvance(lblTitleSelectDate->Text()))
        + s(12);
    lblTitleSelectDate->setGeometry(x, 0, titleWidth, s(kRowHeight));
    x += titleWidth;
    x = FPeriodButtons->LayOut(x, s(2), s(kPeriodButtonWidth), s(kRowHeight - 4), s(kGap));
    const int dropX = inner - s(kDropStandardWidth);
    // The period text stands whole: right of the buttons when the row has room for it (every
    // period's text is as long as this one), else on a line of its own under them.
    const int periodTextWidth =
        FrameParts::TextWidth(lblSelectDate, QStringLiteral("2026-12-31 00:00 ~ 2027-01-01 00:00"));
    // Two gaps are taken off, one on each side of the text, so it touches neither the buttons nor
    // the drop-down.
    const int besideRoom = dropX - x - s(2 * kGap);
    const bool periodTextBelow = periodTextWidth > besideRoom;
    if (periodTextBelow)
        lblSelectDate->setGeometry(titleWidth, s(kRowHeight), std::max(0, inner - titleWidth),
                                   s(kPeriodTextHeight));
    else
        lblSelectDate->setGeometry(x + s(kGap), 0, std::max(0, besideRoom), s(kRowHeight));
    lblSelectDate->SetEllipsis(true);
    dropStandardTime->setGeometry(dropX, 0, s(kDropStandardWidth), s(kRowHeight));
    const int periodHeight = s(kRowHeight) + (periodTextBelow ? s(kPeriodTextHeight) : 0);
    panelPeriod->setGeometry(s(kSide), s(kPeriodTop), inner, periodHeight);
    const int titleTop = s(kPeriodTop) + periodHeight + s(kTitleGap);

    x = 0;
    for (TFendixButton *button : {btnTotal, btnCompleted, btnCancel}) {
        button->setGeometry(x, s(2), s(kStatusButtonWidth), s(kRowHeight - 4));
        x += s(kStatusButtonWidth + kGap);
    }
    btnShowDetailIncome->setGeometry(x + s(kGap), s(4), s(96), s(kRowHeight - 8));
    // The filters and the Excel control (at its widest face, while it prepares a file) stand
    // at the right of the tabs when the row has room for both, else on a row of their own.
    const int filtersWidth = 3 * s(kDropWidth + kGap) + s(TFrameDownloadExcel::kWidestDesignWidth);
    // At scale 1 the tabs and the detail button end at 415; with 16 of space and 408 for the three
    // filters, one row needs 839 plus the widest Excel control. The button's place counts even
    // while it is hidden, so the filters do not jump when it appears.
    const bool filtersBelow =
        btnShowDetailIncome->geometry().right() + s(2 * kGap) + filtersWidth > inner;
    const int filtersTop = filtersBelow ? s(kRowHeight + kGap) : 0;
    const int titleHeight = filtersTop + s(kRowHeight);
    panelTitle->setGeometry(s(kSide), titleTop, inner, titleHeight);
    int right = inner;
    // The boxes are placed from the right edge inwards, so the list runs opposite to their order
    // on screen. What remains of right is the edge for the Excel control.
    for (TFendixDropDownItemBox *box : {dropDeliveryType, dropPaymentType, dropSortType}) {
        right -= s(kDropWidth);
        box->setGeometry(right, filtersTop, s(kDropWidth), s(kRowHeight));
        right -= s(kGap);
    }
    FFrameDownloadExcel->setGeometry(std::max(0, right - FFrameDownloadExcel->width()), filtersTop,
                                     FFrameDownloadExcel->width(), s(kRowHeight));
    FFrameDownloadExcel->FitToFace();

    // The table is as tall as its header and rows (it sizes itself to them at its width); its
    // box and what stands below follow it. When the page is too low for them (a full HD monitor
    // with the notices open), the notes and the pages stay at the page's bottom and the rows
    // scroll within the room left above them.
    const int contentTop = titleTop + titleHeight + s(12);
    // Height left for the table above the notes, but at least the header and two rows. At scale 1,
    // a page 900 high with contentTop at 200 leaves 628; a header and ten rows need 680, so the
    // rows scroll.
    const int room = std::max(height() - contentTop - s(8) - s(kBottomHeight) - s(16),
                              s(kHeaderHeight) + 2 * s(kTableRowHeight));
    // The automatic height is switched on again first, because an earlier pass may have fixed the
    // table at a smaller room. Only then does its height tell whether the rows fit now.
    tableOrders->SetAutoHeight(true);
    tableOrders->setGeometry(0, 0, inner, tableOrders->height());
    if (tableOrders->height() > room) {
        tableOrders->SetAutoHeight(false);
        tableOrders->setGeometry(0, 0, inner, room);
    }
    const int tableHeight = tableOrders->height();
    panelContent->setGeometry(s(kSide), contentTop, inner, tableHeight);
    panelSkeleton->setGeometry(s(kSide), contentTop, inner,
                               std::min(s(kTableRowHeight) * kItemCount, room));
    SalesPageParts::LayOutSkeletonRows(panelSkeleton, inner, s(kTableRowHeight), s(12));
    const int noResultTop = contentTop + s(kHeaderHeight);
    panelNoResult->setGeometry(s(kSide), noResultTop, inner, s(240));
    lblNoResult->setGeometry(0, 0, inner, s(240));
    // The empty-list message stands below the table's header and is taller than an empty table, so
    // its own bottom edge decides where the notes go.
    const int listBottom =
        panelNoResult->isVisible() ? noResultTop + s(240) : contentTop + tableHeight;
    const int bottomTop = std::max(listBottom + s(8), contentTop + s(120));
    panelBottom->setGeometry(s(kSide), bottomTop, inner, s(kBottomHeight));
    const int pageWidth = pageOrders->isVisible() ? std::min(inner / 2, s(360)) : 0;
    pageOrders->setGeometry(inner - pageWidth, 0, pageWidth, s(kBottomHeight));
    const int noteWidth = std::max(0, inner - pageWidth - s(16));
    lblMaskingReason->setGeometry(0, 0, noteWidth, s(kBottomHeight / 2));
    lblWithVATDesc->setGeometry(0, s(kBottomHeight / 2), noteWidth, s(kBottomHeight / 2));
    // The least the page needs is its layout with the rows at their least room (they scroll),
    // not the height it has now: a page laid out tall still follows its window down again.
    const int leastRoom = s(kHeaderHeight) + 2 * s(kTableRowHeight);
    const int leastListBottom =
        panelNoResult->isVisible() ? listBottom : contentTop + std::min(tableHeight, leastRoom);
    // At scale 1 with three or more rows this comes to contentTop + 168 + 8 + 48 + 16. At that
    // height the room computed above is exactly 168, the header and two rows.
    const int needed =
        std::max(leastListBottom + s(8), contentTop + s(120)) + s(kBottomHeight) + s(16);
    // Raising the minimum can resize the page and so lead back here through resizeEvent; the
    // comparison lets the second pass end without another change.
    if (minimumHeight() != needed)
        setMinimumHeight(needed);
}
