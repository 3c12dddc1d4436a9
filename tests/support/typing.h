#ifndef TYPING_H
#define TYPING_H

#include <QString>
#include <QWidget>
#include <QtTest>

// Keys as a user types them, of any character: QTest::keyClicks takes
// ASCII only.
inline void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0x20 && c.unicode() < 0x7F)
            QTest::keyClick(widget, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

#endif // TYPING_H
