// The main window's messages of the order actions: the refresh of the open popups with new
// records.

#include "UFrmMain.h"

#include "UOrderPopupForms.h"
#include "UTypes.Messages.h"

#include <QApplication>
#include <QPointer>

void TFrmMain::RegisterOrderActionMessages()
{
    FReceiver.On<UmRefreshPopups>([this](UmRefreshPopups &AMsg) { RefreshPopups(AMsg); });
}

void TFrmMain::RefreshPopups(const TRefreshContentsParams &AParams)
{
    if (AParams.ClassNames.isEmpty() && AParams.Handle == 0)
        return;
    QList<QPointer<TFendixPopupForm>> popups;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *popup = qobject_cast<TFendixPopupForm *>(window))
            popups.append(popup);
    // The newest window first; a popup that closes on its refresh is not refreshed again.
    for (auto it = popups.crbegin(); it != popups.crend(); ++it) {
        TFendixPopupForm *popup = *it;
        if (popup == nullptr)
            continue;
        const auto refresh = [&AParams, popup] {
            if (auto *orderPopup = qobject_cast<TOrderPopupForm *>(popup))
                orderPopup->RefreshOrderPopup(AParams.Data, AParams.Objects);
            else
                popup->RefreshPopup(AParams.Data, {});
        };
        if (AParams.ClassNames.isEmpty()) {
            if (static_cast<std::uintptr_t>(popup->winId()) == AParams.Handle) {
                refresh();
                return;
            }
            continue;
        }
        const QString className = QString::fromLatin1(popup->metaObject()->className());
        const QPointer<TFendixPopupForm> alive(popup);
        for (const QString &name : AParams.ClassNames)
            if (alive && name == className)
                refresh();
    }
}
