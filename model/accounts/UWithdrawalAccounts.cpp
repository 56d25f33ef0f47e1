#include "UWithdrawalAccounts.h"

TWithdrawalAccount::TWithdrawalAccount() : TFendixModelBase(ModelClass())
{
}

const TModelClass &TWithdrawalAccount::ModelClass()
{
    static const TModelClass modelClass(QStringLiteral("UWithdrawalAccounts.TWithdrawalAccount"),
                                        {
                                            {kBank, "bank", ftString},
                                            {kAccountNumber, "accountNumber", ftString},
                                            {kDepositor, "depositor", ftString},
                                        });
    return modelClass;
}
