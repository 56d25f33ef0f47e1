#pragma once

#include "UComponentUtils.h"
#include "UFendixControls.h"
#include "UOwnedCollections.h"

#include <QList>
#include <QMargins>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class TFendixTabHeader;
class TFendixTabControl;
class TTabClient;

enum class TTabHeaderSide { thsTop, thsLeft, thsRight, thsBottom };
enum class TTabHitType {
    thtNone,
    thtTabPagePrevButton,
    thtTabPageNextButton,
    thtTabHeader,
    thtClient
};

struct TTabHitTestInfo
{
    TTabHitType HitType = TTabHitType::thtNone;
    int TabIndex = -1;  // index of the hit tab in the collection
    int ViewIndex = -1; // position of the hit tab among the visible tabs, over all pages
};

class TTabHeaderItemCollection;

// One tab of a tab header. Every setter stores a changed value and asks the header to lay its
// tabs out again. GUI thread only.
class TTabHeaderItem final
{
public:
    explicit TTabHeaderItem(TTabHeaderItemCollection *ACollection);

    [[nodiscard]] int Index() const;
    [[nodiscard]] int Size() const { return FSize; }
    void SetSize(int V);
    [[nodiscard]] TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment V);
    [[nodiscard]] TVerticalAlignment VerticalAlignment() const { return FVerticalAlignment; }
    void SetVerticalAlignment(TVerticalAlignment V);
    [[nodiscard]] bool Visible() const { return FVisible; }
    void SetVisible(bool V);
    [[nodiscard]] QString Text() const { return FText; }
    void SetText(const QString &V);
    // The locale key whose text replaces Text when the form is translated.
    [[nodiscard]] QString TextLocaleId() const { return FTextLocaleId; }
    void SetTextLocaleId(const QString &V);
    // Image of the tab in the header's image collection; setting an existing one also takes
    // its size.
    [[nodiscard]] int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int V);
    // Image of the active tab; -1 uses ImageIndex.
    [[nodiscard]] int ImageIndexSelected() const { return FImageIndexSelected; }
    void SetImageIndexSelected(int V);
    // Drawn image size in design pixels; 0 uses the image's own size.
    [[nodiscard]] int ImageWidth() const { return FImageWidth; }
    void SetImageWidth(int V);
    [[nodiscard]] int ImageHeight() const { return FImageHeight; }
    void SetImageHeight(int V);
    [[nodiscard]] TImageAlignment ImageAlignment() const { return FImageAlignment; }
    void SetImageAlignment(TImageAlignment V);
    [[nodiscard]] QMargins ImageMargins() const { return FImageMargins; }
    void SetImageMargins(const QMargins &V);

    // Copies the layout settings and images of ASource; not its texts or image sizes.
    void Assign(const TTabHeaderItem &ASource);

private:
    void Changed();

    TTabHeaderItemCollection *FCollection;
    int FSize = 100;
    TAlignment FAlignment = TAlignment::taCenter;
    TVerticalAlignment FVerticalAlignment = TVerticalAlignment::tlCenter;
    bool FVisible = true;
    QString FText;
    QString FTextLocaleId;
    int FImageIndex = -1;
    int FImageIndexSelected = -1;
    int FImageWidth = 0;
    int FImageHeight = 0;
    TImageAlignment FImageAlignment = TImageAlignment::iaLeft;
    QMargins FImageMargins;
};

// The tabs of a header, owned. Any change asks the header to lay its tabs out again.
class TTabHeaderItemCollection final : public TOwnedCollection<TTabHeaderItem>
{
public:
    explicit TTabHeaderItemCollection(TFendixTabHeader *AOwner) : FOwner(AOwner) {}

    [[nodiscard]] TFendixTabHeader *Owner() const { return FOwner; }
    TTabHeaderItem *Add();
    void Delete(int AIndex);
    void Clear();
    // A full copy of ASource's tabs, texts included.
    void Assign(const TTabHeaderItemCollection &ASource);
    void Changed();

private:
    friend class TFendixTabHeader;
    TFendixTabHeader *FOwner;
    int FUpdating = 0;
};

// A drawn strip of tabs along one side, with previous and next page buttons when the tabs do
// not fit. The main window's left menu, the settings and store menus, the notice tabs and the
// order filters place it alone; a tab control places one over its pages. Changing the active
// tab asks OnBeforeTabChange first (it may veto), then emits TabChanged, also for the tab
// that is already active. Hidden tabs take no slot: the visible ones fill the pages in order.
// The layout (tabs per page, pages, whether page buttons show) is computed once per change;
// painting and hit testing only read it. GUI thread only.
class TFendixTabHeader : public TFendixAnimationControl
{
    Q_OBJECT
public:
    using TOnBeforeTabChange =
        std::function<void(QObject *ASender, int APrevIndex, int ACurrentIndex, bool &ACanChange)>;
    using TOnCustomDrawHeader = std::function<void(TFendixTabHeader *ASender, QPainter &APainter,
                                                   int AIndex, const QRectF &ATabRect)>;

    explicit TFendixTabHeader(QWidget *AParent = nullptr);
    ~TFendixTabHeader() override;

    [[nodiscard]] TTabHeaderItemCollection &Tabs() { return *FTabs; }
    [[nodiscard]] const TTabHeaderItemCollection &Tabs() const { return *FTabs; }
    // Copies AValue's tabs; ignored inside a tab control, whose pages make the tabs.
    void SetTabs(const TTabHeaderItemCollection &AValue);
    [[nodiscard]] TFendixTabControl *TabControl() const { return FTabControl; }

    [[nodiscard]] int TabSize() const { return FTabSize; }
    void SetTabSize(int V);
    [[nodiscard]] TTabHeaderSide TabHeaderSide() const { return FTabHeaderSide; }
    void SetTabHeaderSide(TTabHeaderSide V);
    [[nodiscard]] int ActiveTabIndex() const { return FActiveTabIndex; }
    // The veto protocol; no range check, and the events fire for an unchanged value too. The
    // header turns to the page holding the new active tab.
    void SetActiveTabIndex(int V);
    [[nodiscard]] int PageButtonSize() const { return FPageButtonSize; }
    void SetPageButtonSize(int V);
    [[nodiscard]] int CurrentPageIndex() const { return FCurrentPageIndex; }
    void SetCurrentPageIndex(int V);
    [[nodiscard]] int PageCount() const { return FPageCount; }
    [[nodiscard]] int TabCountInPage() const { return FTabCountInPage; }
    [[nodiscard]] bool PageButtonVisible() const { return FPageButtonVisible; }

    // The text of the active tab when it is visible, else of the last tab; empty without tabs.
    [[nodiscard]] QString ActiveTabString() const;
    // Position of tab AIndex among the visible tabs; -1 outside the collection.
    [[nodiscard]] int GetVisibleIndex(int AIndex) const;
    [[nodiscard]] TTabHitTestInfo GetHitTestInfo(int AX, int AY) const;
    // Slot AK of the current page and the page buttons, in header coordinates.
    [[nodiscard]] QRectF SlotRect(int AK) const;
    [[nodiscard]] QRectF PrevButtonRect() const;
    [[nodiscard]] QRectF NextButtonRect() const;

    // Rebuilds the tabs from the pages inside a tab control, shows the header when it has tabs
    // and computes the paging (when the tabs a page holds change, the current page becomes the
    // one with the active tab); then repaints.
    void UpdateLayout();

    [[nodiscard]] QPainterPath GetClipPath() const override;
    [[nodiscard]] QRectF GetAnimationBounds() const override;
    void ApplyLocaleTexts(const TLocaleLookup &AText) override;
    void ScaleChanged(int AM, int AD) override;

    TOnBeforeTabChange OnBeforeTabChange;
    TOnCustomDrawHeader OnCustomDrawHeader;

signals:
    void TabChanged(int APrevIndex, int ACurrentIndex);

protected:
    void DrawControl(QPainter &APainter) override;
    void MouseDown(QMouseEvent *AEvent, bool AIsDoubleClick) override;
    bool event(QEvent *AEvent) override;

private:
    friend class TFendixTabControl;
    void RebuildFromPages();
    // UpdateLayout; with AShowActiveTab (and whenever the tabs a page holds change) the current
    // page becomes the one with the active tab.
    void LayOutTabs(bool AShowActiveTab);
    [[nodiscard]] double AlongLength() const;
    [[nodiscard]] double CrossLength() const;
    [[nodiscard]] bool IsVertical() const;
    // A rectangle from AFrom to ATo along the tabs, full size across.
    [[nodiscard]] QRectF AlongRect(double AFrom, double ATo) const;
    void DrawTab(QPainter &APainter, const TTabHeaderItem &ATab, const QRectF &ASlot, bool AActive,
                 double APenWidth, const QColor &AIndicator);

    QPointer<TFendixTabControl> FTabControl;
    QRectF FAniRect;
    std::unique_ptr<TTabHeaderItemCollection> FTabs;
    int FTabSize = 100;
    bool FPageButtonVisible = false;
    int FTabCountInPage = 0;
    int FPageCount = 1;
    int FCurrentPageIndex = 0;
    int FPageButtonSize = 50;
    int FActiveTabIndex = 0;
    TTabHeaderSide FTabHeaderSide = TTabHeaderSide::thsTop;
};

// A page control: a tab header docked on one side and one page shown at a time. Pages are
// children of the control, kept in tab order in TabList. GUI thread only.
class TFendixTabControl : public TFendixControl
{
    Q_OBJECT
public:
    explicit TFendixTabControl(QWidget *AParent = nullptr);
    ~TFendixTabControl() override;

    [[nodiscard]] const QList<TTabClient *> &TabList() const { return FTabList; }
    [[nodiscard]] TFendixTabHeader *TabHeader() const { return FTabHeader; }
    [[nodiscard]] TTabClient *ActiveTabClient() const { return FActiveTab; }
    // Hides the current page, shows AValue (the first page when AValue is null and pages exist),
    // updates the header and emits TabChanged once with the old and new page indexes.
    void SetActiveTabClient(TTabClient *AValue);
    // Index of the active page in TabList; -1 when none.
    [[nodiscard]] int ActiveTabIndex() const;

    // A new page named by GetNewTabName, last in TabList, made active.
    TTabClient *AddTabClient();
    // Frees ATab when it belongs to this control.
    void RemoveTabClient(TTabClient *ATab);
    // "TabClient" followed by one more than the largest number of the pages named
    // TabClient<digits>.
    [[nodiscard]] QString GetNewTabName() const;
    // Over the header: the header's own hit test in its coordinates; over the page area
    // thtClient with the active index; outside thtNone.
    [[nodiscard]] TTabHitTestInfo GetHitTestInfo(int AX, int AY) const;

signals:
    // The active page changed: through the control, or by its header's own index.
    void TabChanged(int APrevIndex, int ACurrentIndex);

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    friend class TTabClient;
    friend class TFendixTabHeader;
    void AttachPage(TTabClient *APage);
    void DetachPage(TTabClient *APage);
    void PageDestroyed(TTabClient *APage);
    void MovePage(TTabClient *APage, int AIndex);
    void LayoutChildren();
    [[nodiscard]] QRect PageArea() const;

    QList<TTabClient *> FTabList;
    TFendixTabHeader *FTabHeader = nullptr;
    TTabClient *FActiveTab = nullptr;
    bool FDestroying = false;
};

// One page of a tab control; its Text is the tab's caption. GUI thread only.
class TTabClient : public TFendixControl
{
    Q_OBJECT
public:
    explicit TTabClient(QWidget *AParent = nullptr);
    ~TTabClient() override;

    [[nodiscard]] TFendixTabControl *TabControl() const { return FTabControl; }
    // Leaves the old control's TabList, is re-parented to AControl and appended to its list.
    void SetTabControl(TFendixTabControl *AControl);
    // Its index in the control's TabList; -1 when unattached. Writing moves it there.
    [[nodiscard]] int TabIndex() const;
    void SetTabIndex(int V);
    void SetText(const QString &V) override;

protected:
    void MouseDown(QMouseEvent *AEvent, bool AIsDoubleClick) override;

private:
    friend class TFendixTabControl;
    TFendixTabControl *FTabControl = nullptr;
};
