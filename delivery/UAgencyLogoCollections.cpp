/*
 * Keeps two image collections in step with the logo lists of the order and delivery agency
 * catalogues. Each accessor creates its collection on the first call, then compares names on every
 * call and reloads the images only when they differ. Callers therefore get one lasting pointer
 * whose contents may change at a later call.
 */
#include "UAgencyLogoCollections.h"

#include "UAgenciesDataHandlers.h"
#include "UDeliveryAgencies.h"
#include "UFendixImageCollections.h"
#include "UOrderAgencies.h"

#include <QImage>

namespace {

bool SameLogoNames(const TFendixImageCollection &ACollection, const TAgencyLogoImages &ALogos)
{
    if (ACollection.Count() != ALogos.Count())
        return false;
    for (int i = 0; i < ALogos.Count(); ++i) {
        const TFendixImageCollection::TItem *item = ACollection.Item(i);
        const TAgencyLogo *logo = ALogos.Items(i);
        // Names must match position by position, so the same logos in another order also cause a
        // rebuild.
        if (item == nullptr || logo == nullptr || item->Name != logo->Name)
            return false;
    }
    return true;
}

QList<QImage> LogoSources(const TAgencyLogo &ALogo)
{
    QList<QImage> sources;
    for (int scale = 1; scale <= TAgencyLogo::kScaleCount; ++scale) {
        QImage image(ALogo.SourceImage(scale));
        // An unreadable scale is left out, so the list can be shorter than kScaleCount, or empty.
        if (!image.isNull())
            sources.append(image);
    }
    return sources;
}

} // namespace

bool SyncAgencyLogoCollection(TFendixImageCollection &ACollection, const TAgencyLogoImages &ALogos)
{
    if (SameLogoNames(ACollection, ALogos))
        return false;
    // One differing name drops the whole collection; every logo is then loaded again.
    ACollection.Clear();
    for (int i = 0; i < ALogos.Count(); ++i)
        ACollection.Add(ALogos.Items(i)->Name, LogoSources(*ALogos.Items(i)));
    return true;
}

TFendixImageCollection *OrderAgencyLogoCollection()
{
    static TFendixImageCollection *const collection = new TFendixImageCollection();
    SyncAgencyLogoCollection(*collection, OrderAgencies().LogoImages());
    return collection;
}

TFendixImageCollection *DeliveryAgencyLogoCollection()
{
    static TFendixImageCollection *const collection = new TFendixImageCollection();
    SyncAgencyLogoCollection(*collection, DeliveryAgencies().LogoImages());
    return collection;
}
