#ifndef AUDIOPAGES_H
#define AUDIOPAGES_H

class TPageRegistry;

// The page rows of the audio windows: codec registers, receive and transmit
// audio, encoders, decoders and the recorder.
void registerAudioPages(TPageRegistry &pages);

#endif // AUDIOPAGES_H
