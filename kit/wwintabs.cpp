/*
 * Edits one section through several sub-pages, on a copy that replaces the section only after the
 * pages have stored. Loading hands each page its bytes of the section; saving lets them write into
 * the copy in the order they were added, then passes it to writeBack. Pages must be added before
 * start, which runs over the list as it stands.
 */
#include "wwintabs.h"

#include "tinvalidinput.h"
#include "wrowsarea.h"

#include <QTabWidget>
#include <QVBoxLayout>

WWinTabs::WWinTabs(QWidget *parent, int id, const TSection &record, Refusal refusalRule,
                   Record startWith, Control withControl)
    : WWinSub(parent, id, PageWidth, PageHeight)
    , section(record)
    , refusal(refusalRule)
    , recordStart(startWith)
{
    auto *content = new QWidget;
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(7, 5, 7, 5);
    stack->setSpacing(2);

    // Four buttons are centred, three keep their place.
    QWidget *row = withControl == WithControl ? newEditButtons(-1, &control) : newEditButtons(72);
    row->setParent(content);
    // As wide as its buttons, also once they grew to their texts.
    row->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    tabWidget = new QTabWidget(content);
    tabWidget->setDocumentMode(true);
    tabWidget->setMinimumSize(PageWidth - 30, PageContentHeight - row->height());
    // The tabs scroll where the main window's area is too small for them;
    // the buttons stay below, in view.
    stack->addWidget(new WRowsArea(tabWidget));
    stack->addWidget(row, 0, Qt::AlignHCenter);
    setWidget(content);
}

void WWinTabs::addSubPage(QWidget *page, int offset, int size, std::function<void()> setDefaults,
                          std::function<void(const uchar *)> load,
                          std::function<bool(uchar *)> store)
{
    // The sub-record must lie in the section.
    section.sub(offset, size);
    pages << SubPage {
        page, offset, size, std::move(setDefaults), std::move(load), std::move(store)};
    // A child of the tab widget that is not a tab would otherwise appear on top of it when the
    // window is shown.
    page->hide();
}

void WWinTabs::showPage(QWidget *page, bool shown)
{
    const int at = tabWidget->indexOf(page);
    if (!shown) {
        if (at >= 0)
            tabWidget->removeTab(at);
        page->hide();
        return;
    }
    if (at >= 0)
        return;
    // Behind the shown pages that were added before it.
    int index = 0;
    // With pages A, B and C added and A and C shown, showing B counts A, stops at B and inserts at
    // 1, between them.
    for (const SubPage &sub : qAsConst(pages)) {
        if (sub.widget == page)
            break;
        if (tabWidget->indexOf(sub.widget) >= 0)
            ++index;
    }
    tabWidget->insertTab(index, page, page->objectName());
}

void WWinTabs::start(int level)
{
    slDefault();
    if (level != 0) {
        loadPages(section);
        return;
    }
    storeRecord();
    slQuit();
}

void WWinTabs::loadPages(const TSection &record)
{
    for (const SubPage &sub : qAsConst(pages))
        sub.load(record.sub(sub.offset, sub.size).data());
}

void WWinTabs::startRecord(const TSection &) { }

bool WWinTabs::composeRecord(QByteArray &bytes)
{
    bytes = recordStart == FromZeros ? QByteArray(section.size(), '\0') : section.toByteArray();
    // A view of the bytes, not a copy: what startRecord and the pages write through it lands in
    // the caller's array. It is made after the assignment, which replaces the buffer.
    const TSection record(bytes);
    startRecord(record);
    for (const SubPage &sub : qAsConst(pages)) {
        // The page stores before the rule is looked at, so with Accepts every page gets its turn.
        // With Refuses the later pages are not asked, and bytes is left partly filled.
        if (!sub.store(record.sub(sub.offset, sub.size).data()) && refusal == Refuses)
            return false;
    }
    return true;
}

bool WWinTabs::storeRecord()
{
    QByteArray bytes;
    if (!composeRecord(bytes))
        return false;
    // The view points into a local array, so an override of writeBack must copy the bytes and not
    // keep the view.
    writeBack(TSection(bytes));
    return true;
}

void WWinTabs::writeBack(const TSection &record)
{
    section.copyFrom(record);
}

void WWinTabs::slSave()
{
    if (storeRecord())
        slQuit();
    else
        warnInvalid();
}

void WWinTabs::slDefault()
{
    for (const SubPage &sub : qAsConst(pages))
        sub.setDefaults();
}

void WWinTabs::warnInvalid()
{
    showInvalidInput(this);
}
