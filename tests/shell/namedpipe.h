#ifndef NAMEDPIPE_H
#define NAMEDPIPE_H

#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A named pipe with a watchdog. Opening a pipe for reading waits for a writer,
// and reading it waits for its end; when the pipe is still waited on after
// the deadline, the watchdog opens and closes its writing end, which ends the
// wait (the reader sees an empty pipe) and marks the pipe as having hung.
class NamedPipe
{
public:
    explicit NamedPipe(const QString &path, int deadlineMs = 2000)
        : name(QFile::encodeName(path))
    {
        ::unlink(name.constData());
        made = ::mkfifo(name.constData(), 0600) == 0;
        watchdog = std::thread([this, deadlineMs] {
            const auto deadline
                = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
            while (!done) {
                if (std::chrono::steady_clock::now() >= deadline) {
                    // Succeeds only while someone has the pipe open for reading.
                    const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
                    if (fd >= 0) {
                        hungFlag = true;
                        ::close(fd);
                    }
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    ~NamedPipe()
    {
        done = true;
        watchdog.join();
        ::unlink(name.constData());
    }

    NamedPipe(const NamedPipe &) = delete;
    NamedPipe &operator=(const NamedPipe &) = delete;

    bool isMade() const { return made; }
    // True once the watchdog had to end a wait on the pipe.
    bool hung() const { return hungFlag; }

private:
    QByteArray name;
    bool made = false;
    std::atomic<bool> done {false};
    std::atomic<bool> hungFlag {false};
    std::thread watchdog;
};

#endif // NAMEDPIPE_H
