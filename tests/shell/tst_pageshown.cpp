// What a window shows is what it stores: every registered editor kind, at
// levels 1, 4 and 12, on a new configuration and on random bytes, gets a walk
// of edits made as a user makes them (typed key by key or pasted, the edit
// ended by Return, Tab, another control or the save, a choice changed and
// changed back, a tab left and returned to). Before "Сохранить" every control
// of every tab is read as shown; the window is saved with its button and
// opened again on what it stored, and every control must show the same.

#include "pagerig.h"

#include "kit/tipaddredit.h"
#include "kit/tpagekind.h"
#include "pages/network/wdevnetchlcp.h"
#include "pages/network/wdevnetchtcp.h"

#include <QAbstractSlider>
#include <QClipboard>
#include <QDateTimeEdit>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QtTest>

using namespace pagerig;

namespace {

const int Levels[] = {1, 4, 12};
const int Rounds = 2; // of edits and a save, per window

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// What differs between the shown and the reopened window by rule, not by
// fault. A GM model number is stored without its first two characters and
// shown again behind "MD", and so is the model it names. "Показать пароль"
// and the board page's box that lets the description be edited store
// nothing. A greyed control whose value its record does not keep shows what
// the load puts in its place: a server's destination (none is stored), a
// channel's own addresses under DHCP (stored as 0), the decoder's time of the
// other mode, the level of an input that is off (stored as "off").
// Hexadecimal fields come back in upper case, and a Latin-1 field keeps "?"
// for a character it cannot hold (shownValue reads both so).
struct Rewrite
{
    int kind; // -1: any
    const char *tab; // the tab's text, or null for any
    const char *key; // the control's object name
    int from; // the text compared from this character; -1: not at all
    bool greyedOnly; // only while the control is greyed
};
const Rewrite Rewrites[] = {
    {PageRadio, nullptr, "number", 2, false},
    {PageRadio, nullptr, "model", -1, false},
    {PageUser, nullptr, "chkShow", -1, false},
    {PageBoard, nullptr, "chkText", -1, false},
    {-1, "LCP", "editAddrDst", -1, true},
    {-1, "LCP", "spinPortDst", -1, true},
    {-1, "TCP", "editAddrDst", -1, true},
    {-1, "TCP", "spinPortDst", -1, true},
    {-1, "IP", "editAddr", -1, true},
    {-1, "IP", "editMask", -1, true},
    {-1, "IP", "editGate", -1, true},
    {PageDecoder, nullptr, "spinBuffer", -1, true},
    {PageDecoder, nullptr, "spinLimit", -1, true},
    {PageCodecInp, nullptr, "in1Level", -1, true},
    {PageCodecInp, nullptr, "in1LevelDb", -1, true},
    {PageCodecInp, nullptr, "in2Level", -1, true},
    {PageCodecInp, nullptr, "in2LevelDb", -1, true},
};

// A choice of check boxes that the user may leave with none checked (the AGC
// page's "Порог"): the record then keeps the choice it had, which reopening
// shows checked. Its boxes are compared only when one was checked before the
// save.
struct OpenChoice
{
    int kind;
    const char *prefix; // of the boxes' object names
};
const OpenChoice OpenChoices[] = {
    {PageCodecInp, "agcThreshold"},
};

// Where the rule compares a control's text from; -1: not at all.
int comparedFrom(int kind, const QString &tab, const QWidget *widget)
{
    for (const Rewrite &rewrite : Rewrites) {
        if ((rewrite.kind < 0 || rewrite.kind == kind)
            && (!rewrite.tab || tab == QString::fromUtf8(rewrite.tab))
            && widget->objectName() == QLatin1String(rewrite.key)
            && (!rewrite.greyedOnly || !widget->isEnabled()))
            return rewrite.from;
    }
    return 0;
}

bool isHexMask(const QString &mask)
{
    return !mask.isEmpty() && mask.count(QLatin1Char('H')) + mask.count(QLatin1Char('h')) > 0;
}

QString latin1(QString text)
{
    for (QChar &c : text) {
        if (c.unicode() > 0xFF)
            c = QLatin1Char('?');
    }
    return text;
}

// The controls whose value a user reads; a spin box's or combo box's inner
// edit is part of it.
bool isInner(const QWidget *widget)
{
    for (const QWidget *outer = widget->parentWidget(); outer; outer = outer->parentWidget()) {
        if (qobject_cast<const QAbstractSpinBox *>(outer) || qobject_cast<const QComboBox *>(outer))
            return true;
        if (outer->isWindow())
            break;
    }
    return false;
}

// A control's value as the user reads it, or nothing for a widget that shows
// none.
bool shownValue(QWidget *widget, QString &value)
{
    if (isInner(widget))
        return false;
    QString text;
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        if (label->text().isEmpty())
            return false;
        text = label->text();
    } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        if (!button->isCheckable() || qobject_cast<QPushButton *>(widget))
            return false;
        text = button->isChecked() ? QStringLiteral("[x]") : QStringLiteral("[ ]");
    } else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        text = combo->currentText();
    } else if (auto *spin = qobject_cast<QAbstractSpinBox *>(widget)) {
        text = spin->text();
    } else if (auto *address = qobject_cast<TIpAddrEdit *>(widget)) {
        // An address reads the same with leading zeros ("010.001..."); a
        // host name is read as it stands, also one of digits and dots.
        quint32 parsed = 0;
        const bool read = address->type() == IpAddrAddress
            && TIpAddrEdit::parseAddress(address->text(), parsed);
        text = read ? TIpAddrEdit::addressText(parsed) : latin1(address->text());
    } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        text = isHexMask(edit->inputMask()) ? edit->text().toUpper() : latin1(edit->text());
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget)) {
        text = plain->toPlainText();
    } else if (auto *slider = qobject_cast<QAbstractSlider *>(widget)) {
        if (qobject_cast<QScrollBar *>(widget))
            return false;
        text = QString::number(slider->value());
    } else {
        return false;
    }
    value = widget->isEnabled() ? text : text + QStringLiteral(" (greyed)");
    return true;
}

typedef QMap<QString, QString> Shown;

// The visible controls below root by their place (child indexes, class and
// name), with what they show; tab is the text of the tab they are on.
void collect(QWidget *root, const QString &path, int kind, const QString &tab, Shown &shown)
{
    int index = 0;
    for (QObject *child : root->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (!widget || widget->isWindow())
            continue;
        const QString place = path + QLatin1Char('/') + QString::number(index++) + QLatin1Char(':')
            + QLatin1String(widget->metaObject()->className())
            + (widget->objectName().isEmpty() ? QString()
                                              : QLatin1Char(' ') + widget->objectName());
        if (!widget->isVisible())
            continue;
        QString value;
        if (shownValue(widget, value)) {
            const int from = comparedFrom(kind, tab, widget);
            if (from >= 0)
                shown.insert(place, value.mid(from));
        }
        if (!qobject_cast<QAbstractSpinBox *>(widget) && !qobject_cast<QComboBox *>(widget))
            collect(widget, place, kind, tab, shown);
    }
}

// The window's tab widgets, outermost only.
QList<QTabWidget *> outerTabs(QWidget *window)
{
    QList<QTabWidget *> outer;
    for (QTabWidget *tabs : window->findChildren<QTabWidget *>()) {
        bool inner = false;
        for (QWidget *up = tabs->parentWidget(); up && up != window; up = up->parentWidget())
            inner = inner || qobject_cast<QTabWidget *>(up);
        if (!inner)
            outer << tabs;
    }
    return outer;
}

// Every control of every tab, as shown; the tab shown before comes back.
Shown shownOn(WWinSub *window)
{
    Shown shown;
    const int kind = pageKind(window->pageId());
    const QList<QTabWidget *> tabWidgets = outerTabs(window);
    if (tabWidgets.isEmpty()) {
        collect(window, QString(), kind, QString(), shown);
        return shown;
    }
    for (int t = 0; t < tabWidgets.size(); ++t) {
        QTabWidget *tabs = tabWidgets.at(t);
        QStringList texts;
        for (int i = 0; i < tabs->count(); ++i)
            texts << tabs->tabText(i);
        shown.insert(QStringLiteral("tabs %1").arg(t), texts.join(QLatin1Char('|')));
        const int current = tabs->currentIndex();
        QMap<QString, int> seen;
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            const QString tab
                = texts.at(i) + QLatin1Char('#') + QString::number(seen[texts.at(i)]++);
            collect(tabs->widget(i), tab, kind, texts.at(i), shown);
        }
        tabs->setCurrentIndex(current);
    }
    return shown;
}

// The boxes of an open choice left with none checked, out of both sides.
void dropOpenChoices(int kind, Shown &before, Shown &after)
{
    for (const OpenChoice &choice : OpenChoices) {
        if (choice.kind != kind)
            continue;
        // A place ends in the class and the object name.
        const QString name = QLatin1Char(' ') + QLatin1String(choice.prefix);
        QStringList boxes;
        bool checked = false;
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            if (it.key().contains(name)) {
                boxes << it.key();
                checked = checked || it.value().startsWith(QLatin1String("[x]"));
            }
        }
        if (checked)
            continue;
        for (const QString &box : qAsConst(boxes)) {
            before.remove(box);
            after.remove(box);
        }
    }
}

QStringList differences(const Shown &before, const Shown &after)
{
    QStringList found;
    QStringList keys = before.keys() + after.keys();
    keys.removeDuplicates();
    for (const QString &key : qAsConst(keys)) {
        const QString was = before.value(key, QStringLiteral("(none)"));
        const QString is = after.value(key, QStringLiteral("(none)"));
        if (was != is)
            found << QStringLiteral("%1: shown \"%2\", reopened \"%3\"").arg(key, was, is);
    }
    return found;
}

// A control's name in the walk's log.
QString named(const QWidget *widget)
{
    return widget->objectName().isEmpty() ? QLatin1String(widget->metaObject()->className())
                                          : widget->objectName();
}

// Key by key, also the letters QTest has no key for.
void typeKeys(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, c.toLatin1());
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// With the keys, as a user picks an item: each step is a choice made.
void chooseRow(QComboBox *combo, int row)
{
    while (combo->isVisible() && combo->isEnabled() && combo->currentIndex() != row) {
        const int before = combo->currentIndex();
        combo->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(combo, row > before ? Qt::Key_Down : Qt::Key_Up);
        if (combo->currentIndex() == before)
            break; // a disabled item in the way
    }
}

// A user's edits on one window, from one seed.
class Walk
{
public:
    Walk(WWinSub *window, quint32 seed)
        : window(window)
        , random(seed)
    {
    }

    void run();
    QStringList log;

private:
    int below(int n) { return n > 0 ? int(random.bounded(quint32(n))) : 0; }
    bool chance(int percent) { return below(100) < percent; }

    // The controls a user may edit on what is shown now, in a random order.
    QList<QPointer<QWidget>> editable();
    bool stillEditable(QWidget *widget) const
    {
        return widget && widget->isVisible() && widget->isEnabled();
    }
    void edit(QWidget *widget);
    void editSpin(QAbstractSpinBox *spin);
    void editLine(QLineEdit *edit);
    void typeOrPaste(QWidget *widget, const QString &text);
    void endEdit(QWidget *widget);
    void clickTab(QTabWidget *tabs, int index);
    // The last choice changed is changed back (which may give back the
    // controls that it greyed, for the choices before it).
    void restore();
    QString randomText(int maxLength);
    QString maskedText(const QString &mask);

    WWinSub *window;
    QRandomGenerator random;
    // Choices changed, to be changed back later in the walk.
    QList<QPair<QPointer<QComboBox>, int>> toRestore;
};

QList<QPointer<QWidget>> Walk::editable()
{
    QList<QPointer<QWidget>> found;
    for (QWidget *widget : visibleBelow(window)) {
        if (!widget->isEnabled() || isInner(widget))
            continue;
        bool editable = false;
        if (auto *spin = qobject_cast<QAbstractSpinBox *>(widget))
            editable = !spin->isReadOnly();
        else if (auto *edit = qobject_cast<QLineEdit *>(widget))
            editable = !edit->isReadOnly();
        else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
            editable = !plain->isReadOnly();
        else if (qobject_cast<QComboBox *>(widget) || qobject_cast<QAbstractSlider *>(widget))
            editable = !qobject_cast<QScrollBar *>(widget);
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            editable = button->isCheckable() && !qobject_cast<QPushButton *>(widget);
        if (editable)
            found << widget;
    }
    for (int i = found.size() - 1; i > 0; --i)
        found.swapItemsAt(i, below(i + 1));
    return found;
}

QString Walk::randomText(int maxLength)
{
    static const QString letters
        = u("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_. абвгдеЖЗИЙ");
    const int length = below(qMin(maxLength, 24) + 1);
    QString text;
    for (int i = 0; i < length; ++i)
        text += letters.at(below(letters.size()));
    return text;
}

// What a user types into a masked field: a character for each place of the
// mask (its separators are skipped as one types).
QString Walk::maskedText(const QString &mask)
{
    static const QString hex = QStringLiteral("0123456789abcdefABCDEF");
    const QString places = mask.section(QLatin1Char(';'), 0, 0);
    const bool address = places == QStringLiteral("000.000.000.000");
    QString text;
    if (address) {
        // Octets of three digits; now and then one the address cannot hold.
        for (int i = 0; i < 4; ++i)
            text += QStringLiteral("%1").arg(chance(3) ? 256 + below(44) : below(256), 3, 10,
                                             QLatin1Char('0'));
        return text;
    }
    for (int i = 0; i < places.size(); ++i) {
        const QChar c = places.at(i);
        if (c == QLatin1Char('\\')) {
            ++i;
        } else if (c == QLatin1Char('9') || c == QLatin1Char('0')) {
            text += QChar('0' + below(10));
        } else if (c == QLatin1Char('H') || c == QLatin1Char('h')) {
            text += hex.at(below(hex.size()));
        } else if (QStringLiteral("AaNnXx").contains(c)) {
            text += QChar('a' + below(26));
        }
    }
    return text;
}

void Walk::typeOrPaste(QWidget *widget, const QString &text)
{
    QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier); // select all
    if (chance(25)) {
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
        log << QStringLiteral("pasted \"%1\" into %2").arg(text, named(widget));
    } else {
        typeKeys(widget, text);
        log << QStringLiteral("typed \"%1\" into %2").arg(text, named(widget));
    }
}

// Return, Tab or nothing: the next control, a tab or the save ends it then.
void Walk::endEdit(QWidget *widget)
{
    const int how = below(3);
    if (how == 0)
        QTest::keyClick(widget, Qt::Key_Return);
    else if (how == 1)
        QTest::keyClick(widget, Qt::Key_Tab);
}

void Walk::editSpin(QAbstractSpinBox *spin)
{
    QLocale locale = spin->locale();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    if (qobject_cast<QDateTimeEdit *>(spin) || chance(20)) {
        const int steps = 1 + below(4);
        const Qt::Key key = chance(50) ? Qt::Key_Up : Qt::Key_Down;
        for (int i = 0; i < steps; ++i)
            QTest::keyClick(spin, key);
        log << QStringLiteral("stepped %1 %2 times").arg(named(spin)).arg(steps);
        return;
    }
    QString text;
    if (auto *box = qobject_cast<QSpinBox *>(spin)) {
        const qint64 low = box->minimum();
        const qint64 high = box->maximum();
        const qint64 value = chance(10) ? high + 1 + below(100) : low + below(int(high - low + 1));
        text = locale.toString(value);
    } else if (auto *box = qobject_cast<QDoubleSpinBox *>(spin)) {
        const double value
            = box->minimum() + random.generateDouble() * (box->maximum() - box->minimum());
        text = locale.toString(value, 'f', below(box->decimals() + 1));
    }
    typeOrPaste(spin, text);
    endEdit(spin);
}

void Walk::editLine(QLineEdit *edit)
{
    const QString text = edit->inputMask().isEmpty() ? randomText(edit->maxLength())
                                                     : maskedText(edit->inputMask());
    typeOrPaste(edit, text);
    endEdit(edit);
}

void Walk::edit(QWidget *widget)
{
    widget->setFocus(Qt::MouseFocusReason);
    if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        if (combo->count() < 2)
            return;
        const int was = combo->currentIndex();
        int row = below(combo->count() - 1);
        row += row >= was ? 1 : 0;
        chooseRow(combo, row);
        log << QStringLiteral("chose \"%1\" in %2").arg(combo->currentText(), named(combo));
        if (chance(70))
            toRestore << qMakePair(QPointer<QComboBox>(combo), was);
    } else if (auto *spin = qobject_cast<QAbstractSpinBox *>(widget)) {
        editSpin(spin);
    } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        editLine(edit);
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget)) {
        typeOrPaste(plain, chance(10) ? QString(600, QLatin1Char('x')) : randomText(40));
    } else if (auto *slider = qobject_cast<QAbstractSlider *>(widget)) {
        QTest::keyClick(slider, chance(50) ? Qt::Key_PageUp : Qt::Key_Down);
        log << QStringLiteral("moved %1").arg(named(slider));
    } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        QTest::keyClick(button, Qt::Key_Space);
        log << QStringLiteral("toggled %1").arg(named(button));
    }
}

void Walk::clickTab(QTabWidget *tabs, int index)
{
    QTabBar *bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    log << QStringLiteral("went to tab \"%1\"").arg(tabs->tabText(index));
}

void Walk::run()
{
    const QList<QTabWidget *> tabWidgets = outerTabs(window);
    QTabWidget *tabs = tabWidgets.isEmpty() ? nullptr : tabWidgets.first();
    QStringList visited;
    for (;;) {
        if (tabs) {
            QList<int> left;
            for (int i = 0; i < tabs->count(); ++i) {
                if (!visited.contains(tabs->tabText(i)))
                    left << i;
            }
            if (left.isEmpty())
                break;
            const int next = left.at(below(left.size()));
            visited << tabs->tabText(next);
            clickTab(tabs, next);
        }
        // Each control once; a choice may bring others, or give back those a
        // choice took, so the tab is walked again for those.
        QList<QWidget *> seen;
        for (int pass = 0; pass < 3; ++pass) {
            QList<QPointer<QWidget>> controls = editable();
            for (int i = controls.size() - 1; i >= 0; --i) {
                if (seen.contains(controls.at(i)))
                    controls.removeAt(i);
            }
            if (controls.isEmpty())
                break;
            for (const QPointer<QWidget> &widget : qAsConst(controls)) {
                if (!stillEditable(widget))
                    continue;
                seen << widget;
                if (chance(75))
                    edit(widget);
                if (!toRestore.isEmpty() && chance(20))
                    restore();
            }
            // The choices changed are changed back once the rest is edited.
            while (!toRestore.isEmpty())
                restore();
        }
        if (!tabs)
            break;
    }
    // A tab left and returned to.
    if (tabs && tabs->count() > 1) {
        const int back = tabs->currentIndex();
        clickTab(tabs, (back + 1 + below(tabs->count() - 1)) % tabs->count());
        clickTab(tabs, back);
    }
}

void Walk::restore()
{
    const auto last = toRestore.takeLast();
    if (!stillEditable(last.first))
        return;
    chooseRow(last.first, last.second);
    log << QStringLiteral("chose \"%1\" again in %2")
               .arg(last.first->currentText(), named(last.first));
}

QPushButton *saveButton(WWinSub *window)
{
    const QList<QPushButton *> buttons = window->findChildren<QPushButton *>();
    for (QPushButton *button : buttons) {
        if (button->text() == u("Сохранить"))
            return button;
    }
    // The board page's one button stores at the levels that edit no ids.
    return buttons.size() == 1 ? buttons.first() : nullptr;
}

// A named case: edits on the controls found by tab and object name, each
// ended as the focus leaves it, and what the controls then show, before
// "Сохранить" and after the window is opened again on what it stored.
struct Act
{
    enum Kind { Type, Choose, Toggle, Step } kind; // Step: the up arrow, twice
    const char *tab; // "" for a window without tabs
    const char *key;
    QString text; // typed, or the item chosen
};
struct Shows
{
    const char *tab;
    const char *key;
    QString text; // as shownValue reads it
};
// Bytes put into the new configuration before the window opens.
struct Patch
{
    int offset; // in the image
    QByteArray bytes;
};
struct NamedCase
{
    const char *name;
    int id;
    int level;
    QList<Patch> stored;
    QList<Act> acts;
    QList<Shows> shows;
};

Act typed(const char *tab, const char *key, const char *text)
{
    return {Act::Type, tab, key, QString::fromUtf8(text)};
}
Act chosen(const char *tab, const char *key, const char *item)
{
    return {Act::Choose, tab, key, QString::fromUtf8(item)};
}
Act toggled(const char *tab, const char *key)
{
    return {Act::Toggle, tab, key, QString()};
}

// Milliseconds as a timer shows them.
QString ms(double value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', 2);
}

// The control of that name on the tab of that text, the tab made current
// with a click as a user does; null when there is none.
QWidget *onTab(WWinSub *window, const char *tab, const char *key)
{
    QWidget *page = window;
    const QList<QTabWidget *> tabWidgets = outerTabs(window);
    if (*tab && !tabWidgets.isEmpty()) {
        QTabWidget *tabs = tabWidgets.first();
        page = nullptr;
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i) == QString::fromUtf8(tab)) {
                QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {},
                                  tabs->tabBar()->tabRect(i).center());
                page = tabs->widget(i);
            }
        }
    }
    return page ? page->findChild<QWidget *>(QLatin1String(key)) : nullptr;
}

bool act(WWinSub *window, const Act &step)
{
    QWidget *control = onTab(window, step.tab, step.key);
    if (!control || !control->isVisible())
        return false;
    control->setFocus(Qt::MouseFocusReason);
    switch (step.kind) {
    case Act::Type:
        QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
        typeKeys(control, step.text);
        break;
    case Act::Choose: {
        auto *combo = qobject_cast<QComboBox *>(control);
        const int row = combo ? combo->findText(step.text) : -1;
        if (row < 0)
            return false;
        chooseRow(combo, row);
        break;
    }
    case Act::Toggle:
        QTest::keyClick(control, Qt::Key_Space);
        break;
    case Act::Step:
        QTest::keyClick(control, Qt::Key_Up);
        QTest::keyClick(control, Qt::Key_Up);
        break;
    }
    // The edit ends as the focus goes on (a text editor takes a tab as a
    // character: the next control or the save ends its edit).
    if (!qobject_cast<QPlainTextEdit *>(control))
        QTest::keyClick(control, Qt::Key_Tab);
    return true;
}

// What differs from the expected texts.
QStringList unexpected(WWinSub *window, const QList<Shows> &shows)
{
    QStringList found;
    for (const Shows &expected : shows) {
        QWidget *control = onTab(window, expected.tab, expected.key);
        QString text = QStringLiteral("(not shown)");
        if (control && control->isVisible())
            shownValue(control, text);
        if (text != expected.text)
            found << QStringLiteral("%1 %2 shows \"%3\", not \"%4\"")
                         .arg(QString::fromUtf8(expected.tab), QLatin1String(expected.key), text,
                              expected.text);
    }
    return found;
}

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// A radio channel's destination stored as the program does not write it: a
// TCP or LCP client of an address (name empty) or of a name, port 31000, its
// kind other than the DNS choice that UDP row 1 makes.
QList<Patch> peerBeside(int channel, NetProtocol protocol, bool dns, const char *name)
{
    using namespace ImageLayout;
    const int record = NetChannel.at(channel).offset;
    const int udp = record + Channel::UdpPorts.offset;
    QList<Patch> stored = {{udp + 2 * UdpDns, dns ? hex("3500") : hex("0000")}};
    QByteArray field(name);
    field.append(QByteArray(16 - field.size(), '\0'));
    const QByteArray addr = *name ? hex("00000000") : hex("0302010a"); // 10.1.2.3
    if (protocol == NetTcp) {
        const int tcp = record + Channel::TcpSocket.at(SocketRadioChannel).offset;
        stored << Patch {tcp + WDevNetChTcp::OffAddr, addr + field + hex("1879")}
               << Patch {tcp + WDevNetChTcp::OffFlags, *name ? hex("0600") : hex("0400")};
    } else {
        const int lcp = record + Channel::Lcp.offset;
        stored << Patch {udp + 2 * UdpLcp, hex("8813")}
               << Patch {record + Channel::TcpPorts.offset, hex("0000")}
               << Patch {lcp + WDevNetChLcp::OffAddr, addr + field + hex("1879")}
               << Patch {lcp + WDevNetChLcp::OffFlags, *name ? hex("23") : hex("03")};
    }
    return stored;
}

QList<NamedCase> namedCases()
{
    const int channel1 = makePageId(PageNetCh, 0);
    const int channel3 = makePageId(PageNetCh, 2);
    const int service = makePageId(PageNetCh, 8);
    const int board = makePageId(PageBoard);
    const char *net = "Сеть";
    const char *mode = "Режим";
    const QList<Act> lcpAndBack
        = {typed(net, "spinPortRtp", "43284"), chosen(net, "comboProtocol", "LCP(Q455)"),
           chosen(net, "comboProtocol", "TCP/RTP")};
    const Act lcp = chosen(net, "comboProtocol", "LCP(Q455)");
    const Act ioType = chosen(mode, "comboType", "Радио IO");
    const Act syncOn = chosen(mode, "comboSync", "Включено");
    const QString port = QStringLiteral("43284");
    const QString typedPort = QStringLiteral("9832");
    // The identity names another controller model (the model byte of the device type).
    const QList<Patch> otherModel = {{ImageLayout::Ident.offset + 1, hex("03")}};
    const QString dnsAuto = u("Автоматический (DNS)");
    const QList<Act> named
        = {chosen(net, "comboDns", "Автоматический (DNS)"), typed(net, "editAddrDst", "gw")};
    const QString gw = QStringLiteral("gw");
    // clang-format off
    return {
        {"a TCP client of an address under DNS: a name typed at level 1", channel1, 1,
         peerBeside(0, NetTcp, true, ""), named,
         {{net, "comboDns", dnsAuto}, {net, "editAddrDst", gw}}},
        {"a TCP client of an address under DNS: an address typed at level 4", channel1, 4,
         peerBeside(0, NetTcp, true, ""), {typed(net, "editAddrDst", "010009008007")},
         {{net, "comboDns", u("Вручную (статический)")},
          {net, "editAddrDst", QStringLiteral("10.9.8.7")},
          {"TCP", "editAddrDst", QStringLiteral("10.9.8.7")}}},
        {"a TCP client of a name without DNS: a name typed at level 4", channel1, 4,
         peerBeside(0, NetTcp, false, "gw"), {typed(net, "editAddrDst", "srv")},
         {{net, "comboDns", dnsAuto}, {net, "editAddrDst", QStringLiteral("srv")},
          {"TCP", "editAddrDst", QStringLiteral("srv")}}},
        {"an LCP client of an address under DNS: a name typed at level 12", channel3, 12,
         peerBeside(2, NetLcp, true, ""), named,
         {{net, "comboDns", dnsAuto}, {net, "editAddrDst", gw}, {"LCP", "editAddrDst", gw}}},
        {"RTP port typed, LCP and back, channel 1", channel1, 1, {}, lcpAndBack,
         {{net, "spinPortRtp", port}}},
        {"RTP port typed, LCP and back, channel 3 at level 4", channel3, 4, {}, lcpAndBack,
         {{net, "spinPortRtp", port}, {"RTP", "spinPort0", port}, {"UDP Socket", "port3", port}}},
        {"RTP port of a service channel typed at level 1", service, 1, {},
         {typed(net, "spinPortRtp", "43284")}, {{net, "spinPortRtp", port}}},
        {"RTP port typed, LCP and back, service channel", service, 1, {}, lcpAndBack,
         {{net, "spinPortRtp", port}}},
        {"audio port typed on the RTP tab at level 4", channel1, 4, {},
         {typed("RTP", "spinPort0", "9832")},
         {{net, "spinPortRtp", typedPort}, {"RTP", "spinPort0", typedPort}}},
        {"RTP port typed on Сеть at level 12: the audio stream only", channel1, 12, {},
         {typed(net, "spinPortRtp", "9832")},
         {{"RTP", "spinPort0", typedPort}, {"RTP", "spinPort1", QStringLiteral("30010")},
          {net, "spinPortRtp", typedPort}}},
        {"monitor port typed on the RTP tab of a service channel at level 12", service, 12, {},
         {typed("RTP", "spinPort5", "9832")}, {{net, "spinPortRtp", typedPort}}},
        {"service RTP port typed on Сеть at level 4", service, 4, {},
         {typed(net, "spinPortRtp", "9832")}, {{"RTP", "spinPort5", typedPort}}},
        {"decoder buffer 55 ms", makePageId(PageDecoder, 0), 1, {},
         {typed("", "spinBuffer", "55")}, {{"", "spinBuffer", QStringLiteral("40")}}},
        {"decoder limit 179 ms", makePageId(PageDecoder, 3), 12, {},
         {chosen("", "comboMode", "Адаптивный"), typed("", "spinLimit", "179")},
         {{"", "spinLimit", QStringLiteral("160")}}},
        {"encoder packet 57 ms", makePageId(PageEncoder, 0), 1, {},
         {typed("", "spinDuration", "57")}, {{"", "spinDuration", QStringLiteral("40")}}},
        {"loop-back encoder packet 35 ms", makePageId(PageEncoderBack, 1), 6, {},
         {typed("", "spinDuration", "35")}, {{"", "spinDuration", QStringLiteral("20")}}},
        {"VOX times 964 and 35 ms", makePageId(PageEncoder, 1), 12, {},
         {chosen("", "comboVox", "Включен"), typed("", "spinOnTime", "964"),
          typed("", "spinOffTime", "35")},
         {{"", "spinOnTime", QStringLiteral("960")}, {"", "spinOffTime", QStringLiteral("20")}}},
        {"LCP packet size 100 bytes", channel1, 4, {}, {lcp, typed("LCP", "spinN1", "100")},
         {{"LCP", "spinN1", QStringLiteral("96")}}},
        {"LCP timer 1010 ms", channel3, 12, {}, {lcp, typed("LCP", "timerT0", "1010")},
         {{"LCP", "timerT0", ms(1000)}}},
        {"TCP time-out 100 ms", service, 4, {}, {typed("TCP", "timerRetrans", "100")},
         {{"TCP", "timerRetrans", ms(93.75)}}},
        {"synchronisation timer 5100 ms", makePageId(PageRadio, 0), 1, {},
         {ioType, syncOn, typed(mode, "spinSyncTimer", "5100")},
         {{mode, "spinSyncTimer", ms(5093.75)}}},
        {"synchronisation timer at its top", makePageId(PageRadio, 1), 12, {},
         {ioType, syncOn, typed(mode, "spinSyncTimer", "5100"),
          {Act::Step, mode, "spinSyncTimer", {}}},
         {{mode, "spinSyncTimer", ms(5125)}}},
        // "€" takes 3 of the field's 32 bytes: ten of them fit (read as "?" by
        // shownValue, as Latin-1).
        {"a user name of sixteen three-byte letters", makePageId(PageUser), 1, {},
         {typed("", "editUser", "€€€€€€€€€€€€€€€€")},
         {{"", "editUser", QString(10, QLatin1Char('?'))}}},
        {"board description of an R-740", board, 1, {},
         {toggled("", "chkText"), typed("", "edText", "Пункт 7")},
         {{"", "edText", QStringLiteral("Пункт 7")}}},
        {"board description of another model: not offered", board, 1, otherModel,
         {toggled("", "chkText"), typed("", "edText", "Пункт 7")},
         {{"", "chkText", QStringLiteral("[ ] (greyed)")}, {"", "edText", QString()}}},
        {"board serial number of another model: not offered", board, 12, otherModel,
         {typed("", "spSerial", "77")}, {{"", "spSerial", QStringLiteral("1 (greyed)")}}},
    };
    // clang-format on
}

} // namespace

class TstPageShown : public QObject, public PageRig
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void reopenedAsShown_data();
    void reopenedAsShown();
    void namedCasesAsShown_data();
    void namedCasesAsShown();

private:
    QPointer<WWinSub> opened(int id, int level, Image &image);

    QByteArray fresh;
};

void TstPageShown::initTestCase()
{
    QVERIFY(startRig());
    area->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(area.get()));
    fresh = newConfiguration();
}

void TstPageShown::cleanupTestCase()
{
    stopRig();
}

QPointer<WWinSub> TstPageShown::opened(int id, int level, Image &image)
{
    QPointer<WWinSub> page = show(id, level, image);
    if (page)
        area->setActiveSubWindow(page);
    return page;
}

void TstPageShown::reopenedAsShown_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("randomBytes");
    for (const TPageRow *row : pages.rows()) {
        if (!row->isEditor() || !row->maker)
            continue;
        for (int level : Levels) {
            for (int index = 0; index < row->instanceCount; ++index) {
                if (!listedAt(*row, index, level))
                    continue;
                const int id = makePageId(row->kind, index);
                for (bool randomBytes : {false, true}) {
                    QTest::newRow(qPrintable(
                        kindName(id) + QStringLiteral(" level %1 ").arg(level)
                        + (randomBytes ? QStringLiteral("random bytes") : QStringLiteral("new"))))
                        << id << level << randomBytes;
                }
            }
        }
    }
}

// Two rounds: the window reopened on the first round's save is the second's.
void TstPageShown::reopenedAsShown()
{
    QFETCH(int, id);
    QFETCH(int, level);
    QFETCH(bool, randomBytes);
    const quint32 seed = quint32(id) * 131u + quint32(level) * 7u + (randomBytes ? 1u : 0u);
    Image image(randomBytes ? randomImage(seed) : fresh);

    QPointer<WWinSub> page = opened(id, level, image);
    QVERIFY2(page, "the window opens");
    for (int round = 0; round < Rounds; ++round) {
        Walk walk(page, seed * Rounds + quint32(round));
        walk.run();
        QPushButton *save = saveButton(page);
        QVERIFY2(save, "the window has a save button");
        // As the pointer takes the focus to the button: the edit under way ends.
        save->setFocus(Qt::MouseFocusReason);
        Shown before = shownOn(page);
        const QByteArray stored = image.content();
        bool closed = false;
        connect(page, &WWinSub::sgClose, this, [&closed] { closed = true; });
        refusals = 0;
        QTest::mouseClick(save, Qt::LeftButton);
        const QString steps
            = walk.log.mid(qMax(0, walk.log.size() - 40)).join(QStringLiteral("\n  "));
        delete page.data();
        QVERIFY(image.guardsIntact());
        if (refusals > 0) {
            // Refused with its warning: nothing of the image has changed.
            QVERIFY2(!closed && image.content() == stored, qPrintable(steps));
            return;
        }
        QVERIFY2(closed, "the save closes the window");

        page = opened(id, level, image);
        QVERIFY2(page, "the window opens again");
        Shown after = shownOn(page);
        dropOpenChoices(pageKind(id), before, after);
        const QStringList found = differences(before, after);
        if (!found.isEmpty())
            delete page.data();
        QVERIFY2(found.isEmpty(),
                 qPrintable(QStringLiteral("round %1:\n").arg(round + 1)
                            + found.mid(0, 12).join(QLatin1Char('\n'))
                            + QStringLiteral("\nafter:\n  ") + steps));
    }
    delete page.data();
}

void TstPageShown::namedCasesAsShown_data()
{
    QTest::addColumn<int>("index");
    const QList<NamedCase> cases = namedCases();
    for (int i = 0; i < cases.size(); ++i)
        QTest::newRow(cases.at(i).name) << i;
}

void TstPageShown::namedCasesAsShown()
{
    QFETCH(int, index);
    const NamedCase named = namedCases().at(index);
    QByteArray start = fresh;
    for (const Patch &patch : named.stored)
        start.replace(patch.offset, patch.bytes.size(), patch.bytes);
    Image image(start);
    QPointer<WWinSub> page = opened(named.id, named.level, image);
    QVERIFY2(page, "the window opens");
    for (const Act &step : named.acts) {
        // A control a page does not offer is no fault here: what it then
        // shows is.
        act(page, step);
    }
    QPushButton *save = saveButton(page);
    QVERIFY2(save, "the window has a save button");
    QStringList found = unexpected(page, named.shows);
    QTest::mouseClick(save, Qt::LeftButton);
    delete page.data();
    page = opened(named.id, named.level, image);
    QVERIFY2(page, "the window opens again");
    for (const QString &after : unexpected(page, named.shows))
        found << QStringLiteral("reopened: ") + after;
    delete page.data();
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TstPageShown)
#include "tst_pageshown.moc"
