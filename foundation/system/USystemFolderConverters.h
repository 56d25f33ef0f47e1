#pragma once

#include <QString>

// Replaces the special-folder placeholders of configured paths ("{:AppData}/Marvento/Logs").
// Keeps no state: callable from any thread.
class TSystemFolderConverter final
{
public:
    // Every "{:" + letters + "}" of APath replaced by its folder (nothing for an unknown one).
    [[nodiscard]] QString ConvertPath(const QString &APath) const;
    // The folder of one placeholder, compared exactly ("{:AppData}"); empty for an unknown one
    // and for a folder this system does not have.
    [[nodiscard]] QString ConvertSystemFolder(const QString &APathValue) const;
};

// The shared instance, created on first use (thread-safe).
[[nodiscard]] TSystemFolderConverter &SystemFolderConverter();
