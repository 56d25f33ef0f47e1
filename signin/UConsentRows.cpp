#include "UConsentRows.h"

#include "UFendixFormBases.h"
#include "UFendixLinkLabels.h"
#include "UFendixScaling.h"
#include "UFrmShowTerms.h"
#include "ULocales.h"
#include "UTermsAndPolicies.h"

void LayoutConsentRow(const QList<QWidget *> &AItems, int AX, int AY)
{
    if (AItems.isEmpty())
        return;
    const double scale = EffectiveScaleFactor(AItems.first()->parentWidget());
    int x = qRound(AX * scale);
    const int top = qRound(AY * scale);
    const int gap = qMax(1, qRound(4 * scale));
    // Items of different heights (a check box beside a caption) share one middle line.
    int height = 0;
    for (const QWidget *item : AItems) {
        if (!item->isHidden())
            height = qMax(height, item->height());
    }
    for (QWidget *item : AItems) {
        if (item->isHidden())
            continue;
        item->move(x, top + (height - item->height()) / 2);
        x += item->width() + gap;
    }
}

void ShowConsentDocument(QWidget *AOwner, TFendixFormAnalytic *ACaller, TFendixLinkLabel *ALink,
                         const TTermsAndPolicy *ADocument)
{
    if (!AOwner || !ADocument)
        return;
    TFendixPopupForm::Execute<TFrmShowTerms>(
        AOwner, ACaller, {LocaleText(ALink->TagString()), ADocument->GetContents()});
}

TFendixLinkLabel *MakeConsentLink(QWidget *AParent, const QString &ACaptionKey,
                                  const QString &ATitleKey)
{
    auto *link = new TFendixLinkLabel(AParent);
    link->SetStyleId(QStringLiteral("labels-captions-medium-primary-underline"));
    link->SetTextLocaleId(ACaptionKey);
    link->SetTagString(ATitleKey);
    link->SetAutoSize(true);
    link->resize(80, 20);
    return link;
}
