#pragma once

// The local agency table that ships with the program (resource "json_agencies") and the merge
// of it into the two agency catalogues: agencies the server does not list, missing phone
// numbers, display names (from the locale tables) and logos. GUI thread only.
//
// The model layer links no Qt Gui, so a logo is kept as the resource paths of its PNG images
// at the scales 1x, 2x and 3x; the windows load them (QImage / QIcon) when they draw.

#include "UDataAccess.GqlOperations.h"
#include "UTypes.Accounts.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <array>
#include <functional>
#include <vector>

class TDeliveryAgencyList;
class TOrderAgencyList;

// One agency of the local table. The two minute values are used for order agencies only.
struct TLocalAgency
{
    QString AgencyId;
    QString AgencyName;
    int AgencyAutoRejectMinute = 0;
    int AgencyReservedOrderDisplayTime = 0;
    QString AgencyPhone;
};

// One named logo: the paths of its source images for the scales 1x, 2x and 3x.
struct TAgencyLogo
{
    static constexpr int kScaleCount = 3;

    QString Name; // the agency id, also when the images are those of "unknown"
    std::array<QString, kScaleCount> SourceImages;

    // The image path for AScale (1, 2 or 3); a scale below 1 reads as 1, above 3 as 3.
    [[nodiscard]] QString SourceImage(int AScale) const;
};

// The logos of one catalogue, one item per agency, in list order (a record's ImageIndex is its
// item's index).
class TAgencyLogoImages final
{
public:
    [[nodiscard]] int Count() const { return static_cast<int>(FItems.size()); }
    // An index outside gives nullptr.
    [[nodiscard]] const TAgencyLogo *Items(int AIndex) const;
    // The index of the first item named AName (exact), or -1.
    [[nodiscard]] int IndexOf(const QString &AName) const;
    // The image path of item AIndex at AScale; empty when there is no such item.
    [[nodiscard]] QString ImagePath(int AIndex, int AScale) const;

    TAgencyLogo &Add(const QString &AName);
    void Clear() { FItems.clear(); }

private:
    std::vector<TAgencyLogo> FItems;
};

// What an agency record of the two catalogues (delivery agencies, order agencies) holds beside
// its server fields: the display name and the index of its logo in the owning list's LogoImages
// (-1: none).
class TAgencyLook
{
public:
    [[nodiscard]] QString AgencyName() const { return FAgencyName; }
    void SetAgencyName(const QString &AValue) { FAgencyName = AValue; }
    [[nodiscard]] int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int AValue) { FImageIndex = AValue; }

protected:
    // No name and no logo.
    void ClearLook()
    {
        FAgencyName.clear();
        FImageIndex = -1;
    }

private:
    QString FAgencyName;
    int FImageIndex = -1;
};

// What the two agency catalogues hold beside their records: whether the last server read
// succeeded, and the agencies' logos.
class TAgencyCatalogue
{
public:
    // The last server read succeeded.
    [[nodiscard]] bool Loaded() const { return FLoaded; }
    [[nodiscard]] bool Initialized() const { return FLoaded; }
    [[nodiscard]] const TAgencyLogoImages &LogoImages() const { return FLogoImages; }
    [[nodiscard]] TAgencyLogoImages &LogoImages() { return FLogoImages; }

protected:
    void SetLoaded(bool AValue) { FLoaded = AValue; }

private:
    bool FLoaded = false;
    TAgencyLogoImages FLogoImages;
};

class TAgenciesDataHandler final
{
public:
    TAgenciesDataHandler();

    [[nodiscard]] bool Initialized() const { return FInitialized; }
    [[nodiscard]] const std::vector<TLocalAgency> &LocalOrderAgencies() const
    {
        return FLocalOrderAgencies;
    }
    [[nodiscard]] const std::vector<TLocalAgency> &LocalDeliveryAgencies() const
    {
        return FLocalDeliveryAgencies;
    }

    // Reads the local table from the enciphered resource "json_agencies".
    void InitializeHandler();
    // Reads the local table from its JSON text. Text that is empty or not a JSON object leaves
    // both tables as they are.
    void InitializeHandlerFromText(const QString &AText);

    // Merges the local table into AAgencies (a TOrderAgencyList or a TDeliveryAgencyList; any
    // other object is left alone) and rebuilds its logos and display names. A failure is logged
    // ("AGENCY_INFO_INITIALIZATION_FAILED"); what was merged until then stays.
    void InitializeAgencies(TObject *AAgencies);

    // Adds the logo item AAgencyId to ALogoImages: the agency's own images when the local table
    // of that kind knows the id and its image exists, else the image of "unknown" of that kind,
    // scale by scale. Throws Exception when neither image exists. Nothing when ALogoImages is
    // nullptr.
    void AddAgencyLogo(TAgencyLogoImages *ALogoImages, TAgencyType AType,
                       const QString &AAgencyId) const;

    // Where the logo PNGs lie (default ":/images/"), and the locale lookup of the display names
    // (default LocaleText). Tests point them elsewhere.
    void SetLogoFolder(const QString &AFolder) { FLogoFolder = AFolder; }
    void SetLocaleLookup(std::function<QString(const QString &)> ALookup)
    {
        FLocaleLookup = std::move(ALookup);
    }

    // "logo_" + "order_"/"delivery_" + AIdPart + ""/"_2x"/"_3x" (lower case, as the files are
    // named).
    [[nodiscard]] static QString LogoResourceName(TAgencyType AType, const QString &AIdPart,
                                                  int AScale);

private:
    [[nodiscard]] static bool Knows(const std::vector<TLocalAgency> &ATable,
                                    const QString &AAgencyId);
    [[nodiscard]] QString DisplayName(const std::vector<TLocalAgency> &ATable,
                                      const QString &AKeyPrefix, const QString &AAgencyId,
                                      const QString &AServerName) const;
    void MergeOrderAgencies(TOrderAgencyList &AList);
    void MergeDeliveryAgencies(TDeliveryAgencyList &AList);

    std::vector<TLocalAgency> FLocalOrderAgencies;
    std::vector<TLocalAgency> FLocalDeliveryAgencies;
    bool FInitialized = false;
    QString FLogoFolder;
    std::function<QString(const QString &)> FLocaleLookup;
};

// The shared handler; reads the local table on every call until a read has completed.
[[nodiscard]] TAgenciesDataHandler &AgenciesDataHandler();

// What the two catalogues share.

// The synchronous catalogue read: runs AOperation (no variables), and when the request
// succeeded reads the reply with AReadList, passes its result to ASetLoaded and calls
// AOnCompleted(AList). A failed request calls AOnError(AList, 0, errors, reply). A reply that
// AReadList cannot read is logged ("MODEL_GQL_ERROR", "Exception occured at " + the operation's
// label) and reported as "CLIENT_EXCEPTION". True when the list was read.
bool RunAgencyCatalogueRead(TObject *AList, const TGqlOperation &AOperation,
                            const std::function<bool(const nlohmann::ordered_json &)> &AReadList,
                            const std::function<void(bool)> &ASetLoaded,
                            const TOnQueryCompletedRef &AOnCompleted,
                            const TOnQueryErrorRef &AOnError);

// The start-up read of a catalogue without waiting for the server: reads as RunAgencyCatalogueRead
// does, on the GUI thread once the reply has come (only while a user is signed in and AList
// exists), then merges the local agency table in; after a failure AClearList empties the list
// (Loaded too) before the merge, which leaves the local table alone. ADone(whether the server's
// list was read) runs last.
void InitializeAgencyCatalogueAsync(TObject *AList, const TGqlOperation &AOperation,
                                    std::function<bool(const nlohmann::ordered_json &)> AReadList,
                                    std::function<void(bool)> ASetLoaded,
                                    std::function<void()> AClearList,
                                    std::function<void(bool ALoaded)> ADone);

// The first visible record whose id (AGetId) is exactly AAgencyId, else the first whose id is
// "unknown", else nullptr.
template <typename TList, typename TGetId>
[[nodiscard]] auto FindAgencyOrUnknown(const TList &AList, const QString &AAgencyId, TGetId AGetId)
    -> decltype(AList.GetItem(0))
{
    for (auto *item : AList) {
        if ((item->*AGetId)() == AAgencyId)
            return item;
    }
    const QString unknown = QStringLiteral("unknown");
    for (auto *item : AList) {
        if ((item->*AGetId)() == unknown)
            return item;
    }
    return nullptr;
}
