/*
 * Sends input-method events straight to a widget, delivers posted events in rounds and counts
 * differing pixels for the edit tests.
 */
#include "EditTestSupport.h"

#include "UColorCollections.h"

#include <QApplication>
#include <QCoreApplication>

void SetLabelColors(TColorSet &ASet)
{
    ASet.SetNormal(kLabelNormal);
    ASet.SetFocused(kLabelFocused);
    ASet.SetInvalid(kLabelInvalid);
}

void FlushPosted()
{
    // Repeated rounds also deliver events that a handler posted during an earlier round.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::sendPostedEvents();
}

void SendPreedit(QWidget *ATarget, const QString &APreedit)
{
    // The cursor stands behind the last character of the composition; length 1 makes it visible.
    QList<QInputMethodEvent::Attribute> attributes{
        QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, int(APreedit.size()), 1)};
    QInputMethodEvent event(APreedit, attributes);
    QApplication::sendEvent(ATarget, &event);
}

void SendCommit(QWidget *ATarget, const QString &ACommit, const QString &ANextPreedit)
{
    // Qt inserts the commit string before the new preedit; an empty preedit ends the composition.
    QInputMethodEvent event(ANextPreedit, {});
    event.setCommitString(ACommit);
    QApplication::sendEvent(ATarget, &event);
}

int DifferentPixels(const QImage &A, const QImage &B)
{
    // Another size counts as a full difference.
    if (A.size() != B.size())
        return A.width() * A.height();
    int count = 0;
    for (int y = 0; y < A.height(); ++y)
        for (int x = 0; x < A.width(); ++x)
            if (A.pixel(x, y) != B.pixel(x, y))
                ++count;
    return count;
}

TEditTestForm::TEditTestForm()
{
    resize(400, 400);
}
