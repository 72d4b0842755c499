#include "common/dialogs.h"

#include <filesystem>
#include <system_error>

namespace qor8 {
namespace {

// Anything at the path, a link that leads nowhere included: a save there replaces it.
bool SomethingAt(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

}  // namespace

std::string ReplaceQuestion(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name + " already exists.\r\nDo you want to replace it?";
}

FileDialogResult Dialogs::FileDialog(const FileDialogRequest& request) {
  FileDialogRequest shown = request;
  for (;;) {
    const FileDialogResult result = ChooseFile(shown);
    if (result.cancelled) return {request.fileName, true};
    if (request.kind != FileDialogKind::Save || !SomethingAt(result.fileName) ||
        MessageBox(ReplaceQuestion(result.fileName), request.title, Buttons::YesNoDefaultNo, Icon::Warning) ==
            Answer::Yes) {
      return result;
    }
    shown.fileName = result.fileName;
  }
}

}  // namespace qor8
