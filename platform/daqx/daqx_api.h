#pragma once
// The data-acquisition driver's routines as our board layer calls them: C linkage, bound at
// run time by name. Every routine returns 0 on success and a nonzero driver code otherwise,
// except daqOpen, which returns the card handle (-1 when the card cannot be opened).
// Handles, codes and enumerations are 32-bit integers; buffers are the program's own
// 16-bit arrays, passed by the address of their first element, and the driver may keep
// that address (the output buffer is played from it, the input buffer filled into it).
// The simulated card (libdaqx-sim.so) implements exactly these declarations.

#include <cstdint>

extern "C" {

// Opening and errors.
std::int32_t daqOpen(const char* deviceName);
std::int32_t daqClose(std::int32_t handle);
std::int32_t daqSetDefaultErrorHandler(void* handler);           // null: no driver messages
std::int32_t daqGetLastError(std::int32_t handle, std::int32_t* code);
std::int32_t daqFormatError(std::int32_t code, char* text);      // text: 256 bytes
std::int32_t daqSetOption(std::int32_t handle, std::int32_t channel, std::int32_t flags,
                          std::int32_t option, float value);

// Input acquisition.
std::int32_t daqSetTriggerEvent(std::int32_t handle, std::int32_t source,
                                std::int32_t sensitivity, std::int32_t channel,
                                std::int32_t gainCode, std::int32_t flags,
                                std::int32_t channelType, float level, float variance,
                                std::int32_t event);
std::int32_t daqAdcSetScan(std::int32_t handle, const std::int32_t* channels,
                           const std::int32_t* gainCodes, const std::int32_t* flags,
                           std::int32_t count);
std::int32_t daqAdcSetAcq(std::int32_t handle, std::int32_t mode, std::int32_t preCount,
                          std::int32_t postCount);
std::int32_t daqAdcSetClockSource(std::int32_t handle, std::int32_t source);
std::int32_t daqAdcSetFreq(std::int32_t handle, float frequency);
std::int32_t daqAdcSetDiskFile(std::int32_t handle, const char* fileName,
                               std::int32_t openMode, std::int32_t preWrite);
std::int32_t daqAdcArm(std::int32_t handle);
std::int32_t daqAdcDisarm(std::int32_t handle);
std::int32_t daqAdcSoftTrig(std::int32_t handle);
std::int32_t daqAdcTransferSetBuffer(std::int32_t handle, std::int16_t* buffer,
                                     std::int32_t scanCount, std::int32_t mask);
std::int32_t daqAdcTransferStart(std::int32_t handle);
std::int32_t daqAdcTransferGetStat(std::int32_t handle, std::int32_t* active,
                                   std::int32_t* count);
std::int32_t daqAdcTransferBufData(std::int32_t handle, std::int16_t* buffer,
                                   std::int32_t scanCount, std::int32_t mode,
                                   std::int32_t* returned);
std::int32_t daqAdcTransferStop(std::int32_t handle);

// Output waveforms.
std::int32_t daqDacSetOutputMode(std::int32_t handle, std::int32_t deviceType,
                                 std::int32_t channel, std::int32_t mode);
std::int32_t daqDacWaveSetTrig(std::int32_t handle, std::int32_t deviceType,
                               std::int32_t channel, std::int32_t source, std::int32_t rising);
std::int32_t daqDacWaveSetClockSource(std::int32_t handle, std::int32_t deviceType,
                                      std::int32_t channel, std::int32_t source);
std::int32_t daqDacWaveSetFreq(std::int32_t handle, std::int32_t deviceType,
                               std::int32_t channel, float frequency);
std::int32_t daqDacWaveSetMode(std::int32_t handle, std::int32_t deviceType,
                               std::int32_t channel, std::int32_t mode,
                               std::int32_t updateCount);
std::int32_t daqDacWaveSetBuffer(std::int32_t handle, std::int32_t deviceType,
                                 std::int32_t channel, std::int16_t* buffer,
                                 std::int32_t count, std::int32_t mask);
std::int32_t daqDacWaveSetUserWave(std::int32_t handle, std::int32_t deviceType,
                                   std::int32_t channel);
std::int32_t daqDacWaveArm(std::int32_t handle, std::int32_t deviceType);
std::int32_t daqDacWaveDisarm(std::int32_t handle, std::int32_t deviceType);
std::int32_t daqDacWaveSoftTrig(std::int32_t handle, std::int32_t deviceType);
std::int32_t daqDacTransferStart(std::int32_t handle, std::int32_t deviceType,
                                 std::int32_t channel);

// Digital ports of the 8255.
std::int32_t daqIORead(std::int32_t handle, std::int32_t deviceType, std::int32_t port,
                       std::int32_t deviceNumber, std::int32_t expansionPort,
                       std::int32_t* value);
std::int32_t daqIOWrite(std::int32_t handle, std::int32_t deviceType, std::int32_t port,
                        std::int32_t deviceNumber, std::int32_t expansionPort,
                        std::int32_t value);
std::int32_t daqIOGet8255Conf(std::int32_t handle, std::int32_t portA, std::int32_t portB,
                              std::int32_t portCHigh, std::int32_t portCLow,
                              std::int32_t* configuration);

}  // extern "C"
