/*
 * Builds and places the rows of the consent windows and opens the document behind a link.
 * TConsentRows::Make creates the widgets and lists them row by row, left to right; Layout then
 * hands each list to the row functions, which turn design pixels into real ones and pass them to
 * PlaceConsentRow. A link carries its window title as a locale key, which ShowConsentDocument
 * translates when the document is opened. Make has to run before Layout, which indexes the rows it
 * filled.
 */
#include "UConsentRows.h"

#include "UFendixCheckBoxes.h"
#include "UFendixFormBases.h"
#include "UFendixLabels.h"
#include "UFendixLinkLabels.h"
#include "UFendixScaling.h"
#include "UFrmShowTerms.h"
#include "ULocales.h"
#include "UTermsAndPolicies.h"

namespace {

// The row laid out from the pixel position AX, ATop.
void PlaceConsentRow(const QList<QWidget *> &AItems, int AX, int ATop, double AScale)
{
    int x = AX;
    // The gap grows with the scale but stays at least one pixel: 6 at scale 1.5, and 1 at scale
    // 0.1, where rounding alone would give 0.
    const int gap = qMax(1, qRound(4 * AScale));
    // Items of different heights (a check box beside a caption) share one middle line.
    int height = 0;
    for (const QWidget *item : AItems) {
        // isHidden() is about the item itself, not about a parent that is yet to be shown, so a
        // row can be laid out before its window appears.
        if (!item->isHidden())
            height = qMax(height, item->height());
    }
    bool first = true;
    for (QWidget *item : AItems) {
        if (item->isHidden())
            continue;
        // A comma hugs the word before it.
        const auto *label = qobject_cast<const TFendixLabel *>(item);
        // Takes back the gap added after the previous item. With a gap of 4, an item 80 wide at x
        // 10 moves x to 94, and a comma goes to 90, right at the item's edge. A comma that comes
        // first has no gap to take back.
        if (!first && label && label->Text() == QStringLiteral(","))
            x -= gap;
        // Half the height difference goes above the item: in a row 24 high, an item 20 high sits 2
        // pixels below ATop.
        item->move(x, ATop + (height - item->height()) / 2);
        x += item->width() + gap;
        first = false;
    }
}

} // namespace

void LayoutConsentRow(const QList<QWidget *> &AItems, int AX, int AY)
{
    if (AItems.isEmpty())
        return;
    // The scale comes from the first item's parent and move() works in parent coordinates, so the
    // items of a row must share one parent.
    const double scale = EffectiveScaleFactor(AItems.first()->parentWidget());
    PlaceConsentRow(AItems, qRound(AX * scale), qRound(AY * scale), scale);
}

void LayoutConsentRowUnderCaption(const QList<QWidget *> &AItems, const TFendixCheckBox *ABox,
                                  int AY)
{
    if (AItems.isEmpty() || !ABox)
        return;
    const double scale = EffectiveScaleFactor(AItems.first()->parentWidget());
    // The box's x is already a real pixel position, so only AY is scaled. The box must have been
    // placed before this call, or the line starts under its old position.
    PlaceConsentRow(AItems, ABox->x() + qRound(ABox->CaptionLeft()), qRound(AY * scale), scale);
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
    // Holds the locale key and not the translated title, as ShowConsentDocument passes it through
    // LocaleText.
    link->SetTagString(ATitleKey);
    // Centred in its box, as the captions beside it are: the row centres the boxes on one line.
    link->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    link->SetAutoSize(true);
    link->resize(80, 20);
    return link;
}

TFendixCheckBox *MakeConsentBox(QWidget *AParent, const QString &ACaptionKey)
{
    auto *box = new TFendixCheckBox(AParent);
    box->SetStyleId(QStringLiteral("checkboxes-medium"));
    box->SetTextLocaleId(ACaptionKey);
    box->SetAutoSize(true);
    box->resize(80, 24);
    return box;
}

TFendixLabel *MakeAgreeCaption(QWidget *AParent, const QString &AText)
{
    auto *label = new TFendixLabel(AParent);
    label->SetStyleId(QStringLiteral("labels-captions-medium-black"));
    // Without AText the caption is set by locale key. A given text is shown as it is, and "," has
    // to match exactly for PlaceConsentRow to close the gap before it.
    if (AText.isEmpty())
        label->SetTextLocaleId(QStringLiteral("text.Users.Accounts.agree"));
    else
        label->SetText(AText);
    label->SetAutoSize(true);
    label->resize(24, 20);
    return label;
}

void TConsentRows::Make(QWidget *AParent)
{
    Terms = MakeConsentBox(AParent, QStringLiteral("text.Users.Accounts.checkAgreeMandatory"));
    ShowTerms = MakeConsentLink(AParent, QStringLiteral("text.Users.Accounts.checkAgreeEula"),
                                QStringLiteral("text.Users.Accounts.titleShowTerms"));
    PrivacyPolicy =
        MakeConsentBox(AParent, QStringLiteral("text.Users.Accounts.checkAgreeMandatory"));
    ShowPrivacyPolicy =
        MakeConsentLink(AParent, QStringLiteral("text.Users.Accounts.checkAgreePrivacyPolicy"),
                        QStringLiteral("text.Users.Accounts.titleShowPrivacyPolicy"));
    MarketingAndAds =
        MakeConsentBox(AParent, QStringLiteral("text.Users.Accounts.checkAgreeOptional"));
    ShowMarketing =
        MakeConsentLink(AParent, QStringLiteral("text.Users.Accounts.checkAgreeUseMarketing"),
                        QStringLiteral("text.Users.Accounts.titleShowMarketing"));
    ShowAdvertisement =
        MakeConsentLink(AParent, QStringLiteral("text.Users.Accounts.checkAgreeAdvertisement"),
                        QStringLiteral("text.Users.Accounts.titleShowAdvertisement"));
    // The widgets belong to AParent, and these lists only point to them. One check box covers both
    // optional links, so the fourth row has none of its own.
    Rows = {{Terms, ShowTerms, MakeAgreeCaption(AParent)},
            {PrivacyPolicy, ShowPrivacyPolicy, MakeAgreeCaption(AParent)},
            {MarketingAndAds, ShowMarketing, MakeAgreeCaption(AParent, QStringLiteral(","))},
            {ShowAdvertisement, MakeAgreeCaption(AParent)}};
}

void TConsentRows::Layout(int AX, int ATop, int ALineStep, int AWrapExtra) const
{
    // With ATop 100, ALineStep 30 and AWrapExtra 4 the rows start at 100, 130 and 160 and the
    // wrapped line at 194. The third row goes first because it places the check box that the
    // wrapped line is aligned to.
    for (int i = 0; i < 3; ++i)
        LayoutConsentRow(Rows[i], AX, ATop + i * ALineStep);
    // The optional row wraps: its second line begins under the check box's caption.
    LayoutConsentRowUnderCaption(Rows[3], MarketingAndAds, ATop + 3 * ALineStep + AWrapExtra);
}
