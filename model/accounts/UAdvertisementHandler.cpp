/*
 * Keeps the advertisement slots of the order program: fetches a guide from a server as a JSON
 * array, reads it into nested lists (slots hold ads, ads hold items) and downloads an ad's picture
 * on request. GetAdvertisementGuide sends the request, and its reply goes through ReadGuideReply,
 * which fills the list and then calls the after-read handler. Pictures are looked up by slot id
 * and ad id, so GetImageAsync finds something only after a guide was read. Landing and picture
 * addresses pass IsHttpsUrl before they are given out; one that does not comes back as an empty
 * string.
 */
#include "UAdvertisementHandler.h"

#include "UDataAccess.CurlClients.h"
#include "UDataAccess.Endpoints.h"
#include "UDataAccess.RestApiModules.h"
#include "UEnvironments.h"
#include "UFendixModel.JsonStream.h"
#include "UHandOvers.h"
#include "USystemTimes.h"

#include <QUrl>

#include <memory>

namespace {

using json = nlohmann::ordered_json;

} // namespace

bool IsHttpsUrl(const QString &AUrl)
{
    // StrictMode makes QUrl reject malformed text instead of repairing it, so blanks around the
    // address are trimmed beforehand.
    const QUrl url(AUrl.trimmed(), QUrl::StrictMode);
    return url.isValid() && url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
           && !url.host().isEmpty();
}

// ---------------------------------------------------------------------------------------------

TAdvertisementItem::TAdvertisementItem() : TFendixModelBase(ModelClass()) {}

const TModelClass &TAdvertisementItem::ModelClass()
{
    static const TModelClass modelClass(QStringLiteral("UAdvertisementHandler.TAdvertisementItem"),
                                        {
                                            {kName, "name", TFieldType::ftString},
                                            {kImageUrl, "imageUrl", TFieldType::ftString},
                                            {kLandingUrl, "landingUrl", TFieldType::ftString},
                                        });
    return modelClass;
}

// The stored field keeps the text as it was read; the check is made on each call, so a caller sees
// either an https address or an empty string.
QString TAdvertisementItem::GetLandingUrl() const
{
    const QString url = GetString(kLandingUrl);
    return IsHttpsUrl(url) ? url : QString();
}

// ---------------------------------------------------------------------------------------------

TAdvertisement::TAdvertisement() : TFendixModelBase(ModelClass()) {}

TAdvertisement::~TAdvertisement() = default;

const TModelClass &TAdvertisement::ModelClass()
{
    // Ties each field index to its JSON key and type. The key can differ from the field's name:
    // kAdType is read from "type". The items are not a field here, which is why Clear, FromJson
    // and FromModel handle FItems themselves.
    static const TModelClass modelClass(QStringLiteral("UAdvertisementHandler.TAdvertisement"),
                                        {
                                            {kAdId, "adId", TFieldType::ftInteger},
                                            {kAdName, "adName", TFieldType::ftString},
                                            {kAdType, "type", TFieldType::ftString},
                                            {kStartAt, "startAt", TFieldType::ftDateTime},
                                            {kEndAt, "endAt", TFieldType::ftDateTime},
                                        });
    return modelClass;
}

// Both ends are exclusive: an ad from 10:00 to 12:00 is not current at exactly 10:00 or exactly
// 12:00.
bool TAdvertisement::IsCurrent(TDateTime ANow) const
{
    return GetStartAt() < ANow && GetEndAt() > ANow;
}

void TAdvertisement::Clear()
{
    FItems.ClearList();
    TFendixModelBase::Clear();
}

bool TAdvertisement::FromJson(const json &AJson)
{
    if (!TFendixModelBase::FromJson(AJson))
        return false;
    // Runs only after the base fields were read, so a failure there leaves the old items in place.
    // From here on none of the old items remain, whatever the reply holds under "items".
    FItems.ClearList();
    return ReadChildList(AJson, "items", FItems);
}

bool TAdvertisement::FromModel(const TFendixModelBase &AModel, TAssignOp AAssignOp)
{
    if (!TFendixModelBase::FromModel(AModel, AAssignOp))
        return false;
    // The items are copied only from another TAdvertisement, with the same assign operation as the
    // fields. A different model class gives its base fields alone, and that still counts as
    // success.
    if (const auto *source = dynamic_cast<const TAdvertisement *>(&AModel))
        return FItems.FromModel(source->FItems, AAssignOp);
    return true;
}

TAdvertisement *TAdvertisementList::GetAdvertisement(int AAdId) const
{
    for (TAdvertisement *ad : *this) {
        if (ad->GetAdId() == AAdId)
            return ad;
    }
    return nullptr;
}

// The first match in list order wins when the periods of several ads overlap; nullptr when none is
// running.
TAdvertisement *TAdvertisementList::GetCurrentAdvertisement() const
{
    // The clock is read once, so all ads are judged against the same moment.
    const TDateTime now = SystemNow();
    for (TAdvertisement *ad : *this) {
        if (ad->IsCurrent(now))
            return ad;
    }
    return nullptr;
}

bool TAdvertisementList::IsAdPeriod() const
{
    return GetCurrentAdvertisement() != nullptr;
}

// ---------------------------------------------------------------------------------------------

TAdvertisementSlot::TAdvertisementSlot() : TFendixModelBase(ModelClass()) {}

TAdvertisementSlot::~TAdvertisementSlot() = default;

const TModelClass &TAdvertisementSlot::ModelClass()
{
    // The guide spells the height "heigth".
    static const TModelClass modelClass(QStringLiteral("UAdvertisementHandler.TAdvertisementSlot"),
                                        {
                                            {kSlotId, "slotId", TFieldType::ftInteger},
                                            {kSlotName, "slotName", TFieldType::ftString},
                                            {kWidth, "width", TFieldType::ftInteger},
                                            {kHeight, "heigth", TFieldType::ftInteger},
                                            {kPeriod, "period", TFieldType::ftInteger},
                                        });
    return modelClass;
}

void TAdvertisementSlot::Clear()
{
    FAds.ClearList();
    TFendixModelBase::Clear();
}

bool TAdvertisementSlot::FromJson(const json &AJson)
{
    if (!TFendixModelBase::FromJson(AJson))
        return false;
    // Same order as in TAdvertisement::FromJson: fields first, then the old ads go, then "ads" is
    // read, which in turn reads each ad's items.
    FAds.ClearList();
    return ReadChildList(AJson, "ads", FAds);
}

bool TAdvertisementSlot::FromModel(const TFendixModelBase &AModel, TAssignOp AAssignOp)
{
    if (!TFendixModelBase::FromModel(AModel, AAssignOp))
        return false;
    if (const auto *source = dynamic_cast<const TAdvertisementSlot *>(&AModel))
        return FAds.FromModel(source->FAds, AAssignOp);
    return true;
}

// ---------------------------------------------------------------------------------------------

TAdvertisementSlot *TAdvertisementSlotList::GetAdvertisementSlot(int ASlotId) const
{
    for (TAdvertisementSlot *slot : *this) {
        if (slot->GetSlotId() == ASlotId)
            return slot;
    }
    return nullptr;
}

bool TAdvertisementSlotList::HasSlotId(int ASlotId) const
{
    return GetAdvertisementSlot(ASlotId) != nullptr;
}

// True only when the guide was read into the list; the handler is called in that case alone.
bool TAdvertisementSlotList::ReadGuideReply(int AStatus, const QString &ABody)
{
    // Only a complete guide replaces the slots: a failed fetch (no reply, any non-2xx status, a
    // body that is not a guide) keeps what the program shows now.
    if (AStatus < 200 || AStatus >= 300)
        return false;
    try {
        // Read as a server's reply is read: its numbers as written.
        const TLiteralJson parsed(ABody.toStdString());
        // Declared after parsed because it refers to it: locals are destroyed in reverse order, so
        // the scope ends before the document does.
        const TJsonLiteralScope literals(parsed);
        if (!parsed.Value().is_array() || !FromJson(parsed.Value()))
            return false;
    } catch (const std::exception &) {
        // A body that does not parse as JSON throws and ends here, so nothing escapes into the
        // completion callback that called this method.
        return false;
    }
    // Outside the try block, so an exception from the handler is not mistaken for an unreadable
    // guide.
    if (FOnAfterReadAdvertisement)
        FOnAfterReadAdvertisement(this);
    return true;
}

void TAdvertisementSlotList::GetAdvertisementGuide()
{
    const QByteArray url =
        TRestApiModule::BuildUrl(ServerEndpoint(QStringLiteral("host-cloudfront")),
                                 Environment().GetValue(QStringLiteral("path-ad-guide")), {});
    const TCustomHeaders headers{{QStringLiteral("charset"), QStringLiteral("utf-8")}};
    // The callback captures this, so the request carries the list's lifetime token.
    RestApiModule().ExecuteAsync(LifetimeToken(), THttpMethod::hmGet, QStringLiteral("*/*"),
                                 QStringLiteral("application/json"), url, headers, {},
                                 [this](int AStatusCode, const QString &AResponse) {
                                     // Counts every finished fetch, failed ones too, and does so
                                     // before the reply is read, so the after-read handler already
                                     // sees the new count.
                                     ++FFetchesEnded;
                                     ReadGuideReply(AStatusCode, AResponse);
                                 });
}

// Only the first item's picture is used. An unknown slot, an unknown ad, an ad without items and
// an address that is not https all give an empty string.
QString TAdvertisementSlotList::ImageUrl(int ASlotId, int AAdId) const
{
    const TAdvertisementSlot *slot = GetAdvertisementSlot(ASlotId);
    const TAdvertisement *ad = slot ? slot->AdvertisementList().GetAdvertisement(AAdId) : nullptr;
    if (ad == nullptr || ad->adItemList().IsEmpty())
        return {};
    const QString imageUrl = ad->adItemList().First()->GetImageUrl();
    return IsHttpsUrl(imageUrl) ? imageUrl : QString();
}

THttpRequest TAdvertisementSlotList::ImageRequest(const QString &AImageUrl)
{
    THttpRequest request;
    // Trimmed again because IsHttpsUrl trims only its own copy, and ImageUrl returns the text as
    // stored.
    request.Url = QUrl(AImageUrl.trimmed()).toEncoded();
    request.Timeouts = THttpTimeouts{10000, 22000};
    request.MaxReplyBytes = kMaxImageBytes;
    return request;
}

// ADone gets the picture's bytes, or an empty array when there is no picture.
void TAdvertisementSlotList::GetImageAsync(int ASlotId, int AAdId, TLifetimeToken AReceiver,
                                           std::function<void(QByteArray)> ADone) const
{
    const QString url = ImageUrl(ASlotId, AAdId);
    if (url.isEmpty()) {
        // Without an address ADone runs at once, before this method returns; otherwise it runs
        // later through the hand-over pool. A caller must be ready for both.
        ADone({});
        return;
    }
    // The download waits on the transfer thread, never on a pool worker: a picture host that
    // holds its reply holds up no other work.
    TCurlClient::PerformAsync(ImageRequest(url), [receiver = std::move(AReceiver),
                                                  done = std::move(ADone)](
                                                     THttpResponse &&AResponse) mutable {
        // A refused or failed download leaves nothing: half an image is no image.
        QByteArray image = AResponse.IsSuccess() ? std::move(AResponse.Body) : QByteArray();
        // AReceiver goes along with the delivery, and the bytes are moved into it rather than
        // copied. The outer lambda is mutable because it moves its captures out, which works as it
        // handles one response.
        HandOverPool().Deliver(std::move(receiver),
                               [done = std::move(done), image = std::move(image)] { done(image); });
    });
}

// The one shared list, created on the first call and kept until the program ends.
TAdvertisementSlotList &AdvertisementSlots()
{
    static const std::unique_ptr<TAdvertisementSlotList> list =
        std::make_unique<TAdvertisementSlotList>();
    return *list;
}
