#pragma once

// The lists that carry orders: TOrderList owns the orders the program holds (the board's current
// orders, a page of finished orders, the orders with rider messages) and reads them from the
// server; TOrderReferList refers to orders of such a list (one board group) and sorts them;
// TOrderComparer is the two-field order of the reservation group. GUI thread only.

#include "ULifetimes.h"
#include "UOrderStatusesCount.h"
#include "UOrders.h"

#include <memory>
#include <vector>

class TOrderList : public TFendixModelList<TOrder>
{
public:
    // The server's counts of the completed-orders page (the reads below leave them alone).
    [[nodiscard]] TOrderStatusesCountList &StatusesCountList() { return FStatusesCountList; }
    [[nodiscard]] const TOrderStatusesCountList &StatusesCountList() const
    {
        return FStatusesCountList;
    }

    using TFendixModelList<TOrder>::Exists;
    // The first visible order with exactly this id.
    [[nodiscard]] bool Exists(double AOrderId) const { return GetOrder(AOrderId) != nullptr; }
    [[nodiscard]] TOrder *GetOrder(double AOrderId) const;
    [[nodiscard]] bool HasPreOrder() const;

    // Each read replaces the list with the reply's orders, all or nothing: a reply that cannot
    // be read whole leaves the orders the list had.
    // The store's orders of the given statuses and creation period (the board).
    void ReadAsync(int AStoreId, const std::vector<TOrdersStatus> &AOrderStatuses,
                   TDateTime ACreatedAtStart, TDateTime ACreatedAtEnd, TDateTime ADropWishAtStart,
                   TDateTime ADropWishAtEnd, TOnQueryCompletedRef AOnCompleted,
                   TOnQueryErrorRef AOnError);
    // One page of finished or cancelled orders.
    void ReadPaginationAsync(int AStoreId, TDateTime AFromDate, TDateTime AToDate,
                             const QString &AAddress, TOrdersStatuses AStatuses, int ALimit,
                             int AOffset, bool AAscend, TPaymentType APaymentType,
                             TDeliveriesDeliveryType ADeliveryType,
                             TOnQueryCompletedRef AOnLoadCompleted, TOnQueryErrorRef AOnError);
    // The store's orders that carry rider messages.
    void OrdersIncludeDeliveryMessageAsync(int AStoreId, TOnQueryCompletedRef AOnCompleted,
                                           TOnQueryErrorRef AOnError);
    // The replies of the reads begun so far are not applied to the list (their callbacks still
    // run): at a store switch, the old store's orders never land in the new store's list.
    void DropPendingReads() { FReplies.DropPending(); }

    // A read's orders replace the list's (a streamed read's, and a reply's read through
    // FromReplyJson); an order the list holds already that the read brings again (the first of
    // its id) stays the same object and takes the read's state (TOrder::TakeRead), unless it
    // holds a later one: a board read keeps every order that stays on the board, with the replies
    // it awaits. One id is one order: of the orders a read gives the same id (however it was
    // written), the last one is read, as a name an object gives twice counts with its last value;
    // the earlier ones are left out, each noted (NoteJsonReadRefusal).
    void CommitRead(std::vector<std::unique_ptr<TOrder>> &ARecords) override;

private:
    void LeaveOutRepeatedIds(std::vector<std::unique_ptr<TOrder>> &ARecords);

    TOrderStatusesCountList FStatusesCountList;
    TReplySequence FReplies;
};

// References to orders that another list owns. An order its owner frees or ends (a re-read of
// the board that no longer brings it) leaves every reference list at once: no entry ever points
// at an ended order.
class TOrderReferList final
{
public:
    void Add(TOrder *AOrder);
    // Before the reference at AIndex (at the end when AIndex is Count()).
    void Insert(int AIndex, TOrder *AOrder);
    // Takes the first reference to AOrder out; false when there is none.
    bool Remove(TOrder *AOrder);
    void Clear();

    [[nodiscard]] int Count() const;
    [[nodiscard]] bool IsEmpty() const { return Count() == 0; }
    // Raises EArgumentOutOfRangeException outside 0..Count-1.
    [[nodiscard]] TOrder *GetItem(int AIndex) const;
    [[nodiscard]] TOrder *operator[](int AIndex) const { return GetItem(AIndex); }
    // The live references in list order.
    [[nodiscard]] const std::vector<TOrder *> &Orders() const;

    [[nodiscard]] bool Exists(double AOrderId) const { return GetOrder(AOrderId) != nullptr; }
    [[nodiscard]] TOrder *GetOrder(double AOrderId) const;

    // By one field's value, ascending when AAscend; equal values keep their order (n log n, also
    // with many equal values). Kinds that do not compare raise EVariantError and change nothing.
    void Sort(const QString &ASortFieldName, bool AAscend);
    // By two fields with TOrderComparer (AAscend true puts the larger values first); equal
    // orders keep their order.
    void Sort(const QString &ASortFieldName, const QString &ASecondSortFieldName, bool AAscend);

private:
    // Drops the references to orders ended since, when any order ended since the last look: an
    // indexed loop over the list stays linear.
    void Prune() const;
    // The references in the order of AIndexes (positions into the current ones).
    void Reorder(const std::vector<std::size_t> &AIndexes);

    mutable std::vector<TOrder *> FOrders;
    mutable std::vector<TLifetimeToken> FGuards;
    mutable std::uint64_t FPrunedAt = 0; // TOrder::EndedCount() when last pruned
};

// Compares two orders by a field, then by a second one; AAscend true gives the larger value
// first (the opposite of TOrderReferList's one-field sort).
class TOrderComparer final
{
public:
    TOrderComparer(const QString &AFieldName, const QString &ASecondFieldName, bool AAscend);
    // The order of TOrderReferList's one-field sort (ascending when AAscend).
    [[nodiscard]] static TOrderComparer OneField(const QString &AFieldName, bool AAscend);

    // <0: ALeft first; 0: equal on both fields; >0: ARight first.
    [[nodiscard]] int Compare(const TOrder &ALeft, const TOrder &ARight) const;

private:
    QString FFieldName;
    QString FSecondFieldName;
    bool FAscend;
};
