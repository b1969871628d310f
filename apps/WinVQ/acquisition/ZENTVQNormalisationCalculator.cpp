/*
 * Turns repeated amplitude readings into one decibel gain per element. calculate sums absolute
 * amplitudes over the reads while it holds a client handle, then works from the sums alone: raw
 * gain per element, a common factor that brings the mean gain to 1, decibels, and the limit. The
 * source must be set beforehand, and the element range decides which rows are read and scaled.
 */
#include "ZENTVQNormalisationCalculator.h"

#include "ZENTCScan.h"
#include "ZENTCScanDataSource.h"
#include "ZENTCScanParameter.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Amplitudes are signed 12-bit: these two mean the signal was clipped.
constexpr std::int32_t clippedHigh = 2047;
constexpr std::int32_t clippedLow = -2048;
// Full scale: 2 x 2048 over the mean amplitude is the element's raw gain.
constexpr double fullScale = 2048.0 * 2.0;

// Gives the client handle back to the source when the measurement ends,
// however it ends.
class ClientHandle {
public:
    explicit ClientHandle(ZENTCScanDataSource& source)
        : m_source(source)
        , m_handle(source.addClient())
    {
    }
    ~ClientHandle()
    {
        // A destructor that lets an exception out ends the program, above all while another one is
        // unwinding. Exceptions are thrown as pointers here, so the handler has to delete the
        // object.
        try {
            m_source.removeClient(m_handle);
        } catch (ZENTException* e) {
            delete e;
        }
    }
    ClientHandle(const ClientHandle&) = delete;
    ClientHandle& operator=(const ClientHandle&) = delete;

    std::uint32_t get() const { return m_handle; }

private:
    ZENTCScanDataSource& m_source;
    std::uint32_t m_handle;
};

} // namespace

void ZENTVQNormalisationCalculator::setElementRange(std::int32_t first, std::int32_t last)
{
    m_firstElement = first;
    m_lastElement = last;
}

bool ZENTVQNormalisationCalculator::takesPart(std::int32_t e) const
{
    return !getIsRangeInForce() || (e >= m_firstElement && e <= m_lastElement);
}

void ZENTVQNormalisationCalculator::calculate(std::int32_t gate, ZENTSequence<double>& gainsDb, double limitDb)
{
    if (m_source == nullptr) {
        throw new ZENTException("ZENTVQNormalisationCalculator missing data-source.");
    }
    std::array<std::int64_t, maximumElements> sums {};
    std::array<std::int32_t, maximumElements> counts {};

    std::int32_t n = 0;
    {
        ClientHandle client(*m_source);
        const ZENTCScanParameter parameter(gate, 0, 0, 0);
        ZENTCScan cScan(parameter);
        // This first read only fixes the row count; its samples are not summed, and the averaged
        // reads follow.
        m_source->getCScan(client.get(), parameter, &cScan, 1, nullptr, nullptr);
        const std::uint32_t rows = cScan.getNumberOfVSamples();
        if (rows > std::uint32_t(maximumElements)) {
            throw new ZENTException("ZENTVQNormalisationCalculator too many elements.");
        }
        n = std::int32_t(rows);

        for (std::int32_t read = 0; read < numberOfReads; ++read) {
            m_source->getCScan(client.get(), parameter, &cScan, 1, nullptr, nullptr);
            if (cScan.getNumberOfVSamples() != rows) {
                throw new ZENTException("ZENTVQNormalisationCalculator number of elements change.");
            }
            for (std::int32_t e = 0; e < n; ++e) {
                if (!takesPart(e)) {
                    continue;
                }
                const std::int32_t a = cScan.getSample(0, std::uint32_t(e));
                if (a == clippedHigh || a == clippedLow) {
                    throw new ZENTExceptionVQNormalisationCalculatorClippedValues;
                }
                // Besides reporting the gate, this keeps each measured sum above 0, so that a sum
                // of 0 below can only mean an element outside the range.
                if (a == 0) {
                    throw new ZENTExceptionVQNormalisationCalculatorUntriggeredGate;
                }
                sums[std::size_t(e)] += std::abs(std::int64_t(a));
                counts[std::size_t(e)] += 1;
            }
        }
    }

    std::array<double, maximumElements> gains {};
    double total = 0.0;
    for (std::int32_t e = 0; e < n; ++e) {
        const std::size_t i = std::size_t(e);
        if (sums[i] == 0) {
            gains[i] = 1.0;
        } else {
            // This is 4096 over the mean amplitude: a mean of 1024 gives 4. Measured magnitudes
            // stay at or below 2047, so the result is above 2 and cannot be confused with the 1 of
            // an unmeasured element.
            gains[i] = double(counts[i]) * fullScale / double(sums[i]);
            total += gains[i];
        }
    }
    // Counts the elements in the range, with both ends cut to the rows present: 10 to 100 on 64
    // rows gives 63 - 10 + 1 = 54.
    const std::int32_t m
        = getIsRangeInForce() ? std::min(m_lastElement, n - 1) - std::min(m_firstElement, n - 1) + 1 : n;
    // Without any measured element every gain stays 1 and k is not used.
    const double k = total > 0.0 ? double(m) / total : 1.0;

    // The caller's sequence is first touched here, after the last check that throws.
    gainsDb.setSize(std::uint32_t(n));
    for (std::int32_t e = 0; e < n; ++e) {
        double g = gains[std::size_t(e)];
        // An element without data keeps its gain of exactly 1 (0 dB).
        if (g != 1.0) {
            // Raw gains 4 and 8 sum to 12, so k is 2 / 12 and they become 0.667 and 1.333, about
            // -3.5 and +2.5 dB. The mean of 1 holds for the linear gains before limiting, not for
            // the decibels.
            g *= k;
        }
        double db = 20.0 * std::log10(g);
        if (db > limitDb) {
            db = limitDb;
        }
        if (db < -limitDb) {
            db = -limitDb;
        }
        gainsDb[std::uint32_t(e)] = db;
    }
}
