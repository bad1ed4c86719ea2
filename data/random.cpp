#include "random.h"

#include <QDateTime>
#include <QSet>

#include <cmath>
#include <random>

namespace {

struct Generator
{
    std::mt19937_64 engine{5489u};
    std::function<double()> source;
};

Generator &gen()
{
    static Generator g;
    return g;
}

// Rejection draws give up after this many misses and pick among the allowed
// values directly, so no draw can loop for ever on a degenerate source.
constexpr int MaxRejections = 10000;

} // namespace

void seedRandomFromClock()
{
    seedRandom(quint64(QDateTime::currentMSecsSinceEpoch()));
}

void seedRandom(quint64 seed)
{
    gen().engine.seed(seed);
    gen().source = nullptr;
}

void setRandomSource(std::function<double()> source)
{
    gen().source = std::move(source);
}

double nextRandom()
{
    if (gen().source)
        return gen().source();
    // 53 random bits: uniform in [0, 1).
    return double(gen().engine() >> 11) * 0x1.0p-53;
}

int RandomBetween(int lo, int hi)
{
    const double x = nextRandom();
    const int count = hi - lo + 1;
    if (count <= 0)
        return lo;
    // Computed in double and kept within range: with single precision a value
    // of x just below 1 rounds up and would give hi + 1.
    const int v = int(std::floor(double(count) * x)) + lo;
    return qBound(lo, v, hi);
}

int RandomBetweenExcept(int lo, int hi, int except)
{
    if (hi <= lo && (hi < lo || lo == except))
        return RandomBetween(lo, hi); // nothing else to choose
    for (int tries = 0; tries < MaxRejections; ++tries) {
        const int v = RandomBetween(lo, hi);
        if (v != except)
            return v;
    }
    const int v = RandomBetween(lo, hi - 1);
    return (except >= lo && v >= except) ? v + 1 : v;
}

int RandomUnpicked(int lo, int hi, int n, const QVector<qint32> &picked)
{
    QSet<int> taken;
    for (int i = 0; i < n - 1 && i < picked.size(); ++i)
        if (picked[i] >= lo && picked[i] <= hi)
            taken.insert(picked[i]);
    const int free = qMax(hi - lo + 1, 0) - int(taken.size());
    if (free <= 0)
        return RandomBetween(lo, hi); // everything is taken: any value will do
    for (int tries = 0; tries < MaxRejections; ++tries) {
        const int v = RandomBetween(lo, hi);
        if (!taken.contains(v))
            return v;
    }
    int k = RandomBetween(1, free);
    for (int v = lo; v <= hi; ++v)
        if (!taken.contains(v) && --k == 0)
            return v;
    return lo;
}
