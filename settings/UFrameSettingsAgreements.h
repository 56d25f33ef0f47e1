#pragma once

// The agreements tab of the settings page: the signed-in user's optional consents kept on the
// server (marketing, and advertising by SMS and by push), each change sent at once and guarded
// by a small confirmation popup, the reminder that asks again a week after marketing was
// withdrawn, and the link to the maker's terms page (an https address of the environment table,
// opened in the desktop's browser). Its changes live on the server, so the page does not count
// them as edits. GUI thread only.

#include "USettingsParts.h"
#include "USettingsPopups.h"

#include "UTermsAgreementChecks.h"

#include <array>

class TFendixCheckBox;
class TFendixLabel;
class TFendixLinkLabel;
class TFendixToggleSwitch;

class TFrameSettingsAgreements final : public TFrameSettingsTab
{
    Q_OBJECT
public:
    explicit TFrameSettingsAgreements(QWidget *AParent);

    // Clears the dates and boxes, reads the user's agreements and shows them.
    void RefreshSettings(bool AApplyChanges) override;
    [[nodiscard]] bool CountsAsEdit() const override { return false; }

    // Whether a read or a change is under way (the controls wait for it).
    [[nodiscard]] bool Busy() const { return FBusy; }
    // The terms page's address (the environment's static host and its path).
    [[nodiscard]] static QString TermsPageAddress();

    TFendixToggleSwitch *toggleAgreeMarketing;
    TFendixLabel *lblDescAgreeMarketing;
    TFendixCheckBox *chkAgreeSendTextMessages;
    TFendixCheckBox *chkAgreePushNotification;
    TFendixLabel *lblDescAgreedAdvertisement;
    TFendixLinkLabel *lblShowTerms;

protected:
    int LayOut() override;

private:
    // The user's agreements as the controls show them.
    void ShowAgreements(bool AApplyChanges);
    void SetBusy(bool ABusy);
    void MarketingClicked();
    void AdvertisementClicked(TFendixCheckBox *ABox);
    // Sends what the controls show where it differs from the server.
    void Save();
    void Saved(const QString &AAgreedText);
    void ShowTerms();

    TFendixLabel *lblTitleAgreements;
    TSettingLine *lineAgreeMarketing;
    TFendixLabel *lblTitleAdvertisement;
    TFendixLabel *lblDescAdvertisement;
    TFendixPanel *panelShowTerms;
    bool FBusy = false;
};

// The four small popups that guard a change of the optional consents: a title, a few lines and
// two buttons; the close cross answers as stated for each.
class TAgreementConsentPopup : public TSettingsPopup
{
    Q_OBJECT
public:
    struct TTexts
    {
        const char *Name;
        int Width;
        const char *TitleKey;
        const char *TitleDesign;
        // Up to three lines; nullptr where there are fewer.
        std::array<const char *, 3> LineKeys;
        const char *FirstKey;
        const char *FirstDesign;
        const char *SecondKey;
        const char *SecondDesign;
        TModalResult CloseResult;
    };
    TAgreementConsentPopup(const TCreateArgs &AArgs, const TTexts &ATexts);

    [[nodiscard]] TFendixButton *FirstButton() const { return Buttons().at(0); }
    [[nodiscard]] TFendixButton *SecondButton() const { return Buttons().at(1); }

protected:
    // Runs a popup of class T over the main form.
    template <class T> static TModalResult Run(TFendixFormAnalytic *ACaller)
    {
        return TFendixPopupForm::ExecuteWith<T>(SettingsParts::PopupParent(), ACaller);
    }
};

// Withdrawing marketing: "동의 유지" 1, "동의 철회" 2, the cross 3.
class TFrmConfirmDisagreeMarketingConsent final : public TAgreementConsentPopup
{
    Q_OBJECT
public:
    explicit TFrmConfirmDisagreeMarketingConsent(const TCreateArgs &AArgs);
    static TModalResult Execute(TFendixFormAnalytic *ACaller)
    {
        return Run<TFrmConfirmDisagreeMarketingConsent>(ACaller);
    }
};

// Marketing given while no advertising is: "광고성 정보 수신 함께 동의" 1, "괜찮습니다" 2, the
// cross 2.
class TFrmRecommendAgreeAdvertisementConsent final : public TAgreementConsentPopup
{
    Q_OBJECT
public:
    explicit TFrmRecommendAgreeAdvertisementConsent(const TCreateArgs &AArgs);
    static TModalResult Execute(TFendixFormAnalytic *ACaller)
    {
        return Run<TFrmRecommendAgreeAdvertisementConsent>(ACaller);
    }
};

// Withdrawing advertising by one channel: "동의 유지" 1, "동의 철회" 2, the cross 3.
class TFrmConfirmDisagreeAdvertisementConsent final : public TAgreementConsentPopup
{
    Q_OBJECT
public:
    explicit TFrmConfirmDisagreeAdvertisementConsent(const TCreateArgs &AArgs);
    static TModalResult Execute(TFendixFormAnalytic *ACaller)
    {
        return Run<TFrmConfirmDisagreeAdvertisementConsent>(ACaller);
    }
};

// Advertising given while marketing is not: "수신 동의" 1 (marketing too), "취소" 2, the cross 2.
class TFrmConfirmAgreeAdvertisementConsent final : public TAgreementConsentPopup
{
    Q_OBJECT
public:
    explicit TFrmConfirmAgreeAdvertisementConsent(const TCreateArgs &AArgs);
    static TModalResult Execute(TFendixFormAnalytic *ACaller)
    {
        return Run<TFrmConfirmAgreeAdvertisementConsent>(ACaller);
    }
};
