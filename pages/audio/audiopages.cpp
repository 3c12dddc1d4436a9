#include "audiopages.h"

#include "kit/tpagekind.h"
#include "kit/tpagerow.h"
#include "kit/ttexts.h"

// The audio windows do not exist yet: their items open nothing.
void registerAudioPages(TPageRegistry &pages)
{
    using namespace ImageLayout;
    const QString mic = QStringLiteral(":/images/mic.png");
    const QString encoder = QStringLiteral(":/images/encoder.png");

    pages.add(TPageRow(PageCodecReg)
                  .image()
                  .defaults(DefaultCodecReg)
                  .writes({CodecReg})
                  .place(GroupOther, 10, tr8("Кодек"), QStringLiteral(":/images/codec.png"), 0,
                         levels({12})));
    pages.add(TPageRow(PageCodecInp)
                  .instances(2)
                  .image()
                  .defaults(DefaultCodecInp, DefaultPortStride)
                  .writes({CodecInp})
                  .perPort(20, tr8("Аудио Rx"), QStringLiteral(":/images/transmit.png")));
    pages.add(TPageRow(PageCodecOutL)
                  .instances(2)
                  .image()
                  .defaults(DefaultCodecOutL, DefaultPortStride)
                  .writes({CodecOutL})
                  .perPort(40, tr8("Аудио Tx"), mic));
    pages.add(TPageRow(PageCodecOutH)
                  .instances(2)
                  .image()
                  .defaults(DefaultCodecOutH, DefaultPortStride)
                  .writes({CodecOutH})
                  .perPort(50, tr8("Аудио TxH"), mic));
    pages.add(TPageRow(PageEncoder)
                  .instances(2)
                  .image()
                  .defaults(DefaultEncoder, DefaultPortStride)
                  .writes({EncoderA, EncoderB})
                  .perPort(30, tr8("Кодер аудио Rx"), encoder));
    pages.add(TPageRow(PageEncoderBack)
                  .instances(2)
                  .image()
                  .defaults(DefaultEncoderBack, DefaultPortStride)
                  .writes({EncoderBackA, EncoderBackB})
                  .perPort(60, tr8("Кодер аудио L-b"), encoder));
    pages.add(TPageRow(PageDecoder)
                  .instances(8)
                  .image()
                  .defaults(DefaultDecoder, 1)
                  .writes({Decoder})
                  .places(GroupDecoders, 1, tr8("Канал "),
                          QStringLiteral(":/images/decoder_ch.png"), 0, 8));
    pages.add(TPageRow(PageRecorder)
                  .image()
                  .defaults(DefaultRecorder)
                  .writes({Recorder1, Recorder2})
                  .place(GroupOther, 30, tr8("Регистратор"),
                         QStringLiteral(":/images/recorder_ctrl.png")));
}
