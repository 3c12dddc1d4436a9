// Tells ThreadSanitizer about Qt's own synchronisation, for the race-checked
// build (PX920_TSAN). Qt's libraries are not instrumented: a QMutex, a
// QWaitCondition or a QSemaphore syncs through futexes inside Qt, where the
// checker cannot see it, and every access a lock guards looks like a race.
//
// The layer defines the out-of-line functions our code calls (QMutex lock,
// tryLock and unlock, QWaitCondition wait and wake, QSemaphore acquire and
// release, QThread start, quit, exec and wait, and QMetaObject::invokeMethod
// of a functor) in the executable, where they take the place of Qt's for every
// caller outside Qt; each calls Qt's own (found with dlsym RTLD_NEXT) and
// reports what it did through ThreadSanitizer's public annotation interface.
// Calls inside Qt stay Qt's own and unannotated (Qt binds them within the
// library), which is consistent: a Qt-internal lock is never seen half.
// What Qt's own code does through the C library (its allocations, copies
// and pthread calls) is left out of the check (tests/tsan.supp).
//
// Not covered: recursive mutexes and QReadWriteLock (none in this code), the
// inline QBasicMutex of Qt's own statics, and functors connected to signals
// of objects in other threads (connected before those threads start here).

#include <QDeadlineTimer>
#include <QMetaObject>
#include <QMutex>
#include <QSemaphore>
#include <QThread>
#include <QVariant>
#include <QWaitCondition>

#include <sanitizer/tsan_interface.h>

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

namespace {

// Qt's own definition of a function this file takes the place of.
template <typename F>
F qtOwn(const char *mangled)
{
    void *f = dlsym(RTLD_NEXT, mangled);
    if (!f) {
        std::fprintf(stderr, "tsanqt: %s not found in Qt\n", mangled);
        std::abort();
    }
    return reinterpret_cast<F>(f);
}

#define QT_OWN(type, mangled)                                                                     \
    static const auto own = qtOwn<type>(mangled)

const char *const AnnotatedProperty = "_px920TsanAnnotated";

} // namespace

// --- QMutex: a mutex to the checker -------------------------------------------------

void QMutex::lock() QT_MUTEX_LOCK_NOEXCEPT
{
    QT_OWN(void (*)(QMutex *), "_ZN6QMutex4lockEv");
    __tsan_mutex_pre_lock(this, 0);
    own(this);
    __tsan_mutex_post_lock(this, 0, 0);
}

bool QMutex::tryLock(int timeout) QT_MUTEX_LOCK_NOEXCEPT
{
    QT_OWN(bool (*)(QMutex *, int), "_ZN6QMutex7tryLockEi");
    __tsan_mutex_pre_lock(this, __tsan_mutex_try_lock);
    const bool locked = own(this, timeout);
    __tsan_mutex_post_lock(
        this, __tsan_mutex_try_lock | (locked ? 0 : __tsan_mutex_try_lock_failed), 0);
    return locked;
}

void QMutex::unlock() noexcept
{
    QT_OWN(void (*)(QMutex *), "_ZN6QMutex6unlockEv");
    __tsan_mutex_pre_unlock(this, 0);
    own(this);
    __tsan_mutex_post_unlock(this, 0);
}

// --- QWaitCondition: gives the mutex up while it waits; a wake-up is a release -----------

namespace {

template <typename Deadline>
bool annotatedWait(QWaitCondition *condition, QMutex *mutex, Deadline deadline,
                   bool (*own)(QWaitCondition *, QMutex *, Deadline))
{
    __tsan_mutex_pre_unlock(mutex, 0);
    __tsan_mutex_post_unlock(mutex, 0);
    const bool woken = own(condition, mutex, deadline);
    __tsan_mutex_pre_lock(mutex, 0);
    __tsan_mutex_post_lock(mutex, 0, 0);
    if (woken)
        __tsan_acquire(condition);
    return woken;
}

} // namespace

bool QWaitCondition::wait(QMutex *lockedMutex, QDeadlineTimer deadline)
{
    QT_OWN(bool (*)(QWaitCondition *, QMutex *, QDeadlineTimer),
           "_ZN14QWaitCondition4waitEP6QMutex14QDeadlineTimer");
    return annotatedWait(this, lockedMutex, deadline, own);
}

bool QWaitCondition::wait(QMutex *lockedMutex, unsigned long time)
{
    QT_OWN(bool (*)(QWaitCondition *, QMutex *, unsigned long),
           "_ZN14QWaitCondition4waitEP6QMutexm");
    return annotatedWait(this, lockedMutex, time, own);
}

void QWaitCondition::wakeOne()
{
    QT_OWN(void (*)(QWaitCondition *), "_ZN14QWaitCondition7wakeOneEv");
    __tsan_release(this);
    own(this);
}

void QWaitCondition::wakeAll()
{
    QT_OWN(void (*)(QWaitCondition *), "_ZN14QWaitCondition7wakeAllEv");
    __tsan_release(this);
    own(this);
}

// --- QSemaphore: a release happens before the acquire that takes it -----------------------

void QSemaphore::acquire(int n)
{
    QT_OWN(void (*)(QSemaphore *, int), "_ZN10QSemaphore7acquireEi");
    own(this, n);
    __tsan_acquire(this);
}

bool QSemaphore::tryAcquire(int n)
{
    QT_OWN(bool (*)(QSemaphore *, int), "_ZN10QSemaphore10tryAcquireEi");
    const bool taken = own(this, n);
    if (taken)
        __tsan_acquire(this);
    return taken;
}

bool QSemaphore::tryAcquire(int n, int timeout)
{
    QT_OWN(bool (*)(QSemaphore *, int, int), "_ZN10QSemaphore10tryAcquireEii");
    const bool taken = own(this, n, timeout);
    if (taken)
        __tsan_acquire(this);
    return taken;
}

void QSemaphore::release(int n)
{
    QT_OWN(void (*)(QSemaphore *, int), "_ZN10QSemaphore7releaseEi");
    __tsan_release(this);
    own(this, n);
}

// --- QThread: what came before start happens before the thread's run, and
// what the thread did happens before a wait that saw it end --------------------------------

void QThread::start(Priority priority)
{
    QT_OWN(void (*)(QThread *, Priority), "_ZN7QThread5startENS_8PriorityE");
    if (!property(AnnotatedProperty).toBool()) {
        setProperty(AnnotatedProperty, true);
        // Both emitted in the thread itself: before its run, and after it
        // and before wait returns.
        QObject::connect(
            this, &QThread::started, this, [this] { __tsan_acquire(this); },
            Qt::DirectConnection);
        QObject::connect(
            this, &QThread::finished, this, [this] { __tsan_release(this); },
            Qt::DirectConnection);
    }
    __tsan_release(this);
    own(this, priority);
}

// Asking the loop to end comes before what the thread does after its loop.
void QThread::quit()
{
    QT_OWN(void (*)(QThread *), "_ZN7QThread4quitEv");
    __tsan_release(this);
    own(this);
}

void QThread::exit(int returnCode)
{
    QT_OWN(void (*)(QThread *, int), "_ZN7QThread4exitEi");
    __tsan_release(this);
    own(this, returnCode);
}

int QThread::exec()
{
    QT_OWN(int (*)(QThread *), "_ZN7QThread4execEv");
    const int result = own(this);
    __tsan_acquire(this);
    return result;
}

namespace {

template <typename Deadline>
bool annotatedJoin(QThread *thread, Deadline deadline, bool (*own)(QThread *, Deadline))
{
    const bool ended = own(thread, deadline);
    if (ended)
        __tsan_acquire(thread);
    return ended;
}

} // namespace

bool QThread::wait(QDeadlineTimer deadline)
{
    QT_OWN(bool (*)(QThread *, QDeadlineTimer), "_ZN7QThread4waitE14QDeadlineTimer");
    return annotatedJoin(this, deadline, own);
}

bool QThread::wait(unsigned long time)
{
    QT_OWN(bool (*)(QThread *, unsigned long), "_ZN7QThread4waitEm");
    return annotatedJoin(this, time, own);
}

// --- a functor queued into another thread: its captures were written before ------------
// Qt hands the functor over in its event queue and takes its last reference
// where that is done; the wrapper marks both hand-overs.

namespace {

class TAnnotatedSlot : public QtPrivate::QSlotObjectBase
{
public:
    explicit TAnnotatedSlot(QtPrivate::QSlotObjectBase *functor)
        : QSlotObjectBase(&impl)
        , functor(functor)
    {
        __tsan_release(this);
    }

private:
    static void impl(int which, QSlotObjectBase *base, QObject *receiver, void **args, bool *ret)
    {
        TAnnotatedSlot *self = static_cast<TAnnotatedSlot *>(base);
        switch (which) {
        case Call:
            __tsan_acquire(self);
            self->functor->call(receiver, args);
            __tsan_release(self);
            break;
        case Compare:
            *ret = self->functor->compare(args);
            break;
        case Destroy:
            __tsan_acquire(self);
            self->functor->destroyIfLastRef();
            delete self;
            break;
        default:
            break;
        }
    }

    QtPrivate::QSlotObjectBase *functor;
};

} // namespace

bool QMetaObject::invokeMethodImpl(QObject *object, QtPrivate::QSlotObjectBase *slot,
                                   Qt::ConnectionType type, void *ret)
{
    QT_OWN(bool (*)(QObject *, QtPrivate::QSlotObjectBase *, Qt::ConnectionType, void *),
           "_ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14"
           "ConnectionTypeEPv");
    return own(object, new TAnnotatedSlot(slot), type, ret);
}
