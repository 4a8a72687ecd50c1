// The single-precision math functions the simulation uses (ours, the physics library's and the
// vector library's), carried by the game itself: the C libraries of the desktop and of the
// browser round some results differently, which was enough for a run's camera to end a bit
// apart after the first turn. Every function works in double precision with only additions,
// multiplications, divisions and square roots, which IEEE 754 makes exact to the bit on every
// target, and rounds once to float at the end; the results are within one unit in the last
// place of the true value (tests/engine/core/SameMathTest.cpp compares them with the double
// functions).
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
// pi/2 in two parts: the first has 33 significant bits, so k * kHalfPiHi is exact for every
// k a float argument can give below about 1e6.
constexpr double kHalfPiHi = 1.57079632673412561417e+00;
constexpr double kHalfPiLo = 6.07710050650619224932e-11;
constexpr double kLn2 = 6.93147180559945286227e-01;
constexpr double kLn2Hi = 6.93147180369123816490e-01;
constexpr double kLn2Lo = 1.90821492927058770002e-10;

bool IsNan(double x) { return x != x; }

/// sin and cos of |r| <= pi/4 by their series (the error is below 1e-16).
double SinSmall(double r) {
  double r2 = r * r, term = r, sum = r;
  for (int n = 2; n <= 16; n += 2) {
    term *= -r2 / double(n * (n + 1));
    sum += term;
  }
  return sum;
}
double CosSmall(double r) {
  double r2 = r * r, term = 1, sum = 1;
  for (int n = 1; n <= 16; n += 2) {
    term *= -r2 / double(n * (n + 1));
    sum += term;
  }
  return sum;
}

/// x = k * pi/2 + r with |r| <= about pi/4; k modulo 4 in `quadrant`.
double Reduce(double x, int& quadrant) {
  double k = std::nearbyint(x / kHalfPi);
  // Past about a million turns the reduction loses bits; no game angle is that large, and the
  // answer stays the same on every target, which is what counts here.
  double r = (x - k * kHalfPiHi) - k * kHalfPiLo;
  double m = std::fmod(k, 4.0);
  if (m < 0) m += 4;
  quadrant = int(m);
  return r;
}

double Sin(double x) {
  if (IsNan(x) || x - x != 0) return std::numeric_limits<double>::quiet_NaN();
  int q;
  double r = Reduce(x, q);
  switch (q) {
    case 0: return SinSmall(r);
    case 1: return CosSmall(r);
    case 2: return -SinSmall(r);
    default: return -CosSmall(r);
  }
}

double Cos(double x) {
  if (IsNan(x) || x - x != 0) return std::numeric_limits<double>::quiet_NaN();
  int q;
  double r = Reduce(x, q);
  switch (q) {
    case 0: return CosSmall(r);
    case 1: return -SinSmall(r);
    case 2: return -CosSmall(r);
    default: return SinSmall(r);
  }
}

/// atan of any finite x or an infinity.
double Atan(double x) {
  if (IsNan(x)) return x;
  bool negative = x < 0;
  double a = negative ? -x : x;
  double base = 0;
  if (a > 1) {
    base = kHalfPi;
    a = 1 / a;  // atan(a) = pi/2 - atan(1/a); 1/inf is 0
  }
  // Two halvings, atan(a) = 2 atan(a / (1 + sqrt(1 + a^2))), bring a below tan(pi/16).
  a = a / (1 + std::sqrt(1 + a * a));
  a = a / (1 + std::sqrt(1 + a * a));
  double a2 = a * a, term = a, sum = a;
  for (int n = 3; n <= 23; n += 2) {
    term *= -a2;
    sum += term / n;
  }
  sum *= 4;
  double result = base ? base - sum : sum;
  return negative ? -result : result;
}

double Atan2(double y, double x) {
  if (IsNan(x) || IsNan(y)) return std::numeric_limits<double>::quiet_NaN();
  bool yNegative = std::signbit(y);
  if (x == 0 && y == 0) return std::signbit(x) ? (yNegative ? -kPi : kPi) : y;
  double xa = std::fabs(x), ya = std::fabs(y);
  double t;
  if (std::isinf(xa) && std::isinf(ya)) t = kHalfPi / 2;
  else if (std::isinf(xa)) t = 0;
  else if (std::isinf(ya)) t = kHalfPi;
  else t = ya > xa ? kHalfPi - Atan(xa / ya) : Atan(ya / xa);
  if (std::signbit(x)) t = kPi - t;
  return yNegative ? -t : t;
}

double Exp(double x) {
  if (IsNan(x)) return x;
  if (x > 710) return std::numeric_limits<double>::infinity();
  if (x < -746) return 0;
  double k = std::nearbyint(x / kLn2);
  double r = (x - k * kLn2Hi) - k * kLn2Lo;
  double term = 1, sum = 1;
  for (int n = 1; n <= 14; ++n) {
    term *= r / n;
    sum += term;
  }
  return std::ldexp(sum, int(k));
}

/// The natural logarithm of a positive finite x.
double LogPositive(double x) {
  int e;
  double m = std::frexp(x, &e);  // x = m * 2^e, m in [0.5, 1)
  if (m < 0.70710678118654752440) {
    m *= 2;
    --e;
  }
  double s = (m - 1) / (m + 1), s2 = s * s, term = s, sum = s;
  for (int n = 3; n <= 25; n += 2) {
    term *= s2;
    sum += term / n;
  }
  return 2 * sum + e * kLn2;
}

double Log(double x) {
  if (IsNan(x) || x < 0) return std::numeric_limits<double>::quiet_NaN();
  if (x == 0) return -std::numeric_limits<double>::infinity();
  if (std::isinf(x)) return x;
  return LogPositive(x);
}

bool IsInteger(double y) { return std::nearbyint(y) == y; }

double Pow(double x, double y) {
  if (y == 0 || x == 1) return 1;
  if (IsNan(x) || IsNan(y)) return std::numeric_limits<double>::quiet_NaN();
  bool odd = IsInteger(y) && std::fmod(std::fabs(y), 2.0) == 1;
  if (x == 0) {
    double z = y < 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return odd && std::signbit(x) ? -z : z;
  }
  if (x < 0) {
    if (!IsInteger(y)) return std::numeric_limits<double>::quiet_NaN();
    double p = Pow(-x, y);
    return odd ? -p : p;
  }
  if (std::isinf(x)) return y < 0 ? 0 : x;
  if (std::isinf(y)) return (x > 1) == (y > 0) ? std::numeric_limits<double>::infinity() : 0;
  return Exp(y * LogPositive(x));
}

float F(double d) { return static_cast<float>(d); }

}  // namespace

// glibc declares its functions noexcept in C++; the browser's C library does not.
#ifdef __GLIBC__
#define FW_C_MATH noexcept
#else
#define FW_C_MATH
#endif

extern "C" {

float sinf(float x) FW_C_MATH { return F(Sin(x)); }
float cosf(float x) FW_C_MATH { return F(Cos(x)); }
void sincosf(float x, float* s, float* c) FW_C_MATH {
  *s = F(Sin(x));
  *c = F(Cos(x));
}
float tanf(float x) FW_C_MATH { return F(Sin(x) / Cos(x)); }
float atanf(float x) FW_C_MATH { return F(Atan(x)); }
float atan2f(float y, float x) FW_C_MATH { return F(Atan2(y, x)); }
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
float expf(float x) FW_C_MATH { return F(Exp(x)); }
float exp2f(float x) FW_C_MATH { return F(Pow(2, x)); }
float logf(float x) FW_C_MATH { return F(Log(x)); }
float log2f(float x) FW_C_MATH {
  if (x > 0 && !std::isinf(x)) {
    // Powers of two come out exact.
    int e;
    double m = std::frexp(double(x), &e);
    if (m == 0.5) return float(e - 1);
  }
  return F(Log(x) / kLn2);
}
float log10f(float x) FW_C_MATH { return F(Log(x) / 2.30258509299404568402); }
float powf(float x, float y) FW_C_MATH { return F(Pow(x, y)); }

}  // extern "C"
