#pragma once

// Vocabulary of the record framework and of server operations: field kinds and record states,
// the errors of a server operation, the definition of one GraphQL operation and the callback
// types with which records answer.

#include "UEnumWire.h"
#include "UTypes.Base.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <nlohmann/json.hpp>

#include <functional>

enum class TSortType : int { stAscend, stDescend };
template <> struct TEnumWire<TSortType>
{
    static constexpr std::array<std::string_view, 2> Strings{"ASC", "DESC"};
    static constexpr TSortType Last = TSortType::stDescend;
    static constexpr TSortType Fallback = TSortType::stAscend;
};

enum class TAssignOp : int { aoCopy, aoNew };

enum class TFieldType : int { ftInteger, ftDouble, ftString, ftBoolean, ftDateTime, ftCoordinate };

enum class TGraphQlObjectType : int { gotUnknown, gotQuery, gotMutation, gotFragment };

enum class TModelState : int { msNormal, msAdded, msEdited, msDeleted };

struct TErrorCode
{
    QString ErrorCode;
    QString ErrorMessage;

    void Clear()
    {
        ErrorCode.clear();
        ErrorMessage.clear();
    }
};

// One error of a server operation.
struct TGqlError
{
    QString Category;
    QString Code;
    QString Message;
    QString Content; // the error element's whole JSON text

    [[nodiscard]] static TGqlError Create(const QString &ACategory, const QString &ACode,
                                          const QString &AMessage, const QString &AContent)
    {
        return TGqlError{ACategory, ACode, AMessage, AContent};
    }
};

// The errors of one server operation. Every test compares exactly and case-sensitively.
struct TGqlErrors
{
    QList<TGqlError> Errors;

    TGqlError AddError(const QString &ACategory, const QString &ACode, const QString &AMessage,
                       const QString &AContent);
    void Clear() { Errors.clear(); }
    [[nodiscard]] int Count() const { return static_cast<int>(Errors.size()); }
    [[nodiscard]] bool IsEmpty() const { return Errors.isEmpty(); }

    [[nodiscard]] bool HasCode(const QString &ACode) const;
    [[nodiscard]] bool HasCategory(const QString &ACategory) const;
    [[nodiscard]] bool HasMessage(const QString &AMessage) const;
    // Substring tests; an empty text never matches.
    [[nodiscard]] bool HasCodeContains(const QString &AText) const;
    [[nodiscard]] bool HasCategoryContains(const QString &AText) const;
    [[nodiscard]] bool HasMessageContains(const QString &AText) const;

    // The caller keeps AIndex below Count(); an index outside gives an error with four empty
    // fields (and a failed check).
    [[nodiscard]] TGqlError GetError(int AIndex) const;
    // The first error whose field equals the text, else an error with four empty fields.
    [[nodiscard]] TGqlError GetErrorByCode(const QString &ACode) const;
    [[nodiscard]] TGqlError GetErrorByCategory(const QString &ACategory) const;

    // Fills the list from a GraphQL "errors" array, one error per element in array order.
    // A value that is not an array gives an empty list.
    void Initialize(const nlohmann::ordered_json &AJson);
    // The error one element of such an array gives (Content: the element's compact text).
    [[nodiscard]] static TGqlError ReadError(const nlohmann::ordered_json &AElement);
};

// The definition of one named GraphQL operation.
class TGraphqlObject
{
public:
    TGraphqlObject() = default;

    QString QueryId;       // "queryId": lookup key such as "store.gql"
    QString OperationName; // "operationName"
    TGraphQlObjectType ObjectType =
        TGraphQlObjectType::gotUnknown; // "objectType": QUERY, MUTATION, FRAGMENT
    QString ResultTypeName;             // "resultTypeName": key under "data"
    QString Code;                       // "code": the document text
    bool IsAccessTokenRequired = false; // "isAccessTokenRequired"

    // Sets each field only when its key is present; the flag only from a JSON true or false;
    // an unknown object type leaves the current one.
    void FromJson(const nlohmann::ordered_json &AJson);
    [[nodiscard]] nlohmann::ordered_json ToJson() const;
};

// Completion of a record's server operation; ASender is the record or list.
using TOnQueryCompletedRef = std::function<void(TObject *ASender)>;

// Failure of a record's server operation: a status (0 from every record operation), the errors
// and the reply text as received (empty when there was none).
using TOnQueryErrorRef = std::function<void(TObject *ASender, int AStatus,
                                            const TGqlErrors &AErrors, const QString &AContent)>;

using TOnRestApiCompletedRef = std::function<void(TObject *ASender, const QString &AResult)>;

using TOnRestApiErrorRef =
    std::function<void(TObject *ASender, int AStatusCode, const QString &AResponse)>;

// Event types (method pointers in spirit: an empty function is skipped).
using TNotifyEvent = std::function<void(TObject *ASender)>;

using TOnModelValueBeforeChange = std::function<void(TObject *ASender, const QString &AFieldName,
                                                     const QVariant &ANewValue, bool &Canceled)>;

using TOnModelValueChanged =
    std::function<void(TObject *ASender, const QString &AFieldName, const QVariant &ANewValue)>;

using TOnListItemValueChanged = std::function<void(
    TObject *AModel, TModelState AState, const QString &AFieldName, const QVariant &ANewValue)>;

using TOnBeforeModelDetroying = std::function<void(TObject *ASender)>;
