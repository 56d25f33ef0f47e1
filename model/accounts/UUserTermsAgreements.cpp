/*
 * Holds a user's consent answers and finds them by type or, for advertising, by type and channel.
 * The channel is a member outside the column table, so each record operation first lets the base
 * class handle the columns and then carries the channel itself. The list is filled from the server
 * with the current user's token.
 */
#include "UUserTermsAgreements.h"

#include "UDataAccess.GqlOperations.h"
#include "UUsers.h"

TUserTermsAgreement::TUserTermsAgreement() : TFendixModelBase(ModelClass()) {}

const TModelClass &TUserTermsAgreement::ModelClass()
{
    static const TModelClass modelClass(
        QStringLiteral("UUserTermsAgreements.TUserTermsAgreement"),
        {
            {kTermsAndPolicyType, "termsAndPolicyType", TFieldType::ftString},
            {kIsAgree, "isAgree", TFieldType::ftBoolean},
            {kCheckedAt, "checkedAt", TFieldType::ftDateTime, TFieldFlag::fdJsonIgnore},
        });
    return modelClass;
}

void TUserTermsAgreement::Clear()
{
    TFendixModelBase::Clear();
    // The base class knows nothing of the channel; without this line a reused record would keep
    // its old one.
    FResponseMethod = TTermsAndPolicyResponseMethod::tprmNone;
}

bool TUserTermsAgreement::FromJson(const json &AJson)
{
    const bool result = TFendixModelBase::FromJson(AJson);
    if (AJson.is_object()) {
        const auto it = AJson.find("responseMethod");
        if (it != AJson.end() && it->is_string()) {
            const std::string &text = it->get_ref<const std::string &>();
            // The match is exact and case-sensitive. Other text, or no text, leaves the channel as
            // it was, which is tprmNone in a new record.
            if (text == "SMS")
                FResponseMethod = TTermsAndPolicyResponseMethod::tprmSms;
            else if (text == "PUSH")
                FResponseMethod = TTermsAndPolicyResponseMethod::tprmPush;
        }
    }
    return result;
}

bool TUserTermsAgreement::FromModel(const TFendixModelBase &AModel, TAssignOp AAssignOp)
{
    const bool result = TFendixModelBase::FromModel(AModel, AAssignOp);
    // A source of another model type has no channel to give, so this record keeps its own.
    if (const auto *source = dynamic_cast<const TUserTermsAgreement *>(&AModel))
        FResponseMethod = source->FResponseMethod;
    return result;
}

TFendixModelBase::json TUserTermsAgreement::ToJson() const
{
    json result = TFendixModelBase::ToJson();
    // The key is left out for tprmNone, so consents without a channel are written without it.
    if (result.is_object() && FResponseMethod != TTermsAndPolicyResponseMethod::tprmNone)
        result["responseMethod"] = EnumToWire(FResponseMethod).toStdString();
    return result;
}

// No answer on record counts as not agreed.
bool TUserTermsAgreements::GetIsAgreed(TTermsAndPolicyType AType) const
{
    const TUserTermsAgreement *agreement = GetAgreement(AType);
    return agreement && agreement->GetIsAgree();
}

// Gives the first match in list order. Advertising may have one answer per channel, so use
// GetAdvertisement to tell those apart.
TUserTermsAgreement *TUserTermsAgreements::GetAgreement(TTermsAndPolicyType AType) const
{
    for (TUserTermsAgreement *item : *this) {
        if (item->GetTermsAndPolicyType() == AType)
            return item;
    }
    return nullptr;
}

TUserTermsAgreement *
TUserTermsAgreements::GetAdvertisement(TTermsAndPolicyResponseMethod AResponseMethod) const
{
    for (TUserTermsAgreement *item : *this) {
        if (item->GetTermsAndPolicyType() == TTermsAndPolicyType::tptAdvertisement
            && item->ResponseMethod() == AResponseMethod)
            return item;
    }
    return nullptr;
}

void TUserTermsAgreements::ReadUserTermsAgreements(TOnQueryCompletedRef AOnCompleted,
                                                   TOnQueryErrorRef AOnError)
{
    TGqlOperation op;
    op.QueryId = QStringLiteral("userTermsAgreements.gql");
    op.Token = CurrentUser()->GetAccessToken();
    op.Label = QStringLiteral("TUserTermsAgreements.ReadUserTermsAgreements");
    RunGqlOperationAsync(
        this, op, [this](const json &AResult) { FromReplyJson(AResult); }, std::move(AOnCompleted),
        std::move(AOnError));
}
