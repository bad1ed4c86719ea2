/*
 * Computes the FSRS-6 memory model as pure functions of Parameters. nextMemory is the entry point:
 * an empty memory takes the initial values, a same-day answer takes the short-term update, and
 * otherwise the retrievability at the elapsed days picks the lapse or recall stability. Difficulty
 * always goes through nextDifficulty. retrievability and interval share decay() and factor(), so a
 * computed interval and the curve agree.
 */
#include "fsrs.h"

#include <algorithm>
#include <cmath>

namespace fsrs {

namespace {

double clampStability(double s)
{
    return std::clamp(s, MinStability, MaxStability);
}

double decay(const Parameters &p)
{
    // With the default w20 = 0.1542 the exponent is −0.1542. Because it is negative, R falls as
    // elapsed time grows.
    return -p.w[20];
}

// Chosen so that the curve passes through 0.9 at t = S.
double factor(const Parameters &p)
{
    return std::pow(0.9, 1.0 / decay(p)) - 1.0;
}

int value(Grade g)
{
    return int(g);
}

double rawInitialDifficulty(const Parameters &p, Grade g)
{
    return p.w[4] - std::exp(p.w[5] * (value(g) - 1)) + 1.0;
}

} // namespace

double retrievability(const Parameters &p, double elapsedDays, double stability)
{
    // A stability at or below 0 gives R = 0 instead of dividing by zero. A negative elapsed time
    // counts as 0, which gives R = 1.
    if (stability <= 0.0)
        return 0.0;
    return std::pow(1.0 + factor(p) * std::max(elapsedDays, 0.0) / stability, decay(p));
}

double initialStability(const Parameters &p, Grade g)
{
    // The grade picks the weight: Again reads w0 (0.212) and Easy reads w3 (8.2956). The floor of
    // 0.1 holds only for weights set lower.
    return std::max(p.w[value(g) - 1], 0.1);
}

double initialDifficulty(const Parameters &p, Grade g)
{
    return std::clamp(rawInitialDifficulty(p, g), 1.0, 10.0);
}

double nextDifficulty(const Parameters &p, double difficulty, Grade g)
{
    const double delta = -p.w[6] * (value(g) - 3);
    const double damped = difficulty + delta * (10.0 - difficulty) / 9.0;
    // Again gives delta = +2·w6 and raises difficulty, Good leaves it, and Easy lowers it. The (10
    // − D)/9 factor shrinks each step as D nears 10. With the default w7 = 0.001, almost all of
    // the weight stays on the damped value.
    const double reverted = p.w[7] * rawInitialDifficulty(p, Grade::Easy) + (1.0 - p.w[7]) * damped;
    return std::clamp(reverted, 1.0, 10.0);
}

double recallStability(const Parameters &p, double difficulty, double stability, double r, Grade g)
{
    const auto &w = p.w;
    const double hardPenalty = g == Grade::Hard ? w[15] : 1.0;
    const double easyBonus = g == Grade::Easy ? w[16] : 1.0;
    const double growth = std::exp(w[8]) * (11.0 - difficulty) * std::pow(stability, -w[9]) *
                          (std::exp((1.0 - r) * w[10]) - 1.0) * hardPenalty * easyBonus;
    return clampStability(stability * (1.0 + growth));
}

double forgetStability(const Parameters &p, double difficulty, double stability, double r)
{
    const auto &w = p.w;
    const double afterLapse = clampStability(w[11] * std::pow(difficulty, -w[12]) *
                                             (std::pow(stability + 1.0, w[13]) - 1.0) * std::exp((1.0 - r) * w[14]));
    // A lapse never leaves stability above S / e^(w17·w18), and never below MinStability.
    const double cap = std::max(stability / std::exp(w[17] * w[18]), MinStability);
    return std::min(afterLapse, cap);
}

double shortTermStability(const Parameters &p, double stability, Grade g)
{
    const auto &w = p.w;
    double increase = std::pow(stability, -w[19]) * std::exp(w[17] * (value(g) - 3 + w[18]));
    // Only Again may shrink stability on a same-day answer.
    if (g != Grade::Again)
        increase = std::max(increase, 1.0);
    return clampStability(stability * increase);
}

Memory nextMemory(const Parameters &p, const Memory &m, double elapsedDays, Grade g)
{
    // Only both values at 0 mean never answered. A record with just one of them at 0 goes through
    // the clamped path.
    if (m.stability <= 0.0 && m.difficulty <= 0.0)
        return {initialStability(p, g), initialDifficulty(p, g)};
    // A damaged memory (from a hand-edited record) is mended rather than
    // carried into the formulas.
    const double s = clampStability(m.stability);
    const double d = std::clamp(m.difficulty, 1.0, 10.0);
    double next;
    if (elapsedDays <= 0.0) {
        next = shortTermStability(p, s, g);
    } else {
        const double r = retrievability(p, elapsedDays, s);
        next = g == Grade::Again ? forgetStability(p, d, s, r) : recallStability(p, d, s, r, g);
    }
    return {next, nextDifficulty(p, d, g)};
}

double interval(const Parameters &p, double stability)
{
    // With desiredRetention 0.9 the bracket equals factor(p), so the interval is exactly S days. A
    // higher retention gives fewer days.
    const double days = stability / factor(p) * (std::pow(p.desiredRetention, 1.0 / decay(p)) - 1.0);
    return std::min(days, p.maximumInterval);
}

std::optional<Grade> gradeForAnswer(QStringView result, QStringView mode, qint64 ms)
{
    if (result == u"wrong")
        return Grade::Again;
    if (result == u"hinted")
        return Grade::Hard;
    if (result != u"right")
        return std::nullopt;
    const bool typed = mode == u"type" || mode == u"dictation";
    // A negative time never gives Easy, and a right answer in a choice or listening mode is always
    // Good.
    return typed && ms >= 0 && ms < 2500 ? Grade::Easy : Grade::Good;
}

} // namespace fsrs
