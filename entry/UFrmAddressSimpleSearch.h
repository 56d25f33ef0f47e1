#pragma once

// The simple address search: the store's deliverable districts on the left (filtered by their
// initial consonant, 8 to a page), the buildings of one district or of all listed districts in
// a table of 8 rows a page (by building type, the initial consonant of the building's name and a
// search word, through the address service), and the store's bookmarks ("bookmark.json") with a
// star on every row. A chosen row closes it with 1 and the address; the link to the other search
// closes it with 691; closing without a choice gives 2. Made, run and freed by each call; the
// bookmarks are read from their file at each showing. GUI thread only.

#include "UAddressSimpleSearches.h"
#include "UFendixFormBases.h"
#include "UFendixPanels.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <vector>

class TFendixButton;
class TFendixEdit;
class TFendixLabel;
class TFendixLinkLabel;

// One district row: the district's city or county over its dong and ri (or "all districts").
class TFrameDongItem final : public TFendixPanel
{
    Q_OBJECT
public:
    explicit TFrameDongItem(QWidget *AParent);
    void Show(int AIndex, const QString &AFirstLine, const QString &ASecondLine, bool ASelected);
    [[nodiscard]] int Index() const { return FIndex; }
    [[nodiscard]] TFendixLabel *FirstLine() const { return lblFirst; }
    [[nodiscard]] TFendixLabel *SecondLine() const { return lblSecond; }

signals:
    void Chosen(int AIndex);

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    int FIndex = -1;
    TFendixLabel *lblFirst;
    TFendixLabel *lblSecond;
};

// One row of the result table: district, jibun number, building, types, road, building number
// and the bookmark star.
class TFrameAddressSimpleSearchItem final : public TFendixPanel
{
    Q_OBJECT
public:
    explicit TFrameAddressSimpleSearchItem(QWidget *AParent);
    void Show(const TAddressSimpleSearch &AAddress, bool ABookmarked);
    [[nodiscard]] QList<TFendixLabel *> Cells() const { return FCells; }
    [[nodiscard]] TFendixButton *Star() const { return btnStar; }
    [[nodiscard]] bool Starred() const { return FStarred; }

signals:
    void Chosen();
    void StarClicked();

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    QList<TFendixLabel *> FCells;
    TFendixButton *btnStar;
    bool FStarred = false;
};

class TFrmAddressSimpleSearch final : public TFendixPopupForm
{
    Q_OBJECT
public:
    // Its answers.
    static constexpr int kChosen = 1;
    static constexpr int kClosed = 2;
    static constexpr int kChangeSearchType = 691;

    TFrmAddressSimpleSearch(const TCreateArgs &AArgs, bool ACanChangeSearchType);
    ~TFrmAddressSimpleSearch() override;

    // Opens it over AParentForm; ASelectedAddress receives the chosen address (with kChosen).
    // ACanChangeSearchType shows the links to the other search.
    static int ExecuteWith(QWidget *AParentForm, TFendixFormAnalytic *ACaller,
                           TAddressSimpleSearch &ASelectedAddress, bool ACanChangeSearchType);
    // The open search, rescaled from APrevScale to ATargetScale (the main window's scale
    // changed); nothing while none is open.
    static void RearrangeScales(double APrevScale, double ATargetScale);

    [[nodiscard]] TFendixButton *CloseButton() const { return btnClose; }
    [[nodiscard]] TFendixLinkLabel *ChangeSearchTypeLink() const { return linkChangeSearchType; }
    [[nodiscard]] TFendixEdit *SearchEdit() const { return edtSearch; }
    [[nodiscard]] TFendixButton *SearchButton() const { return btnSearch; }
    [[nodiscard]] TFendixButton *BookmarkTab() const { return btnBookmark; }
    [[nodiscard]] const QList<TFendixButton *> &DongConsonantButtons() const
    {
        return FDongConsonants;
    }
    [[nodiscard]] const QList<TFrameDongItem *> &DongRows() const { return FDongRows; }
    [[nodiscard]] TFendixButton *DongPrev() const { return btnDongPrev; }
    [[nodiscard]] TFendixButton *DongNext() const { return btnDongNext; }
    // btnBuildingAll, then the eleven types.
    [[nodiscard]] const QList<TFendixButton *> &BuildingTypeButtons() const
    {
        return FBuildingTypes;
    }
    // btnConsonantAll, then btn01 to btn14.
    [[nodiscard]] const QList<TFendixButton *> &NameConsonantButtons() const
    {
        return FNameConsonants;
    }
    [[nodiscard]] const QList<TFrameAddressSimpleSearchItem *> &Rows() const { return FRows; }
    [[nodiscard]] TFendixButton *ListPrev() const { return btnListPrev; }
    [[nodiscard]] TFendixButton *ListNext() const { return btnListNext; }
    [[nodiscard]] TFendixPanel *NoResult() const { return FFrameNoResult; }
    [[nodiscard]] TFendixPanel *NoBookmark() const { return FFrameNoBookmark; }
    [[nodiscard]] bool DataUpdating() const { return FDataUpdating; }
    // A search was asked for while one runs: it goes out once that one has answered.
    [[nodiscard]] bool SearchWaiting() const { return FSearchAgain; }
    [[nodiscard]] int DongPageCount() const { return FDongPageCnt; }
    [[nodiscard]] int DongPage() const { return FDongCurrentPageIndex; }
    [[nodiscard]] int SelectedDongIndex() const { return FSelectDongIndex; }
    [[nodiscard]] int FilteredDongCount() const { return static_cast<int>(FFilterDongList.size()); }
    [[nodiscard]] const TAddressSimpleSearchList &Bookmarks() const { return FAddressBookmark; }
    [[nodiscard]] const TAddressSimpleSearchList &Results() const { return FAddressList; }

protected:
    void showEvent(QShowEvent *AEvent) override;
    void ScaleArranged() override;

private:
    // The search open now, if any (one at a time: each is run modally).
    static QPointer<TFrmAddressSimpleSearch> &OpenSearch();
    // A district as listed on the left (copied: the shared area list may be read again).
    struct TDong
    {
        QString SiDo;
        QString SiGunGu;
        QString EupMyeonDong;
        QString Ri;
    };

    void Reset();
    void RebuildDongConsonants();
    void PressDongConsonant(int AIndex);
    void DrawDongRows();
    void ChooseDong(int AIndex);
    void PressBuildingType(int AIndex);
    void PressNameConsonant(int AIndex);
    void Search();
    void SearchDone(bool AOk);
    void ShowBookmarks();
    void DrawTable();
    void ChooseRow(int ARow);
    void ToggleBookmark(int ARow);
    void RefreshBookmarkCaption();
    void SetSearchControlsEnabled(bool AEnabled);
    [[nodiscard]] const TAddressSimpleSearchList &ShownList() const;
    [[nodiscard]] bool HasNextTablePage() const;
    void LayOut();

    TAddressSimpleSearch FSelectAddress;
    TAddressSimpleSearch *FTarget = nullptr; // the caller's record, filled at a choice
    std::vector<TDong> FFilterDongList;      // entry 0: all listed districts
    TAddressSimpleSearchList FAddressList;
    TAddressSimpleSearchList FAddressBookmark;
    bool FCanChangeSearchType = false;
    bool FStarted = false;
    int FSelectDongIndex = -1;
    int FDongPageCnt = 1;
    int FDongCurrentPageIndex = 1;
    QString FSelectBuildingType;
    QString FSelectConsonant;
    bool FIsBookmarkAddress = false;
    int FCurrentPageIndex = 1;
    bool FHasNextAddressPage = false;
    bool FHasBookmarkNextPage = false;
    bool FDataUpdating = false;
    // Asked for while a search ran: searched again when that one answers.
    bool FSearchAgain = false;

    TFendixPanel *panelMain;
    TFendixLabel *lblTitle;
    TFendixLinkLabel *linkChangeSearchType;
    TFendixButton *btnClose;
    TFendixLabel *lblDescSelectSearchDistance;
    TFendixButton *btnBookmark;
    QList<TFendixButton *> FDongConsonants;
    QList<TFrameDongItem *> FDongRows;
    TFendixButton *btnDongPrev;
    TFendixButton *btnDongNext;
    TFendixEdit *edtSearch;
    TFendixButton *btnSearch;
    QList<TFendixButton *> FBuildingTypes;
    QList<TFendixButton *> FNameConsonants;
    QList<TFendixLabel *> FHeaders;
    QList<TFrameAddressSimpleSearchItem *> FRows;
    TFendixButton *btnListPrev;
    TFendixButton *btnListNext;
    TFendixPanel *FFrameNoResult;
    TFendixLinkLabel *linkNoResultChangeSearchType;
    TFendixPanel *FFrameNoBookmark;
};
