/*
 * Fills the page registry with one row for each kind of audio window. A row ties a page kind to a
 * callback that creates its window, the image sections the window works on, its defaults, and its
 * title, icon and place. The callbacks capture nothing: they get the parent, link, sections and
 * service level from the host they are handed, and the instance from the page id, so they can run
 * long after this function has returned. Where a page has several instances, pageIndex turns the
 * id into the index of its section.
 */
#include "audiopages.h"

#include "wdevcodecinp.h"
#include "wdevcodecout.h"
#include "wdevcodecreg.h"
#include "wdevdecoder.h"
#include "wdevencoder.h"
#include "wdevencoderback.h"
#include "wdevrecoder.h"

#include "kit/tpagekind.h"
#include "kit/tpagerow.h"
#include "kit/ttexts.h"

// Each kind is added once. The sections a callback opens are the same ones the row names in
// writes, so a window that starts using another section needs both changed.
void registerAudioPages(TPageRegistry &pages)
{
    using namespace ImageLayout;
    // Shared by two rows each: the microphone by both transmit pages, the encoder icon by both
    // encoder pages.
    const QString mic = QStringLiteral(":/images/mic.png");
    const QString encoder = QStringLiteral(":/images/encoder.png");

    // A save writes the register addresses from the table.
    QList<TSpan> codecAddresses;
    // Lists only the odd positions: pair 0 gives part(1, 1), pair 1 gives part(3, 1), and so on
    // for each pair. The even positions stay out of the list, because a save does not replace them
    // from the table.
    for (int i = 0; i < WDevCodecReg::Pairs; ++i)
        codecAddresses << CodecReg.part(2 * i + 1, 1);
    // The only row here whose normalised spans are narrower than its written section: it writes
    // all of CodecReg but normalises just the addresses collected above. It is also the only one
    // that passes levels.
    pages.add(TPageRow(PageCodecReg)
                  .image()
                  .opens([](TPageHost &host, int id) -> WWinSub * {
                      // This window gets no link, only its section and the service level. There is
                      // a single instance, so the section is taken without an index.
                      return new WDevCodecReg(host.parentWidget(), id, host.section(CodecReg),
                                              host.serviceLevel());
                  })
                  .defaults(DefaultCodecReg)
                  .writes({CodecReg})
                  .normalises(codecAddresses)
                  .place(GroupOther, 10, tr8("Кодек"), QStringLiteral(":/images/codec.png"), 0,
                         levels({12})));
    // Built from zeros and the port's registers: unused bits and the register
    // bytes are normalised.
    pages.add(TPageRow(PageCodecInp)
                  .instances(2)
                  .image()
                  .opens([](TPageHost &host, int id) -> WWinSub * {
                      // The index picks the port's own section. With two instances, the first page
                      // and the second edit separate records, although they share this callback
                      // and this row.
                      return new WDevCodecInp(host.parentWidget(), id, host.devLink(),
                                              host.section(CodecInp, pageIndex(id)),
                                              host.serviceLevel());
                  })
                  .defaults(DefaultCodecInp, DefaultPortStride)
                  .writes({CodecInp})
                  .normalises({CodecInp})
                  .perPort(20, tr8("Аудио Rx"), QStringLiteral(":/images/transmit.png")));
    // The selectors rebuild their records whole, the registers included.
    pages.add(TPageRow(PageCodecOutL)
                  .instances(2)
                  .image()
                  .opens([](TPageHost &host, int id) -> WWinSub * {
                      // The low and high transmit pages are built alike but use separate sections,
                      // defaults and window classes. A change to how one is opened usually belongs
                      // in the other as well.
                      return new WDevCodecOutL(host.parentWidget(), id, host.devLink(),
                                               host.section(CodecOutL, pageIndex(id)),
                                               host.serviceLevel());
                  })
                  .defaults(DefaultCodecOutL, DefaultPortStride)
                  .writes({CodecOutL})
                  .normalises({CodecOutL})
                  .perPort(40, tr8("Аудио Tx"), mic));
    // Same shape as the row above, with CodecOutH in all three places: the section opened, the one
    // written and the one normalised. Mixing in CodecOutL would make this page's save cover the
    // wrong record.
    pages.add(TPageRow(PageCodecOutH)
                  .instances(2)
                  .image()
                  .opens([](TPageHost &host, int id) -> WWinSub * {
                      return new WDevCodecOutH(host.parentWidget(), id, host.devLink(),
                                               host.section(CodecOutH, pageIndex(id)),
                                               host.serviceLevel());
                  })
                  .defaults(DefaultCodecOutH, DefaultPortStride)
                  .writes({CodecOutH})
                  .normalises({CodecOutH})
                  .perPort(50, tr8("Аудио TxH"), mic));
    // The encoders rebuild both records whole.
    pages.add(TPageRow(PageEncoder)
                  .instances(2)
                  .image()
                  .opens([](TPageHost &host, int id) -> WWinSub * {
                      // Worked out once and used for both sections, so that records A and B always
                      // belong to the same port.
                      const int port = pageIndex(id);
                      // The sections are passed in the order A, B, which the constructor relies on
                      // to tell them apart.
                      return new WDevEncoder(host.parentWidget(), id, host.devLink(),
                                             host.section(EncoderA, port),
                                             host.section(EncoderB, port), host.serviceLevel());
                  })
                  .defaults(DefaultEncoder, DefaultPortStride)
                  .writes({EncoderA, EncoderB})
                  .normalises({EncoderA, EncoderB})
                  .perPort(30, tr8("Кодер аудио Rx"), encoder));
    pages.add(TPageRow(PageEncoderBack)
                  .instances(2)
                  .image()
                  .opens([](TPageHost &host, int id) -> WWinSub * {
                      // As for the encoder above, one index serves both records. This row has its
                      // own pair of sections and its own defaults, so the two encoder pages of a
                      // port do not overwrite each other.
                      const int port = pageIndex(id);
                      return new WDevEncoderBack(host.parentWidget(), id, host.devLink(),
                                                 host.section(EncoderBackA, port),
                                                 host.section(EncoderBackB, port),
                                                 host.serviceLevel());
                  })
                  .defaults(DefaultEncoderBack, DefaultPortStride)
                  .writes({EncoderBackA, EncoderBackB})
                  .normalises({EncoderBackA, EncoderBackB})
                  .perPort(60, tr8("Кодер аудио L-b"), encoder));
    // Decoders are counted by channel, not by port: eight instances, with a defaults step of 1
    // where the port pages use DefaultPortStride. They are also placed in a group of their own
    // through places instead of perPort.
    pages.add(TPageRow(PageDecoder)
                  .instances(8)
                  .image()
                  .opens([](TPageHost &host, int id) -> WWinSub * {
                      // The index runs over the eight channels here, so each page opens one
                      // Decoder section.
                      return new WDevDecoder(host.parentWidget(), id, host.devLink(),
                                             host.section(Decoder, pageIndex(id)),
                                             host.serviceLevel());
                  })
                  .defaults(DefaultDecoder, 1)
                  .writes({Decoder})
                  .normalises({Decoder})
                  .places(GroupDecoders, 1, tr8("Канал "),
                          QStringLiteral(":/images/decoder_ch.png"), 0, 8));
    // A single page over two sections. Both are opened, written and normalised together, and
    // neither takes an index because there is only one instance.
    pages.add(TPageRow(PageRecorder)
                  .image()
                  .opens([](TPageHost &host, int id) -> WWinSub * {
                      return new WDevRecoder(host.parentWidget(), id, host.devLink(),
                                             host.section(Recorder1), host.section(Recorder2),
                                             host.serviceLevel());
                  })
                  .defaults(DefaultRecorder)
                  .writes({Recorder1, Recorder2})
                  .normalises({Recorder1, Recorder2})
                  .place(GroupOther, 30, tr8("Регистратор"),
                         QStringLiteral(":/images/recorder_ctrl.png")));
}
