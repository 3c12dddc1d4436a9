#ifndef WDEVUSER_H
#define WDEVUSER_H

#include "kit/wwinedit.h"

class QCheckBox;
class QLineEdit;

// The users page: the login the controller keeps in the configuration. The
// 65-byte users section holds a flag byte (bit 0: a user is added) and the
// user name and password as 32-byte text fields, each enciphered with the
// users key.
class WDevUser : public WWinEdit
{
    Q_OBJECT

public:
    enum : int {
        SectionSize = ImageLayout::Users.size,
        FieldSize = 32,
    };

    WDevUser(QWidget *parent, int id, const TSection &section, int level);

public slots:
    void slUser(int state);
    void slShow(int state);

private:
    void showState();

    QLineEdit *editUser;
    QLineEdit *editPassword;
    QCheckBox *chkUser;
    QCheckBox *chkShow;
};

#endif // WDEVUSER_H
