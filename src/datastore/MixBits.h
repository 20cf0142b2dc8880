#pragma once

#include <QtGlobal>

// splitmix64's finish: every bit of h spread over every bit of the result, so that the low
// bits a hash table takes for its slot depend on all of them.
constexpr quint64 MixBits(quint64 h)
{
    h ^= h >> 30;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 27;
    h *= 0x94D049BB133111EBull;
    h ^= h >> 31;
    return h;
}
