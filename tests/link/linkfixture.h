#ifndef LINKFIXTURE_H
#define LINKFIXTURE_H

#include "link/tdevlink.h"
#include "link/tfifobytearray.h"
#include "link/tlinkconfig.h"
#include "link/tstsrec.h"
#include "workersettled.h"

#include <QObject>
#include <QStringList>
#include <QtTest>

// A link in the GUI thread as the main window holds it, with the log texts it
// hands over collected in order.
class LinkFixture : public QObject
{
    Q_OBJECT

public:
    explicit LinkFixture(int level = 1)
        : link(nullptr, level)
    {
        connect(&link, SIGNAL(sgMessage()), this, SLOT(slMessage()));
        connect(&link, SIGNAL(sgConnect()), this, SLOT(slConnect()));
    }

    void start(quint8 kind = LinkUsb)
    {
        TLinkConfig c;
        c.setDefaults();
        c.kind = kind;
        link.setConfig(&c);
    }

    // Starts a USB worker and returns once it is connected and idle.
    bool startConnected()
    {
        start();
        return waitConnected() && sync();
    }

    // Waits until the worker reports connected (or not), at most ms.
    bool waitConnected(bool on = true, int ms = 10000)
    {
        QElapsedTimer t;
        t.start();
        while (link.isConnected() != on && t.elapsed() < ms)
            QTest::qWait(5);
        return link.isConnected() == on;
    }

    // Waits until a log line containing text has arrived, at most ms.
    bool waitLog(const QString &text, int ms = 4000)
    {
        QElapsedTimer t;
        t.start();
        while (!hasLog(text) && t.elapsed() < ms)
            QTest::qWait(5);
        return hasLog(text);
    }

    // Returns once the worker has handled everything posted before.
    bool sync(int ms = 8000) { return workerSettled(link, ms); }

    bool hasLog(const QString &text) const { return countLog(text) > 0; }
    int countLog(const QString &text) const
    {
        int n = 0;
        for (const QString &line : log)
            n += line.contains(text) ? 1 : 0;
        return n;
    }

    TDevLink link;
    QStringList log;
    int connectSignals = 0;

private slots:
    void slMessage()
    {
        QString text;
        while (link.readMessage(text))
            log << text;
    }
    void slConnect() { ++connectSignals; }
};

#endif // LINKFIXTURE_H
