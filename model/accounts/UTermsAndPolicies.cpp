#include "UTermsAndPolicies.h"

#include "UDataAccess.GqlOperations.h"

TTermsAndPolicy::TTermsAndPolicy() : TFendixModelBase(ModelClass()) {}

const TModelClass &TTermsAndPolicy::ModelClass()
{
    static const TModelClass modelClass(
        QStringLiteral("UTermsAndPolicies.TTermsAndPolicy"),
        {
            {kTermsAndPolicyId, "termsAndPolicyId", TFieldType::ftInteger},
            {kTermsAndPolicyType, "termsAndPolicyType", TFieldType::ftString},
            {kContents, "contents", TFieldType::ftString},
            {kCreatedAt, "createdAt", TFieldType::ftDateTime},
            {kUpdatedAt, "updatedAt", TFieldType::ftDateTime},
        });
    return modelClass;
}

void TTermsAndPolicies::ReadTermsAndPoliciesAsync(TOnQueryCompletedRef AOnCompleted,
                                                  TOnQueryErrorRef AOnError)
{
    TGqlOperation op;
    op.QueryId = QStringLiteral("termsAndPolicies.gql");
    op.Label = QStringLiteral("TTermsAndPolicies.ReadTermsAndPoliciesAsync");
    op.RequiresSignIn = false;
    // All or nothing: the user agrees to the terms shown, so one that cannot be read refuses
    // the whole reply rather than go unseen.
    RunGqlOperationAsync(
        this, op, [this](const json &AResult) { FromJson(AResult); }, std::move(AOnCompleted),
        std::move(AOnError));
}
