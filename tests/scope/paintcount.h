#ifndef PAINTCOUNT_H
#define PAINTCOUNT_H

#include <QEvent>
#include <QObject>

// Counts the paint events of the widgets it is installed on.
class PaintCount : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }

    qint64 paints = 0;
};

#endif // PAINTCOUNT_H
