/*
 * Builds the GraphQL request for the food categories, reads the reply into the list and answers
 * lookups by id. ReadOperation makes the request for both kinds of read and Reader makes the step
 * that applies the reply, so they differ only in filter group, sign-in check and callbacks.
 * Initialize empties the list and goes through Read; FInitialized is set by the reader and then
 * settled by Initialize's own callback.
 */
#include "UCategories.h"

#include "UJsonUtils.h"

#include <memory>

namespace {

using json = nlohmann::ordered_json;

} // namespace

TCategory::TCategory() : TFendixModelBase(ModelClass()) {}

const TModelClass &TCategory::ModelClass()
{
    // Each row ties an index of the class's enum to a JSON key, a type and flags. The getters ask
    // by that same index, so a new field needs both an enum entry and a row here.
    static const TModelClass modelClass(
        QStringLiteral("UCategories.TCategory"),
        {
            {kCategoryId, "categoryId", TFieldType::ftInteger,
             TFieldFlag::fdIdentity | TFieldFlag::fdNotNull},
            {kCode, "code", TFieldType::ftString, TFieldFlag::fdNotNull},
            {kIsUsed, "isUsed", TFieldType::ftBoolean, TFieldFlag::fdNotNull},
            {kCreatedAt, "createdAt", TFieldType::ftDateTime,
             TFieldFlag::fdNotNull | TFieldFlag::fdJsonIgnore},
            {kUpdatedAt, "updatedAt", TFieldType::ftDateTime, TFieldFlag::fdJsonIgnore},
        });
    return modelClass;
}

TCategoryCode TCategory::GetCode() const
{
    return ServerEnum<TCategoryCode>(FieldAt(kCode), "TCategory.code");
}

bool TCategory::HasKnownCode() const
{
    const QString text = GetString(kCode);
    // Takes the text to the enum and back: an unknown text becomes ccEtc, whose wire string
    // differs from it, so the comparison fails. A text that really is ccEtc's own string still
    // counts as known.
    return text == EnumToWire(WireToEnum<TCategoryCode>(text));
}

TGqlOperation TCategoryList::ReadOperation(const QString &AGroup, const QString &ALabel,
                                           const QList<int> &ACategoryIds, bool AIsUsedOnly) const
{
    TGqlOperation op =
        MakeOrderOperation(TGqlOperationKind::gokQuery, QStringLiteral("categories.gql"), ALabel);
    // An empty list sends no id filter at all, so it asks for categories of every id, not for
    // none. With the group "where" and ids 3 and 7, the path is where.categoryId and the value [3,
    // 7].
    if (!ACategoryIds.isEmpty())
        SetJsonPathIntegerArray(op.Variables, AGroup + QStringLiteral(".categoryId"), ACategoryIds);
    // False leaves the filter out, which asks for used and unused categories alike, not for the
    // unused ones.
    if (AIsUsedOnly)
        SetJsonPathValue(op.Variables, AGroup + QStringLiteral(".isUsed"), true);
    return op;
}

TGqlReadResult TCategoryList::Reader()
{
    // The flag is set only after the read returns, so a reply that makes it throw leaves the flag
    // as it was.
    return [this, read = ListReader(*this, FReplies)](const json &AResult) {
        read(AResult);
        FInitialized = true;
    };
}

void TCategoryList::Initialize(TOnReadDone AOnDone)
{
    FInitialized = false;
    ClearList();
    Read({}, true, [this, onDone = std::move(AOnDone)](bool ASucceeded, const TGqlErrors &AErrors) {
        // Settled before the caller's callback runs, so that callback already sees the right
        // Initialized().
        FInitialized = ASucceeded;
        if (onDone)
            onDone(ASucceeded, AErrors);
    });
}

void TCategoryList::Read(const QList<int> &ACategoryIds, bool AIsUsedOnly, TOnReadDone AOnDone)
{
    TGqlOperation op = ReadOperation(QStringLiteral("where"), QStringLiteral("TCategoryList.Read"),
                                     ACategoryIds, AIsUsedOnly);
    op.RequiresSignIn = false;
    // Both handlers below need the one callback, and it can be moved only once, so they share it.
    auto onDone = std::make_shared<TOnReadDone>(std::move(AOnDone));
    RunGqlOperationAsync(
        this, op, Reader(),
        [onDone](TObject *) {
            // The caller may pass no callback; calling an empty std::function would throw.
            if (*onDone)
                (*onDone)(true, TGqlErrors());
        },
        [onDone](TObject *, int, const TGqlErrors &AErrors, const QString &) {
            if (*onDone)
                (*onDone)(false, AErrors);
        });
}

void TCategoryList::ReadAsync(const QList<int> &ACategoryIds, bool AIsUsedOnly,
                              TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError)
{
    const TGqlOperation op =
        ReadOperation(QStringLiteral("conditions"), QStringLiteral("TCategoryList.ReadAsync"),
                      ACategoryIds, AIsUsedOnly);
    RunGqlOperationAsync(this, op, Reader(), std::move(AOnCompleted), std::move(AOnError));
}

TCategory *TCategoryList::GetCategory(int ACategoryId) const
{
    // A linear search that returns the list's own element, not a copy.
    for (TCategory *category : *this) {
        if (category->GetCategoryId() == ACategoryId)
            return category;
    }
    return nullptr;
}

TCategoryList &Categories()
{
    static TCategoryList list;
    return list;
}
