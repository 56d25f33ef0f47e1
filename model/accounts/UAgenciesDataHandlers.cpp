/*
 * Completes agency catalogues fetched by GraphQL with two local tables, one for order agencies and
 * one for delivery agencies, read from a JSON resource. Merging adds the local agencies a list
 * lacks, then rebuilds its logos, image indexes and display names. The asynchronous entry point
 * merges after a reply and also after a failed fetch, when the list is cleared first; the blocking
 * one only reads and reports, and leaves merging to its caller. The tables must be loaded before a
 * merge, which AgenciesDataHandler() sees to by initialising the shared handler on access.
 */
#include "UAgenciesDataHandlers.h"

#include "UDeliveryAgencies.h"
#include "UJsonLimits.h"
#include "ULocales.h"
#include "ULoggers.CommonMetadatas.h"
#include "ULoggers.Secrets.h"
#include "ULoggers.h"
#include "UOrderAgencies.h"
#include "URecordOperations.h"
#include "UResourceUtils.h"

#include <QFile>

#include <algorithm>
#include <memory>

namespace {

using json = nlohmann::ordered_json;

// Serves both as the id part of the fallback logo's file name and as the last part of the fallback
// name's locale key.
const QString kUnknownAgencyId = QStringLiteral("unknown");

// A value of the table as text: strings as they are, numbers and Booleans as their JSON text,
// anything else empty.
QString ValueText(const json &AObject, const char *AKey)
{
    const auto it = AObject.find(AKey);
    if (it == AObject.end() || it->is_null() || it->is_object() || it->is_array())
        return {};
    // Strings are taken out before dump(), which would keep the JSON quotes around them.
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>());
    return QString::fromStdString(it->dump());
}

// Going through the text form accepts both 15 and "15" as 15. A missing key, true, 2.5, "abc" or a
// number beyond the range of int gives 0.
int ValueInt(const json &AObject, const char *AKey)
{
    bool ok = false;
    const int value = ValueText(AObject, AKey).trimmed().toInt(&ok);
    return ok ? value : 0;
}

// Each array element gives one entry, in the array's order. AWithMinutes is set for order agencies
// only; delivery entries keep the defaults of the two minute fields.
std::vector<TLocalAgency> ReadTable(const json &AArray, bool AWithMinutes)
{
    std::vector<TLocalAgency> table;
    table.reserve(AArray.size());
    for (const json &element : AArray) {
        TLocalAgency agency;
        if (element.is_object()) {
            agency.AgencyId = ValueText(element, "agencyId");
            agency.AgencyName = ValueText(element, "agencyName");
            agency.AgencyPhone = ValueText(element, "phone");
            if (AWithMinutes) {
                agency.AgencyAutoRejectMinute = ValueInt(element, "autoRejectMinutes");
                agency.AgencyReservedOrderDisplayTime =
                    ValueInt(element, "reservedOrderDisplayTime");
            }
        }
        table.push_back(agency);
    }
    return table;
}

// Takes the first entry whose id matches exactly, case included. The pointer leads into ATable, so
// it must not outlive a change to that table.
const TLocalAgency *FindLocal(const std::vector<TLocalAgency> &ATable, const QString &AAgencyId)
{
    for (const TLocalAgency &agency : ATable) {
        if (agency.AgencyId == AAgencyId)
            return &agency;
    }
    return nullptr;
}

} // namespace

QString TAgencyLogo::SourceImage(int AScale) const
{
    // Scales count from 1 and the array from 0, so scale 2 reads index 1. Scales outside the range
    // are pulled to the nearest end: 0 or -3 reads index 0, and one above kScaleCount reads the
    // last image.
    const int index = std::clamp(AScale, 1, kScaleCount) - 1;
    return SourceImages[static_cast<std::size_t>(index)];
}

const TAgencyLogo *TAgencyLogoImages::Items(int AIndex) const
{
    // An index out of range gives nullptr, which ImagePath turns into an empty path. The pointer
    // leads into FItems, so do not keep it across a later Add or a clearing of the images.
    if (AIndex < 0 || AIndex >= Count())
        return nullptr;
    return &FItems[static_cast<std::size_t>(AIndex)];
}

int TAgencyLogoImages::IndexOf(const QString &AName) const
{
    for (int i = 0; i < Count(); ++i) {
        // Add does not check for a name already present; with duplicates the first index is
        // returned.
        if (FItems[static_cast<std::size_t>(i)].Name == AName)
            return i;
    }
    return -1;
}

QString TAgencyLogoImages::ImagePath(int AIndex, int AScale) const
{
    const TAgencyLogo *logo = Items(AIndex);
    return logo ? logo->SourceImage(AScale) : QString();
}

TAgencyLogo &TAgencyLogoImages::Add(const QString &AName)
{
    // The image paths start empty and are filled by AddAgencyLogo through the returned reference,
    // which should be used before the next Add.
    FItems.push_back(TAgencyLogo{AName, {}});
    return FItems.back();
}

TAgenciesDataHandler::TAgenciesDataHandler()
    : FLogoFolder(QStringLiteral(":/images/")),
      FLocaleLookup([](const QString &APath) { return LocaleText(APath); })
{
}

void TAgenciesDataHandler::InitializeHandler()
{
    InitializeHandlerFromText(
        ResourceUtil().LoadStringResource(QStringLiteral("json_agencies"), true));
}

void TAgenciesDataHandler::InitializeHandlerFromText(const QString &AText)
{
    // Lowered while the tables are being replaced: if an exception leaves this method, the next
    // AgenciesDataHandler() call initialises again.
    FInitialized = false;
    const json root = ParseBoundedJson(AText.toStdString());
    // Empty, unparsable or non-object text leaves both tables as they were. Each table is also
    // replaced on its own, so a document with only "orderAgencies" does not touch the delivery
    // table.
    if (!AText.isEmpty() && !root.is_discarded() && root.is_object()) {
        if (const auto it = root.find("orderAgencies"); it != root.end() && it->is_array())
            FLocalOrderAgencies = ReadTable(*it, true);
        if (const auto it = root.find("deliveryAgencies"); it != root.end() && it->is_array())
            FLocalDeliveryAgencies = ReadTable(*it, false);
    }
    // Set even when the text gave no table; otherwise each AgenciesDataHandler() call would load
    // and parse the resource again.
    FInitialized = true;
}

bool TAgenciesDataHandler::Knows(const std::vector<TLocalAgency> &ATable, const QString &AAgencyId)
{
    return FindLocal(ATable, AAgencyId) != nullptr;
}

// Builds the file name without folder or extension: an order agency with the id part "Abc" at
// scale 2 gives "logo_order_abc_2x". The whole name is lowered, id included, so the image files
// must have lower-case names.
QString TAgenciesDataHandler::LogoResourceName(TAgencyType AType, const QString &AIdPart,
                                               int AScale)
{
    // Indexed by scale minus one, so it needs an entry for each scale up to
    // TAgencyLogo::kScaleCount.
    static const char *const kSuffixes[] = {"", "_2x", "_3x"};
    const int index = std::clamp(AScale, 1, TAgencyLogo::kScaleCount) - 1;
    return (QStringLiteral("logo_")
            + (AType == TAgencyType::agtOrderAgency ? QStringLiteral("order_")
                                                    : QStringLiteral("delivery_"))
            + AIdPart + QLatin1String(kSuffixes[index]))
        .toLower();
}

void TAgenciesDataHandler::AddAgencyLogo(TAgencyLogoImages *ALogoImages, TAgencyType AType,
                                         const QString &AAgencyId) const
{
    if (ALogoImages == nullptr)
        return;
    // Filed under the agency's real id even when its pictures turn out to be the fallback ones, so
    // IndexOf still finds it by that id.
    TAgencyLogo &logo = ALogoImages->Add(AAgencyId);
    const auto &table =
        AType == TAgencyType::agtOrderAgency ? FLocalOrderAgencies : FLocalDeliveryAgencies;
    // An id that is not in the local table goes straight to the fallback logo, without a look for
    // a file of its own.
    const QString idPart = Knows(table, AAgencyId) ? AAgencyId : kUnknownAgencyId;
    for (int scale = 1; scale <= TAgencyLogo::kScaleCount; ++scale) {
        QString path =
            FLogoFolder + LogoResourceName(AType, idPart, scale) + QStringLiteral(".png");
        // A known agency may lack an image at one scale only. The fallback is chosen per scale, so
        // its other scales keep their own pictures.
        if (!QFile::exists(path)) {
            path = FLogoFolder + LogoResourceName(AType, kUnknownAgencyId, scale)
                   + QStringLiteral(".png");
            // With no fallback image either there is nothing to show, so this raises;
            // InitializeAgencies catches and logs it.
            if (!QFile::exists(path))
                throw Exception(QStringLiteral("missing logo image ") + path);
        }
        logo.SourceImages[static_cast<std::size_t>(scale - 1)] = path;
    }
}

// Chooses in three steps. An id in the local table takes its localised name, even if the server
// sent another: prefix "agencies.orderAgencies." and id "abc" look up
// "agencies.orderAgencies.abc". Any other id takes the server's name, and if that is empty, the
// localised text for an unknown agency.
QString TAgenciesDataHandler::DisplayName(const std::vector<TLocalAgency> &ATable,
                                          const QString &AKeyPrefix, const QString &AAgencyId,
                                          const QString &AServerName) const
{
    if (Knows(ATable, AAgencyId))
        return FLocaleLookup(AKeyPrefix + AAgencyId);
    if (!AServerName.isEmpty())
        return AServerName;
    return FLocaleLookup(AKeyPrefix + kUnknownAgencyId);
}

// Works in two passes: first the local agencies are brought into AList, then logos, indexes and
// names are set for all its records, including those only the server knows.
void TAgenciesDataHandler::MergeOrderAgencies(TOrderAgencyList &AList)
{
    for (const TLocalAgency &entry : FLocalOrderAgencies) {
        TOrderAgency *known = nullptr;
        for (TOrderAgency *record : AList) {
            if (record->GetOrderAgencyId() == entry.AgencyId) {
                known = record;
                break;
            }
        }
        if (known != nullptr) {
            // The server's data wins for an agency it sent; the local table only fills in an empty
            // phone number.
            if (known->GetOrderAgencyPhone().isEmpty())
                known->SetOrderAgencyPhone(entry.AgencyPhone);
            continue;
        }
        auto record = std::make_unique<TOrderAgency>();
        record->SetOrderAgencyId(entry.AgencyId);
        record->SetOrderAgencyName(entry.AgencyName);
        record->SetOrderAgencyPhone(entry.AgencyPhone);
        record->SetOrderAgencyRejectTime(entry.AgencyAutoRejectMinute);
        record->SetReservedOrderDisplayTime(entry.AgencyReservedOrderDisplayTime);
        // The local table has no values for these four fields, so an agency known only from it
        // gets false and 0.
        record->SetIsClientMappable(false);
        record->SetIsManageStoreOnOff(false);
        record->SetCreatedAt(0);
        record->SetUpdatedAt(0);
        // The list takes the record over only when AddItem returns true; if it refuses, the
        // unique_ptr frees the record.
        if (AList.AddItem(record.get()))
            record.release();
    }
    // Starting from no logos and adding one per record in list order makes logo i belong to record
    // i, which the image index set below relies on. Logos left from an earlier merge would shift
    // that match.
    AList.LogoImages().Clear();
    const QString prefix = QStringLiteral("agencies.orderAgencies.");
    for (int i = 0; i < AList.Count(); ++i) {
        TOrderAgency *record = AList.Items(i);
        AddAgencyLogo(&AList.LogoImages(), TAgencyType::agtOrderAgency, record->GetOrderAgencyId());
        record->SetImageIndex(i);
        record->SetAgencyName(DisplayName(FLocalOrderAgencies, prefix, record->GetOrderAgencyId(),
                                          record->GetOrderAgencyName()));
    }
}

// Takes the same two passes as MergeOrderAgencies, but leaves a record the server sent as it is in
// the first pass, an empty phone number included.
void TAgenciesDataHandler::MergeDeliveryAgencies(TDeliveryAgencyList &AList)
{
    for (const TLocalAgency &entry : FLocalDeliveryAgencies) {
        if (AList.Exists(entry.AgencyId))
            continue;
        auto record = std::make_unique<TDeliveryAgency>();
        record->SetDeliveryAgencyId(entry.AgencyId);
        record->SetDeliveryAgencyName(entry.AgencyName);
        record->SetDeliveryAgencyOwnerName(QString());
        record->SetDeliveryAgencyBusinessNumber(QString());
        record->SetDeliveryAgencyPhone(entry.AgencyPhone);
        record->SetIsReservationPossible(false);
        record->SetCreatedAt(0);
        record->SetUpdatedAt(0);
        // As with order agencies, ownership passes only when the list accepts the record.
        if (AList.AddItem(record.get()))
            record.release();
    }
    // Must come before the loop, so that the logo added for record i lands at index i.
    AList.LogoImages().Clear();
    const QString prefix = QStringLiteral("agencies.deliveryAgencies.");
    for (int i = 0; i < AList.Count(); ++i) {
        TDeliveryAgency *record = AList.Items(i);
        AddAgencyLogo(&AList.LogoImages(), TAgencyType::agtDeliveryAgency,
                      record->GetDeliveryAgencyId());
        record->SetImageIndex(i);
        record->SetAgencyName(DisplayName(FLocalDeliveryAgencies, prefix,
                                          record->GetDeliveryAgencyId(),
                                          record->GetDeliveryAgencyName()));
    }
}

// The list's real type selects the merge; null or an object of another type is left alone.
// Exceptions are logged and go no further, so callers get no sign of a failed merge, and the list
// keeps what was done up to that point.
void TAgenciesDataHandler::InitializeAgencies(TObject *AAgencies)
{
    try {
        if (auto *orders = dynamic_cast<TOrderAgencyList *>(AAgencies))
            MergeOrderAgencies(*orders);
        else if (auto *deliveries = dynamic_cast<TDeliveryAgencyList *>(AAgencies))
            MergeDeliveryAgencies(*deliveries);
    } catch (const std::exception &e) {
        LoggerHandler().Error(
            QStringLiteral("AGENCY_INFO_INITIALIZATION_FAILED"),
            QStringLiteral("failed to initialize agency information"),
            CommonMetaData().MakeMetaData({CommonMetaData().GetSystemInformation(),
                                           CommonMetaData().GetExceptionMetaData(e)}));
    }
}

TAgenciesDataHandler &AgenciesDataHandler()
{
    static TAgenciesDataHandler handler;
    // Tested on each call, not just the first, so a load that ended in an exception is tried
    // again.
    if (!handler.Initialized())
        handler.InitializeHandler();
    return handler;
}

namespace {

// A catalogue's reply read with AReadList; one it cannot read is logged and answered as
// CLIENT_EXCEPTION (false). ALoaded: what AReadList said.
bool ReadAgencyCatalogueReply(const TGqlOperation &AOperation,
                              const std::function<bool(const json &)> &AReadList,
                              const json &AResult, TGqlErrors &AErrors, const QString &AContent,
                              bool &ALoaded)
{
    try {
        // Two results are kept apart: returning true says the reply could be read without an
        // exception, while ALoaded holds AReadList's own answer, which may still be false.
        ALoaded = AReadList(AResult);
        return true;
    } catch (const std::exception &e) {
        const QString message = RecordExceptionText(e);
        LoggerHandler().Warn(
            QStringLiteral("MODEL_GQL_ERROR"),
            QStringLiteral("Exception occured at ") + AOperation.Label + QStringLiteral(" : ")
                + TLogSecrets::RedactText(message),
            CommonMetaData().MakeMetaData(
                {CommonMetaData().GetGqlMetaData(AOperation.QueryId.section(QLatin1Char('.'), 0, 0),
                                                 GqlVariablesText(AOperation.Variables), AContent),
                 CommonMetaData().GetExceptionMetaData(e)}));
        // Errors collected earlier are dropped, so the caller sees the CLIENT_EXCEPTION entry
        // alone.
        AErrors.Clear();
        AErrors.AddError({}, QStringLiteral("CLIENT_EXCEPTION"), message, {});
        return false;
    }
}

} // namespace

// Ends in one of two ways. On failure AOnError is called and ASetLoaded is not, so the loaded
// state stays as it was. Otherwise ASetLoaded and then AOnCompleted are called, even when
// AReadList answered false, so a false return alone does not mean that AOnError ran. Both
// completion handlers may be empty, but ASetLoaded must be callable.
bool RunAgencyCatalogueRead(TObject *AList, const TGqlOperation &AOperation,
                            const std::function<bool(const nlohmann::ordered_json &)> &AReadList,
                            const std::function<void(bool)> &ASetLoaded,
                            const TOnQueryCompletedRef &AOnCompleted,
                            const TOnQueryErrorRef &AOnError)
{
    bool loaded = false;
    const auto read = [&](const json &AResult, TGqlErrors &AErrors, QString &AContent) {
        return ReadAgencyCatalogueReply(AOperation, AReadList, AResult, AErrors, AContent, loaded);
    };
    QString content;
    TGqlErrors errors;
    if (!RunGqlOperation(AOperation, read, content, errors)) {
        if (AOnError)
            AOnError(AList, 0, errors, content);
        return false;
    }
    // Set before AOnCompleted, so that the handler already finds the new state.
    ASetLoaded(loaded);
    if (AOnCompleted)
        AOnCompleted(AList);
    return loaded;
}

// Only ADone may be empty; the other three functions are called without a check.
void InitializeAgencyCatalogueAsync(TObject *AList, const TGqlOperation &AOperation,
                                    std::function<bool(const nlohmann::ordered_json &)> AReadList,
                                    std::function<void(bool)> ASetLoaded,
                                    std::function<void()> AClearList,
                                    std::function<void(bool ALoaded)> ADone)
{
    // Shared because this function returns without waiting for the reply: the reading step writes
    // the flag and the completion step reads it later, when a plain local variable would be gone.
    auto loaded = std::make_shared<bool>(false);
    RunGqlOperationAsync(
        AList, AOperation,
        [AOperation, read = std::move(AReadList), loaded](const json &AResult, TGqlErrors &AErrors,
                                                          QString &AContent) {
            return ReadAgencyCatalogueReply(AOperation, read, AResult, AErrors, AContent, *loaded);
        },
        [AList, loaded, setLoaded = std::move(ASetLoaded), ADone](TObject *) {
            setLoaded(*loaded);
            // Merging comes before ADone, so ADone sees the local agencies, logos and names in
            // place. It also runs when AReadList answered false.
            AgenciesDataHandler().InitializeAgencies(AList);
            if (ADone)
                ADone(*loaded);
        },
        [AList, clear = std::move(AClearList), ADone](TObject *, int, const TGqlErrors &,
                                                      const QString &) {
            // The local table alone.
            clear();
            // With the list cleared, the merge adds the local agencies as new records. ADone still
            // gets false, which here means that the server's catalogue was not loaded, not that
            // the list is empty.
            AgenciesDataHandler().InitializeAgencies(AList);
            if (ADone)
                ADone(false);
        });
}
