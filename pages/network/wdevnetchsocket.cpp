/*
 * Shows a table of little-endian u16 ports in read-only line edits and turns their text back into
 * numbers for the record. Loading and defaulting fill the fields and emit sgPort for each row,
 * while slPort takes a port from outside and only shows it, so nothing is echoed from here.
 */
#include "wdevnetchsocket.h"

#include "tnettypes.h"

#include <QLabel>
#include <QLineEdit>
#include <QtEndian>

WDevNetChSocket::WDevNetChSocket(QWidget *parent, int socketIndex, int level, const QString &name,
                                 const QList<Row> &table, const QList<double> &columns,
                                 Rule slotRule)
    : WDevPage(parent, level)
    , socket(qBound(0, socketIndex, ImageLayout::SocketCount - 1))
    , rule(slotRule)
    , rows(table)
{
    Q_ASSERT(socketIndex >= 0 && socketIndex < ImageLayout::SocketCount);
    registerNetTypes();
    QWidget *grid = createGrid(this, columns);
    for (int i = 0; i < rows.size(); ++i) {
        auto *field = new QLineEdit(grid);
        field->setObjectName(QStringLiteral("port%1").arg(i));
        field->setReadOnly(true);
        field->setFixedSize(60, 20);
        const int column = rows.at(i).beside ? 3 : 0;
        addGridWidget(grid, column, new QLabel(QLatin1String(rows.at(i).label), grid),
                      Qt::AlignLeft);
        addGridWidget(grid, column + 1, field, Qt::AlignLeft);
        fields << field;
    }
    addPart(this, grid);
    setObjectName(name);
    // No receiver can be connected yet, so the signals of this first call reach nobody; it only
    // fills the fields.
    setDefaults();
}

quint16 WDevNetChSocket::port(int row) const
{
    bool ok = false;
    // "-----" does not parse as a number, so an unused row reads back as 0.
    const quint16 value = fields.at(row)->text().toUShort(&ok);
    return ok ? value : 0;
}

QString WDevNetChSocket::portText(quint16 port)
{
    return port == 0 ? QStringLiteral("-----") : QString::number(port);
}

void WDevNetChSocket::show(int row, quint16 value)
{
    fields.at(row)->setText(portText(value));
}

void WDevNetChSocket::load(const uchar *table)
{
    for (int i = 0; i < fields.size(); ++i) {
        const quint16 value = qFromLittleEndian<quint16>(table + 2 * i);
        show(i, value);
        emit sgPort(quint8(i), value);
    }
}

bool WDevNetChSocket::store(uchar *table)
{
    for (int i = 0; i < fields.size(); ++i)
        qToLittleEndian<quint16>(port(i), table + 2 * i);
    return true;
}

void WDevNetChSocket::setDefaults()
{
    for (int i = 0; i < fields.size(); ++i)
        show(i, rows.at(i).defaults[socket]);
    // The announcements wait until every field is filled, so a receiver that calls port for
    // another row already gets its default.
    for (int i = 0; i < fields.size(); ++i)
        emit sgPort(quint8(i), port(i));
}

void WDevNetChSocket::slPort(quint8 id, quint16 value)
{
    // With OwnRowOnly and socket index 1, ids 0 and 2 are dropped and those rows keep their text.
    if (id >= fields.size() || (rule == OwnRowOnly && id != socket))
        return;
    show(id, value);
}
