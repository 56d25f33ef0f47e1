/*
 * Supplies the common steps of the records' server calls and local files: an operation carrying
 * the user's token, sort arrays, the errors ReadReplyInto raises, and whole-file reading and
 * writing. Failures in the file helpers and refused replies leave as exceptions, whose text
 * RecordExceptionText can recover. File errors name the file without its folder.
 */
#include "URecordOperations.h"

#include "UUsers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

TGqlOperation MakeRecordOperation(TGqlOperationKind AKind, const QString &AQueryId,
                                  const QString &ALabel)
{
    TGqlOperation op;
    op.Kind = AKind;
    op.QueryId = AQueryId;
    // The token is fetched when the operation is made, so build one for each request rather than
    // keeping it.
    op.Token = CurrentUser()->GetAccessToken();
    op.Label = ALabel;
    // An object from the start, because a default json is null.
    op.Variables = nlohmann::ordered_json::object();
    return op;
}

nlohmann::ordered_json OrderOptionArray(const QStringList &AFields,
                                        const std::vector<bool> &AAscend, const char *AAscendWord,
                                        const char *ADescendWord)
{
    auto result = nlohmann::ordered_json::array();
    for (qsizetype i = 0; i < AFields.size(); ++i) {
        const auto index = static_cast<std::size_t>(i);
        // The index is tested before AAscend is read, so a shorter AAscend is allowed: fields sort
        // and createdAt with {true} give [["sort","asc"],["createdAt","desc"]].
        const bool ascend = index < AAscend.size() && AAscend[index];
        result.push_back(nlohmann::ordered_json::array(
            {AFields[i].toStdString(), ascend ? AAscendWord : ADescendWord}));
    }
    return result;
}

QString RecordExceptionText(const std::exception &AException)
{
    if (const auto *own = dynamic_cast<const Exception *>(&AException))
        return own->Message();
    return QString::fromUtf8(AException.what());
}

void ThrowNoReplyObject(const TFendixModelBase &ARecord)
{
    throw EConvertError(QStringLiteral("a JSON object expected for ") + ARecord.Namespace());
}

void ThrowUnreadReply(const TFendixModelBase &ARecord)
{
    // ReadReplyInto resets this text before reading, so it concerns the present reply.
    const QString problem = JsonReadProblem();
    throw EConvertError(
        QStringLiteral("cannot read the reply into ") + ARecord.Namespace()
        + (problem.isEmpty() ? QString() : QStringLiteral(" (") + problem + QLatin1Char(')')));
}

QByteArray ReadLocalFile(const QString &APath)
{
    QFile file(APath);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("cannot open ") + QFileInfo(APath).fileName()
                        + QStringLiteral(": ") + file.errorString());
    // A file beyond the limit is not read at all: these files hold a few records.
    QByteArray data = file.read(kMaxLocalFileBytes + 1);
    // One byte more than the limit was requested: exactly 16777216 bytes pass, while a 16777217th
    // proves the file too large.
    if (data.size() > kMaxLocalFileBytes)
        throw Exception(QStringLiteral("%1 is larger than %2 MB")
                            .arg(QFileInfo(APath).fileName())
                            .arg(kMaxLocalFileBytes / (1024 * 1024)));
    // A failed read can return empty data, which would otherwise pass for an empty file.
    if (file.error() != QFileDevice::NoError)
        throw Exception(QStringLiteral("cannot read ") + QFileInfo(APath).fileName()
                        + QStringLiteral(": ") + file.errorString());
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    return data;
}

void WriteLocalFileAtomically(const QString &APath, const QByteArray &AUtf8)
{
    const QFileInfo info(APath);
    // QSaveFile does not create missing folders.
    if (!QDir().mkpath(info.absolutePath()))
        throw Exception(QStringLiteral("cannot make the folder of ") + info.fileName());
    QSaveFile file(APath);
    if (!file.open(QIODevice::WriteOnly))
        throw Exception(QStringLiteral("cannot write ") + info.fileName() + QStringLiteral(": ")
                        + file.errorString());
    // The commit runs only after a complete write; otherwise the temporary file is dropped and the
    // old file stays.
    if (file.write(AUtf8) != AUtf8.size() || !file.commit())
        throw Exception(QStringLiteral("cannot write ") + info.fileName() + QStringLiteral(": ")
                        + file.errorString());
}

QByteArray IndentedJsonText(const nlohmann::ordered_json &AValue)
{
    // Non-ASCII text stays as UTF-8, and invalid bytes become U+FFFD instead of making dump throw.
    return QByteArray::fromStdString(
        AValue.dump(4, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}
