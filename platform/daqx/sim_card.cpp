#include "platform/daqx/sim_card.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/daqx/daqx_sim.h"

namespace qor8::daqx_sim {
namespace {

constexpr std::int32_t kClock = 1, kData = 2, kClock8 = 8, kFrame24 = 16, kStrobe16 = 32;

bool Rises(std::int32_t before, std::int32_t after, std::int32_t bit) {
  return !(before & bit) && (after & bit);
}

// A port-A value of an 8-bit transfer: idle level, data and its clock only.
bool Serial8Step(std::int32_t value) { return (value & ~(kData | kClock8)) == kFrame24; }

void ClockPortA(Card& card, std::int32_t value, SimLog& log) {
  OutboardRegisters& r = card.reg;
  const std::int32_t before = r.lastPortA;
  const std::uint32_t d = (value & kData) ? 1u : 0u;
  const std::string id = std::to_string(card.number);
  if ((before & kFrame24) && !(value & kFrame24)) {
    r.in24 = true;
    r.shift24 = 0;
  }
  if (r.in24 && !(value & kFrame24) && Rises(before, value, kClock)) {
    r.shift24 = ((r.shift24 << 1) | d) & 0xFFFFFFu;
  }
  if (r.in24 && Rises(before, value, kFrame24)) {
    r.in24 = false;
    r.word24Low = static_cast<std::int32_t>(r.shift24 & 0xFFFu);
    r.word24High = static_cast<std::int32_t>((r.shift24 >> 12) & 0xFFFu);
    log.Line("REG24 " + id + " " + std::to_string(r.word24Low) + " " + std::to_string(r.word24High));
  }
  if ((value & kFrame24) && (before & kFrame24) && Rises(before, value, kClock)) {
    r.shift16 = (r.shift16 >> 1) | (d << 15);  // bit 0 first
  }
  if (Rises(before, value, kStrobe16)) {
    r.word16 = static_cast<std::int32_t>(r.shift16 & 0xFFFFu);
    log.Line("REG16 " + id + " " + std::to_string(r.word16));
  }
  if (!Serial8Step(value)) EndSerial8Transfer(card, log);
  if ((value & kFrame24) && Rises(before, value, kClock8)) {
    // A plain shift register: its outputs, the current sources, are the last eight bits
    // shifted in, whatever came before.
    r.shift8 = ((r.shift8 << 1) | d) & 0xFFu;
    r.byte8 = static_cast<std::int32_t>(r.shift8);
    if (++r.clocks8 % 8 == 0) log.Line("REG8 " + id + " " + std::to_string(r.byte8));
  }
  r.lastPortA = value;
}

double Volts(std::int16_t word) {
  const int offsetBinary = static_cast<std::uint16_t>(word);
  return (offsetBinary - 32768) / 32768.0 * kDacFullScaleVolts;
}

// Amplifier input at the present output frame of `source`, through its attenuators.
double DriveVolts(const Card& source, double framePosition) {
  const DacChannel& out0 = source.dac[0];
  if (!source.open || !source.dacArmed || !out0.started || !out0.buffer || out0.count < 2) return 0.0;
  if (out0.Pulsed()) return 0.0;  // a pulse drives only the block it was fired with
  const std::int32_t frames = out0.count / 2;
  const std::int32_t frame = static_cast<std::int32_t>(framePosition) % frames;
  double volts = Volts(out0.buffer[2 * frame]) * source.reg.word24Low / kFullDriveWord;
  const DacChannel& out1 = source.dac[1];
  if (out1.started && out1.buffer && out1.count >= 2 * frame + 2) {
    volts += Volts(out1.buffer[2 * frame + 1]) * source.reg.word24High / kFullDriveWord;
  }
  return volts;
}

// The word a pulsed output plays at input scan `scan` after the trigger: its own buffer, one
// word per update, then 0 V.
double PulseWordVolts(const DacChannel& out, std::int32_t scan, float scanRate) {
  if (!out.started || !out.buffer || !out.Pulsed()) return 0.0;
  const double step = out.clockSource == kWaveScanClock || !(scanRate > 0.0f) ? 1.0 : out.frequency / scanRate;
  const double word = std::floor(scan * step);
  return word < out.count ? Volts(out.buffer[static_cast<std::int32_t>(word)]) : 0.0;
}

// Amplifier input at input scan `scan` of a pulse that `source` plays, through its attenuators.
double PulseDriveVolts(const Card& source, std::int32_t scan, float scanRate) {
  if (!source.open || !source.dacArmed || !source.dacTriggered) return 0.0;
  return PulseWordVolts(source.dac[0], scan, scanRate) * source.reg.word24Low / kFullDriveWord +
         PulseWordVolts(source.dac[1], scan, scanRate) * source.reg.word24High / kFullDriveWord;
}

double Noise(std::uint64_t& state) {
  double sum = 0.0;
  for (int i = 0; i < 4; ++i) {  // four uniforms: near-normal, variance 1/3
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    const std::uint64_t x = state * 0x2545F4914F6CDD1Dull;
    // 53 bits fit a signed integer: one conversion instruction, the same value.
    sum += static_cast<double>(static_cast<std::int64_t>(x >> 11)) / 9007199254740992.0 - 0.5;
  }
  return sum * std::sqrt(3.0) * kNoiseCounts;
}

// A sample's counts rounded half to even and saturated.
std::int16_t SampleWord(double counts) {
  return static_cast<std::int16_t>(std::clamp(std::nearbyint(counts), -32768.0, 32767.0));
}

// The rig's gain at the present scan: stepped once the input has run long enough since its arm.
double RigGain(const Card& card) {
  if (card.gainStepFactor == 1.0 || !(card.scanRate > 0.0f)) return 1.0;
  return card.scansDone >= card.gainStepSeconds * card.scanRate ? card.gainStepFactor : 1.0;
}

// What the scan list asks of each position, fixed while a read runs: its input, its gain as
// a factor and whether its accelerometer reads signal.
struct ScanPlan {
  std::int32_t length = 0;
  std::array<int, 8> channel{};
  std::array<double, 8> gain{};
  std::array<bool, 8> reads{};
};

ScanPlan PlanScans(const Card& card) {
  ScanPlan plan;
  plan.length = card.scanLength;
  for (std::int32_t p = 0; p < card.scanLength; ++p) {
    const int channel = card.scanChannels[p] & 7;
    plan.channel[p] = channel;
    plan.gain[p] = 1 << std::clamp(card.scanGains[p], 0, 7);
    plan.reads[p] = !card.icpSensors || (card.reg.byte8 & (1 << channel));
  }
  return plan;
}

// One scan of the plan's positions into `out`: noise, plus the signal where the sensor reads.
void SampleScan(Card& card, const ScanPlan& plan, std::int16_t* out) {
  const double rig = RigGain(card);
  for (std::int32_t p = 0; p < plan.length; ++p) {
    double counts = Noise(card.noiseState);
    if (plan.reads[p]) {
      const int channel = plan.channel[p];
      const double g = card.shaker.Acceleration(channel) + OscillatorAcceleration(card.oscillator, channel);
      counts += rig * g * kAccelMvPerG * kCountsPerMv * plan.gain[p];
    }
    out[p] = SampleWord(counts);
  }
}

}  // namespace

void ResetCard(Card& card, int number) {
  if (card.disk) std::fclose(card.disk);
  card = Card{};
  card.number = number;
  card.noiseState = kNoiseSeed + static_cast<std::uint64_t>(number);
}

void EndSerial8Transfer(Card& card, SimLog& log) {
  OutboardRegisters& r = card.reg;
  if (r.clocks8 % 8 != 0) log.Line("REG8 " + std::to_string(card.number) + " " + std::to_string(r.byte8));
  r.clocks8 = 0;
}

void WritePort(Card& card, std::int32_t port, std::int32_t value, SimLog& log) {
  if (port != kPortA) EndSerial8Transfer(card, log);
  if (port == kPortA) ClockPortA(card, value & 0xFF, log);
  if (port == kPortB) card.portB = value & 0xFF;
  if (port == kPortConfig) card.config8255 = value & 0xFF;
}

std::int32_t ReadPort(const Card& card, std::int32_t port, std::int32_t portC) {
  if (port == kPortA) return card.reg.lastPortA;
  if (port == kPortB) return card.portB;
  if (port == kPortC) return portC;
  return card.config8255;
}

bool ArmInput(Card& card, bool voltageAmplifier) {
  card.armed = true;
  card.scansDone = 0;
  card.adcTriggered = card.blockReady = false;
  card.shaker.Configure(card.scanRate, voltageAmplifier);
  ResetOscillator(card.oscillator, voltageAmplifier);
  if (card.acqMode == kAcqFinite && !card.diskFileName.empty()) {
    card.disk = std::fopen(card.diskFileName.c_str(), "wb");
    if (!card.disk) {
      card.armed = false;
      return false;
    }
  }
  return true;
}

void DisarmInput(Card& card) {
  card.armed = false;
  card.adcTriggered = card.blockReady = false;
  if (card.disk) std::fclose(card.disk);
  card.disk = nullptr;
}

void AcquireScans(Card& card, const Card& source, std::int16_t* out, std::int32_t scans) {
  const DacChannel& out0 = source.dac[0];
  const double step = card.scanRate > 0.0f ? out0.frequency / card.scanRate : 0.0;
  const double frames = std::max(out0.count / 2, 1);
  const ScanPlan plan = PlanScans(card);
  for (std::int32_t s = 0; s < scans; ++s) {
    card.shaker.Step(DriveVolts(source, card.dacPosition));
    StepOscillator(card.oscillator, source.reg, card.scanRate);
    // fmod of a position already inside the buffer is that position: called on a wrap only.
    const double next = card.dacPosition + step;
    card.dacPosition = next < frames ? next : std::fmod(next, frames);
    SampleScan(card, plan, out);
    out += plan.length;
    ++card.scansDone;  // per scan, so a gain step falls on its own scan
  }
}

void AcquirePulseBlock(Card& card, const Card& source, std::int32_t leadScans) {
  const std::int32_t scans = card.postCount;
  card.block.assign(static_cast<std::size_t>(scans) * card.scanLength, 0);
  card.leadScan.resize(static_cast<std::size_t>(card.scanLength));
  const ScanPlan plan = PlanScans(card);
  for (std::int32_t s = -leadScans; s < scans; ++s) {
    card.shaker.Step(PulseDriveVolts(source, s + leadScans, card.scanRate));
    std::int16_t* out = s < 0 ? card.leadScan.data() : &card.block[static_cast<std::size_t>(s) * card.scanLength];
    SampleScan(card, plan, out);
    ++card.scansDone;
  }
  card.blockReady = true;
}

bool StreamToDisk(Card& card, const Card& source) {
  if (!Recording(card)) return true;
  const std::int32_t chunk = card.transferScans > 0 ? card.transferScans : 4096;
  const std::int32_t scans = std::min(chunk, card.postCount - card.scansDone);
  std::vector<std::int16_t> samples(static_cast<std::size_t>(scans) * card.scanLength);
  AcquireScans(card, source, samples.data(), scans);
  std::vector<unsigned char> bytes;
  bytes.reserve(samples.size() * 2);
  for (std::int16_t v : samples) {
    const auto u = static_cast<std::uint16_t>(v);
    bytes.push_back(static_cast<unsigned char>(u & 0xFF));
    bytes.push_back(static_cast<unsigned char>(u >> 8));
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), card.disk) == bytes.size();
  if (!written || card.scansDone >= card.postCount) {
    std::fclose(card.disk);
    card.disk = nullptr;
    card.armed = false;
  }
  return written;
}

bool Recording(const Card& card) {
  return card.disk != nullptr && card.armed && card.transferStarted && card.scansDone < card.postCount;
}

}  // namespace qor8::daqx_sim
