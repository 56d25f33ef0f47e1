/*
 * Keeps a strip of tabs, a control that shows one of several pages, and the pages themselves in
 * step. A change to a tab goes through its collection to the header, which works out slots and
 * page buttons again; painting and hit testing both read that result. A header inside a tab
 * control takes its tabs from the control's page list at each layout, whereas a header on its own
 * keeps the tabs it was given. Pages are held as plain pointers and report their own destruction,
 * so the list has to be corrected before the header next reads it. Handlers may destroy the header
 * during a call, and a lifetime token is checked after some of these calls.
 */
#include "UFendixTabControls.h"

#include "UComponentUtils.h"
#include "UFendixImageCollections.h"
#include "UFendixKitHost.h"
#include "UFendixPaint.h"
#include "ULifetimes.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>

// ---------------------------------------------------------------------------------------------
// TTabHeaderItem

TTabHeaderItem::TTabHeaderItem(TTabHeaderItemCollection *ACollection) : FCollection(ACollection) {}

// Found by searching the collection, so it follows insertions and deletions; -1 for a tab without
// a collection.
int TTabHeaderItem::Index() const
{
    return FCollection ? FCollection->IndexOf(this) : -1;
}

void TTabHeaderItem::Changed()
{
    if (FCollection)
        FCollection->Changed();
}

void TTabHeaderItem::SetSize(int V)
{
    if (StoreChanged(FSize, V))
        Changed();
}

void TTabHeaderItem::SetAlignment(TAlignment V)
{
    if (StoreChanged(FAlignment, V))
        Changed();
}

void TTabHeaderItem::SetVerticalAlignment(TVerticalAlignment V)
{
    if (StoreChanged(FVerticalAlignment, V))
        Changed();
}

void TTabHeaderItem::SetVisible(bool V)
{
    if (StoreChanged(FVisible, V))
        Changed();
}

void TTabHeaderItem::SetText(const QString &V)
{
    if (StoreChanged(FText, V))
        Changed();
}

void TTabHeaderItem::SetTextLocaleId(const QString &V)
{
    if (StoreChanged(FTextLocaleId, V))
        Changed();
}

void TTabHeaderItem::SetImageIndexSelected(int V)
{
    if (StoreChanged(FImageIndexSelected, V))
        Changed();
}

void TTabHeaderItem::SetImageWidth(int V)
{
    if (StoreChanged(FImageWidth, V))
        Changed();
}

void TTabHeaderItem::SetImageHeight(int V)
{
    if (StoreChanged(FImageHeight, V))
        Changed();
}

void TTabHeaderItem::SetImageAlignment(TImageAlignment V)
{
    if (StoreChanged(FImageAlignment, V))
        Changed();
}

// A new index also resets the image size to that of the image's first source, so a width or height
// of the caller's own has to be set after the index. Without an owner header, a collection or a
// source the old size stays.
void TTabHeaderItem::SetImageIndex(int V)
{
    if (V == FImageIndex)
        return;
    FImageIndex = V;
    const TFendixTabHeader *header = FCollection ? FCollection->Owner() : nullptr;
    const TFendixImageCollection *images = header ? header->ImageCollection() : nullptr;
    if (const TFendixImageCollection::TItem *item = images ? images->Item(V) : nullptr;
        item && !item->Sources.isEmpty()) {
        FImageWidth = item->Sources.first().width();
        FImageHeight = item->Sources.first().height();
    }
    Changed();
}

// Stores and reports even equal margins, so each call costs a layout.
void TTabHeaderItem::SetImageMargins(const QMargins &V)
{
    FImageMargins = V;
    Changed();
}

// Copies appearance only. Text, locale id and image size are left to the collection's Assign,
// which sets them afterwards; the order matters for the size, because SetImageIndex here may
// overwrite it.
void TTabHeaderItem::Assign(const TTabHeaderItem &ASource)
{
    SetSize(ASource.FSize);
    SetAlignment(ASource.FAlignment);
    SetVerticalAlignment(ASource.FVerticalAlignment);
    SetVisible(ASource.FVisible);
    SetImageIndex(ASource.FImageIndex);
    SetImageIndexSelected(ASource.FImageIndexSelected);
    SetImageAlignment(ASource.FImageAlignment);
    SetImageMargins(ASource.FImageMargins);
}

// ---------------------------------------------------------------------------------------------
// TTabHeaderItemCollection

TTabHeaderItem *TTabHeaderItemCollection::Add()
{
    FItems.push_back(std::make_unique<TTabHeaderItem>(this));
    TTabHeaderItem *item = FItems.back().get();
    // A new tab starts with the header's tab size; a collection without an owner leaves the tab's
    // default.
    if (FOwner)
        item->SetSize(FOwner->TabSize());
    Changed();
    return item;
}

void TTabHeaderItemCollection::Delete(int AIndex)
{
    if (AIndex < 0 || AIndex >= Count())
        return;
    FItems.erase(FItems.begin() + AIndex);
    Changed();
}

void TTabHeaderItemCollection::Clear()
{
    if (FItems.empty())
        return;
    FItems.clear();
    Changed();
}

// Replaces the tabs with copies; the source keeps its own. Assigning a collection to itself
// returns early, since clearing it would destroy the very tabs to be copied.
void TTabHeaderItemCollection::Assign(const TTabHeaderItemCollection &ASource)
{
    if (&ASource == this)
        return;
    // Add and each setter below call Changed. While the counter is above zero these calls do
    // nothing, so the whole copy ends in one layout and no half-filled list is laid out.
    ++FUpdating;
    FItems.clear();
    for (const auto &source : ASource.FItems) {
        TTabHeaderItem *item = Add();
        item->Assign(*source);
        item->SetText(source->Text());
        item->SetTextLocaleId(source->TextLocaleId());
        item->SetImageWidth(source->ImageWidth());
        item->SetImageHeight(source->ImageHeight());
    }
    --FUpdating;
    Changed();
}

// The counter nests: only at zero does a change reach the header. A collection without an owner,
// such as the temporary one in RebuildFromPages, can be filled without side effects.
void TTabHeaderItemCollection::Changed()
{
    if (FUpdating == 0 && FOwner)
        FOwner->UpdateLayout();
}

// ---------------------------------------------------------------------------------------------
// TFendixTabHeader

TFendixTabHeader::TFendixTabHeader(QWidget *AParent)
    : TFendixAnimationControl(AParent), FTabControl(qobject_cast<TFendixTabControl *>(AParent)),
      FTabs(std::make_unique<TTabHeaderItemCollection>(this))
{
    setFocusPolicy(Qt::NoFocus);
    resize(width(), 40);
    // Page arrows: grey, lighter while disabled.
    ColorsObject().SetNormal(QColor(0x8A, 0x8F, 0x99));
    ColorsObject().SetDisabled(QColor(0xC4, 0xC7, 0xCE));
    // The click effect is confined to FAniRect, the part pressed last, through GetClipPath and
    // GetAnimationBounds.
    AnimationSettings().Enabled = true;
    AnimationSettings().OnClick().AnimationType = TAnimationType::atSpreadCircle;
    AnimationSettings().OnHover().AnimationType = TAnimationType::atNone;
}

TFendixTabHeader::~TFendixTabHeader() = default;

// Does nothing inside a tab control, where the next layout would replace the tabs with the pages
// anyway.
void TFendixTabHeader::SetTabs(const TTabHeaderItemCollection &AValue)
{
    if (FTabControl)
        return;
    FTabs->Assign(AValue);
    UpdateLayout();
}

void TFendixTabHeader::SetTabSize(int V)
{
    // Slots are measured from this value and not from the tabs' own sizes, so all slots are
    // equally long.
    FTabSize = V;
    for (int i = 0; i < FTabs->Count(); ++i)
        FTabs->Items(i)->SetSize(V);
    UpdateLayout();
}

void TFendixTabHeader::SetTabHeaderSide(TTabHeaderSide V)
{
    if (V == FTabHeaderSide)
        return;
    FTabHeaderSide = V;
    // The control moves the header's band to the new side, swapping its width and height if need
    // be. The side must be stored by then, because LayoutChildren reads it back.
    if (FTabControl)
        FTabControl->LayoutChildren();
    UpdateLayout();
}

// Asks OnBeforeTabChange first, which can refuse through its last argument. The index isn't
// checked against the tab count, and choosing the current tab again still asks, lays out and emits
// TabChanged.
void TFendixTabHeader::SetActiveTabIndex(int V)
{
    const int prev = FActiveTabIndex;
    bool canChange = true;
    const TLifetimeToken guard = TLifetimeToken::Of(this);
    if (OnBeforeTabChange) {
        // The handler is called through a copy, so it may replace or clear OnBeforeTabChange, or
        // destroy the header, while it runs. After a destruction no member may be touched, hence
        // the check before going on.
        const TOnBeforeTabChange before = OnBeforeTabChange;
        before(this, prev, V, canChange);
        if (!guard.IsAlive())
            return;
    }
    if (!canChange)
        return;
    FActiveTabIndex = V;
    LayOutTabs(true);
    emit TabChanged(prev, FActiveTabIndex);
}

void TFendixTabHeader::SetPageButtonSize(int V)
{
    FPageButtonSize = V;
    UpdateLayout();
}

// The layout lowers an index past the last page to that page, and sets it to 0 when all tabs fit
// and no page buttons are shown.
void TFendixTabHeader::SetCurrentPageIndex(int V)
{
    FCurrentPageIndex = V;
    UpdateLayout();
}

// Falls back to the last tab's text, visible or not, when the active tab is hidden or the index
// has no tab; empty when there are no tabs.
QString TFendixTabHeader::ActiveTabString() const
{
    if (const TTabHeaderItem *tab = FTabs->Items(FActiveTabIndex); tab && tab->Visible())
        return tab->Text();
    if (const TTabHeaderItem *last = FTabs->Items(FTabs->Count() - 1))
        return last->Text();
    return {};
}

// Turns a tab index into a position among the visible tabs. With tabs 0, 1 and 2 and tab 1 hidden,
// index 2 gives 2 - 1 = 1. A hidden tab counts itself out too, so it gets the position of the
// nearest visible tab before it, or -1 if there is none.
int TFendixTabHeader::GetVisibleIndex(int AIndex) const
{
    if (AIndex < 0 || AIndex >= FTabs->Count())
        return -1;
    int hidden = 0;
    for (int i = 0; i <= AIndex; ++i)
        if (!FTabs->Items(i)->Visible())
            ++hidden;
    return AIndex - hidden;
}

bool TFendixTabHeader::IsVertical() const
{
    return FTabHeaderSide == TTabHeaderSide::thsLeft || FTabHeaderSide == TTabHeaderSide::thsRight;
}

// "Along" is the direction in which the tabs follow one another, "across" the other one. Layout,
// hit test and slots work in these terms, so one set of formulas serves all four sides.
double TFendixTabHeader::AlongLength() const
{
    return IsVertical() ? height() : width();
}

double TFendixTabHeader::CrossLength() const
{
    return IsVertical() ? width() : height();
}

QRectF TFendixTabHeader::AlongRect(double AFrom, double ATo) const
{
    if (IsVertical())
        return QRectF(0, AFrom, width(), ATo - AFrom);
    return QRectF(AFrom, 0, ATo - AFrom, height());
}

// AK counts slots on the current page, not tabs. While page buttons show, the slots start after
// the first button. With a tab size of 100, a button size of 20 and a scale of 1.5, slot 2 runs
// from 30 + 2 * 150 = 330 to 480. GetHitTestInfo reverses this sum, so the two have to change
// together.
QRectF TFendixTabHeader::SlotRect(int AK) const
{
    const double t = KitRound(FTabSize * ScaleFactor());
    const double o = FPageButtonVisible ? KitRound(FPageButtonSize * ScaleFactor()) : 0;
    return AlongRect(o + AK * t, o + (AK + 1) * t);
}

QRectF TFendixTabHeader::PrevButtonRect() const
{
    return AlongRect(0, KitRound(FPageButtonSize * ScaleFactor()));
}

QRectF TFendixTabHeader::NextButtonRect() const
{
    const double L = AlongLength();
    return AlongRect(L - KitRound(FPageButtonSize * ScaleFactor()), L);
}

// Each run creates new tabs with just the page's text and the header's tab size, so inside a tab
// control neither a pointer to a tab nor its other settings outlast a layout.
void TFendixTabHeader::RebuildFromPages()
{
    // The tabs mirror the pages; a failure leaves the header as it was and is logged.
    try {
        std::vector<QString> texts;
        for (const TTabClient *page : FTabControl->TabList())
            texts.push_back(page->Text());
        // Filled apart from the header, so an exception while reading the pages or building the
        // tabs comes before FTabs is touched.
        TTabHeaderItemCollection rebuilt(nullptr);
        for (const QString &text : texts) {
            TTabHeaderItem *tab = rebuilt.Add();
            tab->SetSize(FTabSize);
            tab->SetText(text);
        }
        // Assign ends with Changed, which would start another layout and so another rebuild,
        // without end. The extra count keeps the counter at 1 when Assign is done, and Changed
        // stays silent.
        ++FTabs->FUpdating;
        FTabs->Assign(rebuilt);
        --FTabs->FUpdating;
        FActiveTabIndex = FTabControl->ActiveTabIndex();
    } catch (const std::exception &e) {
        KitLogSwallowed(QStringLiteral("UIKIT_TAB_ERROR"), QStringLiteral("UpdateLayout"), &e,
                        TKitLogLevel::Warn);
    }
}

void TFendixTabHeader::UpdateLayout()
{
    LayOutTabs(false);
}

// Works out the number of tabs in a page, the number of pages and the page shown, which painting
// and hit testing then use. AShowActiveTab turns to the page with the active tab. The tabs have to
// be rebuilt first, because everything below counts them.
void TFendixTabHeader::LayOutTabs(bool AShowActiveTab)
{
    if (FTabControl)
        RebuildFromPages();
    // An empty header hides itself, and PageArea then gives its band to the page. A header without
    // a parent is left alone, since making it visible would open it as a window.
    if (parentWidget())
        setVisible(FTabs->Count() > 0);

    const double scale = ScaleFactor();
    // The visible tabs take the slots, page after page; hidden ones take none.
    int count = 0;
    for (int i = 0; i < FTabs->Count(); ++i)
        if (FTabs->Items(i)->Visible())
            ++count;
    const int t = KitRound(FTabSize * scale);
    const int b = KitRound(FPageButtonSize * scale);
    const double L = AlongLength();
    // Kept for the comparison at the end, which tells whether the tabs were regrouped.
    const int tabsInPageBefore = FTabCountInPage;
    if (IsVertical())
        FPageButtonVisible = count * t > height() - 2 * b;
    else
        FPageButtonVisible = width() < count * static_cast<int>(FTabSize * scale);
    if (FPageButtonVisible) {
        // For example, five tabs of 100 in a width of 450 don't fit; buttons of 20 leave 410, so a
        // page takes 4 tabs and 5 / 4 rounds up to 2 pages. At least one tab goes on a page,
        // however narrow the header, and a tab size of 0 doesn't lead to a division by zero.
        FTabCountInPage = t > 0 ? std::max(1, static_cast<int>((L - 2 * b) / t)) : 1;
        FPageCount = count / FTabCountInPage + (count % FTabCountInPage ? 1 : 0);
        if (FCurrentPageIndex > FPageCount - 1)
            FCurrentPageIndex = FPageCount - 1;
    } else {
        FTabCountInPage = count;
        FPageCount = 1;
        FCurrentPageIndex = 0;
    }
    // A new page size regroups the tabs: the page with the active tab is shown, as after
    // choosing a tab. Otherwise the page buttons turn the pages freely.
    const int view = GetVisibleIndex(FActiveTabIndex);
    // With the active tab at position 7 and 4 tabs to a page this is page 1; if the header shrinks
    // to 3 tabs to a page, it becomes page 2. A hidden active tab with no visible tab before it
    // gives -1 and leaves the page as it is.
    if ((AShowActiveTab || FTabCountInPage != tabsInPageBefore) && view >= 0)
        FCurrentPageIndex = std::min(view / std::max(1, FTabCountInPage), FPageCount - 1);
    update();
}

// Takes header coordinates and finds the button or tab there. Points outside, in the empty space
// after the last tab, or on a button with no page to turn to return the info as it was created.
TTabHitTestInfo TFendixTabHeader::GetHitTestInfo(int AX, int AY) const
{
    TTabHitTestInfo info;
    const double along = IsVertical() ? AY : AX;
    const double across = IsVertical() ? AX : AY;
    if (across < 0 || across > CrossLength())
        return info;
    const double t = KitRound(FTabSize * ScaleFactor());
    const double b = KitRound(FPageButtonSize * ScaleFactor());
    int view = 0;
    if (FPageButtonVisible) {
        // The buttons are tested before the slots: a page holds at least one tab, so in a narrow
        // header a slot can reach under the next button.
        if (along >= 0 && along <= b) {
            if (FCurrentPageIndex > 0)
                info.HitType = TTabHitType::thtTabPagePrevButton;
            return info;
        }
        if (along >= AlongLength() - b && along <= AlongLength()) {
            if (FCurrentPageIndex < FPageCount - 1)
                info.HitType = TTabHitType::thtTabPageNextButton;
            return info;
        }
        // With buttons of 30 and tabs of 150, a point at 400 gives (400 - 30) / 150 = 2.47, slot
        // 2; on page 1 with 4 tabs to a page that is position 6. The remainder between the last
        // slot and the next button belongs to no tab.
        const int slot = t > 0 ? static_cast<int>(std::floor((along - b) / t)) : -1;
        if (slot < 0 || slot >= FTabCountInPage)
            return info;
        view = slot + FTabCountInPage * FCurrentPageIndex;
    } else {
        if (t <= 0 || along < 0)
            return info;
        view = static_cast<int>(along / t);
    }
    // The position counts visible tabs only, so the list is walked to find the tab index behind
    // it. A position past the last visible tab finds nothing.
    int visible = 0;
    for (int i = 0; i < FTabs->Count(); ++i) {
        if (!FTabs->Items(i)->Visible())
            continue;
        if (visible == view) {
            info.HitType = TTabHitType::thtTabHeader;
            info.TabIndex = i;
            info.ViewIndex = view;
            return info;
        }
        ++visible;
    }
    return info;
}

QPainterPath TFendixTabHeader::GetClipPath() const
{
    QPainterPath path;
    path.addRect(FAniRect);
    return path;
}

QRectF TFendixTabHeader::GetAnimationBounds() const
{
    return FAniRect;
}

void TFendixTabHeader::ApplyLocaleTexts(const TLocaleLookup &AText)
{
    TFendixAnimationControl::ApplyLocaleTexts(AText);
    for (int i = 0; i < FTabs->Count(); ++i) {
        TTabHeaderItem *tab = FTabs->Items(i);
        // Tabs without a locale id keep their text, as do those whose lookup comes back empty.
        // Tabs rebuilt from pages have no id set; their text comes from the page.
        if (tab->TextLocaleId().isEmpty())
            continue;
        if (const QString text = AText(tab->TextLocaleId()); !text.isEmpty())
            tab->SetText(text);
    }
}

void TFendixTabHeader::ScaleChanged(int AM, int AD)
{
    TFendixAnimationControl::ScaleChanged(AM, AD);
    UpdateLayout();
}

bool TFendixTabHeader::event(QEvent *AEvent)
{
    const bool result = TFendixAnimationControl::event(AEvent);
    // Inside a tab control LayoutChildren runs the layout after placing the header, so only a
    // header on its own reacts to its resize and move events.
    if (!FTabControl && (AEvent->type() == QEvent::Resize || AEvent->type() == QEvent::Move))
        UpdateLayout();
    return result;
}

// A left press selects a tab or turns a page; other buttons go straight to the base class.
// FAniRect is set before the base call, so an effect started there finds the part just pressed.
void TFendixTabHeader::MouseDown(QMouseEvent *AEvent, bool AIsDoubleClick)
{
    const TLifetimeToken guard = TLifetimeToken::Of(this);
    if (AEvent->button() == Qt::LeftButton) {
        const QPoint p = AEvent->position().toPoint();
        const TTabHitTestInfo hit = GetHitTestInfo(p.x(), p.y());
        switch (hit.HitType) {
        case TTabHitType::thtTabHeader: {
            const int k = hit.ViewIndex - FCurrentPageIndex * FTabCountInPage;
            // Taken before the selection, which may turn the page and give the tab another slot.
            FAniRect = SlotRect(FPageButtonVisible ? k : hit.ViewIndex);
            if (FTabControl) {
                // Attaching or detaching a page doesn't refresh the header, so its tabs can
                // outnumber the pages until the next layout; the check keeps at() in range.
                if (hit.TabIndex < FTabControl->TabList().size())
                    FTabControl->SetActiveTabClient(FTabControl->TabList().at(hit.TabIndex));
            } else {
                SetActiveTabIndex(hit.TabIndex);
            }
            break;
        }
        case TTabHitType::thtTabPagePrevButton:
            FAniRect = PrevButtonRect();
            SetCurrentPageIndex(FCurrentPageIndex - 1);
            break;
        case TTabHitType::thtTabPageNextButton:
            FAniRect = NextButtonRect();
            SetCurrentPageIndex(FCurrentPageIndex + 1);
            break;
        default:
            FAniRect = QRectF();
            break;
        }
        // Choosing a tab runs handlers that may have destroyed the header, and the base class must
        // not be called on it then.
        if (!guard.IsAlive())
            return;
    }
    TFendixAnimationControl::MouseDown(AEvent, AIsDoubleClick);
}

void TFendixTabHeader::DrawTab(QPainter &APainter, const TTabHeaderItem &ATab, const QRectF &ASlot,
                               bool AActive, double APenWidth, const QColor &AIndicator)
{
    APainter.fillRect(ASlot, AActive ? ColorsBack().Focused() : ColorsBack().Normal());
    // Qt draws a pen of width 0 as a one-pixel line, so a border width of 0 has to skip the
    // indicator altogether. It runs along the edge facing the page: the bottom of a tab in a top
    // header, the right edge in a left one. The flat cap ends it at the slot's edges, so it
    // doesn't spill onto the neighbours.
    if (AActive && APenWidth > 0) {
        APainter.setPen(QPen(AIndicator, APenWidth, Qt::SolidLine, Qt::FlatCap));
        switch (FTabHeaderSide) {
        case TTabHeaderSide::thsTop:
            APainter.drawLine(QPointF(ASlot.left(), ASlot.bottom() - APenWidth),
                              QPointF(ASlot.right(), ASlot.bottom() - APenWidth));
            break;
        case TTabHeaderSide::thsBottom:
            APainter.drawLine(QPointF(ASlot.left(), ASlot.top() + APenWidth),
                              QPointF(ASlot.right(), ASlot.top() + APenWidth));
            break;
        case TTabHeaderSide::thsLeft:
            APainter.drawLine(QPointF(ASlot.right() - APenWidth, ASlot.top()),
                              QPointF(ASlot.right() - APenWidth, ASlot.bottom()));
            break;
        case TTabHeaderSide::thsRight:
            APainter.drawLine(QPointF(ASlot.left() + APenWidth, ASlot.top()),
                              QPointF(ASlot.left() + APenWidth, ASlot.bottom()));
            break;
        }
    }

    const double scale = ScaleFactor();
    // The active tab uses its selected image if one is set; -1 or any other negative value falls
    // back to the ordinary image.
    const int image =
        AActive && ATab.ImageIndexSelected() >= 0 ? ATab.ImageIndexSelected() : ATab.ImageIndex();
    const TFendixImageCollection *images = ImageCollection();
    const TFendixImageCollection::TItem *item =
        images && image >= 0 && ATab.ImageIndex() < images->Count() ? images->Item(image) : nullptr;
    TCellLayoutF layout;
    int imageWidth = 0;
    int imageHeight = 0;
    if (item && !item->Sources.isEmpty()) {
        // A width or height of 0 or less means the size of the image's first source.
        imageWidth = ATab.ImageWidth() > 0 ? ATab.ImageWidth() : item->Sources.first().width();
        imageHeight = ATab.ImageHeight() > 0 ? ATab.ImageHeight() : item->Sources.first().height();
        layout = ComponentUtil().MeasureCellObjects(
            GpFont(), ASlot, ATab.Alignment(), ATab.VerticalAlignment(), ATab.Text(), imageWidth,
            imageHeight, ATab.ImageAlignment(), ATab.ImageMargins(), scale);
        const QRectF target(KitRound(layout.ImageRect.x()), KitRound(layout.ImageRect.y()),
                            KitRound(layout.ImageRect.width()),
                            KitRound(layout.ImageRect.height()));
        DrawCollectionImage(APainter, images, image, target, imageWidth, imageHeight, scale);
    } else {
        layout = ComponentUtil().MeasureCellObjects(GpFont(), ASlot, ATab.Alignment(),
                                                    ATab.VerticalAlignment(), ATab.Text(), 0, 0,
                                                    TImageAlignment::iaLeft, QMargins(), scale);
    }
    if (layout.TextRect.x() <= -1 || layout.TextRect.y() <= -1)
        return;
    APainter.setFont(GpFont());
    APainter.setPen(AActive ? ColorsText().Focused() : ColorsText().Normal());
    TTextBoxFormat format;
    format.Ellipsis = true;
    // The box is a pixel larger than measured but stops at the slot's right edge: text measured 90
    // wide that starts at 30 in a slot ending at 100 gets min(91, 70) = 70. Longer text is thus
    // shortened and doesn't run into the next tab.
    DrawTextInBox(
        APainter,
        QRectF(layout.TextRect.topLeft(),
               QSizeF(std::min(layout.TextRect.width() + 1, ASlot.right() - layout.TextRect.left()),
                      layout.TextRect.height() + 1)),
        ATab.Text(), format);
}

void TFendixTabHeader::DrawControl(QPainter &APainter)
{
    TFendixAnimationControl::DrawControl(APainter);
    APainter.setRenderHint(QPainter::Antialiasing, true);
    APainter.fillRect(rect(), ColorsBack().Normal());
    const bool enabled = isEnabled();
    const QColor arrow = enabled ? ColorsObject().Normal() : ColorsObject().Disabled();
    const QColor indicator = enabled ? ColorsBorder().Focused() : ColorsBorder().Disabled();
    const double pen = KitRound(BorderWidth() * ScaleFactor());

    // The visible tabs of the current page, as the hit test finds them: slot k holds the
    // visible tab at position CurrentPageIndex * TabCountInPage + k.
    const int first = FCurrentPageIndex * FTabCountInPage;
    const int active = GetVisibleIndex(FActiveTabIndex);
    int position = 0;
    const TLifetimeToken guard = TLifetimeToken::Of(this);
    for (int i = 0; i < FTabs->Count(); ++i) {
        const TTabHeaderItem *tab = FTabs->Items(i);
        if (!tab || !tab->Visible())
            continue;
        // The position advances for visible tabs only. On page 1 with 4 tabs to a page, position 5
        // gives slot 1; negative slots lie on earlier pages, and the first slot past the page ends
        // the loop.
        const int slot = position++ - first;
        if (slot < 0)
            continue;
        if (slot >= FTabCountInPage)
            break;
        const QRectF rect = SlotRect(slot);
        DrawTab(APainter, *tab, rect, first + slot == active, pen, indicator);
        if (OnCustomDrawHeader) {
            // The painter's state is saved so that the handler's pen, font or clip doesn't carry
            // over to the next tab. The handler runs from a copy because it may replace itself,
            // and the loop stops if it destroyed the header.
            APainter.save();
            const TOnCustomDrawHeader draw = OnCustomDrawHeader;
            draw(this, APainter, i, rect);
            APainter.restore();
            if (!guard.IsAlive())
                return;
        }
    }

    if (!FPageButtonVisible)
        return;
    static constexpr double kPrev[6][2] = {{0.44, 0.50}, {0.54, 0.38}, {0.58, 0.42},
                                           {0.50, 0.50}, {0.58, 0.58}, {0.54, 0.62}};
    static constexpr double kNext[6][2] = {{0.44, 0.42}, {0.48, 0.38}, {0.58, 0.50},
                                           {0.48, 0.62}, {0.44, 0.58}, {0.52, 0.50}};
    // The points are fractions of the button's size, so the arrow grows with it: in a button 20 by
    // 40 the point (0.44, 0.50) lies at 8.8, 20.
    const auto drawArrow = [&](const QRectF &AButton, const double(&APoints)[6][2]) {
        QPolygonF polygon;
        for (const auto &p : APoints)
            polygon << QPointF(AButton.x() + p[0] * AButton.width(),
                               AButton.y() + p[1] * AButton.height());
        QPainterPath path;
        path.addPolygon(polygon);
        path.closeSubpath();
        APainter.fillPath(path, arrow);
    };
    const QRectF prev = PrevButtonRect();
    const QRectF next = NextButtonRect();
    // Painted after the tabs, to cover a slot that reaches under a button. The arrows appear under
    // the same conditions in which the hit test reports the buttons, so a button without an arrow
    // doesn't react.
    APainter.fillRect(prev, ColorsBack().Normal());
    APainter.fillRect(next, ColorsBack().Normal());
    if (FCurrentPageIndex > 0)
        drawArrow(prev, kPrev);
    if (FCurrentPageIndex < FPageCount - 1)
        drawArrow(next, kNext);
}

// ---------------------------------------------------------------------------------------------
// TFendixTabControl

TFendixTabControl::TFendixTabControl(QWidget *AParent) : TFendixControl(AParent)
{
    setFocusPolicy(Qt::TabFocus);
    // The header recognises its parent by type and from then on mirrors this control's pages.
    FTabHeader = new TFendixTabHeader(this);
    FTabHeader->setObjectName(QStringLiteral("TabHeader"));
    FTabHeader->hide();
    connect(FTabHeader, &TFendixTabHeader::TabChanged, this, &TFendixTabControl::TabChanged);
    LayoutChildren();
}

TFendixTabControl::~TFendixTabControl()
{
    // Qt deletes the child pages only after this body, when the control's own members are gone.
    // Clearing their back pointers keeps the pages' destructors from calling PageDestroyed on it.
    FDestroying = true;
    for (auto it = FTabList.rbegin(); it != FTabList.rend(); ++it)
        (*it)->FTabControl = nullptr;
    FTabList.clear();
    FActiveTab = nullptr;
}

int TFendixTabControl::ActiveTabIndex() const
{
    return FActiveTab ? static_cast<int>(FTabList.indexOf(FActiveTab)) : -1;
}

// Swaps the visible page, then has the header rebuilt, which reads the new active index. Null
// picks the first page if there is one. TabChanged is emitted even when the page was active
// already, with -1 for a side that has no page.
void TFendixTabControl::SetActiveTabClient(TTabClient *AValue)
{
    TTabClient *previous = FActiveTab;
    if (previous) {
        previous->lower();
        previous->hide();
    }
    if (!AValue && !FTabList.isEmpty())
        AValue = FTabList.first();
    FActiveTab = AValue;
    if (AValue) {
        AValue->setGeometry(PageArea());
        AValue->show();
        AValue->raise();
    }
    FTabHeader->UpdateLayout();
    if (FDestroying)
        return;
    const int prevIndex = previous ? static_cast<int>(FTabList.indexOf(previous)) : -1;
    emit TabChanged(prevIndex, ActiveTabIndex());
}

// The page attaches itself in its constructor because its parent is a tab control, so the
// SetTabControl call below returns at once. The control owns the page as its parent, and the new
// page becomes the active one.
TTabClient *TFendixTabControl::AddTabClient()
{
    auto *page = new TTabClient(this);
    page->setObjectName(GetNewTabName());
    page->SetTabControl(this);
    SetActiveTabClient(page);
    return page;
}

// Ignores null and pages of other controls. The page is deleted, so the caller's pointer is
// invalid afterwards.
void TFendixTabControl::RemoveTabClient(TTabClient *ATab)
{
    if (!ATab || ATab->FTabControl != this)
        return;
    delete ATab; // its destructor detaches it (PageDestroyed)
    FTabHeader->UpdateLayout();
}

// Takes one more than the highest number in use and doesn't fill gaps: TabClient1 and TabClient3
// lead to TabClient4. Pages with other names are passed over, and without a numbered page the
// result is TabClient1.
QString TFendixTabControl::GetNewTabName() const
{
    static const QRegularExpression pattern(QStringLiteral("TabClient[\\d]+"));
    qint64 largest = 0;
    for (const TTabClient *page : FTabList) {
        const QRegularExpressionMatch match = pattern.match(page->objectName());
        if (match.hasMatch())
            largest =
                std::max(largest, ComponentUtil().RemoveNonNumeric(match.captured(0)).toLongLong());
    }
    return QStringLiteral("TabClient%1").arg(largest + 1);
}

QRect TFendixTabControl::PageArea() const
{
    QRect area = rect();
    if (!FTabHeader || FTabHeader->isHidden())
        return area;
    switch (FTabHeader->TabHeaderSide()) {
    case TTabHeaderSide::thsTop:
        area.setTop(FTabHeader->height());
        break;
    case TTabHeaderSide::thsBottom:
        // QRect's bottom and right are the last pixel inside, hence the - 1: in a height of 300
        // with a header of 40 the page ends at 259 and the header starts at 260.
        area.setBottom(height() - FTabHeader->height() - 1);
        break;
    case TTabHeaderSide::thsLeft:
        area.setLeft(FTabHeader->width());
        break;
    case TTabHeaderSide::thsRight:
        area.setRight(width() - FTabHeader->width() - 1);
        break;
    }
    return area;
}

void TFendixTabControl::LayoutChildren()
{
    if (!FTabHeader)
        return;
    const double s = ScaleFactor();
    const int bandHeight = KitRound(40 * s);
    const int bandWidth = KitRound(FTabHeader->TabSize() * s);
    switch (FTabHeader->TabHeaderSide()) {
    case TTabHeaderSide::thsTop:
        FTabHeader->setGeometry(0, 0, width(), bandHeight);
        break;
    case TTabHeaderSide::thsBottom:
        FTabHeader->setGeometry(0, height() - bandHeight, width(), bandHeight);
        break;
    case TTabHeaderSide::thsLeft:
        FTabHeader->setGeometry(0, 0, bandWidth, height());
        break;
    case TTabHeaderSide::thsRight:
        FTabHeader->setGeometry(width() - bandWidth, 0, bandWidth, height());
        break;
    }
    // The layout comes before PageArea because it may show or hide the header, which changes the
    // room left for the page.
    FTabHeader->UpdateLayout();
    if (FActiveTab)
        FActiveTab->setGeometry(PageArea());
}

void TFendixTabControl::resizeEvent(QResizeEvent *AEvent)
{
    TFendixControl::resizeEvent(AEvent);
    LayoutChildren();
}

// Takes control coordinates and converts them for the header. Anywhere else inside the control
// counts as the client area, with the active page's index or -1.
TTabHitTestInfo TFendixTabControl::GetHitTestInfo(int AX, int AY) const
{
    TTabHitTestInfo info;
    if (!rect().contains(AX, AY))
        return info;
    if (!FTabHeader->isHidden() && FTabHeader->geometry().contains(AX, AY)) {
        const QPoint local = QPoint(AX, AY) - FTabHeader->pos();
        return FTabHeader->GetHitTestInfo(local.x(), local.y());
    }
    info.HitType = TTabHitType::thtClient;
    info.TabIndex = ActiveTabIndex();
    return info;
}

void TFendixTabControl::AttachPage(TTabClient *APage)
{
    FTabList.append(APage);
}

// Only drops the pointers: unlike PageDestroyed it doesn't choose another active page or refresh
// the header.
void TFendixTabControl::DetachPage(TTabClient *APage)
{
    FTabList.removeAll(APage);
    if (FActiveTab == APage)
        FActiveTab = nullptr;
}

void TFendixTabControl::MovePage(TTabClient *APage, int AIndex)
{
    const qsizetype from = FTabList.indexOf(APage);
    if (from < 0)
        return;
    // An index out of range goes to the nearest end. The list has at least this page, so the upper
    // limit is never below 0. The active page is held by pointer and stays active when its index
    // changes.
    const qsizetype to = std::clamp<qsizetype>(AIndex, 0, FTabList.size() - 1);
    FTabList.move(from, to);
    FTabHeader->UpdateLayout();
}

// Called from the page's destructor. The page must leave the list before UpdateLayout, which reads
// the text of each listed page. TabChanged isn't emitted here.
void TFendixTabControl::PageDestroyed(TTabClient *APage)
{
    if (FDestroying)
        return;
    const qsizetype index = FTabList.indexOf(APage);
    if (index < 0)
        return;
    if (FActiveTab == APage) {
        // The page before the lost one takes over, or the second when the first is lost. It is
        // looked up before the removal, while the old indexes still hold.
        TTabClient *next = nullptr;
        if (index > 0)
            next = FTabList.at(index - 1);
        else if (FTabList.size() > 1)
            next = FTabList.at(1);
        FTabList.removeAt(index);
        FActiveTab = nullptr;
        if (next) {
            FActiveTab = next;
            next->setGeometry(PageArea());
            next->show();
            next->raise();
        }
    } else {
        FTabList.removeAt(index);
    }
    FTabHeader->UpdateLayout();
    update();
}

// ---------------------------------------------------------------------------------------------
// TTabClient

TTabClient::TTabClient(QWidget *AParent) : TFendixControl(AParent)
{
    setFocusPolicy(Qt::NoFocus);
    if (auto *control = qobject_cast<TFendixTabControl *>(AParent))
        SetTabControl(control);
}

TTabClient::~TTabClient()
{
    if (FTabControl)
        FTabControl->PageDestroyed(this);
}

// Moves the page from one control to another. Returning early for the same control prevents a
// second entry in the list. Null detaches the page but leaves its parent widget, and so its owner,
// as it was.
void TTabClient::SetTabControl(TFendixTabControl *AControl)
{
    if (AControl == FTabControl)
        return;
    if (FTabControl)
        FTabControl->DetachPage(this);
    if (AControl && parentWidget() != AControl)
        setParent(AControl);
    if (AControl) {
        AControl->AttachPage(this);
        // An attached page stays hidden until SetActiveTabClient shows it.
        hide();
    }
    FTabControl = AControl;
}

int TTabClient::TabIndex() const
{
    return FTabControl ? static_cast<int>(FTabControl->TabList().indexOf(this)) : -1;
}

void TTabClient::SetTabIndex(int V)
{
    if (FTabControl)
        FTabControl->MovePage(this, V);
}

void TTabClient::SetText(const QString &V)
{
    // Stored first, because the header's rebuild reads the text back from the page.
    TFendixControl::SetText(V);
    if (FTabControl)
        FTabControl->TabHeader()->UpdateLayout();
}

void TTabClient::MouseDown(QMouseEvent *AEvent, bool AIsDoubleClick)
{
    // A press on a page that is not shown yet brings it forward.
    if (FTabControl && FTabControl->ActiveTabClient() != this)
        FTabControl->SetActiveTabClient(this);
    TFendixControl::MouseDown(AEvent, AIsDoubleClick);
}
