#pragma once

// The login window's frame for a password the server says has expired: the user changes it
// now (with the session's access token; then signs in again with it, the automatic sign-in
// switched off) or later (the server is told, the user is signed in again and the login
// finishes). GUI thread only.

#include "UFendixFormBases.h"
#include "UPasswordChangeBoxes.h"

class TDefaultAppSetting;
class TFendixButton;
class TFendixLabel;
class TFrmLoginMain;

class TFrameChangeExpiredPassword final : public TFendixFormBase
{
    Q_OBJECT
public:
    TFrameChangeExpiredPassword(QWidget *AParent, TFrmLoginMain *AOwnerForm,
                                TDefaultAppSetting &ASettings);

    // Empties, masks and shows the three boxes valid; nothing under way.
    void Clear();
    [[nodiscard]] bool Updating() const { return FUpdating; }
    void ChangePassword();
    void ChangeLater();

    TFendixLabel *lblTitle = nullptr;
    TFendixLabel *lblSubTitle01 = nullptr;
    TFendixLabel *lblSubtitle02 = nullptr;
    TPasswordChangeBoxes Boxes;
    TFendixButton *btnChangePassword = nullptr;
    TFendixButton *btnChangeLater = nullptr;

private:
    void UpdateActions();
    void SignInAgain();
    void Failed();

    TFrmLoginMain *FOwnerForm;
    TDefaultAppSetting &FSettings;
    bool FUpdating = false;
};
