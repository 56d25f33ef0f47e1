#pragma once

// The store's deposit at one delivery agency, with the account the store pays into to top it
// up. GUI thread only.

#include "UFendixModel.Bases.h"

class TStoreDeposit : public TFendixModelBase
{
public:
    enum : int { kDeliveryAgencyId, kDeposit, kBank, kAccountNumber, kDepositor, kFieldCount };

    TStoreDeposit();
    [[nodiscard]] static const TModelClass &ModelClass();

    [[nodiscard]] QString GetDeliveryAgencyId() const { return GetString(kDeliveryAgencyId); }
    void SetDeliveryAgencyId(const QString &AValue) { SetString(kDeliveryAgencyId, AValue); }
    // Balance in whole won.
    [[nodiscard]] int GetDeposit() const { return GetInt(kDeposit); }
    void SetDeposit(int AValue) { SetInt(kDeposit, AValue); }
    [[nodiscard]] QString GetBank() const { return GetString(kBank); }
    void SetBank(const QString &AValue) { SetString(kBank, AValue); }
    [[nodiscard]] QString GetAccountNumber() const { return GetString(kAccountNumber); }
    void SetAccountNumber(const QString &AValue) { SetString(kAccountNumber, AValue); }
    [[nodiscard]] QString GetDepositor() const { return GetString(kDepositor); }
    void SetDepositor(const QString &AValue) { SetString(kDepositor, AValue); }

    // Whether the main window raised its low-deposit alarm for the user's amount and for the
    // fixed amount. Only the main window sets them; Clear and the reads leave them alone.
    [[nodiscard]] bool AlarmedUserSettingAmount() const { return FAlarmedUserSettingAmount; }
    void SetAlarmedUserSettingAmount(bool AValue) { FAlarmedUserSettingAmount = AValue; }
    [[nodiscard]] bool AlarmedDefaultAmount() const { return FAlarmedDefaultAmount; }
    void SetAlarmedDefaultAmount(bool AValue) { FAlarmedDefaultAmount = AValue; }

    // The code and message of the row's "error" object (e.g. "MAINTENANCE_TIME").
    [[nodiscard]] const TErrorCode &error() const { return FErrorCode; }
    [[nodiscard]] TErrorCode &error() { return FErrorCode; }
    void SetError(const TErrorCode &AValue) { FErrorCode = AValue; }
    [[nodiscard]] bool IsError() const;

    // Clears, reads the fields and the "error" object; an "error" without "errorCode" or
    // "message" raises EConvertError.
    bool FromJson(const json &AJson) override;
    bool FromModel(const TFendixModelBase &AModel, TAssignOp AAssignOp) override;
    // The fields, then "error" when an error code is set.
    [[nodiscard]] json ToJson() const override;
    void Clear() override;

private:
    bool FAlarmedUserSettingAmount = false;
    bool FAlarmedDefaultAmount = false;
    TErrorCode FErrorCode;
};

// Shared by the deposit and the condition: reads a row's "error" object into AError when it is
// present and not null (raises EConvertError when a member is missing), and writes it back.
void ReadRowError(const nlohmann::ordered_json &ARow, TErrorCode &AError);
void WriteRowError(nlohmann::ordered_json &ARow, const TErrorCode &AError);
