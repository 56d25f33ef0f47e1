#pragma once

#include "UDueTimers.h"
#include "UFendixFormBases.h"

#include <functional>
#include <vector>

class TFendixActivityIndicator;
class TFendixLabel;
class TFendixPanel;

// The steps of the resynchronisation after a restored live-event connection, run one at a time
// with a pause of 500 to 1999 ms before each: the popup that runs them closes with the last. A
// step that throws is logged and counts as run, so the steps always reach their end. Time comes
// from the program's clock (UMonotonicClocks.h), the pauses from an injectable random source.
class TResynchronizeSteps final
{
public:
    using TStep = std::function<void()>;
    // A whole number from 0 to ABound - 1.
    using TRandom = std::function<int(int ABound)>;

    static constexpr int kMinPauseMs = 500;
    static constexpr int kPauseSpreadMs = 1500;

    explicit TResynchronizeSteps(std::vector<TStep> ASteps, TRandom ARandom = {});

    // Starts the pause before the first step.
    void Start();
    // Runs the next step when its pause is over; true once the last one has run.
    bool RunDue();
    [[nodiscard]] bool IsDone() const { return FNext >= FSteps.size(); }
    [[nodiscard]] qint64 DueAtMs() const { return FDueAtMs; }
    [[nodiscard]] std::size_t StepsRun() const { return FNext; }

private:
    void Pause();

    std::vector<TStep> FSteps;
    TRandom FRandom;
    std::size_t FNext = 0;
    qint64 FDueAtMs = 0;
};

// "Resynchronising": shown after a restored connection while the board, the detail page and the
// left menu are read again (UmRefreshOrders for every order, UmRefreshCurrentOrderDetail,
// UmRefreshLeftMenu), with a turning picture and no buttons. It closes with mrOk by itself once
// the steps are done, and refuses every other close. At most one is open (a second request
// answers mrAbort at once). GUI thread only.
class TFrmResynchronizeInformation final : public TFendixPopupForm
{
    Q_OBJECT
public:
    explicit TFrmResynchronizeInformation(const TCreateArgs &AArgs);

    static TModalResult ExecuteWith(QWidget *AParentForm);

    [[nodiscard]] bool IsResynchronized() const { return FResynchronized; }
    [[nodiscard]] const TResynchronizeSteps &Steps() const { return FSteps; }
    [[nodiscard]] TFendixActivityIndicator *Picture() const { return imgLoading; }

protected:
    void showEvent(QShowEvent *AEvent) override;
    void closeEvent(QCloseEvent *AEvent) override;

private:
    // Runs a step that is due (the step timer calls it).
    void CheckDue();
    void Arm();

    TFendixPanel *panelMain;
    TFendixLabel *lblTitle;
    TFendixActivityIndicator *imgLoading;
    // On the program's clock: tests move it (TManualDueClock) and the steps run.
    TDueTimer tmrStep;
    TResynchronizeSteps FSteps;
    bool FResynchronized = false;
};
