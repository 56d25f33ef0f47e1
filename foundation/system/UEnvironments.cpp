/*
 * Turns a JSON table into read-only lookups for one target. Both constructors end in Build, which
 * parses the text, reads the name of the current target and keeps a copy of that target's object
 * alone. GetValue asks GetJsonValue, which searches this copy, so entries of other targets cannot
 * be reached.
 */
#include "UEnvironments.h"

#include "UResourceUtils.h"

namespace {

const QString kEnvironmentResource = QStringLiteral("json_fendixDesktopClient");

} // namespace

TEnvironment::TEnvironment()
{
    Build(ResourceUtil().LoadStringResource(kEnvironmentResource, true));
}

TEnvironment::TEnvironment(const QString &ATableText)
{
    Build(ATableText);
}

void TEnvironment::Build(const QString &ATableText)
{
    // Any failure leaves the target object empty; the texts keep what was read before it.
    try {
        const nlohmann::ordered_json table =
            nlohmann::ordered_json::parse(ATableText.toStdString());
        if (!table.is_object() || !table.contains("current-target"))
            return;
        // at() throws on a missing key and get() on a value that is not a string, so a table
        // without "qc-version" ends in the handler with the target name already set and no target
        // object.
        FCurrentTarget = QString::fromStdString(table.at("current-target").get<std::string>());
        FQcVersion = QString::fromStdString(table.at("qc-version").get<std::string>());
        const std::string target = FCurrentTarget.toStdString();
        if (!target.empty() && table.contains(target))
            FObj = table.at(target);
    } catch (const std::exception &) {
        FObj.reset();
    }
}

bool TEnvironment::IsDevelopmentTarget(const QString &ATarget)
{
    return ATarget == QLatin1String("qc") || ATarget == QLatin1String("staging");
}

QString TEnvironment::GetValue(const QString &AName) const
{
    const nlohmann::ordered_json *value = GetJsonValue(AName);
    if (!value)
        return {};
    if (value->is_string())
        return QString::fromStdString(value->get<std::string>());
    // The JSON text of a scalar is its plain form: 8080 gives "8080" and true gives "true".
    if (value->is_number() || value->is_boolean())
        return QString::fromStdString(value->dump());
    return {};
}

const nlohmann::ordered_json *TEnvironment::GetJsonValue(const QString &AName) const
{
    // Covers a table that was never loaded as well as a target entry that is not an object, such
    // as a string or an array.
    if (!FObj || !FObj->is_object())
        return nullptr;
    const auto it = FObj->find(AName.toStdString());
    if (it == FObj->end())
        return nullptr;
    return &*it;
}

TEnvironment &Environment()
{
    // Function-local static: built once, thread-safely, on first use.
    static TEnvironment instance;
    return instance;
}
