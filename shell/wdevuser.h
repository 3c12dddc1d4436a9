#ifndef WDEVUSER_H
#define WDEVUSER_H

#include "link/tuserssection.h"
#include "wwinedit.h"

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

    WDevUser(QWidget *parent, int id, uchar *section, int level);

    bool storeSection(uchar *target);
    void loadSection(const uchar *source);

public slots:
    void slDefault() override;
    void slUser(int state);
    void slShow(int state);

protected:
    void load() override;
    bool store() override;

private:
    uchar *section;
    int level;
    QLineEdit *editUser;
    QLineEdit *editPassword;
    QCheckBox *chkUser;
    QCheckBox *chkShow;
};

#endif // WDEVUSER_H
