/*
 * Looks up login IDs by name and phone number and puts them in display order. Both public searches
 * go through FindAsync and differ in the query, the label and whether a verification code is sent.
 * The reply is read into this same list and sorted within the reply handler, and a failure there
 * leaves the list empty.
 */
#include "UForgotLoginIds.h"

#include "UDataAccess.GqlOperations.h"
#include "UJsonUtils.h"

#include <memory>

TForgotLoginId::TForgotLoginId() : TFendixModelBase(ModelClass()) {}

const TModelClass &TForgotLoginId::ModelClass()
{
    static const TModelClass modelClass(
        QStringLiteral("UForgotLoginIds.TForgotLoginId"),
        {
            {kLoginId, "loginId", TFieldType::ftString, TFieldFlag::fdNotNull},
            {kLastLoginAt, "lastLoginAt", TFieldType::ftDateTime, TFieldFlag::fdNotNull},
        });
    return modelClass;
}

// One sort cannot give this order, because the two groups use different keys in opposite
// directions. The list is sorted by time, split into two lists, and joined again. Last logins A 0,
// B 5, C 9 and D 0 give C, B, A, D.
void TForgotLoginIdList::SortByLastLogin()
{
    Sort(QStringLiteral("lastLoginAt"), false);
    TFendixModelList<TForgotLoginId> used;
    TFendixModelList<TForgotLoginId> neverUsed;
    for (const TForgotLoginId *item : *this) {
        // Copies are needed because ClearList empties this list before the groups are merged back.
        auto copy = std::make_unique<TForgotLoginId>();
        // The unique_ptr holds the copy while FromModel runs, so an exception there does not leak
        // it; release then hands it to the chosen list.
        copy->FromModel(*item, TAssignOp::aoCopy);
        (item->lastLoginAt() != 0 ? used : neverUsed).AddItem(copy.release());
    }
    // The used group needs no second sort: its items were added in the order of the first one.
    neverUsed.Sort(QStringLiteral("loginId"), true);
    ClearList();
    Merge(used);
    Merge(neverUsed);
}

// AVerificationCode is read before the request starts, so the pointer need not outlive this call.
// A null pointer means a masked search, and the variable is then left out altogether rather than
// sent empty.
void TForgotLoginIdList::FindAsync(const QString &AQueryId, const QString &ALabel,
                                   const QString &AUserName, const QString &APhoneNum,
                                   const QString *AVerificationCode,
                                   TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError)
{
    TGqlOperation op;
    op.Kind = TGqlOperationKind::gokQuery;
    op.QueryId = AQueryId;
    op.Label = ALabel;
    // Someone looking for a forgotten login ID cannot be signed in yet, so the operation must not
    // demand it.
    op.RequiresSignIn = false;
    op.Variables = nlohmann::ordered_json::object();
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.name"), AUserName);
    // The number is sent without hyphens, so 12-34 goes out as 1234; the caller's string is not
    // changed.
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.phone"),
                     QString(APhoneNum).remove(QLatin1Char('-')));
    if (AVerificationCode != nullptr)
        SetJsonPathValue(op.Variables, QStringLiteral("conditions.verificationCode"),
                         *AVerificationCode);
    RunGqlOperationAsync(
        this, op,
        [this](const nlohmann::ordered_json &AResult) {
            try {
                FromReplyJson(AResult);
                SortByLastLogin();
            } catch (...) {
                // Drops rows read before the failure, so that a partial or unsorted list is not
                // left behind; the rethrow passes the error on to the operation's own handling.
                ClearList();
                throw;
            }
        },
        std::move(AOnCompleted), std::move(AOnError));
}

void TForgotLoginIdList::FindMaskedLoginIdListAsync(const QString &AUserName,
                                                    const QString &APhoneNum,
                                                    TOnQueryCompletedRef AOnCompleted,
                                                    TOnQueryErrorRef AOnError)
{
    FindAsync(QStringLiteral("findLoginId.gql"),
              QStringLiteral("TForgotLoginIdList.FindMaskedLoginIdListAsync"), AUserName, APhoneNum,
              nullptr, std::move(AOnCompleted), std::move(AOnError));
}

void TForgotLoginIdList::FindLoginIdListAsync(const QString &AUserName, const QString &APhoneNum,
                                              const QString &AVerificationCode,
                                              TOnQueryCompletedRef AOnCompleted,
                                              TOnQueryErrorRef AOnError)
{
    FindAsync(QStringLiteral("findFullLoginId.gql"),
              QStringLiteral("TForgotLoginIdList.FindLoginIdListAsync"), AUserName, APhoneNum,
              &AVerificationCode, std::move(AOnCompleted), std::move(AOnError));
}
