#pragma once

// The busy popup of the printer set-up while test receipts print: a turning picture, "조금만
// 기다려주세요." and "테스트 출력 중입니다.", over a dimming layer on the page that prints. It is
// not modal: the page goes on waiting for its print and closes the popup when the print is over
// (CloseForm); staff cannot close it meanwhile. At most one is shown. GUI thread only.

#include "UFendixFormBases.h"

class TFendixActivityIndicator;
class TFendixLabel;
class TFendixPanel;

class TFrmPrinting final : public TFendixPopupForm
{
    Q_OBJECT
public:
    explicit TFrmPrinting(const TCreateArgs &AArgs);

    // Shows the popup centred on AParentForm, which it dims; nothing when one is shown already.
    static void Execute(QWidget *AParentForm);
    // Closes the popup and its dimming layer (nothing when none is shown).
    static void CloseForm();
    // The popup shown, or nullptr.
    [[nodiscard]] static TFrmPrinting *Current();

    TFendixActivityIndicator *imgLoading;
    TFendixLabel *lblTitle;
    TFendixLabel *lblDesc;

protected:
    void closeEvent(QCloseEvent *AEvent) override;
    void keyPressEvent(QKeyEvent *AEvent) override;

private:
    TFendixPanel *panelMain;
    bool FClosing = false;
};
