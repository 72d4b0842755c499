#pragma once
// The system clipboard: the plot picture as a bitmap, the data table as plain text. Each call
// first empties the clipboard. A clipboard that cannot be written is left as it is; nothing
// is reported and nothing is raised.

#include <QImage>
#include <string>

namespace qor8 {

void CopyImageToClipboard(const QImage& image);
void CopyTextToClipboard(const std::string& text);

}  // namespace qor8
