#pragma once

// The options table of the store products page: the store's options (or those a search finds),
// ten rows a page, with the add button; the row of the option in the editor stands out. A row
// click asks the content area to open the option editor (OnEditOption). Made once by the content
// area with TFendixFormBase::CreateForm<TFrameShowStoreProductOptions>(parent). GUI thread only.

#include "UFendixFormBases.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class TFendixButton;
class TFendixLabel;
class TFendixPanel;
class TFendixPagination;
class TFendixTableView;
class TFrameNoResult;
class TFrameSkeletonRows;
class TStoreProductOption;
class TStoreProductOptionList;

class TFrameShowStoreProductOptions final : public TFendixFormBase
{
    Q_OBJECT
public:
    explicit TFrameShowStoreProductOptions(QWidget *AParent = nullptr);
    ~TFrameShowStoreProductOptions() override;

    // Reads the store's options and shows the page APageIndex (-1: page 0, or the page of
    // ASelectedOptionId when it is above 0) of those whose name contains AKeyword.
    void RefreshOptions(int ASelectedOptionId, const QString &AKeyword, int APageIndex);
    void ClearContents();
    void SetDataUpdating(bool AValue);
    [[nodiscard]] bool DataUpdating() const { return FDataUpdating; }
    void ShowSkeleton();
    void HideSkeleton();

    [[nodiscard]] int PageIndex() const { return FPageIndex; }
    [[nodiscard]] int PageCount() const { return FPageCount; }
    [[nodiscard]] int SelectedOptionId() const { return FSelectedOptionId; }
    // The options on the shown page, top to bottom.
    [[nodiscard]] const QList<TStoreProductOption *> &PageList() const { return FPageList; }
    [[nodiscard]] TFendixLabel *TitleLabel() const { return lblTitle; }
    [[nodiscard]] TFendixButton *AddButton() const { return btnAddOption; }
    [[nodiscard]] TFendixTableView *Table() const { return tblOptions; }
    [[nodiscard]] TFrameNoResult *NoResultFrame() const { return FFrameNoResult; }
    // Shows page APageIndex of the current matches (the pager's step).
    void ShowPage(int APageIndex);

    // Asks the page to open the option editor on AOptionId (0: a new option); false when the
    // editor kept the option it holds (its unsaved input not let go).
    std::function<bool(int AOptionId)> OnEditOption;

signals:
    void DataUpdatingChanged(bool AValue);

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void RowClicked(int ARow);
    // Asks for the editor on AOptionId; the row marked is then that of the option it holds.
    void EditOption(int AOptionId);
    void LayOut();

    std::unique_ptr<TStoreProductOptionList> FOptions;
    QList<TStoreProductOption *> FFilteredList;
    QList<TStoreProductOption *> FPageList;
    QList<void *> FPageObjects; // the table's rows: FPageList's options
    QString FKeyword;
    int FSelectedOptionId = 0;
    int FPageCount = 0;
    int FPageIndex = -1;
    bool FDataUpdating = false;
    bool FSettingRows = false;
    quint64 FReadSerial = 0;

    TFendixPanel *panelMain;
    TFendixLabel *lblTitle;
    TFendixButton *btnAddOption;
    TFendixTableView *tblOptions;
    TFendixPagination *pgOptions;
    TFrameNoResult *FFrameNoResult;
    TFrameSkeletonRows *FFrameSkeleton;
    TFendixPanel *panelPages;
};
