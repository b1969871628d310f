#pragma once

// Status values of our PCI bridge SDK stand-ins (outside/plx). Every call
// answers PLX_STATUS_SUCCESS when it did its work; the no-driver status that a
// device search gives when the generation's driver is not running differs
// between the two interfaces.

#define PLX_STATUS_SUCCESS 512u
#define PLX_STATUS_FAILED 513u
#define PLX_STATUS_NULL_ARGUMENT 514u
#define PLX_STATUS_INVALID_HANDLE 515u
#define PLX5_STATUS_NO_DRIVER 516u
#define PLX_STATUS_INVALID_ADDRESS 517u
#define PLX_STATUS_INVALID_SIZE 518u
#define PLX_STATUS_NO_DEVICE 519u
#define PLX_STATUS_CHANNEL_CLOSED 520u
#define PLX_STATUS_CHANNEL_BUSY 521u
#define PLX_STATUS_NO_EEPROM 522u
#define PLX_STATUS_INVALID_CHANNEL 523u
#define PLX4_STATUS_NO_DRIVER 552u

// Exports of the stand-in libraries.
#define PLX_SDK_API __attribute__((visibility("default")))
