/*
 * Keeps a device node open and turns what it delivers into OnCidMsgRx calls. The socket notifier
 * triggers ReadAvailable, which appends to FLine; TakeMessages takes the complete messages out and
 * leaves a partial one for the next read. A repeating timer runs Watch, which closes a lost node,
 * reopens a returned one and raises OnDeviceChange when the open state changed. A disabled
 * notifier on an open handle is how ReadAvailable tells Watch that reading has failed.
 */
#include "USeonPoDeviceNodeControls.h"

#include "UGuiThreadCalls.h"

#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

TSeonPoDeviceNodeControl::TSeonPoDeviceNodeControl(QString ANodePath, int ADialerType,
                                                   int AWatchIntervalMs)
    : FNodePath(std::move(ANodePath)), FDialerType(ADialerType), FWatch(new QTimer(this))
{
    // A failure here is no error: Watch tries again at each tick while the node exists. This first
    // opening raises no OnDeviceChange.
    Open();
    QObject::connect(FWatch, &QTimer::timeout, this, [this] { Watch(); });
    FWatch->start(AWatchIntervalMs);
}

TSeonPoDeviceNodeControl::~TSeonPoDeviceNodeControl()
{
    Close();
}

int TSeonPoDeviceNodeControl::GetDialerType(int AIndex)
{
    return (AIndex == 0 && IsOpen()) ? FDialerType : 0;
}

bool TSeonPoDeviceNodeControl::Open()
{
    // O_NONBLOCK is essential, as ReadAvailable reads until EAGAIN and would otherwise block its
    // thread.
    FHandle = ::open(QFile::encodeName(FNodePath).constData(),
                     O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (FHandle < 0)
        return false;
    FNotifier = new QSocketNotifier(FHandle, QSocketNotifier::Read, this);
    QObject::connect(FNotifier, &QSocketNotifier::activated, this, [this] { ReadAvailable(); });
    return true;
}

void TSeonPoDeviceNodeControl::Close()
{
    // The notifier goes before the descriptor it watches, since the system may give the same
    // number to another file. FLine is emptied so that half a message never joins bytes read after
    // a reopening.
    delete FNotifier;
    FNotifier = nullptr;
    if (FHandle >= 0)
        ::close(FHandle);
    FHandle = -1;
    FLine.clear();
}

void TSeonPoDeviceNodeControl::ReadAvailable()
{
    char buffer[512];
    for (;;) {
        const ssize_t count = ::read(FHandle, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && errno == EAGAIN)
            return;
        if (count <= 0) {
            // The node went away (unplugged): closed now, reported by the watch.
            CallLater(this, [this] { Watch(); });
            // A node at its end stays readable, so an enabled notifier would fire without pause.
            FNotifier->setEnabled(false);
            return;
        }
        FLine.append(buffer, count);
        TakeMessages();
    }
}

void TSeonPoDeviceNodeControl::TakeMessages()
{
    for (const QByteArray &message : TakeSeonPoMessages(FLine)) {
        if (OnCidMsgRx)
            OnCidMsgRx(QString::fromLatin1(message), 0);
    }
}

void TSeonPoDeviceNodeControl::Watch()
{
    const bool present = QFile::exists(FNodePath);
    const bool wasOpen = IsOpen();
    // A node that fails while its path still exists is closed in one turn and reopened in a later
    // one, so both changes are reported.
    const bool broken = wasOpen && FNotifier && !FNotifier->isEnabled();
    if (wasOpen && (!present || broken)) {
        Close();
    } else if (!wasOpen && present) {
        Open();
    } else {
        return;
    }
    if (IsOpen() != wasOpen && OnDeviceChange)
        OnDeviceChange();
}
