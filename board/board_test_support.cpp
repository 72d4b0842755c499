/*
 * Steers a simulated driver library through environment variables and control functions looked up
 * in it by name, and turns its text log into lists that tests compare. The BoardTest and
 * WorkFolder fixtures both go through UseSimulatedCard, which writes the whole scenario before it
 * resets the card. The environment belongs to the process, so a scenario or library path stays in
 * force until another call replaces it. The log readers open the file anew at each call, and the
 * filters pick calls or register lines by their fields.
 */
#include "board/board_test_support.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/testing/file_contents.h"
#include "common/testing/scratch_path.h"
#include "board/channel_gains.h"

namespace qor8::testing {
namespace {

void ResetSimulatedCard() {
  // Opening a library that is already loaded gives the same instance, so the reset reaches the
  // state the driver calls use. The handle is not closed, which keeps that state loaded.
  void* library = dlopen(DAQX_SIM_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  auto* reset = reinterpret_cast<void (*)()>(dlsym(library, "daqxSimReset"));
  ASSERT_NE(reset, nullptr);
  reset();
}

bool IsRegister(const std::string& line) { return line.rfind("REG", 0) == 0; }

}  // namespace

// Splits on white space, so runs of blanks make no empty fields: "REG24 0 0 0" gives four.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  std::string field;
  while (in >> field) fields.push_back(field);
  return fields;
}

BoardTest::BoardTest() {
  logPath_ = ScratchPath("daqx_", ".log");
  // With DemoMode at 0.0 this value makes DrivesCards true, so the start gates look at the card
  // state instead of passing at once.
  Params(65) = 1.0f;   // Daq1000 PCI card
  Params(120) = 1.0f;  // 8 channels
  Params(6) = 3.0f;
  for (int k = 1; k <= 16; ++k) Params(SensitivityIndex(k)) = 10.0f;
  for (int index : {11, 12, 41, 42, 75, 76, 77, 78}) Params(index) = 1.0f;
}

BoardTest::~BoardTest() { std::remove(logPath_.c_str()); }

void UseSimulatedCard(const SimScenario& scenario, const std::string& logPath) {
  // The last argument, 1, overwrites what an earlier test left in the environment.
  setenv("QOR8_DAQX_LIBRARY", DAQX_SIM_PATH, 1);
  setenv("DAQX_SIM_CARDS", std::to_string(scenario.cards).c_str(), 1);
  setenv("DAQX_SIM_PORTC", std::to_string(scenario.portC).c_str(), 1);
  setenv("DAQX_SIM_FAIL", scenario.fail.c_str(), 1);
  setenv("DAQX_SIM_LOG", logPath.c_str(), 1);
  setenv("DAQX_SIM_ICP", scenario.icp ? "1" : "0", 1);
  setenv("DAQX_SIM_AMPLIFIER", scenario.amplifier.c_str(), 1);
  ResetSimulatedCard();
}

void SetSimulatedPortC(int value) {
  void* library = dlopen(DAQX_SIM_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  auto* set = reinterpret_cast<void (*)(int)>(dlsym(library, "daqxSimSetPortC"));
  ASSERT_NE(set, nullptr);
  set(value);
}

void HoldSimulatedBlocks(bool hold) {
  void* library = dlopen(DAQX_SIM_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  auto* holdBlocks = reinterpret_cast<void (*)(int)>(dlsym(library, "daqxSimHoldBlocks"));
  ASSERT_NE(holdBlocks, nullptr);
  holdBlocks(hold ? 1 : 0);
}

// The log index marks where the stop's lines begin. A passing run reads, for example, a
// "daqAdcTransferGetStat 0 " line, then "REG24 0 0 0", then no further drive word for card 0.
void ExpectStopBeforeTheBlock(const std::vector<std::string>& log, std::size_t from, bool zeroAgain) {
  ASSERT_LE(from, log.size());
  const auto begin = log.begin() + static_cast<std::ptrdiff_t>(from);
  const auto zero = std::find(begin, log.end(), "REG24 0 0 0");
  ASSERT_NE(zero, log.end()) << "no drive 0";
  const auto isStatus = [](const std::string& line) { return line.rfind("daqAdcTransferGetStat 0 ", 0) == 0; };
  // The search ends at the zero and returns it when no status line came before, so a status read
  // after the stop does not count.
  EXPECT_NE(std::find_if(begin, zero, isStatus), zero) << "the drive 0 came before the block was awaited";
  for (auto line = begin; line != log.end(); ++line) {
    EXPECT_NE(line->rfind("daqAdcTransferBufData 0 ", 0), 0u) << "a block was read: " << *line;
  }
  // Starts behind the first zero. With zeroAgain, repeats of exactly "REG24 0 0 0" pass, while any
  // other word for card 0 still fails.
  for (auto line = zero + 1; line != log.end(); ++line) {
    const bool word = line->rfind("REG24 0 ", 0) == 0;
    EXPECT_TRUE(!word || (zeroAgain && *line == "REG24 0 0 0")) << "a drive word after the stop's 0: " << *line;
  }
}

void SetSimulatedFailures(const std::string& rules) {
  void* library = dlopen(DAQX_SIM_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  auto* set = reinterpret_cast<void (*)(const char*)>(dlsym(library, "daqxSimSetFailures"));
  ASSERT_NE(set, nullptr);
  set(rules.c_str());
}

// A file that cannot be opened gives an empty list, the same as a log without entries.
std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

WorkFolder::WorkFolder() {
  namespace fs = std::filesystem;
  folder_ = ScratchPath("qor8_");
  fs::remove_all(folder_);
  fs::create_directories(folder_);
  // Saved before the change of folder, since the destructor has to go back to it.
  previousFolder_ = fs::current_path().string();
  fs::current_path(folder_);
  logPath_ = folder_ + "/daqx.log";
  UseNoLibrary();
}

WorkFolder::~WorkFolder() {
  // Leaves the folder before deleting it, so the process does not stand in a removed directory.
  // The error code overload keeps a failed delete from throwing out of the destructor.
  std::filesystem::current_path(previousFolder_);
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

void WorkFolder::UseSim(const SimScenario& scenario) { UseSimulatedCard(scenario, logPath_); }

void WorkFolder::UseNoLibrary() { setenv("QOR8_DAQX_LIBRARY", (folder_ + "/no-such-driver.so").c_str(), 1); }

std::vector<std::string> WorkFolder::SimLog() const { return ReadLines(logPath_); }

void WorkFolder::WriteFile(const std::string& name, const std::string& text) const {
  // The temporary stream closes at the end of the statement, so the text is in the file before a
  // program under test opens it.
  std::ofstream(folder_ + "/" + name, std::ios::binary) << text;
}

std::string WorkFolder::ReadFile(const std::string& name) const { return FileContents(folder_ + "/" + name); }

void BoardTest::UseSim(const SimScenario& scenario) { UseSimulatedCard(scenario, logPath_); }

void BoardTest::UseLibrary(const std::string& path) { setenv("QOR8_DAQX_LIBRARY", path.c_str(), 1); }

std::vector<std::string> BoardTest::Log() const { return ReadLines(logPath_); }

std::vector<std::string> BoardTest::CallsWithoutPortA() const {
  std::vector<std::string> calls;
  for (const std::string& line : Log()) {
    if (IsRegister(line)) continue;
    const auto f = Fields(line);
    // Field 3 is the port and is looked at only once field 0 has matched, so shorter lines of
    // other calls are not indexed past their end.
    if (f[0] == "daqIOWrite" && f[3] == "0") continue;
    calls.push_back(line);
  }
  return calls;
}

std::vector<int> BoardTest::PortAWrites(int card) const {
  std::vector<int> values;
  for (const std::string& line : Log()) {
    const auto f = Fields(line);
    // Field 1 is the card, field 3 the port (0 for port A) and field 6 the value written.
    if (f[0] == "daqIOWrite" && f[1] == std::to_string(card) && f[3] == "0") values.push_back(std::stoi(f[6]));
  }
  return values;
}

std::vector<std::string> BoardTest::Registers() const {
  std::vector<std::string> lines;
  for (const std::string& line : Log()) {
    if (IsRegister(line)) lines.push_back(line);
  }
  return lines;
}

}  // namespace qor8::testing
