#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "UGuiThreadCalls.h"

#include <QThreadPool>

// Device work (a print request, a detection) run off the GUI thread, its answer delivered once
// on the GUI thread: ADone with the result, or AFailed with the text of what the work threw.
namespace DeviceWork {

template <class TResult>
void Run(std::function<TResult()> AWork, std::function<void(TResult)> ADone,
         std::function<void(const QString &AError)> AFailed)
{
    static const TGuiCallGate gate;
    // A pool thread (a QThread), so serial ports may use their notifiers on it.
    QThreadPool::globalInstance()->start(
        [work = std::move(AWork), done = std::move(ADone), failed = std::move(AFailed)]() mutable {
            std::optional<TResult> result;
            QString error;
            try {
                result.emplace(work());
            } catch (const std::exception &E) {
                error = QString::fromUtf8(E.what());
            } catch (...) {
                error = QStringLiteral("unknown error");
            }
            gate.CallQueued([done = std::move(done), failed = std::move(failed),
                             result = std::move(result), error]() mutable {
                if (result)
                    done(std::move(*result));
                else if (failed)
                    failed(error);
            });
        });
}

} // namespace DeviceWork
