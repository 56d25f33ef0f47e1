/*
 * Turns the login manager's D-Bus signal into the Qt signals Suspending and Resumed, through one
 * subscription made in the constructor and taken back in the destructor.
 */
#include "USleepWatches.h"

#include "ULoggers.h"

#include <QAtomicInt>
#include <QDBusError>

namespace {

const QString kLoginService = QStringLiteral("org.freedesktop.login1");
const QString kLoginPath = QStringLiteral("/org/freedesktop/login1");
const QString kLoginManager = QStringLiteral("org.freedesktop.login1.Manager");

// QtDBus finds connections by name and hands back the existing one for a name in use, so each
// private watch takes a new number.
QString NextConnectionName()
{
    static QAtomicInt serial;
    return QStringLiteral("dalvenor-sleep-watch-%1").arg(serial.fetchAndAddRelaxed(1));
}

} // namespace

TSleepWatch::TSleepWatch(QObject *AParent) : QObject(AParent), FBus(QDBusConnection::systemBus())
{
    Listen();
}

TSleepWatch::TSleepWatch(const QString &ABusAddress, QObject *AParent)
    : QObject(AParent), FBus(QDBusConnection::connectToBus(ABusAddress, NextConnectionName())),
      FPrivateName(FBus.name())
{
    Listen();
}

TSleepWatch::~TSleepWatch()
{
    if (FListening)
        FBus.disconnect(kLoginService, kLoginPath, kLoginManager, QStringLiteral("PrepareForSleep"),
                        this, SLOT(PrepareForSleep(bool)));
    // Empty for the system bus, which the whole process shares and which therefore stays open.
    if (!FPrivateName.isEmpty())
        QDBusConnection::disconnectFromBus(FPrivateName);
}

void TSleepWatch::Listen()
{
    // The result also tells the destructor whether there is a subscription to undo.
    FListening =
        FBus.isConnected()
        && FBus.connect(kLoginService, kLoginPath, kLoginManager, QStringLiteral("PrepareForSleep"),
                        this, SLOT(PrepareForSleep(bool)));
    if (!FListening)
        LoggerHandler().Info(QStringLiteral("SYSTEM_POWER_NOT_WATCHED"),
                             QStringLiteral("the login manager's sleep signal cannot be heard: ")
                                 + FBus.lastError().message());
}

void TSleepWatch::PrepareForSleep(bool AStart)
{
    if (AStart)
        emit Suspending();
    else
        emit Resumed();
}
