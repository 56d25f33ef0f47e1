#pragma once

// The small pages of the first-start wizard: the welcome page (sign up, or go to the login
// window), the new user's information after sign-up, and the choice between finding a store
// registered for the user and bringing a store over from the agency program. GUI thread only.

#include "USignInPages.h"

class TFendixButton;
class TFendixImage;
class TFendixLabel;
class TFendixLinkLabel;
class TFendixPanel;

class TFrameFirstStart final : public TSignInPage
{
    Q_OBJECT
public:
    explicit TFrameFirstStart(QWidget *AParent = nullptr);

    TFendixImage *imgLogo = nullptr;
    TFendixLabel *lblHello01 = nullptr;
    TFendixLabel *lblHello02 = nullptr;
    TFendixLabel *lblHello03 = nullptr;
    TFendixButton *btnSignIn = nullptr;
    TFendixLinkLabel *linkLogin = nullptr;
};

class TFrameShowUserInfo final : public TSignInPage
{
    Q_OBJECT
public:
    explicit TFrameShowUserInfo(QWidget *AParent = nullptr);

    // Moves to the choice page (what the button does).
    void CreateStore();

    TFendixLabel *lblTitle = nullptr;
    TFendixLabel *lblLoginId = nullptr;
    TFendixLabel *lblName = nullptr;
    TFendixLabel *lblPhone = nullptr;
    TFendixButton *btnFinalize = nullptr;

private:
    void Fill();
};

class TFrameSelectStoreUserProcesses final : public TSignInPage
{
    Q_OBJECT
public:
    explicit TFrameSelectStoreUserProcesses(QWidget *AParent = nullptr);

    TFendixLabel *lblTitle = nullptr;
    TFendixButton *btnNewUser = nullptr;
    TFendixButton *btnCSUser = nullptr;
};
