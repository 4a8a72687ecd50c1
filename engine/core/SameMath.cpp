// The single-precision math functions the simulation uses (ours, the physics library's and the
// vector library's), carried by the game itself: the C libraries of the desktop and of the
// browser round some results differently, which was enough for a run's camera to end a bit
// apart after the first turn. Every function works in double precision with only additions,
// multiplications, divisions, square roots and work on the bits of a number, which IEEE 754
// makes exact to the bit on every target, and rounds once to float at the end: the argument is
// brought into a small range, then a polynomial with fixed coefficients (the Taylor series cut
// where its rest is far below a float's last place) does the rest, with no table and no loop. The
// results are within one unit in the last place of the true value
// (tests/engine/core/SameMathTest.cpp compares them with the double functions).
//
// They are defined under the C library's own names, so the program links to these instead of
// the library's; the physics library calls them too, from its own code.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

constexpr double kPi = 3.14159265358979311600e+00;
constexpr double kHalfPi = 1.57079632679489655800e+00;
constexpr double kSixthPi = 5.23598775598298815659e-01;
constexpr double kTwoOverPi = 6.36619772367581382433e-01;
// pi/2 in two parts: the first has 33 significant bits, so k * kHalfPiHi is exact for every
// k below 2^20.
constexpr double kHalfPiHi = 1.57079632673412561417e+00;
constexpr double kHalfPiLo = 6.07710050650619224932e-11;
// ln 2 in two parts, the first with 32 significant bits.
constexpr double kLn2 = 6.93147180559945286227e-01;
constexpr double kLn2Hi = 6.93147180369123816490e-01;
constexpr double kLn2Lo = 1.90821492927058770002e-10;
constexpr double kInvLn2 = 1.44269504088896338700e+00;
constexpr double kLn10 = 2.30258509299404568402e+00;
constexpr double kSqrt2 = 1.41421356237309514547e+00;
constexpr double kSqrt3 = 1.73205080756887719318e+00;
constexpr double kTanTwelfthPi = 2.67949192431122696e-01;  // tan(pi/12) = 2 - sqrt(3)
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

bool IsNan(double x) {
  return x != x;
}

/// x rounded to the nearest integer (ties to even), for |x| < 2^51: adding and taking away
/// 1.5 * 2^52 leaves no bits below the point.
double Nearest(double x) {
  constexpr double kShift = 6755399441055744.0;
  return (x + kShift) - kShift;
}

/// 2^k for -1022 <= k <= 1023, from its bits.
double TwoTo(int k) {
  uint64_t bits = uint64_t(k + 1023) << 52;
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

/// sin and cos of |r| <= pi/4: their series to r^11 and r^12 (the rest is below 1e-11 of
/// the value, far under a float's last place), summed in pairs of terms so that the steps do
/// not all wait on each other.
double SinSmall(double r) {
  constexpr double c3 = -1.0 / 6, c5 = 1.0 / 120, c7 = -1.0 / 5040, c9 = 1.0 / 362880,
                   c11 = -1.0 / 39916800;
  double r2 = r * r, r4 = r2 * r2, r8 = r4 * r4;
  return r * ((1 + c3 * r2) + r4 * (c5 + c7 * r2) + r8 * (c9 + c11 * r2));
}
double CosSmall(double r) {
  constexpr double c2 = -1.0 / 2, c4 = 1.0 / 24, c6 = -1.0 / 720, c8 = 1.0 / 40320,
                   c10 = -1.0 / 3628800, c12 = 1.0 / 479001600;
  double r2 = r * r, r4 = r2 * r2, r8 = r4 * r4;
  return (1 + c2 * r2) + r4 * (c4 + c6 * r2) + r8 * ((c8 + c10 * r2) + c12 * r4);
}

/// `a` or `b` by the lowest bit of `pick`, its sign turned over by the next: without a branch
/// (the quadrant of an angle is as good as random, and a mispredicted branch costs more than
/// the polynomial it skips).
double Pick(double a, double b, int pick) {
  uint64_t ia, ib;
  std::memcpy(&ia, &a, sizeof ia);
  std::memcpy(&ib, &b, sizeof ib);
  uint64_t mask = uint64_t(0) - uint64_t(pick & 1);
  uint64_t bits = ((ia & ~mask) | (ib & mask)) ^ (uint64_t(pick & 2) << 62);
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

/// x = k * pi/2 + r with |r| <= about pi/4; k modulo 4 in `quadrant`. x is finite.
double Reduce(double x, int& quadrant) {
  // Past half a million turns the two-part pi/2 no longer takes k away exactly: such angles
  // are first brought below one turn (fmod is exact), which loses the turns' count of bits
  // but gives the same answer on every target. No game angle is that large.
  if (!(std::fabs(x) < 8e5)) x = std::fmod(x, 2 * kPi);
  double k = Nearest(x * kTwoOverPi);
  double r = (x - k * kHalfPiHi) - k * kHalfPiLo;
  quadrant = int(int64_t(k) & 3);
  return r;
}

/// Below this |x| the reduction's k is 0 and r is x itself (x * 2/pi < 0.5): the small angles
/// (most of the physics library's) skip it, to the same bits.
constexpr double kNoTurn = 0.78;

double Sin(double x) {
  if (std::fabs(x) < kNoTurn) return SinSmall(x);
  if (x - x != 0) return kNan;  // NaN or an infinity
  int q;
  double r = Reduce(x, q);
  // Quadrants 0-3: sin r, cos r, -sin r, -cos r.
  return Pick(SinSmall(r), CosSmall(r), q);
}

double Cos(double x) {
  if (std::fabs(x) < kNoTurn) return CosSmall(x);
  if (x - x != 0) return kNan;
  int q;
  double r = Reduce(x, q);
  // Quadrants 0-3: cos r, -sin r, -cos r, sin r.
  return Pick(CosSmall(r), SinSmall(r), q + (q & 1) * 2);
}

void SinCos(double x, double& s, double& c) {
  if (std::fabs(x) < kNoTurn) {
    s = SinSmall(x);
    c = CosSmall(x);
    return;
  }
  if (x - x != 0) {
    s = c = kNan;
    return;
  }
  int q;
  double r = Reduce(x, q);
  double sr = SinSmall(r), cr = CosSmall(r);
  s = Pick(sr, cr, q);
  c = Pick(cr, sr, q + (q & 1) * 2);
}

double Tan(double x) {
  if (std::fabs(x) < kNoTurn) return SinSmall(x) / CosSmall(x);
  if (x - x != 0) return kNan;
  int q;
  double r = Reduce(x, q);
  double s = SinSmall(r), c = CosSmall(r);
  return (q & 1) ? -c / s : s / c;
}

/// atan of x >= 0 (an infinity too).
double AtanPositive(double a) {
  bool inverted = a > 1;
  if (inverted) a = 1 / a;  // atan(a) = pi/2 - atan(1/a); 1/inf is 0
  // atan(a) = pi/6 + atan((a sqrt3 - 1) / (a + sqrt3)) brings a to |t| <= tan(pi/12).
  bool shifted = a > kTanTwelfthPi;
  if (shifted) a = (a * kSqrt3 - 1) / (a + kSqrt3);
  constexpr double c3 = -1.0 / 3, c5 = 1.0 / 5, c7 = -1.0 / 7, c9 = 1.0 / 9, c11 = -1.0 / 11,
                   c13 = 1.0 / 13, c15 = -1.0 / 15, c17 = 1.0 / 17, c19 = -1.0 / 19, c21 = 1.0 / 21,
                   c23 = -1.0 / 23;
  double a2 = a * a;
  double t =
      a *
      (1 +
       a2 * (c3 +
             a2 * (c5 +
                   a2 * (c7 +
                         a2 * (c9 +
                               a2 * (c11 +
                                     a2 * (c13 +
                                           a2 * (c15 +
                                                 a2 * (c17 +
                                                       a2 * (c19 + a2 * (c21 + a2 * c23)))))))))));
  if (shifted) t = kSixthPi + t;
  return inverted ? kHalfPi - t : t;
}

double Atan(double x) {
  if (IsNan(x) || x == 0) return x;  // keeps the sign of a zero
  return std::signbit(x) ? -AtanPositive(-x) : AtanPositive(x);
}

double Atan2(double y, double x) {
  if (IsNan(x) || IsNan(y)) return kNan;
  bool yNegative = std::signbit(y);
  if (x == 0 && y == 0) return std::signbit(x) ? (yNegative ? -kPi : kPi) : y;
  double xa = std::fabs(x), ya = std::fabs(y);
  double t;
  if (std::isinf(xa) && std::isinf(ya))
    t = kHalfPi / 2;
  else if (std::isinf(xa))
    t = 0;
  else if (std::isinf(ya))
    t = kHalfPi;
  else
    t = ya > xa ? kHalfPi - AtanPositive(xa / ya) : AtanPositive(ya / xa);
  if (std::signbit(x)) t = kPi - t;
  return yNegative ? -t : t;
}

/// e^r for |r| <= about 0.35: the series to r^10 (the rest is below 3e-13), in pairs.
double ExpSmall(double r) {
  constexpr double c2 = 1.0 / 2, c3 = 1.0 / 6, c4 = 1.0 / 24, c5 = 1.0 / 120, c6 = 1.0 / 720,
                   c7 = 1.0 / 5040, c8 = 1.0 / 40320, c9 = 1.0 / 362880, c10 = 1.0 / 3628800;
  double r2 = r * r, r4 = r2 * r2, r8 = r4 * r4;
  return (1 + r) + r2 * (c2 + c3 * r) + r4 * ((c4 + c5 * r) + r2 * (c6 + c7 * r)) +
         r8 * ((c8 + c9 * r) + c10 * r2);
}

/// e^x for a result that is rounded to float: past the float's range it is an infinity or 0.
double Exp(double x) {
  if (IsNan(x)) return x;
  if (x > 89) return kInf;  // above the largest float
  if (x < -104) return 0;   // below half the smallest float
  double k = Nearest(x * kInvLn2);
  double r = (x - k * kLn2Hi) - k * kLn2Lo;
  return ExpSmall(r) * TwoTo(int(k));
}

double Exp2(double x) {
  if (IsNan(x)) return x;
  if (x > 129) return kInf;
  if (x < -151) return 0;
  double k = Nearest(x);
  return ExpSmall((x - k) * kLn2) * TwoTo(int(k));  // x - k is exact
}

/// A positive finite x that came from a float (so a normal double) as m * 2^e, m in
/// [sqrt(1/2), sqrt(2)]; returns ln m.
double LogMantissa(double x, int& e) {
  uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  e = int(bits >> 52) - 1023;
  bits = (bits & ((uint64_t(1) << 52) - 1)) | (uint64_t(1023) << 52);
  double m;
  std::memcpy(&m, &bits, sizeof m);  // in [1, 2)
  if (m > kSqrt2) {
    m *= 0.5;
    ++e;
  }
  // ln m = 2 atanh(s), s = (m - 1) / (m + 1), |s| <= 0.172: the series to s^13 (the rest is
  // below 2e-12 of the value), in pairs.
  constexpr double c3 = 2.0 / 3, c5 = 2.0 / 5, c7 = 2.0 / 7, c9 = 2.0 / 9, c11 = 2.0 / 11,
                   c13 = 2.0 / 13;
  double s = (m - 1) / (m + 1), s2 = s * s, s4 = s2 * s2, s8 = s4 * s4;
  return s * ((2 + c3 * s2) + s4 * (c5 + c7 * s2) + s8 * ((c9 + c11 * s2) + c13 * s4));
}

double LogPositive(double x) {
  int e;
  double lm = LogMantissa(x, e);
  return e * kLn2 + lm;
}

/// NaN, a negative, a zero or an infinity: the logarithm's answer; otherwise false.
bool LogSpecial(double x, double& out) {
  if (IsNan(x) || x < 0)
    out = kNan;
  else if (x == 0)
    out = -kInf;
  else if (std::isinf(x))
    out = x;
  else
    return false;
  return true;
}

/// y is a whole number (y came from a float: from 2^23 on every float is one, and even).
bool IsInteger(double y) {
  return std::fabs(y) >= 8388608.0 || Nearest(y) == y;
}
bool IsOdd(double y) {
  return std::fabs(y) < 8388608.0 && Nearest(y) == y && (int64_t(y) & 1);
}

double Pow(double x, double y) {
  // The common case first: a positive finite x and a finite y (x == 1 or y == 0 give 1 exactly
  // this way too).
  if (x > 0 && x < kInf && y - y == 0) return Exp(y * LogPositive(x));
  if (y == 0 || x == 1) return 1;
  if (IsNan(x) || IsNan(y)) return kNan;
  bool odd = IsOdd(y);
  if (x == 0) {
    double z = y < 0 ? kInf : 0.0;
    return odd && std::signbit(x) ? -z : z;
  }
  if (x < 0) {
    if (!IsInteger(y)) return kNan;
    double p = Pow(-x, y);
    return odd ? -p : p;
  }
  if (std::isinf(x)) return y < 0 ? 0 : x;
  if (std::isinf(y)) return (x > 1) == (y > 0) ? kInf : 0;
  return Exp(y * LogPositive(x));
}

float F(double d) {
  return static_cast<float>(d);
}

}  // namespace

// glibc declares its functions noexcept in C++; the browser's C library does not.
#ifdef __GLIBC__
#define FW_C_MATH noexcept
#else
#define FW_C_MATH
#endif

extern "C" {

float sinf(float x) FW_C_MATH {
  return F(Sin(x));
}
float cosf(float x) FW_C_MATH {
  return F(Cos(x));
}
// The compiler turns a sinf and a cosf of one angle into a call of this.
void sincosf(float x, float* s, float* c) FW_C_MATH {
  double sd, cd;
  SinCos(x, sd, cd);
  *s = F(sd);
  *c = F(cd);
}
float tanf(float x) FW_C_MATH {
  return F(Tan(x));
}
float atanf(float x) FW_C_MATH {
  return F(Atan(x));
}
float atan2f(float y, float x) FW_C_MATH {
  return F(Atan2(y, x));
}
float asinf(float x) FW_C_MATH {
  if (!(std::fabs(x) <= 1)) return std::numeric_limits<float>::quiet_NaN();
  double d = x;
  return F(Atan2(d, std::sqrt((1 - d) * (1 + d))));
}
float acosf(float x) FW_C_MATH {
  if (!(std::fabs(x) <= 1)) return std::numeric_limits<float>::quiet_NaN();
  double d = x;
  return F(Atan2(std::sqrt((1 - d) * (1 + d)), d));
}
float expf(float x) FW_C_MATH {
  return F(Exp(x));
}
float exp2f(float x) FW_C_MATH {
  return F(Exp2(x));
}
float logf(float x) FW_C_MATH {
  double out;
  return F(LogSpecial(x, out) ? out : LogPositive(x));
}
float log2f(float x) FW_C_MATH {
  double out;
  if (LogSpecial(x, out)) return F(out);
  int e;
  double lm = LogMantissa(x, e);
  return F(e + lm * kInvLn2);  // powers of two come out exact
}
float log10f(float x) FW_C_MATH {
  double out;
  return F(LogSpecial(x, out) ? out : LogPositive(x) / kLn10);
}
float powf(float x, float y) FW_C_MATH {
  // The physics library raises each body's (1 - damping) to the step's length twice a step,
  // the same few numbers over and over: the last answers are kept (per thread, as the sound
  // library's own thread calls this too). The same bits as working it out.
  struct Memo {
    uint64_t key;
    float result;
  };
  constexpr Memo kNone{~uint64_t(0), std::numeric_limits<float>::quiet_NaN()};  // pow(NaN, NaN)
  thread_local Memo memo[4] = {kNone, kNone, kNone, kNone};
  uint32_t bx, by;
  std::memcpy(&bx, &x, sizeof bx);
  std::memcpy(&by, &y, sizeof by);
  uint64_t key = (uint64_t(bx) << 32) | by;
  Memo& m = memo[(bx ^ (bx >> 11) ^ by) & 3];
  if (m.key != key) m = {key, F(Pow(x, y))};
  return m.result;
}

}  // extern "C"
