/*
 * Reads a resource as text from a Qt resource folder or an ordinary one. LoadStringResource finds
 * the file by name, reads it whole and either decodes it as UTF-8 or passes it to
 * DecipherResourceText, which undoes Base64, then the cipher, then UTF-8. A failed step ends the
 * chain with an empty text, which a caller cannot tell from an empty resource.
 */
#include "UResourceUtils.h"

#include "DalvenorResourceKey.h"
#include "UEncryptionUtils.h"

#include <QDir>
#include <QFile>
#include <QtCore/qglobal.h>

#include <mutex>
#include <optional>

// Registers the compiled-in resources of the static resource library. Q_INIT_RESOURCE must be
// used outside any namespace.
static void InitProgramResources()
{
    // Resources in a static library are not reliably registered by themselves, because the linker
    // may drop their initialiser; this call refers to it explicitly.
    Q_INIT_RESOURCE(dalvenor_resources);
}

namespace {

const QString kProgramResourceFolder = QStringLiteral(":/enc");

// The file of AResName in AFolder, matched without regard to case; empty when none.
QString FindResourceFile(const QString &AFolder, const QString &AResName)
{
    if (AResName.isEmpty())
        return {};
    const QDir dir(AFolder);
    // The folder is listed and searched because opening a path directly can depend on case.
    // Sorting by name makes the choice repeatable if two names differ only in case.
    const QStringList names = dir.entryList(QDir::Files, QDir::Name);
    for (const QString &name : names) {
        if (name.compare(AResName, Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    }
    return {};
}

} // namespace

void RegisterProgramResources()
{
    static std::once_flag registered;
    std::call_once(registered, InitProgramResources);
}

TResourceUtil::TResourceUtil() : FFolder(kProgramResourceFolder)
{
    // Must run before the first lookup, or ":/enc" may appear empty.
    RegisterProgramResources();
}

// Does not register the compiled-in resources; a folder inside them needs RegisterProgramResources
// first.
TResourceUtil::TResourceUtil(QString AFolder) : FFolder(std::move(AFolder)) {}

QString TResourceUtil::LoadStringResource(const QString &AResName, bool AEncrypted) const
{
    const QString path = FindResourceFile(FFolder, AResName);
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    if (AEncrypted)
        return DecipherResourceText(bytes);
    return TEncryptionUtil::DecodeUtf8(bytes).value_or(QString());
}

QStringList TResourceUtil::ResourceNames() const
{
    return QDir(FFolder).entryList(QDir::Files, QDir::Name);
}

QString TResourceUtil::DecipherResourceText(const QByteArray &AData)
{
    const std::optional<QByteArray> cipher = TEncryptionUtil::FromBase64Lines(AData);
    if (!cipher)
        return {};
    const QByteArray key(dalvenor::kResourceKeyText);
    // The empty third argument selects the IV derived from the key.
    const std::optional<QByteArray> plain = TEncryptionUtil::DecryptBytes(*cipher, key, {});
    if (!plain)
        return {};
    return TEncryptionUtil::DecodeUtf8(*plain).value_or(QString());
}

TResourceUtil &ResourceUtil()
{
    // Function-local static: created once, thread-safely, on first use.
    static TResourceUtil instance;
    return instance;
}
