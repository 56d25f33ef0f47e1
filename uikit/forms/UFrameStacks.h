#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class TFendixContentFrame;

// One stacked page of the main window: up to three frames, one per host area. The set links
// its frames to each other; it owns none of them, and a frame destroyed meanwhile reads as
// none.
class TFrameSet final
{
public:
    TFrameSet(TFendixContentFrame *ALeftArea, TFendixContentFrame *ATitleBarArea,
              TFendixContentFrame *AContentArea);

    [[nodiscard]] TFendixContentFrame *LeftArea() const { return FLeftArea; }
    [[nodiscard]] TFendixContentFrame *TitleBarArea() const { return FTitleBarArea; }
    [[nodiscard]] TFendixContentFrame *ContentArea() const { return FContentArea; }

private:
    QPointer<TFendixContentFrame> FLeftArea;
    QPointer<TFendixContentFrame> FTitleBarArea;
    QPointer<TFendixContentFrame> FContentArea;
};

// The main window's page navigation: opening a page pushes it and hides the page below, going
// back pops the top page (after the veto) and shows the one below, a menu change clears the
// stack. The stack places the frames into the three host areas (each frame shown keeps filling
// its host, also when the host is resized; a content frame is fitted again whenever it shows) and
// drives the page sessions. The frames belong to the main window or the page that opened
// them; a popped page can be stacked again. One stack, made on first use; GUI thread only.
class TFrameStack final : public QObject
{
    Q_OBJECT
public:
    using TOnBeforeRemoveFrame = std::function<void(TFrameSet *AFrameSet, bool &ACanRemove)>;
    using TOnAfterRemoveFrame = std::function<void(TFrameSet *ALastFrameSet)>;

    [[nodiscard]] static TFrameStack &Instance();

    void Initialize(QWidget *AMainForm, QWidget *AParentLeftArea, QWidget *AParentTitleBarArea,
                    QWidget *AParentContentArea, TFendixContentFrame *ADefaultLeftArea,
                    TFendixContentFrame *ADefaultTitleBarArea,
                    TFendixContentFrame *ADefaultContentArea);
    // Pushes a page; a missing frame is replaced by the area's default frame.
    void StackFrame(TFendixContentFrame *ALeftArea, TFendixContentFrame *ATitleBarArea,
                    TFendixContentFrame *AContentArea);
    // Pops the top page when the veto allows it and it is not the bottom page.
    bool RemoveLastFrame();
    // Hides every page and empties the stack; nothing shows until the next StackFrame.
    void ClearStack();
    // The veto's answer for the top page (true without a veto or an empty stack).
    [[nodiscard]] bool CanRemoveFrame();
    [[nodiscard]] TFrameSet *LastFrame() const;
    // The window the stack was initialised for (none before, or after a reset to none).
    [[nodiscard]] QWidget *MainForm() const { return FMainForm; }
    [[nodiscard]] int Count() const { return static_cast<int>(FStack.size()); }
    // Drops every set from the top down (the frames stay as they are).
    void RemoveAllStacks();

    TOnBeforeRemoveFrame OnBeforeRemoveFrame;
    TOnAfterRemoveFrame OnAfterRemoveFrame;

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    TFrameStack() = default;
    void HideAll();
    void ShowSet(const TFrameSet &ASet);
    void Fill(QWidget *AFrame, QWidget *AHost);
    void WatchHost(QWidget *AHost);
    void FinalizeTopSession();
    void OpenTopSession();
    // The frame each host area shows now.
    struct TShown
    {
        QPointer<QWidget> Left;
        QPointer<QWidget> TitleBar;
        QPointer<QWidget> Content;
    };
    [[nodiscard]] TShown Shown() const;
    // After a page came or went: when an area shows another frame than at the last change, the
    // new page came under the pointer (a press on it now was aimed at the page before).
    void NoteCame();

    std::vector<std::unique_ptr<TFrameSet>> FStack;
    // Counts every push and pop: a pop checks that its veto answered for the page still on top.
    quint64 FChangeCount = 0;
    QPointer<QWidget> FMainForm;
    QPointer<TFendixContentFrame> FDefaultLeftArea;
    QPointer<TFendixContentFrame> FDefaultContentArea;
    QPointer<TFendixContentFrame> FDefaultTitleBarArea;
    QPointer<QWidget> FParentLeftArea;
    QPointer<QWidget> FParentTitleBarArea;
    QPointer<QWidget> FParentContentArea;
    // The frames that fill their host now, kept filling it when the host is resized.
    QPointer<QWidget> FFilledLeft;
    QPointer<QWidget> FFilledTitleBar;
    TShown FLastShown;
};

// The one frame stack.
[[nodiscard]] TFrameStack &FrameStack();
