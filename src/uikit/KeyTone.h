#pragma once

#include <functional>

// The key tone the kit's buttons ask for on every click. The kit does not
// own the buzzer: the window installs a handler that forwards the request to
// it (KeyToneBuzzer::keyTone), and until then a request does nothing.
namespace KeyTone {

using Handler = std::function<void(int milliseconds)>;

void setHandler(Handler handler);
void request(int milliseconds);

}  // namespace KeyTone
