#include "UTermsAndPolicies.h"

#include "UDataAccess.GqlOperations.h"

TTermsAndPolicy::TTermsAndPolicy() : TFendixModelBase(ModelClass())
{
}

const TModelClass &TTermsAndPolicy::ModelClass()
{
    static const TModelClass modelClass(QStringLiteral("UTermsAndPolicies.TTermsAndPolicy"),
                                        {
                                            {kTermsAndPolicyId, "termsAndPolicyId", ftInteger},
                                            {kTermsAndPolicyType, "termsAndPolicyType", ftString},
                                            {kContents, "contents", ftString},
                                            {kCreatedAt, "createdAt", ftDateTime},
                                            {kUpdatedAt, "updatedAt", ftDateTime},
                                        });
    return modelClass;
}

void TTermsAndPolicies::ReadTermsAndPoliciesAsync(TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError)
{
    TGqlOperation op;
    op.QueryId = QStringLiteral("termsAndPolicies.gql");
    op.Label = QStringLiteral("TTermsAndPolicies.ReadTermsAndPoliciesAsync");
    op.RequiresSignIn = false;
    RunGqlOperationAsync(
        this, op, [this](const json &AResult) { FromJson(AResult); }, std::move(AOnCompleted),
        std::move(AOnError));
}
