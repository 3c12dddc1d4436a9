#include "shell/px920.h"
#include "shell/tstartup.h"

#include <QApplication>
#include <QPointer>

int main(int argc, char *argv[])
{
    const std::unique_ptr<QApplication> app = TStartup::makeApplication(argc, argv);

    // The window deletes itself when closed; delete it here only when it did not.
    QPointer<PX920> window = new PX920;
    window->show();
    const int code = app->exec();
    delete window.data();
    return code;
}
