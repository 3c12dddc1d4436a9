// What a user types into a field of any registered editor kind is what comes
// back: every text, hexadecimal and number field a user can reach at a
// level, given what a user mistypes (letters its record cannot keep, a blank,
// a pasted newline, one character too many, an emptied field, a number past
// its top), shows once the edit ends what the reopened window shows, or the
// save is refused with the warning.

#include "pagerig.h"
#include "typicaledits.h"
#include "typing.h"

#include "kit/thex.h"
#include "kit/tstepped.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QtTest>

#include <functional>

using namespace pagerig;

namespace {

const int Levels[] = {1, 4, 7, 12};

enum class Class { Text, Hex, Number };

// What a user does to one field, the edit ended with Return.
struct Probe
{
    const char *name;
    Class fields;
    std::function<void(QWidget *field)> act;
};

QLineEdit *editOf(QWidget *field)
{
    return qobject_cast<QLineEdit *>(field);
}

void retype(QWidget *field, const QString &text)
{
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(field))
        spin->selectAll();
    else
        editOf(field)->selectAll();
    typeText(field, text);
}

QString over(QWidget *field, QChar c)
{
    return QString(editOf(field)->maxLength() + 1, c);
}

// One past the top, in the field's own unit.
QString pastTop(QWidget *field)
{
    if (auto *spin = qobject_cast<QSpinBox *>(field))
        return QString::number(qint64(spin->maximum()) + 1);
    return QString::number(qint64(qobject_cast<QDoubleSpinBox *>(field)->maximum()) + 1);
}

const QList<Probe> &probes()
{
    static const QList<Probe> list = {
        {"Cyrillic", Class::Text, [](QWidget *f) { retype(f, QString::fromUtf8("Пункт №7")); }},
        {"euros", Class::Text, [](QWidget *f) { retype(f, QString(20, QChar(0x20AC))); }},
        {"a blank", Class::Text, [](QWidget *f) { retype(f, QStringLiteral("a b")); }},
        {"a pasted newline", Class::Text,
         [](QWidget *f) {
             QApplication::clipboard()->setText(QStringLiteral("gw\nx"));
             editOf(f)->selectAll();
             editOf(f)->paste();
         }},
        {"one too many", Class::Text, [](QWidget *f) { retype(f, over(f, 'W')); }},
        {"emptied", Class::Hex,
         [](QWidget *f) {
             editOf(f)->selectAll();
             QTest::keyClick(f, Qt::Key_Delete);
         }},
        {"one digit too many", Class::Hex, [](QWidget *f) { retype(f, over(f, 'F')); }},
        {"emptied", Class::Number,
         [](QWidget *f) {
             static_cast<QAbstractSpinBox *>(f)->selectAll();
             QTest::keyClick(f, Qt::Key_Delete);
         }},
        {"past its top", Class::Number, [](QWidget *f) { retype(f, pastTop(f)); }},
    };
    return list;
}

// Reached on the screen or on a tab that can be brought to the front.
bool reached(QWidget *widget, QWidget *root)
{
    return widget->isEnabledTo(root) && shown(widget, root);
}

bool isStepped(QWidget *field)
{
    return dynamic_cast<TStepSpinBox *>(field) || dynamic_cast<TStepDoubleSpinBox *>(field);
}

// Every field of a class in the window, in the order built; reached or not,
// so that the same index names the same field in a reopened window.
QList<QWidget *> fieldsOf(QWidget *root, Class fields)
{
    QList<QWidget *> found;
    if (fields == Class::Number) {
        for (QAbstractSpinBox *spin : root->findChildren<QAbstractSpinBox *>()) {
            if (qobject_cast<QSpinBox *>(spin) || qobject_cast<QDoubleSpinBox *>(spin))
                found << spin;
        }
        return found;
    }
    for (QLineEdit *edit : root->findChildren<QLineEdit *>()) {
        if (qobject_cast<QAbstractSpinBox *>(edit->parentWidget()))
            continue;
        const bool hex = THexWholeValue::of(edit);
        // An address is no text: its mask takes digits only.
        if (fields == Class::Hex ? hex : !hex && edit->inputMask().isEmpty())
            found << edit;
    }
    return found;
}

bool changeable(QWidget *field, QWidget *root)
{
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(field))
        return !spin->isReadOnly() && reached(field, root);
    return !editOf(field)->isReadOnly() && reached(field, root);
}

QString textOf(QWidget *field)
{
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(field))
        return spin->text();
    return editOf(field)->text();
}

// The field by its object name and its page's (a tab's title).
QString nameOf(QWidget *field, QWidget *root)
{
    QStringList path;
    for (QWidget *w = field; w && w != root; w = w->parentWidget()) {
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            path.prepend(w->objectName());
    }
    return path.join(QLatin1Char('/'));
}

void toFront(QWidget *field)
{
    for (QWidget *w = field; w && w->parentWidget(); w = w->parentWidget()) {
        auto *tabs = qobject_cast<QTabWidget *>(w->parentWidget()->parentWidget());
        if (qobject_cast<QStackedWidget *>(w->parentWidget()) && tabs && tabs->indexOf(w) >= 0)
            tabs->setCurrentWidget(w);
    }
}

QString topText(QWidget *field)
{
    QLocale locale = field->locale();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    if (auto *spin = qobject_cast<QSpinBox *>(field))
        return spin->prefix() + locale.toString(spin->maximum()) + spin->suffix();
    auto *spin = qobject_cast<QDoubleSpinBox *>(field);
    return spin->prefix() + locale.toString(spin->maximum(), 'f', spin->decimals())
        + spin->suffix();
}

} // namespace

class TstPageFields : public QObject, public PageRig
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void typedIsKept_data();
    void typedIsKept();

private:
    // The probe on the fields of those indexes (all that can be changed when
    // empty); the faults found, each a line.
    QStringList probe(int id, int level, const Probe &probe, QList<int> only = {});

    QMap<int, QByteArray> editedAt;
};

void TstPageFields::initTestCase()
{
    QVERIFY(startRig());
    const QByteArray fresh = newConfiguration();
    for (int level : Levels) {
        editedAt.insert(level, withTypicalEdits(*this, fresh, level));
        QVERIFY(!editedAt.value(level).isEmpty());
    }
}

void TstPageFields::cleanupTestCase()
{
    stopRig();
}

QStringList TstPageFields::probe(int id, int level, const Probe &probe, QList<int> only)
{
    Image image(editedAt.value(level));
    QPointer<WWinSub> window = show(id, level, image);
    if (!window)
        return {QStringLiteral("nothing opens")};
    const QList<QWidget *> fields = fieldsOf(window, probe.fields);
    if (only.isEmpty()) {
        for (int i = 0; i < fields.size(); ++i) {
            if (changeable(fields.at(i), window))
                only << i;
        }
    }
    QStringList faults;
    QMap<int, QString> before;
    for (int i : qAsConst(only)) {
        QWidget *field = fields.at(i);
        before.insert(i, textOf(field));
        toFront(field);
        probe.act(field);
        QTest::keyClick(field, Qt::Key_Return);
    }
    // Shown once every edit ended: a field that mirrors another follows it.
    QMap<int, QString> shownText;
    QMap<int, QString> names;
    for (int i : qAsConst(only)) {
        QWidget *field = fields.at(i);
        shownText.insert(i, textOf(field));
        names.insert(i, nameOf(field, window));
        if (probe.fields == Class::Number && isStepped(field)
            && QString::fromLatin1(probe.name) == QLatin1String("past its top")
            && textOf(field) != topText(field) && textOf(field) != before.value(i))
            faults << QStringLiteral("%1 shows %2 for %3 past its top %4")
                          .arg(names.value(i), textOf(field), pastTop(field), topText(field));
    }
    if (only.isEmpty()) {
        delete window.data();
        return faults;
    }
    refusals = 0;
    bool closed = false;
    connect(window, &WWinSub::sgClose, this, [&closed] { closed = true; });
    QMetaObject::invokeMethod(window, "slSave");
    delete window.data();
    if (refusals > 0) {
        // Refused with the warning: what was typed is not kept, as shown.
        // Each field alone then, to find one kept other than shown.
        if (only.size() > 1) {
            for (int i : qAsConst(only))
                faults << this->probe(id, level, probe, {i});
        }
        return faults;
    }
    if (!closed || !image.guardsIntact())
        return faults << QStringLiteral("the window stayed open or wrote past its image");

    QPointer<WWinSub> reopened = show(id, level, image);
    const QList<QWidget *> again = fieldsOf(reopened, probe.fields);
    for (int i : qAsConst(only)) {
        const QString back = i < again.size() ? textOf(again.at(i)) : QStringLiteral("(none)");
        if (back != shownText.value(i))
            faults << QStringLiteral("%1 showed \"%2\", reopens as \"%3\"")
                          .arg(names.value(i), shownText.value(i), back);
    }
    delete reopened.data();
    return faults;
}

void TstPageFields::typedIsKept_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("level");
    for (int id : editorIds()) {
        for (int level : Levels) {
            if (listedAt(*pages.row(pageKind(id)), pageIndex(id), level))
                QTest::newRow(qPrintable(kindName(id) + QStringLiteral(" level %1").arg(level)))
                    << id << level;
        }
    }
}

void TstPageFields::typedIsKept()
{
    QFETCH(int, id);
    QFETCH(int, level);
    QStringList faults;
    for (const Probe &each : probes()) {
        for (const QString &fault : probe(id, level, each))
            faults << QStringLiteral("%1: %2").arg(QLatin1String(each.name), fault);
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TstPageFields)
#include "tst_pagefields.moc"
