#include "common/dialogs.h"

#include <filesystem>
#include <system_error>

#include "common/file_errors.h"
#include "common/name_prompts.h"

namespace qor8 {
namespace {

// Anything at the path, a link that leads nowhere included: a save there replaces it.
bool SomethingAt(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

std::string FileNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The name shown when the dialog comes again after a name no file can have: a save proposes the
// first free name of its pattern in the folder the dialog was in (or its own proposal, when it
// had a name to propose); an open shows what it showed.
std::string NameOfferedAgain(const FileDialogRequest& request, const std::string& refused) {
  if (request.kind != FileDialogKind::Save || !IsBadFileName(request.fileName)) return request.fileName;
  return FreeNameForPattern(refused, FileNameOf(request.fileName));
}

}  // namespace

std::string ReplaceQuestion(const std::string& path) {
  const std::string name = FileNameOf(path);
  return name + " already exists.\r\nDo you want to replace it?";
}

std::string NoFileNameQuestion(FileDialogKind kind, const std::string& name, const std::string& offered) {
  const bool save = kind == FileDialogKind::Save;
  if (name.empty()) {
    return save ? "You have not chosen a filename; do you want to continue to save this file?"
                : "You have not chosen a file; do you want to choose one?";
  }
  if (FileNameOf(name) == FileNameOf(offered)) {
    return FileNameOf(offered) + " is a pattern, not a name. " +
           (save ? "Do you want to choose a name for this file?" : "Do you want to choose a file?");
  }
  return std::string("You have chosen a filename with a wildcard (* or ?) or a quote in it, which no file can have. ") +
         (save ? "Do you want to choose another name for this file?" : "Do you want to choose another file?");
}

FileDialogResult Dialogs::FileDialog(const FileDialogRequest& request) {
  FileDialogRequest shown = request;
  for (;;) {
    const FileDialogResult result = ChooseFile(shown);
    if (result.cancelled) return {request.fileName, true};
    if (IsBadFileName(result.fileName)) {
      // Never taken, and never a silent end: a Yes shows the dialog again, a No backs out as a
      // cancel does.
      if (MessageBox(NoFileNameQuestion(request.kind, result.fileName, shown.fileName), {}, Buttons::YesNo,
                     Icon::Critical) != Answer::Yes) {
        return {request.fileName, true};
      }
      shown.fileName = NameOfferedAgain(request, result.fileName);
      continue;
    }
    if (request.kind != FileDialogKind::Save || !SomethingAt(result.fileName) ||
        MessageBox(ReplaceQuestion(result.fileName), request.title, Buttons::YesNoDefaultNo, Icon::Warning) ==
            Answer::Yes) {
      return result;
    }
    shown.fileName = result.fileName;
  }
}

}  // namespace qor8
