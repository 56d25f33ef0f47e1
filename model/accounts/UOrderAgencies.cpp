/*
 * Keeps the catalogue of order channels, filled from the server's list and completed from the
 * local agency table. The start-up reads, blocking or not, pass the reply through FromReplyJson,
 * record the outcome in Loaded and then have the local table merged in. The plain reads fetch the
 * server's list without that merge. Lookups by id scan the records, and OrderAgencies() supplies
 * the shared instance.
 */
#include "UOrderAgencies.h"

#include "URecordOperations.h"

TOrderAgency::TOrderAgency() : TFendixModelBase(ModelClass()) {}

const TModelClass &TOrderAgency::ModelClass()
{
    // The reject time is the one minutes field without fdNotNull; GetOrderAgencyRejectTime
    // supplies the default when it is empty.
    static const TModelClass modelClass(
        QStringLiteral("UOrderAgencies.TOrderAgency"),
        {
            {kOrderAgencyId, "orderAgencyId", TFieldType::ftString, TFieldFlag::fdNotNull},
            {kOrderAgencyName, "orderAgencyName", TFieldType::ftString, TFieldFlag::fdNotNull},
            {kOrderAgencyRejectTime, "orderAgencyRejectTime", TFieldType::ftInteger},
            {kReservedOrderDisplayTime, "reservedOrderDisplayTime", TFieldType::ftInteger,
             TFieldFlag::fdNotNull},
            {kOrderAgencyPhone, "orderAgencyPhone", TFieldType::ftString},
            {kIsClientMappable, "isClientMappable", TFieldType::ftBoolean, TFieldFlag::fdNotNull},
            {kIsManageStoreOnOff, "isManageStoreOnOff", TFieldType::ftBoolean,
             TFieldFlag::fdNotNull},
            {kCreatedAt, "createdAt", TFieldType::ftDateTime,
             TFieldFlag::fdNotNull | TFieldFlag::fdJsonIgnore},
            {kUpdatedAt, "updatedAt", TFieldType::ftDateTime, TFieldFlag::fdJsonIgnore},
        });
    return modelClass;
}

// An explicit 0 cannot be told from a missing value, so both give 5, while 12 gives 12. The stored
// field is not changed, and a negative value is returned as it is.
int TOrderAgency::GetOrderAgencyRejectTime() const
{
    const int minutes = GetInt(kOrderAgencyRejectTime);
    return minutes == 0 ? kDefaultRejectTime : minutes;
}

// The look comes from the second base class, TAgencyLook, which the record's own Clear does not
// reach; without ClearLook an emptied record would keep it.
void TOrderAgency::Clear()
{
    TFendixModelBase::Clear();
    ClearLook();
}

// The qualified call starts the list empty and with Loaded false; an override in a derived class
// would not be reached from a constructor anyway.
TOrderAgencyList::TOrderAgencyList()
{
    TOrderAgencyList::ClearList();
}

TOrderAgencyList::~TOrderAgencyList()
{
    TOrderAgencyList::ClearList();
}

void TOrderAgencyList::ClearList()
{
    TFendixModelList<TOrderAgency>::ClearList();
    // Loaded falls together with the records, so an emptied list does not pass for one read from
    // the server.
    SetLoaded(false);
}

// A false result does not mean an empty list: the failure callback fills it from the local table.
bool TOrderAgencyList::Initialize()
{
    SetLoaded(false);
    ClearList();
    // The merge runs on this list; the program calls it on the OrderAgencies() catalogue.
    return ReadOrderAgencies([this](TObject *) { AgenciesDataHandler().InitializeAgencies(this); },
                             [this](TObject *, int, const TGqlErrors &, const QString &) {
                                 // A failed read may have left some rows behind; they are dropped
                                 // so that the merge starts from an empty list.
                                 ClearList();
                                 AgenciesDataHandler().InitializeAgencies(this);
                             });
}

void TOrderAgencyList::InitializeAsync(std::function<void(bool ALoaded)> ADone)
{
    TGqlOperation op =
        MakeRecordOperation(TGqlOperationKind::gokQuery, QStringLiteral("orderAgencies.gql"),
                            QStringLiteral("TOrderAgencyList.InitializeAsync"));
    // Replaces the variables with JSON null, since this query takes none.
    op.Variables = nullptr;
    // The helper receives the reader, the Loaded setter and the clearing step as separate hooks,
    // so it can bring this list to its final state once the reply is in, after this method has
    // returned.
    InitializeAgencyCatalogueAsync(
        this, op, [this](const nlohmann::ordered_json &AResult) { return FromReplyJson(AResult); },
        [this](bool ALoaded) { SetLoaded(ALoaded); }, [this] { ClearList(); }, std::move(ADone));
}

bool TOrderAgencyList::ReadOrderAgencies(const TOnQueryCompletedRef &AOnCompleted,
                                         const TOnQueryErrorRef &AOnError)
{
    TGqlOperation op =
        MakeRecordOperation(TGqlOperationKind::gokQuery, QStringLiteral("orderAgencies.gql"),
                            QStringLiteral("TOrderAgencyList.ReadOrderAgencies"));
    op.Variables = nullptr;
    // The reader's bool is passed on, so a reply that FromReplyJson rejects can count as not read.
    return RunAgencyCatalogueRead(
        this, op, [this](const nlohmann::ordered_json &AResult) { return FromReplyJson(AResult); },
        [this](bool ALoaded) { SetLoaded(ALoaded); }, AOnCompleted, AOnError);
}

void TOrderAgencyList::ReadOrderAgenciesAsync(TOnQueryCompletedRef AOnCompleted,
                                              TOnQueryErrorRef AOnError)
{
    TGqlOperation op =
        MakeRecordOperation(TGqlOperationKind::gokQuery, QStringLiteral("orderAgencies.gql"),
                            QStringLiteral("TOrderAgencyList.ReadOrderAgenciesAsync"));
    op.Variables = nullptr;
    // The bool from FromReplyJson is not used here, unlike in ReadOrderAgencies.
    RunGqlOperationAsync(
        this, op, [this](const nlohmann::ordered_json &AResult) { FromReplyJson(AResult); },
        std::move(AOnCompleted), std::move(AOnError));
}

// There is no fallback to the "unknown" record, so this can be false for an id for which
// GetOrderAgency still returns a record.
bool TOrderAgencyList::Exists(const QString &AOrderAgencyId) const
{
    for (const TOrderAgency *record : *this) {
        if (record->GetOrderAgencyId() == AOrderAgencyId)
            return true;
    }
    return false;
}

// A non-null result does not prove that the id is known; compare the record's id or ask Exists
// when that matters.
TOrderAgency *TOrderAgencyList::GetOrderAgency(const QString &AOrderAgencyId) const
{
    return FindAgencyOrUnknown(*this, AOrderAgencyId, &TOrderAgency::GetOrderAgencyId);
}

TOrderAgencyList &OrderAgencies()
{
    static TOrderAgencyList list;
    return list;
}
