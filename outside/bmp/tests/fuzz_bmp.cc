// Fuzz harness for the BMP reader: the input is a whole file; whatever is
// decoded is encoded again and must decode to the same pixels.
#include "BmpCodec.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace outside::bmp;
    const std::optional<Image> image = decode(std::span<const std::uint8_t>(data, size));
    if (image) {
        const std::optional<Image> again = decode(encode(*image, 32));
        if (!again || again->pixels != image->pixels) {
            std::abort();
        }
    }
    return 0;
}
