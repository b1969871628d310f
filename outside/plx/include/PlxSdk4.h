#pragma once

// Interface of our stand-in for the 4.x generations (4.0 and 4.4) of the PCI
// bridge SDK, as libplxapi40.so, libplxapi44.so and libplxapi.so. The
// libraries reach the simulated boards (outside/simboard); the hardware
// abstraction loads them at run time and binds these names.
//
// Devices are found by a search key in which 0xFF (bus, slot) and 0xFFFF
// (IDs) match anything. A search whose number is PLX4_FIND_COUNT_REQUEST
// answers the number of matching devices in that number; any other number
// picks the n-th matching device and fills the key with its location.
//
// The two generations differ in the bus address width of the common buffer
// and of a DMA block (32 bits in 4.0, 64 in 4.4) and in the direction bit of
// a block transfer; each uses its own member of the unions below.

#include "PlxSdkStatus.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define PLX4_FIND_COUNT_REQUEST 80001u
#define PLX4_ANY_BUS 0xFFu
#define PLX4_ANY_ID 0xFFFFu
#define PLX4_DMA_READ_40 0x8u // board to common buffer, 4.0 (bit 2 unused)
#define PLX4_DMA_READ_44 0x2u // board to common buffer, 4.4 (bit 0 unused)

// 18 bytes.
typedef struct PlxDeviceKey4 {
    uint8_t bus;
    uint8_t slot;
    uint16_t deviceId;
    uint16_t vendorId;
    uint8_t reserved[12];
} PlxDeviceKey4;

typedef uint64_t PlxHandle4;

typedef union PlxBufferInfo4 {
    struct {
        uint32_t busAddress;
        uint32_t size;
    } v40;
    struct {
        uint64_t busAddress;
        uint32_t size;
    } v44;
} PlxBufferInfo4;

typedef struct PlxDmaDescriptor4 {
    uint32_t words[3];
} PlxDmaDescriptor4;

typedef union PlxDmaBlock4 {
    struct {
        uint32_t busAddress;
        uint32_t localAddress;
        uint32_t byteCount;
        uint32_t flags;
    } v40;
    struct {
        uint64_t busAddress;
        uint32_t localAddress;
        uint32_t byteCount;
        uint32_t flags;
    } v44;
} PlxDmaBlock4;

PLX_SDK_API uint32_t PlxSdkVersion(uint8_t* major, uint8_t* minor, uint8_t* revision);
PLX_SDK_API uint32_t PlxPciDeviceFind(PlxDeviceKey4* key, uint32_t* number);
PLX_SDK_API uint32_t PlxPciDeviceOpen(PlxDeviceKey4* key, PlxHandle4* handle);
PLX_SDK_API uint32_t PlxPciDeviceClose(PlxHandle4 handle);
PLX_SDK_API uint32_t PlxSerialEepromPresent(PlxHandle4 handle, uint8_t* present);
PLX_SDK_API uint32_t PlxSerialEepromReadByOffset(PlxHandle4 handle, uint16_t offset, uint32_t* value);
PLX_SDK_API uint32_t PlxSerialEepromWriteByOffset(PlxHandle4 handle, uint16_t offset, uint32_t value);
// Maps a BAR (only BAR 2, the memory window, exists) and gives its size.
PLX_SDK_API uint32_t PlxPciBarMap(PlxHandle4 handle, uint8_t bar, void** address, uint32_t* size);
PLX_SDK_API uint32_t PlxPciBarUnmap(PlxHandle4 handle, void** address);
PLX_SDK_API uint32_t PlxPciCommonBufferProperties(PlxHandle4 handle, PlxBufferInfo4* info);
PLX_SDK_API uint32_t PlxPciCommonBufferMap(PlxHandle4 handle, void** address);
PLX_SDK_API uint32_t PlxDmaBlockChannelOpen(PlxHandle4 handle, uint32_t channel, const PlxDmaDescriptor4* descriptor);
PLX_SDK_API uint32_t PlxDmaBlockChannelClose(PlxHandle4 handle, uint32_t channel);
// Synchronous in the stand-in; noWait is accepted and ignored.
PLX_SDK_API uint32_t PlxDmaBlockTransfer(
    PlxHandle4 handle, uint32_t channel, const PlxDmaBlock4* block, uint8_t noWait);

#ifdef __cplusplus
}
#endif
