#pragma once

#include "ULifetimes.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>

class TAppSettingBase;

// Where a device record writes its changes: entry Index of the array at ListPath of a settings
// document. The record holds no reference into the document; every change goes through the
// settings object's lock, and changes made after the settings object is gone, or after the
// entry was removed, are dropped.
class TDeviceSettingBinding final
{
public:
    TDeviceSettingBinding() = default;
    TDeviceSettingBinding(TAppSettingBase &ASettings, QString AListPath, int AIndex);

    [[nodiscard]] bool IsBound() const { return FSettings != nullptr; }
    [[nodiscard]] const QString &ListPath() const { return FListPath; }
    [[nodiscard]] int Index() const { return FIndex; }

    // Replaces the member AKey of the bound entry (removed, then appended with AValue).
    void WriteMember(const char *AKey, nlohmann::ordered_json AValue) const;

    // Under the settings lock: makes sure the array at AListPath has an entry AIndex (appending
    // copies of AEmptyEntry; a missing array is created, an entry that is no object is replaced
    // by AEmptyEntry), then calls ANormalise on that entry. False when the path holds something
    // other than an array. Throws std::out_of_range for a negative index; an exception of
    // ANormalise reaches the caller and leaves the entry as it was.
    static bool PrepareEntry(TAppSettingBase &ASettings, const QString &AListPath, int AIndex,
                             const nlohmann::ordered_json &AEmptyEntry,
                             const std::function<void(nlohmann::ordered_json &AEntry)> &ANormalise);

    // The record of entry AIndex, read and written back normalised, and bound to it; a free
    // cleared record when the path holds no array. TRecord is a device record class.
    template <typename TRecord>
    [[nodiscard]] static TRecord BindRecord(TAppSettingBase &ASettings, const QString &AListPath,
                                            int AIndex)
    {
        TRecord record;
        const bool prepared = PrepareEntry(ASettings, AListPath, AIndex, TRecord().ToJson(),
                                           [&record](nlohmann::ordered_json &AEntry) {
                                               record.FromJson(AEntry);
                                               record.WriteInto(AEntry);
                                           });
        if (prepared)
            record.FBinding = TDeviceSettingBinding(ASettings, AListPath, AIndex);
        else
            record.Clear();
        return record;
    }

private:
    TAppSettingBase *FSettings = nullptr;
    TLifetimeToken FSettingsLifetime;
    QString FListPath;
    int FIndex = -1;
};

// Replaces AKey of AEntry: the old member is removed and the new one appended at the end.
void ReplaceMember(nlohmann::ordered_json &AEntry, const char *AKey, nlohmann::ordered_json AValue);
