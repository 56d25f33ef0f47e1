#pragma once

// The main window's notices: the bell's picture (new notices wait or not), the count of new
// notices read for the current store with the alarm that tells of them (once for a count it told
// already), the notifications window, and the deliveries whose rider's message is not read yet.
//
// The main window owns it and answers for it through THost only; a count read for an earlier
// store or sign-in, or after it is gone, changes nothing. GUI thread only.

#include "UTypes.Messages.h"

#include <QtGlobal>

#include <functional>
#include <memory>
#include <vector>

class QWidget;
class TNoticeList;

class TMainNotices final
{
public:
    struct THost
    {
        // The window the notifications window stands over.
        QWidget *Window = nullptr;
        // The program ends: nothing is read or shown any more.
        std::function<bool()> IsTerminating;
        // The sign-in in force (each sign-in and logout is a new one).
        std::function<quint64()> SignInSerial;
        // The bell's picture changed (1: new notices wait, 0: nothing new).
        std::function<void(int AImage)> ImageChanged;
    };

    explicit TMainNotices(THost AHost);
    ~TMainNotices();
    TMainNotices(const TMainNotices &) = delete;
    TMainNotices &operator=(const TMainNotices &) = delete;

    [[nodiscard]] int Image() const { return FImage; }
    // The deliveries with a rider's message not read yet.
    [[nodiscard]] const std::vector<double> &NewRiderMessages() const { return FNewRiderMessages; }

    // UmRefreshNotices: a new notice (the bell lights, its alarm when asked), or the new
    // notices counted again for the current store (the alarm once for a count not told yet).
    void Refresh(const TNoticeParams &AParams);
    // UmShowNotice and the bell: the notifications window (on the notice or tab of AParams;
    // none: the notices).
    void Show(const TNoticeParams *AParams);
    // UmSetNotificationIcon: what the bell learnt wins over a count asked before it.
    void SetImageFromOutside(int AImage);
    // UmUpdateNewRiderMessages.
    void UpdateRiderMessage(double ADeliveryId, bool AIsNew);
    // A new store or sign-in: no rider's message waits.
    void ForgetRiderMessages() { FNewRiderMessages.clear(); }

private:
    [[nodiscard]] bool IsTerminating() const;
    void SetImage(int AImage);
    void ForgetCountRead();

    THost FHost;
    int FImage = 0;
    // The last new-notice count read (replaced by each read: an older one's answer is dropped).
    std::unique_ptr<TNoticeList> FNotices;
    // The new notices the alarm last told of, for which store and sign-in: a count read again
    // unchanged (the store entered again) raises no alarm, nor another entry in the history.
    quint64 FAlarmedSignIn = 0;
    int FAlarmedStoreId = 0;
    int FAlarmedCount = 0;
    std::vector<double> FNewRiderMessages;
};
