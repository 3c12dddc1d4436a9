#ifndef TPROMPTER_H
#define TPROMPTER_H

#include <QString>

class QWidget;

// Every modal question, warning and file dialog of the main window goes
// through one object of this class, so that tests can answer them without a
// modal loop. The boxes are titled with the parent's window title.
class TPrompter
{
public:
    virtual ~TPrompter();

    // A question with two buttons given by text, the first the default; true
    // only for the first. With the buttons "&Да" and "&Нет", Escape and the
    // close button answer "&Нет"; other questions have no escape.
    virtual bool question(QWidget *parent, const QString &text, const QString &yes,
                          const QString &no);
    // A warning with the one button OK.
    virtual void warning(QWidget *parent, const QString &text);
    // A warning with OK (the default) and Cancel, modal for the whole
    // application and carrying the parent's icon; true for OK.
    virtual bool confirm(QWidget *parent, const QString &text);

    // The platform's file dialogs, without a start directory; an empty result
    // when nothing was chosen.
    virtual QString openFileName(QWidget *parent, const QString &caption, const QString &filter);
    virtual QString saveFileName(QWidget *parent, const QString &caption, const QString &proposed,
                                 const QString &filter);
};

#endif // TPROMPTER_H
