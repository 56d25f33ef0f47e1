/*
 * Fetches orders from the server into a list that owns them, and keeps sorted lists of references
 * to such orders. Each read builds a query's variables and starts it with a reader bound to the
 * list and its shared reply sequence; CommitRead then merges the records by id, so that an order
 * already held keeps its object and pointers to it stay good. A reference list keeps two parallel
 * vectors, the pointers and their lifetime tokens, which must change together. Before it hands out
 * pointers or uses positions it prunes entries whose order has ended. Sorting works on positions,
 * so one permutation can be applied to both vectors.
 */
#include "UOrderLists.h"

#include "UJsonUtils.h"
#include "UOrderChannelTimes.h"
#include "UReplyValues.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <utility>

namespace {

using json = nlohmann::ordered_json;

// A value order that puts the larger values first when ALargerFirst.
int Ordered(int AOrder, bool ALargerFirst)
{
    // Equal stays equal, since -0 is 0, so stable sorts keep ties in place in both directions.
    return ALargerFirst ? -AOrder : AOrder;
}

// The value an order is sorted by: its field's value, unassigned when it has no such field.
const TFieldValue &SortValue(const TOrder &AOrder, const QString &AFieldName)
{
    // Static because a reference to it is returned, and the one-field Sort keeps the address of
    // that value until its sort is done.
    static const TFieldValue unassigned;
    const TField *field = AOrder.GetField(AFieldName);
    return field != nullptr ? field->Value : unassigned;
}

// Readies each record of a read that runs off the main thread with the channel times as they are
// now (main thread), so that a reservation is timed by its channel's display time as it is read.
std::function<void(TOrder &)> ChannelTimesNow()
{
    // The capture runs when ChannelTimesNow is called, not when a record is read, so the snapshot
    // is taken on the caller's thread and travels inside the returned function.
    return [times = TOrderChannelTimesSnapshot::Capture()](TOrder &ARecord) {
        ARecord.SetChannelTimes(times);
    };
}

} // namespace

// Walks the list in order and compares ids as exact doubles; the first match wins, and null means
// that no order has the id.
TOrder *TOrderList::GetOrder(double AOrderId) const
{
    for (TOrder *order : *this) {
        if (order->GetOrderId() == AOrderId)
            return order;
    }
    return nullptr;
}

bool TOrderList::HasPreOrder() const
{
    // False for an empty list.
    return std::any_of(begin(), end(), [](const TOrder *AOrder) { return AOrder->IsPreOrder(); });
}

void TOrderList::ReadAsync(int AStoreId, const std::vector<TOrdersStatus> &AOrderStatuses,
                           TDateTime ACreatedAtStart, TDateTime ACreatedAtEnd,
                           TDateTime ADropWishAtStart, TDateTime ADropWishAtEnd,
                           TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError)
{
    TGqlOperation op =
        MakeOrderOperation(TGqlOperationKind::gokQuery, QStringLiteral("orders.gql"),
                           QStringLiteral("TOrderList.ReadAsync"), kHostPresenterReadonly);
    json &v = op.Variables;
    QStringList statuses;
    for (TOrdersStatus status : AOrderStatuses)
        statuses.append(EnumToWire(status));
    // The statuses are set even when none are given, unlike the optional drop wish period below.
    SetJsonPathStringArray(v, QStringLiteral("conditions.orderStatus"), statuses);
    SetJsonPathDateTime(v, QStringLiteral("conditions.createdAt.startAt"), ACreatedAtStart);
    SetJsonPathDateTime(v, QStringLiteral("conditions.createdAt.endAt"), ACreatedAtEnd);
    // The period is sent only when both ends are set, 0 standing for an unset time: with a start
    // but an end of 0, neither condition goes out.
    if (ADropWishAtStart > 0 && ADropWishAtEnd > 0) {
        SetJsonPathDateTime(v, QStringLiteral("conditions.dropWishAt.startAt"), ADropWishAtStart);
        SetJsonPathDateTime(v, QStringLiteral("conditions.dropWishAt.endAt"), ADropWishAtEnd);
    }
    SetJsonPathValue(v, QStringLiteral("conditions.storeId"), AStoreId);
    // ChannelTimesNow() is evaluated here, before the request runs. Passing FReplies ties the
    // reply to the sequence that DropPendingReads() acts on, so a new kind of read has to pass it
    // too.
    RunGqlOperationAsync(this, op, ListTextReader(*this, FReplies, ChannelTimesNow()),
                         std::move(AOnCompleted), std::move(AOnError));
}

void TOrderList::ReadPaginationAsync(int AStoreId, TDateTime AFromDate, TDateTime AToDate,
                                     const QString &AAddress, TOrdersStatuses AStatuses, int ALimit,
                                     int AOffset, bool AAscend, TPaymentType APaymentType,
                                     TDeliveriesDeliveryType ADeliveryType,
                                     TOnQueryCompletedRef AOnLoadCompleted,
                                     TOnQueryErrorRef AOnError)
{
    TGqlOperation op = MakeOrderOperation(
        TGqlOperationKind::gokQuery, QStringLiteral("ordersPagination.gql"),
        QStringLiteral("TOrderList.ReadPaginationAsync"), kHostPresenterReadonly);
    json &v = op.Variables;
    SetJsonPathValue(v, QStringLiteral("conditions.storeId"), AStoreId);
    SetJsonPathDateTime(v, QStringLiteral("conditions.createdAt.startAt"), AFromDate);
    SetJsonPathDateTime(v, QStringLiteral("conditions.createdAt.endAt"), AToDate);
    if (!AAddress.isEmpty())
        SetJsonPathValue(v, QStringLiteral("conditions.dropAddress"), AAddress);
    // Only the finished and cancelled orders have pages; none asked means both.
    QStringList statuses;
    // Asked statuses are picked out one by one, so others are not passed on: finished together
    // with a status that has no pages sends finished alone.
    if (AStatuses.IsEmpty()) {
        statuses = {EnumToWire(TOrdersStatus::osCanceled), EnumToWire(TOrdersStatus::osFinished)};
    } else {
        if (AStatuses.Contains(TOrdersStatus::osFinished))
            statuses.append(EnumToWire(TOrdersStatus::osFinished));
        if (AStatuses.Contains(TOrdersStatus::osCanceled))
            statuses.append(EnumToWire(TOrdersStatus::osCanceled));
    }
    if (!statuses.isEmpty())
        SetJsonPathStringArray(v, QStringLiteral("conditions.orderStatus"), statuses);
    // The None value of the payment method, and of the delivery type below, means no filter: the
    // condition is left out rather than sent as a text.
    if (APaymentType != TPaymentType::pytNone)
        SetJsonPathValue(v, QStringLiteral("conditions.paymentMethod"), EnumToWire(APaymentType));
    if (ADeliveryType != TDeliveriesDeliveryType::ddtNone)
        SetJsonPathValue(v, QStringLiteral("conditions.deliveryType"), EnumToWire(ADeliveryType));
    SetJsonPathValue(v, QStringLiteral("conditions.limit"), ALimit);
    SetJsonPathValue(v, QStringLiteral("conditions.offset"), AOffset);
    // A field name followed by its direction: AAscend false gives createdAt, desc.
    SetJsonPathStringArray(
        v, QStringLiteral("conditions.orderOption"),
        {QStringLiteral("createdAt"), AAscend ? QStringLiteral("asc") : QStringLiteral("desc")});
    // This reply is an object with the orders under "rows", not a bare list, so the list reader is
    // wrapped in a lambda that unpacks it first. The reader is created now and kept in the lambda
    // until the reply comes.
    RunGqlOperationAsync(this, op,
                         TGqlReadResult([read = ListReader(*this, FReplies)](const json &AResult) {
                             const json *rows = ReplyValues::Member(AResult, "rows");
                             // Throwing before read() is called means that a reply without rows
                             // never reaches the list, rather than counting as an empty page.
                             if (rows == nullptr)
                                 throw EConvertError(QStringLiteral("the reply holds no rows"));
                             read(*rows);
                         }),
                         std::move(AOnLoadCompleted), std::move(AOnError));
}

void TOrderList::OrdersIncludeDeliveryMessageAsync(int AStoreId, TOnQueryCompletedRef AOnCompleted,
                                                   TOnQueryErrorRef AOnError)
{
    // No host is named here, so this query goes to the default one of MakeOrderOperation, unlike
    // the two reads above.
    TGqlOperation op = MakeOrderOperation(
        TGqlOperationKind::gokQuery, QStringLiteral("ordersIncludeDeliveryMessage.gql"),
        QStringLiteral("TOrderList.ordersIncludeDeliveryMessageAsync"));
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.storeId"), AStoreId);
    RunGqlOperationAsync(this, op, ListTextReader(*this, FReplies, ChannelTimesNow()),
                         std::move(AOnCompleted), std::move(AOnError));
}

namespace {

// Asks the processor for an order object's memory ahead of its use (null: nothing).
void PrefetchOrder(const TOrder *AOrder)
{
    if (AOrder == nullptr)
        return;
    const auto *bytes = reinterpret_cast<const char *>(AOrder);
    // One request for each 64 bytes: an object of 200 bytes would get four, at 0, 64, 128 and 192.
    // The argument 1 announces a write. This is only a hint and covers the object itself, not
    // memory it points to.
    for (std::size_t offset = 0; offset < sizeof(TOrder); offset += 64)
        __builtin_prefetch(bytes + offset, 1);
}

} // namespace

// Sorts (id, position) pairs so that repeats become neighbours, marks all but the last position of
// each id, then closes the gaps in place. The remaining records keep the reply's order.
void TOrderList::LeaveOutRepeatedIds(std::vector<std::unique_ptr<TOrder>> &ARecords)
{
    // The positions by id, each id's last first.
    std::vector<std::pair<double, std::size_t>> ids;
    ids.reserve(ARecords.size());
    for (std::size_t i = 0; i < ARecords.size(); ++i)
        ids.emplace_back(ARecords[i]->GetOrderId(), i);
    // The position breaks ties, so the result is fully determined although std::sort is not
    // stable.
    std::sort(ids.begin(), ids.end(), [](const auto &A, const auto &B) {
        return A.first != B.first ? A.first < B.first : A.second > B.second;
    });
    std::vector<bool> isLeftOut(ARecords.size(), false);
    bool anyLeftOut = false;
    // Ids 7, 5, 7 sort to (5,1), (7,2), (7,0). Only (7,0) follows an entry of its own id, so
    // position 0 is left out and the later 7 stays.
    for (std::size_t i = 1; i < ids.size(); ++i) {
        if (ids[i].first == ids[i - 1].first) {
            isLeftOut[ids[i].second] = true;
            anyLeftOut = true;
        }
    }
    // Without repeats the records are left untouched.
    if (!anyLeftOut)
        return;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < ARecords.size(); ++i) {
        if (!isLeftOut[i]) {
            // While nothing has been left out yet, kept equals i and this moves a pointer onto
            // itself; unique_ptr releases before it resets, so the order survives.
            ARecords[kept++] = std::move(ARecords[i]);
            continue;
        }
        // The note has to come before EndRecord, which takes the record away. Format 'f' with 0
        // decimals writes a long id in full, such as 1234567890, not with an exponent.
        NoteJsonReadRefusal(ARecords[i]->Namespace()
                                + QStringLiteral(": order %1 is given again "
                                                 "later in the reply")
                                      .arg(ARecords[i]->GetOrderId(), 0, 'f', 0),
                            static_cast<int>(i));
        EndRecord(std::move(ARecords[i]));
    }
    // The slots cut off are those whose orders were moved forward or ended above.
    ARecords.resize(kept);
}

void TOrderList::CommitRead(std::vector<std::unique_ptr<TOrder>> &ARecords)
{
    // Back on the main thread the records follow the live channel times again.
    for (const std::unique_ptr<TOrder> &read : ARecords)
        read->SetChannelTimes(nullptr);
    // This must come before the matching: a held order is given out once, so a second record with
    // its id would count as new and the list would hold that id twice.
    LeaveOutRepeatedIds(ARecords);
    // The held orders by id, the first of an id first (as GetOrder finds it).
    std::vector<std::pair<double, TOrder *>> held;
    held.reserve(static_cast<std::size_t>(Count()));
    for (TOrder *order : *this)
        held.emplace_back(order->GetOrderId(), order);
    // The sort must be stable: for equal ids it keeps list order, and lower_bound then finds the
    // one GetOrder would return.
    std::stable_sort(held.begin(), held.end(),
                     [](const auto &A, const auto &B) { return A.first < B.first; });
    // Each read order with the held order of its id, if any (one read order for each held one).
    std::vector<TOrder *> keptOf(ARecords.size(), nullptr);
    for (std::size_t i = 0; i < ARecords.size(); ++i) {
        const double id = ARecords[i]->GetOrderId();
        auto found =
            std::lower_bound(held.begin(), held.end(), id,
                             [](const auto &AEntry, double AId) { return AEntry.first < AId; });
        // lower_bound gives the first entry not below the id, so equality still has to be checked:
        // among held ids 3, 5, 5 a read 5 finds the second entry, while a read 4 finds the same
        // one and is new. Setting the pointer to null marks the held order as taken.
        if (found != held.end() && found->first == id && found->second != nullptr) {
            keptOf[i] = found->second;
            found->second = nullptr;
        }
    }
    std::vector<TOrder *> content;
    // Each record adds exactly one entry, so with this space reserved push_back never reallocates,
    // and a pointer released into it below cannot be lost to a failed allocation.
    content.reserve(ARecords.size());
    std::vector<std::unique_ptr<TOrder>> leftOver;
    for (std::size_t i = 0; i < ARecords.size(); ++i) {
        // The orders two steps on asked for ahead: an exchange touches most of both objects.
        if (i + 2 < ARecords.size()) {
            PrefetchOrder(ARecords[i + 2].get());
            PrefetchOrder(keptOf[i + 2]);
        }
        std::unique_ptr<TOrder> &read = ARecords[i];
        TOrder *kept = keptOf[i];
        // In the second case the held order does not enter the new content, so pointers to it do
        // not carry over to the order that was read.
        if (kept == nullptr || !kept->FieldsMatchClass()) {
            // New, or a held order with fields of its own (it cannot take the read).
            content.push_back(read.release());
            continue;
        }
        (void)kept->TakeRead(*read); // false: it holds a later state, and stays as it is
        // The held object takes the record's place in the reply's order, whether or not it took
        // the values.
        content.push_back(kept);
        leftOver.push_back(std::move(read));
    }
    // By now each pointer in here has been released or moved out, so this destroys no order.
    ARecords.clear();
    ReplaceContent(content);
    // The last one first: the next read takes the spare of the first order first, and fills it
    // with what it held (unchanged values are not written again).
    for (auto read = leftOver.rbegin(); read != leftOver.rend(); ++read) {
        if (read + 1 != leftOver.rend())
            PrefetchOrder((read + 1)->get());
        EndRecord(std::move(*read));
    }
}

// ---------------------------------------------------------------------------------------------
// TOrderReferList

void TOrderReferList::Prune() const
{
    // A cheap test first: if no order ended since the last look, the guards cannot have changed
    // and the scan is skipped.
    const std::uint64_t ended = TOrder::EndedCount();
    if (ended == FPrunedAt)
        return;
    FPrunedAt = ended;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < FOrders.size(); ++i) {
        if (!FGuards[i].IsAlive())
            continue;
        // Live entries move down over dead ones, pointer and guard together: alive, dead, alive
        // moves entry 2 to 1 and leaves two. An entry already in place is skipped, so a guard is
        // never moved onto itself.
        if (kept != i) {
            FOrders[kept] = FOrders[i];
            FGuards[kept] = std::move(FGuards[i]);
        }
        ++kept;
    }
    FOrders.resize(kept);
    FGuards.resize(kept);
}

void TOrderReferList::Add(TOrder *AOrder)
{
    // Freed orders are dropped when the list is read: filling a list stays linear.
    FOrders.push_back(AOrder);
    // AOrder is dereferenced for its token, so it must be a live order, not null. The token must
    // land at the same position as the pointer.
    FGuards.push_back(AOrder->LifetimeToken());
}

void TOrderReferList::Insert(int AIndex, TOrder *AOrder)
{
    // Pruning first makes AIndex count live references, as Count() does. With three of them, 0 to
    // 3 are accepted and 3 appends.
    Prune();
    if (AIndex < 0 || static_cast<std::size_t>(AIndex) > FOrders.size())
        throw EArgumentOutOfRangeException(QStringLiteral("Argument out of range"));
    FOrders.insert(FOrders.begin() + AIndex, AOrder);
    FGuards.insert(FGuards.begin() + AIndex, AOrder->LifetimeToken());
}

bool TOrderReferList::Remove(TOrder *AOrder)
{
    Prune();
    const auto it = std::find(FOrders.begin(), FOrders.end(), AOrder);
    if (it == FOrders.end())
        return false;
    // Worked out before the erase, which makes the iterator invalid; the guard at the same
    // position has to go too.
    const auto index = it - FOrders.begin();
    FOrders.erase(it);
    FGuards.erase(FGuards.begin() + index);
    return true;
}

void TOrderReferList::Clear()
{
    FOrders.clear();
    FGuards.clear();
}

int TOrderReferList::Count() const
{
    // The count can drop between two calls without any Remove, when an order ended in the
    // meantime, so a stored count is no sure bound for GetItem.
    Prune();
    return static_cast<int>(FOrders.size());
}

TOrder *TOrderReferList::GetItem(int AIndex) const
{
    Prune();
    if (AIndex < 0 || static_cast<std::size_t>(AIndex) >= FOrders.size())
        throw EArgumentOutOfRangeException(QStringLiteral("Argument out of range"));
    return FOrders[static_cast<std::size_t>(AIndex)];
}

// The reference is to the list's own vector, not a copy. If orders end while a caller loops over
// it, the next call here that prunes shifts the entries under that loop.
const std::vector<TOrder *> &TOrderReferList::Orders() const
{
    Prune();
    return FOrders;
}

TOrder *TOrderReferList::GetOrder(double AOrderId) const
{
    // Orders() prunes once, before the loop begins, so the ids are read from live orders.
    for (TOrder *order : Orders()) {
        if (order->GetOrderId() == AOrderId)
            return order;
    }
    return nullptr;
}

// AIndexes must name each current position once, or references get lost or doubled. No pruning may
// come between computing the positions and this call, as it would shift them; both sorts prune
// beforehand. The new vectors are complete before they replace the old ones.
void TOrderReferList::Reorder(const std::vector<std::size_t> &AIndexes)
{
    std::vector<TOrder *> orders;
    std::vector<TLifetimeToken> guards;
    orders.reserve(AIndexes.size());
    guards.reserve(AIndexes.size());
    for (std::size_t index : AIndexes) {
        orders.push_back(FOrders[index]);
        guards.push_back(FGuards[index]);
    }
    FOrders = std::move(orders);
    FGuards = std::move(guards);
}

void TOrderReferList::Sort(const QString &ASortFieldName, bool AAscend)
{
    Prune();
    // Each value is read once, then a merge sort: no quadratic case when most values are equal
    // (a board of orders of the same minute).
    std::vector<const TFieldValue *> values;
    // These are pointers into the orders' own fields, not copies, so the orders must not change
    // until the sort is done.
    values.reserve(FOrders.size());
    for (const TOrder *order : FOrders)
        values.push_back(&SortValue(*order, ASortFieldName));
    std::vector<std::size_t> indexes(FOrders.size());
    std::iota(indexes.begin(), indexes.end(), std::size_t{0});
    // Positions are sorted, not the orders: values 30, 10, 20 ascending give 1, 2, 0. If a
    // comparison throws, Reorder is never reached and the list stays as it was.
    std::stable_sort(indexes.begin(), indexes.end(), [&](std::size_t A, std::size_t B) {
        return Ordered(values[A]->Compare(*values[B]), !AAscend) < 0;
    });
    Reorder(indexes);
}

void TOrderReferList::Sort(const QString &ASortFieldName, const QString &ASecondSortFieldName,
                           bool AAscend)
{
    Prune();
    // AAscend goes on unchanged and so puts larger values first, while the one-field sort above
    // negates it.
    const TOrderComparer comparer(ASortFieldName, ASecondSortFieldName, AAscend);
    std::vector<std::size_t> indexes(FOrders.size());
    std::iota(indexes.begin(), indexes.end(), std::size_t{0});
    std::stable_sort(indexes.begin(), indexes.end(), [&](std::size_t A, std::size_t B) {
        return comparer.Compare(*FOrders[A], *FOrders[B]) < 0;
    });
    Reorder(indexes);
}

// ---------------------------------------------------------------------------------------------

TOrderComparer::TOrderComparer(const QString &AFieldName, const QString &ASecondFieldName,
                               bool AAscend)
    : FFieldName(AFieldName), FSecondFieldName(ASecondFieldName), FAscend(AAscend)
{
}

TOrderComparer TOrderComparer::OneField(const QString &AFieldName, bool AAscend)
{
    // The flag is negated because the constructor's AAscend means larger first: ascending here
    // becomes false there, and Compare returns its result unturned. The empty second name ends the
    // comparison after the first field.
    return TOrderComparer(AFieldName, QString(), !AAscend);
}

int TOrderComparer::Compare(const TOrder &ALeft, const TOrder &ARight) const
{
    const int first = SortValue(ALeft, FFieldName).Compare(SortValue(ARight, FFieldName));
    // The second field counts only on a tie of the first, and only if it has a name. With FAscend
    // true, first fields equal and second ones 5 and 9, the comparison is negative, gets turned
    // positive, and the right order comes first.
    if (first != 0 || FSecondFieldName.isEmpty())
        return Ordered(first, FAscend);
    return Ordered(SortValue(ALeft, FSecondFieldName).Compare(SortValue(ARight, FSecondFieldName)),
                   FAscend);
}
