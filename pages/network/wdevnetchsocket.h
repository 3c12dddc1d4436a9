#ifndef WDEVNETCHSOCKET_H
#define WDEVNETCHSOCKET_H

#include "kit/wdevpage.h"

#include "layout/timagelayout.h"

#include <QList>

class QLineEdit;

// A port table of a channel record, one u16 per row (0: not used), shown in
// read-only fields ("-----" for none). The ports are edited on the pages that
// own them, which announce each change with slPort; the table announces every
// row it loads or defaults with sgPort, so that those pages show the stored
// ports. The field text is the only copy of a value between load and store.
class WDevNetChSocket : public WDevPage
{
    Q_OBJECT

public:
    struct Row
    {
        const char *label;
        quint16 defaults[ImageLayout::SocketCount]; // by socket index
        bool beside; // in columns 3 and 4 of the line of the row before
    };

    int socketIndex() const { return socket; }
    int rowCount() const { return fields.size(); }
    // The value of a row: its text as a port, 0 when it shows none.
    quint16 port(int row) const;

    // "-----" for 0, else the port in decimal.
    static QString portText(quint16 port);

    void load(const uchar *table) override;
    bool store(uchar *table) override;
    void setDefaults() override;

signals:
    void sgPort(quint8 id, quint16 port);

public slots:
    // Shows a port in row id; which ids a table takes is its rule.
    void slPort(quint8 id, quint16 port);

protected:
    enum Rule {
        AnyRow, // every row of the table
        OwnRowOnly, // only the row of the page's socket index
    };

    WDevNetChSocket(QWidget *parent, int socket, int level, const QString &name,
                    const QList<Row> &rows, const QList<double> &columns, Rule rule);

private:
    void show(int row, quint16 port);

    int socket;
    Rule rule;
    QList<Row> rows;
    QList<QLineEdit *> fields; // object names "port0", "port1", ...
};

#endif // WDEVNETCHSOCKET_H
