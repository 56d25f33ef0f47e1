// The GraphQL reply reader: any bytes as the reply of any status below 500, as a broken proxy or
// a hostile server may send them. The first byte picks the status, the rest is the reply text.
// Beside "no crash, no sanitizer report", the reading keeps its promises: only a 2xx reply
// succeeds, a failed reply always carries an error, a 2xx reply nlohmann's parser refuses is
// refused (an exception), and whenever nlohmann's parser reads the
// reply, the reading says what nlohmann's reading of it says (the same result value, the same
// errors as far as it keeps them, and the start of their text). Both read a reply refused whole
// for one bad value (a lone half of a surrogate pair, bytes that are no UTF-8, a number beyond
// the doubles) mended, as a browser reads it (ParseBoundedJson).

#include "UDataAccess.GraphQLModules.h"
#include "UJsonDocuments.h"
#include "UJsonLimits.h"
#include "ULoggers.Secrets.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

using json = nlohmann::ordered_json;

void Expect(bool ACondition, const char *AWhat)
{
    if (ACondition)
        return;
    std::fprintf(stderr, "the reading differs from nlohmann's: %s\n", AWhat);
    std::abort();
}

void ExpectNlohmannsReading(const QString &AText, int AStatus, const TGqlReplyReading &AReading)
{
    const QByteArray utf8 = AText.toUtf8();
    const json reply =
        ParseBoundedJson(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    if (reply.is_discarded())
        return;
    const json *errors = nullptr;
    const json *result = nullptr;
    if (reply.is_object()) {
        const auto errorsIt = reply.find("errors");
        if (errorsIt != reply.end() && errorsIt->is_array() && !errorsIt->empty())
            errors = &*errorsIt;
        const auto data = reply.find("data");
        if (AStatus >= 200 && AStatus <= 299 && data != reply.end() && data->is_object()) {
            const auto it = data->find("menu");
            if (it != data->end())
                result = &*it;
        }
    }
    Expect(AReading.HasServerErrors == (errors != nullptr), "whether the reply has errors");
    if (errors != nullptr) {
        Expect(AReading.ServerErrorCount == static_cast<int>(errors->size()), "the errors' count");
        // The first errors are kept, each as TGqlErrors reads it from nlohmann's value.
        const int kept = std::min(AReading.ServerErrorCount, kMaxKeptGqlErrors);
        Expect(AReading.Errors.Count() == kept, "the errors kept");
        for (int i = 0; i < kept; ++i) {
            const TGqlError expected = TGqlErrors::ReadError((*errors)[static_cast<size_t>(i)]);
            const TGqlError &error = AReading.Errors.Errors[i];
            Expect(error.Code == expected.Code && error.Category == expected.Category
                       && error.Message == expected.Message && error.Content == expected.Content,
                   "an error kept");
        }
        // The text is the list's compact JSON, or its start when that is long.
        const QString whole =
            QString::fromStdString(errors->dump(-1, ' ', false, json::error_handler_t::replace));
        QString text = AReading.ServerErrorsText;
        if (text != whole) {
            if (text.endsWith(QStringLiteral(",...")))
                text.chop(4);
            else if (text.endsWith(QStringLiteral("...")))
                text.chop(3);
            else
                Expect(false, "the errors' text");
            Expect(whole.startsWith(text), "the start of the errors' text");
        }
    }
    Expect(AReading.Succeed == (result != nullptr), "whether the reply holds the result");
    if (result != nullptr)
        Expect(ParseBoundedJson(AReading.Content.toStdString()) == *result, "the result");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *AData, size_t ASize)
{
    static constexpr std::array<int, 10> kStatuses = {200, 201, 204, 301, 302,
                                                      400, 401, 403, 404, 499};
    if (ASize == 0)
        return 0;
    const int status = kStatuses[AData[0] % kStatuses.size()];
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(AData + 1),
                                           static_cast<qsizetype>(ASize - 1));
    try {
        const TGqlReplyReading reading = ReadGqlReply(text, status, QStringLiteral("menu"));
        if (reading.Succeed && (status < 200 || status > 299))
            std::abort();
        if (!reading.Succeed && reading.Errors.IsEmpty())
            std::abort();
        ExpectNlohmannsReading(text, status, reading);
        const QByteArray utf8 = text.toUtf8();
        // A 2xx reply that is not JSON, or nests too deep, throws: whatever is read, nlohmann
        // reads too.
        if (status >= 200 && status <= 299)
            Expect(!ParseBoundedJson(
                        std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())))
                        .is_discarded(),
                   "a 2xx reply read though nlohmann refuses it");
        // Read with a result reader: the reader runs once exactly when the reading succeeds,
        // with the reading's errors, and its value (the reply's element or the text) and its text
        // are the result.
        int handed = 0;
        const TGqlReplyReading handedReading = ReadGqlReply(
            std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), status,
            QStringLiteral("menu"),
            [&](const TGqlReplyReading &AReading, const TJsonValueText &AResult) {
                ++handed;
                Expect(AReading.ServerErrorCount == reading.ServerErrorCount,
                       "the errors read before the result");
                const json expected = ParseBoundedJson(reading.Content.toStdString());
                if (AResult.Parsed() != nullptr) {
                    Expect(JsonDocumentValue(*AResult.Parsed()) == expected, "the handed value");
                    // A number's literal stands at the result's first token.
                    const std::string_view literal =
                        AResult.Tokens().NumberLiteral(AResult.FirstToken());
                    Expect(!expected.is_number() || ParseBoundedJson(literal) == expected,
                           "the handed number's literal");
                }
                // Both readings take the result's text as it stands in the reply.
                Expect(QString::fromUtf8(AResult.Text().data(),
                                         static_cast<qsizetype>(AResult.Text().size()))
                           == reading.Content,
                       "the handed value's text");
            });
        Expect(handedReading.Succeed == reading.Succeed && handed == (reading.Succeed ? 1 : 0),
               "a handed result succeeds alike, once");
        Expect(!handedReading.Succeed || handedReading.Content.isEmpty(),
               "a handed result is not kept");
        // What was read goes to the logs: scrubbing it must hold as well.
        (void)TLogSecrets::RedactText(reading.Content);
        (void)TLogSecrets::RedactText(reading.ServerErrorsText);
    } catch (const Exception &) {
        // Not JSON, or nested too deep: the caller's "CLIENT_EXCEPTION".
    }
    return 0;
}
