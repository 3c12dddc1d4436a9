#ifndef WDEVTASKPHASED_H
#define WDEVTASKPHASED_H

#include "wdevtask.h"

class QByteArray;

// The texts of a task whose phases are fixed lines.
struct TTaskTexts
{
    quint16 code; // the command code
    const char *icon; // the window icon
    const char *starting; // the status line until the start record arrives
    bool named; // the phase lines name the model ("Контроллер <model>, ...")
    bool upgrade; // the type word 0 is named "в режиме Upgrade"
    const char *started; // the start phase
    const char *verify; // the verify phase; none: the task has none
    const char *done; // the done phase
    const char *error; // the whole error line
};

// A task window that shows its command's phases as fixed texts: the
// configuration write, the identifier write and the firmware uploads.
class WDevTaskPhased : public WDevTask
{
    Q_OBJECT

public:
    // Posts the command with the payload at once.
    WDevTaskPhased(QWidget *parent, int id, TDevLink *link, const TTaskTexts &texts,
                   const void *data, int size);

protected:
    void onStart(quint16 type) override;
    void onVerify() override;
    void onDone() override;
    void onError() override;

private:
    QString line(const char *phase) const;

    const TTaskTexts &texts;
};

#endif // WDEVTASKPHASED_H
