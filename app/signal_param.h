// signal_param.h - the four parameters of a synthetic signal, in their order
// on the wire, with their limits, their start values and the steps by which
// the keys change them. vessik and vorix-sim both build on this one copy.
#pragma once

struct signal_param {
  double heart_rate_mean;
  double low_freq;
  double high_freq;
  double freq_ratio;
};

// Limits of the four parameters (inclusive).
inline constexpr double HEART_RATE_MIN = 10.0;
inline constexpr double HEART_RATE_MAX = 200.0;
inline constexpr double LOW_FREQ_MIN = 0.1;
inline constexpr double LOW_FREQ_MAX = 0.5;
inline constexpr double HIGH_FREQ_MIN = 0.25;
inline constexpr double HIGH_FREQ_MAX = 1.0;
inline constexpr double FREQ_RATIO_MIN = 0.0;
inline constexpr double FREQ_RATIO_MAX = 1.0;

inline constexpr signal_param DEFAULT_SIGNAL_PARAM = {60.0, 0.1, 0.25, 0.5};

// Steps of the parameter keys. A range raises the heart rate by the same
// HEART_RATE_STEP from one signal to the next.
inline constexpr double HEART_RATE_STEP = 5.0;
inline constexpr double FREQ_STEP = 0.05;
inline constexpr double FREQ_RATIO_STEP = 0.1;
