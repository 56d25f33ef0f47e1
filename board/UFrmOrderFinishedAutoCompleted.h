#pragma once

#include "UMainWindowNotices.h"

class TFendixButton;
class TFendixCheckBox;
class TFendixLabel;
class TFendixPanel;

// The notice that the server completed orders by itself: a title, a line of three parts and a
// second line, a do-not-show-again box and two buttons. Close ends it with mrCancel; confirm,
// usable only while the box is ticked, with mrOk (the main window then stops showing it). Only
// its buttons end it. GUI thread only.
class TFrmOrderFinishedAutoCompleted final : public TButtonOnlyPopup
{
    Q_OBJECT
public:
    explicit TFrmOrderFinishedAutoCompleted(const TCreateArgs &AArgs);

    // Runs it over AParent; true when it ended with confirm.
    static bool Execute(QWidget *AParent);

    [[nodiscard]] TFendixLabel *Title() const { return lblTitle; }
    [[nodiscard]] TFendixCheckBox *DoNotShowBox() const { return chkDoNotShowAgain; }
    [[nodiscard]] TFendixButton *CloseButton() const { return btnClose; }
    [[nodiscard]] TFendixButton *ConfirmButton() const { return btnConfirm; }

protected:
    void showEvent(QShowEvent *AEvent) override;

private:
    // The three parts of the first line side by side, centred as one line.
    void CentreFirstLine();

    TFendixPanel *panelMain;
    TFendixLabel *lblTitle;
    TFendixPanel *panelSubTitles;
    TFendixLabel *lblSubTitle01;
    TFendixLabel *lblSubTitle02;
    TFendixLabel *lblSubTitle03;
    TFendixLabel *lblSubTitle04;
    TFendixCheckBox *chkDoNotShowAgain;
    TFendixButton *btnClose;
    TFendixButton *btnConfirm;
};
