#pragma once

// The advertisement guide: slots (fixed places of the program) with their advertisements and
// items, fetched as one JSON document from the static-content host; the advertisement a slot
// shows now (by the server-synchronised clock); and the download of an advertisement's image.
// GUI thread only. Image and landing URLs are used only when they are https.

#include "UFendixModel.Bases.h"
#include "ULifetimes.h"
#include "UTypes.Accounts.h"

#include <QByteArray>
#include <QString>

#include <functional>

struct THttpRequest;

class TAdvertisementItem : public TFendixModelBase
{
public:
    enum : int { kName, kImageUrl, kLandingUrl, kFieldCount };

    TAdvertisementItem();
    [[nodiscard]] static const TModelClass &ModelClass();

    [[nodiscard]] QString GetName() const { return GetString(kName); }
    [[nodiscard]] QString GetImageUrl() const { return GetString(kImageUrl); }
    // The page to open when the advertisement is clicked; empty unless it is an https URL.
    [[nodiscard]] QString GetLandingUrl() const;
};

class TAdvertisementitemList : public TFendixModelList<TAdvertisementItem>
{
};

class TAdvertisement : public TFendixModelBase
{
public:
    enum : int { kAdId, kAdName, kAdType, kStartAt, kEndAt, kFieldCount };

    TAdvertisement();
    ~TAdvertisement() override;
    [[nodiscard]] static const TModelClass &ModelClass();

    [[nodiscard]] int GetAdId() const { return GetInt(kAdId); }
    [[nodiscard]] QString GetAdName() const { return GetString(kAdName); }
    [[nodiscard]] TAdType GetAdType() const { return GetEnum<TAdType>(kAdType); }
    [[nodiscard]] TDateTime GetStartAt() const { return GetDateTime(kStartAt); }
    [[nodiscard]] TDateTime GetEndAt() const { return GetDateTime(kEndAt); }
    [[nodiscard]] TAdvertisementitemList &adItemList() { return FItems; }
    [[nodiscard]] const TAdvertisementitemList &adItemList() const { return FItems; }

    // Current when startAt < ANow < endAt (both strictly).
    [[nodiscard]] bool IsCurrent(TDateTime ANow) const;

    void Clear() override;
    // The fields, then "items" (absent or null: no items).
    bool FromJson(const json &AJson) override;
    bool FromModel(const TFendixModelBase &AModel, TAssignOp AAssignOp) override;

private:
    TAdvertisementitemList FItems;
};

class TAdvertisementList : public TFendixModelList<TAdvertisement>
{
public:
    [[nodiscard]] TAdvertisement *GetAdvertisement(int AAdId) const;
    // The first advertisement (in the guide's order) current by SystemNow(), else nullptr.
    [[nodiscard]] TAdvertisement *GetCurrentAdvertisement() const;
    [[nodiscard]] bool IsAdPeriod() const;
};

class TAdvertisementSlot : public TFendixModelBase
{
public:
    enum : int { kSlotId, kSlotName, kWidth, kHeight, kPeriod, kFieldCount };

    TAdvertisementSlot();
    ~TAdvertisementSlot() override;
    [[nodiscard]] static const TModelClass &ModelClass();

    [[nodiscard]] int GetSlotId() const { return GetInt(kSlotId); }
    [[nodiscard]] QString GetSlotName() const { return GetString(kSlotName); }
    [[nodiscard]] int GetWidth() const { return GetInt(kWidth); }
    [[nodiscard]] int GetHeigth() const { return GetInt(kHeight); }
    // Days to wait after the slot's popup was shown before it is shown again.
    [[nodiscard]] int GetPeriod() const { return GetInt(kPeriod); }
    [[nodiscard]] TAdvertisementList &AdvertisementList() { return FAds; }
    [[nodiscard]] const TAdvertisementList &AdvertisementList() const { return FAds; }

    void Clear() override;
    // The fields, then "ads" (absent or null: no advertisements).
    bool FromJson(const json &AJson) override;
    bool FromModel(const TFendixModelBase &AModel, TAssignOp AAssignOp) override;

private:
    TAdvertisementList FAds;
};

class TAdvertisementSlotList : public TFendixModelList<TAdvertisementSlot>
{
public:
    // The largest image GetImageAsync accepts.
    static constexpr qsizetype kMaxImageBytes = 5 * 1024 * 1024;

    // Fetches the guide and returns at once. A guide that arrives (2xx, a JSON array of slots)
    // replaces every slot, advertisement and item (pointers to old ones become invalid) and
    // raises OnAfterReadAdvertisement; any failure keeps the slots loaded before.
    void GetAdvertisementGuide();
    [[nodiscard]] TAdvertisementSlot *GetAdvertisementSlot(int ASlotId) const;
    [[nodiscard]] bool HasSlotId(int ASlotId) const;
    // Downloads the image of the first item of advertisement AAdId of slot ASlotId on the
    // transfer thread, holding no worker (connect time-out 10 s, 12 s more to read); the image
    // reaches ADone on the GUI thread, unless AReceiver has gone by then. The image is empty when
    // the slot, advertisement or item is missing, the URL is not https, the download fails or the
    // image is larger than kMaxImageBytes.
    void GetImageAsync(int ASlotId, int AAdId, TLifetimeToken AReceiver,
                       std::function<void(QByteArray)> ADone) const;
    // Reads a fetched guide; false (and the slots kept) unless it is a 2xx JSON array of slots
    // nesting no deeper than kMaxJsonDepth.
    bool ReadGuideReply(int AStatus, const QString &ABody);

    void SetOnAfterReadAdvertisement(TNotifyEvent AHandler)
    {
        FOnAfterReadAdvertisement = std::move(AHandler);
    }
    // How many fetches have ended (read or refused) since the list was made.
    [[nodiscard]] int FetchesEnded() const { return FFetchesEnded; }

private:
    // The https address of the image of the first item of AAdId in ASlotId, else empty.
    [[nodiscard]] QString ImageUrl(int ASlotId, int AAdId) const;
    // The image download of AImageUrl. Any thread.
    [[nodiscard]] static THttpRequest ImageRequest(const QString &AImageUrl);

    TNotifyEvent FOnAfterReadAdvertisement;
    int FFetchesEnded = 0;
};

// The program's ad guide, created on first use. GUI thread.
[[nodiscard]] TAdvertisementSlotList &AdvertisementSlots();

// Whether AUrl is an absolute https URL with a host.
[[nodiscard]] bool IsHttpsUrl(const QString &AUrl);
