/*
 * Shows and edits a single login held in one section: a tick box that adds the user, a name, a
 * password and a box that reveals the password. The form carries the tick through its own field,
 * while the load and store hooks pass the two texts through a TUsersSection. Both the defaults and
 * the load hook end in showState(), so the enabled controls and the masking agree with the boxes
 * afterwards.
 */
#include "wdevuser.h"

#include "kit/tfieldvalidator.h"
#include "kit/tform.h"
#include "kit/ttexts.h"
#include "link/tsecurity.h"

#include <QCheckBox>
#include <QIcon>
#include <QLineEdit>

namespace {

const int NameOffset = TUsersSection::NameOffset;
const int PasswordOffset = TUsersSection::PasswordOffset;
const int TextLength = 16;

static_assert(TUsersSection::Size == ImageLayout::Users.size,
              "the users section as the image lays it out");

// The name and password are stored by the page, enciphered; "Показать
// пароль" stores nothing.
QList<TField> fields()
{
    return {
        TField::check("chkUser", tr8("Добавить пользователя"), 0, TEncoding::U8).byDefault(1),
        // Sixteen characters, but no more than the field's 32 bytes of UTF-8.
        TField::line("editUser", tr8("Имя"), NameOffset, TEncoding::None, 0, TextLength)
            .keeps(TTextKind::Utf8, TUsersSection::FieldSize),
        TField::check("chkShow", tr8("Показать пароль"), 0, TEncoding::None),
        TField::line("editPassword", tr8("Установить пароль"), PasswordOffset, TEncoding::None, 0,
                     TextLength)
            .keeps(TTextKind::Utf8, TUsersSection::FieldSize)
            .masked(),
    };
}

} // namespace

WDevUser::WDevUser(QWidget *parent, int id, const TSection &section, int level)
    : WWinEdit(parent, id)
{
    setWindowIcon(QIcon(QStringLiteral(":/images/arp.png")));

    auto *form = new TForm(TForm::newPage(), level, {0.5, 0.5});
    form->setGridMargins(QMargins(2, 2, 2, 2));
    form->setColumnSpacing(0);
    form->setRowSpacing(5);
    form->add(fields());
    chkUser = form->control<QCheckBox>("chkUser");
    editUser = form->control<QLineEdit>("editUser");
    chkShow = form->control<QCheckBox>("chkShow");
    editPassword = form->control<QLineEdit>("editPassword");

    // The two texts have no default in the field list, so they are set here. showState() is called
    // outright because a QCheckBox emits stateChanged only when its state really changes.
    form->onDefaults([this] {
        editUser->setText(TSecurity::defaultUser());
        editPassword->setText(TSecurity::defaultPassword());
        showState();
    });
    form->onLoad([this](const TSection &record) {
        const TUsersSection users = TUsersSection::load(record.sub(0, SectionSize).data());
        TFieldValidator::fitText(editUser, users.user, TUsersSection::FieldSize);
        TFieldValidator::fitText(editPassword, users.password, TUsersSection::FieldSize);
        // A password revealed for the previous record is masked again when another is loaded.
        chkShow->setChecked(false);
        showState();
    });
    form->onStore([this](const TSection &record) {
        TUsersSection users;
        // The texts are handed over even with the box unticked: slUser() only greys them out and
        // does not clear them.
        users.added = chkUser->isChecked();
        users.user = editUser->text();
        users.password = editPassword->text();
        users.store(record.sub(0, SectionSize).data());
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
    // Only Qt::Checked counts as on. chkShow keeps its tick while disabled, so the echo mode is
    // the same when the user is ticked again.
    const bool on = state == Qt::Checked;
    editUser->setEnabled(on);
    chkShow->setEnabled(on);
    editPassword->setEnabled(on);
}

void WDevUser::slShow(int state)
{
    editPassword->setEchoMode(state == Qt::Checked ? QLineEdit::Normal : QLineEdit::Password);
}
