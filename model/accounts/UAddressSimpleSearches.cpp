/*
 * Holds address records and the list that fills itself with them, either from a GraphQL query for
 * deliverable areas or from a REST address search in two versions. For a REST search, a static
 * body builder makes the JSON, PostDetailSearch sends it with the identifying headers, and
 * HandleDetailReply loads the reply's "data" into the list before it calls the caller back. The
 * area query instead loads, sorts and marks the list as loaded inside its reply reader, guarded by
 * a serial number that ClearList also advances. The remaining list methods are linear lookups over
 * whatever the list holds at the time.
 */
#include "UAddressSimpleSearches.h"

#include "UFendixModel.JsonStream.h"
#include "ULoggers.Secrets.h"

#include "UDataAccess.Endpoints.h"
#include "UDataAccess.RestApiModules.h"
#include "UEnvironments.h"
#include "UJsonLimits.h"
#include "UJsonUtils.h"
#include "ULoggers.CommonMetadatas.h"
#include "ULoggers.h"
#include "URecordOperations.h"
#include "UReplyValues.h"
#include "UStoreCustomerAddresses.h"
#include "UVariantUtils.h"

#include <QCryptographicHash>
#include <QNetworkInterface>

#include <memory>

namespace {

using json = nlohmann::ordered_json;

const QString kRestError = QStringLiteral("EXTERNAL_REST_API_ERROR");
const QString kSearchPathV1 = QStringLiteral("/api/address/search");
const QString kSearchPathV2 = QStringLiteral("/api/v2/address/search");

// Finds the text's position in the enum's wire strings and casts it to the enum, so the strings
// have to stand in the order of the enumerators, counted from 0. The match is exact, including
// case, and unknown text gives btNone.
TBuildingType BuildingTypeOf(const QString &AText)
{
    const auto &strings = TEnumWire<TBuildingType>::Strings;
    for (std::size_t i = 0; i < strings.size(); ++i) {
        if (AText == QLatin1String(strings[i].data(), static_cast<qsizetype>(strings[i].size())))
            return static_cast<TBuildingType>(i);
    }
    return TBuildingType::btNone;
}

// The second value counts only beside a first one: "A" and "B" give ["A","B"], "A" and "" give
// ["A"], while "" and "B" add no key at all.
void PutChoseong(json &ABody, const QString &AChoseong, const QString &ADoubleChoseong)
{
    if (AChoseong.isEmpty())
        return;
    json choseong = json::array({AChoseong.toStdString()});
    if (!ADoubleChoseong.isEmpty())
        choseong.push_back(ADoubleChoseong.toStdString());
    ABody["choseong"] = std::move(choseong);
}

void PutIfNotEmpty(json &ABody, const char *AKey, const QString &AValue)
{
    if (!AValue.isEmpty())
        ABody[AKey] = AValue.toStdString();
}

// Unlike the optional members, these three are written even when they are empty, so the keys are
// present in each body built from an area.
void PutArea(json &ABody, const QString &ASido, const QString &ASiGunGu,
             const QString &AEupMyeonDong)
{
    ABody["siDo"] = ASido.toStdString();
    ABody["siGunGu"] = ASiGunGu.toStdString();
    ABody["eupMyeonDong"] = AEupMyeonDong.toStdString();
}

// Both version 2 bodies end with these fixed options, where the version 1 bodies carry "_limit"
// and "_offset".
void PutV2Options(json &ABody)
{
    ABody["includeAdditionalSearch"] = json::array({"CUSTOM_ADDRESS"});
    ABody["responseOptions"] = json::array({"ENTRANCE_LOCATION"});
}

// A reply text fit for a log: address members masked when it is JSON.
QString LoggableReply(const QString &AResponse)
{
    const auto parsed = ParseBoundedJson(AResponse.toStdString());
    // Text that does not parse has no members to mask by name, so it goes through the plain text
    // redaction instead.
    if (parsed.is_discarded())
        return TLogSecrets::RedactText(AResponse);
    // The replace handler puts a substitute character in place of invalid UTF-8, where the default
    // handler would throw and the log entry would be lost.
    return QString::fromStdString(TStoreCustomerAddress::MaskedForLog(parsed).dump(
        -1, ' ', false, json::error_handler_t::replace));
}

} // namespace

// ---------------------------------------------------------------------------------------------

TAddressSimpleSearch::TAddressSimpleSearch() : TFendixModelBase(ModelClass()) {}

const TModelClass &TAddressSimpleSearch::ModelClass()
{
    // Built once, on the first call, and shared by all items. Each row ties a field index to its
    // JSON key and type, and originSeq is the one field marked not null. "buildingTypes" has no
    // row because it is a list: Clear, FromJson, FromModel and ToJson each handle it beside the
    // base class, and another member kept outside this table would need the same four additions.
    static const TModelClass modelClass(
        QStringLiteral("UAddressSimpleSearches.TAddressSimpleSearch"),
        {
            {kSiDo, "siDo", TFieldType::ftString},
            {kSiGunGu, "siGunGu", TFieldType::ftString},
            {kEupMyeonDong, "eupMyeonDong", TFieldType::ftString},
            {kAdmDongName, "admDongName", TFieldType::ftString},
            {kRi, "ri", TFieldType::ftString},
            {kChoseong, "choseong", TFieldType::ftString},
            {kAreaCode, "areaCode", TFieldType::ftString},
            {kOriginSeq, "originSeq", TFieldType::ftInteger, TFieldFlag::fdNotNull},
            {kMainLandNumber, "mainLandNumber", TFieldType::ftInteger},
            {kSubLandNumber, "subLandNumber", TFieldType::ftInteger},
            {kBuildingName, "buildingName", TFieldType::ftString},
            {kBuildingNameDetail, "buildingNameDetail", TFieldType::ftString},
            {kJibunAddress, "jibunAddress", TFieldType::ftString},
            {kRoadAddress, "roadAddress", TFieldType::ftString},
            {kRoadName, "roadName", TFieldType::ftString},
            {kMainBuildingNumber, "mainBuildingNumber", TFieldType::ftInteger},
            {kSubBuildingNumber, "subBuildingNumber", TFieldType::ftInteger},
            {kLocation, "location", TFieldType::ftCoordinate},
            {kSml, "sml", TFieldType::ftDouble},
            {kAddressType, "addressType", TFieldType::ftString},
            {kBookmarkedAt, "bookmarkedAt", TFieldType::ftDateTime},
        });
    return modelClass;
}

// The base class knows nothing of FBuildingTypes, so without this override a cleared item would
// keep its old building types.
void TAddressSimpleSearch::Clear()
{
    TFendixModelBase::Clear();
    FBuildingTypes.clear();
}

// Lets the base class read the table's fields, then reads "buildingTypes" by hand. An absent or
// null key leaves the present types as they are and does not count as a failure. A value that is
// not an array gives false, though the other fields have been read by then.
bool TAddressSimpleSearch::FromJson(const json &AJson)
{
    const bool result = TFendixModelBase::FromJson(AJson);
    if (!result || !AJson.is_object())
        return result;
    const auto it = AJson.find("buildingTypes");
    if (it == AJson.end() || it->is_null())
        return result;
    if (!it->is_array())
        return false;
    FBuildingTypes.clear();
    for (const json &element : *it) {
        // The element's JSON text without its quotes, so "APARTMENT" and APARTMENT read alike.
        QString text = ReplyValues::JsonText(element);
        text.remove(QLatin1Char('"'));
        // An unknown name is kept as btNone and not skipped, so the list has as many entries as
        // the array.
        FBuildingTypes.append(BuildingTypeOf(text));
    }
    return result;
}

// The building types are replaced outright whatever AAssignOp says, and only when the source is an
// address too; from another kind of model this item keeps its own.
bool TAddressSimpleSearch::FromModel(const TFendixModelBase &AModel, TAssignOp AAssignOp)
{
    const bool result = TFendixModelBase::FromModel(AModel, AAssignOp);
    if (const auto *source = dynamic_cast<const TAddressSimpleSearch *>(&AModel))
        FBuildingTypes = source->FBuildingTypes;
    return result;
}

TFendixModelBase::json TAddressSimpleSearch::ToJson() const
{
    json result = TFendixModelBase::ToJson();
    // An empty list writes no key, not an empty array. FromJson accepts the absent key.
    if (result.is_object() && !FBuildingTypes.isEmpty()) {
        json types = json::array();
        for (const TBuildingType type : FBuildingTypes)
            types.push_back(EnumToWire(type).toStdString());
        result["buildingTypes"] = std::move(types);
    }
    return result;
}

// ---------------------------------------------------------------------------------------------

TAddressComparer::TAddressComparer(const QStringList &ASortFields,
                                   const std::vector<bool> &AAscends)
    : FSortFields(ASortFields), FAscends(AAscends)
{
}

// Goes through the fields in order and lets the first one that differs decide; 0 means that all of
// them are equal. With "siDo" ascending, "A" against "B" gives -1, and descending it gives 1.
int TAddressComparer::Compare(TAddressSimpleSearch *ALeft, TAddressSimpleSearch *ARight) const
{
    for (qsizetype i = 0; i < FSortFields.size(); ++i) {
        const auto index = static_cast<std::size_t>(i);
        // A field without a matching direction sorts descending: two fields with {true} sort the
        // first ascending and the second descending.
        const bool ascend = index < FAscends.size() && FAscends[index];
        const int order =
            VarCompare(ALeft->GetFieldValue(FSortFields[i]), ARight->GetFieldValue(FSortFields[i]));
        if (order < 0)
            return ascend ? -1 : 1;
        if (order > 0)
            return ascend ? 1 : -1;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------

TAddressSimpleSearchList::~TAddressSimpleSearchList()
{
    // The class name binds the call to this version at compile time, as virtual dispatch in a
    // destructor would not reach a further derived class anyway.
    TAddressSimpleSearchList::ClearList();
}

// Besides emptying the list, this makes any area read still under way out of date, because its
// request number no longer matches the serial.
void TAddressSimpleSearchList::ClearList()
{
    TFendixModelList<TAddressSimpleSearch>::ClearList();
    FLoaded = false;
    ++FAreaReadSerial;
}

void TAddressSimpleSearchList::Sort(const QStringList &ASortFields,
                                    const std::vector<bool> &AAscends)
{
    const TAddressComparer comparer(ASortFields, AAscends);
    // The lambda only borrows the comparer, which lives until this method returns.
    TFendixModelList<TAddressSimpleSearch>::Sort(
        [&comparer](TAddressSimpleSearch *ALeft, TAddressSimpleSearch *ARight) {
            return comparer.Compare(ALeft, ARight);
        });
}

// Asks for the areas of one store and agency and fills this list from the reply. FLoaded is false
// from the moment of the call and turns true only once a current reply has been read and sorted,
// so it stays false after an unreadable one.
void TAddressSimpleSearchList::ReadAvailableDongAsync(int AStoreId,
                                                      const QString &ADeliveryAgnecyId,
                                                      TOnQueryCompletedRef AOnCompleted,
                                                      TOnQueryErrorRef AOnError)
{
    FLoaded = false;
    TGqlOperation op =
        MakeRecordOperation(TGqlOperationKind::gokQuery, QStringLiteral("deliveryPossibleArea.gql"),
                            QStringLiteral("TAddressSimpleSearchList.ReadAvailableDongAsync"));
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.storeId"), AStoreId);
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.deliveryAgencyId"),
                     ADeliveryAgnecyId);
    // Only the reply to the read sent last is read: one that answers after a later read or a
    // clear (another store, or a store without the agency) would bring back areas not asked for.
    const std::uint64_t request = ++FAreaReadSerial;
    // A reply that cannot be read is logged here and reported with the call's own errors.
    TGqlReadReply read = [this, request](const json &AResult, TGqlErrors &, QString &) {
        // If one read took number 5 and the next took 6, the reply to the first finds 5 against 6
        // and stops here. Returning true leaves the list, FLoaded and the hook alone without
        // marking the reply as unreadable.
        if (request != FAreaReadSerial)
            return true;
        try {
            FromReplyJson(AResult);
        } catch (const std::exception &e) {
            LoggerHandler().Error(
                kRestError,
                QStringLiteral(
                    "Exception occurred at TAddressSimpleSearchList.ReadAvailableDongAsync : ")
                    + RecordExceptionText(e),
                CommonMetaData().MakeMetaData({CommonMetaData().GetExceptionMetaData(e)}));
            return false;
        }
        // Sorts from the widest area to the narrowest, so places of one "siDo" stand together,
        // then those of one "siGunGu" within it.
        Sort({QStringLiteral("siDo"), QStringLiteral("siGunGu"), QStringLiteral("eupMyeonDong"),
              QStringLiteral("ri")},
             {true, true, true, true});
        FLoaded = true;
        // Called last, so the hook finds the list sorted and already marked as loaded.
        if (FOnAfterDongLoading)
            FOnAfterDongLoading(this);
        return true;
    };
    RunGqlOperationAsync(this, op, std::move(read), std::move(AOnCompleted), std::move(AOnError));
}

// Builds the body for a search within one named area. Empty optional texts leave their keys out,
// so the service sees no blank conditions for them, while the three area keys are always there.
json TAddressSimpleSearchList::DetailBodyV1(const QString &ASido, const QString &ASiGunGu,
                                            const QString &AEupMyeonDong, const QString &ARi,
                                            const QString &AChoseong,
                                            const QString &ADoubleChoseong,
                                            const QString &ASearchWord,
                                            const QString &ABuildingType)
{
    json body = json::object();
    PutArea(body, ASido, ASiGunGu, AEupMyeonDong);
    PutIfNotEmpty(body, "ri", ARi);
    PutChoseong(body, AChoseong, ADoubleChoseong);
    PutIfNotEmpty(body, "buildingType", ABuildingType);
    PutIfNotEmpty(body, "searchWord", ASearchWord);
    // Fixed values: a search asks for up to 100 entries from the start, and no later page is
    // requested here.
    body["_limit"] = 100;
    body["_offset"] = 0;
    return body;
}

// The counterpart of DetailBodyV1 for a search over ready-made filters: AFilters goes in unchanged
// under "filters" and takes the place of the single area's keys, "ri" included.
json TAddressSimpleSearchList::FiltersBodyV1(const json &AFilters, const QString &AChoseong,
                                             const QString &ADoubleChoseong,
                                             const QString &ASearchWord,
                                             const QString &ABuildingType)
{
    json body = json::object();
    body["filters"] = AFilters;
    PutChoseong(body, AChoseong, ADoubleChoseong);
    PutIfNotEmpty(body, "buildingType", ABuildingType);
    PutIfNotEmpty(body, "searchWord", ASearchWord);
    body["_limit"] = 100;
    body["_offset"] = 0;
    return body;
}

// Takes the same conditions as DetailBodyV1 but ends with the version 2 options and sends no limit
// or offset.
json TAddressSimpleSearchList::DetailBodyV2(const QString &ASido, const QString &ASiGunGu,
                                            const QString &AEupMyeonDong, const QString &ARi,
                                            const QString &AChoseong,
                                            const QString &ADoubleChoseong,
                                            const QString &ASearchWord,
                                            const QString &ABuildingType)
{
    json body = json::object();
    PutArea(body, ASido, ASiGunGu, AEupMyeonDong);
    PutIfNotEmpty(body, "ri", ARi);
    PutChoseong(body, AChoseong, ADoubleChoseong);
    PutIfNotEmpty(body, "searchWord", ASearchWord);
    PutIfNotEmpty(body, "buildingType", ABuildingType);
    PutV2Options(body);
    return body;
}

// Combines the "filters" member of FiltersBodyV1 with the version 2 options. AFilters is not
// checked here, so its shape is up to the caller.
json TAddressSimpleSearchList::FiltersBodyV2(const json &AFilters, const QString &AChoseong,
                                             const QString &ADoubleChoseong,
                                             const QString &ASearchWord,
                                             const QString &ABuildingType)
{
    json body = json::object();
    body["filters"] = AFilters;
    PutChoseong(body, AChoseong, ADoubleChoseong);
    PutIfNotEmpty(body, "searchWord", ASearchWord);
    PutIfNotEmpty(body, "buildingType", ABuildingType);
    PutV2Options(body);
    return body;
}

// Uses the first network interface, in the order Qt lists them, that is not loopback and has a
// usable hardware address. Without one the result is empty, and PostDetailSearch still sends the
// header with that empty value.
QString TAddressSimpleSearchList::UserIdentifier()
{
    for (const QNetworkInterface &entry : QNetworkInterface::allInterfaces()) {
        if (entry.flags().testFlag(QNetworkInterface::IsLoopBack))
            continue;
        const QString mac = entry.hardwareAddress();
        // Six pairs of hex digits with five separators make 17 characters (6 * 2 + 5). This passes
        // over interfaces with no address or one of another length, and the all-zero address,
        // which would not tell machines apart.
        if (mac.size() != 17 || mac == QLatin1String("00:00:00:00:00:00"))
            continue;
        return HashedUserIdentifier(mac);
    }
    return {};
}

// Brings the address to one spelling before hashing, so "aa:bb:cc:00:11:22" and
// "AA-BB-CC-00-11-22" give the same 64 hex digits. A change to the prefix, the case or the
// separator would give every machine a new id.
QString TAddressSimpleSearchList::HashedUserIdentifier(const QString &AMac)
{
    // The service tells one machine from another by this id; the hardware address itself never
    // leaves the machine.
    const QByteArray text = QByteArrayLiteral("dalvenor-address-search:")
                            + AMac.toUpper().replace(QLatin1Char(':'), QLatin1Char('-')).toLatin1();
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex());
}

// The four public searches differ only in path and body builder; sending, reply handling and
// errors are shared through PostDetailSearch. The path and the builder have to be of the same
// version.
void TAddressSimpleSearchList::ReadDetailAddressV1Async(
    const QString &ASido, const QString &ASiGunGu, const QString &AEupMyeonDong, const QString &ARi,
    const QString &AChoseong, const QString &ADoubleChoseong, const QString &ASearchWord,
    const QString &ABuildingType, TOnRestApiCompletedRef AOnCompleted, TOnRestApiErrorRef AOnError)
{
    PostDetailSearch(kSearchPathV1,
                     DetailBodyV1(ASido, ASiGunGu, AEupMyeonDong, ARi, AChoseong, ADoubleChoseong,
                                  ASearchWord, ABuildingType),
                     std::move(AOnCompleted), std::move(AOnError));
}

void TAddressSimpleSearchList::ReadDetailAddressFiltersV1Async(
    const json &AFilters, const QString &AChoseong, const QString &ADoubleChoseong,
    const QString &ASearchWord, const QString &ABuildingType, TOnRestApiCompletedRef AOnCompleted,
    TOnRestApiErrorRef AOnError)
{
    PostDetailSearch(
        kSearchPathV1,
        FiltersBodyV1(AFilters, AChoseong, ADoubleChoseong, ASearchWord, ABuildingType),
        std::move(AOnCompleted), std::move(AOnError));
}

// Same parameters as the version 1 search, so a caller can change versions without changing its
// arguments.
void TAddressSimpleSearchList::ReadDetailAddressV2Async(
    const QString &ASido, const QString &ASiGunGu, const QString &AEupMyeonDong, const QString &ARi,
    const QString &AChoseong, const QString &ADoubleChoseong, const QString &ASearchWord,
    const QString &ABuildingType, TOnRestApiCompletedRef AOnCompleted, TOnRestApiErrorRef AOnError)
{
    PostDetailSearch(kSearchPathV2,
                     DetailBodyV2(ASido, ASiGunGu, AEupMyeonDong, ARi, AChoseong, ADoubleChoseong,
                                  ASearchWord, ABuildingType),
                     std::move(AOnCompleted), std::move(AOnError));
}

void TAddressSimpleSearchList::ReadDetailAddressFiltersV2Async(
    const json &AFilters, const QString &AChoseong, const QString &ADoubleChoseong,
    const QString &ASearchWord, const QString &ABuildingType, TOnRestApiCompletedRef AOnCompleted,
    TOnRestApiErrorRef AOnError)
{
    PostDetailSearch(
        kSearchPathV2,
        FiltersBodyV2(AFilters, AChoseong, ADoubleChoseong, ASearchWord, ABuildingType),
        std::move(AOnCompleted), std::move(AOnError));
}

// Sends one search and returns at once; the list changes only when the reply comes in. The host
// and the key are looked up on each call, so a changed setting applies from the next search on.
void TAddressSimpleSearchList::PostDetailSearch(const QString &APath, const json &ABody,
                                                TOnRestApiCompletedRef AOnCompleted,
                                                TOnRestApiErrorRef AOnError)
{
    const QByteArray url =
        TRestApiModule::BuildUrl(ServerEndpoint(QStringLiteral("pellow-host")), APath, {});
    const TCustomHeaders headers{
        {QStringLiteral("user-identifier"), UserIdentifier()},
        {QStringLiteral("x-api-key"), Environment().GetValue(QStringLiteral("pellow-apikey"))},
    };
    // Search text with invalid UTF-8 is sent with substitute characters; the default handler would
    // throw here, before either callback could be called.
    const QString body =
        QString::fromStdString(ABody.dump(-1, ' ', false, json::error_handler_t::replace));
    // The reply handler uses this list through a bare pointer, which is why the list's
    // LifetimeToken goes along with the request. Both callbacks are moved into the handler, as
    // they have to outlive this call.
    RestApiModule().ExecuteAsync(
        LifetimeToken(), THttpMethod::hmPost, QStringLiteral("*/*"),
        QStringLiteral("application/json"), url, headers, body,
        [this, onCompleted = std::move(AOnCompleted),
         onError = std::move(AOnError)](int AStatusCode, const QString &AResponse) {
            HandleDetailReply(AStatusCode, AResponse, onCompleted, onError);
        });
}

// Turns one reply into a filled list and AOnCompleted, or into a call of AOnError. Status 200 goes
// on to the reading, 302 and 101 are refused at once, and -1 reaches the reading with its error
// text. Either callback may be empty.
void TAddressSimpleSearchList::HandleDetailReply(int AStatus, const QString &AResponse,
                                                 const TOnRestApiCompletedRef &AOnCompleted,
                                                 const TOnRestApiErrorRef &AOnError)
{
    // Redirects are not followed: a 3xx reply is refused like an error, whatever its body holds,
    // and so is an informational one. A failed transfer (-1) carries its error text, which the
    // reading below refuses.
    if (AStatus >= 300 || (AStatus >= 100 && AStatus < 200)) {
        if (AOnError)
            AOnError(this, AStatus, AResponse);
        return;
    }
    try {
        // Read as a server's reply is read: its numbers as written.
        const TLiteralJson parsed(AResponse.toStdString());
        // Stays in force until the end of the try block, so both FromJson and the JsonText call
        // below work within it. It is declared after the parsed reply it refers to and is
        // therefore destroyed before it.
        const TJsonLiteralScope literals(parsed);
        const json &reply = parsed.Value();
        // Valid JSON without a "data" member is not a result: it drops to the error below and
        // leaves the list as it was.
        if (reply.is_object() && reply.contains("data")) {
            const json &data = reply.at("data");
            FromJson(data);
            // Handed on as the server wrote it: its numbers as written.
            if (AOnCompleted)
                AOnCompleted(this, ReplyValues::JsonText(data));
            return;
        }
        // Only the log gets the masked text; the caller's error handler receives the reply as it
        // came.
        LoggerHandler().Error(kRestError,
                              QStringLiteral("cannot parse pellow open api address data. ")
                                  + LoggableReply(AResponse));
        if (AOnError)
            AOnError(this, AStatus, AResponse);
    } catch (const std::exception &e) {
        LoggerHandler().Error(
            kRestError,
            QStringLiteral(
                "Exception occurred at TAddressSimpleSearchList.ReadDetailAddressAsync : ")
                + RecordExceptionText(e),
            CommonMetaData().MakeMetaData({CommonMetaData().GetExceptionMetaData(e)}));
        // Status 0 and the exception's text take the place of the HTTP status and the reply, so a
        // 200 reply with a broken body reaches the caller as 0.
        if (AOnError)
            AOnError(this, 0, RecordExceptionText(e));
    }
}

// An address is identified by area code, sequence number and address type together, so two entries
// that differ only in type are different addresses. The first match is returned as the list's own
// item, not a copy, and nullptr means there is none.
TAddressSimpleSearch *TAddressSimpleSearchList::FindAddress(const QString &AAreaCode,
                                                            int AOriginSeq,
                                                            TPellowAddressType AAddressType) const
{
    for (TAddressSimpleSearch *item : *this) {
        if (item->GetAreaCode() == AAreaCode && item->GetOriginSeq() == AOriginSeq
            && item->GetAddressType() == AAddressType)
            return item;
    }
    return nullptr;
}

// Tells only whether this list holds the address and does not look at bookmarkedAt, so the answer
// means "bookmarked" only on a list filled with bookmarks.
bool TAddressSimpleSearchList::IsBookmark(const QString &AAreaCode, int AOriginSeq,
                                          TPellowAddressType AAddressType) const
{
    return FindAddress(AAreaCode, AOriginSeq, AAddressType) != nullptr;
}

bool TAddressSimpleSearchList::IsContainConsonant(const QString &AConsonant) const
{
    for (const TAddressSimpleSearch *item : *this) {
        // Compares the whole text, so an item holding a longer text that merely includes
        // AConsonant does not match.
        if (item->GetChoseong() == AConsonant)
            return true;
    }
    return false;
}

// A stricter test than FindAddress: thirteen values have to agree, among them the land and
// building numbers, the names and the building types. The address type, location and bookmarkedAt
// are not compared, so a bookmarked copy of a search result still counts as the same address. A
// null item is never found.
bool TAddressSimpleSearchList::Exist(const TAddressSimpleSearch *AItem) const
{
    if (AItem == nullptr)
        return false;
    for (const TAddressSimpleSearch *item : *this) {
        if (item->GetAreaCode() == AItem->GetAreaCode()
            && item->GetOriginSeq() == AItem->GetOriginSeq()
            && item->GetEupMyeonDong() == AItem->GetEupMyeonDong()
            && item->GetRi() == AItem->GetRi()
            && item->GetMainLandNumber() == AItem->GetMainLandNumber()
            && item->GetSubLandNumber() == AItem->GetSubLandNumber()
            && item->GetBuildingName() == AItem->GetBuildingName()
            && item->GetJibunAddress() == AItem->GetJibunAddress()
            && item->GetBuildingTypes() == AItem->GetBuildingTypes()
            && item->GetRoadAddress() == AItem->GetRoadAddress()
            && item->GetRoadName() == AItem->GetRoadName()
            && item->GetMainBuildingNumber() == AItem->GetMainBuildingNumber()
            && item->GetSubBuildingNumber() == AItem->GetSubBuildingNumber())
            return true;
    }
    return false;
}

// One list shared by the whole program, created on the first call and destroyed with the other
// statics at exit. Callers get a reference to it, so a search or clear by one of them changes what
// the others see.
TAddressSimpleSearchList &AddressSimpleSearches()
{
    static const std::unique_ptr<TAddressSimpleSearchList> list =
        std::make_unique<TAddressSimpleSearchList>();
    return *list;
}
