// A caller-ID box of the CallStar X20 kind on a pseudo-terminal, to walk the call popup by hand
// beside the demo (scripts/run). It prints the box's port, answers the box detection's probe
// with its model name as the box does, and takes commands on its standard input:
//
//   call NUMBER   the box reports a call from NUMBER on its line 1 ("call 010-1111-2222", the
//                 demo store's known customer; the box sends the digits)
//   quit          ends the box (the program's box goes away with it)
//
// Usage: dalvenor_fake_cid_box, then start the demo with the port it prints:
//   scripts/run --serial-port=/dev/pts/N
// and in the settings' caller-ID tab switch caller-ID on and connect the box ("연결하기"): the
// detection finds it on that port, and its test asks for a call.

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <string>

#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr char kStx = '\x02';
constexpr char kEtx = '\x03';
// What the box answers to the probe (STX " P", 18 blanks, ETX): STX "P", seven digits, the
// model name, ETX.
constexpr char kProbeAnswer[] = "\x02P0000000CALLSTAR\x03";
// A probe or a call longer than this is not one.
constexpr std::size_t kMaxFrameBytes = 256;

bool WriteAll(int AFd, const std::string &ABytes)
{
    std::size_t done = 0;
    while (done < ABytes.size()) {
        const ssize_t n = ::write(AFd, ABytes.data() + done, ABytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Takes what the program wrote: every complete frame STX ... ETX whose first letter is "P" is a
// probe and is answered. Anything else (the other kinds' probes) is dropped.
void TakeProgramBytes(int AMaster, std::string &AFrame, const char *ABytes, std::size_t ACount)
{
    for (std::size_t i = 0; i < ACount; ++i) {
        const char byte = ABytes[i];
        if (byte == kStx) {
            AFrame.assign(1, byte);
            continue;
        }
        if (AFrame.empty())
            continue;
        AFrame.push_back(byte);
        if (AFrame.size() > kMaxFrameBytes) {
            AFrame.clear();
            continue;
        }
        if (byte != kEtx)
            continue;
        const std::size_t letter = AFrame.find_first_not_of(' ', 1);
        if (letter != std::string::npos && AFrame[letter] == 'P') {
            std::printf("probe answered\n");
            WriteAll(AMaster, kProbeAnswer);
        }
        AFrame.clear();
    }
}

// A command line; false for "quit".
bool RunCommand(int AMaster, const std::string &ALine)
{
    if (ALine == "quit")
        return false;
    if (ALine.rfind("call ", 0) == 0) {
        const std::string number = ALine.substr(5);
        if (number.empty() || number.size() > 32
            || number.find_first_not_of("0123456789-") != std::string::npos) {
            std::printf("a number is digits and dashes, at most 32\n");
            return true;
        }
        std::string digits;
        for (const char c : number) {
            if (c != '-')
                digits.push_back(c);
        }
        // STX, the line, "I", the number, ETX.
        if (WriteAll(AMaster, std::string(1, kStx) + "1I" + digits + std::string(1, kEtx)))
            std::printf("call from %s\n", number.c_str());
        else
            std::printf("the call was not written\n");
        return true;
    }
    if (!ALine.empty())
        std::printf("commands: call NUMBER, quit\n");
    return true;
}

} // namespace

int main()
{
    int master = -1;
    int slave = -1;
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        std::perror("openpty");
        return 1;
    }
    // Raw bytes on the program's side, as a serial line; the slave stays open here so the pair
    // keeps working while the program's port is closed (between probes, at its restarts).
    termios raw{};
    ::tcgetattr(slave, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave, TCSANOW, &raw);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::printf("the box's port: %s\n", name);
    std::printf("start the demo with: scripts/run --serial-port=%s\n", name);

    std::string frame;
    std::string line;
    for (;;) {
        pollfd fds[2] = {{master, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[0].revents & POLLIN) {
            char bytes[512];
            const ssize_t n = ::read(master, bytes, sizeof bytes);
            if (n > 0)
                TakeProgramBytes(master, frame, bytes, static_cast<std::size_t>(n));
        }
        if (fds[1].revents & (POLLIN | POLLHUP)) {
            char bytes[512];
            const ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
            if (n <= 0)
                break;
            bool running = true;
            for (ssize_t i = 0; i < n && running; ++i) {
                if (bytes[i] != '\n') {
                    if (line.size() < kMaxFrameBytes)
                        line.push_back(bytes[i]);
                    continue;
                }
                running = RunCommand(master, line);
                line.clear();
            }
            if (!running)
                break;
        }
    }
    ::close(master);
    ::close(slave);
    return 0;
}
