/*
 * Passes each card operation on to a driver routine looked up by name, and turns the driver's
 * result codes into one error convention. Most wrappers go through Checked, which records the
 * result in DaqErrno and raises when the mode in DaqErrorRaise asks for it. Opening a card and
 * formatting an error text call the driver directly, because their results need other handling.
 * The error mode and the last code live in BoardState, so they are shared by all cards of that
 * state.
 */
#include "board/daq_calls.h"

#include <array>
#include <cstdlib>

#include "common/run_time_error.h"
#include "platform/daqx/daqx_api.h"

namespace qor8 {
namespace {

// The driver routine of that name, bound with the type it has in daqx_api.h.
#define QOR8_DAQ_ROUTINE(b, routine) (b).Driver.Routine<decltype(routine)>(#routine)

// Calls the routine `name` of type Fn and applies the error mode to its result.
template <class Fn, class... Args>
int32_t Checked(BoardState& b, const char* name, Args... args) {
  // The lookup comes before the store, so when the library or routine is missing, the error leaves
  // from here and DaqErrno keeps its earlier value.
  const int32_t result = b.Driver.Routine<Fn>(name)(args...);
  // Stored before the raise, so that whoever catches the error can still read the driver's code. A
  // result of 0 is stored too, which clears the code of an earlier failure.
  b.DaqErrno = result;
  if (result != 0 && b.DaqErrorRaise != 0) Raise(b.DaqErrorRaise);
  return result;
}

// Type and name both come from the one token `routine`, so a call cannot pair one routine's name
// with another's signature.
#define QOR8_DAQ_CALL(b, routine, ...) Checked<decltype(routine)>(b, #routine, __VA_ARGS__)

// Callers may give true as -1, which becomes 1 for the driver; 0 and 1 pass unchanged.
int32_t Flag(int32_t value) { return std::abs(value); }

}  // namespace

// A `raise` of 0 turns raising off. The old code is cleared with the change, so a failure from
// before is not taken for one under the new mode.
int32_t SetDaqErrorMode(BoardState& b, int32_t /*handle*/, int32_t raise) {
  b.DaqErrno = 0;
  b.DaqErrorRaise = raise;
  return 0;
}

std::string TextUpToZero(const char* bytes, std::size_t size) {
  std::size_t n = 0;
  while (n < size && bytes[n] != '\0') ++n;
  // Built from an explicit length, so a buffer filled to its last byte needs no terminator.
  return std::string(bytes, n);
}

int32_t FormatDaqError(BoardState& b, int32_t code, std::string& text) {
  // Zeroed first, so the text is empty if the driver writes nothing.
  std::array<char, 256> buffer{};
  // Not a checked call: this one serves error reporting, and storing its own result would
  // overwrite the DaqErrno being reported.
  const int32_t result = QOR8_DAQ_ROUTINE(b, daqFormatError)(code, buffer.data());
  text = TextUpToZero(buffer.data(), buffer.size());
  return result;
}

int32_t DaqOpenChecked(BoardState& b, const std::string& deviceName) {
  // Done before the open, so that a card that fails to open is reported through the code read
  // below and not by a handler of the driver.
  QOR8_DAQ_ROUTINE(b, daqSetDefaultErrorHandler)(nullptr);
  const int32_t handle = QOR8_DAQ_ROUTINE(b, daqOpen)(deviceName.c_str());
  // daqOpen returns a handle, not an error code, so Checked does not fit and the code is fetched
  // separately. This also works with the handle -1 of a failed open.
  QOR8_DAQ_ROUTINE(b, daqGetLastError)(handle, &b.DaqErrno);
  // With raising on, a failed open returns no handle at all; with raising off the caller has to
  // look at the handle or DaqErrno.
  if (b.DaqErrno != 0 && b.DaqErrorRaise != 0) Raise(b.DaqErrorRaise);
  return handle;
}

int32_t DaqCloseChecked(BoardState& b, int32_t h) { return QOR8_DAQ_CALL(b, daqClose, h); }

int32_t DaqSetOptionChecked(BoardState& b, int32_t h, int32_t channel, int32_t flags, int32_t option, float value) {
  return QOR8_DAQ_CALL(b, daqSetOption, h, channel, flags, option, value);
}

// The three arrays run in parallel, one entry for each scan position, so each must hold at least
// `count` entries.
int32_t DaqAdcSetScanChecked(BoardState& b, int32_t h, const int32_t* channels, const int32_t* gainCodes,
                             const int32_t* flags, int32_t count) {
  return QOR8_DAQ_CALL(b, daqAdcSetScan, h, channels, gainCodes, flags, count);
}

int32_t DaqSetTriggerEventChecked(BoardState& b, int32_t h, int32_t source, int32_t sensitivity,
                                  int32_t channel, int32_t gainCode, int32_t flags, int32_t channelType,
                                  float level, float variance, int32_t event) {
  return QOR8_DAQ_CALL(b, daqSetTriggerEvent, h, source, sensitivity, channel, gainCode, flags, channelType,
                       level, variance, event);
}

int32_t DaqAdcSetFreqChecked(BoardState& b, int32_t h, float frequency) {
  return QOR8_DAQ_CALL(b, daqAdcSetFreq, h, frequency);
}

int32_t DaqAdcSetClockSourceChecked(BoardState& b, int32_t h, int32_t source) {
  return QOR8_DAQ_CALL(b, daqAdcSetClockSource, h, source);
}

int32_t DaqAdcSetAcqChecked(BoardState& b, int32_t h, int32_t mode, int32_t preCount, int32_t postCount) {
  return QOR8_DAQ_CALL(b, daqAdcSetAcq, h, mode, preCount, postCount);
}

int32_t DaqAdcSetDiskFileChecked(BoardState& b, int32_t h, const std::string& fileName, int32_t openMode,
                                 int32_t preWrite) {
  return QOR8_DAQ_CALL(b, daqAdcSetDiskFile, h, fileName.c_str(), openMode, preWrite);
}

int32_t DaqAdcArmChecked(BoardState& b, int32_t h) { return QOR8_DAQ_CALL(b, daqAdcArm, h); }
int32_t DaqAdcDisarmChecked(BoardState& b, int32_t h) { return QOR8_DAQ_CALL(b, daqAdcDisarm, h); }
int32_t DaqAdcSoftTrigChecked(BoardState& b, int32_t h) { return QOR8_DAQ_CALL(b, daqAdcSoftTrig, h); }

// `returned` is not reset first, so if a failing driver call writes nothing, the caller's starting
// value stands.
int32_t DaqAdcTransferBufDataChecked(BoardState& b, int32_t h, int16_t* buffer, int32_t scanCount,
                                     int32_t mode, int32_t& returned) {
  return QOR8_DAQ_CALL(b, daqAdcTransferBufData, h, buffer, scanCount, mode, &returned);
}

// The driver fills the buffer after this call has returned, once the transfer is started, so the
// buffer must outlive the transfer. Its length is in scans: 1000 scans of 16 channels need 16000
// samples.
int32_t DaqAdcTransferSetBufferChecked(BoardState& b, int32_t h, int16_t* buffer, int32_t scanCount,
                                       int32_t mask) {
  return QOR8_DAQ_CALL(b, daqAdcTransferSetBuffer, h, buffer, scanCount, mask);
}

int32_t DaqAdcTransferStartChecked(BoardState& b, int32_t h) { return QOR8_DAQ_CALL(b, daqAdcTransferStart, h); }

int32_t DaqAdcTransferGetStatChecked(BoardState& b, int32_t h, int32_t& active, int32_t& count) {
  return QOR8_DAQ_CALL(b, daqAdcTransferGetStat, h, &active, &count);
}

int32_t DaqAdcTransferStopChecked(BoardState& b, int32_t h) { return QOR8_DAQ_CALL(b, daqAdcTransferStop, h); }

int32_t DaqDacSetOutputModeChecked(BoardState& b, int32_t h, int32_t deviceType, int32_t channel, int32_t mode) {
  return QOR8_DAQ_CALL(b, daqDacSetOutputMode, h, deviceType, channel, mode);
}

int32_t DaqDacWaveSetTrigChecked(BoardState& b, int32_t h, int32_t deviceType, int32_t channel, int32_t source,
                                 int32_t rising) {
  return QOR8_DAQ_CALL(b, daqDacWaveSetTrig, h, deviceType, channel, source, Flag(rising));
}

int32_t DaqDacWaveSetClockSourceChecked(BoardState& b, int32_t h, int32_t deviceType, int32_t channel,
                                        int32_t source) {
  return QOR8_DAQ_CALL(b, daqDacWaveSetClockSource, h, deviceType, channel, source);
}

int32_t DaqDacWaveSetFreqChecked(BoardState& b, int32_t h, int32_t deviceType, int32_t channel, float frequency) {
  return QOR8_DAQ_CALL(b, daqDacWaveSetFreq, h, deviceType, channel, frequency);
}

int32_t DaqDacWaveSetModeChecked(BoardState& b, int32_t h, int32_t deviceType, int32_t channel, int32_t mode,
                                 int32_t updateCount) {
  return QOR8_DAQ_CALL(b, daqDacWaveSetMode, h, deviceType, channel, mode, updateCount);
}

int32_t DaqDacWaveSetUserWaveChecked(BoardState& b, int32_t h, int32_t deviceType, int32_t channel) {
  return QOR8_DAQ_CALL(b, daqDacWaveSetUserWave, h, deviceType, channel);
}

// As with the input buffer, the driver goes on using this memory after the return; it must stay in
// place while the wave is output.
int32_t DaqDacWaveSetBufferChecked(BoardState& b, int32_t h, int32_t deviceType, int32_t channel,
                                   int16_t* buffer, int32_t count, int32_t mask) {
  return QOR8_DAQ_CALL(b, daqDacWaveSetBuffer, h, deviceType, channel, buffer, count, mask);
}

int32_t DaqDacWaveArmChecked(BoardState& b, int32_t h, int32_t deviceType) {
  return QOR8_DAQ_CALL(b, daqDacWaveArm, h, deviceType);
}

int32_t DaqDacWaveDisarmChecked(BoardState& b, int32_t h, int32_t deviceType) {
  return QOR8_DAQ_CALL(b, daqDacWaveDisarm, h, deviceType);
}

int32_t DaqDacWaveSoftTrigChecked(BoardState& b, int32_t h, int32_t deviceType) {
  return QOR8_DAQ_CALL(b, daqDacWaveSoftTrig, h, deviceType);
}

int32_t DaqDacTransferStartChecked(BoardState& b, int32_t h, int32_t deviceType, int32_t channel) {
  return QOR8_DAQ_CALL(b, daqDacTransferStart, h, deviceType, channel);
}

int32_t DaqIOReadChecked(BoardState& b, int32_t h, int32_t deviceType, int32_t port, int32_t deviceNumber,
                         int32_t expansionPort, int32_t& value) {
  // With raising off, a failed read then gives 0 and not whatever the caller's variable held
  // before.
  value = 0;
  return QOR8_DAQ_CALL(b, daqIORead, h, deviceType, port, deviceNumber, expansionPort, &value);
}

int32_t DaqIOWriteChecked(BoardState& b, int32_t h, int32_t deviceType, int32_t port, int32_t deviceNumber,
                          int32_t expansionPort, int32_t value) {
  return QOR8_DAQ_CALL(b, daqIOWrite, h, deviceType, port, deviceNumber, expansionPort, value);
}

int32_t DaqIOGet8255ConfChecked(BoardState& b, int32_t h, int32_t portA, int32_t portB, int32_t portCHigh,
                                int32_t portCLow, int32_t& configuration) {
  configuration = 0;
  return QOR8_DAQ_CALL(b, daqIOGet8255Conf, h, Flag(portA), Flag(portB), Flag(portCHigh), Flag(portCLow),
                       &configuration);
}

}  // namespace qor8
