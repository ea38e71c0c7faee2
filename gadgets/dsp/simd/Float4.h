#pragma once

#include "Platform.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace dsp
{
// Four floats worked on side by side: independent filter stages, smoothers or kernels of one
// sample. With SSE2 each operation is one instruction; with plain lanes the same float
// operation runs one lane after the other, so both give the same results to the bit.
struct Float4
{
#if FRETWERK_SSE2
    __m128 v;

    static Float4 load (const float* p) noexcept                    { return { _mm_loadu_ps (p) }; }
    static Float4 fill (float x) noexcept                           { return { _mm_set1_ps (x) }; }
    static Float4 of (float a, float b, float c, float d) noexcept  { return { _mm_set_ps (d, c, b, a) }; }
    void store (float* p) const noexcept                            { _mm_storeu_ps (p, v); }
    float first() const noexcept                                    { return _mm_cvtss_f32 (v); }

    friend Float4 operator+ (Float4 a, Float4 b) noexcept { return { _mm_add_ps (a.v, b.v) }; }
    friend Float4 operator- (Float4 a, Float4 b) noexcept { return { _mm_sub_ps (a.v, b.v) }; }
    friend Float4 operator* (Float4 a, Float4 b) noexcept { return { _mm_mul_ps (a.v, b.v) }; }
    friend Float4 operator/ (Float4 a, Float4 b) noexcept { return { _mm_div_ps (a.v, b.v) }; }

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

    template <typename Op>
    static Float4 each (Float4 a, Float4 b, Op op) noexcept
    {
        return { { op (a.v[0], b.v[0]), op (a.v[1], b.v[1]), op (a.v[2], b.v[2]), op (a.v[3], b.v[3]) } };
    }

    friend Float4 operator+ (Float4 a, Float4 b) noexcept { return each (a, b, [] (float x, float y) { return x + y; }); }
    friend Float4 operator- (Float4 a, Float4 b) noexcept { return each (a, b, [] (float x, float y) { return x - y; }); }
    friend Float4 operator* (Float4 a, Float4 b) noexcept { return each (a, b, [] (float x, float y) { return x * y; }); }
    friend Float4 operator/ (Float4 a, Float4 b) noexcept { return each (a, b, [] (float x, float y) { return x / y; }); }

    static Float4 firstFrom (Float4 a, Float4 b) noexcept { return { { a.v[0], b.v[1], b.v[2], b.v[3] } }; }
    Float4 swapPairs() const noexcept { return { { v[1], v[0], v[3], v[2] } }; }
    Float4 upperHalf() const noexcept { return { { v[2], v[3], v[2], v[3] } }; }
#endif

    static Float4 zero() noexcept { return fill (0.0f); }

    float lane (int i) const noexcept
    {
        float out[4];
        store (out);
        return out[i];
    }
};

// Four 32-bit integers: the bit patterns of floats, whole parts and indexes.
struct Int4
{
#if FRETWERK_SSE2
    __m128i v;

    static Int4 fill (std::int32_t x) noexcept { return { _mm_set1_epi32 (x) }; }
    static Int4 of (std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) noexcept { return { _mm_set_epi32 (d, c, b, a) }; }
    void store (std::int32_t* p) const noexcept { _mm_storeu_si128 (reinterpret_cast<__m128i*> (p), v); }

    friend Int4 operator+ (Int4 a, Int4 b) noexcept { return { _mm_add_epi32 (a.v, b.v) }; }
    friend Int4 operator- (Int4 a, Int4 b) noexcept { return { _mm_sub_epi32 (a.v, b.v) }; }
    friend Int4 operator& (Int4 a, Int4 b) noexcept { return { _mm_and_si128 (a.v, b.v) }; }
    friend Int4 operator| (Int4 a, Int4 b) noexcept { return { _mm_or_si128 (a.v, b.v) }; }
    template <int bits> Int4 shiftedLeft() const noexcept   { return { _mm_slli_epi32 (v, bits) }; }
    // Shifted in zeros: the patterns are taken as unsigned.
    template <int bits> Int4 shiftedRight() const noexcept  { return { _mm_srli_epi32 (v, bits) }; }
#else
    std::int32_t v[4];

    static Int4 fill (std::int32_t x) noexcept { return { { x, x, x, x } }; }
    static Int4 of (std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) noexcept { return { { a, b, c, d } }; }
    void store (std::int32_t* p) const noexcept { for (int i = 0; i < 4; ++i) p[i] = v[i]; }

    template <typename Op>
    static Int4 each (Int4 a, Int4 b, Op op) noexcept
    {
        return { { op (a.v[0], b.v[0]), op (a.v[1], b.v[1]), op (a.v[2], b.v[2]), op (a.v[3], b.v[3]) } };
    }

    // Wrapping, as the vector instruction does.
    friend Int4 operator+ (Int4 a, Int4 b) noexcept { return each (a, b, [] (std::int32_t x, std::int32_t y) { return (std::int32_t) ((std::uint32_t) x + (std::uint32_t) y); }); }
    friend Int4 operator- (Int4 a, Int4 b) noexcept { return each (a, b, [] (std::int32_t x, std::int32_t y) { return (std::int32_t) ((std::uint32_t) x - (std::uint32_t) y); }); }
    friend Int4 operator& (Int4 a, Int4 b) noexcept { return each (a, b, [] (std::int32_t x, std::int32_t y) { return x & y; }); }
    friend Int4 operator| (Int4 a, Int4 b) noexcept { return each (a, b, [] (std::int32_t x, std::int32_t y) { return x | y; }); }
    template <int bits> Int4 shiftedLeft() const noexcept
    {
        return each (*this, *this, [] (std::int32_t x, std::int32_t) { return (std::int32_t) ((std::uint32_t) x << bits); });
    }
    template <int bits> Int4 shiftedRight() const noexcept
    {
        return each (*this, *this, [] (std::int32_t x, std::int32_t) { return (std::int32_t) ((std::uint32_t) x >> bits); });
    }
#endif
};

// A lane-wise condition: all bits set where it holds, none where it does not. It is also a
// bit pattern, so it works as an operand of the bitwise operations below.
struct Mask4
{
    Float4 bits;
};

#if FRETWERK_SSE2
inline Int4 bitsOf (Float4 x) noexcept     { return { _mm_castps_si128 (x.v) }; }
inline Float4 fromBits (Int4 x) noexcept   { return { _mm_castsi128_ps (x.v) }; }
// Toward zero, for values inside the int range.
inline Int4 truncated (Float4 x) noexcept  { return { _mm_cvttps_epi32 (x.v) }; }
inline Float4 toFloat (Int4 x) noexcept    { return { _mm_cvtepi32_ps (x.v) }; }

inline Float4 operator& (Float4 a, Float4 b) noexcept { return { _mm_and_ps (a.v, b.v) }; }
inline Float4 operator| (Float4 a, Float4 b) noexcept { return { _mm_or_ps (a.v, b.v) }; }
inline Float4 operator^ (Float4 a, Float4 b) noexcept { return { _mm_xor_ps (a.v, b.v) }; }
// The bits of b where a has none.
inline Float4 andNot (Float4 a, Float4 b) noexcept    { return { _mm_andnot_ps (a.v, b.v) }; }

inline Mask4 greaterThan (Float4 a, Float4 b) noexcept    { return { { _mm_cmpgt_ps (a.v, b.v) } }; }
inline Mask4 greaterOrEqual (Float4 a, Float4 b) noexcept { return { { _mm_cmpge_ps (a.v, b.v) } }; }
inline Mask4 lessThan (Float4 a, Float4 b) noexcept       { return { { _mm_cmplt_ps (a.v, b.v) } }; }
inline Mask4 lessOrEqual (Float4 a, Float4 b) noexcept    { return { { _mm_cmple_ps (a.v, b.v) } }; }
inline Mask4 equal (Float4 a, Float4 b) noexcept          { return { { _mm_cmpeq_ps (a.v, b.v) } }; }
inline Mask4 equal (Int4 a, Int4 b) noexcept              { return { fromBits ({ _mm_cmpeq_epi32 (a.v, b.v) }) }; }

// The smaller and the larger of a and b lane by lane, b where they are equal or unordered:
// one instruction each instead of a comparison and a select.
inline Float4 lowerOf (Float4 a, Float4 b) noexcept  { return { _mm_min_ps (a.v, b.v) }; }
inline Float4 higherOf (Float4 a, Float4 b) noexcept { return { _mm_max_ps (a.v, b.v) }; }

// Correctly rounded, like sqrtf.
inline Float4 sqrt (Float4 x) noexcept { return { _mm_sqrt_ps (x.v) }; }
inline float sqrt1 (float x) noexcept  { return _mm_cvtss_f32 (_mm_sqrt_ss (_mm_set_ss (x))); }

// Lanes 0 and 1 of a and b interleaved (a0 b0 a1 b1), and lanes 2 and 3 (a2 b2 a3 b3).
inline Float4 interleaveLow (Float4 a, Float4 b) noexcept  { return { _mm_unpacklo_ps (a.v, b.v) }; }
inline Float4 interleaveHigh (Float4 a, Float4 b) noexcept { return { _mm_unpackhi_ps (a.v, b.v) }; }
// Lanes 0 and 2 of a then of b (a0 a2 b0 b2), and lanes 1 and 3 (a1 a3 b1 b3).
inline Float4 evenLanes (Float4 a, Float4 b) noexcept { return { _mm_shuffle_ps (a.v, b.v, _MM_SHUFFLE (2, 0, 2, 0)) }; }
inline Float4 oddLanes (Float4 a, Float4 b) noexcept  { return { _mm_shuffle_ps (a.v, b.v, _MM_SHUFFLE (3, 1, 3, 1)) }; }

// Rows into columns: lane j of row i becomes lane i of row j.
inline void transpose (Float4& r0, Float4& r1, Float4& r2, Float4& r3) noexcept
{
    _MM_TRANSPOSE4_PS (r0.v, r1.v, r2.v, r3.v);
}

// Two floats (left, right) in the lower lanes, 0 in the upper ones. Two floats need not sit on
// an 8-byte boundary: they move through a double by memcpy, which the compiler turns into one
// 8-byte load or store.
inline Float4 loadPair (const float* p) noexcept
{
    double both;
    std::memcpy (&both, p, sizeof (both));
    return { _mm_castpd_ps (_mm_set_sd (both)) };
}

inline void storePair (Float4 x, float* p) noexcept
{
    const double both = _mm_cvtsd_f64 (_mm_castps_pd (x.v));
    std::memcpy (p, &both, sizeof (both));
}

// The cells p[0] of four places in `at` and the cells p[1] after them: the two neighbours an
// interpolated read of four delay taps needs, each pair fetched by one 8-byte load.
inline void loadNeighbours (const float* a, const float* b, const float* c, const float* d, Float4& at, Float4& next) noexcept
{
    const __m128d pa = _mm_castps_pd (loadPair (a).v), pb = _mm_castps_pd (loadPair (b).v);
    const __m128d pc = _mm_castps_pd (loadPair (c).v), pd = _mm_castps_pd (loadPair (d).v);
    const __m128 ab = _mm_castpd_ps (_mm_unpacklo_pd (pa, pb));
    const __m128 cd = _mm_castpd_ps (_mm_unpacklo_pd (pc, pd));
    at = { _mm_shuffle_ps (ab, cd, _MM_SHUFFLE (2, 0, 2, 0)) };
    next = { _mm_shuffle_ps (ab, cd, _MM_SHUFFLE (3, 1, 3, 1)) };
}
#else
inline Int4 bitsOf (Float4 x) noexcept     { Int4 r; std::memcpy (r.v, x.v, sizeof (r.v)); return r; }
inline Float4 fromBits (Int4 x) noexcept   { Float4 r; std::memcpy (r.v, x.v, sizeof (r.v)); return r; }
inline Int4 truncated (Float4 x) noexcept  { return { { (std::int32_t) x.v[0], (std::int32_t) x.v[1], (std::int32_t) x.v[2], (std::int32_t) x.v[3] } }; }
inline Float4 toFloat (Int4 x) noexcept    { return { { (float) x.v[0], (float) x.v[1], (float) x.v[2], (float) x.v[3] } }; }

inline Float4 operator& (Float4 a, Float4 b) noexcept { return fromBits (bitsOf (a) & bitsOf (b)); }
inline Float4 operator| (Float4 a, Float4 b) noexcept { return fromBits (bitsOf (a) | bitsOf (b)); }
inline Float4 operator^ (Float4 a, Float4 b) noexcept
{
    return fromBits (Int4::each (bitsOf (a), bitsOf (b), [] (std::int32_t x, std::int32_t y) { return x ^ y; }));
}
inline Float4 andNot (Float4 a, Float4 b) noexcept
{
    return fromBits (Int4::each (bitsOf (a), bitsOf (b), [] (std::int32_t x, std::int32_t y) { return ~x & y; }));
}

namespace plainlanes
{
template <typename Test>
inline Mask4 where (Float4 a, Float4 b, Test test) noexcept
{
    return { fromBits (Int4::of (test (a.v[0], b.v[0]) ? -1 : 0, test (a.v[1], b.v[1]) ? -1 : 0,
                                 test (a.v[2], b.v[2]) ? -1 : 0, test (a.v[3], b.v[3]) ? -1 : 0)) };
}
} // namespace plainlanes

inline Mask4 greaterThan (Float4 a, Float4 b) noexcept    { return plainlanes::where (a, b, [] (float x, float y) { return x > y; }); }
inline Mask4 greaterOrEqual (Float4 a, Float4 b) noexcept { return plainlanes::where (a, b, [] (float x, float y) { return x >= y; }); }
inline Mask4 lessThan (Float4 a, Float4 b) noexcept       { return plainlanes::where (a, b, [] (float x, float y) { return x < y; }); }
inline Mask4 lessOrEqual (Float4 a, Float4 b) noexcept    { return plainlanes::where (a, b, [] (float x, float y) { return x <= y; }); }
inline Mask4 equal (Float4 a, Float4 b) noexcept          { return plainlanes::where (a, b, [] (float x, float y) { return x == y; }); }
inline Mask4 equal (Int4 a, Int4 b) noexcept
{
    return { fromBits (Int4::each (a, b, [] (std::int32_t x, std::int32_t y) { return x == y ? -1 : 0; })) };
}

inline Float4 lowerOf (Float4 a, Float4 b) noexcept  { return Float4::each (a, b, [] (float x, float y) { return x < y ? x : y; }); }
inline Float4 higherOf (Float4 a, Float4 b) noexcept { return Float4::each (a, b, [] (float x, float y) { return x > y ? x : y; }); }

inline Float4 sqrt (Float4 x) noexcept { return Float4::each (x, x, [] (float a, float) { return std::sqrt (a); }); }
inline float sqrt1 (float x) noexcept  { return std::sqrt (x); }

inline Float4 interleaveLow (Float4 a, Float4 b) noexcept  { return Float4::of (a.v[0], b.v[0], a.v[1], b.v[1]); }
inline Float4 interleaveHigh (Float4 a, Float4 b) noexcept { return Float4::of (a.v[2], b.v[2], a.v[3], b.v[3]); }
inline Float4 evenLanes (Float4 a, Float4 b) noexcept { return Float4::of (a.v[0], a.v[2], b.v[0], b.v[2]); }
inline Float4 oddLanes (Float4 a, Float4 b) noexcept  { return Float4::of (a.v[1], a.v[3], b.v[1], b.v[3]); }

inline void transpose (Float4& r0, Float4& r1, Float4& r2, Float4& r3) noexcept
{
    const Float4 a = r0, b = r1, c = r2, d = r3;
    r0 = Float4::of (a.v[0], b.v[0], c.v[0], d.v[0]);
    r1 = Float4::of (a.v[1], b.v[1], c.v[1], d.v[1]);
    r2 = Float4::of (a.v[2], b.v[2], c.v[2], d.v[2]);
    r3 = Float4::of (a.v[3], b.v[3], c.v[3], d.v[3]);
}

inline Float4 loadPair (const float* p) noexcept        { return { { p[0], p[1], 0.0f, 0.0f } }; }
inline void storePair (Float4 x, float* p) noexcept     { p[0] = x.v[0]; p[1] = x.v[1]; }

inline void loadNeighbours (const float* a, const float* b, const float* c, const float* d, Float4& at, Float4& next) noexcept
{
    at = Float4::of (a[0], b[0], c[0], d[0]);
    next = Float4::of (a[1], b[1], c[1], d[1]);
}
#endif

// Lanes of a where the mask is set, of b elsewhere.
inline Float4 select (Mask4 m, Float4 a, Float4 b) noexcept { return (m.bits & a) | andNot (m.bits, b); }
// Lanes of a where the mask is set, 0 elsewhere.
inline Float4 keepWhere (Mask4 m, Float4 a) noexcept        { return m.bits & a; }
// |a|: the sign bit cleared.
inline Float4 magnitude (Float4 a) noexcept                 { return andNot (Float4::fill (-0.0f), a); }

// floor of values inside the int range: truncate, then one less in the lanes where truncation
// rounded up (the mask reads as -1 there).
inline Int4 floorToInt (Float4 x) noexcept
{
    const Int4 t = truncated (x);
    return t + bitsOf (greaterThan (toFloat (t), x).bits);
}
} // namespace dsp
