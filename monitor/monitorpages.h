#ifndef MONITORPAGES_H
#define MONITORPAGES_H

class TPageRegistry;

// The page rows of the statistics, oscilloscope and trace windows.
void registerMonitorPages(TPageRegistry &pages);

#endif // MONITORPAGES_H
