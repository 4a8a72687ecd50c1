// The game's own single-precision math functions: within one unit in the last place of the
// double-precision value over the ranges the game uses, and the C library's special cases.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>

namespace {

/// Units in the last place between two floats of the same sign.
int64_t Ulps(float a, float b) {
  int32_t ia, ib;
  std::memcpy(&ia, &a, 4);
  std::memcpy(&ib, &b, 4);
  if ((ia < 0) != (ib < 0)) return a == b ? 0 : std::numeric_limits<int32_t>::max();
  return std::abs(int64_t(ia) - int64_t(ib));
}

struct Case {
  const char* name;
  std::function<float(float)> ours;
  std::function<double(double)> exact;
  float from, to;
};

TEST(SameMath, WithinAnUlpOfTheDoubleFunctions) {
  // The float functions are the game's own (they replace the C library's at link time); the
  // double ones are the C library's.
  const Case cases[] = {
      {"sinf", [](float x) { return ::sinf(x); }, [](double x) { return std::sin(x); }, -2000,
       2000},
      {"cosf", [](float x) { return ::cosf(x); }, [](double x) { return std::cos(x); }, -2000,
       2000},
      {"tanf", [](float x) { return ::tanf(x); }, [](double x) { return std::tan(x); }, -1.5f,
       1.5f},
      {"atanf", [](float x) { return ::atanf(x); }, [](double x) { return std::atan(x); }, -1e4f,
       1e4f},
      {"asinf", [](float x) { return ::asinf(x); }, [](double x) { return std::asin(x); }, -1, 1},
      {"acosf", [](float x) { return ::acosf(x); }, [](double x) { return std::acos(x); }, -1, 1},
      {"expf", [](float x) { return ::expf(x); }, [](double x) { return std::exp(x); }, -80, 80},
      {"exp2f", [](float x) { return ::exp2f(x); }, [](double x) { return std::exp2(x); }, -100,
       100},
      {"logf", [](float x) { return ::logf(x); }, [](double x) { return std::log(x); }, 1e-6f,
       1e6f},
      {"log2f", [](float x) { return ::log2f(x); }, [](double x) { return std::log2(x); }, 1e-6f,
       1e6f},
      {"log10f", [](float x) { return ::log10f(x); }, [](double x) { return std::log10(x); }, 1e-6f,
       1e6f},
      // Near 1, where the logarithm's leading digits cancel.
      {"logf near 1", [](float x) { return ::logf(x); }, [](double x) { return std::log(x); }, 0.9f,
       1.1f},
      // Angles of many turns, and tan near its poles.
      {"sinf far", [](float x) { return ::sinf(x); }, [](double x) { return std::sin(x); }, 1e4f,
       5e5f},
      {"cosf far", [](float x) { return ::cosf(x); }, [](double x) { return std::cos(x); }, -5e5f,
       -1e4f},
      {"tanf wide", [](float x) { return ::tanf(x); }, [](double x) { return std::tan(x); }, -100,
       100},
      // The damping of a body per step: (1 - drag) to the power of the step.
      {"powf damping", [](float x) { return ::powf(x, 1.0f / 60); },
       [](double x) { return std::pow(x, double(1.0f / 60)); }, 0.01f, 1},
      {"powf large", [](float x) { return ::powf(1.5f, x); },
       [](double x) { return std::pow(1.5, x); }, -200, 200},
  };
  for (const Case& c : cases) {
    int64_t worst = 0;
    float worstAt = 0;
    const int n = 200000;
    for (int i = 0; i <= n; ++i) {
      float x = c.from + (c.to - c.from) * (float(i) / n);
      float want = float(c.exact(x));
      int64_t u = Ulps(c.ours(x), want);
      if (u > worst) worst = u, worstAt = x;
    }
    EXPECT_LE(worst, 1) << c.name << " is " << worst << " ulps off at " << worstAt;
  }
}

TEST(SameMath, TwoArgumentFunctions) {
  int64_t worst = 0;
  for (float y = -10; y <= 10; y += 0.37f)
    for (float x = -10; x <= 10; x += 0.41f) {
      worst = std::max(worst, Ulps(::atan2f(y, x), float(std::atan2(double(y), double(x)))));
      if (x > 0) worst = std::max(worst, Ulps(::powf(x, y), float(std::pow(double(x), double(y)))));
    }
  EXPECT_LE(worst, 1);
}

TEST(SameMath, SpecialCasesAreTheLibrarys) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
  EXPECT_EQ(::sinf(0), 0);
  EXPECT_TRUE(std::signbit(::sinf(-0.0f)));
  EXPECT_EQ(::cosf(0), 1);
  EXPECT_TRUE(std::isnan(::sinf(inf)));
  EXPECT_TRUE(std::isnan(::cosf(nan)));
  EXPECT_EQ(::atan2f(0, 0), 0);
  EXPECT_FLOAT_EQ(::atan2f(0, -1), 3.14159265f);
  EXPECT_FLOAT_EQ(::atan2f(-0.0f, -1), -3.14159265f);
  EXPECT_FLOAT_EQ(::atan2f(1, 0), 1.57079633f);
  EXPECT_FLOAT_EQ(::atan2f(inf, inf), 0.785398163f);
  EXPECT_FLOAT_EQ(::atanf(inf), 1.57079633f);
  EXPECT_TRUE(std::isnan(::asinf(1.5f)));
  EXPECT_TRUE(std::isnan(::acosf(nan)));
  EXPECT_EQ(::acosf(1), 0);
  EXPECT_EQ(::expf(0), 1);
  EXPECT_EQ(::expf(-inf), 0);
  EXPECT_EQ(::expf(200), inf);
  EXPECT_EQ(::logf(1), 0);
  EXPECT_EQ(::logf(0), -inf);
  EXPECT_TRUE(std::isnan(::logf(-1)));
  EXPECT_EQ(::log2f(8), 3);
  EXPECT_EQ(::log2f(0.25f), -2);
  EXPECT_EQ(::exp2f(10), 1024);
  EXPECT_EQ(::powf(2, 10), 1024);
  EXPECT_EQ(::powf(-2, 3), -8);
  EXPECT_EQ(::powf(-2, 2), 4);
  EXPECT_TRUE(std::isnan(::powf(-2, 0.5f)));
  EXPECT_EQ(::powf(0, -1), inf);
  EXPECT_EQ(::powf(nan, 0), 1);
  float s, c;
  ::sincosf(1, &s, &c);
  EXPECT_EQ(s, ::sinf(1));
  EXPECT_EQ(c, ::cosf(1));
}

}  // namespace
