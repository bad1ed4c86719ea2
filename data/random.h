#pragma once

#include <QVector>
#include <QtGlobal>

#include <functional>

// The one random generator of the program. It yields values in [0, 1).
// Seeded from the clock at start; tests may seed it or feed it values.
void seedRandomFromClock();
void seedRandom(quint64 seed);
// Test seam: when set, draws come from source (each value in [0, 1)).
void setRandomSource(std::function<double()> source);
double nextRandom();

// A whole number from lo to hi, each equally likely. hi = lo - 1 gives lo.
int RandomBetween(int lo, int hi);
// Like RandomBetween, but never except, unless nothing else is in range.
int RandomBetweenExcept(int lo, int hi, int except);
// Like RandomBetween, but not among the first n - 1 entries of picked,
// unless every value in range is taken already.
int RandomUnpicked(int lo, int hi, int n, const QVector<qint32> &picked);
