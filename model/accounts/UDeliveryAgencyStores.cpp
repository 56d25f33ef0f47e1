/*
 * Finds, orders and refreshes a store's contracts with delivery agencies. Both loads go through
 * LoadRowsAsync, which sends the query and hands the reply to the condition or the deposit
 * distribution; these use DistributeRows to match rows to DONE contracts by agency and store. Each
 * distribution walks the rows twice, first into trial records and then into the contracts, so an
 * unreadable row changes nothing. A condition request that fails before its reply is read leaves
 * its first error in the conditions, where IsMaintenanceTime looks for it. The store id of the
 * request travels with the callbacks, because the list may hold another store's contracts when the
 * reply comes.
 */
#include "UDeliveryAgencyStores.h"

#include "UDataAccess.GqlOperations.h"
#include "UJsonUtils.h"
#include "UReplyValues.h"
#include "UUsers.h"

#include <array>
#include <memory>

namespace {

using json = nlohmann::ordered_json;

// A contract takes rows read for AStoreId when it is that store's (0 on either side: any).
bool IsContractOfStore(const TDeliveryAgencyStore &AContract, int AStoreId)
{
    // With rows read for store 7, a contract of store 7 or of store 0 takes them and one of store
    // 9 does not.
    return AStoreId == 0 || AContract.GetStoreId() == 0 || AContract.GetStoreId() == AStoreId;
}

const QString kMaintenanceTime = QStringLiteral("MAINTENANCE_TIME");

} // namespace

TDeliveryAgencyStore::TDeliveryAgencyStore() : TFendixModelBase(ModelClass()) {}

TDeliveryAgencyStore::~TDeliveryAgencyStore() = default;

const TModelClass &TDeliveryAgencyStore::ModelClass()
{
    // SortDeliveryAgency sorts by the name "createdAt", so renaming that field here means changing
    // it there too.
    static const TModelClass modelClass(
        QStringLiteral("UDeliveryAgencyStores.TDeliveryAgencyStore"),
        {
            {kDeliveryAgencyStoreId, "deliveryAgencyStoreId", TFieldType::ftString,
             TFieldFlag::fdNotNull},
            {kDeliveryAgencyId, "deliveryAgencyId", TFieldType::ftString, TFieldFlag::fdNotNull},
            {kStoreId, "storeId", TFieldType::ftInteger, TFieldFlag::fdNotNull},
            {kMappingStatus, "mappingStatus", TFieldType::ftString, TFieldFlag::fdNotNull},
            {kCreatedAt, "createdAt", TFieldType::ftDateTime,
             TFieldFlag::fdNotNull | TFieldFlag::fdJsonIgnore},
            {kUpdatedAt, "updatedAt", TFieldType::ftDateTime, TFieldFlag::fdJsonIgnore},
            {kDeletedAt, "deletedAt", TFieldType::ftDateTime, TFieldFlag::fdJsonIgnore},
        });
    return modelClass;
}

bool TDeliveryAgencyStore::IsMaintenanceTime() const
{
    // Either error is enough. The condition's code may come from its own record or from
    // ApplyConditionLoadFailure, which copies the code of a failed request.
    return FDeliveryCondition.error().ErrorCode == kMaintenanceTime
           || FStoreDeposit.error().ErrorCode == kMaintenanceTime;
}

void TDeliveryAgencyStore::Clear()
{
    TFendixModelBase::Clear();
    FStoreDeposit.Clear();
    FDeliveryCondition.Clear();
    // Drops the owner's verification keys as well, since that record keeps them only during its
    // own FromJson.
    FWithdrawalAccount.Clear();
    FDeliveryAgencyCallCenterHubPhone.Clear();
}

bool TDeliveryAgencyStore::FromModel(const TFendixModelBase &AModel, TAssignOp AAssignOp)
{
    // Stops at the first failure, here and in the chain below, so a false result can leave the
    // earlier parts already copied.
    if (!TFendixModelBase::FromModel(AModel, AAssignOp))
        return false;
    const auto *source = dynamic_cast<const TDeliveryAgencyStore *>(&AModel);
    // A source of another class has only fields to give; that counts as success and leaves the
    // children untouched.
    if (source == nullptr)
        return true;
    return FStoreDeposit.FromModel(source->FStoreDeposit, AAssignOp)
           && FDeliveryCondition.FromModel(source->FDeliveryCondition, AAssignOp)
           && FWithdrawalAccount.FromModel(source->FWithdrawalAccount, AAssignOp);
}

// ---------------------------------------------------------------------------------------------

void TDeliveryAgencyStoreReferList::Sort(const QString &ASortFieldName, bool AAscend)
{
    // Recursive quicksort, middle element as pivot, Lomuto partition.
    const auto valueAt = [&](std::size_t AIndex) {
        return at(AIndex)->GetFieldValue(ASortFieldName);
    };
    const auto exchange = [this](std::size_t A, std::size_t B) {
        // Swaps the pointers only; the contracts stay where they are, so pointers held elsewhere
        // remain valid.
        std::swap((*this)[A], (*this)[B]);
    };
    // A std::function, because a lambda held in an auto variable cannot call itself by name. The
    // bounds are signed: an empty list starts with AHi = -1, and a pivot that ends at index 0
    // gives a left part from 0 to -1. Both stop at the first test.
    const std::function<void(int, int)> quickSort = [&](int ALo, int AHi) {
        if (ALo >= AHi)
            return;
        const auto lo = static_cast<std::size_t>(ALo);
        const auto hi = static_cast<std::size_t>(AHi);
        // For lo = 2 and hi = 7 this gives 4.
        const std::size_t pivotIndex = lo + (hi - lo) / 2;
        // The value is taken before the exchange moves the pivot to the end, where it stays out of
        // the loop's way.
        const QVariant pivot = valueAt(pivotIndex);
        exchange(pivotIndex, hi);
        std::size_t store = lo;
        for (std::size_t i = lo; i < hi; ++i) {
            const int order = VarCompare(valueAt(i), pivot);
            // Items that belong before the pivot, equal ones included, are gathered below store.
            // Ascending 3, 1, 2 takes 1 as pivot and becomes 3, 2, 1; nothing is moved, store
            // stays 0, and the exchange after the loop gives 1, 2, 3.
            if (AAscend ? order <= 0 : order >= 0) {
                exchange(i, store);
                ++store;
            }
        }
        // The items before store are in front of the pivot and the rest behind it, so this is the
        // pivot's final place and neither recursive call includes it.
        exchange(store, hi);
        quickSort(ALo, static_cast<int>(store) - 1);
        quickSort(static_cast<int>(store) + 1, AHi);
    };
    quickSort(0, static_cast<int>(size()) - 1);
}

// ---------------------------------------------------------------------------------------------

TDeliveryAgencyStore *
TDeliveryAgencyStoreList::GetDeliveryAgencyStore(const QString &ADeliveryAgencyId) const
{
    // Contracts of the agency in another status are passed over, since an agency can appear more
    // than once in the list.
    for (TDeliveryAgencyStore *item : *this) {
        if (item->GetDeliveryAgencyId() == ADeliveryAgencyId
            && item->GetMappingStatus() == TAgencyMappingStatus::amsDone)
            return item;
    }
    return nullptr;
}

bool TDeliveryAgencyStoreList::HasDeliveryAgencyStore(const QString &ADeliveryAgencyId,
                                                      TAgencyMappingStatuses AStatuses) const
{
    for (const TDeliveryAgencyStore *item : *this) {
        // Both tests must hold for the same contract; a status found on another agency's contract
        // does not count.
        if (item->GetDeliveryAgencyId() == ADeliveryAgencyId
            && AStatuses.Contains(item->GetMappingStatus()))
            return true;
    }
    return false;
}

TDeliveryAgencyStore *
TDeliveryAgencyStoreList::GetDeliveryAgencyForWithdraw(const QString &ADeliveryAgencyId) const
{
    // An active contract wins however many paused ones there are.
    if (TDeliveryAgencyStore *active = GetDeliveryAgencyStore(ADeliveryAgencyId))
        return active;
    TDeliveryAgencyStore *paused = nullptr;
    int pausedCount = 0;
    for (TDeliveryAgencyStore *item : *this) {
        if (item->GetDeliveryAgencyId() == ADeliveryAgencyId
            && item->GetMappingStatus() == TAgencyMappingStatus::amsPaused) {
            paused = item;
            ++pausedCount;
        }
    }
    // With two paused contracts it is not clear which deposit is meant, so none is returned
    // instead of picking one. The loop therefore counts to the end and does not stop at the first
    // match.
    return pausedCount == 1 ? paused : nullptr;
}

int TDeliveryAgencyStoreList::ActiveCount() const
{
    int count = 0;
    for (const TDeliveryAgencyStore *item : *this) {
        if (item->GetMappingStatus() == TAgencyMappingStatus::amsDone)
            ++count;
    }
    return count;
}

QStringList TDeliveryAgencyStoreList::DeliveryAgencyIds() const
{
    QStringList ids;
    for (const TDeliveryAgencyStore *item : *this) {
        const QString id = item->GetDeliveryAgencyId();
        // Contracts are counted in whatever their status, so an id can be listed although the
        // agency has no active contract.
        if (!ids.contains(id))
            ids.append(id);
    }
    return ids;
}

void TDeliveryAgencyStoreList::SortDeliveryAgency()
{
    static const std::array<QString, 3> kOwnAgencies = {
        QStringLiteral("marvento"), QStringLiteral("sennit"), QStringLiteral("qorvan")};
    // One group for each agency in the table and a last one for the others, so the size must stay
    // one more than that of kOwnAgencies. The groups hold pointers, which lets the loop over the
    // list finish before items are moved.
    std::array<TDeliveryAgencyStoreReferList, 4> groups;
    for (TDeliveryAgencyStore *item : *this) {
        // Starts at the index of the last group, 3, and keeps it when no id in the table matches.
        std::size_t group = kOwnAgencies.size();
        for (std::size_t i = 0; i < kOwnAgencies.size(); ++i) {
            if (item->GetDeliveryAgencyId() == kOwnAgencies[i]) {
                group = i;
                break;
            }
        }
        groups[group].push_back(item);
    }
    for (auto &group : groups) {
        // Sorting each group by itself keeps the creation time from mixing agencies; in the last
        // group the various other agencies are ordered together.
        group.Sort(QStringLiteral("createdAt"), true);
        // Moving each item to the end in the wanted order leaves the whole list sorted. With a and
        // c in the table and x outside it, x, c, a becomes x, c, a, then x, a, c, then a, c, x.
        for (TDeliveryAgencyStore *item : group)
            MoveItem(item, Count() - 1);
    }
}

// Calls ARead for each pair of a row and a matching DONE contract. The calls are made before this
// returns, so ARead may refer to the caller's locals. An exception from ARead ends the walk.
template <typename TRead>
void TDeliveryAgencyStoreList::DistributeRows(const json &ARows, int AStoreId, TRead ARead)
{
    // Null means no rows and changes nothing, while any other value that is not an array fails the
    // load.
    if (ARows.is_null())
        return;
    if (!ARows.is_array())
        throw EConvertError(QStringLiteral("an array of rows expected"));
    for (const json &row : ARows) {
        const json *agency = ReplyValues::NonNullMember(row, "deliveryAgencyId");
        // A row that names no agency cannot be assigned and is skipped without failing the load.
        if (agency == nullptr)
            continue;
        const QString agencyId = ReplyValues::Text(*agency);
        // No break after a match: two DONE contracts with the same agency both take the row. If an
        // agency has several rows, the last one read is what remains.
        for (TDeliveryAgencyStore *store : *this) {
            if (store->GetMappingStatus() == TAgencyMappingStatus::amsDone
                && store->GetDeliveryAgencyId() == agencyId && IsContractOfStore(*store, AStoreId))
                ARead(*store, row);
        }
    }
}

// A row whose values its record cannot hold fails the load: read as empty, a deposit would show
// 0 (and raise the low-deposit alarm) and a condition would show delivery as possible. A record
// clears itself before it reads, so every row is first read into a record of its own: a load
// that fails leaves every contract as it was.
void TDeliveryAgencyStoreList::DistributeConditionRows(const json &ARows, int AStoreId)
{
    // Used by both passes, so the trial applies the same test as the real read.
    const auto read = [](TDeliveryCondition &ACondition, const TDeliveryAgencyStore &AStore,
                         const json &ARow) {
        if (!ACondition.FromJson(ARow))
            throw EConvertError(QStringLiteral("cannot read the delivery condition of ")
                                + AStore.GetDeliveryAgencyId());
    };
    // The trial covers only rows that match a contract, so a bad row of an agency without a DONE
    // contract does not fail the load.
    DistributeRows(ARows, AStoreId, [&read](TDeliveryAgencyStore &AStore, const json &ARow) {
        TDeliveryCondition trial;
        read(trial, AStore, ARow);
    });
    // Runs only if no trial threw, over the same rows and contracts as the first pass.
    DistributeRows(ARows, AStoreId, [&read](TDeliveryAgencyStore &AStore, const json &ARow) {
        read(AStore.DeliveryCondition(), AStore, ARow);
    });
}

void TDeliveryAgencyStoreList::DistributeDepositRows(const json &ARows, int AStoreId)
{
    const auto read = [](TStoreDeposit &ADeposit, const TDeliveryAgencyStore &AStore,
                         const json &ARow) {
        if (!ADeposit.FromJson(ARow))
            throw EConvertError(QStringLiteral("cannot read the deposit of ")
                                + AStore.GetDeliveryAgencyId());
    };
    // Two passes as for the conditions: with a good row for one agency and a bad one for the next,
    // a single pass would change the first deposit and then fail.
    DistributeRows(ARows, AStoreId, [&read](TDeliveryAgencyStore &AStore, const json &ARow) {
        TStoreDeposit trial;
        read(trial, AStore, ARow);
    });
    DistributeRows(ARows, AStoreId, [&read](TDeliveryAgencyStore &AStore, const json &ARow) {
        read(AStore.StoreDeposit(), AStore, ARow);
    });
}

void TDeliveryAgencyStoreList::ApplyConditionLoadFailure(const TGqlErrors &AErrors, int AStoreId)
{
    for (TDeliveryAgencyStore *store : *this) {
        if (!IsContractOfStore(*store, AStoreId))
            continue;
        // Only the error is changed; the condition's other values stay as last read.
        TErrorCode &error = store->DeliveryCondition().error();
        error.Clear();
        // AErrors is empty when the reply was dropped after sign-out: the old error is then
        // cleared and none is put in its place. The test also has to come before GetError(0),
        // which needs an entry.
        if (store->GetMappingStatus() == TAgencyMappingStatus::amsDone && !AErrors.IsEmpty()) {
            error.ErrorCode = AErrors.GetError(0).Code;
            error.ErrorMessage = AErrors.GetError(0).Message;
        }
    }
}

void TDeliveryAgencyStoreList::LoadRowsAsync(const QString &AQueryId, const QString &ALabel,
                                             int AStoreId, const QString &ADeliveryAgencyId,
                                             bool AConditions, TOnQueryCompletedRef AOnCompleted,
                                             TOnQueryErrorRef AOnError)
{
    TGqlOperation op;
    op.Kind = TGqlOperationKind::gokQuery;
    op.QueryId = AQueryId;
    // The token is taken when the request is built, so it belongs to the user signed in at that
    // moment.
    op.Token = CurrentUser()->GetAccessToken();
    op.Label = ALabel;
    op.Variables = json::object();
    SetJsonPathValue(op.Variables, QStringLiteral("storeId"), AStoreId);
    // An empty id is left out of the variables: store 7 alone sends {"storeId": 7}, which asks for
    // the agencies together.
    if (!ADeliveryAgencyId.isEmpty())
        SetJsonPathValue(op.Variables, QStringLiteral("deliveryAgencyId"), ADeliveryAgencyId);
    // The failure rule applies to a request that failed or a reply that came after sign-out,
    // not to a reply that could not be read (reported as CLIENT_EXCEPTION).
    auto replyRead = std::make_shared<bool>(false);
    RunGqlOperationAsync(
        this, op,
        [this, replyRead, AConditions, AStoreId](const json &AResult) {
            *replyRead = true;
            // The flag is already set when the rows are distributed, so a row that throws reaches
            // the error callback as a reply that was read, and the conditions keep their state.
            if (AConditions)
                DistributeConditionRows(AResult, AStoreId);
            else
                DistributeDepositRows(AResult, AStoreId);
        },
        std::move(AOnCompleted),
        [this, replyRead, AConditions, AStoreId, onError = std::move(AOnError)](
            TObject *ASender, int AStatus, const TGqlErrors &AErrors, const QString &AContent) {
            // Done before the caller's handler, which thus sees the conditions with the new error.
            // A failed deposit load skips this and only reports.
            if (AConditions && !*replyRead)
                ApplyConditionLoadFailure(AErrors, AStoreId);
            if (onError)
                onError(ASender, AStatus, AErrors, AContent);
        });
}

void TDeliveryAgencyStoreList::LoadDeliveryConditionAsync(int AStoreId,
                                                          const QString &ADeliveryAgencyId,
                                                          TOnQueryCompletedRef AOnCompleted,
                                                          TOnQueryErrorRef AOnError)
{
    // The true picks the condition distribution for the reply and lets a failed request mark the
    // conditions.
    LoadRowsAsync(QStringLiteral("deliveryCondition.gql"),
                  QStringLiteral("TDeliveryAgencyStoreList.LoadDeliveryConditionAsync"), AStoreId,
                  ADeliveryAgencyId, true, std::move(AOnCompleted), std::move(AOnError));
}

void TDeliveryAgencyStoreList::LoadStoreDepositAsync(int AStoreId, const QString &ADeliveryAgencyId,
                                                     TOnQueryCompletedRef AOnCompleted,
                                                     TOnQueryErrorRef AOnError)
{
    // The false picks the deposit distribution, and a failed request then leaves both deposits and
    // conditions alone.
    LoadRowsAsync(QStringLiteral("storeDeposit.gql"),
                  QStringLiteral("TDeliveryAgencyStoreList.LoadStoreDepositAsync"), AStoreId,
                  ADeliveryAgencyId, false, std::move(AOnCompleted), std::move(AOnError));
}
