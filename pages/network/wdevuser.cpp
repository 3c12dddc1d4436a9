#include "wdevuser.h"

#include "kit/tform.h"
#include "kit/ttexts.h"
#include "link/tbytes.h"
#include "link/tsecurity.h"
#include "link/txtea.h"

#include <QCheckBox>
#include <QIcon>
#include <QLineEdit>

#include <cstring>

namespace {

const int NameOffset = 1;
const int PasswordOffset = 1 + WDevUser::FieldSize;
const int TextLength = 16;

static_assert(PasswordOffset + WDevUser::FieldSize == WDevUser::SectionSize,
              "a flag byte and two text fields fill the users section");

// A fresh cipher for every field, as each store and load sets one up anew.
TXtea usersCipher()
{
    const QByteArray key = TSecurity::usersKey();
    return TXtea::forUse(reinterpret_cast<const quint8 *>(key.constData()),
                         TSecurity::usersDelta());
}

void encipherField(const QString &text, const TSection &field)
{
    StringToField(text, field.data(), field.size());
    usersCipher().encrypt(field.data(), field.data(), quint32(field.size()));
}

QString decipherField(const TSection &field)
{
    uchar plain[WDevUser::FieldSize];
    std::memcpy(plain, field.data(), sizeof plain);
    usersCipher().decrypt(plain, plain, sizeof plain);
    return FieldToString(plain, sizeof plain);
}

// The name and password are stored by the page, enciphered; "Показать
// пароль" stores nothing.
QList<TField> fields()
{
    return {
        TField::check("chkUser", tr8("Добавить пользователя"), 0, TEncoding::U8).byDefault(1),
        TField::line("editUser", tr8("Имя"), NameOffset, TEncoding::None, 0, TextLength),
        TField::check("chkShow", tr8("Показать пароль"), 0, TEncoding::None),
        TField::line("editPassword", tr8("Установить пароль"), PasswordOffset, TEncoding::None, 0,
                     TextLength)
            .masked(),
    };
}

} // namespace

WDevUser::WDevUser(QWidget *parent, int id, const TSection &section, int level)
    : WWinEdit(parent, id)
{
    setWindowIcon(QIcon(QStringLiteral(":/images/arp.png")));

    auto *form = new TForm(TForm::newPage(), level, {0.5, 0.5});
    form->setRowSpacing(5);
    form->add(fields());
    chkUser = form->control<QCheckBox>("chkUser");
    editUser = form->control<QLineEdit>("editUser");
    chkShow = form->control<QCheckBox>("chkShow");
    editPassword = form->control<QLineEdit>("editPassword");

    form->onDefaults([this] {
        editUser->setText(TSecurity::defaultUser());
        editPassword->setText(TSecurity::defaultPassword());
        showState();
    });
    form->onLoad([this](const TSection &record) {
        editUser->setText(decipherField(record.sub(NameOffset, FieldSize)));
        editPassword->setText(decipherField(record.sub(PasswordOffset, FieldSize)));
        chkShow->setChecked(false);
        showState();
    });
    form->onStore([this](const TSection &record) {
        encipherField(editUser->text(), record.sub(NameOffset, FieldSize));
        encipherField(editPassword->text(), record.sub(PasswordOffset, FieldSize));
        return true;
    });
    setForm(form, section);

    connect(chkUser, SIGNAL(stateChanged(int)), this, SLOT(slUser(int)));
    connect(chkShow, SIGNAL(stateChanged(int)), this, SLOT(slShow(int)));

    start(level);
}

void WDevUser::showState()
{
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
