/*
 * Decides what the call list shows for a caller. MatchCallerNumber cuts the number from the start
 * of a received text, and CidCallLines turns the looked-up customer record into a failed, a first
 * or a known call with up to two address lines and their badges. WrappedLineCount then tells from
 * measured heights how many lines a text fills. Nothing is kept between calls except the compiled
 * number pattern.
 */
#include "UCidCallRules.h"

#include "ULocales.h"
#include "UOrderDropAddress.h"
#include "UStoreCustomerAddresses.h"
#include "UStringUtils.h"

#include <QRegularExpression>

namespace {

QString BadgeOf(TAddressType AType)
{
    return LocaleText(AType == TAddressType::atJibun
                          ? QStringLiteral("text.Settings.SettingsGeneral.JibunAddress")
                          : QStringLiteral("text.Settings.SettingsGeneral.RoadAddress"));
}

// ALine with the building's name after it, unless the line holds the name already.
QString WithBuilding(const QString &ALine, const QString &ABuilding)
{
    const QString building = ABuilding.trimmed();
    // An empty line stays empty, so a building name alone never passes for an address.
    if (ALine.isEmpty() || building.isEmpty() || ALine.trimmed().contains(building))
        return ALine;
    return ALine + QLatin1Char(' ') + building;
}

} // namespace

QString MatchCallerNumber(const QString &AText)
{
    // Digits must follow each other directly: "01012345678#" gives "01012345678", while
    // "010-1234-5678" gives nothing. The middle group takes four digits when it can, so a digit
    // right after a short number counts as part of it.
    static const QRegularExpression rule(QStringLiteral(
        "^((0(2|31|32|33|41|42|43|44|51|52|53|54|55|61|62|63|64|70|50[0-9])|01[016-9])"
        "[0-9]{3,4}[0-9]{4}|15[0-9]{2}[0-9]{4})"));
    const QRegularExpressionMatch match = rule.match(AText);
    return match.hasMatch() ? match.captured(0) : QString();
}

TCidCallLines CidCallLines(const TStoreCustomerAddress &AAddress, TAddressType AMainAddressType)
{
    TCidCallLines lines;
    // Set before the early returns, so failed and first calls show their number too.
    lines.Phone = StringUtil().AsSeparatedPhoneNumber(AAddress.GetPhone());
    // Tested before NotFound, so that a failed lookup is not shown as a first call.
    if (AAddress.ErrorOccured()) {
        lines.Failed = true;
        return lines;
    }
    if (AAddress.NotFound()) {
        lines.FirstCall = true;
        return lines;
    }
    const bool jibunFirst = AMainAddressType == TAddressType::atJibun;
    TAddressType mainType = jibunFirst ? TAddressType::atJibun : TAddressType::atRoad;
    const TAddressType subType = jibunFirst ? TAddressType::atRoad : TAddressType::atJibun;
    QString main = TAddressUtil::GetShortAddress(jibunFirst ? AAddress.GetJibunAddress()
                                                            : AAddress.GetRoadAddress());
    QString sub = TAddressUtil::GetShortAddress(jibunFirst ? AAddress.GetRoadAddress()
                                                           : AAddress.GetJibunAddress());
    // The line that exists moves up: with road as the main kind and only a jibun address known,
    // the jibun address becomes Main and Sub stays empty.
    if (main.isEmpty()) {
        main = sub;
        sub.clear();
    }
    main = WithBuilding(main, AAddress.GetBuildingName());
    if (!main.isEmpty() && !AAddress.GetDetailAddress().isEmpty())
        main += QLatin1Char(' ') + AAddress.GetDetailAddress();
    sub = WithBuilding(sub, AAddress.GetBuildingName());
    // With a single line left, its kind may not be the preferred one, so the badge follows the
    // text itself; atNone keeps the preferred kind.
    if (sub.isEmpty()) {
        const TAddressType found = TAddressUtil::GetAddressType(main);
        if (found != TAddressType::atNone)
            mainType = found;
    }
    lines.Main = main;
    lines.MainBadge = main.isEmpty() ? QString() : BadgeOf(mainType);
    lines.Sub = sub;
    lines.SubBadge = sub.isEmpty() ? QString() : BadgeOf(subType);
    // A record without any address: the caller is new to the store.
    lines.FirstCall = main.isEmpty();
    return lines;
}

int WrappedLineCount(int ANeededHeight, int AFontHeight, int ALineSpacing)
{
    // Also keeps a zero line spacing out of the division below. With font height 14 and spacing
    // 18, a height of 16 gives 1 + 11 / 18 = 1 line and 34 gives 1 + 29 / 18 = 2.
    if (ALineSpacing <= 0 || ANeededHeight <= AFontHeight)
        return 1;
    // The box's height is rounded up by a pixel or so: the nearest count of lines is meant.
    return 1 + (ANeededHeight - AFontHeight + ALineSpacing / 2) / ALineSpacing;
}
