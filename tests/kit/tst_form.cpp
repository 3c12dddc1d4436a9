/*
 * Checks that forms built from field descriptions carry values between a byte record and their
 * controls. A test lists TField entries, a TForm makes the controls, load() fills them from a
 * TSection over a byte array and store() writes them back; the tests then compare text and bytes.
 * Storing works on a copy that reaches the record only if the fields and the store hook accept it.
 * The later tests send real key presses to see what fields let the user type and what they show
 * once the edit ends.
 */
#include "kit/tfieldvalidator.h"
#include "kit/tform.h"
#include "kit/thex.h"
#include "kit/tipaddredit.h"

#include "typing.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

// The test texts hold Cyrillic and accented letters as UTF-8 literals.
QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// A page with one form on it (three columns for hexadecimal fields).
struct Page
{
    // The first field picks the columns: a hexadecimal one needs a third, narrow column for its
    // "0x". On an empty list value(0) gives a default field, so nothing is read past the end.
    explicit Page(const QList<TField> &fields, int level = 1)
        : widget(TForm::newPage())
        , form(new TForm(widget.get(), level,
                         fields.value(0).control == TControl::Hex ? QList<double>({0.65, 0.05, 0.3})
                                                                   : QList<double>({0.7, 0.3})))
    {
        form->add(fields);
    }

    // Must stay declared ahead of form: members are initialised in this order, and the form is
    // built on widget.get().
    std::unique_ptr<QWidget> widget;
    TForm *form;
};

} // namespace

class TstForm : public QObject
{
    Q_OBJECT

private slots:
    void encodings_data();
    void encodings();
    void refusedStoreWritesNothing_data();
    void refusedStoreWritesNothing();
    void hiddenFieldsStillStore();
    void defaultsAndHooks();
    void hexText_data();
    void hexText();
    void hexRowsAndTitle();
    void typedValuesHeldToTheirSteps_data();
    void typedValuesHeldToTheirSteps();
    void textTakesWhatItsRecordKeeps_data();
    void textTakesWhatItsRecordKeeps();
};

void TstForm::encodings_data()
{
    QTest::addColumn<QByteArray>("stored"); // the record, 8 bytes
    // An index into the field list in encodings(); the two must be kept in step.
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("shown"); // what the control shows
    QTest::addColumn<QByteArray>("saved"); // the record after a store of what it shows

    // Bytes 34 12 at offset 1, low byte first, are 0x1234 = 4660.
    QTest::newRow("u16 spin") << QByteArray("\0\x34\x12\0\0\0\0\0", 8) << 0 << "4660"
                              << QByteArray("\0\x34\x12\0\0\0\0\0", 8);
    // The range starts at 1, so a stored 0 shows as 1, and storing it changes the record without
    // any input by the user.
    QTest::newRow("u16 spin held to its range")
        << QByteArray("\0\0\0\0\0\0\0\0", 8) << 0 << "1" << QByteArray("\0\x01\0\0\0\0\0\0", 8);
    // The four bytes from offset 1 are 00 00 01 02, high byte first: 256 + 2 = 258.
    QTest::newRow("u32 big-endian spin") << QByteArray("\0\0\0\x01\x02\0\0\0", 8) << 1 << "258"
                                         << QByteArray("\0\0\0\x01\x02\0\0\0", 8);
    // The list offers 5 and 9. With 7 in the record the first entry is selected, and the store
    // then writes 5.
    QTest::newRow("combo: a value not offered stores the first")
        << QByteArray("\x07\0\0\0\0\0\0\0", 8) << 2 << "five"
        << QByteArray("\x05\0\0\0\0\0\0\0", 8);
    QTest::newRow("combo value") << QByteArray("\x09\0\0\0\0\0\0\0", 8) << 2 << "nine"
                                 << QByteArray("\x09\0\0\0\0\0\0\0", 8);
    // Loading looks at bit 0 alone, but storing replaces the whole byte: 0xFF comes back as 0x01.
    QTest::newRow("check: bit 0 read, 1 written")
        << QByteArray("\0\0\0\0\0\0\0\xFF", 8) << 3 << "on" << QByteArray("\0\0\0\0\0\0\0\x01", 8);
    QTest::newRow("check: 0xFE is off")
        << QByteArray("\0\0\0\0\0\0\0\xFE", 8) << 3 << "off" << QByteArray("\0\0\0\0\0\0\0\0", 8);
    // With a bit given, the store touches that bit alone, so 0x3F stays 0x3F.
    QTest::newRow("check on bit 4 keeps the other bits")
        << QByteArray("\0\0\0\0\0\0\x3F\0", 8) << 4 << "on" << QByteArray("\0\0\0\0\0\0\x3F\0", 8);
    // The text ends at the first zero byte. The old "zz" behind it must be gone after the store,
    // which fills the six bytes with zeros.
    QTest::newRow("Latin-1 text, zero-filled")
        << QByteArray("ab\0zz\0\0\0", 8) << 5 << "ab" << QByteArray("ab\0\0\0\0\0\0", 8);
    // Six characters fill the six bytes, so there is no closing zero and the length has to come
    // from the field.
    QTest::newRow("Latin-1 text that fills its field")
        << QByteArray("abcdef\0\0", 8) << 5 << "abcdef" << QByteArray("abcdef\0\0", 8);
    // Two code units, 042F and 0431, low byte first, then a zero unit. The 55 bytes lie past the
    // six of the field and must stay.
    QTest::newRow("UTF-16 text") << QByteArray("\x2F\x04\x31\x04\0\0\x55\x55", 8) << 6 << u("Яб")
                                 << QByteArray("\x2F\x04\x31\x04\0\0\x55\x55", 8);
    // The address is kept low byte first, so C0 A8 01 0A stands reversed in the record.
    QTest::newRow("IPv4 address") << QByteArray("\x0A\x01\xA8\xC0\0\0\0\0", 8) << 7
                                  << "192.168.1.10" << QByteArray("\x0A\x01\xA8\xC0\0\0\0\0", 8);
    QTest::newRow("hex u16: upper case, four digits")
        << QByteArray("\0\0\x0B\x01\0\0\0\0", 8) << 8 << "010B"
        << QByteArray("\0\0\x0B\x01\0\0\0\0", 8);
    // The top bit is set; taken as a signed number it would be negative.
    QTest::newRow("hex u32 is unsigned") << QByteArray("\0\0\0\0\0\0\0\x80", 8) << 9
                                         << "80000000" << QByteArray("\0\0\0\0\0\0\0\x80", 8);
    // A tick is 31.25 ms, so 3 ticks show as 93.75.
    QTest::newRow("timer ticks in milliseconds")
        << QByteArray("\0\0\x03\0\0\0\0\0", 8) << 10 << "93.75" << QByteArray("\0\0\x03\0\0\0\0\0", 8);
    // At least 1 tick is allowed, so 0 loads as 31.25 and is stored as 1.
    QTest::newRow("timer held to its range")
        << QByteArray("\0\0\0\0\0\0\0\0", 8) << 10 << "31.25" << QByteArray("\0\0\x01\0\0\0\0\0", 8);
}

// Each encoding and control, loaded from a record and stored back.
void TstForm::encodings()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, field);
    QFETCH(QString, shown);
    QFETCH(QByteArray, saved);
    const QList<TField> fields = {
        TField::spin("u16", QStringLiteral("u16"), 1, TEncoding::U16, 1, 65535),
        TField::spin("u32be", QStringLiteral("u32be"), 1, TEncoding::U32Be, 0, 1000000),
        TField::combo("combo", QStringLiteral("combo"), 0, TEncoding::U8,
                      {{QStringLiteral("five"), 5}, {QStringLiteral("nine"), 9}}),
        TField::check("flag", QStringLiteral("flag"), 7, TEncoding::U8),
        TField::check("bit", QStringLiteral("bit"), 6, TEncoding::U8).bit(4),
        TField::line("latin", QStringLiteral("latin"), 0, TEncoding::Latin1, 6, 6),
        TField::line("wide", QStringLiteral("wide"), 0, TEncoding::Utf16, 6, 3),
        TField::address("address", QStringLiteral("address"), 0),
        TField::hex("hex16", QStringLiteral("hex16"), 2, TEncoding::U16, 4, 40),
        TField::hex("hex32", QStringLiteral("hex32"), 4, TEncoding::U32, 8, 80),
        TField::timer("timer", QStringLiteral("timer"), 2, TEncoding::U16, 1, 320),
    };
    // One field at a time: the others would write the same bytes.
    Page page({fields.at(field)});
    // The section works on this array, not on a copy of it: the store below is checked by looking
    // at bytes.
    QByteArray bytes = stored;
    const TSection record(bytes);
    page.form->load(record);

    // The field's key serves as the name under which the form finds its control.
    QWidget *control = page.form->control(QLatin1String(fields.at(field).key));
    QVERIFY(control);
    // Stays empty if the control is of none of the types below, and then differs from the text
    // expected in the rows.
    QString text;
    if (auto *spin = qobject_cast<QSpinBox *>(control))
        text = QString::number(spin->value());
    else if (auto *timer = qobject_cast<QDoubleSpinBox *>(control))
        text = QString::number(timer->value(), 'f', 2);
    else if (auto *combo = qobject_cast<QComboBox *>(control))
        text = combo->currentText();
    else if (auto *box = qobject_cast<QCheckBox *>(control))
        text = box->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
    else if (auto *edit = qobject_cast<QLineEdit *>(control))
        text = edit->text();
    QCOMPARE(text, shown);

    QVERIFY(page.form->store(record));
    QCOMPARE(bytes, saved);
}

void TstForm::refusedStoreWritesNothing_data()
{
    // The two refusals are tried one at a time, then a store that passes, so that the first two
    // cannot succeed just because nothing is ever written.
    QTest::addColumn<bool>("badAddress");
    QTest::addColumn<bool>("hookRefuses");
    QTest::newRow("an address that does not read") << true << false;
    QTest::newRow("a hook refuses") << false << true;
    QTest::newRow("both accept") << false << false;
}

// Fields in front of the refusal have been written into the working copy
// only: the record keeps every byte.
void TstForm::refusedStoreWritesNothing()
{
    QFETCH(bool, badAddress);
    QFETCH(bool, hookRefuses);
    Page page({TField::spin("spin", QStringLiteral("spin"), 0, TEncoding::U8, 0, 255),
               TField::address("address", QStringLiteral("address"), 1)});
    bool hookRan = false;
    int seen = -1;
    // The hook gets the working copy after the fields have written to it. It can read their
    // values, add bytes of its own and refuse the whole store by returning false.
    page.form->onStore([&](const TSection &work) {
        hookRan = true;
        seen = work.u8(0);
        // Byte 5 lies behind the address at 1 to 4, so no field writes it; 0xAA in the record
        // shows that the hook's own change came through.
        work.setU8(5, 0xAA);
        return !hookRefuses;
    });
    QByteArray bytes(6, '\x11');
    const QByteArray before = bytes;
    page.form->control<QSpinBox>("spin")->setValue(77);
    // 999 does not fit a byte, so the field refuses. It comes after the spin field, which has
    // already written its 77 by then.
    page.form->control<TIpAddrEdit>("address")->setText(badAddress ? QStringLiteral("1.2.3.999")
                                                                   : QStringLiteral("1.2.3.4"));
    const bool accepted = page.form->store(TSection(bytes));
    QCOMPARE(accepted, !badAddress && !hookRefuses);
    // A field that refuses ends the store before the hook gets its turn.
    QCOMPARE(hookRan, !badAddress);
    if (hookRan)
        QCOMPARE(seen, 77); // the fields have run first
    if (accepted)
        QCOMPARE(bytes, QByteArray("\x4D\x04\x03\x02\x01\xAA", 6));
    else
        QCOMPARE(bytes, before);
}

// A level that hides a field must not lose its value: the control still exists, loads and stores.
void TstForm::hiddenFieldsStillStore()
{
    const QList<TField> fields = {
        TField::spin("always", QStringLiteral("always"), 0, TEncoding::U8, 0, 99),
        TField::spin("service", QStringLiteral("service"), 1, TEncoding::U8, 0, 99)
            .shownAt(NetServiceLevels)
            .inGroup(1),
    };
    // The levels on which a field shows are a set and not a lower limit: it is there at 4, gone at
    // 5 and back at 12.
    for (int level : {1, 4, 5, 12}) {
        Page page(fields, level);
        const bool shown = level == 4 || level == 12;
        auto *service = page.form->control<QSpinBox>("service");
        QCOMPARE(service->objectName(), QStringLiteral("service"));
        // isHidden() is asked because the page is never shown, and isVisible() would be false for
        // every control.
        QCOMPARE(service->isHidden(), !shown);
        QCOMPARE(service->isEnabled(), shown);
        // A row of its own, with its label, only where it is shown.
        QStringList labels;
        for (QLabel *label : page.widget->findChildren<QLabel *>())
            labels << label->text();
        QCOMPARE(labels.contains(QStringLiteral("service")), shown);

        // 0x2A is 42. The store has to write the 43 set below as 0x2B and leave the 5 of the other
        // field.
        QByteArray bytes("\x05\x2A", 2);
        page.form->load(TSection(bytes));
        QCOMPARE(service->value(), 42);
        service->setValue(43);
        QVERIFY(page.form->store(TSection(bytes)));
        QCOMPARE(bytes, QByteArray("\x05\x2B", 2));
    }
}

void TstForm::defaultsAndHooks()
{
    Page page({TField::spin("spin", QStringLiteral("spin"), 0, TEncoding::U16, 1, 100).byDefault(7),
               TField::line("name", QStringLiteral("name"), 2, TEncoding::Latin1, 4, 4)
                   .byDefault(QStringLiteral("abc"))
                   .inGroup(1)});
    QStringList order;
    // The hook reads the name control, so "abc" in the list shows that the defaults were filled in
    // before it ran.
    page.form->onDefaults([&] {
        order << QStringLiteral("defaults:") + page.form->control<QLineEdit>("name")->text();
    });
    // This hook is given the record itself: 09 00 reads as 9.
    page.form->onLoad([&](const TSection &record) {
        order << QStringLiteral("load:") + QString::number(record.u16(0));
    });
    page.form->setDefaults();
    QCOMPARE(page.form->control<QSpinBox>("spin")->value(), 7);
    // The name fills its four bytes, with no closing zero.
    QByteArray bytes("\x09\0wxyz", 6);
    page.form->load(TSection(bytes));
    QCOMPARE(order, QStringList({"defaults:abc", "load:9"}));
    QCOMPARE(page.form->control<QLineEdit>("name")->text(), QStringLiteral("wxyz"));
    // Two groups: two grid parts of the page.
    QCOMPARE(page.widget->layout()->count(), 2);
}

void TstForm::hexText_data()
{
    // Keys over the whole field; "<" is a backspace, "[" the left arrow.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("value");
    QTest::newRow("lower case") << "1a2" << "1a2" << 0x1A2u;
    QTest::newRow("two digits") << "c8" << "c8" << 0xC8u;
    QTest::newRow("empty") << "" << "" << 0u;
    QTest::newRow("upper and lower case") << "F8e1" << "F8e1" << 0xF8E1u;
    QTest::newRow("eight digits") << "FFFFFFFF" << "FFFFFFFF" << 0xFFFFFFFFu;
    QTest::newRow("a ninth key is not taken") << "123456789" << "12345678" << 0x12345678u;
    // A place emptied in the middle: the mask's blank is not in the text.
    QTest::newRow("blank inside") << "1234[[<" << "134" << 0x134u;
    // Three backspaces leave the 1, and the keys that follow close up behind it.
    QTest::newRow("blanks behind") << "1234<<<567" << "1567" << 0x1567u;
}

// What the user types into a hex field, and the number it stores.
void TstForm::hexText()
{
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(uint, value);
    // There is no parent widget, so the pointer here is the owner.
    std::unique_ptr<QLineEdit> edit(newHexEdit(nullptr, 8, 80));
    QCOMPARE(edit->text(), QStringLiteral("00000000"));
    // The field starts full of zeros and takes no more than eight digits, so it is emptied before
    // typing.
    edit->selectAll();
    QTest::keyClick(edit.get(), Qt::Key_Delete);
    for (const QChar key : typed) {
        if (key == '<')
            QTest::keyClick(edit.get(), Qt::Key_Backspace);
        else if (key == '[')
            QTest::keyClick(edit.get(), Qt::Key_Left);
        else
            QTest::keyClicks(edit.get(), QString(key));
    }
    QCOMPARE(edit->text(), text);
    // Checked before Return is pressed: the number must already be right while the text is short
    // or in lower case.
    QCOMPARE(hexToInt(edit->text()), quint32(value));
    // Once the edit ends it shows what it stores.
    QTest::keyClick(edit.get(), Qt::Key_Return);
    // Return pads and capitalises: "1a2" becomes "000001A2".
    QCOMPARE(edit->text(), intToHex(value, 8));
    QCOMPARE(hexValue(edit.get()), quint32(value));
    // Characters past the 32nd bit drop off.
    QCOMPARE(hexToInt(QStringLiteral("ABC") + text.rightJustified(8, '0')), quint32(value));
}

void TstForm::hexRowsAndTitle()
{
    // Declared before the form that is built on it, so it is destroyed after it.
    QWidget page;
    page.setFixedWidth(390);
    auto *layout = new QVBoxLayout(&page);
    layout->setContentsMargins(0, 0, 0, 0);
    TForm form(&page, 1, {0.65, 0.05, 0.3});
    form.setTitle(QStringLiteral("Title"));
    form.add({TField::hex("a", QStringLiteral("A"), 0, TEncoding::U8, 2, 40).byDefault(0x0A),
              TField::hex("b", QStringLiteral("B"), 1, TEncoding::U8, 2, 40)});
    // The grid is reached through a control, being the layout of the widget that the control sits
    // in.
    auto *grid = qobject_cast<QGridLayout *>(form.control("a")->parentWidget()->layout());
    QVERIFY(grid);
    // Names what a cell holds: a label by its text, another widget by its object name, which is
    // the field's key, and an empty cell by an empty string.
    const auto cell = [grid](int row, int column) {
        QLayoutItem *item = grid->itemAtPosition(row, column);
        auto *label = item ? qobject_cast<QLabel *>(item->widget()) : nullptr;
        return label ? label->text() : item && item->widget() ? item->widget()->objectName()
                                                             : QString();
    };
    QCOMPARE(cell(0, 0), QStringLiteral("Title"));
    // The grid gives the same item for each cell that it spans, so finding the title in the last
    // column proves its width.
    QCOMPARE(cell(0, 2), QStringLiteral("Title")); // across all columns
    for (int row : {1, 2}) {
        QCOMPARE(cell(row, 0), row == 1 ? QStringLiteral("A") : QStringLiteral("B"));
        QCOMPARE(cell(row, 1), QStringLiteral("0x"));
        QCOMPARE(cell(row, 2), row == 1 ? QStringLiteral("a") : QStringLiteral("b"));
    }
    form.setDefaults();
    QCOMPARE(form.control<QLineEdit>("a")->text(), QStringLiteral("0A"));
    // Without a byDefault the field starts at 0, shown with its two digits.
    QCOMPARE(form.control<QLineEdit>("b")->text(), QStringLiteral("00"));
}

void TstForm::typedValuesHeldToTheirSteps_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<double>("typed");
    QTest::addColumn<bool>("focusLeaves"); // else Return ends the edit
    QTest::addColumn<double>("shown");
    QTest::addColumn<QByteArray>("saved");

    // 100 / 16 is 6.25, so six steps remain: 96, or 0x60.
    QTest::newRow("between two steps: the one below")
        << 0 << 100.0 << false << 96.0 << QByteArray("\x60\0", 2);
    // 511 rounds down to 31 steps, 496 or 0x1F0, although 512 is nearer.
    QTest::newRow("the same as the focus leaves")
        << 0 << 511.0 << true << 496.0 << QByteArray("\xF0\x01", 2);
    QTest::newRow("on a step") << 0 << 512.0 << true << 512.0 << QByteArray("\0\x02", 2);
    // 5 is below the minimum of 16. It is not raised to 16; the default 64 set before comes back.
    QTest::newRow("below the range: the value before")
        << 0 << 5.0 << true << 64.0 << QByteArray("\x40\0", 2);
    // 100 / 31.25 is 3.2, so three ticks are stored and 93.75 is shown.
    QTest::newRow("a timer between two ticks")
        << 1 << 100.0 << false << 93.75 << QByteArray("\x03\0", 2);
    QTest::newRow("a timer on a tick") << 1 << 62.5 << true << 62.5 << QByteArray("\x02\0", 2);
    // 320 ticks of 31.25 ms make 10000, stored as 0x0140.
    QTest::newRow("a timer at its top")
        << 1 << 10000.0 << true << 10000.0 << QByteArray("\x40\x01", 2);
    // Typed past the top, the last key is not refused, which would leave the
    // step below the digits before it.
    QTest::newRow("past the top: the top")
        << 0 << 600.0 << false << 512.0 << QByteArray("\0\x02", 2);
    QTest::newRow("a timer past its top: the top")
        << 1 << 10100.0 << true << 10000.0 << QByteArray("\x40\x01", 2);
}

// A typed value that its record keeps in whole steps shows, once the edit
// ends, as the value stored: the one step at or below it.
void TstForm::typedValuesHeldToTheirSteps()
{
    QFETCH(int, field);
    QFETCH(double, typed);
    QFETCH(bool, focusLeaves);
    QFETCH(double, shown);
    QFETCH(QByteArray, saved);
    const QList<TField> fields = {
        TField::spin("bytes", QStringLiteral("bytes"), 0, TEncoding::U16, 16, 512)
            .inSteps(16)
            .byDefault(64),
        TField::timer("timer", QStringLiteral("timer"), 0, TEncoding::U16, 1, 320).byDefault(32),
    };
    // The second field gives the focus somewhere to go. Its encoding is None, and the two-byte
    // record is compared as the numeric field's alone.
    Page page({fields.at(field),
               TField::line("other", QStringLiteral("other"), 0, TEncoding::None, 0, 8)});
    page.form->setDefaults();
    page.widget->show();
    page.widget->activateWindow();
    // Focus moves take effect only in an active window, and the rows where the focus leaves depend
    // on them.
    QVERIFY(QTest::qWaitForWindowActive(page.widget.get()));
    auto *spin
        = qobject_cast<QAbstractSpinBox *>(page.form->control(QLatin1String(fields.at(field).key)));
    QVERIFY(spin);
    QLocale locale = spin->locale();
    // The value is typed and compared without thousands separators, but with the decimal sign of
    // the control's own locale.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    const int decimals = field == 1 ? 2 : 0;
    spin->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier); // the text selected
    // Whole numbers are typed without decimals, others with two: 100 as "100", 62.5 as "62.50" in
    // an English locale.
    QTest::keyClicks(spin, locale.toString(typed, 'f', typed == int(typed) ? 0 : 2));
    if (focusLeaves)
        page.form->control(QStringLiteral("other"))->setFocus(Qt::MouseFocusReason);
    else
        QTest::keyClick(spin, Qt::Key_Return);
    // The text is compared before the store, so the rounding must have happened as the edit ended.
    QCOMPARE(spin->text(), locale.toString(shown, 'f', decimals));
    QByteArray bytes(2, '\0');
    QVERIFY(page.form->store(TSection(bytes)));
    QCOMPARE(bytes.toHex(), saved.toHex());
}

void TstForm::textTakesWhatItsRecordKeeps_data()
{
    QTest::addColumn<int>("kind");
    // The room for the text behind its fixed start, in bytes: with "MD" and 3, "MDWWWW" ends as
    // "MDWWW", five characters in all.
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("start"); // the fixed start
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("typed"); // over the whole text; "paste:" pastes
    QTest::addColumn<QString>("shown"); // once the edit ends

    // Typed and pasted text differ: unsuitable keys are dropped one by one, so "шлюз-7" leaves
    // "-7", while a paste with one unsuitable character is refused whole and the text before
    // stays. In the UTF-8 row each é takes two bytes: three need 6, the limit is 5, and two are
    // kept.
    const struct
    {
        const char *name;
        TTextKind kind;
        int size;
        const char *start, *before, *typed, *shown;
    } rows[] = {
        {"Latin-1: Cyrillic and No. keys do nothing", TTextKind::Latin1, 64, "", "", "Пункт №7",
         " 7"},
        {"Latin-1: its own letters", TTextKind::Latin1, 64, "", "", "Grüße à", "Grüße à"},
        {"Latin-1: a paste it cannot keep", TTextKind::Latin1, 64, "", "R740", "paste:шлюз-7",
         "R740"},
        {"Latin-1: euros", TTextKind::Latin1, 64, "", "", "€€€€€€€€€€€€€€€€€€€€", ""},
        {"Latin-1: no more characters than bytes", TTextKind::Latin1, 4, "", "", "abcdef", "abcd"},
        {"host name: blanks", TTextKind::HostName, 16, "", "", "gw x", "gwx"},
        {"host name: a pasted newline", TTextKind::HostName, 16, "", "server", "paste:gw\nx",
         "server"},
        {"host name: Cyrillic", TTextKind::HostName, 16, "", "", "шлюз-7", "-7"},
        {"host name: 17 characters", TTextKind::HostName, 16, "", "", "hhhhhhhhhhhhhhhhh",
         "hhhhhhhhhhhhhhhh"},
        {"UTF-8: cut to its bytes as the edit ends", TTextKind::Utf8, 5, "", "", "ééé", "éé"},
        {"a fixed start stays", TTextKind::Latin1, 3, "MD", "MDM25", "WWWW", "MDM25"},
        {"typed with its start", TTextKind::Latin1, 3, "MD", "MDM25", "MDWWWW", "MDWWW"},
    };
    for (const auto &row : rows)
        QTest::newRow(row.name) << int(row.kind) << row.size << u(row.start) << u(row.before)
                                << u(row.typed) << u(row.shown);
}

// A text field takes what its record keeps, as typed or pasted: a key it
// cannot keep does nothing, and what it shows is what is stored.
void TstForm::textTakesWhatItsRecordKeeps()
{
    QFETCH(int, kind);
    QFETCH(int, size);
    QFETCH(QString, start);
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QLineEdit edit;
    // The limits are set before the starting text, so that text is already subject to them.
    TFieldValidator::hold(&edit, TTextKind(kind), size, start);
    edit.setText(before);
    edit.selectAll();
    const QString paste = QStringLiteral("paste:");
    // The prefix is a mark for the test and is cut off before the text goes to the clipboard.
    if (typed.startsWith(paste)) {
        QApplication::clipboard()->setText(typed.mid(paste.size()));
        edit.paste();
    } else {
        typeText(&edit, typed);
    }
    // Some limits act only as the edit ends, such as the cut to UTF-8 bytes, so the text is
    // compared after Return.
    QTest::keyClick(&edit, Qt::Key_Return);
    QCOMPARE(edit.text(), shown);
}

// Widgets, focus and the clipboard need a full QApplication, which this macro provides.
QTEST_MAIN(TstForm)
#include "tst_form.moc"
