// The simulated card's driver routines (C linkage, the names of daqx_api.h). Every call is
// logged, may be failed by DAQX_SIM_FAIL, and runs the card lazily in virtual time.

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "platform/daqx/daqx_api.h"
#include "platform/daqx/daqx_sim.h"
#include "platform/daqx/sim_card.h"
#include "platform/daqx/sim_config.h"
#include "platform/daqx/sim_log.h"

namespace qor8::daqx_sim {
namespace {

using RealClock = std::chrono::steady_clock;

// All the state the driver routines share, held once per process and reached through State(). The
// index into cards is also the handle a program gets from daqOpen, so both run from 0 to 1.
struct Sim {
  SimConfig config;
  SimLog log;
  FailureInjector fails;
  std::array<Card, 2> cards;
  // One code for both cards. Done writes it, and daqGetLastError reads it without clearing it.
  std::int32_t lastError = 0;
  bool holdBlocks = false;  // daqxSimHoldBlocks: no block comes in
  // With DAQX_SIM_REALTIME, per card: the real instant from which the scans not yet read come
  // in (the arm, a pulse's trigger, the end of the last block read).
  std::array<RealClock::time_point, 2> realTimeFrom{};
};

// The configuration is read first because the log path, the failure rules and the card settings
// all come from it. ResetCard runs before the three settings are copied in, so that it cannot undo
// them.
void ResetSim(Sim& sim) {
  sim.config = ReadConfig();
  sim.log.Open(sim.config.logPath);
  sim.fails.Reset(sim.config.fails);
  for (int i = 0; i < 2; ++i) {
    ResetCard(sim.cards[i], i);
    sim.cards[i].icpSensors = sim.config.icpSensors;
    sim.cards[i].gainStepSeconds = sim.config.gainStepSeconds;
    sim.cards[i].gainStepFactor = sim.config.gainStepFactor;
  }
  sim.lastError = 0;
  sim.holdBlocks = false;
}

// Port C as it reads now: DAQX_SIM_PORTC_FILE's number while the file holds one, else the value set.
int PortCNow(SimConfig& config) {
  // Without a file the stored value is the answer. With one, the file is opened again at each
  // read, so a change made while the program runs is seen at the next read.
  if (config.portCFile.empty()) return config.portC;
  std::ifstream file(config.portCFile);
  int value = -1;
  // The stream is tested before the number, because a failed extraction can leave 0 in value,
  // which would pass the range test. A good number is stored, so it remains the reading when the
  // file later is missing, empty or holds something like 300.
  if (file >> value && value >= 0 && value <= 255) config.portC = value;
  return config.portC;
}

// Never torn down: a card outlives the process's statics, so what a program writes to it on its
// way out (an exit handler) is still taken and logged.
Sim& State() {
  static Sim& sim = *new Sim;
  // The second static makes the reset run once, on the first call. ResetSim takes the Sim as an
  // argument and must not call State(), which would re-enter this initialisation.
  static const bool ready = (ResetSim(sim), true);
  (void)ready;
  return sim;
}

// Stores success as well as failure, so a call that succeeds replaces an earlier error code with
// 0. Routines return through here to keep daqGetLastError in step with their own result.
std::int32_t Done(std::int32_t code) {
  State().lastError = code;
  return code;
}

// Logs the call, then answers an injected failure or an invalid handle (0: go on).
template <class... Args>
std::int32_t Enter(const char* routine, std::int32_t handle, Card*& card, const Args&... args) {
  // Logging comes before every check, so a refused call still leaves its line. The failure rules
  // are consulted before the handle is judged, so an injected code wins over kErrBadHandle, and a
  // call with a bad handle still reaches the injector.
  Sim& sim = State();
  sim.log.Call(routine, std::to_string(handle), args...);
  const bool known = handle >= 0 && handle <= 1;
  // Only a port write that goes through may go on with an 8-bit transfer (see WritePort).
  const std::int32_t code = sim.fails.Next(routine, handle);
  // Any other routine called on this card, and a port write that is made to fail, cuts a running
  // 8-bit transfer. This happens even when the card is not open, since only the handle's range has
  // been tested here.
  if (known && (code != 0 || std::strcmp(routine, "daqIOWrite") != 0)) EndSerial8Transfer(sim.cards[handle], sim.log);
  // On this path card is not assigned, so callers must return on a nonzero result before they
  // touch the pointer.
  if (code != 0) return Done(code);
  card = nullptr;
  if (!known || !sim.cards[handle].open) return Done(kErrBadHandle);
  card = &sim.cards[handle];
  return 0;
}

bool ValidOutput(std::int32_t channel) { return channel == 0 || channel == 1; }

// Voltage mode while card 0's output 0 plays pulses, unless DAQX_SIM_AMPLIFIER forces a mode.
bool VoltageAmplifier(const Sim& sim) {
  // A forced mode settles the answer. Otherwise card 0 decides, whichever card is being armed,
  // because its outputs drive the one shaker both cards measure.
  if (sim.config.amplifier != AmplifierChoice::kByOutputs) return sim.config.amplifier == AmplifierChoice::kVoltage;
  return sim.cards[0].dac[0].Pulsed();
}

// True when the scans of `card` take their real time (DAQX_SIM_REALTIME, card 0).
bool RealTime(const Sim& sim, const Card& card) {
  // The test for a positive rate also protects ScanTime, which divides by it. Call ScanTime only
  // once this has returned true.
  return sim.config.realtime && card.number == 0 && card.scanRate > 0.0f;
}

// The real time `scans` scans of `card` take at its scan rate.
RealClock::duration ScanTime(const Card& card, double scans) {
  // For example, 512 scans at 2560 Hz give 0.2 s, converted to the clock's own tick.
  return std::chrono::duration_cast<RealClock::duration>(std::chrono::duration<double>(scans / card.scanRate));
}

// The scans of `card` come in from now on.
void StartRealTime(Sim& sim, const Card& card) { sim.realTimeFrom[card.number] = RealClock::now(); }

// Whether `scans` scans of `card` have come in; each card but a real-time one takes its scans at
// once (virtual time).
bool ScansIn(const Sim& sim, const Card& card, std::int32_t scans) {
  return !RealTime(sim, card) || RealClock::now() >= sim.realTimeFrom[card.number] + ScanTime(card, scans);
}

// Returns once `scans` scans of `card` have come in.
void WaitForScans(const Sim& sim, const Card& card, std::int32_t scans) {
  // An instant already past makes the sleep return at once, so a late reader loses no further
  // time.
  if (RealTime(sim, card)) std::this_thread::sleep_until(sim.realTimeFrom[card.number] + ScanTime(card, scans));
}

// The scans of a continuous acquisition taken in and not yet read: those of the time since the
// last block read, at most the transfer buffer's length (the card then keeps the latest ones).
std::int32_t ScansWaiting(const Sim& sim, const Card& card) {
  if (sim.holdBlocks || !card.armed || !card.transferStarted) return 0;
  // In virtual time a block is there whenever it is asked for, so the whole buffer counts as
  // waiting.
  if (!RealTime(sim, card)) return card.transferScans;
  const double seconds = std::chrono::duration<double>(RealClock::now() - sim.realTimeFrom[card.number]).count();
  // The limits are applied in double before the cast, so a long pause cannot overflow the 32-bit
  // count. With a 4096-scan buffer at 1280 Hz, 0.5 s gives 640 scans, while 10 s would give 12800
  // and is cut to 4096.
  return static_cast<std::int32_t>(std::min<double>(card.transferScans, std::max(0.0, seconds * card.scanRate)));
}

// A block of `scans` scans read: the next ones come in from where it ended, within the transfer
// buffer's length of now.
void BlockTaken(Sim& sim, const Card& card, std::int32_t scans) {
  if (!RealTime(sim, card)) return;
  RealClock::time_point& from = sim.realTimeFrom[card.number];
  // Counting on from the end of the block, not from now, keeps the reader's delays from adding up.
  // Take 1024-scan blocks at 1024 Hz and a 4096-scan buffer (4 s), starting from 0 s: a read at
  // 1.2 s moves the start to 1 s, so 0.2 s of scans already wait. A read at 10 s moves it to 6 s,
  // and what came in before that is lost.
  from = std::max(from + ScanTime(card, scans), RealClock::now() - ScanTime(card, card.transferScans));
}

// Takes the block of a triggered software-started acquisition unless blocks are held. On a
// real-time card a status read finds it in only once its scans have played since the trigger,
// and a block read (`waits`) returns once they have.
void CompletePulseBlock(Sim& sim, Card& card, bool waits) {
  // The test of blockReady lets a status read and a later block read share one acquisition: once
  // the block is in, further calls leave it alone.
  if (!card.armed || !card.transferStarted || !card.adcTriggered || card.blockReady || sim.holdBlocks) return;
  if (!waits && !ScansIn(sim, card, card.postCount)) return;
  // For a status read the scans are known to be in by now, so only a block read can sleep here.
  WaitForScans(sim, card, card.postCount);
  // Card 0 is passed as the source of the drive for either card. Card 1's block is taken
  // kSlaveLeadScans later in the pulse, card 0's from its start.
  AcquirePulseBlock(card, sim.cards[0], card.number == 1 ? kSlaveLeadScans : 0);
}

const char* ErrorText(std::int32_t code) {
  switch (code) {
    case 0: return "no error";
    case kErrNoDevice: return "device not found";
    case kErrBadHandle: return "invalid handle";
    case kErrBadArgument: return "invalid argument";
    case kErrNotArmed: return "acquisition not armed";
    case kErrDiskFile: return "disk file could not be written";
    // Injected codes need not be among those above, so a rule that returns 42, say, gets this
    // text.
    default: return "driver failure";
  }
}

}  // namespace
}  // namespace qor8::daqx_sim

using namespace qor8::daqx_sim;
using std::int16_t;
using std::int32_t;

extern "C" {

void daqxSimReset() { ResetSim(State()); }

// Only the low eight bits are kept, so 256 reads as 0 and -1 as 255. If a port C file is
// configured, a valid number in it replaces this value at the next read.
void daqxSimSetPortC(int value) { State().config.portC = value & 0xFF; }

void daqxSimSetFailures(const char* rules) { State().fails.Reset(ParseFailRules(rules ? rules : "")); }

void daqxSimHoldBlocks(int hold) { State().holdBlocks = hold != 0; }

int32_t daqSetDefaultErrorHandler(void* handler) {
  Sim& sim = State();
  // The handler is neither kept nor called. The log shows 1 if one was given and 0 for null, with
  // a dash where other calls show their handle.
  sim.log.Call("daqSetDefaultErrorHandler", "-", static_cast<int32_t>(handler != nullptr));
  return Done(sim.fails.Next("daqSetDefaultErrorHandler"));
}

// Returns the handle or -1, never an error code. The reason for a -1 goes through Done and is
// fetched with daqGetLastError.
int32_t daqOpen(const char* deviceName) {
  Sim& sim = State();
  int32_t handle = -1;
  int32_t code = sim.fails.Next("daqOpen");
  if (code == 0) {
    code = kErrNoDevice;
    // The code is preset to kErrNoDevice, so a null name, an unknown name and a card beyond the
    // configured number all end the same way. With one card configured, only the first name is
    // compared.
    for (int i = 0; i < sim.config.cards && deviceName; ++i) {
      if (std::strcmp(deviceName, kCardNames[i]) == 0) {
        handle = i;
        code = 0;
      }
    }
  }
  // Logged after the search, unlike in Enter, so that the line can show the handle being returned.
  sim.log.Call("daqOpen", std::to_string(handle), Text{deviceName});
  if (handle >= 0) sim.cards[handle].open = true;  // a second open keeps the card's state
  Done(code);
  return handle;
}

int32_t daqClose(int32_t handle) {
  Card* card;
  if (const int32_t e = Enter("daqClose", handle, card)) return e;
  // The input is disarmed while the card still counts as open. Afterwards Enter refuses the handle
  // until daqOpen is called again.
  DisarmInput(*card);
  card->open = false;
  return Done(0);
}

// Goes through neither Enter nor Done. It therefore works with any handle, including the -1 of a
// failed open, and asking for the error does not overwrite it.
int32_t daqGetLastError(int32_t handle, int32_t* code) {
  Sim& sim = State();
  sim.log.Call("daqGetLastError", std::to_string(handle), Out{});
  if (const int32_t e = sim.fails.Next("daqGetLastError")) return e;
  if (!code) return kErrBadArgument;
  *code = sim.lastError;
  return 0;
}

int32_t daqFormatError(int32_t code, char* text) {
  Sim& sim = State();
  sim.log.Call("daqFormatError", "-", code, Out{});
  if (const int32_t e = sim.fails.Next("daqFormatError")) return e;
  if (!text) return kErrBadArgument;
  // The caller's buffer must hold 256 bytes. Longer text would be cut, and the terminating zero is
  // written in either case.
  std::snprintf(text, 256, "%s (simulated card, code %d)", ErrorText(code), static_cast<int>(code));
  return 0;
}

int32_t daqSetOption(int32_t handle, int32_t channel, int32_t flags, int32_t option, float value) {
  Card* card;
  if (const int32_t e = Enter("daqSetOption", handle, card, channel, flags, option, value)) return e;
  return Done(0);
}

int32_t daqSetTriggerEvent(int32_t handle, int32_t source, int32_t sensitivity, int32_t channel,
                           int32_t gainCode, int32_t flags, int32_t channelType, float level,
                           float variance, int32_t event) {
  Card* card;
  if (const int32_t e = Enter("daqSetTriggerEvent", handle, card, source, sensitivity, channel,
                              gainCode, flags, channelType, level, variance, event))
    return e;
  // Event 0 is the start event, whose source helps decide whether the acquisition waits for
  // daqAdcSoftTrig. Other events, and the level and gain arguments, are only logged.
  if (event == 0) card->startSource = source;
  return Done(0);
}

int32_t daqAdcSetScan(int32_t handle, const int32_t* channels, const int32_t* gainCodes,
                      const int32_t* flags, int32_t count) {
  // The call is logged before count is checked, so the number of entries shown is limited first. A
  // count of 20 shows 8 entries and a count of -3 shows none; both are then refused.
  const int32_t shown = count < 0 ? 0 : (count > 8 ? 8 : count);
  Card* card;
  if (const int32_t e = Enter("daqAdcSetScan", handle, card, List{channels, shown},
                              List{gainCodes, shown}, List{flags, shown}, count))
    return e;
  if (!channels || !gainCodes || !flags || count < 1 || count > 8) return Done(kErrBadArgument);
  // The whole list is checked before any of it is stored, so a refused call leaves the previous
  // scan list intact.
  for (int32_t i = 0; i < count; ++i) {
    if (channels[i] < 0 || channels[i] > 7 || gainCodes[i] < 0 || gainCodes[i] > 7) return Done(kErrBadArgument);
  }
  for (int32_t i = 0; i < count; ++i) {
    card->scanChannels[i] = channels[i];
    card->scanGains[i] = gainCodes[i];
  }
  card->scanLength = count;
  return Done(0);
}

int32_t daqAdcSetAcq(int32_t handle, int32_t mode, int32_t preCount, int32_t postCount) {
  Card* card;
  if (const int32_t e = Enter("daqAdcSetAcq", handle, card, mode, preCount, postCount)) return e;
  // A continuous acquisition has no end, so its postCount is not checked. preCount is only logged.
  if (mode == kAcqFinite && postCount < 1) return Done(kErrBadArgument);
  card->acqMode = mode;
  card->postCount = postCount;
  return Done(0);
}

int32_t daqAdcSetClockSource(int32_t handle, int32_t source) {
  Card* card;
  if (const int32_t e = Enter("daqAdcSetClockSource", handle, card, source)) return e;
  return Done(0);
}

int32_t daqAdcSetFreq(int32_t handle, float frequency) {
  Card* card;
  if (const int32_t e = Enter("daqAdcSetFreq", handle, card, frequency)) return e;
  // Written as a negated range so that NaN, for which every comparison is false, is refused too.
  if (!(frequency > 0.0f && frequency <= 200000.0f)) return Done(kErrBadArgument);
  card->scanRate = frequency;
  return Done(0);
}

int32_t daqAdcSetDiskFile(int32_t handle, const char* fileName, int32_t openMode, int32_t preWrite) {
  Card* card;
  if (const int32_t e = Enter("daqAdcSetDiskFile", handle, card, Text{fileName}, openMode, preWrite)) return e;
  if (!fileName || openMode != kDiskCreate) return Done(kErrBadArgument);
  card->diskFileName = fileName;
  card->diskMode = openMode;
  return Done(0);
}

int32_t daqAdcArm(int32_t handle) {
  Card* card;
  if (const int32_t e = Enter("daqAdcArm", handle, card)) return e;
  // Needs a scan list and a scan rate, so daqAdcSetScan and daqAdcSetFreq must have succeeded
  // first.
  if (card->scanLength < 1 || !(card->scanRate > 0.0f)) return Done(kErrBadArgument);
  StartRealTime(State(), *card);
  // The amplifier mode is worked out here from card 0's outputs as they stand at this call, so set
  // up the outputs before arming the input. A false result from ArmInput is reported as a disk
  // file error.
  return Done(ArmInput(*card, VoltageAmplifier(State())) ? 0 : kErrDiskFile);
}

int32_t daqAdcDisarm(int32_t handle) {
  Card* card;
  if (const int32_t e = Enter("daqAdcDisarm", handle, card)) return e;
  DisarmInput(*card);
  // The name is dropped with the disarm, so the next recording has to call daqAdcSetDiskFile
  // again. daqClose does not do this.
  card->diskFileName.clear();
  return Done(0);
}

int32_t daqAdcSoftTrig(int32_t handle) {
  Card* card;
  if (const int32_t e = Enter("daqAdcSoftTrig", handle, card)) return e;
  // A trigger that comes before the arm, comes twice or meets a continuous acquisition still
  // returns success, but changes nothing.
  if (card->armed && card->SoftStartedBlock() && !card->adcTriggered) {
    card->adcTriggered = true;
    // Moves the start from the arm to the trigger. With an arm at 0 s, a trigger at 3 s and 1280
    // scans at 1280 Hz, the block is in at 4 s, not at 1 s.
    StartRealTime(State(), *card);
  }
  return Done(0);
}

int32_t daqAdcTransferSetBuffer(int32_t handle, int16_t* buffer, int32_t scanCount, int32_t mask) {
  Card* card;
  if (const int32_t e = Enter("daqAdcTransferSetBuffer", handle, card, Buffer{}, scanCount, mask)) return e;
  if (!buffer || scanCount < 1) return Done(kErrBadArgument);
  // Only the length is kept. The data go to the buffer passed to daqAdcTransferBufData, not to
  // this one.
  card->transferScans = scanCount;
  return Done(0);
}

int32_t daqAdcTransferStart(int32_t handle) {
  Card* card;
  if (const int32_t e = Enter("daqAdcTransferStart", handle, card)) return e;
  // The flag does not depend on the arm, so the transfer may be started before or after daqAdcArm.
  card->transferStarted = true;
  return Done(0);
}

int32_t daqAdcTransferGetStat(int32_t handle, int32_t* active, int32_t* count) {
  Card* card;
  if (const int32_t e = Enter("daqAdcTransferGetStat", handle, card, Out{}, Out{})) return e;
  if (!active || !count) return Done(kErrBadArgument);
  if (card->SoftStartedBlock()) {
    // Passing false keeps a status read from sleeping: until the scans have come in, it just
    // reports the block as active with a count of 0.
    CompletePulseBlock(State(), *card, false);
    *active = (card->armed && card->transferStarted && !card->blockReady) ? 1 : 0;
    *count = card->blockReady ? card->postCount : 0;
    return Done(0);
  }
  // A disk recording moves on only through these calls, so a program has to keep polling until it
  // ends. Streaming comes before the two result words are filled, so they describe the state after
  // this step.
  const bool written = StreamToDisk(*card, State().cards[0]);
  *active = (card->armed && card->transferStarted) ? 1 : 0;
  *count = card->disk ? card->scansDone : ScansWaiting(State(), *card);
  return Done(written ? 0 : kErrDiskFile);
}

int32_t daqAdcTransferBufData(int32_t handle, int16_t* buffer, int32_t scanCount, int32_t mode,
                              int32_t* returned) {
  Card* card;
  if (const int32_t e = Enter("daqAdcTransferBufData", handle, card, Buffer{}, scanCount, mode, Out{})) return e;
  if (!buffer || !returned || scanCount < 1) return Done(kErrBadArgument);
  if (card->SoftStartedBlock()) {
    CompletePulseBlock(State(), *card, true);
    // Reached when the card is not armed, not triggered or not started, or while blocks are held.
    if (!card->blockReady) return Done(kErrNotArmed);
    // Asking for 2048 scans of a 1024-scan block returns 1024, and the caller learns this from
    // returned.
    const std::int32_t scans = std::min(scanCount, card->postCount);
    // The buffer needs one word per channel and scan: 1024 scans of 4 channels take 4096 words.
    // The block stays in the card, so a second read copies it again from its first scan.
    std::copy_n(card->block.begin(), static_cast<std::size_t>(scans) * card->scanLength, buffer);
    *returned = scans;
    return Done(0);
  }
  // The scans of a disk recording go to the file, so they cannot be read here.
  if (!card->armed || !card->transferStarted || card->disk) return Done(kErrNotArmed);
  // The order matters: wait until the scans are in, take them, then move the real-time start past
  // them. Moving it first would make the wait cover the following block as well.
  WaitForScans(State(), *card, scanCount);
  AcquireScans(*card, State().cards[0], buffer, scanCount);
  BlockTaken(State(), *card, scanCount);
  *returned = scanCount;
  return Done(0);
}

int32_t daqAdcTransferStop(int32_t handle) {
  Card* card;
  if (const int32_t e = Enter("daqAdcTransferStop", handle, card)) return e;
  // The card stays armed. Until the transfer is started again, status calls report it as inactive
  // and block reads of a continuous acquisition fail with kErrNotArmed.
  card->transferStarted = false;
  return Done(0);
}

int32_t daqDacSetOutputMode(int32_t handle, int32_t deviceType, int32_t channel, int32_t mode) {
  Card* card;
  if (const int32_t e = Enter("daqDacSetOutputMode", handle, card, deviceType, channel, mode)) return e;
  if (!ValidOutput(channel)) return Done(kErrBadArgument);
  card->dac[channel].outputMode = mode;
  return Done(0);
}

int32_t daqDacWaveSetTrig(int32_t handle, int32_t deviceType, int32_t channel, int32_t source,
                          int32_t rising) {
  Card* card;
  if (const int32_t e = Enter("daqDacWaveSetTrig", handle, card, deviceType, channel, source, rising)) return e;
  if (!ValidOutput(channel)) return Done(kErrBadArgument);
  card->dac[channel].triggerSource = source;
  return Done(0);
}

int32_t daqDacWaveSetClockSource(int32_t handle, int32_t deviceType, int32_t channel, int32_t source) {
  Card* card;
  if (const int32_t e = Enter("daqDacWaveSetClockSource", handle, card, deviceType, channel, source)) return e;
  if (!ValidOutput(channel)) return Done(kErrBadArgument);
  card->dac[channel].clockSource = source;
  return Done(0);
}

int32_t daqDacWaveSetFreq(int32_t handle, int32_t deviceType, int32_t channel, float frequency) {
  Card* card;
  if (const int32_t e = Enter("daqDacWaveSetFreq", handle, card, deviceType, channel, frequency)) return e;
  // As with the scan rate, the negated test also refuses NaN.
  if (!ValidOutput(channel) || !(frequency > 0.0f)) return Done(kErrBadArgument);
  card->dac[channel].frequency = frequency;
  return Done(0);
}

int32_t daqDacWaveSetMode(int32_t handle, int32_t deviceType, int32_t channel, int32_t mode,
                          int32_t updateCount) {
  Card* card;
  if (const int32_t e = Enter("daqDacWaveSetMode", handle, card, deviceType, channel, mode, updateCount)) return e;
  // Mode and updateCount are only logged. How much is played follows from the count given to
  // daqDacWaveSetBuffer.
  return Done(ValidOutput(channel) ? 0 : kErrBadArgument);
}

int32_t daqDacWaveSetBuffer(int32_t handle, int32_t deviceType, int32_t channel, int16_t* buffer,
                            int32_t count, int32_t mask) {
  Card* card;
  if (const int32_t e = Enter("daqDacWaveSetBuffer", handle, card, deviceType, channel, Buffer{}, count, mask)) return e;
  if (!ValidOutput(channel) || !buffer || count < 2) return Done(kErrBadArgument);
  // The pointer is kept, not a copy, so the caller must keep the buffer alive as long as the
  // output may play from it. Fewer than two words are refused because a frame of a continuous
  // output takes two.
  card->dac[channel].buffer = buffer;
  card->dac[channel].count = count;
  return Done(0);
}

int32_t daqDacWaveSetUserWave(int32_t handle, int32_t deviceType, int32_t channel) {
  Card* card;
  if (const int32_t e = Enter("daqDacWaveSetUserWave", handle, card, deviceType, channel)) return e;
  return Done(ValidOutput(channel) ? 0 : kErrBadArgument);
}

int32_t daqDacWaveArm(int32_t handle, int32_t deviceType) {
  Card* card;
  if (const int32_t e = Enter("daqDacWaveArm", handle, card, deviceType)) return e;
  card->dacArmed = true;
  // Arming drops an earlier trigger, so daqDacWaveSoftTrig has to follow each arm.
  card->dacTriggered = false;
  // Each card keeps its own playback position for the drive it measures, so both are set back
  // whichever card is armed.
  for (Card& reader : State().cards) reader.dacPosition = 0.0;  // playback starts at frame 0
  return Done(0);
}

int32_t daqDacWaveDisarm(int32_t handle, int32_t deviceType) {
  Card* card;
  if (const int32_t e = Enter("daqDacWaveDisarm", handle, card, deviceType)) return e;
  card->dacArmed = false;
  card->dacTriggered = false;
  return Done(0);
}

int32_t daqDacWaveSoftTrig(int32_t handle, int32_t deviceType) {
  Card* card;
  if (const int32_t e = Enter("daqDacWaveSoftTrig", handle, card, deviceType)) return e;
  // Without a preceding arm the trigger is ignored, though the call still reports success.
  if (card->dacArmed) card->dacTriggered = true;
  return Done(0);
}

int32_t daqDacTransferStart(int32_t handle, int32_t deviceType, int32_t channel) {
  Card* card;
  if (const int32_t e = Enter("daqDacTransferStart", handle, card, deviceType, channel)) return e;
  if (!ValidOutput(channel)) return Done(kErrBadArgument);
  card->dac[channel].started = true;
  return Done(0);
}

int32_t daqIORead(int32_t handle, int32_t deviceType, int32_t port, int32_t deviceNumber,
                  int32_t expansionPort, int32_t* value) {
  Card* card;
  if (const int32_t e = Enter("daqIORead", handle, card, deviceType, port, deviceNumber, expansionPort, Out{})) return e;
  // Ports 0 to 3 are the three data ports and the configuration port. Past this check PortCNow
  // runs whichever port is asked for, so reading port A also looks at the port C file.
  if (!value || port < 0 || port > 3) return Done(kErrBadArgument);
  *value = ReadPort(*card, port, PortCNow(State().config));
  return Done(0);
}

int32_t daqIOWrite(int32_t handle, int32_t deviceType, int32_t port, int32_t deviceNumber,
                   int32_t expansionPort, int32_t value) {
  Card* card;
  if (const int32_t e = Enter("daqIOWrite", handle, card, deviceType, port, deviceNumber, expansionPort, value)) return e;
  if (port < 0 || port > 3) return Done(kErrBadArgument);
  // The log is passed on because a write can complete a register transfer, which gets a line of
  // its own besides the one for the call.
  WritePort(*card, port, value, State().log);
  return Done(0);
}

// Only computes the control word; nothing is stored in the card. Any nonzero argument means input:
// A and B as outputs with both halves of C as inputs give 0x80 + 0x08 + 0x01 = 0x89.
int32_t daqIOGet8255Conf(int32_t handle, int32_t portA, int32_t portB, int32_t portCHigh,
                         int32_t portCLow, int32_t* configuration) {
  Card* card;
  if (const int32_t e = Enter("daqIOGet8255Conf", handle, card, portA, portB, portCHigh, portCLow, Out{})) return e;
  if (!configuration) return Done(kErrBadArgument);
  // Mode-0 control word: bit 4 port A, bit 3 port C high, bit 1 port B, bit 0 port C low
  // (1 = input).
  *configuration = 0x80 | (portA ? 0x10 : 0) | (portCHigh ? 0x08 : 0) | (portB ? 0x02 : 0) |
                   (portCLow ? 0x01 : 0);
  return Done(0);
}

}  // extern "C"
