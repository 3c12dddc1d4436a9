#ifndef TESTPAGE_H
#define TESTPAGE_H

#include "shell/px920.h"
#include "kit/wwinsub.h"

#include <functional>

// A small page for the page-table tests: it sets its own title and can run a
// hook in its destructor (to see what is still alive when it goes).
class TestPage : public WWinSub
{
public:
    TestPage(QWidget *parent, int id, std::function<void()> onDestroy = {})
        : WWinSub(parent, id, 200, 120)
        , destroyed(std::move(onDestroy))
    {
        setWindowTitle(QStringLiteral("own title"));
    }
    ~TestPage() override
    {
        if (destroyed)
            destroyed();
    }

private:
    std::function<void()> destroyed;
};

// Registers a test page for each kind; counts the pages built in *built.
inline void addTestPages(PX920 *window, const QList<int> &kinds, int *built)
{
    for (int kind : kinds) {
        window->setPageFactory(kind, [window, built](int id, int) -> WWinSub * {
            ++*built;
            return new TestPage(window, id);
        });
    }
}

#endif // TESTPAGE_H
