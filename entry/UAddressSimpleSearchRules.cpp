/*
 * Turns address records and counts into what the simple address search shows, without touching a
 * widget. A picked consonant goes through its doubled form to the list of districts, the paging
 * functions cut such lists into pages, and the text functions build one table cell each from a
 * record. The functions keep no state between calls apart from constant tables, so they may be
 * called in any order. Empty cells share one dash, so the row builders need no checks of their
 * own.
 */
#include "UAddressSimpleSearchRules.h"

#include "UAddressSimpleSearches.h"
#include "UEnumWire.h"

namespace SimpleSearch {

namespace {

const QString kNone = QStringLiteral("-");

QString OrDash(const QString &AText)
{
    // Trimming serves the test alone: a text that is not blank is returned with its outer spaces.
    return AText.trimmed().isEmpty() ? kNone : AText;
}

QString NumberPair(int AMain, int ASub)
{
    // 12 and 3 give "12-3", 12 and 0 give "12", 0 and 3 give "0-3"; the dash needs both to be
    // missing.
    if (AMain <= 0 && ASub <= 0)
        return kNone;
    QString text = QString::number(AMain);
    if (ASub > 0)
        text += QLatin1Char('-') + QString::number(ASub);
    return text;
}

} // namespace

const QStringList &Consonants()
{
    static const QStringList consonants{
        QStringLiteral("ㄱ"), QStringLiteral("ㄴ"), QStringLiteral("ㄷ"), QStringLiteral("ㄹ"),
        QStringLiteral("ㅁ"), QStringLiteral("ㅂ"), QStringLiteral("ㅅ"), QStringLiteral("ㅇ"),
        QStringLiteral("ㅈ"), QStringLiteral("ㅊ"), QStringLiteral("ㅋ"), QStringLiteral("ㅌ"),
        QStringLiteral("ㅍ"), QStringLiteral("ㅎ")};
    return consonants;
}

QString DoubleConsonant(const QString &AConsonant)
{
    static const QList<std::pair<QString, QString>> doubled{
        {QStringLiteral("ㄱ"), QStringLiteral("ㄲ")},
        {QStringLiteral("ㄷ"), QStringLiteral("ㄸ")},
        {QStringLiteral("ㅂ"), QStringLiteral("ㅃ")},
        {QStringLiteral("ㅅ"), QStringLiteral("ㅆ")},
        {QStringLiteral("ㅈ"), QStringLiteral("ㅉ")}};
    for (const auto &[single, twice] : doubled) {
        if (AConsonant == single)
            return twice;
    }
    return {};
}

std::vector<const TAddressSimpleSearch *> FilterDongs(const TAddressSimpleSearchList &AAreas,
                                                      const QString &AConsonant, bool AAll)
{
    // The leading nullptr stands for all listed districts, so callers must test an entry before
    // reading it. The others are the list's own pointers, usable only as long as its areas exist.
    std::vector<const TAddressSimpleSearch *> result{nullptr};
    const QString doubled = DoubleConsonant(AConsonant);
    for (const TAddressSimpleSearch *area : AAreas) {
        const QString choseong = area->GetChoseong();
        // ㄴ has no doubled form; without the isEmpty test it would also list areas whose choseong
        // is empty.
        if (AAll || choseong == AConsonant || (!doubled.isEmpty() && choseong == doubled))
            result.push_back(area);
    }
    return result;
}

int PageCount(int ACount)
{
    // Rounds up: 8 entries give 1 page, 9 give (9 + 7) / 8 = 2.
    return ACount <= 0 ? 1 : (ACount + kRowsPerPage - 1) / kRowsPerPage;
}

int PageStart(int APage)
{
    // A zero-based index: page 1 starts at 0, page 3 at 16. APage must be at least 1, or the index
    // is negative.
    return (APage - 1) * kRowsPerPage;
}

bool HasNextPage(int APage, int ACount)
{
    // With 16 entries page 2 is the last (16 < 16 fails); a 17th entry opens page 3.
    return APage * kRowsPerPage < ACount;
}

QString DistrictText(const TAddressSimpleSearch &AAddress)
{
    QString text = AAddress.GetEupMyeonDong();
    const QString ri = AAddress.GetRi();
    if (!ri.isEmpty() && !text.contains(ri))
        text += QLatin1Char(' ') + ri;
    // The dash is put in before the administrative name is added, so a record with that name alone
    // reads "-" with the bracketed name below it.
    text = OrDash(text);
    const QString adm = AAddress.GetAdmDongName();
    if (!adm.isEmpty() && adm != AAddress.GetEupMyeonDong())
        text += QStringLiteral("\n(") + adm + QLatin1Char(')');
    return text;
}

QString JibunNumberText(const TAddressSimpleSearch &AAddress)
{
    return NumberPair(AAddress.GetMainLandNumber(), AAddress.GetSubLandNumber());
}

QString BuildingText(const TAddressSimpleSearch &AAddress)
{
    const QString name = AAddress.GetBuildingName().trimmed();
    const QString detail = AAddress.GetBuildingNameDetail().trimmed();
    if (!name.isEmpty() && !detail.isEmpty())
        return name + QLatin1Char(' ') + detail;
    return OrDash(name.isEmpty() ? detail : name);
}

QString BuildingTypesText(const TBuildingTypes &ATypes,
                          const std::function<QString(const QString &)> &ALocale)
{
    QStringList texts;
    for (const TBuildingType type : ATypes) {
        // btNone adds no text, so a list holding nothing else ends as the dash.
        if (type != TBuildingType::btNone)
            texts.append(ALocale(EnumToWire(type)));
    }
    return texts.isEmpty() ? kNone : texts.join(QLatin1Char(','));
}

QString RoadText(const TAddressSimpleSearch &AAddress)
{
    // The road address decides whether a road is shown at all: a road name without one still gives
    // the dash.
    return AAddress.GetRoadAddress().trimmed().isEmpty() ? kNone : OrDash(AAddress.GetRoadName());
}

QString BuildingNumberText(const TAddressSimpleSearch &AAddress)
{
    return NumberPair(AAddress.GetMainBuildingNumber(), AAddress.GetSubBuildingNumber());
}

QString BookmarkCaption(const QString &ACaption, int ACount, const QString &AOver99)
{
    if (ACount <= 0)
        return ACaption;
    // AOver99 is joined as it stands, so it must bring its own leading space or brackets.
    if (ACount >= 100)
        return ACaption + AOver99;
    return ACaption + QStringLiteral(" (%1)").arg(ACount);
}

} // namespace SimpleSearch
