#pragma once

// The Yogiyo link: the input popup (the store's landline with its area-code picker, the owner's
// name and the business number as registered at Yogiyo, and the agreement to the platform's
// terms, which its own popup shows), the question when the input differs from the store's own,
// and the mapping popup, which lists the Yogiyo stores found, a page at a time, each with
// "연결하기" (link, or resume the store's paused link) or its status. GUI thread only.

#include "UFendixFormBases.h"

#include <QList>

class QScrollArea;
class TFendixButton;
class TFendixCheckBox;
class TFendixEdit;
class TFendixLabel;
class TFendixLinkLabel;
class TFendixPanel;
class TFendixScrollBar;
class TFrmMapYogiyoStores;
class TStore;
class TYogiyoStore;
class TYogiyoStoreList;

// The picker of the area codes: one button per code, the current one checked.
class TFrameSelectAreaNumber final : public TFendixContentFrame
{
    Q_OBJECT
public:
    explicit TFrameSelectAreaNumber(QWidget *AParent);
    // Shows the codes with ACurrent checked.
    void RefreshCodes(const QString &ACurrent);
    [[nodiscard]] TFendixButton *CodeButton(const QString &ACode) const;

signals:
    void CodeSelected(const QString &ACode);

private:
    TFendixLabel *lblTitle;
    QList<TFendixButton *> FButtons;
};

class TFrmInputYogiyoStoreInfo final : public TFendixPopupForm
{
    Q_OBJECT
public:
    TFrmInputYogiyoStoreInfo(const TCreateArgs &AArgs, TStore *AStore, TYogiyoStoreList *AList);
    // True when Yogiyo stores were found (into AList).
    static bool Execute(TFendixFormAnalytic *ACaller, TStore *AStore, TYogiyoStoreList *AList);

    [[nodiscard]] TFendixEdit *AreaBox() const { return edtAreaNumber; }
    [[nodiscard]] TFendixEdit *MiddleBox() const { return edtMidTelNumber; }
    [[nodiscard]] TFendixEdit *TailBox() const { return edtTailTelNumber; }
    [[nodiscard]] TFendixEdit *OwnerBox() const { return edtOwnerName; }
    [[nodiscard]] TFendixEdit *NumberBox() const { return edtBusinessNumber; }
    [[nodiscard]] TFendixCheckBox *AgreeBox() const { return chkAgreeEula; }
    [[nodiscard]] TFendixLinkLabel *EulaLink() const { return linkEula; }
    [[nodiscard]] TFendixButton *AreaButton() const { return btnArea; }
    [[nodiscard]] TFendixButton *TooltipButton() const { return btnTooltip; }
    [[nodiscard]] TFendixLabel *Tooltip() const { return lblTooltip; }
    [[nodiscard]] TFrameSelectAreaNumber *AreaPicker() const { return FFrameAreaNumber; }
    [[nodiscard]] TFendixLabel *ErrorLabel() const { return lblError; }
    [[nodiscard]] TFendixButton *NextButton() const { return btnNext; }
    [[nodiscard]] TFendixButton *CancelButton() const { return btnCancel; }
    [[nodiscard]] bool Updating() const { return FUpdating; }

protected:
    void closeEvent(QCloseEvent *AEvent) override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void TogglePicker();
    void ClosePicker();
    void UpdateActions();
    void Next();
    void Search();
    void ShowError(const QString &AKey);
    [[nodiscard]] QString NumberDigits() const;

    TStore *FStore;
    TYogiyoStoreList *FYogiyoStores;
    bool FUpdating = false;
    TFendixPanel *panelMain;
    TFendixLabel *lblTitle;
    TFendixLabel *lblDesc01;
    TFendixLabel *lblDesc02;
    TFendixLabel *lblPhoneTitle;
    TFendixEdit *edtAreaNumber;
    TFendixButton *btnArea;
    TFendixEdit *edtMidTelNumber;
    TFendixEdit *edtTailTelNumber;
    TFendixButton *btnTooltip;
    TFendixLabel *lblTooltip;
    TFendixEdit *edtOwnerName;
    TFendixEdit *edtBusinessNumber;
    TFendixCheckBox *chkAgreeEula;
    TFendixLinkLabel *linkEula;
    TFendixLabel *lblError;
    TFendixButton *btnCancel;
    TFendixButton *btnNext;
    TFrameSelectAreaNumber *FFrameAreaNumber;
};

// The platform's terms: the text of the resource "eula_yogiyo", scrolled by wheel or drag.
class TFrmShowYogiyoEula final : public TFendixPopupForm
{
    Q_OBJECT
public:
    explicit TFrmShowYogiyoEula(const TCreateArgs &AArgs);
    static void Execute(TFendixFormAnalytic *ACaller);

    [[nodiscard]] TFendixLabel *TextLabel() const { return lblEula; }
    [[nodiscard]] QScrollArea *ScrollBox() const { return sbEula; }
    [[nodiscard]] TFendixScrollBar *ScrollBar() const { return sbVert; }
    [[nodiscard]] TFendixButton *CloseButton() const { return btnClose; }

private:
    TFendixLabel *lblTitle;
    QScrollArea *sbEula;
    TFendixScrollBar *sbVert;
    TFendixLabel *lblEula;
    TFendixButton *btnClose;
};

// One Yogiyo store of the mapping popup.
class TFrameYogiyoStoreItem final : public TFendixContentFrame
{
    Q_OBJECT
public:
    TFrameYogiyoStoreItem(QWidget *AParent, TFrmMapYogiyoStores *AOwnerForm);
    void RefreshItem(TYogiyoStore *AStore, int AStoreId, const QString &AOwnerName,
                     const QString &APhone, const QString &ABusinessNumber);
    [[nodiscard]] TFendixButton *MapButton() const { return btnMapping; }
    [[nodiscard]] TFendixLabel *StatusLabel() const { return lblStatus; }
    [[nodiscard]] TFendixLabel *NameLabel() const { return lblStoreName; }
    [[nodiscard]] TFendixLabel *CodeLabel() const { return lblCode; }
    void SetBusy(bool ABusy);

private:
    void Map();

    TFrmMapYogiyoStores *FOwnerForm;
    TYogiyoStore *FYogiyoStore = nullptr;
    int FStoreId = 0;
    QString FBusinessNumber;
    QString FPhone;
    QString FOwnerName;
    bool FUpdating = false;
    TFendixPanel *panelItem;
    TFendixLabel *lblStoreName;
    TFendixLabel *lblCode;
    TFendixLabel *lblStatus;
    TFendixButton *btnMapping;
};

class TFrmMapYogiyoStores final : public TFendixPopupForm
{
    Q_OBJECT
public:
    TFrmMapYogiyoStores(const TCreateArgs &AArgs, TYogiyoStoreList *AList);
    static bool Execute(TFendixFormAnalytic *ACaller, TYogiyoStoreList *AList);

    // APage bounded to the pages.
    void RefreshPage(int APage);
    // After a link changed: the list read again with the kept parameters.
    void RefreshList();
    void SetDataUpdating(bool AValue);
    [[nodiscard]] bool DataUpdating() const { return FDataUpdating; }
    [[nodiscard]] int PagePerCount() const { return FPagePerCount; }
    [[nodiscard]] int CurrentPage() const { return FCurrentPage; }
    [[nodiscard]] int PageCount() const { return FPageCount; }
    [[nodiscard]] QList<TFrameYogiyoStoreItem *> VisibleItems() const;
    [[nodiscard]] TFendixLabel *PagingLabel() const { return lblPaging; }
    [[nodiscard]] TFendixPanel *PagingPanel() const { return panelPaging; }
    [[nodiscard]] TFendixButton *PrevButton() const { return btnPrev; }
    [[nodiscard]] TFendixButton *NextButton() const { return btnNext; }
    [[nodiscard]] TFendixButton *CloseButton() const { return btnClose; }

protected:
    void closeEvent(QCloseEvent *AEvent) override;

private:
    void UpdatePaging();

    TYogiyoStoreList *FYogiyoStores;
    int FStoreId;
    QString FBusinessNumber;
    QString FPhone;
    QString FOwnerName;
    QList<TFrameYogiyoStoreItem *> FFrameList;
    int FPagePerCount = 1;
    int FPageCount = 0;
    int FCurrentPage = 0;
    bool FDataUpdating = false;
    TFendixPanel *panelMain;
    TFendixLabel *lblTitle;
    TFendixLabel *lblDesc;
    TFendixPanel *panelListMain;
    TFendixPanel *panelPaging;
    TFendixLabel *lblPaging;
    TFendixButton *btnPrev;
    TFendixButton *btnNext;
    TFendixButton *btnClose;
};
