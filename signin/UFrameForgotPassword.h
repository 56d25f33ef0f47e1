#pragma once

// The forgotten-password road of the login window. Step 1: the login ID; the server starts an
// identity verification on the number registered for it and the verification popup exchanges
// the verified identity for a temporary token. Step 2 (also the end of a blocked login's
// release): the new password, set with that token. The token lives in memory only and is
// dropped once used or once its five minutes are over. GUI thread only.

#include "UFendixFormBases.h"

class TFendixButton;
class TFendixEdit;
class TFendixLabel;
class TFendixLinkLabel;
class TFrmLoginMain;

class TFrameForgotPassword01 final : public TFendixFormBase
{
    Q_OBJECT
public:
    TFrameForgotPassword01(QWidget *AParent, TFrmLoginMain *AOwnerForm);

    // Empties the error line and puts ALoginId in the box.
    void Clear(const QString &ALoginId);
    [[nodiscard]] bool Processing() const { return FProcessing; }
    void FindPassword();

    TFendixLabel *lblTitle = nullptr;
    TFendixLabel *lblDesc = nullptr;
    TFendixEdit *edtLoginId = nullptr;
    TFendixLabel *lblError = nullptr;
    TFendixButton *btnFindPassword = nullptr;
    TFendixLinkLabel *linkLogin = nullptr;

private:
    void UpdateActions();
    void ShowError(const QString &AKey);

    TFrmLoginMain *FOwnerForm;
    bool FProcessing = false;
};

class TFrameForgotPassword02 final : public TFendixFormBase
{
    Q_OBJECT
public:
    TFrameForgotPassword02(QWidget *AParent, TFrmLoginMain *AOwnerForm);

    // Empties both boxes, masks them and shows them valid; nothing under way.
    void Clear();
    [[nodiscard]] bool Updating() const { return FUpdating; }
    void ChangePassword();

    TFendixLabel *lblTitle = nullptr;
    TFendixLabel *lblDesc = nullptr;
    TFendixEdit *edtNewPassword = nullptr;
    TFendixEdit *edtNewPassword02 = nullptr;
    TFendixButton *btnChangePassword = nullptr;
    TFendixLinkLabel *linkLogin = nullptr;

private:
    void UpdateActions();

    TFrmLoginMain *FOwnerForm;
    bool FUpdating = false;
};
