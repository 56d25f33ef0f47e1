#include "UCredentialStores.h"

#include "UConstants.h"
#include "ULoggers.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#ifdef DALVENOR_HAVE_LIBSECRET
// GLib names a member "signals", which Qt defines as a keyword; this file uses no Qt signals.
#undef signals
#include <libsecret/secret.h>
#endif

namespace {

constexpr qint64 kMaxSecretBytes = 8192;

#ifdef DALVENOR_HAVE_LIBSECRET

const SecretSchema *RefreshTokenSchema()
{
    static const SecretSchema schema = {
        "com.marvento.Dalvenor.RefreshToken",
        SECRET_SCHEMA_NONE,
        {{"loginId", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr};
    return &schema;
}

class TKeyringCredentialStore final : public ICredentialStore
{
public:
    bool Save(const QString &ALoginId, const QString &ASecret) override
    {
        GError *error = nullptr;
        const QByteArray login = ALoginId.toUtf8();
        const QByteArray secret = ASecret.toUtf8();
        const gboolean stored = secret_password_store_sync(
            RefreshTokenSchema(), SECRET_COLLECTION_DEFAULT, "Dalvenor sign-in", secret.constData(),
            nullptr, &error, "loginId", login.constData(), nullptr);
        if (error)
            g_error_free(error);
        return stored;
    }
    std::optional<QString> Load(const QString &ALoginId) override
    {
        GError *error = nullptr;
        const QByteArray login = ALoginId.toUtf8();
        gchar *secret = secret_password_lookup_sync(RefreshTokenSchema(), nullptr, &error,
                                                    "loginId", login.constData(), nullptr);
        if (error)
            g_error_free(error);
        if (!secret)
            return std::nullopt;
        QString value = QString::fromUtf8(secret);
        secret_password_free(secret);
        return value;
    }
    void Remove(const QString &ALoginId) override
    {
        GError *error = nullptr;
        const QByteArray login = ALoginId.toUtf8();
        secret_password_clear_sync(RefreshTokenSchema(), nullptr, &error, "loginId",
                                   login.constData(), nullptr);
        if (error)
            g_error_free(error);
    }
    QString Kind() const override { return QStringLiteral("keyring"); }

    // A Secret Service is reachable on the session bus now.
    static bool IsAvailable()
    {
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            return false;
        GError *error = nullptr;
        SecretService *service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
        if (error)
            g_error_free(error);
        if (!service)
            return false;
        g_object_unref(service);
        return true;
    }
};

#endif

} // namespace

TFileCredentialStore::TFileCredentialStore(QString AFolder) : FFolder(std::move(AFolder)) {}

QString TFileCredentialStore::FilePath(const QString &ALoginId) const
{
    // The login ID never becomes part of a path as it is.
    const QByteArray name =
        QCryptographicHash::hash(ALoginId.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return QDir(FFolder).filePath(QString::fromLatin1(name));
}

bool TFileCredentialStore::Save(const QString &ALoginId, const QString &ASecret)
{
    if (!QDir().mkpath(FFolder))
        return false;
    QFile::setPermissions(FFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Each save writes a file of its own and renames it over the token's in one step: a save
    // beside another (a restart overlapping the old process's last renewal) never meets the
    // other's file, and a reader finds the old token or the new one, whole, never none.
    QSaveFile file(FilePath(ALoginId));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = ASecret.toUtf8();
    if (!file.setPermissions(QFile::ReadOwner | QFile::WriteOwner)
        || file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

std::optional<QString> TFileCredentialStore::Load(const QString &ALoginId)
{
    QFile file(FilePath(ALoginId));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A file others may read is no longer secret: it is not used.
    const QFile::Permissions others =
        QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther;
    if (file.permissions() & others)
        return std::nullopt;
    const QByteArray bytes = file.read(kMaxSecretBytes + 1);
    if (bytes.isEmpty() || bytes.size() > kMaxSecretBytes)
        return std::nullopt;
    return QString::fromUtf8(bytes);
}

void TFileCredentialStore::Remove(const QString &ALoginId)
{
    QFile::remove(FilePath(ALoginId));
}

std::unique_ptr<ICredentialStore> MakeCredentialStore(const QString &ADataFolder)
{
#ifdef DALVENOR_HAVE_LIBSECRET
    if (TKeyringCredentialStore::IsAvailable())
        return std::make_unique<TKeyringCredentialStore>();
#endif
    return std::make_unique<TFileCredentialStore>(
        QDir(ADataFolder).filePath(QStringLiteral("credentials")));
}

ICredentialStore &CredentialStore()
{
    static const std::unique_ptr<ICredentialStore> store = [] {
        auto made = MakeCredentialStore(ProgramDataPath());
        LoggerHandler().Info(QStringLiteral("CREDENTIAL_STORE"),
                             QStringLiteral("automatic sign-in keeps its token in the ")
                                 + made->Kind());
        return made;
    }();
    return *store;
}
