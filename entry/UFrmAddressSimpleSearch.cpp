/*
 * Runs the popup for the simple address search, where the user narrows by district, building type,
 * consonant and word, then picks a row or stars it. A choice is kept in a field and leads to
 * Search, which lets one asynchronous read run at a time; the answer comes to SearchDone and on to
 * DrawTable. ShownList switches the table between results and bookmarks, so paging, choosing and
 * starring share their code. ExecuteWith opens the popup, its first showEvent calls Reset, and
 * ChooseRow copies the address to the caller before closing.
 */
#include "UFrmAddressSimpleSearch.h"

#include "UAddressBookmarks.h"
#include "UAddressSimpleSearchRules.h"
#include "UEntryPictures.h"
#include "UFendixButtons.h"
#include "UFendixEdits.h"
#include "UFendixLabels.h"
#include "UFendixLinkLabels.h"
#include "UFendixScaling.h"
#include "UFrameParts.h"
#include "UFrmToastMessage.h"
#include "ULocales.h"
#include "USystemTimes.h"

#include <QApplication>

#include <nlohmann/json.hpp>

namespace {

// Design sizes at 96 DPI.
constexpr int kSearchWidth = 1000;
constexpr int kSearchHeight = 696;
constexpr int kSearchSide = 16;
constexpr int kSearchTitleHeight = 60;
constexpr int kSearchLeftWidth = 220;
constexpr int kSearchGap = 8;
constexpr int kSearchDescHeight = 40;
constexpr int kSearchTabHeight = 44;
constexpr int kSearchConsonantWidth = 40;
constexpr int kSearchConsonantHeight = 30;
constexpr int kSearchDongRowHeight = 52;
constexpr int kSearchArrowHeight = 36;
constexpr int kSearchBoxHeight = 44;
constexpr int kSearchButtonWidth = 104;
constexpr int kSearchTypeHeight = 48;
constexpr int kSearchNameHeight = 36;
constexpr int kSearchChipGap = 4;
constexpr int kSearchAllChipWidth = 76;
constexpr int kSearchHeaderHeight = 36;
constexpr int kSearchRowHeight = 46;
constexpr int kSearchPagingHeight = 40;
constexpr int kSearchPagingWidth = 84;
constexpr int kSearchCloseSide = 36;
// The table's columns, left to right; the last is the star.
constexpr int kSearchColumns[] = {130, 80, 166, 112, 110, 70, 64};

// The building-type buttons after "all": wire string and caption.
struct TTypeButton
{
    // Passed unchanged to the search as the building-type filter, and used in the button's object
    // name, so it must stay as the service spells it.
    const char *Wire;
    const char *Caption;
};
constexpr TTypeButton kTypeButtons[] = {
    {"APARTMENT", "아파트"},     {"OFFICETEL", "오피스텔"}, {"SING_ROOM", "노래방"},
    {"BILLIARD_ROOM", "당구장"}, {"HOTEL", "호텔"},         {"BUILDING", "빌딩"},
    {"HOSPITAL", "병원"},        {"SCHOOL", "학교"},        {"MOTEL", "모텔"},
    {"VILLA", "빌라"},           {"ONE_ROOM", "원룸"}};

// One caption for each entry of kSearchColumns, in the same order; LayOut takes the width of a
// header by its index.
const char *const kHeaderTexts[] = {"읍면동(리)", "번지",     "건물명(세부지명)", "건물 유형",
                                    "도로명",     "건물번호", "즐겨찾기"};

TFendixButton *Chip(QWidget *AParent, const QString &AName, const QString &AText)
{
    auto *button = FrameParts::Make<TFendixButton>(AParent, "buttons-outlined-small-normal", "");
    // Checked one at a time by the popup (CheckAlone), as a radio group of its own would.
    button->SetButtonType(TFendixButtonType::fbtCheck);
    button->setObjectName(AName);
    button->SetText(AText);
    return button;
}

TFendixButton *Arrow(QWidget *AParent, const char *AName, int APicture)
{
    auto *button = FrameParts::Make<TFendixButton>(AParent, "buttons-noborder", AName);
    button->SetImageCollection(EntryPictures());
    button->SetImageIndex(APicture);
    button->SetImageAlignment(TImageAlignment::iaCenter);
    return button;
}

// Checks AChosen alone among AButtons.
void CheckAlone(const QList<TFendixButton *> &AButtons, const TFendixButton *AChosen)
{
    for (TFendixButton *button : AButtons)
        button->SetChecked(button == AChosen);
}

// The picture does not follow the enabled state by itself, so both are set together here.
void EnablePaging(TFendixButton *AButton, bool AEnabled, int APicture, int ADisabledPicture)
{
    AButton->setEnabled(AEnabled);
    AButton->SetImageIndex(AEnabled ? APicture : ADisabledPicture);
}

// The wire string is the last part of the locale key: "APARTMENT" is looked up as
// "text.Commons.SimpleAddressSearch.BuildingType.APARTMENT". The function is handed to
// BuildingTypesText, which has the types of an address translated through it.
QString BuildingTypeText(const QString &AWire)
{
    return LocaleText(QStringLiteral("text.Commons.SimpleAddressSearch.BuildingType.") + AWire);
}

} // namespace

// ---- TFrameDongItem

TFrameDongItem::TFrameDongItem(QWidget *AParent) : TFendixPanel(AParent)
{
    SetStyleId(QStringLiteral("panels-empty-grey"));
    lblFirst = FrameParts::Label(this, "labels-captions-regular-black", "lblFirst");
    lblSecond = FrameParts::Label(this, "labels-body2-medium-black", "lblSecond");
    // The labels cover much of the panel, so a press on them must be reported as well as one on
    // the panel. FIndex is read at the time of the press, because the row is refilled for every
    // page.
    for (TFendixLabel *label : {lblFirst, lblSecond}) {
        label->SetEllipsis(true);
        label->SetVerticalAlignment(TVerticalAlignment::tlCenter);
        connect(label, &TFendixLabel::Clicked, this, [this] { emit Chosen(FIndex); });
    }
    connect(this, &TFendixPanel::Clicked, this, [this] { emit Chosen(FIndex); });
}

void TFrameDongItem::Show(int AIndex, const QString &AFirstLine, const QString &ASecondLine,
                          bool ASelected)
{
    // The position in the whole filtered list, not the row's place on the page, so the popup can
    // use it without knowing which page was shown.
    FIndex = AIndex;
    SetStyleId(QLatin1String(ASelected ? "panels-overlay-balloon" : "panels-empty-grey"));
    lblFirst->SetStyleId(QLatin1String(ASelected ? "labels-captions-regular-white"
                                                 : "labels-captions-regular-black"));
    lblSecond->SetStyleId(
        QLatin1String(ASelected ? "labels-body2-medium-white" : "labels-body2-medium-black"));
    lblFirst->SetText(AFirstLine);
    lblSecond->SetText(ASecondLine);
    lblFirst->setVisible(!AFirstLine.isEmpty());
    // A new style id has to be applied by the form the row stands in. With no such form as its
    // window, the ids are set and nothing is applied here.
    if (auto *form = qobject_cast<TFendixFormBase *>(window())) {
        for (QWidget *control : {static_cast<QWidget *>(this), static_cast<QWidget *>(lblFirst),
                                 static_cast<QWidget *>(lblSecond)})
            form->ApplyStyle(control, {});
    }
    // The first line may have come or gone without any change of size, so the labels are placed by
    // hand. The null event tells the handler to leave out the base class, which expects a real
    // one.
    resizeEvent(nullptr);
    setVisible(true);
}

void TFrameDongItem::resizeEvent(QResizeEvent *AEvent)
{
    if (AEvent != nullptr)
        TFendixPanel::resizeEvent(AEvent);
    const int side = ScaledPixels(this, 12);
    const int w = qMax(0, width() - 2 * side);
    // Show lays out before it makes the row visible, so isVisible() would still be false here;
    // isVisibleTo(this) asks for the label's state within the row. With a first line the two stand
    // at 6 and 24; without one the second takes the full height.
    if (lblFirst->isVisibleTo(this) && !lblFirst->Text().isEmpty()) {
        lblFirst->setGeometry(side, ScaledPixels(this, 6), w, ScaledPixels(this, 18));
        lblSecond->setGeometry(side, ScaledPixels(this, 24), w, ScaledPixels(this, 22));
    } else {
        lblSecond->setGeometry(side, 0, w, height());
    }
}

// ---- TFrameAddressSimpleSearchItem

TFrameAddressSimpleSearchItem::TFrameAddressSimpleSearchItem(QWidget *AParent)
    : TFendixPanel(AParent)
{
    SetStyleId(QStringLiteral("panels-background"));
    // Six text cells, with the star as the seventh column. A press on a cell chooses the row,
    // while the star has a signal of its own, so starring an address does not also choose it and
    // close the popup.
    for (int i = 0; i < 6; ++i) {
        auto *cell = FrameParts::Label(this, "labels-captions-regular-black", "");
        cell->setObjectName(QStringLiteral("lblCell%1").arg(i));
        cell->SetAlignment(TAlignment::taCenter);
        cell->SetVerticalAlignment(TVerticalAlignment::tlCenter);
        cell->SetEllipsis(true);
        connect(cell, &TFendixLabel::Clicked, this, [this] { emit Chosen(); });
        FCells.append(cell);
    }
    FCells[0]->SetMultiLine(true);
    btnStar = FrameParts::Make<TFendixButton>(this, "buttons-noborder", "btnStar");
    btnStar->SetImageCollection(EntryPictures());
    btnStar->SetImageIndex(EntryPicture::kStarEmpty);
    btnStar->SetImageAlignment(TImageAlignment::iaCenter);
    connect(btnStar, &TFendixButton::Clicked, this, [this] { emit StarClicked(); });
}

// Takes the texts out of AAddress and keeps no pointer to it, so the row does not depend on how
// long the record lives. The cells follow the order of kHeaderTexts.
void TFrameAddressSimpleSearchItem::Show(const TAddressSimpleSearch &AAddress, bool ABookmarked)
{
    FCells[0]->SetText(SimpleSearch::DistrictText(AAddress));
    FCells[1]->SetText(SimpleSearch::JibunNumberText(AAddress));
    FCells[2]->SetText(SimpleSearch::BuildingText(AAddress));
    FCells[3]->SetText(
        SimpleSearch::BuildingTypesText(AAddress.GetBuildingTypes(), BuildingTypeText));
    FCells[4]->SetText(SimpleSearch::RoadText(AAddress));
    FCells[5]->SetText(SimpleSearch::BuildingNumberText(AAddress));
    FStarred = ABookmarked;
    btnStar->SetImageIndex(ABookmarked ? EntryPicture::kStar : EntryPicture::kStarEmpty);
    setVisible(true);
}

// Uses the same column widths as the headers in LayOut, so the two stay in line. A cell is inset
// by 2 on either side: the second column starts at 130, so its cell starts at 132 and is 76 wide.
// One pixel at the bottom of the row stays uncovered.
void TFrameAddressSimpleSearchItem::resizeEvent(QResizeEvent *AEvent)
{
    TFendixPanel::resizeEvent(AEvent);
    int x = 0;
    for (int i = 0; i < 7; ++i) {
        const int w = ScaledPixels(this, kSearchColumns[i]);
        if (i < 6)
            FCells[i]->setGeometry(x + ScaledPixels(this, 2), 0, w - ScaledPixels(this, 4),
                                   height() - 1);
        else
            btnStar->setGeometry(x, 0, w, height() - 1);
        x += w;
    }
}

// ---- TFrmAddressSimpleSearch

TFrmAddressSimpleSearch::TFrmAddressSimpleSearch(const TCreateArgs &AArgs,
                                                 bool ACanChangeSearchType)
    : TFendixPopupForm(AArgs), FCanChangeSearchType(ACanChangeSearchType)
{
    using FrameParts::Make;
    resize(kSearchWidth, kSearchHeight);
    panelMain = Make<TFendixPanel>(this, "panels-background", "panelMain");
    lblTitle = FrameParts::Label(panelMain, "labels-subtitle1", "lblTitle",
                                 "text.Settings.SettingsGeneral.TitleSimpleSearch", "간편 검색");
    lblTitle->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    linkChangeSearchType = Make<TFendixLinkLabel>(
        panelMain, "labels-captions-medium-primary-underline", "linkChangeSearchType");
    linkChangeSearchType->SetTextLocaleId(
        QStringLiteral("text.Commons.SimpleAddressSearch.ChangeVexaSearch"));
    btnClose = Arrow(panelMain, "btnClose", EntryPicture::kTabClose);

    lblDescSelectSearchDistance =
        FrameParts::Label(panelMain, "labels-captions-regular-grey", "lblDescSelectSearchDistance",
                          "text.Commons.SimpleAddressSearch.DescSelectSearchDistance");
    lblDescSelectSearchDistance->SetMultiLine(true);
    btnBookmark = Make<TFendixButton>(panelMain, "buttons-tab-dropdown", "btnBookmark");
    // Button 0 stands for all districts, so button i belongs to consonant i - 1.
    // PressDongConsonant and RebuildDongConsonants count in the same way. Numbers are padded to
    // two digits, as in btnDongConsonant07.
    for (int i = 0; i <= 14; ++i) {
        auto *button =
            Chip(panelMain, QStringLiteral("btnDongConsonant%1").arg(i, 2, 10, QLatin1Char('0')),
                 i == 0 ? QStringLiteral("전체") : SimpleSearch::Consonants().at(i - 1));
        connect(button, &TFendixButton::Clicked, this, [this, i] { PressDongConsonant(i); });
        FDongConsonants.append(button);
    }
    // A fixed set of rows, made once and refilled by DrawDongRows for every page.
    for (int i = 0; i < SimpleSearch::kRowsPerPage; ++i) {
        auto *row = new TFrameDongItem(panelMain);
        row->setObjectName(QStringLiteral("frameDong%1").arg(i));
        connect(row, &TFrameDongItem::Chosen, this, [this](int AIndex) { ChooseDong(AIndex); });
        FDongRows.append(row);
    }
    btnDongPrev = Arrow(panelMain, "btnDongPrev", EntryPicture::kPrevious);
    btnDongNext = Arrow(panelMain, "btnDongNext", EntryPicture::kNext);

    edtSearch = Make<TFendixEdit>(panelMain, "edits-search", "edtSearch");
    edtSearch->SetShowTitleLabel(false);
    edtSearch->SetShowHintLabel(false);
    edtSearch->SetMaxLength(50);
    edtSearch->SetKeyboardType(TKeyboardType::ktKorean);
    edtSearch->SetPlaceholder(
        LocaleText(QStringLiteral("text.Commons.SimpleAddressSearch.PlaceHolder")));
    btnSearch = Make<TFendixButton>(panelMain, "buttons-depressed-medium-primary", "btnSearch");
    btnSearch->SetText(QStringLiteral("검색"));

    FBuildingTypes.append(
        Chip(panelMain, QStringLiteral("btnBuildingAll"), QStringLiteral("건물 전체")));
    for (const TTypeButton &type : kTypeButtons) {
        auto *button = Chip(panelMain, QStringLiteral("btnBuilding_") + QLatin1String(type.Wire),
                            QString::fromUtf8(type.Caption));
        // Read back by PressBuildingType. The "all" button carries no such property and is
        // recognised by its index 0.
        button->setProperty("tagString", QLatin1String(type.Wire));
        FBuildingTypes.append(button);
    }
    // Connected only after the list is complete, so the captured index is the position in
    // FBuildingTypes with "all" as 0.
    for (int i = 0; i < FBuildingTypes.size(); ++i)
        connect(FBuildingTypes[i], &TFendixButton::Clicked, this,
                [this, i] { PressBuildingType(i); });
    FNameConsonants.append(
        Chip(panelMain, QStringLiteral("btnConsonantAll"), QStringLiteral("자음 전체")));
    for (int i = 0; i < SimpleSearch::Consonants().size(); ++i)
        FNameConsonants.append(Chip(panelMain,
                                    QStringLiteral("btn%1").arg(i + 1, 2, 10, QLatin1Char('0')),
                                    SimpleSearch::Consonants().at(i)));
    for (int i = 0; i < FNameConsonants.size(); ++i)
        connect(FNameConsonants[i], &TFendixButton::Clicked, this,
                [this, i] { PressNameConsonant(i); });

    for (const char *text : kHeaderTexts) {
        auto *header = FrameParts::Label(panelMain, "labels-captions-medium-dark-grey", "");
        header->SetText(QString::fromUtf8(text));
        header->SetAlignment(TAlignment::taCenter);
        header->SetVerticalAlignment(TVerticalAlignment::tlCenter);
        FHeaders.append(header);
    }
    // The captured i is the row's place on the page; ChooseRow and ToggleBookmark add the start of
    // the page to it when pressed.
    for (int i = 0; i < SimpleSearch::kRowsPerPage; ++i) {
        auto *row = new TFrameAddressSimpleSearchItem(panelMain);
        row->setObjectName(QStringLiteral("frameAddress%1").arg(i));
        connect(row, &TFrameAddressSimpleSearchItem::Chosen, this, [this, i] { ChooseRow(i); });
        connect(row, &TFrameAddressSimpleSearchItem::StarClicked, this,
                [this, i] { ToggleBookmark(i); });
        FRows.append(row);
    }
    btnListPrev = Arrow(panelMain, "btnListPrev", EntryPicture::kPrevious);
    btnListNext = Arrow(panelMain, "btnListNext", EntryPicture::kNext);

    // The empty states over the table.
    FFrameNoResult = Make<TFendixPanel>(panelMain, "panels-background", "frameNoResult");
    // Names the label after the last part of its key, so "...NoResult.ExTitle01" becomes
    // lblExTitle01. LayOut tells titles, examples and descriptions apart by these names and stacks
    // the labels in the order they are made, so changing a key or the order of the calls below
    // changes the layout.
    const auto guide = [this](const char *AStyle, const QString &AKey) {
        auto *label = FrameParts::Label(FFrameNoResult, AStyle, "");
        label->setObjectName(QStringLiteral("lbl") + AKey.section(QLatin1Char('.'), -1));
        label->SetTextLocaleId(AKey);
        return label;
    };
    const QString noResult = QStringLiteral("text.Commons.SimpleAddressSearch.NoResult.");
    guide("labels-subtitle1", noResult + QStringLiteral("Title"))
        ->SetAlignment(TAlignment::taCenter);
    guide("labels-body2-medium-black", noResult + QStringLiteral("SubTitle"))
        ->SetAlignment(TAlignment::taCenter);
    guide("labels-captions-regular-grey", noResult + QStringLiteral("Desc01"));
    guide("labels-captions-regular-grey", noResult + QStringLiteral("Desc02"));
    // Each description must be made right after its title, since LayOut puts it beside the label
    // placed just before it.
    for (int i = 1; i <= 5; ++i) {
        guide("labels-captions-medium-black", noResult + QStringLiteral("ExTitle0%1").arg(i));
        guide("labels-captions-regular-grey", noResult + QStringLiteral("ExDesc0%1").arg(i));
    }
    linkNoResultChangeSearchType = Make<TFendixLinkLabel>(
        FFrameNoResult, "labels-captions-medium-primary-underline", "linkNoResultChangeSearchType");
    linkNoResultChangeSearchType->SetTextLocaleId(
        QStringLiteral("text.Settings.SettingsGeneral.TitleAddressSearch"));
    FFrameNoBookmark = Make<TFendixPanel>(panelMain, "panels-background", "frameNoBookmark");
    auto *noBookmark =
        FrameParts::Label(FFrameNoBookmark, "labels-body2-medium-grey", "lblTitleBookmark",
                          "text.Commons.SimpleAddressSearch.NoResult.TitleBookmark");
    noBookmark->SetAlignment(TAlignment::taCenter);
    noBookmark->SetVerticalAlignment(TVerticalAlignment::tlCenter);

    connect(btnClose, &TFendixButton::Clicked, this, [this] { SetModalResult(kClosed); });
    for (TFendixLinkLabel *link : {linkChangeSearchType, linkNoResultChangeSearchType})
        connect(link, &TFendixLinkLabel::Clicked, this, [this] {
            // The second link stands in the no-result panel; both end the popup with the same
            // result, and only where the caller allowed a change of search.
            if (FCanChangeSearchType)
                SetModalResult(kChangeSearchType);
        });
    connect(btnBookmark, &TFendixButton::Clicked, this, [this] { ShowBookmarks(); });
    // Pages count from 1 here, both for the districts and for the table. Turning a district page
    // keeps the selected district and starts no search.
    connect(btnDongPrev, &TFendixButton::Clicked, this, [this] {
        FDongCurrentPageIndex = qMax(1, FDongCurrentPageIndex - 1);
        DrawDongRows();
    });
    connect(btnDongNext, &TFendixButton::Clicked, this, [this] {
        FDongCurrentPageIndex = qMin(FDongPageCnt, FDongCurrentPageIndex + 1);
        DrawDongRows();
    });
    connect(btnListPrev, &TFendixButton::Clicked, this, [this] {
        FCurrentPageIndex = qMax(1, FCurrentPageIndex - 1);
        DrawTable();
    });
    // Asks again at the press whether there is a next page, as the list may have changed since the
    // button was last drawn. DrawTable then sets both arrows anew.
    connect(btnListNext, &TFendixButton::Clicked, this, [this] {
        if (HasNextTablePage())
            ++FCurrentPageIndex;
        DrawTable();
    });
    connect(btnSearch, &TFendixButton::Clicked, this, [this] { Search(); });
    // The button inside the edit clears the text, so it shows only while there is some.
    connect(edtSearch, &TFendixEdit::Changed, this,
            [this] { edtSearch->SetShowButton(!edtSearch->Text().isEmpty()); });
    connect(edtSearch, &TFendixEdit::EditChildButtonClick, this,
            [this] { edtSearch->SetText({}); });
    connect(edtSearch, &TFendixEdit::KeyPressed, this, [this](int AKey) {
        if (AKey == Qt::Key_Return || AKey == Qt::Key_Enter)
            Search();
    });
    for (QWidget *handle : {static_cast<QWidget *>(panelMain), static_cast<QWidget *>(lblTitle)})
        EnableDragBy(handle);
    // A new read of the store's areas while the popup is open starts it afresh.
    AddressSimpleSearches().SetOnAfterDongLoading([this](TObject *) {
        // Before the first show there is nothing to start afresh: showEvent calls Reset itself and
        // finds the areas already loaded.
        if (FStarted && isVisible())
            Reset();
    });
}

// The callback set in the constructor captures this popup, so it must be taken out before the
// popup goes; a later load of the areas would otherwise call into a deleted object.
TFrmAddressSimpleSearch::~TFrmAddressSimpleSearch()
{
    AddressSimpleSearches().SetOnAfterDongLoading({});
}

// The QPointer turns null by itself when the popup is deleted, so RearrangeScales finds either the
// open popup or nothing. It is returned by reference because ExecuteWith assigns to it.
QPointer<TFrmAddressSimpleSearch> &TFrmAddressSimpleSearch::OpenSearch()
{
    static QPointer<TFrmAddressSimpleSearch> open;
    return open;
}

void TFrmAddressSimpleSearch::RearrangeScales(double APrevScale, double ATargetScale)
{
    if (TFrmAddressSimpleSearch *search = OpenSearch())
        search->RearrangeScale(APrevScale, ATargetScale);
}

// Positions are worked out from the scale in force, so they have to be set again once the base
// class has changed it.
void TFrmAddressSimpleSearch::ScaleArranged()
{
    TFendixPopupForm::ScaleArranged();
    LayOut();
}

// ASelectedAddress must stay alive until this returns, as the popup keeps a pointer to it. It
// gives the starting value of FSelectAddress and is written only by ChooseRow, so closing or
// changing the search type leaves it untouched.
int TFrmAddressSimpleSearch::ExecuteWith(QWidget *AParentForm, TFendixFormAnalytic *ACaller,
                                         TAddressSimpleSearch &ASelectedAddress,
                                         bool ACanChangeSearchType)
{
    TAddressSimpleSearch *target = &ASelectedAddress;
    return ExecuteMade(
        AParentForm, ACaller, {},
        [target, ACanChangeSearchType](const TCreateArgs &AArgs) -> TFendixPopupForm * {
            auto *popup = new TFrmAddressSimpleSearch(AArgs, ACanChangeSearchType);
            OpenSearch() = popup;
            popup->FTarget = target;
            popup->FSelectAddress.FromModel(*target, TAssignOp::aoCopy);
            return popup;
        });
}

void TFrmAddressSimpleSearch::showEvent(QShowEvent *AEvent)
{
    TFendixPopupForm::showEvent(AEvent);
    LayOut();
    // A popup hidden and shown again keeps its search; only the first show resets it. The work
    // waits for the show because FTarget and the rest are set after the constructor has run.
    if (!FStarted) {
        FStarted = true;
        linkChangeSearchType->setVisible(FCanChangeSearchType);
        linkNoResultChangeSearchType->setVisible(FCanChangeSearchType);
        Reset();
        // Takes one override cursor off the application's stack, so a waiting cursor set before
        // opening ends here. With none set, Qt ignores the call.
        QApplication::restoreOverrideCursor();
    }
}

void TFrmAddressSimpleSearch::Reset()
{
    // A search still running keeps its flag: the fresh search goes out once it has answered, so
    // its late answer never shows over the fresh one.
    FSearchAgain = false;
    FIsBookmarkAddress = false;
    FCurrentPageIndex = 1;
    FDongCurrentPageIndex = 1;
    // No district is selected, not even "all", until PressDongConsonant sets 0. While it is -1,
    // Search returns without reading.
    FSelectDongIndex = -1;
    FSelectBuildingType.clear();
    FSelectConsonant.clear();
    FFrameNoResult->hide();
    FFrameNoBookmark->hide();
    for (TFrameAddressSimpleSearchItem *row : FRows)
        row->hide();
    SetSearchControlsEnabled(true);
    btnBookmark->SetStyleId(QStringLiteral("buttons-tab-dropdown"));
    ApplyStyle(btnBookmark, {});

    // The bookmarks are read before anything is drawn: the caption shows their count, and
    // DrawTable asks them which stars to fill.
    const TAddressBookmarkFile file;
    file.Migrate();
    file.Load(FAddressBookmark);
    RefreshBookmarkCaption();
    // Turns all four arrows off. The table's two get their disabled pictures just below, while
    // DrawDongRows settles the two for the districts.
    for (TFendixButton *button : {btnDongPrev, btnDongNext, btnListPrev, btnListNext})
        button->setEnabled(false);
    EnablePaging(btnListPrev, false, EntryPicture::kPrevious, EntryPicture::kPreviousDisabled);
    EnablePaging(btnListNext, false, EntryPicture::kNext, EntryPicture::kNextDisabled);
    FFilterDongList.clear();
    // With the areas not loaded yet, the district rows are all hidden and the Search at the end
    // sends nothing. The callback set in the constructor runs Reset again once they have come.
    if (AddressSimpleSearches().Loaded()) {
        RebuildDongConsonants();
        PressDongConsonant(0);
    } else {
        DrawDongRows();
    }
    CheckAlone(FBuildingTypes, FBuildingTypes.first());
    CheckAlone(FNameConsonants, FNameConsonants.first());
    edtSearch->SetText({});
    // Comes last because it reads the district, type, consonant and word set above.
    Search();
}

// A consonant under which the store has no area gets no button. LayOut leaves out the hidden ones,
// so the rest close up without gaps; the button for all always stays.
void TFrmAddressSimpleSearch::RebuildDongConsonants()
{
    const TAddressSimpleSearchList &areas = AddressSimpleSearches();
    FDongConsonants.first()->setVisible(true);
    for (int i = 1; i < FDongConsonants.size(); ++i)
        FDongConsonants[i]->setVisible(
            areas.IsContainConsonant(SimpleSearch::Consonants().at(i - 1)));
    LayOut();
}

// Fills the district rows for one consonant, selects "all" among them and returns to the first
// page. It starts no search itself: the table keeps its rows until a district is chosen or another
// search begins.
void TFrmAddressSimpleSearch::PressDongConsonant(int AIndex)
{
    if (AIndex < 0 || AIndex >= FDongConsonants.size())
        return;
    CheckAlone(FDongConsonants, FDongConsonants[AIndex]);
    const bool all = AIndex == 0;
    const auto filtered = SimpleSearch::FilterDongs(
        AddressSimpleSearches(), all ? QString() : SimpleSearch::Consonants().at(AIndex - 1), all);
    FFilterDongList.clear();
    // FilterDongs marks the row for all districts with a null entry, which becomes an empty TDong.
    // It is expected at index 0, where DrawDongRows gives it its caption and Search leaves it out.
    // The names are copied, so the rows do not depend on the shared list of areas staying as it
    // is.
    for (const TAddressSimpleSearch *area : filtered) {
        if (area == nullptr)
            FFilterDongList.push_back({});
        else
            FFilterDongList.push_back(
                {area->GetSiDo(), area->GetSiGunGu(), area->GetEupMyeonDong(), area->GetRi()});
    }
    FDongPageCnt = SimpleSearch::PageCount(static_cast<int>(FFilterDongList.size()));
    FDongCurrentPageIndex = 1;
    FSelectDongIndex = 0;
    DrawDongRows();
}

void TFrmAddressSimpleSearch::DrawDongRows()
{
    const int start = SimpleSearch::PageStart(FDongCurrentPageIndex);
    const int count = static_cast<int>(FFilterDongList.size());
    for (int i = 0; i < FDongRows.size(); ++i) {
        // The index runs over the whole filtered list; rows left over on the last page are hidden.
        const int index = start + i;
        TFrameDongItem *row = FDongRows[i];
        if (index >= count) {
            row->hide();
            continue;
        }
        const TDong &dong = FFilterDongList[static_cast<std::size_t>(index)];
        // Index 0 shows one caption and no first line. Other rows show the city or county above
        // and the district below; trimming removes the space left behind where Ri is empty.
        if (index == 0)
            row->Show(0, {}, LocaleText(QStringLiteral("text.Commons.SimpleAddressSearch.DongAll")),
                      FSelectDongIndex == 0);
        else
            row->Show(index, dong.SiGunGu,
                      (dong.EupMyeonDong + QLatin1Char(' ') + dong.Ri).trimmed(),
                      FSelectDongIndex == index);
    }
    EnablePaging(btnDongPrev, FDongCurrentPageIndex > 1, EntryPicture::kPrevious,
                 EntryPicture::kPreviousDisabled);
    EnablePaging(btnDongNext, FDongCurrentPageIndex < FDongPageCnt, EntryPicture::kNext,
                 EntryPicture::kNextDisabled);
}

// Ignored while a search runs, unlike a press on a chip, which Search remembers for later. The row
// drawn as selected therefore stays the one whose search is under way.
void TFrmAddressSimpleSearch::ChooseDong(int AIndex)
{
    if (FDataUpdating || AIndex < 0 || AIndex >= static_cast<int>(FFilterDongList.size()))
        return;
    FSelectDongIndex = AIndex;
    DrawDongRows();
    // The bookmark view switches these controls off; choosing a district is the way back from it
    // to searching.
    SetSearchControlsEnabled(true);
    Search();
}

// "All" is sent as an empty type, meaning no filter; any other button gives its wire string and
// not its caption.
void TFrmAddressSimpleSearch::PressBuildingType(int AIndex)
{
    CheckAlone(FBuildingTypes, FBuildingTypes[AIndex]);
    FSelectBuildingType =
        AIndex == 0 ? QString() : FBuildingTypes[AIndex]->property("tagString").toString();
    Search();
}

void TFrmAddressSimpleSearch::PressNameConsonant(int AIndex)
{
    CheckAlone(FNameConsonants, FNameConsonants[AIndex]);
    // The caption of the button is itself the filter, so these captions must stay plain
    // consonants.
    FSelectConsonant = AIndex == 0 ? QString() : FNameConsonants[AIndex]->Text();
    Search();
}

void TFrmAddressSimpleSearch::Search()
{
    // A choice or a word given while a search runs is searched once that one has answered.
    if (FDataUpdating) {
        FSearchAgain = true;
        return;
    }
    FSearchAgain = false;
    // Any search leaves the bookmark view, even one that then finds no districts to read, so the
    // tab goes back to its normal style first.
    FIsBookmarkAddress = false;
    FCurrentPageIndex = 1;
    btnBookmark->SetStyleId(QStringLiteral("buttons-tab-dropdown"));
    ApplyStyle(btnBookmark, {});
    // Nothing to search before the store's districts are listed.
    if (FFilterDongList.size() < 2 || FSelectDongIndex < 0)
        return;
    const QString doubled = SimpleSearch::DoubleConsonant(FSelectConsonant);
    const QString word = edtSearch->Text().trimmed();
    // Both outcomes lead to SearchDone, so the busy flag is cleared after a failure too. The
    // handlers capture this popup.
    auto completed = [this](TObject *, const QString &) { SearchDone(true); };
    auto failed = [this](TObject *, int, const QString &) { SearchDone(false); };
    // Set before the read starts. If it were set afterwards, an answer that came at once would
    // clear the flag too early, and the popup would stay busy for good.
    FDataUpdating = true;
    btnSearch->setEnabled(false);
    // One chosen district is read by its four names. "All" goes through the filter list below
    // instead.
    if (FSelectDongIndex > 0) {
        const TDong &dong = FFilterDongList[static_cast<std::size_t>(FSelectDongIndex)];
        FAddressList.ReadDetailAddressV1Async(dong.SiDo, dong.SiGunGu, dong.EupMyeonDong, dong.Ri,
                                              FSelectConsonant, doubled, word, FSelectBuildingType,
                                              completed, failed);
        return;
    }
    // Starts at 1 to leave out the entry for all. The list holds just the districts of the pressed
    // consonant, so "all" means all of those, on every page and not only the one shown. Ri is not
    // part of a filter.
    nlohmann::ordered_json filters = nlohmann::ordered_json::array();
    for (std::size_t i = 1; i < FFilterDongList.size(); ++i)
        filters.push_back({{"siDo", FFilterDongList[i].SiDo.toStdString()},
                           {"siGunGu", FFilterDongList[i].SiGunGu.toStdString()},
                           {"eupMyeonDong", FFilterDongList[i].EupMyeonDong.toStdString()}});
    FAddressList.ReadDetailAddressFiltersV1Async(filters, FSelectConsonant, doubled, word,
                                                 FSelectBuildingType, completed, failed);
}

void TFrmAddressSimpleSearch::SearchDone(bool AOk)
{
    // Must come before the repeated Search below, which would otherwise see a read still running,
    // ask for another round and send nothing.
    FDataUpdating = false;
    btnSearch->setEnabled(true);
    // The answer belongs to choices that have changed since, so it is not drawn; the new search
    // reads the fields as they stand now. Several presses during one read lead to a single further
    // read.
    if (FSearchAgain) {
        Search();
        return;
    }
    // A failed read leaves the table as it was, with neither rows nor the no-result panel drawn.
    if (!AOk || FIsBookmarkAddress)
        return;
    FCurrentPageIndex = 1;
    FFrameNoBookmark->hide();
    FHasNextAddressPage = SimpleSearch::HasNextPage(1, FAddressList.Count());
    DrawTable();
}

// Not possible during a search, since its answer would arrive while the other list is on show. The
// search controls go off because the word and the chips do not filter bookmarks.
void TFrmAddressSimpleSearch::ShowBookmarks()
{
    if (FDataUpdating)
        return;
    FFrameNoResult->hide();
    FIsBookmarkAddress = true;
    FCurrentPageIndex = 1;
    SetSearchControlsEnabled(false);
    btnBookmark->SetStyleId(QStringLiteral("buttons-tab-dropdown-primary"));
    ApplyStyle(btnBookmark, {});
    FSelectDongIndex = 0;
    DrawDongRows();
    DrawTable();
}

// The single place that decides which list the table shows. FCurrentPageIndex counts pages in this
// list, so whatever switches FIsBookmarkAddress must also set the page back to 1.
const TAddressSimpleSearchList &TFrmAddressSimpleSearch::ShownList() const
{
    return FIsBookmarkAddress ? FAddressBookmark : FAddressList;
}

bool TFrmAddressSimpleSearch::HasNextTablePage() const
{
    return SimpleSearch::HasNextPage(FCurrentPageIndex, ShownList().Count());
}

void TFrmAddressSimpleSearch::DrawTable()
{
    const TAddressSimpleSearchList &list = ShownList();
    // A page emptied by a removed bookmark gives way to the one before.
    while (FCurrentPageIndex > 1 && SimpleSearch::PageStart(FCurrentPageIndex) >= list.Count())
        --FCurrentPageIndex;
    // Read only after the loop above has settled the page. An empty list ends on page 1, where
    // every row is hidden.
    const int start = SimpleSearch::PageStart(FCurrentPageIndex);
    for (int i = 0; i < FRows.size(); ++i) {
        const int index = start + i;
        if (index >= list.Count()) {
            FRows[i]->hide();
            continue;
        }
        const TAddressSimpleSearch *address = list.GetItem(index);
        // Rows of the bookmark view are starred without asking. A search result is another record
        // than its bookmark, so it is matched by area code, origin number and address type, not by
        // pointer.
        FRows[i]->Show(*address, FIsBookmarkAddress
                                     || FAddressBookmark.IsBookmark(address->GetAreaCode(),
                                                                    address->GetOriginSeq(),
                                                                    address->GetAddressType()));
    }
    FHasNextAddressPage = !FIsBookmarkAddress && HasNextTablePage();
    FHasBookmarkNextPage = FIsBookmarkAddress && HasNextTablePage();
    // The two conditions exclude each other, so at most one of these panels shows. They cover the
    // same rectangle as the rows and are raised to lie above them.
    FFrameNoResult->setVisible(!FIsBookmarkAddress && list.Count() == 0);
    FFrameNoBookmark->setVisible(FIsBookmarkAddress && list.Count() == 0);
    FFrameNoResult->raise();
    FFrameNoBookmark->raise();
    EnablePaging(btnListPrev, FCurrentPageIndex > 1, EntryPicture::kPrevious,
                 EntryPicture::kPreviousDisabled);
    EnablePaging(btnListNext, FIsBookmarkAddress ? FHasBookmarkNextPage : FHasNextAddressPage,
                 EntryPicture::kNext, EntryPicture::kNextDisabled);
}

// Turns the row's place on the page into an index in the shown list. The address is copied to the
// caller before the modal result is set, so it is complete when ExecuteWith returns.
void TFrmAddressSimpleSearch::ChooseRow(int ARow)
{
    const TAddressSimpleSearchList &list = ShownList();
    const int index = SimpleSearch::PageStart(FCurrentPageIndex) + ARow;
    if (index < 0 || index >= list.Count())
        return;
    FSelectAddress.FromModel(*list.GetItem(index), TAssignOp::aoCopy);
    if (FTarget != nullptr)
        FTarget->FromModel(FSelectAddress, TAssignOp::aoCopy);
    SetModalResult(kChosen);
}

void TFrmAddressSimpleSearch::ToggleBookmark(int ARow)
{
    const TAddressSimpleSearchList &list = ShownList();
    const int index = SimpleSearch::PageStart(FCurrentPageIndex) + ARow;
    if (index < 0 || index >= list.Count())
        return;
    const TAddressSimpleSearch *address = list.GetItem(index);
    // The key is copied out first, because deleting the bookmark may delete the very record that
    // address points to.
    const QString areaCode = address->GetAreaCode();
    const int originSeq = address->GetOriginSeq();
    const TPellowAddressType type = address->GetAddressType();
    QString toast;
    if (TAddressSimpleSearch *kept = FAddressBookmark.FindAddress(areaCode, originSeq, type)) {
        // The row's record may be the bookmark itself: nothing of it is read after this.
        FAddressBookmark.DeleteItem(kept);
        FAddressBookmark.AcceptChanges();
        toast = QStringLiteral("text.Commons.SimpleAddressSearch.unbookmarked");
    } else if (!FIsBookmarkAddress) {
        // The bookmark needs a record of its own, as the row's one belongs to the search results,
        // which the next search reads anew. Its time is set before the list is sorted by it.
        auto *copy = new TAddressSimpleSearch();
        copy->FromModel(*address, TAssignOp::aoCopy);
        copy->SetBookmarkedAt(SystemNow());
        FAddressBookmark.AddItem(copy);
        FAddressBookmark.Sort(QStringLiteral("bookmarkedAt"), false);
        FAddressBookmark.AcceptChanges();
        toast = QStringLiteral("text.Commons.SimpleAddressSearch.bookmarked");
    } else {
        return;
    }
    // Every change is written at once, so the file agrees with the list even if the popup is
    // closed next. The redraw renews the star, or closes the gap in the bookmark view and steps
    // back when the last page has become empty.
    TAddressBookmarkFile().Save(FAddressBookmark);
    RefreshBookmarkCaption();
    DrawTable();
    TFrmToastMessage::ShowToast(MainForm() != nullptr ? static_cast<QWidget *>(MainForm()) : this,
                                LocaleText(toast), TToastType::totInfo);
}

// The count is part of the button's text, so this must be called after each change of
// FAddressBookmark.
void TFrmAddressSimpleSearch::RefreshBookmarkCaption()
{
    btnBookmark->SetText(SimpleSearch::BookmarkCaption(
        LocaleText(QStringLiteral("text.Commons.SimpleAddressSearch.bookmarkAddress")),
        FAddressBookmark.Count(),
        LocaleText(QStringLiteral("text.Commons.SimpleAddressSearch.CountOver99"))));
}

void TFrmAddressSimpleSearch::SetSearchControlsEnabled(bool AEnabled)
{
    edtSearch->setEnabled(AEnabled);
    // While a read runs the search button stays off, even when the other controls are switched on;
    // SearchDone enables it again.
    btnSearch->setEnabled(AEnabled && !FDataUpdating);
    for (TFendixButton *button : FBuildingTypes)
        button->setEnabled(AEnabled);
    for (TFendixButton *button : FNameConsonants)
        button->setEnabled(AEnabled);
}

void TFrmAddressSimpleSearch::LayOut()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    panelMain->setGeometry(rect());
    const int side = px(kSearchSide);
    const int w = width();
    lblTitle->setGeometry(px(24), 0, px(120), px(kSearchTitleHeight));
    linkChangeSearchType->setGeometry(px(24) + px(128), px(20), px(420), px(22));
    btnClose->setGeometry(w - side - px(kSearchCloseSide), px(12), px(kSearchCloseSide),
                          px(kSearchCloseSide));

    // The left column: the guide, the bookmark tab, the consonants beside the district rows.
    const int leftWidth = px(kSearchLeftWidth);
    int y = px(kSearchTitleHeight);
    lblDescSelectSearchDistance->setGeometry(side, y, leftWidth, px(kSearchDescHeight));
    y += px(kSearchDescHeight) + px(4);
    btnBookmark->setGeometry(side, y, leftWidth, px(kSearchTabHeight));
    y += px(kSearchTabHeight) + px(kSearchGap);
    // The consonants run down beside the district rows from the same top, 60 + 40 + 4 + 44 + 8 =
    // 156 at design scale, but with their own step, so they need a second counter.
    int consonantY = y;
    for (TFendixButton *button : FDongConsonants) {
        // isVisibleTo also answers correctly before the popup is shown, when isVisible() would
        // skip every button.
        if (!button->isVisibleTo(this))
            continue;
        button->setGeometry(side, consonantY, px(kSearchConsonantWidth),
                            px(kSearchConsonantHeight) - px(2));
        consonantY += px(kSearchConsonantHeight);
    }
    const int rowsLeft = side + px(kSearchConsonantWidth) + px(kSearchGap);
    const int rowsWidth = side + leftWidth - rowsLeft;
    for (int i = 0; i < FDongRows.size(); ++i)
        FDongRows[i]->setGeometry(rowsLeft, y + i * px(kSearchDongRowHeight), rowsWidth,
                                  px(kSearchDongRowHeight) - px(4));
    const int arrowsTop = y + SimpleSearch::kRowsPerPage * px(kSearchDongRowHeight);
    btnDongPrev->setGeometry(rowsLeft, arrowsTop, rowsWidth / 2, px(kSearchArrowHeight));
    // Takes what the first half leaves, so an odd width loses no pixel.
    btnDongNext->setGeometry(rowsLeft + rowsWidth / 2, arrowsTop, rowsWidth - rowsWidth / 2,
                             px(kSearchArrowHeight));

    // The right side: search box, type and consonant chips, the table and its paging.
    const int left = side + leftWidth + px(kSearchSide);
    const int right = w - side;
    // At the design width of 1000 the right side runs from 16 + 220 + 16 = 252 to 984, which makes
    // 732. That is also the sum of kSearchColumns, so the table fills it exactly.
    const int inner = right - left;
    y = px(kSearchTitleHeight);
    edtSearch->setGeometry(left, y, inner - px(kSearchButtonWidth) - px(kSearchGap),
                           px(kSearchBoxHeight));
    btnSearch->setGeometry(right - px(kSearchButtonWidth), y, px(kSearchButtonWidth),
                           px(kSearchBoxHeight));
    y += px(kSearchBoxHeight) + px(12);
    // The "all" chip first, wider for its two words; the others share the rest.
    const auto layChips = [&](const QList<TFendixButton *> &AChips, int AHeight) {
        const int count = static_cast<int>(AChips.size());
        const int gap = px(kSearchChipGap);
        const int first = px(kSearchAllChipWidth);
        // Needs at least two chips, as it divides by the number after the first. The 12 building
        // types give (732 - 76 - 11 * 4) / 11 = 55, and the 7 pixels left over stay free at the
        // right end. The lambda also moves y on, so the order of the two calls is the order on
        // screen.
        const int chip = (inner - first - (count - 1) * gap) / (count - 1);
        AChips[0]->setGeometry(left, y, first, AHeight);
        for (int i = 1; i < count; ++i)
            AChips[i]->setGeometry(left + first + gap + (i - 1) * (chip + gap), y, chip, AHeight);
        y += AHeight + px(kSearchGap);
    };
    layChips(FBuildingTypes, px(kSearchTypeHeight));
    layChips(FNameConsonants, px(kSearchNameHeight));
    y += px(4);
    int x = left;
    for (int i = 0; i < FHeaders.size(); ++i) {
        FHeaders[i]->setGeometry(x, y, px(kSearchColumns[i]), px(kSearchHeaderHeight));
        x += px(kSearchColumns[i]);
    }
    y += px(kSearchHeaderHeight);
    const int tableTop = y;
    for (int i = 0; i < FRows.size(); ++i)
        FRows[i]->setGeometry(left, y + i * px(kSearchRowHeight), inner, px(kSearchRowHeight));
    const int tableHeight = SimpleSearch::kRowsPerPage * px(kSearchRowHeight);
    FFrameNoResult->setGeometry(left, tableTop, inner, tableHeight);
    FFrameNoBookmark->setGeometry(left, tableTop, inner, tableHeight);
    y += tableHeight + px(kSearchGap);
    // Centres the pair with 8 between them: 252 + 366 - 84 - 4 = 530 for the first and 530 + 84 +
    // 8 = 622 for the second, which ends at 706.
    const int pagingLeft = left + inner / 2 - px(kSearchPagingWidth) - px(4);
    btnListPrev->setGeometry(pagingLeft, y, px(kSearchPagingWidth), px(kSearchPagingHeight));
    btnListNext->setGeometry(pagingLeft + px(kSearchPagingWidth) + px(8), y, px(kSearchPagingWidth),
                             px(kSearchPagingHeight));

    // The no-result guide: title, subtitle, two lines, five examples, the link.
    const QList<TFendixLabel *> guides =
        FFrameNoResult->findChildren<TFendixLabel *>(QString(), Qt::FindDirectChildrenOnly);
    int gy = px(16);
    const int gw = inner - 2 * px(24);
    // Stacks the labels in the order the constructor made them, with gy as the top of the next
    // line. At design scale the title stands at 16, the subtitle at 48, the two lines at 72 and
    // 96, and the first example at 128.
    for (TFendixLabel *label : guides) {
        const QString name = label->objectName();
        const bool example = name.startsWith(QLatin1String("lblExTitle"));
        const bool exampleDesc = name.startsWith(QLatin1String("lblExDesc"));
        // Its title has just moved gy on by 22 + 2, so 24 back is the title's own line: for the
        // first example 152 - 24 = 128. The description stands to the right of it and does not
        // move gy.
        if (exampleDesc) {
            label->setGeometry(px(24) + px(150), gy - px(24), gw - px(150), px(22));
            continue;
        }
        const int h = name == QLatin1String("lblTitle") ? px(30) : px(22);
        label->setGeometry(px(24), gy, example ? px(146) : gw, h);
        gy += h + (name == QLatin1String("lblDesc02") ? px(10) : px(2));
    }
    // The five examples take 24 each, so gy has gone from 128 to 248 and the link stands at 254.
    linkNoResultChangeSearchType->setGeometry(px(24), gy + px(6), gw, px(22));
    if (auto *label = FFrameNoBookmark->findChild<TFendixLabel *>())
        label->setGeometry(FFrameNoBookmark->rect());
}
