#include "UOrderAgencyStores.h"

TOrderAgencyStore::TOrderAgencyStore() : TFendixModelBase(ModelClass())
{
}

const TModelClass &TOrderAgencyStore::ModelClass()
{
    static const TModelClass modelClass(QStringLiteral("UOrderAgencyStores.TOrderAgencyStore"),
                                        {
                                            {kOrderAgencyId, "orderAgencyId", ftString},
                                            {kOrderAgencyStoreId, "orderAgencyStoreId", ftString},
                                            {kStoreId, "storeId", ftInteger},
                                            {kOrderAgencyStoreName, "orderAgencyStoreName", ftString},
                                            {kIsOpened, "isOpened", ftBoolean},
                                            {kMappingStatus, "mappingStatus", ftString},
                                            {kCreatedAt, "createdAt", ftDateTime},
                                            {kUpdatedAt, "updatedAt", ftDateTime},
                                        });
    return modelClass;
}
