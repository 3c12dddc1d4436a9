#ifndef TRADIOTYPE_H
#define TRADIOTYPE_H

#include <QtGlobal>

// The interface word of a radio port (interface type | radio model << 8;
// TConfigImage::NoRadio for a port that does not exist) between the radio port
// window and the audio windows of the same port, through the main window.

// A page window that takes its port's word (the page index is the port). The
// main window hands it the word from the image right after opening it, and
// again whenever the radio port window of that port changes the type.
class TRadioTypeSink
{
public:
    virtual ~TRadioTypeSink() = default;
    virtual void setRadioType(quint16 word) = 0;
};

// The radio port window: it emits sgDev(int id) with its own page id on every
// change of the interface type; the main window then reads radioType() and
// passes it to the open sinks of the same index.
class TRadioTypeSource
{
public:
    virtual ~TRadioTypeSource() = default;
    virtual quint16 radioType() const = 0;
};

#endif // TRADIOTYPE_H
