#pragma once
// The simulated data-acquisition card (libdaqx-sim.so): every behaviour and every setting in
// one table. The README copies this header.

#include <cstdint>

namespace qor8::daqx_sim {

// ---- Environment (read at the first driver call and by daqxSimReset) ------------------------
inline constexpr const char* kEnvCards = "DAQX_SIM_CARDS";  // cards that answer: 0, 1 or 2 (default 2)
inline constexpr const char* kEnvPortC = "DAQX_SIM_PORTC";  // value read on port C, active-low remote inputs (default 255)
inline constexpr const char* kEnvPortCFile = "DAQX_SIM_PORTC_FILE";  // file whose number (0-255), while it holds one, is port C at each read: an operator's input pressed and released while a program runs
inline constexpr const char* kEnvFail = "DAQX_SIM_FAIL";    // "routine:code[:n],...": the n-th call (default every call) returns code; "routine@card" counts that card's calls only
inline constexpr const char* kEnvLog = "DAQX_SIM_LOG";      // file that gets one line per driver call and per latched register
inline constexpr const char* kEnvIcp = "DAQX_SIM_ICP";      // "1": accelerometers need their current source (default: self-powered)
inline constexpr const char* kEnvGainStep = "DAQX_SIM_GAIN_STEP";  // "seconds:factor": the rig's gain is multiplied by factor once the input has run that long since its last arm (default: no step)
inline constexpr const char* kEnvRealtime = "DAQX_SIM_REALTIME";  // "1": a block of card 0 takes its real time (see Virtual time)
inline constexpr const char* kEnvAmplifier = "DAQX_SIM_AMPLIFIER";  // "voltage" or "current": the amplifier mode whatever the outputs do (default: voltage while output 0 plays a pulse, else current)

// ---- Cards ---------------------------------------------------------------------------------
inline constexpr const char* kCardNames[2] = {"DaqBoard1K0", "DaqBoard1K1"};  // card 0, card 1; handle = card number
inline constexpr int kDefaultCards = 2;           // cards that answer without DAQX_SIM_CARDS
inline constexpr int kDefaultPortC = 255;         // port C with no remote input active
// An absent card: daqOpen returns -1 and daqGetLastError reports kErrNoDevice.
// Opening an open card again returns the same handle and keeps its state.
// A failing call (injected or refused) changes nothing; it is still logged.

// ---- Driver codes (text from daqFormatError, zero-terminated, at most 256 bytes) ----------
inline constexpr std::int32_t kErrNoDevice = 2;     // "device not found"
inline constexpr std::int32_t kErrBadHandle = 3;    // "invalid handle"
inline constexpr std::int32_t kErrBadArgument = 4;  // "invalid argument"
inline constexpr std::int32_t kErrNotArmed = 5;     // "acquisition not armed"
inline constexpr std::int32_t kErrDiskFile = 6;     // "disk file could not be written"

// ---- Codes the card understands (the values the board layer passes) -----------------------
inline constexpr std::int32_t kAcqFinite = 0;        // daqAdcSetAcq mode: postCount scans, then stop
inline constexpr std::int32_t kAcqContinuous = 2;    // daqAdcSetAcq mode: acquire until disarmed
inline constexpr std::int32_t kDiskCreate = 1;       // daqAdcSetDiskFile open mode: create or truncate
inline constexpr std::int32_t kOutputPulse = 1;      // daqDacSetOutputMode: play the buffer once per software trigger
inline constexpr std::int32_t kWaveSoftTrigger = 1;  // daqDacWaveSetTrig source: start at daqDacWaveSoftTrig
inline constexpr std::int32_t kWaveScanClock = 2;    // daqDacWaveSetClockSource: one output update per input scan (pulse mode)
inline constexpr std::int32_t kStartSoftTrigger = 1; // daqSetTriggerEvent source of the start event: daqAdcSoftTrig
inline constexpr int kPortA = 0, kPortB = 1, kPortC = 2, kPortConfig = 3;  // 8255 ports

// ---- Virtual time --------------------------------------------------------------------------
// Single-threaded and lazy: nothing runs between driver calls. Reading a block of n scans
// (daqAdcTransferBufData) advances that card's time by n scans at its scan rate; each
// daqAdcTransferGetStat during a disk recording streams up to one transfer-buffer length of
// scans (the daqAdcTransferSetBuffer count) to the file.
// With DAQX_SIM_REALTIME=1 the scans of card 0 also take their real time at the scan rate: a
// pulse block is in once its scans have played since daqAdcSoftTrig (a pulse of 1024 scans at
// 1280 Hz: 0.8 s), and a continuous acquisition's scans come in from the arm on, each block read
// taking the next ones; a status read never waits, and a block read waits for what has not yet
// come in. So what the program does between pulses and while a block comes in meets the pace of
// a real card. Virtual time is unchanged.
// The count word of daqAdcTransferGetStat on a continuous acquisition without a disk file: the
// scans taken in and not yet read, at most the transfer buffer's length (the card keeps the
// latest); without DAQX_SIM_REALTIME always the whole buffer (a block is always in).

// ---- Outputs (played from the program's buffer, read lazily at the scan instants) ---------
// The output buffer given to daqDacWaveSetBuffer holds frames of two words (word 2n output 0,
// word 2n+1 output 1), 16-bit offset binary (32768 = 0 V); the card plays count/2 frames over
// and over at the daqDacWaveSetFreq rate once daqDacWaveArm has run.
inline constexpr double kDacFullScaleVolts = 10.0;   // output volts at code 0 / 65535 (full scale)
// Pulse mode (output mode kOutputPulse with trigger source kWaveSoftTrigger): each output plays
// its own buffer, one word per update, once from word 0 at daqDacWaveSoftTrig, then 0 V; it
// never loops. With clock source kWaveScanClock the updates are the input's scans, so drive word
// i meets scan i of the pulse's block at every scan rate (otherwise the daqDacWaveSetFreq rate).
// Continuous outputs (any other mode) play frames of two words as above.

// ---- Pulse blocks --------------------------------------------------------------------------
// A finite acquisition (kAcqFinite) whose start event comes from kStartSoftTrigger starts at
// daqAdcSoftTrig; its transfer status keeps bit 0 set until the block of postCount scans is in,
// which in virtual time is at the first status call (or block read) after the trigger; then
// daqAdcTransferBufData copies the block. Before the trigger the status reads active and a
// read fails with kErrNotArmed. A re-arm or disarm drops the block.
inline constexpr int kSlaveLeadScans = 15;  // card 1's block starts this many scans after card 0's pulse
// Both cards measure the one shaker driven by card 0's outputs.

// ---- Outboard registers (decoded from the port-A writes) -----------------------------------
// Port A bits: 0 clock of the 24- and 16-bit registers, 1 serial data, 3 clock of the 8-bit
// register, 4 low for the whole of a 24-bit transfer (latched when it returns high), 5 load
// strobe of the 16-bit register. The 24-bit register is shifted in bit 23 first, the 8-bit one
// bit 7 first (a plain shift register: the current sources are the last eight bits shifted in,
// logged after each eighth clock of a transfer and where a transfer is cut), the 16-bit one
// bit 0 first.
// REG24 low word: attenuator of output 0 (drive); high word: attenuator of output 1
// (sine-on-random share); 4000 = full drive. REG8 bit k: current source of input k of that card.
// REG16: oscillator frequency word (Hz x 8.192), the outboard oscillator's frequency.
inline constexpr double kFullDriveWord = 4000.0;     // attenuator word of full drive

// ---- Outboard oscillator (the sine controller's drive) ------------------------------------
// The latched REG16 word of card 0 sets a sine of word / 8.192 Hz; attenuated by that card's
// REG24 high word (4000 = full drive), it joins the amplifier input beside output 1. Word 0 or
// attenuator 0 is silent, so a program that leaves REG16 at 0 drives nothing through it. Each
// accelerometer reads the rig's analog steady-state response at that frequency: the armature
// resonance (or the voltage-mode corner) and the modes of its position below, exactly, with no
// loss near the scan rate's Nyquist limit; the phase runs on through frequency changes and
// restarts at each arm. Gain step and current-source rule apply as to the rest of the signal.
inline constexpr double kOscillatorHzPerCount = 1.0 / 8.192;
inline constexpr double kOscillatorFullVolts = 10.0;  // amplifier input at full drive: 100 g on the table below the armature mode

// ---- Shaker and test article (same shaker for both cards; driven by card 0's outputs) -----
// Current mode (continuous output): table acceleration follows the amplifier input through the
// armature resonance.
inline constexpr double kTableGPerVolt = 10.0;       // table acceleration per amplifier input volt, g
// Voltage mode (output 0 in pulse mode, or DAQX_SIM_AMPLIFIER=voltage): table velocity follows
// the amplifier input, inverted, through a first-order corner; the acceleration is its rate
// of change. A drive of `u` volts held below the corner gives a velocity whose rate of change
// is kVoltageModeG x (du/dt) / (2 pi kVoltageCornerHz) g, so a drive shaped as the synthesis
// shapes it for Normal load returns the reference pulse, with the polarity it asked for.
inline constexpr double kVoltageCornerHz = 1140.8;   // 7168 rad/s: the synthesis's corner at Normal load
inline constexpr double kVoltageModeG = 300.0;       // g per volt of drive above the corner
inline constexpr double kArmatureHz = 2200.0;        // armature resonance the table follows below
inline constexpr double kArmatureQ = 3.0;            // quality factor of the armature resonance
inline constexpr double kModeHz[3] = {185.0, 410.0, 760.0};   // test-article modes, Hz
inline constexpr double kModeQ[3] = {18.0, 25.0, 12.0};       // their quality factors
// Participation of the three modes at input position 0..7 of a card (position 0: on the table).
inline constexpr double kModeWeight[8][3] = {
    {0.0, 0.0, 0.0}, {1.0, 0.3, 0.1}, {0.2, 1.0, 0.3}, {0.1, 0.3, 1.0},
    {0.0, 0.0, 0.0}, {0.6, 0.6, 0.0}, {0.0, 0.6, 0.6}, {0.5, 0.2, 0.5}};
// A mode at or above 0.45 x the scan rate is left out (it cannot be represented).

// ---- Inputs --------------------------------------------------------------------------------
inline constexpr double kAccelMvPerG = 10.0;         // every simulated accelerometer, mV/g
inline constexpr double kCountsPerMv = 13.108;       // input counts per mV at gain code 0 (gain 2^code)
inline constexpr double kNoiseCounts = 1.0;          // rms of the input noise, counts (fixed seed)
inline constexpr std::uint64_t kNoiseSeed = 0x5eed0001;  // per card: seed + card number
// With DAQX_SIM_ICP=1 an input whose current source is off (REG8 bit clear) reads noise only;
// by default the accelerometers are self-powered and read signal either way. Samples saturate
// at -32768 / 32767. With DAQX_SIM_GAIN_STEP every accelerometer reads factor times its
// acceleration from the scan at `seconds` of virtual time after the arm on (a test start
// re-arms the input, so the step comes that long into the test).

// ---- Disk streaming ------------------------------------------------------------------------
// A finite acquisition with a disk file (daqAdcSetDiskFile, then daqAdcTransferStart and
// daqAdcArm) writes its scans as raw interleaved little-endian 16-bit samples, no header;
// the transfer status reads active (bit 0) until all postCount scans are written.

}  // namespace qor8::daqx_sim

// Test hook, not used by the board layer: re-reads the environment and clears all state.
extern "C" void daqxSimReset();
// Test hook, not used by the board layer: while `hold` is not 0, no block comes in: a pulse
// block does not complete (its status reads active and a read fails), as with a card whose
// trigger never arrives, and a continuous acquisition's status counts no scan waiting.
extern "C" void daqxSimHoldBlocks(int hold);
// Test hook, not used by the board layer: the value read on port C from now on (a remote
// input pressed or released while a program runs); the cards keep their state.
extern "C" void daqxSimSetPortC(int value);
// Test hook, not used by the board layer: the failures to inject from now on, written as
// DAQX_SIM_FAIL, each call counted from now (a failure in the middle of a test); the cards keep
// their state.
extern "C" void daqxSimSetFailures(const char* rules);
