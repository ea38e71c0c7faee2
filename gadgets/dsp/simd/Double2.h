/*
 * Two doubles worked on as one value, held in an SSE2 register when FRETWERK_SSE2 is set and in a
 * two-element array otherwise, with every operation done lane by lane. Operators that take a plain
 * double fill it into both lanes first. Int2 reads the same 64 bits as integers through bitsOf and
 * fromBits. A Mask2 from greaterOrEqual drives select and keepWhere, which are built from the
 * bitwise operators.
 */
#pragma once

#include "Float4.h"

namespace dsp
{
// Two doubles that take part in the same arithmetic: the two channels of one sample, each
// getting exactly the operations of a scalar double computation.
struct Double2
{
#if FRETWERK_SSE2
    __m128d v;

    static Double2 fill (double x) noexcept             { return { _mm_set1_pd (x) }; }
    // _mm_set_pd takes the high lane first, so passing b then a puts a in the lane that first()
    // reads.
    static Double2 of (double a, double b) noexcept     { return { _mm_set_pd (b, a) }; }
    // Two floats widened exactly.
    static Double2 ofFloats (float a, float b) noexcept { return { _mm_cvtps_pd (_mm_set_ps (0.0f, 0.0f, b, a)) }; }
    double first() const noexcept                       { return _mm_cvtsd_f64 (v); }
    // Unpacking the high half copies lane 1 into both lanes, so reading lane 0 returns the second
    // value.
    double second() const noexcept                      { return _mm_cvtsd_f64 (_mm_unpackhi_pd (v, v)); }

    // Each lane rounded to float once.
    void toFloats (float& a, float& b) const noexcept
    {
        // The two rounded floats land in lanes 0 and 1, and the upper two lanes are zero.
        const __m128 out = _mm_cvtpd_ps (v);
        a = _mm_cvtss_f32 (out);
        // Lane 1 is broadcast to every lane because _mm_cvtss_f32 can only read lane 0.
        b = _mm_cvtss_f32 (_mm_shuffle_ps (out, out, _MM_SHUFFLE (1, 1, 1, 1)));
    }

    friend Double2 operator+ (Double2 a, Double2 b) noexcept { return { _mm_add_pd (a.v, b.v) }; }
    friend Double2 operator- (Double2 a, Double2 b) noexcept { return { _mm_sub_pd (a.v, b.v) }; }
    friend Double2 operator* (Double2 a, Double2 b) noexcept { return { _mm_mul_pd (a.v, b.v) }; }
    friend Double2 operator/ (Double2 a, Double2 b) noexcept { return { _mm_div_pd (a.v, b.v) }; }
    // These operators are meant for mask patterns, which are all ones or all zeros in each lane;
    // on ordinary doubles they combine raw bits.
    friend Double2 operator& (Double2 a, Double2 b) noexcept { return { _mm_and_pd (a.v, b.v) }; }
    friend Double2 operator| (Double2 a, Double2 b) noexcept { return { _mm_or_pd (a.v, b.v) }; }
#else
    double v[2];

    static Double2 fill (double x) noexcept             { return { { x, x } }; }
    static Double2 of (double a, double b) noexcept     { return { { a, b } }; }
    static Double2 ofFloats (float a, float b) noexcept { return { { (double) a, (double) b } }; }
    double first() const noexcept                       { return v[0]; }
    double second() const noexcept                      { return v[1]; }
    void toFloats (float& a, float& b) const noexcept   { a = (float) v[0]; b = (float) v[1]; }

    friend Double2 operator+ (Double2 a, Double2 b) noexcept { return { { a.v[0] + b.v[0], a.v[1] + b.v[1] } }; }
    friend Double2 operator- (Double2 a, Double2 b) noexcept { return { { a.v[0] - b.v[0], a.v[1] - b.v[1] } }; }
    friend Double2 operator* (Double2 a, Double2 b) noexcept { return { { a.v[0] * b.v[0], a.v[1] * b.v[1] } }; }
    friend Double2 operator/ (Double2 a, Double2 b) noexcept { return { { a.v[0] / b.v[0], a.v[1] / b.v[1] } }; }
    // C++ has no bitwise operators on double, so plain lanes go through the 64-bit patterns in
    // bitwise.
    friend Double2 operator& (Double2 a, Double2 b) noexcept { return bitwise (a, b, [] (std::uint64_t x, std::uint64_t y) { return x & y; }); }
    friend Double2 operator| (Double2 a, Double2 b) noexcept { return bitwise (a, b, [] (std::uint64_t x, std::uint64_t y) { return x | y; }); }

    // memcpy reinterprets the doubles as integers without breaking aliasing rules, applies op to
    // each 64-bit word, and copies the result back.
    template <typename Op>
    static Double2 bitwise (Double2 a, Double2 b, Op op) noexcept
    {
        std::uint64_t x[2], y[2];
        std::memcpy (x, a.v, sizeof (x));
        std::memcpy (y, b.v, sizeof (y));
        x[0] = op (x[0], y[0]);
        x[1] = op (x[1], y[1]);
        Double2 r;
        std::memcpy (r.v, x, sizeof (x));
        return r;
    }
#endif
};

// A double on one side stands for itself in both lanes.
inline Double2 operator+ (Double2 a, double b) noexcept { return a + Double2::fill (b); }
inline Double2 operator+ (double a, Double2 b) noexcept { return Double2::fill (a) + b; }
inline Double2 operator- (Double2 a, double b) noexcept { return a - Double2::fill (b); }
inline Double2 operator- (double a, Double2 b) noexcept { return Double2::fill (a) - b; }
inline Double2 operator* (Double2 a, double b) noexcept { return a * Double2::fill (b); }
inline Double2 operator* (double a, Double2 b) noexcept { return Double2::fill (a) * b; }
inline Double2 operator/ (Double2 a, double b) noexcept { return a / Double2::fill (b); }
inline Double2 operator/ (double a, Double2 b) noexcept { return Double2::fill (a) / b; }

// Two 64-bit integers: the bit patterns of doubles.
struct Int2
{
#if FRETWERK_SSE2
    __m128i v;

    static Int2 fill (std::int64_t x) noexcept { return { _mm_set1_epi64x (x) }; }
    friend Int2 operator+ (Int2 a, Int2 b) noexcept { return { _mm_add_epi64 (a.v, b.v) }; }
    friend Int2 operator& (Int2 a, Int2 b) noexcept { return { _mm_and_si128 (a.v, b.v) }; }
    friend Int2 operator| (Int2 a, Int2 b) noexcept { return { _mm_or_si128 (a.v, b.v) }; }
    // Each 64-bit lane shifts on its own. A shift right brings in zeros, as the unsigned >> of the
    // plain lanes does.
    template <int bits> Int2 shiftedLeft() const noexcept  { return { _mm_slli_epi64 (v, bits) }; }
    template <int bits> Int2 shiftedRight() const noexcept { return { _mm_srli_epi64 (v, bits) }; }
#else
    std::uint64_t v[2];

    // The cast to unsigned keeps the bit pattern, so fill(-1) gives all ones in both lanes.
    static Int2 fill (std::int64_t x) noexcept { return { { (std::uint64_t) x, (std::uint64_t) x } }; }
    friend Int2 operator+ (Int2 a, Int2 b) noexcept { return { { a.v[0] + b.v[0], a.v[1] + b.v[1] } }; }
    friend Int2 operator& (Int2 a, Int2 b) noexcept { return { { a.v[0] & b.v[0], a.v[1] & b.v[1] } }; }
    friend Int2 operator| (Int2 a, Int2 b) noexcept { return { { a.v[0] | b.v[0], a.v[1] | b.v[1] } }; }
    template <int bits> Int2 shiftedLeft() const noexcept  { return { { v[0] << bits, v[1] << bits } }; }
    template <int bits> Int2 shiftedRight() const noexcept { return { { v[0] >> bits, v[1] >> bits } }; }
#endif
};

// Each lane holds all ones where the condition held and all zeros where it did not.
struct Mask2
{
    Double2 bits;
};

#if FRETWERK_SSE2
inline Int2 bitsOf (Double2 x) noexcept    { return { _mm_castpd_si128 (x.v) }; }
inline Double2 fromBits (Int2 x) noexcept  { return { _mm_castsi128_pd (x.v) }; }
inline Double2 andNot (Double2 a, Double2 b) noexcept            { return { _mm_andnot_pd (a.v, b.v) }; }
// A lane is false when either operand is NaN, because NaN compares unordered.
inline Mask2 greaterOrEqual (Double2 a, Double2 b) noexcept      { return { { _mm_cmpge_pd (a.v, b.v) } }; }
#else
inline Int2 bitsOf (Double2 x) noexcept    { Int2 r; std::memcpy (r.v, x.v, sizeof (r.v)); return r; }
inline Double2 fromBits (Int2 x) noexcept  { Double2 r; std::memcpy (r.v, x.v, sizeof (r.v)); return r; }
inline Double2 andNot (Double2 a, Double2 b) noexcept
{
    return Double2::bitwise (a, b, [] (std::uint64_t x, std::uint64_t y) { return ~x & y; });
}
inline Mask2 greaterOrEqual (Double2 a, Double2 b) noexcept
{
    // The plain lanes build the same all-ones or zero pattern. Here >= is also false for NaN, so
    // both builds agree.
    const Int2 bits { { a.v[0] >= b.v[0] ? ~std::uint64_t (0) : 0, a.v[1] >= b.v[1] ? ~std::uint64_t (0) : 0 } };
    return { fromBits (bits) };
}
#endif

// Where a mask lane is all ones, the a side keeps a and andNot(m, b) = ~m & b gives zero, so the
// result is a. Where the lane is zero, the result is b.
inline Double2 select (Mask2 m, Double2 a, Double2 b) noexcept { return (m.bits & a) | andNot (m.bits, b); }
// Lanes where the mask is clear become all-zero bits, which read as +0.0.
inline Double2 keepWhere (Mask2 m, Double2 a) noexcept        { return m.bits & a; }
} // namespace dsp
