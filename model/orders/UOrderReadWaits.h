#pragma once

// A wait for the order a one-order refresh of the board reads, so that what needs the order
// once more (the receipt of a new or cancelled order) does not read it a second time. It rides
// with the refresh (TRefreshOrderParams::ReadWait). The board takes it (Take) when one of its
// reads will bring the whole order, and gives it that order (Feed); a wait the board does not
// take reads the order by itself at once (ReadItself, after the send); a wait taken and then
// dropped unfed (the read failed, the order left the board before its reply, a store switch
// forgot the read) reads it by itself when it goes, so no path loses what waits. Each wait
// gets its order once. GUI thread only.

#include <functional>

class TOrder;

class TOrderReadWait final
{
public:
    using TOnRead = std::function<void(const TOrder &AOrder)>;
    using TReadItself = std::function<void()>;

    // AOnRead takes the order the board read; AReadItself reads it without the board.
    TOrderReadWait(TOnRead AOnRead, TReadItself AReadItself);
    ~TOrderReadWait();
    TOrderReadWait(const TOrderReadWait &) = delete;
    TOrderReadWait &operator=(const TOrderReadWait &) = delete;

    // The board will feed it.
    void Take() { FTaken = true; }
    [[nodiscard]] bool Taken() const { return FTaken; }
    [[nodiscard]] bool Done() const { return FDone; }
    // The order the board read (nothing once done).
    void Feed(const TOrder &AOrder);
    // Reads the order without the board (nothing once done).
    void ReadItself();

private:
    TOnRead FOnRead;
    TReadItself FReadItself;
    bool FTaken = false;
    bool FDone = false;
};
