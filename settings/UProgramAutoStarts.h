#pragma once

// The program's entry in the desktop's autostart folder ("$XDG_CONFIG_HOME/autostart", else
// "~/.config/autostart"): the desktop session starts the program when the user logs in. The
// entry is written atomically and only the program's own file there is ever touched. Any thread.

#include <QString>

namespace ProgramAutoStart {

// "<config folder>/autostart/dalvenor.desktop".
[[nodiscard]] QString EntryPath();
// The entry's text for the program file AProgram.
[[nodiscard]] QString EntryText(const QString &AProgram);
// AProgram as one quoted argument of the entry's command line.
[[nodiscard]] QString QuotedExecArgument(const QString &AProgram);
// The entry is there.
[[nodiscard]] bool IsEnabled();
// Writes the entry for AProgram (Enable) or removes it (Disable); false with AError saying why
// when the folder or the file could not be written or removed.
bool Enable(const QString &AProgram, QString &AError);
bool Disable(QString &AError);

} // namespace ProgramAutoStart
