#pragma once

// The login frame of the login window: the ID and password boxes, the remembered ID and
// auto-login choices, the login itself with the steps that follow a successful one, and the
// display of a refused login. GUI thread only.

#include "UFendixFormBases.h"
#include "UTypes.Model.h"

class TDefaultAppSetting;
class TFendixButton;
class TFendixCheckBox;
class TFendixEdit;
class TFendixLabel;
class TFendixLinkLabel;
class TFendixPanel;
class TFrmLoginMain;

class TFrameLogin final : public TFendixFormBase
{
    Q_OBJECT
public:
    // AOwnerForm is the login window (nullptr when the frame sits on another form: then the
    // links and the end of a login do nothing to any window).
    TFrameLogin(QWidget *AParent, TFrmLoginMain *AOwnerForm, TDefaultAppSetting &ASettings);
    ~TFrameLogin() override;

    // Empties the password and the error lines and puts the lower panel back in its place.
    void ClearFrame();
    // The consent popup opens each time the frame is shown while the user stays signed in.
    void ForceShowAgreeTerms() { FForceShowAgreeTerms = true; }

    // Runs the login with the typed ID and password (what the button and Enter do).
    void Login();
    [[nodiscard]] bool LoggingIn() const { return FLoggingIn; }
    [[nodiscard]] bool LoginEnabled() const;

    // The frame's timing: the focus step after showing (100 ms in the program).
    void SetFocusDelayMs(int AMs) { FFocusDelayMs = AMs; }

    TFendixEdit *edtLoginId = nullptr;
    TFendixEdit *edtPassword = nullptr;
    TFendixButton *btnLogin = nullptr;
    TFendixLinkLabel *linkForgotPassword = nullptr;
    TFendixLinkLabel *linkForgotLoginId = nullptr;
    TFendixLabel *lblLinkDivider = nullptr;
    TFendixCheckBox *chkSaveLoginId = nullptr;
    TFendixCheckBox *ckbAutoLogin = nullptr;
    TFendixLinkLabel *linkSignUp = nullptr;
    TFendixLabel *lblLoginError01 = nullptr;
    TFendixLabel *lblLoginError02 = nullptr;
    TFendixLabel *lblTitle = nullptr;
    TFendixLabel *lblHelp = nullptr;
    TFendixPanel *panelDown = nullptr;

protected:
    void showEvent(QShowEvent *AEvent) override;
    void keyPressEvent(QKeyEvent *AEvent) override;

private:
    // The constructor's steps: the title, the boxes and the button with the error lines; the
    // check boxes and links below them; the controls' events.
    void MakeTitleAndBoxes();
    void MakeLowerPanel();
    void WireControls();
    void UpdateActions();
    void FocusStep();
    // The password box with its text selected when an ID is typed, else the ID box.
    void FocusBoxes();
    // The links under the boxes, and the check boxes lined up with the boxes above.
    void PlaceLinks();
    void LoginCompleted(const QString &ALoginId, bool ATypedPasswordValid);
    // Keeps the session for the automatic sign-in at the next start.
    void RememberSession();
    void ReLoginAfterPasswordChange();
    void FinishLogin();
    void LoginRefused(const TGqlErrors &AErrors);
    void ShowLoginError(const TGqlErrors &AErrors);
    void PlacePanelDown(int ADesignTop);

    TFrmLoginMain *FOwnerForm;
    TDefaultAppSetting &FSettings;
    bool FLoggingIn = false;
    bool FForceShowAgreeTerms = false;
    int FFocusDelayMs = 100;
};
