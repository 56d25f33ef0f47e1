/*
 * Shows a store's notices as a scrolling list and, on a page of its own, one notice with its body.
 * RefreshContents starts a read, PageRead merges the page into FNotices, a forced refresh then
 * reads the banners, and DrawList puts both lists into FList, from which the table's callbacks
 * take their rows. FCursorId carries the position from one page to the next, and FLoading blocks
 * the more button during a read. A clicked row leaves through OnOpenNotice as TNoticeDetailArgs;
 * the detail page fills its labels from them and reads the body only when they bring none.
 */
#include "UFrameShowNotices.h"

#include "UConvertUtils.h"
#include "UFendixButtons.h"
#include "UFendixGlyphButtons.h"
#include "UFendixImageCollections.h"
#include "UFendixKitHost.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixPopupParts.h"
#include "UFendixScaling.h"
#include "UFendixScrollBoxes.h"
#include "UFendixTableViews.h"
#include "UFrameNotificationParts.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "UNoticePictures.h"
#include "UNoticePresentations.h"
#include "UNotices.h"
#include "UTypes.Messages.h"
#include "UUsers.h"
#include "UWebAddresses.h"
#include "UWindowMessageQueue.h"

#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QShowEvent>
#include <QTextDocument>

#include <algorithm>

namespace {

// Design pixels of the list.
constexpr int kNoticesListTopPx = 16;
constexpr int kNoticesListSidePx = 24;
constexpr int kNoticesListBottomPx = 24;
constexpr int kNoticesMoreButtonHeightPx = 44;
constexpr int kNoticesScrollBarWidthPx = 10;
constexpr int kNoticesTitleFontPx = 12;
constexpr int kNoticesTitleBandPx = 20;
constexpr int kNoticesTitleGapPx = 8;
// Columns: a margin, the type's icon, the title, the date, a margin.
constexpr int kNoticesMarginColumnPx = 17;
constexpr int kNoticesTypeColumnPx = 66;
constexpr int kNoticesTitleColumnPx = 512;
constexpr int kNoticesDateColumnPx = 74;

// Design pixels of a notice's page.
constexpr int kDetailSidePx = 24;
constexpr int kDetailHeadHeightPx = 64;
constexpr int kDetailButtonWidthPx = 96;
constexpr int kDetailButtonHeightPx = 32;
constexpr int kDetailCloseSidePx = 32;
// This and the tops below count from the top of the page, head included. The widgets sit in
// panelContent, which starts under the head, so resizeEvent takes the head's height off: 76 - 64 =
// 12 for the type.
constexpr int kDetailTypeTopPx = 76;
constexpr int kDetailTypeWidthPx = 64;
constexpr int kDetailTypeHeightPx = 26;
constexpr int kDetailInfoTopPx = 114;
constexpr int kDetailInfoHeightPx = 22;
constexpr int kDetailLineTopPx = 148;
constexpr int kDetailBodyTopPx = 164;

// The 15 is part of the text and does not follow kPageSize, so a change of the page size needs a
// change here too.
const QString kNoticesMoreCaption = QStringLiteral("이전 공지 15개 더 보기");

bool IsDarkNoticeSet()
{
    return KitHost().StyleName() == QLatin1String("dark");
}

// Passes the separators itself, so the list and the detail page write dates and times alike.
QString NoticeDateText(TDateTime AValue, const QString &AFormat)
{
    return FormatDateTimeWith(AFormat, AValue, QLatin1Char('.'), QLatin1Char(':'));
}

// Gathers what the detail page needs, so that the page works from these arguments and holds no
// pointer to a notice of the list, which a refresh clears.
TNoticeDetailArgs NoticeArgsOf(const TNotice &ANotice, bool AMarkAsRead)
{
    TNoticeDetailArgs args;
    args.NoticeId = ANotice.GetNoticeId();
    args.NoticeType = ANotice.GetNoticeType();
    args.ContentsHtml = ANotice.GetContentsHtml();
    args.PublisherName = ANotice.GetPublisherName();
    args.PublisherType = ANotice.GetPublisherType();
    args.MarkAsRead = AMarkAsRead;
    args.NoticedAt = ANotice.GetCreatedAt();
    args.Title = ANotice.GetTitle();
    return args;
}

} // namespace

// ---- The body's browser -----------------------------------------------------------------------

TNoticeBrowser::TNoticeBrowser(QWidget *AParent) : QTextBrowser(AParent)
{
    // With this off the browser does not navigate by itself and only emits anchorClicked, which
    // the handler below passes on.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    setUndoRedoEnabled(false);
    // A link opens only as a web page in the user's browser; anything else is refused there.
    connect(this, &QTextBrowser::anchorClicked, this,
            [](const QUrl &AUrl) { OpenWebAddress(AUrl.toString()); });
}

// The document asks here for what the HTML refers to, such as images. The answer is an invalid
// QVariant, and FRefusedLoads counts the requests.
QVariant TNoticeBrowser::loadResource(int AType, const QUrl &AName)
{
    Q_UNUSED(AType);
    Q_UNUSED(AName);
    // Nothing is ever fetched for a notice: not from the network, not from a file.
    ++FRefusedLoads;
    return {};
}

// ---- The list ---------------------------------------------------------------------------------

TFrameShowNotices::TFrameShowNotices(QWidget *AParent)
    : TFendixFormBase(AParent), FNotices(std::make_unique<TNoticeList>()),
      FBannerNotices(std::make_unique<TNoticeList>())
{
    setObjectName(QStringLiteral("FrameShowNotices"));
    sbNotices = new TFendixScrollBox(this);
    sbNotices->setObjectName(QStringLiteral("sbNotices"));
    sbNotices->setFrameShape(QFrame::NoFrame);
    sbNotices->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The box's own bar stays hidden but still does the scrolling; sbVert is the bar the user
    // sees, and the two are kept in step by the connections below.
    sbNotices->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FContent = new TFendixPanel();
    static_cast<TFendixPanel *>(FContent)->SetStyleId(QStringLiteral("panels-background"));
    sbNotices->setWidget(FContent);
    tableNotices = new TFendixTableView(FContent);
    tableNotices->setObjectName(QStringLiteral("tableNotices"));
    tableNotices->SetStyleId(QStringLiteral("tables"));
    tableNotices->SetShowHeader(false);
    tableNotices->SetRowHeight(kRowHeightPx);
    // The table's height comes from its rows, and LayoutContent reads it back to place the more
    // button and size the content.
    tableNotices->SetAutoHeight(true);
    tableNotices->SetAutoFitWidth(true);
    struct TColumn
    {
        const char *Field;
        int Width;
        TAlignment Alignment;
    };
    // The field names tie the columns to the two cell callbacks below, which tell cells apart by
    // these strings; the margin columns get nothing but the row's ground. The widths add up to 17
    // + 66 + 512 + 74 + 17 = 686 design pixels.
    static constexpr TColumn kColumns[] = {
        {"margin-left", kNoticesMarginColumnPx, TAlignment::taLeftJustify},
        {"type", kNoticesTypeColumnPx, TAlignment::taCenter},
        {"title", kNoticesTitleColumnPx, TAlignment::taLeftJustify},
        {"createdAt", kNoticesDateColumnPx, TAlignment::taRightJustify},
        {"margin-right", kNoticesMarginColumnPx, TAlignment::taLeftJustify}};
    for (const TColumn &entry : kColumns) {
        TTableColumn *column = tableNotices->Columns().Add();
        column->SetFieldName(QLatin1String(entry.Field));
        column->SetWidth(entry.Width);
        column->SetMinWidth(1);
        column->SetAlignment(entry.Alignment);
    }
    TTableColumn *type = tableNotices->Columns().GetItemByFieldName(QStringLiteral("type"));
    type->SetImageCollection(NoticePictures::Collection());
    type->SetImageWidth(NoticePictures::kTypeIconPx);
    type->SetImageHeight(NoticePictures::kTypeIconPx);
    type->SetImageAlignment(TImageAlignment::iaCenter);
    // Supplies the ground of the row's cells, the icon and the date. The title gets no value here
    // because OnCustomDrawCell paints it whole.
    tableNotices->OnGetTableCellValue = [this](QWidget *, void *, const QString &AField,
                                               TTableFieldType, int ARow, int,
                                               TTableCellValue &AValue) {
        const TNotice *notice = NoticeOfRow(ARow);
        if (!notice)
            return;
        // Worked out anew for each cell, so a newly read notice or another style shows at the next
        // repaint without reading the list again.
        const TNoticeRowLook look =
            NoticeRowLook(IsBannerRow(ARow), notice->GetNoticeId(), FLastNoticeId, IsRowRead(ARow),
                          IsDarkNoticeSet());
        AValue.BackColor = look.Back;
        if (AField == QLatin1String("type")) {
            AValue.ImageIndex = NoticePictures::TypeIcon(
                NoticeTypeIcon(notice->GetNoticeType(), notice->GetPublisherType()));
        } else if (AField == QLatin1String("createdAt")) {
            AValue.Value = NoticeDateText(notice->GetCreatedAt(), QStringLiteral("yyyy.MM.dd"));
            AValue.TextColor = look.DateColor;
            AValue.Alignment = TAlignment::taRightJustify;
        }
    };
    tableNotices->OnCustomDrawCell = [this](QWidget *, void *, const QString &AField,
                                            TTableFieldType, int ARow, int, QPainter &APainter,
                                            const QRectF &ACell, bool &AHandled) {
        if (AField != QLatin1String("title"))
            return;
        const TNotice *notice = NoticeOfRow(ARow);
        if (!notice)
            return;
        // Tells the table that the cell is painted. The other fields return before this and are
        // left to the table.
        AHandled = true;
        const TNoticeRowLook look =
            NoticeRowLook(IsBannerRow(ARow), notice->GetNoticeId(), FLastNoticeId, IsRowRead(ARow),
                          IsDarkNoticeSet());
        const double scale = ScaleFactorOf(tableNotices);
        APainter.fillRect(ACell, look.Back);
        // The part of the cell still free for the title: the banner icon takes its share from the
        // left and the new mark from the right, each with a gap, before the title is fitted into
        // the rest.
        QRectF room = ACell;
        if (look.BannerIcon) {
            const double icon = NoticePictures::kSmallIconPx * scale;
            const QRectF target(room.left(), room.center().y() - icon / 2, icon, icon);
            DrawCollectionImage(APainter, NoticePictures::Collection(), NoticePictures::kBannerMark,
                                target, NoticePictures::kSmallIconPx, NoticePictures::kSmallIconPx,
                                scale);
            room.setLeft(target.right() + kNoticesTitleGapPx * scale);
        }
        QFont font(QStringLiteral("Noto Sans CJK KR"));
        // QFont accepts only pixel sizes above zero, hence the lower bound of 1 for very small
        // scales.
        font.setPixelSize(std::max(1, qRound(kNoticesTitleFontPx * scale)));
        APainter.setFont(font);
        const QFontMetricsF metrics(font);
        // The mark is measured first so that a long title is cut before it and does not run under
        // it. At scale 1 a cell 512 wide with a mark 20 wide leaves 512 - 20 - 8 = 484 for the
        // title.
        if (look.NewMark) {
            const QString mark = LocaleText(QStringLiteral("text.Notices.Notices.New"));
            const double markWidth = metrics.horizontalAdvance(mark);
            const QRectF markRect(room.right() - markWidth, room.top(), markWidth, room.height());
            APainter.setPen(look.NewMarkColor);
            APainter.drawText(markRect, Qt::AlignRight | Qt::AlignVCenter, mark);
            room.setRight(markRect.left() - kNoticesTitleGapPx * scale);
        }
        const double band = kNoticesTitleBandPx * scale;
        // Icon and mark together may be wider than a narrow cell; the width then stops at 0 and
        // does not turn negative.
        const QRectF titleRect(room.left(), room.center().y() - band / 2,
                               std::max(0.0, room.width()), band);
        APainter.setPen(look.TitleColor);
        APainter.drawText(
            titleRect, Qt::AlignLeft | Qt::AlignVCenter,
            metrics.elidedText(notice->GetTitle(), Qt::ElideRight, titleRect.width()));
    };
    connect(tableNotices, &TFendixTableView::TableCellClick, this,
            [this](void *, int ARow, int, const QString &) { OpenRow(ARow); });
    btnRead = new TFendixButton(FContent);
    btnRead->setObjectName(QStringLiteral("btnRead"));
    btnRead->SetStyleId(QStringLiteral("buttons-outlined-medium-black"));
    btnRead->SetText(kNoticesMoreCaption);
    btnRead->hide();
    // Ignored while a read is running: a second one would start from the same FCursorId and
    // replace FPage, the list that the first read fills.
    connect(btnRead, &TFendixButton::Clicked, this, [this] {
        if (!FLoading)
            RefreshContents(false);
    });
    sbVert = MakeScrollBar(this);
    connect(sbVert, &QScrollBar::valueChanged, this, [this](int AValue) { Scrolled(AValue); });
    // The wheel turns the box's own (hidden) bar: the separate bar follows it.
    connect(sbNotices->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int AValue) {
        // Both directions compare before they set, so the exchange between the two bars ends as
        // soon as they agree.
        if (sbVert->value() != AValue)
            sbVert->setValue(AValue);
    });

    // The three frames lie over the whole list and start hidden, like the list itself;
    // RefreshContents and its callbacks decide which of them is seen.
    FFrameSkeletonNotices = CreateForm<TFrameSkeletonRows>(this, kRowHeightPx);
    FFrameNoResultNotices = CreateForm<TFrameShowError>(this);
    FFrameNoResultNotices->setObjectName(QStringLiteral("FrameNoResultNotices"));
    FFrameShowError = CreateForm<TFrameShowError>(this);
    FFrameShowError->setObjectName(QStringLiteral("FrameShowError"));
    FFrameSkeletonNotices->hide();
    FFrameNoResultNotices->hide();
    FFrameShowError->hide();
    sbNotices->hide();
}

TFrameShowNotices::~TFrameShowNotices()
{
    // The table is a child widget, destroyed by the QWidget base class after FList and the notice
    // lists are gone, so it has to let go of its pointers to them here.
    tableNotices->ClearObjects();
}

QWidget *TFrameShowNotices::Skeleton() const
{
    return FFrameSkeletonNotices;
}

const TNotice *TFrameShowNotices::NoticeOfRow(int ARow) const
{
    // Rows outside the list give nullptr, and the callers in this class test for it; the table's
    // callbacks then leave the cell alone.
    if (ARow < 0 || ARow >= FList.size())
        return nullptr;
    return static_cast<const TNotice *>(FList[ARow]);
}

bool TFrameShowNotices::IsBannerRow(int ARow) const
{
    // Holds because DrawList puts the banners first. With 2 banners, rows 0 and 1 are banners and
    // row 2 is the first of FNotices.
    return ARow >= 0 && ARow < FBannerNotices->Count();
}

int TFrameShowNotices::RowCount() const
{
    return static_cast<int>(FList.size());
}

bool TFrameShowNotices::IsMoreShown() const
{
    // Asks for the button's own hidden flag, not isVisible, which would also be false while a
    // parent is hidden.
    return !btnRead->isHidden();
}

int TFrameShowNotices::RowNoticeId(int ARow) const
{
    const TNotice *notice = NoticeOfRow(ARow);
    return notice ? notice->GetNoticeId() : 0;
}

bool TFrameShowNotices::IsRowNew(int ARow) const
{
    // Ids are compared, not dates: with FLastNoticeId at 120, notice 121 is new and 120 is not. A
    // row outside the list counts as id 0.
    return RowNoticeId(ARow) > FLastNoticeId;
}

bool TFrameShowNotices::IsRowRead(int ARow) const
{
    const TNotice *notice = NoticeOfRow(ARow);
    // A notice is read when its record says so or when SetNoticeRead has noted its id since, so
    // the list need not be loaded again after a notice was opened.
    return notice && (notice->NoticeRead() || FReadIds.contains(notice->GetNoticeId()));
}

int TFrameShowNotices::HighestLoadedNoticeId() const
{
    // Banners are read apart from the pages, so either list may hold the highest id.
    return std::max(FNotices->LatestNoticeId(), FBannerNotices->LatestNoticeId());
}

void TFrameShowNotices::SetNoticeRead(int ANoticeId)
{
    // The id is kept beside the notices, and a refresh does not clear FReadIds, so the row stays
    // read even after its notice has been loaded anew.
    FReadIds.insert(ANoticeId);
    tableNotices->Repaint();
}

// Starts a read. Forced, it empties the list and begins at the first page; otherwise it keeps the
// rows and fetches the page after FCursorId. Either way the load ends in DrawList or ShowFailure,
// which both reset FLoading.
void TFrameShowNotices::RefreshContents(bool AForceRefresh)
{
    const TStore *store = CurrentUser()->CurrentStore();
    if (AForceRefresh) {
        // The table comes first because it works on FList, and FList points to the notices that
        // the two ClearList calls remove.
        tableNotices->ClearObjects();
        FList.clear();
        FNotices->ClearList();
        FBannerNotices->ClearList();
        FCursorId = 0;
        sbNotices->hide();
        sbVert->hide();
        FFrameShowError->hide();
        FFrameNoResultNotices->hide();
        FFrameSkeletonNotices->hide();
    }
    FFrameSkeletonNotices->setGeometry(rect());
    FFrameSkeletonNotices->show();
    FFrameSkeletonNotices->raise();
    // The more button stays off until PageRead knows from the new page whether more rows follow.
    FIsShowReadButton = false;
    FLoading = true;
    // A fresh list for each read keeps the cursor, the last-rows flag and the last notice id of
    // this page apart from what FNotices has gathered.
    FPage = std::make_unique<TNoticeList>();
    if (!store) {
        ShowFailure();
        return;
    }
    // The order asked for here must match the Sort in PageRead, or the rows of a further page
    // would land in other places than the server gave them.
    FPage->ReadNoticesUsingCursorAsync(
        store->GetStoreId(), kPageSize, FCursorId, {QStringLiteral("createdAt")}, {false},
        [this, AForceRefresh](TObject *) { PageRead(AForceRefresh); },
        [this](TObject *, int, const TGqlErrors &, const QString &) { ShowFailure(); });
}

void TFrameShowNotices::PageRead(bool AForced)
{
    FIsShowReadButton = !FPage->Meta().isLastRows;
    // The next unforced RefreshContents continues from here. A failed read does not come this far
    // and leaves the cursor as it was.
    FCursorId = FPage->Meta().cursorId;
    FLastNoticeId = FPage->LastNoticeId();
    FNotices->Merge(*FPage);
    FNotices->Sort(QStringLiteral("createdAt"), false);
    // Further pages leave the banners as they are. A forced refresh draws only after the banners
    // have arrived, so the list does not appear first without them and then jump; FLoading stays
    // set until then.
    if (!AForced) {
        DrawList(false);
        return;
    }
    FBannerPage = std::make_unique<TNoticeList>();
    FBannerPage->ReadBannerNoticesAsync(
        CurrentUser()->CurrentStoreId(), [this](TObject *) { BannersRead(); },
        [this](TObject *, int, const TGqlErrors &, const QString &) { ShowFailure(); });
}

void TFrameShowNotices::BannersRead()
{
    // Replaces the banners, unlike the pages, which add up in FNotices.
    FBannerNotices->ClearList();
    FBannerNotices->Merge(*FBannerPage);
    DrawList(true);
}

// Ends a load for a missing store, a failed page or failed banners alike. The rows are hidden even
// when only a further page failed, and the retry starts over from the first page.
void TFrameShowNotices::ShowFailure()
{
    FLoading = false;
    FFrameSkeletonNotices->hide();
    sbNotices->hide();
    sbVert->hide();
    FFrameShowError->setGeometry(rect());
    FFrameShowError->ShowMessage(NoticePictures::kReadFailed,
                                 QStringLiteral("text.Notices.Commons.ListError"),
                                 [this] { RefreshContents(true); });
}

void TFrameShowNotices::DrawList(bool AForced)
{
    FFrameSkeletonNotices->hide();
    FList.clear();
    for (TNotice *notice : *FBannerNotices)
        FList.append(notice);
    for (TNotice *notice : *FNotices)
        FList.append(notice);
    // Returns before the scroll box is shown, so an empty list leaves only the picture and its
    // text. FLoading has to be reset on this path as well.
    if (FList.isEmpty()) {
        FFrameNoResultNotices->setGeometry(rect());
        FFrameNoResultNotices->ShowMessage(NoticePictures::kNothingYet,
                                           QStringLiteral("text.Notices.Commons.NoResult"));
        FLoading = false;
        return;
    }
    tableNotices->SetObjects(&FList);
    // The button and the box get their visibility before LayoutContent, which reads both hidden
    // flags to work out the content's height and whether the scroll bar shows.
    btnRead->setVisible(FIsShowReadButton);
    sbNotices->show();
    FHasContent = true;
    LayoutContent();
    // A forced refresh goes back to the top, while a further page keeps the position so the user
    // reads on where the new rows begin. Scrolled is called as well because setValue emits nothing
    // when sbVert is already at 0.
    if (AForced) {
        sbVert->setValue(0);
        Scrolled(0);
    }
    FLoading = false;
}

// Places the table, the button and the scroll bar from top to bottom. It runs after each drawn
// list and on each resize, also before there are any rows.
void TFrameShowNotices::LayoutContent()
{
    const auto px = [this](int AValue) { return ScaledPixels(this, AValue); };
    const int barWidth = px(kNoticesScrollBarWidthPx);
    // The bar's width is kept free even when the bar is hidden, so the rows do not change width
    // when it appears.
    sbNotices->setGeometry(0, 0, std::max(0, width() - barWidth), height());
    const int boxWidth = sbNotices->width();
    const int tableWidth = std::max(0, boxWidth - 2 * px(kNoticesListSidePx));
    tableNotices->setGeometry(px(kNoticesListSidePx), px(kNoticesListTopPx), tableWidth,
                              tableNotices->height());
    tableNotices->UpdateCells();
    // QRect::bottom() is the last row of pixels inside, hence the + 1. At scale 1 a table 600 high
    // from 16 has its bottom at 615, so the content reaches 616 + 24 = 640; the button goes there
    // and brings it to 640 + 44 + 24 = 708.
    int content = tableNotices->geometry().bottom() + 1 + px(kNoticesListBottomPx);
    if (!btnRead->isHidden()) {
        btnRead->setGeometry(px(kNoticesListSidePx), content, tableWidth,
                             px(kNoticesMoreButtonHeightPx));
        content += btnRead->height() + px(kNoticesListBottomPx);
    }
    // At least as high as the box, so the panel's ground fills it under a short list.
    FContent->setFixedSize(boxWidth, std::max(content, sbNotices->height()));
    const bool scrolls = content > sbNotices->height();
    sbVert->setGeometry(width() - barWidth, 0, barWidth, height());
    sbVert->SetMax(content);
    sbVert->SetPageSize(sbNotices->height());
    // FHasContent keeps the bar hidden on resizes before the first list has been drawn, and the
    // box's flag does so while a load or a failure has replaced the list.
    sbVert->setVisible(scrolls && FHasContent && !sbNotices->isHidden());
}

void TFrameShowNotices::Scrolled(int APosition)
{
    if (sbNotices->verticalScrollBar()->value() != APosition)
        sbNotices->verticalScrollBar()->setValue(APosition);
}

void TFrameShowNotices::OpenRow(int ARow)
{
    const TNotice *notice = NoticeOfRow(ARow);
    if (!notice)
        return;
    // Filled before the callback runs, so nothing is taken from the notice afterwards, even if the
    // receiver refreshes the list. A notice displayed as a banner is opened without being marked
    // as read.
    const TNoticeDetailArgs args = NoticeArgsOf(*notice, !notice->GetIsBannerDisplay());
    tableNotices->SetFocusedIndex(-1);
    if (OnOpenNotice)
        OnOpenNotice(args);
}

void TFrameShowNotices::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    // Hidden frames are resized too, so whichever is shown next already has the right size.
    for (QWidget *frame : std::initializer_list<QWidget *>{FFrameSkeletonNotices,
                                                           FFrameNoResultNotices, FFrameShowError})
        frame->setGeometry(rect());
    LayoutContent();
}

// ---- One notice's page ------------------------------------------------------------------------

TFrameShowNoticeDetail::TFrameShowNoticeDetail(QWidget *AParent)
    : TFendixFormBase(AParent), FNotice(std::make_unique<TNotice>())
{
    setObjectName(QStringLiteral("FrameShowNoticeDetail"));
    panelMain = new TFendixPanel(this);
    panelMain->setObjectName(QStringLiteral("panelMain"));
    panelMain->SetStyleId(QStringLiteral("panels-background"));
    // A label made with a key has a fixed caption; those made without one get their text in
    // RefreshContent.
    const auto label = [](QWidget *AParentWidget, const char *AName, const char *AStyle,
                          const char *AKey = nullptr) {
        auto *made = new TFendixLabel(AParentWidget);
        made->setObjectName(QLatin1String(AName));
        made->SetStyleId(QLatin1String(AStyle));
        if (AKey) {
            made->SetTextLocaleId(QLatin1String(AKey));
            made->SetText(LocaleText(QLatin1String(AKey)));
        }
        return made;
    };
    lblTitle = label(panelMain, "lblTitle", "labels-subtitle1", "text.Notices.Notices.TitleNotice");
    lblNoticeId = label(panelMain, "lblNoticeId", "labels-captions-regular-grey");
    btnBack = new TFendixButton(panelMain);
    btnBack->setObjectName(QStringLiteral("btnBack"));
    btnBack->SetStyleId(QStringLiteral("buttons-outlined-small-normal"));
    btnBack->SetTextLocaleId(QStringLiteral("text.Notices.Notices.BackToList"));
    btnBack->SetText(LocaleText(QStringLiteral("text.Notices.Notices.BackToList")));
    // Placed with the rest of the head when laid out.
    btnClose = AddPopupCloseButton(panelMain, "btnClose", QRect());
    panelContent = new TFendixPanel(panelMain);
    panelContent->setObjectName(QStringLiteral("panelContent"));
    panelContent->SetStyleId(QStringLiteral("panels-background"));
    panelType = new TFendixPanel(panelContent);
    panelType->SetStyleId(QStringLiteral("panels-rounded-light-grey"));
    lblType = label(panelType, "lblType", "labels-captions-medium-primary");
    lblType->SetAlignment(TAlignment::taCenter);
    lblNoticeTitle = label(panelContent, "lblNoticeTitle", "labels-body1-medium-black");
    lblNoticeTitle->SetEllipsis(true);
    lblPostDateCaption = label(panelContent, "lblPostDateCaption", "labels-captions-regular-grey",
                               "text.Notices.Commons.postDate");
    lblPostDate = label(panelContent, "lblPostDate", "labels-captions-regular-black");
    lblPostTime = label(panelContent, "lblPostTime", "labels-captions-regular-black");
    lblWriterCaption = label(panelContent, "lblWriterCaption", "labels-captions-regular-grey",
                             "text.Notices.Commons.writer");
    lblWriter = label(panelContent, "lblWriter", "labels-captions-regular-black");
    bevelLine = new TFendixPanel(panelContent);
    bevelLine->SetStyleId(QStringLiteral("panels-outlined-grey"));
    webNotice = new TNoticeBrowser(panelContent);
    webNotice->setObjectName(QStringLiteral("webNotice"));
    // A child of panelMain and not of panelContent, because a failure hides panelContent and would
    // hide the message with it.
    FFrameShowError = CreateForm<TFrameShowError>(panelMain);
    FFrameShowError->hide();
    connect(btnBack, &TFendixButton::Clicked, this, &TFrameShowNoticeDetail::BackClicked);
    connect(btnClose, &TFendixButton::Clicked, this, &TFrameShowNoticeDetail::CloseClicked);
    panelContent->hide();
}

TFrameShowNoticeDetail::~TFrameShowNoticeDetail() = default;

bool TFrameShowNoticeDetail::IsContentShown() const
{
    return !panelContent->isHidden();
}

// Shows the head and the labels from the arguments at once. The body follows directly when the
// arguments bring it, otherwise after ReadNotice has fetched it.
void TFrameShowNoticeDetail::RefreshContent(const TNoticeDetailArgs &AArgs)
{
    // The old body goes first, so it is not seen under the new title while the read runs.
    panelContent->hide();
    FFrameShowError->hide();
    FArgs = AArgs;
    lblNoticeId->SetText(
        FormatLocaleTexts(LocaleText(QStringLiteral("text.Notices.Notices.NoticeId")),
                          {QString::number(AArgs.NoticeId)}));
    lblType->SetText(LocaleText(DetailBadgeKey(AArgs.NoticeType, AArgs.PublisherType)));
    lblNoticeTitle->SetText(AArgs.Title);
    lblPostDate->SetText(NoticeDateText(AArgs.NoticedAt, QStringLiteral("yyyy.MM.dd")));
    lblPostTime->SetText(NoticeDateText(AArgs.NoticedAt, QStringLiteral("HH:mm")));
    // The writer and its caption appear only for a hub publisher; hidden, they still keep their
    // place in the layout.
    const bool hub = IsHubPublisher(AArgs.PublisherType);
    lblWriterCaption->setVisible(hub);
    lblWriter->setVisible(hub);
    lblWriter->SetText(AArgs.PublisherName);
    if (!AArgs.ContentsHtml.isEmpty()) {
        ShowBody(AArgs.ContentsHtml);
        return;
    }
    ReadNotice();
}

void TFrameShowNoticeDetail::ReadNotice()
{
    FFrameShowError->hide();
    FReading = true;
    // One record for the page: a read still running for an earlier notice answers into the
    // same record, and the newer call's answer is the one shown last.
    const int noticeId = FArgs.NoticeId;
    FNotice->ReadAsync(
        CurrentUser()->CurrentStoreId(), noticeId, FArgs.MarkAsRead,
        [this, noticeId](TObject *) {
            // When notice 41 is opened and then 42 before 41 has answered, the answer for 41 finds
            // 42 in FArgs and returns, leaving FReading set for the read of 42.
            if (noticeId != FArgs.NoticeId)
                return;
            FReading = false;
            ShowBody(FNotice->GetContentsHtml());
        },
        [this, noticeId](TObject *, int, const TGqlErrors &, const QString &) {
            if (noticeId != FArgs.NoticeId)
                return;
            FReading = false;
            panelContent->hide();
            // Covers just the area under the head, so the back and close buttons stay in reach
            // after a failure.
            FFrameShowError->setGeometry(panelContent->geometry());
            FFrameShowError->ShowMessage(NoticePictures::kReadFailed,
                                         QStringLiteral("text.Notices.Commons.ReadError"),
                                         [this] { ReadNotice(); });
        });
}

// Bodies from the arguments and from a read both come through here, so SafeNoticeHtml is applied
// at this one place before the browser gets the HTML.
void TFrameShowNoticeDetail::ShowBody(const QString &AHtml)
{
    FFrameShowError->hide();
    webNotice->document()->clear();
    webNotice->setHtml(SafeNoticeHtml(AHtml));
    // The browser is used again for each notice and would otherwise keep the position of the
    // previous one.
    webNotice->verticalScrollBar()->setValue(0);
    ApplyBrowserColours();
    panelContent->show();
}

void TFrameShowNoticeDetail::ApplyBrowserColours()
{
    // The body in the page's own colours: its ground and the text of its labels.
    SetDocumentColours(webNotice, panelMain->ColorsBack().Normal(),
                       lblNoticeTitle->CurrentTextColor());
    QFont font(QStringLiteral("Noto Sans CJK KR"));
    font.setPixelSize(std::max(1, ScaledPixels(this, 14)));
    webNotice->document()->setDefaultFont(font);
}

void TFrameShowNoticeDetail::showEvent(QShowEvent *AEvent)
{
    TFendixFormBase::showEvent(AEvent);
    // Taken again on each showing, since the style or the scale may have changed while the page
    // was hidden.
    ApplyBrowserColours();
}

void TFrameShowNoticeDetail::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    const auto px = [this](int AValue) { return ScaledPixels(this, AValue); };
    const int w = width();
    const int h = height();
    const int side = px(kDetailSidePx);
    panelMain->setGeometry(rect());
    const int head = px(kDetailHeadHeightPx);
    const int closeSide = px(kDetailCloseSidePx);
    btnClose->setGeometry(w - side - closeSide, (head - closeSide) / 2, closeSide, closeSide);
    // The head is laid out from the right. At scale 1 and a width of 744 the close button starts
    // at 688 and the back button at 688 - 8 - 96 = 584.
    btnBack->setGeometry(btnClose->x() - px(8) - px(kDetailButtonWidthPx),
                         (head - px(kDetailButtonHeightPx)) / 2, px(kDetailButtonWidthPx),
                         px(kDetailButtonHeightPx));
    lblTitle->setGeometry(side, 0, px(100), head);
    // Fills the space between the title and the back button; the 108 is the title's 100 and a gap
    // of 8. At a width of 744 it runs from 124 to 576, and a page too narrow for it gives a width
    // of 0.
    lblNoticeId->setGeometry(side + px(100), 0, std::max(0, btnBack->x() - side - px(108)), head);
    panelContent->setGeometry(0, head, w, std::max(0, h - head));
    const int inner = std::max(0, w - 2 * side);
    const int typeTop = px(kDetailTypeTopPx) - head;
    panelType->setGeometry(side, typeTop, px(kDetailTypeWidthPx), px(kDetailTypeHeightPx));
    lblType->setGeometry(0, 0, panelType->width(), panelType->height());
    const int titleLeft = side + px(kDetailTypeWidthPx + 12);
    lblNoticeTitle->setGeometry(titleLeft, typeTop, std::max(0, w - side - titleLeft),
                                px(kDetailTypeHeightPx));
    const int infoTop = px(kDetailInfoTopPx) - head;
    const int infoHeight = px(kDetailInfoHeightPx);
    // Lays the info labels side by side with gaps of 8. At scale 1 they start at 24, 80, 168, 224
    // and 280.
    int x = side;
    for (TFendixLabel *info :
         {lblPostDateCaption, lblPostDate, lblPostTime, lblWriterCaption, lblWriter}) {
        const int widthPx = info == lblWriter ? 200 : (info == lblPostDate ? 80 : 48);
        info->setGeometry(x, infoTop, px(widthPx), infoHeight);
        x += px(widthPx + 8);
    }
    // At least one pixel high, so the line does not vanish at small scales.
    bevelLine->setGeometry(side, px(kDetailLineTopPx) - head, inner, std::max(1, px(1)));
    const int bodyTop = px(kDetailBodyTopPx) - head;
    // The body takes what is left above a bottom margin as wide as the sides. At scale 1 a page
    // 600 high gives 536 under the head and 536 - 100 - 24 = 412 for the body.
    webNotice->setGeometry(side, bodyTop, inner,
                           std::max(0, panelContent->height() - bodyTop - side));
    FFrameShowError->setGeometry(panelContent->geometry());
}
