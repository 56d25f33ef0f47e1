/*
 * Holds a store's record with its order and delivery agency links, reads and updates it through
 * GraphQL, and searches for stores by business number and phone. GraphQL operations take the
 * current user's token when they are built, and the reply is read back into the record or list
 * that sent them. Two REST calls to an outside account service work differently: they leave the
 * record alone and hand the extracted text to the caller, who passes the token from the first call
 * to the second. Both share one reply handler, which decides between success and error.
 */
#include "UStores.h"

#include "UDataAccess.Endpoints.h"
#include "UDataAccess.GqlOperations.h"
#include "UDataAccess.RestApiModules.h"
#include "UEnvironments.h"
#include "UFendixModel.JsonStream.h"
#include "UJsonUtils.h"
#include "ULoggers.CommonMetadatas.h"
#include "ULoggers.Secrets.h"
#include "ULoggers.h"
#include "URecordOperations.h"
#include "UReplyValues.h"
#include "UUsers.h"

#include <QUrl>

#include <memory>

namespace {

// Must equal the whole managing agency id, while the next value may appear anywhere within it (see
// IsRoadShop).
const QString kSelfManaged = QStringLiteral("self");
const QString kBrisdeck = QStringLiteral("brisdeck");
const QString kRestError = QStringLiteral("EXTERNAL_REST_API_ERROR");
const QString kFormContent = QStringLiteral("application/x-www-form-urlencoded");

// Fills in what the store operations have in common. The token is the one current at this moment,
// so an operation should be built right before it is run. Variables are left for the caller to
// set.
TGqlOperation StoreOperation(TGqlOperationKind AKind, const QString &AQueryId,
                             const QString &ALabel)
{
    TGqlOperation op;
    op.Kind = AKind;
    op.QueryId = AQueryId;
    op.Token = CurrentUser()->GetAccessToken();
    op.Label = ALabel;
    return op;
}

// A REST reply read as a server's reply is read: its numbers as written. Null when the body is
// no JSON the program reads (not JSON, too deep, too large).
std::unique_ptr<const TLiteralJson> ReadReply(const QString &ABody)
{
    try {
        return std::make_unique<const TLiteralJson>(ABody.toStdString());
    } catch (const std::exception &) {
        // Null lets the caller treat an unreadable body like one that lacks the expected key.
        return nullptr;
    }
}

// A REST reply of the agency account service: a status of 300 or more goes to AOnError as it is
// (redirects are not followed, so a 3xx reply is no answer either, whatever its body holds);
// otherwise the body must be a JSON object holding AKey, whose value goes to AOnCompleted.
void HandleAccountReply(TObject *ASender, int AStatus, const QString &ABody, const char *AKey,
                        bool AValueAsText, const QString &AParseFailure, const QString &ALabel,
                        const TOnRestApiCompletedRef &AOnCompleted,
                        const TOnRestApiErrorRef &AOnError)
{
    try {
        if (AStatus >= 300) {
            if (AOnError)
                AOnError(ASender, AStatus, ABody);
            return;
        }
        // A status below 300 is not enough to succeed. A 200 with the body {} fails the test
        // below, is logged, and reaches AOnError as 200 with that body.
        const std::unique_ptr<const TLiteralJson> reply = ReadReply(ABody);
        if (reply != nullptr && reply->Value().is_object() && reply->Value().contains(AKey)) {
            // The value handed on as the server wrote it: a text's content, or its JSON text
            // with every number as written, never as a double prints it again.
            const TJsonLiteralScope literals(*reply);
            // A reference into reply, which therefore has to stay alive until the text has been
            // made.
            const nlohmann::ordered_json &value = reply->Value().at(AKey);
            const QString text =
                AValueAsText ? ReplyValues::Text(value) : ReplyValues::JsonText(value);
            if (AOnCompleted)
                AOnCompleted(ASender, text);
            return;
        }
        // Only the logged copy of the body is redacted; AOnError receives it unchanged.
        LoggerHandler().Error(kRestError, AParseFailure + TLogSecrets::RedactText(ABody));
        if (AOnError)
            AOnError(ASender, AStatus, ABody);
    } catch (const std::exception &e) {
        // Failures while handling the reply are reported with status 0 and the exception's message
        // in place of the body, so a caller can tell them from an HTTP error status.
        LoggerHandler().Error(
            kRestError,
            QStringLiteral("Exception occurred at ") + ALabel + QStringLiteral(" : ")
                + QString::fromUtf8(e.what()),
            CommonMetaData().MakeMetaData({CommonMetaData().GetExceptionMetaData(e)}));
        if (AOnError)
            AOnError(ASender, 0, QString::fromUtf8(e.what()));
    }
}

} // namespace

TStore::TStore() : TFendixModelBase(ModelClass()) {}

TStore::~TStore() = default;

const TModelClass &TStore::ModelClass()
{
    // Built once, on the first call, and shared by the records after that. The names here are also
    // the ones UpdateVariables() asks about when it looks for edited fields. The fdJsonIgnore flag
    // does not keep a field out of an update: countryOfOrigin carries it and is still sent,
    // because UpdateVariables() writes its JSON by hand.
    static const TModelClass modelClass(
        QStringLiteral("UStores.TStore"),
        {
            {kStoreId, "storeId", TFieldType::ftInteger,
             TFieldFlag::fdIdentity | TFieldFlag::fdNotNull},
            {kName, "name", TFieldType::ftString, TFieldFlag::fdNotNull},
            {kPhone, "phone", TFieldType::ftString, TFieldFlag::fdNotNull},
            {kJibunAddress, "jibunAddress", TFieldType::ftString, TFieldFlag::fdNotNull},
            {kRoadAddress, "roadAddress", TFieldType::ftString, TFieldFlag::fdNotNull},
            {kDetailAddress, "detailAddress", TFieldType::ftString, TFieldFlag::fdNotNull},
            {kLocation, "location", TFieldType::ftCoordinate, TFieldFlag::fdNotNull},
            {kProductPrepareTime, "productPrepareTime", TFieldType::ftInteger,
             TFieldFlag::fdNotNull},
            {kOwnerName, "ownerName", TFieldType::ftString, TFieldFlag::fdNotNull},
            {kOwnerPhone, "ownerPhone", TFieldType::ftString},
            {kBusinessNumber, "businessNumber", TFieldType::ftString, TFieldFlag::fdNotNull},
            {kStoreType, "storeType", TFieldType::ftString, TFieldFlag::fdNotNull},
            {kStatus, "status", TFieldType::ftString,
             TFieldFlag::fdNotNull | TFieldFlag::fdJsonIgnore},
            {kManageOrderAgencyId, "manageOrderAgencyId", TFieldType::ftString,
             TFieldFlag::fdNotNull | TFieldFlag::fdJsonIgnore},
            {kCountryOfOrigin, "countryOfOrigin", TFieldType::ftString,
             TFieldFlag::fdNotNull | TFieldFlag::fdJsonIgnore},
            {kIsTaxFreePayPriceApplied, "isTaxFreePayPriceApplied", TFieldType::ftBoolean,
             TFieldFlag::fdNotNull | TFieldFlag::fdJsonIgnore},
            {kIsCancelableAfterAllocation, "isCancelableAfterAllocation", TFieldType::ftBoolean,
             TFieldFlag::fdNotNull | TFieldFlag::fdJsonIgnore},
            {kPurchaseType, "purchaseType", TFieldType::ftString,
             TFieldFlag::fdNotNull | TFieldFlag::fdJsonIgnore},
            {kSaleType, "saleType", TFieldType::ftString,
             TFieldFlag::fdNotNull | TFieldFlag::fdJsonIgnore},
            {kCreatedAt, "createdAt", TFieldType::ftDateTime,
             TFieldFlag::fdNotNull | TFieldFlag::fdJsonIgnore},
            {kUpdatedAt, "updatedAt", TFieldType::ftDateTime, TFieldFlag::fdJsonIgnore},
            {kDeletedAt, "deletedAt", TFieldType::ftDateTime, TFieldFlag::fdJsonIgnore},
        });
    return modelClass;
}

// Both the purchase and the sale side must be of the delivery agency type; one alone is not
// enough.
bool TStore::IsDeliveryAgencyTypeStore() const
{
    return GetPurchaseType() == TStorePurchaseType::purchaseDeliveryAgency
           && GetSaleType() == TStoreSaleType::saleDeliveryAgency;
}

void TStore::Clear()
{
    // The agency lists and the previous status are members outside the field table, so each is
    // reset here beside the base class's fields.
    FOrderAgencyStores.ClearList();
    FDeliveryAgencyStores.ClearList();
    TFendixModelBase::Clear();
    FPrevStatus = TStoresStatus::ssNone;
}

bool TStore::FromJson(const json &AJson)
{
    // Each step runs only if the one before succeeded. Nothing is rolled back: when a child list
    // fails, the fields read before it keep their new values.
    bool result = TFendixModelBase::FromJson(AJson);
    if (result)
        result = ReadChildList(AJson, "orderAgencyStores", FOrderAgencyStores);
    if (result)
        result = ReadChildList(AJson, "deliveryAgencyStores", FDeliveryAgencyStores);
    return result;
}

bool TStore::FromModel(const TFendixModelBase &AModel, TAssignOp AAssignOp)
{
    if (!TFendixModelBase::FromModel(AModel, AAssignOp))
        return false;
    // The source may be another kind of model. It then has no agency lists to give, and the fields
    // the base class assigned are the whole result.
    const auto *source = dynamic_cast<const TStore *>(&AModel);
    if (!source)
        return true;
    try {
        // The agency lists are copied with aoCopy whatever AAssignOp says; that argument governs
        // only the base class's fields. A false from here on does not undo the fields already
        // assigned.
        if (!FOrderAgencyStores.FromModel(source->FOrderAgencyStores, TAssignOp::aoCopy))
            return false;
        return FDeliveryAgencyStores.FromModel(source->FDeliveryAgencyStores, TAssignOp::aoCopy);
    } catch (const std::exception &) {
        return false;
    }
}

bool TStore::IsRoadShop() const
{
    // The first test compares the whole id and the second looks for a part of it: "self" passes
    // the first test, "self-1" does not. Both are case-sensitive.
    const QString manager = GetManageOrderAgencyId();
    return manager == kSelfManaged || manager.contains(kBrisdeck);
}

QString TStore::GetAddress(TAddressType AType) const
{
    // The address type is a preference: when the wanted address is empty the other one is
    // returned, so the result is empty only if both are. An unknown type gives an empty text.
    switch (AType) {
    case TAddressType::atRoad:
        return GetRoadAddress().isEmpty() ? GetJibunAddress() : GetRoadAddress();
    case TAddressType::atJibun:
        return GetJibunAddress().isEmpty() ? GetRoadAddress() : GetJibunAddress();
    default:
        return {};
    }
}

QString TStore::GetSiDo() const
{
    // Takes the text before the first blank, preferring the jibun address: "Seoul Jung-gu 12"
    // gives "Seoul". An address without a blank is returned whole, and one that starts with a
    // blank gives an empty text.
    const QString address = GetJibunAddress().isEmpty() ? GetRoadAddress() : GetJibunAddress();
    const qsizetype blank = address.indexOf(QLatin1Char(' '));
    return blank < 0 ? address : address.left(blank);
}

TDeliveryAgencyStore *TStore::ActiveDeliveryAgencyStore() const
{
    // The order of the names is the order of preference: the first agency for which the list
    // returns a store wins, even if later ones have a store too. The result belongs to the list
    // and is null when none matches.
    for (const char *agency : {"marvento", "sennit", "qorvan"}) {
        if (TDeliveryAgencyStore *store =
                FDeliveryAgencyStores.GetDeliveryAgencyStore(QString::fromLatin1(agency)))
            return store;
    }
    return nullptr;
}

void TStore::ReadStoreAsync(int AStoreId, TOnQueryCompletedRef AOnCompleted,
                            TOnQueryErrorRef AOnError)
{
    // Taken before the request because the reply overwrites the status. Until an answer arrives,
    // or after a failed read, the previous and the current status are the same.
    FPrevStatus = GetStatus();
    TGqlOperation op = StoreOperation(TGqlOperationKind::gokQuery, QStringLiteral("store.gql"),
                                      QStringLiteral("TStore.LoadAsync"));
    op.Variables = json::object();
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.storeId"), AStoreId);
    RunGqlOperationAsync(
        this, op, [this](const json &AResult) { ReadReplyInto(*this, AResult); },
        std::move(AOnCompleted), std::move(AOnError));
}

bool TStore::ReadStore(int AStoreId, QString &AContent)
{
    // Same order as in ReadStoreAsync(): the old status has to be kept before the reply replaces
    // it.
    FPrevStatus = GetStatus();
    TGqlOperation op = StoreOperation(TGqlOperationKind::gokQuery, QStringLiteral("store.gql"),
                                      QStringLiteral("TStore.Load"));
    op.Variables = json::object();
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.storeId"), AStoreId);
    TGqlErrors errors;
    // Runs synchronously, so the caller waits for the answer. The error list is local and ends
    // here: the caller learns of a failure through false and whatever AContent holds.
    return RunGqlOperation(
        op,
        [this](const json &AResult, TGqlErrors &, QString &) {
            return ReadRecordWhole(*this, AResult);
        },
        AContent, errors);
}

// Builds a partial update: the store's id as the condition and, under data, only the listed fields
// that were edited. For store 7 with just a new name the result is conditions.storeId 7 and
// data.name. A field not tested below is not sent, even when it was edited.
nlohmann::ordered_json TStore::UpdateVariables() const
{
    // Becomes a JSON null, which tells "nothing to send" apart from an object of variables.
    if (!Edited())
        return nullptr;
    json variables = json::object();
    SetJsonPathValue(variables, QStringLiteral("conditions.storeId"), GetStoreId());
    // Looks a field up by its JSON name, so the texts used below have to match those in
    // ModelClass().
    const auto edited = [this](const char *AName) {
        return GetFieldEdited(QString::fromLatin1(AName));
    };
    if (edited("name"))
        SetJsonPathValue(variables, QStringLiteral("data.name"), GetName());
    if (edited("ownerPhone"))
        SetJsonPathValue(variables, QStringLiteral("data.ownerPhone"), GetOwnerPhone());
    if (edited("jibunAddress"))
        SetJsonPathValue(variables, QStringLiteral("data.jibunAddress"), GetJibunAddress());
    if (edited("roadAddress"))
        SetJsonPathValue(variables, QStringLiteral("data.roadAddress"), GetRoadAddress());
    // A new address always goes with its map position.
    if (edited("jibunAddress") || edited("roadAddress"))
        SetJsonPathObject(variables, QStringLiteral("data.location"), GetLocation().ToJson());
    // A change to the detail address alone sends no location.
    if (edited("detailAddress"))
        SetJsonPathValue(variables, QStringLiteral("data.detailAddress"), GetDetailAddress());
    if (edited("productPrepareTime"))
        SetJsonPathValue(variables, QStringLiteral("data.productPrepareTime"),
                         GetProductPrepareTime());
    if (edited("ownerName"))
        SetJsonPathValue(variables, QStringLiteral("data.ownerName"), GetOwnerName());
    // Three cases have to stay distinct: an unedited value is left out, an emptied one goes as
    // null, and any other goes as text. Sending nothing for an emptied value would leave the old
    // one on the server.
    if (edited("countryOfOrigin")) {
        if (GetCountryOfOrigin().isEmpty())
            SetJsonPathNull(variables, QStringLiteral("data.countryOfOrigin"));
        else
            SetJsonPathValue(variables, QStringLiteral("data.countryOfOrigin"),
                             GetCountryOfOrigin());
    }
    return variables;
}

void TStore::UpdateStoreAsync(TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError)
{
    // Nothing to send counts as success. AOnCompleted then runs before this method returns, so a
    // caller must be ready for its callback during the call itself. It also keeps the null from
    // UpdateVariables() out of the request.
    if (!Edited()) {
        if (AOnCompleted)
            AOnCompleted(this);
        return;
    }
    TGqlOperation op =
        StoreOperation(TGqlOperationKind::gokMutation, QStringLiteral("updateStore.gql"),
                       QStringLiteral("TStore.UpdateAsync"));
    // If building the variables throws, nothing is sent and AOnError runs at once, with status 0
    // and an empty error list.
    try {
        op.Variables = UpdateVariables();
    } catch (const std::exception &) {
        if (AOnError)
            AOnError(this, 0, TGqlErrors(), QString());
        return;
    }
    // The reply is read into this record, so after a success it shows what the server returned and
    // not just the local edits.
    RunGqlOperationAsync(
        this, op, [this](const json &AResult) { ReadReplyInto(*this, AResult); },
        std::move(AOnCompleted), std::move(AOnError));
}

// Names the store by the agency's own store code and distributor code; this record's store id is
// not sent. The store in the reply is read into this record.
void TStore::TransferMarventoStoreAsync(const QString &ADistributorId, const QString &AStoreCode,
                                        TOnQueryCompletedRef AOnCompleted,
                                        TOnQueryErrorRef AOnError)
{
    TGqlOperation op =
        StoreOperation(TGqlOperationKind::gokMutation, QStringLiteral("transferMarventoStore.gql"),
                       QStringLiteral("TStore.TransferMarventoStoreAsync"));
    op.Variables = json::object();
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.marventoStoreId"), AStoreCode);
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.marventoDistributorCode"),
                     ADistributorId);
    RunGqlOperationAsync(
        this, op, [this](const json &AResult) { ReadReplyInto(*this, AResult); },
        std::move(AOnCompleted), std::move(AOnError));
}

// First of the two account calls. The token is not kept in the record: it goes to AOnCompleted as
// plain text, and the caller passes it on to ReadMarventoStoreAsync().
void TStore::ReadMarventoAccessTokenAsync(const QString &ALoginId, const QString &APassword,
                                          TOnRestApiCompletedRef AOnCompleted,
                                          TOnRestApiErrorRef AOnError)
{
    // The password grant goes as a form body, each value encoded once: secrets never travel in
    // the URL, where proxies and server logs keep them.
    const QByteArray url =
        TRestApiModule::BuildUrl(ServerEndpoint(QStringLiteral("marvento-oauth-host")),
                                 QStringLiteral("/api/v1/auth/token"), {});
    // The client's secret ships with the program (so it is no real secret), yet no log entry
    // ever shows it.
    const QString clientSecret =
        Environment().GetValue(QStringLiteral("marvento-oauth-client-secret"));
    // Registered before the request goes out, so that entries logged for it, including a reply
    // that cannot be parsed, already have the value masked.
    TLogSecrets::AddKnownSecrets({clientSecret});
    const std::pair<QString, QString> fields[] = {
        {QStringLiteral("grant_type"), QStringLiteral("password")},
        {QStringLiteral("username"), ALoginId},
        {QStringLiteral("password"), APassword},
        {QStringLiteral("client_id"),
         Environment().GetValue(QStringLiteral("marvento-oauth-client-id"))},
        {QStringLiteral("client_secret"), clientSecret},
        {QStringLiteral("accountType"), QStringLiteral("STORE")},
    };
    QByteArray body;
    // Keys and values are encoded separately and joined afterwards, so a password "a&b=c" travels
    // as a%26b%3Dc and cannot be taken for another field.
    for (const auto &[key, value] : fields) {
        // The body is empty only before the first pair, so the separator goes between pairs and
        // never at the start.
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    }
    // Percent-encoded text is plain ASCII, so turning the body into a QString through Latin-1
    // loses nothing.
    RestApiModule().ExecuteAsync(
        LifetimeToken(), THttpMethod::hmPost, QStringLiteral("*/*"), kFormContent, url, {},
        QString::fromLatin1(body),
        [this, onCompleted = std::move(AOnCompleted),
         onError = std::move(AOnError)](int AStatusCode, const QString &AResponse) {
            // The true asks for the token's bare content, without JSON quotes, because it is put
            // into a header as it is.
            HandleAccountReply(this, AStatusCode, AResponse, "access_token", true,
                               QStringLiteral("cannot parse marvento open api access token. "),
                               QStringLiteral("TStore.ReadMarventoAccessTokenAsync"), onCompleted,
                               onError);
        });
}

void TStore::ReadMarventoStoreAsync(const QString &AAccessToken,
                                    TOnRestApiCompletedRef AOnCompleted,
                                    TOnRestApiErrorRef AOnError)
{
    const QByteArray url =
        TRestApiModule::BuildUrl(ServerEndpoint(QStringLiteral("marvento-client-host")),
                                 QStringLiteral("/api/v1/stores/me"), {});
    // AAccessToken is expected without the "Bearer " prefix, which is added here.
    const TCustomHeaders headers{
        {QStringLiteral("Authorization"), QStringLiteral("Bearer ") + AAccessToken}};
    RestApiModule().ExecuteAsync(
        LifetimeToken(), THttpMethod::hmGet, QStringLiteral("*/*"), kFormContent, url, headers, {},
        [this, onCompleted = std::move(AOnCompleted),
         onError = std::move(AOnError)](int AStatusCode, const QString &AResponse) {
            // The false hands on the value of "data" as JSON text, which the caller has to parse;
            // this record's fields are not filled from it.
            HandleAccountReply(this, AStatusCode, AResponse, "data", false,
                               QStringLiteral("cannot parse marvento open api store data. "),
                               QStringLiteral("TStore.ReadMarventoStoreAsync"), onCompleted,
                               onError);
        });
}

bool TStoreList::Exists(int AStoreId) const
{
    return GetStore(AStoreId) != nullptr;
}

// A linear search that returns the first store with that id. The pointer refers to the list's own
// record, and null means no match.
TStore *TStoreList::GetStore(int AStoreId) const
{
    for (TStore *store : *this) {
        if (store->GetStoreId() == AStoreId)
            return store;
    }
    return nullptr;
}

// Builds the variables of a search and leaves out whatever was not given: without a filter there
// is no "where", and without order options no "orderOption". A call with neither yields an empty
// object.
nlohmann::ordered_json TStoreList::SearchVariables(TStoresStatus AStatus,
                                                   const QString &ABusinessNumber,
                                                   const QString &APhone,
                                                   const QStringList &AOrderOptions,
                                                   const std::vector<bool> &AAscend)
{
    using json = nlohmann::ordered_json;
    json variables = json::object();
    json where = json::object();
    // Only these three statuses can be filtered on. With any other value the status is not
    // mentioned, so it does not narrow the search.
    switch (AStatus) {
    case TStoresStatus::ssCreated:
        where["status"] = "created";
        break;
    case TStoresStatus::ssApproved:
        where["status"] = "approved";
        break;
    case TStoresStatus::ssRejected:
        where["status"] = "rejected";
        break;
    default:
        break;
    }
    if (!ABusinessNumber.isEmpty())
        where["businessNumber"] = ABusinessNumber.toStdString();
    if (!APhone.isEmpty())
        where["phone"] = APhone.toStdString();
    // An object without entries is not sent; the key is simply absent.
    if (!where.empty())
        variables["where"] = std::move(where);
    if (!AOrderOptions.isEmpty()) {
        json order = json::array();
        for (qsizetype i = 0; i < AOrderOptions.size(); ++i) {
            // AAscend may be shorter than AOrderOptions, and a missing entry means descending. The
            // options "name" and "createdAt" with the single flag true give [name, asc] and
            // [createdAt, desc]. Surplus flags are ignored.
            const bool ascend = static_cast<std::size_t>(i) < AAscend.size()
                                && AAscend[static_cast<std::size_t>(i)];
            order.push_back(json::array({AOrderOptions[i].toStdString(), ascend ? "asc" : "desc"}));
        }
        variables["orderOption"] = std::move(order);
    }
    return variables;
}

void TStoreList::ReadStoresByBusinessNumberAndPhoneAsync(
    TStoresStatus AStatus, const QString &ABusinessNumber, const QString &APhone,
    const QStringList &AOrderOptions, const std::vector<bool> &AAscend,
    TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError)
{
    TGqlOperation op = StoreOperation(
        TGqlOperationKind::gokQuery, QStringLiteral("storesByBusinessNumberAndPhone.gql"),
        QStringLiteral("TStoreList.ReadStoresByBusinessNumberAndPhoneAsync"));
    op.Variables = SearchVariables(AStatus, ABusinessNumber, APhone, AOrderOptions, AAscend);
    // No sorting follows the read, so the order asked for in the variables is the only one applied
    // here.
    RunGqlOperationAsync(
        this, op, [this](const json &AResult) { FromReplyJson(AResult); }, std::move(AOnCompleted),
        std::move(AOnError));
}
