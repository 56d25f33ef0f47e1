#include "UFrmShowTerms.h"

#include "UFendixBevels.h"
#include "UFendixGlyphButtons.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixPopupParts.h"

#include <QTextBrowser>

namespace {

// A browser that never fetches a resource (pictures, style sheets) named by the document: the
// text comes from the server and must not reach the disk or the network through it.
class TClosedTextBrowser final : public QTextBrowser
{
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int, const QUrl &) override { return {}; }
};

} // namespace

TFrmShowTerms::TFrmShowTerms(const TCreateArgs &AArgs) : TFendixPopupForm(AArgs)
{
    resize(360, 358);
    FTitle = Data().value(0).toString();
    FTermsHtml = Data().value(1).toString();
    auto *back = new TFendixPanel(this);
    panelMain = back;
    back->SetStyleId(QStringLiteral("panels-background"));
    back->setGeometry(0, 0, 360, 358);
    lblTitle = new TFendixLabel(back);
    lblTitle->SetStyleId(QStringLiteral("labels-subtitle1"));
    lblTitle->SetAlignment(TAlignment::taCenter);
    lblTitle->setGeometry(46, 0, 360 - 92, 60);
    btnClose = AddPopupCloseButton(back, "btnClose", QRect(360 - 32 - 14, 14, 32, 32));
    btnClose->SetModalResultUse(true);
    btnClose->SetModalResult(ModalResults::mrOk);
    connect(btnClose, &TFendixControl::Clicked, this,
            [this] { SetModalResult(ModalResults::mrOk); });
    auto *bevel = new TFendixBevel(back);
    bevel->SetStyleId(QStringLiteral("bevels-grey"));
    bevel->setGeometry(0, 60, 360, 1);
    auto *browser = new TClosedTextBrowser(back);
    browser->setOpenLinks(false);
    browser->setOpenExternalLinks(false);
    browser->setFrameShape(QFrame::NoFrame);
    browser->setGeometry(16, 61, 360 - 32, 358 - 61 - 8);
    webTerms = browser;
}

void TFrmShowTerms::showEvent(QShowEvent *AEvent)
{
    TFendixPopupForm::showEvent(AEvent);
    lblTitle->SetText(FTitle);
    // The document on the popup's ground, in the colour of its title.
    SetDocumentColours(webTerms, panelMain->ColorsBack().Normal(), lblTitle->CurrentTextColor());
    webTerms->clear();
    webTerms->setHtml(FTermsHtml);
}
