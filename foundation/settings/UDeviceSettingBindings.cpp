/*
 * Writes device records into the entries of a settings document's list. A write and the
 * preparation of an entry both run inside TAppSettingBase::Update and find the list again by its
 * path, so no pointer into the document outlives the callback. An index that no longer fits the
 * list makes a write do nothing, while preparing an entry lengthens the list instead.
 */
#include "UDeviceSettingBindings.h"

#include "UAppSettings.Bases.h"

#include <stdexcept>

void ReplaceMember(nlohmann::ordered_json &AEntry, const char *AKey, nlohmann::ordered_json AValue)
{
    // Assigning to an existing key would keep its place; erasing first moves it to the end, so
    // {"a":1,"b":2} with a set to 3 becomes {"b":2,"a":3}.
    AEntry.erase(AKey);
    AEntry[AKey] = std::move(AValue);
}

TDeviceSettingBinding::TDeviceSettingBinding(TAppSettingBase &ASettings, QString AListPath,
                                             int AIndex)
    : FSettings(&ASettings), FSettingsLifetime(ASettings.LifetimeToken()),
      FListPath(std::move(AListPath)), FIndex(AIndex)
{
}

void TDeviceSettingBinding::WriteMember(const char *AKey, nlohmann::ordered_json AValue) const
{
    if (!FSettings || !FSettingsLifetime.IsAlive())
        return;
    FSettings->Update([&](nlohmann::ordered_json &ADocument) {
        auto *list =
            const_cast<nlohmann::ordered_json *>(TAppSettingBase::Find(ADocument, FListPath));
        if (!list || !list->is_array() || FIndex < 0
            || static_cast<std::size_t>(FIndex) >= list->size())
            return;
        auto &entry = (*list)[static_cast<std::size_t>(FIndex)];
        if (entry.is_object())
            ReplaceMember(entry, AKey, std::move(AValue));
    });
}

bool TDeviceSettingBinding::PrepareEntry(
    TAppSettingBase &ASettings, const QString &AListPath, int AIndex,
    const nlohmann::ordered_json &AEmptyEntry,
    const std::function<void(nlohmann::ordered_json &AEntry)> &ANormalise)
{
    if (AIndex < 0)
        throw std::out_of_range("device setting index out of range");
    // Called for its side effect too: a missing array is created here, so Find below has a list to
    // return.
    if (!ASettings.ReadArray(AListPath))
        return false;
    bool prepared = false;
    ASettings.Update([&](nlohmann::ordered_json &ADocument) {
        auto *list =
            const_cast<nlohmann::ordered_json *>(TAppSettingBase::Find(ADocument, AListPath));
        if (!list || !list->is_array())
            return;
        // Index 2 on an empty list appends three entries.
        while (list->size() <= static_cast<std::size_t>(AIndex))
            list->push_back(AEmptyEntry);
        auto &entry = (*list)[static_cast<std::size_t>(AIndex)];
        // Normalised on a copy that replaces the entry only when it is complete: a failure
        // leaves the document as it was.
        nlohmann::ordered_json normalised = entry.is_object() ? entry : AEmptyEntry;
        ANormalise(normalised);
        entry = std::move(normalised);
        prepared = true;
    });
    return prepared;
}
