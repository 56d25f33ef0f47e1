// The local agency table: any bytes as its text, read and then merged into empty catalogues of
// order channels and delivery agencies. Beside "no crash, no sanitizer report": every agency of
// the table read is in its catalogue afterwards, and each catalogue entry has its logo at its own
// index.

#include "UAgenciesDataHandlers.h"
#include "UDeliveryAgencies.h"
#include "ULoggers.h"
#include "UOrderAgencies.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QTemporaryDir &LogoFolder()
{
    static QTemporaryDir folder;
    return folder;
}

template <typename TList> void CheckLogos(const TList &AList)
{
    if (AList.LogoImages().Count() != AList.Count())
        std::abort();
    for (int i = 0; i < AList.Count(); ++i) {
        if (AList.Items(i)->ImageIndex() != i)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    SetLoggerConfigurationSource([] { return nlohmann::ordered_json::array(); });
    if (!LogoFolder().isValid())
        return 1;
    // Only the images of an unknown agency: every agency falls back to them.
    for (const char *name :
         {"logo_order_unknown", "logo_order_unknown_2x", "logo_order_unknown_3x",
          "logo_delivery_unknown", "logo_delivery_unknown_2x", "logo_delivery_unknown_3x"}) {
        QFile file(LogoFolder().filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
        if (!file.open(QIODevice::WriteOnly))
            return 1;
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *AData, size_t ASize)
{
    TAgenciesDataHandler handler;
    handler.SetLogoFolder(LogoFolder().path() + QLatin1Char('/'));
    handler.SetLocaleLookup([](const QString &APath) { return APath; });
    handler.InitializeHandlerFromText(
        QString::fromUtf8(reinterpret_cast<const char *>(AData), static_cast<qsizetype>(ASize)));
    if (!handler.Initialized())
        std::abort();

    TOrderAgencyList orders;
    handler.InitializeAgencies(&orders);
    for (const TLocalAgency &agency : handler.LocalOrderAgencies()) {
        if (!orders.Exists(agency.AgencyId))
            std::abort();
    }
    CheckLogos(orders);

    TDeliveryAgencyList deliveries;
    handler.InitializeAgencies(&deliveries);
    for (const TLocalAgency &agency : handler.LocalDeliveryAgencies()) {
        if (!deliveries.Exists(agency.AgencyId))
            std::abort();
    }
    CheckLogos(deliveries);
    return 0;
}
