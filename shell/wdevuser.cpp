/*
 * Shows the login of the users section as a form and packs it back into the same bytes. load() and
 * store() work on the section given to the constructor, which the page does not own, while
 * loadSection() and storeSection() do the same for any buffer. TUsersSection does the conversion
 * between bytes and fields. The add-user box enables the other controls, and the show box switches
 * the password between dots and plain text.
 */
#include "wdevuser.h"

#include "link/tsecurity.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>

WDevUser::WDevUser(QWidget *parent, int id, uchar *usersSection, int serviceLevel)
    : WWinEdit(parent, id)
    , section(usersSection)
    , level(serviceLevel)
{
    setWindowIcon(QIcon(QStringLiteral(":/images/arp.png")));

    auto *form = new QWidget;
    const int width = 410 - 20;
    // 410 - 20 gives 390, so each of the two columns is 195 wide and the text fields are 193.
    form->setFixedWidth(width);
    auto *grid = new QGridLayout(form);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(5);
    grid->setColumnMinimumWidth(0, width / 2);
    grid->setColumnMinimumWidth(1, width / 2);

    chkUser = new QCheckBox(form);
    chkUser->setFixedSize(20, 20);
    editUser = new QLineEdit(form);
    editUser->setMaxLength(16);
    editUser->setFixedSize(width / 2 - 2, 20);
    chkShow = new QCheckBox(form);
    chkShow->setFixedSize(20, 20);
    editPassword = new QLineEdit(form);
    editPassword->setMaxLength(16);
    editPassword->setFixedSize(width / 2 - 2, 20);
    editPassword->setEchoMode(QLineEdit::Password);

    // The position in this list is the grid row, so a new entry moves the ones after it down.
    const QList<QPair<const char *, QWidget *>> rows = {
        {"Добавить пользователя", chkUser},
        {"Имя", editUser},
        {"Показать пароль", chkShow},
        {"Установить пароль", editPassword},
    };
    for (int row = 0; row < rows.size(); ++row) {
        grid->addWidget(new QLabel(QString::fromUtf8(rows.at(row).first), form), row, 0,
                        Qt::AlignLeft);
        grid->addWidget(rows.at(row).second, row, 1, Qt::AlignLeft);
        grid->setRowMinimumHeight(row, 20);
    }
    setForm(form);

    connect(chkUser, SIGNAL(stateChanged(int)), this, SLOT(slUser(int)));
    connect(chkShow, SIGNAL(stateChanged(int)), this, SLOT(slShow(int)));

    // Comes last, when the widgets that load() and slDefault() write to exist and the slots are
    // connected.
    start(level);
}

void WDevUser::slDefault()
{
    chkUser->setChecked(true);
    editUser->setText(TSecurity::defaultUser());
    editPassword->setText(TSecurity::defaultPassword());
    chkShow->setChecked(false);
    // The boxes signal only when their state changes. Calling both slots directly brings the
    // controls into line even if a box already had the state just set.
    slUser(chkUser->checkState());
    slShow(chkShow->checkState());
}

void WDevUser::slUser(int state)
{
    // Only the access changes. Name and password keep their texts when the box is cleared, and
    // storeSection() still passes them on together with the cleared flag.
    const bool on = state == Qt::Checked;
    editUser->setEnabled(on);
    chkShow->setEnabled(on);
    editPassword->setEnabled(on);
}

void WDevUser::slShow(int state)
{
    editPassword->setEchoMode(state == Qt::Checked ? QLineEdit::Normal : QLineEdit::Password);
}

// No entry is refused here, so the result is true in every case.
bool WDevUser::storeSection(uchar *target)
{
    TUsersSection users;
    users.added = chkUser->isChecked();
    users.user = editUser->text();
    users.password = editPassword->text();
    users.store(target);
    return true;
}

void WDevUser::loadSection(const uchar *source)
{
    const TUsersSection users = TUsersSection::load(source);
    editUser->setText(users.user);
    editPassword->setText(users.password);
    chkUser->setChecked(users.added);
    // Each load masks the password again, even if the user had it shown before.
    chkShow->setChecked(false);
    slUser(chkUser->checkState());
    slShow(chkShow->checkState());
}

void WDevUser::load()
{
    loadSection(section);
}

bool WDevUser::store()
{
    return storeSection(section);
}
