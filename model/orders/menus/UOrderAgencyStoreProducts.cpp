/*
 * Fetches how an ordering platform's menu differs from a store's menu, and asks the server to take
 * the platform's menu over. Both requests are built by one helper with the same three conditions,
 * and both wrap the caller's callbacks so that these get a null sender. The read fills two lists
 * owned by the caller from one reply, while the synchronisation touches no model and just reports
 * whether the server confirmed. The two entry types share one field table and differ in their
 * class name.
 */
#include "UOrderAgencyStoreProducts.h"

#include "UJsonUtils.h"
#include "ULoggers.CommonMetadatas.h"
#include "ULoggers.h"

namespace {

using json = nlohmann::ordered_json;

TGqlOperation MenuOperation(TGqlOperationKind AKind, const QString &AQueryId, const QString &ALabel,
                            const QString &AOrderAgencyId, const QString &AOrderAgencyStoreId,
                            int AStoreId)
{
    // Building the conditions in one place keeps the read and the synchronisation aimed at the
    // same store and platform link.
    TGqlOperation op = MakeOrderOperation(AKind, AQueryId, ALabel);
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.storeId"), AStoreId);
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.orderAgencyId"), AOrderAgencyId);
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.orderAgencyStoreId"),
                     AOrderAgencyStoreId);
    return op;
}

// The callers' callbacks, called with no sender.
TOnQueryCompletedRef WithoutSender(TOnQueryCompletedRef AOnCompleted)
{
    // The wrapper itself is not empty even when the caller passed no callback, so the test for an
    // empty one has to happen at call time.
    return [onCompleted = std::move(AOnCompleted)](TObject *) {
        if (onCompleted)
            onCompleted(nullptr);
    };
}

TOnQueryErrorRef WithoutSender(TOnQueryErrorRef AOnError)
{
    // Status, errors and content pass through unchanged; the sender is the one argument replaced.
    return [onError = std::move(AOnError)](TObject *, int AStatus, const TGqlErrors &AErrors,
                                           const QString &AContent) {
        if (onError)
            onError(nullptr, AStatus, AErrors, AContent);
    };
}

// All or nothing: the synchronisation compares the platform's whole menu with the store's, and
// a product left out would count as one the platform has not.
template <typename TList>
void ReadArrayIfPresent(const json &AResult, const char *AKey, TList &AList)
{
    const auto it = AResult.find(AKey);
    if (it != AResult.end() && it->is_array())
        AList.FromJson(*it);
}

} // namespace

TOrderAgencyStoreProductStatus TOrderAgencyMenuEntry::GetStatus() const
{
    // The field keeps the server's text and the enum is worked out on each call, so the list's
    // counts convert it once per entry they walk.
    return ServerEnum<TOrderAgencyStoreProductStatus>(FieldAt(kStatus),
                                                      "TOrderAgencyStoreProduct.status");
}

TModelClass TOrderAgencyMenuEntry::MakeClass(const QString &ANamespace)
{
    // The entries carry no id, so the name serves as the identity field.
    return TModelClass(
        ANamespace,
        {
            {kName, "name", TFieldType::ftString, TFieldFlag::fdIdentity | TFieldFlag::fdNotNull},
            {kPrice, "price", TFieldType::ftInteger, TFieldFlag::fdNotNull | TFieldFlag::fdInt64},
            {kStatus, "status", TFieldType::ftString, TFieldFlag::fdNotNull},
        });
}

const TModelClass &TOrderAgencyStoreProduct::ModelClass()
{
    // Built on the first call and kept for the rest of the program. The constructors need it in
    // their initialiser lists, so it must not depend on the order in which globals are set up.
    static const TModelClass modelClass =
        MakeClass(QStringLiteral("UOrderAgencyStoreProducts.TOrderAgencyStoreProduct"));
    return modelClass;
}

const TModelClass &TOrderAgencyStoreProductOption::ModelClass()
{
    static const TModelClass modelClass =
        MakeClass(QStringLiteral("UOrderAgencyStoreProductOptions.TOrderAgencyStoreProductOption"));
    return modelClass;
}

void TOrderAgencyStoreProductQueryInterface::ReadOrderAgencyStoreProductsAsync(
    const QString &AOrderAgencyId, const QString &AOrderAgencyStoreId, int AStoreId,
    TOrderAgencyStoreProductList *AProducts, TOrderAgencyStoreProductOptionList *AOptions,
    TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError)
{
    // This failure is reported during the call itself, before the method returns, with status 0
    // because no request was made.
    if (AProducts == nullptr || AOptions == nullptr) {
        const QString message = QStringLiteral("model instance has not been initialized.");
        LoggerHandler().Warn(
            QStringLiteral("MODEL_GQL_ERROR"),
            QStringLiteral("Exception occurred at TOrderAgencyProductQueryInterface.QueryAsync : ")
                + message,
            CommonMetaData().MakeMetaData());
        if (AOnError) {
            TGqlErrors errors;
            errors.AddError({}, QStringLiteral("CLIENT_EXCEPTION"), message, {});
            AOnError(nullptr, 0, errors, QString());
        }
        return;
    }
    const TGqlOperation op =
        MenuOperation(TGqlOperationKind::gokQuery, QStringLiteral("orderAgencyStoreProducts.gql"),
                      QStringLiteral("TOrderAgencyProductQueryInterface.QueryAsync"),
                      AOrderAgencyId, AOrderAgencyStoreId, AStoreId);
    // The product list stands for both lists' lifetime: the caller keeps them together.
    RunGqlOperationAsync(
        AProducts, op, TGqlReadResult([AProducts, AOptions](const json &AResult) {
            // Thrown before either list is touched, so a reply of the wrong shape leaves both as
            // they were.
            if (!AResult.is_object())
                throw EConvertError(QStringLiteral("a JSON object expected"));
            // Both lists come from the one reply and so describe the same comparison.
            ReadArrayIfPresent(AResult, "orderAgencyStoreProducts", *AProducts);
            ReadArrayIfPresent(AResult, "orderAgencyStoreProductOptions", *AOptions);
        }),
        WithoutSender(std::move(AOnCompleted)), WithoutSender(std::move(AOnError)));
}

void TOrderAgencyStoreProductQueryInterface::SynchronizeOrderAgencyStoreProductsAsync(
    const QString &AOrderAgencyId, const QString &AOrderAgencyStoreId, int AStoreId,
    TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError)
{
    const TGqlOperation op = MenuOperation(
        TGqlOperationKind::gokMutation, QStringLiteral("synchronizeOrderAgencyStoreProducts.gql"),
        QStringLiteral("TOrderAgencyProductQueryInterface.synchronizeOrderAgencyStoreProducts"),
        AOrderAgencyId, AOrderAgencyStoreId, AStoreId);
    // No model is tied to the request and nothing runs on confirmation, so lists read earlier
    // still show the old comparison until the caller reads them again.
    RunGqlOperationAsync(
        nullptr, op,
        ConfirmedReply(op, QStringLiteral("SYNCHRONIZE_ORDER_AGENCY_STORE_PRODUCTS_FAILED"), {}),
        WithoutSender(std::move(AOnCompleted)), WithoutSender(std::move(AOnError)));
}
