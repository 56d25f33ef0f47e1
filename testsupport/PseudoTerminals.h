#pragma once

#include <QByteArray>
#include <QString>

// A pseudo-terminal pair standing in for a serial cable: the program opens SlavePath as its
// port, the test plays the device on the master side.
class TPseudoTerminal final
{
public:
    TPseudoTerminal();
    ~TPseudoTerminal();
    TPseudoTerminal(const TPseudoTerminal &) = delete;
    TPseudoTerminal &operator=(const TPseudoTerminal &) = delete;

    [[nodiscard]] bool IsOpen() const { return FMaster >= 0; }
    [[nodiscard]] const QString &SlavePath() const { return FSlavePath; }

    // Writes to the program's side.
    bool Write(const QByteArray &ABytes);
    // What the program wrote, waiting up to ATimeoutMs for the first byte and then reading until
    // AQuietMs pass without more.
    [[nodiscard]] QByteArray Read(int ATimeoutMs, int AQuietMs = 50);
    // Whether bytes written to the program's side still wait there unread (the program's port
    // did not take them).
    [[nodiscard]] bool WrittenBytesUnread() const;

private:
    int FMaster = -1;
    // Kept open so the pair stays usable while the program's port is closed.
    int FSlave = -1;
    QString FSlavePath;
};

// The program's receipt printing on a pseudo-terminal for the object's lifetime: printing on, one
// serial printer of delivery receipts on Line's side, in the program's settings (a temporary
// home's); the printer list and the switch come back empty and off afterwards. GUI thread.
class TScopedPtyPrinter final
{
public:
    TScopedPtyPrinter();
    ~TScopedPtyPrinter();
    TScopedPtyPrinter(const TScopedPtyPrinter &) = delete;
    TScopedPtyPrinter &operator=(const TScopedPtyPrinter &) = delete;

    TPseudoTerminal Line;
};

// A caller-ID box of the CallStar kind on a pseudo-terminal for the object's lifetime, in the
// program's settings (caller-ID on, the box the only one); the test plays the box on Line's side
// (Call writes a call's frame). Off and without boxes afterwards. The program's devices take it
// at their next start (UmReinitializeCid). GUI thread.
class TScopedPtyCallerIdBox final
{
public:
    TScopedPtyCallerIdBox();
    ~TScopedPtyCallerIdBox();
    TScopedPtyCallerIdBox(const TScopedPtyCallerIdBox &) = delete;
    TScopedPtyCallerIdBox &operator=(const TScopedPtyCallerIdBox &) = delete;

    // The box reports a call from ANumber (as the box sends it: digits, maybe more after them).
    bool Call(const QByteArray &ANumber);

    TPseudoTerminal Line;
};
