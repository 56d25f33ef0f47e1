/*
 * Settles a wait through one of two callbacks, with FDone shared by Feed, ReadItself and the
 * destructor to decide which comes first.
 */
#include "UOrderReadWaits.h"

#include "ULoggers.h"

#include <QCoreApplication>

#include <exception>

#include <utility>

TOrderReadWait::TOrderReadWait(TOnRead AOnRead, TReadItself AReadItself)
    : FOnRead(std::move(AOnRead)), FReadItself(std::move(AReadItself))
{
}

TOrderReadWait::~TOrderReadWait()
{
    // Dropped unfed: the order is read without the board, unless the program is ending.
    if (FDone || QCoreApplication::instance() == nullptr || QCoreApplication::closingDown())
        return;
    // An exception leaving a destructor would end the program, so it is logged here.
    try {
        ReadItself();
    } catch (const std::exception &AError) {
        LoggerHandler().Error(QStringLiteral("ORDER_READ_WAIT_NOT_READ"),
                              QString::fromUtf8(AError.what()));
    }
}

void TOrderReadWait::Feed(const TOrder &AOrder)
{
    // The flag is raised before the callback, so a callback that re-enters or throws cannot run
    // twice.
    if (std::exchange(FDone, true))
        return;
    if (FOnRead)
        FOnRead(AOrder);
}

void TOrderReadWait::ReadItself()
{
    if (std::exchange(FDone, true))
        return;
    if (FReadItself)
        FReadItself();
}
