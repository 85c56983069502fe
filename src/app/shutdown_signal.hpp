// SIGINT and SIGTERM ask the frame loop to end. The handler only sets a flag; the loop checks it once per frame
// and shuts down in order (OnApplicationQuit, then teardown). A second signal of the same kind is not caught.
#pragma once

namespace Tarkamon::app {

void InstallShutdownSignalHandlers();
bool ShutdownSignalled();
// The signal that arrived (0: none).
int ShutdownSignal();

}  // namespace Tarkamon::app
