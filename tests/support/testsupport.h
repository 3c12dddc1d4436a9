#ifndef TESTSUPPORT_H
#define TESTSUPPORT_H

#include <QString>

// Linked into every test. Before main runs it moves the process into a fresh
// temporary working directory (where px920.ini is looked for), points the
// platform settings store there (XDG_CONFIG_HOME), selects the offscreen
// platform, and makes any QObject::connect warning fail the test.
namespace TestSupport {

// The temporary working directory of this test process.
QString workDir();

} // namespace TestSupport

#endif // TESTSUPPORT_H
