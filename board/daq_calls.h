#pragma once
// The driver call layer: one wrapper per driver routine. Each wrapper calls the routine on
// the card `h`, stores its result in DaqErrno and, when the result is not 0 and raising is
// on (DaqErrorRaise not 0), raises DaqErrorRaise; otherwise returns the result. A missing
// library or routine raises 53 or 453 whatever the error mode.

#include <cstddef>
#include <cstdint>
#include <string>

#include "board/board_state.h"

namespace qor8 {

using std::int16_t;
using std::int32_t;

// DaqErrno := 0; DaqErrorRaise := raise. The handle is not used. Returns 0.
int32_t SetDaqErrorMode(BoardState& b, int32_t handle, int32_t raise);

// The driver's text for `code` (cut at the first zero byte of its 256-byte buffer). Returns
// daqFormatError's result; neither stores DaqErrno nor raises on a driver code.
int32_t FormatDaqError(BoardState& b, int32_t code, std::string& text);

// The bytes of a driver text buffer up to the first zero byte (all of them without one).
std::string TextUpToZero(const char* bytes, std::size_t size);

// Opens a card by name: no driver error handler, daqOpen, then daqGetLastError into
// DaqErrno; raises DaqErrorRaise when that is not 0 and raising is on. Returns the handle
// (-1 when the card cannot be opened).
int32_t DaqOpenChecked(BoardState& b, const std::string& deviceName);

int32_t DaqCloseChecked(BoardState& b, int32_t h);
int32_t DaqSetOptionChecked(BoardState& b, int32_t h, int32_t channel, int32_t flags, int32_t option, float value);
int32_t DaqAdcSetScanChecked(BoardState& b, int32_t h, const int32_t* channels, const int32_t* gainCodes,
                             const int32_t* flags, int32_t count);
int32_t DaqSetTriggerEventChecked(BoardState& b, int32_t h, int32_t source, int32_t sensitivity,
                                  int32_t channel, int32_t gainCode, int32_t flags, int32_t channelType,
                                  float level, float variance, int32_t event);
int32_t DaqAdcSetFreqChecked(BoardState& b, int32_t h, float frequency);
int32_t DaqAdcSetClockSourceChecked(BoardState& b, int32_t h, int32_t source);
int32_t DaqAdcSetAcqChecked(BoardState& b, int32_t h, int32_t mode, int32_t preCount, int32_t postCount);
int32_t DaqAdcSetDiskFileChecked(BoardState& b, int32_t h, const std::string& fileName, int32_t openMode,
                                 int32_t preWrite);
int32_t DaqAdcArmChecked(BoardState& b, int32_t h);
int32_t DaqAdcDisarmChecked(BoardState& b, int32_t h);
int32_t DaqAdcSoftTrigChecked(BoardState& b, int32_t h);
int32_t DaqAdcTransferBufDataChecked(BoardState& b, int32_t h, int16_t* buffer, int32_t scanCount,
                                     int32_t mode, int32_t& returned);
int32_t DaqAdcTransferSetBufferChecked(BoardState& b, int32_t h, int16_t* buffer, int32_t scanCount,
                                       int32_t mask);
int32_t DaqAdcTransferStartChecked(BoardState& b, int32_t h);
int32_t DaqAdcTransferGetStatChecked(BoardState& b, int32_t h, int32_t& active, int32_t& count);
int32_t DaqAdcTransferStopChecked(BoardState& b, int32_t h);
int32_t DaqDacSetOutputModeChecked(BoardState& b, int32_t h, int32_t deviceType, int32_t channel, int32_t mode);
int32_t DaqDacWaveSetTrigChecked(BoardState& b, int32_t h, int32_t deviceType, int32_t channel, int32_t source,
                                 int32_t rising);
int32_t DaqDacWaveSetClockSourceChecked(BoardState& b, int32_t h, int32_t deviceType, int32_t channel,
                                        int32_t source);
int32_t DaqDacWaveSetFreqChecked(BoardState& b, int32_t h, int32_t deviceType, int32_t channel, float frequency);
int32_t DaqDacWaveSetModeChecked(BoardState& b, int32_t h, int32_t deviceType, int32_t channel, int32_t mode,
                                 int32_t updateCount);
int32_t DaqDacWaveSetUserWaveChecked(BoardState& b, int32_t h, int32_t deviceType, int32_t channel);
int32_t DaqDacWaveSetBufferChecked(BoardState& b, int32_t h, int32_t deviceType, int32_t channel,
                                   int16_t* buffer, int32_t count, int32_t mask);
int32_t DaqDacWaveArmChecked(BoardState& b, int32_t h, int32_t deviceType);
int32_t DaqDacWaveDisarmChecked(BoardState& b, int32_t h, int32_t deviceType);
int32_t DaqDacWaveSoftTrigChecked(BoardState& b, int32_t h, int32_t deviceType);
int32_t DaqDacTransferStartChecked(BoardState& b, int32_t h, int32_t deviceType, int32_t channel);
// Sets `value` to 0 before the call.
int32_t DaqIOReadChecked(BoardState& b, int32_t h, int32_t deviceType, int32_t port, int32_t deviceNumber,
                         int32_t expansionPort, int32_t& value);
int32_t DaqIOWriteChecked(BoardState& b, int32_t h, int32_t deviceType, int32_t port, int32_t deviceNumber,
                          int32_t expansionPort, int32_t value);
// Sets `configuration` to 0 before the call; flags go to the driver as 0 or 1.
int32_t DaqIOGet8255ConfChecked(BoardState& b, int32_t h, int32_t portA, int32_t portB, int32_t portCHigh,
                                int32_t portCLow, int32_t& configuration);

}  // namespace qor8
