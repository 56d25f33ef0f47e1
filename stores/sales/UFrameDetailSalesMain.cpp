/*
 * Builds and lays out the sales detail of one statistics object: customer payments by serve type
 * on the left, delivery fees on the right, and a result panel with the totals underneath.
 * RefreshFrame stores the statistics, updates the title bar and calls LayOut, which pushes the
 * figures into the blocks from top to bottom. A block must get its width before its
 * RefreshContents runs, because the block then sets its own height and LayOut reads that height
 * back to place what follows. Row controls are built once from a design list and later matched by
 * panel name, so a refresh only moves, fills, shows or hides them. A resize runs the same LayOut
 * and so reads the stored statistics again.
 */
#include "UFrameDetailSalesMain.h"

#include "UComponentTypes.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFendixScrollBoxes.h"
#include "UFinishedOrderStats.h"
#include "UFrameParts.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "UStores.h"
#include "UUsers.h"

#include <QEvent>
#include <QMouseEvent>

#include <algorithm>

namespace {

// Design sizes at 96 DPI.
constexpr int kSalesSide = 24;
constexpr int kSalesColumnGap = 24;
constexpr int kSalesRowHeight = 32;
constexpr int kSalesBlockTitle = 48;
constexpr int kSalesCountWidth = 64;
constexpr int kSalesAmountWidth = 128;
// Holds the three result rows with equal margins: 12 above, 3 * 36 for the rows and 12 below make
// 132. LayOut has the 12 and the 36 as literals, so a change there needs a change here.
constexpr int kSalesResultHeight = 132;
// Title line of 28, subtitle line of 24 and 12 of room. Both columns start their first block at
// this offset, which keeps the two sides level.
constexpr int kSalesHeaderHeight = 64;
constexpr int kSalesEmptyHeight = 200;
constexpr int kSalesScrollBarWidth = 8;
constexpr int kTitleLineHeight = 24; // each of the title bar's two lines

// The number goes into the locale pattern as plain digits, without thousands separators.
QString Cases(std::int64_t ACount)
{
    return FormatLocaleTexts(LocaleText(QStringLiteral("formats.cases")),
                             {QString::number(ACount)});
}

// The rows a block is built with, before any statistics.
std::vector<SalesDetail::TRow> OrderDesign()
{
    // The figures are empty because only panel names and title keys matter here. One design serves
    // the delivery, hall and packing blocks alike, and Show skips a row whose panel name is not in
    // it.
    return SalesDetail::OrderRows(TOrdersServeType::ostDelivery, TOrderSalesInfo(), true);
}

// Like OrderDesign, this supplies names and titles from empty figures; the real values come with
// Show.
std::vector<SalesDetail::TRow> DeliveryDesign()
{
    return SalesDetail::DeliveryRows(TDeliveryPriceInfo());
}

// Decides both the smaller grey style in the constructor and the indent in Show. A new sub row has
// to be named here to get either of them, and the names must match the panel names of the rows
// exactly.
bool IsSubRow(const QByteArray &AName)
{
    return AName == "panelDeferredPriceCard" || AName == "panelDeferredPriceCash"
           || AName == "panelComplexPrepaid" || AName == "panelComplexCard"
           || AName == "panelComplexCash";
}

} // namespace

// ---- Rows -------------------------------------------------------------------------------------

TSalesRows::TSalesRows(QWidget *AParent, const std::vector<SalesDetail::TRow> &ADesign)
{
    // Makes one panel with title, count and amount per design row, in design order. Nothing is
    // positioned here; geometry, amounts and visibility come from Show.
    for (const SalesDetail::TRow &row : ADesign) {
        TRowControls controls;
        controls.Name = row.Panel;
        controls.Panel = FrameParts::Make<TFendixPanel>(AParent, "panels-background", row.Panel);
        const bool sub = IsSubRow(controls.Name);
        // A row without a title key gets the fixed text for the sum instead of a locale text.
        controls.Title = FrameParts::Label(
            controls.Panel, sub ? "labels-captions-regular-grey" : "labels-body2-medium-black",
            "lblTitle", row.TitleKey, row.TitleKey == nullptr ? "합계" : nullptr);
        controls.Title->SetVerticalAlignment(TVerticalAlignment::tlCenter);
        controls.Count =
            FrameParts::Label(controls.Panel, "labels-captions-regular-grey", "lblCount");
        controls.Count->SetAlignment(TAlignment::taRightJustify);
        controls.Count->SetVerticalAlignment(TVerticalAlignment::tlCenter);
        controls.Amount = FrameParts::Label(
            controls.Panel, sub ? "labels-captions-regular-grey" : "labels-body2-medium-black",
            "lblAmount");
        controls.Amount->SetAlignment(TAlignment::taRightJustify);
        controls.Amount->SetVerticalAlignment(TVerticalAlignment::tlCenter);
        FRows.push_back(controls);
    }
}

// Hiding the row panel takes its three labels with it, so the labels keep their own state for the
// next Show.
void TSalesRows::HideAll()
{
    for (TRowControls &row : FRows)
        row.Panel->hide();
}

// Stacks the visible rows from ATop downwards and returns the y just under the last one, or ATop
// if none is visible. At scale 1.25 a row is 40 high, so three visible rows from 60 return 180.
// The order on screen is that of ARows, not that of the design. Controls whose name is not in
// ARows are left as they are.
int TSalesRows::Show(const std::vector<SalesDetail::TRow> &ARows, int ATop, int AWidth,
                     double AScale)
{
    const auto s = [AScale](int AValue) { return qRound(AValue * AScale); };
    int top = ATop;
    for (const SalesDetail::TRow &row : ARows) {
        auto it = std::find_if(FRows.begin(), FRows.end(), [&row](const TRowControls &AControls) {
            return AControls.Name == row.Panel;
        });
        // A row with no controls of that name is passed over and takes no height, so it leaves no
        // gap.
        if (it == FRows.end())
            continue;
        it->Panel->setVisible(row.Visible);
        // An invisible row also takes no height: the next visible row moves up into its place.
        if (!row.Visible)
            continue;
        // Without a count the label keeps its old text, which does not matter because the next
        // line hides it.
        if (row.HasCount)
            it->Count->SetText(Cases(row.Count));
        it->Count->setVisible(row.HasCount);
        it->Amount->SetText(CurrencyText(row.Amount));
        const int indent = IsSubRow(it->Name) ? s(12) : 0;
        it->Panel->setGeometry(0, top, AWidth, s(kSalesRowHeight));
        // The indent is added to the left edge and taken off the width, so titles end at the same
        // x in main and sub rows. At width 400 and scale 1 the title ends at 208, the count runs
        // from 208 to 272 and the amount from 272 to 400; a sub row's title starts at 12 and is
        // 196 wide.
        it->Title->setGeometry(indent, 0, AWidth - s(kSalesCountWidth + kSalesAmountWidth) - indent,
                               s(kSalesRowHeight));
        it->Count->setGeometry(AWidth - s(kSalesCountWidth + kSalesAmountWidth), 0,
                               s(kSalesCountWidth), s(kSalesRowHeight));
        it->Amount->setGeometry(AWidth - s(kSalesAmountWidth), 0, s(kSalesAmountWidth),
                                s(kSalesRowHeight));
        top += s(kSalesRowHeight);
    }
    return top;
}

// Finds the row by the text of its panel name. An unknown name gives nullptr, as it does in
// CountLabel and AmountLabel, so callers have to check the result.
TFendixPanel *TSalesRows::Panel(const char *AName) const
{
    for (const TRowControls &row : FRows)
        if (row.Name == AName)
            return row.Panel;
    return nullptr;
}

TFendixLabel *TSalesRows::CountLabel(const char *AName) const
{
    for (const TRowControls &row : FRows)
        if (row.Name == AName)
            return row.Count;
    return nullptr;
}

TFendixLabel *TSalesRows::AmountLabel(const char *AName) const
{
    for (const TRowControls &row : FRows)
        if (row.Name == AName)
            return row.Amount;
    return nullptr;
}

// ---- One serve type ---------------------------------------------------------------------------

TFrameDetailSalesOrder::TFrameDetailSalesOrder(QWidget *AParent) : TFendixFormBase(AParent)
{
    using FrameParts::Make;
    setObjectName(QStringLiteral("FrameDetailSalesOrder"));
    panelOrderTitle = Make<TFendixPanel>(this, "panels-background", "panelOrderTitle");
    lblTitleOrder =
        FrameParts::Label(panelOrderTitle, "labels-body1-medium-black", "lblTitleOrder");
    lblTitleOrder->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    lblOrderCount =
        FrameParts::Label(panelOrderTitle, "labels-body1-medium-black", "lblOrderCount");
    lblOrderCount->SetAlignment(TAlignment::taRightJustify);
    lblOrderCount->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    lblOrderUnit = FrameParts::Label(panelOrderTitle, "labels-body1-regular-grey", "lblOrderUnit",
                                     nullptr, "건");
    lblOrderUnit->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    lblEmpty = FrameParts::Label(this, "labels-captions-regular-grey", "lblEmpty");
    lblEmpty->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    FRows = std::make_unique<TSalesRows>(this, OrderDesign());
}

// Fills the block for one serve type and sets its height to fit. It uses the block's current
// width, so the caller must set that first and read the height only afterwards. Any type other
// than hall or packing gets the delivery texts.
void TFrameDetailSalesOrder::RefreshContents(TOrdersServeType AServeType,
                                             const TOrderSalesInfo &AInfo)
{
    const char *titleKey = "text.Orders.CompletedOrders.DeliveryOrder";
    const char *emptyKey = "text.Orders.CompletedOrders.EmptyDeliveryOrder";
    if (AServeType == TOrdersServeType::ostHall) {
        titleKey = "text.Orders.CompletedOrders.HallOrder";
        emptyKey = "text.Orders.CompletedOrders.EmptyHallOrder";
    } else if (AServeType == TOrdersServeType::ostPacking) {
        titleKey = "text.Orders.CompletedOrders.PackingOrder";
        emptyKey = "text.Orders.CompletedOrders.EmptyPackingOrder";
    }
    lblTitleOrder->SetText(LocaleText(QLatin1String(titleKey)));
    lblOrderCount->SetText(QString::number(AInfo.GetCountOrder()));
    const double scale = ScaleFactorOf(this);
    const auto s = [scale](int AValue) { return qRound(AValue * scale); };
    const int width = this->width();
    panelOrderTitle->setGeometry(0, 0, width, s(kSalesBlockTitle));
    lblTitleOrder->setGeometry(0, 0, width / 2, s(kSalesBlockTitle));
    lblOrderUnit->setGeometry(width - s(20), 0, s(20), s(kSalesBlockTitle));
    // The count ends 24 before the right edge and the unit takes the last 20, which leaves 4
    // between them. At width 400 and scale 1 the count runs from 200 to 376 and the unit from 380
    // to 400.
    lblOrderCount->setGeometry(width / 2, 0, width / 2 - s(24), s(kSalesBlockTitle));
    int bottom = s(kSalesBlockTitle);
    // A block without orders shrinks to its title and one line of text: 48 + 32 = 80 at scale 1.
    if (AInfo.GetCountOrder() == 0) {
        FRows->HideAll();
        lblEmpty->SetText(LocaleText(QLatin1String(emptyKey)));
        lblEmpty->setGeometry(0, bottom, width, s(kSalesRowHeight));
        lblEmpty->show();
        bottom += s(kSalesRowHeight);
    } else {
        lblEmpty->hide();
        const TStore *store = CurrentUser()->CurrentStore();
        // With no current store the rows are made as for a store without the tax-free price.
        const bool taxFree = store != nullptr && store->GetIsTaxFreePayPriceApplied();
        std::vector<SalesDetail::TRow> rows = SalesDetail::OrderRows(AServeType, AInfo, taxFree);
        // Hall and packing: the prepaid row keeps a little room above it.
        const int top = AServeType == TOrdersServeType::ostDelivery ? bottom : bottom + s(8);
        // Show returns the lower edge of the rows, and 8 of room follows. Three visible delivery
        // rows at scale 1 give 48 + 96 + 8 = 152; hall or packing gets 160 because its rows start
        // 8 lower.
        bottom = FRows->Show(rows, top, width, scale) + s(8);
    }
    // This height is what LayOut adds up to place the next block.
    resize(width, bottom);
}

// ---- The delivery fees ------------------------------------------------------------------------

TFrameDetailSalesDelivery::TFrameDetailSalesDelivery(QWidget *AParent)
    : TFendixContentFrame(AParent)
{
    using FrameParts::Make;
    setObjectName(QStringLiteral("FrameDetailSalesDelivery"));
    lblDeliveryPaymentDetail =
        FrameParts::Label(this, "labels-subtitle1", "lblDeliveryPaymentDetail",
                          "text.Orders.CompletedOrders.DetailIncomeDeliveryTitle");
    lblDeliverySubTitle1 =
        FrameParts::Label(this, "labels-captions-regular-grey", "lblDeliverySubTitle1",
                          "text.Orders.CompletedOrders.DetailIncomeDeliverySubTitle");
    panelDeliveryCount = Make<TFendixPanel>(this, "panels-background", "panelDeliveryCount");
    auto *title = FrameParts::Label(panelDeliveryCount, "labels-body1-medium-black",
                                    "lblDeliveryTitle", nullptr, "배달");
    title->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    title->setObjectName(QStringLiteral("lblDeliveryTitle"));
    lblDeliveryCount =
        FrameParts::Label(panelDeliveryCount, "labels-body1-medium-black", "lblDeliveryCount");
    lblDeliveryCount->SetAlignment(TAlignment::taRightJustify);
    lblDeliveryCount->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    auto *unit = FrameParts::Label(panelDeliveryCount, "labels-body1-regular-grey",
                                   "lblDeliveryUnit", nullptr, "건");
    unit->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    imgDelivery = FrameParts::Label(panelDeliveryCount, "labels-captions-medium-grey",
                                    "imgDelivery", nullptr, "\u24d8");
    imgDelivery->SetAlignment(TAlignment::taCenter);
    imgDelivery->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    // The icon is a plain label, so its mouse release is caught through the event filter of this
    // frame.
    imgDelivery->installEventFilter(this);
    panelEmpty = Make<TFendixPanel>(this, "panels-background", "panelEmpty");
    auto *empty = FrameParts::Label(panelEmpty, "labels-body1-regular-grey", "lblEmpty", nullptr,
                                    "배달 대행료 내역이 없습니다");
    empty->SetAlignment(TAlignment::taCenter);
    empty->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    panelDelivery = Make<TFendixPanel>(this, "panels-background", "panelDelivery");
    FRows = std::make_unique<TSalesRows>(panelDelivery, DeliveryDesign());
    panelTooltip = Make<TFendixPanel>(this, "panels-tooltip", "panelTooltip");
    auto *tip =
        FrameParts::Label(panelTooltip, "labels-captions-regular-white", "lblTooltip", nullptr,
                          "추가 배달 등으로 주문 한 건에 배달이 여러 건 발생할 수 있습니다.");
    tip->SetAlignment(TAlignment::taCenter);
    tip->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    panelTooltip->hide();
}

// The icon is excepted because its release toggles the tooltip: if the press had already closed
// it, the release would open it again and a click could never close it. The type is tested before
// the cast, since only that event type carries Pressed. The event goes on to the base class either
// way.
bool TFrameDetailSalesDelivery::event(QEvent *AEvent)
{
    // A press anywhere but on the icon (whose click toggles it) closes the tooltip.
    if (static_cast<int>(AEvent->type()) == UmCloseDropDowns && panelTooltip->isVisible()
        && static_cast<TCloseDropDownsEvent *>(AEvent)->Pressed != imgDelivery)
        panelTooltip->hide();
    return TFendixContentFrame::event(AEvent);
}

// Toggles on the release and still passes the event on, so the label handles its mouse events as
// usual.
bool TFrameDetailSalesDelivery::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AWatched == imgDelivery && AEvent->type() == QEvent::MouseButtonRelease)
        ToggleTooltip();
    return TFendixContentFrame::eventFilter(AWatched, AEvent);
}

// Opens the tooltip above the icon or closes it if it is open. Size and place are worked out at
// each opening from the current font, scale and icon position.
void TFrameDetailSalesDelivery::ToggleTooltip()
{
    if (panelTooltip->isVisible()) {
        panelTooltip->hide();
        return;
    }
    const double scale = ScaleFactorOf(this);
    auto *tip = panelTooltip->findChild<TFendixLabel *>(QStringLiteral("lblTooltip"));
    const int width = QFontMetrics(tip->font()).horizontalAdvance(tip->Text()) + qRound(24 * scale);
    const int height = qRound(36 * scale);
    const QPoint icon = imgDelivery->mapTo(this, QPoint(imgDelivery->width() / 2, 0));
    // Centred on the icon but kept inside the frame. With the icon's middle at 52 and a tooltip
    // 300 wide in a frame of 400, 52 - 150 = -98 becomes 0. The inner max keeps the upper limit
    // from going below 0 when the tooltip is wider than the frame, because std::clamp requires the
    // lower limit not to exceed the upper one.
    panelTooltip->setGeometry(
        std::clamp(icon.x() - width / 2, 0, std::max(0, this->width() - width)),
        std::max(0, icon.y() - height), width, height);
    tip->setGeometry(0, 0, width, height);
    panelTooltip->show();
    panelTooltip->raise();
}

// Fills the fee column for the width the frame already has and sets its height to fit, like the
// order blocks. At scale 1 the empty state is 64 + 200 + 8 = 272 high.
void TFrameDetailSalesDelivery::RefreshContents(TFinishedOrderStat &AStat)
{
    const double scale = ScaleFactorOf(this);
    const auto s = [scale](int AValue) { return qRound(AValue * scale); };
    const int width = this->width();
    TDeliveryPriceInfo &info = AStat.DeliveryPriceInfo();
    // Show leaves rows alone that its list does not contain, so all of them are hidden first and
    // only the current ones come back.
    FRows->HideAll();
    // The tooltip is placed only when it opens, so it is closed before the icon may move or
    // disappear.
    panelTooltip->hide();
    lblDeliveryPaymentDetail->setGeometry(0, 0, width, s(28));
    lblDeliverySubTitle1->setGeometry(0, s(28), width, s(24));
    // The icon explains why deliveries and delivery orders can differ in number, so it appears
    // only when they do: with 10 orders and 12 deliveries it shows, with 10 and 10 it does not. It
    // lies in panelDeliveryCount and therefore disappears with that panel when there are no
    // deliveries.
    imgDelivery->setVisible(AStat.DeliveryOrder().GetCountOrder() != info.GetCountDeliveryPrice());
    int bottom = s(kSalesHeaderHeight);
    if (info.GetCountDeliveryPrice() == 0) {
        panelDeliveryCount->hide();
        panelDelivery->hide();
        panelEmpty->setGeometry(0, bottom, width, s(kSalesEmptyHeight));
        panelEmpty->findChild<TFendixLabel *>(QStringLiteral("lblEmpty"))
            ->setGeometry(0, 0, width, s(kSalesEmptyHeight));
        panelEmpty->show();
        bottom += s(kSalesEmptyHeight);
    } else {
        panelEmpty->hide();
        lblDeliveryCount->SetText(QString::number(info.GetCountDeliveryPrice()));
        panelDeliveryCount->setGeometry(0, bottom, width, s(kSalesBlockTitle));
        auto *title =
            panelDeliveryCount->findChild<TFendixLabel *>(QStringLiteral("lblDeliveryTitle"));
        title->setGeometry(0, 0, s(40), s(kSalesBlockTitle));
        imgDelivery->setGeometry(s(40), 0, s(24), s(kSalesBlockTitle));
        lblDeliveryCount->setGeometry(width / 2, 0, width / 2 - s(24), s(kSalesBlockTitle));
        panelDeliveryCount->findChild<TFendixLabel *>(QStringLiteral("lblDeliveryUnit"))
            ->setGeometry(width - s(20), 0, s(20), s(kSalesBlockTitle));
        panelDeliveryCount->show();
        bottom += s(kSalesBlockTitle);
        // The rows lie inside panelDelivery, so they start at 0 and the returned lower edge is
        // also the height of the panel.
        const int rowsBottom = FRows->Show(SalesDetail::DeliveryRows(info), 0, width, scale);
        panelDelivery->setGeometry(0, bottom, width, rowsBottom);
        panelDelivery->show();
        bottom += rowsBottom;
    }
    resize(width, bottom + s(8));
}

// ---- The page ---------------------------------------------------------------------------------

TFrameDetailSalesMain::TFrameDetailSalesMain(QWidget *AParent) : TFendixContentFrame(AParent)
{
    using FrameParts::Make;
    setObjectName(QStringLiteral("FrameDetailSalesMain"));
    // A page lower than its blocks scrolls them; the bar stands in the right margin.
    const SalesPageParts::TScrollingContent scrolling =
        SalesPageParts::ScrollingContent(this, "panelContent");
    sbContent = scrolling.Box;
    panelContent = scrolling.Content;
    sbVert = scrolling.Bar;
    panelContentLeft = Make<TFendixPanel>(panelContent, "panels-background", "panelContentLeft");
    lblTitle = FrameParts::Label(panelContentLeft, "labels-subtitle1", "lblTitle", nullptr,
                                 "고객 결제 내역");
    lblSubTitle = FrameParts::Label(panelContentLeft, "labels-captions-regular-grey", "lblSubTitle",
                                    "text.Orders.CompletedOrders.DetailIncomeCustomerSubTitle02");
    FPacking = new TFrameDetailSalesOrder(panelContentLeft);
    // Replaces the name set by the block's constructor, which would be the same for all three
    // order blocks.
    FPacking->setObjectName(QStringLiteral("FramePackingOrder"));
    FHall = new TFrameDetailSalesOrder(panelContentLeft);
    FHall->setObjectName(QStringLiteral("FrameHallOrder"));
    FDelivery = new TFrameDetailSalesOrder(panelContentLeft);
    FDelivery->setObjectName(QStringLiteral("FrameDeliveryOrder"));
    panelEmpty = Make<TFendixPanel>(panelContentLeft, "panels-background", "panelEmpty");
    lblEmpty = FrameParts::Label(panelEmpty, "labels-body1-regular-grey", "lblEmpty", nullptr,
                                 "고객 결제 내역이 없습니다");
    lblEmpty->SetAlignment(TAlignment::taCenter);
    lblEmpty->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    panelEmpty->hide();
    panelContentRight = Make<TFendixPanel>(panelContent, "panels-background", "panelContentRight");
    FDeliveryFee = new TFrameDetailSalesDelivery(panelContentRight);
    // Made while the page is built: the page's creation scales them with the page, once (left to
    // their first show, they would be scaled a second time).
    for (TFendixFormBase *block :
         std::initializer_list<TFendixFormBase *>{FPacking, FHall, FDelivery, FDeliveryFee})
        block->InitializeForm();
    panelResult = Make<TFendixPanel>(panelContent, "panels-rounded-light-grey", "panelResult");
    // The amount labels pass no key and stay without text until LayOut fills them from the
    // statistics.
    const auto resultLabel = [this](const char *AName, const char *AKey, const char *AStyle) {
        auto *label = FrameParts::Label(panelResult, AStyle, AName, AKey);
        label->SetVerticalAlignment(TVerticalAlignment::tlCenter);
        return label;
    };
    lblStrCustomerTotalPayment =
        resultLabel("lblStrCustomerTotalPayment", "text.Orders.CompletedOrders.ResultCustomerTotal",
                    "labels-body2-medium-black");
    lblTotalPaymentPrice =
        resultLabel("lblTotalPaymentPrice", nullptr, "labels-body2-medium-black");
    lblStrTotalDeliveryPayment =
        resultLabel("lblStrTotalDeliveryPayment", "text.Orders.CompletedOrders.ResultDeliveryTotal",
                    "labels-body2-medium-black");
    lblTotalDeliveryPrice =
        resultLabel("lblTotalDeliveryPrice", nullptr, "labels-body2-medium-red");
    lblTotalIncome = resultLabel("lblTotalIncome", "text.Orders.CompletedOrders.ResultIncome",
                                 "labels-subtitle1");
    lblTotalRevenue = resultLabel("lblTotalRevenue", nullptr, "labels-subtitle-primary");
    for (TFendixLabel *amount : {lblTotalPaymentPrice, lblTotalDeliveryPrice, lblTotalRevenue})
        amount->SetAlignment(TAlignment::taRightJustify);
}

// The page comes up without figures; they appear with the first RefreshFrame.
TFrameDetailSalesMain *TFrameDetailSalesMain::Attach(QWidget *AParent)
{
    auto *page = CreateForm<TFrameDetailSalesMain>(AParent);
    page->show();
    return page;
}

// Takes the end of the period before its start. An object that is null or not a TFinishedOrderStat
// changes nothing, neither the figures nor the dates in the title bar.
void TFrameDetailSalesMain::RefreshFrame(TObject *AObj, TDateTime AToDate, TDateTime AFromDate)
{
    auto *stat = dynamic_cast<TFinishedOrderStat *>(AObj);
    if (stat == nullptr)
        return;
    // The page keeps the pointer and not a copy, and reads through it at each later resize. The
    // statistics must therefore stay alive as long as the page can be laid out with them.
    FStat = stat;
    // The title bar is optional: without one of this type the page still shows its figures.
    if (auto *titleBar = dynamic_cast<TFrameTitleBarFinishedOrderStat *>(TitleBarArea()))
        titleBar->RefreshDate(AToDate, AFromDate);
    LayOut();
}

// LayOut changes only the geometry of children, never that of the page itself, so it does not set
// off another resize from here.
void TFrameDetailSalesMain::resizeEvent(QResizeEvent *AEvent)
{
    TFendixContentFrame::resizeEvent(AEvent);
    LayOut();
}

// Places everything and refills the figures, for a new statistics object as well as for a new
// size. Before the first RefreshFrame FStat is null, and only the titles and the result panel are
// placed.
void TFrameDetailSalesMain::LayOut()
{
    const double scale = ScaleFactorOf(this);
    const auto s = [scale](int AValue) { return qRound(AValue * scale); };
    // Two equal columns between the side margins. At width 1000 and scale 1 this is (1000 - 48 -
    // 24) / 2 = 464, so the right column runs from 512 to 976.
    const int columnWidth = (width() - 2 * s(kSalesSide) - s(kSalesColumnGap)) / 2;
    // The page is still too narrow for two columns; the next resize lays it out.
    if (columnWidth <= 0)
        return;
    // The height of 10 is provisional. The real one is set further down, once the blocks have
    // reported their heights.
    panelContentLeft->setGeometry(s(kSalesSide), s(16), columnWidth, 10);
    lblTitle->setGeometry(0, 0, columnWidth, s(28));
    lblSubTitle->setGeometry(0, s(28), columnWidth, s(24));
    // left and right collect the heights of the two columns. The left one starts below its title
    // lines, while the right one is simply the height of the fee frame, which contains its own
    // title.
    int left = s(kSalesHeaderHeight);
    int right = 0;
    if (FStat != nullptr) {
        TOrderSalesInfo &delivery = FStat->DeliveryOrder();
        TOrderSalesInfo &hall = FStat->HallOrder();
        TOrderSalesInfo &packing = FStat->PackingOrder();
        const bool any =
            delivery.GetCountOrder() > 0 || hall.GetCountOrder() > 0 || packing.GetCountOrder() > 0;
        const TStore *store = CurrentUser()->CurrentStore();
        const bool brisdeck = store != nullptr && store->GetStoreType() == TStoreType::stBrisdeck;
        // Hall and packing appear together or not at all. With 3 hall orders and no packing orders
        // both blocks show, the packing block with its empty line. A stBrisdeck store gets both as
        // soon as there is any order at all.
        const bool counterBlocks =
            brisdeck || hall.GetCountOrder() > 0 || packing.GetCountOrder() > 0;
        // Visibility is settled before the loop below, which skips the hidden blocks.
        panelEmpty->setVisible(!any);
        FPacking->setVisible(any && counterBlocks);
        FHall->setVisible(any && counterBlocks);
        FDelivery->setVisible(any);
        if (any) {
            // The array order is the order on screen: packing, hall, delivery.
            const std::pair<TFrameDetailSalesOrder *,
                            std::pair<TOrdersServeType, TOrderSalesInfo *>>
                blocks[] = {{FPacking, {TOrdersServeType::ostPacking, &packing}},
                            {FHall, {TOrdersServeType::ostHall, &hall}},
                            {FDelivery, {TOrdersServeType::ostDelivery, &delivery}}};
            for (const auto &[block, what] : blocks) {
                // isHidden tells what was set on the block itself. isVisible would also be false
                // while a parent is not shown yet, and the blocks would then be left out.
                if (block->isHidden())
                    continue;
                // Only the width matters here. RefreshContents reads it and replaces the height,
                // which the next line but one adds to the column.
                block->setGeometry(0, left, columnWidth, block->height());
                block->RefreshContents(what.first, *what.second);
                left += block->height() + s(8);
            }
        } else {
            panelEmpty->setGeometry(0, left, columnWidth, s(kSalesEmptyHeight));
            lblEmpty->setGeometry(0, 0, columnWidth, s(kSalesEmptyHeight));
            left += s(kSalesEmptyHeight);
        }
        FDeliveryFee->setGeometry(0, 0, columnWidth, FDeliveryFee->height());
        FDeliveryFee->RefreshContents(*FStat);
        right = FDeliveryFee->height();
        TTotalInfo &totals = FStat->TotalInfo();
        lblTotalPaymentPrice->SetText(CurrencyText(totals.GetTotalPaymentPrice()));
        // The fees are shown as a deduction, so the sign is turned. Widening to 64 bits before the
        // minus keeps the negation from wrapping in a narrower type.
        lblTotalDeliveryPrice->SetText(CurrencyText(-std::int64_t(totals.GetTotalDeliveryPrice())));
        // The revenue comes ready from the totals; it is not worked out from the two amounts
        // above.
        lblTotalRevenue->SetText(CurrencyText(totals.GetTotalRevenue()));
    }
    panelContentLeft->resize(columnWidth, left);
    panelContentRight->setGeometry(s(kSalesSide) + columnWidth + s(kSalesColumnGap), s(16),
                                   columnWidth, right);
    // The result panel stands 16 below the longer column. With left 400 and right 280 at scale 1
    // it starts at 16 + 400 + 16 = 432.
    const int resultTop = s(16) + std::max(left, right) + s(16);
    const int fullWidth = width() - 2 * s(kSalesSide);
    panelResult->setGeometry(s(kSalesSide), resultTop, fullWidth, s(kSalesResultHeight));
    const int rowHeight = s(36);
    const int pad = s(20);
    const std::pair<TFendixLabel *, TFendixLabel *> rows[] = {
        {lblStrCustomerTotalPayment, lblTotalPaymentPrice},
        {lblStrTotalDeliveryPayment, lblTotalDeliveryPrice},
        {lblTotalIncome, lblTotalRevenue}};
    int y = s(12);
    for (const auto &[title, amount] : rows) {
        title->setGeometry(pad, y, fullWidth / 2, rowHeight);
        amount->setGeometry(fullWidth / 2, y, fullWidth / 2 - pad, rowHeight);
        y += rowHeight;
    }
    // What the window has no room for scrolls.
    const int content = resultTop + s(kSalesResultHeight) + s(16);
    const int room = height();
    sbContent->setGeometry(rect());
    // The content is at least as high as the page. With the result panel at 432 it needs 432 + 132
    // + 16 = 580: a page 500 high scrolls by 80, while in one 700 high the content is stretched to
    // 700 and nothing scrolls.
    panelContent->resize(width(), std::max(content, room));
    // Comes last, when the box and its content have their new sizes. The bar of 8 fits in the side
    // margin of 24, so it covers none of the columns.
    PlaceScrollBar(sbVert, sbContent, s(kSalesSide), s(kSalesScrollBarWidth));
}

// ---- The title bar ----------------------------------------------------------------------------

TFrameTitleBarFinishedOrderStat::TFrameTitleBarFinishedOrderStat(QWidget *AParent,
                                                                 std::uintptr_t AOwnerHandle)
    : TFendixContentFrame(AParent)
{
    Q_UNUSED(AOwnerHandle);
    setObjectName(QStringLiteral("FrameTitleBarDetailIncome"));
    setWindowTitle(QStringLiteral("FrameTitleBarDetailIncome"));
    // The bar covers the main window's store line: it shows the store's name itself, the period
    // on the line under it.
    panelMain = FrameParts::Make<TFendixPanel>(this, "panels-background", "panelMain");
    lblStore = FrameParts::Label(panelMain, "labels-body2-medium-black", "lblStoreName");
    lblStore->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    // A store name too long for the bar is cut with an ellipsis.
    lblStore->SetEllipsis(true);
    lblDate = FrameParts::Label(panelMain, "labels-captions-regular-grey", "lblDate");
    lblDate->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    // The bar stands in the main window's caption: a press on it moves the window.
    for (QWidget *handle : {static_cast<QWidget *>(panelMain), static_cast<QWidget *>(lblStore),
                            static_cast<QWidget *>(lblDate)})
        EnableDragBy(handle);
}

TFrameTitleBarFinishedOrderStat *
TFrameTitleBarFinishedOrderStat::Attach(QWidget *AParent, std::uintptr_t AOwnerHandle)
{
    auto *bar = CreateForm<TFrameTitleBarFinishedOrderStat>(AParent, AOwnerHandle);
    bar->show();
    return bar;
}

// The store's name is read anew at each call, so a change of store shows with the next refresh;
// without a store the line is empty. The period's end comes first here, while PeriodText takes the
// start first.
void TFrameTitleBarFinishedOrderStat::RefreshDate(TDateTime AToDate, TDateTime AFromDate)
{
    const TStore *store = CurrentUser()->CurrentStore();
    lblStore->SetText(store != nullptr ? store->GetName() : QString());
    lblDate->SetText(CompletedOrders::PeriodText(AFromDate, AToDate));
    LayOut();
}

void TFrameTitleBarFinishedOrderStat::resizeEvent(QResizeEvent *AEvent)
{
    TFendixContentFrame::resizeEvent(AEvent);
    LayOut();
}

// The two lines meet at the middle of the bar, so the pair stays centred at any height. In a bar
// 56 high at scale 1 the name runs from 4 to 28 and the period from 28 to 52.
void TFrameTitleBarFinishedOrderStat::LayOut()
{
    const auto s = [this](int AValue) { return qRound(AValue * ScaleFactorOf(this)); };
    panelMain->setGeometry(rect());
    const int side = s(8);
    // Keeps the width of the labels from going negative while the bar is narrower than its two
    // side margins.
    const int inner = std::max(0, width() - 2 * side);
    const int middle = height() / 2;
    lblStore->setGeometry(side, middle - s(kTitleLineHeight), inner, s(kTitleLineHeight));
    lblDate->setGeometry(side, middle, inner, s(kTitleLineHeight));
}
