#pragma once

// The busy state of one page: a server operation started from the page or one of its frames
// runs, and their buttons wait. The page makes one and hands it to its frames (Share); a frame
// that is not part of a page keeps its own. Every frame reads and sets the one value, so no
// frame keeps a copy that could disagree. The frames hold it together: one that outlives the
// page (a title bar) still reads a live value. GUI thread only.

#include <QObject>

#include <functional>
#include <memory>

class TFendixBusyState final : public QObject
{
    Q_OBJECT
public:
    [[nodiscard]] bool IsBusy() const { return FBusy; }
    // Setting the value it has does nothing.
    void SetBusy(bool ABusy);

signals:
    void BusyChanged(bool ABusy);

private:
    bool FBusy = false;
};

// A frame's hold on a busy state: its own until Share hands it the page's. AOnChange runs on
// every change of the state it follows (and on Share, when the page's value differs from the
// frame's), on AContext's thread while AContext lives.
class TFendixBusyLink final
{
public:
    TFendixBusyLink(QObject *AContext, std::function<void(bool)> AOnChange);
    ~TFendixBusyLink();
    TFendixBusyLink(const TFendixBusyLink &) = delete;
    TFendixBusyLink &operator=(const TFendixBusyLink &) = delete;

    // Follows AState from now on.
    void Share(std::shared_ptr<TFendixBusyState> AState);
    [[nodiscard]] const std::shared_ptr<TFendixBusyState> &State() const { return FState; }
    [[nodiscard]] bool IsBusy() const { return FState->IsBusy(); }
    void SetBusy(bool ABusy) { FState->SetBusy(ABusy); }

private:
    void Follow(std::shared_ptr<TFendixBusyState> AState);

    QObject *FContext;
    std::function<void(bool)> FOnChange;
    std::shared_ptr<TFendixBusyState> FState;
    QMetaObject::Connection FConnection;
};
