/*
 * Keeps the store's message list in a local JSON file and offers lookup by id. Reading, saving and
 * deleting all use the path from FilePath, and each catches its own exceptions and logs a warning,
 * so callers need no handler for a damaged or unwritable file. ClearLocalData also reports its
 * result, while the other two return nothing. StoreMessages gives the one shared list, which stays
 * empty until it is filled or read.
 */
#include "UStoreMessages.h"

#include "UConstants.h"
#include "UJsonLimits.h"
#include "ULoggers.CommonMetadatas.h"
#include "ULoggers.h"
#include "URecordOperations.h"
#include "UResourceUtils.h"

#include <QDir>
#include <QFile>

#include <memory>

namespace {

void WarnFailure(const QString &ACode, const QString &AMessage, const std::exception &AException)
{
    LoggerHandler().Warn(
        ACode, AMessage + QString::fromUtf8(AException.what()),
        CommonMetaData().MakeMetaData({CommonMetaData().GetExceptionMetaData(AException)}));
}

const QString kLoadFailed =
    QStringLiteral("an error has been occured during load local setting file.");
const QString kDeleteFailed =
    QStringLiteral("an error has been occured during delete local setting file.");

} // namespace

TStoreMessage::TStoreMessage() : TFendixModelBase(ModelClass()) {}

const TModelClass &TStoreMessage::ModelClass()
{
    static const TModelClass modelClass(
        QStringLiteral("UStoreMessages.TStoreMessage"),
        {
            {kStoreMessageId, "storeMessageId", TFieldType::ftInteger},
            {kStoreMessage, "storeMessage", TFieldType::ftString},
        });
    return modelClass;
}

QString TStoreMessageList::FilePath()
{
    return QDir(ProgramDataPath()).filePath(QStringLiteral("storeMessages.json"));
}

QString TStoreMessageList::DefaultContent()
{
    return ResourceUtil().LoadStringResource(QStringLiteral("json_storeMessages"), true);
}

void TStoreMessageList::ReadStoreMessageList()
{
    const QString path = FilePath();
    // A missing file is not an error: the list stays as it is and no defaults are loaded. The
    // defaults are for a file that exists but is blank.
    if (!QFile::exists(path))
        return;
    try {
        QByteArray text = ReadLocalFile(path);
        // A file of nothing but blanks or line breaks counts as empty too. It is replaced on disk
        // by the default content, and the same text is then parsed below, so file and list start
        // out equal.
        if (text.trimmed().isEmpty()) {
            text = DefaultContent().toUtf8();
            if (text.isEmpty())
                return;
            WriteLocalFileAtomically(path, text);
        }
        const auto parsed = ReadBoundedJson(text.toStdString());
        FromJson(parsed); // all or nothing: a bad element raises and the list stays as it was
        // Runs only after FromJson has succeeded; if parsing or reading raises, the catch below is
        // reached with the order unchanged.
        Sort(QStringLiteral("storeMessageId"), true);
    } catch (const std::exception &e) {
        WarnFailure(QStringLiteral("STOREMESSAGE_READ_FAILED"), kLoadFailed, e);
    }
}

void TStoreMessageList::SaveStoreMessageList()
{
    try {
        // The whole list is turned into text before the write function is called, so an exception
        // from ToJson leaves the existing file alone.
        WriteLocalFileAtomically(FilePath(), IndentedJsonText(ToJson()));
    } catch (const std::exception &e) {
        WarnFailure(QStringLiteral("STOREMESSAGE_SAVE_FAILED"), kLoadFailed, e);
    }
}

bool TStoreMessageList::ClearLocalData()
{
    const QString path = FilePath();
    try {
        QFile file(path);
        // A file that is already gone counts as deleted and gives true. A failed removal is thrown
        // to the catch just below, so it is logged and answered with false like any other failure.
        // The list in memory is not touched.
        if (file.exists() && !file.remove())
            throw Exception(QStringLiteral("cannot delete storeMessages.json: ")
                            + file.errorString());
        return true;
    } catch (const std::exception &e) {
        WarnFailure(QStringLiteral("STOREMESSAGE_DELETE_FAILED"), kDeleteFailed, e);
        return false;
    }
}

TStoreMessage *TStoreMessageList::GetStoreMessageById(int AStoreMessageId) const
{
    // Scans in list order, so with duplicate ids the first match wins. The result points at the
    // list's own element and is nullptr when the id is unknown.
    for (TStoreMessage *message : *this) {
        if (message->GetStoreMessageId() == AStoreMessageId)
            return message;
    }
    return nullptr;
}

TStoreMessageList &StoreMessages()
{
    // Created on the first call; later calls return the same list, so changes made through one
    // reference are seen through all.
    static const std::unique_ptr<TStoreMessageList> list = std::make_unique<TStoreMessageList>();
    return *list;
}
