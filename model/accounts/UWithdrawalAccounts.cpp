/*
 * Ties the three withdrawal account fields to their reply keys in one shared model class, which
 * the constructor passes to the base that the getters and setters read and write through.
 */
#include "UWithdrawalAccounts.h"

TWithdrawalAccount::TWithdrawalAccount() : TFendixModelBase(ModelClass()) {}

const TModelClass &TWithdrawalAccount::ModelClass()
{
    static const TModelClass modelClass(QStringLiteral("UWithdrawalAccounts.TWithdrawalAccount"),
                                        {
                                            {kBank, "bank", TFieldType::ftString},
                                            {kAccountNumber, "accountNumber", TFieldType::ftString},
                                            {kDepositor, "depositor", TFieldType::ftString},
                                        });
    return modelClass;
}
