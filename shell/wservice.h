#ifndef WSERVICE_H
#define WSERVICE_H

#include <QDialog>
#include <QMap>

class QLineEdit;

// The service-code dialog: a code typed here grants its service level. The
// caller runs it with exec() and reads level afterwards; the dialog does not
// delete itself, so the caller keeps it alive until it has read the level.
class WService : public QDialog
{
    Q_OBJECT

public:
    explicit WService(QWidget *parent);

    // The level granted, 0 until a code has matched.
    int level = 0;

public slots:
    void Quit();
    void Set();

private:
    // The codes as they were when the dialog was built.
    QMap<QString, int> codes;
    QLineEdit *editCode;
};

#endif // WSERVICE_H
