/*
 * Plays a serial device to the program over a pseudo-terminal pair: bytes written to the master
 * arrive at the slave path, and what the program sends there is read back from the master. The two
 * scoped classes own such a pair as Line and enter its slave path in the program's settings. Line
 * is opened before their constructors run and closed after their destructors, so the settings are
 * cleared while the path still exists.
 */
#include "PseudoTerminals.h"

#include "UAppSettings.h"

#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

TPseudoTerminal::TPseudoTerminal()
{
    char name[256] = {};
    if (::openpty(&FMaster, &FSlave, name, nullptr, nullptr) != 0) {
        // After a failure both descriptors are -1 and the path stays empty, so IsOpen is false and
        // the destructor closes nothing.
        FMaster = FSlave = -1;
        return;
    }
    // Raw mode passes bytes through untouched. In a terminal's default mode input would be echoed
    // and held until a line end, and 0x03, which ends a frame in Call, would be taken as the
    // interrupt character.
    termios raw{};
    ::tcgetattr(FSlave, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(FSlave, TCSANOW, &raw);
    FSlavePath = QString::fromLocal8Bit(name);
}

TPseudoTerminal::~TPseudoTerminal()
{
    if (FMaster >= 0)
        ::close(FMaster);
    if (FSlave >= 0)
        ::close(FSlave);
}

bool TPseudoTerminal::Write(const QByteArray &ABytes)
{
    qsizetype done = 0;
    // One write may take only part of the bytes, so the rest is offered again from done on. An
    // empty array returns true without writing.
    while (done < ABytes.size()) {
        const ssize_t n =
            ::write(FMaster, ABytes.constData() + done, static_cast<size_t>(ABytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

QByteArray TPseudoTerminal::Read(int ATimeoutMs, int AQuietMs)
{
    QByteArray bytes;
    // Only the first wait uses ATimeoutMs. With 2000 and 50, the call waits up to 2 s for the
    // first bytes, then returns once 50 ms pass without more.
    int wait = ATimeoutMs;
    for (;;) {
        pollfd ready{FMaster, POLLIN, 0};
        const int polled = ::poll(&ready, 1, wait);
        if (polled <= 0 || !(ready.revents & POLLIN))
            break;
        char buffer[4096];
        const ssize_t n = ::read(FMaster, buffer, sizeof buffer);
        if (n <= 0)
            break;
        bytes.append(buffer, n);
        wait = AQuietMs;
    }
    return bytes;
}

bool TPseudoTerminal::WrittenBytesUnread() const
{
    pollfd ready{FSlave, POLLIN, 0};
    // A timeout of 0 makes this a mere look: nothing is waited for or consumed.
    return ::poll(&ready, 1, 0) > 0 && (ready.revents & POLLIN) != 0;
}

TScopedPtyPrinter::TScopedPtyPrinter()
{
    TDefaultAppSetting &settings = AppSettings().Default();
    settings.ClearPrinterSettings();
    settings.GetPrinterDeviceSetting(0).SetSettings(
        TReceiptPrinterType::rptSerial, QString(), Line.SlavePath(), 9600, 8, 1,
        TParityBitType::pbtNone, {TReceiptType::rctDelivery});
    settings.SetUsePrinter(true);
}

TScopedPtyPrinter::~TScopedPtyPrinter()
{
    TDefaultAppSetting &settings = AppSettings().Default();
    settings.SetUsePrinter(false);
    settings.ClearPrinterSettings();
}

TScopedPtyCallerIdBox::TScopedPtyCallerIdBox()
{
    TDefaultAppSetting &settings = AppSettings().Default();
    while (settings.CidDeviceCount() > 0)
        settings.DeleteCidDeviceSetting(0);
    settings.GetCidDeviceSetting(0).SetSettings(TCidDeviceType::cdtCallStarX20,
                                                TCidConnectType::cctCom, QStringLiteral("X20"),
                                                Line.SlavePath(), 9600);
    settings.SetUseCid(true);
}

TScopedPtyCallerIdBox::~TScopedPtyCallerIdBox()
{
    TDefaultAppSetting &settings = AppSettings().Default();
    settings.SetUseCid(false);
    while (settings.CidDeviceCount() > 0)
        settings.DeleteCidDeviceSetting(0);
}

bool TScopedPtyCallerIdBox::Call(const QByteArray &ANumber)
{
    // A CallStar box's call: STX, line 1, "I", the number, ETX.
    return Line.Write(QByteArray("\x02", 1) + "1I" + ANumber + QByteArray("\x03", 1));
}
