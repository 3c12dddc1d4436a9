/*
 * Tests the user page on a 65-byte section: a flag byte, then a 32-byte name at offset 1 and a
 * 32-byte password at offset 33, both enciphered. Page builds the form straight on the test's
 * array, so a save changes that array in place, and the helpers decipher the fields again for
 * comparison. Level 0 writes the defaults from the constructor, while level 1 loads the section
 * into the controls. One test goes through the main window and its configuration image instead.
 */
#include "tests/shell/formrow.h"

#include "link/tbytes.h"
#include "link/tsecurity.h"
#include "link/txtea.h"
#include "shell/px920.h"
#include "kit/tconfigimage.h"
#include "pages/network/wdevuser.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

using Section = QByteArray; // 65 bytes

// A copy of its own: the page writes through a raw pointer, so a shared copy
// would change with it.
Section snapshot(const Section &section)
{
    return Section(section.constData(), section.size());
}

QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

// Deciphers one 32-byte field of the section the way the controller reads it.
QByteArray plainField(const Section &section, int offset)
{
    QByteArray field = section.mid(offset, WDevUser::FieldSize);
    const QByteArray key = TSecurity::usersKey();
    TXtea::forUse(reinterpret_cast<const quint8 *>(key.constData()), TSecurity::usersDelta())
        .decrypt(field.data(), field.data(), quint32(field.size()));
    return field;
}

QString fieldText(const Section &section, int offset)
{
    // The size is passed because a text of 32 bytes fills its field and has no NUL to end it.
    return FieldToString(plainField(section, offset).constData(), WDevUser::FieldSize);
}

// The section is used by reference and must outlive the page. The control pointers are looked up
// once and belong to the form, so page has to be the first member and they are valid as long as it
// lives.
struct Page
{
    Page(Section &section, int level)
        : page(
            new WDevUser(nullptr, makePageId(14), TSection(section), level))
        , add(controlFor<QCheckBox>(page.get(), utf8("Добавить пользователя")))
        , user(controlFor<QLineEdit>(page.get(), utf8("Имя")))
        , show(controlFor<QCheckBox>(page.get(), utf8("Показать пароль")))
        , password(controlFor<QLineEdit>(page.get(), utf8("Установить пароль")))
    {
    }

    void click(const char *text) { clickButton(page.get(), text); }

    std::unique_ptr<WDevUser> page;
    QCheckBox *add;
    QLineEdit *user;
    QCheckBox *show;
    QLineEdit *password;
};

} // namespace

class TstDevUser : public QObject
{
    Q_OBJECT

private slots:
    void levelZeroWritesDefaults();
    void savesDifferInBytesOnly();
    void cyrillicNameFillsTheField();
    void flagByte_data();
    void flagByte();
    void defaultAndCloseLeaveTheSection();
    void showPassword();
    void mainWindowOpensTheUsersSection();
    void formGrid();
};

void TstDevUser::levelZeroWritesDefaults()
{
    Section section(WDevUser::SectionSize, '\xEE');
    {
        Page page(section, 0);
        QVERIFY(!page.page->isVisible());
    }
    QCOMPARE(section.at(0), '\x01');
    QCOMPARE(fieldText(section, 1), QStringLiteral("admin"));
    QCOMPARE(fieldText(section, 33), TSecurity::defaultPassword());
    // Enciphered: the texts are not in the image in the clear.
    QVERIFY(!section.contains("admin"));
    QVERIFY(!section.contains(TSecurity::defaultPassword().toUtf8()));

    Page page(section, 1);
    QVERIFY(page.add->isChecked());
    QCOMPARE(page.user->text(), QStringLiteral("admin"));
    QCOMPARE(page.password->text(), TSecurity::defaultPassword());
    QCOMPARE(page.password->echoMode(), QLineEdit::Password);
    QVERIFY(page.user->isEnabled() && page.password->isEnabled());
}

// With one key, equal texts in unequal bytes mean that what follows a text's NUL changes from save
// to save. "s3cret" takes seven bytes with its NUL, which leaves 25 of the 32 to vary.
void TstDevUser::savesDifferInBytesOnly()
{
    Section section(WDevUser::SectionSize, '\0');
    Page form(section, 1);
    form.user->setText(QString());
    form.password->setText(QStringLiteral("s3cret"));
    QSignalSpy closed(form.page.get(), SIGNAL(sgClose(int)));
    form.click("Сохранить");
    const Section first = snapshot(section);
    form.click("Сохранить");
    QCOMPARE(closed.count(), 2);
    QCOMPARE(closed.at(0).at(0).toInt(), makePageId(14));

    QVERIFY(first.mid(1, 32) != section.mid(1, 32));
    QVERIFY(first.mid(33, 32) != section.mid(33, 32));
    for (const Section &saved : {first, section}) {
        QCOMPARE(plainField(saved, 1).at(0), '\0'); // an empty name starts with its NUL
        QCOMPARE(fieldText(saved, 1), QString());
        QCOMPARE(fieldText(saved, 33), QStringLiteral("s3cret"));
    }
}

void TstDevUser::cyrillicNameFillsTheField()
{
    // Sixteen Cyrillic letters at two UTF-8 bytes each make exactly 32 bytes, the case where no
    // room is left for a NUL.
    const QString name = utf8("АБВГДЕЖЗИЙКЛМНОП");
    QCOMPARE(name.size(), 16);
    Section section(WDevUser::SectionSize, '\0');
    {
        Page page(section, 1);
        page.user->setText(name);
        page.click("Сохранить");
    }
    QVERIFY(!plainField(section, 1).contains('\0'));
    QCOMPARE(fieldText(section, 1), name);
    Page page(section, 1);
    QCOMPARE(page.user->text(), name);
}

// Bit 0 alone decides the tick, and a save writes plain 0 or 1: 0xFE loads as unticked and is
// stored as 0, 0xFF loads as ticked and is stored as 1.
void TstDevUser::flagByte_data()
{
    QTest::addColumn<char>("flagIn");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<char>("flagOut");
    QTest::newRow("0") << '\0' << false << '\0';
    QTest::newRow("1") << '\1' << true << '\1';
    QTest::newRow("0xFF") << '\xFF' << true << '\1';
    QTest::newRow("0xFE") << '\xFE' << false << '\0';
}

void TstDevUser::flagByte()
{
    QFETCH(char, flagIn);
    QFETCH(bool, ticked);
    QFETCH(char, flagOut);
    Section section(WDevUser::SectionSize, '\0');
    {
        // Fills both fields with enciphered defaults. The flag under test is set after this, since
        // the constructor writes 1 there.
        Page page(section, 0);
    }
    section[0] = flagIn;
    Page page(section, 1);
    QCOMPARE(page.add->isChecked(), ticked);
    QCOMPARE(page.user->isEnabled(), ticked);
    QCOMPARE(page.show->isEnabled(), ticked);
    QCOMPARE(page.password->isEnabled(), ticked);
    page.click("Сохранить");
    QCOMPARE(section.at(0), flagOut);
    // The texts are kept also while the fields are disabled.
    QCOMPARE(fieldText(section, 1), QStringLiteral("admin"));
}

void TstDevUser::defaultAndCloseLeaveTheSection()
{
    Section section(WDevUser::SectionSize, '\0');
    {
        Page page(section, 1);
        page.user->setText(QStringLiteral("op"));
        page.add->setChecked(false);
        page.click("Сохранить");
    }
    // Taken after the save, with the flag at 0 and the name "op", so that the last check shows
    // whether the reset or the close wrote anything.
    const Section saved = snapshot(section);
    Page page(section, 1);
    QCOMPARE(page.user->text(), QStringLiteral("op"));
    // The reset changes the form and not the section: the stored flag is 0, yet the box becomes
    // ticked and the fields are enabled again.
    page.click("Сброс");
    QVERIFY(page.add->isChecked());
    QCOMPARE(page.user->text(), QStringLiteral("admin"));
    QVERIFY(page.user->isEnabled());
    QSignalSpy closed(page.page.get(), SIGNAL(sgClose(int)));
    page.click("Закрыть");
    QCOMPARE(closed.count(), 1);
    QCOMPARE(section, saved);
}

void TstDevUser::showPassword()
{
    Section section(WDevUser::SectionSize, '\0');
    Page page(section, 1);
    page.show->setChecked(true);
    QCOMPARE(page.password->echoMode(), QLineEdit::Normal);
    // The box was ticked first so that the reset has something to undo: the password must be
    // hidden again.
    page.click("Сброс");
    QVERIFY(!page.show->isChecked());
    QCOMPARE(page.password->echoMode(), QLineEdit::Password);
}

void TstDevUser::mainWindowOpensTheUsersSection()
{
    PX920 w;
    auto image = std::make_unique<TConfigImage>();
    // Constructing at level 0 writes the default user into the image, so the object can go at
    // once. This has to come before the move, which leaves image empty.
    delete new WDevUser(&w, makePageId(14), image->section(ImageLayout::Users), 0);
    w.installConfig(std::move(image));

    w.slWinOpen(makePageId(14));
    auto *page = qobject_cast<WDevUser *>(w.openPage(makePageId(14)));
    QVERIFY(page);
    auto *user = controlFor<QLineEdit>(page, utf8("Имя"));
    QCOMPARE(user->text(), QStringLiteral("admin"));
    user->setText(QStringLiteral("op"));
    clickButton(page, "Сохранить");
    QVERIFY(!w.openPage(makePageId(14)));
    // Read from the window's own data, to show that the save reached the installed image and not a
    // copy.
    const Section users(reinterpret_cast<const char *>(w.configData() + ImageLayout::Users.offset),
                        WDevUser::SectionSize);
    QCOMPARE(fieldText(users, 1), QStringLiteral("op"));
}

// Its own grid: margins 2, no space between the two equal columns, 5 pixels
// between the rows.
void TstDevUser::formGrid()
{
    Section section(WDevUser::SectionSize, '\0');
    Page page(section, 1);
    auto *grid = qobject_cast<QGridLayout *>(page.user->parentWidget()->layout());
    QVERIFY(grid);
    QCOMPARE(grid->contentsMargins(), QMargins(2, 2, 2, 2));
    QCOMPARE(grid->horizontalSpacing(), 0);
    QCOMPARE(grid->verticalSpacing(), 5);
    QCOMPARE(grid->columnCount(), 2);
    QCOMPARE(grid->columnMinimumWidth(0), grid->columnMinimumWidth(1));
    // Two widths of zero would also be equal, so the check above needs this one.
    QVERIFY(grid->columnMinimumWidth(0) > 0);
}

QTEST_MAIN(TstDevUser)
#include "tst_wdevuser.moc"
