/*
 * Runs forms modally and checks what ends the run, what ShowModal() returns and how the form is
 * left. ShowModal() blocks until the run is over, so a test first hands its steps to
 * WhenRunning(), which performs them from inside the loop, and then makes the call. Those steps
 * have to end the run, or the call would not return.
 */
#include "support/KitTestSupport.h"

#include "UFendixFormBases.h"

#include <QCloseEvent>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class TModalForm final : public TFendixFormBase
{
public:
    bool RefuseClose = false;

protected:
    void closeEvent(QCloseEvent *AEvent) override
    {
        // An ignored close event keeps the window open, as when a form objects to being closed.
        if (RefuseClose) {
            AEvent->ignore();
            return;
        }
        TFendixFormBase::closeEvent(AEvent);
    }
};

// Runs AStep once the modal loop is running.
void WhenRunning(TFendixFormBase *AForm, std::function<void()> AStep)
{
    WhenShown<TModalForm>([AForm, AStep = std::move(AStep)](TModalForm *AShown) {
        ASSERT_EQ(AShown, AForm);
        ASSERT_TRUE(AForm->InModalRun());
        AStep();
    });
}

struct TResultCase
{
    const char *Name;
    TModalResult Result;
};

class ModalRun : public ::testing::TestWithParam<TResultCase>
{
protected:
    TScopedTestHost Scope;
};

TEST_P(ModalRun, EndsWithTheResultSetDuringTheRun)
{
    TModalForm form;
    QList<TModalResult> finished;
    QObject::connect(&form, &TFendixFormBase::ModalRunFinished, &form,
                     [&](TModalResult AResult) { finished.append(AResult); });
    WhenRunning(&form, [&] {
        EXPECT_TRUE(form.isModal());
        form.SetModalResult(GetParam().Result);
    });
    EXPECT_EQ(form.ShowModal(), GetParam().Result);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.InModalRun());
    // The modality set for the run is taken back, so the form can be shown normally afterwards.
    EXPECT_EQ(form.windowModality(), Qt::NonModal);
    // The signal comes exactly once per run.
    EXPECT_EQ(finished, QList<TModalResult>{GetParam().Result});
}

// The last case shows that a number outside the named results comes back unchanged.
INSTANTIATE_TEST_SUITE_P(Results, ModalRun,
                         ::testing::Values(TResultCase{"ok", ModalResults::mrOk},
                                           TResultCase{"cancel", ModalResults::mrCancel},
                                           TResultCase{"abort", ModalResults::mrAbort},
                                           TResultCase{"a_window_own_number", 1042}),
                         NamedCase<TResultCase>);

TEST(ModalRunEnd, ClosingTheWindowCancels)
{
    TScopedTestHost scope;
    TModalForm form;
    WhenRunning(&form, [&] { form.close(); });
    EXPECT_EQ(form.ShowModal(), ModalResults::mrCancel);
}

TEST(ModalRunEnd, RefusedCloseKeepsTheRunAndClearsTheResult)
{
    TScopedTestHost scope;
    TModalForm form;
    form.RefuseClose = true;
    WhenRunning(&form, [&] {
        // Setting a result tries to close the form at once. The refusal resets it to mrNone, so
        // the run goes on and a later result can still end it.
        form.SetModalResult(ModalResults::mrOk);
        EXPECT_EQ(form.ModalResult(), ModalResults::mrNone);
        EXPECT_TRUE(form.isVisible());
        form.RefuseClose = false;
        form.SetModalResult(ModalResults::mrAbort);
    });
    EXPECT_EQ(form.ShowModal(), ModalResults::mrAbort);
}

TEST(ModalRunEnd, FormDestroyedDuringItsRunEndsTheRun)
{
    TScopedTestHost scope;
    // On the heap because the form is deleted during its own run; the pointer is dead once
    // ShowModal() returns.
    auto *form = new TModalForm;
    WhenRunning(form, [form] { form->deleteLater(); });
    EXPECT_EQ(form->ShowModal(), ModalResults::mrCancel);
}

TEST(ModalRunEnd, ResultSetOutsideARunOnlyStoresIt)
{
    TScopedTestHost scope;
    TModalForm form;
    form.show();
    form.SetModalResult(ModalResults::mrOk);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.ModalResult(), ModalResults::mrOk);
}

} // namespace
