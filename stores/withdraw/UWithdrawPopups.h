#pragma once

// The small popups of the withdrawal chain: the agency choice, the result, the banks'
// maintenance notice, the stop notice of a locked SMS verification, and the guide for agencies
// that pay out by telephone only. Each is made, run and freed by its Execute over the main
// window with the default dimming. GUI thread only.

#include "UFendixFormBases.h"
#include "UFrmPopupMessage.h"

#include <QList>
#include <QString>
#include <QStringList>

class TDeliveryAgencyStoreWithdrawalAccount;
class TFendixButton;
class TFendixLabel;
class TFendixPanel;
class TFendixRadio;

// One agency in the agency choice: its name and a radio; a click anywhere on it checks it.
class TFrameSelectDeliveryAgencyForWithdrawItem final : public QWidget
{
    Q_OBJECT
public:
    TFrameSelectDeliveryAgencyForWithdrawItem(QWidget *AParent, const QString &AAgencyId,
                                              const QString &AName);

    [[nodiscard]] QString DeliveryAgencyId() const { return FDeliveryAgencyId; }
    [[nodiscard]] TFendixRadio *Radio() const { return rdSelect; }
    void SetChecked(bool AChecked);

signals:
    void Selected(const QString &AAgencyId);

protected:
    void mousePressEvent(QMouseEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    QString FDeliveryAgencyId;
    TFendixPanel *panelItem;
    TFendixLabel *lblDeliveryAgencyName;
    TFendixRadio *rdSelect;
};

// Data: the agency ids to offer. Answers 710, 711 or 712 for the chosen agency, mrCancel.
class TFrmSelectDeliveryAgencyForWithdraw final : public TFendixPopupForm
{
    Q_OBJECT
public:
    explicit TFrmSelectDeliveryAgencyForWithdraw(const TCreateArgs &AArgs);

    static TModalResult Execute(QWidget *AParentForm, TFendixFormAnalytic *ACaller,
                                const QStringList &AAgencyIds);

    [[nodiscard]] const QList<TFrameSelectDeliveryAgencyForWithdrawItem *> &Items() const
    {
        return FFrameList;
    }
    [[nodiscard]] QString SelectedDeliveryAgency() const { return FSelectedDeliveryAgency; }
    [[nodiscard]] TFendixButton *SelectButton() const { return btnSelect; }
    [[nodiscard]] TFendixButton *CancelButton() const { return btnCancel; }

private:
    void AgencySelected(const QString &AAgencyId);

    QString FSelectedDeliveryAgency;
    QList<TFrameSelectDeliveryAgencyForWithdrawItem *> FFrameList;
    TFendixButton *btnSelect;
    TFendixButton *btnCancel;
};

// A message popup of the chain with one button at the bottom (its caption's locale key).
class TWithdrawNoticeForm : public TMessagePopupForm
{
    Q_OBJECT
public:
    [[nodiscard]] TFendixButton *Button() const { return btnConfirm; }

protected:
    TWithdrawNoticeForm(const TCreateArgs &AArgs, int AHeight, const QString &AButtonKey);

    TFendixButton *btnConfirm;
};

// The result of a withdrawal: bank account, amount, fee, expected deposit, remaining balance.
// Objects: [the account].
class TFrmResultWithdraw final : public TWithdrawNoticeForm
{
    Q_OBJECT
public:
    explicit TFrmResultWithdraw(const TCreateArgs &AArgs);
    static TModalResult Execute(QWidget *AParentForm, TFendixFormAnalytic *ACaller,
                                TDeliveryAgencyStoreWithdrawalAccount &AAccount);

    // The value of each line, top down.
    [[nodiscard]] QStringList Values() const;

private:
    QList<TFendixLabel *> FValues;
};

// The banks' maintenance: the account's window when known, else the general text. Objects:
// [the account] or none.
class TFrmBankInspectionTime final : public TWithdrawNoticeForm
{
    Q_OBJECT
public:
    explicit TFrmBankInspectionTime(const TCreateArgs &AArgs);
    static TModalResult Execute(QWidget *AParentForm, TFendixFormAnalytic *ACaller,
                                const TDeliveryAgencyStoreWithdrawalAccount *AAccount);
};

// The verification is locked. Data: [milliseconds until the lock ends].
class TFrmStopPhoneAuthentication final : public TWithdrawNoticeForm
{
    Q_OBJECT
public:
    explicit TFrmStopPhoneAuthentication(const TCreateArgs &AArgs);
    static TModalResult Execute(QWidget *AParentForm, TFendixFormAnalytic *ACaller,
                                qint64 ARemainingMs);
};

// How to withdraw at an agency that pays out by telephone. Data: [agency id].
class TFrmWithdrawGuide final : public TWithdrawNoticeForm
{
    Q_OBJECT
public:
    explicit TFrmWithdrawGuide(const TCreateArgs &AArgs);
    static TModalResult Execute(QWidget *AParentForm, TFendixFormAnalytic *ACaller,
                                const QString &AAgencyId);

    [[nodiscard]] QString DeliveryAgencyId() const { return FDeliveryAgencyId; }

private:
    QString FDeliveryAgencyId;
};
