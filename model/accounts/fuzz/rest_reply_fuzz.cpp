// The readers of the outside services' REST replies: any bytes as the reply of the address
// search or the advertisement guide, with any status a broken proxy or a hostile server may
// send. The first byte picks the reader and the status, the rest is the body. Beside "no crash,
// no sanitizer report": only a 2xx reply is read, and a reply that is not read leaves the
// records read before as they were.

#include "UAddressSimpleSearches.h"
#include "UAdvertisementHandler.h"
#include "ULoggers.h"

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

const QString kAddress = QStringLiteral(
    R"([{"siDo": "서울특별시", "siGunGu": "강남구", "eupMyeonDong": "역삼동", "areaCode": "1168010100",
        "originSeq": 2, "addressType": "ADDRESS"}])");
const QString kGuide = QStringLiteral(
    R"([{"slotId": 9000, "period": 1, "ads": [{"adId": 1, "type": "STATIC", "items": []}]}])");

void ReadAsAddressSearch(int AStatus, const QString &ABody)
{
    TAddressSimpleSearchList list;
    if (!list.FromJsonString(kAddress) || list.Count() != 1)
        std::abort();
    // A failed transfer (-1) hands over its error text, never a server's body: such a text is
    // read, fails and is reported, as any body that is no reply.
    const QString body = AStatus == -1 ? QStringLiteral("transfer failed: ") + ABody : ABody;
    int calls = 0;
    bool completed = false;
    list.HandleDetailReply(
        AStatus, body,
        [&](TObject *, const QString &) {
            ++calls;
            completed = true;
        },
        [&](TObject *, int, const QString &) { ++calls; });
    if (calls != 1 || (completed && (AStatus < 200 || AStatus > 299)))
        std::abort();
    if (!completed
        && (list.Count() != 1 || list.First()->GetAreaCode() != QStringLiteral("1168010100")))
        std::abort();
}

void ReadAsGuide(int AStatus, const QString &ABody)
{
    TAdvertisementSlotList guide;
    if (!guide.ReadGuideReply(200, kGuide))
        std::abort();
    const bool read = guide.ReadGuideReply(AStatus, ABody);
    if (read && (AStatus < 200 || AStatus > 299))
        std::abort();
    if (!read && !guide.HasSlotId(9000))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // No file or server logger: what the inputs cause is logged to nowhere.
    SetLoggerConfigurationSource([] { return nlohmann::ordered_json::array(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *AData, size_t ASize)
{
    static constexpr std::array<int, 8> kStatuses = {200, 201, 204, 301, 302, 304, 400, -1};
    if (ASize == 0)
        return 0;
    const int status = kStatuses[(AData[0] >> 1) % kStatuses.size()];
    const QString body = QString::fromUtf8(reinterpret_cast<const char *>(AData + 1),
                                           static_cast<qsizetype>(ASize - 1));
    if ((AData[0] & 1) == 0)
        ReadAsAddressSearch(status, body);
    else
        ReadAsGuide(status, body);
    return 0;
}
