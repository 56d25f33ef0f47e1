#include "UFrmShowMandatoryUpdates.h"

#include "UEventSounds.h"

#include <QCloseEvent>

TFrmShowMandatoryUpdates::TFrmShowMandatoryUpdates(const TCreateArgs &AArgs)
    : TUpdateNoticePopup(AArgs, QStringLiteral("text.Commons.MandatoryUpdateExists"),
                         QStringLiteral("text.Commons.MustRestartApplication"), false)
{
}

void TFrmShowMandatoryUpdates::showEvent(QShowEvent *AEvent)
{
    TUpdateNoticePopup::showEvent(AEvent);
    PlayEventSound(TSoundEffectType::sftPopup);
}

void TFrmShowMandatoryUpdates::closeEvent(QCloseEvent *AEvent)
{
    // Only the restart button ends it; Esc, a press on the dimmed area and a close from outside
    // are refused.
    if (ModalResult() != ModalResults::mrOk) {
        AEvent->ignore();
        return;
    }
    TUpdateNoticePopup::closeEvent(AEvent);
}
