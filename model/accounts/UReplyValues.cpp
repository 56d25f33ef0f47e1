/*
 * Turns parsed reply values back into text, integers or error entries. Text and JsonText both rely
 * on AppendJsonText, which walks a value recursively and takes number text from JsonNumberText
 * instead of the JSON library's own printing. Member and NonNullMember return a pointer into the
 * caller's object or nullptr, while RequiredText and TextToInt raise EConvertError when they
 * cannot deliver. Nothing is stored between calls.
 */
#include "UReplyValues.h"

#include "UFendixModel.JsonStream.h"

#include <string>
#include <utility>

namespace ReplyValues {

// The recursion is bounded by the nesting the reply's reading accepted (kMaxJsonDepth).
void AppendJsonText(std::string &AOut, const json &AValue)
{
    switch (AValue.type()) {
    case json::value_t::object: {
        AOut += '{';
        bool first = true;
        for (auto member = AValue.begin(); member != AValue.end(); ++member) {
            // exchange returns true for the first member and false afterwards, so the comma goes
            // between members and an empty object stays "{}".
            if (!std::exchange(first, false))
                AOut += ',';
            // Wrapping the key in a json value lets dump quote and escape it; the replace handler
            // substitutes invalid UTF-8 where the default handler would throw.
            AOut += json(member.key()).dump(-1, ' ', false, json::error_handler_t::replace);
            AOut += ':';
            AppendJsonText(AOut, member.value());
        }
        AOut += '}';
        return;
    }
    case json::value_t::array: {
        AOut += '[';
        bool first = true;
        for (const json &element : AValue) {
            if (!std::exchange(first, false))
                AOut += ',';
            AppendJsonText(AOut, element);
        }
        AOut += ']';
        return;
    }
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float:
        // A number of a reply as it was written (TJsonLiteralScope).
        AOut += JsonNumberText(AValue);
        return;
    default:
        break;
    }
    // Strings, booleans and null end up here; they contain no numbers, so the library's own dump
    // is enough.
    AOut += AValue.dump(-1, ' ', false, json::error_handler_t::replace);
}

QString Text(const json &AValue)
{
    if (AValue.is_string())
        return QString::fromStdString(AValue.get_ref<const std::string &>());
    return JsonText(AValue);
}

QString JsonText(const json &AValue)
{
    std::string text;
    AppendJsonText(text, AValue);
    return QString::fromStdString(text);
}

const json *Member(const json &AObject, const char *AKey)
{
    if (!AObject.is_object())
        return nullptr;
    const auto it = AObject.find(AKey);
    // The pointer refers to the element inside AObject, so it must not outlive that object or a
    // change to its members.
    return it == AObject.end() ? nullptr : &*it;
}

const json *NonNullMember(const json &AObject, const char *AKey)
{
    const json *member = Member(AObject, AKey);
    return member != nullptr && !member->is_null() ? member : nullptr;
}

int TextToInt(const QString &AText)
{
    bool ok = false;
    // Text such as " 42 " gives 42, while "", "4.2" or a number outside the int range clears ok
    // and raises with the untrimmed text in the message.
    const int value = AText.trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'") + AText
                            + QStringLiteral("' is not a valid integer value"));
    return value;
}

QString RequiredText(const json &AObject, const char *AKey)
{
    const json *member = Member(AObject, AKey);
    if (member == nullptr)
        throw EConvertError(QStringLiteral("member not found: ") + QString::fromLatin1(AKey));
    return Text(*member);
}

QString ExceptionText(const std::exception &AException)
{
    // Exception keeps its message as a QString, so it is taken directly; what() of other
    // exceptions is read as UTF-8.
    if (const auto *own = dynamic_cast<const Exception *>(&AException))
        return own->Message();
    return QString::fromUtf8(AException.what());
}

void SetClientException(TGqlErrors &AErrors, const std::exception &AException)
{
    AErrors.Clear();
    AErrors.AddError({}, QStringLiteral("CLIENT_EXCEPTION"), ExceptionText(AException), {});
}

} // namespace ReplyValues
