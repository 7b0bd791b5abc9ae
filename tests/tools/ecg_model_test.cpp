// ecg_model_test.cpp - the synthetic heart-signal model on its own: seeding,
// value range, beat count per heart rate, the RR spectrum and the FFT.
// The pipes and the protocol are tested in run_vorix_sim_test.cpp.
#include "ecg_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <numbers>
#include <vector>

using namespace vorix_sim;

namespace {

// Samples above this count as R-peak candidates; the range test expects the tallest sample to
// reach at least 1.0 mV.
constexpr double PEAK_THRESHOLD_MV = 0.5;
// No two R peaks closer than this (faster than 200 bpm allows).
constexpr double REFRACTORY_S = 0.25;

// R peaks: local maxima above the threshold, at least REFRACTORY_S apart.
int count_r_peaks(const std::vector<float> &v) {
  // The refractory gap in samples; last starts one gap before sample 0 so that a peak near the
  // start still counts.
  const int refractory = static_cast<int>(REFRACTORY_S * SAMPLE_RATE_HZ);
  int count = 0;
  int last = -refractory;
  for (int i = 1; i + 1 < static_cast<int>(v.size()); ++i) {
    // With >= on the left and > on the right, a flat top of equal samples counts once, at its last
    // sample.
    if (v[i] > PEAK_THRESHOLD_MV && v[i] >= v[i - 1] && v[i] > v[i + 1] && i - last >= refractory) {
      ++count;
      last = i;
    }
  }
  return count;
}

// Periodogram by the plain O(n^2) DFT, independent of the model's own FFT.
std::vector<double> periodogram(const std::vector<double> &x) {
  const std::size_t n = x.size();
  double mean = 0.0;
  // Each term is divided by n as it is added, which gives the mean; removing the mean leaves bin 0
  // close to zero.
  for (double v : x) {
    mean += v / static_cast<double>(n);
  }
  // Only bins 0 to n/2 - 1 are kept, because the spectrum of real input is mirrored above n/2.
  std::vector<double> power(n / 2);
  for (std::size_t k = 0; k < n / 2; ++k) {
    std::complex<double> sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      // k * i % n keeps the angle below 2 pi; the result is the same because the exponential
      // repeats every n steps, and large angles would lose precision.
      sum +=
          (x[i] - mean) * std::polar(1.0, -2.0 * std::numbers::pi * static_cast<double>(k * i % n) /
                                              static_cast<double>(n));
    }
    power[k] = std::norm(sum);
  }
  return power;
}

double bin_freq(std::size_t k) {
  return static_cast<double>(k) * RR_SAMPLE_RATE_HZ / static_cast<double>(RR_SERIES_LEN);
}

} // namespace

TEST(EcgModel, SameSeedGivesBitIdenticalSamples) {
  const std::vector<float> a = generate_ecg(DEFAULT_SIGNAL_PARAM, 42);
  const std::vector<float> b = generate_ecg(DEFAULT_SIGNAL_PARAM, 42);
  ASSERT_EQ(a.size(), static_cast<std::size_t>(SIGNAL_SAMPLES));
  ASSERT_EQ(b.size(), a.size());
  // memcmp compares bits: -0 against 0 differs, and NaNs with equal bits match, in both cases
  // unlike ==.
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);

  const std::vector<float> other = generate_ecg(DEFAULT_SIGNAL_PARAM, 43);
  ASSERT_EQ(other.size(), a.size());
  EXPECT_NE(std::memcmp(a.data(), other.data(), a.size() * sizeof(float)), 0)
      << "a different seed must give a different RR series";
}

TEST(EcgModel, SamplesAreFiniteMillivoltsAroundZero) {
  for (double rate : {10.0, 60.0, 200.0}) {
    signal_param p = DEFAULT_SIGNAL_PARAM;
    p.heart_rate_mean = rate;
    std::vector<float> v = generate_ecg(p, 7);
    ASSERT_EQ(v.size(), static_cast<std::size_t>(SIGNAL_SAMPLES)) << rate;
    for (float s : v) {
      ASSERT_TRUE(std::isfinite(s)) << rate;
    }
    const float top = *std::max_element(v.begin(), v.end());
    const float bottom = *std::min_element(v.begin(), v.end());
    EXPECT_GE(top, 1.0f) << rate;
    EXPECT_LE(top, 1.6f) << rate;
    EXPECT_GE(bottom, -1.0f) << rate;
    EXPECT_LT(bottom, 0.0f) << "the Q and S waves dip below the baseline, rate " << rate;
    // nth_element puts the median at the middle index, and the median is taken as the baseline; it
    // reorders v, which is not read again.
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    EXPECT_NEAR(v[v.size() / 2], 0.0f, 0.2f) << "the baseline sits near 0 mV, rate " << rate;
  }
}

TEST(EcgModel, RPeakCountFollowsHeartRate) {
  const double duration_s = SIGNAL_SAMPLES / SAMPLE_RATE_HZ;
  for (double rate : {30.0, 60.0, 120.0, 180.0}) {
    signal_param p = DEFAULT_SIGNAL_PARAM;
    p.heart_rate_mean = rate;
    const int peaks = count_r_peaks(generate_ecg(p, 3));
    // Expected beats are rate times duration over 60; example: if the signal lasted 10 s, 120 bpm
    // would need 19 to 21 peaks.
    EXPECT_NEAR(peaks, rate * duration_s / 60.0, 1.0) << "rate " << rate;
  }
}

TEST(EcgModel, RrSpectrumPeaksAtLowAndHighFrequency) {
  struct spectrum_case {
    double low, high, ratio;
  };
  for (const spectrum_case c : {spectrum_case{0.1, 0.25, 0.5}, spectrum_case{0.3, 0.9, 1.0}}) {
    const signal_param p = {75.0, c.low, c.high, c.ratio};
    const std::vector<double> rr = rr_series(p, 11);
    ASSERT_EQ(rr.size(), RR_SERIES_LEN);
    const std::vector<double> power = periodogram(rr);

    // Strongest bin on each side of the midpoint between the two peaks.
    const double mid = (c.low + c.high) / 2.0;
    std::size_t lf_bin = 0, hf_bin = 0;
    double lf_power = 0.0, hf_power = 0.0;
    for (std::size_t k = 1; k < power.size(); ++k) {
      // best refers to lf_bin or hf_bin by side, so one loop tracks both maxima; best == 0 means
      // none yet, since bin 0 is skipped.
      std::size_t &best = bin_freq(k) < mid ? lf_bin : hf_bin;
      (bin_freq(k) < mid ? lf_power : hf_power) += power[k];
      if (best == 0 || power[k] > power[best]) {
        best = k;
      }
    }
    EXPECT_NEAR(bin_freq(lf_bin), c.low, 0.005);
    EXPECT_NEAR(bin_freq(hf_bin), c.high, 0.005);
    // The tolerance is 5 percent of the ratio: for ratio 0.5 the power ratio must lie within 0.475
    // to 0.525.
    EXPECT_NEAR(lf_power / hf_power, c.ratio, 0.05 * c.ratio);

    double mean = 0.0, sq = 0.0;
    for (double v : rr) {
      mean += v / static_cast<double>(rr.size());
    }
    for (double v : rr) {
      sq += (v - mean) * (v - mean) / static_cast<double>(rr.size());
    }
    // Mean and population standard deviation must match to 1e-9, so the series is scaled exactly;
    // example: at 75 bpm the mean RR interval is 0.8 s.
    EXPECT_NEAR(mean, 60.0 / p.heart_rate_mean, 1e-9);
    EXPECT_NEAR(std::sqrt(sq), rr_std_for_rate(p.heart_rate_mean), 1e-9);
  }
}

TEST(EcgModel, FftMatchesPlainDftAndInverts) {
  std::vector<std::complex<double>> x(16);
  for (std::size_t i = 0; i < x.size(); ++i) {
    x[i] = {std::sin(0.7 * static_cast<double>(i)), static_cast<double>(i % 3)};
  }
  std::vector<std::complex<double>> y = x;
  fft(y, false);
  for (std::size_t k = 0; k < x.size(); ++k) {
    std::complex<double> sum = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
      sum += x[i] * std::polar(1.0, -2.0 * std::numbers::pi * static_cast<double>(k * i) / 16.0);
    }
    EXPECT_NEAR(std::abs(y[k] - sum), 0.0, 1e-9) << "bin " << k;
  }
  // The inverse transform leaves the result n times the input, hence the division by 16.
  fft(y, true);
  for (std::size_t i = 0; i < x.size(); ++i) {
    EXPECT_NEAR(std::abs(y[i] / 16.0 - x[i]), 0.0, 1e-12) << "sample " << i;
  }
}

TEST(EcgModel, RejectsParametersOutsideLimits) {
  const double nan = std::nan("");
  // Each entry takes one field just past a limit, or sets it to NaN or infinity; the accepted
  // pairs below sit on the limits, so the limits are inclusive.
  const signal_param bad[] = {
      {9.99, 0.1, 0.25, 0.5},    {200.01, 0.1, 0.25, 0.5}, {60, 0.09, 0.25, 0.5},
      {60, 0.51, 0.25, 0.5},     {60, 0.1, 0.24, 0.5},     {60, 0.1, 1.01, 0.5},
      {60, 0.1, 0.25, -0.01},    {60, 0.1, 0.25, 1.01},    {nan, 0.1, 0.25, 0.5},
      {60, 0.1, 0.25, INFINITY},
  };
  for (const signal_param &p : bad) {
    EXPECT_FALSE(signal_param_valid(p))
        << p.heart_rate_mean << " " << p.low_freq << " " << p.high_freq << " " << p.freq_ratio;
    // Invalid parameters give an empty vector, not samples.
    EXPECT_TRUE(generate_ecg(p, 1).empty());
  }
  for (const signal_param &p : {signal_param{10, 0.1, 0.25, 0}, signal_param{200, 0.5, 1.0, 1}}) {
    EXPECT_TRUE(signal_param_valid(p));
    EXPECT_EQ(generate_ecg(p, 1).size(), static_cast<std::size_t>(SIGNAL_SAMPLES));
  }
}
