#pragma once

// The times of the program's start-up phases, for finding where the time to the first picture
// goes. With TAVO_START_TIMES set in the environment (read once, as the program is loaded),
// note() keeps the moment a phase ends and report() writes them all to standard error, one
// "tavo-start PHASE NANOSECONDS PROCESSOR-NANOSECONDS" line each: the moment on the monotonic
// clock (CLOCK_MONOTONIC), so that a watching program can set it against its own clock, and
// the processor time the program had used by then. Without it both return at once.
namespace tavo::start_times {

// Notes that phase (a string literal) ends now; a phase noted already keeps its first time.
void note(const char* phase);
// Whether report() is still to write the phases.
bool reportDue();
// Writes the phases noted so far, the first time it is called.
void report();

} // namespace tavo::start_times
