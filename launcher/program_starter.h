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
};

// Starts programs detached with QProcess; they keep running when the launcher ends.
class ProcessStarter : public ProgramStarter {
 public:
  std::optional<std::string> Start(const std::string& path) override;
};

}  // namespace qor8
