/*
 * Draws the arrows and dots of a pagination in code and sets them on it. Collection builds the
 * three pictures once, and DressPagination gives that same collection, with style names and sizes,
 * to each pagination it is called for.
 */
#include "USalesPictures.h"

#include "UFendixImageCollections.h"
#include "UFendixPaginations.h"

#include <QPainter>
#include <QPainterPath>

namespace SalesPictures {

namespace {

const QColor kArrowGrey(102, 102, 102);

// The points lie on an 18 by 18 picture with the tip at mid-height, y 9. The two shapes mirror
// each other about x 9: 11 and 6 on the left become 7 and 12. The painter must have no brush,
// since drawPath would fill the open path.
void Chevron(QPainter &APainter, bool ALeft)
{
    QPen pen(kArrowGrey, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    APainter.setPen(pen);
    QPainterPath path;
    if (ALeft) {
        path.moveTo(11, 4);
        path.lineTo(6, 9);
        path.lineTo(11, 14);
    } else {
        path.moveTo(7, 4);
        path.lineTo(12, 9);
        path.lineTo(7, 14);
    }
    APainter.drawPath(path);
}

} // namespace

// Built on the first call and then shared, so a change to the returned collection reaches every
// pagination using it.
TFendixImageCollection *Collection()
{
    static TFendixImageCollection *const pictures = [] {
        auto *collection = new TFendixImageCollection();
        collection->Add(QStringLiteral("prev"),
                        DrawnPicture(18, [](QPainter &APainter) { Chevron(APainter, true); }));
        collection->Add(QStringLiteral("next"),
                        DrawnPicture(18, [](QPainter &APainter) { Chevron(APainter, false); }));
        collection->Add(QStringLiteral("dots"), DrawnPicture(18, [](QPainter &APainter) {
                            // Without a pen the dots keep their 1.3 radius; an outline would widen
                            // them.
                            APainter.setPen(Qt::NoPen);
                            APainter.setBrush(kArrowGrey);
                            for (int x : {4, 9, 14})
                                APainter.drawEllipse(QPointF(x, 9), 1.3, 1.3);
                        }));
        return collection;
    }();
    return pictures;
}

void DressPagination(TFendixPagination *APagination)
{
    APagination->SetStyleIdPagingButton(QStringLiteral("buttons-pagination-paging"));
    APagination->SetStyleIdPagePanel(QStringLiteral("buttons-pagination-paging"));
    APagination->SetStyleIdPageNumber(QStringLiteral("buttons-pagination"));
    APagination->SetButtonWidth(36);
    APagination->SetButtonMargin(8);
    APagination->SetImageCollection(Collection());
    APagination->SetImageIndexPrev(kPrevious);
    // The disabled state uses the same picture as the enabled one, for both arrows.
    APagination->SetImageIndexPrevDisabled(kPrevious);
    APagination->SetImageIndexNext(kNext);
    APagination->SetImageIndexNextDisabled(kNext);
    APagination->SetImageIndexDot(kDots);
}

} // namespace SalesPictures
