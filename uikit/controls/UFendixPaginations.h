#pragma once

#include "UComponentUtils.h"
#include "UFendixControls.h"

#include <QList>

#include <functional>

class TFendixButton;
class TFendixPanel;

enum class TPaginationSize { psSmall, psLarge };

// The page selector under paged lists: a previous button, a row of at most 9 (large) or 7
// (small) page-number buttons with ellipsis buttons where pages are left out, and a next
// button. Built from kit buttons in a kit panel; it draws nothing itself. Every number button
// carries its 0-based page (-1 for an ellipsis); the current page's button is checked.
// GUI thread only.
class TFendixPagination : public TFendixControl
{
    Q_OBJECT
public:
    static constexpr int kButtonCount = 9;

    explicit TFendixPagination(QWidget *AParent = nullptr);

    [[nodiscard]] int PageCount() const { return FPageCount; }
    // When different: stores and rebuilds (no event; PageIndex is kept).
    void SetPageCount(int V);
    [[nodiscard]] int PageIndex() const { return FPageIndex; }
    // When different: stores (no range check), rebuilds and emits PageIndexChanged.
    void SetPageIndex(int V);
    [[nodiscard]] int ButtonWidth() const { return FButtonWidth; }
    void SetButtonWidth(int V);
    [[nodiscard]] int ButtonMargin() const { return FButtonMargin; }
    void SetButtonMargin(int V);
    [[nodiscard]] TAlignment ContentAlignment() const { return FContentAlignment; }
    void SetContentAlignment(TAlignment V);
    [[nodiscard]] TPaginationSize PaginationSize() const { return FPaginationSize; }
    void SetPaginationSize(TPaginationSize V);
    [[nodiscard]] int ImageIndexDot() const { return FImageIndexDot; }
    void SetImageIndexDot(int V);
    void SetImageIndexPrev(int V);
    void SetImageIndexPrevDisabled(int V);
    void SetImageIndexNext(int V);
    void SetImageIndexNextDisabled(int V);
    void SetImageCollection(TFendixImageCollection *V) override;
    [[nodiscard]] QString StyleIdPagingButton() const { return FStyleIdPagingButton; }
    void SetStyleIdPagingButton(const QString &V);
    [[nodiscard]] QString StyleIdPageNumber() const { return FStyleIdPageNumber; }
    void SetStyleIdPageNumber(const QString &V);
    [[nodiscard]] QString StyleIdPagePanel() const { return FStyleIdPagePanel; }
    void SetStyleIdPagePanel(const QString &V);

    [[nodiscard]] TFendixButton *PrevButton() const { return FPrevButton; }
    [[nodiscard]] TFendixButton *NextButton() const { return FNextButton; }
    [[nodiscard]] TFendixPanel *ButtonPanel() const { return FButtonPanel; }
    [[nodiscard]] TFendixButton *NumberButton(int AIndex) const
    {
        return FButtonList.value(AIndex);
    }
    // The page of number button AIndex (0-based), -1 for an ellipsis.
    [[nodiscard]] int ButtonPage(int AIndex) const { return FButtonPages.value(AIndex, -1); }
    // The labels of the shown number buttons: 1-based page numbers, "…" for an ellipsis.
    [[nodiscard]] QStringList ButtonLabels() const;

    // The pages the number buttons show for APageIndex of APageCount (-1 for an ellipsis).
    [[nodiscard]] static QList<int> PageButtons(int APageIndex, int APageCount,
                                                TPaginationSize ASize);

signals:
    void PageIndexChanged(int APageIndex);

protected:
    bool event(QEvent *AEvent) override;

private:
    void Rebuild();
    void NumberClicked(int AButton);
    void FirePageIndexChanged();

    TFendixButton *FPrevButton;
    TFendixButton *FNextButton;
    TFendixPanel *FButtonPanel;
    QList<TFendixButton *> FButtonList;
    QList<int> FButtonPages;
    QString FStyleIdPagingButton;
    QString FStyleIdPageNumber;
    QString FStyleIdPagePanel;
    int FPageCount = 1;
    int FPageIndex = 0;
    int FImageIndexDot = -1;
    int FButtonWidth = 36;
    int FButtonMargin = 0;
    TAlignment FContentAlignment = TAlignment::taRightJustify;
    TPaginationSize FPaginationSize = TPaginationSize::psLarge;
    bool FBuilt = false;
};
