#pragma once

// The notices tab of the notifications window and the page of one notice.
//
// The list shows the store's banner notices first, then its notices newest first, 15 a page
// read by cursor; the button under the table reads the next page. A notice newer than the last
// one the user has loaded carries the "new" mark. A row opens the notice's page.
//
// The page shows the notice's type, title, date and publisher, and its body: the server's HTML
// made inert (SafeNoticeHtml) in a text browser that loads nothing (no network, no files) and
// opens only web links, in the user's browser. A notice without a body is read from the server
// first (and marked read there unless it was opened from the banner).
//
// GUI thread only; a reply that comes after the frame has gone is dropped (the record is the
// frame's).

#include "UFendixFormBases.h"
#include "UTypes.Accounts.h"

#include <QSet>
#include <QTextBrowser>

#include <functional>
#include <memory>

class TFendixButton;
class TFendixLabel;
class TFendixPanel;
class TFendixScrollBar;
class TFendixScrollBox;
class TFendixTableView;
class TFrameShowError;
class TFrameSkeletonRows;
class TNotice;
class TNoticeList;

// What opens a notice's page.
struct TNoticeDetailArgs
{
    int NoticeId = 0;
    TNoticesType NoticeType = TNoticesType::ntNone;
    QString ContentsHtml;
    QString PublisherName;
    TNoticePublisherType PublisherType = TNoticePublisherType::nptNone;
    bool MarkAsRead = false;
    TDateTime NoticedAt = 0;
    QString Title;
};

// The notice's body: a text browser that never loads a resource (pictures, style sheets, other
// pages) and opens a link only when it is a web address, through the desktop's browser.
class TNoticeBrowser final : public QTextBrowser
{
    Q_OBJECT
public:
    explicit TNoticeBrowser(QWidget *AParent = nullptr);

    // The resources the body asked for and was refused (tests).
    [[nodiscard]] int RefusedLoads() const { return FRefusedLoads; }
    [[nodiscard]] QVariant loadResource(int AType, const QUrl &AName) override;

private:
    int FRefusedLoads = 0;
};

class TFrameShowNotices final : public TFendixFormBase
{
    Q_OBJECT
public:
    // Notices a page; the caption of the button reads the next ones.
    static constexpr int kPageSize = 15;
    static constexpr int kRowHeightPx = 44;

    explicit TFrameShowNotices(QWidget *AParent);
    ~TFrameShowNotices() override;

    // AForceRefresh reads from the first page (banner notices too); otherwise the next page.
    void RefreshContents(bool AForceRefresh);
    // The row of ANoticeId shows as read.
    void SetNoticeRead(int ANoticeId);

    // A page (or the banner notices) is being read.
    [[nodiscard]] bool IsLoading() const { return FLoading; }
    // The user's last loaded notice as the server answered it (0 until a page was read).
    [[nodiscard]] int LastNoticeId() const { return FLastNoticeId; }
    // The highest id of every notice loaded (0 for none).
    [[nodiscard]] int HighestLoadedNoticeId() const;
    [[nodiscard]] int RowCount() const;
    [[nodiscard]] bool IsMoreShown() const;
    [[nodiscard]] bool IsRowNew(int ARow) const;
    [[nodiscard]] bool IsRowRead(int ARow) const;
    [[nodiscard]] int RowNoticeId(int ARow) const;
    // Opens the row's notice, as a click on it does.
    void OpenRow(int ARow);

    [[nodiscard]] TFendixTableView *Table() const { return tableNotices; }
    [[nodiscard]] TFendixButton *MoreButton() const { return btnRead; }
    [[nodiscard]] TFendixScrollBar *ScrollBar() const { return sbVert; }
    [[nodiscard]] TFrameShowError *ErrorFrame() const { return FFrameShowError; }
    [[nodiscard]] TFrameShowError *NoResultFrame() const { return FFrameNoResultNotices; }
    [[nodiscard]] QWidget *Skeleton() const;

    // A row asks for its notice's page.
    std::function<void(const TNoticeDetailArgs &)> OnOpenNotice;

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void PageRead(bool AForced);
    void BannersRead();
    void ShowFailure();
    void DrawList(bool AForced);
    void LayoutContent();
    void Scrolled(int APosition);
    [[nodiscard]] const TNotice *NoticeOfRow(int ARow) const;
    [[nodiscard]] bool IsBannerRow(int ARow) const;

    TFendixScrollBox *sbNotices;
    QWidget *FContent;
    TFendixTableView *tableNotices;
    TFendixButton *btnRead;
    TFendixScrollBar *sbVert;
    TFrameSkeletonRows *FFrameSkeletonNotices;
    TFrameShowError *FFrameNoResultNotices;
    TFrameShowError *FFrameShowError;
    std::unique_ptr<TNoticeList> FNotices;
    std::unique_ptr<TNoticeList> FBannerNotices;
    // The lists the running reads fill.
    std::unique_ptr<TNoticeList> FPage;
    std::unique_ptr<TNoticeList> FBannerPage;
    QList<void *> FList;
    QSet<int> FReadIds;
    double FCursorId = 0;
    int FLastNoticeId = 0;
    bool FIsShowReadButton = false;
    bool FLoading = false;
    bool FHasContent = false;
};

class TFrameShowNoticeDetail final : public TFendixFormBase
{
    Q_OBJECT
public:
    explicit TFrameShowNoticeDetail(QWidget *AParent);
    ~TFrameShowNoticeDetail() override;

    void RefreshContent(const TNoticeDetailArgs &AArgs);

    [[nodiscard]] const TNoticeDetailArgs &Args() const { return FArgs; }
    [[nodiscard]] bool IsReading() const { return FReading; }
    [[nodiscard]] bool IsContentShown() const;
    [[nodiscard]] TNoticeBrowser *Browser() const { return webNotice; }
    [[nodiscard]] TFendixLabel *NoticeIdLabel() const { return lblNoticeId; }
    [[nodiscard]] TFendixLabel *TypeLabel() const { return lblType; }
    [[nodiscard]] TFendixLabel *TitleLabel() const { return lblNoticeTitle; }
    [[nodiscard]] TFendixLabel *WriterLabel() const { return lblWriter; }
    [[nodiscard]] TFendixButton *BackButton() const { return btnBack; }
    [[nodiscard]] TFendixButton *CloseButton() const { return btnClose; }
    [[nodiscard]] TFrameShowError *ErrorFrame() const { return FFrameShowError; }

signals:
    void BackClicked();
    void CloseClicked();

protected:
    void resizeEvent(QResizeEvent *AEvent) override;
    void showEvent(QShowEvent *AEvent) override;

private:
    void ReadNotice();
    void ShowBody(const QString &AHtml);
    void ApplyBrowserColours();

    TFendixPanel *panelMain;
    TFendixPanel *panelContent;
    TFendixLabel *lblTitle;
    TFendixLabel *lblNoticeId;
    TFendixButton *btnBack;
    TFendixButton *btnClose;
    TFendixPanel *panelType;
    TFendixLabel *lblType;
    TFendixLabel *lblNoticeTitle;
    TFendixLabel *lblPostDateCaption;
    TFendixLabel *lblPostDate;
    TFendixLabel *lblPostTime;
    TFendixLabel *lblWriterCaption;
    TFendixLabel *lblWriter;
    TFendixPanel *bevelLine;
    TNoticeBrowser *webNotice;
    TFrameShowError *FFrameShowError;
    std::unique_ptr<TNotice> FNotice;
    TNoticeDetailArgs FArgs;
    bool FReading = false;
};
