#pragma once

// What the integrations tab decides without widgets: the order of the platform rows, a row's
// status, the link forms' checks, paging and error lines, and the coupling code's countdown.

#include "UTypes.Accounts.h"
#include "UTypes.Base.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The relay's connection (UHalvoDllServices.h).
enum class THalvoDllConnectionStatus;

namespace Integrations {

// Platform ids with a page or flow of their own.
inline const QString kHalvoDelivery = QStringLiteral("halvo_delivery");
inline const QString kHalvoV2 = QStringLiteral("halvo_v2");
inline const QString kYogiyoDelivery = QStringLiteral("yogiyo_delivery");
inline const QString kAngelsoft = QStringLiteral("angelsoft");
inline const QString kNhnPayco = QStringLiteral("nhnpayco");

// One platform of the server's list as the row order sees it.
struct TPlatformEntry
{
    QString Id;
    bool IsClientMappable = false;
    bool HasActiveLink = false;
};

// The rows' platforms: the four fixed ones first, then the client-mappable platforms with an
// active link, then those without, each in the server's order and once.
[[nodiscard]] QStringList RowOrder(const QList<TPlatformEntry> &AServerList);

// The status label of a platform row.
enum class TRowStatus { rsNotIntegrated, rsIntegrated, rsConnecting, rsDefault };
// AHalvoConnection: the relay's connection.
[[nodiscard]] TRowStatus RowStatus(const QString &AOrderAgencyId, bool AHasActiveLink,
                                   bool AUseHalvo, THalvoDllConnectionStatus AHalvoConnection);

// The generic frame's add button: hidden, "connect" (not linked yet) or "add" (one more link).
enum class TAddButton { abHidden, abConnect, abAdd };
[[nodiscard]] TAddButton AddButtonOf(const QString &AOrderAgencyId, bool AIsClientMappable,
                                     bool AHasActiveLink);

// Step 1: the search runs at once only for exactly the store's owner name and business number.
[[nodiscard]] bool NeedsBusinessConfirmation(const QString &AName, const QString &ANumberDigits,
                                             const QString &AStoreOwnerName,
                                             const QString &AStoreNumber);
// Step 1: the locale key of the business number's error line; empty when the number is good.
[[nodiscard]] QString BusinessNumberError(const QString &ADigits);

// Step 2: a page of four.
struct TPaging
{
    int PageCount = 0;
    int Page = 0; // bounded to the pages
};
[[nodiscard]] TPaging PageOf(int AItemCount, int APerPage, int ARequestedPage);
[[nodiscard]] bool IsLinkable(TAgencyMappingStatus AStatus);

// Step 3: the error line's locale key for the server's error codes (first match), or nothing
// (a toast instead).
[[nodiscard]] std::optional<QString> LinkErrorLine(const QStringList &ACodes);

// The coupling code's countdown: the milliseconds left from ANow to AExpiry, whole hours dropped.
[[nodiscard]] qint64 CouplingRemainingMs(TDateTime AExpiry, TDateTime ANow);
// "mm:ss" of the milliseconds left (0 and below: "00:00").
[[nodiscard]] QString CountdownText(qint64 ARemainingMs);

// A check row of the relay page.
enum class TCheckState { csPending, csGood, csBad };
struct TRelayChecks
{
    TCheckState Installed = TCheckState::csPending;
    TCheckState Running = TCheckState::csPending;
    TCheckState Connected = TCheckState::csPending;
};
[[nodiscard]] TRelayChecks RelayChecks(bool AUseHalvo, bool AInstalled, bool ARunning,
                                       THalvoDllConnectionStatus AConnection);

// ---- The Yogiyo link ----

// The area codes the picker offers.
[[nodiscard]] const QStringList &AreaCodes();
// The store's landline split into area, middle and last part for the input boxes; three empty
// parts for a mobile number or a length that does not split.
[[nodiscard]] QStringList SplitStorePhone(const QString &APhone);
// The locale key of the first broken rule (empty: all good). ABusinessNumber as shown.
[[nodiscard]] QString YogiyoInputError(const QString &AArea, const QString &AMiddle,
                                       const QString &ATail, const QString &AOwnerName,
                                       const QString &ABusinessNumber);
// The mismatch question: another phone, or the same phone with another business number.
[[nodiscard]] bool YogiyoNeedsConfirmation(const QString &APhoneDigits, const QString &AStorePhone,
                                           const QString &ABusinessNumber,
                                           const QString &AStoreBusinessNumber);

// A Yogiyo store's row: the "연결하기" button, or a status label (key and style), or neither.
struct TYogiyoItemView
{
    bool ShowButton = false;
    QString StatusKey;
    QString StatusStyle;
};
[[nodiscard]] TYogiyoItemView YogiyoItemView(const QString &AMappedStoreId,
                                             TAgencyMappingStatus AStatus, int AStoreId);
// What "연결하기" does.
enum class TYogiyoAction { yaNone, yaRequest, yaResume };
[[nodiscard]] TYogiyoAction YogiyoActionOf(const QString &AMappedStoreId,
                                           TAgencyMappingStatus AStatus, int AStoreId);

} // namespace Integrations
