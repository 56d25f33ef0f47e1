#pragma once

// Notices from the delivery service to the store (some also shown as banners), read page by
// page with a cursor, counted and marked as read. GUI thread only; a caller keeps the notice or
// list alive until one of the operation's callbacks has run.

#include "UFendixModel.Bases.h"
#include "UTypes.Accounts.h"

#include <QStringList>

#include <nlohmann/json.hpp>

#include <vector>

class TNotice : public TFendixModelBase
{
public:
    enum : int {
        kNoticeId,
        kNoticeType,
        kTitle,
        kContentsPlainText,
        kContentsHtml,
        kIsBannerDisplay,
        kPublisherType,
        kPublisherName,
        kCreatedAt,
        kUpdatedAt,
        kFieldCount
    };

    TNotice();
    [[nodiscard]] static const TModelClass &ModelClass();

    [[nodiscard]] int GetNoticeId() const { return GetInt(kNoticeId); }
    void SetNoticeId(int AValue) { SetInt(kNoticeId, AValue); }
    [[nodiscard]] TNoticesType GetNoticeType() const { return GetEnum<TNoticesType>(kNoticeType); }
    void SetNoticeType(TNoticesType AValue) { SetEnum(kNoticeType, AValue); }
    [[nodiscard]] QString GetTitle() const { return GetString(kTitle); }
    void SetTitle(const QString &AValue) { SetString(kTitle, AValue); }
    [[nodiscard]] QString GetContentsPlainText() const { return GetString(kContentsPlainText); }
    void SetContentsPlainText(const QString &AValue) { SetString(kContentsPlainText, AValue); }
    [[nodiscard]] QString GetContentsHtml() const { return GetString(kContentsHtml); }
    void SetContentsHtml(const QString &AValue) { SetString(kContentsHtml, AValue); }
    [[nodiscard]] bool GetIsBannerDisplay() const { return GetBool(kIsBannerDisplay); }
    void SetIsBannerDisplay(bool AValue) { SetBool(kIsBannerDisplay, AValue); }
    [[nodiscard]] TNoticePublisherType GetPublisherType() const
    {
        return GetEnum<TNoticePublisherType>(kPublisherType);
    }
    void SetPublisherType(TNoticePublisherType AValue) { SetEnum(kPublisherType, AValue); }
    [[nodiscard]] QString GetPublisherName() const { return GetString(kPublisherName); }
    void SetPublisherName(const QString &AValue) { SetString(kPublisherName, AValue); }
    [[nodiscard]] TDateTime GetCreatedAt() const { return GetDateTime(kCreatedAt); }
    void SetCreatedAt(TDateTime AValue) { SetDateTime(kCreatedAt, AValue); }
    [[nodiscard]] TDateTime GetUpdatedAt() const { return GetDateTime(kUpdatedAt); }
    void SetUpdatedAt(TDateTime AValue) { SetDateTime(kUpdatedAt, AValue); }

    // True when the last reply read into the notice carried a "noticeRead" that was not null,
    // whatever its value.
    [[nodiscard]] bool NoticeRead() const { return FNoticeRead; }

    bool FromJson(const json &AJson) override;
    bool FromModel(const TFendixModelBase &AModel, TAssignOp AAssignOp) override;
    void Clear() override;

    // Reads one notice of the store into this notice; AMarkAsRead marks it read on the server.
    void ReadAsync(int AStoreId, int ANoticeId, bool AMarkAsRead, TOnQueryCompletedRef AOnCompleted,
                   TOnQueryErrorRef AOnError);

private:
    bool FNoticeRead = false;
};

// The paging state of the last page read.
struct TMeta
{
    int count = 0;
    int limit = 0;
    double cursorId = 0;
    bool isLastRows = false;
};

class TNoticeList : public TFendixModelList<TNotice>
{
public:
    ~TNoticeList() override;

    // The "lastNoticeId" of the last page reply.
    [[nodiscard]] int LastNoticeId() const { return FLastNoticeId; }
    // The count of the last new-notice reply (0 while a count runs and after it failed).
    [[nodiscard]] int NewNoticeCount() const { return FNewNoticeCount; }
    [[nodiscard]] const TMeta &Meta() const { return FMeta; }
    // The highest noticeId among the visible notices; 0 for an empty list.
    [[nodiscard]] int LatestNoticeId() const;

    // Empties the list and resets LastNoticeId, NewNoticeCount and Meta (every array read does).
    void ClearList() override;

    // The store's banner notices, newest first.
    void ReadBannerNoticesAsync(int AStoreId, TOnQueryCompletedRef AOnCompleted,
                                TOnQueryErrorRef AOnError);
    void ReadNewNoticeCountAsync(int AStoreId, TOnQueryCompletedRef AOnCompleted,
                                 TOnQueryErrorRef AOnError);
    // One page: ACursorId 0 asks for the first page, else the Meta().cursorId of the page before.
    // The page replaces the list's content; further pages exist while !Meta().isLastRows.
    void ReadNoticesUsingCursorAsync(int AStoreId, double ALimit, double ACursorId,
                                     const QStringList &ASortFields,
                                     const std::vector<bool> &AAscends,
                                     TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError);
    // Tells the server the newest notice the user has loaded; the reply is not read.
    void UpdateUserLastNoticeIdAsync(int ALastLoadedNoticeId, TOnQueryCompletedRef AOnCompleted,
                                     TOnQueryErrorRef AOnError);
    // The same, blocking the calling thread; true when the reply carried the result.
    bool UpdateUserLastNoticeId(int ALastLoadedNoticeId, QString &AContent);

    [[nodiscard]] static nlohmann::ordered_json PageVariables(int AStoreId, double ALimit,
                                                              double ACursorId,
                                                              const QStringList &ASortFields,
                                                              const std::vector<bool> &AAscends);
    // Reads a page reply ({"rows", "lastNoticeId", "meta"}); throws on a reply it cannot read,
    // keeping what was read before the fault. A notice holding a value its fields cannot take is
    // left out, noted for the reply's log line (FromReplyJson).
    void ReadPage(const nlohmann::ordered_json &APage);

private:
    int FLastNoticeId = 0;
    int FNewNoticeCount = 0;
    TMeta FMeta;
};
