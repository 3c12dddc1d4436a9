#ifndef EMUUSB_H
#define EMUUSB_H

// Control of the emulated USB bus behind the fake libusb 0.1 (px920_fakeusb),
// which every test links in place of -lusb. The bus starts empty; the one
// controller model behind it is TEmuModel (temumodel.h).
//
//   EmuUsb::reset();                          // in init(): empty bus, factory model, no switches
//   const int dev = EmuUsb::plugController(); // an R-740: 0451:9001, product string "R-740"
//   EmuUsb::model().setFault(TEmuFault::NoReply, 1, 0, 3); // ignore the next DSP identity request
//   EmuUsb::model().setDspVersion(3, 5, 0);   // identity of another version
//   EmuUsb::failCall(EmuUsb::Call::ClaimInterface, -EBUSY); // the next claim fails
//   ... drive TDevLink: link->deviceChange() makes its worker scan the bus ...
//   EmuUsb::unplug(dev);                      // transfers now give -ENODEV
//   EmuUsb::calls();       // "usb_open 1 -> ok", "usb_set_configuration 1 2 -> 0", ...
//   EmuUsb::model().requests();   // every packet the controller got
//   EmuUsb::model().violations(); // ordering faults seen (write without WREN, ...)
//
// Behaviour: plugging and unplugging change what the library sees at the next
// usb_find_devices, as in libusb. A bulk read with nothing to return waits its
// time-out and gives -ETIMEDOUT; any call on a device that has left the bus
// gives -ENODEV. A configuration change clears the replies that wait in the
// pipe, not those still to come (a late one). The controller takes
// configuration 2 (endpoints 0x01 out, 0x81 in, 0x82 in: monitor blocks while
// an input is on); the DSP in boot mode takes configuration 1 (endpoint 0x06
// out, chunks of up to 64 bytes, recorded); any other configuration gives
// -EINVAL. Configuration changes need the interface released (-EBUSY); a second
// handle cannot claim interface 0 while another holds it (-EBUSY). String index
// 2 is the product string, 1 the maker "Orvane". Devices have no configuration
// descriptors (config is null).

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QtGlobal>

#include <cerrno>

class TEmuModel;

namespace EmuUsb {

enum class Kind { Controller, BootDsp, Other };
enum class Call { Open, SetConfiguration, ClaimInterface };

enum : quint16 {
    Vendor = 0x0451,
    Product = 0x9001,
};

// Empties the bus, resets the model to its factory state, clears the call log
// and the failure switches. Handles still open keep working on nothing
// (-ENODEV).
void reset();

// The controller model of every controller plugged in (one physical
// controller: unplugging and plugging again keeps its memories).
TEmuModel &model();

// Plug a device in; the result is its device number (1, 2, ...; counted
// again from 1 after reset), which the call log uses.
int plugController(const QByteArray &productString = "R-740");
int plugBootDsp(const QByteArray &productString = "TMS320VC5506");
int plugOther(quint16 vendor, quint16 product, const QByteArray &productString = QByteArray());
void unplug(int device);
bool isPlugged(int device);
// An empty string makes usb_get_string_simple return 0.
void setProductString(int device, const QByteArray &productString);

// A reply waiting in the reply pipe of the device ahead of what comes next, as
// a late or repeated answer to an earlier request would: header Id, Op and
// RdS = the data's size, then the data. With inMs, it comes out that much
// later, so that a configuration change meanwhile does not clear it (a reply
// the controller was still making).
void queueReply(int device, quint16 id, quint8 op, const QByteArray &data = QByteArray(),
                int inMs = 0);

// The next call (times 1), several calls or every call (times 0) fails:
// usb_open returns no handle, the others return result.
void failCall(Call call, int result = -EBUSY, int times = 1);
void clearFailures();

// One line per library call, "<function> <device> <arguments> -> <result>",
// for example "usb_bulk_read 1 0x81 1536 -> 10" or "usb_open 2 -> null".
QStringList calls();
void clearCalls();

int openHandles(); // handles opened and not closed
bool isClaimed(int device); // interface 0 claimed by a handle
int configuration(int device); // the configuration set last, 0 for none
QByteArray bootData(int device); // bytes received on endpoint 0x06
QList<int> bootChunks(int device); // their transfer sizes

} // namespace EmuUsb

#endif // EMUUSB_H
