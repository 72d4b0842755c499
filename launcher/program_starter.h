#pragma once
// Starting a controller program as an independent process.

#include <optional>
#include <string>

namespace qor8 {

class ProgramStarter {
 public:
  virtual ~ProgramStarter() = default;
  // Starts the program at path with no arguments in the present working directory and does
  // not wait for it. nullopt when it started, else why it could not.
  virtual std::optional<std::string> Start(const std::string& path) = 0;
  // Whether the program started last still runs.
  virtual bool LastStillRuns() const = 0;
};

// Starts programs detached with QProcess; they keep running when the launcher ends.
class ProcessStarter : public ProgramStarter {
 public:
  std::optional<std::string> Start(const std::string& path) override;
  bool LastStillRuns() const override;

 private:
  long long lastPid_ = 0;  // 0: none started
  std::optional<long long> lastStart_;  // its start since boot: its number may be taken again once it ends
};

}  // namespace qor8
