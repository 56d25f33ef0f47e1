#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Loads the program's data resources. Enciphered resources are Base64 text of AES-256-CBC
// ciphertext under the build's resource key (zero-filled to 32 bytes) with the derived IV;
// the build's encipher tool writes them. Resource names are compared without regard to case.
//
// The program's resources live in the compiled-in Qt resources under ":/enc" (one file per
// resource, named by its resource name); a TResourceUtil made with a folder reads that folder
// instead (tests, tools). Keeps no mutable state: callable from any thread.
class TResourceUtil final
{
public:
    // The program's compiled-in resources.
    TResourceUtil();
    // The enciphered files of AFolder (a file system or Qt resource folder).
    explicit TResourceUtil(QString AFolder);

    // The resource's text, deciphered when AEncrypted; empty on any failure (no such resource,
    // bad Base64, a cipher or padding error, bad UTF-8). Nothing is logged.
    [[nodiscard]] QString LoadStringResource(const QString &AResName, bool AEncrypted = true) const;
    // The names of all resources, in the order the folder lists them (by name).
    [[nodiscard]] QStringList ResourceNames() const;
    // The folder the resources are read from.
    [[nodiscard]] const QString &Folder() const { return FFolder; }

    // Deciphers the bytes of one enciphered resource with the resource key; empty on failure.
    [[nodiscard]] static QString DecipherResourceText(const QByteArray &AData);

private:
    QString FFolder;
};

// Registers the program's compiled-in Qt resources (enciphered ones under ":/enc", plain assets
// under ":/images" and ":/sounds"). Idempotent and thread-safe; TResourceUtil() calls it. Call
// it before reading a plain asset when no resource has been loaded yet.
void RegisterProgramResources();

// The shared instance over the program's resources, created on first use (thread-safe).
[[nodiscard]] TResourceUtil &ResourceUtil();
