#ifndef TTASKRESULT_H
#define TTASKRESULT_H

// What the main window asks a task window that closes: whether it succeeded,
// and, of a read, its configuration.
class TTaskResult
{
public:
    virtual ~TTaskResult() = default;

    virtual bool isSuccess() const = 0;
    // Copies a read configuration (7,740 bytes); false when there is none.
    virtual bool takeImage(void *image) const
    {
        (void)image;
        return false;
    }
};

#endif // TTASKRESULT_H
