#pragma once

#include "UAnimatedValues.h"
#include "UFendixFormBases.h"

#include <QList>
#include <QPointer>

#include <functional>

class TFendixButton;
class TFendixPanel;
class TFrmPageWizard;

// A page of the wizard: a form embedded in it, which moves the wizard on through OwnerForm and
// hears PageShown each time it becomes the shown page.
class TFendixPageForm : public TFendixFormBase
{
    Q_OBJECT
public:
    explicit TFendixPageForm(QWidget *AParent = nullptr);

    [[nodiscard]] TFrmPageWizard *OwnerForm() const { return FOwnerForm; }
    void SetOwnerForm(TFrmPageWizard *V) { FOwnerForm = V; }
    [[nodiscard]] int PageIndex() const { return FPageIndex; }
    void SetPageIndex(int V) { FPageIndex = V; }

signals:
    void PageShown();

private:
    QPointer<TFrmPageWizard> FOwnerForm;
    int FPageIndex = -1;
};

// A modal, borderless window showing one page at a time under a title strip with a back
// button and a close button (the first-start and sign-up flow), centred on its monitor at its
// first showing. The pages lie side by side and
// move by index or by page, with or without a slide over TransitionDuration ms on the kit's
// animation driver; the wizard remembers one step back. The close button ends it with
// mrCancel; the pages decide every other result. The wizard owns its pages (they are its
// children). GUI thread only.
class TFrmPageWizard : public TFendixVirtualKeyboardContainerForm
{
    Q_OBJECT
public:
    // Asked before the back button moves back; ACanMove false keeps the page.
    using TOnPrevButtonClick = std::function<void(TFrmPageWizard *ASender, int APrevIndex,
                                                  int ACurrentIndex, bool &ACanMove)>;

    explicit TFrmPageWizard(QWidget *AParent = nullptr);
    ~TFrmPageWizard() override;

    // Adds APage once: it becomes a child of the wizard, placed right of the pages before it,
    // visible only when it is the shown page.
    void AddPage(TFendixPageForm *APage);
    void MovePage(int APrev, int ACurrent, bool AUseTransition);
    // From the shown page to APage (nothing when APage is not one of the pages).
    void MovePage(TFendixPageForm *APage, bool AUseTransition);
    // Back to the page shown before (one step: twice back returns where it started).
    void MoveToPrevPage(bool AUseTransition);
    [[nodiscard]] int IndexOf(const TFendixPageForm *APage) const;
    [[nodiscard]] TFendixPageForm *FindPage(const QString &AClassName) const;
    [[nodiscard]] TFendixPageForm *GetPage(int AIndex) const;
    [[nodiscard]] int PageCount() const { return static_cast<int>(FPages.size()); }
    [[nodiscard]] TFendixPageForm *PrevPage() const { return FPrevPage; }
    [[nodiscard]] TFendixPageForm *CurrentPage() const { return FCurrentPage; }

    [[nodiscard]] int PageIndex() const { return FPageIndex; }
    // Clamped to the pages; moves there without a slide.
    void SetPageIndex(int V);
    [[nodiscard]] bool ShowPrevButton() const { return FShowPrevButton; }
    void SetShowPrevButton(bool V);
    [[nodiscard]] int TransitionDuration() const { return FTransitionDuration; }
    void SetTransitionDuration(int V) { FTransitionDuration = V; }
    [[nodiscard]] bool IsSliding() const { return FTransition.IsRunning(); }
    // Where a shown page goes: the client area below the title strip, inside the border.
    [[nodiscard]] QRect PageArea() const;

    [[nodiscard]] TFendixButton *PrevButton() const { return FBtnPrev; }
    [[nodiscard]] TFendixButton *CloseButton() const { return FBtnClose; }
    [[nodiscard]] TFendixPanel *TopPanel() const { return FPanelTop; }

    TOnPrevButtonClick OnPrevButtonClick;

protected:
    void showEvent(QShowEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void PrevClicked();
    void SlideStep();
    void SlideFinished();
    // Shows only page AIndex, in the page area; AEnableOnlyIt also disables the others.
    void ShowOnly(int AIndex, bool AEnableOnlyIt);
    void LayoutChrome();
    // Centres the window on the work area of its monitor.
    void PlaceOnScreen();
    void UpdatePrevButton();

    TFendixPanel *FPanelMain = nullptr;
    TFendixPanel *FPanelTop = nullptr;
    TFendixButton *FBtnPrev = nullptr;
    TFendixButton *FBtnClose = nullptr;
    QList<QPointer<TFendixPageForm>> FPages;
    int FPageIndex = -1;
    QPointer<TFendixPageForm> FPrevPage;
    QPointer<TFendixPageForm> FCurrentPage;
    int FSlideFrom = -1; // old PageIndex during a slide
    int FSlideTo = -1;
    int FSlideStart = -1;
    int FSlideEnd = -1;
    int FTransitionDuration = 200;
    bool FShowPrevButton = false;
    bool FShownOnce = false;
    TAnimatedValue FTransition; // the slide's offset in pixels
};
