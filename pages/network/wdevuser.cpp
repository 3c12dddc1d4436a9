#include "wdevuser.h"

#include "link/tbytes.h"
#include "link/tsecurity.h"
#include "link/txtea.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>

#include <cstring>

namespace {

const int NameOffset = 1;
const int PasswordOffset = 1 + WDevUser::FieldSize;

// A fresh cipher for every field, as each store and load sets one up anew.
TXtea usersCipher()
{
    const QByteArray key = TSecurity::usersKey();
    return TXtea::forUse(reinterpret_cast<const quint8 *>(key.constData()),
                         TSecurity::usersDelta());
}

void encipherField(const QString &text, uchar *field)
{
    StringToField(text, field, WDevUser::FieldSize);
    usersCipher().encrypt(field, field, WDevUser::FieldSize);
}

QString decipherField(const uchar *field)
{
    uchar plain[WDevUser::FieldSize];
    std::memcpy(plain, field, sizeof plain);
    usersCipher().decrypt(plain, plain, sizeof plain);
    return FieldToString(plain, sizeof plain);
}

} // namespace

WDevUser::WDevUser(QWidget *parent, int id, uchar *usersSection, int serviceLevel)
    : WWinEdit(parent, id)
    , section(usersSection)
    , level(serviceLevel)
{
    setWindowIcon(QIcon(QStringLiteral(":/images/arp.png")));

    auto *form = new QWidget;
    const int width = 410 - 20;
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

    start(level);
}

void WDevUser::slDefault()
{
    chkUser->setChecked(true);
    editUser->setText(TSecurity::defaultUser());
    editPassword->setText(TSecurity::defaultPassword());
    chkShow->setChecked(false);
    slUser(chkUser->checkState());
    slShow(chkShow->checkState());
}

void WDevUser::slUser(int state)
{
    const bool on = state == Qt::Checked;
    editUser->setEnabled(on);
    chkShow->setEnabled(on);
    editPassword->setEnabled(on);
}

void WDevUser::slShow(int state)
{
    editPassword->setEchoMode(state == Qt::Checked ? QLineEdit::Normal : QLineEdit::Password);
}

bool WDevUser::storeSection(uchar *target)
{
    uchar buffer[SectionSize];
    buffer[0] = chkUser->isChecked() ? 1 : 0;
    encipherField(editUser->text(), buffer + NameOffset);
    encipherField(editPassword->text(), buffer + PasswordOffset);
    std::memcpy(target, buffer, sizeof buffer);
    return true;
}

void WDevUser::loadSection(const uchar *source)
{
    editUser->setText(decipherField(source + NameOffset));
    editPassword->setText(decipherField(source + PasswordOffset));
    chkUser->setChecked(source[0] & 1);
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
