/*
 * Builds modal message boxes: a fixed-size card with a title, a description and one or two visible
 * buttons, each of which can end it with a modal result. The caller's texts and choices travel as
 * one flat variant list: ShowPopup packs them with MakeData, the popup base hands the list to the
 * form, and the constructor unpacks it by position. The designed buttons are made first, so a list
 * with fewer than four entries leaves those in place. LayOutButtons then assigns results,
 * captions, emphasis and positions, and showEvent adds a sound for errors.
 */
#include "UFrmPopupMessage.h"

#include "UEventSounds.h"
#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"

#include <algorithm>

namespace {

// The design size at 96 DPI; the popup base scales it with the program's forms.
constexpr int kWidth = 401;
constexpr int kHeight = 224;
constexpr int kSide = 16;
constexpr int kTitleTop = 48;
constexpr int kTitleHeight = 28;
constexpr int kDescGap = 8;
constexpr int kButtonsHeight = 72;
constexpr int kButtonHeight = 56;
constexpr int kButtonGap = 9;

const QString kOutlined = QStringLiteral("buttons-outlined-large-primary");
const QString kDepressed = QStringLiteral("buttons-depressed-large-primary");

} // namespace

TMessagePopupForm::TMessagePopupForm(const TCreateArgs &AArgs, int AWidth, int AHeight,
                                     int ATitleTop, int ADescBottom)
    : TFendixPopupForm(AArgs)
{
    resize(AWidth, AHeight);
    panelMain = new TFendixPanel(this);
    panelMain->setObjectName(QStringLiteral("panelMain"));
    panelMain->SetStyleId(QStringLiteral("panels-background"));
    panelMain->setGeometry(0, 0, AWidth, AHeight);

    lblTitle = new TFendixLabel(panelMain);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->SetStyleId(QStringLiteral("labels-subtitle1"));
    lblTitle->SetAlignment(TAlignment::taCenter);
    lblTitle->SetVerticalAlignment(TVerticalAlignment::tlBottom);
    lblTitle->setGeometry(kSide, ATitleTop, AWidth - 2 * kSide, kTitleHeight);

    // For the popup message the title starts at 48, so the description starts at 48 + 28 + 8 = 84
    // and, with ADescBottom at 224 - 72 = 152, gets 68 pixels of height.
    const int descTop = ATitleTop + kTitleHeight + kDescGap;
    lblDesc = new TFendixLabel(panelMain);
    lblDesc->setObjectName(QStringLiteral("lblDesc"));
    lblDesc->SetStyleId(QStringLiteral("labels-captions-regular-black"));
    lblDesc->SetAlignment(TAlignment::taCenter);
    lblDesc->SetVerticalAlignment(TVerticalAlignment::tlTop);
    lblDesc->SetMultiLine(true);
    lblDesc->setGeometry(kSide, descTop, AWidth - 2 * kSide, ADescBottom - descTop);

    // A press on the panel, the title or the description moves the popup.
    for (QWidget *w : {static_cast<QWidget *>(panelMain), static_cast<QWidget *>(lblTitle),
                       static_cast<QWidget *>(lblDesc)})
        EnableDragBy(w);
}

TFrmPopupMessage::TFrmPopupMessage(const TCreateArgs &AArgs)
    : TMessagePopupForm(AArgs, kWidth, kHeight, kTitleTop, kHeight - kButtonsHeight)
{
    lblTitle->SetMultiLine(true);

    panelButtons = new TFendixPanel(panelMain);
    panelButtons->setObjectName(QStringLiteral("panelButtons"));
    panelButtons->SetStyleId(QStringLiteral("panels-background"));
    panelButtons->setGeometry(0, kHeight - kButtonsHeight, kWidth, kButtonsHeight);

    // The designed buttons: a confirm and a cancel, as the popup looks without data.
    const int halfWidth = (kWidth - 41) / 2;
    btn01 = new TFendixButton(panelButtons);
    btn01->setObjectName(QStringLiteral("btn01"));
    btn01->SetStyleId(kOutlined);
    btn01->SetText(QStringLiteral("확인"));
    btn01->setGeometry(kSide, 0, halfWidth, kButtonHeight);
    btn02 = new TFendixButton(panelButtons);
    btn02->setObjectName(QStringLiteral("btn02"));
    btn02->SetStyleId(kOutlined);
    btn02->SetText(QStringLiteral("취소"));
    btn02->setGeometry(kSide + halfWidth + kButtonGap, 0, halfWidth, kButtonHeight);
    // The handler reads the button's result at the click, not here, so connecting before
    // LayOutButtons has assigned the results works. A button that was given no result does nothing
    // when clicked.
    for (TFendixButton *button : {btn01, btn02})
        connect(button, &TFendixControl::Clicked, this, [this, button] {
            if (button->ModalResultUse())
                SetModalResult(button->ModalResult());
        });

    const QVariantList &data = Data();
    // Positions 0 to 3 are required together; with fewer, nothing is read and the type stays
    // pmtInfo, so no sound plays.
    if (data.size() < 4)
        return;
    lblTitle->SetText(data.at(0).toString());
    lblDesc->SetText(data.at(1).toString());
    const TModalResult mainButton = data.at(2).toInt();
    // An ordinal other than pmtError's falls back to pmtInfo, so an unknown number never becomes
    // an enum value outside the two.
    FPopupType = data.at(3).toInt() == static_cast<int>(TPopupMsgType::pmtError)
                     ? TPopupMsgType::pmtError
                     : TPopupMsgType::pmtInfo;
    QList<TModalResult> results;
    for (qsizetype i = 4; i < data.size(); ++i)
        results.append(data.at(i).toInt());
    LayOutButtons(results, mainButton);
}

// Works in two passes: results and captions go to the first two buttons, then the count of
// results, not of configured buttons, picks the layout. Three results therefore configure both
// buttons but show only btn01, at full width.
void TFrmPopupMessage::LayOutButtons(const QList<TModalResult> &AResults, TModalResult AMainButton)
{
    const qsizetype configured = std::min<qsizetype>(2, AResults.size());
    TFendixButton *buttons[] = {btn01, btn02};
    for (qsizetype i = 0; i < configured; ++i) {
        TFendixButton *button = buttons[i];
        button->SetModalResultUse(true);
        button->SetModalResult(AResults.at(i));
        // A result without a caption key keeps the text the button was designed with.
        if (const QString key = CaptionKey(AResults.at(i)); !key.isEmpty())
            button->SetTextLocaleId(key);
    }
    QList<TFendixButton *> laidOut;
    if (AResults.size() == 2) {
        const int width = (kWidth - 41) / 2;
        for (TFendixButton *button : buttons) {
            // Emphasis goes by result, not by position: a main button that matches neither result
            // leaves both outlined, and two equal results that match it emphasise both.
            button->SetStyleId(button->ModalResult() == AMainButton ? kDepressed : kOutlined);
            button->resize(width, kButtonHeight);
            laidOut.append(button);
        }
    } else {
        // A lone button spans 401 - 2 * 16 = 369 pixels and stays outlined even when its result is
        // the main one.
        btn01->SetStyleId(kOutlined);
        btn01->resize(kWidth - 2 * kSide, kButtonHeight);
        laidOut.append(btn01);
    }
    int x = kSide;
    // Positions follow from the widths set above: two buttons land at 16 and 16 + 180 + 9 = 205.
    for (TFendixButton *button : laidOut) {
        button->move(x, 0);
        x += button->width() + kButtonGap;
    }
    btn02->setVisible(laidOut.size() == 2);
}

QString TFrmPopupMessage::CaptionKey(TModalResult AResult)
{
    using namespace ModalResults;
    switch (AResult) {
    case mrOk:
        return QStringLiteral("text.Commons.Confirm");
    case mrCancel:
        return QStringLiteral("text.Commons.Cancel");
    case mrAbort:
        return QStringLiteral("text.Commons.Abort");
    case mrRetry:
        return QStringLiteral("text.Commons.Retry");
    case mrIgnore:
        return QStringLiteral("text.Commons.Ignore");
    case mrYes:
        return QStringLiteral("text.Commons.Yes");
    case mrNo:
        return QStringLiteral("text.Commons.No");
    case mrClose:
        return QStringLiteral("text.Commons.Close");
    case mrDelete:
        return QStringLiteral("text.Commons.Delete");
    case mrHelp:
        return QStringLiteral("text.Commons.Help");
    case mrTryAgain:
        return QStringLiteral("text.Commons.TryAgain");
    case mrContinue:
        return QStringLiteral("text.Commons.Continue");
    case mrStopIntegration:
        return QStringLiteral("text.Commons.stopIntegraion");
    default:
        return {};
    }
}

// The order here must match the positions the constructor reads; a change on one side needs the
// same change on the other. Two buttons give six entries, and an empty button list still gives the
// four the constructor requires.
QVariantList TFrmPopupMessage::MakeData(const QString &ATitle, const QString &ADesc,
                                        const QList<TModalResult> &AButtons,
                                        TModalResult AMainButton, TPopupMsgType APopupType)
{
    QVariantList data{ATitle, ADesc, AMainButton, static_cast<int>(APopupType)};
    for (TModalResult result : AButtons)
        data.append(result);
    return data;
}

int TFrmPopupMessage::ShowPopup(QWidget *AParentForm, TFendixFormAnalytic *ACaller,
                                const QString &ATitle, const QString &ADesc,
                                const QList<TModalResult> &AButtons, TModalResult AMainButton,
                                TPopupMsgType APopupType)
{
    return ExecuteWith<TFrmPopupMessage>(AParentForm, ACaller,
                                         MakeData(ATitle, ADesc, AButtons, AMainButton, APopupType),
                                         {}, QColor(0, 0, 0), 153, 100);
}

int TFrmPopupMessage::ShowPopup(QWidget *AParentForm, TFendixFormAnalytic *ACaller,
                                const QString &ATitle, const QString &ADesc,
                                TPopupMsgType APopupType)
{
    // The main result is passed only to fill its place in the data: the single-button layout
    // ignores it.
    return ShowPopup(AParentForm, ACaller, ATitle, ADesc, {ModalResults::mrOk}, ModalResults::mrOk,
                     APopupType);
}

void TFrmPopupMessage::showEvent(QShowEvent *AEvent)
{
    // The sound belongs to showing rather than to construction, so a popup that is made but not
    // shown stays silent.
    TFendixPopupForm::showEvent(AEvent);
    if (FPopupType == TPopupMsgType::pmtError)
        PlayEventSound(TSoundEffectType::sftPopup);
}
