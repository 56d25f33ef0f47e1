/*
 * Lets each page answer the wizard's single back-button handler: the page that becomes current
 * overwrites OnPrevButtonClick with a call to its own BackClicked. A page in no wizard does
 * nothing.
 */
#include "USignInPages.h"

#include "ULifetimes.h"

TSignInPage::TSignInPage(QWidget *AParent) : TFendixPageForm(AParent)
{
    resize(kPageWidth, kPageHeight);
}

void TSignInPage::MakeBackHandlerCurrent()
{
    TFrmPageWizard *wizard = OwnerForm();
    if (!wizard)
        return;
    // The wizard keeps the handler and the page may be destroyed before it, so the token is asked
    // before the captured pointer is used.
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    wizard->OnPrevButtonClick = [this, alive](TFrmPageWizard *, int, int, bool &ACanMove) {
        if (alive.IsAlive())
            BackClicked(ACanMove);
    };
}

bool TSignInPage::MoveToPage(const QString &AClassName, bool AShowBackButton)
{
    TFrmPageWizard *wizard = OwnerForm();
    // A page found under that name but not derived from TSignInPage counts as missing.
    auto *page = wizard ? qobject_cast<TSignInPage *>(wizard->FindPage(AClassName)) : nullptr;
    if (!page)
        return false;
    wizard->SetShowPrevButton(AShowBackButton);
    wizard->MovePage(page, false);
    page->MakeBackHandlerCurrent();
    return true;
}

void TSignInPage::EndWizard(TModalResult AResult)
{
    if (TFrmPageWizard *wizard = OwnerForm())
        wizard->SetModalResult(AResult);
}

void TSignInPage::SetBackButtonShown(bool AShown)
{
    if (TFrmPageWizard *wizard = OwnerForm())
        wizard->SetShowPrevButton(AShown);
}
