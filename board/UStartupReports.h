#pragma once

// The start-up report of the switch "--report-startup": each step of the start as one line on
// the standard output, "STARTUP <step> <ms since main began>", and once the first full read has
// been painted "BOARD_PAINTED <orders> <ms>" (scripts/startup-figure reads them). Off unless the
// switch is given; a step is printed the first time it is reached. GUI thread only.

class QElapsedTimer;

namespace StartupReport {

// Switches the report on. ASinceMain runs since main began; the first line,
// "STARTUP_CLOCK <ms since 1970>", gives the wall-clock time of that moment.
void Start(const QElapsedTimer *ASinceMain);
[[nodiscard]] bool IsOn();
void Mark(const char *AStep);
// The board with AOrders orders has been painted after the first full read.
void BoardPainted(int AOrders);

} // namespace StartupReport
