#ifndef WWINEDIT_H
#define WWINEDIT_H

#include "wwinsub.h"

#include "layout/tsection.h"

#include <QMargins>

class QPushButton;
class TForm;

// The frame of the 410 x 385 editor windows: the window's form above a row of
// "Сброс", "Сохранить" and "Закрыть" under a sunken line, brought to a content
// height of 345 pixels. The form scrolls above the buttons where the main
// window's area is too small for it.
//
// A derived window builds a TForm of its fields on its section (setForm), adds
// its own hooks and connections, and ends its constructor with start(level).
// The defaults, load and store are the form's; a window without a form
// overrides slDefault, load and store instead.
class WWinEdit : public WWinSub
{
    Q_OBJECT

public:
    WWinEdit(QWidget *parent, int id);

    TForm *form() const { return declared; }

public slots:
    // Stores and asks to be closed; when store refuses the input, says
    // "Недопустимое значение параметров" and stays open.
    virtual void slSave();
    // The defaults into the controls.
    virtual void slDefault();

protected:
    // Between the controls and the section.
    virtual void load();
    virtual bool store();

    // The defaults, then the sections loaded; at level 0 the defaults are
    // stored instead and the window asks to be closed, never shown.
    void start(int level);

    void setForm(QWidget *form, const QMargins &margins = QMargins(2, 2, 2, 2));
    // A checkable button of the row's size before "Сброс" (the audio windows'
    // "Контроль"), up; the window wires it.
    QPushButton *addToggleButton(const QString &text);
    // The declared form and the record it loads and stores.
    void setForm(TForm *form, const TSection &record);

    // Shows the refusal of slSave; a seam for tests.
    virtual void warnInvalid();

private:
    QWidget *buttons;
    TForm *declared = nullptr;
    TSection record;
};

#endif // WWINEDIT_H
