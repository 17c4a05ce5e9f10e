/*
 * Holds the table that maps a rate index to its label and length in beats; the index itself is
 * saved as "tw_rate", so reordering or inserting rows would change what stored states mean.
 */
#include "VaryRates.h"

namespace ambient
{

const std::array<VaryRate, varyRateCount>& varyRates()
{
    // Index 13 must stay "1/1" to agree with `defaultVaryRateIndex`. Triplets last two thirds of
    // the straight value, dotted ones one and a half times: 0.5 gives 1/3 and 0.75.
    static const std::array<VaryRate, varyRateCount> rates { {
        { "1/64", 0.0625 },
        { "1/32 T", 1.0 / 12.0 },
        { "1/32", 0.125 },
        { "1/16 T", 1.0 / 6.0 },
        { "1/16", 0.25 },
        { "1/16 D", 0.375 },
        { "1/8 T", 1.0 / 3.0 },
        { "1/8", 0.5 },
        { "1/8 D", 0.75 },
        { "1/4 T", 2.0 / 3.0 },
        { "1/4", 1.0 },
        { "1/4 D", 1.5 },
        { "1/2", 2.0 },
        { "1/1", 4.0 },
        { "2 bar", 8.0 },
        { "4 bar", 16.0 },
        { "8 bar", 32.0 },
    } };
    return rates;
}

} // namespace ambient
