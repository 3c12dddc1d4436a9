#ifndef TVIEWLINES_H
#define TVIEWLINES_H

// The most lines a view of what the controller sends keeps (the log panel,
// the trace display): the newest this many stay, the oldest are trimmed, so a
// controller that floods costs bounded memory and drawing time.
enum : int { ViewMaxLines = 1000 };

#endif // TVIEWLINES_H
