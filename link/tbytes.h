#ifndef TBYTES_H
#define TBYTES_H

#include <QString>
#include <QtGlobal>

// Byte copies in the controller's word orders. Note the argument orders:
// CopyBytes takes the destination first, the swapping copies the source first.

// Copies length bytes in ascending order; returns dst + length.
void *CopyBytes(void *dst, const void *src, int length);
// Copies length / 2 words, exchanging the two bytes of each; an odd last byte is
// not copied. src and dst may be the same buffer.
void CopySwap16(const void *src, void *dst, int length);
// Copies length / 4 words, reversing the four bytes of each; trailing bytes are
// not copied. src and dst may be the same buffer.
void CopySwap32(const void *src, void *dst, quint16 length);

// Text fields of controller records: UTF-8 up to the first NUL (or the whole
// field when there is none).
QString FieldToString(const void *field, int size);
// Writes the text, a NUL, zeros up to a multiple of 8, then random filler up to
// size. A text that does not fit is cut to the field at a character boundary
// (and has no NUL when it then fills the field).
void StringToField(const QString &text, void *field, int size);
// The characters of text that StringToField keeps in a field of size bytes:
// the longest beginning whose UTF-8 fits, of whole characters.
int FieldFittingLength(const QString &text, int size);

#endif // TBYTES_H
