#ifndef WDEVTASKREAD_H
#define WDEVTASKREAD_H

#include "wdevtask.h"

#include <QByteArray>

// The configuration read: the worker reads the controller's identity, board
// identifiers and configuration block; the window refuses any controller but
// an R-740 and, on the done record, copies the worker's block. The main
// window takes the copy when the window closes after a success.
class WDevTaskRead : public WDevTask
{
    Q_OBJECT

public:
    WDevTaskRead(QWidget *parent, int id, TDevLink *link);

    // Copies the read configuration (7,740 bytes) when the task succeeded;
    // otherwise copies nothing and returns false.
    bool takeImage(void *image) const override;

protected:
    void onStart(quint16 type) override;
    void onDone() override;
    void onError() override;

private:
    // The refusal of a controller that is no R-740.
    static QString refusal(quint16 type);

    QByteArray buffer; // filled only by onDone
};

#endif // WDEVTASKREAD_H
