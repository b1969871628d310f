// A build without SDL2: real windows cannot be had.
#include "DisplayBackEnd.h"
#include "ModalWindows.h"

namespace outside::display {

std::unique_ptr<DisplayBackEnd> makeSdlBackEnd(std::string* error)
{
    if (error != nullptr) {
        *error = "this build has no SDL2 (install libsdl2-dev and build again)";
    }
    return nullptr;
}

ModalWindowObserver setModalWindowObserver(ModalWindowObserver observer)
{
    static ModalWindowObserver kept;
    std::swap(kept, observer);
    return observer;
}

} // namespace outside::display
