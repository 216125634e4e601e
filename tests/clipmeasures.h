// The measures the clip test takes of a clip: its loudness, how far apart two
// clips sound, and the formants of its vowel. Plain C++ on the samples (mono,
// -1..1), so that each figure can be checked by hand against its statement.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numeric>
#include <vector>

namespace clipmeasures {

using Samples = std::vector<double>;
constexpr double Pi = 3.14159265358979323846;

// A second-order section, run over the samples (direct form I).
struct Biquad
{
    double b0, b1, b2, a1, a2; // normalised: a0 = 1

    Samples run(const Samples &x) const
    {
        Samples y(x.size());
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (size_t n = 0; n < x.size(); ++n) {
            y[n] = b0 * x[n] + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1, x1 = x[n], y2 = y1, y1 = y[n];
        }
        return y;
    }
};

// ITU-R BS.1770's K-weighting at any rate: its two stages, a high shelf
// (+4 dB above about 1.7 kHz, for the head) and a high pass (RLB, 38 Hz), as
// the analogue sections they are drawn from, through the bilinear transform.
inline Biquad highShelf(double rate, double f0, double gainDb, double q)
{
    const double a = std::pow(10.0, gainDb / 40), w = 2 * Pi * f0 / rate;
    const double c = std::cos(w), alpha = std::sin(w) / (2 * q), s = 2 * std::sqrt(a) * alpha;
    const double a0 = (a + 1) - (a - 1) * c + s;
    return {a * ((a + 1) + (a - 1) * c + s) / a0, -2 * a * ((a - 1) + (a + 1) * c) / a0,
            a * ((a + 1) + (a - 1) * c - s) / a0, 2 * ((a - 1) - (a + 1) * c) / a0,
            ((a + 1) - (a - 1) * c - s) / a0};
}

inline Biquad highPass(double rate, double f0, double q)
{
    const double w = 2 * Pi * f0 / rate, c = std::cos(w), alpha = std::sin(w) / (2 * q);
    const double a0 = 1 + alpha;
    return {(1 + c) / 2 / a0, -(1 + c) / a0, (1 + c) / 2 / a0, -2 * c / a0, (1 - alpha) / a0};
}

inline Samples kWeighted(const Samples &x, double rate)
{
    return highPass(rate, 38.13547087613982, 0.5003270373253953)
        .run(highShelf(rate, 1681.9744509555319, 3.99984385397, 0.7071752369554193).run(x));
}

// Loudness in LUFS: BS.1770's integrated loudness, its gating blocks shortened
// from 400 to 100 ms (75 % overlap) because a clip lasts well under a second.
// Blocks under -70 LUFS are silence; of the rest, those more than 10 LU below
// their mean are the fading ends, not the sound.
inline double loudness(const Samples &x, double rate)
{
    const Samples k = kWeighted(x, rate);
    const size_t block = size_t(0.1 * rate), hop = block / 4;
    std::vector<double> power; // mean square of each block
    for (size_t at = 0; at + block <= k.size(); at += hop) {
        double sum = 0;
        for (size_t n = at; n < at + block; ++n)
            sum += k[n] * k[n];
        power.push_back(sum / double(block));
    }
    const auto lufs = [](double p) { return -0.691 + 10 * std::log10(p); };
    const auto gatedMean = [&](double gate) {
        double sum = 0;
        int count = 0;
        for (double p : power)
            if (p > 0 && lufs(p) > gate)
                sum += p, ++count;
        return count ? sum / count : 0.0;
    };
    const double ungated = gatedMean(-70);
    if (ungated <= 0)
        return -std::numeric_limits<double>::infinity();
    return lufs(gatedMean(lufs(ungated) - 10));
}

// What a small laptop speaker leaves of a sound: nothing much below 500 Hz
// (a fourth-order Butterworth high pass).
inline Samples smallSpeaker(const Samples &x, double rate)
{
    return highPass(rate, 500, 0.5411961).run(highPass(rate, 500, 1.3065630).run(x));
}

// In place, radix 2; the size a power of two.
inline void fft(std::vector<std::complex<double>> &a)
{
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2 * Pi / double(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> t = 1;
            for (size_t j = 0; j < len / 2; ++j, t *= w) {
                const std::complex<double> u = a[i + j], v = a[i + j + len / 2] * t;
                a[i + j] = u + v, a[i + j + len / 2] = u - v;
            }
        }
    }
}

inline double hamming(size_t n, size_t size)
{
    return 0.54 - 0.46 * std::cos(2 * Pi * double(n) / double(size - 1));
}

// Mel-frequency cepstra: 25 ms frames every 10 ms, pre-emphasis 0.97, a
// Hamming window, 26 triangular mel bands from 100 Hz to 8 kHz, the log of
// each, and their cosine transform; coefficients 1 to 12 (c0, the level, is
// left out: two clips differ in what they say, not in how loud they are).
using Cepstra = std::vector<std::vector<double>>;

inline Cepstra mfcc(const Samples &x, double rate)
{
    constexpr int Bands = 26, Coefficients = 12, Size = 1024;
    const size_t frame = size_t(0.025 * rate), hop = size_t(0.010 * rate);
    const auto mel = [](double f) { return 2595 * std::log10(1 + f / 700); };
    const auto hz = [](double m) { return 700 * (std::pow(10.0, m / 2595) - 1); };
    std::vector<double> edges; // Bands + 2 band edges, in FFT bins
    for (int b = 0; b < Bands + 2; ++b)
        edges.push_back(hz(mel(100) + (mel(8000) - mel(100)) * b / (Bands + 1)) * Size / rate);
    Cepstra out;
    for (size_t at = 0; at + frame <= x.size(); at += hop) {
        std::vector<std::complex<double>> spectrum(Size);
        for (size_t n = 0; n < frame; ++n) {
            const double before = at + n > 0 ? x[at + n - 1] : 0.0;
            spectrum[n] = (x[at + n] - 0.97 * before) * hamming(n, frame);
        }
        fft(spectrum);
        std::vector<double> logBand(Bands);
        for (int b = 0; b < Bands; ++b) {
            double energy = 0;
            for (int k = int(std::ceil(edges[b])); k <= int(edges[b + 2]) && k <= Size / 2; ++k) {
                const double weight = k < edges[b + 1] ? (k - edges[b]) / (edges[b + 1] - edges[b])
                                                       : (edges[b + 2] - k) / (edges[b + 2] - edges[b + 1]);
                energy += weight * std::norm(spectrum[k]);
            }
            logBand[b] = std::log(std::max(energy, 1e-10));
        }
        std::vector<double> c(Coefficients);
        for (int i = 0; i < Coefficients; ++i)
            for (int b = 0; b < Bands; ++b)
                c[i] += logBand[b] * std::cos(Pi * (i + 1) * (b + 0.5) / Bands);
        out.push_back(c);
    }
    return out;
}

// How far apart two clips sound: the mean Euclidean distance between their
// cepstra along the cheapest time warp of one onto the other (dynamic time
// warping, steps right, down and diagonal), divided by the two lengths.
inline double warpedDistance(const Cepstra &a, const Cepstra &b)
{
    if (a.empty() || b.empty())
        return std::numeric_limits<double>::infinity();
    const size_t n = a.size(), m = b.size();
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> row(m + 1, inf), next(m + 1);
    row[0] = 0;
    for (size_t i = 1; i <= n; ++i) {
        next[0] = inf;
        for (size_t j = 1; j <= m; ++j) {
            double d = 0;
            for (size_t k = 0; k < a[i - 1].size(); ++k)
                d += (a[i - 1][k] - b[j - 1][k]) * (a[i - 1][k] - b[j - 1][k]);
            next[j] = std::sqrt(d) + std::min({row[j - 1], row[j], next[j - 1]});
        }
        std::swap(row, next);
    }
    return row[m] / double(n + m);
}

// The first two formants of a clip's vowel, by linear prediction: the clip
// taken down to 11025 Hz, 25 ms frames every 10 ms with pre-emphasis and a
// Hamming window, 12 prediction coefficients; a formant is a root of the
// predictor above 90 Hz with a bandwidth under 400 Hz. The vowel is the frames
// within 6 dB of the clip's loudest; each formant is the median over them.
struct Formants
{
    double f1 = 0, f2 = 0;
};

inline std::vector<std::complex<double>> roots(const std::vector<double> &a) // a[0] = 1
{
    const size_t n = a.size() - 1;
    std::vector<std::complex<double>> z(n);
    for (size_t i = 0; i < n; ++i)
        z[i] = std::polar(0.9, 2 * Pi * (double(i) + 0.25) / double(n));
    const auto p = [&](std::complex<double> x) {
        std::complex<double> v = 0;
        for (double c : a)
            v = v * x + c;
        return v;
    };
    for (int iteration = 0; iteration < 500; ++iteration) { // Durand-Kerner
        double moved = 0;
        for (size_t i = 0; i < n; ++i) {
            std::complex<double> d = 1;
            for (size_t j = 0; j < n; ++j)
                if (j != i)
                    d *= z[i] - z[j];
            const std::complex<double> step = p(z[i]) / d;
            z[i] -= step;
            moved = std::max(moved, std::abs(step));
        }
        if (moved < 1e-12)
            break;
    }
    return z;
}

inline Formants vowelFormants(const Samples &x, double rate)
{
    // Down to half the rate through a windowed-sinc low pass at 5 kHz.
    constexpr int Taps = 63;
    const double cut = 5000 / rate;
    Samples half;
    for (size_t at = 0; at < x.size(); at += 2) {
        double sum = 0;
        for (int t = 0; t < Taps; ++t) {
            const long i = long(at) + t - Taps / 2;
            if (i < 0 || i >= long(x.size()))
                continue;
            const double m = t - Taps / 2;
            const double sinc = m == 0 ? 2 * cut : std::sin(2 * Pi * cut * m) / (Pi * m);
            sum += x[size_t(i)] * sinc * hamming(size_t(t), Taps);
        }
        half.push_back(sum);
    }
    const double r = rate / 2;
    const size_t frame = size_t(0.025 * r), hop = size_t(0.010 * r);
    constexpr int Order = 12;
    struct Frame
    {
        double energy;
        Formants f;
    };
    std::vector<Frame> frames;
    for (size_t at = 1; at + frame <= half.size(); at += hop) {
        Samples w(frame);
        double energy = 0;
        for (size_t n = 0; n < frame; ++n) {
            w[n] = (half[at + n] - 0.97 * half[at + n - 1]) * hamming(n, frame);
            energy += half[at + n] * half[at + n];
        }
        std::vector<double> ac(Order + 1);
        for (int k = 0; k <= Order; ++k)
            for (size_t n = size_t(k); n < frame; ++n)
                ac[size_t(k)] += w[n] * w[n - size_t(k)];
        if (ac[0] <= 0)
            continue;
        std::vector<double> a(Order + 1), prev; // Levinson-Durbin
        a[0] = 1;
        double error = ac[0];
        for (int i = 1; i <= Order; ++i) {
            double k = -ac[size_t(i)];
            for (int j = 1; j < i; ++j)
                k -= a[size_t(j)] * ac[size_t(i - j)];
            k /= error;
            prev = a;
            for (int j = 1; j < i; ++j)
                a[size_t(j)] = prev[size_t(j)] + k * prev[size_t(i - j)];
            a[size_t(i)] = k;
            error *= 1 - k * k;
        }
        std::vector<double> found;
        for (const auto &z : roots(a)) {
            if (z.imag() <= 0)
                continue;
            const double f = std::arg(z) * r / (2 * Pi), bw = -std::log(std::abs(z)) * r / Pi;
            if (f > 90 && bw < 400)
                found.push_back(f);
        }
        std::sort(found.begin(), found.end());
        if (found.size() >= 2)
            frames.push_back({energy, {found[0], found[1]}});
    }
    if (frames.empty())
        return {};
    double loudest = 0;
    for (const Frame &f : frames)
        loudest = std::max(loudest, f.energy);
    std::vector<double> f1, f2;
    for (const Frame &f : frames)
        if (f.energy >= loudest / 4)
            f1.push_back(f.f.f1), f2.push_back(f.f.f2);
    const auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    return {median(f1), median(f2)};
}

} // namespace clipmeasures
