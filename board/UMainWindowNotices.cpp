/*
 * Builds the main window's notices on a common head of panel and title, and decides how each of
 * them may end. TButtonOnlyPopup ignores close events until End has set its flag, and
 * TOneButtonNotice ends through that path. TRetryNotice leaves the work of its two buttons to
 * subclasses; its RunRetry ties the busy state, the description and the modal result to one
 * asynchronous answer.
 */
#include "UMainWindowNotices.h"

#include "UFendixButtons.h"
#include "UFendixKitHost.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixPopupParts.h"
#include "ULifetimes.h"

#include <QCloseEvent>

namespace {

// The design size at 96 DPI; the popup base scales it with the program's forms.
constexpr int kMainNoticeWidth = 360;
constexpr int kMainNoticeHeight = 224;
constexpr int kMainNoticeSide = 16;
constexpr int kMainNoticeTitleTop = 40;
constexpr int kMainNoticeTitleHeight = 28;
// The title ends at 40 + 28 = 68, so the text starts at 78. Three lines of 20 end at 138, above
// the button's top at 224 - 16 - 56 = 152; a fourth would end at 158 and run into the button.
constexpr int kMainNoticeLinesTop = kMainNoticeTitleTop + kMainNoticeTitleHeight + 10;
constexpr int kMainNoticeLineHeight = 20;
constexpr int kMainNoticeButtonHeight = 56;
constexpr int kMainNoticeButtonsBottom = 16;
constexpr int kMainNoticeButtonGap = 9;
constexpr int kMainNoticeDescTop = kMainNoticeLinesTop;
constexpr int kMainNoticeDescHeight = 48;
constexpr int kMainNoticeInner = kMainNoticeWidth - 2 * kMainNoticeSide;

// The notice's panel at its design size, with its title at the top.
struct TNoticeHead
{
    TFendixPanel *Panel;
    TFendixLabel *Title;
};

TNoticeHead AddNoticeHead(TFendixPopupForm *APopup, const QString &ATitleKey)
{
    TFendixPanel *panel = AddPopupPanel(APopup, kMainNoticeWidth, kMainNoticeHeight);
    TFendixLabel *title = AddPopupLabel(
        panel, "lblTitle", QStringLiteral("labels-subtitle1"), ATitleKey,
        QRect(kMainNoticeSide, kMainNoticeTitleTop, kMainNoticeInner, kMainNoticeTitleHeight),
        TAlignment::taCenter, false, APopup);
    return {panel, title};
}

} // namespace

void TButtonOnlyPopup::End(TModalResult AResult)
{
    // Set before the result, so that a close that follows from the result is let through by
    // closeEvent.
    FEnded = true;
    SetModalResult(AResult);
}

void TButtonOnlyPopup::closeEvent(QCloseEvent *AEvent)
{
    // The flag is not reset, so once End has run every later close goes to the base class.
    if (!FEnded) {
        AEvent->ignore();
        return;
    }
    TFendixPopupForm::closeEvent(AEvent);
}

TOneButtonNotice::TOneButtonNotice(const TCreateArgs &AArgs, const QString &ATitleKey,
                                   const QStringList &ALineKeys, const char *AButtonName,
                                   const QString &AButtonKey)
    : TButtonOnlyPopup(AArgs)
{
    const TNoticeHead head = AddNoticeHead(this, ATitleKey);
    panelMain = head.Panel;
    lblTitle = head.Title;
    const int inner = kMainNoticeInner;
    for (int i = 0; i < ALineKeys.size(); ++i) {
        // Names count from one: lblDesc01 at top 78, lblDesc02 at top 98. The byte array must
        // outlive the call below, which gets only a pointer into it.
        const QByteArray name = "lblDesc0" + QByteArray::number(i + 1);
        FLines.append(
            AddPopupLabel(panelMain, name.constData(),
                          QStringLiteral("labels-captions-regular-black"), ALineKeys[i],
                          QRect(kMainNoticeSide, kMainNoticeLinesTop + i * kMainNoticeLineHeight,
                                inner, kMainNoticeLineHeight),
                          TAlignment::taCenter, false, this));
    }
    FButton = AddPopupButton(
        panelMain, AButtonName, QStringLiteral("buttons-depressed-large-primary"), AButtonKey,
        QRect(kMainNoticeSide,
              kMainNoticeHeight - kMainNoticeButtonsBottom - kMainNoticeButtonHeight, inner,
              kMainNoticeButtonHeight));
    // The click goes through End, since a bare SetModalResult would leave closeEvent refusing the
    // close.
    connect(FButton, &TFendixControl::Clicked, this, [this] { End(ModalResults::mrOk); });
}

TRetryNotice::TRetryNotice(const TCreateArgs &AArgs, const QString &ATitleKey)
    : TFendixPopupForm(AArgs)
{
    const TNoticeHead head = AddNoticeHead(this, ATitleKey);
    panelMain = head.Panel;
    lblTitle = head.Title;
    const int inner = kMainNoticeInner;
    // Made without a text key; ShowDescription fills in the text and its colour.
    lblDesc = AddPopupLabel(
        panelMain, "lblDesc", QStringLiteral("labels-captions-regular-black"), QString(),
        QRect(kMainNoticeSide, kMainNoticeDescTop, inner, kMainNoticeDescHeight),
        TAlignment::taCenter, true, this);
    const int top = kMainNoticeHeight - kMainNoticeButtonsBottom - kMainNoticeButtonHeight;
    const TPopupButtonPair buttons =
        AddPopupButtonPair(panelMain, QRect(kMainNoticeSide, top, inner, kMainNoticeButtonHeight),
                           kMainNoticeButtonGap, "btnCloseApplication",
                           QStringLiteral("text.Commons.CloseApplication"), "btnReconnect",
                           QStringLiteral("text.Commons.Reconnect"));
    // The close button's name and text are passed first above, yet it comes back as Second and the
    // reconnect button as Main. Mixing them up would wire each click to the other's work.
    btnCloseApplication = buttons.Second;
    btnReconnect = buttons.Main;
    connect(btnReconnect, &TFendixControl::Clicked, this, [this] {
        // Checked besides the disabled buttons, so a click that still arrives during a retry
        // starts nothing.
        if (!FBusy)
            Reconnect();
    });
    connect(btnCloseApplication, &TFendixControl::Clicked, this, [this] {
        if (!FBusy)
            CloseApplication();
    });
}

void TRetryNotice::ShowDescription(const QString &AKey, bool AFailed)
{
    // Follows the latest call, so showing a plain description also clears an earlier failure.
    FRetryFailed = AFailed;
    lblDesc->SetText(KitHost().LocaleText(AKey));
    lblDesc->SetStyleId(AFailed ? QStringLiteral("labels-captions-regular-red")
                                : QStringLiteral("labels-captions-regular-black"));
    ApplyStyle(lblDesc, FormStyleSetName());
}

void TRetryNotice::SetBusy(bool ABusy)
{
    FBusy = ABusy;
    btnReconnect->setEnabled(!ABusy);
    btnCloseApplication->setEnabled(!ABusy);
}

void TRetryNotice::RunRetry(const std::function<void(std::function<void(bool)>)> &AStart,
                            const QString &AFailedKey)
{
    if (!AStart)
        return;
    // Busy comes before AStart, because an answer given inside that call must find the state to
    // clear. AStart has to answer on failure too: here only the answer turns the buttons on again.
    SetBusy(true);
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    // The key is captured by value because the caller's string may be gone when the answer comes.
    // The token is tested before any member is touched, as this may be destroyed by then.
    AStart([this, alive, AFailedKey](bool ASucceeded) {
        if (!alive.IsAlive())
            return;
        SetBusy(false);
        if (ASucceeded)
            SetModalResult(ModalResults::mrOk);
        else
            ShowDescription(AFailedKey, true);
    });
}
