/*
 * Sends the refused-save warning to a replaceable callback when one is set, and otherwise to a
 * modal message box.
 */
#include "tinvalidinput.h"

#include "ttexts.h"

#include <QMessageBox>
#include <QWidget>

namespace {

std::function<void(QWidget *)> &shower()
{
    // Built on first use, so no static initialisation order matters.
    static std::function<void(QWidget *)> current;
    return current;
}

} // namespace

void showInvalidInput(QWidget *page)
{
    if (shower()) {
        shower()(page);
        return;
    }
    QMessageBox::warning(page, page ? page->windowTitle() : QString(),
                         tr8("Недопустимое значение параметров"));
}

void setInvalidInputShower(std::function<void(QWidget *)> newShower)
{
    shower() = std::move(newShower);
}
