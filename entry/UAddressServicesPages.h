#pragma once

// The address-services page: a web page of the address-service host on which the store picks an
// address; it reports the choice only through input elements of its document, read by id. This
// unit holds what needs no web view: the page's address (https on the configured host only,
// centred on the store), which navigations the view may follow, and the reading of the elements
// into a location, checked before it can become an order's address (coordinates in range,
// bounded texts, numbers as numbers). The view itself sits behind IAddressServicesDocument.

#include "UTypes.Accounts.h"

#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

// The page's path on the address-service host.
inline constexpr const char *kAddressServicesPagePath =
    "/programs/map/addressServices/index_installed.html";
// The longest address and the longest address part the page may report.
inline constexpr int kMaxAddressServicesAddressLength = 200;
inline constexpr int kMaxAddressServicesPartLength = 60;
// The most digits of a land or building number.
inline constexpr int kMaxAddressServicesNumberDigits = 6;

// "<host>/programs/map/addressServices/index_installed.html?c=<lat>,<lng>,<range>&i=<store>",
// the coordinates with 7 decimals and '.' as the point; an empty address unless AHost is an
// https address with a host and nothing else (no path, query or user part).
[[nodiscard]] QUrl AddressServicesPageUrl(const QString &AHost, const TCoordinate &ACenter,
                                          int ARangeMetres, int AStoreId);
// Whether the view may go to ATarget while it shows APage: only https on APage's host and port.
[[nodiscard]] bool IsAddressServicesNavigationAllowed(const QUrl &ATarget, const QUrl &APage);

// The page's document: the value of the input element AId, none when there is no such element.
class IAddressServicesDocument
{
public:
    virtual ~IAddressServicesDocument() = default;
    [[nodiscard]] virtual std::optional<QString> ElementValue(const QString &AId) const = 0;
};

// The longest report the view's script may return, in characters.
inline constexpr qsizetype kMaxAddressServicesReportLength = 64 * 1024;

// The text the view's script returns (a JSON object of the elements' values as texts, null for a
// missing element) as the page's document: none when it is empty, longer than
// kMaxAddressServicesReportLength, nested deeper than such an object is, or no object.
[[nodiscard]] std::unique_ptr<IAddressServicesDocument>
AddressServicesReportDocument(const QString &AText);

struct TAddressServicesReading
{
    enum class TKind {
        ardNotLoaded, // no roadAddress element: the page is not there yet
        ardWaiting,   // the page is there, nothing chosen yet
        ardChosen,    // Location holds the chosen address
        ardRefused    // the page reported values that cannot be an address (Refusal says which)
    };
    TKind Kind = TKind::ardNotLoaded;
    TMapLocation Location;
    // The page's search box wants the on-screen keyboard (true), or not (false); none when the
    // page does not say.
    std::optional<bool> KeyboardWanted;
    QString Refusal;
};

// Reads the page's elements: a road or jibun address chosen gives the whole location (the
// "san" and "jiha" prefixes put before the numbers, the main and sub address by
// AMainAddressType), unless a value fails its check.
[[nodiscard]] TAddressServicesReading
ReadAddressServicesDocument(const IAddressServicesDocument &ADocument,
                            TAddressType AMainAddressType);
