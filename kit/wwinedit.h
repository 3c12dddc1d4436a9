#ifndef WWINEDIT_H
#define WWINEDIT_H

#include "wwinsub.h"

#include <QMargins>

class QPushButton;

// The frame of the 410 x 385 editor windows: the window's form above a row of
// "Сброс", "Сохранить" and "Закрыть" under a sunken line, brought to a content
// height of 345 pixels.
//
// A derived window builds its controls and form, calls setForm, makes its own
// connections and ends its constructor with start(level). It implements
// slDefault (controls only), load and store (between the controls and its
// sections).
class WWinEdit : public WWinSub
{
    Q_OBJECT

public:
    WWinEdit(QWidget *parent, int id);

public slots:
    // Stores and asks to be closed; when store refuses the input, says
    // "Недопустимое значение параметров" and stays open.
    virtual void slSave();
    virtual void slDefault() = 0;

protected:
    virtual void load() = 0;
    virtual bool store() = 0;

    // The defaults, then the sections loaded; at level 0 the defaults are
    // stored instead and the window asks to be closed, never shown.
    void start(int level);

    void setForm(QWidget *form, const QMargins &margins = QMargins(2, 2, 2, 2));

    // Shows the refusal of slSave; a seam for tests.
    virtual void warnInvalid();

private:
    QPushButton *btnDefault;
    QPushButton *btnSave;
    QPushButton *btnQuit;
};

#endif // WWINEDIT_H
