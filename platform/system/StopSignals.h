#pragma once
// SIGTERM and SIGINT for a run with no window (the window's own loop hears
// them as a quit): the run is asked to stop, and ends as a finished run does,
// its progress saved and its report written, instead of dying with both lost.
namespace engine {

// From now on SIGTERM and SIGINT only ask the run to stop.
void catchStopSignals();
// The signal that asked the run to stop; 0 while none has.
int stopSignal();

}  // namespace engine
