#pragma once

// The relay link to the order platform's app could not be made within its retries: the
// platform's logo, whether the app is installed or running, the platform's call-centre number,
// and two answers. Reconnect ends it with mrOk (the whole connection road starts again); turn
// the link off ends it with mrStopIntegration (the relay is switched off). Besides these, only
// the end of its session closes it (mrCancel): a press on the dimmed area or Esc leaves staff to
// choose. Data: 0 the failure reason
// (THalvoConnectionResult), 1 the call-centre number. A press on the panel moves it. GUI thread
// only.

#include "UFendixFormBases.h"
#include "UFrmPopupMessage.h" // mrStopIntegration
#include "UTypes.Devices.h"

class TFendixButton;
class TFendixImage;
class TFendixLabel;
class TFendixPanel;

class TFrmShowHalvoDisconnected final : public TFendixPopupForm
{
    Q_OBJECT
public:
    explicit TFrmShowHalvoDisconnected(const TCreateArgs &AArgs);

    // Runs it over AParentForm; the modal result (mrOk: reconnect, mrStopIntegration: off).
    static TModalResult Execute(QWidget *AParentForm, THalvoConnectionResult AFailReason,
                                const QString &ACallCenterNumber);

    // The session it asks for ended (a logout, the close): it closes with mrCancel, since its
    // answer would act for the next session.
    void EndWithSession();

    [[nodiscard]] TFendixButton *ConfirmButton() const { return btnConfirm; }
    [[nodiscard]] TFendixButton *StopButton() const { return btnStop; }
    [[nodiscard]] TFendixImage *LogoImage() const { return imgLogo; }

protected:
    void closeEvent(QCloseEvent *AEvent) override;

private:
    THalvoConnectionResult FFailReason = THalvoConnectionResult::bcrNone;
    QString FCallCenterNumber;
    bool FTryReconnect = false;
    bool FStopIntegration = false;
    bool FSessionEnded = false;

    TFendixPanel *panelMain;
    TFendixImage *imgLogo;
    TFendixLabel *lblTitle;
    TFendixLabel *lblDesc01;
    TFendixLabel *lblDesc02;
    TFendixLabel *lblDesc03;
    TFendixButton *btnStop;
    TFendixButton *btnConfirm;
};
