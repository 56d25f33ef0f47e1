#pragma once

// Which hints the empty board pane offers while no order waits: up to two links to something
// useful meanwhile, chosen from the store's data in a fixed order of rules. Plain data in, plain
// data out: the pane shows the result and sends the link's message.

#include <QList>
#include <QString>

#include <optional>

// What the rules look at.
struct TNoOrderHintFacts
{
    // The store's contract with the program's own delivery agency, and its deposit (won).
    bool HasOwnAgencyContract = false;
    int OwnAgencyDeposit = 0;
    // A VAT-report download period is open now.
    bool SurtaxPeriodOpen = false;
    // The setting of the low-deposit alarm (0: 10,000 won).
    int AlarmAmountSetting = 0;
    // The store's finished orders of the last 24 hours.
    int FinishedOrdersLastDay = 0;
    // The store's products; none known while they could not be read.
    std::optional<int> ProductCount;
    bool HasCountryOfOrigin = true;
    // The agency of the store's first contract (empty without any).
    QString FirstAgencyId;
};

// Where a hint leads: the main window's message its click sends.
enum class TNoOrderHintTarget {
    nhtSurtaxDownload,  // UmShowSurtaxDownload
    nhtDeliveryAgency,  // UmShowDeliveryAgency, Argument: the agency id
    nhtCompletedOrders, // UmShowCompletedOrderMenu
    nhtStoreProducts,   // UmShowStoreProducts
    nhtCountryOfOrigin, // UmShowManageStores, Argument: the page ("3")
};

struct TNoOrderHint
{
    QString TextKey;
    TNoOrderHintTarget Target = TNoOrderHintTarget::nhtStoreProducts;
    QString Argument;

    friend bool operator==(const TNoOrderHint &, const TNoOrderHint &) = default;
};

// The program's own delivery agency, whose contract the first two rules look at.
inline const QString kOwnDeliveryAgencyId = QStringLiteral("marvento");
// The deposit below which a contract counts as low when the alarm setting is 0.
inline constexpr int kDefaultLowDepositWon = 10000;

// One or two hints, in the order of the rules: the VAT report, the own agency's low deposit,
// today's sales (more than four finished orders), adding products (none), the country of
// origin (not filled in), another agency's deposit (when no deposit hint shows yet), and the
// updated products, which fills what is left.
[[nodiscard]] QList<TNoOrderHint> BuildNoOrderHints(const TNoOrderHintFacts &AFacts);
