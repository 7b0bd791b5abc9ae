// ecg_model.h - the synthetic heart-signal model of vorix-sim: a point on a
// limit cycle whose angular speed follows a random RR-interval series, with
// the P, Q, R, S and T waves as Gaussian bumps in its z coordinate.
// Pure functions only; the pipes and the protocol are left to server.h.
#pragma once

#include <complex>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "signal_param.h"

namespace vorix_sim {

// Samples of one signal, as the client expects them.
inline constexpr int SIGNAL_SAMPLES = 722;
// Output sampling rate: 722 samples span 5.64 s, several beats at any rate.
inline constexpr double SAMPLE_RATE_HZ = 128.0;
// RK4 steps per output sample (internal rate 1024 Hz).
inline constexpr int INTEGRATION_STEPS_PER_SAMPLE = 8;

// The RR-interval series is built on a uniform grid of this rate and length;
// 256 s gives a frequency resolution of 1/256 Hz, fine enough for the 0.01 Hz
// wide peaks, and 4 Hz places the highest allowed high_freq (1 Hz) well below
// the Nyquist frequency.
inline constexpr double RR_SAMPLE_RATE_HZ = 4.0;
inline constexpr std::size_t RR_SERIES_LEN = 1024;
// Width (standard deviation) of both spectral peaks of the RR series.
inline constexpr double RR_PEAK_WIDTH_HZ = 0.01;
// Heart-rate standard deviation; the RR standard deviation follows from it.
inline constexpr double HEART_RATE_STD_BPM = 1.0;

// True when every parameter is finite and inside its limits (signal_param.h).
bool signal_param_valid(const signal_param &p);

// RR standard deviation (s) used for a mean heart rate (bpm).
double rr_std_for_rate(double heart_rate_mean);

// The RR-interval series in seconds: RR_SERIES_LEN values at RR_SAMPLE_RATE_HZ
// with mean 60 / heart_rate_mean, standard deviation rr_std_for_rate() and a
// power spectrum of two Gaussian peaks at low_freq and high_freq whose powers
// stand in the ratio freq_ratio (LF / HF). Empty for invalid parameters.
std::vector<double> rr_series(const signal_param &p, std::uint64_t seed);

// SIGNAL_SAMPLES samples in millivolts at SAMPLE_RATE_HZ. The same parameters
// and seed always give bit-identical samples. Empty for invalid parameters.
std::vector<float> generate_ecg(const signal_param &p, std::uint64_t seed);

// In-place radix-2 FFT; the length must be a power of two. The inverse is
// unscaled (no 1/n).
void fft(std::vector<std::complex<double>> &data, bool inverse);

} // namespace vorix_sim
