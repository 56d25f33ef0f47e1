#pragma once

// Steps shared by the store's small records (memos, rider messages, notices, addresses): the
// operation with the signed-in user's token, the "orderOption" arrays, strict reading of a reply
// into one record (the orders' too), and the local JSON files those records keep (read with the BOM
// skipped, written atomically). GUI thread, except the file helpers, which touch no shared state.

#include "UDataAccess.GqlOperations.h"
#include "UFendixModel.Bases.h"
#include "UFendixModel.JsonStream.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <exception>
#include <vector>

// An operation on "host-presenter" with the signed-in user's access token.
[[nodiscard]] TGqlOperation MakeRecordOperation(TGqlOperationKind AKind, const QString &AQueryId,
                                                const QString &ALabel);

// [[field, ascending word], ...], one pair per field. A field without an AAscend entry counts as
// descending. AAscendWord / ADescendWord: "asc"/"desc" or "ASC"/"DESC" (the servers differ).
[[nodiscard]] nlohmann::ordered_json OrderOptionArray(const QStringList &AFields,
                                                      const std::vector<bool> &AAscend,
                                                      const char *AAscendWord,
                                                      const char *ADescendWord);

// An exception's message (the program's own exceptions carry it in UTF-16).
[[nodiscard]] QString RecordExceptionText(const std::exception &AException);

// Reads the reply object AValue into ARecord as a whole (ReadRecordWhole: FromJson, or
// MergeFromJson when AMerge): a reply that is refused leaves ARecord exactly as it was. Throws
// EConvertError when it is not an object, when the record cannot read it (naming the value a
// field could not hold), and when it does not give the record's own id as a whole number from 1
// up (GivesItsIds). TRecord is ARecord's own class.
template <typename TRecord>
void ReadReplyInto(TRecord &ARecord, const nlohmann::ordered_json &AValue, bool AMerge = false);

// The whole file as UTF-8 text with a leading BOM removed. Throws Exception when it cannot be
// opened or read, or is larger than kMaxLocalFileBytes.
[[nodiscard]] QByteArray ReadLocalFile(const QString &APath);
inline constexpr qint64 kMaxLocalFileBytes = 16 * 1024 * 1024;
// Replaces the file with AUtf8 through a temporary file, so that a crash or a full disk never
// leaves half a file; makes the folder when missing. Throws Exception on failure.
void WriteLocalFileAtomically(const QString &APath, const QByteArray &AUtf8);
// JSON text indented by 4, as the local files are written.
[[nodiscard]] QByteArray IndentedJsonText(const nlohmann::ordered_json &AValue);

// ---------------------------------------------------------------------------------------------

// ReadReplyInto's refusals.
[[noreturn]] void ThrowNoReplyObject(const TFendixModelBase &ARecord);
[[noreturn]] void ThrowUnreadReply(const TFendixModelBase &ARecord);

template <typename TRecord>
void ReadReplyInto(TRecord &ARecord, const nlohmann::ordered_json &AValue, bool AMerge)
{
    if (!AValue.is_object())
        ThrowNoReplyObject(ARecord);
    ResetJsonReadProblem();
    if (!ReadRecordWhole<TRecord>(ARecord, AValue, AMerge, [&AValue](const TRecord &ARead) {
            return GivesItsIds(ARead, AValue);
        }))
        ThrowUnreadReply(ARecord);
}
