/*
 * Builds the address page's URL, decides which navigations may leave it, and turns the values of
 * the page's elements into a map location. The reading works on the document interface, so it does
 * not matter where the values come from; a JSON report from the page is wrapped into such a
 * document at the end of the file. Page values are bounded in length and checked, and one bad
 * value refuses the whole location.
 */
#include "UAddressServicesPages.h"

#include "UJsonLimits.h"
#include "UTypes.Base.h"

#include <QUrlQuery>

#include <cmath>

namespace {

// The 'f' format never switches to an exponent: 37.5 becomes 37.5000000.
QString Fixed7(double AValue)
{
    // QString::number never follows the locale: '.' is the point.
    return QString::number(AValue, 'f', 7);
}

// The caller sets its own path and query, so a host that already brings one, a fragment or a user
// name is turned down. A port is let through. QUrl keeps the scheme in lower case, so the plain
// comparison is enough.
bool IsBareHttpsHost(const QUrl &AUrl)
{
    return AUrl.isValid() && AUrl.scheme() == QLatin1String("https") && !AUrl.host().isEmpty()
           && AUrl.userInfo().isEmpty()
           && (AUrl.path().isEmpty() || AUrl.path() == QLatin1String("/")) && !AUrl.hasQuery()
           && !AUrl.hasFragment();
}

// Reads values one after another and keeps the first refusal, so the caller can read all fields
// and look at Refusal once at the end. A refused text is still returned and must not be used
// before that look.
struct TCheck
{
    QString Refusal;

    // AValue when it is at most AMax characters long; else the refusal names AId.
    QString Text(const std::optional<QString> &AValue, const char *AId, int AMax)
    {
        // A missing element counts as an empty text. Blanks at the ends are cut first and do not
        // count towards the length.
        const QString text = AValue.value_or(QString()).trimmed();
        if (text.size() > AMax && Refusal.isEmpty())
            Refusal =
                QStringLiteral("%1 is longer than %2 characters").arg(QLatin1String(AId)).arg(AMax);
        return text;
    }
    // Digits only (or nothing).
    QString Number(const std::optional<QString> &AValue, const char *AId)
    {
        const QString text = Text(AValue, AId, kMaxAddressServicesNumberDigits);
        for (const QChar c : text) {
            // isDigit also accepts the digits of other scripts, so the second test narrows it to
            // ASCII. A sign or a point is refused as well.
            if (!c.isDigit() || c.unicode() > 0x7F) {
                if (Refusal.isEmpty())
                    Refusal = QStringLiteral("%1 is not a number").arg(QLatin1String(AId));
                break;
            }
        }
        return text;
    }
};

} // namespace

QUrl AddressServicesPageUrl(const QString &AHost, const TCoordinate &ACenter, int ARangeMetres,
                            int AStoreId)
{
    // Strict mode makes a malformed host invalid instead of repairing it, and the check below then
    // returns an empty URL.
    QUrl host(AHost.trimmed(), QUrl::StrictMode);
    if (!IsBareHttpsHost(host) || !std::isfinite(ACenter.Latitude)
        || !std::isfinite(ACenter.Longitude))
        return {};
    host.setPath(QString::fromLatin1(kAddressServicesPagePath));
    QUrlQuery query;
    // Latitude, longitude and range in one value: 37.5, 127 and 500 give
    // 37.5000000,127.0000000,500.
    query.addQueryItem(QStringLiteral("c"), Fixed7(ACenter.Latitude) + QLatin1Char(',')
                                                + Fixed7(ACenter.Longitude) + QLatin1Char(',')
                                                + QString::number(ARangeMetres));
    query.addQueryItem(QStringLiteral("i"), QString::number(AStoreId));
    host.setQuery(query);
    return host;
}

bool IsAddressServicesNavigationAllowed(const QUrl &ATarget, const QUrl &APage)
{
    // Scheme, host and port must all match the page's. A URL without a port counts as 443, so it
    // equals one that spells 443 out. Another subdomain is a different host and is refused.
    return ATarget.isValid() && APage.isValid() && ATarget.scheme() == QLatin1String("https")
           && APage.scheme() == QLatin1String("https") && ATarget.userInfo().isEmpty()
           && !ATarget.host().isEmpty()
           && ATarget.host().compare(APage.host(), Qt::CaseInsensitive) == 0
           && ATarget.port(443) == APage.port(443);
}

// Ends in one of four kinds: not loaded when the road address element is missing, waiting while
// both addresses are empty, refused when a value breaks a rule, and chosen otherwise. Location is
// filled in for a chosen address; the other kinds leave it empty.
TAddressServicesReading ReadAddressServicesDocument(const IAddressServicesDocument &ADocument,
                                                    TAddressType AMainAddressType)
{
    using TKind = TAddressServicesReading::TKind;
    TAddressServicesReading reading;
    const std::optional<QString> road = ADocument.ElementValue(QStringLiteral("roadAddress"));
    // Read before the early returns so that a page still waiting for a choice can ask for the
    // keyboard too. Any value but "false" counts as a wish; a missing element leaves the default.
    if (const auto keyboard = ADocument.ElementValue(QStringLiteral("isKeyboardOpened")))
        reading.KeyboardWanted = keyboard->trimmed().toLower() != QLatin1String("false");
    if (!road) {
        reading.Kind = TKind::ardNotLoaded;
        return reading;
    }
    const auto value = [&ADocument](const char *AId) {
        return ADocument.ElementValue(QLatin1String(AId));
    };
    TCheck check;
    TMapLocation &location = reading.Location;
    location.RoadAddress = check.Text(road, "roadAddress", kMaxAddressServicesAddressLength);
    location.JibunAddress =
        check.Text(value("jibunAddress"), "jibunAddress", kMaxAddressServicesAddressLength);
    if (location.RoadAddress.isEmpty() && location.JibunAddress.isEmpty()
        && check.Refusal.isEmpty()) {
        reading.Kind = TKind::ardWaiting;
        reading.Location = {};
        return reading;
    }

    const QStringList parts =
        check.Text(value("coordinate"), "coordinate", 64).split(QLatin1Char(','));
    // A missing coordinate splits into a single empty part and leaves the location's coordinate as
    // it was. Parts behind the second are ignored.
    if (parts.size() >= 2) {
        // '.' as the point whatever the machine's locale; a part that is no number counts 0.
        const double latitude = StrToFloatDefC(parts.at(0).trimmed(), 0);
        const double longitude = StrToFloatDefC(parts.at(1).trimmed(), 0);
        // NaN compares false with any limit and would pass the range tests, so finiteness is asked
        // first.
        if (!std::isfinite(latitude) || !std::isfinite(longitude) || std::abs(latitude) > 90
            || std::abs(longitude) > 180) {
            if (check.Refusal.isEmpty())
                check.Refusal = QStringLiteral("coordinate is out of range");
        } else {
            location.Coordinate = TCoordinate{latitude, longitude};
        }
    }
    location.Sido = check.Text(value("sido"), "sido", kMaxAddressServicesPartLength);
    location.SiGunGu = check.Text(value("sgg"), "sgg", kMaxAddressServicesPartLength);
    location.EupMyeonDong = check.Text(value("emd"), "emd", kMaxAddressServicesPartLength);
    location.Ri = check.Text(value("lee"), "lee", kMaxAddressServicesPartLength);
    location.MainLandNumber = check.Number(value("jmno"), "jmno");
    location.SubLandNumber = check.Number(value("jsno"), "jsno");
    location.MainBuildingNumber = check.Number(value("dmno"), "dmno");
    location.SubBuildingNumber = check.Number(value("dsno"), "dsno");
    location.RoadName = check.Text(value("dname"), "dname", kMaxAddressServicesPartLength);
    location.BuildingName =
        check.Text(value("buildname"), "buildname", kMaxAddressServicesPartLength);
    // Has to come before the steps below, which count on the four numbers being empty or plain
    // digits.
    if (!check.Refusal.isEmpty()) {
        reading.Kind = TKind::ardRefused;
        reading.Refusal = check.Refusal;
        reading.Location = {};
        return reading;
    }
    // The page says 0 for a number the address has not (most sub-numbers): the address shows
    // none, never "513-0".
    for (QString *number : {&location.MainLandNumber, &location.SubLandNumber,
                            &location.MainBuildingNumber, &location.SubBuildingNumber})
        if (!number->isEmpty() && number->toLongLong() == 0)
            number->clear();
    // Must follow the clearing of zeros: with the prefix in front, toLongLong would fail and
    // return 0, and a real number would be cleared. A main number of 12 becomes 산12.
    if (value("san").value_or(QString()).trimmed() == QLatin1String("1"))
        location.MainLandNumber.prepend(QStringLiteral("산"));
    const QString jiha = value("jiha").value_or(QString()).trimmed();
    if (jiha == QLatin1String("1"))
        location.MainBuildingNumber.prepend(QStringLiteral("지하"));
    else if (jiha == QLatin1String("2"))
        location.MainBuildingNumber.prepend(QStringLiteral("공중"));

    // The wanted kind of address comes first and the other one second. If the wanted one is empty,
    // the other becomes the main address and the sub address stays empty, so the same text is not
    // shown twice.
    const bool jibunFirst = AMainAddressType == TAddressType::atJibun;
    const QString &first = jibunFirst ? location.JibunAddress : location.RoadAddress;
    const QString &second = jibunFirst ? location.RoadAddress : location.JibunAddress;
    location.MainAddress = first.isEmpty() ? second : first;
    location.SubAddress = first.isEmpty() ? QString() : second;
    location.ChangeSearchType = false;
    reading.Kind = TKind::ardChosen;
    return reading;
}

namespace {

// The report's values by element id: a text member is an element's value, any other member is no
// element.
class TReportDocument final : public IAddressServicesDocument
{
public:
    explicit TReportDocument(nlohmann::ordered_json AValues) : FValues(std::move(AValues)) {}
    std::optional<QString> ElementValue(const QString &AId) const override
    {
        const auto it = FValues.find(AId.toStdString());
        // A number or a nested value counts as a missing element, so a roadAddress that is no text
        // reads as a page not loaded. The check also keeps get from throwing on another type.
        if (it == FValues.end() || !it->is_string())
            return std::nullopt;
        return QString::fromStdString(it->get<std::string>());
    }

private:
    nlohmann::ordered_json FValues;
};

} // namespace

// Returns null for a text that is empty, too long or no JSON object, so the caller must check
// before passing the document on by reference. The result owns its values and does not need AText
// any more.
std::unique_ptr<IAddressServicesDocument> AddressServicesReportDocument(const QString &AText)
{
    // The length is checked before parsing, so an oversized report costs no parsing work.
    if (AText.isEmpty() || AText.size() > kMaxAddressServicesReportLength)
        return nullptr;
    // An object of texts: one level, and one more for a value the page made no text.
    nlohmann::ordered_json values = ParseBoundedJson(AText.toStdString(), 4);
    if (!values.is_object())
        return nullptr;
    return std::make_unique<TReportDocument>(std::move(values));
}
