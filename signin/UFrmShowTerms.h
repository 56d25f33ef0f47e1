#pragma once

// The window that shows the text of one terms document: a title bar with a close button over a
// text browser. The document is HTML from the server: shown as rich text only, no scripts, no
// links followed and nothing loaded from anywhere. Data: [title, HTML text]. GUI thread only.

#include "UFendixFormBases.h"

class QTextBrowser;
class TFendixButton;
class TFendixLabel;
class TFendixPanel;

class TFrmShowTerms final : public TFendixPopupForm
{
    Q_OBJECT
public:
    explicit TFrmShowTerms(const TCreateArgs &AArgs);

    TFendixPanel *panelMain = nullptr;
    TFendixLabel *lblTitle = nullptr;
    TFendixButton *btnClose = nullptr;
    QTextBrowser *webTerms = nullptr;

protected:
    void showEvent(QShowEvent *AEvent) override;

private:
    QString FTitle;
    QString FTermsHtml;
};
