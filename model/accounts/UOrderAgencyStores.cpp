#include "UOrderAgencyStores.h"

TOrderAgencyStore::TOrderAgencyStore() : TFendixModelBase(ModelClass()) {}

const TModelClass &TOrderAgencyStore::ModelClass()
{
    static const TModelClass modelClass(
        QStringLiteral("UOrderAgencyStores.TOrderAgencyStore"),
        {
            {kOrderAgencyId, "orderAgencyId", TFieldType::ftString},
            {kOrderAgencyStoreId, "orderAgencyStoreId", TFieldType::ftString},
            {kStoreId, "storeId", TFieldType::ftInteger},
            {kOrderAgencyStoreName, "orderAgencyStoreName", TFieldType::ftString},
            {kIsOpened, "isOpened", TFieldType::ftBoolean},
            {kMappingStatus, "mappingStatus", TFieldType::ftString},
            {kCreatedAt, "createdAt", TFieldType::ftDateTime},
            {kUpdatedAt, "updatedAt", TFieldType::ftDateTime},
        });
    return modelClass;
}
