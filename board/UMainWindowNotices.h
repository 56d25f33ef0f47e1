#pragma once

#include "UFendixFormBases.h"

#include <QList>
#include <QStringList>

#include <functional>

class TFendixButton;
class TFendixLabel;
class TFendixPanel;

// A main-window popup that only its buttons end: Esc, a press on the dimmed area and a close
// from outside (the window system, the main window closing its popups) are refused, so that
// what it says cannot be dismissed unread. GUI thread only.
class TButtonOnlyPopup : public TFendixPopupForm
{
    Q_OBJECT
protected:
    using TFendixPopupForm::TFendixPopupForm;
    // Ends the run with AResult (a button's work).
    void End(TModalResult AResult);
    void closeEvent(QCloseEvent *AEvent) override;

private:
    bool FEnded = false;
};

// A notice of a title, a few lines and one button, which ends it with mrOk: the forced logout
// and the server-error block. 360 x 224 design pixels. GUI thread only.
class TOneButtonNotice : public TButtonOnlyPopup
{
    Q_OBJECT
public:
    [[nodiscard]] TFendixLabel *Title() const { return lblTitle; }
    [[nodiscard]] const QList<TFendixLabel *> &Lines() const { return FLines; }
    [[nodiscard]] TFendixButton *Button() const { return FButton; }

protected:
    TOneButtonNotice(const TCreateArgs &AArgs, const QString &ATitleKey,
                     const QStringList &ALineKeys, const char *AButtonName,
                     const QString &AButtonKey);

    TFendixPanel *panelMain;
    TFendixLabel *lblTitle;

private:
    QList<TFendixLabel *> FLines;
    TFendixButton *FButton;
};

// A notice that something could not be read, with two buttons: close the program (left) and
// reconnect (right). Its description turns red when a retry failed; while a retry runs both
// buttons are off. 360 x 224 design pixels. GUI thread only.
class TRetryNotice : public TFendixPopupForm
{
    Q_OBJECT
public:
    [[nodiscard]] TFendixLabel *Title() const { return lblTitle; }
    [[nodiscard]] TFendixLabel *Description() const { return lblDesc; }
    [[nodiscard]] TFendixButton *CloseApplicationButton() const { return btnCloseApplication; }
    [[nodiscard]] TFendixButton *ReconnectButton() const { return btnReconnect; }
    // Whether the last retry failed (the description says so).
    [[nodiscard]] bool RetryFailed() const { return FRetryFailed; }

protected:
    TRetryNotice(const TCreateArgs &AArgs, const QString &ATitleKey);

    // The button's work.
    virtual void Reconnect() = 0;
    virtual void CloseApplication() = 0;
    // The description: the text of AKey, red after a failed retry.
    void ShowDescription(const QString &AKey, bool AFailed);
    void SetBusy(bool ABusy);
    [[nodiscard]] bool IsBusy() const { return FBusy; }
    // The retry, without holding up the window: busy until AStart's answer comes (on the GUI
    // thread), then mrOk when it succeeded, else the description AFailedKey in red. An answer
    // after the popup has gone changes nothing.
    void RunRetry(const std::function<void(std::function<void(bool ASucceeded)>)> &AStart,
                  const QString &AFailedKey);

    TFendixPanel *panelMain;
    TFendixLabel *lblTitle;
    TFendixLabel *lblDesc;
    TFendixButton *btnCloseApplication;
    TFendixButton *btnReconnect;

private:
    bool FBusy = false;
    bool FRetryFailed = false;
};
