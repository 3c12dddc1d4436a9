#ifndef RADIOPAGES_H
#define RADIOPAGES_H

class TPageRegistry;

// The page row of the radio port window.
void registerRadioPages(TPageRegistry &pages);

#endif // RADIOPAGES_H
