#pragma once

#include "UFendixFormBases.h"

#include <QList>
#include <QString>

class TFendixButton;
class TFendixLabel;
class TFendixPanel;

// Modal results of the popup message's buttons beside the kit's standard ones (mrOk .. mrClose).
namespace ModalResults {
inline constexpr TModalResult mrDelete = 700;
inline constexpr TModalResult mrHelp = 701;
inline constexpr TModalResult mrTryAgain = 702;
inline constexpr TModalResult mrContinue = 703;
inline constexpr TModalResult mrStopIntegration = 704;
} // namespace ModalResults

enum class TPopupMsgType { pmtInfo, pmtError };

// The shape of the program's message popups (the popup message, the update notices): a
// background panel over the whole popup, a title centred above a centred multi-line
// description, 16 design pixels in from the sides, and the panel, the title and the description
// drag the popup. The popup adds its buttons on panelMain. GUI thread only.
class TMessagePopupForm : public TFendixPopupForm
{
    Q_OBJECT
public:
    [[nodiscard]] TFendixLabel *Title() const { return lblTitle; }
    [[nodiscard]] TFendixLabel *Description() const { return lblDesc; }

protected:
    // AWidth x AHeight design pixels; the title's 28 pixels from ATitleTop down, the
    // description from 8 pixels under the title down to ADescBottom.
    TMessagePopupForm(const TCreateArgs &AArgs, int AWidth, int AHeight, int ATitleTop,
                      int ADescBottom);

    TFendixPanel *panelMain;
    TFendixLabel *lblTitle;
    TFendixLabel *lblDesc;
};

// The program's modal message box: a title (it may wrap), a multi-line description and one or two
// buttons,
// each ending the popup with its modal result. It opens over its parent form's dimming window
// (the popup base), so a press on the dimmed area ends it with mrCancel and Esc with mrAbort.
// An error popup plays the popup sound when shown. Made, run and freed by each ShowPopup.
//
// Data (the popup base's data array): 0 title, 1 description, 2 the emphasised button's modal
// result, 3 the popup type's ordinal, 4.. the buttons' modal results from left to right (only
// the first two are laid out; with more than two only the first is shown). A shorter array
// leaves the designed texts and buttons. GUI thread only.
class TFrmPopupMessage final : public TMessagePopupForm
{
    Q_OBJECT
public:
    explicit TFrmPopupMessage(const TCreateArgs &AArgs);

    static int ShowPopup(QWidget *AParentForm, TFendixFormAnalytic *ACaller, const QString &ATitle,
                         const QString &ADesc, const QList<TModalResult> &AButtons,
                         TModalResult AMainButton, TPopupMsgType APopupType);
    // One confirm button (mrOk).
    static int ShowPopup(QWidget *AParentForm, TFendixFormAnalytic *ACaller, const QString &ATitle,
                         const QString &ADesc, TPopupMsgType APopupType);

    // The locale key of a button's caption; empty for a modal result without one.
    [[nodiscard]] static QString CaptionKey(TModalResult AResult);
    // The data array ShowPopup hands to the popup base.
    [[nodiscard]] static QVariantList MakeData(const QString &ATitle, const QString &ADesc,
                                               const QList<TModalResult> &AButtons,
                                               TModalResult AMainButton, TPopupMsgType APopupType);

    [[nodiscard]] TPopupMsgType PopupType() const { return FPopupType; }
    [[nodiscard]] TFendixButton *Button1() const { return btn01; }
    [[nodiscard]] TFendixButton *Button2() const { return btn02; }

protected:
    void showEvent(QShowEvent *AEvent) override;

private:
    void LayOutButtons(const QList<TModalResult> &AResults, TModalResult AMainButton);

    TFendixPanel *panelButtons;
    TFendixButton *btn01;
    TFendixButton *btn02;
    TPopupMsgType FPopupType = TPopupMsgType::pmtInfo;
};
