#pragma once

#include "UTypes.Accounts.h"
#include "UTypes.Devices.h"
#include "UTypes.Orders.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <exception>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

// TLogMetaData (UTypes.Base.h): one named block of a log entry's data object. A block whose
// Value is null is "no block" and is left out.

// What the log metadata knows of the signed-in user. Installed by the accounts layer; called
// from any thread, so implementations must be safe to call off the main thread.
class ILogUserInfoProvider
{
public:
    virtual ~ILogUserInfoProvider() = default;
    // The signed-in user's full JSON, or nothing when it cannot be built. Secret members
    // (tokens, password digest, keys, codes) are removed by the metadata, whatever it returns.
    [[nodiscard]] virtual std::optional<nlohmann::ordered_json> UserJson() const = 0;
    // The current store's ID, or nothing when no store is current.
    [[nodiscard]] virtual std::optional<qint64> CurrentStoreId() const = 0;
};

// Installs (or, with null, removes) the provider of "userInfo".
void SetLogUserInfoProvider(std::shared_ptr<const ILogUserInfoProvider> AProvider);

// Builds the data objects of log entries:
//   LoggerHandler().Warn("CODE", "message",
//       CommonMetaData().MakeMetaData({CommonMetaData().GetExceptionMetaData(e)}));
// The object starts with "clientTarget", "clientVersion", "loggedAt" (server-synchronised Unix
// ms) and "userInfo", followed by the given blocks in order. Nothing here throws; no block
// carries a token, password digest, API key or verification code, and customer phones and
// addresses are masked. Any thread.
class TCommonMetaData final
{
public:
    [[nodiscard]] nlohmann::ordered_json
    MakeMetaData(const std::vector<TLogMetaData> &APairs = {}) const noexcept;
    [[nodiscard]] static TLogMetaData MakeLogMetaData(const QString &AKey,
                                                      nlohmann::ordered_json AValue);

    // "exception": "type", "message", "stackTrace" (recorded when it was thrown).
    [[nodiscard]] TLogMetaData GetExceptionMetaData(const std::exception &E) const noexcept;
    // The same for the exception being handled, of any type (inside a catch block).
    [[nodiscard]] TLogMetaData GetCurrentExceptionMetaData() const noexcept;
    // "graphql": "operationName", "variables" and "response" as texts (secrets redacted).
    [[nodiscard]] TLogMetaData GetGqlMetaData(const QString &AQueryName, const QString &AVariables,
                                              const QString &AResponse) const noexcept;
    // "systemInfo": computer, user, system version texts, processor, memory.
    [[nodiscard]] TLogMetaData GetSystemInformation() const noexcept;
    // "userInfo": the base object's "userInfo" (a null Value when it cannot be built).
    [[nodiscard]] TLogMetaData GetUserInformation() const noexcept;
    [[nodiscard]] TLogMetaData GetHalvoChangeDelivery(const QString &AOrderNo,
                                                      THalvoDeliveryStatus ADeliveryStatus,
                                                      const QString &ARiderKey,
                                                      const QString &ARiderName,
                                                      int ETA) const noexcept;
    [[nodiscard]] TLogMetaData
    GetHalvoNewOrder(const QString &AOrderNo, const QString &ARoadNameAddress,
                     const QString &AAddress, const QString &AAddressDetail,
                     const QString &APhoneNo, const QString &ALatitude, const QString &ALongitude,
                     const QString &ATitle, int AQuantity, int AAmount, int APaymentType,
                     const QString &Amemo) const noexcept;
    [[nodiscard]] TLogMetaData
    GetCidOrderInfo(const QString &ACidRoadAddress, const QString &ACidJibunAddress,
                    const QString &ACidAddressDetail, const QString &ARoadAddress,
                    const QString &AJibunAddress, const QString &AAddressDetail,
                    TDeliveriesDeliveryType ADeliveryType) const noexcept;
    [[nodiscard]] TLogMetaData GetAgencyInformation(const QString &ARequestedAgencyId,
                                                    TAgencyType AAgencyType) const noexcept;
    [[nodiscard]] TLogMetaData GetSocketErrorMetaData(const QString &ANamespace,
                                                      const QString &AMessage) const noexcept;
    [[nodiscard]] TLogMetaData GetSocketEventReceiveInfo(const QString &ANamespace,
                                                         const QString &AEvent,
                                                         const QString &AMessage) const noexcept;
    [[nodiscard]] TLogMetaData GetSocketIoInformation(bool AWebSocketUpgrated) const noexcept;
    // A block named AKey holding one member AKey with the text ABody (secrets redacted).
    [[nodiscard]] TLogMetaData GetStringMetaData(const QString &AKey,
                                                 const QString &ABody) const noexcept;

private:
    [[nodiscard]] nlohmann::ordered_json UserInfo() const;
};

// The shared builder (stateless; any thread).
[[nodiscard]] TCommonMetaData &CommonMetaData();
