/*
 * Fills the list of reject reasons from a table built into the program, in table order, and
 * reports completion through the callback a server read would use.
 */
#include "URejectReasons.h"

#include <array>
#include <utility>

TRejectReason::TRejectReason() : TFendixModelBase(ModelClass()) {}

const TModelClass &TRejectReason::ModelClass()
{
    static const TModelClass modelClass(QStringLiteral("URejectReasons.TRejectReason"),
                                        {
                                            {kReason, "reason", TFieldType::ftString},
                                            {kReasonText, "reasonText", TFieldType::ftString},
                                        });
    return modelClass;
}

void TRejectReasonList::ReadAsync(const TOnQueryCompletedRef &AOnCompleted,
                                  const TOnQueryErrorRef &)
{
    static const std::array<std::pair<const char *, const char16_t *>, 5> reasons = {{
        {"CHANGE_CUSTOMER_MIND", u"고객 변심"},
        {"CLOSE_STORE", u"매장 운영 안함"},
        {"BUSY_STORE", u"매장 바쁨"},
        {"SOLD_OUT", u"재료 소진"},
        {"ETC", u"기타 사유"},
    }};
    // Emptied first, so a second call leaves five records, not ten.
    ClearList();
    for (const auto &[reason, text] : reasons) {
        auto *record = new TRejectReason();
        record->SetReason(QString::fromLatin1(reason));
        record->SetReasonText(QString::fromUtf16(text));
        AddItem(record);
    }
    // Called once the list is complete, so the callback can read the records at once; an empty
    // callback is skipped.
    if (AOnCompleted)
        AOnCompleted(this);
}
