#ifndef WWINTABS_H
#define WWINTABS_H

#include "wwinsub.h"

#include "layout/tsection.h"

#include <QList>

#include <functional>

class QPushButton;
class QTabWidget;

// The frame of the editor windows made of sub-pages (IP channel, radio port,
// PHY, receive audio): a tab widget above "Сброс", "Сохранить" and "Закрыть",
// which scrolls above them where the main window's area is too small for it.
// Each sub-page edits its sub-record of the window's working record: loaded
// from the section in the order the pages were added, stored in the same order
// into the working record, which is written back only when the save is done.
// In a window that refuses, the first page that refuses stops the save with
// "Недопустимое значение параметров" and nothing changes; otherwise (and in a
// window whose pages never refuse) the record is written back and the window
// asks to be closed.
//
// A derived window creates its pages with tabs() as parent, adds them
// (addPage), makes its connections, shows the tabs it wants (showPage) and
// ends its constructor with start(level).
class WWinTabs : public WWinSub
{
    Q_OBJECT

public:
    enum Refusal {
        Refuses, // a page's false stops the save
        Accepts, // the pages' results do not count
    };
    enum Record {
        CopyOfSection, // the working record starts as the stored section
        FromZeros, // it starts as zeros: what no page stores is written as 0
    };
    enum Control {
        NoControl,
        WithControl, // "Контроль" before the buttons (the live control of audio windows)
    };

    WWinTabs(QWidget *parent, int id, const TSection &section, Refusal refusal = Refuses,
             Record record = CopyOfSection, Control control = NoControl);

    // In document mode, with tabs of the style's shape: a window that wants
    // another shape sets it here.
    QTabWidget *tabs() const { return tabWidget; }
    // "Контроль", up and disabled at first; null in a window without it.
    QPushButton *controlButton() const { return control; }

    // A sub-page (a WDevPage, or any page with setDefaults, load(const uchar *)
    // and store(uchar *)) on size bytes at offset of the record.
    template<class Page>
    void addPage(Page *page, int offset, int size)
    {
        addSubPage(
            page, offset, size, [page] { page->setDefaults(); },
            [page](const uchar *record) { page->load(record); },
            [page](uchar *record) { return page->store(record); });
    }
    // Shows a page as a tab titled with its object name, in the order the
    // pages were added, or takes it out. A page out of the tabs still loads
    // and stores.
    void showPage(QWidget *page, bool shown);

public slots:
    // Stores every page and asks to be closed, or says why not and stays open.
    void slSave();
    // The defaults of every page; the section is not touched.
    void slDefault();

protected:
    // The pages' defaults, then the section loaded; at level 0 the defaults
    // are stored instead and the window asks to be closed, never shown.
    void start(int level);
    // The pages, in order, into a new working record; written back unless a
    // page refused in a refusing window.
    bool storeRecord();
    // The working record alone, of the section's size, not written back:
    // false when a page refused in a refusing window.
    bool composeRecord(QByteArray &record);
    // Every page loads its part of a record of the section's size.
    void loadPages(const TSection &record);
    // The working record as it starts (zeros or the section), before the
    // pages store: a window writes here what belongs to no page. The base
    // writes nothing.
    virtual void startRecord(const TSection &record);

    // Writes the stored working record back into the section; a window that
    // places the record elsewhere as well (or not at all) overrides it.
    virtual void writeBack(const TSection &record);

    // Shows the refusal of slSave; a seam for tests.
    virtual void warnInvalid();

private:
    struct SubPage
    {
        QWidget *widget;
        int offset;
        int size;
        std::function<void()> setDefaults;
        std::function<void(const uchar *)> load;
        std::function<bool(uchar *)> store;
    };

    void addSubPage(QWidget *page, int offset, int size, std::function<void()> setDefaults,
                    std::function<void(const uchar *)> load, std::function<bool(uchar *)> store);

    TSection section;
    Refusal refusal;
    Record recordStart;
    QTabWidget *tabWidget;
    QPushButton *control = nullptr;
    QList<SubPage> pages;
};

#endif // WWINTABS_H
