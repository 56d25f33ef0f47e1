#pragma once

// The base of the first-start wizard's pages: the page's own reaction to the wizard's back
// button, which a page makes the wizard's when it is shown (a page that returns to the choice
// page, or ends the wizard, instead of one step back), and the wizard's dragging by the page's
// panel and texts. GUI thread only.

#include "UFrmPageWizard.h"

// Design size of a page: the wizard's page area.
inline constexpr int kPageWidth = 686;
inline constexpr int kPageHeight = 419;

class TSignInPage : public TFendixPageForm
{
    Q_OBJECT
public:
    explicit TSignInPage(QWidget *AParent = nullptr);

    // Makes this page's back reaction the wizard's.
    void MakeBackHandlerCurrent();
    // Moves the wizard to the page of class AClassName without a slide and makes that page's
    // back reaction the wizard's; false when the wizard has no such page.
    bool MoveToPage(const QString &AClassName, bool AShowBackButton);

protected:
    // The back button was pressed while this page's reaction is the wizard's; ACanMove false
    // keeps the wizard from moving one step back.
    virtual void BackClicked(bool &ACanMove) { Q_UNUSED(ACanMove); }
    // Ends the wizard with AResult (nothing when the page sits in no wizard).
    void EndWizard(TModalResult AResult);
    void SetBackButtonShown(bool AShown);
};
