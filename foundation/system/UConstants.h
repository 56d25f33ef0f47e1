#pragma once

#include <QString>

// The user's roaming application-data folder (no trailing separator). Read once, on first use.
[[nodiscard]] const QString &AppDataPath();
// The program's own folder under it: AppDataPath() + "/Marvento/Dalvenor" (settings, store
// messages, reminders, temporary files).
[[nodiscard]] QString ProgramDataPath();
