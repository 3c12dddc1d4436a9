#ifndef TFORM_H
#define TFORM_H

#include "tfield.h"

#include "layout/tsection.h"

#include <QList>
#include <QMap>
#include <QMargins>
#include <QObject>

#include <functional>
#include <optional>

class QWidget;

// A form of declared fields on a page: it builds the rows with the page
// helpers (WDevPage::createGrid, addRow, addPart), and loads, stores and sets
// the defaults of the fields. What is not a plain field stays code of the page,
// hooked in: the hooks run after the fields, in the order added.
//
// A store works on a working copy of the record and writes it back only when
// every field and every store hook accepted: a refused store leaves every
// byte as it was.
class TForm : public QObject
{
public:
    enum : int {
        EditWidth = 410 - 20, // the form of a 410-pixel editor window
    };

    // Builds into page, a widget with a vertical layout that stacks its parts
    // from the top (a WDevPage, or newPage()); the form belongs to the page.
    // columns: the label and control columns of every group, as fractions of
    // the page's width.
    TForm(QWidget *page, int level, const QList<double> &columns = {0.7, 0.3});

    // A page as wide as the editor window's content, stacking from the top.
    static QWidget *newPage(int width = EditWidth);

    // Before add: the rows' vertical spacing; a sunken line between groups.
    void setRowSpacing(int pixels) { rowSpacing = pixels; }
    // Before add: the grids' margins and the space between their columns, in
    // place of the sub-page grid's (WDevPage::createGrid).
    void setGridMargins(const QMargins &margins) { gridMargins = margins; }
    void setColumnSpacing(int pixels) { columnSpacing = pixels; }
    void setSeparated(bool on) { separated = on; }
    // Before add: a title centred across the top of the first group.
    void setTitle(const QString &text) { title = text; }

    // The rows, in the order given; the groups in the order they first appear.
    // Called once per form.
    void add(const QList<TField> &fields);

    QWidget *page() const { return host; }
    int serviceLevel() const { return level; }
    const QList<TField> &fields() const { return declared; }
    QWidget *control(const QString &key) const { return controls.value(key, nullptr); }
    template<class T>
    T *control(const char *key) const
    {
        return qobject_cast<T *>(control(QLatin1String(key)));
    }

    void onDefaults(const std::function<void()> &hook) { defaultHooks << hook; }
    void onLoad(const std::function<void(const TSection &record)> &hook) { loadHooks << hook; }
    // A store hook writes into the working copy; false refuses the store.
    void onStore(const std::function<bool(const TSection &record)> &hook) { storeHooks << hook; }

    void setDefaults();
    void load(const TSection &record);
    bool store(const TSection &record);

private:
    QWidget *groupGrid(int group);

    QWidget *host;
    int level;
    QList<double> columns;
    int rowSpacing = -1;
    int columnSpacing = -1;
    std::optional<QMargins> gridMargins;
    bool separated = false;
    QString title;
    QList<TField> declared;
    QMap<QString, QWidget *> controls;
    QList<QPair<int, QWidget *>> groups; // in order of appearance
    QList<std::function<void()>> defaultHooks;
    QList<std::function<void(const TSection &)>> loadHooks;
    QList<std::function<bool(const TSection &)>> storeHooks;
};

#endif // TFORM_H
