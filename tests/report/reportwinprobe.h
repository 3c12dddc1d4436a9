#ifndef REPORTWINPROBE_H
#define REPORTWINPROBE_H

// Using a statistics window as its user does: its buttons by text, its tabs
// by title; and the reply chunks a worker puts into its stream FIFO.

#include <QByteArray>
#include <QPushButton>
#include <QStringList>
#include <QTabWidget>
#include <QWidget>
#include <QtEndian>

namespace ReportWinProbe {

inline QPushButton *button(QWidget *w, const QString &text)
{
    for (QPushButton *b : w->findChildren<QPushButton *>()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

inline QPushButton *startButton(QWidget *w)
{
    for (QPushButton *b : w->findChildren<QPushButton *>()) {
        if (b->isCheckable())
            return b;
    }
    return nullptr;
}

inline QStringList tabTexts(QWidget *w)
{
    QStringList out;
    auto *tabs = w->findChild<QTabWidget *>();
    for (int i = 0; tabs && i < tabs->count(); ++i)
        out << tabs->tabText(i);
    return out;
}

inline QWidget *tab(QWidget *w, const QString &text)
{
    auto *tabs = w->findChild<QTabWidget *>();
    for (int i = 0; tabs && i < tabs->count(); ++i) {
        if (tabs->tabText(i) == text)
            return tabs->widget(i);
    }
    return nullptr;
}

// A reply chunk as the worker puts it into the stream FIFO.
inline QByteArray chunk(quint16 id, quint8 op, quint16 rds, const QByteArray &data, quint8 ch = 0)
{
    QByteArray out(8, '\0');
    qToLittleEndian<quint16>(id, out.data());
    out[2] = char(ch);
    out[3] = char(op);
    qToLittleEndian<quint16>(rds, out.data() + 6);
    return out + data;
}

} // namespace ReportWinProbe

#endif // REPORTWINPROBE_H
