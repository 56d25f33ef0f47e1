/*
 * Keeps the one global host pointer through which the kit reaches the program, and falls back to a
 * built-in silent host while that pointer is null. Callers therefore get a usable reference before
 * any installation, and swallowed exceptions are logged through the same route.
 */
#include "UFendixKitHost.h"

namespace {

class TSilentKitHost final : public IFendixKitHost
{
public:
    [[nodiscard]] QString StyleName() const override { return QStringLiteral("default"); }
    [[nodiscard]] QStringList ResourceNames() const override { return {}; }
    [[nodiscard]] QString LoadResourceText(const QString &) const override { return {}; }
    [[nodiscard]] QString LocaleText(const QString &) const override { return {}; }
    void Log(TKitLogLevel, const QString &, const QString &,
             const nlohmann::ordered_json &) override
    {
    }
};

TSilentKitHost GSilentHost;
IFendixKitHost *GHost = nullptr;

} // namespace

IFendixKitHost &KitHost()
{
    return GHost ? *GHost : GSilentHost;
}

IFendixKitHost *InstallKitHost(IFendixKitHost *AHost)
{
    // The result is nullptr if the silent default was active; passing it back later restores
    // exactly the earlier state.
    IFendixKitHost *previous = GHost;
    GHost = AHost;
    return previous;
}

void KitLogSwallowed(const QString &ACode, const QString &APlace, const std::exception *AError,
                     TKitLogLevel ALevel)
{
    nlohmann::ordered_json data = nlohmann::ordered_json::object();
    data["place"] = APlace.toStdString();
    // A null AError stands for an exception without a what() text.
    data["message"] = AError ? std::string(AError->what()) : std::string("unknown exception");
    KitHost().Log(ALevel, ACode,
                  AError ? QString::fromUtf8(AError->what()) : QStringLiteral("unknown exception"),
                  data);
}
