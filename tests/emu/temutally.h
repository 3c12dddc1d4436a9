#ifndef TEMUTALLY_H
#define TEMUTALLY_H

#include <QMap>
#include <QString>
#include <QStringList>

// Counters of what the emulated controller was sent, and the list of rule
// violations it saw (a real part would have ignored or refused those requests).
// Not locked itself: the model guards it.
class TEmuTally
{
public:
    void count(const QString &name, int by = 1) { counts[name] += by; }
    int value(const QString &name) const { return counts.value(name); }

    // name is the counter ("spi.noWren"); detail says where, for test output.
    void violation(const QString &name, const QString &detail)
    {
        counts[name] += 1;
        log.append(name + ": " + detail);
    }
    const QStringList &violations() const { return log; }

    void clear()
    {
        counts.clear();
        log.clear();
    }

private:
    QMap<QString, int> counts;
    QStringList log;
};

#endif // TEMUTALLY_H
