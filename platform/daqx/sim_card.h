#pragma once
// One simulated card: its output waveforms, digital ports and outboard registers, its input
// acquisition and disk stream, all advanced in virtual time.

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/daqx/daqx_sim.h"
#include "platform/daqx/oscillator.h"
#include "platform/daqx/shaker_model.h"
#include "platform/daqx/sim_log.h"

namespace qor8::daqx_sim {

struct DacChannel {
  float frequency = 0.0f;
  std::int16_t* buffer = nullptr;  // the program's buffer, read at every scan
  std::int32_t count = 0;          // words in the buffer (frames of two)
  bool started = false;
  std::int32_t outputMode = 0;     // daqDacSetOutputMode
  std::int32_t triggerSource = 0;  // daqDacWaveSetTrig
  std::int32_t clockSource = 0;    // daqDacWaveSetClockSource
  // Plays its own buffer once per software trigger (see daqx_sim.h).
  bool Pulsed() const { return outputMode == kOutputPulse && triggerSource == kWaveSoftTrigger; }
};

// The serial registers behind port A and the shift state that builds them.
struct OutboardRegisters {
  std::int32_t word24Low = 0, word24High = 0;  // latched 24-bit register, two 12-bit halves
  std::int32_t byte8 = 0;                      // 8-bit register (current sources)
  std::int32_t word16 = 0;                     // latched 16-bit register (oscillator word)
  std::int32_t lastPortA = 16;                 // idle level
  bool in24 = false;
  std::uint32_t shift24 = 0, shift8 = 0, shift16 = 0;
  int clocks8 = 0;  // clocks of the 8-bit transfer under way (see EndSerial8Transfer)
};

struct Card {
  int number = 0;
  bool open = false;
  bool icpSensors = false;  // inputs read signal only while their current source is on
  double gainStepSeconds = 0.0;  // the rig's gain steps up by gainStepFactor this long after the arm
  double gainStepFactor = 1.0;

  std::array<DacChannel, 2> dac;
  bool dacArmed = false;
  bool dacTriggered = false;  // a pulse is playing (daqDacWaveSoftTrig while armed)

  std::int32_t portB = 0, config8255 = 0;
  OutboardRegisters reg;

  // Input acquisition as set up.
  std::int32_t acqMode = 2, postCount = 0;
  std::int32_t startSource = 0;  // source of the start event (daqSetTriggerEvent, event 0)
  std::array<std::int32_t, 8> scanChannels{}, scanGains{};
  std::int32_t scanLength = 0;
  float scanRate = 0.0f;
  std::int32_t transferScans = 0;  // daqAdcTransferSetBuffer count: the disk-stream chunk
  bool transferStarted = false, armed = false;
  std::string diskFileName;
  std::int32_t diskMode = 0;

  // Running state in virtual time.
  std::FILE* disk = nullptr;
  std::int32_t scansDone = 0;   // since the last arm
  double dacPosition = 0.0;     // frame position of the output, in frames
  ShakerModel shaker;
  Oscillator oscillator;  // what the outboard oscillator adds to each input
  std::uint64_t noiseState = 1;

  // A software-started block: triggered, and once in, its samples.
  bool adcTriggered = false;
  bool blockReady = false;
  std::vector<std::int16_t> block;
  std::vector<std::int16_t> leadScan;  // where the scans before the block go (kept between pulses)

  // A finite acquisition that waits for daqAdcSoftTrig.
  bool SoftStartedBlock() const { return acqMode == kAcqFinite && startSource == kStartSoftTrigger && diskFileName.empty(); }
};

// Resets a card to its state at power-up (closes a disk file left open).
void ResetCard(Card& card, int number);

// An 8-bit transfer ends at any other call on the card (another port, another port-A pattern,
// another routine, a failed write). The log has a REG8 line at every eighth clock of a transfer,
// and, for one cut short, the register as the cut left it.
void EndSerial8Transfer(Card& card, SimLog& log);

// Port writes; port A drives the serial registers and logs every latched one.
void WritePort(Card& card, std::int32_t port, std::int32_t value, SimLog& log);
std::int32_t ReadPort(const Card& card, std::int32_t port, std::int32_t portC);

// Arms the input: restarts virtual time and the shaker (in voltage or current mode); opens the
// disk file of a finite acquisition that has one. False when the disk file cannot be created.
bool ArmInput(Card& card, bool voltageAmplifier);
void DisarmInput(Card& card);

// Produces `scans` scans of the scan list into `out`, driven by card `source`'s outputs.
void AcquireScans(Card& card, const Card& source, std::int16_t* out, std::int32_t scans);

// Takes the whole block of a triggered software-started acquisition, driven by the pulse that
// `source` plays; the card's block starts `leadScans` scans into that pulse.
void AcquirePulseBlock(Card& card, const Card& source, std::int32_t leadScans);

// Streams the next chunk of a disk recording; false on a write failure.
bool StreamToDisk(Card& card, const Card& source);

// True while a disk recording still has scans to write.
bool Recording(const Card& card);

}  // namespace qor8::daqx_sim
