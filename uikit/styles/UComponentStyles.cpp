/*
 * Loads one styles file and feeds it to controls through the hook that TFendixControl offers for
 * design time. Enabling parses the file into a shared holder and installs a lambda that looks up
 * an item by id, applies its values to the control and then has the control's companions adjust
 * themselves. Disabling removes the hook before releasing the holder.
 */
#include "UComponentStyles.h"

#include "UComponentUtils.h"
#include "UFendixControls.h"
#include "UFendixKitHost.h"
#include "UFendixStyleApply.h"
#include "UFendixStyles.h"

#include <QDir>
#include <QFile>

#include <nlohmann/json.hpp>

namespace {

// Holds the one lasting strong reference; resetting or replacing it ends the life of the styles.
std::shared_ptr<TComponentStyles> &DesignStyles()
{
    static std::shared_ptr<TComponentStyles> styles;
    return styles;
}

} // namespace

TComponentStyles::TComponentStyles(const QString &APath)
{
    QFile file(APath);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // With exceptions turned off by the last argument, malformed JSON comes back as a discarded
    // document. LoadStyle can still throw, which the block below logs, leaving FStyle null.
    auto document = nlohmann::ordered_json::parse(file.readAll().toStdString(), nullptr, false);
    if (document.is_discarded() || !document.is_object())
        return;
    try {
        FStyle = TFendixStyle::LoadStyle(std::move(document));
    } catch (const std::exception &e) {
        KitLogSwallowed(QStringLiteral("UIKIT_STYLE_ERROR"), QStringLiteral("TComponentStyles"),
                        &e);
    }
}

// Defined here because unique_ptr needs the complete TFendixStyle to delete it, and the header
// only declares that class.
TComponentStyles::~TComponentStyles() = default;

const TStyleItem *TComponentStyles::GetComponentStyleItem(const QString &AId) const
{
    return FStyle ? FStyle->GetStyleItem(AId) : nullptr;
}

QString DefaultComponentStylesPath()
{
    return QDir(ComponentUtil().GetSpecialFolderPath(TSpecialFolder::sfAppData))
        .filePath(QStringLiteral("Marvento/Quorlin/styles.json"));
}

void EnableDesignTimeStyles(const QString &APath)
{
    auto styles = std::make_shared<TComponentStyles>(APath);
    DesignStyles() = styles;
    // The hook holds a weak reference, so it does not keep the styles alive; once they are
    // released, lock gives null and the hook does nothing.
    std::weak_ptr<TComponentStyles> weak = styles;
    TFendixControl::SetDesignStyleHook([weak](TFendixControl *AControl, const QString &AId) {
        const std::shared_ptr<TComponentStyles> current = weak.lock();
        const TStyleItem *item = current ? current->GetComponentStyleItem(AId) : nullptr;
        if (!item)
            return;
        AControl->ApplyStyleValues(
            ReadStyleValues(*item, AControl->StyleClass(), 1.0, /*ADesignTime=*/true));
        for (QWidget *companion : AControl->StyleCompanions())
            if (auto *c = qobject_cast<TFendixControl *>(companion))
                c->AdjustStyle(c->StyleId());
    });
}

void DisableDesignTimeStyles()
{
    TFendixControl::SetDesignStyleHook(nullptr);
    DesignStyles().reset();
}
