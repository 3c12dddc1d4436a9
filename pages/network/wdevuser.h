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
        SectionSize = 65,
        FieldSize = 32,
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
