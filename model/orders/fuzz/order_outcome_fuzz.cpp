// The reply rules of the order and delivery operations judging a server result (read as the
// operations read it, its numbers as written): each rule form over an order and over a delivery,
// a refusal entry and its log, the record read through its reply sequence when the reply is about
// it.

#include "UDeliveries.h"
#include "UFendixModel.JsonStream.h"
#include "ULoggers.h"
#include "UOrderOperations.h"
#include "UOrders.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace {

using json = nlohmann::ordered_json;

std::vector<TOutcomeRule> Rules()
{
    const QString token = QStringLiteral("FUZZ_REJECTED");
    return {TOutcomeRule::Accept(token), TOutcomeRule::Reject(token),
            TOutcomeRule::Update(token), TOutcomeRule::Update(token, "delivery"),
            TOutcomeRule::Flag(token),   TOutcomeRule::Flag(token, "deliveryMessage"),
            TOutcomeRule::Request(token)};
}

template <typename TRecord>
void Judge(const TOutcomeRule &ARule, const json &AResult, TRecord &ARecord,
           TReplySequence &ASequence, bool AMerge, TReplySubject ASubject)
{
    TGqlOperation op =
        MakeOrderOperation(TGqlOperationKind::gokMutation, QStringLiteral("acceptOrder.gql"),
                           QStringLiteral("Fuzz.Judge"));
    const TGqlReadReply judge =
        OutcomeReply(op, ARule, RecordReader(ARecord, ASequence, AMerge, ASubject));
    TGqlErrors errors;
    QString content;
    // A reply the rule cannot read throws; the operation frame reports it as CLIENT_EXCEPTION.
    try {
        (void)judge(AResult, errors, content);
    } catch (const std::exception &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *AData, size_t ASize)
{
    // Refusals are logged; nowhere here (no file, no server).
    static const bool quiet = [] {
        SetLoggerConfigurationSource([] { return json::array(); });
        return true;
    }();
    (void)quiet;
    static const std::vector<TOutcomeRule> rules = Rules();
    // Read as the operations read a result: its numbers as written.
    std::unique_ptr<const TLiteralJson> parsed;
    try {
        parsed = std::make_unique<const TLiteralJson>(
            std::string_view(reinterpret_cast<const char *>(AData), ASize));
    } catch (const std::exception &) {
        return 0; // no JSON
    }
    const TJsonLiteralScope literals(*parsed);
    const json &result = parsed->Value();
    for (const TOutcomeRule &rule : rules) {
        TOrder order;
        TDelivery delivery;
        TReplySequence sequence;
        // About any record, and about the corpus's order 5005 and delivery 7.
        Judge(rule, result, order, sequence, false, {});
        Judge(rule, result, order, sequence, true, {"orderId", 5005});
        Judge(rule, result, delivery, sequence, false, {"deliveryId", 7});
    }
    return 0;
}
