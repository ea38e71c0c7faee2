#include "GadgetN12.h"
#include "WideLoopsBuild.h"

#include <cmath>

GadgetN12::GadgetN12()
    : WideLoops ("Vaduzavadura RA", 6, 3, { "Bass", "Medium", "Treble", "" }, { 0.5f, 0.5f, 0.5f, 0.5f })
{
    description = "This pedal is a virtual analog emulation of the tonestack you can find in a very famous guitar "
                  "amplifier. Tonestacks have always been employing funny ways to change the frequency response of "
                  "a signal, and this will be always the case. ";
}

// 1 + a1 + a2 + a3 is the denominator at z = 1; it is tiny because one pole sits close to
// z = 1 (a few hertz above DC), and at high sample rates it is smaller than the rounding of
// the three terms: rounded one by one they can push that pole onto or past z = 1, where the
// filter runs away. a3 is therefore derived from the intended sum and nudged, if need be,
// until the sum is positive.
void GadgetN12::keepSlowestPoleInside (float intendedSum) noexcept
{
    const double rest = 1.0 + (double) a1 + (double) a2;
    a3 = (float) ((double) intendedSum - rest);

    while (rest + (double) a3 <= 0.0)
        a3 = std::nextafter (a3, 1.0f);
}

void GadgetN12::updateInternals()
{
    needsUpdate = false;

    // Potentiometer positions stop short of both ends so that no resistance of the network
    // becomes zero.
    const float xB = control (0) * 0.99f + 0.005f;
    const float xM = control (1) * 0.99f + 0.005f;
    const float xT = control (2) * 0.99f + 0.005f;

    // Treble wiper splits 250k into b and c; the middle pot gives d and puts its remainder in
    // series with the bass pot, whose steep taper reaches 100k half-way.
    const float b = xT * 250000.0f;
    const float c = (1.0f - xT) * 250000.0f;
    const float d = xM * 25000.0f;
    const float e = (std::pow (81.0f, xB) - 1.0f) / 80.0f * 1000000.0f + (1.0f - xM) * 25000.0f;

    // Analog transfer function (B1 s + B2 s^2 + B3 s^3) / (A0 + A1 s + A2 s^2 + A3 s^3); the
    // products are those of the capacitors and fixed resistors around the three pots.
    const float A0 = b + d + e + 500000.0f;
    const float A1 = 952.4445f + 2.139889e-3f * b + 2.35e-4f * c + 2.213989e-2f * d + 1.213989e-2f * e
                     + 4.7e-10f * b * c + 4e-8f * b * d + 2e-8f * b * e + 4.7e-10f * c * d + 4.7e-10f * c * e
                     + 2e-8f * d * e;
    const float A2 = 2.717070e-4f + 4.481244e-7f * b + 4.475810e-7f * c + 4.423434e-7f * d + 9.968234e-6f * e
                     + 8.951619e-13f * b * c + 9.411561e-12f * b * d + 2.375178e-11f * b * e
                     + 1.029516e-11f * c * d + 5.595162e-12f * c * e + 2.237518e-10f * d * e
                     + 1.88e-17f * b * c * d + 9.4e-18f * b * c * e + 4e-16f * b * d * e + 9.4e-18f * c * d * e;
    const float A3 = e * (2.717070e-12f + 4.481244e-15f * b + 4.475810e-15f * c + 4.423434e-15f * d
                          + 8.951620e-21f * b * c + 9.411562e-20f * b * d + 1.029516e-19f * c * d
                          + 1.88e-25f * b * c * d);
    const float B1 = 2.35e-4f * b + 2.0235e-2f * d + 1.0235e-2f * e;
    const float B2 = 4.418e-7f * (b + d + e) + 9.4e-12f * b * d + 4.7e-12f * b * e + 9.4e-12f * c * d
                     + 4.7e-12f * c * e + 2.047e-10f * d * e;
    const float B3 = e * (4.418e-15f * (b + d) + 9.4e-20f * (b + c) * d);

    // Bilinear transform without prewarping, multiplied through by T^3.
    const float T = 1.0f / fs();
    const float T2 = T * T;
    const float T3 = T2 * T;

    const float D = A0 * T3 + 2.0f * A1 * T2 + 4.0f * A2 * T + 8.0f * A3;
    a1 = (3.0f * A0 * T3 + 2.0f * A1 * T2 - 4.0f * A2 * T - 24.0f * A3) / D;
    a2 = (3.0f * A0 * T3 - 2.0f * A1 * T2 - 4.0f * A2 * T + 24.0f * A3) / D;
    keepSlowestPoleInside (8.0f * A0 * T3 / D);

    // The numerator (b0 + b1 z^-1 + b2 z^-2 + b3 z^-3) has a zero at z = 1, the stack's DC
    // block. Rounded one by one, the four terms no longer cancel and the pole next to z = 1
    // magnifies the rest into a DC leak near -54 dB; even exact sums leave the float states
    // stuck a little off zero. The zero is therefore taken out as a first difference of the
    // input, which is exactly zero for a constant, and the remaining second-order numerator
    // is b0, b0 + b1, b0 + b1 + b2 (= -b3).
    c0 = (2.0f * B1 * T2 + 4.0f * B2 * T + 8.0f * B3) / D;
    c1 = (4.0f * B1 * T2 - 16.0f * B3) / D;
    c2 = (2.0f * B1 * T2 - 4.0f * B2 * T + 8.0f * B3) / D;

    gain = outputGain;
}

void GadgetN12::render (float* left, float* right, int n, float) noexcept
{
    if (! beginBlock())
        return;

    auto run = [this] (float* x, int count, Channel& ch)
    {
        for (int i = 0; i < count; ++i)
        {
            const float in = x[i];
            const float u = in - ch.previousInput;
            ch.previousInput = in;

            const float y = c0 * u + ch.s1;
            ch.s1 = c1 * u + ch.s2 - a1 * y;
            ch.s2 = c2 * u + ch.s3 - a2 * y;
            ch.s3 = -a3 * y;
            x[i] = y * gain;
        }
    };

    run (left, n, channelL);
    run (right, n, channelR);

    for (auto* ch : { &channelL, &channelR })
    {
        dsp::flushDenormal (ch->s1);
        dsp::flushDenormal (ch->s2);
        dsp::flushDenormal (ch->s3);
    }
}

void GadgetN12::reset()
{
    channelL = {};
    channelR = {};
}

template class WideLoops<GadgetN12>;
