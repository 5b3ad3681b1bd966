#pragma once

#include <QString>
#include <optional>

namespace orvel::host {

// Where meeting recordings are kept: "recordings" in the app's data folder, or in the temporary folder
// when there is none. The folder is created if missing, readable by the user alone (0700); a failure to
// create it is left to the first write.
QString recordingsDirectory();

// The file a path names once "..", "." and symbolic links are resolved, if it exists and lies directly in
// the recordings folder; none otherwise. Recordings are the only audio the host transcribes on request,
// so a path from elsewhere (a backup restored from another computer) is never read.
std::optional<QString> recordingFileAt(const QString& path);

// Deletes a recording's microphone file and its "-system" companion, each on its own and only where it lies
// directly in the recordings folder; a symbolic link there goes, never what it points to. Anything else is
// left alone, as are failures.
void deleteRecording(const QString& micPath);

} // namespace orvel::host
