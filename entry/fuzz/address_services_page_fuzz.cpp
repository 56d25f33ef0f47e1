// The address-services page's report: any bytes as the text the view's script returns (the
// values of the page's input elements, as a JSON object of texts), read the way the view reads
// it (the report's size and nesting bounds, an object only) and then into a location. The first
// byte picks which address is the main one. Beside "no crash, no sanitizer report": a chosen
// location holds only what passed its checks (bounded texts, digits for numbers, coordinates in
// range), and a refused or unfinished reading hands no location on.

#include "UAddressServicesPages.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

void Expect(bool ACondition)
{
    if (!ACondition)
        std::abort();
}

// Digits only, after one of the prefixes the reading may put before them.
bool IsNumberWithPrefix(const QString &AText, std::initializer_list<const char16_t *> APrefixes)
{
    QString digits = AText;
    for (const char16_t *prefix : APrefixes) {
        const QString text = QString::fromUtf16(prefix);
        if (digits.startsWith(text)) {
            digits = digits.mid(text.size());
            break;
        }
    }
    if (digits.size() > kMaxAddressServicesNumberDigits)
        return false;
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

void CheckReading(const TAddressServicesReading &AReading)
{
    using TKind = TAddressServicesReading::TKind;
    const TMapLocation &location = AReading.Location;
    if (AReading.Kind != TKind::ardChosen) {
        Expect(location.MainAddress.isEmpty() && location.RoadAddress.isEmpty()
               && location.JibunAddress.isEmpty() && location.MainBuildingNumber.isEmpty());
        Expect((AReading.Kind == TKind::ardRefused) == !AReading.Refusal.isEmpty());
        return;
    }
    Expect(AReading.Refusal.isEmpty());
    Expect(!location.MainAddress.isEmpty());
    Expect(location.RoadAddress.size() <= kMaxAddressServicesAddressLength);
    Expect(location.JibunAddress.size() <= kMaxAddressServicesAddressLength);
    for (const QString *part : {&location.Sido, &location.SiGunGu, &location.EupMyeonDong,
                                &location.Ri, &location.RoadName, &location.BuildingName})
        Expect(part->size() <= kMaxAddressServicesPartLength);
    Expect(IsNumberWithPrefix(location.MainLandNumber, {u"산"}));
    Expect(IsNumberWithPrefix(location.SubLandNumber, {}));
    Expect(IsNumberWithPrefix(location.MainBuildingNumber, {u"지하", u"공중"}));
    Expect(IsNumberWithPrefix(location.SubBuildingNumber, {}));
    const TCoordinate &at = location.Coordinate;
    Expect(std::isfinite(at.Latitude) && std::isfinite(at.Longitude));
    Expect(std::abs(at.Latitude) <= 90 && std::abs(at.Longitude) <= 180);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const TAddressType mainType = (data[0] & 1) != 0 ? TAddressType::atJibun : TAddressType::atRoad;
    const auto document = AddressServicesReportDocument(
        QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1)));
    if (document)
        CheckReading(ReadAddressServicesDocument(*document, mainType));
    return 0;
}
