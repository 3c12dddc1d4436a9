#ifndef TASKPAGES_H
#define TASKPAGES_H

class TPageRegistry;

// The page rows of the transfer tasks, the reset and the board page.
void registerTaskPages(TPageRegistry &pages);

#endif // TASKPAGES_H
