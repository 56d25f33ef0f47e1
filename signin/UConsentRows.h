#pragma once

// The pieces the consent windows share: a row of check box, document links and captions laid
// out left to right at their text widths, and the opening of a document window from a link.

#include <QList>
#include <QString>

class QWidget;
class TFendixCheckBox;
class TFendixFormAnalytic;
class TFendixLabel;
class TFendixLinkLabel;
class TTermsAndPolicy;

// Lays AItems out from AX on the line AY (design pixels times the parent's scale), each at its
// own width, with a small gap, all centred on one middle line; items that are hidden are skipped.
// A "," caption follows the item before it without a gap.
void LayoutConsentRow(const QList<QWidget *> &AItems, int AX, int AY);
// The same for the second line of a row that wraps: it begins under ABox's caption (both in the
// same parent).
void LayoutConsentRowUnderCaption(const QList<QWidget *> &AItems, const TFendixCheckBox *ABox,
                                  int AY);

// Shows ADocument's text in a document window over AOwner with the title of ALink's locale key
// (kept in its TagString). Nothing without an owner or a document.
void ShowConsentDocument(QWidget *AOwner, TFendixFormAnalytic *ACaller, TFendixLinkLabel *ALink,
                         const TTermsAndPolicy *ADocument);

// A consent's check box: the caption's key, sized to its caption.
[[nodiscard]] TFendixCheckBox *MakeConsentBox(QWidget *AParent, const QString &ACaptionKey);
// The "agree" word after a consent's links, or AText (a ",") instead, sized to its text.
[[nodiscard]] TFendixLabel *MakeAgreeCaption(QWidget *AParent, const QString &AText = {});

// The three consents with their document links, as the consent popup and the sign-up page show
// them: the required terms and privacy policy, the optional marketing and advertising (its row
// wraps), each row with its captions, and the layout of the rows.
struct TConsentRows
{
    TFendixCheckBox *Terms = nullptr;
    TFendixCheckBox *PrivacyPolicy = nullptr;
    TFendixCheckBox *MarketingAndAds = nullptr;
    TFendixLinkLabel *ShowTerms = nullptr;
    TFendixLinkLabel *ShowPrivacyPolicy = nullptr;
    TFendixLinkLabel *ShowMarketing = nullptr;
    TFendixLinkLabel *ShowAdvertisement = nullptr;
    QList<QList<QWidget *>> Rows;

    // Makes them in AParent.
    void Make(QWidget *AParent);
    // The first row's line at AX, ATop, each next one ALineStep lower, the wrapped line
    // AWrapExtra more (design pixels).
    void Layout(int AX, int ATop, int ALineStep, int AWrapExtra = 0) const;
};

// A link to a document: the caption's key, the title key in TagString, the link style.
[[nodiscard]] TFendixLinkLabel *MakeConsentLink(QWidget *AParent, const QString &ACaptionKey,
                                                const QString &ATitleKey);
