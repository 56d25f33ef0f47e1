#include "UReplyValues.h"

#include "UFendixModel.JsonStream.h"

namespace ReplyValues {

QString Text(const json &AValue)
{
    if (AValue.is_string())
        return QString::fromStdString(AValue.get_ref<const std::string &>());
    // A number of a reply as it was written (TJsonLiteralScope).
    if (const std::string_view literal =
            AValue.is_number() ? JsonLiteralOf(AValue) : std::string_view();
        !literal.empty())
        return QString::fromUtf8(literal.data(), static_cast<qsizetype>(literal.size()));
    return QString::fromStdString(AValue.dump(-1, ' ', false, json::error_handler_t::replace));
}

const json *Member(const json &AObject, const char *AKey)
{
    if (!AObject.is_object())
        return nullptr;
    const auto it = AObject.find(AKey);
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
