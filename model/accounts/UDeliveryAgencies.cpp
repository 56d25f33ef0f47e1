/*
 * Holds the delivery agencies and fills them from one server query. Initialize and InitializeAsync
 * also merge in the local agency table, while Read and ReadAsync take the server's list alone.
 * Initialize works through Read, and the shared catalogue functions set Loaded through a callback.
 * ReadAsync goes straight to the request and leaves Loaded as it was.
 */
#include "UDeliveryAgencies.h"

#include "URecordOperations.h"

TDeliveryAgency::TDeliveryAgency() : TFendixModelBase(ModelClass()) {}

const TModelClass &TDeliveryAgency::ModelClass()
{
    static const TModelClass modelClass(
        QStringLiteral("UDeliveryAgencies.TDeliveryAgency"),
        {
            {kDeliveryAgencyId, "deliveryAgencyId", TFieldType::ftString, TFieldFlag::fdNotNull},
            {kDeliveryAgencyName, "deliveryAgencyName", TFieldType::ftString,
             TFieldFlag::fdNotNull},
            {kDeliveryAgencyOwnerName, "deliveryAgencyOwnerName", TFieldType::ftString},
            {kDeliveryAgencyBusinessNumber, "deliveryAgencyBusinessNumber", TFieldType::ftString,
             TFieldFlag::fdNotNull},
            {kDeliveryAgencyPhone, "deliveryAgencyPhone", TFieldType::ftString},
            {kIsReservationPossible, "isReservationPossible", TFieldType::ftBoolean,
             TFieldFlag::fdNotNull},
            {kCreatedAt, "createdAt", TFieldType::ftDateTime, TFieldFlag::fdNotNull},
            {kUpdatedAt, "updatedAt", TFieldType::ftDateTime},
        });
    return modelClass;
}

// The display name and logo index belong to TAgencyLook, not to the model's fields, so they need
// their own reset. Without it a reused record could show the previous agency's logo.
void TDeliveryAgency::Clear()
{
    TFendixModelBase::Clear();
    ClearLook();
}

TDeliveryAgencyList::TDeliveryAgencyList()
{
    TDeliveryAgencyList::ClearList();
}

TDeliveryAgencyList::~TDeliveryAgencyList()
{
    TDeliveryAgencyList::ClearList();
}

// Loaded falls together with the records, so an emptied list does not pass for one read from the
// server.
void TDeliveryAgencyList::ClearList()
{
    TFendixModelList<TDeliveryAgency>::ClearList();
    SetLoaded(false);
}

// The merge runs in both callbacks, so the list is completed from the local table whether or not
// the read succeeded. The result tells only about the server: it is false after a failed read even
// when the local table has filled the list.
bool TDeliveryAgencyList::Initialize()
{
    SetLoaded(false);
    ClearList();
    // The merge runs on this list; the program calls it on the DeliveryAgencies() catalogue.
    return Read([this](TObject *) { AgenciesDataHandler().InitializeAgencies(this); },
                [this](TObject *, int, const TGqlErrors &, const QString &) {
                    // Drops anything a failed read may have left, so that the merge starts from an
                    // empty list.
                    ClearList();
                    AgenciesDataHandler().InitializeAgencies(this);
                });
}

void TDeliveryAgencyList::InitializeAsync(std::function<void(bool ALoaded)> ADone)
{
    TGqlOperation op =
        MakeRecordOperation(TGqlOperationKind::gokQuery, QStringLiteral("deliveryAgencies.gql"),
                            QStringLiteral("TDeliveryAgencyList.InitializeAsync"));
    op.Variables = nullptr;
    // SetLoaded is protected, so the shared function gets it wrapped in a lambda, along with the
    // steps that read and clear this list.
    InitializeAgencyCatalogueAsync(
        this, op, [this](const nlohmann::ordered_json &AResult) { return FromReplyJson(AResult); },
        [this](bool ALoaded) { SetLoaded(ALoaded); }, [this] { ClearList(); }, std::move(ADone));
}

bool TDeliveryAgencyList::Read(const TOnQueryCompletedRef &AOnCompleted,
                               const TOnQueryErrorRef &AOnError)
{
    TGqlOperation op =
        MakeRecordOperation(TGqlOperationKind::gokQuery, QStringLiteral("deliveryAgencies.gql"),
                            QStringLiteral("TDeliveryAgencyList.Read"));
    op.Variables = nullptr;
    return RunAgencyCatalogueRead(
        this, op, [this](const nlohmann::ordered_json &AResult) { return FromReplyJson(AResult); },
        [this](bool ALoaded) { SetLoaded(ALoaded); }, AOnCompleted, AOnError);
}

void TDeliveryAgencyList::ReadAsync(TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError)
{
    TGqlOperation op =
        MakeRecordOperation(TGqlOperationKind::gokQuery, QStringLiteral("deliveryAgencies.gql"),
                            QStringLiteral("TDeliveryAgencyList.ReadAsync"));
    op.Variables = nullptr;
    RunGqlOperationAsync(
        this, op, [this](const nlohmann::ordered_json &AResult) { FromReplyJson(AResult); },
        std::move(AOnCompleted), std::move(AOnError));
}

// Has no fallback, unlike GetDeliveryAgency: for an id that is not listed this is false, while
// GetDeliveryAgency may still return the "unknown" record. Use this one to learn whether an agency
// is really there.
bool TDeliveryAgencyList::Exists(const QString &ADeliveryAgencyId) const
{
    for (const TDeliveryAgency *record : *this) {
        if (record->GetDeliveryAgencyId() == ADeliveryAgencyId)
            return true;
    }
    return false;
}

TDeliveryAgency *TDeliveryAgencyList::GetDeliveryAgency(const QString &ADeliveryAgencyId) const
{
    return FindAgencyOrUnknown(*this, ADeliveryAgencyId, &TDeliveryAgency::GetDeliveryAgencyId);
}

TDeliveryAgencyList &DeliveryAgencies()
{
    static TDeliveryAgencyList list;
    return list;
}
