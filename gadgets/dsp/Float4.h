#pragma once

#if defined (__SSE2__) || defined (_M_X64) || (defined (_M_IX86_FP) && _M_IX86_FP >= 2)
 #define FRETWERK_FLOAT4_SSE2 1
 #include <emmintrin.h>
#endif

namespace dsp
{
// Four floats worked on side by side: independent filter stages or smoothers of one sample.
// With SSE2 each operation is one instruction; without it the same float operations run one
// lane after the other, so both give the same results to the bit.
struct Float4
{
#ifdef FRETWERK_FLOAT4_SSE2
    __m128 v;

    static Float4 load (const float* p) noexcept                    { return { _mm_loadu_ps (p) }; }
    static Float4 fill (float x) noexcept                           { return { _mm_set1_ps (x) }; }
    static Float4 of (float a, float b, float c, float d) noexcept  { return { _mm_set_ps (d, c, b, a) }; }
    void store (float* p) const noexcept                            { _mm_storeu_ps (p, v); }
    float first() const noexcept                                    { return _mm_cvtss_f32 (v); }

    friend Float4 operator+ (Float4 a, Float4 b) noexcept { return { _mm_add_ps (a.v, b.v) }; }
    friend Float4 operator- (Float4 a, Float4 b) noexcept { return { _mm_sub_ps (a.v, b.v) }; }
    friend Float4 operator* (Float4 a, Float4 b) noexcept { return { _mm_mul_ps (a.v, b.v) }; }

    // Lane 0 from a, lanes 1 to 3 from b.
    static Float4 firstFrom (Float4 a, Float4 b) noexcept { return { _mm_move_ss (b.v, a.v) }; }
    // Lanes in the order 1, 0, 3, 2.
    Float4 swapPairs() const noexcept { return { _mm_shuffle_ps (v, v, _MM_SHUFFLE (2, 3, 0, 1)) }; }
    // Lanes 2, 3, 2, 3.
    Float4 upperHalf() const noexcept { return { _mm_movehl_ps (v, v) }; }
#else
    float v[4];

    static Float4 load (const float* p) noexcept                    { return { { p[0], p[1], p[2], p[3] } }; }
    static Float4 fill (float x) noexcept                           { return { { x, x, x, x } }; }
    static Float4 of (float a, float b, float c, float d) noexcept  { return { { a, b, c, d } }; }
    void store (float* p) const noexcept                            { for (int i = 0; i < 4; ++i) p[i] = v[i]; }
    float first() const noexcept                                    { return v[0]; }

    friend Float4 operator+ (Float4 a, Float4 b) noexcept { return { { a.v[0] + b.v[0], a.v[1] + b.v[1], a.v[2] + b.v[2], a.v[3] + b.v[3] } }; }
    friend Float4 operator- (Float4 a, Float4 b) noexcept { return { { a.v[0] - b.v[0], a.v[1] - b.v[1], a.v[2] - b.v[2], a.v[3] - b.v[3] } }; }
    friend Float4 operator* (Float4 a, Float4 b) noexcept { return { { a.v[0] * b.v[0], a.v[1] * b.v[1], a.v[2] * b.v[2], a.v[3] * b.v[3] } }; }

    static Float4 firstFrom (Float4 a, Float4 b) noexcept { return { { a.v[0], b.v[1], b.v[2], b.v[3] } }; }
    Float4 swapPairs() const noexcept { return { { v[1], v[0], v[3], v[2] } }; }
    Float4 upperHalf() const noexcept { return { { v[2], v[3], v[2], v[3] } }; }
#endif

    float lane (int i) const noexcept
    {
        float out[4];
        store (out);
        return out[i];
    }
};
} // namespace dsp
