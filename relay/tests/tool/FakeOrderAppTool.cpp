// The fake order app as a program, to try the relay by hand beside the demo (scripts/run): it
// prepares a folder as an installed app would leave it (the library's settings file naming the
// port file, the app's program file and a running process of the relay program's name), listens
// on a free loopback port, and then takes commands on its standard input:
//
//   new ORDERNO [AMOUNT] [PHONE] [PAYMENTTYPE]   hands over a new delivery
//   close                                       ends the link (the library retries)
//   quit                                        ends the app
//
// Every message the program's library sends is printed, deciphered, one a line. Usage:
//   tasquin_fake_order_app FOLDER
// then start the program with TASQUIN_SETTINGS=FOLDER/tasquin.json in its environment.

#include "FakeOrderApp.h"
#include "URelaySystem.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

extern char **environ;

namespace {

namespace fs = std::filesystem;

// The handshake's secrets of this app; the settings file hands them to the library.
constexpr const char *kPrefix = "Fk7#rLx9!Vb2Kd%4mPz8w";
constexpr const char *kWord = "Fakeorders";

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const fs::path dir = fs::absolute(argv[1]);
    fs::create_directories(dir / "programs/halvoOrdvane");
    std::ofstream(dir / "programs/halvoOrdvane/HalvoOrderWin.exe") << "x";
    std::ofstream(dir / "tasquin.json")
        << R"({"port-file":")" << (dir / "Params.json").string() << R"(","init-pass-prefix":")"
        << kPrefix << R"(","init-pass-word":")" << kWord << R"(","program-files-dir":")"
        << (dir / "programs").string() << R"("})";

    // The relay program runs: a process of its name.
    pid_t relayProgram = 0;
    char name[] = "halvorelay.exe";
    char seconds[] = "86400";
    char *arguments[] = {name, seconds, nullptr};
    if (posix_spawn(&relayProgram, "/bin/sleep", nullptr, nullptr, arguments, environ) != 0)
        relayProgram = 0;

    TFakeOrderApp app(std::string(kPrefix) + kWord + Tasquin::GetActiveMac());
    std::ofstream(dir / "Params.json", std::ios::trunc)
        << R"({"OrderRelaytionPort":)" << app.Port() << "}";
    std::printf("fake order app on 127.0.0.1:%u; start the program with\n"
                "  TASQUIN_SETTINGS=%s\n",
                static_cast<unsigned>(app.Port()), (dir / "tasquin.json").c_str());
    std::fflush(stdout);

    std::atomic<bool> done{false};
    std::thread printer([&] {
        size_t printed = 0;
        while (!done) {
            const auto received = app.Received();
            for (; printed < received.size(); ++printed) {
                const auto &line = received[printed];
                std::printf("<- %s\n", line.PlainText.empty()
                                           ? ("(not deciphered) " + line.Line).c_str()
                                           : line.PlainText.c_str());
            }
            std::fflush(stdout);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    });

    std::string command;
    while (std::getline(std::cin, command)) {
        std::istringstream words(command);
        std::string verb;
        words >> verb;
        if (verb == "new") {
            std::string orderNo;
            std::string amount = "18000";
            std::string phone = "050-7123-4567";
            int paymentType = 1;
            words >> orderNo >> amount >> phone >> paymentType;
            if (orderNo.empty()) {
                std::printf("new ORDERNO [AMOUNT] [PHONE] [PAYMENTTYPE]\n");
                continue;
            }
            app.SendData("CT_NEW_DELIVERY",
                         TFakeOrderApp::Delivery(orderNo, amount, phone, paymentType));
            std::printf("-> CT_NEW_DELIVERY %s\n", orderNo.c_str());
        } else if (verb == "close") {
            app.CloseConnection();
            std::printf("-> link closed\n");
        } else if (verb == "quit") {
            break;
        } else if (!verb.empty()) {
            std::printf("commands: new ORDERNO [AMOUNT] [PHONE] [PAYMENTTYPE] | close | quit\n");
        }
        std::fflush(stdout);
    }
    done = true;
    printer.join();
    if (relayProgram > 0) {
        kill(relayProgram, SIGKILL);
        waitpid(relayProgram, nullptr, 0);
    }
    return 0;
}
