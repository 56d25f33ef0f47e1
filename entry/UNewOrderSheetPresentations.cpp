/*
 * Turns order sheets and pixel sizes into what a tab row can draw. The paging fixes its tab counts
 * when it is constructed and answers later questions by integer arithmetic on them, so a new row
 * width or sheet count needs a new object. The free functions keep no state and only read the
 * sheets; for the badge and the address line the first case that fits wins, so the order of the
 * tests matters.
 */
#include "UNewOrderSheetPresentations.h"

#include "ULocales.h"
#include "UNotificationPresentations.h"
#include "UOrderLists.h"
#include "UOrders.h"
#include "UStringUtils.h"
#include "UTimeTextHelpers.h"

#include <QtGlobal>

TNewOrderPaging::TNewOrderPaging(const TNewOrderRowGeometry &AGeometry, int ASheetCount)
    : FGeometry(AGeometry)
{
    // At least 1, so that the divisions below never divide by zero.
    const int step = qMax(1, AGeometry.TabWidth + AGeometry.Gap);
    // A row too narrow for one tab still shows one tab a page.
    FFirst = qMax(1, (AGeometry.RowWidth - AGeometry.AddLeft - AGeometry.AddWidth - AGeometry.Gap)
                         / step);
    FOther = qMax(1, (AGeometry.RowWidth - AGeometry.AddLeft) / step);
    // The last case rounds up: with 4 tabs on the first page and 5 on the others, 10 sheets give 1
    // + (10 - 4 + 5 - 1) / 5 = 3 pages.
    if (ASheetCount <= 0)
        FPageCount = 0;
    else if (ASheetCount <= FFirst)
        FPageCount = 1;
    else
        FPageCount = 1 + (ASheetCount - FFirst + FOther - 1) / FOther;
}

int TNewOrderPaging::PageOf(int AIndex) const
{
    // With the same 4 and 5 tabs, index 8 falls on page 1 and index 9 on page 2.
    if (AIndex < FFirst)
        return 0;
    return 1 + (AIndex - FFirst) / FOther;
}

int TNewOrderPaging::ClampPage(int APage) const
{
    // Without sheets the upper bound would be -1, below the lower one, which qBound does not
    // allow.
    return qBound(0, APage, qMax(0, FPageCount - 1));
}

int TNewOrderPaging::TabLeft(int AIndex, int APage) const
{
    const int step = FGeometry.TabWidth + FGeometry.Gap;
    int left = FGeometry.AddLeft + FGeometry.AddWidth + FGeometry.AddGap + AIndex * step;
    // The pages after the first start where the add button stands on the first.
    if (APage >= 1)
        left -= FFirst * step + FGeometry.AddWidth + FGeometry.AddGap;
    // The first page's width is already taken off, so only the full pages between remain: page 2
    // moves left by one more page of tabs.
    if (APage >= 2)
        left -= (APage - 1) * FOther * step;
    return left;
}

QString NewOrderElapsedText(TDateTime ACreatedAt, TDateTime ANow)
{
    // Whole minutes cut toward zero, counted in milliseconds (a day fraction is not exact).
    return AlarmTimeText(static_cast<int>(SpanMs(ACreatedAt, ANow) / 60000));
}

TNewOrderBadge NewOrderBadge(const TOrder &ASheet)
{
    if (ASheet.GetServeType() == TOrdersServeType::ostPacking)
        return {LocaleText(QStringLiteral("text.Orders.Commons.Packing")),
                QStringLiteral("panels-packing-indicator")};
    if (ASheet.ReorderRelation().GetParentOrderId() != 0)
        return {LocaleText(QStringLiteral("text.Orders.Commons.reorder")),
                QStringLiteral("panels-hall-indicator")};
    if (ASheet.GetIsReservation())
        return {LocaleText(QStringLiteral("text.Orders.Commons.Reservation")),
                QStringLiteral("panels-reservation-indicator")};
    return {};
}

TNewOrderAddressLine NewOrderAddressLine(const TOrder &ASheet, TAddressType AMainAddressType)
{
    // Either address is enough, and one of blanks alone counts as missing. A detail without an
    // address is not shown.
    if (!ASheet.GetDropRoadAddress().trimmed().isEmpty()
        || !ASheet.GetDropJibunAddress().trimmed().isEmpty())
        return {ASheet.GetShortDropAddressMain(AMainAddressType) + QLatin1Char(' ')
                    + ASheet.GetDropAddressDetail(),
                QStringLiteral("labels-captions-medium-black")};
    if (ASheet.GetServeType() == TOrdersServeType::ostPacking
        && !ASheet.GetOrdererPhone().isEmpty())
        return {StringUtil().AsSeparatedPhoneNumber(ASheet.GetOrdererPhone()),
                QStringLiteral("labels-captions-medium-black")};
    return {LocaleText(QStringLiteral("text.Orders.CreateOrders.NewOrderSheet")),
            QStringLiteral("labels-captions-medium-grey")};
}

int SheetsBeingWritten(const TOrderList &ASheets)
{
    // An empty list returns 0 here, so First() is called only with exactly one sheet.
    if (ASheets.Count() != 1)
        return ASheets.Count();
    const TOrder *sheet = ASheets.First();
    const bool typed = !sheet->GetDropRoadAddress().isEmpty()
                       || !sheet->GetDropJibunAddress().isEmpty()
                       || !sheet->GetDropAddressDetail().isEmpty()
                       || !sheet->GetOrdererPhone().isEmpty() || sheet->GetActualPayPrice() != 0;
    return typed ? 1 : 0;
}

bool SheetWorthCaching(const TOrder &ASheet)
{
    if (ASheet.GetServeType() == TOrdersServeType::ostPacking)
        return true;
    // Unlike the count above, an amount alone does not qualify a sheet here.
    return !ASheet.GetOrdererPhone().isEmpty() || !ASheet.GetDropRoadAddress().isEmpty()
           || !ASheet.GetDropJibunAddress().isEmpty() || !ASheet.GetDropAddressDetail().isEmpty()
           || ASheet.GetIsUntact() || ASheet.GetIsReservation();
}
