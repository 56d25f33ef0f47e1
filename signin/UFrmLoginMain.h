#pragma once

// The login window: a borderless 688 x 468 window with a picture and the version on the left
// and, on the right, the frame that runs the login. It ends with mrOk (signed in with a store
// user), mrCancel (closed), 300 (the user asked to sign up) or 301 (signed in without a store
// user yet). GUI thread only.

#include "UFendixFormBases.h"
#include "USignInFlows.h"
#include "UTypes.Model.h"

#include <memory>

class TDefaultAppSetting;
class TFendixButton;
class TFendixLabel;
class TFendixPanel;
class TForgotLoginIdList;
class TFrameChangeExpiredPassword;
class TFrameForgotLoginId01;
class TFrameForgotLoginId02;
class TFrameForgotPassword01;
class TFrameForgotPassword02;
class TFrameLogin;

class TFrmLoginMain final : public TFendixVirtualKeyboardContainerForm
{
    Q_OBJECT
public:
    TFrmLoginMain(TLoginType ALoginType, const QString &AMessageWith,
                  TDefaultAppSetting &ASettings);
    ~TFrmLoginMain() override;

    // Shows the window modally with the program's settings; when it asks for the first-start
    // wizard (sign-up, store creation) the wizard follows, and so on (never one inside the
    // other). True when a user is signed in with a store user at the end.
    static bool Execute(TLoginType ALoginType, const QString &AMessageWith);
    // Shows one login window modally with ASettings and gives its result.
    static TModalResult Run(TLoginType ALoginType, const QString &AMessageWith,
                            TDefaultAppSetting &ASettings);
    // How the road between the login window and the wizard shows them with ASettings.
    [[nodiscard]] static TSignInWindows Windows(TDefaultAppSetting &ASettings);

    // The six frames of the right panel take turns; each of these hides the others.
    void ShowLogin();
    void ShowChangeExpiredPassword();
    void ShowPassword01(bool AShowLoginId);
    void ShowPassword02();
    void ShowLoginId01();
    void ShowLoginId02(const QString &AUserPhone, const QString &AUserName);
    // Empties the found-ID list and fills it with the masked IDs of the name and number.
    void FindMaskedLoginIdListAsync(const QString &AUserName, const QString &AUserPhone,
                                    TOnQueryErrorRef AOnError, TOnQueryCompletedRef AOnCompleted);

    [[nodiscard]] TLoginType LoginType() const { return FLoginType; }
    // The frames; made when the window is first shown.
    [[nodiscard]] TFrameLogin *FrameLogin() const { return FFrameLogin; }
    [[nodiscard]] TFrameForgotPassword01 *FramePassword01() const { return FFramePassword01; }
    [[nodiscard]] TFrameForgotPassword02 *FramePassword02() const { return FFramePassword02; }
    [[nodiscard]] TFrameForgotLoginId01 *FrameLoginId01() const { return FFrameLoginId01; }
    [[nodiscard]] TFrameForgotLoginId02 *FrameLoginId02() const { return FFrameLoginId02; }
    [[nodiscard]] TFrameChangeExpiredPassword *FrameChangeExpiredPassword() const
    {
        return FFrameChangeExpiredPassword;
    }
    [[nodiscard]] TForgotLoginIdList &ForgotLoginIds() { return *FForgotLoginIds; }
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

private:
    void PlaceOnMonitor();
    void CreateFrames();
    void FirstFrame();
    void HideFrames();
    // Shows AFrame, the others hidden; when it replaced another frame, it came just now.
    void ShowFrame(QWidget *AFrame);
    [[nodiscard]] QString VersionText() const;

    TLoginType FLoginType;
    QString FMessageWith;
    TDefaultAppSetting &FSettings;
    std::unique_ptr<TForgotLoginIdList> FForgotLoginIds;
    TFrameLogin *FFrameLogin = nullptr;
    TFrameForgotPassword01 *FFramePassword01 = nullptr;
    TFrameForgotPassword02 *FFramePassword02 = nullptr;
    TFrameForgotLoginId01 *FFrameLoginId01 = nullptr;
    TFrameForgotLoginId02 *FFrameLoginId02 = nullptr;
    TFrameChangeExpiredPassword *FFrameChangeExpiredPassword = nullptr;
    // The frame shown last (one of the six above), none before the first.
    QWidget *FFrameShown = nullptr;
    bool FFirstShowDone = false;
    int FToastDelayMs = 150;
    int FFocusDelayMs = 100;
};
