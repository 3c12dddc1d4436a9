#include "kit/tform.h"
#include "kit/tipaddredit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QtTest>

#include <memory>

namespace {

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// A page with one form on it.
struct Page
{
    explicit Page(const QList<TField> &fields, int level = 1)
        : widget(TForm::newPage())
        , form(new TForm(widget.get(), level))
    {
        form->add(fields);
    }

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
};

void TstForm::encodings_data()
{
    QTest::addColumn<QByteArray>("stored"); // the record, 8 bytes
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("shown"); // what the control shows
    QTest::addColumn<QByteArray>("saved"); // the record after a store of what it shows

    QTest::newRow("u16 spin") << QByteArray("\0\x34\x12\0\0\0\0\0", 8) << 0 << "4660"
                              << QByteArray("\0\x34\x12\0\0\0\0\0", 8);
    QTest::newRow("u16 spin held to its range")
        << QByteArray("\0\0\0\0\0\0\0\0", 8) << 0 << "1" << QByteArray("\0\x01\0\0\0\0\0\0", 8);
    QTest::newRow("u32 big-endian spin") << QByteArray("\0\0\0\x01\x02\0\0\0", 8) << 1 << "258"
                                         << QByteArray("\0\0\0\x01\x02\0\0\0", 8);
    QTest::newRow("combo: a value not offered stores the first")
        << QByteArray("\x07\0\0\0\0\0\0\0", 8) << 2 << "five"
        << QByteArray("\x05\0\0\0\0\0\0\0", 8);
    QTest::newRow("combo value") << QByteArray("\x09\0\0\0\0\0\0\0", 8) << 2 << "nine"
                                 << QByteArray("\x09\0\0\0\0\0\0\0", 8);
    QTest::newRow("check: bit 0 read, 1 written")
        << QByteArray("\0\0\0\0\0\0\0\xFF", 8) << 3 << "on" << QByteArray("\0\0\0\0\0\0\0\x01", 8);
    QTest::newRow("check: 0xFE is off")
        << QByteArray("\0\0\0\0\0\0\0\xFE", 8) << 3 << "off" << QByteArray("\0\0\0\0\0\0\0\0", 8);
    QTest::newRow("check on bit 4 keeps the other bits")
        << QByteArray("\0\0\0\0\0\0\x3F\0", 8) << 4 << "on" << QByteArray("\0\0\0\0\0\0\x3F\0", 8);
    QTest::newRow("Latin-1 text, zero-filled")
        << QByteArray("ab\0zz\0\0\0", 8) << 5 << "ab" << QByteArray("ab\0\0\0\0\0\0", 8);
    QTest::newRow("Latin-1 text that fills its field")
        << QByteArray("abcdef\0\0", 8) << 5 << "abcdef" << QByteArray("abcdef\0\0", 8);
    QTest::newRow("UTF-16 text") << QByteArray("\x2F\x04\x31\x04\0\0\x55\x55", 8) << 6 << u("Яб")
                                 << QByteArray("\x2F\x04\x31\x04\0\0\x55\x55", 8);
    QTest::newRow("IPv4 address") << QByteArray("\x0A\x01\xA8\xC0\0\0\0\0", 8) << 7
                                  << "192.168.1.10" << QByteArray("\x0A\x01\xA8\xC0\0\0\0\0", 8);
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
    };
    // One field at a time: the others would write the same bytes.
    Page page({fields.at(field)});
    QByteArray bytes = stored;
    const TSection record(bytes);
    page.form->load(record);

    QWidget *control = page.form->control(QLatin1String(fields.at(field).key));
    QVERIFY(control);
    QString text;
    if (auto *spin = qobject_cast<QSpinBox *>(control))
        text = QString::number(spin->value());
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
    page.form->onStore([&](const TSection &work) {
        hookRan = true;
        seen = work.u8(0);
        work.setU8(5, 0xAA);
        return !hookRefuses;
    });
    QByteArray bytes(6, '\x11');
    const QByteArray before = bytes;
    page.form->control<QSpinBox>("spin")->setValue(77);
    page.form->control<TIpAddrEdit>("address")->setText(badAddress ? QStringLiteral("1.2.3.999")
                                                                   : QStringLiteral("1.2.3.4"));
    const bool accepted = page.form->store(TSection(bytes));
    QCOMPARE(accepted, !badAddress && !hookRefuses);
    QCOMPARE(hookRan, !badAddress);
    if (hookRan)
        QCOMPARE(seen, 77); // the fields have run first
    if (accepted)
        QCOMPARE(bytes, QByteArray("\x4D\x04\x03\x02\x01\xAA", 6));
    else
        QCOMPARE(bytes, before);
}

void TstForm::hiddenFieldsStillStore()
{
    const QList<TField> fields = {
        TField::spin("always", QStringLiteral("always"), 0, TEncoding::U8, 0, 99),
        TField::spin("service", QStringLiteral("service"), 1, TEncoding::U8, 0, 99)
            .shownAt(NetServiceLevels)
            .inGroup(1),
    };
    for (int level : {1, 4, 5, 12}) {
        Page page(fields, level);
        const bool shown = level == 4 || level == 12;
        auto *service = page.form->control<QSpinBox>("service");
        QCOMPARE(service->objectName(), QStringLiteral("service"));
        QCOMPARE(service->isHidden(), !shown);
        QCOMPARE(service->isEnabled(), shown);
        // A row of its own, with its label, only where it is shown.
        QStringList labels;
        for (QLabel *label : page.widget->findChildren<QLabel *>())
            labels << label->text();
        QCOMPARE(labels.contains(QStringLiteral("service")), shown);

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
    page.form->onDefaults([&] {
        order << QStringLiteral("defaults:") + page.form->control<QLineEdit>("name")->text();
    });
    page.form->onLoad([&](const TSection &record) {
        order << QStringLiteral("load:") + QString::number(record.u16(0));
    });
    page.form->setDefaults();
    QCOMPARE(page.form->control<QSpinBox>("spin")->value(), 7);
    QByteArray bytes("\x09\0wxyz", 6);
    page.form->load(TSection(bytes));
    QCOMPARE(order, QStringList({"defaults:abc", "load:9"}));
    QCOMPARE(page.form->control<QLineEdit>("name")->text(), QStringLiteral("wxyz"));
    // Two groups: two grid parts of the page.
    QCOMPARE(page.widget->layout()->count(), 2);
}

QTEST_MAIN(TstForm)
#include "tst_form.moc"
