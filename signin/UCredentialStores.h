#pragma once

#include <QString>

#include <memory>
#include <optional>

// Where the automatic sign-in keeps the session's refresh token between runs. Nothing
// password-equivalent is written in the clear: the token lives in the desktop's keyring (Secret
// Service through libsecret) when one answers, otherwise in a file in the program's data folder
// that only the user can read. A token is kept per login ID. GUI thread.
class ICredentialStore
{
public:
    virtual ~ICredentialStore() = default;
    virtual bool Save(const QString &ALoginId, const QString &ASecret) = 0;
    [[nodiscard]] virtual std::optional<QString> Load(const QString &ALoginId) = 0;
    virtual void Remove(const QString &ALoginId) = 0;
    // "keyring" or "file", for the log.
    [[nodiscard]] virtual QString Kind() const = 0;
};

// One file per login ID under AFolder, created with owner-only permissions (0600) and replaced
// atomically; the folder itself is made owner-only (0700).
class TFileCredentialStore final : public ICredentialStore
{
public:
    explicit TFileCredentialStore(QString AFolder);
    bool Save(const QString &ALoginId, const QString &ASecret) override;
    [[nodiscard]] std::optional<QString> Load(const QString &ALoginId) override;
    void Remove(const QString &ALoginId) override;
    [[nodiscard]] QString Kind() const override { return QStringLiteral("file"); }
    [[nodiscard]] QString FilePath(const QString &ALoginId) const;

private:
    QString FFolder;
};

// The keyring store when the build has libsecret and a Secret Service answers now; else the
// file store in "<data folder>/credentials".
[[nodiscard]] std::unique_ptr<ICredentialStore> MakeCredentialStore(const QString &ADataFolder);

// The program's store (made on first use with the program data folder).
[[nodiscard]] ICredentialStore &CredentialStore();
