#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

// The environment table of the build: the current target's endpoints and keys.
// Built once from the enciphered resource "json_fendixDesktopClient" and only read afterwards,
// so lookups need no lock and may run on any thread.
class TEnvironment final
{
public:
    // Loads the program's environment table.
    TEnvironment();
    // Builds from the given table text (JSON).
    explicit TEnvironment(const QString &ATableText);

    // The text of AName in the current target's object: a string as its text, a number or
    // Boolean as its JSON text, anything else empty; empty when the key, the target object or
    // the table is missing.
    [[nodiscard]] QString GetValue(const QString &AName) const;
    // The JSON value of AName in the current target's object (owned by the environment), or
    // nullptr.
    [[nodiscard]] const nlohmann::ordered_json *GetJsonValue(const QString &AName) const;

    [[nodiscard]] const QString &CurrentTarget() const { return FCurrentTarget; }
    // Whether ATarget is a development target ("qc", "staging"): only there may the program be
    // pointed at a local server or trust what the stand-in's test keys sign. Production, an
    // unknown target and none are not.
    [[nodiscard]] static bool IsDevelopmentTarget(const QString &ATarget);
    [[nodiscard]] const QString &QcVersion() const { return FQcVersion; }

private:
    void Build(const QString &ATableText);

    QString FCurrentTarget;
    QString FQcVersion;
    std::optional<nlohmann::ordered_json> FObj;
};

// The shared instance, built on first use (thread-safe).
[[nodiscard]] TEnvironment &Environment();
