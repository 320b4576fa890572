#pragma once
// The toolkit's own log lines (its debugging notes, its errors in its own words, each with a
// time stamp) are not for the user: whatever the user is told goes through our messages,
// which name the file and say what to do.

namespace tebrio {

// From now on, in every thread, the toolkit's log goes nowhere.
void discard_toolkit_log();

}  // namespace tebrio
