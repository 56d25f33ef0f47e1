/*
 * Builds the widgets of a popup in code and hands back plain pointers to them. The functions that
 * add a part create it under the parent passed in, then give it an object name, a style and a
 * fixed rectangle in that parent's coordinates, with no layout involved. The button pair is put
 * together from two calls of the single-button function, and the document colours are set on a
 * view that already exists.
 */
#include "UFendixPopupParts.h"

#include "UFendixButtons.h"
#include "UFendixFormBases.h"
#include "UFendixGlyphButtons.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"

#include <QPalette>

TFendixPanel *AddPopupPanel(TFendixPopupForm *APopup, int AWidth, int AHeight)
{
    APopup->resize(AWidth, AHeight);
    auto *panel = new TFendixPanel(APopup);
    panel->setObjectName(QStringLiteral("panelMain"));
    panel->SetStyleId(QStringLiteral("panels-background"));
    panel->setGeometry(0, 0, AWidth, AHeight);
    APopup->EnableDragBy(panel);
    return panel;
}

TFendixLabel *AddPopupLabel(QWidget *AParent, const char *AName, const QString &AStyleId,
                            const QString &ALocaleKey, const QRect &ARect, TAlignment AAlignment,
                            bool AMultiLine, TFendixPopupForm *ADragged)
{
    auto *label = new TFendixLabel(AParent);
    // The name is read as Latin-1 and copied into a QString, so AName need not outlive the call.
    label->setObjectName(QLatin1String(AName));
    label->SetStyleId(AStyleId);
    label->SetTextLocaleId(ALocaleKey);
    label->SetAlignment(AAlignment);
    label->SetMultiLine(AMultiLine);
    label->SetVerticalAlignment(AMultiLine ? TVerticalAlignment::tlTop
                                           : TVerticalAlignment::tlCenter);
    label->setGeometry(ARect);
    if (ADragged)
        ADragged->EnableDragBy(label);
    return label;
}

TFendixButton *AddPopupButton(QWidget *AParent, const char *AName, const QString &AStyleId,
                              const QString &ALocaleKey, const QRect &ARect)
{
    auto *button = new TFendixButton(AParent);
    button->setObjectName(QLatin1String(AName));
    button->SetStyleId(AStyleId);
    button->SetTextLocaleId(ALocaleKey);
    button->setGeometry(ARect);
    return button;
}

TFendixGlyphButton *AddPopupCloseButton(QWidget *AParent, const char *AName, const QRect &ARect)
{
    auto *button = new TFendixGlyphButton(AParent, TFendixGlyphButton::TGlyph::Close);
    button->setObjectName(QLatin1String(AName));
    button->SetStyleId(QStringLiteral("buttons-popup-close"));
    button->SetBorderRoundRadius(8);
    button->setGeometry(ARect);
    return button;
}

TPopupButtonPair AddPopupButtonPair(QWidget *AParent, const QRect &ARow, int AGapPx,
                                    const char *ASecondName, const QString &ASecondKey,
                                    const char *AMainName, const QString &AMainKey)
{
    // Integer division drops an odd pixel. For a row 301 wide from x 0 with a gap of 10, each
    // button is (301 - 10) / 2 = 145 wide.
    const int width = (ARow.width() - AGapPx) / 2;
    // The left button starts at the row's left edge and the right one is measured back from its
    // right edge, so both ends stay flush and the spare pixel falls into the gap. QRect::right()
    // is left + width - 1, hence the + 1: in a row of 301 the main button starts at 300 + 1 - 145
    // = 156, 11 pixels after the other ends.
    return {AddPopupButton(AParent, ASecondName, QStringLiteral("buttons-outlined-large-primary"),
                           ASecondKey, QRect(ARow.left(), ARow.top(), width, ARow.height())),
            AddPopupButton(AParent, AMainName, QStringLiteral("buttons-depressed-large-primary"),
                           AMainKey,
                           QRect(ARow.right() + 1 - width, ARow.top(), width, ARow.height()))};
}

void SetDocumentColours(QWidget *AView, const QColor &AGround, const QColor &AText)
{
    // Works on a copy of the view's palette, so the roles other than Base and Text keep their
    // colours.
    QPalette palette = AView->palette();
    palette.setColor(QPalette::Base, AGround);
    palette.setColor(QPalette::Text, AText);
    AView->setPalette(palette);
}
