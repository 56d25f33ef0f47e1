#pragma once

// The login window: a borderless 688 x 468 window with a picture and the version on the left
// and, on the right, the frame that runs the login. It ends with mrOk (signed in with a store
// user), mrCancel (closed), 300 (the user asked to sign up) or 301 (signed in without a store
// user yet). GUI thread only.

#include "UFendixFormBases.h"
#include "USignInRoutes.h"

class TDefaultAppSetting;
class TFendixButton;
class TFendixLabel;
class TFendixPanel;
class TFrameLogin;

inline constexpr TModalResult mrLoginSignUp = 300;
inline constexpr TModalResult mrLoginWithoutStoreUser = 301;

class TFrmLoginMain final : public TFendixVirtualKeyboardContainerForm
{
    Q_OBJECT
public:
    TFrmLoginMain(TLoginType ALoginType, const QString &AMessageWith,
                  TDefaultAppSetting &ASettings);
    ~TFrmLoginMain() override;

    // Shows the window modally with the program's settings and maps its result: 300 and 301 run
    // the first-start wizard (sign-up, store creation) and return its answer; otherwise true
    // exactly for mrOk.
    static bool Execute(TLoginType ALoginType, const QString &AMessageWith);
    // The mapping of a finished window's result, shared with the tests.
    static bool MapResult(TModalResult AResult);

    void ShowLogin();
    void ShowChangeExpiredPassword();
    void ShowPassword01(bool AShowLoginId);
    void ShowPassword02();
    void ShowLoginId01();

    [[nodiscard]] TLoginType LoginType() const { return FLoginType; }
    // The login frame; made when the window is first shown.
    [[nodiscard]] TFrameLogin *FrameLogin() const { return FFrameLogin; }
    // The delay of the toast passed in (150 ms in the program) and of the login frame's focus
    // step (100 ms); set before the window is shown.
    void SetToastDelayMs(int AMs) { FToastDelayMs = AMs; }
    void SetFocusDelayMs(int AMs) { FFocusDelayMs = AMs; }

    TFendixPanel *panelLeft = nullptr;
    TFendixPanel *panelRight = nullptr;
    TFendixLabel *lblBrand = nullptr;
    TFendixLabel *lblVersionInfo = nullptr;
    TFendixButton *btnClose = nullptr;

protected:
    void showEvent(QShowEvent *AEvent) override;
    void mousePressEvent(QMouseEvent *AEvent) override;
    void mouseMoveEvent(QMouseEvent *AEvent) override;

private:
    void PlaceOnMonitor();
    void CreateFrames();
    void FirstFrame();
    [[nodiscard]] QString VersionText() const;

    TLoginType FLoginType;
    QString FMessageWith;
    TDefaultAppSetting &FSettings;
    TFrameLogin *FFrameLogin = nullptr;
    bool FFirstShowDone = false;
    int FToastDelayMs = 150;
    int FFocusDelayMs = 100;
    QPoint FDragOffset;
};
