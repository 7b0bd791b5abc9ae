// ecg_model.cpp - the three-variable synthetic heart-signal model: RR series
// by inverse FFT of a two-peak spectrum with random phases, RK4 integration of
// the limit-cycle dynamics, and scaling of z to millivolts.
// Knows nothing of pipes or frames; the server calls generate_ecg().
#include "ecg_model.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <random>

namespace vorix_sim {

namespace {

constexpr double TWO_PI = 2.0 * std::numbers::pi;

// One wave of the beat: its angle on the cycle, amplitude and width (rad).
struct wave {
  double theta;
  double a;
  double b;
};

// P, Q, R, S, T.
constexpr std::array<wave, 5> WAVES = {{
    {-std::numbers::pi / 3.0, 1.2, 0.25},
    {-std::numbers::pi / 12.0, -5.0, 0.1},
    {0.0, 30.0, 0.1},
    {std::numbers::pi / 12.0, -7.5, 0.1},
    {std::numbers::pi / 2.0, 0.75, 0.4},
}};

// The tallest R peak of a signal is scaled to this height.
constexpr double R_PEAK_MV = 1.2;
// Respiratory baseline wander (at high_freq) that z relaxes to.
constexpr double BASELINE_WANDER_MV = 0.05;
// Bounds of a single RR interval, so that a far tail of the random series can
// neither stop the cycle nor spin it absurdly fast. With the upper bound the
// first R peak (half a cycle after the start) always falls in the signal.
constexpr double RR_MIN_S = 0.2;
constexpr double RR_MAX_S = 8.0;
constexpr double SECONDS_PER_MINUTE = 60.0;

// Uniform in [0, 1) from the top 53 bits: the same on every standard library.
double uniform01(std::mt19937_64 &gen) { return static_cast<double>(gen() >> 11) * 0x1.0p-53; }

double gaussian_peak(double f, double centre, double width) {
  const double d = f - centre;
  return std::exp(-d * d / (2.0 * width * width)) / std::sqrt(TWO_PI * width * width);
}

struct state {
  double x;
  double y;
  double z;
};

state derivative(const state &s, double omega) {
  const double alpha = 1.0 - std::sqrt(s.x * s.x + s.y * s.y);
  const double theta = std::atan2(s.y, s.x);
  double dz = 0.0;
  for (const wave &w : WAVES) {
    const double d = std::remainder(theta - w.theta, TWO_PI);
    dz -= w.a * d * std::exp(-d * d / (2.0 * w.b * w.b));
  }
  // z relaxes to 0 here; the baseline wander is added after scaling (the z
  // equation is linear, so the two responses simply add up).
  dz -= s.z;
  return {alpha * s.x - omega * s.y, alpha * s.y + omega * s.x, dz};
}

state advance(const state &s, const state &k, double h) {
  return {s.x + h * k.x, s.y + h * k.y, s.z + h * k.z};
}

state rk4_step(const state &s, double omega, double h) {
  const state k1 = derivative(s, omega);
  const state k2 = derivative(advance(s, k1, h / 2), omega);
  const state k3 = derivative(advance(s, k2, h / 2), omega);
  const state k4 = derivative(advance(s, k3, h), omega);
  return {s.x + h / 6 * (k1.x + 2 * k2.x + 2 * k3.x + k4.x),
          s.y + h / 6 * (k1.y + 2 * k2.y + 2 * k3.y + k4.y),
          s.z + h / 6 * (k1.z + 2 * k2.z + 2 * k3.z + k4.z)};
}

// RR value at time t, linear between the grid points of the series.
double rr_at(const std::vector<double> &rr, double t) {
  const double pos = t * RR_SAMPLE_RATE_HZ;
  const auto i = static_cast<std::size_t>(pos);
  if (i + 1 >= rr.size()) {
    return rr.back();
  }
  const double frac = pos - static_cast<double>(i);
  return rr[i] + frac * (rr[i + 1] - rr[i]);
}

bool in_range(double v, double lo, double hi) { return std::isfinite(v) && v >= lo && v <= hi; }

} // namespace

bool signal_param_valid(const signal_param &p) {
  return in_range(p.heart_rate_mean, HEART_RATE_MIN, HEART_RATE_MAX) &&
         in_range(p.low_freq, LOW_FREQ_MIN, LOW_FREQ_MAX) &&
         in_range(p.high_freq, HIGH_FREQ_MIN, HIGH_FREQ_MAX) &&
         in_range(p.freq_ratio, FREQ_RATIO_MIN, FREQ_RATIO_MAX);
}

double rr_std_for_rate(double heart_rate_mean) {
  // d(RR)/d(HR) = -60 / HR^2.
  return SECONDS_PER_MINUTE * HEART_RATE_STD_BPM / (heart_rate_mean * heart_rate_mean);
}

void fft(std::vector<std::complex<double>> &data, bool inverse) {
  const std::size_t n = data.size();
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) {
      j ^= bit;
    }
    j ^= bit;
    if (i < j) {
      std::swap(data[i], data[j]);
    }
  }
  const double sign = inverse ? 1.0 : -1.0;
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const double angle = sign * TWO_PI / static_cast<double>(len);
    for (std::size_t start = 0; start < n; start += len) {
      for (std::size_t k = 0; k < len / 2; ++k) {
        const std::complex<double> w = std::polar(1.0, angle * static_cast<double>(k));
        const std::complex<double> u = data[start + k];
        const std::complex<double> v = data[start + k + len / 2] * w;
        data[start + k] = u + v;
        data[start + k + len / 2] = u - v;
      }
    }
  }
}

std::vector<double> rr_series(const signal_param &p, std::uint64_t seed) {
  if (!signal_param_valid(p)) {
    return {};
  }
  const std::size_t n = RR_SERIES_LEN;
  std::mt19937_64 gen(seed);
  // Hermitian spectrum with amplitude sqrt(power) and random phases; DC and
  // Nyquist stay zero so that the inverse transform is real with mean zero.
  std::vector<std::complex<double>> spectrum(n);
  for (std::size_t k = 1; k < n / 2; ++k) {
    const double f = static_cast<double>(k) * RR_SAMPLE_RATE_HZ / static_cast<double>(n);
    const double power = p.freq_ratio * gaussian_peak(f, p.low_freq, RR_PEAK_WIDTH_HZ) +
                         gaussian_peak(f, p.high_freq, RR_PEAK_WIDTH_HZ);
    const double phase = TWO_PI * uniform01(gen);
    spectrum[k] = std::polar(std::sqrt(power), phase);
    spectrum[n - k] = std::conj(spectrum[k]);
  }
  fft(spectrum, true);

  std::vector<double> rr(n);
  double sum_sq = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    rr[i] = spectrum[i].real();
    sum_sq += rr[i] * rr[i];
  }
  const double std_now = std::sqrt(sum_sq / static_cast<double>(n));
  const double scale = std_now > 0.0 ? rr_std_for_rate(p.heart_rate_mean) / std_now : 0.0;
  const double mean = SECONDS_PER_MINUTE / p.heart_rate_mean;
  for (double &v : rr) {
    v = mean + v * scale;
  }
  return rr;
}

std::vector<float> generate_ecg(const signal_param &p, std::uint64_t seed) {
  const std::vector<double> rr = rr_series(p, seed);
  if (rr.empty()) {
    return {};
  }
  const double h = 1.0 / (SAMPLE_RATE_HZ * INTEGRATION_STEPS_PER_SAMPLE);
  // Start half a cycle away from the R wave, between T and P, where z is at
  // rest: no start-up transient.
  state s = {-1.0, 0.0, 0.0};
  double next_beat = 0.0;
  double beat_rr = 0.0;
  std::vector<double> z;
  z.reserve(SIGNAL_SAMPLES);
  for (int i = 0; i < SIGNAL_SAMPLES; ++i) {
    z.push_back(s.z);
    for (int j = 0; j < INTEGRATION_STEPS_PER_SAMPLE; ++j) {
      const double t = static_cast<double>(i * INTEGRATION_STEPS_PER_SAMPLE + j) * h;
      // Each beat keeps the RR interval read at its start.
      while (t >= next_beat) {
        beat_rr = std::clamp(rr_at(rr, next_beat), RR_MIN_S, RR_MAX_S);
        next_beat += beat_rr;
      }
      s = rk4_step(s, TWO_PI / beat_rr, h);
    }
  }

  const double z_max = *std::max_element(z.begin(), z.end());
  const double scale = z_max > 0.0 ? R_PEAK_MV / z_max : 1.0;
  // Steady-state answer of dz/dt = -(z - A sin(w t)).
  const double w = TWO_PI * p.high_freq;
  const double wander_amp = BASELINE_WANDER_MV / std::sqrt(1.0 + w * w);
  const double wander_lag = std::atan(w);
  std::vector<float> out;
  out.reserve(z.size());
  for (std::size_t i = 0; i < z.size(); ++i) {
    const double t = static_cast<double>(i) / SAMPLE_RATE_HZ;
    out.push_back(static_cast<float>(scale * z[i] + wander_amp * std::sin(w * t - wander_lag)));
  }
  return out;
}

} // namespace vorix_sim
