/*
 * Moves names between fixed 24-byte record fields and C strings, with both loops bounded by the
 * field's size.
 */
#include "programs/bank_image.h"

void copyNameField(char* text, const char (&field)[kNameSize])
{
    std::size_t i = 0;
    for (; i < kNameSize && field[i] != 0; ++i) text[i] = field[i];
    text[i] = 0;
}

void setNameField(char (&field)[kNameSize], const char* text)
{
    std::size_t i = 0;
    for (; i + 1 < kNameSize && text[i] != 0; ++i) field[i] = text[i];
    field[i] = 0;
}
