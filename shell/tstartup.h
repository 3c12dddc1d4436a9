#ifndef TSTARTUP_H
#define TSTARTUP_H

#include <memory>

class QApplication;

// The program's start-up before its main window: the process, the
// application object with its names, Qt's own catalogue and the locale's
// codec. main calls it first; so does a test that runs the program's start-up.
namespace TStartup {

// argc must outlive the application object, as QApplication requires.
std::unique_ptr<QApplication> makeApplication(int &argc, char **argv);

} // namespace TStartup

#endif // TSTARTUP_H
