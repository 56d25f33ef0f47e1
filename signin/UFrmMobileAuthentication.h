#pragma once

// The code sent by text message: the user types it within three minutes (a countdown on the
// server-synchronised clock), and the code unlocks the full login IDs of the forgotten-ID
// search. OK when the code was accepted (the list then holds the full IDs); Abort when the user
// closed the popup; Cancel when the code expired (the popup then closes itself and sends
// nothing more). Data: [login ID, the number as shown, the user's name]; objects: [the found-ID
// list to fill]. GUI thread only.

#include "UFendixFormBases.h"
#include "UTypes.Base.h"

class QTimer;
class TFendixButton;
class TFendixEdit;
class TFendixLabel;
class TForgotLoginIdList;

// The code's lifetime as the countdown shows it: it reads "03:00" first.
inline constexpr double kAuthCodeLifetimeSeconds = 3 * 60 + 1;

class TFrmMobileAuthentication final : public TFendixPopupForm
{
    Q_OBJECT
public:
    explicit TFrmMobileAuthentication(const TCreateArgs &AArgs);

    static TModalResult Execute(QWidget *AOwner, TForgotLoginIdList *AList,
                                const QString &APhoneNum, const QString &AUserName);

    [[nodiscard]] bool IsExpired() const { return FIsExpired; }
    [[nodiscard]] bool Processing() const { return FProcessing; }
    [[nodiscard]] TDateTime ExpiredTime() const { return FExpiredTime; }
    // What the confirm button and Enter do: sends the typed code.
    void Confirm();

    TFendixLabel *lblTitle = nullptr;
    TFendixLabel *lblSubTitle = nullptr;
    TFendixEdit *edtAuthNum = nullptr;
    TFendixLabel *lblExpiredAt = nullptr;
    TFendixButton *btnConfirm = nullptr;
    TFendixButton *btnClose = nullptr;
    QTimer *tmrSecond = nullptr;

protected:
    void showEvent(QShowEvent *AEvent) override;

private:
    void Tick();
    void UpdateActions();

    QString FLoginId;
    QString FPhoneNum;
    QString FUserName;
    TForgotLoginIdList *FFindLoginIdList = nullptr;
    bool FIsCorrectAuthNum = true;
    bool FIsExpired = false;
    bool FProcessing = false;
    bool FShownOnce = false;
    TDateTime FExpiredTime = 0;
};
