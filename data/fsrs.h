#pragma once

#include <QStringView>
#include <QtGlobal>

#include <array>
#include <optional>

// The memory model of the review schedule: FSRS-6 with its 21 published
// default weights. Every function is pure; times are days as real numbers.
// Stability S is the time in days after which recall has fallen to 90 %;
// difficulty D lies in [1, 10]; retrievability R is the chance of recall.
namespace fsrs {

enum class Grade { Again = 1, Hard = 2, Good = 3, Easy = 4 };

inline constexpr std::array<double, 21> DefaultWeights = {
    0.212,  1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194, 0.001,  1.8722, 0.1666, 0.796,
    1.4835, 0.0614, 0.2629, 1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542,
};

inline constexpr double MinStability = 0.001;
inline constexpr double MaxStability = 36500.0;

struct Parameters
{
    std::array<double, 21> w = DefaultWeights;
    double desiredRetention = 0.9;    // in (0, 1]
    double maximumInterval = 36500.0; // days
};

struct Memory
{
    double stability = 0.0; // 0 with difficulty 0: never answered
    double difficulty = 0.0;
};

// The forgetting curve R(t, S) = (1 + factor · t / S)^(−w20), with factor
// chosen so that R(S, S) = 0.9.
double retrievability(const Parameters &p, double elapsedDays, double stability);

// S0(G) = w[G−1] (at least 0.1) and D0(G) = w4 − e^(w5·(G−1)) + 1 in [1, 10].
double initialStability(const Parameters &p, Grade g);
double initialDifficulty(const Parameters &p, Grade g);

// D' = w7 · D0(Easy) + (1 − w7) · (D − w6 · (G − 3) · (10 − D) / 9), in
// [1, 10]: linear damping towards 10, mean reversion towards the (unclamped)
// initial difficulty of Easy.
double nextDifficulty(const Parameters &p, double difficulty, Grade g);

// The stability after a successful recall (Hard, Good, Easy) at retrievability r.
double recallStability(const Parameters &p, double difficulty, double stability, double r, Grade g);

// The stability after a lapse (Again) at retrievability r, never above
// S / e^(w17 · w18), the post-lapse cap.
double forgetStability(const Parameters &p, double difficulty, double stability, double r);

// The stability after an answer on the same day as the one before:
// S · S^(−w19) · e^(w17 · (G − 3 + w18)), never below S for Hard, Good and Easy.
double shortTermStability(const Parameters &p, double stability, Grade g);

// The memory after answering with g, elapsedDays after the answer before.
// An empty memory (stability 0) takes the initial values; elapsedDays 0
// marks an answer on the same day as the one before (the short-term update).
Memory nextMemory(const Parameters &p, const Memory &m, double elapsedDays, Grade g);

// The days until recall falls to the desired retention, a real number (no
// rounding, no fuzz), at most the maximum interval.
double interval(const Parameters &p, double stability);

// The grade of a learning-record answer: wrong → Again, hinted → Hard,
// right → Good, and right in under 2.5 s on type-in or dictation → Easy.
// Nothing for a result that is none of these.
std::optional<Grade> gradeForAnswer(QStringView result, QStringView mode, qint64 ms);

} // namespace fsrs
