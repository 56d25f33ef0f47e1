/*
 * Keeps a user's links to stores, reads them from the server and arranges them for display. The
 * synchronous and asynchronous reads share one operation builder and one reply reader, which sorts
 * the links after filling the list. Sorting also splits them: links whose status is not created,
 * approved or rejected move to a second owned collection that lookups do not search. Clearing or
 * exchanging lists therefore has to handle both collections together.
 */
#include "UStoreUsers.h"

#include "UDataAccess.GqlOperations.h"
#include "UUsers.h"

#include <unordered_map>

// Gives a new link the same starting status that Clear() restores, written straight into the
// field's value. The two places have to stay in step.
TStoreUser::TStoreUser() : TFendixModelBase(ModelClass())
{
    if (TField *status = FieldAt(kStatus))
        status->Value = EnumToWire(TStoreUsersStatus::susCreated);
}

TStoreUser::~TStoreUser() = default;

const TModelClass &TStoreUser::ModelClass()
{
    static const TModelClass modelClass(
        QStringLiteral("UStoreUsers.TStoreUser"),
        {
            {kUserId, "userId", TFieldType::ftInteger, TFieldFlag::fdNotNull},
            {kStoreId, "storeId", TFieldType::ftInteger, TFieldFlag::fdNotNull},
            {kStatus, "status", TFieldType::ftString, TFieldFlag::fdNotNull},
            {kCreatedAt, "createdAt", TFieldType::ftDateTime,
             TFieldFlag::fdNotNull | TFieldFlag::fdJsonIgnore},
            {kUpdatedAt, "updatedAt", TFieldType::ftDateTime, TFieldFlag::fdJsonIgnore},
        });
    return modelClass;
}

void TStoreUser::Clear()
{
    // The linked store is emptied in place and not replaced, so a pointer obtained from Store()
    // stays valid after a clear.
    FStore->Clear();
    TFendixModelBase::Clear();
    // The current value only: the baseline stays empty and no change is announced.
    if (TField *status = FieldAt(kStatus))
        status->Value = EnumToWire(TStoreUsersStatus::susCreated);
}

bool TStoreUser::FromJson(const json &AJson)
{
    // The link's own fields are read first and keep what was read even when the method then
    // returns false for a missing store. The store is also read when the link's fields failed, and
    // the result is true only if both succeeded.
    const bool result = TFendixModelBase::FromJson(AJson);
    if (!AJson.is_object())
        return false;
    const auto store = AJson.find("store");
    if (store == AJson.end() || store->is_null())
        return false;
    const bool storeRead = FStore->FromJson(*store);
    return result && storeRead;
}

TFendixModelBase::json TStoreUser::ToJson() const
{
    // The store is added only to an object, since setting a key on another JSON kind, such as an
    // array, would throw.
    json result = TFendixModelBase::ToJson();
    if (result.is_object())
        result["store"] = FStore->ToJson();
    return result;
}

TStoreUserList::~TStoreUserList()
{
    TStoreUserList::ClearList();
}

bool TStoreUserList::Exists(int AStoreId) const
{
    return GetStoreUser(AStoreId) != nullptr;
}

// Walks the visible links and returns the first match. A link moved to FHidden is not found, so
// Exists() and GetStore() treat its store as not linked.
TStoreUser *TStoreUserList::GetStoreUser(int AStoreId) const
{
    for (TStoreUser *link : *this) {
        if (link->GetStoreId() == AStoreId)
            return link;
    }
    return nullptr;
}

TStore *TStoreUserList::GetStore(int AStoreId) const
{
    TStoreUser *link = GetStoreUser(AStoreId);
    return link ? link->Store() : nullptr;
}

void TStoreUserList::ClearList()
{
    // The base list knows nothing of FHidden, so without this line the hidden links would survive
    // a clear.
    FHidden.clear();
    TFendixModelList<TStoreUser>::ClearList();
}

// Works in three steps: pointers are gathered into groups, links without a known status leave the
// list, and the rest are sorted by a position computed from the groups. The list itself is not
// changed while it is being walked.
void TStoreUserList::SortByStatus()
{
    std::vector<TStoreUser *> created;
    std::vector<TStoreUser *> approved;
    std::vector<TStoreUser *> rejected;
    std::vector<TStoreUser *> hidden;
    for (TStoreUser *link : *this) {
        switch (link->GetStatus()) {
        case TStoreUsersStatus::susCreated:
            created.push_back(link);
            break;
        case TStoreUsersStatus::susApproved:
            approved.push_back(link);
            break;
        case TStoreUsersStatus::susRejected:
            rejected.push_back(link);
            break;
        default:
            hidden.push_back(link);
            break;
        }
    }
    // Links to ended stores leave their group, each group walked from its end.
    std::vector<TStoreUser *> ended;
    for (std::vector<TStoreUser *> *group : {&created, &approved, &rejected}) {
        // Walking backwards keeps the indexes still to be visited valid after an erase. It also
        // reverses the links taken out: from A, B, C with B and C ended, C is added before B.
        for (auto i = static_cast<std::ptrdiff_t>(group->size()) - 1; i >= 0; --i) {
            TStoreUser *link = (*group)[static_cast<std::size_t>(i)];
            if (link->Store()->GetStatus() == TStoresStatus::ssEnd) {
                ended.push_back(link);
                group->erase(group->begin() + i);
            }
        }
    }
    // Newest change first; equal times keep their order.
    for (std::size_t pass = 0; pass < ended.size(); ++pass) {
        // Swaps neighbours only when the later one is strictly newer, which leaves equal times
        // alone. Update times 1, 3, 2 become 3, 1, 2 and then 3, 2, 1 within the first pass.
        for (std::size_t j = 0; j + 1 < ended.size(); ++j) {
            if (ended[j + 1]->Store()->GetUpdatedAt() > ended[j]->Store()->GetUpdatedAt())
                std::swap(ended[j], ended[j + 1]);
        }
    }

    for (TStoreUser *link : hidden) {
        // FHidden becomes the owner of the link, so RemoveItem must give it up without deleting
        // it.
        RemoveItem(link);
        FHidden.emplace_back(link);
    }
    // Numbers run on across the groups: one approved, two created and one ended link get 0, then 1
    // and 2, then 3.
    std::unordered_map<const TStoreUser *, int> position;
    int next = 0;
    for (const std::vector<TStoreUser *> *group : {&approved, &created, &rejected, &ended}) {
        for (TStoreUser *link : *group)
            position[link] = next++;
    }
    // A negative difference puts the left link first. Each link still in the list has a position
    // because the hidden ones were removed before; a missing one would silently count as 0.
    Sort([&position](TStoreUser *ALeft, TStoreUser *ARight) {
        return position[ALeft] - position[ARight];
    });
}

bool TStoreUserList::ReadStoreUsers(QString &AContent, TGqlErrors &AErrors)
{
    return ReadStoreUsers(CurrentUser()->GetAccessToken(), AContent, AErrors);
}

namespace {

TGqlOperation StoreUsersOperation(const QString &AToken, const QString &ALabel)
{
    TGqlOperation op;
    op.QueryId = QStringLiteral("storeUsers.gql");
    op.Token = AToken;
    op.Label = ALabel;
    op.Variables = nlohmann::ordered_json::object();
    op.Variables["orderOption"] = nlohmann::ordered_json::array({"status", "createdAt"});
    return op;
}

} // namespace

bool TStoreUserList::ReadReply(const json &AResult, const TGqlErrors &AErrors)
{
    // Denied: the list stays as it is.
    if (AErrors.HasCode(QStringLiteral("AUTHORIZATION_DENY")))
        return false;
    bool read = false;
    try {
        // If reading throws, the links read so far are still sorted and the unknown ones hidden
        // before the exception goes on to the caller, so the list is never left unsorted.
        read = FromReplyJson(AResult);
    } catch (...) {
        SortByStatus();
        throw;
    }
    SortByStatus();
    return read;
}

bool TStoreUserList::ReadStoreUsers(const QString &AToken, QString &AContent, TGqlErrors &AErrors)
{
    return RunGqlOperation(
        StoreUsersOperation(AToken, QStringLiteral("TStoreUserList.ReadStoreUsers")),
        [this](const json &AResult, TGqlErrors &AReadErrors, QString &) {
            return ReadReply(AResult, AReadErrors);
        },
        AContent, AErrors);
}

void TStoreUserList::ReadStoreUsersAsync(TOnQueryCompletedRef AOnCompleted,
                                         TOnQueryErrorRef AOnError)
{
    RunGqlOperationAsync(
        this,
        StoreUsersOperation(CurrentUser()->GetAccessToken(),
                            QStringLiteral("TStoreUserList.ReadStoreUsersAsync")),
        [this](const json &AResult, TGqlErrors &AErrors, QString &) {
            return ReadReply(AResult, AErrors);
        },
        std::move(AOnCompleted), std::move(AOnError));
}

void TStoreUserList::ReadStoreUsersAsync(const QString &AToken, TOnQueryCompletedRef AOnCompleted,
                                         TOnQueryErrorRef AOnError)
{
    TGqlOperation op =
        StoreUsersOperation(AToken, QStringLiteral("TStoreUserList.ReadStoreUsersAsync"));
    // The token comes from the caller and may belong to a sign-in still under way, so the
    // operation must not require a signed-in user.
    op.RequiresSignIn = false;
    RunGqlOperationAsync(
        this, op,
        [this](const json &AResult, TGqlErrors &AErrors, QString &) {
            return ReadReply(AResult, AErrors);
        },
        std::move(AOnCompleted), std::move(AOnError));
}

void TStoreUserList::TakeLinksOf(TStoreUserList &ARead)
{
    // Visible and hidden links are exchanged together; swapping only one part would mix the links
    // of two different reads.
    SwapRecords(ARead);
    FHidden.swap(ARead.FHidden);
}
