/*
 * Prints timed start-up lines from one shared clock, which is also the on/off switch: until Start
 * sets it, Mark and BoardPainted return at once.
 */
#include "UStartupReports.h"

#include <QDateTime>
#include <QElapsedTimer>

#include <cstdio>
#include <set>
#include <string>

namespace StartupReport {

namespace {

// Not owned: the caller's timer must outlive the last Mark.
const QElapsedTimer *GSinceMain = nullptr;
bool GBoardPainted = false;

std::set<std::string> &Reached()
{
    static std::set<std::string> reached;
    return reached;
}

} // namespace

void Start(const QElapsedTimer *ASinceMain)
{
    GSinceMain = ASinceMain;
    // Now minus the time already run: 10500 - 500 gives 10000.
    std::printf("STARTUP_CLOCK %lld\n", static_cast<long long>(QDateTime::currentMSecsSinceEpoch()
                                                               - ASinceMain->elapsed()));
    std::fflush(stdout);
}

bool IsOn()
{
    return GSinceMain != nullptr;
}

void Mark(const char *AStep)
{
    // Steps are compared by text, not by pointer.
    if (!IsOn() || !Reached().insert(AStep).second)
        return;
    std::printf("STARTUP %s %lld\n", AStep, static_cast<long long>(GSinceMain->elapsed()));
    std::fflush(stdout);
}

void BoardPainted(int AOrders)
{
    if (!IsOn() || GBoardPainted)
        return;
    GBoardPainted = true;
    Mark("board-painted");
    std::printf("BOARD_PAINTED %d %lld\n", AOrders, static_cast<long long>(GSinceMain->elapsed()));
    std::fflush(stdout);
}

} // namespace StartupReport
