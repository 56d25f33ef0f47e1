#pragma once

#include "UCidDevices.h"

#include <QObject>
#include <QString>

class QSocketNotifier;
class QTimer;

// The SeonPo box's control on this system. The vendor's control exists only for Windows and
// its USB protocol is not published, so the box is reached through a character device node that
// delivers the control's own message texts (a driver or bridge for the box provides it; a
// serial-over-USB box or a test's pseudo-terminal does the same): a call message carries its
// own length, any other message ends at a line end. While the node
// is open, GetDialerType answers the model number given; when the node goes away or comes back,
// OnDeviceChange is raised. GUI thread.
class TSeonPoDeviceNodeControl final : public QObject, public ISeonPoCidControl
{
public:
    // ANodePath: the device node; ADialerType: the model number of the box behind it;
    // AWatchIntervalMs: how often the node's presence is checked.
    TSeonPoDeviceNodeControl(QString ANodePath, int ADialerType, int AWatchIntervalMs = 1000);
    ~TSeonPoDeviceNodeControl() override;

    [[nodiscard]] int GetDialerType(int AIndex) override;
    [[nodiscard]] bool IsOpen() const { return FHandle >= 0; }

private:
    bool Open();
    void Close();
    void ReadAvailable();
    // Hands every complete message of FLine to OnCidMsgRx.
    void TakeMessages();
    void Watch();

    QString FNodePath;
    int FDialerType;
    int FHandle = -1;
    QSocketNotifier *FNotifier = nullptr;
    QTimer *FWatch = nullptr;
    QByteArray FLine;
};
