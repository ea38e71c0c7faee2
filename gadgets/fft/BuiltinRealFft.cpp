#include "BuiltinRealFft.h"

#include <algorithm>
#include <cmath>
#include <utility>

BuiltinRealFft::BuiltinRealFft (int newLength)
    : length (std::max (2, newLength)), half (length / 2),
      bitReversed ((size_t) half), halfCos ((size_t) std::max (1, half / 2)), halfSin (halfCos.size()),
      fullCos ((size_t) half), fullSin ((size_t) half), work ((size_t) length)
{
    int bits = 0;
    while ((1 << bits) < half)
        ++bits;

    for (int i = 0; i < half; ++i)
    {
        int reversed = 0;
        for (int b = 0; b < bits; ++b)
            reversed |= ((i >> b) & 1) << (bits - 1 - b);
        bitReversed[(size_t) i] = reversed;
    }

    // Tables in double precision, stored as floats: every factor is as exact as a float can be.
    const double twoPi = 6.283185307179586476925286766559;
    for (size_t j = 0; j < halfCos.size(); ++j)
    {
        halfCos[j] = (float) std::cos (twoPi * (double) j / (double) half);
        halfSin[j] = (float) -std::sin (twoPi * (double) j / (double) half);
    }
    for (size_t k = 0; k < fullCos.size(); ++k)
    {
        fullCos[k] = (float) std::cos (twoPi * (double) k / (double) length);
        fullSin[k] = (float) -std::sin (twoPi * (double) k / (double) length);
    }
}

// In-place complex FFT of N/2 interleaved points: the bit-reversed reordering, then the
// butterflies stage by stage. The inverse direction conjugates the twiddles and is unscaled.
void BuiltinRealFft::transformHalf (float* data, bool inverseDirection) const noexcept
{
    for (int i = 0; i < half; ++i)
    {
        const int j = bitReversed[(size_t) i];
        if (j > i)
        {
            std::swap (data[2 * i], data[2 * j]);
            std::swap (data[2 * i + 1], data[2 * j + 1]);
        }
    }

    const float direction = inverseDirection ? -1.0f : 1.0f;

    for (int span = 1; span < half; span *= 2)
    {
        const int step = half / (2 * span);    // table stride for this stage
        for (int start = 0; start < half; start += 2 * span)
        {
            for (int m = 0; m < span; ++m)
            {
                const float wr = halfCos[(size_t) (m * step)];
                const float wi = direction * halfSin[(size_t) (m * step)];
                float* a = data + 2 * (start + m);
                float* b = data + 2 * (start + m + span);
                const float tr = b[0] * wr - b[1] * wi;
                const float ti = b[0] * wi + b[1] * wr;
                b[0] = a[0] - tr;
                b[1] = a[1] - ti;
                a[0] += tr;
                a[1] += ti;
            }
        }
    }
}

void BuiltinRealFft::forward (const float* input, float* spectrum) const noexcept
{
    // Even samples as real parts, odd samples as imaginary parts: the input order already is
    // the interleaved complex order.
    std::copy (input, input + length, work.begin());
    transformHalf (work.data(), false);

    const float* z = work.data();

    // Bin 0 and the Nyquist bin come from the first complex point alone.
    spectrum[0] = z[0] + z[1];
    spectrum[half] = z[0] - z[1];

    // Split Z into the spectra of the even (E) and odd (O) samples, then X = E + W^k O.
    for (int k = 1; k < half; ++k)
    {
        const float zr = z[2 * k], zi = z[2 * k + 1];
        const float cr = z[2 * (half - k)], ci = -z[2 * (half - k) + 1];   // conj Z[N/2 - k]
        const float er = 0.5f * (zr + cr), ei = 0.5f * (zi + ci);
        // O = (Z - conj Z[N/2 - k]) / 2i
        const float orr = 0.5f * (zi - ci), oi = -0.5f * (zr - cr);
        const float wr = fullCos[(size_t) k], wi = fullSin[(size_t) k];
        spectrum[k] = er + (orr * wr - oi * wi);
        spectrum[half + k] = ei + (orr * wi + oi * wr);
    }
}

void BuiltinRealFft::inverse (const float* spectrum, float* output) const noexcept
{
    float* z = work.data();

    // Z[k] = E[k] + i O[k], built twice as large so that the unscaled inverse of the
    // half-length transform gives N x rather than N/2 x.
    z[0] = spectrum[0] + spectrum[half];
    z[1] = spectrum[0] - spectrum[half];

    for (int k = 1; k < half; ++k)
    {
        const float xr = spectrum[k], xi = spectrum[half + k];
        const float cr = spectrum[half - k], ci = -spectrum[2 * half - k];   // conj X[N/2 - k]
        const float er = xr + cr, ei = xi + ci;                              // 2 E
        const float dr = xr - cr, di = xi - ci;                              // 2 W^k O
        // 2 O = (X - conj X[N/2 - k]) W^-k
        const float wr = fullCos[(size_t) k], wi = -fullSin[(size_t) k];
        const float orr = dr * wr - di * wi, oi = dr * wi + di * wr;
        z[2 * k] = er - oi;
        z[2 * k + 1] = ei + orr;
    }

    transformHalf (z, true);
    std::copy (work.begin(), work.end(), output);
}
