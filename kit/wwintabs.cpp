#include "wwintabs.h"

#include "tinvalidinput.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace {
const int Width = 410;
const int Height = 385;
const int ContentHeight = 345;
} // namespace

WWinTabs::WWinTabs(QWidget *parent, int id, const TSection &record, Refusal refusalRule,
                   Record startWith)
    : WWinSub(parent, id, Width, Height)
    , section(record)
    , refusal(refusalRule)
    , recordStart(startWith)
{
    auto *content = new QWidget;
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(7, 5, 7, 5);
    stack->setSpacing(2);

    QWidget *row = newEditButtons(72);
    row->setParent(content);
    row->setFixedSize(row->sizeHint());

    tabWidget = new QTabWidget(content);
    tabWidget->setDocumentMode(true);
    tabWidget->setTabShape(QTabWidget::Triangular);
    tabWidget->setMinimumSize(Width - 30, ContentHeight - row->height());
    stack->addWidget(tabWidget);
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
        for (const SubPage &sub : qAsConst(pages))
            sub.load(section.sub(sub.offset, sub.size).data());
        return;
    }
    storeRecord();
    slQuit();
}

bool WWinTabs::storeRecord()
{
    QByteArray bytes
        = recordStart == FromZeros ? QByteArray(section.size(), '\0') : section.toByteArray();
    const TSection record(bytes);
    for (const SubPage &sub : qAsConst(pages)) {
        if (!sub.store(record.sub(sub.offset, sub.size).data()) && refusal == Refuses)
            return false;
    }
    writeBack(record);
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
