#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

// The computer's suspend and resume, as the login manager announces them: its signal
// PrepareForSleep(true) before the system sleeps, PrepareForSleep(false) once it is back. The
// watch listens on the system bus, or on the bus at a given address (tests run a private one);
// only the login manager's own name counts as the sender. Without a bus it hears nothing and
// says so once in the log. GUI thread only.
class TSleepWatch final : public QObject
{
    Q_OBJECT
public:
    // The system bus.
    explicit TSleepWatch(QObject *AParent = nullptr);
    // The bus at ABusAddress.
    TSleepWatch(const QString &ABusAddress, QObject *AParent);
    ~TSleepWatch() override;

    [[nodiscard]] bool IsListening() const { return FListening; }

signals:
    void Suspending();
    void Resumed();

private slots:
    void PrepareForSleep(bool AStart);

private:
    void Listen();

    QDBusConnection FBus;
    QString FPrivateName;
    bool FListening = false;
};
