#ifndef WDEVUSER_H
#define WDEVUSER_H

#include "kit/wwinedit.h"
#include "link/tuserssection.h"

class QCheckBox;
class QLineEdit;

// The users page: the login the controller keeps in the configuration, in
// the users section (TUsersSection).
class WDevUser : public WWinEdit
{
    Q_OBJECT

public:
    enum : int {
        SectionSize = TUsersSection::Size,
        FieldSize = TUsersSection::FieldSize,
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
