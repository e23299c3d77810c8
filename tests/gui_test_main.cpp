// Test entry point for everything that draws or shows a window: text drawing and
// widgets need an application object, and without a display Qt needs the
// offscreen platform, which we pick ourselves when nobody else did.
#include <QApplication>
#include <clocale>
#include <cstdlib>
#include <gtest/gtest.h>

#if defined(__SANITIZE_THREAD__)
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

extern "C" void __tsan_ignore_thread_begin();
extern "C" void __tsan_ignore_thread_end();

// The suppressions also where the tests' environment is not set: when ctest lists a
// program's tests before it runs them, and Qt's pool ends with the program.
extern "C" const char* __tsan_default_options() { return "suppressions=" SZ_TSAN_SUPPRESSIONS; }

namespace {

// QPainter and QImage spread large fills and conversions over Qt's global thread pool
// and hand the pieces over under Qt's own locks, which ThreadSanitizer cannot see (Qt
// is not instrumented), so it would take every hand-over for a race. The pool runs
// nothing but Qt's code: all its threads are started here, kept while the program
// runs and left unwatched until they end. Each task waits until all have begun, so
// that each takes a thread of its own; the semaphores outlive the tasks.
void UnwatchQtThreadPool()
{
    static QSemaphore begun;
    static QSemaphore release;
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setExpiryTimeout(-1);
    const int count = pool->maxThreadCount();
    for (int i = 0; i < count; ++i) {
        pool->start([] {
            __tsan_ignore_thread_begin();
            // A thread must end watched.
            QObject::connect(QThread::currentThread(), &QThread::finished, [] { __tsan_ignore_thread_end(); });
            begun.release();
            release.acquire();
        });
    }
    begun.acquire(count);
    release.release(count);
}

}  // namespace
#endif

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
#if defined(__SANITIZE_THREAD__)
    UnwatchQtThreadPool();
#endif
    std::setlocale(LC_NUMERIC, "C");
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
