#pragma once

// The three popups that link the store to an order platform, one after the other: step 1 asks
// for the business name and number as registered at the platform and searches its stores
// (TFrmConfirmIntegration first when they differ from the store's own), step 2 lists the stores
// found, four to a page, to choose one not linked yet, step 3 asks for the owner's mobile number
// and requests the link, or resumes the store's paused link to the same platform store. Each
// popup is busy while its request runs and refuses to close then. The records stay the
// opener's for the run. GUI thread only.

#include "UFendixFormBases.h"

#include <QList>

class TFendixButton;
class TFendixEdit;
class TFendixLabel;
class TFendixPanel;
class TFendixRadio;
class TOrderAgency;
class TOrderAgencyStore;
class TOrderAgencyStoreList;
class TStore;

// The shape the three forms share: a title, a subtitle, the red error line and the cancel and
// confirm buttons at the bottom.
class TIntegrationFormBase : public TFendixPopupForm
{
    Q_OBJECT
public:
    [[nodiscard]] TFendixLabel *TitleLabel() const { return lblTitle; }
    [[nodiscard]] TFendixLabel *SubTitleLabel() const { return lblSubTitle; }
    [[nodiscard]] TFendixLabel *ErrorLabel() const { return lblError; }
    [[nodiscard]] TFendixButton *ConfirmButton() const { return btnConfirm; }
    [[nodiscard]] TFendixButton *CancelButton() const { return btnCancel; }
    [[nodiscard]] bool Updating() const { return FUpdating; }

protected:
    TIntegrationFormBase(const TCreateArgs &AArgs, int AWidth, int AHeight,
                         const char *AConfirmKey);
    void SetUpdating(bool AValue);
    void ShowError(const QString &AKey);
    void HideError();
    virtual void UpdateActions() = 0;
    virtual void Confirm() = 0;
    // Places the buttons and the error line along the bottom of AHeight design pixels.
    void PlaceBottom(int AHeight);
    void closeEvent(QCloseEvent *AEvent) override;

    TFendixPanel *panelMain;
    TFendixLabel *lblTitle;
    TFendixLabel *lblSubTitle;
    TFendixLabel *lblError;
    TFendixButton *btnCancel;
    TFendixButton *btnConfirm;
    int FWidth;

private:
    bool FUpdating = false;
};

class TFrmInputIntegrationForm01 final : public TIntegrationFormBase
{
    Q_OBJECT
public:
    TFrmInputIntegrationForm01(const TCreateArgs &AArgs, TOrderAgency *AOrderAgency, TStore *AStore,
                               TOrderAgencyStoreList *AOrderAgencyStores);
    // True when stores were found (into AOrderAgencyStores).
    static bool Execute(TFendixFormAnalytic *ACaller, TOrderAgency *AOrderAgency, TStore *AStore,
                        TOrderAgencyStoreList *AOrderAgencyStores);

    [[nodiscard]] TFendixEdit *NameBox() const { return edtBusinessName; }
    [[nodiscard]] TFendixEdit *NumberBox() const { return edtBusinessNumber; }

protected:
    void UpdateActions() override;
    void Confirm() override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void Search();
    [[nodiscard]] QString NumberDigits() const;

    TOrderAgency *FOrderAgency;
    TStore *FStore;
    TOrderAgencyStoreList *FOrderAgencyStores;
    TFendixEdit *edtBusinessName;
    TFendixEdit *edtBusinessNumber;
};

// The question when the business data differ from the store's own: cancel or continue.
class TFrmConfirmIntegration final : public TFendixPopupForm
{
    Q_OBJECT
public:
    explicit TFrmConfirmIntegration(const TCreateArgs &AArgs);
    // ATitleKey and ADescKey: the question's texts.
    static bool Execute(TFendixFormAnalytic *ACaller, const char *ATitleKey, const char *ADescKey);

    [[nodiscard]] TFendixButton *ContinueButton() const { return btnContinue; }
    [[nodiscard]] TFendixButton *CancelButton() const { return btnCancel; }

private:
    TFendixLabel *lblTitle;
    TFendixLabel *lblDesc;
    TFendixButton *btnCancel;
    TFendixButton *btnContinue;
};

class TFrmInputIntegrationForm02;

// One platform store of step 2.
class TFrameInputIntegrationFormItem final : public TFendixContentFrame
{
    Q_OBJECT
public:
    TFrameInputIntegrationFormItem(QWidget *AParent, TFrmInputIntegrationForm02 *AOwnerForm);
    // Shows AStore; AChosen: it is the chosen store. The radio's event does not fire.
    void RefreshItem(const TOrderAgencyStore &AStore, bool AChosen);
    [[nodiscard]] QString OrderAgencyStoreId() const { return FOrderAgencyStoreId; }
    [[nodiscard]] TFendixRadio *Radio() const { return rdSelectStore; }
    [[nodiscard]] TFendixLabel *StatusLabel() const { return lblMappingStatus; }
    [[nodiscard]] TFendixLabel *NameLabel() const { return lblStoreName; }

protected:
    void mousePressEvent(QMouseEvent *AEvent) override;

private:
    TFrmInputIntegrationForm02 *FOwnerForm;
    QString FOrderAgencyStoreId;
    bool FFilling = false;
    TFendixPanel *panelItem;
    TFendixLabel *lblIntegrationCode;
    TFendixLabel *lblStoreName;
    TFendixLabel *lblMappingStatus;
    TFendixRadio *rdSelectStore;
};

class TFrmInputIntegrationForm02 final : public TIntegrationFormBase
{
    Q_OBJECT
public:
    static constexpr int kPagePerCount = 4;

    TFrmInputIntegrationForm02(const TCreateArgs &AArgs, TOrderAgencyStoreList *AOrderAgencyStores,
                               TOrderAgencyStore *ASelectedOrderAgencyStore);
    // True when a store was chosen (copied into ASelectedOrderAgencyStore).
    static bool Execute(TFendixFormAnalytic *ACaller, TOrderAgencyStoreList *AOrderAgencyStores,
                        TOrderAgencyStore *ASelectedOrderAgencyStore);

    // APageIndex -1 keeps the page.
    void RefreshItems(int APageIndex);
    void SelectStore(const QString &AOrderAgencyStoreId);
    [[nodiscard]] int CurrentPage() const { return FCurrentPage; }
    [[nodiscard]] int PageCount() const { return FPageCount; }
    [[nodiscard]] QString SelectedStoreId() const { return FSelectedStoreId; }
    [[nodiscard]] const QList<TFrameInputIntegrationFormItem *> &Items() const
    {
        return FFrameList;
    }
    [[nodiscard]] TFendixLabel *PagingLabel() const { return lblPaging; }
    [[nodiscard]] TFendixPanel *PagingPanel() const { return panelPaging; }
    [[nodiscard]] TFendixButton *PrevButton() const { return btnPrev; }
    [[nodiscard]] TFendixButton *NextButton() const { return btnNext; }
    [[nodiscard]] TFendixPanel *SelectionPanel() const { return panelSelectedStore; }
    [[nodiscard]] TFendixLabel *SelectionLabel() const { return lblSelectStoreName; }

protected:
    void UpdateActions() override;
    void Confirm() override;
    void showEvent(QShowEvent *AEvent) override;

private:
    TOrderAgencyStoreList *FOrderAgencyStores;
    TOrderAgencyStore *FSelectedOrderAgencyStore;
    QString FSelectedStoreId;
    int FPageCount = 0;
    int FCurrentPage = 0;
    QList<TFrameInputIntegrationFormItem *> FFrameList;
    QWidget *panelList;
    TFendixPanel *panelSelectedStore;
    TFendixLabel *lblSelectStoreName;
    TFendixPanel *panelPaging;
    TFendixLabel *lblPaging;
    TFendixButton *btnPrev;
    TFendixButton *btnNext;
};

class TFrmInputIntegrationForm03 final : public TIntegrationFormBase
{
    Q_OBJECT
public:
    TFrmInputIntegrationForm03(const TCreateArgs &AArgs, TOrderAgency *AOrderAgency, TStore *AStore,
                               TOrderAgencyStore *ASelectedOrderAgencyStore);
    // True when the link was requested or resumed.
    static bool Execute(TFendixFormAnalytic *ACaller, TOrderAgency *AOrderAgency, TStore *AStore,
                        TOrderAgencyStore *ASelectedOrderAgencyStore);

    [[nodiscard]] TFendixEdit *AreaBox() const { return edtAreaNumber; }
    [[nodiscard]] TFendixEdit *MiddleBox() const { return edtMidTelNumber; }
    [[nodiscard]] TFendixEdit *TailBox() const { return edtTailTelNumber; }

protected:
    void UpdateActions() override;
    void Confirm() override;

private:
    TOrderAgency *FOrderAgency;
    TStore *FStore;
    TOrderAgencyStore *FSelectedOrderAgencyStore;
    TFendixEdit *edtAreaNumber;
    TFendixEdit *edtMidTelNumber;
    TFendixEdit *edtTailTelNumber;
};
