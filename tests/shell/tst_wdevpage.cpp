/*
 * Checks WDevPage, the base for pages that lay out keyed parts and grids and move values between
 * widgets and fixed-size record fields. Each test gets a fresh page inside a 400 pixel wide
 * parent, which fixes the expected widths. The layout tests read positions back from the Qt
 * layouts, while the field tests compare raw bytes, with marker bytes around or behind a field to
 * reveal a write past its end.
 */
#include "kit/wdevpage.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QtTest>

#include <cstring>

class TstDevPage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void keyedPartsKeepTheirOrder();
    void gridCells();
    void textToField_data();
    void textToField();
    void fieldToTextStopsAtTheEdge();
    void comboValues();
    void wideFields();
    void baseOperationsChangeNothing();

private:
    // Owns the page as its Qt parent, so cleanup() deletes only this one, and page is not valid
    // again until the next init().
    QWidget *tabs = nullptr;
    WDevPage *page = nullptr;

    // The label shows its key as text, which lets shownOrder() read the order back.
    QWidget *keyedPart(int key)
    {
        auto *part = new QLabel(QString::number(key), page);
        WDevPage::insertPart(page, key, part);
        return part;
    }
    // Works only while each layout item is a QLabel, since the cast is not checked.
    QStringList shownOrder() const
    {
        QStringList order;
        for (int i = 0; i < page->layout()->count(); ++i)
            order << qobject_cast<QLabel *>(page->layout()->itemAt(i)->widget())->text();
        return order;
    }
};

void TstDevPage::init()
{
    tabs = new QWidget;
    tabs->resize(400, 300);
    page = new WDevPage(tabs, 4);
}

void TstDevPage::cleanup()
{
    delete tabs;
}

void TstDevPage::keyedPartsKeepTheirOrder()
{
    QCOMPARE(page->width(), 400);
    keyedPart(5);
    keyedPart(0);
    QWidget *three = keyedPart(3);
    QCOMPARE(shownOrder(), QStringList({"0", "3", "5"}));

    WDevPage::removePart(page, three);
    QCOMPARE(shownOrder(), QStringList({"0", "5"}));
    // isHidden() is used because the parent is never shown: isVisible() would be false for a part
    // in place as well.
    QVERIFY(three->isHidden());
    WDevPage::insertPart(page, 3, three);
    QCOMPARE(shownOrder(), QStringList({"0", "3", "5"}));
    QVERIFY(!three->isHidden());

    // An equal key goes behind the older part; a part placed again just moves.
    auto *late = new QLabel(QStringLiteral("3b"), page);
    WDevPage::insertPart(page, 3, late);
    WDevPage::insertPart(page, 1, three);
    QCOMPARE(shownOrder(), QStringList({"0", "3", "3b", "5"}));
    WDevPage::insertPart(page, 4, late);
    // The new part goes behind the one labelled 3, which shows that moving that part also replaced
    // its key with 1.
    keyedPart(2);
    QCOMPARE(shownOrder(), QStringList({"0", "3", "2", "3b", "5"}));
}

void TstDevPage::gridCells()
{
    // The shares are fractions of the page width: 0.7 of 400 is 280 and 0.3 of 400 is 120.
    QWidget *grid = WDevPage::createGrid(page, {0.7, 0.3});
    auto *layout = qobject_cast<QGridLayout *>(grid->layout());
    QCOMPARE(grid->width(), 400);
    QCOMPARE(layout->columnMinimumWidth(0), 280);
    QCOMPARE(layout->columnMinimumWidth(1), 120);

    auto *first = new QLabel(QStringLiteral("c"));
    WDevPage::addRow(grid, QStringLiteral("first"), first);
    WDevPage::addTitle(grid, QStringLiteral("title"));
    // Column 0 starts a new row and column 1 continues it. After the row at 0 and the title at 1,
    // both labels stand in row 2.
    WDevPage::addGridWidget(grid, 0, new QLabel(QStringLiteral("a")), Qt::AlignLeft);
    auto *beside = new QLabel(QStringLiteral("b"));
    WDevPage::addGridWidget(grid, 1, beside, Qt::AlignLeft);
    const int items = layout->count();
    // A column outside the grid is ignored. The label gets the grid as its parent, so it is still
    // deleted with it.
    WDevPage::addGridWidget(grid, 2, new QLabel(grid), Qt::AlignLeft); // beyond the grid
    QCOMPARE(layout->count(), items);

    int row, column, rowSpan, columnSpan;
    layout->getItemPosition(layout->indexOf(first), &row, &column, &rowSpan, &columnSpan);
    QCOMPARE(QPoint(column, row), QPoint(1, 0));
    layout->getItemPosition(layout->indexOf(beside), &row, &column, &rowSpan, &columnSpan);
    QCOMPARE(QPoint(column, row), QPoint(1, 2));
    QCOMPARE(layout->rowMinimumHeight(0), 20);

    WDevPage::addPart(page, grid);
    WDevPage::addSeparator(page);
    QCOMPARE(page->layout()->count(), 2);
    QCOMPARE(grid->height(), grid->sizeHint().height());
}

void TstDevPage::textToField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("field");
    QTest::newRow("short") << "AB" << QByteArray("AB") + QByteArray(14, '\0');
    QTest::newRow("exactly full, no NUL") << "0123456789ABCDEF" << QByteArray("0123456789ABCDEF");
    QTest::newRow("cut") << "0123456789ABCDEFGHIJ" << QByteArray("0123456789ABCDEF");
    // Characters outside Latin-1 become question marks, one each: three letters, a space and 0xE9
    // make 5 bytes, and 11 zeros fill the field to 16.
    QTest::newRow("not Latin-1") << QString::fromUtf8("Имя é")
                                 << QByteArray("??? \xE9") + QByteArray(11, '\0');
}

void TstDevPage::textToField()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, field);
    // One marker byte on each side of the 16-byte field shows a write that goes too far either
    // way.
    QByteArray buffer(18, '\x55');
    WDevPage::textToField(text, buffer.data() + 1, 16);
    QCOMPARE(buffer.mid(1, 16), field);
    QCOMPARE(buffer.at(0), '\x55');
    QCOMPARE(buffer.at(17), '\x55');
}

void TstDevPage::fieldToTextStopsAtTheEdge()
{
    // No NUL stands between the field and XYZ, so only the given size can end the read.
    const QByteArray full = QByteArray("0123456789ABCDEF") + "XYZ";
    QCOMPARE(WDevPage::fieldToText(full.constData(), 16), QStringLiteral("0123456789ABCDEF"));
    QCOMPARE(WDevPage::fieldToText("ab\0cd", 5), QStringLiteral("ab"));
    QCOMPARE(WDevPage::fieldToText("\xE9t\xE9", 3), QString::fromUtf8("été"));
    QCOMPARE(WDevPage::fieldToText(nullptr, 16), QString());
}

void TstDevPage::comboValues()
{
    QComboBox combo;
    combo.addItem(QStringLiteral("one"), 1);
    combo.addItem(QStringLiteral("seven"), 7);
    combo.addItem(QStringLiteral("five"), 5);
    WDevPage::setComboValue(&combo, 5);
    QCOMPARE(combo.currentIndex(), 2);
    QCOMPARE(WDevPage::comboValue(&combo), 5u);
    // The low 16 bits of 0x10007 are 7, which is row 1.
    WDevPage::setComboValue(&combo, 0x10007); // taken as 16 bits
    QCOMPARE(combo.currentIndex(), 1);
    // A value that is not in the list selects the first row, so reading the combo then gives 1 and
    // not 9.
    WDevPage::setComboValue(&combo, 9);
    QCOMPARE(combo.currentIndex(), 0);
    QCOMPARE(WDevPage::comboValue(&combo), 1u);
    QCOMPARE(WDevPage::comboValue(nullptr), 0u);
    // A null combo is accepted and nothing happens; reading one, as above, gives 0.
    WDevPage::setComboValue(nullptr, 1);
}

void TstDevPage::wideFields()
{
    // At an odd offset, as fields of the image can be.
    QByteArray buffer(1 + 2 * 15, '\xAA');
    void *field = buffer.data() + 1;
    WDevPage::textToWideField(QString::fromUtf8("Ябл"), field, 15);
    QByteArray expected("\xAA", 1);
    // Each character takes two bytes, low byte first, so U+042F is stored as 2F 04, and one zero
    // unit ends the text.
    expected += QByteArray("\x2F\x04\x31\x04\x3B\x04\0\0", 8);
    // The other 11 of the 15 units keep their old bytes, unlike in textToField(), which fills the
    // rest with zeros.
    expected += QByteArray(2 * 11, '\xAA');
    QCOMPARE(buffer, expected);
    QCOMPARE(WDevPage::wideFieldToText(field, 15), QString::fromUtf8("Ябл"));

    // A text of the full count has no terminator; what follows stays.
    QByteArray full(2 * 4, '\xAA');
    WDevPage::textToWideField(QStringLiteral("abcdef"), full.data(), 3);
    QCOMPARE(full, QByteArray("a\0b\0c\0\xAA\xAA", 8));
    QCOMPARE(WDevPage::wideFieldToText(full.constData(), 3), QStringLiteral("abc"));
    QCOMPARE(WDevPage::wideFieldToText(full.constData(), 0), QString());
}

void TstDevPage::baseOperationsChangeNothing()
{
    uchar record[16];
    std::memset(record, 0x5A, sizeof record);
    page->setDefaults();
    page->load(record);
    // The base store() reports success without writing, so a page that does not override it does
    // not block saving.
    QVERIFY(page->store(record));
    for (uchar byte : record)
        QCOMPARE(byte, uchar(0x5A));
    // The level is the 4 passed to the constructor in init().
    QCOMPARE(page->serviceLevel(), 4);
}

QTEST_MAIN(TstDevPage)
#include "tst_wdevpage.moc"
