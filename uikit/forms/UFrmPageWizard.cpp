/*
 * Builds a frameless window whose pages sit in one panel under a title strip, and moves between
 * them at once or by a slide. Both MovePage overloads, SetPageIndex, the back button and the first
 * showing lead to the index MovePage, which records the page left and the page to come. Without a
 * slide it lands there and then; with one, FTransition drives SlideStep and SlideFinished lands
 * the page. Until then FPageIndex still names the old page, while FCurrentPage already names the
 * new one. Each landing ends in ShowOnly and PageShown.
 */
#include "UFrmPageWizard.h"

#include "ULifetimes.h"

#include "UFendixButtons.h"
#include "UFendixGlyphButtons.h"
#include "UFendixKitHost.h"
#include "UFendixPanels.h"
#include "UFendixScreens.h"
#include "UPressSettles.h"

namespace {

// Design sizes of the window and its title strip.
constexpr int kWizardWidth = 688;
constexpr int kWizardHeight = 468;
constexpr int kTopHeight = 40;
constexpr int kTopMargin = 8;
constexpr int kButtonSize = 32;

} // namespace

TFendixPageForm::TFendixPageForm(QWidget *AParent) : TFendixFormBase(AParent) {}

TFrmPageWizard::TFrmPageWizard(QWidget *AParent) : TFendixVirtualKeyboardContainerForm(AParent)
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(QStringLiteral("마르벤토 사장님"));
    // Qt holds back the resize event of a hidden widget, so resizeEvent does not run here, before
    // the panels it lays out exist.
    resize(kWizardWidth, kWizardHeight);

    FPanelMain = new TFendixPanel(this);
    FPanelMain->setObjectName(QStringLiteral("panelMain"));
    FPanelMain->SetStyleId(QStringLiteral("panels-page-wizard"));
    FPanelMain->SetBorderWidth(1);
    FPanelMain->setGeometry(0, 0, kWizardWidth, kWizardHeight);

    FPanelTop = new TFendixPanel(FPanelMain);
    FPanelTop->setObjectName(QStringLiteral("panelTop"));
    FPanelTop->SetStyleId(QStringLiteral("panels-page-wizard-top"));
    FPanelTop->SetBorderWidth(1);
    FPanelTop->SetBorderRoundRadius(16);
    FPanelTop->setGeometry(kTopMargin, kTopMargin, kWizardWidth - 2 * kTopMargin, kTopHeight);
    EnableDragBy(FPanelTop);

    FBtnPrev = new TFendixGlyphButton(FPanelTop, TFendixGlyphButton::TGlyph::Back);
    FBtnPrev->setObjectName(QStringLiteral("btnPrev"));
    FBtnClose = new TFendixGlyphButton(FPanelTop, TFendixGlyphButton::TGlyph::Close);
    FBtnClose->setObjectName(QStringLiteral("btnClose"));
    for (TFendixButton *button : {FBtnPrev, FBtnClose}) {
        button->SetStyleId(QStringLiteral("buttons-page-wizard-icon"));
        button->SetBorderRoundRadius(8);
        button->resize(kButtonSize, kButtonSize);
    }
    FBtnPrev->setVisible(false);
    LayoutChrome();

    connect(FBtnPrev, &TFendixControl::Clicked, this, &TFrmPageWizard::PrevClicked);
    connect(FBtnClose, &TFendixControl::Clicked, this,
            [this] { SetModalResult(ModalResults::mrCancel); });
    FTransition.OnStep = [this] { SlideStep(); };
    FTransition.OnFinished = [this] { SlideFinished(); };
}

TFrmPageWizard::~TFrmPageWizard()
{
    // The transition's callbacks capture this, so the slide stops while the members they use still
    // exist.
    FTransition.Cancel();
}

void TFrmPageWizard::LayoutChrome()
{
    // Only margins and gaps are scaled here; the strip's height and the buttons' sizes are taken
    // as they are. At scale 1 the strip is 672 wide, so the close button lands at x = 672 - 8 - 32
    // = 632 and y = (40 - 32) / 2 = 4.
    const double s = ScaleFactorOf(this);
    FPanelMain->setGeometry(rect());
    const int margin = KitRound(kTopMargin * s);
    FPanelTop->setGeometry(margin, margin, width() - 2 * margin, FPanelTop->height());
    const int gap = KitRound(8 * s);
    // Centred on the strip's height: inside its border line and clear of its rounded corners,
    // which a button's face at the strip's top would paint over.
    const int top = (FPanelTop->height() - FBtnClose->height()) / 2;
    FBtnPrev->move(gap, top);
    FBtnClose->move(FPanelTop->width() - gap - FBtnClose->width(), top);
}

void TFrmPageWizard::PlaceOnScreen()
{
    // On the monitor the login window stands on, which the flow switches back and forth with:
    // the wizard has no parent, so its own screen is whichever one the system gave it.
    CentreOnProgramMonitor(this, KitHost().MonitorIndex());
}

QRect TFrmPageWizard::PageArea() const
{
    // Read from the live strip, so LayoutChrome has to run first after a resize. At design size
    // with a border of 1 this gives x 1, y 48, width 686, height 419.
    const int border = FPanelMain->BorderWidth();
    const int top = FPanelTop->y() + FPanelTop->height();
    return QRect(border, top, width() - 2 * border, height() - top - border);
}

void TFrmPageWizard::AddPage(TFendixPageForm *APage)
{
    if (!APage || IndexOf(APage) >= 0)
        return;
    FPages.append(APage);
    const int index = PageCount() - 1;
    APage->SetOwnerForm(this);
    APage->SetPageIndex(index);
    // setParent hides the page, so its visibility is set last. FPageIndex is -1 before the first
    // move, which keeps pages added until then hidden.
    APage->setParent(FPanelMain);
    APage->setGeometry(PageArea().translated(index * width(), 0));
    APage->setVisible(index == FPageIndex);
}

int TFrmPageWizard::IndexOf(const TFendixPageForm *APage) const
{
    // A destroyed page leaves a null entry in FPages, so the indexes of the pages after it do not
    // shift.
    for (int i = 0; i < FPages.size(); ++i)
        if (FPages[i] == APage)
            return i;
    return -1;
}

TFendixPageForm *TFrmPageWizard::FindPage(const QString &AClassName) const
{
    // Compares the full name of the page's own class, case-sensitively; the name of a base class
    // does not match.
    for (const QPointer<TFendixPageForm> &page : FPages)
        if (page && QString::fromLatin1(page->metaObject()->className()) == AClassName)
            return page;
    return nullptr;
}

TFendixPageForm *TFrmPageWizard::GetPage(int AIndex) const
{
    return AIndex >= 0 && AIndex < FPages.size() ? FPages[AIndex].data() : nullptr;
}

void TFrmPageWizard::SetPageIndex(int V)
{
    if (FPages.isEmpty())
        return;
    // std::clamp needs a low bound not above the high one, hence the return for an empty list.
    // With three pages, 7 becomes 2 and -4 becomes 0.
    const int clamped = std::clamp(V, 0, PageCount() - 1);
    MovePage(FPageIndex, clamped, false);
}

void TFrmPageWizard::SetShowPrevButton(bool V)
{
    FShowPrevButton = V;
    UpdatePrevButton();
}

void TFrmPageWizard::UpdatePrevButton()
{
    FBtnPrev->setVisible(FShowPrevButton);
}

// Every page gets the page area, also the hidden ones, which undoes the side-by-side places of
// AddPage and of a slide.
void TFrmPageWizard::ShowOnly(int AIndex, bool AEnableOnlyIt)
{
    const QRect area = PageArea();
    for (int i = 0; i < FPages.size(); ++i) {
        TFendixPageForm *page = FPages[i];
        if (!page)
            continue;
        const bool shown = i == AIndex;
        if (AEnableOnlyIt)
            page->setEnabled(shown);
        page->setGeometry(area);
        page->setVisible(shown);
        if (shown) {
            page->raise();
            page->update();
        }
    }
}

void TFrmPageWizard::MovePage(int APrev, int ACurrent, bool AUseTransition)
{
    if (ACurrent < 0 || ACurrent >= PageCount())
        return;
    // A move during a slide first lands the running one.
    FTransition.Finish();
    // Changed only after Finish: SlideFinished enables FCurrentPage and emits its PageShown, which
    // must still be the page that slid in.
    FPrevPage = FCurrentPage;
    FCurrentPage = FPages[ACurrent];
    // Another page comes where the one a press left stood: a press on it now (the second of a
    // double press on "next") was aimed at the page before.
    if (FCurrentPage != FPrevPage) {
        // PageArea is in window coordinates; adding the window's origin on the screen makes it
        // global.
        TPressSettle::Came(QRegion(PageArea().translated(mapToGlobal(QPoint(0, 0)))), this);
        TPressSettle::CameUnderLastPress();
    }
    if (!AUseTransition) {
        // Set before PageShown, so a handler reads the new index. The signal comes last because
        // its handler may move the wizard on again.
        FPageIndex = ACurrent;
        ShowOnly(ACurrent, true);
        UpdatePrevButton();
        if (FCurrentPage)
            emit FCurrentPage->PageShown();
        return;
    }
    if (APrev < 0 || APrev >= PageCount())
        return; // no slide from outside the pages
    FSlideFrom = FPageIndex < 0 ? APrev : FPageIndex;
    FSlideTo = ACurrent;
    // Pages between the two ends slide through as well: from 0 to 3, pages 1 and 2 pass by. Pages
    // outside the range are hidden.
    FSlideStart = std::min(APrev, ACurrent);
    FSlideEnd = std::max(APrev, ACurrent);
    const QRect area = PageArea();
    for (int i = 0; i < FPages.size(); ++i) {
        TFendixPageForm *page = FPages[i];
        if (!page)
            continue;
        const bool moving = i >= FSlideStart && i <= FSlideEnd;
        if (moving) {
            page->ChangeEnabled(false);
            page->setGeometry(area.translated((i - FSlideFrom) * width(), 0));
        }
        page->setVisible(moving);
    }
    // The sign gives the direction: at width 688, page 1 to 2 runs to 688 and page 2 to 0 runs to
    // -1376. A negative duration becomes 0, as the unsigned cast would turn it into a very long
    // one.
    FTransition.Start(0, double(ACurrent - APrev) * width(),
                      static_cast<quint32>(std::max(0, FTransitionDuration)));
}

void TFrmPageWizard::SlideStep()
{
    if (FSlideStart < 0)
        return;
    const QRect area = PageArea();
    const int offset = KitRound(FTransition.Value());
    // From page 0 to 1 at width 688, an offset of 344 puts page 0 344 pixels left of its place and
    // page 1 344 right of it; at 688 page 1 has arrived.
    for (int i = FSlideStart; i <= FSlideEnd && i < FPages.size(); ++i)
        if (TFendixPageForm *page = FPages[i])
            page->move(area.x() + (i - FSlideFrom) * width() - offset, area.y());
}

void TFrmPageWizard::SlideFinished()
{
    if (FSlideStart < 0)
        return;
    for (int i = FSlideStart; i <= FSlideEnd && i < FPages.size(); ++i)
        if (TFendixPageForm *page = FPages[i])
            page->ChangeEnabled(true);
    FPageIndex = FSlideTo;
    // An earlier move without a slide disabled every page but its own through ShowOnly, so the
    // page that slid in may still need enabling.
    if (FCurrentPage)
        FCurrentPage->setEnabled(true);
    // Reset before PageShown: a handler may start the next slide, whose range must not be wiped
    // afterwards.
    FSlideFrom = FSlideTo = FSlideStart = FSlideEnd = -1;
    UpdatePrevButton();
    ShowOnly(FPageIndex, false);
    if (FCurrentPage)
        emit FCurrentPage->PageShown();
}

void TFrmPageWizard::MovePage(TFendixPageForm *APage, bool AUseTransition)
{
    const int index = IndexOf(APage);
    if (index >= 0)
        MovePage(FPageIndex, index, AUseTransition);
}

void TFrmPageWizard::MoveToPrevPage(bool AUseTransition)
{
    // Looks up the remembered page, not the neighbour: after a move from 0 to 2, back leads to 0.
    const int previous = IndexOf(FPrevPage);
    if (previous >= 0)
        MovePage(FPageIndex, previous, AUseTransition);
}

void TFrmPageWizard::PrevClicked()
{
    // The handler may destroy the wizard, so no member is touched afterwards unless the guard is
    // still alive. Without a handler the move is allowed.
    const TLifetimeToken guard = TLifetimeToken::Of(this);
    bool canMove = true;
    if (OnPrevButtonClick) {
        // Runs a copy, so a handler may replace OnPrevButtonClick while it is running.
        const TOnPrevButtonClick ask = OnPrevButtonClick;
        ask(this, FPageIndex, FPageIndex - 1, canMove);
    }
    if (guard.IsAlive() && canMove)
        MoveToPrevPage(false);
}

void TFrmPageWizard::showEvent(QShowEvent *AEvent)
{
    TFendixVirtualKeyboardContainerForm::showEvent(AEvent);
    // Later showings, such as a restore after minimising, keep the window's place and its page.
    if (FShownOnce || !isVisible())
        return;
    FShownOnce = true;
    // Centred at the size the window has now: the screen's scaling made it larger than its
    // design size after it was made.
    PlaceOnScreen();
    // Starts at page 0 even when SetPageIndex chose another page before the first showing.
    if (!FPages.isEmpty())
        MovePage(FPageIndex, 0, false);
}

void TFrmPageWizard::resizeEvent(QResizeEvent *AEvent)
{
    TFendixVirtualKeyboardContainerForm::resizeEvent(AEvent);
    LayoutChrome();
    // The shown page stays in the page area (a slide places its pages itself).
    if (!FTransition.IsRunning() && FPageIndex >= 0)
        ShowOnly(FPageIndex, false);
}
