/*
 * Defines the fields of the drop address record, writes a complete address into the variables of a
 * request, and classifies, masks and shortens address texts. The text functions rest on two
 * patterns and two name tables: the patterns tell the lot-number form from the road-name form and
 * mark where masking begins, while the tables serve the short form. GetShortAddressString uses
 * that short form for deliveries and the order number for everything else. The text functions work
 * on plain strings and never touch a record.
 */
#include "UOrderDropAddress.h"

#include "UJsonUtils.h"
#include "ULocales.h"

#include <QRegularExpression>

#include <array>
#include <cmath>

namespace {

// Lot-number form: a district word ending in 읍, 면, 동, 가 or 리 (numbers may sit inside, as in
// 종로1가), then a blank. The "." is any character.
const QRegularExpression &JibunPattern()
{
    // The empty alternative lets a word without digits match: in "역삼동 123-45" the match is "역삼동 ",
    // blank included. In "종로1가 5" the digit sits between 종로 and 가. A district word at the very end
    // of the text has no blank after it and does not match.
    static const QRegularExpression pattern(
        QStringLiteral("([가-힣]+(\\d{1,5}|\\d{1,5}(,|.)\\d{1,5}|)+(읍 |면 |동 |가 |리 ))"));
    return pattern;
}

// Road-name form: a road name ending in 로 or 길, then a blank.
const QRegularExpression &RoadPattern()
{
    // Digits belong to the name, so "테헤란로12길 34" matches as "테헤란로12길 ". The match includes the
    // blank, which GetMaskingAddress relies on.
    static const QRegularExpression pattern(QStringLiteral("([가-힣A-Za-z\\d]{1,}(로 |길 ))"));
    return pattern;
}

// Each spelling needs its own entry, because a name counts only when a blank follows it: 서울 does
// not match the start of "서울특별시 ".
constexpr std::array<const char16_t *, 45> kProvinceNames = {
    u"서울특별시",     u"서울시",         u"서울",           u"부산광역시", u"부산시",
    u"부산",           u"대구광역시",     u"대구시",         u"대구",       u"인천광역시",
    u"인천시",         u"인천",           u"광주광역시",     u"광주시",     u"광주",
    u"대전광역시",     u"대전시",         u"대전",           u"울산광역시", u"울산시",
    u"울산",           u"경기도",         u"경기",           u"강원도",     u"강원",
    u"충청북도",       u"충북",           u"충청남도",       u"충남",       u"전라북도",
    u"전북",           u"전라남도",       u"전남",           u"경상북도",   u"경북",
    u"경상남도",       u"경남",           u"제주특별자치도", u"제주도",     u"제주",
    u"강원특별자치도", u"전북특별자치도", u"세종특별자치시", u"세종시",     u"세종",
};

// The size must equal the number of entries: a larger one would compile and leave null pointers at
// the end. Order matters when two listed names follow each other: in "포항시 북구 ..." 북구 is tried
// before 포항시 is gone, so "북구 ..." remains. A repeated entry changes nothing unless the address
// itself repeats the name.
constexpr std::array<const char16_t *, 221> kDistrictNames = {
    u"가평군",         u"강남구", u"강동구",   u"강릉시", u"강북구",   u"강서구",   u"강서구",
    u"강진군",         u"강화군", u"거제시",   u"거창군", u"경산시",   u"경주시",   u"계룡시",
    u"계양구",         u"고령군", u"고성군",   u"고성군", u"고양시",   u"고창군",   u"고흥군",
    u"곡성군",         u"공주시", u"과천시",   u"관악구", u"광명시",   u"광산구",   u"광양시",
    u"광주시",         u"광진구", u"괴산군",   u"구례군", u"구로구",   u"구리시",   u"구미시",
    u"군산시",         u"군위군", u"군포시",   u"금산군", u"금정구",   u"금천구",   u"기장군",
    u"김제시",         u"김천시", u"김포시",   u"김해시", u"나주시",   u"남구",     u"남동구",
    u"남양주시",       u"남원시", u"남해군",   u"노원구", u"논산시",   u"단양군",   u"달서구",
    u"달성군",         u"담양군", u"당진시",   u"대덕구", u"도봉구",   u"동대문구", u"동구",
    u"동구",           u"동구",   u"동구",     u"동구",   u"동구",     u"동두천시", u"동래구",
    u"동작구",         u"동해시", u"마포구",   u"목포시", u"무안군",   u"무주군",   u"문경시",
    u"미추홀구",       u"밀양시", u"보령시",   u"보성군", u"보은군",   u"봉화군",   u"부산진구",
    u"부안군",         u"부여군", u"부천시",   u"부평구", u"북구",     u"북구",     u"북구",
    u"북구",           u"사상구", u"사천시",   u"사하구", u"산청군",   u"삼척시",   u"상주시",
    u"서구",           u"서구",   u"서구",     u"서구",   u"서구",     u"서귀포시", u"서대문구",
    u"서산시",         u"서천군", u"서초구",   u"성남시", u"성동구",   u"성북구",   u"성주군",
    u"세종특별자치시", u"속초시", u"송파구",   u"수성구", u"수영구",   u"수원시",   u"순창군",
    u"순천시",         u"시흥시", u"신안군",   u"아산시", u"안동시",   u"안산시",   u"안성시",
    u"안양시",         u"양구군", u"양산시",   u"양양군", u"양주시",   u"양천구",   u"양평군",
    u"여수시",         u"여주시", u"연수구",   u"연제구", u"연천군",   u"영광군",   u"영덕군",
    u"영도구",         u"영동군", u"영등포구", u"영양군", u"영월군",   u"영암군",   u"영주시",
    u"영천시",         u"예산군", u"예천군",   u"오산시", u"옥천군",   u"옹진군",   u"완도군",
    u"완주군",         u"용산구", u"용인시",   u"울릉군", u"울주군",   u"울진군",   u"원주시",
    u"유성구",         u"은평구", u"음성군",   u"의령군", u"의성군",   u"의왕시",   u"의정부시",
    u"이천시",         u"익산시", u"인제군",   u"임실군", u"장성군",   u"장수군",   u"장흥군",
    u"전주시",         u"정선군", u"정읍시",   u"제주시", u"제천시",   u"종로구",   u"중구",
    u"중랑구",         u"증평군", u"진도군",   u"진안군", u"진주시",   u"진천군",   u"창녕군",
    u"창원시",         u"천안시", u"철원군",   u"청도군", u"청송군",   u"청양군",   u"청주시",
    u"춘천시",         u"충주시", u"칠곡군",   u"태백시", u"태안군",   u"통영시",   u"파주시",
    u"평창군",         u"평택시", u"포천시",   u"포항시", u"하남시",   u"하동군",   u"함안군",
    u"함양군",         u"함평군", u"합천군",   u"해남군", u"해운대구", u"홍성군",   u"홍천군",
    u"화성시",         u"화순군", u"화천군",   u"횡성군",
};

// Removes from the front of AText each name of ANames that stands there followed by one blank,
// trying every name once, in table order, against what the names before it left.
template <std::size_t N>
void RemoveLeadingNames(QString &AText, const std::array<const char16_t *, N> &ANames)
{
    // Compared in place: the board shortens the address of every card it fills.
    for (const char16_t *name : ANames) {
        // The size is tested first so that at() stays inside the text, which shrinks as names are
        // removed. An address that is nothing but the name stays whole, while "서울 " with its blank
        // becomes empty.
        const QStringView prefix(name);
        if (AText.size() > prefix.size() && AText.at(prefix.size()) == QLatin1Char(' ')
            && QStringView(AText).startsWith(prefix, Qt::CaseInsensitive))
            AText.remove(0, prefix.size() + 1);
    }
}

// " (" + the order number in the locale's format + ")", after ALabel.
QString OrderNumberText(const QString &ALabel, const QString &AOrderId)
{
    // Only the first %s is replaced; a format without one gets the number at its end. With the
    // format "No.%s", the label "Hall" and order 17 the result is "Hall (No.17)".
    QString number = LocaleText(QStringLiteral("formats.order-id"));
    const qsizetype at = number.indexOf(QLatin1String("%s"));
    if (at >= 0)
        number.replace(at, 2, AOrderId);
    else
        number += AOrderId;
    return ALabel + QStringLiteral(" (") + number + QLatin1Char(')');
}

} // namespace

TOrderDropAddress::TOrderDropAddress() : TFendixModelBase(ModelClass()) {}

const TModelClass &TOrderDropAddress::ModelClass()
{
    // The getters and setters in the header use these same indexes, so a field's type here must
    // fit the accessor they call, as ftCoordinate fits GetCoordinate. The table is built on first
    // use and shared by every record, since the constructor passes it to the base.
    static const TModelClass modelClass(
        QStringLiteral("UOrderDropAddress.TOrderDropAddress"),
        {
            {kOrderDropAddressId, "orderDropAddressId", TFieldType::ftDouble,
             TFieldFlag::fdNotNull | TFieldFlag::fdId},
            {kOrderId, "orderId", TFieldType::ftDouble, TFieldFlag::fdId},
            {kLocation, "location", TFieldType::ftCoordinate},
            {kInputDropAddress, "inputDropAddress", TFieldType::ftString},
            {kInputDropAddressDetail, "inputDropAddressDetail", TFieldType::ftString},
            {kSiDo, "siDo", TFieldType::ftString},
            {kSiGunGu, "siGunGu", TFieldType::ftString},
            {kEupMyeonDong, "eupMyeonDong", TFieldType::ftString},
            {kRi, "ri", TFieldType::ftString},
            {kMainLandNumber, "mainLandNumber", TFieldType::ftString},
            {kSubLandNumber, "subLandNumber", TFieldType::ftString},
            {kRoadName, "roadName", TFieldType::ftString},
            {kMainBuildingNumber, "mainBuildingNumber", TFieldType::ftString},
            {kSubBuildingNumber, "subBuildingNumber", TFieldType::ftString},
            {kBuildingName, "buildingName", TFieldType::ftString},
            {kCreatedAt, "createdAt", TFieldType::ftDateTime, TFieldFlag::fdJsonIgnore},
            {kUpdatedAt, "updatedAt", TFieldType::ftDateTime, TFieldFlag::fdJsonIgnore},
            {kDeletedAt, "deletedAt", TFieldType::ftDateTime, TFieldFlag::fdJsonIgnore},
        });
    return modelClass;
}

bool TOrderDropAddress::IsNotNull() const
{
    // The finer parts, such as the road name or the lot number, may be empty without making the
    // address count as missing.
    return !GetSiDo().isEmpty() && !GetSiGunGu().isEmpty() && !GetEupMyeonDong().isEmpty();
}

void WriteDropAddressInfo(nlohmann::ordered_json &AVariables, const QString &APrefix,
                          const TOrderDropAddress &AAddress)
{
    // Returns before any path is set, so an incomplete address leaves AVariables as it was.
    if (!AAddress.IsNotNull())
        return;
    const TCoordinate location = AAddress.GetLocation();
    // The key is joined to the prefix without a separator, so APrefix must bring its own final
    // dot.
    const auto set = [&](const char *AKey, const QString &AValue) {
        SetJsonPathValue(AVariables, APrefix + QLatin1String(AKey), AValue);
    };
    // An address found without a coordinate (0, 0 in the sea off Africa, or none that is a
    // place) is sent without one: the server places it by its parts.
    const bool usable = std::isfinite(location.Latitude) && std::isfinite(location.Longitude)
                        && std::abs(location.Latitude) <= 90 && std::abs(location.Longitude) <= 180
                        && (location.Latitude != 0 || location.Longitude != 0);
    // Latitude and longitude are sent together or not at all. 37.5 and 127.0 pass; the same two
    // swapped fail, as 127.0 is beyond the latitude limit of 90. A single zero passes, and only
    // both at zero count as no place. The NaN and infinity tests keep such values out of the
    // request text.
    if (usable) {
        set("location.latitude", FloatToStrGeneral(location.Latitude));
        set("location.longitude", FloatToStrGeneral(location.Longitude));
    }
    set("siDo", AAddress.GetSiDo());
    set("siGunGu", AAddress.GetSiGunGu());
    set("eupMyeonDong", AAddress.GetEupMyeonDong());
    set("ri", AAddress.GetRi());
    set("mainLandNumber", AAddress.GetMainLandNumber());
    set("subLandNumber", AAddress.GetSubLandNumber());
    set("roadName", AAddress.GetRoadName());
    set("mainBuildingNumber", AAddress.GetMainBuildingNumber());
    set("subBuildingNumber", AAddress.GetSubBuildingNumber());
    set("buildingName", AAddress.GetBuildingName());
}

// ---------------------------------------------------------------------------------------------

TAddressType TAddressUtil::GetAddressType(const QString &AAddress)
{
    // The lot-number form is asked first, so a text with both forms, such as "테헤란로 123 역삼동 45", is
    // atJibun wherever the road name stands.
    if (JibunPattern().match(AAddress).hasMatch())
        return TAddressType::atJibun;
    if (RoadPattern().match(AAddress).hasMatch())
        return TAddressType::atRoad;
    return TAddressType::atNone;
}

QString TAddressUtil::GetMaskingAddress(const QString &AAddress)
{
    if (AAddress.isEmpty())
        return {};
    const QRegularExpressionMatch jibun = JibunPattern().match(AAddress);
    const QRegularExpressionMatch road = RoadPattern().match(AAddress);
    const QRegularExpressionMatch *taken = nullptr;
    // With both forms present the one that starts earlier wins, unlike in GetAddressType, so that
    // the mask also covers the later one: "테헤란로 123 역삼동 45" becomes "테헤란로 ***".
    if (jibun.hasMatch() && road.hasMatch())
        taken = jibun.capturedStart() < road.capturedStart() ? &jibun : &road;
    else if (jibun.hasMatch())
        taken = &jibun;
    else if (road.hasMatch())
        taken = &road;
    // The match already ends with a blank, so the stars are added without one; the fallback below
    // has to bring its own.
    if (taken != nullptr)
        return AAddress.left(taken->capturedEnd()) + QStringLiteral("***");
    // "서울 강남구" matches neither pattern, for want of a blank at its end, and gives "서울 ***". A text
    // without any blank is kept whole before the stars.
    const qsizetype blank = AAddress.indexOf(QLatin1Char(' '));
    return (blank < 0 ? AAddress : AAddress.left(blank)) + QStringLiteral(" ***");
}

QString TAddressUtil::GetShortAddress(const QString &AAddress)
{
    // Provinces must go first, because a district name is recognised only at the front: "서울특별시 강남구
    // 역삼동 123-45" becomes "강남구 역삼동 123-45" and then "역삼동 123-45".
    QString result = AAddress;
    RemoveLeadingNames(result, kProvinceNames);
    RemoveLeadingNames(result, kDistrictNames);
    return result;
}

QString TAddressUtil::GetShortAddressString(TAddressType AAddressType, const QString &ARoad,
                                            const QString &AJibun, const QString &ADetail,
                                            const QString &AOrderId, const QString &AServeType)
{
    // The address type only states a preference: when the preferred form is empty after
    // shortening, the other one stands in. atNone is handled like atJibun.
    if (AServeType == QLatin1String("DELIVERY")) {
        const QString road = GetShortAddress(ARoad);
        const QString jibun = GetShortAddress(AJibun);
        QString address;
        if (AAddressType == TAddressType::atRoad)
            address = road.isEmpty() ? jibun : road;
        else
            address = jibun.isEmpty() ? road : jibun;
        // The blank is added whether or not there is a detail.
        return address + QLatin1Char(' ') + ADetail;
    }
    if (AServeType == QLatin1String("HALL"))
        return OrderNumberText(LocaleText(QStringLiteral("text.Commons.serveTypeHall")), AOrderId);
    if (AServeType == QLatin1String("PACKING"))
        return OrderNumberText(LocaleText(QStringLiteral("text.Commons.serveTypePacking")),
                               AOrderId);
    // With an empty label the text begins with the blank that OrderNumberText puts before its
    // bracket.
    return OrderNumberText(QString(), AOrderId);
}
