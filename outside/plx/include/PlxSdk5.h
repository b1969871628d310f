#pragma once

// Interface of our stand-in for the 5.x generations (5.1 and 5.22) of the PCI
// bridge SDK, as libplxapi51.so and libplxapi522.so, over the simulated
// boards (outside/simboard).
//
// A device is found by a key in which 0xFF (bus, slot, function, revision)
// and 0xFFFF (IDs) match anything; a search names the n-th matching device
// and fills the key with its identity. The key the callers pass is larger
// (20 bytes in 5.1, 60 in 5.22); the stand-ins use only its leading fields.
// An open device is a caller-owned device object.

#include "PlxSdkStatus.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define PLX5_ANY_BYTE 0xFFu
#define PLX5_ANY_ID 0xFFFFu
#define PLX5_DMA_READ 0x2u // board to common buffer (bit 0 unused)

typedef struct PlxDeviceKey5 {
    uint8_t bus;
    uint8_t slot;
    uint8_t function;
    uint8_t revision;
    uint16_t vendorId;
    uint16_t deviceId;
    uint16_t subVendorId;
    uint16_t subDeviceId;
} PlxDeviceKey5;

// The keys as each generation's callers lay them out.
typedef struct PlxDeviceKey51 {
    PlxDeviceKey5 key;
    uint8_t reserved[8];
} PlxDeviceKey51;
typedef struct PlxDeviceKey522 {
    PlxDeviceKey5 key;
    uint8_t reserved[48];
} PlxDeviceKey522;

typedef struct PlxDevice5 {
    PlxDeviceKey5 key;
    uint32_t open;
    uint64_t handle;
} PlxDevice5;

typedef struct PlxBufferInfo5 {
    uint64_t busAddress;
    uint32_t size;
} PlxBufferInfo5;

typedef struct PlxDmaProperties5 {
    uint8_t bytes[3];
} PlxDmaProperties5;

typedef struct PlxDmaBlock5 {
    uint64_t busAddress;
    uint32_t localAddress;
    uint32_t byteCount;
    uint32_t flags;
} PlxDmaBlock5;

PLX_SDK_API uint32_t PlxPci_ApiVersion(uint8_t* major, uint8_t* minor, uint8_t* revision);
PLX_SDK_API uint32_t PlxPci_DeviceFind(PlxDeviceKey5* key, uint16_t deviceNumber);
PLX_SDK_API uint32_t PlxPci_DeviceOpen(PlxDeviceKey5* key, PlxDevice5* device);
PLX_SDK_API uint32_t PlxPci_DeviceClose(PlxDevice5* device);
PLX_SDK_API uint32_t PlxPci_VpdRead(PlxDevice5* device, uint16_t offset, uint32_t* value);
PLX_SDK_API uint32_t PlxPci_EepromPresent(PlxDevice5* device, uint8_t* present);
PLX_SDK_API uint32_t PlxPci_EepromWriteByOffset(PlxDevice5* device, uint16_t offset, uint32_t value);
// Maps a BAR (only BAR 2, the memory window, exists) and gives its size.
PLX_SDK_API uint32_t PlxPci_PciBarMap(PlxDevice5* device, uint8_t bar, void** address, uint32_t* size);
PLX_SDK_API uint32_t PlxPci_PciBarUnmap(PlxDevice5* device, void** address);
PLX_SDK_API uint32_t PlxPci_CommonBufferProperties(PlxDevice5* device, PlxBufferInfo5* info);
PLX_SDK_API uint32_t PlxPci_CommonBufferMap(PlxDevice5* device, void** address);
PLX_SDK_API uint32_t PlxPci_DmaChannelOpen(PlxDevice5* device, uint8_t channel, const PlxDmaProperties5* properties);
PLX_SDK_API uint32_t PlxPci_DmaChannelClose(PlxDevice5* device, uint8_t channel);
// Synchronous in the stand-in; the time-out is accepted and ignored.
PLX_SDK_API uint32_t PlxPci_DmaTransferBlock(
    PlxDevice5* device, uint8_t channel, const PlxDmaBlock5* block, uint32_t timeoutMs);

#ifdef __cplusplus
}
#endif
