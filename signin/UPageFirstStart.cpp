/*
 * Assembles the page wizard for each kind of first start and runs it, either alone through Run or
 * as the first step of the sign-in flow through Execute. CreateWizard adds the pages in the order
 * the user meets them.
 */
#include "UPageFirstStart.h"

#include "UAppSettings.h"
#include "UFrameCreateStore01.h"
#include "UFrameCreateStore02.h"
#include "UFrameCreateStoreFromMarvento01.h"
#include "UFrameFirstStart.h"
#include "UFrameSignUp.h"
#include "UFrmLoginMain.h"
#include "UFrmPageWizard.h"
#include "USignInFlows.h"

#include <memory>

bool TPageFirstStart::Execute(TFirstStartType AType)
{
    TDefaultAppSetting &settings = AppSettings().Default();
    return RunSignInFlow(TSignInStep::Wizard(AType), TFrmLoginMain::Windows(settings));
}

// Owns the wizard for the length of the modal run and deletes it on return, so only the result
// outlives it.
TModalResult TPageFirstStart::Run(TFirstStartType AType, TDefaultAppSetting &ASettings)
{
    std::unique_ptr<TFrmPageWizard> wizard(CreateWizard(AType, ASettings));
    return wizard->ShowModal();
}

TFrmPageWizard *TPageFirstStart::CreateWizard(TFirstStartType AType, TDefaultAppSetting &ASettings)
{
    auto *wizard = TFendixFormBase::CreateForm<TFrmPageWizard>();
    // Pages are made once the wizard is scaled: each scales itself to it.
    const auto add = [wizard](TFendixPageForm *APage) { wizard->AddPage(APage); };
    // Only the opening pages differ between the types; the store pages after the switch are common
    // to all three.
    switch (AType) {
    case TFirstStartType::fstFirstRun:
        add(TFendixFormBase::CreateForm<TFrameFirstStart>());
        add(TFendixFormBase::CreateForm<TFrameSignUp>(ASettings));
        add(TFendixFormBase::CreateForm<TFrameShowUserInfo>());
        wizard->SetShowPrevButton(false);
        break;
    case TFirstStartType::fstSignIn: {
        auto *signUp = TFendixFormBase::CreateForm<TFrameSignUp>(ASettings);
        // Only on this road did the user come from the login window.
        signUp->SetBackToLogin(true);
        add(signUp);
        add(TFendixFormBase::CreateForm<TFrameShowUserInfo>());
        wizard->SetShowPrevButton(true);
        break;
    }
    // Adds no page of its own, so this wizard opens on the store user selection.
    case TFirstStartType::fstCreateStoreOnly:
        wizard->SetShowPrevButton(false);
        break;
    }
    add(TFendixFormBase::CreateForm<TFrameSelectStoreUserProcesses>());
    add(TFendixFormBase::CreateForm<TFrameCreateStoreFromMarvento01>());
    add(TFendixFormBase::CreateForm<TFrameCreateStore01>());
    add(TFendixFormBase::CreateForm<TFrameCreateStore02>(ASettings));
    return wizard;
}
