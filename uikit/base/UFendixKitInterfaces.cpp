/*
 * Applies optional style values to fonts and colour sets, and finds the widgets that kit messages
 * go to by walking the Qt parent tree. Targets and forms are recognised by dynamic_cast to the
 * marker interfaces, so no concrete widget class is needed. Messages to children are posted and
 * arrive later through the event loop, while a click report is sent upwards and handled before the
 * call returns.
 */
#include "UFendixKitInterfaces.h"

#include "UFendixKitHost.h"

#include <QCoreApplication>
#include <QWidget>

void ApplyFontValues(QFont &AFont, const TStyleFontValues &AValues)
{
    if (AValues.Family)
        AFont.setFamily(*AValues.Family);
    // QFont rejects pixel sizes of 0 or less, hence the lower bound of 1.
    if (AValues.PixelSize)
        AFont.setPixelSize(qMax(1, *AValues.PixelSize));
    // A given style set replaces all four flags: one holding only fsBold also switches italic,
    // underline and strike-out off.
    if (AValues.Styles) {
        const TFontStyles s = *AValues.Styles;
        AFont.setBold(s.testFlag(TFontStyle::fsBold));
        AFont.setItalic(s.testFlag(TFontStyle::fsItalic));
        AFont.setUnderline(s.testFlag(TFontStyle::fsUnderline));
        AFont.setStrikeOut(s.testFlag(TFontStyle::fsStrikeOut));
    }
}

void ApplyStateColors(TColorSet &ASet, const TStateColors &AColors)
{
    for (int i = 0; i < kColorStatusCount; ++i)
        if (AColors[TColorStatusType(i)])
            ASet.SetColor(TColorStatusType(i), *AColors[TColorStatusType(i)]);
}

QWidget *KitMessageParent(const QWidget *AWidget)
{
    // The walk starts at the parent, so AWidget itself is not returned even if it is a target. A
    // form ends it too, since IFendixForm derives from IFendixMessageTarget.
    for (QWidget *p = AWidget ? AWidget->parentWidget() : nullptr; p; p = p->parentWidget())
        if (dynamic_cast<IFendixMessageTarget *>(p))
            return p;
    return nullptr;
}

QWidget *NearestKitForm(const QWidget *AWidget)
{
    for (QWidget *p = AWidget ? AWidget->parentWidget() : nullptr; p; p = p->parentWidget())
        if (dynamic_cast<IFendixForm *>(p))
            return p;
    return nullptr;
}

QWidget *TopLevelKitForm(const QWidget *AWidget)
{
    if (!AWidget)
        return nullptr;
    QWidget *top = AWidget->window();
    return dynamic_cast<IFendixForm *>(top) ? top : nullptr;
}

namespace {

void CollectTargets(const QWidget *AWidget, QList<QWidget *> &AResult)
{
    const QObjectList children = AWidget->children();
    // Children are visited in reverse: a plain container holding A and B, followed by a sibling C,
    // gives C, B, A.
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        auto *w = qobject_cast<QWidget *>(*it);
        // Separate windows owned by this widget are left out along with their contents.
        if (!w || w->isWindow())
            continue;
        // The search stops at a target, so targets nested inside it are not listed.
        if (dynamic_cast<IFendixMessageTarget *>(w))
            AResult.append(w);
        else
            CollectTargets(w, AResult);
    }
}

} // namespace

QList<QWidget *> KitMessageChildren(const QWidget *AWidget)
{
    QList<QWidget *> result;
    if (AWidget)
        CollectTargets(AWidget, result);
    return result;
}

void PostCloseDropDownsToChildren(const QWidget *AWidget, QWidget *APressed)
{
    // Each child needs its own event, because postEvent takes ownership and Qt deletes the event
    // after delivery.
    for (QWidget *child : KitMessageChildren(AWidget))
        QCoreApplication::postEvent(child, new TCloseDropDownsEvent(APressed));
}

void PostRelayAppMessageToChildren(const QWidget *AWidget, quint32 AMessage, quint32 AParams)
{
    for (QWidget *child : KitMessageChildren(AWidget))
        QCoreApplication::postEvent(child, new TRelayAppMessageEvent(AMessage, AParams));
}

void SendClickReport(QWidget *AWidget, const QPoint &ALocalPos)
{
    if (!AWidget || !AWidget->parentWidget())
        return;
    TChildControlClickInfo info;
    info.Name = AWidget->objectName();
    info.ClassName = QString::fromLatin1(AWidget->metaObject()->className());
    const QPoint global = AWidget->mapToGlobal(ALocalPos);
    info.X = global.x();
    info.Y = global.y();
    info.HitTime = KitHost().Now();
    if (QWidget *parent = KitMessageParent(AWidget)) {
        // sendEvent neither takes ownership nor returns before the event is handled, so the event
        // can live on the stack.
        TChildControlClickEvent event(info);
        QCoreApplication::sendEvent(parent, &event);
    }
}
