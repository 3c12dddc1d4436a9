/*
 * Shows the controller's identification, its board record and the description text, and saves what
 * the service level lets the user change. The constructor builds the form, connects the slots and
 * then either shows the stored data or, at level 0, writes defaults and asks to be closed.
 * slSave() stores through storeData() only if shown was set, which showData() leaves out for
 * another controller type. The two edit slots keep the form consistent: slTxt() cuts a description
 * that is too long, and slSn() shows the MAC address that belongs to the serial number.
 */
#include "wdevboard.h"

#include "kit/ttexts.h"
#include "kit/wdevpage.h"

#include "link/tbytes.h"
#include "tboardid.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextCursor>
#include <QVBoxLayout>
#include <QtEndian>

namespace {
const int RowHeight = 20;
const int PointSize = 10;

QString hex(quint32 value, int digits)
{
    // Pads with zeros to the given number of digits but never cuts: 0x2A with 4 digits gives
    // "002A".
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

QString version(int major, int minor, int build)
{
    return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(build);
}

} // namespace

WDevBoard::WDevBoard(QWidget *parent, int id, const TSection &identRec, const TSection &boardId,
                     const TSection &text, int serviceLevel)
    : WWinSub(parent, id, PageWidth, PageHeight)
    , brd(boardId.sub(0, TBoardId::Size))
    , txt(text.sub(0, TextSize))
    , level(serviceLevel)
{
    ident.attach(reinterpret_cast<TIdentRec *>(identRec.at(0, sizeof(TIdentRec))));
    setWindowIcon(QIcon(QStringLiteral(":/images/info.png")));
    buildForm();

    // Connected before the data is shown, so a stored description set by showData() also passes
    // through slTxt().
    connect(chkText, SIGNAL(toggled(bool)), this, SLOT(slEn(bool)));
    connect(edText, SIGNAL(textChanged()), this, SLOT(slTxt()));
    // Without the right to edit the ids this stays unconnected. Otherwise setValue() in showData()
    // would replace the stored MAC address on the form with the one derived from the serial
    // number.
    if (editsIds())
        connect(spSerial, SIGNAL(valueChanged(int)), this, SLOT(slSn(int)));
    connect(btnSave, SIGNAL(clicked()), this, SLOT(slSave()));

    if (level != 0) {
        showData(brd, txt);
        return;
    }
    // The order matters: the defaults go into the record and empty the editor, and storeData()
    // then writes the empty description from that editor.
    setDefaults(brd);
    storeData(brd, txt);
    emit sgClose(pageId());
}

void WDevBoard::buildForm()
{
    QFont font = QApplication::font();
    font.setPointSize(PointSize);

    auto *content = new QWidget;
    content->setFont(font);
    auto *box = new QVBoxLayout(content);
    box->setContentsMargins(7, 2, 7, 2);
    box->setSpacing(2);

    auto *head = new QWidget(content);
    auto *grid = new QGridLayout(head);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    // 14 is the left and right margin of 7 each, 8 the allowance for the frame. Each caption
    // column gets at least 15 percent of the rest.
    const int inner = PageWidth - 14 - 8; // the box's margins and the window frame
    const int caption = inner * 15 / 100;
    grid->setColumnMinimumWidth(0, caption);
    grid->setColumnMinimumWidth(2, caption);
    // What the captions leave goes to the values, but no column is held wider
    // than its texts need: the frame grows only where they need more.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    auto *picture = new QLabel(head);
    picture->setFixedSize(128, 58);
    picture->setFrameStyle(QFrame::Box | QFrame::Plain);
    picture->setPixmap(QPixmap(QStringLiteral(":/images/orvane.jpg")));
    grid->addWidget(picture, 0, 0, 1, 2, Qt::AlignLeft);
    auto *title = new QLabel(tr8("Контроллер ") + QLatin1Char(' ') + QStringLiteral("R-740"), head);
    QFont titleFont = font;
    titleFont.setUnderline(true);
    title->setFont(titleFont);
    grid->addWidget(title, 0, 2, 1, 2, Qt::AlignCenter);

    // Shared by values and captions. The grid pointer is captured by value, and the label is
    // returned so that addValue() can keep it.
    auto place = [grid](QLabel *label, int row, int column, int columns) {
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        grid->addWidget(label, row, column, 1, columns);
        grid->setRowMinimumHeight(row, RowHeight);
        return label;
    };
    auto addLabel = [head, place](const QString &text, int row, int column, int columns = 1) {
        return place(new QLabel(text, head), row, column, columns);
    };
    const QString none = QStringLiteral("-");
    // Value labels carry a name, so that tests find them.
    auto addValue
        = [addLabel](const char *name, const QString &text, int row, int column, int columns = 1) {
              QLabel *label = addLabel(text, row, column, columns);
              label->setObjectName(QLatin1String(name));
              return label;
          };
    auto addCaption = [head, place](const QString &text, int row, int column, int columns = 1) {
        place(WDevPage::newCaption(text, head), row, column, columns);
    };

    addCaption(tr8("Модель") + QLatin1Char(':'), 1, 0);
    lblModel = addValue("model", none, 1, 1);
    addCaption(QStringLiteral("MAC:"), 1, 2);
    lblMac = addValue("mac", QStringLiteral("00:00:00:00:00:00"), 1, 3);

    addCaption(tr8("Сер. ном") + QStringLiteral(".:"), 2, 0);
    // Serial number and date each get a label and an editor, but only one of the two goes into the
    // grid and the other is hidden. showData() can fill both without asking for the level.
    lblSerial = new QLabel(none, head);
    lblSerial->setObjectName(QStringLiteral("serial"));
    spSerial = new QSpinBox(head);
    spSerial->setObjectName(QStringLiteral("spSerial"));
    // The range clamps too: a stored serial number of 0 is set as 1.
    spSerial->setRange(TBoardId::SerialMin, TBoardId::SerialMax);
    spSerial->setSingleStep(1);
    spSerial->setFixedHeight(RowHeight);
    addCaption(tr8("Дата") + QLatin1Char(':'), 2, 2);
    lblDate = new QLabel(none, head);
    lblDate->setObjectName(QStringLiteral("date"));
    edDate = new QDateEdit(QDate::currentDate(), head);
    edDate->setObjectName(QStringLiteral("edDate"));
    edDate->setCalendarPopup(true);
    edDate->setFixedHeight(RowHeight);
    if (editsIds()) {
        grid->addWidget(spSerial, 2, 1);
        grid->addWidget(edDate, 2, 3);
        lblSerial->hide();
        lblDate->hide();
    } else {
        grid->addWidget(lblSerial, 2, 1);
        grid->addWidget(lblDate, 2, 3);
        spSerial->hide();
        edDate->hide();
    }

    addCaption(QStringLiteral("DSP ") + tr8("ПО") + QLatin1Char(':'), 3, 0);
    lblDsp = addValue("dsp", none, 3, 1);
    addCaption(QStringLiteral("MCU ") + tr8("ПО") + QLatin1Char(':'), 3, 2);
    lblMcu = addValue("mcu", none, 3, 3);
    // The ids of 18 characters across the value columns.
    addCaption(QStringLiteral("DSP DIE:"), 4, 0);
    lblDspDie = addValue("dspDie", none, 4, 1, 3);
    addCaption(QStringLiteral("MCU UID:"), 5, 0);
    lblMcuUid = addValue("mcuUid", none, 5, 1, 3);
    addCaption(QStringLiteral("DSP CHIP:"), 6, 0);
    lblDspChip = addValue("dspChip", none, 6, 1);

    addCaption(tr8("Редактировать текст описания") + QLatin1Char(':'), 7, 0, 3);
    chkText = new QCheckBox(head);
    chkText->setObjectName(QStringLiteral("chkText"));
    chkText->setFixedSize(20, 20);
    grid->addWidget(chkText, 7, 3);
    box->addWidget(head);

    edText = new QPlainTextEdit(content);
    edText->setObjectName(QStringLiteral("edText"));
    edText->setReadOnly(true);
    box->addWidget(edText);

    auto *line = new QFrame(content);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    box->addWidget(line);

    // Only the caption depends on the level. The button runs slSave() either way, so "Закрыть"
    // also stores an edited description.
    btnSave = new QPushButton(editsIds() ? tr8("Сохранить") : tr8("Закрыть"), content);
    btnSave->setFixedSize(75, 23);
    box->addWidget(btnSave, 0, Qt::AlignHCenter);

    // The editor is as wide as the grid and takes most of the height that the
    // grid, the line and the button leave.
    const int titleBar = 30;
    // The 4 is the box's top and bottom margin, 2 each.
    const int rest = PageHeight - titleBar - head->sizeHint().height() - line->sizeHint().height()
        - btnSave->height() - 4 - 4 * box->spacing();
    // At least one row high, even if a large font makes the head so tall that the rest is small or
    // negative.
    edText->setFixedHeight(qMax(RowHeight, rest * 95 / 100));

    setWidget(content);
}

void WDevBoard::showData(const TSection &boardId, const TSection &text)
{
    // The page of another controller type shows none of the stored values and
    // stores none, so it offers no edit for its button to drop.
    const bool r740 = ident.deviceType() == DevModelR740;
    for (QWidget *edit : {static_cast<QWidget *>(chkText), static_cast<QWidget *>(spSerial),
                          static_cast<QWidget *>(edDate)})
        edit->setEnabled(r740);
    // Leaves shown unset, so the button closes the page without writing to the sections.
    if (!r740)
        return;
    const TBoardId record(boardId.at(0, TBoardId::Size));
    lblModel->setText(QStringLiteral("R-740"));
    lblMac->setText(record.macText());
    lblDsp->setText(version(ident.dspMajor(), ident.dspMinor(), ident.dspBuild()));
    lblDspChip->setText(QStringLiteral("0x") + QString::number(ident.dspChipId(), 16).toUpper());
    QString die = QStringLiteral("0x");
    // Four little-endian 16-bit words in stored order: the bytes 34 12 appear as "1234". With "0x"
    // that makes 18 characters.
    for (int i = 0; i < 4; ++i)
        die += hex(qFromLittleEndian<quint16>(ident.dspDieId() + 2 * i), 4);
    lblDspDie->setText(die);
    lblMcu->setText(version(ident.mcuMajor(), ident.mcuMinor(), ident.mcuBuild()));
    QString uid = QStringLiteral("0x");
    // The text grows from 2 to 10 to 18 characters, and at 18 the length test ends the loop. Two
    // of the three words are shown, which gives the same length as the DSP id.
    for (int i = 0; i < 3 && uid.size() <= 17; ++i)
        uid += hex(qFromLittleEndian<quint32>(ident.mcuUid() + 4 * i), 8);
    lblMcuUid->setText(uid);

    // Shows the stored number as it is, with at least four digits: 7 becomes "0007", 10000 keeps
    // its five.
    lblSerial->setText(QStringLiteral("%1").arg(record.serial(), 4, 10, QLatin1Char('0')));
    spSerial->setValue(record.serial());
    if (editsIds())
        slSn(spSerial->value()); // also when the value did not change: 0 and 1 show as 1
    const QDate date(record.year(), record.month(), record.day());
    // An invalid stored date leaves the editor at the current date it was built with, which a save
    // with id editing then writes. The label below still shows the stored numbers.
    if (date.isValid())
        edDate->setDate(date);
    lblDate->setText(QStringLiteral("%1.%2.%3")
                         .arg(record.day(), 2, 10, QLatin1Char('0'))
                         .arg(record.month(), 2, 10, QLatin1Char('0'))
                         .arg(record.year()));
    edText->setPlainText(FieldToString(text.at(0, TextSize), TextSize));
    shown = true;
}

// Does not touch the serial number and date editors, which keep the values they were built with.
void WDevBoard::setDefaults(const TSection &boardId)
{
    ident.setDefault();
    TBoardId(boardId.at(0, TBoardId::Size)).setDefaults(QDate::currentDate());
    edText->clear();
    shown = true;
}

void WDevBoard::storeData(const TSection &boardId, const TSection &text)
{
    if (editsIds()) {
        // The MAC address is always the one of the serial number stored.
        TBoardId record(boardId.at(0, TBoardId::Size));
        // The spin box ends at 10000, so the value fits into 16 bits. setSerial() writes the MAC
        // address along with it.
        record.setSerial(quint16(spSerial->value()));
        record.setDate(edDate->date());
    }
    // The field is built in a local buffer and then copied over all TextSize bytes of the section,
    // on every save, whether or not the text was edited.
    uchar field[TextSize];
    StringToField(edText->toPlainText(), field, TextSize);
    CopyBytes(text.at(0, TextSize), field, TextSize);
}

void WDevBoard::slSave()
{
    if (shown)
        storeData(brd, txt);
    emit sgClose(pageId());
}

void WDevBoard::slEn(bool on)
{
    // Clearing the box only locks the editor again; what was typed stays and is saved.
    edText->setReadOnly(!on);
}

void WDevBoard::slTxt()
{
    // Removing text below signals another change and calls this slot again; the flag ends that
    // inner call at once.
    if (cutting)
        return;
    const QString text = edText->toPlainText();
    // Gives how many characters of the text fit into the field; if that is all of them, there is
    // nothing to cut.
    const int keep = FieldFittingLength(text, TextSize);
    if (keep == text.size())
        return;
    // The end is cut off; the editor's own cursor keeps its place.
    cutting = true;
    // A cursor of its own, set at the first character that does not fit and stretched to the end.
    // A line break counts as one character in the plain text and in the document, so the length
    // serves as a position.
    QTextCursor cut(edText->document());
    cut.setPosition(keep);
    cut.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cut.removeSelectedText();
    cutting = false;
}

// Changes only the label; the record gets its MAC address in storeData(). For serial number 1 the
// label reads 00:50:C2:B6:02:CC.
void WDevBoard::slSn(int value)
{
    quint8 mac[TBoardId::MacSize];
    TBoardId::macForSerial(quint16(value), mac);
    lblMac->setText(TBoardId::macText(mac));
}
