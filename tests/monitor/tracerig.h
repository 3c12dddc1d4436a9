#ifndef TRACERIG_H
#define TRACERIG_H

#include "emuusb.h"
#include "scriptprompter.h"
#include "temumodel.h"

#include "link/tdevlink.h"
#include "link/tfifobytearray.h"
#include "link/tlinkconfig.h"
#include "link/tstsrec.h"
#include "monitor/trace/wdevtrace.h"
#include "kit/tpagekind.h"
#include "kit/wwinsub.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

#include <time.h>

// A link to the emulated controller over the fake libusb, as the main window
// holds it, and trace windows on it whose prompts a script answers and whose
// clock the test sets.
struct TraceRig
{
    TraceRig() { EmuUsb::reset(); }
    ~TraceRig() { window.reset(); }

    // Over the fake libusb, or by the connection record given.
    bool connect(const TLinkConfig *config = nullptr)
    {
        TLinkConfig c;
        c.setDefaults();
        c.kind = LinkUsb;
        if (config)
            c = *config;
        else
            device = EmuUsb::plugController();
        link.setConfig(&c);
        return QTest::qWaitFor([this] { return link.isConnected(); }, 8000);
    }

    // A new window on the rig's link, or on another.
    WDevTrace *open(TDevLink *on = nullptr)
    {
        window.reset();
        window = std::make_unique<WDevTrace>(nullptr, makePageId(PageTrace), on ? on : &link);
        script = new ScriptPrompter;
        window->setPrompter(std::unique_ptr<TPrompter>(script));
        window->setClock([this] {
            const QDateTime at = now;
            now = now.addMSecs(step);
            return at;
        });
        return window.get();
    }

    QCheckBox *box(const char *name) const
    {
        return window->findChild<QCheckBox *>(QLatin1String(name));
    }
    QPushButton *button(const char *name) const
    {
        return window->findChild<QPushButton *>(QLatin1String(name));
    }
    QPlainTextEdit *display() const
    {
        return window->findChild<QPlainTextEdit *>(QStringLiteral("traceDisplay"));
    }

    // Returns once the worker has handled everything posted before (a board
    // identifier write without payload is answered at once).
    bool sync()
    {
        TFifoByteArray *f = link.fifo(CmdWriteIdent);
        f->clear();
        return link.postCmd(CmdWriteIdent, nullptr, 0)
            && QTest::qWaitFor([f] { return f->usedBytes() > 0; }, 8000);
    }

    // Ticks the sources of mask (and unticks the others).
    void tickSources(quint8 mask) const
    {
        const char *names[4] = {"traceRadioRx", "traceRadioTx", "traceLanRx", "traceLanTx"};
        for (int i = 0; i < 4; ++i)
            box(names[i])->setChecked(mask & (1 << i));
    }

    // The display's lines, newest first.
    QStringList lines() const
    {
        QStringList all = display()->toPlainText().split(QLatin1Char('\n'));
        while (!all.isEmpty() && all.last().isEmpty())
            all.removeLast();
        return all;
    }

    // A record as the worker puts it: the source byte, then the frame.
    void put(int source, const QByteArray &frame)
    {
        link.fifo(ChanTrace)->put(char(source) + frame);
    }

    // The Id 9 mask packets the controller got since the last call, as
    // "mask 05" and "bit 3 on"; the polls are left out.
    static QStringList maskPackets()
    {
        QStringList out;
        for (const TEmuRequest &r : EmuUsb::model().takeRequests()) {
            if (r.id != 9 || r.op == 2)
                continue;
            const QString value = QString::fromLatin1(r.data.toHex());
            const QString state = value == "01" ? "on" : value == "00" ? "off" : value;
            if (r.op == 0 && r.ch == 0 && r.wds == 1 && r.rds == 0)
                out << QStringLiteral("mask ") + value;
            else if (r.op == 1 && r.wds == 1 && r.rds == 0)
                out << QStringLiteral("bit %1 %2").arg(r.ch).arg(state);
            else
                out << QStringLiteral("odd op %1 ch %2 wds %3 rds %4 data %5")
                           .arg(r.op)
                           .arg(r.ch)
                           .arg(r.wds)
                           .arg(r.rds)
                           .arg(value);
        }
        return out;
    }

    // Waits until the worker has sent every mask packet posted so far.
    bool waitMaskPackets(int count, QStringList *got)
    {
        got->clear();
        QElapsedTimer t;
        t.start();
        while (got->size() < count && t.elapsed() < 5000) {
            *got += maskPackets();
            QTest::qWait(5);
        }
        QTest::qWait(20); // and nothing more comes
        *got += maskPackets();
        return got->size() == count;
    }

    TDevLink link {nullptr, 5};
    int device = 0; // the emulated controller on the bus
    std::unique_ptr<WDevTrace> window;
    ScriptPrompter *script = nullptr; // owned by the window
    // The windows' clock: now, local time, which moves on by step milliseconds
    // at each reading.
    QDateTime now {QDate(2024, 5, 14), QTime(9, 5, 3, 7)};
    int step = 0;
};

// The local time zone of the process, and of the readers it starts, while it
// stands: a POSIX TZ rule, which needs no zone files; an empty one keeps the
// machine's zone.
class LocalZone
{
public:
    explicit LocalZone(const QByteArray &rule)
        : had(qEnvironmentVariableIsSet("TZ"))
        , before(qgetenv("TZ"))
    {
        if (rule.isEmpty())
            return;
        changed = true;
        qputenv("TZ", rule);
        tzset();
    }
    ~LocalZone()
    {
        if (!changed)
            return;
        if (had)
            qputenv("TZ", before);
        else
            qunsetenv("TZ");
        tzset();
    }
    LocalZone(const LocalZone &) = delete;
    LocalZone &operator=(const LocalZone &) = delete;

private:
    bool had;
    QByteArray before;
    bool changed = false;
};

#endif // TRACERIG_H
