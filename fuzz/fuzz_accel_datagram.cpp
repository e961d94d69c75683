// libFuzzer entry for the accelerometer's UDP datagram reader (network
// input): the bytes are one datagram. A datagram read must give finite
// values; any other must be refused.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "basalt/view/CCAccelerometerSimulation.h"

using namespace basalt;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CCAcceleration sample = {};
    if (AccelerometerSimulation::parseDatagram(reinterpret_cast<const char*>(data), size, &sample)) {
        if (!std::isfinite(sample.x) || !std::isfinite(sample.y) || !std::isfinite(sample.z) ||
            !std::isfinite(sample.timestamp))
            abort();
    }
    return 0;
}
