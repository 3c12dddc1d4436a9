#include "guarded.h"
#include "tests/shell/formrow.h"

#include "kit/ttexts.h"
#include "pages/network/wdevphy.h"
#include "pages/network/wdevphymode.h"
#include "pages/network/wdevphyreg.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTabWidget>
#include <QtTest>

#include <memory>

namespace {

// The register rows as shown, with the record entry each one edits.
const struct
{
    const char *name;
    int entry;
} Rows[] = {{"SWSCR1", 2}, {"SWSCR2", 1}, {"SWSCR3", 0},
            {"MISR1", 3},  {"PHYSCR", 4}, {"PBO", 5}};
const int Numbers[] = {0x0B, 0x0A, 0x09, 0x12, 0x11, 0xAE};

// A record of the six values in entry order, with the given register numbers.
QByteArray record(const QList<int> &values, const int *numbers = Numbers)
{
    QByteArray out;
    for (int i = 0; i < 6; ++i) {
        for (int word : {numbers[i], values.at(i)}) {
            out.append(char(word & 0xFF));
            out.append(char(word >> 8));
        }
    }
    return out;
}

const QByteArray DefaultRecord = QByteArray::fromHex(
    "0B000000" "0A000400" "090001F8" "12002000" "11000B01" "AE000100");

struct Page
{
    Page(Guarded &section, int level)
        : win(new WDevPhy(nullptr, makePageId(16), section.view(), level))
    {
    }

    QLineEdit *reg(const char *name) const { return win->findChild<QLineEdit *>(name); }
    QComboBox *box(const char *name) const { return win->findChild<QComboBox *>(name); }
    QStringList tabTitles() const
    {
        QStringList titles;
        for (int i = 0; i < win->tabs()->count(); ++i)
            titles << win->tabs()->tabText(i);
        return titles;
    }
    // "SWSCR1=B801 SWSCR3=0060": the texts of the rows, as shown.
    QString registers() const
    {
        QStringList shown;
        for (const auto &row : Rows)
            shown << QLatin1String(row.name) + '=' + reg(row.name)->text();
        return shown.join(' ');
    }
    // The mode tab's three choices, as stored values "mdi neg pwr".
    QString modes() const
    {
        QStringList shown;
        for (const char *name : {"cbMdi", "cbNeg", "cbPwr"})
            shown << box(name)->currentData().toString();
        return shown.join(' ');
    }
    // "cbMdi=2" chooses a mode-tab item by its value; "PBO=0141" types a
    // register as the user does, over the whole field, a key at a time;
    // "PBO:=0141" pastes it over the field in one change. A typed text may
    // end with "+Return" or "+Tab": Return pressed, or the focus leaving.
    void act(const QString &action)
    {
        const QStringList parts = action.split('=');
        const bool paste = parts.at(0).endsWith(':');
        const QByteArray name = parts.at(0).toLatin1().replace(':', "");
        if (QComboBox *combo = box(name.constData())) {
            combo->setCurrentIndex(combo->findData(parts.at(1).toInt()));
            return;
        }
        QLineEdit *edit = reg(name.constData());
        QVERIFY2(edit, name.constData());
        const QString text = parts.at(1).section('+', 0, 0);
        const QString end = parts.at(1).section('+', 1);
        edit->selectAll();
        if (paste)
            edit->insert(text);
        else if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, text);
        if (end == QLatin1String("Return")) {
            QTest::keyClick(edit, Qt::Key_Return);
        } else if (end == QLatin1String("Tab")) {
            QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(edit, &out);
        }
    }
    void click(const char *text) { clickButton(win.get(), text); }

    std::unique_ptr<WDevPhy> win;
};

const char *const DefaultRegisters
    = "SWSCR1=F801 SWSCR2=0004 SWSCR3=0000 MISR1=0020 PHYSCR=010B PBO=0001";

quint16 entryValue(const QByteArray &record, int entry)
{
    return quint16(uchar(record.at(entry * 4 + 2)) | uchar(record.at(entry * 4 + 3)) << 8);
}

// A record as Page::registers and Page::modes give it when shown.
QString shownRegisters(const QByteArray &record)
{
    QStringList shown;
    for (const auto &row : Rows)
        shown << QLatin1String(row.name) + '='
                + QStringLiteral("%1")
                      .arg(entryValue(record, row.entry), 4, 16, QLatin1Char('0'))
                      .toUpper();
    return shown.join(' ');
}

QString shownModes(const QByteArray &record)
{
    const int s1 = entryValue(record, 2);
    const int s3 = entryValue(record, 0);
    const int mdi = (s1 & 0x4000) ? 0 : (s3 & 0x60) ? 2 : 1;
    return QStringLiteral("%1 %2 %3")
        .arg(mdi)
        .arg(s1 >> 11 & 7)
        .arg(entryValue(record, 5) >> 6 & 7);
}

// One edit of a field that the tabs share, in a form Page::act takes: a
// mode-tab choice, or a random SWSCR1, SWSCR3 or PBO value typed key by key,
// pasted, cut short and ended with Return or Tab, or cut short and left as
// it is being typed.
QString randomEdit(QRandomGenerator &random)
{
    if (random.bounded(5) < 2) {
        const struct
        {
            const char *name;
            int values;
        } boxes[] = {{"cbMdi", 3}, {"cbNeg", 8}, {"cbPwr", 5}};
        const auto &box = boxes[random.bounded(3)];
        return QStringLiteral("%1=%2").arg(box.name).arg(random.bounded(box.values));
    }
    const char *const names[] = {"SWSCR1", "SWSCR3", "PBO"};
    QString digits = QStringLiteral("%1").arg(random.bounded(0x10000), 4, 16, QLatin1Char('0'));
    digits = random.bounded(2) ? digits.toUpper() : digits;
    const QString name = QLatin1String(names[random.bounded(3)]);
    switch (random.bounded(10)) {
    case 0:
    case 1:
        return name + QStringLiteral(":=") + digits;
    case 2:
        return name + '=' + digits.left(1 + random.bounded(3)) + QStringLiteral("+Return");
    case 3:
        return name + '=' + digits.left(1 + random.bounded(3)) + QStringLiteral("+Tab");
    case 4:
        return name + '=' + digits.left(1 + random.bounded(3));
    default:
        return name + '=' + digits;
    }
}

} // namespace

class TstPhy : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void levelZeroWritesDefaults();
    void tabsByLevel_data();
    void tabsByLevel();
    void registerForm();
    void coupling_data();
    void coupling();
    void hiddenRegistersStillSave();
    void modeTabAnswersOnce();
    void loadDecodesInRecordOrder();
    void resetAndClose();
    void savedComesBackAsSaved();
};

void TstPhy::initTestCase()
{
    qRegisterMetaType<PhyMdi>();
    qRegisterMetaType<PhyNeg>();
    qRegisterMetaType<PhyPwr>();
}

void TstPhy::levelZeroWritesDefaults()
{
    Guarded section(24, '\xA5');
    Page page(section, 0);
    QVERIFY(!page.win->isVisible());
    QCOMPARE(page.win->tabs()->count(), 0);
    QCOMPARE(section.section(), DefaultRecord);
    QVERIFY(section.guardsIntact());
}

void TstPhy::tabsByLevel_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QStringList>("titles");
    const QStringList mode = {tr8("Режимы")};
    const QStringList both = {tr8("Режимы"), QStringLiteral("Register")};
    QTest::newRow("1") << 1 << mode;
    QTest::newRow("3") << 3 << mode;
    QTest::newRow("4") << 4 << both;
    QTest::newRow("5") << 5 << mode;
    QTest::newRow("8") << 8 << mode;
    QTest::newRow("11") << 11 << mode;
    QTest::newRow("12") << 12 << both;
}

void TstPhy::tabsByLevel()
{
    QFETCH(int, level);
    QFETCH(QStringList, titles);
    Guarded section(24);
    section.setSection(DefaultRecord);
    Page page(section, level);
    QCOMPARE(page.tabTitles(), titles);
}

void TstPhy::registerForm()
{
    Guarded section(24);
    section.setSection(DefaultRecord);
    Page page(section, 12);
    QWidget *tab = page.win->registerPage();
    QStringList labels;
    for (QLabel *label : tab->findChildren<QLabel *>())
        labels << label->text();
    QVERIFY(labels.contains(tr8("Регистры ETHERNET PHY")));
    QCOMPARE(labels.count(QStringLiteral("0x")), 6);
    // The rows top to bottom: SWSCR1, SWSCR2, SWSCR3, MISR1, PHYSCR, PBO.
    page.win->show();
    int above = -1;
    for (const auto &row : Rows) {
        QLineEdit *edit = page.reg(row.name);
        QCOMPARE(edit->inputMask(), QStringLiteral("HHHH"));
        QCOMPARE(edit->maxLength(), 4);
        QLabel *label = nullptr;
        for (QLabel *candidate : tab->findChildren<QLabel *>())
            label = candidate->text() == QLatin1String(row.name) ? candidate : label;
        QVERIFY2(label, row.name);
        QCOMPARE(label->y(), edit->y() + (edit->height() - label->height()) / 2);
        QVERIFY(edit->y() > above);
        above = edit->y();
    }
}

void TstPhy::coupling_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("actions");
    QTest::addColumn<QString>("shown"); // the registers that differ from the defaults
    QTest::addColumn<QString>("modes");
    QTest::addColumn<QList<int>>("saved"); // the six values in entry order

    const QByteArray zeros = record({0, 0, 0, 0, 0, 0});
    QTest::newRow("defaults") << DefaultRecord << "" << "" << "0 7 0"
                              << QList<int>({0x0000, 0x0004, 0xF801, 0x0020, 0x010B, 0x0001});
    QTest::newRow("all zero: straight, speed 0, 150 m")
        << zeros << "" << "SWSCR1=0000 SWSCR2=0000 MISR1=0000 PHYSCR=0000 PBO=0000"
        << "1 0 0" << QList<int>({0, 0, 0, 0, 0, 0});
    // Register numbers are taken by position and written fixed.
    const int otherNumbers[] = {1, 2, 3, 4, 5, 6};
    QTest::newRow("other register numbers")
        << record({0x0000, 0x0004, 0xF801, 0x0020, 0x010B, 0x0001}, otherNumbers) << "" << ""
        << "0 7 0" << QList<int>({0x0000, 0x0004, 0xF801, 0x0020, 0x010B, 0x0001});

    // From the mode tab into the registers.
    QTest::newRow("crossed") << DefaultRecord << "cbMdi=2" << "SWSCR1=B801 SWSCR3=0060"
                             << "2 7 0"
                             << QList<int>({0x0060, 0x0004, 0xB801, 0x0020, 0x010B, 0x0001});
    QTest::newRow("crossed, straight") << DefaultRecord << "cbMdi=2 cbMdi=1" << "SWSCR1=B801"
                                       << "1 7 0"
                                       << QList<int>({0, 4, 0xB801, 0x20, 0x10B, 1});
    QTest::newRow("crossed, straight, automatic")
        << DefaultRecord << "cbMdi=2 cbMdi=1 cbMdi=0" << "" << "0 7 0"
        << QList<int>({0, 4, 0xF801, 0x20, 0x10B, 1});
    // SWSCR1 is written first: the mode tab sees crossed in passing, the
    // user's straight stands.
    QTest::newRow("straight from automatic with a crossed bit")
        << record({0x0020, 4, 0xF801, 0x20, 0x10B, 1}) << "cbMdi=1" << "SWSCR1=B801"
        << "1 7 0" << QList<int>({0, 4, 0xB801, 0x20, 0x10B, 1});
    QTest::newRow("automatic keeps other bits")
        << record({0xFFFF, 4, 0x3801, 0x20, 0x10B, 1}) << "cbMdi=0"
        << "SWSCR1=7801 SWSCR3=FF9F" << "0 7 0"
        << QList<int>({0xFF9F, 4, 0x7801, 0x20, 0x10B, 1});
    QTest::newRow("speed 3") << DefaultRecord << "cbNeg=3" << "SWSCR1=D801" << "0 3 0"
                             << QList<int>({0, 4, 0xD801, 0x20, 0x10B, 1});
    QTest::newRow("level 140 m") << DefaultRecord << "cbPwr=4" << "PBO=0101" << "0 7 4"
                                 << QList<int>({0, 4, 0xF801, 0x20, 0x10B, 0x101});
    QTest::newRow("level 5 m keeps other bits")
        << record({0, 4, 0xF801, 0x20, 0x10B, 0xFFFF}) << "cbPwr=1" << "PBO=FE7F" << "0 7 1"
        << QList<int>({0, 4, 0xF801, 0x20, 0x10B, 0xFE7F});

    // From the registers into the mode tab.
    QTest::newRow("typed SWSCR1: speed 3") << DefaultRecord << "SWSCR1=D801" << "SWSCR1=D801"
                                           << "0 3 0"
                                           << QList<int>({0, 4, 0xD801, 0x20, 0x10B, 1});
    QTest::newRow("typed SWSCR1: forced, straight")
        << DefaultRecord << "SWSCR1=0801" << "SWSCR1=0801" << "1 1 0"
        << QList<int>({0, 4, 0x0801, 0x20, 0x10B, 1});
    // One crossed bit reads as crossed; the answer sets both.
    QTest::newRow("typed SWSCR3 bit 5, forced") << zeros << "SWSCR3=0020"
                                                << "SWSCR1=0000 SWSCR2=0000 SWSCR3=0060 MISR1=0000 PHYSCR=0000 PBO=0000"
                                                << "2 0 0" << QList<int>({0x60, 0, 0, 0, 0, 0});
    QTest::newRow("loaded SWSCR3 bit 6, forced")
        << record({0x0040, 4, 0x3801, 0x20, 0x10B, 1}) << "" << "SWSCR1=3801 SWSCR3=0060"
        << "2 7 0" << QList<int>({0x60, 4, 0x3801, 0x20, 0x10B, 1});
    QTest::newRow("typed SWSCR3 bit 5, automatic")
        << DefaultRecord << "SWSCR3=0020" << "SWSCR3=0020" << "0 7 0"
        << QList<int>({0x20, 4, 0xF801, 0x20, 0x10B, 1});
    // A level without a choice selects the first one, "5 м", which answers 1.
    QTest::newRow("typed PBO level 5") << DefaultRecord << "PBO=0141" << "PBO=0041" << "0 7 1"
                                       << QList<int>({0, 4, 0xF801, 0x20, 0x10B, 0x41});
    // With "5 м" already shown the level is brought to it all the same, and
    // one crossed bit to both with crossed already shown: what is saved is
    // what a reopened window shows.
    QTest::newRow("pasted PBO level 5 over 5 m")
        << DefaultRecord << "cbPwr=1 PBO:=0141" << "PBO=0041" << "0 7 1"
        << QList<int>({0, 4, 0xF801, 0x20, 0x10B, 0x41});
    QTest::newRow("typed SWSCR3 bit 5 over crossed")
        << record({0x60, 4, 0x3801, 0x20, 0x10B, 1}) << "SWSCR3=4A22"
        << "SWSCR1=3801 SWSCR3=4A62" << "2 7 0"
        << QList<int>({0x4A62, 4, 0x3801, 0x20, 0x10B, 1});
    QTest::newRow("loaded PBO level 7") << record({0, 4, 0xF801, 0x20, 0x10B, 0x01C3}) << ""
                                        << "PBO=0043" << "0 7 1"
                                        << QList<int>({0, 4, 0xF801, 0x20, 0x10B, 0x43});
    // Typed key by key, a register is decoded once it is whole: what is
    // still being typed passes through levels 5-7 ("3CD", "1D0") or a single
    // crossed bit ("20") without being rewritten.
    const QByteArray forced = record({0, 4, 0x3801, 0x20, 0x10B, 1});
    QTest::newRow("typed PBO 3CDC: 100 m") << DefaultRecord << "PBO=3CDC" << "PBO=3CDC"
                                           << "0 7 3"
                                           << QList<int>({0, 4, 0xF801, 0x20, 0x10B, 0x3CDC});
    QTest::newRow("typed PBO 1D02: 140 m") << DefaultRecord << "PBO=1D02" << "PBO=1D02"
                                           << "0 7 4"
                                           << QList<int>({0, 4, 0xF801, 0x20, 0x10B, 0x1D02});
    QTest::newRow("typed PBO 0C41: 5 m") << DefaultRecord << "PBO=0C41" << "PBO=0C41"
                                         << "0 7 1"
                                         << QList<int>({0, 4, 0xF801, 0x20, 0x10B, 0x0C41});
    QTest::newRow("typed SWSCR1 1801: forced, straight, speed 3")
        << DefaultRecord << "SWSCR1=1801" << "SWSCR1=1801" << "1 3 0"
        << QList<int>({0, 4, 0x1801, 0x20, 0x10B, 1});
    QTest::newRow("typed SWSCR1 2801 over a crossed bit: crossed, speed 5")
        << record({0x20, 4, 0xF801, 0x20, 0x10B, 1}) << "SWSCR1=2801"
        << "SWSCR1=2801 SWSCR3=0060" << "2 5 0"
        << QList<int>({0x60, 4, 0x2801, 0x20, 0x10B, 1});
    QTest::newRow("typed SWSCR3 2000, forced: straight")
        << forced << "SWSCR3=2000" << "SWSCR1=3801 SWSCR3=2000" << "1 7 0"
        << QList<int>({0x2000, 4, 0x3801, 0x20, 0x10B, 1});
    QTest::newRow("typed SWSCR3 0860, forced: crossed")
        << forced << "SWSCR3=0860" << "SWSCR1=3801 SWSCR3=0860" << "2 7 0"
        << QList<int>({0x0860, 4, 0x3801, 0x20, 0x10B, 1});
    // A whole level 7 still selects "5 м", and PBO follows.
    QTest::newRow("typed PBO 01C3: level 7") << DefaultRecord << "PBO=01C3" << "PBO=0043"
                                             << "0 7 1"
                                             << QList<int>({0, 4, 0xF801, 0x20, 0x10B, 0x43});
    // Editing finished with fewer digits: the value its digits form is whole,
    // and shows as its four digits.
    QTest::newRow("typed PBO 3CD, Return: level 7")
        << DefaultRecord << "PBO=3CD+Return" << "PBO=024D" << "0 7 1"
        << QList<int>({0, 4, 0xF801, 0x20, 0x10B, 0x024D});
    QTest::newRow("typed PBO 1D over 140 m, focus out: 150 m")
        << record({0, 4, 0xF801, 0x20, 0x10B, 0x0101}) << "PBO=1D+Tab"
        << "PBO=001D"
        << "0 7 0" << QList<int>({0, 4, 0xF801, 0x20, 0x10B, 0x001D});
    QTest::newRow("typed SWSCR1 3, Return: forced, speed 0")
        << DefaultRecord << "SWSCR1=3+Return"
        << "SWSCR1=0003"
        << "1 0 0" << QList<int>({0, 4, 0x0003, 0x20, 0x10B, 1});
    // Rows without mode bits stay as typed; a partly filled field is the
    // number its digits form.
    QTest::newRow("typed MISR1, two digits") << DefaultRecord << "MISR1=12" << "MISR1=12"
                                             << "0 7 0"
                                             << QList<int>({0, 4, 0xF801, 0x12, 0x10B, 1});
    QTest::newRow("emptied PHYSCR, lower case SWSCR2")
        << DefaultRecord << "PHYSCR= SWSCR2=c8" << "SWSCR2=c8 PHYSCR=" << "0 7 0"
        << QList<int>({0, 0xC8, 0xF801, 0x20, 0, 1});
}

void TstPhy::coupling()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, actions);
    QFETCH(QString, shown);
    QFETCH(QString, modes);
    QFETCH(QList<int>, saved);
    Guarded section(24);
    section.setSection(stored);
    Page page(section, 12);
    for (const QString &action : actions.split(' ', Qt::SkipEmptyParts))
        page.act(action);

    QString expected = QString::fromLatin1(DefaultRegisters);
    for (const QString &change : shown.split(' ', Qt::SkipEmptyParts)) {
        const QString name = change.section('=', 0, 0);
        expected.replace(QRegularExpression(name + QStringLiteral("=\\w*")), change);
    }
    QCOMPARE(page.registers(), expected);
    QCOMPARE(page.modes(), modes);
    page.click("Сохранить");
    QCOMPARE(section.section(), record(saved));
    QVERIFY(section.guardsIntact());
}

// At the user level the register tab is out of the window, yet it loads,
// follows the mode tab and writes the whole record.
void TstPhy::hiddenRegistersStillSave()
{
    const int zeroNumbers[6] = {};
    Guarded section(24);
    section.setSection(record({0x1214, 0x5678, 0x3801, 0x9ABC, 0xDEF0, 0x0081}, zeroNumbers));
    Page page(section, 1);
    QVERIFY(!page.win->registerPage()->isVisible());
    QCOMPARE(page.modes(), QStringLiteral("1 7 2"));
    page.act(QStringLiteral("cbMdi=2"));
    page.act(QStringLiteral("cbNeg=5"));
    QSignalSpy closed(page.win.get(), SIGNAL(sgClose(int)));
    page.click("Сохранить");
    QCOMPARE(closed.count(), 1);
    QCOMPARE(section.section(), record({0x1274, 0x5678, 0x2801, 0x9ABC, 0xDEF0, 0x0081}));
}

// The mode tab on its own: a slot announces only a change of selection.
void TstPhy::modeTabAnswersOnce()
{
    QTabWidget tabs;
    tabs.resize(380, 300);
    WDevPhyMode mode(&tabs, 1);
    QCOMPARE(mode.objectName(), tr8("Режимы"));
    QSignalSpy mdi(&mode, SIGNAL(sgMdi(PhyMdi)));
    QSignalSpy pwr(&mode, SIGNAL(sgPwr(PhyPwr)));
    mode.slMdi(PhyMdiAuto);
    QCOMPARE(mdi.count(), 0);
    mode.slMdi(PhyMdiCrossed);
    QCOMPARE(mdi.count(), 1);
    QCOMPARE(mdi.at(0).at(0).value<PhyMdi>(), PhyMdiCrossed);
    // A level without a choice selects the first, "5 м", and announces it.
    mode.slPwr(PhyPwr(6));
    QCOMPARE(pwr.count(), 1);
    QCOMPARE(pwr.at(0).at(0).value<PhyPwr>(), PhyPwr5m);
    mode.slPwr(PhyPwr(7));
    QCOMPARE(pwr.count(), 1);
    QCOMPARE(mode.findChild<QComboBox *>("cbPwr")->currentText(), tr8("5 м"));
    // The defaults are announced even where nothing changed.
    mode.slPwr(PhyPwr150m);
    mdi.clear();
    pwr.clear();
    QSignalSpy neg(&mode, SIGNAL(sgNeg(PhyNeg)));
    mode.setDefaults();
    QCOMPARE(mdi.count(), 2); // the change back to automatic, then the default
    QCOMPARE(neg.count(), 1);
    QCOMPARE(pwr.count(), 1);
    QCOMPARE(neg.at(0).at(0).value<PhyNeg>(), PhyNegAny);
    uchar bytes[24] = {};
    QVERIFY(mode.store(bytes));
    QCOMPARE(QByteArray(reinterpret_cast<char *>(bytes), 24), QByteArray(24, '\0'));
}

// Entries are loaded 0 to 5: SWSCR3 is decoded against the SWSCR1 still
// shown (automatic), then SWSCR1 settles the cable mode; a forced cable never
// passes through straight on its way to crossed.
void TstPhy::loadDecodesInRecordOrder()
{
    QTabWidget tabs;
    tabs.resize(380, 300);
    WDevPhyReg reg(&tabs, 12);
    QSignalSpy mdi(&reg, SIGNAL(sgMdi(PhyMdi)));
    QSignalSpy neg(&reg, SIGNAL(sgNeg(PhyNeg)));
    const QByteArray stored = record({0x0060, 4, 0x3801, 0x20, 0x10B, 1});
    reg.load(reinterpret_cast<const uchar *>(stored.constData()));
    QList<int> modes;
    for (const QList<QVariant> &args : qAsConst(mdi))
        modes << int(args.at(0).value<PhyMdi>());
    QCOMPARE(modes, QList<int>({PhyMdiAuto, PhyMdiCrossed}));
    QCOMPARE(neg.count(), 1);
    QCOMPARE(neg.at(0).at(0).value<PhyNeg>(), PhyNegAny);
}

void TstPhy::resetAndClose()
{
    const QByteArray stored = record({0x0060, 0x1111, 0x2001, 0x2222, 0x3333, 0x00C1});
    Guarded section(24);
    section.setSection(stored);
    Page page(section, 4);
    QCOMPARE(page.modes(), QStringLiteral("2 4 3"));
    page.click("Сброс");
    QCOMPARE(page.registers(), QString::fromLatin1(DefaultRegisters));
    QCOMPARE(page.modes(), QStringLiteral("0 7 0"));
    QCOMPARE(section.section(), stored);
    QSignalSpy closed(page.win.get(), SIGNAL(sgClose(int)));
    page.click("Закрыть");
    QCOMPARE(closed.count(), 1);
    QCOMPARE(section.section(), stored);
    page.click("Сохранить");
    QCOMPARE(section.section(), DefaultRecord);
}

// Whatever the order of the edits, what a save writes is what the window
// shows after it, what a reopened window shows, and what an unchanged save of
// that one writes again. The reopened window takes the next round's edits.
void TstPhy::savedComesBackAsSaved()
{
    QRandomGenerator random(7126);
    Guarded section(24);
    section.setSection(DefaultRecord);
    auto page = std::make_unique<Page>(section, 12);
    for (int round = 0; round < 300; ++round) {
        QStringList edits;
        for (int i = 1 + random.bounded(4); i > 0; --i)
            edits << randomEdit(random);
        for (const QString &edit : qAsConst(edits))
            page->act(edit);
        page->click("Сохранить");
        const QByteArray saved = section.section();
        const QByteArray what = QStringLiteral("round %1: %2, saved %3")
                                    .arg(round)
                                    .arg(edits.join(' '), QString::fromLatin1(saved.toHex()))
                                    .toUtf8();
        QVERIFY2(page->registers() == shownRegisters(saved),
                 what + " shown " + page->registers().toUtf8());
        QVERIFY2(page->modes() == shownModes(saved), what + " modes " + page->modes().toUtf8());

        auto reopened = std::make_unique<Page>(section, 12);
        QVERIFY2(reopened->registers() == shownRegisters(saved),
                 what + " reopened " + reopened->registers().toUtf8());
        QVERIFY2(reopened->modes() == shownModes(saved),
                 what + " modes " + reopened->modes().toUtf8());
        reopened->click("Сохранить");
        QVERIFY2(section.section() == saved, what + " saved again " + section.section().toHex());
        QVERIFY(section.guardsIntact());
        page = std::move(reopened);
    }
}

QTEST_MAIN(TstPhy)
#include "tst_wdevphy.moc"
