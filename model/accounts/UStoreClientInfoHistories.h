#pragma once

// The report of which machine and program version a store runs on, sent at sign-in, at
// sign-out and after the settings changed. Failures are logged and otherwise ignored.
// GUI thread only.

#include "UFendixModel.Bases.h"

#include <cstdint>
#include <functional>
#include <memory>

// What the report says about the machine; each read may throw (the report then stops there).
class IClientMachineFacts
{
public:
    virtual ~IClientMachineFacts() = default;
    [[nodiscard]] virtual QString ClientVersion() const = 0;
    [[nodiscard]] virtual QString OsVersion() const = 0;
    [[nodiscard]] virtual QString OsLocale() const = 0;
    // The first adapter address as "aa-bb-cc-dd-ee-ff"; empty when there is none.
    [[nodiscard]] virtual QString MacAddress() const = 0;
    [[nodiscard]] virtual QString DeviceName() const = 0;
    [[nodiscard]] virtual std::uint64_t PhysicalMemoryBytes() const = 0;
    [[nodiscard]] virtual std::uint64_t AvailableMemoryBytes() const = 0;
    // The settings file's JSON without the password, indented by 4; empty when there is none.
    [[nodiscard]] virtual QString ClientSettingData() const = 0;
};

// The machine's own facts (QSysInfo, QNetworkInterface, /proc/meminfo). The settings text comes
// from the source installed with SetClientSettingDataSource (none: no settings are sent).
class TClientMachineFacts final : public IClientMachineFacts
{
public:
    [[nodiscard]] QString ClientVersion() const override;
    [[nodiscard]] QString OsVersion() const override;
    [[nodiscard]] QString OsLocale() const override;
    [[nodiscard]] QString MacAddress() const override;
    [[nodiscard]] QString DeviceName() const override;
    [[nodiscard]] std::uint64_t PhysicalMemoryBytes() const override;
    [[nodiscard]] std::uint64_t AvailableMemoryBytes() const override;
    [[nodiscard]] QString ClientSettingData() const override;
};

// The settings layer installs the provider of the settings JSON without the password.
void SetClientSettingDataSource(std::function<QString()> ASource);

class TStoreClientInfoHistory : public TFendixModelBase
{
public:
    TStoreClientInfoHistory();

    // Plain report (with the settings), sign-in report, and the sign-out report (the token is
    // taken now, so that a local sign-out does not wait for the answer). AOnAnswered runs on the
    // GUI thread once the report was answered or failed: a sign-out the server is told of waits
    // for it, since the server refuses the token once the user has gone.
    void CreateStoreClientInfoHistoryAtAsync(int AStoreId);
    void CreateStoreClientInfoHistoryAtLoggedInAsync(int AStoreId);
    void CreateStoreClientInfoHistoryAtLoggedOutAsync(int AStoreId,
                                                      std::function<void()> AOnAnswered = {});

    // The mutation's variables; an exception while gathering leaves the pairs gathered so far.
    [[nodiscard]] json BuildClientInfo(int AStoreId, bool ALoggedIn, bool ALoggedOut) const;
    // Memory in the report's unit: bytes / 1024768.0, rounded half to even.
    [[nodiscard]] static int MemoryUnits(std::uint64_t ABytes);

    // Replaces the machine facts (tests); nullptr restores the machine's own.
    void SetMachineFacts(std::unique_ptr<IClientMachineFacts> AFacts);

private:
    void DoCreateStoreClientInfoHistory(int AStoreId, bool ALoggedIn, bool ALoggedOut,
                                        std::function<void()> AOnAnswered = {});

    std::unique_ptr<IClientMachineFacts> FFacts;
};

[[nodiscard]] TStoreClientInfoHistory *StoreClientInfoHistory();
