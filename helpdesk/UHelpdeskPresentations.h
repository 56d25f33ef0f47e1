#pragma once

// What the help popups show and open, decided without widgets: the contact-centre popup's shape
// for a road shop or another store, its version line, the QR popup's texts by kind, and which
// configured addresses may be opened. Sizes are design pixels (96 DPI).

#include <QString>

// The kinds of the QR popup.
enum class TQRFormType { qrManual, qrKakao, qrAirTable };

struct TContactCentreShape
{
    // The business-delivery line and the general line's description.
    bool ShowsBusinessLine = true;
    int NumberPanelHeight = 80;
    int PopupHeight = 549;
};
// A road shop has no business-delivery line: its number panel and its popup are 20 lower.
[[nodiscard]] TContactCentreShape ContactCentreShape(bool AIsRoadShop);

// "<caption> <target> <version>-<qc version>" outside production, "<caption> <version>" there.
[[nodiscard]] QString SupportVersionText(const QString &ACaption, const QString &ATarget,
                                         const QString &AVersion, const QString &AQcVersion);

struct TQrFormPresentation
{
    const char *TitleKey;
    const char *FirstLineKey;
    const char *SecondLineKey;
    // The button that opens the page in the PC's browser.
    bool ShowsLink;
    int PopupHeight;
};
[[nodiscard]] TQrFormPresentation QrFormPresentation(TQRFormType AType);

// The remote-support site as configured, when it is an https address with a host; else empty
// (it is never opened over plain http).
[[nodiscard]] QString RemoteSupportAddress(const QString &AConfigured);
