// libFuzzer harness of what the robot link reads from the controller: the
// input's first byte sets a chunk size, the rest arrives in chunks of that
// size as UTF-8 text, as the transport hands it over; each chunk is
// appended to the receive buffer and the framing takes every complete
// message out of it; every message is read as route information. The
// buffer must stay bounded whatever the peer sends.
#include "ZENTString.h"
#include "ZENTVQRipLowLevel.h"
#include "ZENTVQRipScanControl.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const std::size_t chunkSize = 1 + data[0] % 64;
    const char* stream = reinterpret_cast<const char*>(data + 1);
    const std::size_t length = size - 1;
    ZENTString buffer;
    for (std::size_t at = 0; at < length; at += chunkSize) {
        const std::size_t count = length - at < chunkSize ? length - at : chunkSize;
        buffer += ZENTString(std::string(stream + at, count));
        ZENTString message;
        while (ZENTVQRipLowLevel::takeMessage(buffer, message)) {
            ZENTVQRipScanControl::RouteInformation numbers {};
            ZENTVQRipScanControl::readRouteInformation(message, numbers);
        }
        // What is left is at most one open message of bounded length.
        if (buffer.getLength() > ZENTVQRipLowLevel::maximumMessageLength + 1) {
            std::abort();
        }
    }
    return 0;
}
