#include "radiopages.h"

#include "kit/tpagekind.h"
#include "kit/tpagerow.h"
#include "kit/ttexts.h"

// The radio port window does not exist yet: its items open nothing.
void registerRadioPages(TPageRegistry &pages)
{
    pages.add(TPageRow(PageRadio)
                  .instances(2)
                  .image()
                  .defaults(DefaultRadio, DefaultPortStride)
                  .writes({ImageLayout::Radio})
                  .perPort(10, tr8("Параметры"), QStringLiteral(":/images/radio_port.png")));
}
