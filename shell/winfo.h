#ifndef WINFO_H
#define WINFO_H

#include "kit/wwinsub.h"

class QLabel;
class QPushButton;

// The about window: which program this is and its version.
class WInfo : public WWinSub
{
    Q_OBJECT

public:
    WInfo(QWidget *parent, int id);

    // "3.4.2"
    static QString versionText();

private:
    QLabel *lblVersion;
    QPushButton *btnQuit;
};

#endif // WINFO_H
