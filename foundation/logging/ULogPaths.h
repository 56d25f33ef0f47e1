#pragma once

#include <QString>

// Folders the loggers write to, from the system utilities.

// The user's roaming application-data folder.
[[nodiscard]] QString LogAppDataPath();
// A configured folder with its placeholders ("{:AppData}" and kin) replaced.
[[nodiscard]] QString ConvertLogPathPlaceholders(const QString &APath);
