#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// Web pages the program opens in the user's browser (an advertisement's landing page). Only an
// absolute http or https address with a host is ever opened: an address from outside must not
// start a program or open a file. GUI thread only.

[[nodiscard]] bool IsWebAddress(const QString &AAddress);
// AAddress as the log may keep it: without its query, fragment and user part (a token or a
// customer's details may ride there), at most 200 characters.
[[nodiscard]] QString WebAddressForLog(const QString &AAddress);
// Opens AAddress through the installed opener (the desktop's browser); false, and logged, when
// it is no web address or the opener failed.
bool OpenWebAddress(const QString &AAddress);

// Opens the local file APath (a file the program has just saved) with the desktop's program for
// it, through the same installed opener; false, and logged, when it is missing or not opened (the
// latter is also told on screen: the file stays saved).
bool OpenLocalFile(const QString &APath);

using TWebOpener = std::function<bool(const QUrl &)>;
// Replaces the opener (tests); an empty one restores the desktop's. Returns the one replaced.
TWebOpener InstallWebOpener(TWebOpener AOpener);
