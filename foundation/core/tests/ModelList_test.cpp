/*
 * Checks the bookkeeping of a model list, which keeps a raw list of the records it owns beside the
 * visible list that Count, Items and iteration go by. Most tests fill a list from JSON, so its
 * records start unedited, then delete, add, move, sort or read again and compare the two lists
 * with the events raised. The last part turns to a record class whose replaced records are read
 * into again, and holds the result against a list read into new records. Deleting a read record
 * hides it until the changes are accepted or discarded, and many of the expected counts follow
 * from that.
 */
#include "support/TestRecords.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using json = nlohmann::ordered_json;

namespace {

struct TListEvents
{
    // One entry per report, in the order raised. The record and its new value are not kept, so a
    // test that needs them sets its own handler.
    std::vector<std::pair<TModelState, QString>> Seen;

    // The callback captures this, so the recorder has to stay in place while the list can still
    // report. Changes made before the call are not recorded, which is why the tests attach it
    // after their set-up.
    void Attach(TFendixModelListBase &AList)
    {
        AList.SetOnListItemValueChanged(
            [this](TObject *, TModelState AState, const QString &AFieldName, const QVariant &) {
                Seen.emplace_back(AState, AFieldName);
            });
    }
};

// Lines named by their "name" field, read from the server (not Added).
void ReadNames(TTestLineList &AList, const std::vector<const char *> &ANames)
{
    // Starting from json::array() makes an empty ANames give [] and not null, the default value of
    // a json object.
    json array = json::array();
    // Ids count from 1 in the order of the names: "a", "b" become lineId 1 and 2, so two lists
    // filled this way hold the same ids. No quantity is written, which leaves that field
    // unassigned.
    int id = 1;
    for (const char *name : ANames)
        array.push_back({{"lineId", id++}, {"name", name}});
    // ASSERT_TRUE returns from the function it stands in, so this helper has to return void.
    ASSERT_TRUE(AList.FromJson(array));
}

// Iteration follows the visible list, so the result shows the current sort order and leaves out
// deleted records that are still in the raw list.
QString Names(const TTestLineList &AList)
{
    QStringList names;
    for (TTestLine *line : AList)
        names << line->Name();
    return names.join(QLatin1Char(','));
}

// A field the JSON did not bring is still written, as null: the records come without a quantity
// and go out with "quantity":null.
TEST(ModelList, FromJsonReadsUneditedRecords)
{
    TTestLineList list;
    ASSERT_TRUE(list.FromJson(json::array()));
    EXPECT_EQ(list.Count(), 0);
    ReadNames(list, {"a", "b"});
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.RawCount(), 2);
    EXPECT_FALSE(list.Edited());
    EXPECT_FALSE(list.Items(0)->Added());
    EXPECT_EQ(
        list.ToJsonString(),
        QStringLiteral(
            R"([{"lineId":1,"name":"a","quantity":null},{"lineId":2,"name":"b","quantity":null}])"));
}

TEST(ModelList, AFailedReadRaisesAndKeepsThePreviousContent)
{
    TTestLineList list;
    ReadNames(list, {"old1", "old2"});
    TTestLine *kept = list.Items(0);
    // The bad element stands second, after a record that reads well. The failure therefore comes
    // when part of the new content is already built, and none of it may reach the list.
    const json bad = json::parse(R"([{"lineId": 10}, 5, {"lineId": 11}])");
    try {
        (void)list.FromJson(bad);
        // Reached only when no exception came; FAIL makes that an error instead of letting the
        // test pass.
        FAIL() << "expected the registration error";
    } catch (const EInvalidOperation &error) {
        EXPECT_EQ(error.Message(),
                  QStringLiteral("Model List에 모델 TTestLine을 등록하지 못했습니다."));
    }
    EXPECT_EQ(Names(list), QStringLiteral("old1,old2"));
    // The same pointer, not just the same name: the old records were not freed and rebuilt, so
    // pointers taken before a failed read remain valid.
    EXPECT_EQ(list.Items(0), kept);
    // Two kinds of failure are told apart: valid JSON that is not an array raises
    // EInvalidOperation, while text that cannot be parsed raises EConvertError. Both leave the two
    // old records in place.
    EXPECT_THROW((void)list.FromJson(json::object()), EInvalidOperation);
    EXPECT_THROW((void)list.FromJsonString(QStringLiteral("{broken")), EConvertError);
    EXPECT_EQ(list.Count(), 2);
}

// A record that was added and never accepted has nothing to restore, so its deletion does not wait
// for AcceptChanges. With it gone the list counts as unedited again.
TEST(ModelList, AddThenDeleteOfANewRecordFreesItAtOnce)
{
    TTestLineList list;
    ReadNames(list, {"a"});
    TListEvents events;
    events.Attach(list);
    auto *line = new TTestLine;
    bool destroyed = false;
    line->SetOnBeforeModelDestroy([&destroyed](TObject *) { destroyed = true; });
    EXPECT_TRUE(list.AddItem(line));
    // A record already held is refused, so the raw count below is 2: one read and one added.
    EXPECT_FALSE(list.AddItem(line));
    EXPECT_EQ(list.RawCount(), 2);
    EXPECT_TRUE(list.Edited());
    EXPECT_TRUE(list.DeleteItem(line));
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(list.RawCount(), 1);
    EXPECT_FALSE(list.Edited());
    // Exactly two events: the refused second AddItem reported nothing.
    ASSERT_EQ(events.Seen.size(), 2u);
    EXPECT_EQ(events.Seen[0].first, TModelState::msAdded);
    EXPECT_EQ(events.Seen[1].first, TModelState::msDeleted);
}

// The owner's handler of the deletion may take the new record out of the list itself (and own
// it), or empty the list (which frees it): the list then neither frees it a second time nor
// erases a position it no longer has.
TEST(ModelList, ADeletionHandlerThatTakesTheNewRecordOutLeavesItToTheHandler)
{
    // Remove takes the record out of the list and keeps it alive; Clear frees it while DeleteItem
    // is still running.
    enum class TAction { Remove, Clear };
    struct TCase
    {
        TAction Action;
        int RawCountAfter;
        bool Destroyed;
    };
    for (const TCase &c : {TCase{TAction::Remove, 1, false}, TCase{TAction::Clear, 0, true}}) {
        SCOPED_TRACE(static_cast<int>(c.Action));
        TTestLineList list;
        ReadNames(list, {"a"});
        auto *line = new TTestLine;
        bool destroyed = false;
        line->SetOnBeforeModelDestroy([&destroyed](TObject *) { destroyed = true; });
        ASSERT_TRUE(list.AddItem(line));
        // Declared after destroyed, so it is destructed first: when it frees the record, the
        // destroy handler still has a live flag to write to.
        std::unique_ptr<TTestLine> taken;
        list.SetOnListItemValueChanged(
            [&](TObject *AModel, TModelState AState, const QString &, const QVariant &) {
                // The handler's own calls may raise further events; acting on msDeleted alone
                // keeps other states from starting the action.
                if (AState != TModelState::msDeleted)
                    return;
                if (c.Action == TAction::Remove) {
                    auto *record = static_cast<TTestLine *>(AModel);
                    // Ownership passes to the handler only if RemoveItem succeeds; taking the
                    // pointer regardless could give the record two owners.
                    if (list.RemoveItem(record))
                        taken.reset(record);
                } else {
                    list.ClearList();
                }
            });
        // DeleteItem reports success in both cases, although the handler has already taken the
        // record out by the time it returns.
        EXPECT_TRUE(list.DeleteItem(line));
        EXPECT_EQ(list.RawCount(), c.RawCountAfter);
        EXPECT_EQ(list.Count(), c.RawCountAfter);
        EXPECT_EQ(destroyed, c.Destroyed);
        EXPECT_EQ(taken.get(), c.Action == TAction::Remove ? line : nullptr);
    }
}

TEST(ModelList, DeletedServerRecordWaitsForAcceptOrDiscard)
{
    TTestLineList list;
    ReadNames(list, {"a", "b", "c"});
    // Keeps the pointer, since b can no longer be reached through Items once it is deleted.
    TTestLine *b = list.Items(1);
    ASSERT_TRUE(list.DeleteItem(b));
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.RawCount(), 3);
    EXPECT_TRUE(list.Edited());
    EXPECT_TRUE(b->Deleted());
    EXPECT_FALSE(list.Exists(b));
    // ToJson writes the visible records, so the deleted b is missing while the raw list still
    // holds all three.
    EXPECT_EQ(list.ToJson().size(), 2u);

    TTestLineList discarded;
    ReadNames(discarded, {"a", "b", "c"});
    // Deleting "a" leaves b,c visible. The discard puts it back at the end and not at its old
    // place, hence b,c,a.
    ASSERT_TRUE(discarded.DeleteItem(discarded.Items(0)));
    discarded.DiscardChanges();
    EXPECT_EQ(Names(discarded), QStringLiteral("b,c,a"));
    EXPECT_FALSE(discarded.Edited());

    // Accepting makes the deletion final: the raw list drops from 3 to 2, and b must not be used
    // after this.
    list.AcceptChanges();
    EXPECT_EQ(list.RawCount(), 2);
    EXPECT_EQ(Names(list), QStringLiteral("a,c"));
    EXPECT_FALSE(list.Edited());
}

TEST(ModelList, DiscardFreesAddedRestoresDeletedAndResetsEdits)
{
    TTestLineList list;
    ReadNames(list, {"a", "b", "c"});
    list.Items(0)->SetName(QStringLiteral("A"));
    ASSERT_TRUE(list.DeleteItem(list.Items(1)));
    // The first deletion moved "c" from index 1 + 1 down to index 1, so the same index now names
    // another record.
    ASSERT_TRUE(list.DeleteItem(list.Items(1))); // "c"
    auto *added = new TTestLine;
    added->SetName(QStringLiteral("new"));
    list.AddItem(added);
    TListEvents events;
    events.Attach(list);

    list.DiscardChanges();
    // Restored records come last, in reverse raw order.
    EXPECT_EQ(Names(list), QStringLiteral("a,c,b"));
    EXPECT_EQ(list.RawCount(), 3);
    EXPECT_FALSE(list.Edited());
    // Three events for four changes: the new record leaves as msDeleted, then "c" and "b" return
    // as msAdded. Setting "A" back to "a" raises no event of its own.
    ASSERT_EQ(events.Seen.size(), 3u);
    EXPECT_EQ(events.Seen[0].first, TModelState::msDeleted);
    EXPECT_EQ(events.Seen[1].first, TModelState::msAdded);
    EXPECT_EQ(events.Seen[2].first, TModelState::msAdded);
}

TEST(ModelList, FieldChangesOfHeldRecordsAreReported)
{
    TTestLineList list;
    ReadNames(list, {"a"});
    TListEvents events;
    events.Attach(list);
    // The setter is called on the record, not on the list; the list passes the change on as
    // msEdited with the name of the field.
    list.Items(0)->SetQuantity(2);
    ASSERT_EQ(events.Seen.size(), 1u);
    EXPECT_EQ(events.Seen[0].first, TModelState::msEdited);
    EXPECT_EQ(events.Seen[0].second, QStringLiteral("quantity"));
    EXPECT_TRUE(list.Edited());
}

TEST(ModelList, ARecordDestroyedElsewhereLeavesTheList)
{
    TTestLineList list;
    ReadNames(list, {"a", "b"});
    TTestLine *a = list.Items(0);
    // RemoveItem gives the record up without freeing it, so from here the caller has to delete it.
    ASSERT_TRUE(list.RemoveItem(a));
    EXPECT_EQ(list.RawCount(), 1);
    delete a; // no longer reaches the list

    TTestLine *b = list.Items(0);
    delete b; // an owned record freed by someone else: the list forgets it
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.RawCount(), 0);
}

TEST(ModelList, PlainAddBuildsANonOwningView)
{
    TTestLineList owner;
    ReadNames(owner, {"a", "b"});
    {
        TTestLineList view;
        // Add fills the visible list alone. The raw count stays 0, and the view therefore leaves
        // the record alone when its scope ends.
        view.Add(owner.Items(1));
        EXPECT_EQ(view.Count(), 1);
        EXPECT_EQ(view.RawCount(), 0);
    }
    EXPECT_EQ(owner.Items(1)->Name(), QStringLiteral("b")); // still alive
}

TEST(ModelList, InsertMoveSwapAndIndexErrors)
{
    TTestLineList list;
    ReadNames(list, {"A", "B", "C", "D"});
    list.Swap(0, 3);
    EXPECT_EQ(Names(list), QStringLiteral("D,B,C,A"));
    list.Swap(list.Items(1), list.Items(2));
    EXPECT_EQ(Names(list), QStringLiteral("D,C,B,A"));
    // Items(3) is "A" in D,C,B,A. Moving it to 0 shifts the others one place back, which differs
    // from a swap: that would give A,C,B,D.
    list.MoveItem(list.Items(3), 0);
    EXPECT_EQ(Names(list), QStringLiteral("A,D,C,B"));

    auto *inserted = new TTestLine;
    inserted->SetName(QStringLiteral("X"));
    EXPECT_TRUE(list.InsertItem(inserted, 1));
    EXPECT_EQ(Names(list), QStringLiteral("A,X,D,C,B"));
    EXPECT_EQ(list.RawItems(1), inserted);

    // Five records make 4 the last valid index, so 5 is the first one past the end.
    EXPECT_THROW((void)list.Items(5), EArgumentOutOfRangeException);
    EXPECT_THROW((void)list.RawItems(-1), EArgumentOutOfRangeException);
    // Never gets into the list, because the calls that take it raise. The test still owns it and
    // deletes it below.
    auto *outside = new TTestLine;
    EXPECT_THROW(list.InsertItem(outside, 7), EArgumentOutOfRangeException);
    EXPECT_THROW(list.Swap(0, 9), EArgumentOutOfRangeException);
    EXPECT_THROW(list.Swap(outside, inserted), EArgumentOutOfRangeException);
    delete outside;
    EXPECT_EQ(Names(list), QStringLiteral("A,X,D,C,B"));
}

TEST(ModelList, MergeAppendsCopiesWithoutMatching)
{
    TTestLineList list;
    ReadNames(list, {"a", "b", "c"});
    TTestLineList other;
    ReadNames(other, {"a", "b"});
    // The ids 1 and 2 occur in both lists, yet nothing is matched or overwritten: 3 + 2 gives 5
    // records.
    list.Merge(other);
    EXPECT_EQ(list.Count(), 5);
    EXPECT_EQ(Names(list), QStringLiteral("a,b,c,a,b"));
    EXPECT_NE(list.Items(3), other.Items(0));
    // Merging a list into itself has to stop at the records present at the start, 5 + 5 = 10, and
    // not run on over the ones it appends.
    list.Merge(list);
    EXPECT_EQ(list.Count(), 10);
}

TEST(ModelList, FromModelCopiesRawRecordsDeletedIncluded)
{
    TTestLineList source;
    ReadNames(source, {"a", "b"});
    ASSERT_TRUE(source.DeleteItem(source.Items(0)));
    TTestLineList copy;
    ASSERT_TRUE(copy.FromModel(source, TAssignOp::aoCopy));
    EXPECT_EQ(copy.Count(), 1);
    EXPECT_EQ(copy.RawCount(), 2);
    EXPECT_TRUE(copy.RawItems(0)->Deleted());
    // Source and target are the same list. Emptying the target before the source is read would
    // leave nothing to copy.
    ASSERT_TRUE(copy.FromModel(copy, TAssignOp::aoNew));
    EXPECT_EQ(copy.RawCount(), 2);
}

// ---------------------------------------------------------------------------------------------
// Sorting by a field: the classic quicksort with the middle pivot fixes these orders.

TEST(ModelList, SortEdgeCases)
{
    struct TCase
    {
        std::vector<QVariant> Values; // quantities of records named a, b, c, ...
        bool Ascend;
        const char *Expected;
    };
    const QVariant none;
    // Equal values do not keep their order, and descending is not ascending reversed: for 3,1,2,1
    // the equal b and d come out as d,b both ways. An unassigned value counts as less than any
    // number here, so it comes first ascending and last descending. A change to the sort's
    // partitioning can break these rows while still sorting correctly.
    const std::vector<TCase> cases = {
        {{1, 1, 1}, true, "c,a,b"},
        {{1, 1, 1}, false, "c,a,b"},
        {{1, 1, 1, 1}, true, "c,a,d,b"},
        {{3, 1, 2, 1}, true, "d,b,c,a"},
        {{3, 1, 2, 1}, false, "a,c,d,b"},
        {{2, none, 1}, true, "b,c,a"},
        {{2, none, 1}, false, "a,c,b"},
        {{}, true, ""},
        {{5}, false, "a"},
    };
    for (const TCase &c : cases) {
        TTestLineList list;
        for (std::size_t i = 0; i < c.Values.size(); ++i) {
            auto *line = new TTestLine;
            line->SetName(QString(QChar(u'a' + static_cast<char16_t>(i))));
            // Set through the field, not the typed setter, so that an unassigned QVariant can be
            // passed as well.
            line->SetFieldValue(QStringLiteral("quantity"), c.Values[i]);
            list.AddItem(line);
        }
        list.Sort(QStringLiteral("quantity"), c.Ascend);
        EXPECT_EQ(Names(list), QString::fromUtf8(c.Expected)) << c.Expected;
        // The raw list keeps its order.
        if (list.RawCount() > 0) {
            EXPECT_EQ(list.RawItems(0)->Name(), QStringLiteral("a"));
        }
    }
}

TEST(ModelList, SortByStringsIsOrdinalAndMixedKindsRaise)
{
    TTestLineList list;
    ReadNames(list, {"b", "B", "a"});
    // Ordinal order goes by character code: B is 66, a is 97 and b is 98. A locale-aware order
    // would put a first.
    list.Sort(QStringLiteral("name"), true);
    EXPECT_EQ(Names(list), QStringLiteral("B,a,b"));
    list.Sort(QStringLiteral("noSuchField"), true); // all unassigned: equal values still move
    EXPECT_EQ(list.Count(), 3);

    list.Items(0)->SetFieldValue(QStringLiteral("quantity"), 1);
    list.Items(1)->SetFieldValue(QStringLiteral("quantity"), 2);
    list.Items(2)->SetFieldValue(QStringLiteral("quantity"), QStringLiteral("x"));
    // Taken after the sort by the unknown field, which may have moved records. The failing sort
    // must leave exactly this order, so a comparison that raises cannot leave the list half
    // sorted.
    const QString before = Names(list);
    EXPECT_THROW(list.Sort(QStringLiteral("quantity"), true), EVariantError);
    EXPECT_EQ(Names(list), before);
}

TEST(ModelList, SortWithAComparerIsStable)
{
    TTestLineList list;
    ReadNames(list, {"b1", "a", "b2", "c"});
    // Compares the first letter only, so b1 and b2 tie and have to stay in the order read. This
    // differs from the sort by field name, which moves equal records.
    list.Sort([](TTestLine *ALeft, TTestLine *ARight) {
        return ALeft->Name().left(1).compare(ARight->Name().left(1));
    });
    EXPECT_EQ(Names(list), QStringLiteral("a,b1,b2,c"));
}

TEST(ModelList, ParentWithChildListRoundTripsAndMerges)
{
    TTestRecord record;
    ASSERT_TRUE(record.FromJson(json::parse(
        R"({"storeId": 1, "lines": [{"lineId": 1, "name": "x"}, {"lineId": 2, "name": "y"}]})")));
    EXPECT_EQ(record.Lines().Count(), 2);
    EXPECT_EQ(record.ToJson()["lines"].size(), 2u);

    ASSERT_TRUE(record.MergeFromJson(json::parse(R"({"lines": null})")));
    EXPECT_EQ(record.Lines().Count(), 2);
    ASSERT_TRUE(record.MergeFromJson(json::parse(R"({"lines": [{"lineId": 3}]})")));
    EXPECT_EQ(record.Lines().Count(), 1);

    // The element 7 is no object. A list read directly raises for this, but the parent's FromJson
    // returns false.
    EXPECT_FALSE(record.FromJson(json::parse(R"({"storeId": 2, "lines": [7]})")));
    EXPECT_EQ(record.Lines().Count(), 1); // the child list kept its content

    TTestRecord copy;
    ASSERT_TRUE(copy.FromModel(record, TAssignOp::aoCopy));
    EXPECT_EQ(copy.Lines().Count(), 1);
    EXPECT_NE(copy.Lines().Items(0), record.Lines().Items(0));
}

// A record whose lists keep the records a read replaces and read into them again.
class TRecycledLine : public TFendixModelBase
{
public:
    static constexpr bool kReadsJsonStream = true;
    static constexpr bool kRecyclable = true;
    // The values serve as field ids in ModelClass and follow the order of its table; kFieldCount
    // comes last and so equals the number of fields, 3.
    enum : int { kLineId, kName, kQuantity, kFieldCount };
    TRecycledLine() : TFendixModelBase(ModelClass()) {}
    // The static local is built on the first call and shared by all records, so it is ready
    // whenever a constructor passes it to the base.
    static const TModelClass &ModelClass()
    {
        static const TModelClass modelClass(QStringLiteral("UTests.TRecycledLine"),
                                            {
                                                {kLineId, "lineId", TFieldType::ftInteger},
                                                {kName, "name", TFieldType::ftString},
                                                {kQuantity, "quantity", TFieldType::ftInteger},
                                            });
        return modelClass;
    }
};

class TRecycledLineList : public TFendixModelList<TRecycledLine>
{
};

// A read that replaces the records of a recyclable class ends them as a free would (the destroy
// event, expired tokens) and reads into them again as new records: nothing of their earlier
// life shows.
TEST(ModelList, RecordsAReadReplacesEndAndComeBackNew)
{
    TRecycledLineList list;
    ASSERT_TRUE(list.FromJsonText(
        R"([{"lineId":1,"name":"a","quantity":3},{"lineId":2,"name":"a long name of many letters"}])"));
    TRecycledLine *first = list.Items(0);
    // Taken before the read, to show that outside holders see the record as gone even if its
    // memory is kept for another one.
    const TLifetimeToken token = first->LifetimeToken();
    int destroyed = 0;
    first->SetOnBeforeModelDestroy([&destroyed](TObject *) { ++destroyed; });
    int changes = 0;
    first->SetOnValueChanged(
        [&changes](TObject *, const QString &, const QVariant &) { ++changes; });
    // Shows that the handler works before the read, and leaves a changed value and an edited flag
    // that must not turn up later.
    first->SetFieldValue(QStringLiteral("name"), QStringLiteral("edited"));
    ASSERT_EQ(changes, 1);

    ASSERT_TRUE(list.FromJsonText(R"([{"lineId":3},{"name":"b"},{"lineId":5}])"));
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(token.IsAlive());
    ASSERT_EQ(list.Count(), 3);
    for (TRecycledLine *line : list) {
        EXPECT_FALSE(line->Added());
        EXPECT_FALSE(line->Edited());
        EXPECT_TRUE(line->LifetimeToken().IsAlive());
    }
    // Only what this read brought; no value of the records' earlier lives.
    EXPECT_EQ(list.ToJsonString(), QStringLiteral(R"([{"lineId":3,"name":null,"quantity":null},)"
                                                  R"({"lineId":null,"name":"b","quantity":null},)"
                                                  R"({"lineId":5,"name":null,"quantity":null}])"));
    // No event handler of an earlier life fires.
    for (TRecycledLine *line : list)
        line->SetFieldValue(QStringLiteral("quantity"), 9);
    // Still 1 from the edit before the second read, although three quantities were just set.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(destroyed, 1);

    // A read that fails leaves the list as it was.
    EXPECT_THROW((void)list.FromJsonText(R"([{"lineId":7},5])"), EInvalidOperation);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Items(0)->GetFieldValue(QStringLiteral("lineId")), QVariant(3));
}

// Everything a read leaves in a list: each record's JSON, flags and the fields whose value is
// not their baseline.
std::string ListState(const TRecycledLineList &AList)
{
    std::string state = AList.ToJsonString().toStdString();
    for (const TRecycledLine *line : AList) {
        state += line->Added() ? " added" : " -";
        state += line->Edited() ? " edited:" : " -:";
        for (const TField &field : line->Fields()) {
            if (field.Edited())
                state += field.FieldName().toStdString() + ",";
        }
    }
    return state;
}

struct TReadAgainCase
{
    const char *Name;
    const char *Before;         // what the records held
    const char *After;          // the read into them
    bool IsFirstEdited = false; // the first record's name edited while it was held
};

// GoogleTest finds this by argument-dependent lookup, and PrintToStringParamName uses its output
// as the test name. Name must therefore be unique and consist of letters, digits or underscores.
void PrintTo(const TReadAgainCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class RecycledReads : public ::testing::TestWithParam<TReadAgainCase>
{
};

// A read into records that held other values (the spares of earlier reads) leaves exactly what a
// read into new records leaves: values that came again, values that changed, keys that did not
// come, nulls, texts in each of their forms, duplicate keys, and a value edited since it was read.
TEST_P(RecycledReads, LeaveWhatAReadIntoNewRecordsLeaves)
{
    const TReadAgainCase &c = GetParam();
    // The reference result comes from a list that never held anything, so the test needs no
    // expected text of its own.
    TRecycledLineList fresh;
    ASSERT_TRUE(fresh.FromJsonText(c.After));

    TRecycledLineList list;
    ASSERT_TRUE(list.FromJsonText(c.Before));
    if (c.IsFirstEdited)
        list.Items(0)->SetFieldValue(QStringLiteral("name"), QStringLiteral("edited"));
    // The first read's records become spares, holding Before's values; After is read into them.
    ASSERT_TRUE(list.FromJsonText(c.Before));
    ASSERT_TRUE(list.FromJsonText(c.After));
    EXPECT_EQ(ListState(list), ListState(fresh));
    // And back, into records that held After's values.
    ASSERT_TRUE(list.FromJsonText(c.After));
    ASSERT_TRUE(list.FromJsonText(c.Before));
    TRecycledLineList freshBefore;
    ASSERT_TRUE(freshBefore.FromJsonText(c.Before));
    EXPECT_EQ(ListState(list), ListState(freshBefore));
}

// Several rows aim at a shortcut that keeps a held value when the same one comes again. In
// DuplicateKeys the held "b" meets "a" first and "b" second; in EditedValueComesAgain the held
// value equals the new one, but its baseline is still "a". The rows with more or fewer records
// make the number of spares differ from the number needed.
INSTANTIATE_TEST_SUITE_P(
    ModelList, RecycledReads,
    ::testing::Values(
        TReadAgainCase{"Same", R"([{"lineId":1,"name":"a","quantity":3}])",
                       R"([{"lineId":1,"name":"a","quantity":3}])"},
        TReadAgainCase{"Changed", R"([{"lineId":1,"name":"a","quantity":3}])",
                       R"([{"lineId":2,"name":"b","quantity":4}])"},
        TReadAgainCase{"KeysMissing", R"([{"lineId":1,"name":"a","quantity":3}])",
                       R"([{"quantity":3}])"},
        TReadAgainCase{"Nulls", R"([{"lineId":1,"name":"a","quantity":3}])",
                       R"([{"lineId":null,"name":null,"quantity":null}])"},
        TReadAgainCase{"EditedValueComesAgain", R"([{"lineId":1,"name":"a"}])",
                       R"([{"lineId":1,"name":"edited"}])", true},
        TReadAgainCase{"LongAndWideTexts",
                       R"([{"name":"서울특별시 강남구 테헤란로 152"},{"name":"김민수"},)"
                       R"({"name":"abcdefghijklmnop"}])",
                       R"([{"name":"서울특별시 강남구 테헤란로 153"},{"name":"김민수"},)"
                       R"({"name":"abcdefghijklmnop"}])"},
        TReadAgainCase{"TextsOfAnotherForm", R"([{"name":"김민수"},{"name":"abc"}])",
                       R"([{"name":"\uAE40\uBBFC\uC218"},{"name":5}])"},
        TReadAgainCase{"NumbersOfAnotherForm", R"([{"lineId":1,"quantity":"3"}])",
                       R"([{"lineId":1.0,"quantity":3e0}])"},
        TReadAgainCase{"DuplicateKeys", R"([{"name":"b","quantity":1}])",
                       R"([{"name":"a","name":"b","quantity":2,"quantity":1}])"},
        TReadAgainCase{"MoreRecords", R"([{"lineId":1}])",
                       R"([{"lineId":1},{"lineId":2,"name":"x"},{"name":"y"}])"},
        TReadAgainCase{"FewerRecords", R"([{"lineId":1},{"lineId":2,"name":"x"},{"name":"y"}])",
                       R"([{"name":"x"}])"},
        TReadAgainCase{"NoRecords", R"([{"lineId":1,"name":"x"}])", R"([])"}),
    ::testing::PrintToStringParamName());

} // namespace
