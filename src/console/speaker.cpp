#include "console/speaker.h"

// Silent until the ALSA speaker is written: keeps the interface linkable.
namespace triviast {

struct Speaker::State {};

Speaker::Speaker() : state_(nullptr) {}
Speaker::~Speaker() = default;
void Speaker::startTone(int) {}
void Speaker::stopTone() {}
void Speaker::advance(int) {}

}  // namespace triviast
