#include "ZENTRenderSurface.h"

#include "ZENTClassFactory.h"
#include "ZENTFile.h"
#include "ZENTSmartPointer2.h"

#include "BmpCodec.h"

#include <limits>

ZENTRenderSurface::ZENTRenderSurface() = default;

ZENTRenderSurface::~ZENTRenderSurface() = default;

std::vector<std::uint8_t> ZENTRenderSurface::encodeBitmap(
    const std::uint32_t* pixels, const ZENTSize2& size, std::int32_t pitchBytes, const ZENTSize2& resolution)
{
    if (pixels == nullptr) {
        return {};
    }
    // A picture meant for paper keeps its scale in the file.
    const bool scaled = resolution.getdX() > 0 && resolution.getdY() > 0;
    return outside::bmp::encode(pixels, size.getdX(), size.getdY(), pitchBytes, 32, scaled ? resolution.getdX() : 1000,
        scaled ? resolution.getdY() : 1000);
}

void ZENTRenderSurface::writeBitmapFile(const ZENTString& fileName, const std::vector<std::uint8_t>& bytes)
{
    const ZENTFileMode writing(true);
    if (bytes.empty() || bytes.size() > std::numeric_limits<std::uint32_t>::max()) {
        throw new ZENTExceptionFileError(fileName, writing, ZENTString("Picture cannot be written"), 7);
    }
    // open, write and close throw the file error when the file cannot be
    // created or written whole.
    ZENTSmartPointer2<ZENTFile> file(createFromClassFactory<ZENTFile>(globalClassFactory));
    file->open(fileName, writing);
    file->write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    file->close();
}
